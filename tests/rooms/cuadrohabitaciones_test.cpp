// The room board on the demo hotel, without a window: loading, the state
// shown, counts, opening and occupying rooms, the menu, state changes.
#include "rooms_fixture.h"
#include "support/estacionrelevada.h"

#include "platform/ui/grilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/frmcambiarestadohotel.h"
#include "rooms/modhotel.h"

#include <QRadioButton>
#include <atomic>
#include <functional>
#include <barrier>

using namespace platform::ui;
using rooms::CuadroHabitaciones;
using roomstest::HotelFixture;

// Passes each stored state through EstadoEfectivo and then PresentacionEstado, as the board's
// display rule is the two together. Without an active reservation, "OC", "R" and "RP" fall back to
// free; with one, "L", blank and "SD" turn into "R". Blank and "L" both end with code "L" but with
// pictures 8 and 11, so the first step must not merge them.
TEST(CuadroReglas, EstadoMostradoYSuImagen)
{
    const struct {
        const char* guardado;
        bool activa;
        const char* codigo;
        int imagen;
        const char* caption;
    } casos[] = {
        {"L", false, "L", 11, "Libre"},
        {"L", true, "R", 16, "Reservado"},
        {"", false, "L", 8, "Libre"},       // blank: free, with its own picture
        {"", true, "R", 16, "Reservado"},
        {"OC", false, "L", 11, "Libre"},
        {"R", false, "L", 11, "Libre"},
        {"RP", false, "L", 11, "Libre"},
        {"OC", true, "OC", 19, "OC"},
        {"RP", true, "RP", 16, "Reserva Provisoria"},
        {"OPLI", false, "OPLI", 13, "Ocupado por Liberar"},
        {"OPLM", true, "OPLM", 14, "Ocupada (Pendiente de limpieza)"},
        {"SD", false, "SD", 18, "Sale en el Dia"},
        {"SD", true, "R", 16, "Reservado"},
        {"LPL", false, "LPL", 15, "Libre Pendiente de Limpieza"},
        {"EL", false, "EL", 10, "En Limpieza"},
        {"MR", false, "MR", 12, "Mantenimiento / Reparación"},
        {"B", false, "B", 9, "Bloqueada"},
        {"oc", true, "OC", 19, "OC"},       // lower case as its code
        {"CA", false, "L", 8, "Libre"},     // no state of the board
    };
    for (const auto& c : casos) {
        const auto p = CuadroHabitaciones::PresentacionEstado(CuadroHabitaciones::EstadoEfectivo(c.guardado, c.activa));
        EXPECT_EQ(p.Codigo, c.codigo) << c.guardado << " " << c.activa;
        EXPECT_EQ(p.Imagen, c.imagen) << c.guardado << " " << c.activa;
        EXPECT_EQ(p.Caption, QString::fromUtf8(c.caption)) << c.guardado << " " << c.activa;
    }
}

// A room holding an account not yet charged: a free one shows occupied;
// any other state, and a reserved room, keeps what it shows.
TEST(CuadroReglas, EstadoDeUnaHabitacionConCuenta)
{
    // The third argument, true here, says that the room holds an account. It decides a case such
    // as "OC" without a reservation, which shows "L" in the table above but stays "OC" here. An
    // active reservation still wins over it: "L" with one gives "R".
    const struct {
        const char* guardado;
        bool activa;
        const char* codigo;
    } casos[] = {
        {"L", false, "OC"},  {"", false, "OC"},     {"OC", false, "OC"}, {"R", false, "OC"},
        {"CA", false, "OC"}, {"LPL", false, "LPL"}, {"EL", false, "EL"}, {"MR", false, "MR"},
        {"B", false, "B"},   {"L", true, "R"},      {"R", true, "R"},    {"OPLI", false, "OPLI"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CuadroHabitaciones::EstadoEfectivo(c.guardado, c.activa, true), c.codigo)
            << c.guardado << " " << c.activa;
}

TEST(CuadroReglas, NumeroMostrado)
{
    // The second argument is shown, trimmed, when it has text; otherwise the trimmed first one is.
    EXPECT_EQ(CuadroHabitaciones::NumeroMostrado("   5", " 105 "), "105");
    EXPECT_EQ(CuadroHabitaciones::NumeroMostrado("   7", ""), "7");
}

// Drives the board object directly and replaces the opening of an account with a recorder, so a
// test can tell which rooms would have been opened and in what order.
class Cuadro : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        cuadro.FechaOperativa = roomstest::kFecha;
        // Returning true tells the board that the account opened. The lambda holds this, which is
        // fine because the board is a member of the same fixture and ends with it.
        cuadro.AbreCuenta = [this](const QString& h) {
            abiertas << h;
            return true;
        };
    }
    // Looks a room up by its key, "M" plus its code. A room that is not on the board gives a
    // static empty item, so a check fails on its text instead of reading outside the list. The
    // reference points into Items, so it must not be kept across a reload.
    const rooms::ItemCuadro& Item(const QString& habitacion)
    {
        static rooms::ItemCuadro nada;
        const int i = cuadro.Indice("M" + habitacion);
        return i < 0 ? nada : cuadro.Items[i];
    }
    QStringList Textos() const
    {
        QStringList t;
        for (const auto& it : cuadro.Items)
            t << it.Texto;
        return t;
    }
    CuadroHabitaciones cuadro;
    QStringList abiertas;
};

