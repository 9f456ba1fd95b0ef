#include "fiscal/clientefiscal.h"

#include "startup/condicioniva.h"

namespace fiscal {

QString RechazoDelCliente(const QString& tc, const QString& condicionIva)
{
    if (condicionIva.trimmed().toInt() != 7 || tc.trimmed().compare(QLatin1String("TK"), Qt::CaseInsensitive) == 0)
        return QString();
    // The printer sends any customer condition it has no code for as a
    // registered taxpayer's: on a registered hotel's printer a letter A
    // with VAT, on the printer of a hotel whose sales carry none a C.
    const QString hace = startup::VentasSinIva()
                             ? QStringLiteral("el controlador fiscal no emite comprobantes a un cliente del exterior; "
                                              "lo imprimiría como responsable inscripto, en un comprobante C sin IVA")
                             : QStringLiteral("se le emite una factura de exportación (letra E), que el controlador "
                                              "fiscal no emite; el controlador lo imprimiría como responsable "
                                              "inscripto, en un comprobante A con IVA");
    const QString descripcion = startup::DescripcionCondicionIva(condicionIva);
    return QStringLiteral("El cliente es del exterior (condición de IVA 7")
        + (descripcion.isEmpty() ? QString() : QStringLiteral(", ") + descripcion) + QStringLiteral("): ") + hace
        + QStringLiteral(". No se grabó nada.\r\nEmita el comprobante desde una estación sin controlador fiscal o "
                         "desde el programa de facturación.");
}

}  // namespace fiscal
