/*
 * Reads the printer settings that a voucher type and letter have at a station, and turns the text
 * of the number columns into 16-bit counts. The reader tries the station's own row first, then the
 * row whose USUARIO is NULL, and fills the caller's structure field by field, so a reading that
 * stops leaves the later fields as they were. Each number goes through the count parser, whose
 * empty answer hands the decision to the operator.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/impresoracomprobante.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "fiscal/prnfiscal.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>

namespace printing {

namespace {

const QString kRutinaImpresora = QStringLiteral("ObtieneImpresoraComprobante");

QString TextoImpresora(const adodb::Recordset& rs, const char* campo)
{
    return platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(campo)));
}

}  // namespace

std::optional<int> CantidadAjuste(const QString& texto)
{
    // Just the leading number counts, with a point as the decimal sign: "3 copias" gives 3, and
    // "2,5" stops at the comma and gives 2.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)"));
    const auto m = numero.match(texto);
    if (!m.hasMatch()) return 0;
    const double v = m.captured(0).trimmed().toDouble();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and put
    // back after it: 2.5 gives 2 and 3.5 gives 4.
    const int anterior = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(anterior);
    // Tested after rounding: 32767.4 passes as 32767, while 32767.5 has become 32768 and is
    // refused.
    if (r > 32767 || r < -32768) return std::nullopt;
    return int(r);
}

void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, AjustesImpresion& ajustes,
                                 QString& usuario)
{
    if (usuario.trimmed().isEmpty()) usuario = platform::lib::Estacion::EquipoUsuario();
    const QString base = QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ")
        + database::Literal(TC) + QStringLiteral(" AND LETRA = ") + database::Literal(Letra);

    adodb::Recordset rs;
    gDB().AbrirRecordset(base + QStringLiteral(" AND USUARIO = ") + database::Literal(usuario), rs);
    if (rs.State() != adodb::adStateOpen || rs.EOF())
        gDB().AbrirRecordset(base + QStringLiteral(" AND USUARIO IS NULL"), rs);
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        ajustes.Impresora.clear();
        ajustes.CantCopias = 0;
        gDB().CierraRecordset(rs);
        return;
    }

    ajustes.Impresora = TextoImpresora(rs, "Impresora").trimmed();
    // A count beyond the 16-bit range is an error of the row: the operator
    // may retry the reading, go on without that value, or leave.
    const auto cantidad = [&](const char* campo, int& destino) {
        for (;;) {
            if (const auto n = CantidadAjuste(TextoImpresora(rs, campo))) {
                destino = *n;
                return true;
            }
            const int r = ModGlobal::GTratamientoErrores(ModGlobal::CodigoError(6, QStringLiteral("Overflow")), 18,
                                                         kRutinaImpresora);
            if (r == platform::ui::vbRetry) continue;
            return r == platform::ui::vbIgnore;
        }
    };
    // The fields are read in this order, and leaving at one skips the rest; ignoring an error
    // keeps that field's old value and goes on.
    if (cantidad("CantCopias", ajustes.CantCopias) && cantidad("CantLineas", ajustes.CantLineas))
        ajustes.DestinoDefault = TextoImpresora(rs, "DestinoDefault").trimmed();
    gDB().CierraRecordset(rs);
}

bool VerificaImpresoraCpte(const QString& /*TC*/, const QString& /*Letra*/)
{
    bool hallada = false;
    ModGlobal::LeeImpresoraFiscal(hallada);
    return true;
}

}  // namespace printing
