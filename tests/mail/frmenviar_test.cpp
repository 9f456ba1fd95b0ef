#include "startup/startup_fixture.h"

#include "mail/enviomail.h"
#include "mail/frmenviar.h"
#include "printing/correocomprobante.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

class FrmEnviarTest : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
};

// The footer page the mail is prepared with shows an accented company name
// as written.
TEST_P(FrmEnviarTest, LaPaginaDelPieMuestraElNombreConAcentos)
{
    Ejecuta("UPDATE TA_CONFIGURACION SET VALOR = 'Hostería Ñandú' WHERE CLAVE = 'NOMBRE'");
    mail::EnvioMail e;
    e.MostrarAntes = true;
    printing::GeneraPiePaginaHTML(e.ArchivoWeb);
    mail::FrmEnviar w(e);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.Navegador()->toPlainText().contains("Hostería Ñandú")) << w.Navegador()->toPlainText().toStdString();
}

TEST_P(FrmEnviarTest, TeclasAdjuntosYModoDeLaPagina)
{
    QFile pagina(temporal.path() + "/PiePag.htm");
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.write("<HTML><BODY><B>Hotel Demo</B></BODY></HTML>");
    pagina.close();

    mail::EnvioMail e;
    e.MostrarAntes = true;
    e.ArchivoWeb = pagina.fileName();
    e.Adjunto = "/tmp/a.pdf";
    e.Comentario = "Hola";
    mail::FrmEnviar w(e);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Formulario Envio de eMail");
    EXPECT_TRUE(w.Navegador()->isVisible());
    EXPECT_TRUE(w.Navegador()->toPlainText().contains("Hotel Demo"));
    EXPECT_TRUE(w.Comentario()->isVisible());
    EXPECT_FALSE(w.Mensaje()->isVisible());
    EXPECT_EQ(w.Comentario()->toPlainText(), "Hola");

    // Escape does not close it; F2 sends, and without a recipient says so.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    op.Responde(platform::ui::vbOK, "Debe informar la cuenta del destinatario");
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.Enviar()->isEnabled());

    // Files chosen in the dialog go after those in the box.
    op.EligeArchivo("/tmp/b.pdf");
    w.findChild<QPushButton*>("cmdBrowse")->click();
    EXPECT_EQ(w.Campo("Adjunto")->text(), "/tmp/a.pdf;/tmp/b.pdf");
    EXPECT_EQ(e.Adjunto, "/tmp/a.pdf;/tmp/b.pdf");
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmEnviarTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
