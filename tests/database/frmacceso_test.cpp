// The connection dialog and BASES.TXT, headless, on a real database.
#include "apoyo.h"

#include "database/frmacceso.h"
#include "platform/lib/funcionesgenerales.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using apoyo::ConMotor;
namespace ui = platform::ui;
using database::BasesRegistradas;

namespace {

// Drives the connection dialog without a person at the screen and checks what it leaves in its
// boxes, in the BASES.TXT list and in the connection object. Tests either build the dialog and
// click its buttons directly, or queue a window script in op that runs while the dialog is up. The
// order matters: BASES.TXT must be written before a dialog is built, and replies and scripts must
// be queued before the click or call that brings them up. The connection data in partes belong to
// the engine under test.
class Acceso : public ConMotor {
protected:
    // The text goes out byte for byte, so callers supply the \r\n line ends. The file closes when
    // f leaves scope, and a dialog built after the call reads it complete. A failed ASSERT returns
    // from this helper only, not from the test that called it.
    void EscribeBases(const QString& texto)
    {
        QFile f(BasesRegistradas::Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
};

TEST_P(Acceso, SinArchivoLaListaEstaVacia)
{
    FrmAcceso f;
    EXPECT_EQ(f.windowTitle(), QString("Control de Acceso"));
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_EQ(f.TxtUserId->text(), QString("Ingrese el usuario"));
    EXPECT_EQ(f.TxtDbName->text(), QString("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtServidor->text(), QString("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    // An ASSERT, because the itemText checks below need the three rows to exist.
    EXPECT_EQ(f.TxtPuerto->text(), QString("1433"));
    // The engines this program speaks.
    ASSERT_EQ(f.CboPlataformaDB->count(), 3);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), QString("SQL Server"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), QString("SQLite (archivo)"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(2), QString("PostgreSQL"));
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
}

TEST_P(Acceso, LaPrimeraConexionLlenaLasCajas)
{
    const QString cifrada = platform::lib::FuncionesGenerales::Encripta("VENTAS");
    // Three lines but two list rows: the middle one has only blank fields and is dropped. The last
    // field holds server and port, so SRV:1434 fills two boxes, while the second connection has a
    // bare x. The quotes around OTRA / X do not reach the list.
    EscribeBases("VENTAS / SRV,VENTAS,VENTAS," + cifrada + ",SRV:1434\r\n , ,,,\r\n\"OTRA / X\",OTRA,OTRA,,x\r\n");
    FrmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(1)->text(), QString("OTRA / X"));
    EXPECT_EQ(f.TxtServidor->text(), QString("SRV"));
    EXPECT_EQ(f.TxtPuerto->text(), QString("1434"));
    EXPECT_EQ(f.TxtDbName->text(), QString("VENTAS"));
    EXPECT_EQ(f.TxtUserId->text(), QString("Ingrese el usuario"));  // the load shows the prompt after
    EXPECT_EQ(f.Buscada().Password, QString("VENTAS"));
    // Typed so that the two empty checks at the end prove that choosing another row clears the
    // user and password.
    f.TxtUserId->setText("u");
    f.TxtUserPassword->setText("p");
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), QString("x"));
    EXPECT_EQ(f.TxtDbName->text(), QString("OTRA"));
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
}

TEST_P(Acceso, RegistrarUnaExistenteAvisa)
{
    EscribeBases("VENTAS / SRV,VENTAS,VENTAS,,srv:1433\r\n");
    const QString antes = LeeArchivo(BasesRegistradas::Ruta());
    FrmAcceso f;
    // Lower case on purpose: ventas on srv:1433 must be taken for the registered VENTAS / SRV, so
    // the file has to stay exactly as it was.
    f.TxtDbName->setText("ventas");
    f.TxtServidor->setText("srv:1433");
    op.Responde(ui::vbOK, "La conexion que intenta registrar ya existe ");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    EXPECT_EQ(LeeArchivo(BasesRegistradas::Ruta()), antes);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("Atencion"));