TEST_P(Cuadro, CargaLasTreintaHabitacionesEnSusEstados)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click()) << Mensajes().toStdString();
    EXPECT_TRUE(cuadro.CuentaHabilitada);
    EXPECT_FALSE(cuadro.mHayError);
    // An ASSERT, since the checks on single rooms below mean little on a board of another size.
    ASSERT_EQ(cuadro.Items.size(), 30);
    EXPECT_EQ(Item("5").Texto, "105 - OC");       // stay in progress
    EXPECT_EQ(Item("5").Imagen, 19);
    EXPECT_EQ(Item("5").Color, 0x0000FF);             // the colour the demo configures for OC
    EXPECT_EQ(Item("8").Texto, "108 - L");        // its reservation starts next week
    EXPECT_EQ(Item("3").Texto, "103 - LPL");
    EXPECT_EQ(Item("12").Texto, "112 - MR");
    EXPECT_EQ(Item("1").ToolTip, " Libre");
    EXPECT_EQ(Item("1").Clave, "M1");
    // Rooms in the order of their numbers: 102 before 110.
    EXPECT_LT(cuadro.Indice("M2"), cuadro.Indice("M10"));
    EXPECT_EQ(cuadro.mSectorActual, "DEFAULT");
    EXPECT_TRUE(cuadro.LblTotal.startsWith("Total en Hotel:"));
    // The total is right-aligned in 15 characters after the label: "30" takes 2, which leaves the
    // 13 spaces spelled out in the next check.
    EXPECT_EQ(cuadro.LblTotal.size(), QString("Total en Hotel:").size() + 15);
    EXPECT_EQ(cuadro.LblTotal, "Total en Hotel:" + QString(13, ' ') + "30");  // a count, without decimals

    // Counts by room type: type, free, occupied, reserved, blocked.
    const Grilla& g = cuadro.GrillaTipos();
    // Five rows are the header, the three types and one empty row at the end. The expected figures
    // add up to the whole hotel: 8 + 15 + 4 free, 1 occupied and 2 blocked make 30.
    ASSERT_EQ(g.Rows(), 5);
    const QStringList esperadas[] = {{"Simple", "8", "0", "0", "0"},
                                     {"Doble", "15", "1", "0", "2"},
                                     {"Suite", "4", "0", "0", "0"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(g.TextMatrix(r, c), esperadas[r - 1][c - 1]) << r << "," << c;
    EXPECT_EQ(g.TextMatrix(4, 1), "");
}

TEST_P(Cuadro, ConteoSigueElEstadoGuardadoYLaReserva)
{
    // A free room with an active reservation shows "R" and counts nowhere;
    // a provisional one counts as reserved; a blocked one as blocked.
    Reserva("1", "2026-12-13 10:01:00", "2026-12-14 10:00:00");
    // Both the stored "RP" and the reservation are needed: without one active on the operating
    // date, "RP" is shown as free.
    PoneEstado("2", "RP");
    Reserva("2", "2026-12-13 10:01:00", "2026-12-14 10:00:00", "PR");
    PoneEstado("4", "B");
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_EQ(Item("1").Texto, "101 - R");
    EXPECT_EQ(Item("1").Imagen, 16);
    EXPECT_EQ(Item("2").Texto, "102 - RP");
    EXPECT_EQ(Item("4").Texto, "104 - B");
    const Grilla& g = cuadro.GrillaTipos();
    // Row 1 is the type Simple, which had 8 free rooms. Rooms 1, 2 and 4 leave that column, so 8 -
    // 3 = 5, but only two of them turn up in another one.
    EXPECT_EQ(g.TextMatrix(1, 2), "5");  // libres
    EXPECT_EQ(g.TextMatrix(1, 4), "1");  // reservadas
    EXPECT_EQ(g.TextMatrix(1, 5), "1");  // bloqueadas
}

TEST_P(Cuadro, VistaDetalleEnOrdenNumerico)
{
    // Codes that read as numbers but are not whole numbers do not break the
    // order: they come first, with the other codes that are not numbers.
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo) VALUES ('1.5', NULL, 'L', '   1')");
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo) VALUES ('$', 'Suite $', '', '')");
    // Set before the load, which fills Items for the view chosen at that moment.
    cuadro.VistaDetalle = true;
    ASSERT_TRUE(cuadro.CmdSearch_Click()) << Mensajes().toStdString();
    ASSERT_EQ(cuadro.Items.size(), 32);
    EXPECT_EQ(cuadro.Items[0].Texto, "1.5 - L");
    EXPECT_EQ(cuadro.Items[1].Texto, "Suite $ - L");
    // Then the rooms by the numbers on their doors: 101 … 115, 201 … 215.
    EXPECT_EQ(cuadro.Items[2].Texto, "101 - L");
    // The door number is the text before the first space, so "101 - L" is compared as 101. The
    // order must be strict, which also rules out a number listed twice.
    for (int i = 3; i < 32; ++i)
        EXPECT_LT(cuadro.Items[i - 1].Texto.section(' ', 0, 0).toInt(), cuadro.Items[i].Texto.section(' ', 0, 0).toInt())
            << cuadro.Items[i].Texto.toStdString();

    // A copy, so that it stays valid when the board is loaded again further down.
    const QStringList cinco = Item("5").SubItems;
    ASSERT_EQ(cinco.size(), 7);
    EXPECT_EQ(cinco[0], "Ocupado");
    EXPECT_EQ(cinco[1], "Doble");
    EXPECT_TRUE(cinco[2].startsWith("20/11/2026")) << cinco[2].toStdString();
    EXPECT_TRUE(cinco[3].startsWith("12/12/2026")) << cinco[3].toStdString();
    EXPECT_TRUE(cinco[4].startsWith("16/12/2026")) << cinco[4].toStdString();
    EXPECT_EQ(cinco[5], "Llega en auto, pide cochera");
    EXPECT_EQ(cinco[6], "NO");
    // A room without a reservation still has all seven columns, the last five of them blank, so
    // column positions do not shift between rooms.
    EXPECT_EQ(Item("1").SubItems, QStringList({"Libre", "Simple", "", "", "", "", ""}));
    // This room was inserted with an empty type, which must leave the type column blank and not
    // drop the room from the list.
    EXPECT_EQ(Item("$").SubItems.value(1), "");

    // Items is a snapshot of the last load, so the column turns from "NO" to "SI" only after the
    // search that follows.
    Ejecuta("UPDATE H_MV_HABITACION SET COBRADO = 1 WHERE IDRESERVA = 1");
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_EQ(Item("5").SubItems.value(6), "SI");
}

