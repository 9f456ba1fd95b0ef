#include "startup/startup_fixture.h"

#include "mail/enviomail.h"
#include "mail/frmenviar.h"
#include "printing/correocomprobante.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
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

// A page mailed for an account: the window opens (not modally) with the
// account's address, the login's sender, the page as message and
// attachment, and the mail pages' style sheet written.
TEST_P(FrmEnviarTest, UnaPaginaParaUnaCuentaAbreLaVentanaConSuCorreo)
{
    Ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('112010099', 'cliente@correo.test')");
    Ejecuta("UPDATE TA_USUARIOS SET EMAIL_USUARIO = 'caja@hotel.test' WHERE NOMBRE = 'admin'");
    gDB().gUsuario = "admin";
    QFile pagina(temporal.path() + "/estado.htm");
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.write("<HTML><BODY>\r\n<B>Estado de cuenta</B>\r\n</BODY></HTML>\r\n");
    pagina.close();

    EXPECT_FALSE(mail::EnviarMail_Especial("112010099", QString()));
    ASSERT_TRUE(mail::EnviarMail_Especial("112010099", pagina.fileName()));
    mail::FrmEnviar* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<mail::FrmEnviar*>(t); f && f->isVisible()) w = f;
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->Campo("Para")->text(), "cliente@correo.test");
    EXPECT_EQ(w->Campo("De")->text(), "caja@hotel.test");
    EXPECT_EQ(w->Campo("Adjunto")->text(), pagina.fileName() + ";");
    EXPECT_TRUE(w->Navegador()->toPlainText().contains("Estado de cuenta"));
    EXPECT_TRUE(QFile::exists(temporal.path() + "/Style_Qelv.css"));
    QPointer<mail::FrmEnviar> cerrada(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cerrada.isNull());

    // A page that cannot be read is told.
    op.Responde(platform::ui::vbOK, "No se pudo leer la página");
    EXPECT_FALSE(mail::EnviarMail_Especial("112010099", temporal.path() + "/no-existe.htm"));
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
