// The reservation window headless on the demo hotel: a new reservation, a
// refused room, the field rules, the walk-in from the board, and the guests
// of an existing reservation.
#include "rooms_fixture.h"

#include "platform/lib/lanzador.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/frmhotelcargahuesped.h"
#include "rooms/frmhotelreservas.h"
#include "rooms/modhotel.h"
#include "rooms/reservas.h"
#include "startup/modglobal.h"

#include <QTest>
#include <QHeaderView>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

using namespace platform::ui;
using rooms::frmHotelReservas;
using roomstest::HotelFixture;

class Ventana : public HotelFixture {
protected:
    // Fills the holder (a recorded guest without reservations) and the
    // persons of the first room.
    static void Titular(frmHotelReservas& w, const QString& cantidad = "2")
    {
        w.txtfields.SetTexto("NroDocumento", "30555666");
        w.CampoValida(w.txtfields.Caja("NroDocumento"));
        w.ConfirmaCelda(1, 2, cantidad);
    }
    // Room 9 for the nights of 18 and 19/12/2026, with its holder.
    static void Nueva(frmHotelReservas& w)
    {
        w.FhDesde = "18/12/2026";
        w.FhHasta = "19/12/2026";
        w.HabitacionSel = "9";
        w.Form_Load();
        Titular(w);
    }
};

TEST_P(Ventana, ReservaNuevaDesdeLaGrilla)
{
    frmHotelReservas w;
    w.FhDesde = "vie_18/12/2026";
    w.FhHasta = "19/12/2026";
    w.HabitacionSel = "9";
    w.Form_Load();
    ASSERT_FALSE(w.Error);
    EXPECT_EQ(w.windowTitle(), "Reserva de habitaciones");
    EXPECT_EQ(w.FhDesde, "18/12/2026");
    EXPECT_EQ(w.txtfields.Texto("FHDesde"), "18/12/2026");
    EXPECT_EQ(w.txtfields.Texto("HsDesde"), "10:01");
    EXPECT_EQ(w.txtfields.Texto("HsHasta"), "10:00");
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 0), "9");
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 1), "109");

    Titular(w);
    EXPECT_EQ(w.txtfields.Texto("Nombre"), "Javier Molina");
    EXPECT_EQ(w.lblprovincia->text(), "Mendoza");
    EXPECT_EQ(w.lblcondiva->text(), "Consumidor Final");
    EXPECT_EQ(w.lbltipodoc->text(), "DNI");
    w.MSFlexGrid2().AddItem("\t27888999\tMariela Rossi");
    w.optEstado[1]->setChecked(true);
    op.Responde(vbNo, "¿Desea imprimir el cupon de reserva?");
    w.UtilBel1_click("GRABAR");
    ASSERT_TRUE(w.pAceptar) << Mensajes().toStdString();
    const QString id = w.IdGrabada;
    EXPECT_EQ(id, Valor("SELECT MAX(IdReserva) FROM H_RESERVAS"));
    EXPECT_EQ(Valor("SELECT Estado FROM H_RESERVAS WHERE IdReserva = " + id).trimmed(), "CO");
    EXPECT_EQ(Valor("SELECT NroDocumento FROM H_RESERVAS WHERE IdReserva = " + id).trimmed(), "30555666");
    EXPECT_EQ(Valor("SELECT Cantidad FROM H_RESERVAS_DET WHERE IdReserva = " + id), "2");
    EXPECT_EQ(Valor("SELECT NroDocumento FROM H_RESERVAS_HUESPED WHERE IDRESERVA = " + id), "27888999");
    EXPECT_EQ(Estado("9"), "R");
    EXPECT_TRUE(modHotel::ReservaActivaHabitacion("9", "19/12/2026"));
    // The window is cleared for the next reservation, the names beside the
    // guest's codes too.
    EXPECT_EQ(w.txtfields.Texto("NroDocumento"), "");
    for (QLabel* l : {w.lblprovincia, w.lblcondiva, w.lbltipodoc})
        EXPECT_EQ(l->text(), "...");
    EXPECT_EQ(w.MSFlexGrid1().Rows(), 2);
    EXPECT_TRUE(w.optEstado[0]->isChecked());
}