TEST_P(Cuadro, SectorConNombreMuestraSusHabitaciones)
{
    // The setting holds four fields for each sector: code, name, first room and last room.
    // "P1|Primer piso|16|30" therefore covers 15 rooms, the count expected below.
    Cfg("TRUF_SECTORES", "", "|PB|Planta baja|1|15|P1|Primer piso|16|30|");
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    QString sector = "Primer piso";
    cuadro.CargarComandas(sector);
    ASSERT_EQ(cuadro.Items.size(), 15);
    for (const auto& it : cuadro.Items)
        EXPECT_GE(it.Habitacion.toInt(), 16) << it.Texto.toStdString();
    EXPECT_EQ(cuadro.AvisoSector, "Sector Primer piso (mesas 16 a 30).");

    // The sector coded "1" is where every board command ends.
    Cfg("TRUF_SECTORES", "", "|1|Planta baja|1|15|2|Primer piso|16|30|");
    // Forgets the sector shown before, so that the load has to choose one by itself. It ends on
    // the sector coded "1", with rooms 1 to 15.
    cuadro.mSectorActual.clear();
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    ASSERT_EQ(cuadro.Items.size(), 15);
    for (const auto& it : cuadro.Items)
        EXPECT_LE(it.Habitacion.toInt(), 15) << it.Texto.toStdString();
    // The detail view lists every room whatever the sector.
    cuadro.VistaDetalle = true;
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_EQ(cuadro.Items.size(), 30);
    EXPECT_EQ(cuadro.AvisoSector, "");
}

