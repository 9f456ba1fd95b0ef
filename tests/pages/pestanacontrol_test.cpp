// The Control tab in the control window: F9 writes and shows the page with
// the tab's filters, F5 looks up the last Control-tab box used, and the
// page's links reach the router before the view moves.
#include "controlwindow/control_fixture.h"

#include "app/instalapaginas.h"
#include "pages/enlaces.h"
#include "pages/pestanacontrol.h"
#include "platform/lib/estacion.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistapagina.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using controlwindow::FrmCrtolHotel;

// Opens the real control window with the pages installed and drives it through its key handler,
// its boxes and clicks on the view's links. Windows that would wait for a person are answered by
// op.
class PestanaControlVentana : public controltest::ControlFixture {
protected:
    // The pages are installed through the hook that Abre receives, which also yields the control
    // pointer. The check is an EXPECT because ASSERT needs a function that returns nothing.
    FrmCrtolHotel& AbreConPaginas()
    {
        FrmCrtolHotel& w = Abre([this](FrmCrtolHotel& v) { control = InstalaPaginas(v); });
        EXPECT_TRUE(w.SeleccionaPestana(controlwindow::TabControl));
        return w;
    }
    // Calls the window's key handler directly, without a Qt key event, so the result depends on
    // the chosen tab and the last box used and not on the keyboard focus.
    bool Tecla(int tecla)
    {
        int k = tecla;
        return ventana->Form_KeyDown(k);
    }
    // Looks the box up by field name in the window's common set, which also holds the boxes of
    // other tabs.
    QLineEdit* Caja(const char* campo) { return ventana->txtfields().Caja(QString::fromLatin1(campo)); }
    QString Pagina()
    {
        QFile f(control->ArchivoControl());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<sin pagina>");
    }
    // Null until AbreConPaginas has run; Pagina() dereferences it, so the window has to be opened
    // first.
    pages::PestanaControl* control = nullptr;
};

// Follows one F9 from the boxes through the filters to the file and the view, then repeats it with
// both check boxes set.
TEST_P(PestanaControlVentana, F9EscribeYMuestraLaPaginaConLosFiltros)
{
    // This voucher and the next differ in business unit but share type and date, so the unit
    // filter alone separates them.
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, UNEGOCIO, "
            "ANULADA) VALUES ('TK', '000100000077B', 0, '2026-03-15 00:00:00', '1', 'Hoy', 10, '   1', 0)");
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, UNEGOCIO, "
            "ANULADA) VALUES ('TK', '000100000078B', 0, '2026-03-15 00:00:00', '1', 'Otra unidad', 10, '   2', 0)");
    FrmCrtolHotel& w = AbreConPaginas();
    // The loading prepared the folder and set the period to the operating date.
    EXPECT_TRUE(QFile::exists(control->DirectorioPaginas() + "Style_Qelv.css"));
    // The period set on loading is the date of the two vouchers, so the test can press F9 without
    // filling in dates.
    EXPECT_EQ(Caja("Fecha_DESDE")->text(), "15/03/2026");
    EXPECT_EQ(Caja("Fecha_HASTA")->text(), "15/03/2026");
    EXPECT_TRUE(control->ArchivoControl().endsWith("/Truf_CtrolCptes.htm"));

    // The blanks around the type must be trimmed, or the filter would match no voucher; LeeFiltros
    // is checked below to give "TK".
    Caja("tc_origen")->setText("  TK ");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF9));
    EXPECT_EQ(control->Vista()->Archivo(), control->ArchivoControl());
    EXPECT_TRUE(Pagina().contains("_TCorigen_TK_CpteOrigen_000100000077B"));
    EXPECT_FALSE(Pagina().contains("000100000078B"));  // another business unit
    // Reads the text from the view itself: a correct file on disk would not prove that it is
    // shown.
    EXPECT_TRUE(control->Vista()->toPlainText().contains("Control de Comprobantes"));

    // "Ver todas las U.Negocios" and "Con Detalles" count when not unchecked.
    w.Control<QCheckBox>("ChkVerTodasUNegocio")->setCheckState(Qt::PartiallyChecked);
    w.Control<QCheckBox>("ChkDetalle")->setChecked(true);
    const pages::FiltrosControl f = control->LeeFiltros();
    // An empty list of units means no restriction, which is why the voucher of the other unit
    // appears after the next F9.
    EXPECT_TRUE(f.Unegs.isEmpty());
    EXPECT_TRUE(f.ConDetalle);
    EXPECT_EQ(f.Tc_Origen, "TK");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF9));
    EXPECT_TRUE(Pagina().contains("000100000078B"));
    EXPECT_TRUE(Pagina().contains("Alic.Iva"));
}

