// The services one subsystem gives another, as the program assembles them:
// what the account tab, the close and the board do in the program itself
// (not with a stand-in plugged in by a test).
#include "app/cuenta/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "app/ventana/programa.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "payments/frmmvventastotales.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "startup/memoriaform.h"
#include "stationfiles/estaciondemo.h"
#include "taxpayer/frmclieventual.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using controlwindow::Comando;
using controlwindow::FrmCrtolHotel;
using platform::lib::FuncionesGenerales;
using namespace platform::ui;
namespace Col = vouchers::ColArt;

namespace {

class Enlaces : public cuentatest::CuentaFixture {
protected:
    void TearDown() override
    {
        cuentatest::CuentaFixture::TearDown();
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
    }
    // The control window as the program builds it.
    FrmCrtolHotel& AbrePrograma()
    {
        Cfg("TRUF_PideDatosMesas", "NO");
        ventana.reset(programatest::CreaVentanaDelPrograma());
        ventana->show();
        return *ventana;
    }
    // That window with the stored account of room 105 opened from the board.
    FrmCrtolHotel& AbreCuenta105DelPrograma()
    {
        FrmCrtolHotel& w = AbrePrograma();
        w.Ejecuta(Comando::CargarCuadro);
        auto& cuadro = Cuadro(w);
        cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w;
    }
    // Room 105's account on a station with its fiscal printer, to be issued
    // as a ticket.
    FrmCrtolHotel& AbreTicket105DelPrograma()
    {
        FrmCrtolHotel& w = AbreCuenta105DelPrograma();
        EXPECT_TRUE(w.Estado().mUsaFiscal);
        QComboBox* tipos = account::TabCuentaDe(w)->tipo;
        const int ticket = tipos->findText(controlwindow::ItemTipoComprobante("Ticket", "TK"));
        EXPECT_GE(ticket, 0);
        tipos->setCurrentIndex(ticket);
        return w;
    }
    int FilaDe(FrmCrtolHotel& w, const QString& codigo)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, Col::Codigo).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    }
    // The report forms in a program folder of the test's own.
    void FormulariosEnElPrograma()
    {
        ASSERT_TRUE(programa.isValid());
        platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
        for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
    }
    QString Inesperadas() const { return op.Inesperadas().join('\n'); }
    // The next totals window: accepted, or left with Esc.
    void Totales(bool acepta)
    {
        op.Ventana(
            [acepta](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                if (acepta)
                    d->CmdAceptar()->click();
                else
                    QTest::keyClick(d, Qt::Key_Escape);
                return acepta ? 1 : d->result();
            },
            "FrmMvVentasTotales");
    }

    QTemporaryDir programa;
};

// Moving the board to another operating date while a table order of the
// date in use is open recommends closing them first; the new date is taken
// all the same, and confirming it again says nothing more.
TEST_P(Enlaces, OtraFechaOperativaConCuentasAbiertasAvisa)
{
    Ejecuta("INSERT INTO V_MV_COMANDA (MESA, FHOPERATIVA, ESTADO, COMANDA, TOTAL, IDCOMPROBANTE) VALUES ('    31', "
            "'2026-12-12 00:00:00', 'A', 901, 9700, '000000000901X')");
    FrmCrtolHotel& w = AbrePrograma();
    QLineEdit* fecha = w.txtfields().Caja("FHOPERATIVA");
    ASSERT_NE(fecha, nullptr);
    fecha->setText("12/12/2026");
    w.Ejecuta(Comando::CargarCuadro);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();

    fecha->setText("13/12/2026");
    op.Responde(vbOK, "Se recomienda Cerrar todas las mesas del 12/12/2026 antes de abrir una nueva fecha operativa!");
    QTest::keyClick(fecha, Qt::Key_Return);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(Cuadro(w).FechaOperativa, "13/12/2026");
    // The date in use now has no open account.
    QTest::keyClick(fecha, Qt::Key_Return);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
}

// The waiter of the opened account is shown by name.
TEST_P(Enlaces, LaCuentaMuestraSuMozo)
{
    FrmCrtolHotel& w = AbreCuenta105DelPrograma();
    auto* mozo = w.findChild<QLabel*>("LblMozo");
    ASSERT_NE(mozo, nullptr);
    EXPECT_TRUE(mozo->isVisibleTo(&w));
    EXPECT_EQ(mozo->text(), "Recepcion");
}

