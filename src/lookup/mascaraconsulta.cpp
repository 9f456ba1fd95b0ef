#include "lookup/mascaraconsulta.h"

#include "platform/lib/archivoregistros.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/tsql.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lookup {

namespace {

using platform::lib::FuncionesGenerales;

QString Limpia(const QString& campo)
{
    return FuncionesGenerales::QuitaCaracteres(campo, QString(QChar(0)), QString(QChar(255))).trimmed();
}

// Walks the text outside its literals; false when a literal is left open,
// a comment or a separator stands outside them, or parentheses do not pair.
bool ExpresionCerrada(const QString& texto, bool admiteLiterales)
{
    int nivel = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\'') {
            if (!admiteLiterales)
                return false;
            ++i;
            while (true) {
                if (i >= texto.size())
                    return false;
                if (texto[i] == u'\'') {
                    if (i + 1 < texto.size() && texto[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == u';' || c == u'"' || c == QChar(0))
            return false;
        if ((c == u'-' && i + 1 < texto.size() && texto[i + 1] == u'-') ||
            (c == u'/' && i + 1 < texto.size() && texto[i + 1] == u'*'))
            return false;
        if (c == u'(')
            ++nivel;
        else if (c == u')' && --nivel < 0)
            return false;
    }
    return nivel == 0;
}

}  // namespace

QString MascaraConsulta::Tabla() const { return Limpia(TablaConsulta); }

QString MascaraConsulta::Columnas() const
{
    QString c = CamposConsulta;
    c.replace(u'|', u',');
    c = c.trimmed();
    if (c.startsWith(u','))
        c.remove(0, 1);
    if (c.endsWith(u','))
        c.chop(1);
    if (c.trimmed().isEmpty())
        return QStringLiteral("*");
    return c;
}

QString MascaraConsulta::PrimeraColumna() const
{
    const QString c = Columnas();
    const qsizetype coma = c.indexOf(u',');
    return coma < 0 ? QString() : c.left(coma);
}

QString MascaraConsulta::Condicion() const { return Limpia(CondicionConsulta); }

std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QString& tabla)
{
    return BuscaMascaraConsulta(ruta, QStringList{tabla});
}

std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QStringList& tablas)
{
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return std::nullopt;
    const platform::lib::FormatoRegistro formato({100, 100, 500, 500}, true);
    platform::lib::ArchivoRegistros archivo(ruta, formato.Largo());
    QStringList buscados;
    for (const QString& t : tablas)
        buscados << t.trimmed();
    for (const QByteArray& registro : archivo.LeeTodos()) {
        const QStringList campos = formato.Separa(registro);
        if (!buscados.contains(Limpia(campos.value(1)), Qt::CaseInsensitive))
            continue;
        MascaraConsulta m;
        m.TituloConsulta = campos.value(0);
        m.TablaConsulta = campos.value(1);
        m.CamposConsulta = campos.value(2);
        m.CondicionConsulta = campos.value(3);
        return m;
    }
    return std::nullopt;
}

bool MascaraEsSegura(const MascaraConsulta& m)
{
    static const QRegularExpression nombre(QStringLiteral(R"(^(@Admin_)?[\w\[\]\.]+$)"));
    if (!nombre.match(m.Tabla()).hasMatch())
        return false;
    if (!ExpresionCerrada(m.Columnas(), false) || !ExpresionCerrada(m.Condicion(), true))
        return false;
    // The pieces together must read as one query: a keyword that starts a
    // statement would make the condition a second one.
    const QString condicion = m.Condicion();
    return tsql::IsSingleSelect(QStringLiteral("SELECT ") + m.Columnas() + QStringLiteral(" FROM ") + m.Tabla() +
                                (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion));
}

}  // namespace lookup