TEST_P(Cuadro, FechaRechazadaVaciaElCuadro)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // The closing date equals the operating date on purpose: the date must be later than the
    // closing, so an equal one is refused as well.
    Cfg("CIERREVENTAS", "13/12/2026");
    op.Responde(vbOK, "debe ser mayor al cierre de ventas: 13/12/2026");
    EXPECT_FALSE(cuadro.CmdSearch_Click());
    EXPECT_TRUE(cuadro.mHayError);
    EXPECT_FALSE(cuadro.CuentaHabilitada);
    // A refused date must not leave the rooms of the earlier load on show, since they could still
    // be clicked.
    EXPECT_TRUE(cuadro.Items.isEmpty());
    EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al Usuario");

    // The next day passes; the flag stays for the caller to clear.
    cuadro.FechaOperativa = "14/12/2026";
    cuadro.mRecargarCuadro = true;
    // 14/12 is later than the closing of 13/12, so the board fills again. A load that succeeds
    // clears mRecargarCuadro but leaves mHayError as it was.
    EXPECT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_TRUE(cuadro.mHayError);
    EXPECT_FALSE(cuadro.mRecargarCuadro);
    EXPECT_EQ(cuadro.Items.size(), 30);

    // A closed date names who closed it.
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2026-12-15 00:00:00', 1, 'PEDRO', "
            "'2026-12-15 22:00:00')");
    // 15/12 is also later than the closing of 13/12, so only the closed row just inserted can make
    // the load refuse it.
    cuadro.FechaOperativa = "15/12/2026";
    op.Responde(vbOK, "Usuario: PEDRO");
    EXPECT_FALSE(cuadro.CmdSearch_Click());
    EXPECT_TRUE(cuadro.Items.isEmpty());
}

TEST_P(Cuadro, DobleClicOcupaUnaHabitacionLibre)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // A free room is occupied without a question: the click stores the reservation, sets the room
    // to "OC" and opens the account.
    cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();
    EXPECT_EQ(abiertas, QStringList{"1"});
    EXPECT_EQ(Estado("1"), "OC");
    QString id;
    EXPECT_TRUE(modHotel::ReservaActivaHabitacion("1", roomstest::kFecha, id));
    EXPECT_TRUE(modHotel::ReservaActivaHabitacion("1", "14/12/2026"));  // until the next morning
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_EQ(Item("1").Texto, "101 - OC");

    // An occupied room with its reservation opens its account at once.
    cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
    EXPECT_EQ(abiertas, QStringList({"1", "5"}));
    // The demo brings three reservations and occupying room 1 added the fourth. Opening room 5
    // must not add another.
    EXPECT_EQ(Cuenta("H_RESERVAS"), 4);
}

TEST_P(Cuadro, DobleClicNoHaceNadaEnHabitacionesNoDisponibles)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // None of these rooms is free or occupied: 3 is waiting to be cleaned and 12 is under
    // maintenance, for instance. The click must neither ask nor store anything.
    for (const char* h : {"3", "12", "17", "20"})
        cuadro.LvwDB_DblClick(cuadro.Indice(QString("M") + h));
    // -1 is the index of no room, as for a click outside the items, and must be ignored.
    cuadro.LvwDB_DblClick(-1);
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_EQ(Cuenta("H_RESERVAS"), 3);
}

TEST_P(Cuadro, DobleClicEnReservaProvisoriaPreguntaAntesDeOcupar)
{
    // Moves the start of reservation 3 to the operating date. Until it is active, room 22 would
    // show as free despite its "RP", and the click would not ask.
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = '2026-12-13 10:01:00' WHERE IdReserva = 3");
    PoneEstado("22", "RP");
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    op.Responde(vbNo, "¿Desea ocupar la habitacion?");
    cuadro.LvwDB_DblClick(cuadro.Indice("M22"));
    EXPECT_EQ(Estado("22"), "RP");
    EXPECT_TRUE(abiertas.isEmpty());

    op.Responde(vbYes, "¿Desea ocupar la habitacion?");
    cuadro.LvwDB_DblClick(cuadro.Indice("M22"));
    EXPECT_EQ(Estado("22"), "OC");
    // Only the room's state moves to "OC"; the reservation itself keeps "RP".
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = 3"), "RP");
    EXPECT_EQ(abiertas, QStringList{"22"});
}

