/*
 * Keeps one export file open between calls and, apart from that, opens files on the desktop and
 * paints progress bars. The export's state lives in a single object behind Export(), so create
 * must come before write, show or delete, and a new create closes the previous export. Lines pass
 * through EscribeLinea, which encodes them in code page 1252.
 */
#include "startup/archivotemporal.h"

#include "platform/lib/cp1252.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/ui/grilla.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTime>
#include <memory>

namespace ModGlobal {

namespace {

// `archivo` is non-null while an export is open and is the test for that. Cierra() drops it but
// keeps `ruta`, which show and delete still need afterwards.
struct ExportTemporal {
    QString ruta;
    std::unique_ptr<QFile> archivo;
    void Cierra()
    {
        if (archivo)
            archivo->close();
        archivo.reset();
    }
};

ExportTemporal& Export()
{
    static ExportTemporal e;
    return e;
}

// Writes one line; false when there is no open file or the write fails.
bool EscribeLinea(const QString& texto)
{
    ExportTemporal& e = Export();
    if (!e.archivo || !e.archivo->isOpen())
        return false;
    const bool xls = e.ruta.right(3).compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    QByteArray linea = platform::lib::cp1252::Codifica(texto);
    // The file is opened without text mode, so these bytes reach the disk as written here on any
    // platform.
    linea += xls ? QByteArray("\r\n") : QByteArray("\r\r\n");
    return e.archivo->write(linea) == linea.size();
}

}  // namespace

void ArchivoTemporal(int Accion, const QString& Texto, QString& Extension, QString& Ruta)
{
    ExportTemporal& e = Export();
    switch (Accion) {
    case CreaArchivoTemporal: {
        e.Cierra();
        e.ruta.clear();
        // Runs even when the caller gave a path, so "txt" comes back as ".txt" in either case.
        if (!Extension.startsWith(QLatin1Char('.')))
            Extension.prepend(QLatin1Char('.'));
        QString ruta = Ruta;
        if (ruta.isEmpty())
            ruta = platform::lib::FuncionesGenerales::AgregaBarra(platform::lib::FuncionesSistema::DirectorioTemporal())
                + QTime::currentTime().toString(QStringLiteral("HHmmss")) + Extension;
        for (;;) {
            auto archivo = std::make_unique<QFile>(ruta);
            if (archivo->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                e.archivo = std::move(archivo);
                e.ruta = ruta;
                break;
            }
            // Answer 4 tries the same path again; another answer leaves with no export open and
            // the caller's `Ruta` untouched.
            const int r = GTratamientoErrores(CodigoError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ")
                                                                  + ruta + QStringLiteral(" (") + archivo->errorString()
                                                                  + QLatin1Char(')')));
            if (r == 4)
                continue;
            return;  // nothing to write into: the call is left
        }
        if (!Texto.trimmed().isEmpty() && !EscribeLinea(Texto)) {
            e.Cierra();
            return;
        }
        break;
    }
    case EscribeArchivoTemporal:
        if (!EscribeLinea(Texto)) {
            e.Cierra();  // no export file open: the call is left
            return;
        }
        break;
    case MuestraArchivoTemporal:
        if (!e.archivo)
            return;
        e.Cierra();
        AbreArchivo(e.ruta, true);
        break;
    case BorraArchivoTemporal:
        if (!e.archivo)
            return;
        // Closed before the removal, since some systems refuse to delete an open file. After a
        // show there is no open export, so this action returns above and the shown file stays.
        e.Cierra();
        QFile::remove(e.ruta);
        break;
    default:
        break;
    }
    Ruta = e.ruta;
}

void AbreArchivo(const QString& Ruta, bool MuestraVentana)
{
    QString ruta = Ruta;
    // A path with blanks is quoted to stay one argument; one that already holds a quote is left as
    // it is.
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
        ruta = QLatin1Char('"') + ruta + QLatin1Char('"');
    platform::lib::FuncionesSistema::EjecutaArchivo(0, QString(), ruta, QString(), QString(), MuestraVentana ? 6 : 0);
}

QString TextoBarraProgreso(const QString& Texto, double Porcentaje)
{
    // Half rounds to even: 2.5 gives "2%", and 0.5 gives 0, shown as a bare "%".
    const long long n = RedondeoPar(Porcentaje);
    return Texto + QLatin1Char(' ') + (n == 0 ? QString() : QString::number(n)) + QLatin1Char('%');
}

void DibujaBarraProgreso(QLabel* Caja, double Porcentaje, quint32 Color, const QString& Texto)
{
    if (!Caja)
        return;
    // At least 1 x 1, because a painter cannot work on an empty image.
    const QSize tam = Caja->size().expandedTo(QSize(1, 1));
    QImage imagen(tam, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setFont(Caja->font());
    p.setPen(Qt::black);
    p.drawText(imagen.rect(), Qt::AlignCenter, TextoBarraProgreso(Texto, Porcentaje));
    // not-xor pen: the bar takes its colour on white and inverts the text it covers
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Limits the bar but not the text: 150 fills the box and still reads "150%".
    const double fraccion = std::clamp(Porcentaje, 0.0, 100.0) / 100.0;
    // Must follow the text, which it inverts: with 0x0000FF, white turns red and black turns cyan.
    p.fillRect(QRectF(0, 0, tam.width() * fraccion, tam.height()), platform::ui::ColorVB(Color));
    p.end();
    Caja->setPixmap(QPixmap::fromImage(imagen));
    // Paints at once, without waiting for the event loop, so the bar advances during a long task.
    Caja->repaint();
}

}  // namespace ModGlobal
