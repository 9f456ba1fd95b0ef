// Table bookings "Reserva", the table data dialog "Datos Mesa" and the real
// charges control, on the demo hotel's bookings, bar orders and charges.
#include "tables/dialogs/mesas_fixture.h"

#include "controlwindow/config/frmctrolhotelconfig.h"
#include "platform/ui/campos.h"
#include "platform/ui/grilla.h"
#include "tables/dialogs/frmctrlcargosreales.h"
#include "tables/dialogs/frmdatosmesascomanda.h"
#include "tables/dialogs/frmdatosmozo.h"
#include "tables/dialogs/frmreservahotel.h"
#include "taxpayer/frmclieventual.h"
#include "vouchers/clscmncptes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace platform::ui;
using tables::FilaReserva;
using tables::ReservasMesa;

namespace {

// Runs the booking rules and the dialogs around them, then checks both what the operator is told
// and what the tables hold afterwards. The fixture gives the rules a set of callbacks, so a test
// steers them through fecha and eleccion and reads what they did in abiertas and recargas. Replies
// and window handlers are queued on op before the call that raises the question or window, because
// that call does not return until it has been answered. The tests end by asserting that no
// unexpected question came up, which also proves the steps meant to be silent.
class Reservas : public mesastest::MesasFixture {
protected:
    void SetUp() override
    {
        mesastest::MesasFixture::SetUp();
        Restaurante();
    }
    // The lambdas capture the fixture and read fecha and eleccion when called, so a change to
    // either takes effect on rules already built. Whatever receives these links must not be used
    // after the fixture is gone.
    tables::EnlacesReserva Enlaces()
    {
        tables::EnlacesReserva e;
        e.FechaOperativa = [this] { return fecha; };
        e.UltimaComanda = [] { return qint64(17); };
        e.AbreMesa = [this](const QString& m, const QString& c, const QString& o) { abiertas << m + "|" + c + "|" + o; };
        e.RecargaCuadro = [this] { ++recargas; };
        e.EligeMesa = [this] { return eleccion; };
        return e;
    }
    // Loads the list again on every call, so it shows the stored row and not an earlier copy. It
    // returns the first row with that name, so names must be unique among the bookings a test
    // uses.
    FilaReserva De(const ReservasMesa& r, const char* nombre)
    {
        for (const FilaReserva& f : r.CargaReservas())
            if (f.Nombre == QString::fromUtf8(nombre))
                return f;
        // This records a failure without stopping the test; the caller goes on with a default row,
        // and later checks on it may fail as a consequence.
        ADD_FAILURE() << nombre;
        return {};
    }
    QString fecha = "12/12/2026", eleccion;
    // One entry for each table opened, as table|order|name, with blanks kept so that padding shows
    // in the comparison.
    QStringList abiertas;
    int recargas = 0;
};

TEST_P(Reservas, ListAndAccept)
{
    ReservasMesa r(Enlaces());
    QList<FilaReserva> filas = r.CargaReservas();
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0].Nombre, "Familia Rossi");
    EXPECT_EQ(filas[0].Fecha, "12/12/2026 21:30:00");
    EXPECT_EQ(filas[0].Mesa, "41");
    // 1 is a booking as first stored, 2 a cancelled one and 3 a confirmed one; the other tests
    // reach these values through Aceptar, Cancelada and Confirmada. Cancelled bookings therefore
    // stay in the list.
    const int estados[] = {1, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filas[i].Estado, estados[i]) << i;
    // The same rules object now sees the next day and lists 3 rows where it had 4. The booking
    // made below for 24/12 is still found under this date, so later days are listed too.
    fecha = "13/12/2026";
    EXPECT_EQ(r.CargaReservas().size(), 3);

    // Nothing without an account; a date that does not exist is refused.
    EXPECT_FALSE(r.Aceptar(" ", "X", "24/12/2026", "21:30", ""));
    op.Responde(vbOK, "La fehca ingresada no es correcta");
    EXPECT_FALSE(r.Aceptar("112010001", "X", "31/02/2024", "", ""));
    EXPECT_FALSE(r.OK);
    r.Mesa = "44";
    // The name is stored without its outer blanks, the quotes in name and phone survive the SQL,
    // and an empty time becomes 00:00:00. The table comes from r.Mesa, which is not among the
    // arguments.
    EXPECT_TRUE(r.Aceptar("112010001", " O'Hara ", "24/12/2026", "", "11 2222'3333"));
    EXPECT_TRUE(r.OK);
    const FilaReserva nueva = De(r, "O'Hara");
    EXPECT_EQ(nueva.Fecha, "24/12/2026 00:00:00");
    EXPECT_EQ(nueva.Mesa, "44");
    EXPECT_EQ(nueva.Telefono, "11 2222'3333");
    EXPECT_EQ(nueva.Estado, 1);

    // Editing keeps the table and the flags.
    QStringList cajas;
    // Editar splits the stored moment into a date box and a time box and leaves the rules pointing
    // at this booking, so the next Aceptar updates it instead of adding one. Aceptar then sets Id
    // back to 0; otherwise the following booking would overwrite this one.
    ASSERT_TRUE(r.Editar(nueva.Id, cajas));
    EXPECT_EQ(cajas, QStringList({"112010001", "O'Hara", "24/12/2026", "00:00:00", "11 2222'3333"}));
    EXPECT_TRUE(r.Aceptar("112010001", "O'Hara y familia", "24/12/2026", "21:15", "11 2222'3333"));
    EXPECT_EQ(r.Id, 0);
    const FilaReserva editada = De(r, "O'Hara y familia");
    EXPECT_EQ(editada.Id, nueva.Id);
    EXPECT_EQ(editada.Fecha, "24/12/2026 21:15:00");
    EXPECT_EQ(editada.Mesa, "44");

    // Two replies for two refusals: a blank date and an impossible one have different messages.
    // The field name matches in any letter case, and Horario accepts "xx" without a question.
    op.Responde(vbOK, "Debe informar la fecha!!!").Responde(vbOK, "La Fecha Ingresada no es válida!!!");
    EXPECT_FALSE(r.CampoValida("Fecha", " "));
    EXPECT_FALSE(r.CampoValida("fecha", "32/12/2026"));
    EXPECT_TRUE(r.CampoValida("Horario", "xx"));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Deleting names the booking by id and table and says so only when a row