TEST_P(Cuadro, OcupacionQueNoCubreLaFechaSeInforma)
{
    // A reservation window that saves a stay outside the operating date.
    // Told what it stored, the board names the reservation instead of
    // reporting a failed save.
    struct FueraDeFecha : rooms::VentanaReservas {
        QString id;
        // Reports success whatever it is given and hands back the id set by the test, so the board
        // has to check by itself that the reservation is active.
        bool Ocupar(const QString&, const QString&, QString& idReserva) override
        {
            idReserva = id;
            return true;
        }
        void ModificarPasajeros(const QString&) override {}
    } ventana;
    // The board only holds a pointer to this local window, so no click may reach it once the test
    // body has ended.
    cuadro.Reservas = &ventana;
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // An empty id means that nothing can be named, so the save counts as failed. "77" is named in
    // the message instead. In both cases the account stays closed.
    for (const auto& [id, mensaje] : {std::pair<QString, QString>{"", "No se pudo grabar la reserva"},
                                      {"77", "Se grabó la reserva 77, pero no está activa en la fecha operativa "
                                             "13/12/2026: la cuenta de la habitación no se abre."}}) {
        ventana.id = id;
        op.Responde(vbOK, mensaje);
        cuadro.LvwDB_DblClick(cuadro.Indice("M2"));
        EXPECT_TRUE(abiertas.isEmpty());
    }
}

TEST_P(Cuadro, MenuSegunElEstado)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // Room 5 has a stay in progress, so the guest and print entries are offered. Room 1 has no
    // reservation for them to act on.
    const auto ocupada = cuadro.PreparaMenu(cuadro.Indice("M5"));
    EXPECT_TRUE(ocupada.Abrir && ocupada.CambiarEstado && ocupada.Pasajeros && ocupada.ImprimirReserva);
    const auto libre = cuadro.PreparaMenu(cuadro.Indice("M1"));
    EXPECT_TRUE(libre.Abrir && libre.CambiarEstado && libre.Cancelar);
    EXPECT_FALSE(libre.Pasajeros || libre.ImprimirReserva);

    QStringList impresas;
    cuadro.ImprimirReserva = [&](const QString& id) { impresas << id; };
    // Written in lower case here and in mixed case on the next line: commands are matched whatever
    // their case.
    cuadro.EjecutaMenu(cuadro.Indice("M5"), "imprimirreserva");
    cuadro.EjecutaMenu(cuadro.Indice("M1"), "ImprimirReserva");  // no reservation: nothing
    // What is printed is the reservation's id, 1, and not the room's code, 5.
    EXPECT_EQ(impresas, QStringList{"1"});

    // Without the reservation window the guests cannot be edited: it says so.
    op.Responde(vbOK, "no está disponible");
    cuadro.EjecutaMenu(cuadro.Indice("M5"), "ModificarPasajeros");
    // An empty command does nothing, so the only account opened in this test is that of room 2 on
    // the next line.
    cuadro.EjecutaMenu(cuadro.Indice("M1"), "");
    cuadro.EjecutaMenu(cuadro.Indice("M2"), "AbrirHabitacion");
    EXPECT_EQ(abiertas, QStringList{"2"});
}

