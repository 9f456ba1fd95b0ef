#include "app/salidaporsenal.h"

#include "controlwindow/frmcrtolhotel.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorausente.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <iterator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

// The pipe's end the handler writes to; -1 while no one listens.
std::atomic<int> gEscritura{-1};
// Whether a stop was asked: set by the first signal.
std::atomic<bool> gPedida{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Ends the process at once with status 0, saying why on its standard error
// (only what a signal handler may call).
template <size_t N>
[[noreturn]] void TerminaYa(const char (&motivo)[N])
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, motivo, N - 1);
    ::_exit(0);
}

static_assert(SalidaPorSenal::kPlazoSalidaS == 5, "the deadline's message names it");

void AlVencer(int)
{
    TerminaYa("recepcion: la salida pedida por el sistema no termino a tiempo (5 segundos): el programa termina "
              "sin esperar mas.\n");
}

void AlRecibir(int senal)
{
    const int guardado = errno;
    if (gPedida.exchange(true))
        TerminaYa("recepcion: segunda senal de salida: el programa termina sin esperar.\n");
    ::alarm(SalidaPorSenal::kPlazoSalidaS);
    const int fd = gEscritura.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(senal);
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    errno = guardado;
}

// The stops the system asks for, and the exit's deadline last.
constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP, SIGALRM};
// How often a question left open is looked at again, and how many times
// one window is answered with Escape before it is closed outright.
constexpr int kIntervaloMs = 100;
constexpr int kEscapesPorVentana = 3;

}  // namespace

struct SalidaPorSenal::Impl {
    std::function<controlwindow::FrmCrtolHotel*()> ventana;
    int fds[2] = {-1, -1};
    struct sigaction previas[std::size(kSenales)] = {};
    QObject contexto;
    QSocketNotifier* aviso = nullptr;
    bool pedida = false;
    QPointer<QWidget> ultimaModal;
    int escapes = 0;
    // From the stop on, nobody answers: every question the exit asks gets
    // Escape's answer.
    std::unique_ptr<platform::ui::OperadorInstalado> nadie;

    // Questions first (each answered as Escape answers it, and looked at
    // again until none is open), then the window's unload, which ends the
    // event loop; with no window yet, whatever the start shows next is
    // answered the same way.
    void Avanza()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal != ultimaModal) {
                ultimaModal = modal;
                escapes = 0;
            }
            if (++escapes <= kEscapesPorVentana) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(modal, &esc);
                QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(modal, &suelta);
            } else {
                modal->close();
            }
            QTimer::singleShot(kIntervaloMs, &contexto, [this] { Avanza(); });
            return;
        }
        controlwindow::FrmCrtolHotel* w = ventana ? ventana() : nullptr;
        if (w && !w->Descargada()) {
            w->Form_Unload();
            return;
        }
        if (!w)
            QTimer::singleShot(kIntervaloMs, &contexto, [this] { Avanza(); });
    }
};

SalidaPorSenal::SalidaPorSenal(std::function<controlwindow::FrmCrtolHotel*()> ventana) : d_(std::make_unique<Impl>())
{
    d_->ventana = std::move(ventana);
    if (::pipe2(d_->fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    gEscritura = d_->fds[1];
    d_->aviso = new QSocketNotifier(d_->fds[0], QSocketNotifier::Read, &d_->contexto);
    QObject::connect(d_->aviso, &QSocketNotifier::activated, &d_->contexto, [this] {
        unsigned char b[64];
        while (::read(d_->fds[0], b, sizeof b) > 0) {
        }
        if (d_->pedida)
            return;
        d_->pedida = true;
        d_->nadie = std::make_unique<platform::ui::OperadorInstalado>(platform::ui::OperadorAusente());
        d_->Avanza();
    });
    gPedida = false;
    struct sigaction accion = {};
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSenales); ++i) {
        accion.sa_handler = kSenales[i] == SIGALRM ? AlVencer : AlRecibir;
        ::sigaction(kSenales[i], &accion, &d_->previas[i]);
    }
}

SalidaPorSenal::~SalidaPorSenal()
{
    if (d_->fds[0] < 0)
        return;
    gEscritura = -1;
    // After a stop the handlers stay, and the deadline with them: what the
    // program still runs on its way out is bounded too, and a second
    // signal still ends it at once.
    if (!gPedida)
        for (size_t i = 0; i < std::size(kSenales); ++i)
            ::sigaction(kSenales[i], &d_->previas[i], nullptr);
    d_->nadie.reset();
    delete d_->aviso;
    ::close(d_->fds[0]);
    ::close(d_->fds[1]);
}

bool SalidaPorSenal::Pedida() const
{
    return d_->pedida;
}

}  // namespace app
