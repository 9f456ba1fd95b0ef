/*
 * Checks the login dialog and the LoginUsuarios class against a real database, once for each
 * engine the test support lists. A test inserts its users, then builds the dialog, which fills its
 * list on construction, and accepts or cancels it. A successful login leaves the user and the cash
 * desk in the start-up context. Message boxes are answered by a scripted operator, so the expected
 * answers must be queued before the call that asks.
 */
#include "startup_fixture.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/frmlogin.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace ModGlobal;
using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// Adds to the shared database fixture a way to create users.
class LoginDialogo : public startuptest::BaseConFixture {
protected:
    // Stores the password enciphered, as the login expects to find it. The defaults make an
    // ordinary user of the system that the dialog lists; pass esGrupo or sistema to make one it
    // must leave out.
    void Usuario(const QString& nombre, const QString& clave, const QString& caja, int esGrupo = 0,
                 const QString& sistema = QStringLiteral("CN000PR"))
    {
        DB_Dll& db = gDB();
        const QString q = QStringLiteral("'");
        // All values go into a single arg call, which replaces the markers in one pass; a value
        // that itself contained %1 would not be expanded again.
        Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Password, IdCaja) VALUES (%1, %2, %3, %4, %5)")
                    .arg(db.SQLValue(nombre, q), db.SQLValue(sistema, q), QString::number(esGrupo),
                         db.SQLValue(FuncionesGenerales::Encripta(clave), q), db.SQLValue(caja, q)));
    }
};

// Users are inserted out of order to show that the list is sorted by name. CAJEROS is left out as
// a group and OTRO because it belongs to another system.
TEST_P(LoginDialogo, ListaSoloUsuariosDelSistema)
{
    Usuario(QStringLiteral("ZOE"), QStringLiteral("z"), QStringLiteral("   1"));
    Usuario(QStringLiteral("ANA"), QStringLiteral("a"), QStringLiteral("   2"));
    Usuario(QStringLiteral("CAJEROS"), QStringLiteral("g"), QStringLiteral("   1"), 1);
    Usuario(QStringLiteral("OTRO"), QStringLiteral("o"), QStringLiteral("   1"), 0, QStringLiteral("CN000ST"));
    // Must come after the inserts, since the list is already filled when the constructor returns.
    Frm_LoginV f;
    ASSERT_EQ(f.LstUsuarios->count(), 2);
    EXPECT_EQ(f.LstUsuarios->item(0)->text().trimmed(), QStringLiteral("ANA"));
    EXPECT_EQ(f.LstUsuarios->item(1)->text().trimmed(), QStringLiteral("ZOE"));
    EXPECT_EQ(f.LstUsuarios->currentRow(), 0);
}