TEST_P(Cuadro, CambioDeEstadoConSuHistorial)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    QList<bool> habilitadas;
    // The answers are scripted before the command runs, because the window and its questions come
    // up inside EjecutaMenu. The handler first notes which options are enabled, then acts as the
    // operator would.
    op.Ventana([&](QObject* w) {
        auto* f = static_cast<rooms::frmCambiarEstadoHotel*>(w);
        for (auto* o : f->optEstado)
            habilitadas << o->isEnabled();
        f->optEstado[6]->setChecked(true);  // En Limpieza
        f->cmdCambiar_Click();
        return 1;
    }, "frmCambiarEstadoHotel");
    op.Responde(vbYes, "¿Desea cambiar el estado de la habitacion 103, de Libre Pendiente de Limpieza a En Limpieza?");
    op.Responde(vbOK, "Estado cambiado correctamente!");
    cuadro.EjecutaMenu(cuadro.Indice("M3"), "CambiarEstado");
    // Room 3 has no active reservation, so options 1, 4 and 8 are disabled. These are the very
    // ones offered for an occupied room in the next test, so the two lists are exact opposites.
    EXPECT_EQ(habilitadas, QList<bool>({true, false, true, true, false, true, true, true, false}));
    EXPECT_EQ(Estado("3"), "EL");
    EXPECT_EQ(Item("3").Texto, "103 - EL");  // the board was reloaded

    // The history, newest first, then one empty row.
    Ejecuta("INSERT INTO H_HISTORIAL_ESTADOS (IDHABITACION, FECHAHS, IDESTADO) VALUES ('   3', '2026-12-01 08:00:00', 'OC')");
    cuadro.LvwDB_ItemClick(cuadro.Indice("M3"));
    const Grilla& g = cuadro.GrillaHistorial();
    // Four rows: the header, the change just made, the older entry inserted above and the empty
    // one. The inserted entry is stored last yet comes second, so the order follows the date and
    // not the insertion.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 2), "En Limpieza");
    EXPECT_EQ(g.TextMatrix(2, 1), "01/12/2026 08:00");
    EXPECT_EQ(g.TextMatrix(2, 2), "Ocupado");
    EXPECT_EQ(g.TextMatrix(3, 1), "");

    // The demo's room 5: its four entries, newest first.
    cuadro.LvwDB_ItemClick(cuadro.Indice("M5"));
    // The same grid is refilled, so g needs no new lookup. Four entries plus the header and the
    // empty row make 6, with nothing left over from room 3.
    ASSERT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.TextMatrix(1, 1), "12/12/2026 14:30");
    EXPECT_EQ(g.TextMatrix(1, 2), "Ocupado");
    EXPECT_EQ(g.TextMatrix(4, 2), "Ocupado por Liberar");
}

TEST_P(Cuadro, CambioDeEstadoCanceladoODenegado)
{
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // Taken before both attempts, so that a history row written by either the cancelled or the
    // refused change would show.
    const long historial = Cuenta("H_HISTORIAL_ESTADOS");
    // A room with its reservation active offers only the occupied states;
    // the operator cancels.
    QList<bool> habilitadas;
    op.Ventana([&](QObject* w) {
        auto* f = static_cast<rooms::frmCambiarEstadoHotel*>(w);
        for (auto* o : f->optEstado)
            habilitadas << o->isEnabled();
        f->cmdCancelar_Click();
        return 0;
    });
    cuadro.CambiarEstado(cuadro.Indice("M5"));
    // With the reservation active, only options 1, 4 and 8 remain, so a room with guests cannot be
    // set to free or to cleaning.
    EXPECT_EQ(habilitadas, QList<bool>({false, true, false, false, true, false, false, false, true}));
    // Answering No changes nothing either.
    op.Ventana([](QObject* w) {
        auto* f = static_cast<rooms::frmCambiarEstadoHotel*>(w);
        // Option 1 is "Ocupado por Liberar", one of the three enabled for this room. The window
        // accepts the change here, and it is the No to the question after it that stops
        // everything.
        f->optEstado[1]->setChecked(true);
        f->cmdCambiar_Click();
        return 1;
    });
    op.Responde(vbNo, "de Ocupado a Ocupado por Liberar?");
    cuadro.CambiarEstado(cuadro.Indice("M5"));
    EXPECT_EQ(Estado("5"), "OC");
    EXPECT_EQ(Cuenta("H_HISTORIAL_ESTADOS"), historial);
}

