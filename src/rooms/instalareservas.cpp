#include "rooms/instalareservas.h"

#include "controlwindow/frmcrtolhotel.h"
#include "lookup/fhocx.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/disponibilidad.h"
#include "rooms/frmhotelreservas.h"
#include "rooms/serviciosreservas.h"
#include "rooms/vistacuadrohabitaciones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rooms {

namespace {

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& titulo)
{
    auto* b = new QPushButton(titulo, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

// Keeps the board's reservation window and the tab's state alive as long as
// the window.
class Reservas final : public QObject {
public:
    explicit Reservas(QObject* padre) : QObject(padre) {}
    DisponibilidadReservas disponibilidad;
    VentanaReservasHotel ventana;
};

}  // namespace

VistaReservas::VistaReservas(DisponibilidadReservas& disponibilidad, QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("VistaReservas"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* fila = new QHBoxLayout;
    cmdBuscar = Boton(this, "cmdBuscar", QStringLiteral("&Buscar"));
    cmdReservarHab = Boton(this, "cmdReservarHab", QStringLiteral("&Reservar"));
    cmdCancelarReservaHab = Boton(this, "cmdCancelarReservaHab", QStringLiteral("&Cancelar Reserva"));
    cmdConfirmaReserva = Boton(this, "cmdConfirmaReserva", QStringLiteral("C&onfirmar Reserva"));
    chkSoloDisponibles = new QCheckBox(QStringLiteral("Solo Disponibles"), this);
    chkSoloDisponibles->setObjectName(QStringLiteral("chkSoloDisponibles"));
    cmdImprReserva = Boton(this, "cmdImprReserva", QStringLiteral("Impr Reserva"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBuscar, cmdReservarHab, cmdCancelarReservaHab,
                                                      cmdConfirmaReserva, chkSoloDisponibles, cmdImprReserva})
        fila->addWidget(w);
    fila->addStretch();
    raiz->addLayout(fila);
    MSFlexGrid3 = new platform::ui::VistaGrilla(&disponibilidad.MSFlexGrid3(), this);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    raiz->addWidget(MSFlexGrid3, 1);
}

void InstalaReservas(controlwindow::FrmCrtolHotel& ventana)
{
    using controlwindow::FrmCrtolHotel;
    FrmCrtolHotel* w = &ventana;
    auto* estado = new Reservas(w);
    DisponibilidadReservas* disp = &estado->disponibilidad;
    auto* vista = new VistaReservas(*disp);
    w->SetPanel(controlwindow::TabReservas, vista);

    disp->AbreReserva = [](const QString& hab, const QString& desde, const QString& hasta) {
        AbreReservaNueva(hab, desde, hasta);
    };
    auto busca = [w, disp, vista] {
        lookup::FhOcx* periodo = w->FhOcx1();
        // The dates as the period control's boxes show them now.
        disp->Fh_Desde = periodo && periodo->txtFechas[0] ? periodo->txtFechas[0]->text() : QString();
        disp->Fh_Hasta = periodo && periodo->txtFechas[1] ? periodo->txtFechas[1]->text() : QString();
        disp->TipoHabitacion = w->cmbTipoHabitacion() ? w->cmbTipoHabitacion()->currentText() : QString();
        disp->SoloDisponibles = vista->chkSoloDisponibles->isChecked();
    };
    QObject::connect(vista->cmdBuscar, &QPushButton::clicked, w, [disp, busca] {
        busca();
        disp->cmdBuscar_Click();
    });
    // Confirming and cancelling search again with the tab as it stands.
    QObject::connect(vista->cmdConfirmaReserva, &QPushButton::clicked, w, [disp, busca] {
        busca();
        disp->cmdConfirmaReserva_Click();
    });
    QObject::connect(vista->cmdCancelarReservaHab, &QPushButton::clicked, w, [disp, busca] {
        busca();
        disp->cmdCancelarReservaHab_Click();
    });
    QObject::connect(vista->cmdReservarHab, &QPushButton::clicked, w, [disp] { disp->cmdReservarHab_Click(); });
    QObject::connect(vista->cmdImprReserva, &QPushButton::clicked, w, [disp] { disp->cmdImprReserva_Click(); });
    if (auto* boton = w->Control<QPushButton>("CmdReserva"))
        QObject::connect(boton, &QPushButton::clicked, w,
                         [w] { w->SeleccionaPestana(controlwindow::TabReservas); });

    // The board opens the reservation window and prints through the engine.
    if (auto* tablero = qobject_cast<VistaCuadroHabitaciones*>(w->Panel(controlwindow::TabCuadro))) {
        tablero->Cuadro().Reservas = &estado->ventana;
        if (!tablero->Cuadro().ImprimirReserva)
            tablero->Cuadro().ImprimirReserva = [](const QString& id) { ImprimeReserva(id); };
    }
}

}  // namespace rooms
