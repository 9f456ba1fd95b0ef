// The totals and payment window "Totales": two tabs, "&Totales" with the
// totals boxes and "Carga de &Medios de pago" with the payment frame, and
// the buttons "[F2]  Aceptar" and "[ESC] Cancelar".
//
// The window shows a TotalesVentas (totalesventas.h) and hands it every
// key, edit, focus change and tab change; after each it shows the model
// again. It closes when the rules hide it (an acceptance or a cancel).
// It is opened by TotalesVentas::MuestraModal (the totals engine's show),
// through the operator seam, and deleted after it closes: the rules and
// their values outlive it.
//
// The payment grid goes into PanelGrilla() ("MSFlexGrid2"), an empty
// frame until the grid is built.
#pragma once

#include <QDialog>
#include <QHash>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace payments {

class PanelPagos;
class TotalesVentas;

class FrmMvVentasTotales : public QDialog {
    Q_OBJECT
public:
    explicit FrmMvVentasTotales(TotalesVentas& logica, QWidget* parent = nullptr);
    ~FrmMvVentasTotales() override;

    TotalesVentas& Logica() { return logica_; }

    // The controls, by their names.
    QLineEdit* TxtFields(int indice) const { return txtFields_.at(static_cast<size_t>(indice)); }
    QLineEdit* Caja(const QString& campo) const;
    QLabel* Rotulo(const QString& nombre) const { return rotulos_.value(nombre); }
    QTabWidget* SSTab1() const { return ssTab1_; }
    QPushButton* CmdAceptar() const { return cmdAceptar_; }
    QPushButton* CmdCancelar() const { return cmdCancelar_; }
    QPushButton* CmdCargaPercepciones() const { return cmdCargaPercepciones_; }
    QCheckBox* ChkDtoParcial() const { return chkDtoParcial_; }
    QCheckBox* ChkImprimeCobranza() const { return chkImprimeCobranza_; }
    QCheckBox* ChkNoPasarACosto() const { return chkNoPasarACosto_; }
    QLineEdit* TxtTot_Debitos() const { return txtTot_[0]; }
    QLineEdit* TxtTot_Cobrado() const { return txtTot_[1]; }
    QLineEdit* TxtTot_Creditos() const { return txtTot_[2]; }
    QLineEdit* TxtTot_Descuentos() const { return txtTot_[3]; }
    QLineEdit* TxtAnticipo() const { return txtTot_[4]; }
    QLineEdit* TxtImporteRecargo() const { return txtTot_[5]; }
    QWidget* PanelGrilla() const { return panelGrilla_; }
    // The payment grid's view and its cell editor.
    PanelPagos* Pagos() const { return panelPagos_; }

    // Shows the model again (and applies its focus request; closes the
    // window when the rules hid it).
    void Refresca();

public slots:
    void reject() override;  // the close box

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* ArmaTotales();
    QWidget* ArmaPagos();
    QLabel* NuevoRotulo(const QString& nombre, QWidget* padre);
    bool TeclaVentana(QEvent* evento);

    TotalesVentas& logica_;
    std::array<QLineEdit*, 38> txtFields_{};
    QHash<QString, QLabel*> rotulos_;
    QTabWidget* ssTab1_ = nullptr;
    QGroupBox* frmDtoMultiple_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* cmdCargaPercepciones_ = nullptr;
    QPushButton* cmdConsulta_ = nullptr;
    QCheckBox* chkDtoParcial_ = nullptr;
    QCheckBox* chkImprimeCobranza_ = nullptr;
    QCheckBox* chkNoPasarACosto_ = nullptr;
    std::array<QLineEdit*, 6> txtTot_{};
    QWidget* panelGrilla_ = nullptr;
    PanelPagos* panelPagos_ = nullptr;
    bool refrescando_ = false;
    bool pendiente_ = false;
    bool cerrando_ = false;
};

}  // namespace payments