TEST_P(Cuadro, MesasAbiertasDeUnaFecha)
{
    Ejecuta("INSERT INTO V_MV_COMANDA (FhOperativa, Estado, Cobrado, Total, MESA) VALUES ('2026-12-10 00:00:00', 'H', 0, 100, '     5')");
    Ejecuta("INSERT INTO V_MV_COMANDA (FhOperativa, Estado, Cobrado, Total, MESA) VALUES ('2026-12-11 00:00:00', 'H', 1, 100, '     6')");
    // Starts with text so that the checks show the call writing it both ways: the date when a
    // table is open, empty when none is.
    QString que = "x";
    EXPECT_TRUE(cuadro.MesasAbiertas2("10/12/2026", que));
    EXPECT_EQ(que, "10/12/2026");
    EXPECT_FALSE(cuadro.MesasAbiertas2("11/12/2026", que));
    EXPECT_EQ(que, "");
    EXPECT_FALSE(cuadro.MesasAbiertas2("", que));
    // The variant that may count unpaid orders without a total.
    Ejecuta("INSERT INTO V_MV_COMANDA (FhOperativa, Estado, Cobrado, Total, MESA) VALUES ('2026-12-09 00:00:00', 'H', NULL, 0, '     7')");
    Ejecuta("INSERT INTO V_MV_COMANDA (FhOperativa, Estado, Cobrado, Total, MESA) VALUES ('2026-12-09 00:00:00', 'L', 0, 50, '     8')");
    // On 09/12 there are two unpaid orders. The one without a total counts only when mayorACero is
    // false, although its Cobrado is NULL. The one in state "L" never counts, or its total of 50
    // would make the first check of that day true.
    const struct {
        const char* fecha;
        bool mayorACero, abiertas;
    } casos[] = {{"10/12/2026", true, true},  {"11/12/2026", true, false}, {"11/12/2026", false, false},
                 {"09/12/2026", true, false}, {"09/12/2026", false, true}, {"", false, false},
                 {"13/12/2026'; DELETE FROM V_MV_COMANDA; --", false, false}};
    // Counted before the calls, because the last date carries a DELETE behind it. It must be taken
    // as no date, and the table must keep its rows.
    const int filas = Cuenta("V_MV_COMANDA");
    for (const auto& c : casos)
        EXPECT_EQ(cuadro.MesasAbiertas(c.fecha, c.mayorACero), c.abiertas) << c.fecha << c.mayorACero;
    EXPECT_EQ(Cuenta("V_MV_COMANDA"), filas);
    QString a = "1", b = "2";
    EXPECT_EQ(CuadroHabitaciones::EstadoMesa(a, b), "");
}

