// Complete annulment of a stored voucher and statements run in a
// transaction of their own.
#include <cstdio>
#undef EOF
#include "generation/anulacion.h"

#include "database/db_dll.h"
#include "numbering/asientos.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"

namespace generation {

using platform::lib::FuncionesGenerales;

QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString tipo = FuncionesGenerales::FormateaClave(TC.trimmed(), 4);
    const QString id = Sucursal + Numero + Letra;
    const QString clave = QStringLiteral(" WHERE TC = ") + lit(tipo) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(id);
    const QString partes = QStringLiteral(" AND SUCURSAL = ") + lit(Sucursal) + QStringLiteral(" AND NUMERO = ")
        + lit(Numero) + QStringLiteral(" AND LETRA = ") + lit(Letra);
    ast::Asientos asientos(db);
    QString contable = asientos.ObtieneTCEquivalente(TC).trimmed();
    QStringList tipos{tipo};
    if (!contable.isEmpty() && contable.compare(TC.trimmed(), Qt::CaseInsensitive) != 0)
        tipos << FuncionesGenerales::FormateaClave(contable, 4);
    QStringList s;
    s << QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + clave + QStringLiteral(" AND IDCOMPLEMENTO = 0");
    s << QStringLiteral("DELETE FROM V_MV_CPTE") + clave + QStringLiteral(" AND IDCOMPLEMENTO = 0");
    s << QStringLiteral("DELETE FROM V_MV_STOCK") + clave;
    for (const QString& t : tipos)
        s << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = ") + lit(t) + partes;
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE TC = ") + lit(tipo) + partes;
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE TCO_ORIGEN = ") + lit(tipo)
            + QStringLiteral(" AND SUCURSAL_ORIGEN = ") + lit(Sucursal) + QStringLiteral(" AND NUMERO_ORIGEN = ")
            + lit(Numero) + QStringLiteral(" AND LETRA_ORIGEN = ") + lit(Letra);
    return s;
}

bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra)
{
    adodb::Connection& cn = db.gCnn;
    for (const QString& st : SentenciasAnulacionCompleta(db, TC, Sucursal, Numero, Letra)) {
        cn.errors().Clear();
        if (!cn.Execute(st).ok() || cn.errors().Count() > 0) {
            const QString d = cn.errors().Count() ? cn.errors().Item(0).Description : QString();
            cn.errors().Clear();
            platform::ui::MsgBox(d, platform::ui::vbCritical + platform::ui::vbOKOnly,
                                 QStringLiteral("Aviso al operador"));
            return false;
        }
    }
    return true;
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
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    return true;
}

bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra)
{
    QString error;
    if (EjecutaEnTransaccion(db, SentenciasAnulacionCompleta(db, TC, Sucursal, Numero, Letra), error))
        return true;
    platform::ui::MsgBox(error, platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    return false;
}

}  // namespace generation
