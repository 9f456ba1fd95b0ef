// The room board as the control window shows it on its first tab: the
// operating-date box with "Cargar  >>", the view options, the rooms (icons in
// their state colours, or the detail table), the counts by room type and the
// state history of the clicked room. Every rule is CuadroHabitaciones'; the
// widget shows its state and forwards the operator's actions (double click,
// click, right-click menu).
//
//   rooms::CuadroHabitaciones cuadro;
//   cuadro.AbreCuenta = [&](const QString& hab) { ...account tab... };
//   auto* tab = new rooms::VistaCuadroHabitaciones(cuadro, tabs);
//   tabs->addTab(tab, "Cuadro de Habitaciones");
//   tab->CmdSearch_Click();                       // loads the board
#pragma once

#include <QHash>
#include <QIcon>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace platform::ui { class VistaGrilla; }

namespace rooms {

class CuadroHabitaciones;
class ListaIconos;
class TiraSectores;

class VistaCuadroHabitaciones final : public QWidget {
    Q_OBJECT
public:
    // With `fecha`, the operating date is read from that box (the window's
    // own); otherwise the widget shows a box of its own.
    explicit VistaCuadroHabitaciones(CuadroHabitaciones& cuadro, QWidget* padre = nullptr, QLineEdit* fecha = nullptr);
    // The same owning the board.
    explicit VistaCuadroHabitaciones(std::unique_ptr<CuadroHabitaciones> cuadro, QWidget* padre = nullptr,
                                     QLineEdit* fecha = nullptr);
    ~VistaCuadroHabitaciones() override;

    CuadroHabitaciones& Cuadro() const { return cuadro_; }

    // The board command: the date of the box goes to the board, which
    // checks it and loads; the widget then shows the result.
    bool CmdSearch_Click();
    // Shows the board's current state (items, grids).
    void Refresca();
    // The index in the board's items of the selected room; -1 for none.
    int Seleccionado() const;
    // Selects the room of the key ("M" + code); false when it is not shown.
    bool Selecciona(const QString& clave);
    // The room actions as the mouse runs them.
    void LvwDB_DblClick();
    void LvwDB_ItemClick();
    // The context menu at a point of the board (right button).
    void LvwDB_MouseUp(Qt::MouseButton boton, const QPoint& punto);

    // Controls, by their names.
    QLineEdit* txtFHOPERATIVA = nullptr;   // DataField "FHOPERATIVA"
    QPushButton* CmdSearch = nullptr;
    QRadioButton* optDetalles = nullptr;
    QRadioButton* optIconos = nullptr;
    QListWidget* LvwDBIconos = nullptr;    // the icon view of LvwDB
    ListaIconos* LvwDBLista = nullptr;     // the same list, with the icons' places
    TiraSectores* TiraSectoresPri = nullptr;  // the sector labels above the board
    // While a sector is shown: which one, and the way back to every room
    // (it chooses the whole board as a sector label chooses its sector).
    QLabel* lblAvisoSector = nullptr;
    QPushButton* CmdTodas = nullptr;
    QTreeWidget* LvwDBDetalle = nullptr;   // the detail view of LvwDB
    platform::ui::VistaGrilla* MSFlexGrid1 = nullptr;  // counts by room type
    platform::ui::VistaGrilla* MSFlexGrid4 = nullptr;  // state history
    QLabel* LblTotal = nullptr;

signals:
    // After each board command: whether the date passed its checks.
    void cargado(bool aceptado);

protected:
    // Enter on a room of the board opens it, as the double click does.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

public:
    // The keyboard to the board shown, on its selected room (the first one
    // when none is).
    void FocoEnCuadro();

private:
    QIcon Icono(int imagen, qint64 color, const QString& codigo);
    std::unique_ptr<CuadroHabitaciones> propio_;
    CuadroHabitaciones& cuadro_;
    QStackedWidget* pila_ = nullptr;
    QHash<QString, QIcon> iconos_;
};

}  // namespace rooms