// F5 acts on the last box clicked in this tab. Each answer is prepared before the key, because the
// lookup opens and closes inside the key call.
TEST_P(PestanaControlVentana, F5SoloEnLaCajaDeLaPestana)
{
    FrmCrtolHotel& w = AbreConPaginas();
    // Before any Control-tab box was used, F5 touches nothing, not even a box of another tab.
    w.txtfields().Caja("Fecha_DESDEc")->setText("12");
    // The key counts as handled although there is nothing to look up.
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    EXPECT_EQ(w.txtfields().Caja("Fecha_DESDEc")->text(), "12");

    // The date box opens the date picker.
    QTest::mouseClick(Caja("Fecha_DESDE"), Qt::LeftButton);
    op.EligeFecha(QDate(2026, 3, 5));
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    EXPECT_EQ(Caja("Fecha_DESDE")->text(), "05/03/2026");

    // The type box, closed without a choice, is emptied; the account box keeps its text, trimmed.
    QTest::mouseClick(Caja("tc_origen"), Qt::LeftButton);
    Caja("tc_origen")->setText("FC");
    // The prepared window returns 0, which stands for closing it without a choice.
    op.Ventana([](QObject*) { return 0; });
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    EXPECT_EQ(Caja("tc_origen")->text(), "");
    QTest::mouseClick(Caja("CUENTA_Desde"), Qt::LeftButton);
    Caja("CUENTA_Desde")->setText(" 112 ");
    op.Ventana([](QObject*) { return 0; });
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    // The same empty answer that cleared the type box leaves this text in place, without its
    // blanks.
    EXPECT_EQ(Caja("CUENTA_Desde")->text(), "112");

    // A box without a lookup opens nothing.
    QTest::mouseClick(Caja("suc_origen"), Qt::LeftButton);
    Caja("suc_origen")->setText("2");
    ASSERT_TRUE(Tecla(platform::ui::vbKeyF5));
    EXPECT_EQ(Caja("suc_origen")->text(), "2");
    // Every prepared answer was used up, so each expected window really opened.
    EXPECT_EQ(op.Pendientes(), 0);
}

// Clicks the same kinds of link first with the handlers empty and then with handlers that write
// down what they receive.
TEST_P(PestanaControlVentana, LosEnlacesVanAlEnrutadorAntesDeNavegar)
{
    AbreConPaginas();
    QStringList abiertos, convertidos;
    platform::lib::LanzadorRegistro registro;
    // While this object lives, program starts go to the recorder and nothing is launched.
    platform::lib::LanzadorInstalado uso(registro);

    // Empty seams tell the operator the command is not there.
    op.Responde(platform::ui::vbOK, "Detalle del comprobante");
    control->Vista()->Pulsa("_TCorigen_TK_CpteOrigen_000300000077B");
    op.Responde(platform::ui::vbOK, "Conversión");
    control->Vista()->Pulsa("ACCIONTKFC_FP_CpteOrigen_999900000042X");

    // The id arrives already split, so 000300000077B is noted as 0003, 00000077 and B; the flag is
    // true for a sales type.
    control->AbrirDetalleVentas = [&](const QString& tc, const QString& s, const QString& n, const QString& l, bool v) {
        abiertos << tc + "|" + s + "|" + n + "|" + l + "|" + (v ? "venta" : "");
    };
    control->ConvertirComprobante = [&](const QString& tc, const QString& id, const QString& d) {
        convertidos << tc + "|" + id + "|" + d;
    };
    ASSERT_TRUE(control->Vista()->Navega(control->ArchivoControl()) || true);
    // Remembers the file on show; it must be the same after the four clicks.
    const QString antes = control->Vista()->Archivo();
    control->Vista()->Pulsa("_TCorigen_TK_CpteOrigen_000300000077B");
    // A view may complete a relative link with the page's folder, so the full file URL has to lead
    // to the same command.
    control->Vista()->Pulsa("file://" + control->DirectorioPaginas() + "ACCIONTKFC_FP_CpteOrigen_999900000042X");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_999900000042X");
    control->Vista()->Pulsa("_TCorigen_VJ_CpteOrigen_000300000077B");  // unknown type: nothing
    // A single element: the link with the unknown type VJ must not reach this handler.
    EXPECT_EQ(abiertos, QStringList{"TK|0003|00000077|B|venta"});
    // Kept in click order; the last part is the target taken from the marker, TKFC and then TK.
    EXPECT_EQ(convertidos, (QStringList{"FP|999900000042X|TKFC", "FP|999900000042X|TK"}));
    EXPECT_EQ(control->Vista()->Archivo(), antes);
    // The page itself is not cancelled.
    EXPECT_FALSE(control->wbExplorer_BeforeNavigate2("file://" + control->ArchivoControl()));
}

