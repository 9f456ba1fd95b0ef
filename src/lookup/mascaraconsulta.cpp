#include "lookup/mascaraconsulta.h"

#include "platform/lib/archivoregistros.h"
#include "platform/sql/tsql.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <vector>

namespace lookup {

namespace {

// A field without the file's fill: characters 0 and 255 anywhere, blanks at
// either end.
QString Limpia(const QString& campo)
{
    QString t = campo;
    t.remove(QChar(0));
    t.remove(QChar(255));
    return t.trimmed();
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

namespace {

// The definitions of one content of the file: each record with its cleaned
// key and, once asked, whether it can go into a statement. A look-up reads
// the file every time, so that what it finds is always what the file holds
// now; a content equal to the last one read is not worked out again.
struct Definicion {
    QString clave;
    MascaraConsulta mascara;
    std::optional<bool> segura;
};

struct Lectura {
    std::vector<QByteArray> registros;
    std::vector<Definicion> definiciones;
};

QMutex& MutexLectura()
{
    static QMutex m;
    return m;
}

Lectura& UltimaLectura()
{
    static Lectura l;
    return l;
}

}  // namespace

std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QString& tabla, bool* segura)
{
    return BuscaMascaraConsulta(ruta, QStringList{tabla}, segura);
}

std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QStringList& tablas, bool* segura)
{
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return std::nullopt;
    const platform::lib::FormatoRegistro formato({100, 100, 500, 500}, true);
    // A file that cannot be read holds no record.
    std::vector<QByteArray> registros = platform::lib::ArchivoRegistros(ruta, formato.Largo()).LeeTodos();
    if (registros.empty())
        return std::nullopt;
    QStringList buscados;
    for (const QString& t : tablas)
        buscados << t.trimmed();

    const QMutexLocker bloqueo(&MutexLectura());
    Lectura& l = UltimaLectura();
    if (l.registros != registros) {
        l.definiciones.clear();
        l.definiciones.reserve(registros.size());
        for (const QByteArray& registro : registros) {
            const QStringList campos = formato.Separa(registro);
            Definicion d;
            d.mascara.TituloConsulta = campos.value(0);
            d.mascara.TablaConsulta = campos.value(1);
            d.mascara.CamposConsulta = campos.value(2);
            d.mascara.CondicionConsulta = campos.value(3);
            d.clave = d.mascara.Tabla();
            l.definiciones.push_back(std::move(d));
        }
        l.registros = std::move(registros);
    }
    for (Definicion& d : l.definiciones) {
        if (!buscados.contains(d.clave, Qt::CaseInsensitive))
            continue;
        if (segura) {
            if (!d.segura)
                d.segura = MascaraEsSegura(d.mascara);
            *segura = *d.segura;
        }
        return d.mascara;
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
