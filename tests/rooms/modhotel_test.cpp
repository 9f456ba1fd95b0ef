// The room and reservation rules on the demo hotel.
#include "rooms_fixture.h"

#include "rooms/modhotel.h"
#include "startup/modglobal.h"

using namespace platform::ui;
using roomstest::HotelFixture;

// The function returns the stripped title and also rewrites its argument, and both results are
// checked. The day name goes whatever its case or accent, and so do "_" and "._" after it, but a
// space or ". " stays: "LUN 05/03/2024" gives " 05/03/2024". The name is not checked against the
// date, since "lun", "sáb" and "vie" are all accepted for the same day. A title with no day name
// comes back unchanged.
TEST(QuitarDiaSemana, FechaDelTituloDeColumna)
{
    const struct {
        const char* titulo;
        const char* fecha;
    } casos[] = {
        {"lun_05/03/2024", "05/03/2024"},
        {"sáb._05/03/2024", "05/03/2024"},
        {"LUN 05/03/2024", " 05/03/2024"},
        {"Mié 05/03/2024", " 05/03/2024"},
        {"vie. 05/03/2024", ". 05/03/2024"},
        {"05/03/2024", "05/03/2024"},
    };
    for (const auto& c : casos) {
        // A fresh copy is made for each case because the call modifies it; fromUtf8 keeps the
        // accented letters of "sáb" and "Mié" whole.
        QString t = QString::fromUtf8(c.titulo);
        EXPECT_EQ(modHotel::QuitarDiaSemana(t), QString::fromUtf8(c.fecha)) << c.titulo;
        EXPECT_EQ(t, QString::fromUtf8(c.fecha)) << c.titulo;
    }
}

// Accepts both the "&H...&" hexadecimal form and plain decimal: 65280 is 0x00FF00, the same colour
// as "&H0000FF00&". The digits are taken in the order written, with no swap of the outer bytes, so
// "&H00FF0000&" stays 0xFF0000.
TEST(ColorEstado, LiteralesDeColor)
{
    EXPECT_EQ(modHotel::ColorDeLiteral("&H0000FF00&"), 0x00FF00);
    EXPECT_EQ(modHotel::ColorDeLiteral("&H00FF0000&"), 0xFF0000);
    EXPECT_EQ(modHotel::ColorDeLiteral("65280"), 0x00FF00);
    // Blank text or a word gives -1, which lies outside 0 to 0xFFFFFF and so cannot be confused
    // with black, which is 0.
    EXPECT_EQ(modHotel::ColorDeLiteral(" "), -1);
    EXPECT_EQ(modHotel::ColorDeLiteral("verde"), -1);
}

// Adds nothing to the fixture; it gives the parameterized tests below their own suite name, which
// the instantiation at the end binds to the database engines.
class ModHotel : public HotelFixture {};

