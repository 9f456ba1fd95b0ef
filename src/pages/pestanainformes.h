// The report panel of the "Informes" tab: the frame "Tipo de Reporte"
// (created hidden; nothing shows it) with five sales reports, four filter
// boxes (operating-date and waiter ranges) and the report toolbar, whose
// keys act while the tab is current: PANTALLA (F11) and IMPRESORA (F12) run
// the chosen report, CONSULTAR (F5) looks up the tab's last box used (the
// cash page's dates get their date picker), CERRAR (F4) ends the program.
//
//   pages::PestanaInformes::Entorno e;
//   e.Cajas = {fechaDesde, fechaHasta};          // the tab's own boxes
//   e.Form_Unload = [&] { ventana.Form_Unload(); };
//   auto* inf = new pages::PestanaInformes(e, padre);
//   int k = keyCode; inf->TeclaInformes(k);      // the window forwards every key
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace platform::ui {
class BarraHerramientas;
class ConjuntoCampos;
}  // namespace platform::ui

namespace pages {

struct ReporteVentas {
    const char* titulo;   // the option's caption, the report's title
    const char* nombre;   // the report name handed to the engine
};
inline constexpr std::array<ReporteVentas, 5> kReportesVentas = {{
    {"Detalle de Ventas", "rp_truf04"},
    {"Resumen de Ventas", "rp_truf03"},
    {"Ventas por Horas (Grafico)", "rp_truf01"},
    {"Ventas por Horas", "rp_truf02"},
    {"Ventas por Artículo", "rp_truf05"},
}};

class PestanaInformes : public QObject {
    Q_OBJECT
public:
    struct Entorno {
        // Boxes of the tab outside the panel whose lookup CONSULTAR runs
        // (the cash page's period boxes).
        QList<QLineEdit*> Cajas;
        // The window's table, the report fields' table ("H_MV_HABITACION").
        std::function<QString()> TablaFormulario;
        // The report file of a report name; unset: the name itself.
        std::function<QString(const QString& nombre)> ArchivoReporte;
        // The window's exit (CERRAR).
        std::function<void()> Form_Unload;
    };

    PestanaInformes(Entorno entorno, QWidget* padre);
    ~PestanaInformes() override;

    QGroupBox* Frame3() const { return frame3_; }
    platform::ui::BarraHerramientas* TBarRep1() const { return barra_; }
    QRadioButton* OptTipo(int i) const { return opciones_.at(static_cast<size_t>(i)); }
    // TxtInf: "FHOPERATIVAD", "FHOPERATIVAH", "MOZOD", "MOZOH".
    platform::ui::ConjuntoCampos& TxtInf() const { return *txtInf_; }

    // A key of the window while the tab is current (by reference; 0 when
    // it pressed a toolbar key).
    void TeclaInformes(int& keyCode);
    void TBarRep1_click(const QString& key);
    // Runs the chosen report on the engine's destination; false when
    // refused (no report chosen, a filter that is not valid) or failed.
    bool Aceptar();
    void CmdConsultar2();
    bool AceptandoReporte() const { return aceptando_; }
    QLineEdit* ControlActivo() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Entorno e_;
    QGroupBox* frame3_ = nullptr;
    platform::ui::BarraHerramientas* barra_ = nullptr;
    std::array<QRadioButton*, 5> opciones_{};
    platform::ui::ConjuntoCampos* txtInf_ = nullptr;
    QPointer<QObject> activo_;
    bool aceptando_ = false;
};

// The report's formula assignments: company name, title and the parameters
// caption, each value between apostrophes with apostrophes doubled.
QStringList FormulasReporteVentas(const QString& empresa, const QString& titulo);

}  // namespace pages
