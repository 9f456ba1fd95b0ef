#include "fiscal/clientefiscal.h"

namespace fiscal {

QString RechazoDelCliente(const QString& tc, const QString& condicionIva)
{
    if (condicionIva.trimmed().toInt() != 7 || tc.trimmed().compare(QLatin1String("TK"), Qt::CaseInsensitive) == 0)
        return QString();
    return QStringLiteral("El cliente es del exterior (condición de IVA 7): se le emite una factura de exportación "
                          "(letra E), que el controlador fiscal no emite; el controlador lo imprimiría como responsable "
                          "inscripto y con IVA. No se grabó nada.\r\nEmita el comprobante desde una estación sin "
                          "controlador fiscal o desde el programa de facturación.");
}

}  // namespace fiscal
