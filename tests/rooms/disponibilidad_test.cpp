// The reservations tab without a window: the availability grid on the demo
// hotel and the commands on the selected cells.
#include "rooms_fixture.h"

#include "platform/ui/grilla.h"
#include "rooms/disponibilidad.h"
#include "rooms/modhotel.h"
#include "startup/modglobal.h"

using namespace platform::ui;
using rooms::DisponibilidadReservas;
using roomstest::HotelFixture;

// Checks the availability grid and its cell commands by driving the reservations tab's object
// directly. The first test covers the pure rules for cell keys and day headings. The others run a
// search against the demo hotel, which fills a grid with one row for a room and one column for a
// day, then select cells by room and date and run confirm, cancel, reserve or print. Operator
// answers are queued in op before the command that asks for them, and results are read back from
// the database and the grid.
TEST(DisponibilidadReglas, CaptionDeCadaCelda)
{
    // With an active reservation its state is weighed against the room's: PR over L gives R, but
    // CO over OC gives OC. An unlisted state such as XX comes back as it is, flagged as a caption.
    // Without a reservation, a room left in R, RP or OC reads as L, while MR and LPL stay.
    const struct {
        bool activa;
        const char* reserva;
        const char* habitacion;
        const char* clave;
        bool esCaption;
    } casos[] = {
        {true, "PR", "L", "R", false},   {true, "RP", "RP", "R", false}, {true, "CO", "L", "R", false},
        {true, "CO", "OC", "OC", false}, {true, "PR", "LPL", "LPL", false}, {true, "co", "", "", false},
        {true, "XX", "L", "XX", true},   {false, "", "", "L", false},    {false, "", "OC", "L", false},
        {false, "", "R", "L", false},    {false, "", "RP", "L", false},  {false, "", "MR", "MR", false},
        {false, "", "lpl", "LPL", false},
    };
    for (const auto& c : casos) {
        // Starts false for each case, so a true left by the previous one cannot carry over.
        bool esCaption = false;
        EXPECT_EQ(DisponibilidadReservas::ClaveCelda(c.activa, c.reserva, c.habitacion, esCaption), c.clave)
            << c.activa << c.reserva << c.habitacion;
        EXPECT_EQ(esCaption, c.esCaption);
    }
    const QString dia = DisponibilidadReservas::CaptionDia(QDate(2026, 12, 13));
    // The copy keeps the built heading intact for the failure message and for the weekday check
    // below.
    QString copia = dia;
    EXPECT_EQ(modHotel::QuitarDiaSemana(copia), "13/12/2026") << dia.toStdString();
    EXPECT_TRUE(dia.startsWith("dom")) << dia.toStdString();  // Sunday, in Spanish
}

class Disponibilidad : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        // Both ends count: 19 days in December plus 12 in January make 31 day columns.
        d.Fh_Desde = "13/12/2026";
        d.Fh_Hasta = "12/01/2027";
        d.TipoHabitacion = "Todas";
    }
    Grilla& g() { return d.MSFlexGrid3(); }
    // Matches the room's code, the part of the heading before the first dash: "8 - 108" is found
    // by "8", not by "108". Gives -1 for a room the last search left out, and the helpers below
    // pass that on unchecked.
    int Fila(const QString& hab)
    {
        for (int r = 1; r < g().Rows(); ++r)
            if (g().TextMatrix(r, 0).section('-', 0, 0).trimmed() == hab)
                return r;
        return -1;
    }
    // A heading carries the weekday before an underscore, so comparing only the ending lets tests
    // pass a plain dd/MM/yyyy date.
    int Columna(const QString& dia)
    {
        for (int c = 1; c < g().Cols(); ++c)
            if (g().TextMatrix(0, c).endsWith("_" + dia))
                return c;
        return -1;
    }
    QString Celda(const QString& hab, const QString& dia) { return g().TextMatrix(Fila(hab), Columna(dia)); }
    // Needs a search first, since positions are looked up in the current grid. With hasta, the
    // selection stretches along the same row to that day.
    void Elige(const QString& hab, const QString& dia, const QString& hasta = QString())
    {
        g().MueveA(Fila(hab), Columna(dia));
        if (!hasta.isEmpty())
            g().SetColSel(Columna(hasta));
    }
    // Expected texts come from the configuration, so rewording a state there does not break the
    // tests.
    static QString Caption(const char* codigo) { return ModGlobal::Cfg(QString("HESTADO_") + codigo).trimmed(); }
    DisponibilidadReservas d;
};

