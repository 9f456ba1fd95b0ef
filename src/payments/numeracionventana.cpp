// The numbering and accounting helpers of the totals window.
#include <cstdio>
#undef EOF

#include "payments/totalesventas.h"

#include "database/db_dll.h"
#include "numbering/numeracion.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"
#include "vouchers/pasos.h"

namespace payments {

// Fills SUCURSAL, NUMERO and LETRA for the voucher. The steps build on each other: the customer's
// IVA condition gives the letter, and letter and voucher type go to the numbering, which hands
// back branch and number.
void TotalesVentas::AsignarNumeroComprobante()
{
    vouchers::Pasos p(QStringLiteral("AsignarNumeroComprobante"), vouchers::Pasos::Dialogo::BaseDeDatos);
    QString condCliente, letra, tc, sucursal, numero;
    p.Corre([&] {
        condCliente = gDB().DatosTabla(QStringLiteral("MA_CUENTASADIC"), CABCUENTA.trimmed(), QStringLiteral("IVA"),
                                       QStringLiteral("Codigo"), 8, QString(), true, false);
    });
    p.Corre([&] { letra = ast::LetraDeVenta(condCliente); });
    p.Corre([&] { tc = FNTC(); });
    p.Corre([&] {
        bool modifica = false;
        ast::Numeracion().Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, true, QString(), QString());
    });
    p.Corre([&] {
        // Zero-padded to 4 and 8 digits: branch "3" becomes "0003" and number "125" becomes
        // "00000125". Text that is no number converts to 0 and gives all zeros; the width is a
        // minimum, so longer numbers are not cut.
        SUCURSAL = QStringLiteral("%1").arg(sucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0'));
        NUMERO = QStringLiteral("%1").arg(numero.trimmed().toLongLong(), 8, 10, QLatin1Char('0'));
        LETRA = letra.trimmed();
    });
}

// Four voucher types have a setting here: "nc " is trimmed and upper-cased and reads EQU_NC. Any
// other type gives an empty text without reading the settings.
QString TotalesVentas::ObtieneEQCpteCont(const QString& TC)
{
    const QString t = TC.trimmed().toUpper();
    if (t == QLatin1String("FC") || t == QLatin1String("NC") || t == QLatin1String("ND") || t == QLatin1String("CB"))
        return ModGlobal::Cfg(QStringLiteral("EQU_") + t).trimmed();
    return QString();
}

QString TotalesVentas::ObtieneTipoRegCont() { return ModGlobal::Cfg(QStringLiteral("TIPOREGFACTURACION")); }

QString TotalesVentas::NumerarEnBaseA(const QString& TC)
{
    // A type without its own NUM_ setting is numbered under itself: with NUM_ND empty, "ND" comes
    // back as "ND".
    const QString v = ModGlobal::Cfg(QStringLiteral("NUM_") + TC.trimmed()).trimmed();
    return v.isEmpty() ? TC : v;
}

// Tells whether the account's BIENES is not zero and hands back its two depreciation codes. An
// account that is not found gives false and two empty codes, because both outputs are cleared
// before the query.
bool TotalesVentas::EsBiendeUso(const QString& QueCuenta, QString& CDAcum, QString& CdEjer)
{
    QString cuenta = QueCuenta;
    // Null characters are not white space, so trimmed() would leave them in the key and the
    // comparison with CODIGO would miss.
    cuenta.remove(QChar(0));
    cuenta = cuenta.trimmed();
    CDAcum.clear();
    CdEjer.clear();
    bool es = false;
    vouchers::Pasos p(QStringLiteral("UsaBienesDeUso"), vouchers::Pasos::Dialogo::BaseDeDatos);
    p.Corre([&] {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT BIENES, Codigo_Deprec_Acumulada, Codigo_Deprec_Ejercicio FROM "
                                            "MA_CUENTAS WHERE CODIGO = ")
                                 + gDB().SQLValue(cuenta, QStringLiteral("'")),
                             rs);
        if (rs.State() == adodb::adStateOpen && !rs.BOF() && !rs.EOF()) {
            es = rs.Value(QStringLiteral("BIENES")).toInt() != 0;
            CDAcum = rs.Text(QStringLiteral("Codigo_Deprec_Acumulada"));
            CdEjer = rs.Text(QStringLiteral("Codigo_Deprec_Ejercicio"));
        }
        // Closed whenever it was opened, also when the query found no row.
        if (rs.State() == adodb::adStateOpen)
            gDB().CierraRecordset(rs);
    });
    return es;
}

}  // namespace payments
