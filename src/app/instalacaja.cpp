#include "app/instalacaja.h"

#include "cash/closing/cierrecaja.h"
#include "cash/closing/frmcierrecaja.h"
#include "cash/desk/apertura.h"
#include "cash/desk/frmsalidacaja.h"
#include "cash/desk/paginacaja.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "controlwindow/frmcrtolhotel.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"

#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace {

// A waiter may not record cash movements or close the cash register.
bool RehusaMozo(controlwindow::Anfitrion& ventana)
{
    if (!ventana.Estado().gEsMozo)
        return false;
    platform::ui::MsgBox(QStringLiteral("Opcion NO habilitada para mozos"),
                         platform::ui::vbExclamation + platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    return true;
}

// The cash page of the tab "Informes", below the period boxes: prepared at
// the loading, loaded by "&Cargar".
class PestanaCaja final : public controlwindow::ContribucionPestana {
public:
    explicit PestanaCaja(controlwindow::Anfitrion& w) : w_(w) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabInformes; }
    QWidget* Panel() override
    {
        auto* panel = new QWidget;
        pagina_ = std::make_unique<cash::PaginaCaja>(panel);
        auto* capa = new QVBoxLayout(panel);
        capa->setContentsMargins(0, 0, 0, 0);
        capa->addWidget(pagina_->WbCaja());
        return panel;
    }
    void Carga() override { pagina_->PrepararHtmlCaja(); }
    // Empty period boxes propose the operating date the board works on.
    void Muestra() override
    {
        auto& campos = w_.Campos();
        const QString dia = campos.Texto(QStringLiteral("FHOPERATIVA")).trimmed();
        for (const char* campo : {"Fecha_DESDEc", "Fecha_HASTAc"})
            if (QLineEdit* caja = campos.Caja(QString::fromLatin1(campo)); caja && caja->text().trimmed().isEmpty())
                caja->setText(dia);
    }
    void Cargar()
    {
        auto& campos = w_.Campos();
        pagina_->CargarGrafico(campos.Texto(QStringLiteral("Fecha_DESDEc")), campos.Texto(QStringLiteral("Fecha_HASTAc")),
                               campos.Texto(QStringLiteral("FHOPERATIVA")),
                               w_.Marcada(controlwindow::Opcion::ImprimirFiscal));
    }

private:
    controlwindow::Anfitrion& w_;
    std::unique_ptr<cash::PaginaCaja> pagina_;
};

}  // namespace

void InstalaCajaDiaria(controlwindow::Anfitrion& ventana)
{
    auto movimientos = [&ventana] {
        if (!RehusaMozo(ventana))
            cash::AbreSalidaCaja(ventana.Campos().Texto(QStringLiteral("FHOPERATIVA")));
    };
    ventana.Registra(controlwindow::Comando::MovimientosCaja, movimientos);
    ventana.Registra(controlwindow::Comando::IngresoEgreso, movimientos);

    auto pestana = std::make_unique<PestanaCaja>(ventana);
    PestanaCaja* caja = pestana.get();
    ventana.Agrega(std::move(pestana));
    ventana.Registra(controlwindow::Comando::CargarInformes, [caja] { caja->Cargar(); });
}

void InstalaCierreCaja(controlwindow::Anfitrion& ventana)
{
    // This program's own closing window takes the place of the suite's
    // closing program: it opens on the day of the register's sheet still
    // open (else on the board's operating date, which it refuses unless the
    // register opened it); its confirmation ends the program, leaving it
    // returns to this window.
    auto cierre = [&ventana] {
        if (RehusaMozo(ventana))
            return;
        if (platform::ui::MsgBox(QStringLiteral("Esta por salir del proceso Control de Habitaciones y Entrar al Proceso "
                                                "Cierre de Caja y turnos\r\n-Confirma?"),
                                 platform::ui::vbYesNo + platform::ui::vbQuestion, QStringLiteral("Atención"))
            != platform::ui::vbYes)
            return;
        cash::CierreCaja logica;
        logica.Fecha = logica.DiaDeLaCaja(ventana.Campos().Texto(QStringLiteral("FHOPERATIVA")));
        logica.AbreSalidaCaja = [](const QString& fecha) { cash::AbreSalidaCaja(fecha); };
        logica.Form_Load();
        platform::ui::FabricaVentana f;
        f.nombre = QStringLiteral("FrmCierreCaja");
        f.crear = [&logica, &ventana](QWidget* padre) -> QObject* {
            auto* w = new cash::FrmCierreCaja(logica, padre);
            w->MenuExes = [&ventana](const QString& exe, const QString& parametro) { ventana.Lanza(exe, parametro); };
            return w;
        };
        platform::ui::operador().Ventana(f);
        if (!logica.Terminado)
            return;
        // The end of the program: the tabs let go of what they hold (the
        // totals engine), the fiscal printer is released and the program
        // leaves its event loop; the window's field values and the
        // access-log exit time are not written.
        ventana.Termina();
    };
    ventana.Registra(controlwindow::Comando::CierresCaja, cierre);
    ventana.Registra(controlwindow::Comando::CierreTurno, cierre);
}

void InstalaEleccionCaja(controlwindow::FrmCrtolHotel& ventana) { ventana.TomaCaja = cash::TomaCaja; }