// A known guest's document typed and left with Tab fills the guest as Enter
// does; a box left unchanged is not checked again.
TEST_P(Ventana, TabLlenaElHuespedComoEnter)
{
    frmHotelReservas w;
    w.FhDesde = "18/12/2026";
    w.FhHasta = "19/12/2026";
    w.HabitacionSel = "9";
    w.Form_Load();
    w.show();
    QLineEdit* doc = w.txtfields.Caja("NroDocumento");
    doc->setFocus();
    QTest::keyClicks(doc, "30555666");
    QTest::keyClick(doc, Qt::Key_Tab);
    EXPECT_EQ(w.txtfields.Texto("Nombre"), "Javier Molina");
    EXPECT_EQ(w.lblprovincia->text(), "Mendoza");
    EXPECT_FALSE(doc->hasFocus());
    w.txtfields.SetTexto("Nombre", "otro");
    doc->setFocus();
    QTest::keyClick(doc, Qt::Key_Tab);
    EXPECT_EQ(w.txtfields.Texto("Nombre"), "otro");
}

// REPORTE writes the reservation as the window shows it into a spreadsheet
// of the private folder and opens it; a file that cannot be written is
// reported and nothing is opened.
TEST_P(Ventana, ReporteEnUnaPlanilla)
{
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    frmHotelReservas w;
    Nueva(w);
    w.MSFlexGrid2().AddItem("\t27888999\tMariela Rossi");
    w.UtilBel1_click("REPORTE");
    const QString archivo = frmHotelReservas::ArchivoReporte();
    EXPECT_TRUE(archivo.endsWith("/pcc2.xlsx"));
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    EXPECT_EQ(registro.Llamadas()[0].documento, archivo);
    QProcess unzip;
    unzip.start("unzip", {"-p", archivo, "xl/sharedStrings.xml"});
    unzip.waitForFinished(-1);
    const QString textos = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* t : {"NroDocumento", "Javier Molina", "Mariela Rossi", "Habitación", "Provisoria"})
        EXPECT_TRUE(textos.contains(t)) << t << "\n" << textos.toStdString();

    ASSERT_TRUE(QFile::remove(archivo));
    ASSERT_TRUE(QDir().mkpath(archivo));   // a folder where the file goes
    op.Responde(vbOK, "No se puede escribir el archivo");
    EXPECT_FALSE(w.Reporte());
    EXPECT_EQ(registro.Llamadas().size(), 1u);
}

TEST_P(Ventana, HabitacionRechazadaAlCargar)
{
    const struct {
        const char* hab;
        const char* mensaje;
    } casos[] = {
        {"8", "La habitacion no esta disponible en el periodo indicado."},
        {"77", "La habitacion ingresada no existe."},
    };
    for (const auto& c : casos) {
        frmHotelReservas w;
        w.FhDesde = "21/12/2026";
        w.FhHasta = "22/12/2026";
        w.HabitacionSel = c.hab;
        op.Responde(vbOK, QString::fromUtf8(c.mensaje));
        w.Form_Load();
        EXPECT_TRUE(w.Error) << c.hab;
        EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 1), "");
    }
    // Without dates the window opens empty, without default hours.
    frmHotelReservas w;
    w.Form_Load();
    EXPECT_FALSE(w.Error);
    EXPECT_EQ(w.txtfields.Texto("HsDesde"), "");
}