// An unknown account typed in the customer box, and Yes to creating it: the
// occasional-customer window proposes what was typed as the document, and
// nothing of the account's present customer.
TEST_P(Enlaces, AltaDeClienteProponeLoTecleado)
{
    FrmCrtolHotel& w = AbreCuenta105DelPrograma();
    QLineEdit* cuenta = w.txtfields().Caja("CUENTA");
    ASSERT_NE(cuenta, nullptr);
    QString documento, contacto;
    op.Responde(vbYes, "Codigo inexistente, -Desdea darlo de Alta?");
    op.Ventana(
        [&](QObject* o) {
            auto* f = qobject_cast<taxpayer::FrmCliEventual*>(o);
            if (!f)
                return 0;
            documento = f->Campos().Texto("NUMERO_DOCUMENTO");
            contacto = f->Campos().Texto("CONTACTO");
            return 0;
        },
        "FrmCliEventual");
    // The window left without a customer: the account has none to save, and
    // the tab shows it as stored.
    op.Responde(vbOK, "Debe informar el codigo del cliente")
        .Responde(vbOK, "no se grabó: la cuenta se muestra como está guardada");
    cuenta->setText("20999888");
    QTest::keyClick(cuenta, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return op.Pendientes() == 0; }, 2000));
    EXPECT_EQ(cuenta->text().trimmed(), "112010001");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(documento.trimmed(), "20999888");
    EXPECT_EQ(contacto.trimmed(), "");  // not the account's present customer, Gonzalo Perez
}

// A line's unit or deposit confirmed in the grid brings the article's stock
// on hand in that unit and deposit into the line.
TEST_P(Enlaces, UnidadYDepositoTraenElStockDeLaLinea)
{
    const auto clave = [](const char* c) { return FuncionesGenerales::FormateaClave(QString::fromLatin1(c), 4); };
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('BAR001', '"
            + clave("UN") + "', '" + clave("2") + "', 37)");
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('BAR001', '"
            + clave("UN") + "', '" + clave("1") + "', 5)");
    const struct {
        int columna;
        const char* tecleado;
        double stock;
    } casos[] = {
        {Col::UD, "UN", 37},      // the line's own deposit, 2
        {Col::Deposito, "1", 5},  // another deposit
        {Col::Deposito, "2", 37},
    };
    FrmCrtolHotel& w = AbreCuenta105DelPrograma();
    auto& g = *account::TabCuentaDe(w)->grilla;
    const int fila = FilaDe(w, "BAR001");
    ASSERT_GT(fila, 0);
    g.SetTextMatrix(fila, Col::Deposito, "   2");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tecleado);
        g.SetTextMatrix(fila, Col::AuxStockDisponible, "0");
        g.MueveA(fila, caso.columna);
        Teclea(w, QString::fromLatin1(caso.tecleado));
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
        EXPECT_EQ(FuncionesGenerales::TextoADoble(g.TextMatrix(fila, Col::AuxStockDisponible)), caso.stock);
    }
}

// "Comanda Cocina" prints each ticket as its type is set for the station:
// the kitchen's on the screen, the bar's, without any setting, through the
// report engine's default; both reached their destination, so their lines
// count as sent.
TEST_P(Enlaces, ComandasPorElMotorDeReportes)
{
    FormulariosEnElPrograma();
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Pantalla' WHERE TC = 'PECO'");
    Ejecuta("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'PEBA'");
    // The coffee (bar) went from 2 to 3; the menu (kitchen) was never sent.
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = 3 WHERE IDARTICULO = 'BAR001'");
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
            "IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, CANTIDADAFACTURAR, COSTO, IMPORTE, "
            "IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, "
            "IDDEPOSITO, SUSTITUTO_DE) VALUES ('PE', '999900000001X', 0, 3, 'RES001', 'Menu del dia', 'UN', 1, 'UN', 1, "
            "0, 0, 0, 9000, 9000, 0, 9000, 0, 0, 21, 1, 'V', '   1', 9000, '   2', '2026-12-13 12:00:00')");
    FrmCrtolHotel& w = AbreCuenta105DelPrograma();
    QStringList vistas;
    for (int i = 0; i < 2; ++i)
        op.Ventana(
            [&vistas](QObject* o) {
                vistas << o->objectName();
                return 0;
            },
            "VistaPrevia");
    auto* boton = w.Control<QPushButton>("CmdComandaInsumos");
    ASSERT_NE(boton, nullptr);
    boton->click();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(vistas, (QStringList{"VistaPrevia", "VistaPrevia"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X' AND "
                    "(CANTIDADPREPARADA <> CANTIDAD OR CANTIDADAFACTURAR <> CANTIDAD)"),
              "0");
    auto* proceso = w.Control<QLabel>("lblproceso");
    ASSERT_NE(proceso, nullptr);
    EXPECT_EQ(proceso->text(), "Comanda enviada a cocina y barra.");
}

