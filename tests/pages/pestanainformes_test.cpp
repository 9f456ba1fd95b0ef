// The report panel of "Informes" in the control window: its keys reach the
// real report engine, a report without a choice is refused, CONSULTAR gives
// the cash dates their date picker and CERRAR ends the program.
#include "controlwindow/control_fixture.h"

#include "app/instalapaginas.h"
#include "pages/pestanainformes.h"
#include "platform/report/dll_print.h"
#include "printing/disenos.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "support/textopdf.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using controlwindow::FrmCrtolHotel;

// Runs the panel against the real report engine, with copies of the report forms in a temporary
// program folder and two orders on consecutive days as data.
class PestanaInformesVentana : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The engine is shared by the process. Without the reset, a destination or print count
        // from an earlier test would carry over, and one test expects a count of 0.
        platform::report::ReiniciaMotorReportes();
        printing::RegistraDisenos();
        // Points the program at the temporary folder, into which the forms are copied next.
        platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
        for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"rp_truf*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
        // Order 501 is on the 15th and 502 on the 16th, so a report for the 15th alone shows
        // whether the date filter works.
        Ejecuta("INSERT INTO H_MV_HABITACION (IDHABITACION, IDRESERVA, COMANDA, FHOPERATIVA, MOZO, ESTADO) VALUES "
                "('   7', 1, 501, '2026-03-15 00:00:00', '   2', 'C')");
        Ejecuta("INSERT INTO H_MV_HABITACION (IDHABITACION, IDRESERVA, COMANDA, FHOPERATIVA, MOZO, ESTADO) VALUES "
                "('   8', 2, 502, '2026-03-16 00:00:00', '   2', 'C')");
    }
    // Gives back the shared state of this fixture first and then lets the base take down its own.
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        platform::report::ReiniciaMotorReportes();
        controltest::ControlFixture::TearDown();
    }
    FrmCrtolHotel& AbreEnInformes()
    {
        FrmCrtolHotel& w = Abre([](FrmCrtolHotel& v) { InstalaPaginas(v); });
        EXPECT_TRUE(w.SeleccionaPestana(controlwindow::TabInformes));
        // Found among the window's children; it stays null if the panel was not installed.
        informes = w.findChild<pages::PestanaInformes*>();
        return w;
    }
    bool Tecla(int tecla)
    {
        int k = tecla;
        return ventana->Form_KeyDown(k);
    }
    QTemporaryDir programa;
    pages::PestanaInformes* informes = nullptr;
};

// Both keys have to refuse, each with its own message, and the print count must stay at 0.
TEST_P(PestanaInformesVentana, SinReporteElegidoNoImprime)
{
    AbreEnInformes();
    ASSERT_NE(informes, nullptr);
    EXPECT_TRUE(informes->Frame3()->isHidden());
    op.Responde(platform::ui::vbOK, "Debe elegir el tipo de reporte");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF11));
    op.Responde(platform::ui::vbOK, "Debe elegir el tipo de reporte");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF12));
    EXPECT_EQ(platform::report::MotorReportes().Impresos(), 0);
}

// Prints one report to a PDF and reads its text back, then previews another with the same engine.
TEST_P(PestanaInformesVentana, ElReporteElegidoConSusFiltrosEnUnPdf)
{
    AbreEnInformes();
    // The apostrophe is doubled for the SQL text; the stored name has one, as the check on the
    // formula below expects.
    Cfg("NOMBRE", "Hotel O''Higgins");
    informes->OptTipo(0)->setChecked(true);
    informes->TxtInf().SetTexto("FHOPERATIVAD", "15/03/2026");
    informes->TxtInf().SetTexto("FHOPERATIVAH", "15/03/2026");
    auto& m = platform::report::MotorReportes();
    // Sends the report to a file, so neither a printer nor a preview window takes part.
    m.Destino = m.DestinoArchivo();
    m.ArchivoDestino = programa.path() + "/informe.pdf";
    ASSERT_TRUE(informes->Aceptar());
    const QString texto = testsupport::TextoPdf(m.ArchivoDestino);
    EXPECT_TRUE(texto.contains("Detalle de Ventas")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("501")) << texto.toStdString();
    // Order 502 is dated one day after the upper limit and must be missing.
    EXPECT_FALSE(texto.contains("502")) << texto.toStdString();
    // The company name reaches the engine as a literal, apostrophe and all.
    EXPECT_EQ(m.UltimoPedido().Formulas.Valor("empresa"), "Hotel O'Higgins");
    EXPECT_EQ(m.UltimoPedido().Formulas.Valor("NOMBREREP"), "Detalle de Ventas");
    EXPECT_EQ(m.AccionReporte, 25);

    // PANTALLA previews "Ventas por Artículo", restricted to the pending vouchers' lines.
    informes->OptTipo(4)->setChecked(true);
    // The preview waits for the operator, so its closing is arranged before F11 is pressed.
    op.Ventana([](QObject*) { return 0; }, "VistaPrevia");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF11));
    EXPECT_TRUE(m.UltimoPedido().Seleccion.Valor("V_MV_CPTEINSUMOS", "TC").has_value());
    // The mark of a report in progress must be down again once the preview has closed.
    EXPECT_FALSE(informes->AceptandoReporte());
}

TEST_P(PestanaInformesVentana, ConsultarDaLaFechaYCerrarTermina)
{
    FrmCrtolHotel& w = AbreEnInformes();
    // This box lies outside the report panel but is used while the Informes tab is chosen; the
    // click makes it the one F5 serves.
    QLineEdit* desde = w.txtfields().Caja("Fecha_DESDEc");
    QTest::mouseClick(desde, Qt::LeftButton);
    op.EligeFecha(QDate(2026, 3, 5));
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    EXPECT_EQ(desde->text(), "05/03/2026");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF4));
    // The fixture notes the call that ends the program, so the test goes on running and can check
    // it.
    EXPECT_TRUE(llamadas.contains("FinPrograma"));
}

INSTANTIATE_TEST_SUITE_P(Motores, PestanaInformesVentana, ::testing::ValuesIn(testsupport::Engines()));

// Tests the formula texts on their own, without window or database.
TEST(FormulasReporte, ApostrofesDuplicados)
{
    // Each value stands between single quotes inside its formula, so an apostrophe in it has to be
    // doubled: O'Hara becomes 'O''Hara'. A single one would end the text after the O.
    EXPECT_EQ(pages::FormulasReporteVentas("O'Hara", "Ventas"),
              (QStringList{"empresa = 'O''Hara'", "NOMBREREP= 'Ventas'", "Parametros = ' Fecha Desde - Hasta'"}));
}

}  // namespace
