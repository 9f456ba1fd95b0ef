// Keyboard and field helpers of data-entry windows.
//
//   int i = FuncionesFormulario::IndiceCampo("FhAlta", campos);     // -1 when no box carries it
//   void TxtFields_KeyPress(QLineEdit* caja, int& keyAscii) { FuncionesFormulario::FiltraTecla(caja, keyAscii); }
//   if (FuncionesFormulario::EsTeclaAceptar(key) && CampoValida(caja)) FuncionesFormulario::MueveFoco(key);
//
// Key codes may come as the suite's key codes (13, 27, 112 for F1...) or as
// Qt's (Qt::Key_Return...); CodigoVB turns a Qt key into the suite's code.
//
// FiltraTecla filters a typed character by the box's Tag, ignoring case:
//   "FECHA"  digits and "/" ("-" and "." become "/")
//   "FMTHORA" digits and ":" ("." becomes ":")
//   "IMPORTE" digits, "-" and the decimal separator ("." and "," become it)
// Control characters (below 32) always pass; any other box takes every character.
// This header pulls in no Widgets header.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace platform::ui {

class ConjuntoCampos;

// The suite's key codes used by windows.
enum : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
    vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyDelete = 46,
};

class FuncionesFormulario {
public:
    // The index of the box bound to a data field, ignoring case; -1 when none.
    static int IndiceCampo(const QString& campo, const ConjuntoCampos& cajas);
    // The same over a list of boxes: the box's "Index" property when it has
    // one, else its position in the list.
    static int IndiceCampo(const QString& campo, const QList<QLineEdit*>& cajas);

    // True for a key that confirms a field: Enter (13, Qt::Key_Return, Qt::Key_Enter).
    static bool EsTeclaAceptar(int keyCode);
    // After a confirmed field: Enter moves the focus to the next control of
    // the window (from `desde`, or the focused widget) and comes back 0; any
    // other key is left as it is.
    static void MueveFoco(int& keyCode, QWidget* desde = nullptr);
    // Filters a typed character for a box (see above); 0 drops it.
    static void FiltraTecla(const QObject* caja, int& keyAscii);
    // Empties the boxes of a set.
    static void LimpiaControles(const ConjuntoCampos& cajas);
    // Empties the text boxes and labels of a window named `arreglo` (the
    // members of a control array share the name), ignoring case; without a
    // name, every text box that carries a data field.
    static void LimpiaControles(QWidget* ventana, const QString& arreglo = QString());
    // Fills every box whose data field the record has: `valorDe(campo, valor)`
    // returns false when the record has no such column (the box is left as
    // it is). Returns how many boxes were filled.
    static int CargaControles(const ConjuntoCampos& cajas, const std::function<bool(const QString& campo, QString& valor)>& valorDe);
    // The suite's common look, applied first when a window loads: the
    // application's font and icon, and the suite's keyboard (see
    // TecladoDeLaSuite). Nothing is read back; `opcion` is kept for the
    // callers' sake.
    static void AplicaEstilo(QWidget* ventana, bool opcion = false);
    // The keyboard the suite's operators work with, for every window of the
    // program (installed once): Enter presses the focused command button as
    // Space does, and the control that has the focus is always marked.
    static void TecladoDeLaSuite();
    // Selects the whole text of a box.
    static void SeleccionaTexto(QLineEdit* caja);
    // The regional decimal separator.
    static QString SeparadorDecimal();
    // The suite's key code of a Qt key (letters and digits as their
    // upper-case ASCII); 0 for keys without a code.
    static int CodigoVB(int qtKey);
};

}  // namespace platform::ui
