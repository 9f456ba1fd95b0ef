// Cost of closing a room account of 20, 200 and 1,000 lines into a ticket on
// a SQLite file of the demo hotel (validation, numbering inside the
// transaction, the batch of room row, pending voucher, ticket header and
// lines, receipt book and the check-out, the commit's flush), against writing
// the same rows with prepared statements bound once, in one transaction.
// Both sides start from the account as its save left it (the same save runs
// before either clock), so the bare side's DELETEs remove the rows the close
// removes; the bare side's values are the close's own, converted before its
// clock, with the keys of each run its own; they are the INSERTs of the
// statements the close itself stored (GeneracionComprobante::SentenciasLote),
// and the save's mark the close writes beside them (a random token of its
// own, for the check after a lost COMMIT).
// Both sides count the rows they write, by kind and table, as SQLite writes
// them; a run whose counts differ makes the figure invalid. The figure is the
// median of paired runs (see paired.h), within 1.25x of the prepared
// statements on wall time: the operator waits for the commit.
#include "apoyo_bench.h"
#include "paired.h"
#include "account/modelocuenta.h"
#include "generation/generacion.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"

#include <QApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using platform::lib::Importe;

struct Estado {
    int lineas = 0;
    std::unique_ptr<vouchers::GrillaArticulos> grilla;
    std::unique_ptr<vouchers::clsTotales> totales;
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
    // What the close's locks write on SQLite: the operating date's and the
    // voucher series' turn rows; the room and the account's row are read
    // (the transaction already holds the file).
    sqlite3_stmt* turno = nullptr;
    sqlite3_stmt* bloqueaHabitacion = nullptr;
    sqlite3_stmt* bloqueaFila = nullptr;
    sqlite3_stmt* version = nullptr;
    // The save's mark: a random token of each run, with the save's name and
    // the time in universal time, as the close writes it.
    sqlite3_stmt* marca = nullptr;
    QByteArray tipo;  // the voucher type the close numbered, from its receipt book's statement
    QString idOriginal;  // the pending voucher of the close the shapes came from
};

int gNumero = 1;
int gReserva = 5000;

Estado& E(int lineas)
{
    static std::map<int, std::unique_ptr<Estado>> estados;
    auto& e = estados[lineas];
    if (!e) {
        e = std::make_unique<Estado>();
        e->lineas = lineas;
    }
    return *e;
}

void Llena(Estado& e, generation::GeneracionComprobante& g)
{
    auto& c = g.Cuenta;
    c.SetCampo("FhOperativa", "12/12/2026");
    c.SetCampo("FhAlta", "12/12/2026 14:30");
    c.SetCampo("COMANDA", "0");
    c.SetCampo("CUENTA", "112010002");
    c.SetCampo("IdDeposito", "1");
    c.SetCampo("ClasePR", "1");
    c.SetCampo("Mesa", "6");
    c.SetCampo("Mozo", "1");
    c.SetCampo("IdReserva", QString::number(++gReserva));
    c.SetCampo("IDMOTIVOVTA", "1");
    c.TipoComprobante = QStringLiteral("TK");
    c.Cliente.Nombre = QStringLiteral("Agencia de Viajes Horizonte");
    g.Totales = e.totales.get();
}

void AbreBase()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    bench::AbreBaseSQLite(QStringLiteral("generacion.sqlite"));
    if (!schema::CargarDemo(gDB().gCnn).ok())
        std::fprintf(stderr, "demo not loaded\n");
    startup::ctx().gUNegocio = QStringLiteral("   1");
}

// The pending voucher a save of the account left.
QString Pendiente(const generation::GeneracionComprobante& g)
{
    return QStringLiteral("9999%1X").arg(g.Cuenta.Campo(QStringLiteral("COMANDA")).toLongLong(), 8, 10, QLatin1Char('0'));
}