// A close on the station's fiscal printer: the ticket's receipt book
// records the number the printer gave.
TEST_P(Enlaces, CierreFiscalLlevaElTalonario)
{
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
    // The ticket's book of the printer's letter and point of sale.
    Ejecuta("UPDATE V_TA_CPTE SET LETRAS = 'BAEX', X_SUC_DEFAULT = 2, X_ULTIMO_NRO = 0, X_NRO_DESDE = 1, "
            "X_NRO_HASTA = 99999999 WHERE CODIGO = 'TK'");
    FrmCrtolHotel& w = AbreTicket105DelPrograma();
    ASSERT_FALSE(HasFailure());
    // The close's totals accepted, the charge that follows left for later.
    for (bool acepta : {true, false})
        op.Ventana(
            [acepta](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                (acepta ? d->CmdAceptar() : d->CmdCancelar())->click();
                return acepta ? 1 : 0;
            },
            "FrmMvVentasTotales");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    const QString fila = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDHABITACION = '   5' AND IDRESERVA = 1");
    ASSERT_EQ(fila.section('|', 0, 0), "TK") << fila.toStdString();
    const QString id = fila.section('|', 1);
    ASSERT_EQ(id.size(), 13) << fila.toStdString();
    // The book holds the number that follows, as after a close on the book.
    EXPECT_EQ(Valor("SELECT " + id.right(1) + "_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'").toLongLong(),
              id.mid(4, 8).toLongLong() + 1) << fila.toStdString();
}

// The close's place of print, as the program assembles it (the voucher
// conversion's phases around the close's): on a station with a fiscal
// printer the totals window refuses a ticket that carries surcharge VAT,
// which the printer does not work out, before anything is stored or
// printed.
TEST_P(Enlaces, ElIvaConRecargoSeRechazaEnLaImpresoraFiscalDelPrograma)
{
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
    Ejecuta("UPDATE MA_CUENTASADIC SET IVA = '   2' WHERE CODIGO = '112010001'");
    Ejecuta("UPDATE V_MV_CPTE SET CONDICIONIVA = '   2' WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'");
    FrmCrtolHotel& w = AbreTicket105DelPrograma();
    ASSERT_FALSE(HasFailure());
    op.Responde(vbOK, QStringLiteral("el controlador fiscal no liquida el IVA con recargo"));
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC')"), "0");
    EXPECT_EQ(Fila("SELECT ESTADO, TCG FROM H_MV_HABITACION WHERE IDHABITACION = '   5' AND IDRESERVA = 1"), "A|");
}