TEST_P(Disponibilidad, LaGrillaDelHotel)
{
    ASSERT_TRUE(d.cmdBuscar_Click());
    // 31 days plus the column of room headings.
    EXPECT_EQ(g().Cols(), 32);
    EXPECT_EQ(g().Rows(), 32);
    EXPECT_EQ(g().TextMatrix(Fila("8"), 0), "8 - 108");
    // Room 8: reserved (confirmed) from the 20th to the 27th, free otherwise.
    EXPECT_EQ(Celda("8", "19/12/2026"), Caption("L"));
    EXPECT_EQ(Celda("8", "20/12/2026"), Caption("R"));
    EXPECT_EQ(Celda("8", "27/12/2026"), Caption("R"));
    EXPECT_EQ(Celda("8", "28/12/2026"), Caption("L"));
    EXPECT_EQ(g().CellBackColor(Fila("8"), Columna("20/12/2026")),
              ColorVB(modHotel::ColorDeLiteral(ModGlobal::CfgAux("HESTADO_R"))));
    // Room 5: occupied during its stay, free after it.
    EXPECT_EQ(Celda("5", "13/12/2026"), Caption("OC"));
    EXPECT_EQ(Celda("5", "17/12/2026"), Caption("L"));
    // Room 12 under repair shows it every day; room 22 provisionally booked in January.
    EXPECT_EQ(Celda("12", "01/01/2027"), Caption("MR"));
    EXPECT_EQ(Celda("22", "05/01/2027"), Caption("R"));
    EXPECT_EQ(Celda("22", "04/01/2027"), Caption("L"));
}

TEST_P(Disponibilidad, PeriodoYFiltro)
{
    // Columns are the days of the period plus one: 13 to 15 gives 4, a single day 2, and an end
    // before the start leaves just the headings column without failing. Empty dates give the same
    // 31 days as the default period, and an empty type filters nothing. Rows also include the
    // heading, so 6 means five rooms.
    const struct {
        const char* desde;
        const char* hasta;
        const char* tipo;
        bool solo;
        int columnas;
        int filas;
    } casos[] = {
        {"", "", "Todas", false, 32, 32},
        {"13/12/2026", "13/12/2026", "Todas", false, 2, 32},
        {"13/12/2026", "12/12/2026", "Todas", false, 1, 32},
        {"13/12/2026", "15/12/2026", "", false, 4, 32},
        {"13/12/2026", "15/12/2026", "Suite                   3", false, 4, 6},
        {"13/12/2026", "15/12/2026", "Todas", true, 4, 26},
        {"13/12/2026", "15/12/2026", "Doble                   2", true, 4, 16},
    };
    for (const auto& c : casos) {
        // All four filters are set on each pass because the same object keeps them between
        // searches.
        d.Fh_Desde = c.desde;
        d.Fh_Hasta = c.hasta;
        d.TipoHabitacion = c.tipo;
        d.SoloDisponibles = c.solo;
        ASSERT_TRUE(d.cmdBuscar_Click());
        EXPECT_EQ(g().Cols(), c.columnas) << c.desde << " " << c.hasta << " " << c.tipo;
        EXPECT_EQ(g().Rows(), c.filas) << c.desde << " " << c.hasta << " " << c.tipo << " " << c.solo;
    }
    op.Responde(vbOK, "ERROR AL BUSCAR RESERVAS");
    d.Fh_Desde = "31/02/2026";
    EXPECT_FALSE(d.cmdBuscar_Click());
}

