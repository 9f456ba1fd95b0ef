/*
 * Opens a transaction, executes the statements in list order and commits, returning false at the
 * first step that fails.
 */
#include "tools/transaccion.h"

#include "platform/sql/adodb.h"

namespace tools {

bool EnUnaTransaccion(adodb::Connection& cn, const QStringList& sentencias, QString& error)
{
    if (auto st = cn.BeginTrans(); !st) {
        error = st.Description;
        return false;
    }
    for (const QString& sentencia : sentencias) {
        if (auto st = cn.Execute(sentencia); !st) {
            // Taken before the rollback, so it describes the statement that failed.
            error = st.Description;
            cn.RollbackTrans();
            return false;
        }
    }
    if (auto st = cn.CommitTrans(); !st) {
        error = st.Description;
        return false;
    }
    return true;
}

}  // namespace tools
