// Cost of the availability grid of the reservations tab for 60 rooms over
// 31 days (rooms, the stays of the period, the state captions, every cell
// worked out and written) against the bare SELECT of the rooms with the
// stays of the period through the database platform. The figure is the
// median of paired runs (see paired.h), within 1.25x of the bare SELECT.
// Outside the clocks, each side tells the cells it stands for: the grid
// those it shows, the bare SELECT those its rows call for (each day the
// room's first stay that covers it, by reservation), so that the two are
// known to hold the same rooms and stays.
#include "apoyo_bench.h"
#include "paired.h"

#include "platform/ui/grilla.h"
#include "rooms/disponibilidad.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <benchmark/benchmark.h>

namespace {

constexpr int kHabitaciones = 60;
constexpr int kEstadias = 120;
const QString kDesde = QStringLiteral("01/12/2026");
const QString kHasta = QStringLiteral("31/12/2026");

// What the grid shows, in one SELECT: every room with the active stays that
// touch the period.
const QString kSelect = QStringLiteral(
    "SELECT h.IdHabitacion, h.Nombre, h.IDESTADO, v.IdReserva, v.Estado, v.FechaHoraDesde, v.FechaHoraHasta "
    "FROM H_MA_HABITACIONES h LEFT JOIN VT_RESERVAS v ON v.IdHabitacion = h.IdHabitacion AND v.ESTADO<>'CA' AND "
    "v.ESTADO<>'CE' AND (v.FINALIZADA=0 OR v.FINALIZADA IS NULL) AND v.FechaHoraHasta>='2026-12-01 00:00:01' AND "
    "v.FechaHoraDesde<='2026-12-31 23:59:59' ORDER BY h.IdHabitacion, v.IdReserva");

void Ejecuta(const QString& sql)
{
    const adodb::Status st = gDB().gCnn.Execute(sql);
    if (!st.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), qPrintable(st.Description));
}

// Sixty rooms in assorted states and 120 stays of two to five nights spread
// over the month.
void Prepara()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    if (!bench::AbreBaseSQLite(QStringLiteral("disponibilidad.sqlite")))
        return;
    startup::ctx().gCantidadDecimales = QStringLiteral("2");
    modHotel::CrearEstadosHabitacion();
    static const char* estados[] = {"L", "L", "L", "OC", "R", "RP", "LPL", "MR", "L", "L"};
    static const char* reservas[] = {"PR", "CO", "RP", "CO"};
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
    for (int i = 1; i <= kHabitaciones; ++i)
        lote += QStringLiteral("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
                               "VALUES ('%1', 'Habitacion %2', '%3', '   1', 2)\r\n")
                    .arg(i, 4)
                    .arg(i)
                    .arg(QString::fromLatin1(estados[i % 10]));
    for (int r = 1; r <= kEstadias; ++r) {
        const QDate desde = QDate(2026, 11, 28).addDays((r * 7) % 34);
        const QDate hasta = desde.addDays(2 + r % 4);
        lote += QStringLiteral("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, "
                               "Estado, FechaHsReserva) VALUES ('1', 'Reserva %1', '%2 10:01:00', '%3 10:00:00', '%4', "
                               "'2026-11-01 10:00:00')\r\n")
                    .arg(r)
                    .arg(desde.toString(QStringLiteral("yyyy-MM-dd")), hasta.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(QString::fromLatin1(reservas[r % 4]));
        lote += QStringLiteral("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES "
                               "(%1, '%2', 2, 0)\r\n")
                    .arg(r)
                    .arg(r % kHabitaciones + 1, 4);
    }
    lote += QStringLiteral("COMMIT TRANSACTION");
    Ejecuta(lote);
}

// The cells of a grid, row after row: text and colour, and how many are shown.
struct Cuadro {
    QString texto;
    int mostradas = 0;
    void Celda(const QString& t, const QColor& fondo)
    {
        texto += t + u'|' + (fondo.isValid() ? fondo.name() : QString()) + u'\t';
        if (!t.isEmpty() || fondo.isValid())
            ++mostradas;
    }
    std::string Obra(int habitaciones) const
    {
        return "rooms " + std::to_string(habitaciones) + ", cells shown " + std::to_string(mostradas) + ", digest "
            + std::to_string(qHash(texto, 0));
    }
};

std::string ObraDeLaGrilla(const platform::ui::Grilla& g)
{
    Cuadro q;
    // The grid's first two rows are its headings.
    for (int r = 1; r < g.Rows() - 1; ++r) {
        q.texto += g.TextMatrix(r, 0) + u'\n';
        for (int c = 1; c < g.Cols(); ++c)
            q.Celda(g.TextMatrix(r, c), g.CellBackColor(r, c));
    }
    return q.Obra(g.Rows() - 2);
}

