// The account tab's smaller commands on the demo hotel, through the window:
// kitchen and bar tickets on pseudo-terminal printers, moving the account to
// another room, the observation of a line, the voucher-type menus and the
// occasional customer.
#include "support/operadordelegado.h"
#include "app/cuenta/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "generation/instalageneracion.h"
#include "payments/totalesventas.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/serial/puertoserie.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/reservas.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "stationfiles/archivosestacion.h"
#include "support/terminalserie.h"
#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "startup/contexto.h"
#include "vouchers/columnas.h"
#include "workflow/comandoscuenta.h"
#include "platform/ui/barraestado.h"
#include "workflow/flujocuenta.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <utility>

using namespace platform::ui;
using R = stationfiles::RegistroComandera;
namespace Col = vouchers::ColArt;

namespace {

class Comandos : public cuentatest::CuentaFixture {
protected:
    // A line of the demo account (pending voucher 999900000001X).
    void Linea(int secuencia, const QString& articulo, const QString& descripcion, int cantidad, int enviada,
               int precio)
    {
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                               "DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, "
                               "CANTIDADAFACTURAR, COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, "
                               "ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, IDDEPOSITO, SUSTITUTO_DE) VALUES "
                               "('PE', '999900000001X', 0, %1, '%2', '%3', 'UN', %4, 'UN', %4, %5, %5, 0, %6, %6, 0, "
                               "%7, 0, 0, 21, 1, 'V', '   1', %6, '   2', '2026-12-13 12:00:00')")
                    .arg(secuencia)
                    .arg(articulo, descripcion)
                    .arg(cantidad)
                    .arg(enviada)
                    .arg(precio)
                    .arg(precio * cantidad));
    }
    // The lines of the demo account: code, quantity, kitchen and bar counters.
    QString Lineas()
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset("SELECT IDARTICULO, CANTIDAD, CANTIDADPREPARADA, CANTIDADAFACTURAR, DESCRIPCION FROM "
                             "V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X' ORDER BY ID",
                             rs);
        QStringList filas;
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            QStringList f;
            for (long i = 0; i < 5; ++i) {
                const QString t = platform::lib::FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
                bool ok = false;
                const double d = t.toDouble(&ok);
                f << (ok ? QString::number(d) : t);
            }
            filas << f.join('|');
        }
        gDB().CierraRecordset(rs);
        return filas.join('\n');
    }
    // The grid row of an article code.
    int Fila(controlwindow::FrmCrtolHotel& w, const QString& codigo)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, Col::Codigo).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    }
    // The station's two order printers, COCINA on COM2 and BAR on COM3.
    void Comanderas(const QString& cocina, const QString& barra)
    {
        QFile f(datos.filePath(R::Archivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const auto& [nombre, puerto] : {std::pair{"COCINA", "COM2"}, std::pair{"BAR", "COM3"}}) {
            QStringList c(R::CantidadCampos);
            c[R::Estacion] = platform::lib::Estacion::EquipoUsuario();
            c[R::NombreComandera] = nombre;
            c[R::Puerto] = puerto;
            f.write(R::Formato().Arma(c));
        }
        Puerto("COM2", cocina);
        Puerto("COM3", barra);
    }
    void Puerto(const char* com, const QString& ruta)
    {
        ASSERT_TRUE(platform::lib::ArchivoIni::EscribeIni(platform::lib::ArchivoIni::ArchivoEstacion(),
                                                          platform::serial::SeccionPuertos(), com, ruta));
    }
};

