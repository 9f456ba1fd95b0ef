/*
 * Opens a pseudo-terminal pair in raw mode, so that bytes written to the slave reach the master
 * unchanged, and lets the test drain the master without blocking.
 */
#include "support/terminalserie.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

TerminalSerie::TerminalSerie()
{
    if (openpty(&maestro_, &esclavo_, nullptr, nullptr, nullptr) != 0)
        return;
    termios t{};
    tcgetattr(esclavo_, &t);
    cfmakeraw(&t);
    tcsetattr(esclavo_, TCSANOW, &t);
    // Makes read fail at once when nothing is left, which is how Recibido's loop ends.
    fcntl(maestro_, F_SETFL, fcntl(maestro_, F_GETFL) | O_NONBLOCK);
    ruta_ = QString::fromLocal8Bit(ttyname(esclavo_));
}

TerminalSerie::~TerminalSerie()
{
    if (maestro_ >= 0)
        close(maestro_);
    if (esclavo_ >= 0)
        close(esclavo_);
}

QByteArray TerminalSerie::Recibido() const
{
    QByteArray todo;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(maestro_, buf, sizeof buf);
        if (n <= 0)
            break;
        todo.append(buf, n);
    }
    return todo;
}

}  // namespace testsupport
