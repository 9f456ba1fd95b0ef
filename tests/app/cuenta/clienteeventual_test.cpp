// The occasional-customer window through the account tab's "Cliente
// Eventual": the register served on loopback, the account F2 finds or
// creates, the final consumer of F3, and the pending voucher's row.
#include "app/cuenta/cuenta_fixture.h"

#include "platform/lib/lanzador.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/serviciosreservas.h"
#include "support/servidorhttp.h"
#include "taxpayer/consultapadronafip.h"
#include "taxpayer/frmclieventual.h"
#include "taxpayer/padronafip.h"
#include "workflow/comandoscuenta.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using controlwindow::Comando;
using taxpayer::FrmCliEventual;
namespace ui = platform::ui;

namespace {

// Pendiente picks the voucher's row by this IDCOMPROBANTE together with TC = 'PE'.
const char kPendiente[] = "999900000001X";

// Builds the agency's JSON answer for one fixed person; only the taxes and the province vary.
// impuestos is spliced in raw, so it must already be a JSON array such as [30,32]. The blanks
// around the postal code matter: the window is expected to show 5501 without them.
QByteArray Respuesta(const QByteArray& impuestos, int provincia)
{
    return "{\"success\":true,\"data\":{\"idPersona\":20123456786,\"tipoClave\":\"CUIT\",\"nombre\":\"PEREZ JUAN\","
           "\"tipoDocumento\":\"DNI\",\"numeroDocumento\":\"12345678\",\"impuestos\":" + impuestos + ","
           "\"domicilioFiscal\":{\"direccion\":\"SAN MARTIN 100\",\"localidad\":\"GODOY CRUZ\",\"codPostal\":\" 5501 \","
           "\"idProvincia\":" + QByteArray::number(provincia) + "}}}";
}

class ClienteEventual : public cuentatest::CuentaFixture {
protected:
    void SetUp() override
    {
        cuentatest::CuentaFixture::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so it has to be checked
        // here before the rest is built on it.
        if (HasFatalFailure())
            return;
        // The server, the time limit and the registry pointer are set through free functions and
        // outlive the test object, so TearDown has to put back each of them.
        taxpayer::EstableceServidorPadron(servidor.Base());
        taxpayer::EstableceTiempoMaximoPadronMs(5000);
        rooms::EstablecePadron(&padron);
        // Heading of the customer accounts: the codes expected below are 112010 plus three digits,
        // as in 112010005.
        startup::ctx().gTituloClientes = QStringLiteral("112010");
    }
    void TearDown() override
    {
        // padron is a member and dies with the fixture, so the pointer to it is withdrawn first.
        rooms::EstablecePadron(nullptr);
        taxpayer::EstableceServidorPadron(QString());
        // Also undoes the 300 ms that one test sets halfway through its window.
        taxpayer::EstableceTiempoMaximoPadronMs(15000);
        cuentatest::CuentaFixture::TearDown();
    }
    // Runs "Cliente Eventual" with the window driven by `maneja`.
    void Usa(controlwindow::FrmCrtolHotel& w, std::function<void(FrmCliEventual&)> maneja)
    {
        // The handler is queued before the command runs, because the window opens and is driven
        // inside Ejecuta. That is also why the callbacks may capture the test's locals by
        // reference.
        op.Ventana(
            [maneja](QObject* o) {
                auto* f = qobject_cast<FrmCliEventual*>(o);
                if (!f)
                    return 0;
                f->show();
                // The window is the operator's: its boxes take the focus.
                QApplication::setActiveWindow(f);
                maneja(*f);
                // The result is whatever maneja left in the dialog, so each callback has to end by
                // accepting or cancelling the window.
                return f->result();
            },
            QStringLiteral("FrmCliEventual"));
        EXPECT_TRUE(w.Ejecuta(Comando::ClienteEventual));
        // The expectations inside maneja run only if the window opens. An unused handler still
        // counts in Pendientes, so a command that opened nothing fails here instead of passing
        // unnoticed.
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    QString Pendiente(const char* columna)
    {
        // The column name goes into the SQL text as it is, so pass only literal names. The value
        // is trimmed, so padding in the column does not affect the comparisons.
        return Valor(QStringLiteral("SELECT %1 FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '%2'")
                         .arg(QLatin1String(columna), QLatin1String(kPendiente)))
            .trimmed();
    }
    static QLineEdit* Caja(FrmCliEventual& f, const char* campo) { return f.Campos().Caja(QString::fromLatin1(campo)); }
    // The key goes straight to the named box, whichever box has the focus. Tests that depend on
    // the focus call setFocus first.
    static void Tecla(FrmCliEventual& f, Qt::Key k, const char* campo = "NUMERO_DOCUMENTO")
    {
        QTest::keyClick(Caja(f, campo), k);
    }

    // Each test gets a new fixture object, so the prepared answers and the count in Pedidos start
    // afresh.
    testsupport::ServidorHttpPrueba servidor;
    taxpayer::PadronAfip padron;
};

TEST_P(ClienteEventual, ElPadronLlenaLaVentanaYF2DaLaCuentaDeLaPersona)
{
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Respuesta("[30,32]", 3)});
    auto& w = AbreCuenta105();
    // Counted after the account is opened, so the difference shows only what the command itself
    // creates.
    const long cuentas = Cuenta("MA_CUENTAS");
    QString antes, detalleIva, detalleProvincia;
    Usa(w, [&](FrmCliEventual& f) {
        EXPECT_EQ(f.windowTitle(), "Cliente | Cliente Eventual");
        // The starting condition is 1, so the 4 seen after F7 can only come from the lookup.
        EXPECT_EQ(f.Campos().Texto("IVA"), "1");
        Caja(f, "NUMERO_DOCUMENTO")->setText("20-12345678-6");
        // F7 asks for the person by the digits alone: 20-12345678-6 is typed, the prepared path
        // ends in 20123456786, and the box is left without dashes.
        Tecla(f, Qt::Key_F7);
        EXPECT_EQ(f.Proceso(), "...");
        EXPECT_EQ(f.Campos().Texto("CONTACTO"), "PEREZ JUAN");
        EXPECT_EQ(f.Campos().Texto("CALLE"), "SAN MARTIN 100");
        EXPECT_EQ(f.Campos().Texto("LOCALIDAD"), "GODOY CRUZ");
        EXPECT_EQ(f.Campos().Texto("CPOSTAL"), "5501");
        EXPECT_EQ(f.Campos().Texto("NUMERO_DOCUMENTO"), "20123456786");
        EXPECT_EQ(f.Campos().Texto("PROVINCIA"), "4");  // the agency's 3
        EXPECT_EQ(f.Campos().Texto("IVA"), "4");
        EXPECT_EQ(f.Campos().Texto("DOCUMENTOTIPO"), "80");
        detalleIva = f.Detalle(3);
        detalleProvincia = f.Detalle(1);
        Tecla(f, Qt::Key_F2, "CONTACTO");
        EXPECT_TRUE(f.Aceptar);
        EXPECT_TRUE(f.isHidden());
    });
    EXPECT_EQ(detalleIva, "Exento");
    EXPECT_EQ(detalleProvincia, "Mendoza");
    // One request in all: F2 works from what F7 already brought and does not ask the agency again.
    EXPECT_EQ(servidor.Pedidos().size(), 1);
    // A new account of the person, and it is the voucher's.
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas + 1);
    EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010005");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '112010005'"), "PEREZ JUAN");
    EXPECT_EQ(Pendiente("NOMBRE"), "PEREZ JUAN");
    EXPECT_EQ(Pendiente("DOMICILIO"), "SAN MARTIN 100");
    EXPECT_EQ(Pendiente("CONDICIONIVA"), "4");
    EXPECT_EQ(Pendiente("DOCUMENTONUMERO"), "20123456786");
    EXPECT_EQ(Pendiente("DOCUMENTOTIPO"), "80");
    auto* comandos = workflow::ComandosDe(w);
    // The command's flag is down again once the window has been accepted; the cancelled case below
    // ends the same way.
    EXPECT_FALSE(comandos->ClienteEventual);

    // The same person again: found by the number, dashed or not.
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "NUMERO_DOCUMENTO")->setText("20-12345678-6");
        // A different name with the same number: the account is matched by document, so no new one
        // appears, and only the voucher takes the new name.
        Caja(f, "CONTACTO")->setText("Juan Perez");
        Tecla(f, Qt::Key_F2);
    });
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas + 1);
    EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010005");
    EXPECT_EQ(Pendiente("NOMBRE"), "Juan Perez");
}

