// Rooms typed into the account tab's room box on the demo hotel, as an
// operator does it (the number, Enter), with the database read after each
// step: each room keeps one account per stay, with its lines, its customer
// and its voucher type; switching the box to another room leaves nothing
// behind; a closed account typed again is the one its charge pays; a room
// holding an account shows occupied on the board and opens that account.
#include "app/cuenta/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "controlwindow/contrato.h"
#include "database/db_dll.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "payments/frmmvventastotales.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "vouchers/columnas.h"
#include "workflow/flujocuenta.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace platform::ui;
namespace Col = vouchers::ColArt;

namespace {

class HabitacionTecleada : public cuentatest::CuentaFixture {
protected:
    controlwindow::FrmCrtolHotel& Abre()
    {
        auto& w = AbreTodo();
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        EXPECT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
        // A station with a fiscal printer issues tickets and ticket-invoices.
        QComboBox* tipos = account::TabCuentaDe(w)->tipo;
        tipos->insertItem(0, controlwindow::ItemTipoComprobante("Ticket Factura", "TKFC"));
        tipos->insertItem(0, controlwindow::ItemTipoComprobante("Ticket", "TK"));
        tipos->setCurrentIndex(0);
        // The condition of sale a ticket-invoice's close asks: cash.
        generation::Generacion(w).MenuOpciones = [](const QString&, const QStringList& opciones) {
            return opciones.value(0);
        };
        pendientesAntes_ = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE'").toInt();
        return w;
    }
    // `cantidad` of article `codigo` typed on a new last line.
    void Agrega(controlwindow::FrmCrtolHotel& w, const char* codigo, const char* cantidad)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        int fila = g.Rows() - 1;
        if (!g.TextMatrix(fila, Col::Codigo).trimmed().isEmpty())
            g.SetRows(++fila + 1);
        g.MueveA(fila, Col::Codigo);
        Teclea(w, codigo);
        Teclea(w, cantidad);
        QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
        QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // F8: the close accepted (its totals window's total kept) and the charge
    // that follows accepted or cancelled.
    QString CierraConF8(controlwindow::FrmCrtolHotel& w, bool cobra)
    {
        QString total;
        op.Ventana([&total](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            total = d->Caja("TOTAL")->text();
            d->CmdAceptar()->click();
            return 1;
        }, "FrmMvVentasTotales");
        op.Ventana([cobra](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            (cobra ? d->CmdAceptar() : d->CmdCancelar())->click();
            return cobra ? 1 : 0;
        }, "FrmMvVentasTotales");
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        return total;
    }
    // The room row of a room code: number, state, customer, the pending
    // voucher it names.
    QString FilaDe(const char* codigo)
    {
        return Fila(QStringLiteral("SELECT COMANDA, ESTADO, CUENTA, IDCOMPROBANTE FROM H_MV_HABITACION WHERE "
                                   "IDHABITACION = '%1'")
                        .arg(QString::fromLatin1(codigo), 4));
    }
    static QString Pendiente(const QString& comanda)
    {
        return "9999" + comanda.trimmed().rightJustified(8, '0') + "X";
    }
    QString LineasDe(const QString& tc, const QString& id)
    {
        return Fila("SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id
                    + "' ORDER BY ID");
    }
    // Pending vouchers in force that no room row names and no voucher was
    // issued from: what the desk would have left behind.
    int Sueltos()
    {
        return Fila("SELECT COUNT(*) FROM V_MV_CPTE p WHERE p.TC = 'PE' AND (p.ANULADA IS NULL OR p.ANULADA = 0) AND "
                    "NOT EXISTS (SELECT 1 FROM H_MV_HABITACION h WHERE h.IDCOMPROBANTE = p.IDCOMPROBANTE) AND "
                    "NOT EXISTS (SELECT 1 FROM V_MV_CPTE v WHERE v.TC <> 'PE' AND v.TCORIGEN = 'PE' AND "
                    "v.COMPROBANTEORIGEN = p.IDCOMPROBANTE AND (v.ANULADA IS NULL OR v.ANULADA = 0))")
            .toInt();
    }
    // Pending vouchers written since the window opened: one per account.
    int PendientesNuevos() { return Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE'").toInt() - pendientesAntes_; }
    // A statement of another station, on its own connection.
    void OtraEstacion(const char* sql)
    {
        DB_Dll otra;
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
        ASSERT_TRUE(otra.gCnn.Execute(QString::fromLatin1(sql)).ok()) << sql;
    }
    void Ejecuta(const QString& sql) { ASSERT_TRUE(gDB().gCnn.Execute(sql).ok()) << sql.toStdString(); }
    QString Comanda(controlwindow::FrmCrtolHotel& w) { return w.txtfields().Texto("COMANDA").trimmed(); }
    QString Codigos(controlwindow::FrmCrtolHotel& w)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        QStringList c;
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, Col::Codigo).trimmed().isEmpty())
                c << g.TextMatrix(f, Col::Codigo).trimmed();
        return c.join(',');
    }
    QString TipoMostrado(controlwindow::FrmCrtolHotel& w)
    {
        return controlwindow::CodigoTipoComprobante(account::TabCuentaDe(w)->tipo->currentText());
    }

