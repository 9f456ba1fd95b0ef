#include "platform/serial/puertoserie.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

namespace platform::serial {

namespace {

// How long one wait for the device to take queued bytes may last before
// the write counts as failed (a printer that takes nothing for this long is
// not answering).
constexpr int kEsperaEscrituraMs = 10000;

}  // namespace

QString SeccionPuertos() { return QStringLiteral("Comanderas"); }

QString DispositivoDelPuerto(const QString& puerto)
{
    const QString nombre = puerto.trimmed();
    if (nombre.isEmpty()) return {};
    const QString valor =
        lib::ArchivoIni::LeeIni(lib::ArchivoIni::ArchivoEstacion(), SeccionPuertos(), nombre).trimmed();
    if (!valor.isEmpty())
        return QFileInfo(valor).isAbsolute() ? valor : lib::Estacion::ArchivoDatos(valor);
    // Only a plain name may stand for an entry of the data folder.
    if (nombre.contains(QLatin1Char('/')) || nombre.startsWith(QLatin1Char('.'))) return {};
    const QString entrada = lib::Estacion::ArchivoDatos(nombre);
    return QFileInfo::exists(entrada) ? entrada : QString();
}

PuertoSerie::PuertoSerie() = default;
PuertoSerie::~PuertoSerie() { Cierra(); }

bool PuertoSerie::Abre(const QString& puerto)
{
    Cierra();
    error_.clear();
    fallo_ = false;
    dispositivo_ = DispositivoDelPuerto(puerto);
    if (dispositivo_.isEmpty()) {
        error_ = QStringLiteral("El puerto %1 no tiene un dispositivo asignado").arg(puerto.trimmed());
        return false;
    }
    const QFileInfo info(dispositivo_);
    // A plain file is a device too; a missing one outside /dev is created.
    const bool archivo = info.exists() ? info.isFile() : !dispositivo_.startsWith(QLatin1String("/dev/"));
    if (archivo) {
        auto f = std::make_unique<QFile>(dispositivo_);
        if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) {
            error_ = dispositivo_ + QStringLiteral(": ") + f->errorString();
            return false;
        }
        dispositivo = std::move(f);
        return true;
    }
    auto p = std::make_unique<QSerialPort>();
    p->setPortName(info.exists() ? info.canonicalFilePath() : dispositivo_);
    if (!p->open(QIODevice::WriteOnly)) {
        error_ = dispositivo_ + QStringLiteral(": ") + p->errorString();
        return false;
    }
    if (!p->setBaudRate(QSerialPort::Baud9600) || !p->setDataBits(QSerialPort::Data8)
        || !p->setParity(QSerialPort::NoParity) || !p->setStopBits(QSerialPort::OneStop)
        || !p->setFlowControl(QSerialPort::NoFlowControl)) {
        error_ = dispositivo_ + QStringLiteral(": ") + p->errorString();
        p->close();
        return false;
    }
    dispositivo = std::move(p);
    return true;
}

bool PuertoSerie::Abierto() const { return dispositivo && dispositivo->isOpen(); }

bool PuertoSerie::Escribe(const QByteArray& bytes)
{
    if (!Abierto()) {
        fallo_ = true;
        if (error_.isEmpty()) error_ = QStringLiteral("El puerto no está abierto");
        return false;
    }
    if (dispositivo->write(bytes) != bytes.size()) {
        fallo_ = true;
        error_ = dispositivo_ + QStringLiteral(": ") + dispositivo->errorString();
        return false;
    }
    return true;
}

bool PuertoSerie::Cierra()
{
    if (!dispositivo) return !fallo_;
    if (auto* p = qobject_cast<QSerialPort*>(dispositivo.get())) {
        // The port has no event loop of its own here: wait until the
        // device has taken every byte before letting go of it.
        while (p->bytesToWrite() > 0) {
            if (!p->waitForBytesWritten(kEsperaEscrituraMs)) {
                fallo_ = true;
                error_ = dispositivo_ + QStringLiteral(": ") + p->errorString();
                break;
            }
        }
        if (!fallo_ && !p->flush() && p->bytesToWrite() > 0) fallo_ = true;
    } else if (auto* f = qobject_cast<QFile*>(dispositivo.get())) {
        if (!f->flush()) {
            fallo_ = true;
            error_ = dispositivo_ + QStringLiteral(": ") + f->errorString();
        }
    }
    dispositivo->close();
    dispositivo.reset();
    return !fallo_;
}

}  // namespace platform::serial
