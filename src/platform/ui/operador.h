// The operator seam: every question the program asks its operator.
//
// Logic never builds a message box, input box or file dialog itself; it asks
// the current operator:
//
//   using namespace platform::ui;
//   if (MsgBox("¿Graba los cambios?", vbYesNo + vbQuestion, "Aviso al Operador") == vbYes) ...
//   QString clave;  if (!operador().InputBoxOculto("Clave", "Ingreso", clave)) return;
//   QString f = operador().ArchivoAbrir("Abrir", "Textos (*.txt)", carpeta);  // "" = cancelled
//   { CursorEspera espera; ...long work... }                   // busy cursor while in scope
//   { auto cartel = operador().MuestraCartel("Procesando...", true);
//     while (...) { if (cartel->Cancelado()) break; cartel->Texto(...); } }
//   int r = operador().Ventana(FabricaVentana{...});            // modal window of logic
//   QString f = "01/02/2026"; EligeFecha(f);                    // date picker on a date text
//
// The application installs the Qt operator (OperadorQt, operadorqt.h) at start.
// Tests install a scripted operator (OperadorGuionado, operadorguionado.h) with
// OperadorInstalado; it answers in order, records every prompt and keeps a
// list of the questions nobody scripted, which the test asserts is empty.
//
// This header pulls in no Widgets header.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace platform::ui {

// Button sets, icons and default buttons, as the suite numbers them; add them up.
enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
// Replies.
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Parts of a buttons value.
inline int ConjuntoBotones(int buttons) { return buttons & 0x0F; }
inline int IconoBotones(int buttons) { return buttons & 0x70; }
inline int BotonPorDefecto(int buttons) { return (buttons & 0x300) >> 8; }  // 0, 1 or 2
// The replies a button set offers, in the order the buttons show.
QList<int> RespuestasDe(int buttons);
// The reply Escape or closing the box gives: Cancel where the set has it;
// on a set without Cancel the safe reply, never Ignore or Yes: Abort for
// Abort/Retry/Ignore, No for Yes/No; OK for vbOKOnly.
int RespuestaEscape(int buttons);

// A file filter in the suite's form ("Textos|*.txt|Todos|*.*") turned into Qt's
// ("Textos (*.txt);;Todos (*)"); a filter already in Qt's form is kept.
QString FiltroQt(const QString& filtro);

// A wait sign ("Procesando...") shown while a long task runs; hidden when
// the object is destroyed.
class Cartel {
public:
    virtual ~Cartel() = default;
    virtual void Texto(const QString& texto) = 0;
    // Keeps the sign alive (processes pending events) and tells whether the
    // operator asked to cancel.
    virtual bool Cancelado() = 0;
};

// A modal window that logic opens: the factory builds it when asked and the
// operator runs it. The result is what the window reports (1 accepted,
// 0 rejected for plain dialogs; windows may use their own values).
// Windows built here derive from QDialog; the factory returns it as a
// QObject* so that this header stays free of Widgets. The operator deletes
// the window after `alCerrar`, so it must not delete itself on close. A
// window that is not a QDialog runs until it hides; its result is then its
// property "resultado".
struct FabricaVentana {
    QString nombre;                                       // the window's class name: FrmBuscador...
    std::function<QObject*(QWidget* padre)> crear;   // builds the window
    std::function<void(QObject* ventana, int resultado)> alCerrar;  // reads its values, may be empty
};

class Operador {
public:
    virtual ~Operador() = default;

    // A message box; returns the reply (vbOK ... vbNo).
    virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // An input box; returns false when cancelled. `valor` holds the default on
    // entry and the typed text on return.
    virtual bool InputBox(const QString& prompt, const QString& title, QString& valor) = 0;
    // The same with the text masked (passwords).
    virtual bool InputBoxOculto(const QString& prompt, const QString& title, QString& valor) = 0;
    // File dialogs; `filtro` in either Qt form ("Textos (*.txt);;Todos (*)")
    // or the suite's ("Textos|*.txt|Todos|*.*"). Return "" when cancelled.
    virtual QString ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta) = 0;
    virtual QString ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre) = 0;
    // A date picker starting on `fecha` (today when null); false when cancelled.
    virtual bool EligeFecha(const QString& title, QDate& fecha) = 0;
    // A wait sign; with `cancelable` it carries a "Cancelar" button.
    virtual std::unique_ptr<Cartel> MuestraCartel(const QString& texto, bool cancelable) = 0;
    // Busy cursor on and off (nests); use CursorEspera rather than these.
    virtual void CursorOcupado(bool ocupado) = 0;
    // Runs a modal window built by the factory and returns its result.
    virtual int Ventana(const FabricaVentana& fabrica) = 0;
};

// The current operator. Without one installed, a silent operator answers
// every question with its escape reply (nothing typed, nothing chosen).
Operador& operador();
// Installs `o` as the current operator (nullptr restores the silent one).
// The caller keeps ownership. Returns the previous one.
Operador* InstalaOperador(Operador* o);

// Installs an operator for a scope and restores the previous one after.
class OperadorInstalado {
public:
    explicit OperadorInstalado(Operador& o) : previo_(InstalaOperador(&o)) {}
    ~OperadorInstalado() { InstalaOperador(previo_); }
    OperadorInstalado(const OperadorInstalado&) = delete;
    OperadorInstalado& operator=(const OperadorInstalado&) = delete;
private:
    Operador* previo_;
};

// Busy cursor while in scope.
class CursorEspera {
public:
    CursorEspera() { operador().CursorOcupado(true); }
    ~CursorEspera() { operador().CursorOcupado(false); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Shorthands on the current operator.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
// Returns the typed text, "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& valorInicial = QString());
// The date picker on a date text: starts from the text's date (dd/mm/yyyy or
// dd/mm/yy; today when it holds none) and writes the chosen date back as
// dd/mm/yyyy. A cancelled picker leaves the text as it was (false).
bool EligeFecha(QString& fecha);

}  // namespace platform::ui
