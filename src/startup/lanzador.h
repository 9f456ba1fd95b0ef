// Starting the suite's other programs with this run's connection and
// working context on their command line.
#pragma once

#include <QString>
#include <QStringList>

namespace ModGlobal {

// The suite's command line the launcher appends, from the main database
// object's connection values and the working context, with an empty
// password:
// " ; @server=S; @dbname=D; @usuario=U; @Password=; @ParametroAdicional=A; quor@ ; @UsuarioLogeado = L; @Caja=C;"
QString LineaComandoLanzador(const QString& ParametroAdicional);
// The environment entries a started program of the suite receives: the
// database password under RECEPCION_CLAVE, which its entry reads when the
// command line brings none.
QStringList EntornoLanzador();
// The same from given values.
QString LineaComandoLanzador(const QString& servidor, const QString& dbName, const QString& usuario,
                             const QString& password, const QString& parametroAdicional,
                             const QString& usuarioLogeado, const QString& caja);

// What MenuExes starts for `Exe`: the program (a name of the suite or a
// path) and its arguments, the caller's own first and the suite's command
// line last, as one argument.
struct ArranquePrograma {
    QString programa;
    QStringList argumentos;
    bool rutaCompleta = false;   // "Shell:" with a full path
};
ArranquePrograma ArmaArranque(const QString& Exe, const QString& lineaComando);

// Starts the program named by `Exe` ("SHELL:NAME [args]", "Shell:/full/path
// [args]" or a plain name) with the suite's command line, without waiting.
// IdTarea gets the started program's task number (left as the caller set it
// when nothing started). A failed start goes to the shared error routine
// (4 retries, 5 goes on to "Opcion no Implementada!", other leaves).
void MenuExes(const QString& Exe, const QString& ParametroAdicional, qint64& IdTarea);

}  // namespace ModGlobal
