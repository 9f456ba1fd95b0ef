// A stop the system asks for ends the program as its window's exit does:
// SIGTERM (a desktop's logout, a service's stop), SIGINT (Ctrl+C on its
// terminal) and SIGHUP (its terminal gone). The control window unloads, so
// its lease's row is removed and its claims are let go before its
// connection closes, and the program ends with status 0. Nobody is there to
// answer a question: a question open at that moment is answered as Escape
// answers it, and the exit asks none of its own.
//
// The signal only writes its number into a pipe (all a signal handler may
// do); the program's event loop reads it and does the rest on the GUI
// thread.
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
