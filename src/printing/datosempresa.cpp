#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/datosempresa.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"

namespace printing {

void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& CuitEmpresa)
{
    using platform::lib::FuncionesGenerales;
    if (!UNegocio.isEmpty()) {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(RTRIM(CODIGO)) = ")
                                 + database::Literal(FuncionesGenerales::FormateaClave(UNegocio, 4).trimmed()),
                             rs);
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            RazonSocial = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("RAZON_SOCIAL")));
            CuitEmpresa = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("CUIT")));
            // A unit's name counts only together with its tax id.
            if (CuitEmpresa.isEmpty()) RazonSocial.clear();
        }
    }
    if (RazonSocial.isEmpty()) RazonSocial = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    if (CuitEmpresa.isEmpty()) CuitEmpresa = ModGlobal::Cfg(QStringLiteral("cuit"));
}

}  // namespace printing
