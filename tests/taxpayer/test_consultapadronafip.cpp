/*
 * Runs the taxpayer register query against a loopback HTTP server and checks what it writes into
 * its by-reference arguments. A query by tax id makes one request to the v2 path; a query by
 * document first searches the v1 path and, when that yields one CUIT other than the number typed,
 * goes on to v2 with it. The tests register canned answers by path, run the query through the
 * fixture's helper, and then look at the result, the requests the server received and the dialogs
 * shown. Server address and timeout are process-wide settings, so the fixture sets them before
 * each test and restores them afterwards.
 */
#include "taxpayer/consultapadronafip.h"

#include "platform/ui/operadorguionado.h"
#include "support/servidorhttp.h"

#include <gtest/gtest.h>

using platform::ui::OperadorGuionado;
using platform::ui::OperadorInstalado;
using testsupport::ServidorHttpPrueba;

namespace {

// What one query hands back.
struct Resultado {
    // These are inputs as well as outputs, since the query receives them by reference. A test
    // presets one of them to see whether the query leaves it alone.
    QString Cuit, Nombre, TipoDocumento, NumeroDocumento, Direccion, Localidad, CodPostal, IdProvincia, CondicionIva;
    bool HayError = false;
    QString Mensaje;
    // Goes in as the kind of search and comes back false when the query moved on to the tax id, or
    // true when the document search's own data were used.
    bool PorDocumento = false;
};

// A taxpayer as the register answers it, with the members given.
QByteArray Persona(const QByteArray& miembros)
{
    // The extra members are pasted in as raw JSON after a comma; with none given the comma is left
    // out too, so the object stays valid.
    return "{\"idPersona\":20123456786,\"tipoClave\":\"CUIT\",\"nombre\":\"PEREZ JUAN\",\"tipoDocumento\":\"DNI\","
           "\"numeroDocumento\":\"12345678\",\"domicilioFiscal\":{\"direccion\":\"SAN MARTIN 100\","
           "\"localidad\":\"CORDOBA\",\"codPostal\":\"5000\",\"idProvincia\":3}" +
           (miembros.isEmpty() ? QByteArray() : "," + miembros) + "}";
}

// Wraps raw JSON in the register's success envelope. The v2 path expects one object as data, the
// v1 search a list.
QByteArray Exito(const QByteArray& data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

class ConsultaPadron : public ::testing::Test {
protected:
    void SetUp() override
    {
        taxpayer::EstableceServidorPadron(servidor.Base());
        // Long enough for a loopback answer; the timeout test shortens it for itself.
        taxpayer::EstableceTiempoMaximoPadronMs(5000);
    }
    void TearDown() override
    {
        taxpayer::EstableceServidorPadron(QString());
        taxpayer::EstableceTiempoMaximoPadronMs(15000);
        // Tests that prepare no answer thereby also check that the query opened no dialog.
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }

    // The number and the search flag overwrite whatever `r` carried, while its other fields reach
    // the query as the caller preset them. `r` is a copy, so the caller's own object does not
    // change.
    Resultado Consulta(const QString& numero, bool porDocumento, Resultado r = {})
    {
        r.Cuit = numero;
        r.PorDocumento = porDocumento;
        JSON::ConsultaPadronAfip(r.Cuit, r.Nombre, r.TipoDocumento, r.NumeroDocumento, r.Direccion, r.Localidad,
                                 r.CodPostal, r.IdProvincia, r.CondicionIva, r.HayError, r.Mensaje, r.PorDocumento);
        return r;
    }

    ServidorHttpPrueba servidor;
    OperadorGuionado op;
    OperadorInstalado instalado{op};
};

TEST_F(ConsultaPadron, PorCuitLlenaLosDatos)
{
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(Persona("\"impuestos\":[30,32]"))});
    const Resultado r = Consulta(QStringLiteral("20123456786"), false);
    EXPECT_FALSE(r.HayError) << r.Mensaje.toStdString();
    EXPECT_EQ(r.Cuit, QStringLiteral("20123456786"));
    EXPECT_EQ(r.Nombre, QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(r.TipoDocumento, QStringLiteral("DNI"));
    EXPECT_EQ(r.NumeroDocumento, QStringLiteral("12345678"));
    EXPECT_EQ(r.Direccion, QStringLiteral("SAN MARTIN 100"));
    EXPECT_EQ(r.Localidad, QStringLiteral("CORDOBA"));
    EXPECT_EQ(r.CodPostal, QStringLiteral("5000"));
    EXPECT_EQ(r.IdProvincia, QStringLiteral("3"));
    EXPECT_EQ(r.CondicionIva, QStringLiteral("4"));
    EXPECT_FALSE(r.PorDocumento);
    // Comparing the whole list shows that the query by tax id made this one request and no search
    // before it.
    EXPECT_EQ(servidor.Pedidos(), QStringList{QStringLiteral("/sr-padron/v2/persona/20123456786")});
}

TEST_F(ConsultaPadron, CondicionIvaDeLaRespuesta)
{
    // The order of the tax codes matters: in these rows the last code that has a condition of its
    // own decides, so [32,33] gives 2 and [33,34] gives 4. A code without one, such as 30, leaves
    // the condition at 1. With no taxes listed, a category gives 5.
    const struct {
        const char* miembros;
        const char* condicion;
    } casos[] = {
        {"\"impuestos\":[30,32]", "4"},
        {"\"impuestos\":[33,20]", "5"},
        {"\"impuestos\":[32,33]", "2"},
        {"\"impuestos\":[33,34]", "4"},
        {"\"impuestos\":[30]", "1"},
        {"\"impuestos\":[]", "1"},
        {"\"categoriasMonotributo\":[{\"idCategoria\":7}]", "5"},
        {"", "1"},  // no taxes, no categories, a CUIT
    };
    for (const auto& c : casos) {
        // Each row registers a new answer under the same path, so the query must be served the
        // latest one.
        servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(Persona(c.miembros))});
        const Resultado r = Consulta(QStringLiteral("20123456786"), false);
        EXPECT_FALSE(r.HayError) << c.miembros;
        EXPECT_EQ(r.CondicionIva, QLatin1String(c.condicion)) << c.miembros;
    }

    // A CUIL without taxes or categories settles nothing: the given code stays.
    QByteArray cuil = Persona("");
    // The quotes are part of the pattern, so only the value of tipoClave changes.
    cuil.replace("\"CUIT\"", "\"CUIL\"");
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(cuil)});
    Resultado dado;
    dado.CondicionIva = QStringLiteral("3");
    // The same answer with a CUIT would have given 1, as the last row of the table shows.
    EXPECT_EQ(Consulta(QStringLiteral("20123456786"), false, dado).CondicionIva, QStringLiteral("3"));
}

