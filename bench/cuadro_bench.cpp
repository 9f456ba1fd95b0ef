// Cost of loading the room board of a 500-room hotel (icon and detail
// views: rooms, the day's reservations, charged accounts, room types, state
// captions and colours, counts by type) against the bare SELECT of the
// board's rows through the database platform: one plain SELECT returning the
// rooms with what the view shows of each (its type, the day's reservation and,
// in the detail view, the reservation's dates and notes and whether its room
// account was charged). Each view's figure is the median of paired runs (see
// paired.h), within 2x of its bare SELECT.
#include "apoyo_bench.h"
#include "paired.h"

#include "rooms/cuadrohabitaciones.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kHabitaciones = 500;
constexpr int kReservas = 200;
const QString kFecha = QStringLiteral("13/12/2026");

// The board's rows in one SELECT: every room with its type and the day's
// active reservation; the detail view adds the reservation's dates, notes and
// whether its room account was charged.
QString SelectFilas(bool detalle)
{
    QString desde, hasta;
    modHotel::LimitesDia(kFecha, desde, hasta);
    return QStringLiteral("SELECT h.IDHABITACION, h.NOMBRE, h.IDESTADO, t.Descripcion, r.IDRESERVA")
        + (detalle ? QStringLiteral(", r.FechaHsReserva, r.FechaHoraDesde, r.FechaHoraHasta, r.Observaciones, "
                                    "m.Cobrado")
                   : QString())
        + QStringLiteral(" FROM H_MA_HABITACIONES h LEFT JOIN H_TA_TIPOHABITACION t ON t.idTipo = h.IDTIPO "
                         "LEFT JOIN (SELECT * FROM VT_RESERVAS WHERE ")
        + modHotel::CondicionReservaActiva(desde, hasta)
        + QStringLiteral(") r ON r.IDHABITACION = h.IDHABITACION")
        + (detalle ? QStringLiteral(" LEFT JOIN H_MV_HABITACION m ON m.IdReserva = r.IdReserva "
                                    "AND m.IDHABITACION = h.IDHABITACION")
                   : QString())
        + QStringLiteral(" ORDER BY h.IDHABITACION");
}

void Ejecuta(const QString& sql)
{
    const adodb::Status st = gDB().gCnn.Execute(sql);
    if (!st.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), qPrintable(st.Description));
}

// The hotel: three room types, 500 rooms in assorted states, 200 stays
// covering the day (half of them with their room account).
void Prepara()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    if (!bench::AbreBaseSQLite(QStringLiteral("cuadro.sqlite")))
        return;
    startup::ctx().gCantidadDecimales = QStringLiteral("2");
    modHotel::CrearEstadosHabitacion();
    static const char* estados[] = {"L", "L", "L", "OC", "R", "LPL", "EL", "MR", "B", "OPLI"};
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
    for (int t = 1; t <= 3; ++t)
        lote += QStringLiteral("INSERT INTO H_TA_TIPOHABITACION (idTipo, Descripcion) VALUES ('%1', 'Tipo %2')\r\n")
                    .arg(t, 4)
                    .arg(t);
    for (int i = 1; i <= kHabitaciones; ++i)
        lote += QStringLiteral("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
                               "VALUES ('%1', 'Habitacion %2', '%3', '%4', 2)\r\n")
                    .arg(i, 4)
                    .arg(i)
                    .arg(QString::fromLatin1(estados[i % 10]))
                    .arg(i % 3 + 1, 4);
    for (int r = 1; r <= kReservas; ++r) {
        lote += QStringLiteral("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, "
                               "Estado, FechaHsReserva) VALUES ('1', 'Reserva %1', '2026-12-12 10:01:00', "
                               "'2026-12-15 10:00:00', 'CO', '2026-12-01 10:00:00')\r\n")
                    .arg(r);
        lote += QStringLiteral("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES "
                               "(%1, '%2', 2, 0)\r\n")
                    .arg(r)
                    .arg(r * 2, 4);
        if (r % 2)
            lote += QStringLiteral("INSERT INTO H_MV_HABITACION (COMANDA, IDHABITACION, IDRESERVA, ESTADO, COBRADO) "
                                   "VALUES (%1, '%2', %1, 'A', 0)\r\n")
                        .arg(r)
                        .arg(r * 2, 4);
    }
    lote += QStringLiteral("COMMIT TRANSACTION");
    Ejecuta(lote);
}

// The bare SELECT: every row and column read through the platform's recordset.
double Desnudo(const QString& sql)
{
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s\n", qPrintable(st.Description));
    long filas = 0;
    for (; !rs.EOF(); rs.MoveNext()) {
        for (long c = 0; c < rs.FieldCount(); ++c)
            benchmark::DoNotOptimize(rs.Value(c));
        ++filas;
    }
    benchmark::DoNotOptimize(filas);
    return t.ms();
}

double Carga(bool detalle)
{
    rooms::CuadroHabitaciones cuadro;
    cuadro.FechaOperativa = kFecha;
    cuadro.VistaDetalle = detalle;
    const bench::Clock t;
    QString sector;
    cuadro.CargarComandas(sector);
    benchmark::DoNotOptimize(cuadro.Items.size());
    const double ms = t.ms();
    if (cuadro.Items.size() != kHabitaciones)
        std::fprintf(stderr, "board holds %d rooms\n", static_cast<int>(cuadro.Items.size()));
    return ms;
}
double CargaIconos() { return Carga(false); }
double CargaDetalle() { return Carga(true); }

void BM_SelectHabitaciones(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Desnudo(SelectFilas(true)); });
}
BENCHMARK(BM_SelectHabitaciones)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CuadroIconos(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return CargaIconos(); });
}
BENCHMARK(BM_CuadroIconos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CuadroDetalle(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return CargaDetalle(); });
}
BENCHMARK(BM_CuadroDetalle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Prepara();
    bool met = true;
    bench::OneOff("the first room board of the run, icon view", CargaIconos());
    const QString filasIconos = SelectFilas(false), filasDetalle = SelectFilas(true);
    const bench::Side bareIconos{"bare", "one SELECT of the 500 rooms with their type and the day's reservation, "
                                         "opened through the database platform, every row and column read",
                                 [&] { return Desnudo(filasIconos); }};
    const bench::Side bareDetalle{"bare", "the same SELECT with the reservations' dates and notes and the room "
                                          "accounts' charged flag, every row and column read",
                                  [&] { return Desnudo(filasDetalle); }};
    met &= bench::Report("Loading the room board of 500 rooms, icon view",
                         {"board", "the icon view loaded: rooms, the day's reservations, room types, state captions "
                                   "and colours, counts by type",
                          CargaIconos},
                         bareIconos, 3, 15, 2);
    met &= bench::Report("Loading the room board of 500 rooms, detail view",
                         {"board", "the detail view loaded: as the icon view, with the reservations' dates and notes "
                                   "and whether each room account was charged, in room number order",
                          CargaDetalle},
                         bareDetalle, 3, 15, 2);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    benchmark::Shutdown();
    LiberaDB();
    return 0;
}
