// A pseudo-terminal standing for a serial printer in tests: the program
// writes to its slave (Ruta()), the test reads what arrived at the master.
//
//   testsupport::TerminalSerie impresora;
//   ...point the station's port at impresora.Ruta(), print...
//   QByteArray llegado = impresora.Recibido();   // everything so far, then empty
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

class TerminalSerie {
public:
    TerminalSerie();
    ~TerminalSerie();
    TerminalSerie(const TerminalSerie&) = delete;
    TerminalSerie& operator=(const TerminalSerie&) = delete;

    // The slave's device path; empty when no terminal could be opened.
    const QString& Ruta() const { return ruta_; }
    // What arrived since the last call.
    QByteArray Recibido() const;

private:
    int maestro_ = -1, esclavo_ = -1;
    QString ruta_;
};

}  // namespace testsupport