TEST_P(Ventana, ReglasDeLosCampos)
{
    frmHotelReservas w;
    w.FhDesde = "18/12/2026";
    w.FhHasta = "19/12/2026";
    w.Form_Load();
    const struct {
        const char* campo;
        const char* texto;
        const char* mensaje;  // "" passes
    } casos[] = {
        {"Nombre", "  ", "Debe informar el nombre, es un dato obligatorio."},
        {"Telefonos", "", "Debe informar el telefono, es un dato obligatorio."},
        {"Nombre", "Ana", ""},
        {"Domicilio", "", ""},
        {"IdProvincia", "", ""},
        {"IdProvincia", " 3 ", ""},
        {"IdProvincia", "99", "La provincia ingresada no existe."},
        {"idCondIva", "9", "La condición de iva ingresada no existe."},
        {"TipoDocumento", "1", "El tipo de documento ingresado no existe."},
        {"NroDocumento", " ", "Debe informar el número de documento!"},
        {"FhHasta", "18/12/2026", "Verifique la Fecha Hasta, debe ser mayor a 18/12/2026 10:01"},
        {"FhHasta", "19/12/2026", ""},
        {"FhHasta", "32/12/2026", "La fecha ingresada no es válida"},
    };
    for (const auto& c : casos) {
        QLineEdit* caja = w.txtfields.Caja(c.campo);
        caja->setText(QString::fromUtf8(c.texto));
        const QString mensaje = QString::fromUtf8(c.mensaje);
        if (!mensaje.isEmpty())
            op.Responde(vbOK, mensaje);
        w.CampoValida(caja);
        EXPECT_EQ(w.mHayError, !mensaje.isEmpty()) << c.campo << " '" << c.texto << "'";
    }
    EXPECT_EQ(w.lblprovincia->text(), "...");
    w.txtfields.SetTexto("FhHasta", "19/12/2026");
    // Rooms grid: the operator names a room by its number (column 1), the
    // code goes into the hidden column 0; persons within the room's
    // capacity; a room twice.
    const struct {
        int columna;
        const char* texto;
        const char* mensaje;
    } celdas[] = {
        {2, "2", "Debe informar la habitación!"},
        {1, "9", "La habitacion ingresada no existe."},  // room 9's code; its number is 109
        {1, " ", "Debe informar la habitación!"},
        {1, "109", ""},
        {2, "3", "La cantidad de personas no puede superar la capacidad de la habitación!"},
        {2, "2", ""},
        {1, "109", "La habitacion 109 ya figura en la reserva."},
        {0, "9", "La habitacion 109 ya figura en la reserva."},
        {2, "", ""},   // empty persons pass while typing
        {0, "8", ""},  // free on these days
    };
    int fila = 1;
    for (const auto& c : celdas) {
        const QString mensaje = QString::fromUtf8(c.mensaje);
        if (!mensaje.isEmpty())
            op.Responde(vbOK, mensaje);
        const bool ok = w.ConfirmaCelda(fila, c.columna, c.texto);
        EXPECT_EQ(ok, mensaje.isEmpty()) << c.columna << " " << c.texto;
        if (ok && c.columna == 2)
            ++fila;
    }
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 0), "9");
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 1), "109");
    // Moving the entry date onto room 8's stay refuses it.
    w.txtfields.SetTexto("FhHasta", "21/12/2026");
    op.Responde(vbOK, "La habitacion 108 no esta disponible en el periodo indicado.");
    w.CampoValida(w.txtfields.Caja("FHDesde"));
    EXPECT_TRUE(w.mHayError);
}

TEST_P(Ventana, UnaReservaQueFallaNoSeDaPorGrabada)
{
    frmHotelReservas w;
    Nueva(w);
    // Another station books the room meanwhile.
    Reserva("9", "2026-12-18 12:00:00", "2026-12-18 18:00:00", "PR");
    const long reservas = Cuenta("H_RESERVAS");
    op.Responde(vbOK, "La habitacion 109 no esta disponible en el periodo indicado.");
    w.UtilBel1_click("GRABAR");
    EXPECT_FALSE(w.pAceptar);
    EXPECT_EQ(Cuenta("H_RESERVAS"), reservas);
    EXPECT_EQ(w.txtfields.Texto("NroDocumento"), "30555666");
    // A holder without a telephone is refused before anything is written.
    w.txtfields.SetTexto("NroDocumento", "40999888");
    w.txtfields.SetTexto("Nombre", "Nuevo");
    w.txtfields.SetTexto("Telefonos", "");
    op.Responde(vbOK, "Debe informar el telefono");
    w.UtilBel1_click("GRABAR");
    EXPECT_FALSE(w.pAceptar);
    EXPECT_EQ(w.lblproceso->text(), "La consulta del padrón no está disponible.");
}