// Only the lines changed since the last ticket go out, each to its own
// printer; a ticket that does not print leaves its lines unsent, and the
// next ticket carries them.
TEST_P(Comandos, KitchenAndBarTicketsCarryTheChangedLinesOnly)
{
    testsupport::TerminalSerie cocina, barra;
    Comanderas(cocina.Ruta(), barra.Ruta());
    // The coffee went from 2 to 3 since its ticket; the menu and the
    // pastries (kitchen and bar) were never sent.
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = 3 WHERE IDARTICULO = 'BAR001'");
    Linea(3, "RES001", "Menu del dia", 1, 0, 9000);
    Linea(4, "BAR006", "Medialunas (3)", 2, 0, 3000);
    auto& w = AbreCuenta105();
    auto* comandos = workflow::ComandosDe(w);
    ASSERT_NE(comandos, nullptr);
    auto* boton = w.Control<QPushButton>("CmdComandaInsumos");
    ASSERT_NE(boton, nullptr);
    EXPECT_TRUE(boton->isVisible());

    boton->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    QString enCocina = QString::fromLatin1(cocina.Recibido()), enBarra = QString::fromLatin1(barra.Recibido());
    EXPECT_TRUE(enCocina.contains("Menu del dia")) << enCocina.toStdString();
    EXPECT_TRUE(enCocina.contains("Medialunas")) << enCocina.toStdString();
    EXPECT_FALSE(enCocina.contains("Cafe")) << enCocina.toStdString();
    EXPECT_TRUE(enBarra.contains("Cafe")) << enBarra.toStdString();
    EXPECT_TRUE(enBarra.contains("Medialunas")) << enBarra.toStdString();
    EXPECT_FALSE(enBarra.contains("Menu")) << enBarra.toStdString();
    EXPECT_EQ(Lineas(), "HAB_2|1|1|1|Alojamiento habitacion doble\nBAR001|3|3|3|Cafe\nRES001|1|1|1|Menu del dia\n"
                        "BAR006|2|2|2|Medialunas (3)");
    EXPECT_EQ(Valor("SELECT ADICIONALDMD FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'").trimmed(),
              "1");
    EXPECT_TRUE(boton->styleSheet().contains("#ffc080"));
    // The operator is told what went out, on the tab and in the status bar.
    auto* proceso = w.Control<QLabel>("lblproceso");
    ASSERT_NE(proceso, nullptr);
    EXPECT_EQ(proceso->text(), "Comanda enviada a cocina y barra.");
    EXPECT_EQ(w.sbStatusBar()->TextoPanel("MENSAJE"), "Comanda enviada a cocina y barra.");

    // Nothing changed: the question, and No sends nothing.
    op.Responde(vbNo, "No hubo variacion desde la ultima impresion");
    boton->click();
    EXPECT_TRUE(cocina.Recibido().isEmpty());
    EXPECT_TRUE(barra.Recibido().isEmpty());
    EXPECT_EQ(proceso->text(), "Comanda no impresa: sin cambios desde la última.");

    // One more coffee and one more menu; the bar printer is gone: the
    // kitchen ticket prints and its line is sent, the coffee stays unsent.
    const int fCafe = Fila(w, "BAR001"), fMenu = Fila(w, "RES001");
    ASSERT_GT(fCafe, 0);
    ASSERT_GT(fMenu, 0);
    account::TabCuentaDe(w)->grilla->MueveA(fCafe, Col::Cantidad);
    EXPECT_TRUE(w.Control<QPushButton>("CmdSumar")->isVisibleTo(&w));
    comandos->CmdSumar_Click();
    account::TabCuentaDe(w)->grilla->MueveA(Fila(w, "RES001"), Col::Cantidad);
    comandos->CmdSumar_Click();
    Puerto("COM3", datos.filePath("no-existe/bar"));
    op.Responde(vbOK);  // the bar printer's port does not open
    boton->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    enCocina = QString::fromLatin1(cocina.Recibido());
    EXPECT_TRUE(enCocina.contains("Menu del dia")) << enCocina.toStdString();
    EXPECT_FALSE(enCocina.contains("Medialunas")) << enCocina.toStdString();
    EXPECT_EQ(Lineas(), "HAB_2|1|1|1|Alojamiento habitacion doble\nBAR001|4|3|3|Cafe\nRES001|2|2|2|Menu del dia\n"
                        "BAR006|2|2|2|Medialunas (3)");
    EXPECT_EQ(proceso->text(),
              "Comanda enviada a cocina. No se imprimió la comanda de barra: sus líneas quedan para la próxima.");

    // The bar printer is back: the coffee goes out now, once.
    Puerto("COM3", barra.Ruta());
    boton->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    enBarra = QString::fromLatin1(barra.Recibido());
    EXPECT_TRUE(enBarra.contains("Cafe")) << enBarra.toStdString();
    EXPECT_FALSE(enBarra.contains("Medialunas")) << enBarra.toStdString();
    EXPECT_TRUE(cocina.Recibido().isEmpty());
    EXPECT_EQ(Lineas(), "HAB_2|1|1|1|Alojamiento habitacion doble\nBAR001|4|4|4|Cafe\nRES001|2|2|2|Menu del dia\n"
                        "BAR006|2|2|2|Medialunas (3)");
    EXPECT_EQ(proceso->text(), "Comanda enviada a barra.");
    // The next account on the tab starts with an empty process line.
    comandos->Reinicia();
    EXPECT_TRUE(proceso->text().isEmpty());
}

