// Fresh databases with the suite's schema (and optionally the demo hotel).
//
// On SQLite the schema (and the demo rows) are applied once per test process
// into a template file, which every later call copies over its own fresh
// file; on PostgreSQL each database gets the schema applied.
#include "schema/esquema.h"  // first: it clears the C library's EOF macro
#include "support/testdb.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace testsupport {

namespace {

bool Aplicar(const QString& texto, const std::string& engine, bool demo) {
    adodb::Connection cn;
    if (auto st = cn.Open(texto); !st) {
        ADD_FAILURE() << "open " << texto.toStdString() << ": " << st.Description.toStdString();
        return false;
    }
    if (auto st = schema::Crear(cn); !st) {
        ADD_FAILURE() << "schema on " << engine << ": " << st.Description.toStdString();
        return false;
    }
    if (demo) {
        if (auto st = schema::CargarDemo(cn); !st) {
            ADD_FAILURE() << "demo rows on " << engine << ": " << st.Description.toStdString();
            return false;
        }
    }
    cn.Close();
    return true;
}

QString RutaSqlite(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(R"(Database\s*=\s*([^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}  // namespace

QString FreshSchemaDatabase(const std::string& engine, bool demo) {
    const QString texto = FreshDatabase(engine);
    if (engine != "sqlite") {
        Aplicar(texto, engine, demo);
        return texto;
    }
    static QMutex mutex;
    static std::map<bool, QString> plantillas;  // demo -> template file
    QMutexLocker lock(&mutex);
    const QString destino = RutaSqlite(texto);
    auto it = plantillas.find(demo);
    if (it == plantillas.end()) {
        const QString plantilla = FreshDatabase(engine);
        if (!Aplicar(plantilla, engine, demo)) return texto;
        it = plantillas.emplace(demo, RutaSqlite(plantilla)).first;
    }
    if (destino.isEmpty() || it->second.isEmpty() || !QFile::remove(destino) || !QFile::copy(it->second, destino)) {
        ADD_FAILURE() << "cannot copy the schema template to " << destino.toStdString();
        return texto;
    }
    // A write-ahead log left beside the template belongs to it.
    const QString wal = QStringLiteral("-wal");
    QFile::remove(destino + wal);
    if (QFile::exists(it->second + wal)) QFile::copy(it->second + wal, destino + wal);
    return texto;
}

}  // namespace testsupport
