// The command toolbar with text keys.
//
//   auto* barra = new BarraHerramientas(BarraHerramientas::Comandos(), this);   // NUEVO ... CERRAR
//   connect(barra, &BarraHerramientas::clicked, this, &FrmX::UtilBel1_Click);
//   barra->SetHabilitado("BORRAR", false);
//   // a window that sees every key first (hidden toolbar, or keys of a tab):
//   int k = vbKeyCode; barra->ProcesaTecla(k);   // k comes back 0 when it pressed a key
//
// A key raises clicked(key) only while it is enabled. Function keys press
// their key: through shortcuts while the toolbar is visible in the active
// window, and through ProcesaTecla for the keys a window forwards.
// Command keys: NUEVO F2, BORRAR F4, CONSULTAR F5, PLANILLA F6, GRABAR F10,
// REPORTE F11; report keys: CONSULTAR F5, PANTALLA F11, IMPRESORA F12.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class QToolButton;
class QShortcut;
class QHBoxLayout;

namespace platform::ui {

// The suite's key codes of the function keys.
enum : int { vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8, vbKeyF9, vbKeyF10, vbKeyF11, vbKeyF12 };

class BarraHerramientas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int StyleBar READ StyleBar WRITE SetStyleBar)
public:
    // NUEVO, BORRAR, REPORTE, CONSULTAR, PLANILLA, CANCELAR, GRABAR, CERRAR
    static QStringList Comandos();
    // PANTALLA, IMPRESORA, CONSULTAR, CERRAR
    static QStringList Reportes();

    explicit BarraHerramientas(const QStringList& claves, QWidget* parent = nullptr);

    QStringList Claves() const { return claves_; }
    bool Habilitado(const QString& clave) const;
    void SetHabilitado(const QString& clave, bool habilitado);
    // Shows or hides one key's button (a hidden key still answers Presiona).
    void SetBotonVisible(const QString& clave, bool visible);
    // The function key (the suite's key code, 0 none) that presses a key.
    int TeclaFuncion(const QString& clave) const;
    void SetTeclaFuncion(const QString& clave, int vbKeyCode);

    // Presses a key: raises clicked when the key exists and is enabled.
    bool Presiona(const QString& clave);
    // A key forwarded by the window (the suite's key code, by reference): a function
    // key of an enabled key presses it and comes back 0; any other comes back as it went.
    bool ProcesaTecla(int& keyCode);

    // 0 raised buttons, any other value flat buttons.
    int StyleBar() const { return estilo_; }
    void SetStyleBar(int estilo);

    QToolButton* Boton(const QString& clave) const { return botones_.value(clave.toUpper(), nullptr); }

signals:
    void clicked(const QString& key);

private:
    void ActualizaAtajo(const QString& clave);
    QStringList claves_;
    QHash<QString, QToolButton*> botones_;
    QHash<QString, QShortcut*> atajos_;
    QHash<QString, int> teclas_;
    int estilo_ = 0;
};

// Caption of a toolbar key's button ("Nuevo", "Impresora"...).
QString TituloClave(const QString& clave);

}  // namespace platform::ui
