/*
 * Builds the reservations panel and joins its buttons to the availability state that does the
 * work. InstalaReservas hands the window one contribution object holding that state, the
 * reservation window and the panel pointer, and keeps plain pointers into it for the button
 * handlers. Buscar, Confirmar and Cancelar first copy the period, room type and check box into the
 * state and then run its command; Reservar and Impr Reserva run on what the state already holds.
 * The panel has to exist before the handlers are connected.
 */
#include "rooms/instalareservas.h"

#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "lookup/fhocx.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/disponibilidad.h"
#include "rooms/frmhotelreservas.h"
#include "rooms/serviciosreservas.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "startup/memoriaform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace rooms {

namespace {

// The parent owns the button and deletes it; the object name lets code find it with findChild.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& titulo)
{
    auto* b = new QPushButton(titulo, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

// The reservations tab: its panel, and the state behind it and the board's
// reservation window, kept as long as the control window.
class PestanaReservas final : public controlwindow::ContribucionPestana {
public:
    controlwindow::Pestana Lugar() const override { return controlwindow::TabReservas; }
    // Keeps the pointer as well as returning it, because Carga and InstalaReservas reach the panel
    // through vista. Carga must therefore not run before this.
    QWidget* Panel() override { return vista = new VistaReservas(disponibilidad); }
    void Carga() override { vista->Carga(); }
    // The panel's grid view points into this object and the button handlers keep its address, so
    // it must stay in place while they are in use.
    DisponibilidadReservas disponibilidad;
    VentanaReservasHotel ventana;
    VistaReservas* vista = nullptr;
};

}  // namespace

VistaReservas::VistaReservas(DisponibilidadReservas& disponibilidad, QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("VistaReservas"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* periodo = new QHBoxLayout;
    FhOcx1 = new lookup::FhOcx(this);
    FhOcx1->setObjectName(QStringLiteral("FhOcx1"));
    periodo->addWidget(FhOcx1);
    periodo->addWidget(new QLabel(QStringLiteral("Tipo de Habitación"), this));
    cmbTipoHabitacion = new QComboBox(this);
    cmbTipoHabitacion->setObjectName(QStringLiteral("cmbTipoHabitacion"));
    cmbTipoHabitacion->setMaximumWidth(220);
    // Filled from the database at every loading: the window keeps no value of it.
    cmbTipoHabitacion->setProperty(ModGlobal::kSinMemoria, true);
    periodo->addWidget(cmbTipoHabitacion);
    periodo->addStretch();
    raiz->addLayout(periodo);
    auto* fila = new QHBoxLayout;
    // The letter after each & is the keyboard shortcut; B, R, C and O are all different, which is
    // why Confirmar uses its second letter.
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
    // The view receives the address of the grid held by the availability state, not a grid of its
    // own, so both work on the same cells.
    MSFlexGrid3 = new platform::ui::VistaGrilla(&disponibilidad.MSFlexGrid3(), this);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->SetTitulosEnteros(true);  // a day's heading whole, whatever the font
    raiz->addWidget(MSFlexGrid3, 1);
}

void VistaReservas::Carga()
{
    // Clearing first keeps a second load from listing the room types twice.
    cmbTipoHabitacion->clear();
    cmbTipoHabitacion->addItems(controlwindow::ControlHotel::TiposHabitacion());
    cmbTipoHabitacion->setCurrentIndex(0);
    // The period counts from this computer's date: on 05/03/2024 it runs from 05/03/2024 to
    // 04/04/2024.
    const QDate hoy = QDate::currentDate();
    const QString desde = hoy.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hasta = hoy.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    try {
        FhOcx1->CargarPeriodo(QString(), desde, hasta);
    } catch (const std::exception& e) {
        // The tab opens with the period it had; the operator is told why.
        platform::lib::FuncionesGenerales::TrataError(0, QString::fromUtf8(e.what()),
                                                      platform::ui::vbOKOnly + platform::ui::vbCritical,
                                                      QStringLiteral("Form_Load"));
    }
    // Set after the try block, so the control's two dates take the new period even when
    // CargarPeriodo threw.
    FhOcx1->Fh_Desde = desde;
    FhOcx1->Fh_Hasta = hasta;
}

void InstalaReservas(controlwindow::Anfitrion& w, VistaCuadroHabitaciones* tablero)
{
    // The window takes ownership in Agrega, so the raw pointer is taken before the move, which
    // leaves propia empty.
    auto propia = std::make_unique<PestanaReservas>();
    PestanaReservas* estado = propia.get();
    w.Agrega(std::move(propia));
    DisponibilidadReservas* disp = &estado->disponibilidad;
    // vista is null until Panel() runs, so Agrega must have asked for the panel by the time it
    // returns; the connections below use it at once.
    VistaReservas* vista = estado->vista;

    disp->AbreReserva = [](const QString& hab, const QString& desde, const QString& hasta) {
        AbreReservaNueva(hab, desde, hasta);
    };
    // Copies what the panel shows into the state and runs no command itself. A date box that does
    // not exist gives an empty text. The lambda holds only pointers, so each handler can keep its
    // own copy of it.
    auto busca = [disp, vista] {
        lookup::FhOcx* periodo = vista->FhOcx1;
        // The dates as the period control's boxes show them now.
        disp->Fh_Desde = periodo->txtFechas[0] ? periodo->txtFechas[0]->text() : QString();
        disp->Fh_Hasta = periodo->txtFechas[1] ? periodo->txtFechas[1]->text() : QString();
        disp->TipoHabitacion = vista->cmbTipoHabitacion->currentText();
        disp->SoloDisponibles = vista->chkSoloDisponibles->isChecked();
    };
    // The rooms and days found take the keyboard: a room's day is picked next.
    QObject::connect(vista->cmdBuscar, &QPushButton::clicked, vista, [disp, busca, vista] {
        busca();
        // The grid goes back to its first row and column and takes the focus only when the search
        // reports success; otherwise scroll position and focus stay as they were.
        if (disp->cmdBuscar_Click()) {
            vista->MSFlexGrid3->scrollToTop();
            vista->MSFlexGrid3->horizontalScrollBar()->setValue(0);
            vista->MSFlexGrid3->setFocus(Qt::OtherFocusReason);
        }
    });
    // Confirming and cancelling search again with the tab as it stands.
    QObject::connect(vista->cmdConfirmaReserva, &QPushButton::clicked, vista, [disp, busca] {
        busca();
        disp->cmdConfirmaReserva_Click();
    });
    QObject::connect(vista->cmdCancelarReservaHab, &QPushButton::clicked, vista, [disp, busca] {
        busca();
        disp->cmdCancelarReservaHab_Click();
    });
    // Reservar and Impr Reserva skip busca, so a period or room type changed since the last
    // Buscar, Confirmar or Cancelar does not reach the state here.
    QObject::connect(vista->cmdReservarHab, &QPushButton::clicked, vista, [disp] { disp->cmdReservarHab_Click(); });
    QObject::connect(vista->cmdImprReserva, &QPushButton::clicked, vista, [disp] { disp->cmdImprReserva_Click(); });
    w.Registra(controlwindow::Comando::Reserva, [&w] { w.SeleccionaPestana(controlwindow::TabReservas); });

    // The board opens the reservation window and prints through the engine.
    if (tablero) {
        // The board borrows the window that lives inside the contribution object, so it must not
        // use this pointer after the control window lets that object go.
        tablero->Cuadro().Reservas = &estado->ventana;
        // A print function already set on the board is kept; this one only fills an empty place.
        if (!tablero->Cuadro().ImprimirReserva)
            tablero->Cuadro().ImprimirReserva = [](const QString& id) { ImprimeReserva(id); };
    }
}

}  // namespace rooms