// went; cancelling removes the table's order of the date with its voucher
// in one transaction, and marks the booking.
TEST_P(Reservas, DeleteCancelConfirmAssign)
{
    ReservasMesa r(Enlaces());
    FilaReserva rossi = De(r, "Familia Rossi");
    // The right id with the wrong table: no row matches both, so although the operator says Yes
    // nothing is deleted and the closing notice must not claim it was.
    FilaReserva otraMesa = rossi;
    otraMesa.Mesa = "42";
    op.Responde(vbYes, "¿Cancelar Reserva mesa 42?").Responde(vbOK);
    EXPECT_FALSE(r.Eliminar(otraMesa));
    EXPECT_NE(op.Preguntas().last().texto, "Reserva Cancelada.");
    op.Responde(vbNo, "¿Cancelar Reserva mesa 41?");
    EXPECT_FALSE(r.Eliminar(rossi));
    op.Responde(vbYes, "¿Cancelar Reserva mesa 41?").Responde(vbOK, "Reserva Cancelada.");
    EXPECT_TRUE(r.Eliminar(rossi));
    EXPECT_EQ(r.CargaReservas().size(), 3);

    // A booking on table 31, whose order of the date is cancelled with it.
    Ejecuta("UPDATE COMANDA_RESERVAS SET IDMESA = 31 WHERE NOMBRECLIENTE = 'Ana Gomez'");
    // This order shares table, order number 901 and voucher with the one being cancelled and
    // differs only in its date. A delete by number or table alone would take both and the first
    // two counts below would be 0 instead of 1.
    Ejecuta("INSERT INTO V_MV_COMANDA (MESA, FHOPERATIVA, ESTADO, COMANDA, IDCOMPROBANTE) VALUES ('    31', "
            "'2026-12-13 00:00:00', 'A', 901, '000000000901X')");
    const FilaReserva ana = De(r, "Ana Gomez");
    op.Responde(vbNo, "Cancelará la reserva");
    EXPECT_FALSE(r.Cancelada(ana));
    op.Responde(vbYes, "Cancelará la reserva");
    ASSERT_TRUE(r.Cancelada(ana));
    EXPECT_EQ(De(r, "Ana Gomez").Estado, 2);
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT COUNT(*) FROM V_MV_COMANDA WHERE COMANDA = 901", "1"},  // the order of another date stays
        {"SELECT COUNT(*) FROM V_MV_COMANDA WHERE MESA = '    31'", "1"},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000901X'", "0"},
        {"SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000000000901X'", "0"},
        {"SELECT COUNT(*) FROM V_MV_COMANDA WHERE MESA = '    32'", "1"},
        {"SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000000000902X'", "2"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(Valor(f.sql), f.esperado) << f.sql;
    // Two refused deletions, a successful one, a refused cancellation and an accepted one have
    // passed by now, and the callback ran just once.
    EXPECT_EQ(recargas, 1);

    // Confirming needs a table; it opens the table's account.
    const FilaReserva grupo = De(r, "Grupo de trabajo");
    op.Responde(vbOK, "Debe asignarle una mesa primero");
    EXPECT_FALSE(r.Confirmada(grupo));
    // AsignarMesa opens the chosen table with its padding and the name it is given, hence "
    // 45|17|Grupo". Confirmada opens the row's own table and name, hence "45|17|Grupo de trabajo".
    // The row has to be read again in between, because grupo still holds no table.
    eleccion = "    45";
    EXPECT_TRUE(r.AsignarMesa(grupo, "Grupo"));
    EXPECT_EQ(De(r, "Grupo de trabajo").Mesa, "45");
    EXPECT_TRUE(r.Confirmada(De(r, "Grupo de trabajo")));
    EXPECT_EQ(De(r, "Grupo de trabajo").Estado, 3);
    EXPECT_EQ(abiertas, QStringList({"    45|17|Grupo", "45|17|Grupo de trabajo"}));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The window: the opener's table and account, an accepted booking, and
// "Salir", which leaves without one.
TEST_P(Reservas, WindowAndTheBookingCommand)
{
    auto& w = AbreCuenta5();
    auto* comandos = workflow::ComandosDe(w);
    tables::InstalaMesas(comandos, nullptr, Enlaces());
    // The handler runs while the command is waiting on the window. After accepting, the window
    // stays open with the account box emptied and the new row listed, 4 rows becoming 5.
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<tables::FrmReservaHotel*>(o);
        EXPECT_EQ(d->windowTitle(), "Reserva");
        EXPECT_EQ(d->TxtCliente->text(), "112010001");
        EXPECT_EQ(d->Reglas.Mesa, "5");
        EXPECT_EQ(d->LvwReservas->topLevelItemCount(), 4);
        d->TxtObs->setText("Mesa de la 5");
        d->TxtFecha->setText("20/12/2026");
        d->TxtHorario->setText("20:00");
        d->CmdAceptar->click();
        EXPECT_EQ(d->LvwReservas->topLevelItemCount(), 5);
        EXPECT_TRUE(d->TxtCliente->text().isEmpty());
        // The window is left by its close box and the handler returns 0, yet the label below reads
        // "Mesa Reservada!": the accepted booking decides the outcome, not the way out.
        d->close();
        return 0;
    });
    comandos->CmdReservar_Click();
    EXPECT_EQ(Valor("SELECT IDMESA FROM COMANDA_RESERVAS WHERE NOMBRECLIENTE = 'Mesa de la 5'"), "5");
    EXPECT_EQ(w.Control<QLabel>("lblproceso")->text(), "Mesa Reservada!");

    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<tables::FrmReservaHotel*>(o);
        d->CmdSalir->click();
        return d->result();
    });
    comandos->CmdReservar_Click();
    EXPECT_EQ(w.Control<QLabel>("lblproceso")->text(), "...");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// "Datos Mesa" hands back the four boxes as typed; cancel and the close box
