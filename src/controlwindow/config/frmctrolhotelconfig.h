// "Configuración del control de habitaciones": the modal dialog in which
// an administrator edits the room-control settings, the top-sales articles
// and the salon sectors, and reopens the operating date.
#pragma once

#include "controlwindow/config/ctrolhotelconfig.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace controlwindow {

class FrmCtrolHotelConfig : public QDialog {
    Q_OBJECT
public:
    explicit FrmCtrolHotelConfig(QWidget* padre = nullptr);

    // Shows the window modally for the operating date `fecha`, only to a
    // working user with the right to configure. Returns whether it opened.
    static bool Abre(const QString& fecha);

    QString Fecha;       // the operating date handed over by the opener
    bool mHayError = false;

    void Form_Load();
    void UtilBel1_click(const QString& key);
    void CmdAbrirCierre_Click();
    bool CampoValida(QLineEdit* caja);

    QLineEdit* Caja(const QString& clave) const;
    QCheckBox* Check(const QString& nombre) const;
    QTableWidget* MSFlexGrid11() const { return grillaTop_; }
    QTableWidget* MSFlexGrid33() const { return grillaSectores_; }

    // Delete removes the current row (blanks it when it is the only one);
    // Insert adds an empty row below it.
    void TeclaGrilla(QTableWidget* g, int tecla);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void InicializaGrillas();
    void CargarGrillas(const CtrolHotelConfig::Valores& v);
    void CeldaTopCambiada(int fila, int columna);
    void AseguraFilaVacia(QTableWidget* g);
    CtrolHotelConfig::Valores Lee() const;

    QList<QLineEdit*> txtconfig_;
    QTableWidget* grillaTop_ = nullptr;
    QTableWidget* grillaSectores_ = nullptr;
    bool cargando_ = false;
};

}  // namespace controlwindow
