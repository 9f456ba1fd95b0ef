// The waiters' passwords and the waiter dialog "MOZO" on the demo hotel,
// whose waiters 2 and 3 have the passwords 2222 and 3333 stored as hashes.
#include "tables/dialogs/mesas_fixture.h"

#include "lookup/tecladonum.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "tables/clavemozo.h"
#include "tables/dialogs/frmdatosmozo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageAuthenticationCode>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::ui;
using tables::ClaveMozo;
using tables::FrmDatosMozo;
using tables::ReglasMozo;

namespace {

class Mozo : public mesastest::MesasFixture {
protected:
    QString Guardada(const QString& mozo)
    {
        return Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'MOZO" + mozo + "_PASSWORD'");
    }
};

// Stored as a salted hash of the password in any letter case (blanks around
// it aside); a value kept in the clear is accepted once, in any case, and
// replaced by its hash.
TEST_P(Mozo, PasswordsAreHashedCheckedAndPlainOnesReplaced)
{
    EXPECT_TRUE(ClaveMozo::TieneClave("2"));
    EXPECT_FALSE(ClaveMozo::TieneClave("1"));
    const struct {
        const char* mozo;
        const char* tecleada;
        bool vale;
    } casos[] = {
        {"2", "2222", true}, {"2", " 2222 ", true}, {"2", "2223", false}, {"2", "", false},
        {"3", "3333", true}, {"3", "2222", false}, {"1", "", true},       {"1", "  ", true},
        {"1", "1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ClaveMozo::Comprueba(c.mozo, c.tecleada), c.vale) << c.mozo << " / '" << c.tecleada << "'";

    Cfg("MOZO3_PASSWORD", "Clave7");
    EXPECT_FALSE(ClaveMozo::Comprueba("3", "clave8"));
    EXPECT_EQ(Guardada("3"), "Clave7");
    EXPECT_TRUE(ClaveMozo::Comprueba("3", "cLAVE7"));
    EXPECT_TRUE(ClaveMozo::EsHash(Guardada("3"))) << Guardada("3").toStdString();
    EXPECT_FALSE(Guardada("3").contains("Clave7"));
    EXPECT_TRUE(ClaveMozo::Comprueba("3", "Clave7"));
    EXPECT_TRUE(ClaveMozo::Comprueba("3", " CLAVE7 "));
    EXPECT_FALSE(ClaveMozo::Comprueba("3", "Clave 7"));

    // Two hashes of one password differ (salt); an empty password removes it.
    ClaveMozo::Establece("1", "abc");
    const QString primera = Guardada("1");
    ClaveMozo::Establece("1", "abc");
    EXPECT_NE(primera, Guardada("1"));
    EXPECT_TRUE(ClaveMozo::Comprueba("1", "abc"));
    EXPECT_TRUE(ClaveMozo::Comprueba("1", "ABC"));
    EXPECT_FALSE(ClaveMozo::Comprueba("1", "abd"));
    ClaveMozo::Establece("1", "");
    EXPECT_FALSE(ClaveMozo::TieneClave("1"));
}

// A hash stored before letter case was folded (PBKDF2-SHA256 of the
// password as typed) proves that password in its own case once; it is then
// stored folded and any case proves it.
TEST_P(Mozo, AnUnfoldedHashIsAcceptedOnceAndStoredFolded)
{
    const QByteArray sal("0123456789abcdef");
    const QByteArray clave("Clave7");
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, clave);
    mac.addData(sal + QByteArray::fromHex("00000001"));
    QByteArray u = mac.result(), t = u;
    for (int i = 1; i < 1000; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < t.size(); ++j)
            t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    const QString guardada = "PBKDF2-SHA256$1000$" + QString::fromLatin1(sal.toBase64()) + "$"
        + QString::fromLatin1(t.toBase64());
    Cfg("MOZO3_PASSWORD", guardada);
    ASSERT_TRUE(ClaveMozo::EsHash(guardada));
    EXPECT_FALSE(ClaveMozo::Comprueba("3", "clave8"));
    EXPECT_EQ(Guardada("3"), guardada);
    EXPECT_TRUE(ClaveMozo::Comprueba("3", "Clave7"));
    EXPECT_NE(Guardada("3"), guardada);
    EXPECT_TRUE(ClaveMozo::EsHash(Guardada("3")));
    EXPECT_TRUE(ClaveMozo::Comprueba("3", "CLAVE7"));
}

TEST_P(Mozo, Acceptance)
{
    ReglasMozo r;
    EXPECT_FALSE(r.Aceptar("", "2222"));
    EXPECT_TRUE(op.Preguntas().isEmpty());
    op.Responde(vbOK, "El codigo de Mozo ingresado (9) no existe. Ingrese un codigo correcto.");
    EXPECT_FALSE(r.Aceptar("9", ""));
    bool foco = false;
    op.Responde(vbOK, "La contraseña ingresada para el mozo 2 no es correcta.");
    EXPECT_FALSE(r.Aceptar("2", "2223", &foco));
    EXPECT_TRUE(foco);
    op.Responde(vbOK, "La contraseña ingresada para el mozo 1 no es correcta.");
    EXPECT_FALSE(r.Aceptar("1", "x", &foco));
    EXPECT_FALSE(foco);
    EXPECT_TRUE(r.Mozo.isEmpty());
    EXPECT_TRUE(r.Aceptar("2", "2222"));
    EXPECT_EQ(r.Mozo, "2");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al Operador");
}

// Changing asks the current password (masked) and the new one twice, each
// compared in any letter case; every Yes starts again from the current one.
// A first password needs an existing waiter; any user may set it.
TEST_P(Mozo, PasswordChangeDialogue)
{
    op.Escribe("mala", "Ingrese la contraseña actual para el mozo 2")
        .Responde(vbYes, "La contraseña actual no es correcta. ¿Volver a ingresar?")
        .Escribe("2222", "contraseña actual")
        .Escribe("", "Ingrese la nueva contraseña")
        .Responde(vbNo, "No ha ingresado una contraseña valida. ¿Reintentar?");
    ReglasMozo::CambiarContrasena(" 2 ");
    EXPECT_TRUE(ClaveMozo::Comprueba("2", "2222"));

    op.Escribe("2222").Escribe("4444").Escribe("4445", "Repita la nueva contraseña")
        .Responde(vbYes, "Las contraseñas no coinciden. ¿Reintentar?")
        .Escribe("2222").Escribe("4444").Escribe("4444")
        .Responde(vbOK, "Contraseña establecida correctamente");
    ReglasMozo::CambiarContrasena("2");
    EXPECT_TRUE(ClaveMozo::Comprueba("2", "4444"));
    EXPECT_FALSE(ClaveMozo::Comprueba("2", "2222"));

    op.Escribe("4444").Escribe("Nueva5").Escribe("NUEVA5", "Repita la nueva contraseña")
        .Responde(vbOK, "Contraseña establecida correctamente");
    ReglasMozo::CambiarContrasena("2");
    EXPECT_TRUE(ClaveMozo::Comprueba("2", "nueva5"));

    op.Responde(vbOK, "El codigo de Mozo ingresado (9) no existe");
    ReglasMozo::CambiarContrasena("9");
    op.Responde(vbOK, "El codigo de Mozo ingresado () no existe");
    ReglasMozo::CambiarContrasena("");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave IN ('MOZO9_PASSWORD', 'MOZO_PASSWORD')"), "0");
    op.Escribe("  ", "Ingrese la contraseña para el mozo 1")
        .Responde(vbYes, "¿Desea ingresarla nuevamente?")
        .Escribe("1111")
        .Responde(vbOK, "Contraseña establecida correctamente");
    ReglasMozo::CambiarContrasena("1");
    EXPECT_TRUE(ClaveMozo::Comprueba("1", "1111"));

    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    for (const Pregunta& p : op.Preguntas())
        EXPECT_NE(p.tipo, "InputBox") << "a password typed in the clear: " << p.texto.toStdString();
}

// The window: the list of waiters, the chosen one's name and photo, the
// keypad into the active box, acceptance and the close box.
TEST_P(Mozo, WindowChoosesAndProvesTheWaiter)
{
    QTemporaryDir programa;
    platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
    ASSERT_TRUE(QDir(programa.path()).mkpath("fotos"));
    QImage foto(20, 30, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    ASSERT_TRUE(foto.save(programa.filePath("fotos/mozo2.png")));
    Ejecuta("UPDATE V_TA_VENDEDORES SET IMAGEN = '../secreto.png' WHERE IDVENDEDOR = '   3'");

    op.Ventana([&](QObject* o) {
        auto* d = qobject_cast<FrmDatosMozo*>(o);
        EXPECT_EQ(d->windowTitle(), "MOZO");
        EXPECT_EQ(d->LstMozos->count(), 3);
        EXPECT_EQ(d->LstMozos->item(1)->text(),
                  platform::lib::FuncionesGenerales::AlineaIzquierda("Lucia Fernandez", 100) + "   2");
        EXPECT_EQ(d->TxtClave->echoMode(), QLineEdit::Password);
        d->LstMozos_Click(2);
        EXPECT_EQ(d->TxtMozo->text(), "3");
        EXPECT_TRUE(d->Image1->pixmap().isNull());  // a name outside the photo folder shows nothing
        d->LstMozos_Click(1);
        EXPECT_EQ(d->TxtMozo->text(), "2");
        EXPECT_EQ(d->LblMozo->text(), "Lucia Fernandez");
        EXPECT_FALSE(d->Image1->pixmap().isNull());
        // The keypad types into the password box.
        d->show();
        d->activateWindow();
        d->TxtClave->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(d->UCTecladoNum1->CmbBoton[2], Qt::LeftButton);
        EXPECT_EQ(d->TxtClave->text(), "2222");
        d->cmdAceptar->click();
        return d->result();
    });
    EXPECT_EQ(FrmDatosMozo::Muestra(""), "2");

    // Wrong password, then the close box: no waiter.
    op.Ventana([&](QObject* o) {
        auto* d = qobject_cast<FrmDatosMozo*>(o);
        EXPECT_EQ(d->TxtMozo->text(), "3");
        d->TxtClave->setText("2222");
        d->cmdAceptar->click();
        d->close();
        return d->result();
    });
    op.Responde(vbOK, "La contraseña ingresada para el mozo 3 no es correcta.");
    EXPECT_EQ(FrmDatosMozo::Muestra("3"), "");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
}

// The account's waiter check asks the dialog for a waiter with a password
// once per account and remembers the waiter, never the password.
TEST_P(Mozo, AccountWaiterCheckUsesTheDialog)
{
    auto& w = AbreCuenta5();
    auto* campos = account::CamposDe(w);
    ASSERT_TRUE(campos);
    EXPECT_EQ(campos->mPassMozo, "1");  // the stored account's waiter
    const auto escribe = [&](const char* clave, bool cancela) {
        op.Ventana([clave, cancela](QObject* o) {
            auto* d = qobject_cast<FrmDatosMozo*>(o);
            EXPECT_EQ(d->TxtMozo->text(), "3");
            d->TxtClave->setText(QString::fromLatin1(clave));
            d->cmdAceptar->click();
            if (cancela)
                d->cmdCancelar->click();
            return d->result();
        });
    };
    escribe("2222", true);
    op.Responde(vbOK, "La contraseña ingresada para el mozo 3 no es correcta.")
        .Responde(vbOK, "Debe informar la clave del mozo 3");
    EXPECT_FALSE(Valida(w, "Mozo", "3"));
    EXPECT_TRUE(campos->mPassMozo.isEmpty());

    escribe("3333", false);
    EXPECT_TRUE(Valida(w, "Mozo", "3"));
    EXPECT_EQ(campos->mPassMozo, "3");
    EXPECT_TRUE(Valida(w, "Mozo", "3"));  // not asked again
    for (QLineEdit* caja : w.findChildren<QLineEdit*>())
        EXPECT_FALSE(caja->text().contains("3333"));

    // The waiter button: the dialog's waiter goes into the account.
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<FrmDatosMozo*>(o);
        d->TxtMozo->setText("2");
        d->TxtClave->setText("2222");
        d->cmdAceptar->click();
        return d->result();
    });
    workflow::ComandosDe(w)->CmdMozos_Click();
    EXPECT_EQ(w.txtfields().Texto("Mozo"), "2");
    EXPECT_EQ(campos->mPassMozo, "2");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Mozo, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
