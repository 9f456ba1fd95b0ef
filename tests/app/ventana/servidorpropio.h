// PostgreSQL servers of a test's own (scripts/pg.sh), a copy of a test's
// database on one of them, and the answer to a question as a text.
#pragma once

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/sql/adodb.h"
#include "support/relevo.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <string>

namespace servidorpropio {

// Runs scripts/pg.sh with `argumentos`; what it printed.
inline QString Script(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(RECEPCION_PG_SH)} + argumentos);
    p.waitForFinished(180000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The database of `origen` (a test's connection text) copied, under the
// same name, to the server at `puerto`; false when the copy failed.
inline bool CopiaBase(const QString& origen, const QString& puerto)
{
    static const QRegularExpression base(QStringLiteral("Database *=([^;]*)"));
    const QString nombre = base.match(origen).captured(1).trimmed();
    const QString copia =
        QStringLiteral("set -o pipefail; B=/usr/lib/postgresql/15/bin; $B/createdb -h 127.0.0.1 -p %1 -U postgres %2 "
                       "&& $B/pg_dump -h 127.0.0.1 -p %3 -U postgres --no-owner --no-privileges %2 | "
                       "$B/psql -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p %1 -U postgres -d %2 >/dev/null")
            .arg(puerto, nombre)
            .arg(testsupport::PuertoServidorPg(origen));
    return QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), copia}) == 0;
}

// `texto` naming `servidor` ("pg:HOST:PORT[,HOST:PORT]") instead of its own.
inline QString EnServidor(QString texto, const QString& servidor)
{
    return texto.replace(QRegularExpression(QStringLiteral("Server=pg:127.0.0.1:\\d+")),
                         QStringLiteral("Server=") + servidor);
}

// The first row of `sql` on the station's connection, its values joined by
// "|"; "<nada>" when it could not be read or gave no row.
inline std::string Valor(DB_Dll& db, const QString& sql)
{
    adodb::Recordset rs;
    if (!rs.Open(sql, &db.gCnn).ok() || rs.EOF())
        return "<nada>";
    QStringList v;
    for (long i = 0; i < rs.FieldCount(); ++i)
        v << rs.Value(i).toString().trimmed();
    return v.join(QLatin1Char('|')).toStdString();
}

}  // namespace servidorpropio