Estado& Prepara(int lineas)
{
    AbreBase();
    Estado& e = E(lineas);
    if (e.lite)
        return e;
    const int kLineas = lineas;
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
    account::ModeloCuenta cuenta(*e.grilla);
    generation::GeneracionComprobante g(cuenta);
    Llena(e, g);
    g.Ejecuta(QStringLiteral("GRABAR"));
    e.idOriginal = Pendiente(g);
    g.Ejecuta(QStringLiteral("CERRARMESA"));
    if (g.ErrorGrabacion)
        std::fprintf(stderr, "close failed\n");
    // Every INSERT the close stored (the stock rows have no blank before
    // their column list), from the batch's own statements.
    static const QRegularExpression insert(QStringLiteral("INSERT INTO (\\w+) ?\\(([^)]*)\\) VALUES ?\\("));
    const QString t = g.SentenciasLote.join(QLatin1Char('\n'));
    for (auto it = insert.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        Estado::Forma f{m.captured(1), m.captured(2).split(QLatin1Char(',')), {}};
        // The literals: 'text' (apostrophes doubled), NULL or a number.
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
    if (e.inserts.empty())
        std::fprintf(stderr, "the close stored no rows to copy\n");
    static const QRegularExpression serie(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = \\d+ WHERE CODIGO = '([^']+)'"));
    e.tipo = serie.match(t).captured(1).toUtf8();
    if (e.tipo.isEmpty())
        std::fprintf(stderr, "the close moved no receipt book\n");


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
    // The receipt book's row, written as the close writes it, its number
    // kept (the close's own series goes on).
    e.talonario = prepara(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = A_ULTIMO_NRO WHERE CODIGO = ? AND TALONARIO = 1"));
    e.turno = prepara(QStringLiteral("UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = ?"));
    e.bloqueaHabitacion = prepara(QStringLiteral("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = ?"));
    e.bloqueaFila = prepara(QStringLiteral("SELECT ESTADO, TCG, IDCOMPROBANTEG, VERSION FROM H_MV_HABITACION WHERE IDHABITACION = ? AND IDRESERVA = ? ORDER BY ID DESC"));
    e.version = prepara(QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDHABITACION = ? AND IDRESERVA = ?"));
    e.reserva_ = prepara(QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA = 1 WHERE IDRESERVA = ? AND IDHABITACION = ?"));
    e.habitacion = prepara(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO = 'OPLI' WHERE IDHABITACION = ?"));
    e.marca = prepara(QStringLiteral("INSERT INTO AUX_MARCAS_GRABACION (MARCA, GRABACION, FECHA) VALUES (?, ?, "
                                     "strftime('%Y-%m-%d %H:%M:%S','now'))"));
    return e;
}

// The rows a side wrote, by kind and table, as SQLite counts them while it
// writes them (the same count on both sides: the bare side did the close's
// work).
std::map<std::string, int>& Escritas()
{
    static std::map<std::string, int> filas;
    return filas;
}

void CuentaFila(void*, int operacion, const char*, const char* tabla, sqlite3_int64)
{
    const char* clase = operacion == SQLITE_INSERT ? "insert " : operacion == SQLITE_DELETE ? "delete " : "update ";
    ++Escritas()[std::string(clase) + tabla];
}

void CuentaEscrituras(sqlite3* lite)
{
    Escritas().clear();
    sqlite3_update_hook(lite, &CuentaFila, nullptr);
}

void DejaDeContar(sqlite3* lite) { sqlite3_update_hook(lite, nullptr, nullptr); }

std::string Trabajo()
{
    std::string r = "rows written";
    for (const auto& [que, filas] : Escritas())
        r += ", " + que + " " + std::to_string(filas);
    return r;
}

// The account as its save leaves it, as the close finds it: where both sides
// start, before their clocks.
void Guardada(Estado& e, generation::GeneracionComprobante& g)
{
    Llena(e, g);
    g.Ejecuta(QStringLiteral("GRABAR"));
}

bench::Tiempo Cierre(int lineas)
{
    Estado& e = Prepara(lineas);
    account::ModeloCuenta cuenta(*e.grilla);
    generation::GeneracionComprobante g(cuenta);
    Guardada(e, g);
    CuentaEscrituras(e.lite);
    const bench::Clock t;
    g.Ejecuta(QStringLiteral("CERRARMESA"));
    const bench::Tiempo ms = t.ms();
    DejaDeContar(e.lite);
    if (g.ErrorGrabacion)
        std::fprintf(stderr, "close failed\n");
    return ms;
}

// One value bound to a statement's parameter, converted beforehand.
struct Valor {
    enum { Nulo, Numero, Texto } clase = Nulo;
    double numero = 0;
    QByteArray texto;
};

bench::Tiempo Preparadas(int lineas)
{
    Estado& e = Prepara(lineas);
    account::ModeloCuenta cuenta(*e.grilla);
    generation::GeneracionComprobante g(cuenta);
    Guardada(e, g);
    const int n = ++gNumero;
    const QByteArray reserva = g.Cuenta.Campo(QStringLiteral("IdReserva")).toUtf8();
    const QByteArray pendiente = Pendiente(g).toUtf8();
    const QByteArray hab = QByteArrayLiteral("   6");
    // The close's own values, each voucher key and number of this run its own
    // (keys of a branch the program never numbers, so they meet none of its own).
    QHash<QString, QByteArray> claves;
    const auto clave = [&](const QString& original) {
        if (original == e.idOriginal)
            return pendiente;
        auto it = claves.find(original);
        if (it == claves.end())
            it = claves.insert(original, QStringLiteral("8%1%2A")
                                             .arg(claves.size() + 1, 3, 10, QLatin1Char('0'))
                                             .arg(n, 8, 10, QLatin1Char('0'))
                                             .toUtf8());
        return *it;
    };
    std::vector<std::vector<Valor>> valores(e.inserts.size());
    for (size_t k = 0; k < e.inserts.size(); ++k) {
        const auto& forma = e.inserts[k];
        for (int i = 0; i < forma.columnas.size(); ++i) {
            const QString c = forma.columnas[i].trimmed().toUpper();
            const QVariant v = i < static_cast<int>(forma.valores.size()) ? forma.valores[i] : QVariant();
            Valor x;
            if (c == QLatin1String("IDCOMPROBANTE") && !v.isNull())
                x = {Valor::Texto, 0, clave(v.toString())};
            else if (c == QLatin1String("IDRESERVA"))
                x = {Valor::Texto, 0, reserva};
            else if (c == QLatin1String("NUMERO") && !v.isNull())
                x = {Valor::Numero, double(n), {}};
            else if (v.isNull())
                x = {};
            else if (v.typeId() == QMetaType::Double)
                x = {Valor::Numero, v.toDouble(), {}};
            else
                x = {Valor::Texto, 0, v.toString().toUtf8()};
            valores[k].push_back(std::move(x));
        }
    }
    const QByteArray id = claves.isEmpty() ? pendiente : claves.begin().value();
    const auto texto = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    const QByteArray turnoSerie = "CPTE|" + e.tipo;
    int borradas = 0;
    const auto corre = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "step: %s: %s\n", sqlite3_errmsg(e.lite), sqlite3_sql(st));
        sqlite3_reset(st);
    };
    const auto lee = [&](sqlite3_stmt* st) {
        int r;
        while ((r = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (r != SQLITE_DONE)
            std::fprintf(stderr, "step: %s: %s\n", sqlite3_errmsg(e.lite), sqlite3_sql(st));
        sqlite3_reset(st);
    };
    const auto borra = [&](sqlite3_stmt* st) {
        corre(st);
        borradas += sqlite3_changes(e.lite);
    };

    CuentaEscrituras(e.lite);
    const bench::Clock t;
    QByteArray token;
    for (const quint32 parte : {QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate(),
                                QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate()})
        token += QByteArray::number(parte, 16).rightJustified(8, '0');
    sqlite3_exec(e.lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(e.turno, 1, "FECHA|2026-12-12", -1, SQLITE_STATIC);
    corre(e.turno);
    texto(e.bloqueaHabitacion, 1, hab);
    lee(e.bloqueaHabitacion);
    texto(e.bloqueaFila, 1, hab);
    texto(e.bloqueaFila, 2, reserva);
    lee(e.bloqueaFila);
    texto(e.turno, 1, turnoSerie);
    corre(e.turno);
    texto(e.borraFila, 1, hab);
    texto(e.borraFila, 2, reserva);
    borra(e.borraFila);
    texto(e.borraLineas, 1, pendiente);
    borra(e.borraLineas);
    texto(e.borraCabecera, 1, pendiente);
    borra(e.borraCabecera);
    for (size_t k = 0; k < e.inserts.size(); ++k) {
        sqlite3_stmt* st = e.preparadas[k];
        const auto& fila = valores[k];
        for (size_t i = 0; i < fila.size(); ++i) {
            const Valor& v = fila[i];
            const int p = static_cast<int>(i) + 1;
            if (v.clase == Valor::Nulo)
                sqlite3_bind_null(st, p);
            else if (v.clase == Valor::Numero)
                sqlite3_bind_double(st, p, v.numero);
            else
                texto(st, p, v.texto);
        }
        corre(st);
    }
    texto(e.enlace, 1, e.tipo);
    texto(e.enlace, 2, id);
    texto(e.enlace, 3, hab);
    texto(e.enlace, 4, reserva);
    corre(e.enlace);
    texto(e.talonario, 1, e.tipo);
    corre(e.talonario);
    texto(e.version, 1, hab);
    texto(e.version, 2, reserva);
    corre(e.version);
    texto(e.reserva_, 1, reserva);
    texto(e.reserva_, 2, hab);
    corre(e.reserva_);
    texto(e.habitacion, 1, hab);
    corre(e.habitacion);
    texto(e.marca, 1, token);
    sqlite3_bind_text(e.marca, 2, "el comprobante", -1, SQLITE_STATIC);
    corre(e.marca);
    if (sqlite3_exec(e.lite, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "commit: %s\n", sqlite3_errmsg(e.lite));
    const bench::Tiempo ms = t.ms();
    DejaDeContar(e.lite);
    if (borradas < 3)
        std::fprintf(stderr, "the bare close removed %d saved rows\n", borradas);
    return ms;
}

void BM_CierreCuenta(benchmark::State& state)
{
    bench::TiempoManual(state, [] { Prepara(20); }, [] { return Cierre(20); });
}
BENCHMARK(BM_CierreCuenta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FilasPreparadas(benchmark::State& state)
{
    bench::TiempoManual(state, [] { Prepara(20); }, [] { return Preparadas(20); });
}
BENCHMARK(BM_FilasPreparadas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool met = true;
    // RECEPCION_BENCH_LINEAS sets the account sizes (default "20 200 1000").
    for (const QString& tamano : qEnvironmentVariable("RECEPCION_BENCH_LINEAS", QStringLiteral("20 200 1000"))
                                     .split(u' ', Qt::SkipEmptyParts)) {
        const int lineas = tamano.toInt();
        Prepara(lineas);
        const QByteArray titulo =
            QStringLiteral("Closing a %1-line room account into a ticket on a SQLite file").arg(lineas).toUtf8();
        const int pares = lineas >= 1000 ? 9 : lineas >= 200 ? 21 : 41;
        met &= bench::Report(
            titulo.constData(),
            {"close", "CERRARMESA on a saved account: validation, numbering in the transaction, room row, pending "
                      "voucher, ticket header and lines, receipt book and check-out",
             [=] { return Cierre(lineas); }, Trabajo},
            {"bare", "the same rows through sqlite3 statements prepared once, the close's values converted "
                     "beforehand, bound and stepped in one transaction; the saved rows deleted; the save's mark "
                     "with a fresh random token",
             [=] { return Preparadas(lineas); }, Trabajo},
            lineas >= 1000 ? 2 : 5, pares, 1.25, bench::Juzga::Pared);
    }
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    return 0;
}