// A state change, a provisional room occupied and a reservation cancelled
// whose connection ends at the COMMIT. Not committed: the operator hears
// that nothing was stored; committed: the write is taken as done, as the
// server stored it.
TEST_P(Cuadro, AWriteLostAtItsCommitIsToldAsTheServerLeftIt)
{
    // GTEST_SKIP returns from the test, so nothing below runs on the other engines.
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = '2026-12-13 10:01:00' WHERE IdReserva = 3");
    PoneEstado("22", "RP");
    // A reservation months after the operating date, so that it can be cancelled without changing
    // what the board shows for room 1 today.
    const QString cancelable = QString::number(Reserva("1", "2027-03-04 10:01:00", "2027-03-06 10:00:00"));
    // The session is opened again through a relay in front of the server, which lets the test cut
    // the connection at a chosen COMMIT.
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    const struct {
        const char* escritura;
        // Scripts its questions, then `desenlace` (what the operator is
        // told), and writes.
        std::function<void(bool confirmado, const std::function<void()>& desenlace)> escribe;
        const char* aviso;     // told when stored ("" nothing)
        // A query that counts the rows proving the write. It is compared before and after, so it
        // need not start at zero.
        QString grabadas;      // counts what the write leaves
    } casos[] = {
        {"cambio de estado",
         [&](bool, const std::function<void()>& desenlace) {
             op.Ventana([](QObject* w) {
                 auto* f = static_cast<rooms::frmCambiarEstadoHotel*>(w);
                 // The chosen state, "EL", is the one that the history query of this case counts.
                 f->optEstado[6]->setChecked(true);  // En Limpieza
                 f->cmdCambiar_Click();
                 return 1;
             }, "frmCambiarEstadoHotel");
             op.Responde(vbYes, "¿Desea cambiar el estado de la habitacion 103,");
             desenlace();
             cuadro.CambiarEstado(cuadro.Indice("M3"));
         },
         "Estado cambiado correctamente!",
         "SELECT COUNT(*) FROM H_HISTORIAL_ESTADOS WHERE IDHABITACION = '   3' AND IDESTADO = 'EL'"},
        {"ocupación provisoria",
         [&](bool confirmado, const std::function<void()>& desenlace) {
             op.Responde(vbYes, "¿Desea ocupar la habitacion?");
             desenlace();
             // The click returns whether the room was occupied, so an unconfirmed commit must come
             // back as false even though the operator answered Yes.
             EXPECT_EQ(cuadro.LvwDB_DblClick(cuadro.Indice("M22")), confirmado);
         },
         "",
         "SELECT COUNT(*) FROM H_MA_HABITACIONES WHERE IDHABITACION = '  22' AND IDESTADO = 'OC'"},
        {"cancelación",
         [&](bool confirmado, const std::function<void()>& desenlace) {
             desenlace();
             EXPECT_EQ(modHotel::CancelarReservaHabitacion(cancelable, "1"), confirmado);
         },
         "",
         "SELECT COUNT(*) FROM H_RESERVAS WHERE IdReserva = " + cancelable + " AND Estado = 'CA'"},
    };
    for (const auto& caso : casos) {
        // The unconfirmed run comes first because it leaves the data as it was, so the same write
        // can be repeated. The other way round, room 22 would already be "OC" and would not ask
        // again.
        for (const bool confirmado : {false, true}) {
            SCOPED_TRACE(std::string(caso.escritura) + (confirmado ? " confirmada" : " sin confirmar"));
            const long antes = Valor(caso.grabadas).toLong();
            // Set just before the write, so that no earlier commit uses up the cut.
            relevo.CortaEnElCommit(confirmado);
            // The outcome is passed as a function so that each case can queue its own questions
            // first; the final notice has to come after them.
            caso.escribe(confirmado, [&] {
                if (!confirmado)
                    op.Responde(vbOK, "no se grabó nada");
                else if (*caso.aviso)
                    op.Responde(vbOK, caso.aviso);
            });
            // Without a real cut the other checks would pass on an ordinary commit and prove
            // nothing about a lost one.
            EXPECT_TRUE(relevo.Cortada());
            EXPECT_EQ(Valor(caso.grabadas).toLong(), antes + (confirmado ? 1 : 0));
            // The lost connection must not leave a transaction counted as open, or later writes
            // would wait for a commit that never comes.
            EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
            EXPECT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
        }
    }
    // Room 22 appears once: its account opened after the confirmed commit and not after the lost
    // one.
    EXPECT_EQ(abiertas, QStringList{"22"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // Connects straight to the server again, because the relay is a local and ends with this test
    // while the session is still needed for the teardown.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

INSTANTIATE_TEST_SUITE_P(Motores, Cuadro, ::testing::ValuesIn(testsupport::Engines()));

// Two stations occupy the same free room at the same moment, each on its own
// connection: one of them gets it, the other is told the room is taken.
class OcupacionSimultanea : public HotelFixture {};

TEST_P(OcupacionSimultanea, UnaSolaEstacionOcupaLaHabitacion)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections occupying at once: PostgreSQL";
    // Rooms 3 and 5 are left out, since the demo has them waiting for cleaning and occupied.
    const QStringList habitaciones = {"1", "2", "4", "6", "7"};
    const int kVueltas = habitaciones.size();
    // Two parties, one for each run of estacion below. A different number of runs would need a
    // different count here.
    std::barrier sincronia(2);
    std::atomic<int> ocupadas{0}, rechazadas{0}, fallas{0};
    auto estacion = [&] {
        // Each thread opens a connection of its own, so the database decides who gets the room,
        // not a session shared by both.
        DB_Dll db;
        db.gUsuario = "ANA";
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            ++fallas;
            // Leaves the barrier for good, which lowers its count from 2 to 1. Otherwise the other
            // station would wait forever at its next room.
            sincronia.arrive_and_drop();
            return;
        }
        for (const QString& h : habitaciones) {
            // Both stations meet before every room, so that they ask for the same one together.
            // Otherwise the faster thread could run ahead and the two would never compete.
            sincronia.arrive_and_wait();
            QString motivo;
            if (rooms::OcupacionDirecta::OcupaHabitacion(db, h, roomstest::kFecha, motivo))
                ++ocupadas;
            else if (motivo.contains("ya tiene una reserva activa"))
                ++rechazadas;
            else
                ++fallas;
        }
    };
    // The counters are locals that both threads change by reference, so they can be checked only
    // once both runs are over.
    testsupport::AlMismoTiempo(estacion, estacion);
    EXPECT_EQ(fallas.load(), 0);
    // Five rooms asked for twice make 10 attempts: 5 gain the room, 5 are told that it is taken
    // and none fails.
    EXPECT_EQ(ocupadas.load(), kVueltas);
    EXPECT_EQ(rechazadas.load(), kVueltas);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdHabitacion IN ('   1','   2','   4','   6','   7')").toInt(),
              kVueltas);
    // The three reservations of the demo plus one for each room give 3 + 5 = 8, so a refused
    // attempt leaves no reservation header behind.
    EXPECT_EQ(Cuenta("H_RESERVAS"), 3 + kVueltas);
}

INSTANTIATE_TEST_SUITE_P(Motores, OcupacionSimultanea, ::testing::ValuesIn(testsupport::Engines()));