// give "NO".
TEST_P(Reservas, TableDataDialog)
{
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
        EXPECT_EQ(d->windowTitle(), "Datos Mesa");
        EXPECT_EQ(d->TxtMesa->text(), "12");
        d->TxtMotivo->setText(" 1");
        d->TxtMozo->setText("2 ");
        d->TxtCubiertos->setText("4");
        d->CmdAceptar->click();
        return d->result();
    });
    QString mesa = "12", motivo, mozo, cubiertos;
    EXPECT_TRUE(tables::FrmDatosMesasComanda::Pide(mesa, motivo, mozo, cubiertos));
    EXPECT_EQ(QStringList({mesa, motivo, mozo, cubiertos}), QStringList({"12", " 1", "2 ", "4"}));
    // The third way out types "no" as the table and accepts. The table box doubles as the cancel
    // mark, so that word is refused in any letter case, which is why the result is compared in
    // capitals.
    for (int forma = 0; forma < 3; ++forma) {
        op.Ventana([forma](QObject* o) {
            auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
            if (forma == 0)
                d->CmdCancelar->click();
            else if (forma == 1)
                d->close();
            else {
                d->TxtMesa->setText("no");
                d->CmdAceptar->click();
            }
            return d->result();
        });
        // Pide overwrites its arguments, so the table left by the previous pass must be reset.
        mesa = "12";
        EXPECT_FALSE(tables::FrmDatosMesasComanda::Pide(mesa, motivo, mozo, cubiertos)) << forma;
        EXPECT_EQ(mesa.toUpper(), "NO");
    }

    // Switching to the account tab for a room without an order of the date
    // asks it; its waiter proves the password.
    auto& w = AbreTodo();
    tables::InstalaMesas(workflow::ComandosDe(w), &account::CamposDe(w)->Servicios());
    account::EstableceDatosMesa(w, &tables::FrmDatosMesasComanda::Pide);
    w.Estado().mPideDatosMesas = true;
    w.txtfields().SetTexto("Mesa", "6");
    // Both windows open from the single tab change below, table data first and waiter second. The
    // handlers must be queued in that order, since each casts the window to its own class and
    // would get a null pointer from the other.
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
        d->TxtMotivo->setText("1");
        d->TxtMozo->setText("3");
        d->TxtCubiertos->setText("2");
        d->CmdAceptar->click();
        return d->result();
    });
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<tables::FrmDatosMozo*>(o);
        d->TxtClave->setText("3333");
        d->cmdAceptar->click();
        return d->result();
    });
    w.SSTab1()->setCurrentIndex(controlwindow::TabHabitacion);
    EXPECT_EQ(w.txtfields().Texto("Mozo"), "3");
    EXPECT_EQ(account::CamposDe(w)->mPassMozo, "3");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(Reservas, RealCharges)
{
    tables::CargosReales c;
    c.CargarDatos("112010001");
    EXPECT_EQ(c.Titulo, "112010001 Consumidor Final");
    ASSERT_EQ(c.Filas.size(), 2);
    EXPECT_EQ(c.Filas[0].Concepto, "Cochera");
    EXPECT_EQ(c.Filas[0].Importe, tables::CargosReales::Formatea(platform::lib::Importe(8000)));
    EXPECT_EQ(c.Filas[0].Importe.size(), 15);
    EXPECT_EQ(c.Filas[1].Importe.trimmed(), tables::CargosReales::Formatea(platform::lib::Importe(6500)).trimmed());
    EXPECT_EQ(c.Filas[1].Observaciones, "");

    // The original 8000 is the ceiling: 9000 is refused with a notice, while 0 and a cancelled
    // entry are refused silently. "7500,50" is then read with a decimal comma and accepted as
    // 7500.50.
    op.Escribe("9000", "Ingrese el Nuevo Importe debe ser Menor o Igual a 8000")
        .Responde(vbOK, "El Importe debe ser menor o igual al Importe original");
    EXPECT_FALSE(c.CambiaImporte(0));
    op.Escribe("0");
    EXPECT_FALSE(c.CambiaImporte(0));
    op.CancelaEntrada();
    EXPECT_FALSE(c.CambiaImporte(0));
    op.Escribe("7500,50");
    EXPECT_TRUE(c.CambiaImporte(0));
    c.Filas[0].Marcada = true;
    c.Filas[1].Marcada = true;
    c.Aceptar();
    const auto& lista = tables::CargosAAplicar();
    // Two ticked charges give three entries, because the list is closed by one whose Id is 0. A
    // row's Clave is one leading character followed by the charge's id, so mid(1) recovers the
    // number.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].Id, c.Filas[0].Clave.mid(1).toLongLong());
    EXPECT_EQ(lista[0].Importe, *platform::lib::Importe::Lee("7500.50", QLocale::c()));
    EXPECT_EQ(lista[1].Importe, platform::lib::Importe(6500));
    EXPECT_EQ(lista[2].Id, 0);

    // Through the voucher class's opener: Esc takes the ticked rows.
    tables::FrmCtrlCargosReales dialogo;
    op.Ventana([](QObject* o) {
        auto* lista = o->findChild<QTreeWidget*>("ListView1");
        EXPECT_EQ(lista->topLevelItemCount(), 2);
        lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key at once, so the window has dealt with Esc before the handler
        // returns and the event on the stack is still alive.
        QCoreApplication::sendEvent(o, &esc);
        return 1;
    });
    vouchers::ClsCmnCptes().ControlDeCargosReales(dialogo, "112010001", "AB123CD");
    // One ticked charge plus the closing entry: the three entries of the earlier Aceptar were
    // replaced, not added to.
    ASSERT_EQ(tables::CargosAAplicar().size(), 2u);
    EXPECT_EQ(tables::CargosAAplicar()[0].Importe, platform::lib::Importe(6500));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Text fits its column on every engine: the boxes of the windows that store
// text hold what their column stores (a box of its own narrower keeps it),
// and a statement that would store more is told by its field and width,
// never in the database's words alone, with nothing written.
TEST_P(Reservas, CadaCajaGuardaLoQueSuColumnaAdmite)
{
    controlwindow::FrmCrtolHotel& cuenta = AbreCuenta5();
    tables::FrmReservaHotel reserva(Enlaces());
    taxpayer::FrmCliEventual eventual(true);
    controlwindow::FrmCtrolHotelConfig config;
    const struct {
        const char* caja;
        QLineEdit* en;
        // The smaller of the column's width and the box's own, for example 13 for a document
        // number whose column takes 20.
        int admite;
    } cajas[] = {
        {"reserva: Telefono (TELEFONO 50)", reserva.TxtTelefono, 50},
        {"reserva: Cliente (CLIENTE 25)", reserva.TxtCliente, 25},
        {"reserva: A Nombre de (NOMBRECLIENTE 100, la caja 70)", reserva.TxtObs, 70},
        {"eventual: Nombre (CONTACTO 100)", eventual.Campos().Caja("CONTACTO"), 100},
        {"eventual: Localidad (LOCALIDAD 60)", eventual.Campos().Caja("LOCALIDAD"), 60},
        {"eventual: CUIT / DNI (NUMERO_DOCUMENTO 20, la caja 13)", eventual.Campos().Caja("NUMERO_DOCUMENTO"), 13},
        {"configuracion: Deposito (Valor 255)", config.findChild<QLineEdit*>("txtconfig_0"), 255},
        {"cuenta: Cliente (CUENTA 25)", cuenta.txtfields().Caja("CUENTA"), 25},
        {"cuenta: Observaciones (OBSERVACIONES 1000)", cuenta.txtfields().Caja("Observaciones"), 1000},
    };
    // Long enough for the widest box, 1000, plus the 5 extra characters typed into each. A box for
    // 50 receives 55 and must keep exactly 50, so a limit set too low fails just as a missing one
    // does.
    const QString largo(1005, QLatin1Char('x'));
    for (const auto& c : cajas) {
        SCOPED_TRACE(c.caja);
        ASSERT_NE(c.en, nullptr);
        c.en->clear();
        QTest::keyClicks(c.en, largo.left(c.admite + 5));
        EXPECT_EQ(c.en->text().size(), c.admite);
    }

    Ejecuta("INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE) VALUES ('112010009', 'corto')");
    const QString nombre(150, QLatin1Char('n'));
    const QString aviso = "El campo NOMBRECLIENTE tiene 150 caracteres y admite hasta 100: no se grabó nada.";
    // Used where the new value is an expression: the stored name plus a literal of 150 characters.
    // The statement does not show the resulting length, so the notice names neither field nor
    // width.
    const QString sinCampo = "Un texto es más largo de lo que admite su campo en la base de datos: no se grabó nada.";
    // The comma inside the phone literal, and the doubled quote and comma in the update below,
    // would mislead a plain split on commas into blaming the wrong field.
    const QString alta = "INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, TELEFONO) VALUES ('LARGO1', N'" + nombre
        + "', '4-1,2')";
    const QString cambio = "UPDATE COMANDA_RESERVAS SET TELEFONO = 'a''b, c', NOMBRECLIENTE = '" + nombre
        + "' WHERE CLIENTE = '112010009'";
    // Every form a statement reaches the database in: alone, inside a
    // batch after others that fit, behind a condition, and straight on the
    // connection, as a save's batch runs; a form that does not show its
    // columns is still told in the operator's words.
    const struct {
        const char* forma;
        QString sql;
        bool conexion;  // run straight on the connection, not through the database object
        QString aviso;
    } casos[] = {
        {"alta", alta, false, aviso},
        {"cambio", cambio, false, aviso},
        {"lote", "UPDATE COMANDA_RESERVAS SET TELEFONO = 'corto' WHERE CLIENTE = '112010009'\r\n" + alta
                     + "\r\nDELETE FROM COMANDA_RESERVAS WHERE CLIENTE = 'NADIE'", false, aviso},
        {"condicion", "IF EXISTS (SELECT * FROM COMANDA_RESERVAS WHERE CLIENTE = '112010009') " + cambio, false, aviso},
        {"conexion", "BEGIN TRANSACTION\r\n" + alta + "\r\nCOMMIT TRANSACTION", true, aviso},
        {"sin literal", "UPDATE COMANDA_RESERVAS SET NOMBRECLIENTE = NOMBRECLIENTE + '" + nombre
                            + "' WHERE CLIENTE = '112010009'", false, sinCampo},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        // Item(0) is read below as this case's error, so nothing from an earlier statement may
        // remain in the list.
        gDB().gCnn.errors().Clear();
        if (c.conexion) {
            const adodb::Status st = gDB().gCnn.Execute(c.sql);
            EXPECT_TRUE(st.Description.startsWith(c.aviso)) << st.Description.toStdString();
            // The batch opened its own transaction and may have failed before its COMMIT. Left
            // open, it would take in the cases that follow; the condition avoids a rollback when
            // none is open.
            gDB().gCnn.Execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
        } else {
            op.Responde(vbOK, c.aviso);
            gDB().EjecutaConsultaSQL(c.sql);
            // No reply left over means the notice really was shown. The connection must still hold
            // the error as well, with its number and a description that begins with the operator's
            // words.
            EXPECT_EQ(op.Pendientes(), 0);
            ASSERT_GT(gDB().gCnn.errors().Count(), 0);
            EXPECT_EQ(gDB().gCnn.errors().Item(0).NativeError, 8152);
            EXPECT_TRUE(gDB().gCnn.errors().Item(0).Description.startsWith(c.aviso))
                << gDB().gCnn.errors().Item(0).Description.toStdString();
        }
        gDB().gCnn.errors().Clear();
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM COMANDA_RESERVAS WHERE CLIENTE = 'LARGO1'"), "0");
    EXPECT_EQ(Valor("SELECT NOMBRECLIENTE FROM COMANDA_RESERVAS WHERE CLIENTE = '112010009'"), "corto");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Repeats the tests for each engine and uses the engine's name as the suffix, so the names must be
// unique and made of characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Motores, Reservas, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