// By keyboard: the grid shows the room by its number under whole captions;
// typing 107 and Enter puts room 7 in and moves on to its persons.
TEST_P(Ventana, HabitacionPorSuNumeroConElTeclado)
{
    frmHotelReservas w;
    w.FhDesde = "18/12/2026";
    w.FhHasta = "19/12/2026";
    w.Form_Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* v = w.vistaGrilla1;
    EXPECT_TRUE(v->isColumnHidden(0));
    EXPECT_EQ(v->model()->headerData(1, Qt::Horizontal).toString(), "Habitación");
    const QFontMetrics fm(v->horizontalHeader()->font());
    EXPECT_GE(v->columnWidth(2), fm.horizontalAdvance("Cantidad"));
    v->setFocus();
    QTest::keyClicks(v, "1");
    ASSERT_TRUE(w.txtEdit3->isVisible());
    QTest::keyClicks(w.txtEdit3, "07");
    QTest::keyClick(w.txtEdit3, Qt::Key_Return);
    EXPECT_FALSE(w.txtEdit3->isVisible());
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 0), "7");
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 1), "107");
    EXPECT_EQ(w.MSFlexGrid1().Col(), 2);
    QTest::keyClicks(v, "2");
    QTest::keyClick(w.txtEdit3, Qt::Key_Return);
    EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 2), "2");
    // The next row waits for a room's number.
    EXPECT_EQ(w.MSFlexGrid1().Row(), 2);
    EXPECT_EQ(w.MSFlexGrid1().Col(), 1);
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();

    // A guest that loads fills the names beside the short boxes without
    // narrowing any box, and the names show whole.
    QLineEdit* nombre = w.txtfields.Caja("Nombre");
    const int ancho = nombre->width();
    w.txtfields.SetTexto("NroDocumento", "30555666");
    w.CampoValida(w.txtfields.Caja("NroDocumento"));
    w.layout()->activate();
    EXPECT_EQ(w.lblcondiva->text(), "Consumidor Final");
    EXPECT_EQ(nombre->width(), ancho);
    for (QLabel* l : {w.lblprovincia, w.lblcondiva, w.lbltipodoc})
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
}

TEST_P(Ventana, OcuparDesdeElCuadro)
{
    rooms::VentanaReservasHotel ventana;
    rooms::CuadroHabitaciones cuadro;
    cuadro.FechaOperativa = roomstest::kFecha;
    cuadro.Reservas = &ventana;
    QStringList abiertas;
    cuadro.AbreCuenta = [&](const QString& h) {
        abiertas << h;
        return true;
    };
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    // The operator closes the window without saving: nothing happens.
    op.Ventana([](QObject* o) {
        static_cast<frmHotelReservas*>(o)->UtilBel1_click("CERRAR");
        return 0;
    });
    EXPECT_FALSE(cuadro.LvwDB_DblClick(cuadro.Indice("M9")));
    EXPECT_EQ(Estado("9"), "L");
    // A walk-in is proposed one night, the exit after the entry; its save
    // closes the window and the room's account opens.
    op.Ventana([this](QObject* o) {
        auto& w = *static_cast<frmHotelReservas*>(o);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Abrir habitacion");
        EXPECT_EQ(w.txtfields.Texto("FHDesde") + " " + w.txtfields.Texto("HsDesde"),
                  QString(roomstest::kFecha) + " 10:01");
        EXPECT_EQ(w.txtfields.Texto("FhHasta") + " " + w.txtfields.Texto("HsHasta"), "14/12/2026 10:00");
        Titular(w, "1");
        op.Responde(vbNo, "cupon");
        w.UtilBel1_click("GRABAR");
        EXPECT_TRUE(w.pAceptar);
        EXPECT_FALSE(w.isVisible());
        return w.result();
    });
    EXPECT_TRUE(cuadro.LvwDB_DblClick(cuadro.Indice("M9"))) << Mensajes().toStdString();
    EXPECT_EQ(abiertas, QStringList({"9"}));
    EXPECT_EQ(Estado("9"), "OC");
    EXPECT_TRUE(modHotel::ReservaActivaHabitacion("9", roomstest::kFecha));
}