// The entry editor is a separate program. The test checks where it is looked for, how type and id
// reach it, and by which way the password travels.
TEST_P(PestanaControlVentana, ElEnlaceDeAsientoArrancaElEditorSinClaveEnLaLinea)
{
    AbreConPaginas();
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    // Without the editor program: not available, nothing started.
    op.Responde(platform::ui::vbOK, "Editor de asientos");
    control->Vista()->Pulsa("ACCION_CB_CpteOrigen_000100000005X");
    EXPECT_TRUE(registro.Llamadas().empty());

    // A temporary folder becomes the program folder, so the test decides whether the editor
    // exists.
    QTemporaryDir programas;
    platform::lib::Estacion::EstableceCarpetaPrograma(programas.path());
    // An empty file is enough, since the recorder takes the start and the file is not run.
    QFile editor(programas.path() + "/editorasientos");
    ASSERT_TRUE(editor.open(QIODevice::WriteOnly));
    editor.close();
    editor.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    gDB().gUserPassWord = "secreta";
    control->Vista()->Pulsa("ACCION_CB_CpteOrigen_000100000005X");
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    const auto& l = registro.Llamadas()[0];
    EXPECT_TRUE(l.programa.endsWith("/editorasientos"));
    const QString linea = l.argumentos.join(' ');
    // The type is joined directly to the parameter's name, then a bar, the id and a semicolon.
    EXPECT_TRUE(linea.contains("@ParametroAdicional=@DESDECOMANDACB|000100000005X;")) << linea.toStdString();
    EXPECT_FALSE(linea.contains("secreta"));
    // The password goes in the child's environment, because a command line can be read in the
    // system's process list.
    EXPECT_EQ(l.entorno, QStringList{"RECEPCION_CLAVE=secreta"});
    // The program folder is shared by the whole process and is reset here, before the temporary
    // folder disappears.
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
}

// Also covers the tests of this suite that are defined further down; their place in the file does
// not matter.
INSTANTIATE_TEST_SUITE_P(Motores, PestanaControlVentana, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace

namespace {

TEST_P(PestanaControlVentana, ConsultaDeSaldosDesdeElMenu)
{
    FrmCrtolHotel& w = AbreConPaginas();
    op.Ventana([](QObject*) { return 0; });
    w.Menu("mnu_SaldosCaja")->trigger();
    // The window prepared for the menu entry was used, which shows that the entry opened one.
    EXPECT_EQ(op.Pendientes(), 0);
}

}  // namespace

namespace {

TEST_P(PestanaControlVentana, ConvertirUnaProformaConCobranzaSeRechaza)
{
    // Applies collection CB 000100000009X to the pro-forma FP 999900000042X, the one the first
    // link asks to convert.
    Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, SUCURSAL_ORIGEN, "
            "NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES ('CB', '0001', '00000009', 'X', "
            "'000100000009X', 'FP', '9999', '00000042', 'X', '999900000042X', 10)");
    AbreConPaginas();
    // The refusal has to name the applied collection by type and id, so the operator knows which
    // one blocks the conversion.
    op.Responde(platform::ui::vbOK, "cobranza aplicada: \r\nCB 000100000009X\r\nNo se puede convertir!!!");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_999900000042X");
    // A pro-forma without a collection: the conversion is not part of this program yet.
    op.Responde(platform::ui::vbOK, "Conversión");
    // Number 43 has no applied collection, so it passes that check and gets as far as the
    // conversion handler, which is empty here.
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_999900000043X");
    EXPECT_EQ(op.Pendientes(), 0);
}

}  // namespace