// "Descargar constancia inscripcion" opens the agency's certificate of the
// tax id as typed with the desktop's program; nothing of the window changes.
TEST_P(ClienteEventual, LaConstanciaSeAbreConElProgramaDelEscritorio)
{
    platform::lib::LanzadorRegistro registro;
    // Declared after registro so that it is destroyed first and the installed launcher never
    // outlives the recorder it points to.
    platform::lib::LanzadorInstalado uso(registro);
    auto& w = AbreCuenta105();
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "NUMERO_DOCUMENTO")->setText("20-12345678-6");
        QTest::mouseClick(f.findChild<QPushButton*>("CmdConstancia"), Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Campos().Texto("NUMERO_DOCUMENTO"), "20-12345678-6");
        f.reject();
    });
    // Fatal, because the next line indexes the first call.
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    // The dashes stay in this address, unlike the F7 lookup, which sends the digits only.
    EXPECT_EQ(registro.Llamadas()[0].documento.toStdString(),
              (servidor.Base() + "/sr-padron/v1/constancia/20-12345678-6").toStdString());
}

// A server setting that names a local folder opens nothing: the status line
// says it is no web address.
TEST_P(ClienteEventual, LaConstanciaDeUnServidorQueNoEsWebNoAbreNada)
{
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    // Replaces the loopback address from SetUp before the window opens; TearDown clears it.
    taxpayer::EstableceServidorPadron(QStringLiteral("/home/operador/padron"));
    auto& w = AbreCuenta105();
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "NUMERO_DOCUMENTO")->setText("20-12345678-6");
        QTest::mouseClick(f.findChild<QPushButton*>("CmdConstancia"), Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Proceso(), "No es una dirección web: /home/operador/padron/sr-padron/v1/constancia/20-12345678-6");
        f.reject();
    });
    EXPECT_TRUE(registro.Llamadas().empty());
}