// The head count arrives as text and is compared with the room's stored capacity. An empty count
// is refused even for room 5, which exists, rather than being read as 0 people, who would fit.
TEST_P(ModHotel, Capacidad)
{
    const struct {
        const char* habitacion;
        const char* personas;
        bool cabe;
    } casos[] = {
        {"5", "2", true},     // capacity 2: equal counts fit
        {"5", "1", true},
        {"5", "3", false},
        {"14", "4", true},
        {"99", "1", false},   // missing room: capacity 0
        {"5", "", false},
        {"", "1", false},
        // A code that would widen the query when pasted into it unquoted.
        {"5' OR '1'='1", "1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(modHotel::VerificaCapacidad(c.habitacion, c.personas), c.cabe) << c.habitacion << " " << c.personas;
}

// A date without a time stands for the whole day, so a stay that overlaps any part of it counts; a
// date with a time is judged at that moment, so an arrival at 13:00 is not yet active at 12:00.
// CO, PR and RP reservations count, CA and CE do not. The line must also have Finalizada at 0, and
// an empty date finds nothing.
TEST_P(ModHotel, ReservaActivaSegunElDiaYLaHora)
{
    const struct {
        const char* desde;
        const char* hasta;
        const char* estado;
        const char* finalizada;
        const char* fecha;
        bool activa;
    } casos[] = {
        {"2024-03-04 10:01:00", "2024-03-05 10:00:00", "CO", "0", "05/03/2024", true},   // leaves that day
        {"2024-03-05 10:01:00", "2024-03-07 10:00:00", "PR", "0", "05/03/2024", true},   // arrives that day
        {"2024-03-03 10:01:00", "2024-03-05 00:00:00", "CO", "0", "05/03/2024", false},  // ended at midnight
        {"2024-03-05 13:00:00", "2024-03-07 10:00:00", "CO", "0", "05/03/2024 12:00", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "RP", "0", "05/03/2024 12:00", true},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CA", "0", "05/03/2024", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CE", "0", "05/03/2024", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CO", "1", "05/03/2024", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CO", "NULL", "05/03/2024", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CO", "0", "", false},
        {"2024-03-04 10:01:00", "2024-03-06 10:00:00", "CO", "0", "07/03/2024", false},
    };
    for (const auto& c : casos) {
        // Drops the line left by the previous case; otherwise the first case's stay, which covers
        // 05/03/2024, would make the later negative cases come out active. Room codes are stored
        // padded on the left to four characters, hence the three spaces.
        Ejecuta("DELETE FROM H_RESERVAS_DET WHERE IdHabitacion = '   1'");
        const int id = Reserva("1", c.desde, c.hasta, c.estado, c.finalizada);
        // Starts with a dummy value so that the cases without an active reservation prove the
        // output is cleared and not merely left alone.
        QString idReserva = "x";
        EXPECT_EQ(modHotel::ReservaActivaHabitacion("1", c.fecha, idReserva), c.activa)
            << c.desde << " " << c.hasta << " " << c.estado << " " << c.finalizada << " " << c.fecha;
        EXPECT_EQ(idReserva, c.activa ? QString::number(id) : QString());
    }
}

// The answer combines the stored state with the reservations of the day asked for. R, RP and OC
// hold only if a reservation backs them that day, otherwise the room reads as L; OPLI and SD are
// returned as stored. A blank state reads as L, lower case is raised to upper, and a missing room
// gives empty text.
TEST_P(ModHotel, EstadoDeLaHabitacionEnUnDia)
{
    // Covers 05/03/2024 for room 2 only, so the same stored "R" gives R there and L for room 1.
    Reserva("2", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    const struct {
        const char* habitacion;
        const char* guardado;  // nullptr: as it is
        const char* fecha;
        const char* estado;
    } casos[] = {
        {"2", "R", "05/03/2024", "R"},      // reserved with its reservation
        {"1", "R", "05/03/2024", "L"},      // reserved without one: free that day
        {"1", "RP", "05/03/2024", "L"},
        {"1", "OC", "05/03/2024", "L"},
        {"1", "OC", "", "OC"},              // no day: the stored state
        {"1", "OPLI", "05/03/2024", "OPLI"},
        {"1", "SD", "05/03/2024", "SD"},
        {"1", " ", "05/03/2024", "L"},
        {"1", "oc", "", "OC"},
        {"99", nullptr, "05/03/2024", ""},  // missing room
    };
    for (const auto& c : casos) {
        // Room 99 has no row whose state could be set, so its case skips this step.
        if (c.guardado)
            PoneEstado(c.habitacion, c.guardado);
        EXPECT_EQ(modHotel::ObtieneEstadoHabitacion(c.habitacion, c.fecha), QString::fromUtf8(c.estado))
            << c.habitacion << " " << (c.guardado ? c.guardado : "-") << " " << c.fecha;
    }
}

TEST_P(ModHotel, TemporadaDelDia)
{
    // Two calendar days that exist but carry no season, one as NULL and one as empty text. Both
    // must give "BA", as 1 June does, and not an empty season.
    Ejecuta("INSERT INTO MA_CALENDARIO (fecha, Temporada) VALUES ('2026-06-02 00:00:00', NULL)");
    Ejecuta("INSERT INTO MA_CALENDARIO (fecha, Temporada) VALUES ('2026-06-03 00:00:00', '')");
    const struct {
        int d, m, a;
        const char* temporada;
    } casos[] = {
        {1, 1, 2026, "AL"}, {5, 3, 2026, "ME"}, {1, 6, 2026, "BA"},
        {2, 6, 2026, "BA"}, {3, 6, 2026, "BA"}, {31, 12, 2026, "ES"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(modHotel::ObtieneTemporada(c.d, c.m, c.a), c.temporada) << c.d << "/" << c.m << "/" << c.a;
    // The text form of day, month and year must agree with the numeric one: 5/3/2026 is "ME" in
    // both.
    EXPECT_EQ(modHotel::ObtieneTemporada("5", "3", "2026"), "ME");
}

// Each departure marks the room's line as finished and moves the room to OPLI. The reservation
// stays CO while another line is open and becomes CE with the last one, so with two rooms the
// first call must leave it alone.
TEST_P(ModHotel, SalidaDeCadaHabitacionYCierreDeLaReserva)
{
    const int id = Reserva("1", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    AgregaHabitacion(id, "2");
    PoneEstado("1", "OC");
    PoneEstado("2", "OC");
    const QString n = QString::number(id);

    EXPECT_TRUE(modHotel::FinalizarReservaHabitacion(n, "1"));
    EXPECT_EQ(Valor("SELECT Finalizada FROM H_RESERVAS_DET WHERE IdReserva = " + n + " AND IdHabitacion = '   1'").toInt(), 1);
    EXPECT_EQ(Estado("1"), "OPLI");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + n), "CO");

    EXPECT_TRUE(modHotel::FinalizarReservaHabitacion(n, "2"));
    EXPECT_EQ(Estado("2"), "OPLI");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + n), "CE");

    // Without a room every room is finished and none changes state.
    const int otra = Reserva("3", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    AgregaHabitacion(otra, "4");
    // An empty room code selects all lines of the reservation, which therefore closes in a single
    // call.
    EXPECT_TRUE(modHotel::FinalizarReservaHabitacion(QString::number(otra), ""));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE Finalizada = 1 AND IdReserva = " + QString::number(otra)).toInt(), 2);
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + QString::number(otra)), "CE");
    EXPECT_EQ(Estado("3"), "LPL");
    EXPECT_EQ(Estado("4"), "L");
}

// Inside the caller's transaction the same rule: the reservation closes
// with its last open room.
TEST_P(ModHotel, SalidaDeCadaHabitacionDentroDeLaTransaccion)
{
    const int id = Reserva("1", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    AgregaHabitacion(id, "2");
    PoneEstado("1", "OC");
    PoneEstado("2", "OC");
    const QString n = QString::number(id);
    for (const char* habitacion : {"1", "2"}) {
        // Each room leaves in its own transaction, opened here. The commit below succeeds only if
        // the method has left that transaction open.
        ASSERT_TRUE(gDB().gCnn.BeginTrans().ok());
        EXPECT_TRUE(modHotel::FinalizarReservaHabitacion(n, habitacion));
        ASSERT_TRUE(gDB().gCnn.CommitTrans().ok());
        EXPECT_EQ(Estado(habitacion), "OPLI");
        // One side is wrapped in QString so that the text is compared; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + n), habitacion == QString("1") ? "CO" : "CE");
    }
}

// The method must do its writes inside the transaction it finds open and leave the outcome to the
// caller. Closing the only room would set OPLI and CE; after the rollback both the room and the
// reservation are back at L and CO.
TEST_P(ModHotel, SalidaDentroDeLaTransaccionDelLlamador)
{
    const int id = Reserva("1", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    ASSERT_TRUE(gDB().gCnn.BeginTrans().ok());
    EXPECT_TRUE(modHotel::FinalizarReservaHabitacion(QString::number(id), "1"));
    // Still exactly one level: the method neither ended the caller's transaction nor left a nested
    // one open.
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 1);
    ASSERT_TRUE(gDB().gCnn.RollbackTrans().ok());
    EXPECT_EQ(Estado("1"), "L");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + QString::number(id)), "CO");
}

