// The fiscal document of a stored voucher.
#include <cstdio>
#undef EOF
#include "generation/documentofiscal.h"

#include "database/db_dll.h"
#include "database/hechosreportados.h"
#include "database/textosql.h"
#include "generation/claves.h"
#include "numbering/fechaoperativa.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"

#include <QDate>

namespace generation {

using platform::lib::FuncionesGenerales;

// Reads the header row first and writes to `d` only after both failure exits, so a refused call
// cannot leave it half filled.
bool DocumentoDelComprobante(DB_Dll& db, const QString& TC, const QString& Id, DocumentoFiscal& d, QString* Error)
{
    const QString id = Id.trimmed();
    const QString nombre = TC.trimmed() + QLatin1Char(' ') + id;
    adodb::Recordset rs;
    QString dijo;
    // The key goes to the query through Clave at width 4, while `d.TC` below takes the type only
    // trimmed. `dijo` brings back the database's own words for the message.
    const bool leido = LeeFilas(db, rs,
                                QStringLiteral("SELECT FECHA, IMPDESCUENTO1, IMPDESCUENTO2, IMPDESCUENTO3, IMPDESCUENTO4 FROM "
                                               "V_MV_CPTE WHERE TC = ")
                                    + database::Literal(Clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
                                    + database::Literal(id) + QStringLiteral(" AND IDCOMPLEMENTO = 0"),
                                &dijo);
    QString error;
    // The row is looked for only after a successful read, so a failed query is not reported as a
    // voucher that is not stored.
    if (!leido)
        error = QStringLiteral("No se pudo leer el comprobante ") + nombre
            + (dijo.isEmpty() ? QString() : QStringLiteral(": ") + dijo);
    else if (rs.EOF())
        error = QStringLiteral("El comprobante ") + nombre + QStringLiteral(" no esta grabado.");
    if (!error.isEmpty()) {
        if (Error)
            *Error = error;
        return false;
    }
    const QDate fecha = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(0L))).date();
    // The printer takes one net discount: the voucher's and its groups'.
    Importe descuento;
    // Columns 1 to 4 are the discounts only by their order in the SELECT, after FECHA at 0:
    // amounts of 10, 5, 0 and 0 give 15.
    for (long i = 1; i <= 4; ++i)
        descuento += FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(i)));
    rs.Close();

    d.TC = TC.trimmed();
    // The key is cut by position, 4 + 8 + 1: "000100000123B" gives branch 0001, number 00000123
    // and letter B. A shorter key raises no error and leaves the last parts short or empty.
    d.Sucursal = id.left(4);
    d.Numero = id.mid(4, 8);
    d.Letra = id.mid(12, 1);
    d.Complemento = QStringLiteral("0");
    d.Descuento = descuento;
    // The printer's figures are written onto the voucher only while its date
    // is open.
    d.BloqueoFecha.clear();
    const ast::FechaEnMensaje enMensaje = ast::FechaOperativaEnMensaje(db, fecha);
    // An empty lock statement is not added, so the list holds only text to run.
    if (!enMensaje.bloqueo.isEmpty())
        d.BloqueoFecha << enMensaje.bloqueo;
    d.CondicionFecha = ast::CondicionFechaAbierta(fecha);
    if (Error)
        Error->clear();
    return true;
}

bool ImprimeDocumentoFiscal(DB_Dll& db, DocumentoFiscal& d)
{
    auto& s = ServiciosCierre();
    // The service may be unset, so it is tested before it is called.
    if (!s.ImprimeComprobanteFiscal || !s.ImprimeComprobanteFiscal(d))
        return false;
    // Reached only once the document is printed, so a failed print does not move the printer's
    // last number.
    database::AnotaNumeroFiscal(db, d.TC, d.Letra, d.Sucursal, d.Numero);
    return true;
}

}  // namespace generation
