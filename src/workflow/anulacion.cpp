#include "workflow/anulacion.h"
#include "workflow/comun.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

#include <QStringList>

namespace workflow {

using platform::lib::FuncionesGenerales;
using comun::Lit;

namespace {

// "TC = 'x' AND SUCURSAL = 'x' AND NUMERO = 'x' AND LETRA = 'x'" with the
// given column prefix ("" or "_ORIGEN") and TC column name.
QString Clave(const QString& tc, const QString& columnaTC, const QString& sufijo, const QString& suc,
              const QString& num, const QString& letra)
{
    return columnaTC + QStringLiteral(" = ") + Lit(tc) + QStringLiteral(" AND SUCURSAL") + sufijo + QStringLiteral(" = ")
        + Lit(suc) + QStringLiteral(" AND NUMERO") + sufijo + QStringLiteral(" = ") + Lit(num)
        + QStringLiteral(" AND LETRA") + sufijo + QStringLiteral(" = ") + Lit(letra);
}

}  // namespace

QStringList SentenciasAnulacion(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra)
{
    DB_Dll& db = gDB();
    const QString tc = TC.trimmed();
    const QString id = Sucursal + Numero + Letra;
    const QString aplicadas = Clave(FuncionesGenerales::FormateaClave(tc, 4), QStringLiteral("TCO_ORIGEN"),
                                    QStringLiteral("_ORIGEN"), Sucursal, Numero, Letra);
    QStringList lote;

    // Cash-collection receipts that paid this voucher: a receipt that paid
    // nothing else goes whole (its entry and its applications); one that
    // also paid other vouchers stays, and only its application to this
    // voucher goes below.
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE ") + aplicadas, rs);
    QStringList vistos;
    if (rs.State() == adodb::adStateOpen) {
        for (; !rs.EOF(); rs.MoveNext()) {
            if (rs.Text(QStringLiteral("TC")).trimmed().compare(QLatin1String("CBCT"), Qt::CaseInsensitive) != 0)
                continue;
            const QString suc = rs.Text(QStringLiteral("SUCURSAL"));
            const QString num = rs.Text(QStringLiteral("NUMERO"));
            const QString letra = rs.Text(QStringLiteral("LETRA"));
            const QString recibo = suc + QLatin1Char('|') + num + QLatin1Char('|') + letra;
            if (vistos.contains(recibo))
                continue;
            vistos << recibo;
            const QString propio = Clave(QStringLiteral("CBCT"), QStringLiteral("TC"), QString(), suc, num, letra);
            adodb::Recordset otros;
            db.AbrirRecordset(QStringLiteral("SELECT TOP 1 ID FROM MV_APLICACION WHERE ") + propio
                                  + QStringLiteral(" AND NOT (") + aplicadas + QStringLiteral(")"),
                              otros);
            const bool pagaOtros = otros.State() == adodb::adStateOpen && !otros.EOF();
            if (otros.State() == adodb::adStateOpen)
                db.CierraRecordset(otros);
            if (pagaOtros)
                continue;
            lote << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + propio;
            lote << QStringLiteral("DELETE MV_APLICACION WHERE ") + propio;
        }
        db.CierraRecordset(rs);
    }

    const QString delId = QStringLiteral(" WHERE TC = ") + Lit(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(id);
    lote << QStringLiteral("DELETE V_MV_STOCK") + delId + QStringLiteral(" AND IdComplemento = 0");
    lote << QStringLiteral("DELETE V_MV_CPTEINSUMOS") + delId + QStringLiteral(" AND IdComplemento = 0");
    lote << QStringLiteral("DELETE V_MV_CPTETAREAS") + delId + QStringLiteral(" AND IdComplemento = 0");
    lote << QStringLiteral("DELETE V_MV_CPTE_OBSERV") + delId + QStringLiteral(" AND IdComplemento = 0 AND TIPO_OBS = 'OC'");
    lote << QStringLiteral("DELETE V_MV_CPTE") + delId + QStringLiteral(" AND IdComplemento = 0");
    lote << QStringLiteral("DELETE MV_APLICACION WHERE ") + aplicadas;
    lote << QStringLiteral("DELETE MV_APLICACION WHERE ")
            + Clave(tc, QStringLiteral("TC"), QString(), Sucursal, Numero, Letra);
    lote << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + Clave(tc, QStringLiteral("TC"), QString(), Sucursal, Numero, Letra);
    lote << QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE ")
            + Clave(tc, QStringLiteral("TC"), QString(), Sucursal, Numero, Letra);
    lote << QStringLiteral("DELETE V_MV_RESERVAS") + delId;
    if (tc.compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0)
        lote << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = ") + Lit(id);
    if (tc.compare(QLatin1String("FC"), Qt::CaseInsensitive) == 0)
        lote << QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= ") + Lit(id);
    return lote;
}

bool AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    const QString id = Sucursal + Numero + Letra;
    ModGlobal::GrabaAccionComprobante(TC.trimmed(), id, QStringLiteral("0"), false, false, true,
                                      ModGlobal::NombrePrograma());
    QString proceso = QStringLiteral("Inicia Anulacion Automatica");
    ModGlobal::GrabaErrorAuxiliar(TC + QLatin1Char(' ') + id, proceso, 0, QString());

    const QString copia = SentenciasAnulacion(TC, Sucursal, Numero, Letra).join(QLatin1Char('\r')) + QLatin1Char('\r');
    QString texto = copia;
    bool hayError = false;
    long numero = 0;
    ModGlobal::gActualizarDatosScript2(texto, hayError, numero);

    proceso = QStringLiteral("Eliminacion Automatica");
    ModGlobal::GrabaErrorAuxiliar(copia, proceso, hayError ? numero : 0,
                                  hayError ? QStringLiteral("No se anuló: el lote se deshizo") : QString());
    return !hayError;
}

}  // namespace workflow
