/*
 * Turns the bytes of a database field into an image and back, and puts such a picture in a label.
 * The label path decodes through the same search, so both accept wrapped pictures.
 */
#include "platform/ui/imagencampo.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>

namespace platform::ui {

QImage ImagenCampo::ImagenDesdeCampo(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QImage img = QImage::fromData(bytes);
    if (!img.isNull())
        return img;
    // A wrapped picture: look for a known signature past the wrapper.
    static const QByteArray firmas[] = {QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray("\xFF\xD8\xFF", 3),
                                        QByteArray("GIF8"), QByteArray("BM")};
    for (const QByteArray& firma : firmas) {
        // Starts at 1 because offset 0 was already tried. A hit that does not decode, such as a
        // chance "BM" inside the wrapper, moves the search on by one byte.
        for (qsizetype i = bytes.indexOf(firma, 1); i > 0; i = bytes.indexOf(firma, i + 1)) {
            img = QImage::fromData(bytes.mid(i));
            if (!img.isNull())
                return img;
        }
    }
    return {};
}

QByteArray ImagenCampo::CampoDesdeImagen(const QImage& imagen, const char* formato)
{
    QByteArray b;
    if (imagen.isNull())
        return b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    imagen.save(&buf, formato);
    return b;
}

bool ImagenCampo::MuestraEnEtiqueta(QLabel* etiqueta, const QByteArray& bytes)
{
    if (!etiqueta)
        return false;
    const QImage img = ImagenDesdeCampo(bytes);
    if (img.isNull()) {
        etiqueta->clear();
        return false;
    }
    QPixmap pm = QPixmap::fromImage(img);
    // A label 1 pixel wide or high, or less, gets the picture unscaled, since fitting it there
    // would leave nothing to see.
    if (etiqueta->width() > 1 && etiqueta->height() > 1)
        pm = pm.scaled(etiqueta->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    etiqueta->setPixmap(pm);
    return true;
}

}  // namespace platform::ui