TEST_F(ConsultaPadron, LaTablaDeImpuestos)
{
    // Blank text settles nothing and gives an empty code, whereas an empty list or null counts as
    // having no special tax and gives 1. [320,3] guards against matching by substring: 320
    // contains both 32 and 20, yet must not yield 4 or 5. [34,33] gives 2 where [33,34] gave 4
    // above, again by the last code.
    const struct {
        const char* impuestos;
        const char* condicion;
    } casos[] = {{"", ""}, {"  ", ""}, {"[]", "1"}, {"[21]", "5"}, {"[34,33]", "2"}, {"[320,3]", "1"}, {"null", "1"}};
    for (const auto& c : casos)
        EXPECT_EQ(taxpayer::CondicionIvaDeImpuestos(QLatin1String(c.impuestos)), QLatin1String(c.condicion)) << c.impuestos;
}

TEST_F(ConsultaPadron, ElObjetoDeErrorDaElMensaje)
{
    // A 404 whose body is the register's own error object is an ordinary answer: its text goes to
    // Mensaje and no dialog is opened.
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20999999999"),
                      {404, "{\"success\":false,\"error\":{\"tipoError\":\"client\",\"mensaje\":\"No existe persona con ese Id\"}}"});
    Resultado dado;
    dado.Nombre = QStringLiteral("sin cambio");
    const Resultado r = Consulta(QStringLiteral("20999999999"), false, dado);
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(r.Mensaje, QStringLiteral("No existe persona con ese Id"));
    // On an error the caller's fields keep their earlier values.
    EXPECT_EQ(r.Nombre, QStringLiteral("sin cambio"));
    EXPECT_TRUE(r.CondicionIva.isEmpty());
}

TEST_F(ConsultaPadron, DomicilioQueNoEsObjeto)
{
    // The address is a plain string where an object is expected. The query must still succeed,
    // take the name and leave the address fields as they came in.
    QByteArray persona = "{\"idPersona\":20123456786,\"tipoClave\":\"CUIT\",\"nombre\":\"X\",\"domicilioFiscal\":\"S/D\"}";
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(persona)});
    Resultado dado;
    dado.Direccion = QStringLiteral("anterior");
    const Resultado r = Consulta(QStringLiteral("20123456786"), false, dado);
    EXPECT_FALSE(r.HayError);
    EXPECT_EQ(r.Nombre, QStringLiteral("X"));
    EXPECT_EQ(r.Direccion, QStringLiteral("anterior"));
}