// The cells the bare SELECT's rows call for, from its first row: for each
// room and day of December its first stay (by reservation) that covers the
// day, shown with the state's caption and colour.
std::string ObraDeLasFilas(adodb::Recordset& rs)
{
    QHash<QString, std::pair<QString, QColor>> captions;
    auto caption = [&](const QString& clave) {
        if (!captions.contains(clave)) {
            const QString k = QStringLiteral("HESTADO_") + clave;
            const qint64 color = modHotel::ColorDeLiteral(ModGlobal::CfgAux(k));
            captions.insert(clave, {ModGlobal::Cfg(k).trimmed(), color > 0 ? platform::ui::ColorVB(color) : QColor()});
        }
        return captions.value(clave);
    };
    struct Estancia {
        QString estado;
        QDateTime desde, hasta;
    };
    Cuadro q;
    int habitaciones = 0;
    rs.MoveFirst();
    while (!rs.EOF()) {
        const QString id = rs.Value(0L).toString();
        q.texto += id.trimmed() + QStringLiteral(" - ") + rs.Value(1L).toString().trimmed() + u'\n';
        const QString estado = rs.Value(2L).toString();
        QList<Estancia> estancias;
        for (; !rs.EOF() && rs.Value(0L).toString() == id; rs.MoveNext())
            if (!rs.Value(3L).isNull())
                estancias << Estancia{rs.Value(4L).toString(), rs.Value(5L).toDateTime(), rs.Value(6L).toDateTime()};
        ++habitaciones;
        for (int dia = 1; dia <= 31; ++dia) {
            const QDate fecha(2026, 12, dia);
            const auto cubre = std::find_if(estancias.begin(), estancias.end(), [&](const Estancia& e) {
                return e.hasta >= QDateTime(fecha, QTime(0, 0, 1)) && e.desde <= QDateTime(fecha, QTime(23, 59, 59));
            });
            bool esCaption = false;
            const QString clave = rooms::DisponibilidadReservas::ClaveCelda(
                cubre != estancias.end(), cubre != estancias.end() ? cubre->estado : QString(), estado, esCaption);
            const auto [texto, fondo] = esCaption ? std::pair<QString, QColor>{clave, QColor()} : caption(clave.toUpper());
            q.Celda(texto, fondo);
        }
    }
    return q.Obra(habitaciones);
}

bench::Tiempo Desnudo()
{
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(kSelect, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s\n", qPrintable(st.Description));
    long filas = 0;
    QSet<QString> habitaciones;
    for (; !rs.EOF(); rs.MoveNext()) {
        for (long c = 0; c < rs.FieldCount(); ++c)
            benchmark::DoNotOptimize(rs.Value(c));
        habitaciones.insert(rs.Value(0L).toString());
        ++filas;
    }
    benchmark::DoNotOptimize(filas);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = ObraDeLasFilas(rs);
    if (habitaciones.size() != kHabitaciones)
        std::fprintf(stderr, "%lld rooms read\n", static_cast<long long>(habitaciones.size()));
    return ms;
}

bench::Tiempo Grilla()
{
    rooms::DisponibilidadReservas d;
    d.Fh_Desde = kDesde;
    d.Fh_Hasta = kHasta;
    d.TipoHabitacion = QStringLiteral("Todas");
    const bench::Clock t;
    d.cmdBuscar_Click();
    benchmark::DoNotOptimize(d.MSFlexGrid3().Rows());
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = ObraDeLaGrilla(d.MSFlexGrid3());
    if (d.MSFlexGrid3().Rows() != kHabitaciones + 2 || d.MSFlexGrid3().Cols() != 32)
        std::fprintf(stderr, "grid of %d x %d\n", d.MSFlexGrid3().Rows(), d.MSFlexGrid3().Cols());
    return ms;
}

void BM_SelectDisponibilidad(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Desnudo(); });
}
BENCHMARK(BM_SelectDisponibilidad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GrillaDisponibilidad(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Grilla(); });
}
BENCHMARK(BM_GrillaDisponibilidad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Prepara();
    bench::OneOff("the first availability grid of the run", Grilla());
    const bool met = bench::Report(
        "Availability grid of 60 rooms x 31 days",
        {"grid", "Search on the reservations tab: rooms, the stays of the period and the state captions read, "
                 "every cell worked out and written",
         Grilla, bench::ObraDe(0)},
        {"bare", "one SELECT of the rooms with the stays of the period opened through the database platform, "
                 "every row and column read",
         Desnudo, bench::ObraDe(1)},
        3, 15, 1.25);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    benchmark::Shutdown();
    LiberaDB();
    return 0;
}
