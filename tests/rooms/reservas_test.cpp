// Reservations without a window: availability, the whole save in one
// transaction, guests, confirmation, provinces, a guest's notice, and two
// stations booking the same room at once.
#include "rooms_fixture.h"

#include "rooms/cuadrohabitaciones.h"
#include "rooms/modhotel.h"
#include "rooms/reservas.h"
#include "startup/modglobal.h"
#include "support/estacionrelevada.h"

#include <atomic>
#include <barrier>

using namespace platform::ui;
using roomstest::HotelFixture;
namespace R = rooms::Reservas;

namespace {

// Builds a reservation in memory only; nothing is stored until a test passes it to GrabaReserva.
// Dates are written as dd/MM/yyyy HH:mm and read by LeeFechaHora. The holder is the same on each
// call unless the test changes it, so later saves meet the guest row left by earlier ones. The
// apostrophe in the name and the semicolon in the remarks make ordinary saves exercise text that
// SQL would treat specially.
rooms::DatosReserva Nueva(const QStringList& habitaciones, const QString& desde, const QString& hasta,
                            const QString& estado = "PR")
{
    rooms::DatosReserva r;
    r.Titular.NroDocumento = "40123456";
    r.Titular.Nombre = "Juan O'Brien";
    r.Titular.Telefonos = "1144445555";
    r.Titular.IdProvincia = "1";
    r.Titular.idCondIva = "3";
    r.Titular.TipoDocumento = "96";
    r.Observaciones = "Cuna; llega tarde";
    r.Desde = R::LeeFechaHora(desde);
    r.Hasta = R::LeeFechaHora(hasta);
    r.Estado = estado;
    // The quantity "2" is what GrabaLaReservaEntera reads back as Cantidad = 2 on each line.
    for (const QString& h : habitaciones)
        r.Habitaciones << rooms::HabitacionReserva{h, "2"};
    return r;
}

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own, to be instantiated
// once per engine.
class Reservas : public HotelFixture {};

TEST_P(Reservas, DisponibilidadDeUnaHabitacion)
{
    // Room 9: one confirmed stay, one cancelled, one closed, one finished line.
    Reserva("9", "2027-03-10 10:01:00", "2027-03-12 10:00:00", "CO");
    // These rows go in by plain SQL through the fixture, not through GrabaReserva, so a stay can
    // be given a state or a finished line directly.
    Reserva("9", "2027-04-10 10:01:00", "2027-04-12 10:00:00", "CA");
    Reserva("9", "2027-05-10 10:01:00", "2027-05-12 10:00:00", "CE");
    Reserva("9", "2027-06-10 10:01:00", "2027-06-12 10:00:00", "PR", "1");
    // Both ends of a stay count as taken. The stay ending 12/03 at 10:00 refuses a request that
    // starts at 10:00 and accepts one that starts at 10:01, which is why the periods in these
    // tests run from 10:01 to 10:00. A blank room, a blank date or an unreadable date answers "not
    // available", and blanks around the room code do not matter.
    const struct {
        const char* hab;
        const char* desde;
        const char* hasta;
        bool libre;
    } casos[] = {
        {"9", "12/03/2027 10:01", "14/03/2027 10:00", true},   // starts after the departure
        {"9", "12/03/2027 10:00", "13/03/2027 10:00", false},  // touches the departure
        {"9", "01/03/2027 10:01", "10/03/2027 10:01", false},  // touches the entry
        {"9", "01/03/2027 10:01", "10/03/2027 10:00", true},
        {"9", "11/03/2027", "11/03/2027 12:00", false},        // inside
        {"9", "10/04/2027 10:01", "12/04/2027 10:00", true},   // cancelled
        {"9", "10/05/2027 10:01", "12/05/2027 10:00", true},   // closed
        {"9", "10/06/2027 10:01", "12/06/2027 10:00", true},   // finished line
        {"  9 ", "11/03/2027 10:01", "11/03/2027 12:00", false},
        {"", "01/03/2027 10:01", "02/03/2027 10:00", false},
        {"9", "", "02/03/2027 10:00", false},
        {"9", "01/03/2027 10:01", "", false},
        {"9", "no es fecha", "02/03/2027 10:00", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(R::habitacionDisponible(c.hab, c.desde, c.hasta), c.libre) << c.hab << " " << c.desde << " " << c.hasta;
}

TEST_P(Reservas, GrabaLaReservaEntera)
{
    // Counted first because the demo hotel already has reservations; the check below is on the
    // difference.
    const long reservas = Cuenta("H_RESERVAS");
    auto r = Nueva({"9", "10"}, "20/03/2027 10:01", "22/03/2027 10:00", "CO");
    // Five entries leave two rows: 27888999, whose second copy differs only by blanks, and
    // 33777888. The empty entry and 40123456, the holder, are dropped.
    r.OtrosHuespedes = {"27888999", " 27888999 ", "", "40123456", "33777888"};
    QString id, motivo;
    ASSERT_TRUE(R::GrabaReserva(gDB(), r, id, motivo)) << motivo.toStdString();
    // The id comes back through the reference argument and must be the number of the row just
    // inserted.
    EXPECT_EQ(id, Valor("SELECT MAX(IdReserva) FROM H_RESERVAS"));
    EXPECT_EQ(Cuenta("H_RESERVAS"), reservas + 1);
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '40123456'"), "Juan O'Brien");
    EXPECT_EQ(Valor("SELECT observaciones FROM H_RESERVAS WHERE IdReserva = " + id), "Cuna; llega tarde");
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + id).trimmed(), "CO");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE Cantidad = 2 AND IdReserva = " + id).toInt(), 2);
    // The other guests once each; the holder is not one of them.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_HUESPED WHERE IDRESERVA = " + id).toInt(), 2);
    // A confirmed reservation (CO) leaves each of its rooms in R; the provisional one saved
    // further down leaves its room in RP.
    EXPECT_EQ(Estado("9"), "R");
    EXPECT_EQ(Estado("10"), "R");
    EXPECT_TRUE(modHotel::ReservaActivaHabitacion("9", "21/03/2027"));
    // The request starts on 21/03 at 12:00, inside the stay that lasts until 22/03 at 10:00. Room
    // 10 is the second of the list, so this also shows that the lines after the first hold their
    // room.
    EXPECT_FALSE(R::habitacionDisponible("10", "21/03/2027 12:00", "23/03/2027 10:00"));

    // The same holder again: the guest row is updated, not doubled.
    r = Nueva({"11"}, "20/03/2027 10:01", "22/03/2027 10:00");
    // The period is the same but the room is another, so only the guest row is shared with the
    // first save. The new name has to replace the old one under the same document number.
    r.Titular.Nombre = "Juan O'Brien Sosa";
    ASSERT_TRUE(R::GrabaReserva(gDB(), r, id, motivo)) << motivo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_HUESPED WHERE NroDocumento = '40123456'").toInt(), 1);
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '40123456'"), "Juan O'Brien Sosa");
    EXPECT_EQ(Estado("11"), "RP");
}

TEST_P(Reservas, EstadosDeLasHabitacionesAlGrabar)
{
    // The room's final state depends on its state before, the reservation's state and the Ocupa
    // flag. The flag outranks the reservation's state: room 13 with PR ends in RP, while room 18,
    // also PR but with Ocupa set, ends in OC.
    const struct {
        const char* hab;
        const char* antes;
        const char* estado;
        bool ocupa;
        const char* despues;
    } casos[] = {
        {"13", "L", "PR", false, "RP"},
        {"16", "L", "CO", false, "R"},
        {"18", "L", "PR", true, "OC"},
        {"19", "L", "CA", false, "L"},    // a cancelled reservation holds no room
        {"21", "LPL", "PR", false, "LPL"},  // being cleaned today: kept
        {"24", "OC", "CO", false, "R"},   // marked occupied, no stay today: free
    };
    // All cases book the same period, so each needs a room of its own; a repeated room could be
    // refused because of an earlier case.
    for (const auto& c : casos) {
        PoneEstado(c.hab, c.antes);
        auto r = Nueva({c.hab}, "20/04/2027 10:01", "22/04/2027 10:00", c.estado);
        r.Ocupa = c.ocupa;
        QString id, motivo;
        ASSERT_TRUE(R::GrabaReserva(gDB(), r, id, motivo)) << c.hab << motivo.toStdString();
        EXPECT_EQ(Estado(c.hab), c.despues) << c.hab;
        EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + id).trimmed(), c.estado) << c.hab;
    }
    // Room 5 is occupied by the stay in progress: a later booking keeps it occupied.
    const QDate hoy = ModGlobal::FechaServidor().date();  // the day the program judges by
    // The demo's dates are fixed, so reservation 1 is moved to run from yesterday to the day after
    // tomorrow. The server's date then falls inside the stay whenever the test runs.
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = '" + hoy.addDays(-1).toString("yyyy-MM-dd")
            + " 10:01:00', FechaHoraHasta = '" + hoy.addDays(2).toString("yyyy-MM-dd") + " 10:00:00' WHERE IdReserva = 1");
    // Thirty days ahead is clear of the moved stay, which ends in two days, so the booking is
    // accepted and only the room's state is in question.
    auto r = Nueva({"5"}, hoy.addDays(30).toString("dd/MM/yyyy") + " 10:01", hoy.addDays(31).toString("dd/MM/yyyy") + " 10:00");
    QString id, motivo;
    ASSERT_TRUE(R::GrabaReserva(gDB(), r, id, motivo)) << motivo.toStdString();
    EXPECT_EQ(Estado("5"), "OC");
}

