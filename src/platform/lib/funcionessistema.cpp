/*
 * Answers questions about the station through Estacion and opens documents through the launcher,
 * using only the path among the arguments received.
 */
#include "platform/lib/funcionessistema.h"

#include "platform/lib/estacion.h"

namespace platform::lib {

QString FuncionesSistema::NombreEquipo()
{
    return Estacion::NombreEquipo();
}

QString FuncionesSistema::UsuarioWindows()
{
    return Estacion::Usuario();
}

QString FuncionesSistema::DirectorioTemporal()
{
    return Estacion::CarpetaTemporal();
}

ResultadoInicio FuncionesSistema::EjecutaArchivo(long, const QString&, const QString& archivo, const QString&,
                                                 const QString&, int)
{
    QString ruta = archivo.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from passing as a
    // pair.
    if (ruta.size() >= 2 && ruta.startsWith(QLatin1Char('"')) && ruta.endsWith(QLatin1Char('"')))
        ruta = ruta.mid(1, ruta.size() - 2);
    return lanzador().AbreDocumento(ruta);
}

}  // namespace platform::lib
