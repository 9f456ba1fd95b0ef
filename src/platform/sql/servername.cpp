/*
 * Reads a server name into an engine and, for PostgreSQL, a list of hosts and ports, and converts
 * between such names and the dialog's platform numbers. Parsing keeps no state, so the other
 * functions simply parse the text again when they need its engine.
 */
#include "platform/sql/servername.h"

namespace adodb {

namespace {

constexpr int kPgPort = 5432;

// HOST[:PORT][/] after a PostgreSQL selector.
void ReadHostPort(QString rest, ServerName::Servidor& r)
{
    while (rest.endsWith(u'/'))
        rest.chop(1);
    r.port = kPgPort;
    QString portText;
    // Brackets keep an address's own colons apart from the port's: "[::1]:5433" gives host "::1"
    // and port 5433. Without a closing bracket the whole text stays the host.
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close > 0) {
            r.host = rest.mid(1, close - 1);
            if (rest.mid(close + 1).startsWith(u':'))
                portText = rest.mid(close + 2);
        } else {
            r.host = rest;
        }
    } else {
        const qsizetype colon = rest.lastIndexOf(u':');
        r.host = colon >= 0 ? rest.left(colon) : rest;
        if (colon >= 0)
            portText = rest.mid(colon + 1);
    }
    while (r.host.endsWith(u'/'))
        r.host.chop(1);
    // Empty, non-numeric or out-of-range text leaves the default in place: "db1:99999" gives port
    // 5432.
    bool ok = false;
    const int port = portText.toInt(&ok);
    if (ok && port > 0 && port <= 65535)
        r.port = port;
}

}  // namespace

ServerName ParseServerName(const QString& server)
{
    ServerName r;
    const QString s = server.trimmed();
    if (s.isEmpty())
        return r;
    if (s.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0
        || s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        r.engine = Engine::SQLite;
        return r;
    }
    // Longest first: "postgresql://" before "postgresql:".
    for (const char* prefix : {"postgresql://", "postgres://", "postgresql:", "postgres:", "pg:"}) {
        const QLatin1String p(prefix);
        if (s.startsWith(p, Qt::CaseInsensitive)) {
            r.engine = Engine::PostgreSQL;
            // Each server of a list with its own port; a comma never
            // belongs to a host's name or address.
            for (const QString& uno : s.mid(p.size()).split(u',', Qt::SkipEmptyParts)) {
                ServerName::Servidor servidor;
                ReadHostPort(uno.trimmed(), servidor);
                if (!servidor.host.isEmpty())
                    r.servidores << servidor;
            }
            // A selector naming no host, such as "pg:", still gets one entry with an empty host,
            // so first() below has something to return.
            if (r.servidores.isEmpty())
                r.servidores << ServerName::Servidor{QString(), kPgPort};
            r.host = r.servidores.first().host;
            r.port = r.servidores.first().port;
            return r;
        }
    }
    r.engine = s.contains(u'#') ? Engine::Oracle : Engine::SqlServer;
    r.host = s;
    return r;
}

QString ServerName::Servidores() const
{
    QStringList nombres;
    // A host holding colons gets its brackets back, so the port can still be told from the
    // address.
    for (const Servidor& s : servidores)
        nombres << (s.host.contains(u':') ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(s.host).arg(s.port);
    return nombres.join(u',');
}

int PlatformOf(const QString& server)
{
    switch (ParseServerName(server).engine) {
    case Engine::SQLite: return 2;
    case Engine::PostgreSQL: return 3;
    case Engine::Oracle: return 1;
    // SQL Server and a blank name both answer 0.
    default: return 0;
    }
}

QString ServerNameForPlatform(int platform, const QString& server)
{
    if (platform == 2)
        return QStringLiteral("SQLITE");
    if (platform == 3 && ParseServerName(server).engine != Engine::PostgreSQL)
        return QStringLiteral("pg:") + server.trimmed();
    return server;
}

}  // namespace adodb
