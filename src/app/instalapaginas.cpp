/*
 * Adds the voucher control page and the report panel to the control window's tabs and binds the
 * window's commands to them. The window takes ownership of both contributions, while the command
 * handlers keep a plain pointer to the control page. That page exists as soon as its contribution
 * is constructed, whereas the report panel is built only when the window asks for it.
 */
#include "app/instalapaginas.h"

#include "controlwindow/contrato.h"
#include "pages/comandoscaja.h"
#include "pages/pestanacontrol.h"
#include "pages/pestanainformes.h"
#include "platform/ui/campos.h"
#include "platform/ui/vistapagina.h"
#include "printing/nombrereporte.h"

#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace {

using controlwindow::Opcion;

// The "Control" tab: its page view below the filters, prepared at the loading.
class PestanaPaginaControl final : public controlwindow::ContribucionPestana {
public:
    // The options are read through callbacks at the moment of use, so a box ticked later is still
    // taken into account. The window must outlive this page.
    explicit PestanaPaginaControl(controlwindow::Anfitrion& w)
    {
        pages::PestanaControl::Entorno e;
        e.Campos = &w.Campos();
        e.Encolumnar = [&w] { return w.Marcada(Opcion::Encolumnar); };
        e.Detalle = [&w] { return w.Marcada(Opcion::Detalle); };
        e.TodasLasUnegs = [&w] { return w.Marcada(Opcion::VerTodasUNegocio); };
        // Created here and not in Panel, because InstalaPaginas needs Control() before the
        // contribution is handed over.
        control_ = std::make_unique<pages::PestanaControl>(e, nullptr);
    }
    controlwindow::Pestana Lugar() const override { return controlwindow::TabControl; }
    QWidget* Panel() override { return control_->Vista(); }
    void Carga() override { control_->PrepararHtmlControl(); }
    pages::PestanaControl* Control() const { return control_.get(); }

private:
    std::unique_ptr<pages::PestanaControl> control_;
};

// The hidden report panel of "Informes": its toolbar gets every function key
// of the tab.
class PestanaReportes final : public controlwindow::ContribucionPestana {
public:
    explicit PestanaReportes(controlwindow::Anfitrion& w) : w_(w) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabInformes; }
    // Must run before Tecla, which uses the informes_ set here. The period boxes are looked up at
    // this point too.
    QWidget* Panel() override
    {
        auto* panel = new QWidget;
        auto* capa = new QVBoxLayout(panel);
        capa->setContentsMargins(0, 0, 0, 0);
        pages::PestanaInformes::Entorno e;
        e.Cajas = {w_.Campos().Caja(QStringLiteral("Fecha_DESDEc")), w_.Campos().Caja(QStringLiteral("Fecha_HASTAc"))};
        e.TablaFormulario = [] { return QStringLiteral("H_MV_HABITACION"); };
        e.ArchivoReporte = [](const QString& nombre) {
            return printing::NombreReporte(nombre, QString(), nullptr, QString());
        };
        // CERRAR is the menu "Salir": the window's exit.
        auto& w = w_;
        // Captures the window through a local reference, so the callback does not depend on this
        // object.
        e.Form_Unload = [&w] { w.Ejecuta(controlwindow::Comando::Salir); };
        informes_ = new pages::PestanaInformes(e, panel);
        capa->addWidget(informes_->Frame3());
        return panel;
    }
    bool Tecla(controlwindow::TeclaFuncion tecla) override
    {
        // The key travels as an int that the handler may change, and a changed value means it was
        // used: 116 coming back as 0 gives true, 116 unchanged gives false.
        int k = static_cast<int>(tecla);
        informes_->TeclaInformes(k);
        return k != static_cast<int>(tecla);
    }

private:
    controlwindow::Anfitrion& w_;
    pages::PestanaInformes* informes_ = nullptr;
};

}  // namespace

pages::PestanaControl* InstalaPaginas(controlwindow::Anfitrion& ventana)
{
    auto pestana = std::make_unique<PestanaPaginaControl>(ventana);
    // Taken before the move, which leaves pestana null; the page itself stays at the same address.
    pages::PestanaControl* control = pestana->Control();
    ventana.Agrega(std::move(pestana));
    ventana.Registra(controlwindow::Comando::ConsultarControl, [control] { control->cmdOjito_Click(); });
    ventana.Registra(controlwindow::Comando::CargarControl, [control] { control->CmdActualizar_Click(); });
    ventana.Agrega(std::make_unique<PestanaReportes>(ventana));
    // Operaciones -> "Consulta de Saldos de Caja" (Ctrl+F).
    ventana.Registra(controlwindow::Comando::SaldosCaja, [] { pages::mnu_ConsCaja_Click(); });
    // Still owned by the contribution; returned so that further wiring, such as the conversion
    // links, can be attached to it.
    return control;
}
