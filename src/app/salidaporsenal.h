// A stop the system asks for ends the program as its window's exit does:
// SIGTERM (a desktop's logout, a service's stop), SIGINT (Ctrl+C on its
// terminal) and SIGHUP (its terminal gone). The control window unloads, so
// its lease's row is removed and its claims are let go before its
// connection closes, and the program ends with status 0. Nobody is there to
// answer a question: a question open at that moment is answered as Escape
// answers it, and so is every question the exit asks after the signal
// (a lost connection's wait for the server is cancelled, its question
// answered "No": the program does not try again).
//
// The program ends within kPlazoSalidaS seconds of the signal whatever the
// server does: an exit still running then (its server silent, a statement
// waiting for an answer that does not come) ends there, with status 0; what
// the server was not told (the lease's removal) is left to lapse, and the
// connections are dropped with the process. A second signal ends it at once.
//
// The signal only writes its number into a pipe and sets the deadline (all
// a signal handler may do); the program's event loop reads the pipe and
// does the rest on the GUI thread.
//
//   app::SalidaPorSenal salida([&] { return ventana.data(); });
#pragma once

#include <functional>
#include <memory>

namespace controlwindow {
class FrmCrtolHotel;
}

namespace app {

class SalidaPorSenal {
public:
    // How long the exit may take after the signal.
    static constexpr unsigned kPlazoSalidaS = 5;

    // `ventana`: the control window, once there is one (null before).
    explicit SalidaPorSenal(std::function<controlwindow::FrmCrtolHotel*()> ventana);
    ~SalidaPorSenal();
    SalidaPorSenal(const SalidaPorSenal&) = delete;
    SalidaPorSenal& operator=(const SalidaPorSenal&) = delete;

    // Whether a stop was asked.
    bool Pedida() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace app
