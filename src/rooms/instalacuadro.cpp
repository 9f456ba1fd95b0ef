#include "rooms/instalacuadro.h"

#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/campos.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/sectorsalon.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/vistasalon.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QLineEdit>
#include <memory>

namespace rooms {

namespace {

using controlwindow::Anfitrion;
using controlwindow::Comando;
using controlwindow::GrillaConfiguracion;

// The board tab: the board reads the window's operating-date box; its
// flags live in the window's shared state between loads.
class PestanaCuadro final : public controlwindow::ContribucionPestana {
public:
    explicit PestanaCuadro(Anfitrion& w) : w_(w)
    {
        auto propio = std::make_unique<CuadroHabitaciones>();
        cuadro_ = propio.get();
        vista_ = new VistaCuadroHabitaciones(std::move(propio), nullptr, w.Campos().Caja(QStringLiteral("FHOPERATIVA")));
    }
    controlwindow::Pestana Lugar() const override { return controlwindow::TabCuadro; }
    QWidget* Panel() override { return vista_; }
    // A restart of the program loads the board at once.
    void Carga() override
    {
        if (ModGlobal::EsReinicio(startup::ctx().gLineaComando))
            w_.Ejecuta(Comando::CargarCuadro);
        CargarSectoresPrincipal();
    }
    // Brought back to the front, the board reloads when it went stale.
    void Muestra() override
    {
        if (w_.Estado().mRecargarCuadro)
            w_.Ejecuta(Comando::CargarCuadro);
    }
    void Reinicia() override
    {
        cuadro_->inicializaGridTipos();
        cuadro_->inicializaGridHistorial();
    }

    // "Cargar  >>".
    void Cargar()
    {
        auto& e = w_.Estado();
        cuadro_->mHayError = e.mHayError;
        cuadro_->mRecargarCuadro = e.mRecargarCuadro;
        cuadro_->mSectorActual = e.mSectorActual;
        vista_->CmdSearch_Click();
        // Loaded from the operating date: the keyboard goes on to the board.
        if (QLineEdit* fecha = w_.Campos().Caja(QStringLiteral("FHOPERATIVA"));
            fecha && w_.Ventana()->focusWidget() == fecha && !cuadro_->mHayError)
            vista_->FocoEnCuadro();
        e.mHayError = cuadro_->mHayError;
        e.mRecargarCuadro = cuadro_->mRecargarCuadro;
        e.mSectorActual = cuadro_->mSectorActual;
        w_.HabilitaCuenta(cuadro_->CuentaHabilitada);
    }
    // The sector labels above the board.
    void CargarSectoresPrincipal()
    {
        vista_->TiraSectoresPri->Arma(SectorSalon::Etiquetas(SectorSalon::DeGrilla(w_.GrillaCfg(GrillaConfiguracion::Sectores))));
    }

    CuadroHabitaciones* cuadro_ = nullptr;
    VistaCuadroHabitaciones* vista_ = nullptr;

private:
    Anfitrion& w_;
};

// The salon-layout tab: the salon of the sector chosen, its sector labels.
class PestanaSalon final : public controlwindow::ContribucionPestana {
public:
    explicit PestanaSalon(Anfitrion& w)
    {
        salon_ = new VistaSalon;
        salon_->Sectores = [&w] { return SectorSalon::DeGrilla(w.GrillaCfg(GrillaConfiguracion::Sectores)); };
        salon_->mSectorActual = &w.Estado().mSectorActual;
    }
    controlwindow::Pestana Lugar() const override { return controlwindow::TabConfLugar; }
    QWidget* Panel() override { return salon_; }
    void Carga() override
    {
        QString sector;
        salon_->CargarSalon(sector);
    }
    void Muestra() override { salon_->CargarSectores(); }
    VistaSalon* salon_ = nullptr;
};

}  // namespace

VistaCuadroHabitaciones* InstalaCuadro(Anfitrion& w)
{
    auto pestana = std::make_unique<PestanaCuadro>(w);
    PestanaCuadro* tab = pestana.get();
    CuadroHabitaciones* cuadro = tab->cuadro_;
    VistaCuadroHabitaciones* vista = tab->vista_;
    w.Agrega(std::move(pestana));
    w.Registra(Comando::CargarCuadro, [tab] { tab->Cargar(); });
    // "Cuadro de Habitaciones" (the window has brought the tab forward).
    w.Registra(Comando::Cuadro, [tab, &w] {
        if (w.PestanaActual() == controlwindow::TabCuadro)
            tab->CargarSectoresPrincipal();
    });

    Anfitrion* v = &w;
    cuadro->AlCargar = [v, cuadro] {
        const QString fecha = cuadro->FechaOperativa;
        v->Campos().SetTexto(QStringLiteral("Fecha_Desde"), fecha);
        v->Campos().SetTexto(QStringLiteral("Fecha_Hasta"), fecha);
    };
    // A double click writes the room into the account's "Mesa" box,
    // validates it and brings the account forward.
    cuadro->AbreCuenta = [v](const QString& habitacion) {
        QLineEdit* mesa = v->Campos().Caja(QStringLiteral("Mesa"));
        if (!mesa)
            return false;
        mesa->setText(habitacion);
        v->Estado().mHayError = false;
        // Without order entry there is no account to open.
        if (!v->ValidaCampo(QStringLiteral("Mesa")) || v->Estado().mHayError)
            return false;
        return v->SeleccionaPestana(controlwindow::TabHabitacion);
    };
    // The board's own button and view options go through the same routine.
    QObject::connect(vista, &VistaCuadroHabitaciones::cargado, vista, [v, cuadro](bool) {
        v->HabilitaCuenta(cuadro->CuentaHabilitada);
        v->Estado().mRecargarCuadro = cuadro->mRecargarCuadro;
        if (cuadro->mHayError)
            v->Estado().mHayError = true;
        v->Informa(cuadro->lblInfo);
    });

    // The salon tab; a board label shows that sector's rooms, later reloads keep it.
    auto salon = std::make_unique<PestanaSalon>(w);
    PestanaSalon* s = salon.get();
    w.Agrega(std::move(salon));
    w.Registra(Comando::ConfiguracionSalon, [s, &w] {
        if (w.PestanaActual() == controlwindow::TabConfLugar)
            s->salon_->CargarSectores();
    });
    QObject::connect(vista->TiraSectoresPri, &TiraSectores::elegido, vista, [v, cuadro, vista](const QString& sector) {
        v->Estado().mSectorActual = sector;
        cuadro->mSectorActual = sector;
        cuadro->FechaOperativa = vista->txtFHOPERATIVA->text();
        cuadro->CargaSectores();
        cuadro->CargarComandas(cuadro->mSectorActual);
        v->Estado().mSectorActual = cuadro->mSectorActual;
        vista->Refresca();
    });
    return vista;
}

}  // namespace rooms
