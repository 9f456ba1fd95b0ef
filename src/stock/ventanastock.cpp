/*
 * Lays out the controls of a pick dialog and moves the grid's current cell in answer to keys
 * pressed in its cell editor. ArmaVentana creates the widgets and returns pointers to them; the
 * caller then hands the editor, the grid and the accept button to TeclaEditor for each key.
 * Neither function keeps state, and what counts as a valid text is left to the caller's function.
 */
#include "stock/ventanastock.h"

#include "platform/ui/funcionesformulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using platform::ui::VistaGrilla;

namespace stock {

// The widgets created with the dialog as parent are deleted by it, so the returned pointers are
// for use during its life and must not be deleted by the holder.
PiezasVentana ArmaVentana(QDialog* ventana, platform::ui::Grilla& grilla, const QStringList& tips,
                          const QString& textoAceptar)
{
    auto px = [ventana](int twips) { return VistaGrilla::TwipsAPixeles(twips, ventana); };
    ventana->setFixedSize(px(6675), px(4005));
    PiezasVentana p;
    int x = 0;
    for (int i = 0; i < tips.size(); ++i) {
        auto* b = new QToolButton(ventana);
        b->setObjectName(QStringLiteral("Toolbar1_%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setToolTip(tips.at(i));
        b->setGeometry(x, 0, px(420), px(420));
        // A toolbar button acts on the grid's current cell: it never takes
        // the keyboard, so Enter and typed keys always reach the grid.
        b->setFocusPolicy(Qt::NoFocus);
        x += px(420);
        p.botones << b;
    }
    p.etiqueta = new QLabel(ventana);
    p.etiqueta->setObjectName(QStringLiteral("lblArticulo"));
    p.etiqueta->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"), 9);
    f.setItalic(true);
    p.etiqueta->setFont(f);
    p.etiqueta->setAutoFillBackground(true);
    p.etiqueta->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    p.etiqueta->setGeometry(0, px(480), px(6615), px(255));
    // The view works on the caller's grid object, not on one created here, so that object must
    // stay alive while the dialog is in use.
    p.grilla = new VistaGrilla(&grilla, ventana);
    p.grilla->setObjectName(QStringLiteral("MSFlexGrid1"));
    p.grilla->setGeometry(0, px(720), px(6615), px(2895));
    p.editor = new platform::ui::EditorCelda(p.grilla);
    p.editor->setObjectName(QStringLiteral("TxtEdit"));
    // The dialog opens with the keyboard on the grid's current cell.
    p.grilla->setFocus();
    p.aceptar = new QPushButton(textoAceptar, ventana);
    p.aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one instead of serving the grid.
    p.aceptar->setAutoDefault(false);
    p.aceptar->setGeometry(px(1080), px(3720), px(1695), px(255));
    p.cancelar = new QPushButton(QStringLiteral("&Cancelar"), ventana);
    p.cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    p.cancelar->setAutoDefault(false);
    p.cancelar->setGeometry(px(3720), px(3720), px(1695), px(255));
    return p;
}

void TeclaEditor(platform::ui::EditorCelda* editor, platform::ui::Grilla& g, int key, QPushButton* aceptar,
                 const std::function<bool(const QString& texto, int fila, int columna)>& valida,
                 int columnaFinal)
{
    using platform::ui::FuncionesFormulario;
    const int codigo = FuncionesFormulario::CodigoVB(key);
    // The cell is noted before Confirma, and the moves below are reckoned from it.
    const int fila = editor->FilaEditada(), col = editor->ColumnaEditada();
    if (FuncionesFormulario::EsTeclaAceptar(key)) {
        // A refused text is not written, and the current cell stays where it is.
        if (!valida(editor->text(), fila, col))
            return;
        editor->Confirma();
        // With columnaFinal 2, Enter in row 3, column 1 goes to row 3, column 2, and Enter there
        // goes to row 4, column 2. The default of -1 leads straight to the downward move.
        if (columnaFinal >= 0 && col != columnaFinal)
            g.MueveA(fila, columnaFinal);
        else if (fila < g.Rows() - 1)
            g.MueveA(fila + 1, col);
        else
            aceptar->setFocus();
        return;
    }
    if (codigo == platform::ui::vbKeyUp || codigo == platform::ui::vbKeyDown) {
        // The arrows write the text without calling valida, and do so even when there is no row to
        // move to: Down on the last row stores the text and stays. FixedRows is the lower bound,
        // which keeps Up out of the header rows.
        editor->Confirma();
        const int destino = codigo == platform::ui::vbKeyUp ? fila - 1 : fila + 1;
        if (destino >= g.FixedRows() && destino < g.Rows())
            g.MueveA(destino, col);
    }
}

}  // namespace stock