// A reserved room's account closed and printed, its charge left with Esc:
// the room waits to be released ("OPLI") and takes no new account, from the
// board or typed; on the account tab, F9 lists the closed accounts waiting
// for their charge, and the one chosen is loaded and charged.
TEST_P(Enlaces, UnaCuentaCerradaSinCobrarSeCobraDesdeLaListaDeF9)
{
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
    Ejecuta("UPDATE V_TA_CPTE SET LETRAS = 'BAEX', X_SUC_DEFAULT = 2, X_ULTIMO_NRO = 0, X_NRO_DESDE = 1, "
            "X_NRO_HASTA = 99999999 WHERE CODIGO = 'TK'");
    FrmCrtolHotel& w = AbreCuenta105DelPrograma();
    QComboBox* tipos = account::TabCuentaDe(w)->tipo;
    tipos->setCurrentIndex(tipos->findText(controlwindow::ItemTipoComprobante("Ticket", "TK")));
    const QString comanda = w.txtfields().Texto("COMANDA");
    ASSERT_FALSE(comanda.isEmpty());
    Totales(true);   // the close
    Totales(false);  // its charge, left with Esc
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   5' AND IDRESERVA = 1";
    ASSERT_EQ(Fila("SELECT ESTADO, COBRADO, COMANDA" + donde), "C|0|" + comanda);
    const QString tcg = Fila("SELECT TCG" + donde), id = Fila("SELECT IDCOMPROBANTEG" + donde);
    ASSERT_EQ(tcg, "TK");
    EXPECT_EQ(Fila("SELECT PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + id + "'"), "0");
    EXPECT_EQ(Fila("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'"), "OPLI");

    // The room, from the board or typed on the account tab, takes no account.
    w.Ejecuta(Comando::CargarCuadro);
    auto& cuadro = Cuadro(w);
    op.Responde(vbOK, "La habitación 105 se encuentra en estado OPLI y no puede abrir una cuenta");
    cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
    EXPECT_EQ(op.Pendientes(), 0);
    op.Responde(vbOK, "La habitación 105 se encuentra en estado OPLI y no puede abrir una cuenta");
    TecleaHabitacion(w, "105");
    EXPECT_EQ(op.Pendientes(), 0);

    // F9 there: the list of the closed accounts waiting for their charge,
    // 105's chosen, and its charge accepted.
    QStringList habitaciones;
    op.Ventana(
        [&](QObject* o) {
            auto* f = qobject_cast<lookup::Lib_FrmCons3*>(o);
            if (!f)
                return 0;
            f->show();
            const auto* m = f->Modelo();
            for (int i = 0; i < m->CantidadFilas(); ++i) {
                habitaciones << m->Celda(i, 0).trimmed();
                if (m->Celda(i, 0).trimmed() == "105")
                    f->SeleccionaFila(i);
            }
            f->Aceptar();
            return 1;
        },
        "Lib_FrmCons3");
    Totales(true);
    int f9 = vbKeyF9;
    w.Form_KeyDown(f9);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_TRUE(habitaciones.contains("105")) << habitaciones.join(",").toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*)" + donde), "0");  // charged: the room row is gone
}

// A station whose printer does not answer as it starts, while a ticket a
// stop left stored waits for its print: after the printer's own error the
// start names the ticket and what to do, as it does when the printer
// answers; nothing is printed or annulled.
TEST_P(Enlaces, AlIniciarSinImpresoraSeNombraElTicketPendiente)
{
    using platform::lib::ArchivoIni;
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
    // No device behind the station's port, and no printer started before.
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), platform::fiscal::SeccionPuertos(), "COM1",
                                       "NINGUNO"));
    fiscal::PRNFiscal::Instala(nullptr);
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, NOMBRE, IMPORTE, "
            "PENDIENTEFISCAL) VALUES ('TK', '000200000007X', 0, '0002', '00000007', 'X', '2026-12-12 00:00:00', "
            "'Gonzalo Perez', 1500, 1)");
    op.Responde(vbCancel, QStringLiteral("No responde ningún impresor fiscal en COM1"));
    op.Responde(vbOK, QStringLiteral("se deshabilitan las opciones del controlador fiscal"));
    op.Responde(vbOK, QStringLiteral("El comprobante TK 0002-00000007 X se grabó pero el controlador fiscal no llegó a "
                                     "imprimirlo, y el controlador fiscal de esta estacion no responde"));
    FrmCrtolHotel& w = AbrePrograma();
    EXPECT_FALSE(w.Estado().mUsaFiscal);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    ASSERT_FALSE(op.Preguntas().isEmpty());
    EXPECT_TRUE(op.Preguntas().last().texto.contains("anulelo")) << op.Preguntas().last().texto.toStdString();
    EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'").toStdString(), "|1|");

    // The start said it once: the configuration window's close, which reads
    // the configuration again, does not say it again.
    const qsizetype dichas = op.Preguntas().size();
    op.Ventana([](QObject*) { return 1; }, "FrmCtrolHotelConfig");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabConfiguracion));
    w.Control<QPushButton>("CmdConfig")->click();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << Inesperadas().toStdString();
    EXPECT_EQ(op.Preguntas().size(), dichas + 1);  // the configuration window alone
    EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'").toStdString(), "|1|");
}