private:
    int pendientesAntes_ = 0;
};

// 201 typed, a coffee, 203 typed, 201 again, 203 again with a coffee, F8;
// then 206 typed and closed at once: every account keeps its number, its
// lines and its room row, and each close issues from the account on the tab.
TEST_P(HabitacionTecleada, SwitchingTheRoomBoxLeavesNoAccountBehind)
{
    auto& w = Abre();
    TecleaHabitacion(w, "201");
    const QString c201 = Comanda(w);
    ASSERT_FALSE(c201.isEmpty());
    EXPECT_EQ(FilaDe("16"), c201 + "|A|112010001|" + Pendiente(c201));
    Agrega(w, "bar001", "1");
    EXPECT_EQ(LineasDe("PE", Pendiente(c201)), "HAB_1|1\nBAR001|1");

    TecleaHabitacion(w, "203");
    const QString c203 = Comanda(w);
    EXPECT_NE(c203, c201);
    EXPECT_EQ(Codigos(w), "HAB_1");
    EXPECT_EQ(FilaDe("18"), c203 + "|A|112010001|" + Pendiente(c203));
    EXPECT_EQ(FilaDe("16"), c201 + "|A|112010001|" + Pendiente(c201));
    EXPECT_EQ(Sueltos(), 0);

    // Typed again, each room is its one account, whole.
    TecleaHabitacion(w, "201");
    EXPECT_EQ(Comanda(w), c201);
    EXPECT_EQ(Codigos(w), "HAB_1,BAR001");
    TecleaHabitacion(w, "203");
    EXPECT_EQ(Comanda(w), c203);
    Agrega(w, "bar001", "1");
    EXPECT_EQ(LineasDe("PE", Pendiente(c203)), "HAB_1|1\nBAR001|1");
    EXPECT_EQ(PendientesNuevos(), 2);

    // F8 closes the account on the tab: its total, its number, its lines.
    const QString total = CierraConF8(w, false);
    const QString cerrada = Fila("SELECT COMANDA, ESTADO, TOTAL, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE "
                                 "IDHABITACION = '  18'");
    EXPECT_EQ(cerrada.section('|', 0, 1), c203 + "|C");
    EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(total),
              platform::lib::FuncionesGenerales::TextoAImporte(cerrada.section('|', 2, 2)))
        << total.toStdString();
    EXPECT_EQ(LineasDe(cerrada.section('|', 3, 3), cerrada.section('|', 4, 4)), "HAB_1|1\nBAR001|1");
    EXPECT_EQ(FilaDe("16"), c201 + "|A|112010001|" + Pendiente(c201));
    EXPECT_EQ(PendientesNuevos(), 2);
    EXPECT_EQ(Sueltos(), 0);

    // Typed and closed at once: the close issues from the account just typed.
    TecleaHabitacion(w, "206");
    const QString c206 = Comanda(w);
    EXPECT_EQ(FilaDe("21"), c206 + "|A|112010001|" + Pendiente(c206));
    CierraConF8(w, true);
    EXPECT_EQ(FilaDe("21"), "");  // charged: the room row is gone
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE' AND TCORIGEN = 'PE' AND COMPROBANTEORIGEN = '"
                   + Pendiente(c206) + "'"),
              "1");
    EXPECT_EQ(PendientesNuevos(), 3);
    EXPECT_EQ(Sueltos(), 0);
}

// Another room typed while the account on the tab was changed by another
// station (its own connection): the tab's account is saved first, so the
// switch is refused with what the other station did, nothing is opened for
// the other room, and the tab shows its account as stored; typed again,
// the other room opens.
TEST_P(HabitacionTecleada, SwitchingSavesTheAccountOnTheTabOrStaysOnIt)
{
    auto& w = Abre();
    TecleaHabitacion(w, "201");
    const QString c201 = Comanda(w);
    Agrega(w, "bar001", "1");
    OtraEstacion("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDHABITACION = '  16'");
    op.Responde(vbOK, "Otra terminal modificó la cuenta de la habitación 201 después de que esta la cargó");
    QLineEdit* mesa = w.txtfields().Caja("Mesa");
    mesa->setFocus();
    mesa->selectAll();
    QTest::keyClicks(mesa, "203");
    QTest::keyClick(mesa, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Comanda(w), c201);
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "201");
    EXPECT_EQ(Codigos(w), "HAB_1,BAR001");
    EXPECT_EQ(FilaDe("18"), "");
    EXPECT_EQ(PendientesNuevos(), 1);

    TecleaHabitacion(w, "203");
    const QString c203 = Comanda(w);
    EXPECT_NE(c203, c201);
    EXPECT_EQ(FilaDe("18"), c203 + "|A|112010001|" + Pendiente(c203));
    EXPECT_EQ(LineasDe("PE", Pendiente(c201)), "HAB_1|1\nBAR001|1");
    EXPECT_EQ(Sueltos(), 0);
}