TEST_P(Reservas, UnaHabitacionOcupadaNoGrabaNada)
{
    // The guests are counted too, because a save also writes the holder; a refused one must not
    // leave that row behind.
    const long reservas = Cuenta("H_RESERVAS"), huespedes = Cuenta("H_HUESPED"), lineas = Cuenta("H_RESERVAS_DET");
    const struct {
        QStringList habitaciones;
        const char* motivo;
    } casos[] = {
        {{"9", "8"}, "La habitacion 8 no esta disponible en el periodo indicado."},  // 8: demo stay 20/12-27/12
        {{"9", "99"}, "La habitacion 99 no existe."},
        {{"9", " 9 "}, "figura más de una vez"},
        {{}, "Debe informar la habitación!"},
    };
    // Where rooms are given, room 9 comes first and is free, so the refusal is caused by a later
    // entry. A save that wrote room by room without undoing would leave traces of room 9, which
    // the checks after the loop would find.
    for (const auto& c : casos) {
        const auto r = Nueva(c.habitaciones, "21/12/2026 10:01", "23/12/2026 10:00");
        QString id, motivo;
        EXPECT_FALSE(R::GrabaReserva(gDB(), r, id, motivo));
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        // A caller can rely on the id staying empty when the save is refused.
        EXPECT_TRUE(id.isEmpty());
    }
    EXPECT_EQ(Cuenta("H_RESERVAS"), reservas);
    EXPECT_EQ(Cuenta("H_HUESPED"), huespedes);
    EXPECT_EQ(Cuenta("H_RESERVAS_DET"), lineas);
    EXPECT_EQ(Estado("9"), "L");
}