TEST_P(Ventana, HuespedesDeUnaReserva)
{
    // The notice lists the holder's reservations not in progress: reservation
    // 2 is put a week ahead of the server's clock, whatever the day.
    const QDate desde = ModGlobal::FechaServidor().date().addDays(7);
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = " + adodb::IsoDateLiteral(QDateTime(desde, QTime(10, 1)))
            + ", FechaHoraHasta = " + adodb::IsoDateLiteral(QDateTime(desde.addDays(7), QTime(10, 0)))
            + " WHERE IdReserva = 2");
    rooms::VentanaReservasHotel ventana;
    QStringList cargados;
    op.Ventana([&](QObject* o) {
        auto& w = *static_cast<frmHotelReservas*>(o);
        EXPECT_EQ(op.Preguntas().last().titulo, "Aviso");
        EXPECT_FALSE(w.txtfields.Caja("Nombre")->isEnabled());
        EXPECT_EQ(w.txtfields.Texto("NroDocumento"), "25333444");
        EXPECT_EQ(w.txtfields.Texto("Nombre"), "Carolina Diaz");
        EXPECT_EQ(w.txtfields.Texto("FHDesde"), desde.toString("dd/MM/yyyy"));
        EXPECT_EQ(w.txtfields.Texto("HsHasta"), "10:00");
        EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 0), "8");
        EXPECT_EQ(w.MSFlexGrid1().TextMatrix(1, 1), "108");
        for (int r = 1; r < w.MSFlexGrid2().Rows(); ++r)
            cargados << w.MSFlexGrid2().TextMatrix(r, 1);
        // One guest removed, two added (one of them twice).
        w.MSFlexGrid2().MueveA(1, 1);
        op.Responde(vbYes, "¿Desea eliminar el huesped Mariela Rossi de la reserva actual?");
        w.cmdDelHuesped_Click();
        w.MSFlexGrid2().AddItem("\t33777888\tAna Castro");
        w.MSFlexGrid2().AddItem("\t35999111\tSofia Herrera");
        w.MSFlexGrid2().AddItem("\t33777888\tAna Castro");
        w.UtilBel1_click("GRABAR");
        EXPECT_TRUE(w.pAceptar);
        return w.result();
    });
    op.Responde(vbOK, "Hay reservas registradas con el número de documento 25333444");
    // Loading the holder announces the holder's reservations.
    ventana.ModificarPasajeros("2");
    EXPECT_EQ(cargados, QStringList({"27888999"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_HUESPED WHERE IDRESERVA = 2").toInt(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_RESERVAS_HUESPED WHERE IDRESERVA = 2 AND NRODOCUMENTO = '27888999'").toInt(), 0);
    EXPECT_EQ(Estado("8"), "R");
}

