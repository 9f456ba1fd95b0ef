// The destination-room dialog "Mesas": the room an account moves to, or the
// room whose open order it merges with.
//
//   QString destino = tables::FrmcambiarHabitacion::CambiarMesas("13/12/2026");  // "" = cancelled
//   QString otra = tables::FrmcambiarHabitacion::UnificarMesas("5", "13/12/2026");
//
// The lists alone (what the dialog offers) come from ReglasMesas, which a
// test reads without the window.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tables {

struct ItemMesa {
    QString texto;   // what the operator reads
    QString ayuda;
    QString clave;   // the room's code, which the choice gives back
};

class ReglasMesas {
public:
    // The rooms without an active reservation on `fecha` (blank: today,
    // which `fecha` then keeps), in the order of their numbers: the room's
    // number (its name, else its code) and " - L".
    static QList<ItemMesa> Libres(QString& fecha);
    // The other rooms with an open order of a total other than zero on
    // `fecha`, by their numbers.
    static QList<ItemMesa> Abiertas(const QString& mesa, const QString& fecha);
};

class FrmcambiarHabitacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmcambiarHabitacion(QWidget* padre = nullptr);

    static QString CambiarMesas(const QString& fecha);
    static QString UnificarMesas(const QString& mesa, const QString& fecha);

    // Fills the list (the first item selected).
    void Carga(const QString& descripcion, const QList<ItemMesa>& items);
    // The selected item's room code (its text when it carries none); ""
    // when the list is empty.
    QString Elegido() const;

    QLabel* LblDesc = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdcancelar = nullptr;
    bool Aceptado = false;

private:
    static QString Muestra(const QString& descripcion, const QList<ItemMesa>& items);
};

}  // namespace tables
