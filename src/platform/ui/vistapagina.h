// A page view: an HTML file of the program shown in a window, whose links
// are commands of the program rather than addresses.
//
// The view never follows a link by itself. Every navigation, a click on a
// link or a page the program asks to show, first goes to the router the
// owner installs; the router reads the link's fields and acts, and answers
// whether the navigation is cancelled. A navigation the router lets through
// loads the file ("file://" + path) or blanks the view ("about:blank").
//
//   auto* v = new platform::ui::VistaPagina(padre);
//   v->Enrutador = [](const QString& url) { return url.contains("ACCION_"); };
//   v->Navega("/tmp/.../Truf_CtrolCptes.htm");
//
// Pages are 8-bit text in the character set their head declares
// (ISO-8859-1); the style sheet a page links is looked up in its folder.
#pragma once

#include <QTextBrowser>
#include <functional>

namespace platform::ui {

class VistaPagina : public QTextBrowser {
    Q_OBJECT
public:
    explicit VistaPagina(QWidget* parent = nullptr);

    // Receives every URL before the view moves; true cancels the navigation.
    std::function<bool(const QString& url)> Enrutador;

    // Navigates to a page file (full path) or to "about:blank"; the router
    // is asked first. Returns false when it cancelled or the file could not
    // be read (the view then keeps what it showed).
    bool Navega(const QString& destino);
    // A link as the operator's click gives it (tests click through here).
    void Pulsa(const QString& enlace);

    // The file shown (empty when blank).
    QString Archivo() const { return archivo_; }

private:
    bool Carga(const QString& destino);
    QString archivo_;
};

}  // namespace platform::ui
