/*
 * Looks up and appends registered connections in a text file. Lineas reads the file anew for each
 * Nombres or Busca call, so an appended line is seen by the next lookup, and Campos cuts each line
 * into values by position. RegistrarConexion must therefore write the fields in the order Busca
 * reads them.
 */
#include "database/basesregistradas.h"

#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"

#include <QFile>

namespace database {

using platform::lib::FuncionesGenerales;

QString BasesRegistradas::Ruta()
{
    return platform::lib::Estacion::ArchivoDatos(QStringLiteral("BASES.TXT"));
}

// Returns exactly five values, padding with empty ones, so callers index 0 to 4 without checking;
// text past the fifth is ignored.
QStringList BasesRegistradas::Campos(const QString& linea)
{
    QStringList campos;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (campos.size() < 5) {
        while (i < n && linea.at(i) == u' ')
            ++i;
        QString valor;
        if (i < n && linea.at(i) == u'"') {
            // A comma inside quotes belongs to the value: "a,b",c gives a,b and then c. With no
            // closing quote, the value runs to the end of the line.
            const qsizetype cierra = linea.indexOf(u'"', i + 1);
            valor = linea.mid(i + 1, cierra < 0 ? -1 : cierra - i - 1);
            i = cierra < 0 ? n : cierra + 1;
            const qsizetype coma = linea.indexOf(u',', i);
            i = coma < 0 ? n : coma + 1;
        } else {
            const qsizetype coma = linea.indexOf(u',', i);
            valor = linea.mid(i, coma < 0 ? -1 : coma - i).trimmed();
            i = coma < 0 ? n : coma + 1;
        }
        campos << valor;
    }
    return campos;
}

namespace {

QStringList Lineas()
{
    QFile f(BasesRegistradas::Ruta());
    // A file that cannot be opened reads as an empty list, so Nombres returns nothing and Busca
    // returns false.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    return texto.split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

QStringList BasesRegistradas::Nombres()
{
    QStringList nombres;
    for (const QString& linea : Lineas()) {
        const QString nombre = Campos(linea).at(0);
        if (!nombre.trimmed().isEmpty())
            nombres << nombre;
    }
    return nombres;
}

bool BasesRegistradas::Busca(const QString& nombre, ConexionRegistrada& conexion)
{
    for (const QString& linea : Lineas()) {
        const QStringList c = Campos(linea);
        if (c.at(0).trimmed() == nombre.trimmed()) {
            conexion.Servidor = c.at(4);
            conexion.DbName = c.at(1);
            conexion.Usuario = c.at(2);
            conexion.Password = FuncionesGenerales::Desencripta(c.at(3));
            return true;
        }
    }
    // Without a match, conexion keeps whatever the caller had in it.
    return false;
}

void BasesRegistradas::RegistrarConexion(const QString& nombre, const QString& dbname, const QString& usuario,
                                         const QString& password, const QString& servidor)
{
    QFile f(Ruta());
    // Append mode creates a missing file; if opening fails, nothing is written and the caller is
    // not told.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString linea = nombre.trimmed() + u',' + dbname.trimmed() + u',' + usuario.trimmed() + u','
        + FuncionesGenerales::Encripta(password.trimmed()) + u',' + servidor.trimmed() + QStringLiteral("\r\n");
    f.write(linea.toUtf8());
}

}  // namespace database
