// The common layout of the two pick dialogs: a toolbar of text buttons
// across the top, the article label, the grid with its cell editor, and
// the accept and cancel buttons below (positions in twips, as designed).
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class QDialog;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform::ui { class EditorCelda; class Grilla; class VistaGrilla; }

namespace stock {

struct PiezasVentana {
    platform::ui::VistaGrilla* grilla = nullptr;
    platform::ui::EditorCelda* editor = nullptr;
    QLabel* etiqueta = nullptr;
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QList<QToolButton*> botones;
};

// Builds the controls on the dialog; `tips` are the toolbar buttons' tips
// (and texts), in order.
PiezasVentana ArmaVentana(QDialog* ventana, platform::ui::Grilla& grilla, const QStringList& tips,
                          const QString& textoAceptar);

// A key pressed in the cell editor: Enter checks the text with `valida`
// (text, row, column) and, when it passes, writes it and moves down (to
// `aceptar` from the last row), or, from a column other than `columnaFinal`
// (when given), to that column of the same row; Up and Down write the text
// and move.
void TeclaEditor(platform::ui::EditorCelda* editor, platform::ui::Grilla& g, int key, QPushButton* aceptar,
                 const std::function<bool(const QString& texto, int fila, int columna)>& valida,
                 int columnaFinal = -1);

}  // namespace stock