TEST_P(ModHotel, SalidaFallidaSeInformaAlLlamador)
{
    const int id = Reserva("1", "2024-03-04 10:01:00", "2024-03-06 10:00:00");
    // A reservation number that is not one never reaches the database.
    op.Responde(vbOK, "reserva");
    EXPECT_FALSE(modHotel::FinalizarReservaHabitacion("0 OR 1=1", "1"));
    // Pasted into the update unchecked, "0 OR 1=1" would have matched lines of other reservations,
    // so none may be marked.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE Finalizada = 1").toInt(), 0);
    // A statement that fails: the outcome says so.
    Ejecuta("DROP TABLE H_MA_HABITACIONES");
    op.Responde(vbOK);
    EXPECT_FALSE(modHotel::FinalizarReservaHabitacion(QString::number(id), "1"));
    // One notice comes from the refused number and at least one more from the failed statement.
    // The assertion stops the test before last() could read a list that is too short.
    ASSERT_GE(op.Preguntas().size(), 2);
    EXPECT_EQ(op.Preguntas().last().titulo, "Aviso");
}

// Room 1 is entered as already finished, so it does not count as open: cancelling room 2 still
// leaves room 3, and cancelling room 3 then empties the reservation of open rooms although room
// 1's line remains.
TEST_P(ModHotel, CancelarLaUltimaHabitacionAbiertaMarcaLaReservaCancelada)
{
    const int id = Reserva("1", "2024-03-04 10:01:00", "2024-03-06 10:00:00", "CO", "1");
    AgregaHabitacion(id, "2");
    AgregaHabitacion(id, "3");
    PoneEstado("2", "R");
    PoneEstado("3", "MR");
    const QString n = QString::number(id);

    // Another room stays open: only this room's line goes.
    EXPECT_TRUE(modHotel::CancelarReservaHabitacion(n, "2"));
    EXPECT_EQ(Estado("2"), "L");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + n).trimmed(), "CO");
    // Three lines minus the deleted one of room 2. The count is still 2 after the next
    // cancellation, because the last open room's line is kept along with the reservation.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdReserva = " + n).toInt(), 2);

    // The last open room: the reservation is kept, cancelled; a room under
    // repair keeps its state.
    EXPECT_TRUE(modHotel::CancelarReservaHabitacion(n, "3"));
    EXPECT_EQ(Estado("3"), "MR");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + n).trimmed(), "CA");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdReserva = " + n).toInt(), 2);
    // The line of room 3 still exists, so it is the CA state of the reservation that keeps it from
    // being active.
    EXPECT_FALSE(modHotel::ReservaActivaHabitacion("3", "05/03/2024"));

    op.Responde(vbOK, "reserva");
    EXPECT_FALSE(modHotel::CancelarReservaHabitacion("1 OR 1=1", ""));
    // The malformed number must leave all reservations in place; taken as a condition, "1 OR 1=1"
    // would match every row.
    EXPECT_EQ(Cuenta("H_RESERVAS"), 4);
}