TEST_P(Reservas, ValoresDeAfueraSonLiterales)
{
    auto r = Nueva({"9"}, "20/05/2027 10:01", "22/05/2027 10:00");
    // Joined into a statement as it stands, this document number would turn a condition on one
    // guest into one that holds for all of them. It has to be stored and compared as plain text.
    r.Titular.NroDocumento = "1' OR '1'='1";
    r.Titular.Nombre = "'); DELETE FROM H_HUESPED; --";
    r.OtrosHuespedes = {"2');DELETE--"};
    // One more guest than before covers both sides: the holder was added as a new row, and the
    // DELETE inside the name did not run.
    const long huespedes = Cuenta("H_HUESPED");
    QString id, motivo;
    ASSERT_TRUE(R::GrabaReserva(gDB(), r, id, motivo)) << motivo.toStdString();
    EXPECT_EQ(Cuenta("H_HUESPED"), huespedes + 1);
    // The quotes are doubled here so that the lookup itself is one literal equal to the stored
    // document number.
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '1'' OR ''1''=''1'"), r.Titular.Nombre);
    EXPECT_EQ(Valor("SELECT NroDocumento FROM H_RESERVAS_HUESPED WHERE IDRESERVA = " + id), r.OtrosHuespedes[0]);
}

TEST_P(Reservas, HuespedesDeUnaReservaExistente)
{
    QString motivo;
    // Of the four entries, the repeated 33777888 counts once and the holder is left out, so
    // 33777888 and 35999111 remain.
    ASSERT_TRUE(R::GrabaHuespedesReserva(gDB(), "2", {"33777888", "33777888", "25333444", "35999111"}, motivo))
        << motivo.toStdString();
    // The holder (25333444) is not listed among the other guests.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_HUESPED WHERE IDRESERVA = 2").toInt(), 2);
    // The list given replaces the stored one, so an empty list removes the other guests and still
    // counts as success.
    ASSERT_TRUE(R::GrabaHuespedesReserva(gDB(), "2", {}, motivo));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_HUESPED WHERE IDRESERVA = 2").toInt(), 0);
    // The reservation number has to be a plain number; anything else is refused.
    EXPECT_FALSE(R::GrabaHuespedesReserva(gDB(), "2 OR 1=1", {}, motivo));
}

