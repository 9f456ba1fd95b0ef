// Cost of loading the room board of a 500-room hotel as the operator sees it
// after "Cargar  >>" (icon and detail views: rooms, the day's reservations,
// charged accounts, room types, state captions and colours, counts by type,
// then the board widget filled and painted offscreen) against the bare route
// to the same picture: one plain SELECT returning the rooms with what the view
// shows of each (its type, the day's reservation and, in the detail view, the
// reservation's dates and notes and whether its room account was charged),
// read through the database platform into a plain list or tree widget of the
// same size, icons and cells, painted offscreen. Each view's figure is the
// median of paired runs (see paired.h), within 1.25x of its bare side.
#include "apoyo_bench.h"
#include "paired.h"

#include "rooms/cuadrohabitaciones.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"

#include "rooms/vistacuadrohabitaciones.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <benchmark/benchmark.h>


namespace {

constexpr int kHabitaciones = 500;
constexpr int kReservas = 200;
const QString kFecha = QStringLiteral("13/12/2026");
const QSize kTamano(1024, 700);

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

// The bare route: the SELECT, every row and column read through the
// platform's recordset into a plain list (icons) or tree (detail) of the
// board's size, one icon per state, painted offscreen.
struct Plano {
    QListWidget lista;
    QTreeWidget arbol;
    QHash<QString, QIcon> iconos;
    Plano()
    {
        lista.setViewMode(QListView::IconMode);
        lista.setIconSize(QSize(48, 36));
        lista.setGridSize(QSize(120, 72));
        lista.setWordWrap(true);
        lista.setSpacing(4);
        lista.resize(kTamano);
        arbol.setRootIsDecorated(false);
        arbol.setIconSize(QSize(24, 18));
        arbol.setColumnCount(8);
        arbol.resize(kTamano);
    }
    QIcon Icono(const QString& estado)
    {
        const auto it = iconos.constFind(estado);
        if (it != iconos.cend())
            return *it;
        QPixmap p(48, 36);
        p.fill(Qt::cyan);
        const QIcon i(p);
        iconos.insert(estado, i);
        return i;
    }
};

bench::Tiempo Desnudo(const QString& sql, bool detalle)
{
    // Kept for the run, as a window keeps its controls (left to the end of
    // the process, after the application object).
    static Plano& plano = *new Plano;
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s\n", qPrintable(st.Description));
    plano.lista.clear();
    plano.arbol.clear();
    int habitaciones = 0;
    for (; !rs.EOF(); rs.MoveNext(), ++habitaciones) {
        QStringList celdas;
        for (long c = 0; c < rs.FieldCount(); ++c)
            celdas << rs.Value(c).toString();
        const QIcon icono = plano.Icono(celdas.value(2));
        if (detalle) {
            auto* f = new QTreeWidgetItem(&plano.arbol, celdas.mid(1));
            f->setIcon(0, icono);
        } else {
            new QListWidgetItem(icono, celdas.value(1) + QStringLiteral(" - ") + celdas.value(2), &plano.lista);
        }
    }
    const QPixmap cuadro = detalle ? plano.arbol.grab() : plano.lista.grab();
    benchmark::DoNotOptimize(cuadro.cacheKey());
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = "rooms " + std::to_string(habitaciones);
    return ms;
}

// The program's route: the board's load as "Cargar  >>" runs it once the date
// has passed its checks, then the board widget refreshed and painted.
bench::Tiempo Carga(bool detalle)
{
    // One board window for the run, as the control window keeps its tab.
    static rooms::CuadroHabitaciones& cuadro = *new rooms::CuadroHabitaciones;
    static rooms::VistaCuadroHabitaciones* vista = [] {
        auto* v = new rooms::VistaCuadroHabitaciones(cuadro);
        v->resize(kTamano);
        return v;
    }();
    cuadro.FechaOperativa = kFecha;
    cuadro.VistaDetalle = detalle;
    const bench::Clock t;
    QString sector;
    cuadro.CargarComandas(sector);
    vista->Refresca();
    const QPixmap pintado = vista->grab();
    benchmark::DoNotOptimize(pintado.cacheKey());
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = "rooms " + std::to_string(cuadro.Items.size());
    if (cuadro.Items.size() != kHabitaciones)
        std::fprintf(stderr, "board holds %d rooms\n", static_cast<int>(cuadro.Items.size()));
    return ms;
}
bench::Tiempo CargaIconos() { return Carga(false); }
bench::Tiempo CargaDetalle() { return Carga(true); }

void BM_SelectHabitaciones(benchmark::State& state)
{
    bench::TiempoManual(state, Prepara, [] { return Desnudo(SelectFilas(true), true); });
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
                                         "opened through the database platform, every row and column read into a plain icon list of the "
                                         "board's size, painted offscreen",
                                 [&] { return Desnudo(filasIconos, false); }, bench::ObraDe(1)};
    const bench::Side bareDetalle{"bare", "the same SELECT with the reservations' dates and notes and the room "
                                          "accounts' charged flag, every row and column read into a plain tree of the board's "
                                          "size, painted offscreen",
                                  [&] { return Desnudo(filasDetalle, true); }, bench::ObraDe(1)};
    met &= bench::Report("Loading the room board of 500 rooms, icon view",
                         {"board", "the icon view loaded: rooms, the day's reservations, room types, state captions "
                                   "and colours, counts by type; the board widget filled and painted offscreen",
                          CargaIconos, bench::ObraDe(0)},
                         bareIconos, 3, 15, 1.25);
    met &= bench::Report("Loading the room board of 500 rooms, detail view",
                         {"board", "the detail view loaded: as the icon view, with the reservations' dates and notes "
                                   "and whether each room account was charged, in room number order; the board widget "
                                   "filled and painted offscreen",
                          CargaDetalle, bench::ObraDe(0)},
                         bareDetalle, 3, 15, 1.25);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    benchmark::Shutdown();
    LiberaDB();
    return 0;
}
