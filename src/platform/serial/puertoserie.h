// A serial port of the station, for printers that are only written to.
//
// A port is named as the station's files name it ("COM2"). The station's
// setting maps the name to a device (CN000pr.INI, section [Comanderas]):
//
//   [Comanderas]
//   COM2=/dev/ttyUSB0          a serial device: 9600 baud, 8 data bits,
//                               no parity, one stop bit, no flow control
//   COM3=comanda-BAR.txt        a plain file (relative: in the data folder),
//                               created when missing (not under /dev); what
//                               is written is added at its end
//
// A name without a setting is the entry of that name in the data folder
// when there is one (a link to a device, say), and otherwise no device.
//
//   PuertoSerie p;
//   if (!p.Abre("COM2")) report(p.Error());
//   p.Escribe(bytes);            // the bytes as they are: no encoding here
//   if (!p.Cierra()) report(p.Error());   // waits until every byte is out
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace platform::serial {

// The settings' section and the device a port name maps to (empty: none).
QString SeccionPuertos();
QString DispositivoDelPuerto(const QString& puerto);

class PuertoSerie {
public:
    PuertoSerie();
    ~PuertoSerie();
    PuertoSerie(const PuertoSerie&) = delete;
    PuertoSerie& operator=(const PuertoSerie&) = delete;

    // Opens the device of the port for writing. False, with the reason in
    // Error(), when it has no device or the device cannot be opened.
    bool Abre(const QString& puerto);
    bool Abierto() const;
    // Queues the bytes; false when the port is not open or refuses them.
    bool Escribe(const QByteArray& bytes);
    // Sends what is still queued and closes the port. False when some bytes
    // could not be written (the port is closed all the same).
    bool Cierra();

    QString Error() const { return error_; }
    QString Dispositivo() const { return dispositivo_; }

private:
    std::unique_ptr<QIODevice> dispositivo;
    QString dispositivo_;
    QString error_;
    bool fallo_ = false;
};

}  // namespace platform::serial