// Moving the account of room 105 (reservation 1, two guests, 12/12 10:01
// to 16/12 10:00): refusals bring the room dialog back; the move itself
// carries the reservation, the room movement and the rooms' states, and
// drops only the old lodging line.
TEST_P(Comandos, MoveAccountToAnotherRoom)
{
    // Room 109 is booked on the 14th at the reservation's hour.
    Ejecuta("INSERT INTO H_RESERVAS (NroDocumento, FechaHoraDesde, FechaHoraHasta, Estado, FechaHsReserva) VALUES "
            "('30111222', '2026-12-14 10:01:00', '2026-12-15 10:00:00', 'CO', '2026-12-01 10:00:00')");
    Ejecuta("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES (4, '   9', 1, 0)");
    // An article whose code differs from the lodging ones in the fourth place.
    Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UDBASE, IDRUBRO, IDTIPO, TASAIVA, EXENTO) "
            "VALUES ('HABXTRA', 'Cama extra', 'UN', 'UN', '   1', '   1', 21, 0)");
    Linea(3, "HABXTRA", "Cama extra", 1, 0, 8000);
    auto& w = AbreCuenta105();
    auto* comandos = workflow::ComandosDe(w);
    QStringList ofrecidas;
    QStringList respuestas{"1", "9", "6", "6"};
    comandos->CambiarMesas = [&](const QString& fecha) {
        ofrecidas << fecha;
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    };
    op.Responde(vbOK, "La capacidad de la habitación 101 es menor a la cantidad de huespedes (2)")
        .Responde(vbOK, "La habitación 109 tiene reservas activas (14/12/2026 10:01:00)")
        .Responde(vbNo, "cambiar el conenido de la Habitación 105 en la Habitación 106");
    comandos->CmdCambiarMesa_Click();
    EXPECT_EQ(ofrecidas.size(), 3);
    EXPECT_EQ(Valor("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "5");

    op.Responde(vbYes, "como asi tambien su reserva?");
    comandos->CmdCambiarMesa_Click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", "L"},
        {"SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   6'", "OC"},
        {"SELECT IDHABITACION FROM H_RESERVAS_DET WHERE IDRESERVA = 1", "6"},
        {"SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1", "6"},
        {"SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '999900000001X' AND IDARTICULO = 'HABXTRA'", "1"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(Valor(f.sql).trimmed(), f.esperado) << f.sql;
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "106");
    EXPECT_EQ(w.Control<QLabel>("lblproceso")->text(), "Cambiada con exito!.");
}

// Another station saved the account after this tab loaded it: the tab's
// automatic save and its kitchen-ticket save are refused with what changed
// (the room by the number on its door), remove none of the other station's
// lines, and the tab shows the account as stored, working as an account
// just opened from the board (its lines, keys and touch panel on, the
// keyboard on its lines); saved again from there, it goes through.
TEST_P(Comandos, StaleTabIsRefusedAndLoadedAgain)
{
    auto& w = AbreCuenta105();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* flujo = workflow::FlujoDe(w);
    account::TabCuenta& tab = *account::TabCuentaDe(w);
    const auto comoRecienAbierta = [&] {
        EXPECT_TRUE(tab.vista->isEnabled());
        EXPECT_TRUE(tab.preFactura->isEnabled());
        EXPECT_TRUE(w.Control<QPushButton>("CmdCerrarMesa")->isEnabled());
        EXPECT_TRUE(w.findChild<QWidget*>("FrmGraf")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), tab.vista)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
    };
    // The other station's lunch, saved as its save does.
    Linea(3, "RES001", "Menu del dia", 1, 0, 9000);
    const QString guardadas = Lineas();
    ASSERT_TRUE(guardadas.endsWith("RES001|1|0|0|Menu del dia")) << guardadas.toStdString();
    EXPECT_EQ(Fila(w, "RES001"), -1);
    for (const char* key : {"GRABAR_MODI", "GRABAR"}) {
        SCOPED_TRACE(key);
        Ejecuta("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDRESERVA = 1");
        op.Responde(vbOK, "Otra terminal modificó la cuenta de la habitación 105 después de que esta la cargó");
        flujo->UtilBel1_Click(QString::fromLatin1(key));
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Lineas().toStdString(), guardadas.toStdString());
        QCoreApplication::processEvents();
        EXPECT_EQ(Fila(w, "RES001"), 3);
        EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "105");
        comoRecienAbierta();
    }
    // A key typed now goes to the lines, not to a header box.
    const QString observaciones = w.txtfields().Texto("Observaciones");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    EXPECT_TRUE(tab.editor->Abierto());
    tab.editor->Descarta();
    EXPECT_EQ(w.txtfields().Texto("Observaciones"), observaciones);
    flujo->UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT VERSION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "3");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'").trimmed(),
              "3");
}