// Every user reaches the tab of unit and register and takes another
// register of the current unit (not the transfer register, 2 here); the
// menu stays the central administrators'.
TEST_P(Enlaces, CualquierUsuarioEligeOtraCaja)
{
    Usuario("operador");
    Ejecuta("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   3', 'Caja bar', '   1')");
    FrmCrtolHotel& w = AbrePrograma();
    EXPECT_FALSE(w.Menu("mnu_Unegocio")->isVisible());
    ASSERT_TRUE(w.SSTab1()->isTabVisible(controlwindow::TabConfCaja));
    w.SSTab1()->setCurrentIndex(controlwindow::TabConfCaja);
    QComboBox* unidad = w.cboUNegocio();
    emit unidad->activated(0);
    QComboBox* caja = w.cboCaja();
    ASSERT_EQ(caja->count(), 3);
    caja->setCurrentIndex(caja->findText("   3 Caja bar"));
    w.HabilitaCuenta(true);
    w.Control<QPushButton>("CmdSiguiente")->click();
    EXPECT_EQ(startup::ctx().gIdCaja, "   3");
    EXPECT_TRUE(w.windowTitle().contains("Caja: 3 ")) << w.windowTitle().toStdString();
}

// Ctrl+F lists the balances of the register on the server's date of today,
// not on the operating date the board shows.
TEST_P(Enlaces, SaldosDeCajaDelDiaDelServidor)
{
    const auto linea = [this](const QString& fecha, const char* importe) {
        Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IDCAJAS, [DEBE-HABER], IMPORTE, "
                "MONEDA) VALUES (" + fecha + ", 'ZZ', '0009', '00000001', 'X', '111010001', '   1', 'D', "
                + importe + ", '   1')");
    };
    linea(FuncionesGenerales::FechaSQL(ModGlobal::FechaServidor().date()), "77");
    linea(FuncionesGenerales::FechaSQL(QStringLiteral("13/12/2026")), "5000");
    startup::ctx().gIdCaja = "   1";
    FrmCrtolHotel& w = AbrePrograma();
    QString sql;
    op.Ventana(
        [&sql](QObject* o) {
            if (auto* f = qobject_cast<lookup::Lib_FrmCons3*>(o))
                sql = f->SQL;
            return 0;
        },
        "Lib_FrmCons3");
    w.Menu("mnu_SaldosCaja")->trigger();
    EXPECT_EQ(op.Pendientes(), 0);
    ASSERT_FALSE(sql.isEmpty());
    EXPECT_EQ(Valor("SELECT SUM(SALDO) FROM (" + sql + " AND TC = 'ZZ') x").toDouble(), 77.0) << sql.toStdString();
}

// The board's every load opens the statistics database again.
TEST_P(Enlaces, CadaCargaDelCuadroReabreLasEstadisticas)
{
    FrmCrtolHotel& w = AbrePrograma();
    // The opening takes the command time-out afresh (here the default: the
    // test's connection names no statistics database).
    startup::ctx().gTimeOut = 1;
    w.Ejecuta(Comando::CargarCuadro);
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
    startup::ctx().gTimeOut = 1;
    w.Ejecuta(Comando::CargarCuadro);
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
}

// The control window's remembered values outlast the temporary folder: they
// are kept in the data folder, in a folder of the user's own.
TEST_P(Enlaces, ValoresRecordadosEnLaCarpetaDeDatos)
{
    {
        FrmCrtolHotel& w = AbrePrograma();
        w.findChild<QCheckBox*>("ChkImprimirFiscal")->setChecked(true);
        w.close();
        ventana.reset();
    }
    const QString carpeta = platform::lib::Estacion::CarpetaDatos() + "/formularios";
    ASSERT_TRUE(QFileInfo::exists(carpeta + "/FrmCrtolHotel.PRM")) << carpeta.toStdString();
    EXPECT_EQ(QFile::permissions(carpeta).toInt() & 0x0077, 0);  // nobody else's
    EXPECT_TRUE(QDir(platform::lib::Estacion::CarpetaTemporal()).entryList({"*.PRM"}).isEmpty());
    // The way out closed the connection.
    gDB().OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    FrmCrtolHotel& w = AbrePrograma();
    EXPECT_TRUE(w.findChild<QCheckBox*>("ChkImprimirFiscal")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Motores, Enlaces, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
