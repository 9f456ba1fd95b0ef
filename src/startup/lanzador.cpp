/*
 * Builds the command line and environment for another program of the suite and starts it. MenuExes
 * takes the connection and working context as one line, lets ArmaArranque split the program from
 * its arguments, and repeats the start while the error routine answers 4. On this path the
 * password goes through the environment, not the line.
 */
#include "startup/lanzador.h"

#include "database/db_dll.h"
#include "platform/lib/lanzador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QRegularExpression>

namespace ModGlobal {

QString LineaComandoLanzador(const QString& servidor, const QString& dbName, const QString& usuario,
                             const QString& password, const QString& parametroAdicional,
                             const QString& usuarioLogeado, const QString& caja)
{
    // ValorLineaComando takes the first match of a key and cuts its value at the next semicolon,
    // so values must not contain one. @usuario has to come before @UsuarioLogeado, or a search for
    // the shorter key would hit the longer one.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
        + QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password
        + QStringLiteral("; @ParametroAdicional=") + parametroAdicional
        + QStringLiteral("; quor@ ; @UsuarioLogeado = ") + usuarioLogeado + QStringLiteral("; @Caja=") + caja
        + QStringLiteral(";");
}

QString LineaComandoLanzador(const QString& ParametroAdicional)
{
    const DB_Dll& db = gDB();
    const auto& c = startup::ctx();
    // The password never travels on a command line (other users can read
    // it): the child finds it in its environment (EntornoLanzador).
    return LineaComandoLanzador(db.gServidor, db.gDBName, db.gUsuario, QString(), ParametroAdicional,
                                c.gUsuarioLogeado, c.gIdCaja);
}

QStringList EntornoLanzador()
{
    return {QString::fromLatin1(VariableClave()) + QLatin1Char('=') + gDB().gUserPassWord};
}

ArranquePrograma ArmaArranque(const QString& Exe, const QString& lineaComando)
{
    ArranquePrograma a;
    QString texto;
    // The slash is tested first, and six characters are dropped unconditionally, so a path must
    // come with its prefix: "Shell:/opt/prog a" leaves "/opt/prog a".
    if (Exe.contains(QLatin1Char('\\')) || Exe.contains(QLatin1Char('/'))) {
        texto = Exe.mid(6);  // "Shell:" before a full path
        a.rutaCompleta = true;
    } else if (Exe.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
        texto = Exe.mid(6);  // "SHELL:" before a name of the program folder
    } else {
        texto = Exe;
    }
    // Blanks separate the parts and quotes have no meaning here, so a program path cannot contain
    // blanks. "SHELL:PROG a b" gives the program PROG with the arguments a and b.
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QStringList partes = texto.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (!partes.isEmpty())
        a.programa = partes.takeFirst();
    a.argumentos = partes;
    a.argumentos << lineaComando;
    return a;
}

void MenuExes(const QString& Exe, const QString& ParametroAdicional, qint64& IdTarea)
{
    const ArranquePrograma a = ArmaArranque(Exe, LineaComandoLanzador(ParametroAdicional));
    for (;;) {
        const platform::lib::ResultadoInicio r =
            platform::lib::IniciaPrograma(a.programa, a.argumentos, EntornoLanzador());
        if (r.ok) {
            IdTarea = r.idProceso;
            break;
        }
        const int respuesta = GTratamientoErrores(CodigoError(53, r.error), 18, QStringLiteral("MenuExes"));
        if (respuesta == 4)
            continue;
        if (respuesta != 5)
            return;
        break;
    }
    // Reached after a start or after answer 5. A failed start leaves IdTarea as it came, so the
    // notice depends on the caller passing 0.
    if (IdTarea == 0)
        platform::lib::AvisaProgramaNoDisponible();
}

}  // namespace ModGlobal