// Three ways for F7 to fail, each leaving its text in Proceso and the window's data untouched: a
// bad check digit, an error answer from the agency, and silence.
TEST_P(ClienteEventual, LasFallasDelPadronQuedanEnLaLineaDeEstado)
{
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20999999981"),
                      {404, "{\"success\":false,\"error\":{\"mensaje\":\"No existe persona con ese Id\"}}"});
    // The server takes this request and never answers, so only the time limit ends the wait.
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {.Callar = true});
    auto& w = AbreCuenta105();
    // The window takes a number that is not 8 digits long for type "1":
    // here that type is a tax id, whose check digit is tested.
    Ejecuta("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion, TipoDocumento) VALUES ('   1', 'CUIT', '   1')");
    const QString nombre = Pendiente("NOMBRE");
    QStringList estados;
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "CONTACTO")->setText("sin cambio");
        // Not a tax id: nothing is asked.
        Caja(f, "NUMERO_DOCUMENTO")->setText("20-12345678-0");
        // The check digit is wrong: weights 5,4,3,2,7,6,5,4,3,2 over 2012345678 add up to 148,
        // which leaves 5 modulo 11, and 11 - 5 = 6, not 0.
        Tecla(f, Qt::Key_F7);
        estados << f.Proceso();
        // The agency's message.
        Caja(f, "NUMERO_DOCUMENTO")->setText("20999999981");
        Tecla(f, Qt::Key_F7);
        // Two entries are added here, which makes four in all; the description of the VAT
        // condition stays at "..." because no data arrived.
        estados << f.Proceso() << f.Detalle(3);
        // No answer in time.
        taxpayer::EstableceTiempoMaximoPadronMs(300);
        Caja(f, "NUMERO_DOCUMENTO")->setText("20123456786");
        Tecla(f, Qt::Key_F7);
        // The wording for a timeout is not fixed, so the checks below only ask for some text other
        // than the idle "...".
        estados << f.Proceso();
        EXPECT_EQ(f.Campos().Texto("CONTACTO"), "sin cambio");
        Tecla(f, Qt::Key_Escape);
        EXPECT_FALSE(f.Aceptar);
    });
    ASSERT_EQ(estados.size(), 4);
    EXPECT_EQ(estados[0], "El Cuit Informado no es válido!");
    EXPECT_EQ(estados[1], "No existe persona con ese Id");
    EXPECT_EQ(estados[2], "...");
    EXPECT_FALSE(estados[3].isEmpty());
    EXPECT_NE(estados[3], "...");
    // The 404 and the silent request; the number with the bad check digit never left the window.
    EXPECT_EQ(servidor.Pedidos().size(), 2);
    // Cancelled: nothing reaches the voucher.
    EXPECT_EQ(Pendiente("NOMBRE"), nombre);
    EXPECT_FALSE(workflow::ComandosDe(w)->ClienteEventual);
}

