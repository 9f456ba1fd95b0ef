// A picture stored in a database field.
//
//   QImage foto = ImagenCampo::ImagenDesdeCampo(bytes);      // null image when the bytes hold none
//   ImagenCampo::MuestraEnEtiqueta(Image1, bytes);           // shows it, or clears the label
//   QByteArray b = ImagenCampo::CampoDesdeImagen(foto);      // PNG bytes to store
//
// Pictures wrapped in a header (as OLE object fields keep them) are found by
// their BMP, JPEG, PNG or GIF signature.
// This header pulls in no Widgets header.
#pragma once

#include <QByteArray>
#include <QImage>

class QLabel;

namespace platform::ui {

class ImagenCampo {
public:
    static QImage ImagenDesdeCampo(const QByteArray& bytes);
    static QByteArray CampoDesdeImagen(const QImage& imagen, const char* formato = "PNG");
    // Shows the picture in the label scaled to it keeping its shape, or
    // clears the label; returns whether a picture is shown.
    static bool MuestraEnEtiqueta(QLabel* etiqueta, const QByteArray& bytes);
};

}  // namespace platform::ui