TEST_F(ConsultaPadron, PorDocumentoSigueConElCuit)
{
    // The two answers differ in their taxes on purpose: the search's [30] would give 1 and the
    // second answer's [30,33] gives 2, so the condition checked below shows which one was used.
    servidor.Responde(QStringLiteral("/sr-padron/v1/personas/12345678"),
                      {200, Exito("[" + Persona("\"impuestos\":[30]") + "]")});
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(Persona("\"impuestos\":[30,33]"))});
    const Resultado r = Consulta(QStringLiteral("12345678"), true);
    EXPECT_FALSE(r.HayError) << r.Mensaje.toStdString();
    EXPECT_EQ(r.Cuit, QStringLiteral("20123456786"));
    // Cuit now holds a tax id instead of the document typed, and the flag changes with it.
    EXPECT_FALSE(r.PorDocumento);
    EXPECT_EQ(r.CondicionIva, QStringLiteral("2"));
    EXPECT_EQ(servidor.Pedidos(), QStringList({QStringLiteral("/sr-padron/v1/personas/12345678"),
                                               QStringLiteral("/sr-padron/v2/persona/20123456786")}));

    // A list of tax ids leads to the same second request.
    ServidorHttpPrueba otro;
    // A second server starts with an empty request list and no answers of its own. TearDown takes
    // the setting off it again.
    taxpayer::EstableceServidorPadron(otro.Base());
    // Here the list holds a bare number instead of a person, so the name can only come from the
    // second request.
    otro.Responde(QStringLiteral("/sr-padron/v1/personas/12345678"), {200, Exito("[20123456786]")});
    otro.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {200, Exito(Persona(""))});
    const Resultado l = Consulta(QStringLiteral("12345678"), true);
    EXPECT_FALSE(l.HayError) << l.Mensaje.toStdString();
    EXPECT_EQ(l.Cuit, QStringLiteral("20123456786"));
    EXPECT_EQ(l.Nombre, QStringLiteral("PEREZ JUAN"));
}

TEST_F(ConsultaPadron, PorDocumentoSinSegundaConsulta)
{
    // Not a CUIT: the document search's own data is used, its inner lists intact.
    QByteArray cuil = Persona("\"impuestos\":[30,33]");
    cuil.replace("\"CUIT\"", "\"CUIL\"");
    servidor.Responde(QStringLiteral("/sr-padron/v1/personas/12345678"), {200, Exito("[" + cuil + "]")});
    const Resultado r = Consulta(QStringLiteral("12345678"), true);
    EXPECT_FALSE(r.HayError) << r.Mensaje.toStdString();
    EXPECT_TRUE(r.PorDocumento);
    // Without a second request the field keeps the document as typed, although the person found
    // has an id of its own.
    EXPECT_EQ(r.Cuit, QStringLiteral("12345678"));
    EXPECT_EQ(r.CondicionIva, QStringLiteral("2"));
    EXPECT_EQ(r.Localidad, QStringLiteral("CORDOBA"));
    // The server has no answer prepared for the v2 path, and this count shows that none was asked
    // for.
    EXPECT_EQ(servidor.Pedidos().size(), 1);

    // The id typed is the person's own id: no second request either.
    servidor.Responde(QStringLiteral("/sr-padron/v1/personas/20123456786"), {200, Exito("[" + Persona("") + "]")});
    const Resultado m = Consulta(QStringLiteral("20123456786"), true);
    EXPECT_FALSE(m.HayError);
    EXPECT_TRUE(m.PorDocumento);
    // The list accumulates over the test: one request from each of the two queries.
    EXPECT_EQ(servidor.Pedidos().size(), 2);
}

TEST_F(ConsultaPadron, PorDocumentoNadieOVarios)
{
    QByteArray otra = Persona("");
    // Changes only the id, giving two people who share one document number.
    otra.replace("20123456786", "27123456780");
    servidor.Responde(QStringLiteral("/sr-padron/v1/personas/12345678"), {200, Exito("[" + Persona("") + "," + otra + "]")});
    // An empty list comes inside a success envelope, yet the query has to report it as an error.
    servidor.Responde(QStringLiteral("/sr-padron/v1/personas/11111111"), {200, Exito("[]")});

    const Resultado varios = Consulta(QStringLiteral("12345678"), true);
    EXPECT_TRUE(varios.HayError);
    // With several matches the query does not choose: the message names both ids so that the
    // operator can, and no personal data are filled in.
    EXPECT_TRUE(varios.Mensaje.contains(QLatin1String("20123456786"))) << varios.Mensaje.toStdString();
    EXPECT_TRUE(varios.Mensaje.contains(QLatin1String("27123456780")));
    EXPECT_TRUE(varios.Nombre.isEmpty());

    const Resultado nadie = Consulta(QStringLiteral("11111111"), true);
    EXPECT_TRUE(nadie.HayError);
    EXPECT_FALSE(nadie.Mensaje.isEmpty());
    // One search for each query; neither went on to the v2 path.
    EXPECT_EQ(servidor.Pedidos().size(), 2);
}

