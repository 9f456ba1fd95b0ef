// A test's own operator built on another one: OperadorDelegado hands every
// question to the operator it wraps, so a test overrides only what it
// watches; OperadorConSuceso lets something happen in the world (another
// station acts, the server comes back, the printer is switched off) while
// the question holding `texto` is on screen, once, and then answers it
// through the wrapped operator.
//
//   testsupport::OperadorConSuceso pausa(op, "ya se encuentra registrado", [&] { otraEstacion(); });
//   ui::OperadorInstalado instalado(pausa);
#pragma once

#include "platform/ui/operador.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

class OperadorDelegado : public platform::ui::Operador {
public:
    explicit OperadorDelegado(platform::ui::Operador& base) : base_(base) {}
    int MsgBox(const QString& p, int b, const QString& t) override { return base_.MsgBox(p, b, t); }
    bool InputBox(const QString& p, const QString& t, QString& v) override { return base_.InputBox(p, t, v); }
    bool InputBoxOculto(const QString& p, const QString& t, QString& v) override
    {
        return base_.InputBoxOculto(p, t, v);
    }
    QString ArchivoAbrir(const QString& t, const QString& f, const QString& c) override
    {
        return base_.ArchivoAbrir(t, f, c);
    }
    QString ArchivoGuardar(const QString& t, const QString& f, const QString& n) override
    {
        return base_.ArchivoGuardar(t, f, n);
    }
    bool EligeFecha(const QString& t, QDate& f) override { return base_.EligeFecha(t, f); }
    std::unique_ptr<platform::ui::Cartel> MuestraCartel(const QString& t, bool c) override
    {
        return base_.MuestraCartel(t, c);
    }
    void CursorOcupado(bool o) override { base_.CursorOcupado(o); }
    int Ventana(const platform::ui::FabricaVentana& f) override { return base_.Ventana(f); }

protected:
    platform::ui::Operador& base_;
};

class OperadorConSuceso final : public OperadorDelegado {
public:
    // With `tambienCarteles`, a wait sign holding `texto` lets it happen too.
    OperadorConSuceso(platform::ui::Operador& base, QString texto, std::function<void()> suceso,
                      bool tambienCarteles = false)
        : OperadorDelegado(base), texto_(std::move(texto)), suceso_(std::move(suceso)), carteles_(tambienCarteles)
    {
    }
    int MsgBox(const QString& p, int b, const QString& t) override
    {
        Ocurre(p);
        return base_.MsgBox(p, b, t);
    }
    std::unique_ptr<platform::ui::Cartel> MuestraCartel(const QString& t, bool c) override
    {
        if (carteles_)
            Ocurre(t);
        return base_.MuestraCartel(t, c);
    }

private:
    void Ocurre(const QString& enPantalla)
    {
        if (suceso_ && enPantalla.contains(texto_))
            std::exchange(suceso_, nullptr)();
    }
    QString texto_;
    std::function<void()> suceso_;
    bool carteles_;
};

}  // namespace testsupport