TEST_P(Reservas, ConfirmarUnaReservaProvisoria)
{
    // The room's state is set here so that the later change to R can only come from the
    // confirmation.
    PoneEstado("22", "RP");
    QString motivo;
    ASSERT_TRUE(R::ConfirmaReserva(gDB(), "3", "22", motivo)) << motivo.toStdString();
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 3").trimmed(), "CO");
    EXPECT_EQ(Estado("22"), "R");
    // Already confirmed: refused, nothing changes.
    EXPECT_FALSE(R::ConfirmaReserva(gDB(), "3", "23", motivo));
    // The refused call named room 23 instead of 22, so a room changed by mistake would show here.
    EXPECT_EQ(Estado("23"), "L");
    EXPECT_FALSE(R::ConfirmaReserva(gDB(), "x", "23", motivo));
}

// The connection ends at a reservation's COMMIT. Not committed: the
// operator hears that nothing was stored, and nothing is; committed: the
// write is taken as done (a booking is not made twice, a confirmation not
// refused as already made).
TEST_P(Reservas, UnaEscrituraPerdidaEnElCommitSeDiceComoQuedo)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    PoneEstado("22", "RP");
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    // Each write is tried twice. The reservation uses another period and the occupation another
    // room on the second try, so the two tries do not collide. The confirmation uses reservation 3
    // both times, which works only because the uncommitted try comes first and leaves it
    // unconfirmed.
    const struct {
        const char* escritura;
        std::function<bool(bool confirmado, QString& motivo)> graba;
        const char* grabadas;  // counts the rows the write leaves
    } casos[] = {
        {"reserva",
         [](bool confirmado, QString& motivo) {
             QString id;
             return R::GrabaReserva(gDB(),
                                    Nueva({"9"}, confirmado ? "20/03/2027 10:01" : "20/04/2027 10:01",
                                          confirmado ? "22/03/2027 10:00" : "22/04/2027 10:00"),
                                    id, motivo);
         },
         "SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdHabitacion = '   9'"},
        {"confirmación",
         [](bool, QString& motivo) { return R::ConfirmaReserva(gDB(), "3", "22", motivo); },
         "SELECT COUNT(*) FROM H_RESERVAS WHERE IdReserva = 3 AND Estado = 'CO'"},
        {"ocupación",
         [](bool confirmado, QString& motivo) {
             return rooms::OcupacionDirecta::OcupaHabitacion(gDB(), confirmado ? "2" : "1", roomstest::kFecha, motivo);
         },
         "SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdHabitacion IN ('   1', '   2')"},
    };
    for (const auto& caso : casos) {
        for (const bool confirmado : {false, true}) {
            SCOPED_TRACE(std::string(caso.escritura) + (confirmado ? " confirmada" : " sin confirmar"));
            // Read again on each pass, since a committed write leaves one row more for whatever
            // follows.
            const long antes = Valor(caso.grabadas).toLong();
            // Armed just before the write, after the counting query, so that the COMMIT cut is the
            // one of the write under test.
            relevo.CortaEnElCommit(confirmado);
            QString motivo;
            EXPECT_EQ(caso.graba(confirmado, motivo), confirmado) << motivo.toStdString();
            EXPECT_TRUE(relevo.Cortada());
            if (!confirmado) {
                EXPECT_TRUE(motivo.contains(QString::fromUtf8("no se grabó nada"))) << motivo.toStdString();
            }
            EXPECT_EQ(Valor(caso.grabadas).toLong(), antes + (confirmado ? 1 : 0));
            // The level must return to zero even though the connection was lost, or the next pass
            // would not start outside a transaction.
            EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        }
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // The relay is a local object that ends with this test, so the shared database object is
    // reopened straight on the original connection text.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

TEST_P(Reservas, ProvinciaDelPadron)
{
    // The number and the code are different series: 2 gives "3" and 5 gives "2". Number 24 gives
    // nothing here but "23" once that row is inserted below, so the answer depends on the rows of
    // TA_ESTADOS. Zero and text that is no number give an empty code.
    const struct {
        const char* numero;
        const char* codigo;
    } casos[] = {{"0", ""}, {"1", "1"}, {"2", "3"}, {"3", "4"}, {"5", "2"}, {"15", ""}, {"24", ""}, {"x", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(R::CodProvincia(c.numero), c.codigo) << c.numero;
    // A code only stored with a leading zero.
    Ejecuta("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('23', 'Tierra del Fuego')");
    EXPECT_EQ(R::CodProvincia("24"), "23");
    Ejecuta("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('09', 'Jujuy')");
    // The code is returned as it is stored, "09" and not "9".
    EXPECT_EQ(R::CodProvincia("6"), "09");
}

TEST_P(Reservas, AvisoDeOtrasReservasDelHuesped)
{
    const QDate hoy = ModGlobal::FechaServidor().date();  // the day the program judges by
    // Days from today in the form the fixture's SQL expects; the notice itself shows dates as
    // dd/MM/yyyy.
    auto fecha = [&](int dias) { return hoy.addDays(dias).toString("yyyy-MM-dd"); };
    // In progress now: not announced; next month: announced.
    Reserva("9", fecha(-1) + " 10:01:00", fecha(1) + " 10:00:00", "CO");
    EXPECT_EQ(R::verificaReservasHuesped("20111222").contains("Habitación 9"), false);
    Reserva("10", fecha(30) + " 10:01:00", fecha(32) + " 10:00:00", "PR");
    const QString aviso = R::verificaReservasHuesped(" 20111222 ");
    // The search ignores the blanks around the number, but the heading repeats the text just as it
    // was given, hence the double spaces.
    EXPECT_TRUE(aviso.startsWith("Hay reservas registradas con el número de documento  20111222 \r\n")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("Habitación 10 - Desde " + hoy.addDays(30).toString("dd/MM/yyyy") + " 10:01")) << aviso.toStdString();
    // An unknown document and a blank one both give an empty notice.
    EXPECT_EQ(R::verificaReservasHuesped("99999999"), "");
    EXPECT_EQ(R::verificaReservasHuesped("  "), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, Reservas, ::testing::ValuesIn(testsupport::Engines()));

// Two stations book the same room for overlapping periods at the same
// moment, each on its own connection: one reservation is stored, the other
// station is told the room is taken.
class ReservaSimultanea : public HotelFixture {};

TEST_P(ReservaSimultanea, UnaSolaEstacionReservaLaHabitacion)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections booking at once: PostgreSQL";
    // Each room is one round of the contest, so five rooms must end in five stored and five
    // refused reservations.
    const QStringList habitaciones = {"1", "2", "4", "6", "7"};
    const int kVueltas = static_cast<int>(habitaciones.size());
    std::barrier sincronia(2);
    std::atomic<int> grabadas{0}, rechazadas{0}, fallas{0};
    std::atomic<int> turno{0};
    auto estacion = [&] {
        // The first thread to arrive gets 0 and the other 1; the number picks the period and the
        // holder.
        const int yo = turno++;
        // Each thread opens its own database object instead of sharing gDB(), because the contest
        // has to be between two connections.
        DB_Dll db;
        db.gUsuario = "ANA";
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            ++fallas;
            // Leaving the barrier for good lets the other station go on alone; otherwise it would
            // wait forever at its next round.
            sincronia.arrive_and_drop();
            return;
        }
        for (const QString& h : habitaciones) {
            sincronia.arrive_and_wait();
            // Overlapping, not equal, periods.
            auto r = Nueva({h}, yo == 0 ? "10/08/2027 10:01" : "11/08/2027 10:01",
                             yo == 0 ? "12/08/2027 10:00" : "14/08/2027 10:00");
            // With different holders the two saves compete for the room and not for the same guest
            // row.
            r.Titular.NroDocumento = yo == 0 ? "20111222" : "25333444";
            QString id, motivo;
            // Only the message that the room is taken counts as a proper refusal. Any other
            // reason, such as a database error, is a failure of the test.
            if (R::GrabaReserva(db, r, id, motivo))
                ++grabadas;
            else if (motivo.contains("no esta disponible"))
                ++rechazadas;
            else
                ++fallas;
        }
    };
    // The lambda uses this test's locals by reference and the counters are read right afterwards,
    // so both runs must be over when this call returns.
    testsupport::AlMismoTiempo(estacion, estacion);
    EXPECT_EQ(fallas.load(), 0);
    EXPECT_EQ(grabadas.load(), kVueltas);
    EXPECT_EQ(rechazadas.load(), kVueltas);
    // One line per room in the table itself, which would reveal a double booking even if both
    // stations had been answered correctly.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdHabitacion IN ('   1','   2','   4','   6','   7')").toInt(),
              kVueltas);
}

INSTANTIATE_TEST_SUITE_P(Motores, ReservaSimultanea, ::testing::ValuesIn(testsupport::Engines()));