TEST_P(LoginDialogo, ClaveEnCualquierMayusculaDaElUsuarioYSuCaja)
{
    // The desk is stored as "3" and must reach the context right-aligned in four characters, "
    // 3".
    Usuario(QStringLiteral("ANA"), QStringLiteral("Secreto"), QStringLiteral("3"));
    Frm_LoginV f;
    f.show();
    // a trailing blank counts and is refused; another password too
    op.Responde(ui::vbOK, QStringLiteral("Clave Incorrecta")).Responde(ui::vbOK, QStringLiteral("Clave Incorrecta"));
    // The password is compared without trimming, so this one differs from the stored "Secreto".
    f.txtContrasenia->setText(QStringLiteral("Secreto "));
    QTest::mouseClick(f.CmdAceptar, Qt::LeftButton);
    EXPECT_FALSE(f.OK);
    f.txtContrasenia->setText(QStringLiteral("Secret"));
    QTest::mouseClick(f.CmdAceptar, Qt::LeftButton);
    EXPECT_FALSE(f.OK);
    // A refused password leaves the dialog open for another try.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(op.Preguntas().value(0).titulo, QStringLiteral("Atención"));
    // another letter case is the same password; Enter in the box is Aceptar
    f.txtContrasenia->setText(QStringLiteral("sECRETO"));
    QTest::keyClick(f.txtContrasenia, Qt::Key_Return);
    EXPECT_TRUE(f.OK);
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(f.Usuario, QStringLiteral("ANA"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(startup::ctx().gUsuarioLogeado, QStringLiteral("ANA"));
    EXPECT_EQ(startup::ctx().gIdCaja, QStringLiteral("   3"));
    EXPECT_TRUE(f.txtContrasenia->text().isEmpty());  // the typed password does not stay behind
    // Both queued answers were used by the two refusals, and the accepted login asked nothing.
    EXPECT_EQ(op.Pendientes(), 0);
}

TEST_P(LoginDialogo, SinPedirClave)
{
    Usuario(QStringLiteral("ANA"), QStringLiteral("Secreto"), QStringLiteral("2"));
    Frm_LoginV f;
    // With this set the typed text is ignored, though the login still takes the user's desk from
    // the database.
    f.NoPideContra = true;
    f.txtContrasenia->setText(QStringLiteral("cualquier cosa"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(startup::ctx().gIdCaja, QStringLiteral("   2"));
}

TEST_P(LoginDialogo, SinUsuariosYCancelar)
{
    // A marker value: neither the failed acceptance nor the cancellation may replace the user
    // already logged in.
    startup::ctx().gUsuarioLogeado = QStringLiteral("PREVIO");
    Frm_LoginV f;
    EXPECT_EQ(f.LstUsuarios->count(), 0);
    op.Responde(ui::vbOK, QStringLiteral("No ha seleccionado un Usuario"));
    // The handler is called directly, which works without showing the dialog. With an empty list
    // there is no selection, so it warns and returns without accepting.
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(op.Preguntas().value(0).titulo, QStringLiteral("Contraseñas"));
    f.cmdCancelar_Click();
    EXPECT_TRUE(f.Cancelar);
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(startup::ctx().gUsuarioLogeado, QStringLiteral("PREVIO"));
}

TEST_P(LoginDialogo, NombreConApostrofo)
{
    Usuario(QStringLiteral("O'NEILL"), QStringLiteral("x"), QStringLiteral("1"));
    QString nombre;
    // The apostrophe has to survive both the insert and the lookup, and the name comes back as
    // stored.
    EXPECT_TRUE(LoginUsuarios(gDB()).Acepta(QStringLiteral("O'NEILL"), QStringLiteral("x"), false, nombre));
    EXPECT_EQ(nombre, QStringLiteral("O'NEILL"));
    op.Responde(ui::vbOK, QStringLiteral("Clave Incorrecta"));
    // The quotes must be taken as part of the name. If they ended the SQL text, the OR would hold
    // for every row; as a plain name it matches no user and the login is refused.
    EXPECT_FALSE(LoginUsuarios(gDB()).Acepta(QStringLiteral("x' OR '1'='1"), QString(), true, nombre));
}

// Where the database authenticates nobody, the start-up check takes the
// password in any letter case too, and still refuses another one.
TEST_P(LoginDialogo, ComprobacionDeArranqueSinDistinguirMayusculas)
{
    Usuario(QStringLiteral("ANA"), QStringLiteral("Secreto"), QStringLiteral("3"));
    const LoginUsuarios l(gDB());
    // The user name is matched in any letter case too.
    EXPECT_TRUE(l.ClaveCorrecta(QStringLiteral("ana"), QStringLiteral("SECRETO")));
    EXPECT_TRUE(l.ClaveCorrecta(QStringLiteral("ANA"), QStringLiteral("Secreto")));
    EXPECT_FALSE(l.ClaveCorrecta(QStringLiteral("ANA"), QStringLiteral("Secreto ")));
    // Ends in the digit zero instead of the letter o, so ignoring case doesn't make it equal.
    EXPECT_FALSE(l.ClaveCorrecta(QStringLiteral("ANA"), QStringLiteral("Secret0")));
}

// A stored value that does not decipher matches no password, the empty
// one included.
TEST_P(LoginDialogo, ClaveGuardadaIndescifrableNoCoincide)
{
    DB_Dll& db = gDB();
    int n = 0;
    for (const char* guardada : {"ZZ", "ABC", "no es cifra", "FF80"}) {
        const QString nombre = QStringLiteral("U%1").arg(++n);
        // Written directly instead of through Usuario, which would encipher the value and make it
        // readable again.
        Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Password) VALUES ('%1', 'CN000PR', 0, %2)")
                    .arg(nombre, db.SQLValue(QString::fromUtf8(guardada), QStringLiteral("'"))));
        op.Responde(ui::vbOK, QStringLiteral("Clave Incorrecta"));
        QString visto;
        // The empty password is the telling one: if a failed decipherment were treated as an empty
        // text, it would match here.
        EXPECT_FALSE(LoginUsuarios(db).Acepta(nombre, QString(), false, visto)) << guardada;
    }
    // Confirms the premise of the last value in the loop, that it is rejected when deciphered.
    ASSERT_FALSE(FuncionesGenerales::DesencriptaValido(QStringLiteral("FF80")));  // not a text once deciphered
}

INSTANTIATE_TEST_SUITE_P(Motores, LoginDialogo, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