TEST_P(ModHotel, CancelarNoLiberaUnaHabitacionOcupadaPorOtraEstadia)
{
    // Room 5 is occupied today by the demo's stay 1; a later booking of it
    // is cancelled and the room stays occupied.
    const QDate hoy = ModGlobal::FechaServidor().date();  // the day the program judges by
    // The dates are counted from the server's day, so the booking lies 40 days ahead whenever the
    // test runs.
    const int id = Reserva("5", hoy.addDays(40).toString("yyyy-MM-dd") + " 10:01:00",
                           hoy.addDays(42).toString("yyyy-MM-dd") + " 10:00:00", "PR");
    // Moves stay 1 to run from yesterday until the day after tomorrow, so that it covers today.
    // Without this the room would have no current stay to justify keeping OC.
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = '" + hoy.addDays(-1).toString("yyyy-MM-dd")
            + " 10:01:00', FechaHoraHasta = '" + hoy.addDays(2).toString("yyyy-MM-dd") + " 10:00:00' WHERE IdReserva = 1");
    EXPECT_TRUE(modHotel::CancelarReservaHabitacion(QString::number(id), "5"));
    EXPECT_EQ(Estado("5"), "OC");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + QString::number(id)).trimmed(), "CA");
}

// Missing state keys are added one by one and existing ones are left alone, both the text and the
// colour held in the auxiliary value. Starting from HESTADO_L alone, the run ends with 11 keys, so
// ten were added.
TEST_P(ModHotel, EstadosPorDefectoNoPisanLosConfigurados)
{
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'HESTADO%'");
    Cfg("HESTADO_L", "Disponible", "&H00FFFFFF&");
    modHotel::CrearEstadosHabitacion();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'HESTADO%'").toInt(), 11);
    QString aux;
    EXPECT_EQ(ModGlobal::Cfg("HESTADO_L", &aux), "Disponible");
    EXPECT_EQ(aux, "&H00FFFFFF&");
    EXPECT_EQ(ModGlobal::Cfg("HESTADO_OPLM", &aux), "Ocupado (pendiente de limpieza)");
    EXPECT_EQ(aux, "&H00FF8080&");
    EXPECT_EQ(Valor("SELECT Clave FROM TA_CONFIGURACION WHERE Valor = 'Ocupado (pendiente de limpieza)'"), "HESTADO_OPLM");
    // A second run changes nothing.
    Cfg("HESTADO_OC", "En uso", "&H00000080&");
    modHotel::CrearEstadosHabitacion();
    // HESTADO_OC was created by the first run and then changed, so an edited default is kept just
    // like a key configured beforehand.
    EXPECT_EQ(ModGlobal::Cfg("HESTADO_OC"), "En uso");
}

// Runs the ModHotel tests once per engine returned by Engines(); the two plain tests at the top
// need no database and run once.
INSTANTIATE_TEST_SUITE_P(Motores, ModHotel, ::testing::ValuesIn(testsupport::Engines()));
