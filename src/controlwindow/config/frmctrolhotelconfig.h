// "Configuración del control de habitaciones": the modal dialog in which
// an administrator edits the room-control settings, the top-sales articles
// and the salon sectors, and reopens the operating date.
#pragma once

#include "controlwindow/config/ctrolhotelconfig.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace platform::ui { class BarraHerramientas; }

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
    // The toolbar (GRABAR F10, CONSULTAR F5, CERRAR): CONSULTAR is on while
    // the control being edited has a lookup.
    platform::ui::BarraHerramientas* UtilBel1() const { return utilBel1_; }
    // The lookup of the control being edited (mControlActual), chosen by its
    // Tag: the chosen key is written into the box; in the top-sales grid it
    // is confirmed into the cell. A cancelled lookup leaves the box blank.
    void cmdConsultar();
    QObject* mControlActual = nullptr;
    // The pick-lists the lookups show; each returns the chosen key, "" after
    // a cancel. Defaults: the lookup module's windows.
    struct Consultas {
        std::function<QString(const QString& origen, const QString& campoDevuelto, const QString& condicion)> Search;
        std::function<QString(const QString& tabla, const QString& texto, const QString& condicion)> Like;
        std::function<QString(const QString& tabla)> QConsulta;
    };
    Consultas Consulta;
    void CmdAbrirCierre_Click();
    bool CampoValida(QLineEdit* caja);

    QLineEdit* Caja(const QString& clave) const;
    QCheckBox* Check(const QString& nombre) const;
    QTableWidget* MSFlexGrid11() const { return grillaTop_; }
    QTableWidget* MSFlexGrid33() const { return grillaSectores_; }

    // Delete removes the current row (blanks it when it is the only one);
    // Insert adds an empty row below it; End moves to the next control.
    void TeclaGrilla(QTableWidget* g, int tecla);
    // Up and Down in a cell editor: the text goes into its cell and the
    // cursor moves a row (Down to the row's first column); false when the
    // key is none of them.
    bool TeclaEditor(QTableWidget* g, int tecla);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void InicializaGrillas();
    void CargarGrillas(const CtrolHotelConfig::Valores& v);
    void CeldaTopCambiada(int fila, int columna);
    void AseguraFilaVacia(QTableWidget* g);
    CtrolHotelConfig::Valores Lee() const;

    void ControlActual(QObject* control);
    QList<QLineEdit*> txtconfig_;
    platform::ui::BarraHerramientas* utilBel1_ = nullptr;
    QTableWidget* grillaTop_ = nullptr;
    QTableWidget* grillaSectores_ = nullptr;
    bool cargando_ = false;
    CtrolHotelConfig::Valores cargados_;  // as the window showed them when it loaded
};

}  // namespace controlwindow
