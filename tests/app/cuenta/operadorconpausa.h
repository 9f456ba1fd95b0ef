// The scripted operator with a pause: every question goes to it; while the
// question that contains `texto` is on screen, `accion` runs first (another
// station acts, or the test looks at the station's state), once.
#pragma once

#include "platform/ui/operador.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace cuentatest {

class OperadorConPausa final : public platform::ui::Operador {
public:
    OperadorConPausa(platform::ui::Operador& o, QString texto, std::function<void()> accion)
        : o_(o), texto_(std::move(texto)), accion_(std::move(accion))
    {
    }
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (accion_ && prompt.contains(texto_))
            std::exchange(accion_, nullptr)();
        return o_.MsgBox(prompt, buttons, title);
    }
    bool InputBox(const QString& p, const QString& t, QString& v) override { return o_.InputBox(p, t, v); }
    bool InputBoxOculto(const QString& p, const QString& t, QString& v) override { return o_.InputBoxOculto(p, t, v); }
    QString ArchivoAbrir(const QString& t, const QString& f, const QString& c) override { return o_.ArchivoAbrir(t, f, c); }
    QString ArchivoGuardar(const QString& t, const QString& f, const QString& n) override
    {
        return o_.ArchivoGuardar(t, f, n);
    }
    bool EligeFecha(const QString& t, QDate& f) override { return o_.EligeFecha(t, f); }
    std::unique_ptr<platform::ui::Cartel> MuestraCartel(const QString& t, bool c) override
    {
        return o_.MuestraCartel(t, c);
    }
    void CursorOcupado(bool o) override { o_.CursorOcupado(o); }
    int Ventana(const platform::ui::FabricaVentana& f) override { return o_.Ventana(f); }

private:
    platform::ui::Operador& o_;
    QString texto_;
    std::function<void()> accion_;
};

}  // namespace cuentatest
