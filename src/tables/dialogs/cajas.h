// Building blocks shared by the table dialogs.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace tables {

// A data-field box with its caption at (fila, col) of the grid, the caption
// to the left.
QLineEdit* CajaConTitulo(QWidget* ventana, QGridLayout* rejilla, const char* campo, const char* titulo, int largo,
                         int fila, int col = 0);

// What an event of a box means to the table dialogs: the box took the
// focus, lost it, or Enter (which moves on) was pressed in it.
enum class EventoCaja { Otro, Foco, Salida, Enter };
EventoCaja EventoDeCaja(const QEvent* evento);

// The boxes of a dialog with a waiter box: keeps the box that last had the
// focus (the target of F5), shows the waiter's name when the waiter box is
// left, and moves on with Enter.
class SeguidorCajas : public QObject {
public:
    SeguidorCajas(QObject* padre, QLineEdit* mozo, QLabel* nombre) : QObject(padre), mozo_(mozo), nombre_(nombre) {}
    void Sigue(QLineEdit* caja);
    QLineEdit* Actual() const { return actual_; }
    // Called when a box takes the focus.
    std::function<void(QLineEdit*)> AlEntrar;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* mozo_;
    QLabel* nombre_;
    QLineEdit* actual_ = nullptr;
};

}  // namespace tables
