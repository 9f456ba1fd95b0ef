// Cost of closing a 20-line room account into a ticket on a SQLite file of
// the demo hotel (validation, numbering inside the transaction, the batch of
// room row, pending voucher, ticket header and lines, receipt book and the
// check-out), against writing the same rows with prepared statements bound
// once, in one transaction. The figure is the median of paired runs (see
// paired.h), within 1.5x of the prepared statements.
#include "apoyo_bench.h"
#include "paired.h"
#include "generation/generacion.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

using platform::lib::Importe;
constexpr int kLineas = 20;

struct Estado {
    std::unique_ptr<vouchers::GrillaArticulos> grilla;
    std::unique_ptr<vouchers::clsTotales> totales;
    int reserva = 5000;
    // The statements of one close, as table and columns (empty for the
    // deletes and updates, which are written out below).
    struct Forma {
        QString tabla;
        QStringList columnas;
        std::vector<QVariant> valores;  // the close's own values (null QVariant: NULL)
    };
    std::vector<Forma> inserts;
    sqlite3* lite = nullptr;
    std::vector<sqlite3_stmt*> preparadas;
    sqlite3_stmt* borraFila = nullptr;
    sqlite3_stmt* borraLineas = nullptr;
    sqlite3_stmt* borraCabecera = nullptr;
    sqlite3_stmt* enlace = nullptr;
    sqlite3_stmt* talonario = nullptr;
    sqlite3_stmt* reserva_ = nullptr;
    sqlite3_stmt* habitacion = nullptr;
    int numero = 1;
};

Estado& E()
{
    static Estado e;
    return e;
}

void Llena(generation::GeneracionComprobante& g)
{
    Estado& e = E();
    auto& c = g.Cuenta;
    c.SetCampo("FhOperativa", "12/12/2026");
    c.SetCampo("FhAlta", "12/12/2026 14:30");
    c.SetCampo("COMANDA", "0");
    c.SetCampo("CUENTA", "112010002");
    c.SetCampo("IdDeposito", "1");
    c.SetCampo("ClasePR", "1");
    c.SetCampo("Mesa", "6");
    c.SetCampo("Mozo", "1");
    c.SetCampo("IdReserva", QString::number(++e.reserva));
    c.SetCampo("IDMOTIVOVTA", "1");
    c.TipoComprobante = QStringLiteral("TK");
    c.mNombre = QStringLiteral("Agencia de Viajes Horizonte");
    g.Grilla = e.grilla.get();
    g.Totales = e.totales.get();
}