    // Accepting a registered one hides the dialog at once.
    f.TxtUserId->setText("ana");
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A registration whose connection fails says which server could not be
// reached and asks to check the user and password; nothing is registered.
TEST_P(Acceso, RegistrarSinConexionAvisaDelServidor)
{
    FrmAcceso f;
    f.TxtServidor->setText("SQLITE");
    // The folder does not exist and SQLite creates no folders, so the open fails on the spot, with
    // no network involved and whichever engine the suite is running.
    f.TxtDbName->setText("/no/existe/esta/carpeta/hotel.db");
    f.TxtUserId->setText("ana");
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    ASSERT_FALSE(op.Preguntas().isEmpty());
    const auto ultima = op.Preguntas().last();
    EXPECT_EQ(ultima.texto, QString("NO SE PUDO CONECTAR AL SERVIDOR SQLITE VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD "
                                    "INGRESADO"));
    EXPECT_EQ(ultima.titulo, QString("AVISO AL OPERADOR"));
    // The mask keeps only the icon bits of the message box style, so the check does not depend on
    // the buttons.
    EXPECT_EQ(ultima.botones & 0x70, static_cast<int>(ui::vbInformation));
    EXPECT_TRUE(LeeArchivo(BasesRegistradas::Ruta()).isEmpty());
}

TEST_P(Acceso, AceptarUnaNuevaLaRegistraSinClaveEnClaro)
{
    FrmAcceso f;
    f.TxtServidor->setText(partes.servidor);
    f.TxtDbName->setText(partes.base);
    f.TxtUserId->setText(partes.usuario.isEmpty() ? QString("ana") : partes.usuario);
    // The password must not be empty: every string contains the empty string, so the check below
    // that the line lacks it would fail for an engine without one.
    const QString clave = partes.clave.isEmpty() ? QString("secreto-no-usado") : partes.clave;
    f.TxtUserPassword->setText(clave);
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QStringList lineas = LeeArchivo(BasesRegistradas::Ruta()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1);
    const QStringList campos = BasesRegistradas::Campos(lineas[0]);
    QString servidor = partes.servidor.toUpper();
    servidor = servidor.left(servidor.indexOf(':') < 0 ? servidor.size() : servidor.indexOf(':'));
    EXPECT_EQ(campos[0], partes.base.toUpper() + " / " + servidor);
    EXPECT_EQ(campos[4], partes.servidor);
    EXPECT_FALSE(lineas[0].contains(clave));
    // The enciphered field holds the database name, not the password typed in the dialog.
    EXPECT_EQ(platform::lib::FuncionesGenerales::Desencripta(campos[3]), partes.base);
    EXPECT_EQ(f.lstBases->count(), 1);
}

TEST_P(Acceso, BaseVaciaEntregaElMensaje)
{
    DatosAcceso d;
    d.Servidor = "SRV";
    op.Ventana([](QObject* w) {
        auto* f = qobject_cast<FrmAcceso*>(w);
        f->TxtDbName->setText("");
        f->TxtUserId->setText("ana");
        // Registers the heading made from the upper-case prompt before accepting, so that Accept
        // finds the connection already listed. The name handed back is still the prompt in its own
        // case.
        BasesRegistradas::RegistrarConexion("INGRESE EL NOMBRE DE LA BASE DE DATOS / SRV", "x", "x", "x", "SRV");
        f->bcAceptar_Click();
        return 1;
    }, "frmAcceso");
    CorreFrmAcceso(d);
    EXPECT_TRUE(d.Aceptar);
    EXPECT_EQ(d.DbName, QString("ingrese el nombre de la base de datos"));
    EXPECT_EQ(d.Servidor, QString("SRV"));
    EXPECT_EQ(d.Plataforma, 0);
}

// Every engine needs a user: an empty user box, or its untouched prompt, is
// refused and the dialog stays.
TEST_P(Acceso, UsuarioVacioRechazado)
{
    for (const QString& usuario : {QString(), QString("   "), QString("Ingrese el usuario")}) {
        FrmAcceso f;
        f.TxtServidor->setText("SQLITE");
        f.TxtDbName->setText("hotel.db");
        f.TxtUserId->setText(usuario);
        op.Responde(ui::vbOK, "Debe ingresar el nombre de usuario");
        QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
        EXPECT_FALSE(f.Aceptar) << usuario.toStdString();
        // A dialog that was not closed also reports Rejected, so this says it was not accepted,
        // not that it was cancelled.
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // One reply was queued per round; none left over means that each of the three user texts
    // brought up the message.
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(LeeArchivo(BasesRegistradas::Ruta()).isEmpty());
}

// The dialog opens on the engine of the server name, and the engine chosen
// becomes the server name that selects it.
TEST_P(Acceso, LaPlataformaEligeElMotor)
{
    struct Caso {
        QString servidor;
        int detectada;   // the engine the dialog opens on
        int plataforma;  // the engine chosen
        QString resultado;
    };
    // The engine numbers are not the combo's row numbers: SQLite is 2 here but sits in row 1.
    // Choosing 3 puts pg: before servidor-pg but does not double an existing prefix; choosing 2
    // replaces the name otro altogether.
    const Caso casos[] = {
        {"SRV01", 0, 0, "SRV01"},
        {"SQLITE", 2, 2, "SQLITE"},
        {"pg:127.0.0.1:5432", 3, 3, "pg:127.0.0.1:5432"},
        {"servidor-pg", 0, 3, "pg:servidor-pg"},
        {"otro", 0, 2, "SQLITE"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.servidor.toStdString());
        EXPECT_EQ(database::PlataformaDeServidor(caso.servidor), caso.detectada);
        DB_Dll db;
        db.gServidor = caso.servidor;
        // Takes the place of the dialog window and accepts at once. Only the resulting server name
        // is checked, not whether a connection opens.
        db.DialogoAcceso = [&caso](DatosAcceso& d) {
            d.Plataforma = caso.plataforma;
            d.UserId = "ana";
            d.Aceptar = true;
        };
        db.OpenServerADODB(true, adodb::adUseClient, QString(), false, false);
        EXPECT_EQ(db.gServidor, caso.resultado);
    }
}

TEST_P(Acceso, ElPasoDelDialogoDeOpenServerADODB)
{
    DB_Dll& db = gDB();
    db.gServidor = partes.servidor;
    db.gUsuario = partes.usuario.isEmpty() ? QString("ana") : partes.usuario;
    // The script leaves the user box alone, as the user was set in gUsuario beforehand, and checks
    // that the server arrived from gServidor.
    op.Ventana([&](QObject* w) {
        auto* f = qobject_cast<FrmAcceso*>(w);
        EXPECT_EQ(f->TxtServidor->text(), partes.servidor);
        f->TxtDbName->setText(partes.base);
        f->TxtUserPassword->setText(partes.clave);
        BasesRegistradas::RegistrarConexion(partes.base.toUpper() + " / " + partes.servidor.toUpper().section(':', 0, 0),
                                            partes.base, partes.base, partes.base, partes.servidor);
        f->bcAceptar_Click();
        return 1;
    }, "frmAcceso");
    db.OpenServerADODB(true, adodb::adUseClient, QString(), false, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gDBName, partes.base);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // Cancelling: nothing opens.
    db.gCnn.Close();
    op.Ventana([](QObject* w) {
        qobject_cast<FrmAcceso*>(w)->bcCancelar_Click();
        return 0;
    }, "frmAcceso");
    db.OpenServerADODB(true, adodb::adUseClient, QString(), false, true);
    // The first pass left this flag true, so a cancelled dialog must also end with it cleared.
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
}

TEST_P(Acceso, EscapeCancela)
{
    FrmAcceso f;
    // Set beforehand so that the check below shows Escape clearing it, not merely its initial
    // value.
    f.Aceptar = true;
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

// Fields lose their quotes and outer blanks, and a short line is padded to five, which lets
// callers index up to field 4. The colon in e:1 is left for others to split.
TEST(BasesTxt, CamposConComillas)
{
    EXPECT_EQ(BasesRegistradas::Campos("\"A / B\", b ,c,d,e:1"), QStringList({"A / B", "b", "c", "d", "e:1"}));
    EXPECT_EQ(BasesRegistradas::Campos("solo"), QStringList({"solo", "", "", "", ""}));
}

// Runs each TEST_P above once per engine; the BasesTxt test needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Motores, Acceso, ::testing::ValuesIn(testsupport::Engines()), apoyo::NombreMotor);

}  // namespace
