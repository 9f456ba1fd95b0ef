/*
 * Lets the operator pick a new state code for one room in a modal window and hands that code back
 * to the caller. EligeEstadoHabitacion gives the operator a factory that builds the window, sets
 * the room and the operating date and then calls Mostrar, which needs both because it asks with
 * them whether the room has an active reservation. That answer enables one set of options and
 * greys the other. When the window closes, its accepted flag and chosen code are copied out for
 * the function to return.
 */
#include "rooms/frmcambiarestadohotel.h"

#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/habitacion.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rooms {

namespace {

// An entry's position in kOpciones is its index elsewhere: optEstado, the button names and
// kOcupados all count by it, while fila and columna only place the button on screen.
struct Opcion {
    const char* caption;
    const char* tag;
    int fila, columna;  // place in the two columns under the header band
};
// Index order of the options; the occupied states are 1, 4 and 8.
const Opcion kOpciones[] = {
    {"Libre", "L", 0, 0},
    {"Ocupado por Liberar", "OPLI", 1, 0},
    {"Libre (Pendiente de Limpieza)", "LPL", 1, 1},
    {"Sale en el Dia", "SD", 0, 1},
    {"Ocupado (Pendiente de Limpieza)", "OPLM", 2, 1},
    {"Mantenimiento / Reparacion", "MR", 2, 0},
    {"En Limpieza", "EL", 3, 0},
    {"Bloqueada", "B", 3, 1},
    {"Ocupado", "OC", 4, 1},
};
// Positions in kOpciones, here OPLM, OPLI and OC. Moving or inserting an entry in that table means
// changing these numbers too, or the wrong options are enabled.
constexpr int kOcupados[] = {4, 1, 8};

}  // namespace

// `estado` is overwritten whatever the outcome and comes back empty after a cancel. Both closures
// capture locals by reference, so Ventana has to run them before it returns.
bool EligeEstadoHabitacion(const QString& habitacion, const QString& fechaOperativa, QString& estado)
{
    bool aceptar = false;
    QString elegido;
    platform::ui::FabricaVentana f;
    f.nombre = QStringLiteral("frmCambiarEstadoHotel");
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* w = new frmCambiarEstadoHotel(padre);
        w->lHabitacion = habitacion;
        w->FhOperativa = fechaOperativa;
        w->Mostrar();
        return w;
    };
    f.alCerrar = [&](QObject* o, int) {
        auto* w = static_cast<frmCambiarEstadoHotel*>(o);
        aceptar = w->pAceptar;
        elegido = w->lEstado.trimmed();
    };
    platform::ui::operador().Ventana(f);
    estado = elegido;
    return aceptar && !elegido.isEmpty();
}

frmCambiarEstadoHotel::frmCambiarEstadoHotel(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmCambiarEstadoHotel"));
    setWindowTitle(QStringLiteral("Cambiar Estado Habitacion"));
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    auto* banda = new QWidget(this);
    banda->setObjectName(QStringLiteral("Picture1"));
    banda->setAutoFillBackground(true);
    banda->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    auto* lb = new QHBoxLayout(banda);
    lblTitulo = new QLabel(QStringLiteral("CAMBIAR ESTADO HABITACION"), banda);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fuente = lblTitulo->font();
    fuente.setBold(true);
    lblTitulo->setFont(fuente);
    lb->addWidget(lblTitulo);
    raiz->addWidget(banda);

    auto* grilla = new QGridLayout;
    // Options of one group, none selected when the window opens.
    auto* grupo = new QButtonGroup(this);
    grupo->setExclusive(true);
    int i = 0;
    for (const Opcion& o : kOpciones) {
        auto* b = new QRadioButton(QString::fromUtf8(o.caption), this);
        b->setObjectName(QStringLiteral("optEstado_%1").arg(i++));
        b->setProperty("Tag", QString::fromUtf8(o.tag));
        grupo->addButton(b);
        grilla->addWidget(b, o.fila, o.columna);
        optEstado << b;
    }
    raiz->addLayout(grilla);

    auto* botones = new QHBoxLayout;
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCambiar = new QPushButton(QStringLiteral("Cambiar Estado"), this);
    cmdCambiar->setObjectName(QStringLiteral("cmdCambiar"));
    botones->addWidget(cmdCancelar);
    botones->addStretch();
    botones->addWidget(cmdCambiar);
    raiz->addLayout(botones);

    connect(cmdCambiar, &QPushButton::clicked, this, &frmCambiarEstadoHotel::cmdCambiar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmCambiarEstadoHotel::cmdCancelar_Click);
}

// Every option starts as the opposite of reservaActiva and the three occupied ones are then
// flipped. With true, indices 1, 4 and 8 are enabled and 0, 2, 3, 5, 6 and 7 are not; with false
// it is the reverse.
QList<bool> frmCambiarEstadoHotel::OpcionesHabilitadas(bool reservaActiva)
{
    QList<bool> h(std::size(kOpciones), !reservaActiva);
    for (const int i : kOcupados)
        h[i] = reservaActiva;
    return h;
}

void frmCambiarEstadoHotel::Mostrar()
{
    // The room as the board shows it (its name, the number on its door).
    lblTitulo->setText(QStringLiteral("CAMBIAR ESTADO DE HABITACION ") + ModGlobal::NumeroHabitacion(lHabitacion));
    const QList<bool> h = OpcionesHabilitadas(modHotel::ReservaActivaHabitacion(lHabitacion, FhOperativa));
    for (int i = 0; i < optEstado.size(); ++i)
        optEstado[i]->setEnabled(h[i]);
}

// The window closes as accepted even with nothing chosen; EligeEstadoHabitacion turns the empty
// code into false. A checked option counts only while it is enabled.
void frmCambiarEstadoHotel::cmdCambiar_Click()
{
    // With no option chosen the window hands back no state.
    lEstado.clear();
    for (QRadioButton* b : optEstado)
        if (b->isChecked() && b->isEnabled())
            lEstado = b->property("Tag").toString();
    pAceptar = true;
    accept();
}

void frmCambiarEstadoHotel::cmdCancelar_Click()
{
    pAceptar = false;
    reject();
}

}  // namespace rooms
