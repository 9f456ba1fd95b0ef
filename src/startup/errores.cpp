// The start-up module's error routine: the error to the operator, one line
// in JQERR.LOG of the temporary folder, the operator's reply to the caller.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"

#include "database/db_dll.h"
#include "platform/ui/operador.h"
#include "platform/lib/funcionessistema.h"

#include <QFile>

namespace ModGlobal {

CodigoError::CodigoError(const adodb::Status& s) : Number(s.Number), Description(s.Description), Source(s.Source) {}

// The station's private temporary folder; the platform applies the rules of
// TEMP and TMP when it places that folder.
QString CarpetaLogErrores()
{
    QString carpeta = platform::lib::FuncionesSistema::DirectorioTemporal();
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

int GTratamientoErrores(const CodigoError& CodErr, int Botones, const QString& Rutina)
{
    QFile log(CarpetaLogErrores() + QStringLiteral("JQERR.LOG"));
    const bool abierto = log.open(QIODevice::Append | QIODevice::WriteOnly);

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number)
        + QStringLiteral(") ") + CodErr.Description.trimmed();
    const QString parteRutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    int respuesta = 0;
    if (CodErr.Number != 0) {
        respuesta = platform::ui::MsgBox(mensaje, Botones, titulo);
        if (abierto) {
            log.write(DB_Dll::LineaLogErrores(QDateTime::currentDateTime(), parteRutina.trimmed(),
                                              mensaje.trimmed(), respuesta)
                          .toUtf8());
            log.write("\r\n");
        }
    }
    log.close();
    return respuesta;
}

}  // namespace ModGlobal
