/*
 * Asks the server for its date, commits transactions left open on a connection and reads the
 * users' flags. The public functions that take a DB_Dll also come in a form that uses gDB(). For
 * the date, a source that fails falls through to the next one; the flag readers share Bandera,
 * which looks up one column of the user's row and leaves its meaning to TextoAVerdad.
 */
#include "startup/servidor.h"

#include "database/db_dll.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QCoreApplication>
#include <QDateTime>

namespace ModGlobal {

QDateTime FechaServidor(DB_Dll& db)
{
    QDateTime resultado;
    if (db.gOpenFlag) {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("select getDate() as fecha"), rs, nullptr, adodb::adOpenForwardOnly,
                          adodb::adLockReadOnly);
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            const QVariant v = rs.Value(QStringLiteral("Fecha"));
            QDateTime dt = v.toDateTime();
            // When the variant does not convert to a date, its text is read as ISO; 19 characters
            // hold "yyyy-MM-ddTHH:mm:ss" and cut off any fraction.
            if (!dt.isValid())
                dt = QDateTime::fromString(v.toString().left(19), Qt::ISODate);
            if (dt.isValid())
                resultado = QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        }
        db.CierraRecordset(rs);
    }
    if (resultado.isValid())
        return resultado;
    if (startup::ctx().gUtilizarFechaDia) {
        const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA")).trimmed();
        // The first format that fits wins: "5/3/2024" fails the two-digit form and is read by the
        // second as 5 March.
        for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(hasta, QLatin1String(formato));
            if (d.isValid())
                return d.startOfDay();
        }
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    return QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
}

QDateTime FechaServidor() { return FechaServidor(gDB()); }

void CierraTransaccionesAbiertas(DB_Dll& db)
{
    if (!db.gOpenFlag)
        return;
    adodb::Recordset rs;
    long cuenta = 0;
    // A failed query leaves the count at 0, so nothing is committed.
    if (db.gCnn.Execute(QStringLiteral("SELECT @@TRANCOUNT"), nullptr, adodb::adOptionUnspecified, &rs).ok()
        && rs.State() == adodb::adStateOpen && !rs.EOF())
        cuenta = rs.Value(0L).toLongLong();
    rs.Close();
    // SQL Server's COMMIT lowers @@TRANCOUNT by one and only the outermost makes the work
    // permanent, so a count of 3 takes three commits.
    for (long i = 0; i < cuenta; ++i) {
        // Cleared before each commit so that an error found below belongs to this one; after the
        // message the loop goes on.
        db.gCnn.errors().Clear();
        db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        const adodb::Errors& errores = db.gCnn.errors();
        if (errores.Count() > 0)
            platform::ui::MsgBox(errores.Item(0).Description, platform::ui::vbOKOnly, QCoreApplication::applicationName());
    }
}

void CierraTransaccionesAbiertas() { CierraTransaccionesAbiertas(gDB()); }

bool TextoAVerdad(const QString& valor)
{
    const QString t = valor.trimmed();
    bool esNumero = false;
    const double n = t.toDouble(&esNumero);
    // "-1" and "0.5" are true, "0.00" is false; the words are tried only when the text is no
    // number.
    if (esNumero)
        return n != 0;
    const QString u = t.toUpper();
    return u == QLatin1String("TRUE") || u == QLatin1String("VERDADERO");
}

namespace {

bool Bandera(DB_Dll& db, const QString& usuario, const QString& columna)
{
    const QString v = db.DatosTabla(QStringLiteral("TA_USUARIOS"), usuario.trimmed(), columna, QStringLiteral("NOMBRE"), 8,
                                    QString(), true, false);
    if (v.trimmed().isEmpty())
        return false;
    return TextoAVerdad(v);
}

}  // namespace

bool EsUsuarioAdministrador(DB_Dll& db, const QString& Usuario)
{
    return Bandera(db, Usuario, QStringLiteral("ADMINISTRADOR"));
}

bool EsUsuarioAdminCentral(DB_Dll& db, const QString& Usuario)
{
    return Bandera(db, Usuario, QStringLiteral("ADMINCENTRAL"));
}

bool EsUsuarioAdministrador(const QString& Usuario) { return EsUsuarioAdministrador(gDB(), Usuario); }
bool EsUsuarioAdminCentral(const QString& Usuario) { return EsUsuarioAdminCentral(gDB(), Usuario); }

}  // namespace ModGlobal