// The agency as customer turns the ticket into a ticket-invoice; another
// room typed and this one again shows the agency and the ticket-invoice,
// and F8 issues the agency's ticket-invoice with every line of the account.
TEST_P(HabitacionTecleada, CustomerAndVoucherTypeTravelWithTheAccount)
{
    auto& w = Abre();
    TecleaHabitacion(w, "201");
    const QString c201 = Comanda(w);
    QLineEdit* cliente = w.txtfields().Caja("CUENTA");
    cliente->setFocus();
    cliente->selectAll();
    QTest::keyClicks(cliente, "112010002");
    QTest::keyClick(cliente, Qt::Key_Return);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    Agrega(w, "bar004", "3");
    EXPECT_EQ(TipoMostrado(w), "TKFC");
    EXPECT_EQ(Fila("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '" + Pendiente(c201) + "'"),
              "112010002");

    TecleaHabitacion(w, "203");
    EXPECT_EQ(w.txtfields().Texto("CUENTA").trimmed(), "112010001");
    TecleaHabitacion(w, "201");
    EXPECT_EQ(Comanda(w), c201);
    EXPECT_EQ(w.txtfields().Texto("CUENTA").trimmed(), "112010002");
    EXPECT_EQ(w.findChild<QLabel*>("lblDesc")->text(), "Agencia de Viajes Horizonte");
    EXPECT_EQ(TipoMostrado(w), "TKFC");
    EXPECT_EQ(Codigos(w), "HAB_1,BAR004");

    const QString total = CierraConF8(w, false);
    const QString cerrada = Fila("SELECT TCG, IDCOMPROBANTEG, TOTAL, CUENTA FROM H_MV_HABITACION WHERE "
                                 "IDHABITACION = '  16'");
    EXPECT_EQ(cerrada.section('|', 0, 0), "TKFC");
    EXPECT_EQ(cerrada.section('|', 3, 3), "112010002");
    EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(total),
              platform::lib::FuncionesGenerales::TextoAImporte(cerrada.section('|', 2, 2)));
    const QString tc = cerrada.section('|', 0, 0), id = cerrada.section('|', 1, 1);
    EXPECT_EQ(Fila("SELECT CUENTA FROM V_MV_CPTE WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'"),
              "112010002");
    EXPECT_EQ(LineasDe(tc, id), "HAB_1|1\nBAR004|3");
    EXPECT_EQ(Sueltos(), 0);
}

// Right after a room loads from the board, the operator clicks the customer
// box and types another customer's code over the one it shows: the box
// selects its code when it takes the keyboard, also when the keys come
// before the program has had a moment to select it (a load still
// finishing). The typed code is the account's customer, asked nothing.
TEST_P(HabitacionTecleada, ACustomerTypedOverTheShownOneRightAfterTheRoomLoads)
{
    auto& w = AbreTodo();
    w.show();
    w.activateWindow();
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
    QApplication::processEvents();
    QLineEdit* cliente = w.txtfields().Caja("CUENTA");
    ASSERT_EQ(cliente->text().trimmed(), "112010001");
    QTest::mouseClick(cliente, Qt::LeftButton);
    for (const char ch : std::string("112010002")) {
        QTest::keyClick(cliente, ch);
        QApplication::processEvents();
    }
    EXPECT_EQ(cliente->text(), "112010002");
    QTest::keyClick(cliente, Qt::Key_Return);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(account::CuentaDe(w)->Modelo().Cliente.Cuenta.trimmed(), "112010002");
    EXPECT_EQ(w.findChild<QLabel*>("lblDesc")->text(), "Agencia de Viajes Horizonte");
}

