// Complete annulment of a stored voucher and statements run in a
// transaction of their own.
#include <cstdio>
#undef EOF
#include "generation/anulacion.h"

#include "database/db_dll.h"
#include "numbering/asientos.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

// "TC = 'x' AND SUCURSAL = 'x' AND NUMERO = 'x' AND LETRA = 'x'" with the
// given TC column and suffix of the other three ("" or "_ORIGEN").
QString ClaveAplicacion(DB_Dll& db, const QString& tc, const QString& columnaTC, const QString& sufijo,
                        const QString& suc, const QString& num, const QString& letra)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    return columnaTC + QStringLiteral(" = ") + lit(tc) + QStringLiteral(" AND SUCURSAL") + sufijo + QStringLiteral(" = ")
        + lit(suc) + QStringLiteral(" AND NUMERO") + sufijo + QStringLiteral(" = ") + lit(num)
        + QStringLiteral(" AND LETRA") + sufijo + QStringLiteral(" = ") + lit(letra);
}

}  // namespace

QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString tc = TC.trimmed();
    const QString tipo = FuncionesGenerales::FormateaClave(tc, 4);
    const QString id = Sucursal + Numero + Letra;
    const QString aplicadas =
        ClaveAplicacion(db, tipo, QStringLiteral("TCO_ORIGEN"), QStringLiteral("_ORIGEN"), Sucursal, Numero, Letra);
    const QString propia = ClaveAplicacion(db, tc, QStringLiteral("TC"), QString(), Sucursal, Numero, Letra);
    QStringList s;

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
            const QString delRecibo =
                ClaveAplicacion(db, QStringLiteral("CBCT"), QStringLiteral("TC"), QString(), suc, num, letra);
            adodb::Recordset otros;
            db.AbrirRecordset(QStringLiteral("SELECT TOP 1 ID FROM MV_APLICACION WHERE ") + delRecibo
                                  + QStringLiteral(" AND NOT (") + aplicadas + QStringLiteral(")"),
                              otros);
            const bool pagaOtros = otros.State() == adodb::adStateOpen && !otros.EOF();
            if (otros.State() == adodb::adStateOpen)
                db.CierraRecordset(otros);
            if (pagaOtros)
                continue;
            s << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + delRecibo;
            s << QStringLiteral("DELETE MV_APLICACION WHERE ") + delRecibo;
        }
        db.CierraRecordset(rs);
    }

    const QString delId = QStringLiteral(" WHERE TC = ") + lit(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(id);
    s << QStringLiteral("DELETE V_MV_STOCK") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTEINSUMOS") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTETAREAS") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTE_OBSERV") + delId + QStringLiteral(" AND IdComplemento = 0 AND TIPO_OBS = 'OC'");
    s << QStringLiteral("DELETE V_MV_CPTE") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE MV_APLICACION WHERE ") + aplicadas;
    s << QStringLiteral("DELETE MV_APLICACION WHERE ") + propia;
    // The entry is found under the voucher's type and under its accounting
    // type, where the two differ.
    s << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + propia;
    ast::Asientos asientos(db);
    const QString contable = asientos.ObtieneTCEquivalente(tc).trimmed();
    if (!contable.isEmpty() && contable.compare(tc, Qt::CaseInsensitive) != 0)
        s << QStringLiteral("DELETE MV_ASIENTOS WHERE ")
                + ClaveAplicacion(db, FuncionesGenerales::FormateaClave(contable, 4), QStringLiteral("TC"), QString(),
                                  Sucursal, Numero, Letra);
    s << QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE ") + propia;
    s << QStringLiteral("DELETE V_MV_RESERVAS") + delId;
    if (tc.compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0)
        s << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = ") + lit(id);
    if (tc.compare(QLatin1String("FC"), Qt::CaseInsensitive) == 0)
        s << QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= ") + lit(id);
    return s;
}

namespace {

// Writes one row of the error table on the main database object (the trail
// of the program's own station).
void Rastro(DB_Dll& db, const QString& sql, const QString& proceso, long numero, const QString& descripcion)
{
    if (&db != &gDB())
        return;
    QString p = proceso;
    ModGlobal::GrabaErrorAuxiliar(sql, p, numero, descripcion);
}

// The complete annulment with its trail: the deletion row of the voucher
// audit and the error-table row that opens it, the statements (in the
// transaction already open, or in one of their own), and the error-table
// row with the statements run.
bool AnulacionConRastro(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                        const QString& Letra, bool enTransaccionAbierta)
{
    adodb::Connection& cn = db.gCnn;
    const QString id = Sucursal + Numero + Letra;
    cn.errors().Clear();
    // The audit never stops the annulment.
    cn.Execute(ModGlobal::SentenciaAccionComprobante(TC.trimmed(), id, QStringLiteral("0"), false, false,
                                                     ModGlobal::NombrePrograma()));
    cn.errors().Clear();
    Rastro(db, TC + QLatin1Char(' ') + id, QStringLiteral("Inicia Anulacion Automatica"), 0, QString());

    const QStringList sentencias = SentenciasAnulacionCompleta(db, TC, Sucursal, Numero, Letra);
    QString error;
    if (enTransaccionAbierta) {
        for (const QString& st : sentencias) {
            cn.errors().Clear();
            if (!cn.Execute(st).ok() || cn.errors().Count() > 0) {
                error = cn.errors().Count() ? cn.errors().Item(0).Description : st;
                cn.errors().Clear();
                break;
            }
        }
    } else {
        EjecutaEnTransaccion(db, sentencias, error);
    }
    Rastro(db, sentencias.join(QLatin1Char('\r')) + QLatin1Char('\r'), QStringLiteral("Eliminacion Automatica"), 0,
           error.isEmpty() ? QString() : QStringLiteral("No se anuló: ") + error);
    if (error.isEmpty())
        return true;
    platform::ui::MsgBox(error, platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador!"));
    return false;
}

}  // namespace

bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra)
{
    return AnulacionConRastro(db, TC, Sucursal, Numero, Letra, true);
}

bool EjecutaEnTransaccion(DB_Dll& db, const QStringList& sentencias, QString& Error, const QStringList& UnaFila)
{
    adodb::Connection& cn = db.gCnn;
    Error.clear();
    cn.errors().Clear();
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
        Error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("BEGIN TRANSACTION");
        cn.errors().Clear();
        return false;
    }
    for (const QString& st : sentencias) {
        if (st.trimmed().isEmpty())
            continue;
        long filas = 0;
        const bool ok = cn.Execute(st, &filas).ok() && cn.errors().Count() == 0;
        if (!ok)
            Error = cn.errors().Count() ? cn.errors().Item(0).Description : st;
        else if (UnaFila.contains(st) && filas != 1)
            Error = QStringLiteral("Se esperaba modificar una fila y se modificaron %1: ").arg(filas) + st;
        if (!Error.isEmpty()) {
            cn.errors().Clear();
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            cn.errors().Clear();
            return false;
        }
    }
    // Only a COMMIT the server accepts has stored the statements.
    if (!cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok() || cn.errors().Count() > 0) {
        Error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("COMMIT TRANSACTION");
        cn.errors().Clear();
        if (cn.TransactionLevel() > 0)
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
        return false;
    }
    return true;
}

bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra)
{
    return AnulacionConRastro(db, TC, Sucursal, Numero, Letra, false);
}

}  // namespace generation