void Prepara()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    Estado& e = E();
    bench::AbreBaseSQLite(QStringLiteral("generacion.sqlite"));
    if (!schema::CargarDemo(gDB().gCnn).ok())
        std::fprintf(stderr, "demo not loaded\n");
    startup::ctx().gUNegocio = QStringLiteral("   1");
    e.grilla = std::make_unique<vouchers::GrillaArticulos>();
    e.totales = std::make_unique<vouchers::clsTotales>();
    e.grilla->SetRows(kLineas + 1);
    for (int r = 1; r <= kLineas; ++r) {
        const QStringList celdas = {QStringLiteral("BAR001"), QStringLiteral("Cafe %1").arg(r)};
        e.grilla->SetTextMatrix(r, 0, celdas[0]);
        e.grilla->SetTextMatrix(r, 1, celdas[1]);
        e.grilla->SetTextMatrix(r, 2, QStringLiteral("1"));
        e.grilla->SetTextMatrix(r, 5, QStringLiteral("UN"));
        e.grilla->SetTextMatrix(r, 7, QStringLiteral("1"));
        e.grilla->SetTextMatrix(r, 14, QStringLiteral("2500"));
        e.grilla->SetTextMatrix(r, 15, QStringLiteral("2500"));
        e.grilla->SetTextMatrix(r, 17, QStringLiteral("2066.1157"));
        e.grilla->SetTextMatrix(r, 33, QStringLiteral("21"));
        // A saved account's lines come back with their stored cost.
        e.grilla->SetTextMatrix(r, 38, QStringLiteral("600"));
    }
    e.totales->mTotal = Importe(2500 * kLineas);

    // One close tells the shapes of the rows it writes.
    generation::GeneracionComprobante g;
    Llena(g);
    g.Ejecuta(QStringLiteral("GRABAR"));
    g.Ejecuta(QStringLiteral("CERRARMESA"));
    if (g.ErrorGrabacion)
        std::fprintf(stderr, "close failed\n");
    // Every INSERT of the batch (the stock rows have no blank before their
    // column list).
    static const QRegularExpression insert(QStringLiteral("INSERT INTO (\\w+) ?\\(([^)]*)\\) VALUES ?\\("));
    for (auto it = insert.globalMatch(g.TextoLote); it.hasNext();) {
        const auto m = it.next();
        Estado::Forma f{m.captured(1), m.captured(2).split(QLatin1Char(',')), {}};
        // The literals: 'text' (apostrophes doubled), NULL or a number.
        const QString& t = g.TextoLote;
        qsizetype i = m.capturedEnd();
        while (i < t.size() && t[i] != u')') {
            if (t[i] == u'\'') {
                QString v;
                for (++i; i < t.size(); ++i) {
                    if (t[i] == u'\'' && i + 1 < t.size() && t[i + 1] == u'\'') {
                        v += u'\'';
                        ++i;
                    } else if (t[i] == u'\'') {
                        ++i;
                        break;
                    } else {
                        v += t[i];
                    }
                }
                f.valores.push_back(v);
            } else {
                qsizetype j = i;
                while (j < t.size() && t[j] != u',' && t[j] != u')')
                    ++j;
                const QString v = t.mid(i, j - i).trimmed();
                f.valores.push_back(v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QVariant() : QVariant(v.toDouble()));
                i = j;
            }
            while (i < t.size() && (t[i] == u',' || t[i] == u' '))
                ++i;
        }
        e.inserts.push_back(std::move(f));
    }

    const QByteArray archivo = bench::Carpeta().filePath(QStringLiteral("generacion.sqlite")).toUtf8();
    // The program's own connection: the prepared statements run on the very
    // handle that the close uses.
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        QSqlDatabase base = QSqlDatabase::database(nombre, false);
        if (base.databaseName() != QString::fromUtf8(archivo) || !base.isOpen())
            continue;
        const QVariant h = base.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            e.lite = *static_cast<sqlite3* const*>(h.constData());
    }
    if (!e.lite)
        std::fprintf(stderr, "no handle\n");
    const auto prepara = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(e.lite, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(e.lite));
        return st;
    };
    for (const auto& f : e.inserts) {
        QStringList marcas;
        for (int i = 0; i < f.columnas.size(); ++i)
            marcas << QStringLiteral("?");
        e.preparadas.push_back(prepara(QStringLiteral("INSERT INTO ") + f.tabla + QStringLiteral(" (")
                                       + f.columnas.join(',') + QStringLiteral(") VALUES (") + marcas.join(',')
                                       + QStringLiteral(")")));
    }
    e.borraFila = prepara(QStringLiteral("DELETE FROM H_MV_HABITACION WHERE IDHABITACION = ? AND IDRESERVA = ?"));
    e.borraLineas = prepara(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = 0"));
    e.borraCabecera = prepara(QStringLiteral("DELETE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = 0"));
    e.enlace = prepara(QStringLiteral("UPDATE H_MV_HABITACION SET TCG = ?, IDCOMPROBANTEG = ? WHERE IDHABITACION = ? AND IDRESERVA = ?"));
    e.talonario = prepara(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = ? WHERE CODIGO = 'BK' AND A_ULTIMO_NRO < ?"));
    e.reserva_ = prepara(QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA = 1 WHERE IDRESERVA = ? AND IDHABITACION = ?"));
    e.habitacion = prepara(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO = 'OPLI' WHERE IDHABITACION = ?"));
}

double Cierre()
{
    generation::GeneracionComprobante g;
    Llena(g);
    g.Ejecuta(QStringLiteral("GRABAR"));
    const bench::Clock t;
    g.Ejecuta(QStringLiteral("CERRARMESA"));
    const double ms = t.ms();
    if (g.ErrorGrabacion)
        std::fprintf(stderr, "close failed\n");
    return ms;
}

double Preparadas()
{
    Estado& e = E();
    const int n = ++e.numero;
    const QByteArray id = QStringLiteral("0001%1A").arg(n, 8, 10, QLatin1Char('0')).toUtf8();
    const QByteArray pendiente = QStringLiteral("9999%1X").arg(n, 8, 10, QLatin1Char('0')).toUtf8();
    const QByteArray hab = QByteArrayLiteral("   6");
    const auto texto = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    const auto corre = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "step: %s: %s\n", sqlite3_errmsg(e.lite), sqlite3_sql(st));
        sqlite3_reset(st);
    };
    const bench::Clock t;
    sqlite3_exec(e.lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    texto(e.borraFila, 1, hab);
    sqlite3_bind_int(e.borraFila, 2, n);
    corre(e.borraFila);
    texto(e.borraLineas, 1, pendiente);
    corre(e.borraLineas);
    texto(e.borraCabecera, 1, pendiente);
    corre(e.borraCabecera);
    for (size_t k = 0; k < e.inserts.size(); ++k) {
        sqlite3_stmt* st = e.preparadas[k];
        const QStringList& cols = e.inserts[k].columnas;
        const auto& valores = e.inserts[k].valores;
        std::vector<QByteArray> textos(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const QString c = cols[i].toUpper();
            const QVariant v = i < static_cast<int>(valores.size()) ? valores[i] : QVariant();
            if (c == QLatin1String("TC"))
                textos[i] = QStringLiteral("B%1").arg(k, 3, 10, QLatin1Char('0')).toUtf8();
            else if (c == QLatin1String("IDCOMPROBANTE"))
                textos[i] = id;
            else if (c == QLatin1String("IDRESERVA"))
                sqlite3_bind_int(st, i + 1, n);
            else if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else
                textos[i] = v.toString().toUtf8();
            if (!textos[i].isNull())
                sqlite3_bind_text(st, i + 1, textos[i].constData(), static_cast<int>(textos[i].size()), SQLITE_TRANSIENT);
        }
        corre(st);
    }
    sqlite3_bind_text(e.enlace, 1, "BK", 2, SQLITE_STATIC);
    texto(e.enlace, 2, id);
    texto(e.enlace, 3, hab);
    sqlite3_bind_int(e.enlace, 4, n);
    corre(e.enlace);
    sqlite3_bind_int(e.talonario, 1, n + 1);
    sqlite3_bind_int(e.talonario, 2, n + 1);
    corre(e.talonario);
    sqlite3_bind_int(e.reserva_, 1, n);
    texto(e.reserva_, 2, hab);
    corre(e.reserva_);
    texto(e.habitacion, 1, hab);
    corre(e.habitacion);
    sqlite3_exec(e.lite, "COMMIT", nullptr, nullptr, nullptr);
    return t.ms();
}

void BM_CierreCuenta(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Cierre(); });
}
BENCHMARK(BM_CierreCuenta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FilasPreparadas(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Preparadas(); });
}
BENCHMARK(BM_FilasPreparadas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Prepara();
    const bool met = bench::Report(
        "Closing a 20-line room account into a ticket on a SQLite file",
        {"close", "CERRARMESA on a saved account: validation, numbering in the transaction, room row, pending "
                  "voucher, ticket header and lines, receipt book and check-out",
         Cierre},
        {"bare", "the same rows through sqlite3 statements prepared once, bound and stepped in one transaction",
         Preparadas},
        5, 41, 1.5);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    return 0;
}
