// The program's entry: single-instance check, connection of the run, cash
// register of the database user, operating date, control window.
//
// The entry returns what happened so that main() (and a test) can act on it:
//
//   PrincipalHotel entrada;
//   auto r = entrada.Main(argumentos);
//   if (r != PrincipalHotel::Resultado::VentanaControl) return 1;
//   return app.exec();
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace startup {

// How the cash opening ended: accepted by the operator, left by the
// operator, or refused because a setting the register needs is missing
// (the run cannot start, as any other refused start).
struct ResultadoApertura {
    ResultadoApertura(bool aceptadaPorElOperador) : aceptada(aceptadaPorElOperador) {}
    static ResultadoApertura Rechazada()
    {
        ResultadoApertura r(false);
        r.rechazada = true;
        return r;
    }
    operator bool() const { return aceptada; }
    bool aceptada = false;
    bool rechazada = false;
};

class PrincipalHotel {
public:
    enum class Resultado {
        VentanaControl,      // the control window is shown; the program runs
        InstanciaPrevia,     // another copy runs: refused with its message
        CarpetaSinEscritura, // the data folder cannot be written: refused with its message
        SinConexion,         // no connection could be opened
        AperturaCancelada,   // the cash opening was left without accepting
        AperturaRechazada,   // the cash opening refused the start (a register setting missing)
    };

    PrincipalHotel();
    ~PrincipalHotel();
    PrincipalHotel(const PrincipalHotel&) = delete;
    PrincipalHotel& operator=(const PrincipalHotel&) = delete;

    // Runs the entry with the program's arguments (without the program path).
    Resultado Main(const QStringList& argumentos);

    // The control window shown last (not modal); owned by the entry.
    QWidget* VentanaControl() const;

    // --- seams of the run ----------------------------------------------------
    // Name of the single-instance lock (one per program, not per station).
    QString NombreInstancia = QStringLiteral("recepcion");
    // How long a self-restarted copy waits for the copy that started it.
    int EsperaReinicioMs = 10000;
    // Builds the control window. The program sets controlwindow::CreaVentanaControl;
    // default: a bare main window "Control de Habitaciones" (tests of the entry).
    std::function<QWidget*()> CreaVentanaControl;
    // The cash opening: accepted when the operator accepted (it sets
    // ctx().gFechaOperativa); refused when a setting the register needs is
    // missing. The program sets it (cash::AbreCaja); without one the run
    // does not start.
    std::function<ResultadoApertura()> AperturaCaja;
    // After a self-restart: takes up the operating date without the
    // opening's window, from the day the copy before it worked on (passed
    // here; empty when it named none), and sets ctx().gFechaOperativa;
    // false when no day could be taken up, and the entry then shows the
    // cash opening (cash::ReanudaCaja).
    std::function<bool(const QString& heredada)> ReanudaCaja;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The command line of the program as one text (arguments joined by blanks).
QString UneArgumentos(const QStringList& argumentos);

}  // namespace startup
