/*
 * Asks the register over HTTP for one person and spreads the JSON answer over the caller's
 * reference arguments. The query takes at most two rounds: a document search that yields a tax id
 * puts it in Cuit, clears PorDocumento and asks again. Within a round the request repeats while
 * the error dialog answers retry, and the person's fields are written after the answer has passed
 * its checks. The server override and the time-out are shared by every query, so the setters must
 * run before the query they are meant for.
 */
#include "taxpayer/consultapadronafip.h"

#include "json/json.h"
#include "platform/http/clientehttp.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/modglobal.h"

#include <QStringList>
#include <QUrl>

namespace taxpayer {

namespace {

// Empty means no override, so ServidorPadron goes on to the configuration key.
QString gServidor;
int gTiempoMaximoMs = 15000;

}  // namespace

bool SoloDigitos(const QString& texto)
{
    // The loop below finds no fault in an empty text, so it is refused here.
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString ServidorPadron()
{
    // A copy, so that cutting slashes below leaves the stored override as it was given.
    QString servidor = gServidor;
    if (servidor.isEmpty())
        servidor = ModGlobal::Cfg(QStringLiteral("PADRONAFIP_SERVIDOR")).trimmed();
    if (servidor.isEmpty())
        servidor = QString::fromLatin1(ServidorPadronPredeterminado);
    // The paths added to the address begin with a slash; without this cut "host/" would give
    // "host//sr-padron".
    while (servidor.endsWith(QLatin1Char('/')))
        servidor.chop(1);
    return servidor;
}

void EstableceServidorPadron(const QString& servidor)
{
    gServidor = servidor.trimmed();
}

int TiempoMaximoPadronMs()
{
    return gTiempoMaximoMs;
}

void EstableceTiempoMaximoPadronMs(int ms)
{
    // Zero or a negative number goes back to 15000.
    gTiempoMaximoMs = ms > 0 ? ms : 15000;
}

// Walks the list in order: "[30,32,33]" goes from "1" to "4" at 32 and ends as "2" at 33, while
// "[33,20]" returns "5" on reaching 20. Items are compared as they stand, so the numbers must come
// without blanks or quotes.
QString CondicionIvaDeImpuestos(const QString& impuestos)
{
    if (impuestos.trimmed().isEmpty())
        return QString();
    // Stands when the list names none of the numbers below; "[]" is not blank text and so gives
    // "1" too.
    QString condicion = QStringLiteral("1");
    QString lista = impuestos;
    lista.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    for (const QString& impuesto : lista.split(QLatin1Char(','))) {
        // The simplified regime (20 to 24) decides; otherwise the last
        // VAT registration (32 exempt, 33 registered, 34 not reached).
        if (impuesto == QLatin1String("20") || impuesto == QLatin1String("21") || impuesto == QLatin1String("22") ||
            impuesto == QLatin1String("23") || impuesto == QLatin1String("24"))
            return QStringLiteral("5");
        if (impuesto == QLatin1String("32") || impuesto == QLatin1String("34"))
            condicion = QStringLiteral("4");
        else if (impuesto == QLatin1String("33"))
            condicion = QStringLiteral("2");
    }
    return condicion;
}

}  // namespace taxpayer

namespace JSON {

namespace {

// The routine the error dialog names.
const QString ContextoError = QStringLiteral("ConsultaPadronAfip");

// A failure goes to the error dialog, told in the operator's words; a retry
// repeats the step. Anything else ends the query, reported to the caller
// with the same words (the status line shows them).
bool Reintenta(long numero, const QString& descripcion, bool& HayError, QString& Mensaje)
{
    // The answer 4 is the retry; HayError and Mensaje are then left alone, so a later success
    // carries no trace of the failed try.
    if (platform::lib::FuncionesGenerales::TrataError(numero, descripcion, -1, ContextoError) == 4)
        return true;
    HayError = true;
    Mensaje = descripcion;
    return false;
}

// Why a request got no answer, in the operator's words.
QString SinRespuesta(const platform::http::RespuestaHttp& r, const QString& servidor)
{
    if (r.SinConexion)
        return QStringLiteral("No hay conexión con el padrón de AFIP (%1). Verifique su conexión a internet.")
            .arg(servidor);
    return QStringLiteral("No se pudo consultar el padrón de AFIP (%1).").arg(servidor);
}

}  // namespace

void ConsultaPadronAfip(QString& Cuit, QString& Nombre, QString& TipoDocumento, QString& NumeroDocumento,
                        QString& Direccion, QString& Localidad, QString& CodPostal, QString& IdProvincia,
                        QString& CondicionIva, bool& HayError, QString& Mensaje, bool& PorDocumento)
{
    // A document search may lead to one more round by tax id.
    for (int ronda = 0; ronda < 2; ++ronda) {
        // Worked out again in each round, because the first may have changed both PorDocumento and
        // Cuit.
        const QString ruta = PorDocumento ? QStringLiteral("/sr-padron/v1/personas/")
                                          : QStringLiteral("/sr-padron/v2/persona/");
        const QString numero = Cuit.trimmed();
        if (numero.isEmpty()) {
            Mensaje = QStringLiteral("Debe informar el numero de CUIT.");
            HayError = true;
            return;
        }
        // Only digits reach the register's address.
        if (!taxpayer::SoloDigitos(numero)) {
            // Dashes are refused as well, so the caller must take them out before asking.
            Mensaje = QStringLiteral("El Cuit Informado no es válido!");
            HayError = true;
            return;
        }
        const QString url = taxpayer::ServidorPadron() + ruta + platform::http::SegmentoRuta(numero);

        Valor respuesta;
        for (;;) {
            const auto r = platform::http::Get(url, taxpayer::TiempoMaximoPadronMs());
            // A time-out ends the query at once, without the dialog and its chance to retry.
            if (r.TiempoAgotado) {
                Mensaje = QStringLiteral("Hubo un error. Verifique su conexión a internet");
                HayError = true;
                return;
            }
            if (!r.Ok) {
                if (Reintenta(r.Codigo, SinRespuesta(r, QUrl(url).host()), HayError, Mensaje))
                    continue;
                return;
            }
            respuesta = LeerJSON(QString::fromUtf8(r.Cuerpo));
            if (respuesta.EsObjeto())
                break;
            const QString falla = QStringLiteral("La respuesta del padrón no es válida (estado HTTP %1).").arg(r.Estado);
            if (Reintenta(13, falla, HayError, Mensaje))
                continue;
            return;
        }

        const Valor exito = respuesta.Item(QStringLiteral("success"));
        // The type is tested before the value, so a "success" that is the text "true" or a number
        // counts as a failure.
        if (!(exito.tipo() == Valor::Tipo::Logico && exito.Logico())) {
            HayError = true;
            const Valor error = respuesta.Item(QStringLiteral("error"));
            if (error.EsObjeto())
                Mensaje = error.Item(QStringLiteral("mensaje")).Texto();
            // An answer without a reason of its own still leaves the operator something to read.
            if (Mensaje.trimmed().isEmpty())
                Mensaje = QStringLiteral("El padrón no informó datos para el número consultado.");
            return;
        }

        Valor persona = respuesta.Item(QStringLiteral("data"));
        if (PorDocumento && persona.EsArreglo()) {
            // A list of people: exactly one must have been found.
            const auto lista = persona.ComoArreglo();
            if (lista->Cantidad() == 0) {
                Mensaje = QStringLiteral("No se encontró ninguna persona con el documento informado.");
                HayError = true;
                return;
            }
            if (lista->Cantidad() > 1) {
                QStringList claves;
                for (const Valor& p : lista->Elementos())
                    claves << (p.EsObjeto() ? p.Item(QStringLiteral("idPersona")).Texto() : p.Texto());
                Mensaje = QStringLiteral("Hay %1 personas con el documento informado (%2): informe el CUIT.")
                              .arg(lista->Cantidad())
                              .arg(claves.join(QStringLiteral(", ")));
                HayError = true;
                return;
            }
            // Elements count from 1, and the checks above have left exactly one.
            persona = lista->Item(1);
            // A list of tax ids rather than of people: ask by that tax id.
            const QString clave = persona.Texto().trimmed();
            // The last test stops a second round when the register merely gives back the number
            // asked for; such an answer falls to the error below.
            if (!persona.EsObjeto() && taxpayer::SoloDigitos(clave) && clave != numero) {
                PorDocumento = false;
                Cuit = clave;
                continue;
            }
        }
        if (!persona.EsObjeto()) {
            Mensaje = QStringLiteral("El padrón no devolvió los datos de la persona.");
            HayError = true;
            return;
        }

        if (PorDocumento) {
            const QString idPersona = persona.Item(QStringLiteral("idPersona")).Texto().trimmed();
            const QString tipoClave = persona.Item(QStringLiteral("tipoClave")).Texto().trimmed();
            // Document 12345678 that finds idPersona 20123456786 of type "CUIT" is asked again by
            // that id. With any other key type the fields of this first answer are used.
            if (idPersona.compare(Cuit, Qt::CaseInsensitive) != 0 &&
                tipoClave.compare(QLatin1String("CUIT"), Qt::CaseInsensitive) == 0) {
                // With PorDocumento false neither jump to another round can be taken, so the
                // second round ends in a return.
                PorDocumento = false;
                Cuit = idPersona;
                continue;
            }
        }

        const QString impuestos = taxpayer::CondicionIvaDeImpuestos(EscribirJSON(persona.Item(QStringLiteral("impuestos"))));
        if (!impuestos.isEmpty())
            CondicionIva = impuestos;

        Nombre = persona.Item(QStringLiteral("nombre")).Texto();
        TipoDocumento = persona.Item(QStringLiteral("tipoDocumento")).Texto();
        NumeroDocumento = persona.Item(QStringLiteral("numeroDocumento")).Texto();

        // Reached with a blank code only if the caller gave none and the taxes settled nothing.
        // Simplified-regime categories are looked at before the key type, so a taxpayer with both
        // gets "5".
        if (CondicionIva.isEmpty()) {
            if (!EscribirJSON(persona.Item(QStringLiteral("categoriasMonotributo"))).isEmpty())
                CondicionIva = QStringLiteral("5");
            else if (EscribirJSON(persona.Item(QStringLiteral("tipoClave"))).contains(QLatin1String("CUIT"), Qt::CaseInsensitive))
                CondicionIva = QStringLiteral("1");
        }

        const Valor domicilio = persona.Item(QStringLiteral("domicilioFiscal"));
        // Without a fiscal address the four address arguments keep what the caller passed in.
        if (domicilio.EsObjeto()) {
            Direccion = domicilio.Item(QStringLiteral("direccion")).Texto();
            Localidad = domicilio.Item(QStringLiteral("localidad")).Texto();
            CodPostal = domicilio.Item(QStringLiteral("codPostal")).Texto();
            IdProvincia = domicilio.Item(QStringLiteral("idProvincia")).Texto();
        }
        return;
    }
}

}  // namespace JSON