TEST_P(Ventana, VentanaDeHuespedes)
{
    Grilla huespedes(1, 3);
    rooms::FrmHotelCargaHuesped w(huespedes);
    w.txtfields.SetTexto("NroDocumento", "40111222");
    w.txtfields.SetTexto("Nombre", "Laura Paz");
    w.txtfields.SetTexto("Telefonos", "111");
    w.txtfields.SetTexto("IdProvincia", "3");
    ASSERT_TRUE(w.cmdGrabar_Click()) << Mensajes().toStdString();
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '40111222'"), "Laura Paz");
    EXPECT_EQ(Valor("SELECT IdProvincia FROM H_HUESPED WHERE NroDocumento = '40111222'"), "   3");
    ASSERT_EQ(huespedes.Rows(), 2);
    EXPECT_EQ(huespedes.TextMatrix(1, 1), "40111222");
    EXPECT_EQ(huespedes.TextMatrix(1, 2), "Laura Paz");
    EXPECT_EQ(w.txtfields.Texto("NroDocumento"), "");
    // A recorded guest fills the boxes; saved again it is updated, listed once.
    w.txtfields.SetTexto("NroDocumento", "40111222");
    w.CampoValida(w.txtfields.Caja("NroDocumento"));
    EXPECT_EQ(w.txtfields.Texto("Nombre"), "Laura Paz");
    EXPECT_EQ(w.lblprovincia->text(), "Cordoba");
    w.txtfields.SetTexto("Nombre", "Laura Paz Rey");
    ASSERT_TRUE(w.cmdGrabar_Click());
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '40111222'"), "Laura Paz Rey");
    EXPECT_EQ(huespedes.Rows(), 2);
    op.Responde(vbOK, "Debe informar el número de documento!");
    EXPECT_FALSE(w.cmdGrabar_Click());
}

// A guest's text fits its column on every engine: each box holds what its
// column stores (10,000 characters typed into the name keep its 100), a
// name that long reaching the save by another way is refused naming its
// field, never in the server's words, and the database itself refuses it
// as the server does (truncation, 8152), on the embedded file too.
TEST_P(Ventana, UnTextoLargoSeRechazaPorSuCampoEnCadaMotor)
{
    Grilla huespedes(1, 3);
    rooms::FrmHotelCargaHuesped w(huespedes);
    const QString largo(10000, QLatin1Char('x'));
    const std::pair<const char*, int> columnas[] = {
        {"NroDocumento", 20}, {"Nombre", 100}, {"Telefonos", 100}, {"Domicilio", 100},
        {"Localidad", 60},    {"CPostal", 10}, {"email", 100},
    };
    for (const auto& [campo, ancho] : columnas) {
        SCOPED_TRACE(campo);
        QLineEdit* caja = w.txtfields.Caja(campo);
        ASSERT_NE(caja, nullptr);
        caja->clear();
        caja->setFocus();
        QTest::keyClicks(caja, largo.left(ancho + 5));
        EXPECT_EQ(caja->text().size(), ancho);
    }
    w.txtfields.SetTexto("NroDocumento", "40111333");
    w.txtfields.SetTexto("Nombre", largo);
    ASSERT_TRUE(w.cmdGrabar_Click()) << Mensajes().toStdString();
    EXPECT_EQ(Valor("SELECT Nombre FROM H_HUESPED WHERE NroDocumento = '40111333'"), largo.left(100));

    rooms::DatosHuesped h;
    h.NroDocumento = "40111444";
    h.Nombre = largo;
    QString motivo;
    EXPECT_FALSE(rooms::Reservas::GrabaHuesped(gDB(), h, motivo));
    EXPECT_TRUE(motivo.startsWith("El campo Nombre tiene 10000 caracteres y admite hasta 100: no se grabó nada."))
        << motivo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_HUESPED WHERE NroDocumento = '40111444'"), "0");

    gDB().gCnn.errors().Clear();
    const adodb::Status st =
        gDB().gCnn.Execute("INSERT INTO H_HUESPED (NroDocumento, Nombre) VALUES ('40111444', '" + largo + "')");
    EXPECT_FALSE(st.ok());
    ASSERT_GT(gDB().gCnn.errors().Count(), 0);
    EXPECT_EQ(gDB().gCnn.errors().Item(0).NativeError, 8152) << gDB().gCnn.errors().Item(0).Description.toStdString();
    gDB().gCnn.errors().Clear();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_HUESPED WHERE NroDocumento = '40111444'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Motores, Ventana, ::testing::ValuesIn(testsupport::Engines()));
