// The start-up module's error routine: the error to the operator, one line
// in JQERR.LOG of the station's data folder, the operator's reply to the
// caller.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"

#include "database/db_dll.h"
#include "platform/ui/operador.h"
#include "platform/lib/estacion.h"

#include <QFile>

namespace ModGlobal {

CodigoError::CodigoError(const adodb::Status& s) : Number(s.Number), Description(s.Description), Source(s.Source) {}

// The station's data folder (private to the user when the program makes
// it), where the database layer logs its errors too: the log outlasts a
// restart of the computer.
QString CarpetaLogErrores()
{
    QString carpeta = platform::lib::Estacion::CarpetaDatos();
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

int GTratamientoErrores(const CodigoError& CodErr, int Botones, const QString& Rutina)
{
    // The log is opened before the question, so that it exists afterwards
    // even when nothing was asked.
    const QString ruta = CarpetaLogErrores() + QStringLiteral("JQERR.LOG");
    {
        QFile log(ruta);
        if (log.open(QIODevice::Append | QIODevice::WriteOnly))
            log.close();
    }

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number)
        + QStringLiteral(") ") + CodErr.Description.trimmed();
    const QString parteRutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    if (CodErr.Number == 0)
        return 0;
    const int respuesta = platform::ui::MsgBox(mensaje, Botones, titulo);
    DB_Dll::AgregaLineaLog(ruta, DB_Dll::LineaLogErrores(QDateTime::currentDateTime(), parteRutina, mensaje, respuesta));
    // The work that asked must end (see DB_Dll::Anulado).
    if (respuesta == platform::ui::vbAbort)
        gDB().Anulado = true;
    return respuesta;
}

}  // namespace ModGlobal
