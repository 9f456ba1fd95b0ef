// The window "Modificación de Imputación de Asientos": the toolbar, the
// filter frame "PARAMETROS DE CONSULTA", the frame "Reemplazar Cuenta", the
// entry grid with its cell editor, the totals and the status bar. Every
// rule belongs to accounting::ModificaAsientos; the window shows its grid
// and boxes and hands it the operator's keys.
//
// Two ways in: another window opens it modally on one voucher
// (CorrigeCobranza, with the filter and replacement frames disabled), or
// the entries editor program shows it on its own (EditorAsientos), where
// closing it ends the program.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class BarraEstado;
class BarraHerramientas;
class ConjuntoCampos;
class EditorCelda;
class VistaGrilla;
}  // namespace platform::ui

namespace accounting {

class ModificaAsientos;

class FrmModificaAsientos : public QDialog {
    Q_OBJECT
public:
    // `logica` outlives the window.
    explicit FrmModificaAsientos(ModificaAsientos& logica, QWidget* parent = nullptr);
    ~FrmModificaAsientos() override;

    ModificaAsientos& Logica() { return logica_; }
    // The loading: status bar, grid, toolbar flags and the voucher of the
    // additional parameter (the window is then restored, not maximised).
    void Form_Load();
    // "&Ejecutar >>>": loads the grid, then gives it the focus.
    void CmdEjecutar_Click();
    // The lookup of the box (or the cell editor) used last.
    void cmdConsultar();
    void UtilBel1_click(const QString& key);
    // Disables the filter and replacement frames (a window that opens this
    // one on a voucher).
    void BloqueaFiltros();

    platform::ui::BarraHerramientas* UtilBel1() const { return barra_; }
    platform::ui::VistaGrilla* MSFlexGrid1() const { return vista_; }
    platform::ui::EditorCelda* TxtEdit() const { return txtEdit_; }
    QLineEdit* TxtFields(const QString& dataField) const;
    QGroupBox* Frame1() const { return frame1_; }
    QGroupBox* FrmReemplazo() const { return frmReemplazo_; }
    QLabel* LblSuma() const { return lblSuma_; }
    QPushButton* CmdReemplazar() const { return cmdReemplazar_; }
    platform::ui::BarraEstado* StatusBar() const { return sbStatusBar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ConfirmaCaja(QLineEdit* caja, int keyCode);
    void ConfirmaEditor(int keyCode);
    void AlEntrarCelda();
    void MueveRegla();
    void MuestraSuma();
    void MenuGrilla();

    ModificaAsientos& logica_;
    platform::ui::BarraHerramientas* barra_ = nullptr;
    QLabel* picture1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frmReemplazo_ = nullptr;
    QPushButton* cmdEjecutar_ = nullptr;
    QPushButton* cmdCompletar_ = nullptr;
    QPushButton* cmdReemplazar_ = nullptr;
    QCheckBox* chkDatosCabecera_ = nullptr;
    platform::ui::VistaGrilla* vista_ = nullptr;
    platform::ui::EditorCelda* txtEdit_ = nullptr;
    QLabel* lblSuma_ = nullptr;
    QFrame* picRegla_ = nullptr;  // the row marker under the current row
    platform::ui::BarraEstado* sbStatusBar_ = nullptr;
    platform::ui::ConjuntoCampos* campos_ = nullptr;
    QPointer<QLineEdit> campoActivo_;  // the box or the editor used last
    bool copiando_ = false;            // a rule is writing a box
};

// Opens the correction modally on the entry of one voucher, as the cash
// closing corrects the collection of a card coupon.
void CorrigeCobranza(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

}  // namespace accounting
