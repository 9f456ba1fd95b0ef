// Fresh databases with the suite's schema (and optionally the demo hotel).
//
// On SQLite the schema (and the demo rows) are applied once into a template
// file, which every later call copies over its own fresh file. The template
// is kept in a private per-user folder under the temporary folder, named
// after a digest of the definition, so that the many short test processes
// of a run share it; on PostgreSQL each database gets the schema applied.
#include "schema/esquema.h"  // first: it clears the C library's EOF macro
#include "support/testdb.h"
#include "support/demodehoy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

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

// The shared folder of templates, when it is safely ours (a real folder of
// this user, closed to others); empty otherwise.
QString CarpetaCompartida() {
    const QString dir = QDir::tempPath() + QStringLiteral("/recepcion-schema-") + QString::number(getuid());
    QDir().mkpath(dir);
    const QFileInfo fi(dir);
    if (fi.isSymLink() || !fi.isDir() || fi.ownerId() != getuid()) return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Templates belong to one test program as built (the platform's translation
// is part of it) and to one definition:
// "<program>-<digest of its path>-<kind>-<digest>.sqlite". Builds of the same
// program in other folders (other developers, other build types) keep their own.
QString PrefijoPlantilla(bool demo) {
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QByteArray ruta = QCryptographicHash::hash(programa.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return programa.fileName() + QLatin1Char('-') + QString::fromLatin1(ruta.toHex().left(8)) + QLatin1Char('-') +
           (demo ? QStringLiteral("demo") : QStringLiteral("vacia")) + QLatin1Char('-');
}

QString NombrePlantilla(bool demo) {
    const schema::Definicion& def = schema::Definicion::Incorporada();
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(def.Huella().toUtf8());
    h.addData(QByteArray::number(def.Version()));
    h.addData(QByteArray::number(programa.lastModified().toMSecsSinceEpoch()));
    h.addData(QByteArray::number(programa.size()));
    if (demo)
        for (const auto& a : def.Demo())
            for (const QString& s : a.sentencias) h.addData(s.toUtf8());
    return PrefijoPlantilla(demo) + QString::fromLatin1(h.result().toHex().left(16)) + QStringLiteral(".sqlite");
}

// A template file with the schema applied: the shared one when it exists or
// can be made, else one of this process.
QString Plantilla(bool demo) {
    const QString carpeta = CarpetaCompartida();
    const QString compartida = carpeta.isEmpty() ? QString() : carpeta + QLatin1Char('/') + NombrePlantilla(demo);
    if (!compartida.isEmpty() && QFile::exists(compartida)) return compartida;

    const QString propia = RutaSqlite(FreshDatabase("sqlite"));
    if (!Aplicar(QStringLiteral("Server=SQLITE;Database=") + propia, "sqlite", demo)) return {};
    if (compartida.isEmpty() || QFile::exists(propia + QStringLiteral("-wal"))) return propia;
    // Published under its final name by a rename, so another process never
    // sees a half-copied file; when two processes race, either copy serves.
    const QString temporal = compartida + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
    QFile::remove(temporal);
    if (!QFile::copy(propia, temporal)) return propia;
    if (!QFile::rename(temporal, compartida)) QFile::remove(temporal);
    // Templates of earlier builds of this program are not needed any more.
    const QDir dir(carpeta);
    for (const QString& viejo : dir.entryList({PrefijoPlantilla(demo) + QStringLiteral("*.sqlite")}, QDir::Files))
        if (carpeta + QLatin1Char('/') + viejo != compartida) QFile::remove(dir.filePath(viejo));
    return QFile::exists(compartida) ? compartida : propia;
}

}  // namespace

QString FreshSchemaDatabase(const std::string& engine, bool demo) {
    if (engine == "postgres") {
        // One template database per definition, shared by every test process
        // of the server; each test gets a copy of it.
        // The version and the demo's rows go into the name, so a new
        // step or a changed demo builds anew.
        const schema::Definicion& def = schema::Definicion::Incorporada();
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(def.Huella().toUtf8());
        h.addData(QByteArray::number(def.Version()));
        if (demo)
            for (const auto& a : def.Demo())
                for (const QString& s : a.sentencias) h.addData(s.toUtf8());
        const QString plantilla = QStringLiteral("recepcion_tpl_%1_%2")
                                      .arg(QString::fromLatin1(h.result().toHex().left(16)))
                                      .arg(demo ? 1 : 0);
        if (!EnsurePgTemplate(plantilla, [&](const QString& t) { return Aplicar(t, engine, demo); })) {
            ADD_FAILURE() << "cannot build the schema template " << plantilla.toStdString();
            return FreshDatabase(engine);
        }
        return FreshDatabaseFrom(plantilla);
    }
    const QString texto = FreshDatabase(engine);
    if (engine != "sqlite") {
        Aplicar(texto, engine, demo);
        return texto;
    }
    static QMutex mutex;
    static std::map<bool, QString> plantillas;  // demo -> template file
    QMutexLocker lock(&mutex);
    auto it = plantillas.find(demo);
    if (it != plantillas.end() && !QFile::exists(it->second)) {
        plantillas.erase(it);  // removed behind our back: made again
        it = plantillas.end();
    }
    if (it == plantillas.end()) {
        const QString p = Plantilla(demo);
        if (p.isEmpty()) return texto;
        it = plantillas.emplace(demo, p).first;
    }
    const QString destino = RutaSqlite(texto);
    if (destino.isEmpty() || !QFile::remove(destino) || !QFile::copy(it->second, destino)) {
        ADD_FAILURE() << "cannot copy the schema template to " << destino.toStdString();
        return texto;
    }
    // A write-ahead log left beside the template belongs to it.
    const QString wal = QStringLiteral("-wal");
    QFile::remove(destino + wal);
    if (QFile::exists(it->second + wal)) QFile::copy(it->second + wal, destino + wal);
    // The copy is the test's own: writable whatever the template's mode.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return texto;
}

QString FreshDemoDatabaseOfToday(const std::string& engine, QDate* dia) {
    // Dated on its own day, the demo is loaded on each database (no template
    // would outlive the day it was made on).
    const QString texto = FreshSchemaDatabase(engine, false);
    adodb::Connection cn;
    if (auto st = cn.Open(texto); !st) {
        ADD_FAILURE() << "open " << texto.toStdString() << ": " << st.Description.toStdString();
        return texto;
    }
    const QDate hoy = schema::HoyEnLaBase(cn);
    if (!hoy.isValid()) {
        ADD_FAILURE() << "cannot read today's date on " << engine;
        return texto;
    }
    if (auto st = schema::CargarDemo(cn, hoy); !st)
        ADD_FAILURE() << "demo rows of " << hoy.toString(Qt::ISODate).toStdString() << " on " << engine << ": "
                      << st.Description.toStdString();
    cn.Close();
    if (dia) *dia = hoy;
    return texto;
}

}  // namespace testsupport
