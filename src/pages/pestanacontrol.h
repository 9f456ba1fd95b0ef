// The rules of the main window's "Control" tab: the page run behind
// "[F9] Cargar" (filters into the voucher-control page, shown in the tab's
// page view), the lookup behind "[F5] Consultar" on the last Control-tab box
// used, and the router of the page's links.
//
// The tab reads the window's boxes by data field and its three check boxes
// through the functions the plugging gives it; it holds no window type:
//
//   pages::PestanaControl::Entorno e;
//   e.Campos = &ventana.txtfields();
//   e.Encolumnar = [c] { return c->checkState() != Qt::Unchecked; };   // likewise Detalle, TodasLasUnegs
//   auto* tab = new pages::PestanaControl(e, padre);
//   layout->addWidget(tab->Vista());
//
// Links that lead out of the page go through seams other subsystems fill
// (AbrirDetalleVentas, ConvertirComprobante); an empty seam tells the
// operator the command is not available. The entry link starts the suite's
// entries editor.
#pragma once

#include "pages/controlcptes.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QWidget;

namespace platform::ui {
class ConjuntoCampos;
class VistaPagina;
}  // namespace platform::ui

namespace pages {

// The suite's entries editor, started for an "ACCION_" link.
inline constexpr char kEditorAsientos[] = "SHELL:EDITORASIENTOS";

// The Control tab's boxes by data field, in the order of the filter frame.
extern const char* const kCamposControl[12];

class PestanaControl : public QObject {
    Q_OBJECT
public:
    struct Entorno {
        platform::ui::ConjuntoCampos* Campos = nullptr;
        // "&Mostrar Aplicación", "Con &Detalles", "Ver todas las U.Negocios":
        // true unless unchecked.
        std::function<bool()> Encolumnar, Detalle, TodasLasUnegs;
    };

    PestanaControl(Entorno entorno, QWidget* padreVista);
    ~PestanaControl() override;

    platform::ui::VistaPagina* Vista() const;

    // Folder and file of the page, the style sheet written, the view blanked.
    bool PrepararHtmlControl();
    // The page run; false when refused (a run is already writing) or when
    // the preparation failed.
    bool CmdActualizar_Click();
    // The lookup of the last Control-tab box used.
    void cmdOjito_Click();
    // The router: true cancels the navigation.
    bool wbExplorer_BeforeNavigate2(const QString& url);
    // Starts the suite's entries editor on a voucher's entry.
    void AbrirEditorAsientos(const QString& tc, const QString& id);

    static QString TituloControl() { return QStringLiteral("Control de Comprobantes"); }
    // The filters as the boxes and check boxes hold them now.
    FiltrosControl LeeFiltros() const;

    QString DirectorioPaginas() const { return directorio_; }
    QString ArchivoControl() const { return archivo_; }
    QLineEdit* CampoActivo() const;

    // Seams filled by other subsystems.
    std::function<void(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                       bool esVenta)>
        AbrirDetalleVentas;
    std::function<void(const QString& tc, const QString& id, const QString& tcDestino)> ConvertirComprobante;
    // Runs pending window events while the page is written (default: the
    // application's event loop).
    std::function<void()> Cede;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Entorno e_;
    clsCtrolCptesHotel escritor_;
    QPointer<platform::ui::VistaPagina> vista_;
    QPointer<QObject> activo_;  // a box of the Control tab
    QString directorio_, archivo_;
    bool escribiendo_ = false;
};

// The message of a command whose window is not part of this program yet.
void AvisaNoDisponible(const QString& que);

}  // namespace pages
