#include "pages/conversion.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"

#undef EOF

namespace pages {

QString CobranzaAplicada(const QString& tc, const QString& id)
{
    using database::Literal;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE (TC='CB' OR TC='CBCT') AND TCO_ORIGEN=")
                             + Literal(tc.trimmed()) + QStringLiteral(" AND IDCOMPROBANTE_ORIGEN=") + Literal(id)
                             + QStringLiteral(" ORDER BY ID"),
                         rs);
    QString r;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        r = platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("TC"))).trimmed() + QLatin1Char(' ')
            + platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("IdComprobante")));
    gDB().CierraRecordset(rs);
    return r;
}

bool RechazaConversion(const QString& tc, const QString& id)
{
    const QString cobranza = CobranzaAplicada(tc, id);
    if (cobranza.isEmpty())
        return false;
    platform::ui::MsgBox(QStringLiteral("El comprobante seleccionado tiene la siguiente cobranza aplicada: \r\n") + cobranza
                             + QStringLiteral("\r\nNo se puede convertir!!!"),
                         platform::ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    return true;
}

}  // namespace pages
