#include "app/salidaporsenal.h"

#include "controlwindow/frmcrtolhotel.h"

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

void AlRecibir(int senal)
{
    const int guardado = errno;
    const int fd = gEscritura.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(senal);
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    errno = guardado;
}

constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP};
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
        d_->Avanza();
    });
    struct sigaction accion = {};
    accion.sa_handler = AlRecibir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSenales); ++i)
        ::sigaction(kSenales[i], &accion, &d_->previas[i]);
}

SalidaPorSenal::~SalidaPorSenal()
{
    if (d_->fds[0] < 0)
        return;
    for (size_t i = 0; i < std::size(kSenales); ++i)
        ::sigaction(kSenales[i], &d_->previas[i], nullptr);
    gEscritura = -1;
    delete d_->aviso;
    ::close(d_->fds[0]);
    ::close(d_->fds[1]);
}

bool SalidaPorSenal::Pedida() const
{
    return d_->pedida;
}

}  // namespace app