TEST_P(ClienteEventual, F3UsaElConsumidorFinal)
{
    auto& w = AbreCuenta105();
    const long cuentas = Cuenta("MA_CUENTAS");
    // Configured: nothing is created, a blank account becomes the final consumer.
    w.txtfields().SetTexto("CUENTA", "");
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "NUMERO_DOCUMENTO")->setText("28123456");
        Caja(f, "CONTACTO")->setText("Laura");
        Tecla(f, Qt::Key_F3, "CONTACTO");
        EXPECT_TRUE(f.Aceptar);
        // F3 leaves the window without an account code; the final consumer's account shows up only
        // in the voucher's CUENTA afterwards.
        EXPECT_TRUE(f.gCodigo.isEmpty());
    });
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas);
    EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010001");
    EXPECT_EQ(Pendiente("NOMBRE"), "Laura");

    // Not configured (or naming no account): the shared account is created
    // once and stored, never the account of the person on screen (whose
    // document is Laura Gimenez's).
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '112019999' WHERE Clave = 'CUENTACONSUMIDORFINAL'");
    // Blanked again because the first half left 112010001 in the box.
    w.txtfields().SetTexto("CUENTA", "");
    Usa(w, [&](FrmCliEventual& f) {
        Caja(f, "NUMERO_DOCUMENTO")->setText("28123456");
        Tecla(f, Qt::Key_F3);
        EXPECT_TRUE(f.Aceptar);
    });
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas + 1);
    // The new code has replaced 112019999 in the setting, so a later F3 can find the account.
    const QString cf = Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CUENTACONSUMIDORFINAL'").trimmed();
    EXPECT_EQ(cf, "112010005");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '112010005'"), "Consumidor Final");
    EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010005");
}