TEST_P(Disponibilidad, ConfirmarDesdeLaGrilla)
{
    // Room 22 starts in RP to match its provisional reservation; confirming must move both, the
    // reservation to CO and the room to R.
    PoneEstado("22", "RP");
    ASSERT_TRUE(d.cmdBuscar_Click());
    Elige("22", "06/01/2027");
    // No: nothing changes.
    op.Responde(vbNo, "¿Desea confirmar la reserva de la habitación 207 del 06/01/2027?");
    d.cmdConfirmaReserva_Click();
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 3").trimmed(), "PR");
    op.Responde(vbYes, "¿Desea confirmar").Responde(vbOK, "Reserva confirmada correctamente!");
    d.cmdConfirmaReserva_Click();
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 3").trimmed(), "CO");
    EXPECT_EQ(Estado("22"), "R");
    // A confirmed reservation, or a free cell, asks nothing.
    Elige("22", "06/01/2027");
    // Nothing is queued for this call or the next one.
    d.cmdConfirmaReserva_Click();
    Elige("9", "06/01/2027");
    d.cmdConfirmaReserva_Click();
    EXPECT_EQ(op.Pendientes(), 0);
}

TEST_P(Disponibilidad, CancelarDesdeLaGrillaYVolverAAbrir)
{
    ASSERT_TRUE(d.cmdBuscar_Click());
    // A free cell does nothing.
    Elige("9", "21/12/2026");
    d.cmdCancelarReservaHab_Click();
    Elige("8", "21/12/2026");
    op.Responde(vbNo, "¿Desea cancelar la reserva de la habitacion 108 del 21/12/2026?");
    d.cmdCancelarReservaHab_Click();
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 2").trimmed(), "CO");
    op.Responde(vbYes, "¿Desea cancelar").Responde(vbOK, "Reserva cancelada correctamente!");
    // The selection made before the refusal still stands, so the same cell is cancelled now.
    d.cmdCancelarReservaHab_Click();
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 2").trimmed(), "CA");
    EXPECT_EQ(Estado("8"), "L");
    // Searched again: the days are free, and the room has no active reservation.
    EXPECT_EQ(Celda("8", "21/12/2026"), Caption("L"));
    EXPECT_FALSE(modHotel::ReservaActivaHabitacion("8", "21/12/2026"));
    EXPECT_EQ(modHotel::ObtieneEstadoHabitacion("8", "21/12/2026"), "L");
}

TEST_P(Disponibilidad, ReservarEImprimirLaSeleccion)
{
    ASSERT_TRUE(d.cmdBuscar_Click());
    QStringList abiertas, impresas;
    // Both callbacks record their arguments instead of opening or printing. They hold references
    // to local lists, so they must not be called once this test body ends.
    d.AbreReserva = [&](const QString& h, const QString& a, const QString& b) { abiertas << h + " " + a + " " + b; };
    d.ImprimirReserva = [&](const QString& id) { impresas << id; };
    Elige("9", "15/12/2026", "17/12/2026");
    d.cmdReservarHab_Click();
    // The dates arrive without the weekday prefix of the headings.
    EXPECT_EQ(abiertas, QStringList({"9 15/12/2026 17/12/2026"}));
    // Two rooms: the lower row's room, the upper-left cell's state.
    g().MueveA(Fila("8"), Columna("21/12/2026"));
    g().SetRowSel(Fila("9"));
    EXPECT_EQ(d.LeeSeleccion().Habitacion, "9");
    EXPECT_EQ(d.LeeSeleccion().EstadoMostrado, Caption("R"));
    Elige("8", "21/12/2026");
    d.cmdImprReserva_Click();
    Elige("9", "21/12/2026");
    d.cmdImprReserva_Click();
    // Only room 8's cell holds a reservation, number 2; printing from room 9's free cell adds
    // nothing.
    EXPECT_EQ(impresas, QStringList({"2"}));
}

// Repeats the grid tests for each engine; the rules test at the top is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Motores, Disponibilidad, ::testing::ValuesIn(testsupport::Engines()));
