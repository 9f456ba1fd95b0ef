// System services of the maker's library.
#pragma once

#include <QString>

#include "platform/lib/lanzador.h"

namespace platform::lib {

class FuncionesSistema {
public:
    static QString NombreEquipo();
    // The login user of the station.
    static QString UsuarioWindows();
    // The private per-user folder for generated files (mode 0700), without
    // a trailing separator.
    static QString DirectorioTemporal();
    // Opens `archivo` with the program the desktop associates with it,
    // through the launcher; nothing is waited for. Surrounding double quotes
    // of the path are dropped (the file is one argument). The window handle,
    // operation, parameters, folder and show mode the suite passes have no
    // counterpart in an opener started with one argument: they are accepted
    // and left unused.
    static ResultadoInicio EjecutaArchivo(long hwnd, const QString& operacion, const QString& archivo,
                                          const QString& parametros = QString(),
                                          const QString& directorio = QString(), int modo = 6);
};

}  // namespace platform::lib