// Another station (its own connection) moved the account to room 106 after
// this tab loaded it: this tab's next save is refused naming where the
// account went, and the tab shows it there as stored, ready for its lines;
// a save from there goes through.
TEST_P(Comandos, AccountMovedElsewhereIsToldWhereAndFollowed)
{
    auto& w = AbreCuenta105();
    auto* flujo = workflow::FlujoDe(w);
    {
        DB_Dll otra;
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
        for (const char* sql : {"UPDATE H_MA_HABITACIONES SET IDESTADO = 'L' WHERE IDHABITACION = '   5'",
                                "UPDATE H_MA_HABITACIONES SET IDESTADO = 'OC' WHERE IDHABITACION = '   6'",
                                "UPDATE H_RESERVAS_DET SET IDHABITACION = '   6' WHERE IDRESERVA = 1",
                                "UPDATE H_MV_HABITACION SET IDHABITACION = '   6', VERSION = VERSION + 1 WHERE IDRESERVA = 1"})
            ASSERT_TRUE(otra.gCnn.Execute(QString::fromLatin1(sql)).ok()) << sql;
    }
    op.Responde(vbOK, "Otra terminal cambió la cuenta de la habitación 105 a la habitación 106.");
    flujo->UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "106");
    EXPECT_EQ(w.txtfields().Texto("COMANDA").trimmed(), "1");
    EXPECT_TRUE(account::TabCuentaDe(w)->vista->isEnabled());
    EXPECT_EQ(Fila(w, "BAR001"), 2);
    flujo->UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "6");
    EXPECT_EQ(Valor("SELECT VERSION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "2");
}

using testsupport::OperadorConSuceso;

// While the operator reads the move's confirmation, another station checks a
// guest into the destination: the move checks the destination again under
// its lock, stores nothing, and the room keeps one stay.
TEST_P(Comandos, MoveFindsAGuestCheckedInMeanwhile)
{
    auto& w = AbreCuenta105();
    auto* comandos = workflow::ComandosDe(w);
    QStringList respuestas{"6"};
    comandos->CambiarMesas = [&](const QString&) { return respuestas.isEmpty() ? QString() : respuestas.takeFirst(); };
    QString motivo, id;
    OperadorConSuceso pausa(op, "como asi tambien su reserva?", [&] {
        DB_Dll otra;
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
        rooms::DatosReserva r;
        r.Titular.NroDocumento = QStringLiteral("30111222");
        r.Titular.Nombre = QStringLiteral("Laura Gomez");
        r.Desde = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        r.Hasta = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        r.Estado = QStringLiteral("CO");
        r.Ocupa = true;
        r.Habitaciones = {{QStringLiteral("6"), QStringLiteral("1")}};
        EXPECT_TRUE(rooms::Reservas::GrabaReserva(otra, r, id, motivo)) << motivo.toStdString();
    });
    OperadorInstalado instalada(pausa);
    op.Responde(vbYes, "como asi tambien su reserva?")
        .Responde(vbOK, "La habitación 106 se encuentra en estado Ocupado");
    comandos->CmdCambiarMesa_Click();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_FALSE(id.isEmpty());
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT IDHABITACION FROM H_RESERVAS_DET WHERE IDRESERVA = 1", "5"},
        {"SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1", "5"},
        {"SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IDHABITACION = '   6' AND FINALIZADA = 0", "1"},
        {"SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", "OC"},
        {"SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '999900000001X' AND IDARTICULO = 'HAB_2'", "1"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(Valor(f.sql).trimmed(), f.esperado) << f.sql;
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "105");
    EXPECT_EQ(w.Control<QLabel>("lblproceso")->text(), "No se pudo cambiar.");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// The observation goes to the current line only, quotes and all, and the
// menus choose the voucher type by its code.
TEST_P(Comandos, ObservationTypeMenusAndOccasionalCustomer)
{
    Linea(3, "BAR001", "Cafe", 1, 0, 2500);
    auto& w = AbreCuenta105();
    auto* comandos = workflow::ComandosDe(w);
    auto& g = *account::TabCuentaDe(w)->grilla;
    const int fila = Fila(w, "BAR001");
    ASSERT_GT(fila, 0);
    g.MueveA(fila, Col::Codigo);
    op.Escribe("sin azucar', \"doble\"", "Ingrese la observacion");
    w.Control<QPushButton>("CmdObs")->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Lineas(), "HAB_2|1|0|0|Alojamiento habitacion doble\nBAR001|2|2|2|Cafe (sin azucar', \"doble\")\n"
                        "BAR001|1|0|0|Cafe");
    // An observation the line's description cannot hold is refused with
    // the description's width and what is left for it; the line and what
    // is stored stay as they were.
    const QString antes = Lineas();
    const QString texto = g.TextMatrix(fila, Col::Descripcion);
    op.Escribe(QString(610, QLatin1Char('x')), "Ingrese la observacion");
    op.Responde(vbOK, QString("La descripción de la línea admite hasta 255 caracteres: con la observación tendría %1 (la "
                              "observación puede tener hasta %2). No se grabó.")
                          .arg(texto.size() + 613)
                          .arg(255 - texto.size() - 3));
    w.Control<QPushButton>("CmdObs")->click();
    EXPECT_EQ(op.Pendientes(), 0);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(g.TextMatrix(fila, Col::Descripcion), texto);
    EXPECT_EQ(Lineas(), antes);

    // The list of a station without a fiscal printer has no ticket.
    QComboBox* tc = account::TabCuentaDe(w)->tipo;
    tc->setCurrentIndex(tc->count() - 1);
    w.Menu("mnu_Ticket")->trigger();
    EXPECT_EQ(tc->currentIndex(), tc->count() - 1);
    tc->addItem(controlwindow::ItemTipoComprobante("Ticket Factura", "TKFC"));
    comandos->mnu_TicketFactura_Click();
    EXPECT_EQ(comandos->FNTC(), "TKFC");

    // The occasional customer: offered with VAT condition 1, its answer
    // stored in the pending voucher as typed; a blank account becomes the
    // final consumer's; the voucher type becomes the ticket-invoice.
    tc->setCurrentIndex(0);
    w.txtfields().SetTexto("CUENTA", "");
    QString ivaOfrecida;
    comandos->VentanaClienteEventual = [&](workflow::DatosClienteEventual& d) {
        ivaOfrecida = d.IVA;
        d.Contacto = "Gonzalo O'Brien";
        d.Calle = "Mitre 10";
        d.IVA = "5";
        d.DOCUMENTOTIPO = "96";
        d.NUMERO_DOCUMENTO = "30111222";
        d.EsEventual = true;
        d.Aceptar = true;
    };
    w.Menu("mnu_ClienteEventual")->trigger();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(ivaOfrecida, "1");
    EXPECT_TRUE(comandos->ClienteEventual);
    EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010001");
    EXPECT_EQ(comandos->FNTC(), "TKFC");
    EXPECT_EQ(Valor("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'"),
              "Gonzalo O'Brien");
    EXPECT_EQ(Valor("SELECT CONDICIONIVA FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'").trimmed(),
              "5");

    // Cancelled: the flag is cleared, the stored customer stays.
    comandos->VentanaClienteEventual = [](workflow::DatosClienteEventual&) {};
    comandos->Command2_Click();
    EXPECT_FALSE(comandos->ClienteEventual);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'"),
              "Gonzalo O'Brien");
}

// The description labels follow their code boxes: a known code shows its
// description, an empty box "...", an unknown code is refused with the table.
TEST_P(Comandos, DescriptionLabelsFollowTheirCodes)
{
    auto& w = AbreCuenta105();
    auto* comandos = workflow::ComandosDe(w);
    auto* caja = w.txtfields().Agrega(new QLineEdit(&w), "CODIGO", "MA_CUENTAS");
    auto* etiqueta = new QLabel(&w);
    account::TabCuentaDe(w)->descripciones << etiqueta;
    etiqueta->setProperty("DataField", "Codigo");
    etiqueta->setProperty("Tag", "DESCRIPCION");
    caja->setText("112010001");
    EXPECT_TRUE(comandos->VerRelacion());
    EXPECT_EQ(etiqueta->text(), "Consumidor Final");
    caja->setText("");
    EXPECT_TRUE(comandos->VerRelacion());
    EXPECT_EQ(etiqueta->text(), "...");
    caja->setText("999' OR '1'='1");
    op.Responde(platform::ui::vbOK, "Codigo Inexistente, Tabla MA_CUENTAS");
    EXPECT_FALSE(comandos->VerRelacion());
    EXPECT_TRUE(w.Estado().mHayError);
    EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador...");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Comandos, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