TEST_P(ClienteEventual, LosCodigosSeValidanAntesDeAceptar)
{
    auto& w = AbreCuenta105();
    const long cuentas = Cuenta("MA_CUENTAS");
    Usa(w, [&](FrmCliEventual& f) {
        // Enter on a VAT condition: the document type follows it.
        QLineEdit* iva = Caja(f, "IVA");
        iva->setFocus();
        iva->setText("3");
        QTest::keyClick(iva, Qt::Key_Return);
        // The document type depends on the condition: 3 gives 3, while 5 gives 80.
        EXPECT_EQ(f.Campos().Texto("DOCUMENTOTIPO"), "3");
        EXPECT_EQ(f.Detalle(3), "Consumidor Final");
        iva->setFocus();
        iva->setText("5");
        QTest::keyClick(iva, Qt::Key_Return);
        EXPECT_EQ(f.Campos().Texto("DOCUMENTOTIPO"), "80");
        // An unknown province keeps the focus and refuses F2 and F3.
        QLineEdit* prov = Caja(f, "PROVINCIA");
        prov->setFocus();
        prov->setText("77");
        QTest::keyClick(prov, Qt::Key_Return);
        EXPECT_TRUE(f.ErrorValidacion());
        EXPECT_EQ(f.Proceso(), "La Provincia ingresada no existe");
        EXPECT_EQ(f.Detalle(1), "...");
        // Both accepting keys are tried while 77 still stands in the province box; neither may
        // close the window.
        Tecla(f, Qt::Key_F2, "CONTACTO");
        Tecla(f, Qt::Key_F3, "CONTACTO");
        EXPECT_FALSE(f.Aceptar);
        EXPECT_FALSE(f.isHidden());
        // F5 where the box has no table does nothing; on the province it
        // takes the lookup's choice and validates it.
        QStringList pedidos;
        // Stands in for the lookup window: it records the table asked for and returns a code
        // padded to four characters, which the box shows as 6.
        f.QConsulta = [&](const QString& tabla) {
            pedidos << tabla;
            return QStringLiteral("   6");
        };
        Caja(f, "CONTACTO")->setFocus();
        Tecla(f, Qt::Key_F5, "CONTACTO");
        EXPECT_TRUE(pedidos.isEmpty());
        prov->setFocus();
        Tecla(f, Qt::Key_F5, "PROVINCIA");
        EXPECT_EQ(pedidos, QStringList{"TA_ESTADOS"});
        EXPECT_EQ(prov->text(), "6");
        // The description shows that the choice was validated without Enter. This also lifts the
        // earlier refusal, so the F2 below is accepted.
        EXPECT_EQ(f.Detalle(1), "Rio Negro");
        Caja(f, "CONTACTO")->setText("Ana");
        Caja(f, "NUMERO_DOCUMENTO")->setText("27-30111222-3");
        Tecla(f, Qt::Key_F2, "CONTACTO");
        EXPECT_TRUE(f.Aceptar);
    });
    EXPECT_EQ(Cuenta("MA_CUENTAS"), cuentas + 1);
    EXPECT_EQ(Pendiente("CONDICIONIVA"), "5");
}

// CodProvincia turns the agency's province number into a code that exists in TA_ESTADOS. The
// numbering differs, as 2 gives 3 and 24 gives 23, and a number without a match gives an empty
// text.
TEST_P(ClienteEventual, CodigoDeProvincia)
{
    AbreCuenta105();
    const struct {
        const char* agencia;
        const char* codigo;
    } casos[] = {{"24", "23"}, {"2", "3"}, {"15", ""}, {"0", "0"}, {"99", ""}};
    // Codes are stored right-aligned in four characters, but CodProvincia returns them without the
    // padding.
    Ejecuta("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('  23', 'Tierra del Fuego')");
    Ejecuta("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   0', 'Capital')");
    for (const auto& c : casos)
        EXPECT_EQ(FrmCliEventual::CodProvincia(c.agencia), c.codigo) << c.agencia;
    // "3" missing, "03" there.
    Ejecuta("DELETE FROM TA_ESTADOS WHERE CODIGO = '   3'");
    Ejecuta("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('  03', 'Cordoba')");
    // The same agency number 2 now gives 03: the two-digit form is accepted when the plain 3 is
    // not in the table.
    EXPECT_EQ(FrmCliEventual::CodProvincia("2"), "03");
}

// Every test runs once per engine. The engine's name becomes the suffix of the test name, so it
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Motores, ClienteEventual, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