// A typed room closed and its charge cancelled: typed again, it is that
// closed account (no new number, no word of another station), which F8
// refuses and F9 charges.
TEST_P(HabitacionTecleada, ARoomWaitingForItsChargeIsTypedAgain)
{
    auto& w = Abre();
    TecleaHabitacion(w, "203");
    const QString c203 = Comanda(w);
    CierraConF8(w, false);
    ASSERT_EQ(Fila("SELECT COMANDA, ESTADO FROM H_MV_HABITACION WHERE IDHABITACION = '  18'"), c203 + "|C");
    const QString siguiente = Fila("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'");

    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        TecleaHabitacion(w, "203");
        EXPECT_EQ(Comanda(w), c203);
        EXPECT_TRUE(account::CuentaDe(w)->mMesaCerrada);
        EXPECT_EQ(Fila("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'"), siguiente);
        EXPECT_EQ(PendientesNuevos(), 1);
    }
    op.Responde(vbOK, "La mesa ya se encuentra cerrada");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Fila("SELECT COMANDA, ESTADO FROM H_MV_HABITACION WHERE IDHABITACION = '  18'"), c203 + "|C");

    TecleaHabitacion(w, "203");
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
        d->show();
        d->CmdAceptar()->click();
        return 1;
    }, "FrmMvVentasTotales");
    int f9 = vbKeyF9;
    w.Form_KeyDown(f9);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(FilaDe("18"), "");  // charged
    EXPECT_EQ(Sueltos(), 0);
}

// Room 108, reserved from 20/12, typed on 13/12: a walk-in account with its
// room row; the board shows the room (and every typed room) occupied, and
// its double click opens that account. The counts by room type follow the
// rooms' stored states and their stays, which the typed accounts leave as
// they were.
TEST_P(HabitacionTecleada, ARoomTypedOutsideItsStayHoldsItsAccountOnTheBoard)
{
    auto& w = Abre();
    const auto conteos = [&] {
        const auto& g = Cuadro(w).GrillaTipos();
        QStringList filas;
        for (int f = 1; f < g.Rows(); ++f) {
            QStringList celdas;
            for (int c = 1; c < g.Cols(); ++c)
                celdas << g.TextMatrix(f, c);
            filas << celdas.join('|');
        }
        return filas.join('\n');
    };
    const QString conteosAntes = conteos();
    ASSERT_FALSE(conteosAntes.isEmpty());
    TecleaHabitacion(w, "108");
    const QString c108 = Comanda(w);
    EXPECT_EQ(FilaDe("8"), c108 + "|A|112010001|" + Pendiente(c108));
    EXPECT_EQ(Fila("SELECT IDRESERVA FROM H_MV_HABITACION WHERE IDHABITACION = '   8'"), "0");
    TecleaHabitacion(w, "201");
    const QString c201 = Comanda(w);

    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    const struct {
        const char* clave;
        const char* estado;
    } casos[] = {{"M8", "OC"}, {"M16", "OC"}, {"M18", "L"}, {"M5", "OC"}};
    for (const auto& c : casos)
        EXPECT_EQ(cuadro.Items[cuadro.Indice(c.clave)].Estado, c.estado) << c.clave;
    EXPECT_EQ(conteos(), conteosAntes);

    // Both accounts stay where they were; the double click opens 108's.
    cuadro.LvwDB_DblClick(cuadro.Indice("M8"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    EXPECT_EQ(Comanda(w), c108);
    EXPECT_EQ(FilaDe("16"), c201 + "|A|112010001|" + Pendiente(c201));
    EXPECT_EQ(PendientesNuevos(), 2);
    EXPECT_EQ(Sueltos(), 0);
}

// Another station (its own connection) opens room 203's account while this
// tab holds a new account of 203 not yet stored (its room type has no
// lodging article): the tab's first save is refused naming the other station,
// and nothing of this tab is written over the other's account.
TEST_P(HabitacionTecleada, OnlyAnotherStationIsNamedForAnAccountOpenedMeanwhile)
{
    auto& w = Abre();
    Ejecuta("UPDATE H_MA_HABITACIONES SET IDTIPO = '  99' WHERE IDHABITACION = '  18'");
    op.Responde(vbOK, "No existe el articulo para el tipo de habitacion informado.");
    QLineEdit* mesa = w.txtfields().Caja("Mesa");
    mesa->setFocus();
    mesa->selectAll();
    QTest::keyClicks(mesa, "203");
    QTest::keyClick(mesa, Qt::Key_Return);
    ASSERT_EQ(op.Pendientes(), 0);
    const QString nuestra = Comanda(w);
    ASSERT_FALSE(nuestra.isEmpty());
    EXPECT_EQ(FilaDe("18"), "");
    OtraEstacion("INSERT INTO H_MV_HABITACION (COMANDA, IDHABITACION, IDRESERVA, FHALTA, FHOPERATIVA, IDCOMPROBANTE, "
                 "ESTADO, COBRADO, TOTAL, CUENTA) VALUES (900, '  18', 0, '2026-12-13 10:00:00', "
                 "'2026-12-13 00:00:00', '999900000900X', 'A', 0, 0, '112010001')");
    op.Responde(vbOK, "Otra terminal abrió la cuenta de la habitación 203 mientras esta la cargaba.");
    workflow::FlujoDe(w)->UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(FilaDe("18"), "900|A|112010001|999900000900X");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '" + Pendiente(nuestra) + "'"),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Motores, HabitacionTecleada, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