TEST_F(ConsultaPadron, NumerosQueNoLleganAlServidor)
{
    // The number becomes part of the request's path, so anything but plain digits is turned down
    // first: "../" or "?" would change the address asked for, and even the hyphens of a written
    // tax id are refused. The full-width row matters because Qt's QChar::isDigit accepts such
    // digits, so that test alone would let them through.
    const struct {
        const char* numero;
        const char* mensaje;
    } casos[] = {
        {"", "Debe informar el numero de CUIT."},
        {"   ", "Debe informar el numero de CUIT."},
        {"20-12345678-6", "El Cuit Informado no es válido!"},
        {"../../admin", "El Cuit Informado no es válido!"},
        {"2012?x=1", "El Cuit Informado no es válido!"},
        {"２０１２", "El Cuit Informado no es válido!"},  // full-width digits
    };
    for (const auto& c : casos) {
        const Resultado r = Consulta(QString::fromUtf8(c.numero), false);
        EXPECT_TRUE(r.HayError) << c.numero;
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(c.mensaje)) << c.numero;
    }
    // Checked once after the loop, so it covers all the rows: not one of them caused a request.
    EXPECT_TRUE(servidor.Pedidos().isEmpty());
}

TEST_F(ConsultaPadron, TiempoAgotado)
{
    taxpayer::EstableceTiempoMaximoPadronMs(300);
    // The server keeps silent, so only the 300 ms limit can end the query. No answer is prepared
    // for the operator, which means the timeout must be told through Mensaje without a dialog.
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {.Callar = true});
    const Resultado r = Consulta(QStringLiteral("20123456786"), false);
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(r.Mensaje, QStringLiteral("Hubo un error. Verifique su conexión a internet"));
}

TEST_F(ConsultaPadron, FallasInesperadasPasanPorElDialogoDeError)
{
    // An answer that is not JSON: the error dialog; retry asks again.
    servidor.Responde(QStringLiteral("/sr-padron/v2/persona/20123456786"), {502, "<html>Bad gateway</html>"});
    // The answers are used in order: 4 makes the query ask the server again, and 3 ends it with
    // the error. That accounts for the two requests counted below.
    op.Responde(4, QStringLiteral("Rutina: ConsultaPadronAfip")).Responde(3, QStringLiteral("Rutina: ConsultaPadronAfip"));
    const Resultado r = Consulta(QStringLiteral("20123456786"), false);
    EXPECT_TRUE(r.HayError);
    EXPECT_FALSE(r.Mensaje.isEmpty());
    EXPECT_EQ(servidor.Pedidos().size(), 2);

    // No server at all.
    QString base;
    {
        // Lives just long enough to obtain a loopback address with a real port. Once the block
        // ends nothing listens there, so a connection to it fails.
        ServidorHttpPrueba cerrado;
        base = cerrado.Base();
    }
    // No server at all, or a name that does not resolve: the dialog and the
    // status line say so in the operator's words and name the routine.
    for (const QString& direccion : {base, QStringLiteral("http://padron.invalid")}) {
        // The first address fails on connecting and the second on name lookup, since the .invalid
        // domain is reserved and never resolves. Both must end in the same words, and the trace
        // tells which one failed.
        SCOPED_TRACE(direccion.toStdString());
        taxpayer::EstableceServidorPadron(direccion);
        op.Responde(3, QStringLiteral("No hay conexión con el padrón de AFIP"));
        const Resultado s = Consulta(QStringLiteral("20123456786"), false);
        EXPECT_TRUE(s.HayError);
        EXPECT_TRUE(s.Mensaje.startsWith(QStringLiteral("No hay conexión con el padrón de AFIP"))) << s.Mensaje.toStdString();
        // Stops the test here if no dialog was recorded, since last() must not be called on an
        // empty list.
        ASSERT_FALSE(op.Preguntas().isEmpty());
        EXPECT_TRUE(op.Preguntas().last().texto.endsWith(QStringLiteral("Rutina: ConsultaPadronAfip")))
            << op.Preguntas().last().texto.toStdString();
    }
}

// Uses no fixture, so it has to put the default back itself; its last two lines do that and check
// it at once.
TEST(ServidorPadron, DireccionConfigurable)
{
    taxpayer::EstableceServidorPadron(QStringLiteral("http://127.0.0.1:9/"));
    EXPECT_EQ(taxpayer::ServidorPadron(), QStringLiteral("http://127.0.0.1:9"));
    taxpayer::EstableceServidorPadron(QString());
    EXPECT_EQ(taxpayer::ServidorPadron(), QLatin1String(taxpayer::ServidorPadronPredeterminado));
}

}  // namespace
