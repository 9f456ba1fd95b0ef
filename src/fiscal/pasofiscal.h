// One step of a fiscal routine on the printer, with the error dialog.
#pragma once

#include <QString>
#include <functional>

namespace platform::fiscal {
class ErrorFiscal;
}

namespace fiscal {

// Runs `paso`. When the printer fails (ErrorFiscal, or any other exception
// the step throws), `antes` may take the error first (true: no dialog,
// the result is -1); otherwise the error dialog shows it with `botones`
// (-1: Abort, Retry, Ignore) and `rutina`, and Retry runs the step again.
// Returns 0 when the step ran, -1 when `antes` took the error, else the
// dialog's reply (Ignore, Cancel, Abort ...).
int PasoFiscal(const std::function<void()>& paso, int botones = -1, const QString& rutina = QString(),
               const std::function<bool(const platform::fiscal::ErrorFiscal&)>& antes = {});

// Runs `paso` and ignores every failure.
void SinErrores(const std::function<void()>& paso);

}  // namespace fiscal
