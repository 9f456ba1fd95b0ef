// The suite's command line: reading its keys, the self-restart line and
// the server name.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"

#include "database/db_dll.h"
#include "platform/lib/lanzador.h"
#include "platform/sql/servername.h"
#include "startup/contexto.h"

#include <optional>

namespace ModGlobal {

namespace {

const QString kParametroAdicional = QStringLiteral("@ParametroAdicional");

// The raw value of a key, or nothing when the key is absent.
std::optional<QString> Valor(const QString& linea, const QString& clave)
{
    const qsizetype pos = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return std::nullopt;
    const qsizetype desde = pos + clave.size();
    const qsizetype fin = linea.indexOf(QLatin1Char(';'), pos);
    QString crudo;
    if (fin >= 0)
        crudo = linea.mid(desde, fin - desde);
    else if (clave.compare(kParametroAdicional, Qt::CaseInsensitive) == 0)
        crudo = linea.mid(desde, kParametroAdicional.size());
    crudo.remove(QLatin1Char('='));
    return crudo.trimmed();
}

}  // namespace

QString ValorLineaComando(const QString& linea, const QString& clave)
{
    return Valor(linea, clave).value_or(QString());
}

LineaComandoSuite LineaComandoSuite::Lee(const QString& linea)
{
    LineaComandoSuite l;
    l.ParametroAdicional = ValorLineaComando(linea, kParametroAdicional);
    // "@Menu" is accepted and has no effect.
    l.Servidor = ValorLineaComando(linea, QStringLiteral("@Server"));
    l.DbName = ValorLineaComando(linea, QStringLiteral("@DbName"));
    l.Usuario = ValorLineaComando(linea, QStringLiteral("@Usuario"));
    l.Password = ValorLineaComando(linea, QStringLiteral("@Password"));
    l.UsuarioLogeado = ValorLineaComando(linea, QStringLiteral("@UsuarioLogeado"));
    l.Caja = Valor(linea, QStringLiteral("@Caja")).value_or(QStringLiteral("1"));
    return l;
}

bool EsReinicio(const QString& linea)
{
    return linea.contains(QStringLiteral("@PREVIAINSTANCIA"), Qt::CaseInsensitive);
}

const char* VariableClaveReinicio() { return "RECEPCION_CLAVE_REINICIO"; }

const char* VariableClave() { return "RECEPCION_CLAVE"; }

const char* VariableFechaReinicio() { return "RECEPCION_FECHA_REINICIO"; }

Reinicio ArmaReinicio(const QString& lineaComando, const QString& password)
{
    Reinicio r;
    r.Password = password;
    QString linea = lineaComando;
    const QString clave = QStringLiteral("@Password");
    const qsizetype pos = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (pos >= 0) {
        const qsizetype desde = pos + clave.size();
        const qsizetype fin = linea.indexOf(QLatin1Char(';'), pos);
        // The key stays, with "=" and an empty value, so that the line keeps
        // the suite's form.
        linea = linea.left(desde) + QStringLiteral("=") + (fin >= 0 ? linea.mid(fin) : QString());
    }
    r.LineaComando = linea + QStringLiteral(" ;@PREVIAINSTANCIA");
    return r;
}

bool ReiniciaSistema(QString* error)
{
    const Reinicio r = ArmaReinicio(startup::ctx().gLineaComando, gDB().gUserPassWord);
    // The new copy inherits the environment as it is at its start.
    qputenv(VariableClaveReinicio(), r.Password.toUtf8());
    qputenv(VariableFechaReinicio(), startup::ctx().gFechaOperativa.toUtf8());
    const platform::lib::ResultadoInicio inicio = platform::lib::ReiniciaPrograma({r.LineaComando});
    qunsetenv(VariableClaveReinicio());
    qunsetenv(VariableFechaReinicio());
    if (error)
        *error = inicio.error;
    return inicio.ok;
}

QString NormalizaServidor(const QString& Servidor)
{
    // The database platform's engine selectors name an engine, not a
    // protocol and a port.
    if (adodb::ParseServerName(Servidor).IsSelector())
        return Servidor.trimmed();
    QString s = Servidor;
    const qsizetype barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        s = s.mid(barra + 1);
    const qsizetype dos = s.indexOf(QLatin1Char(':'));
    if (dos >= 0)
        s = s.left(dos);
    return s;
}

}  // namespace ModGlobal
