// The hidden hosts of the shared popup menus: FrmMenus (the general menus)
// and FrmMenuHotel (the room menu of the board).
//
//   auto& m = lookup::gFrmMenuHotel();
//   m.Entrada("mnuAbrir")->setEnabled(libre);
//   QString r = m.Emergente("MnuComanda", this);     // the key chosen in this popup, "" for none
//   if (r.compare("AbrirHabitacion", Qt::CaseInsensitive) == 0) ...
//
// Each entry's answer key is the one the suite's callers compare with
// (ignoring case). The popup returns the key of the entry chosen in that
// very popup and leaves it in PRespuesta (PRespuesta2); a menu closed
// without a choice, or an entry that carries no answer, gives "" - never an
// answer left over from an earlier menu. Entries keep the flags (visible,
// enabled, check mark) callers and clicks leave on them.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

namespace lookup {

class HostMenus : public QWidget {
    Q_OBJECT
public:
    // A top-level menu or an entry by its control name (ignoring case);
    // nullptr when there is none.
    QMenu* Menu(const QString& nombre) const;
    QAction* Entrada(const QString& nombre) const;
    // Adds an element to an indexed entry (the arreglo's control name); its
    // answer is `tag` (or, for the technicians' entry, its trimmed caption).
    QAction* AgregaElemento(const QString& arreglo, const QString& caption, const QString& tag = QString());
    // Pops the menu up at the pointer over `sobre` and returns the chosen key.
    QString Emergente(const QString& menu, QWidget* sobre = nullptr);
    // Hides the host (it is never shown).
    void Salir();

    // How a popup runs: by default QMenu::exec at the pointer. Returns the
    // action chosen, nullptr for none.
    static inline std::function<QAction*(QMenu*)> EjecutaMenu;

protected:
    explicit HostMenus(QWidget* padre = nullptr);
    virtual QString& Respuesta() = 0;

    // Builds one top-level menu from a compact description (frmmenus.cpp).
    QMenu* DefineMenu(const QString& nombre, const QString& caption, const QString& entradas);
    QAction* DefineEntrada(QMenu* menu, const QString& control, const QString& caption, const QString& clave,
                           int clase);

private:
    void Elegida(QAction* a);
    QMenu* menuActual_ = nullptr;
};

class FrmMenus final : public HostMenus {
    Q_OBJECT
public:
    FrmMenus();
    QString PRespuesta;
protected:
    QString& Respuesta() override { return PRespuesta; }
};

class FrmMenuHotel final : public HostMenus {
    Q_OBJECT
public:
    FrmMenuHotel();
    QString PRespuesta2;
protected:
    QString& Respuesta() override { return PRespuesta2; }
};

// Deletes a window that lives for the whole run. At the very end of the
// program, once the application object is gone, a window can no longer be
// torn down and is left to the system.
struct BorraVentanaDelPrograma {
    void operator()(QWidget* w) const;
};

// The one instance of each host, created on first use.
FrmMenus& gFrmMenus();
FrmMenuHotel& gFrmMenuHotel();
// Discards both (tests start afresh).
void LiberaMenus();

}  // namespace lookup
