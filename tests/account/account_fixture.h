// The demo hotel with the account's rules built on their own grid and
// header boxes (no window), the station's regional form es_AR with two
// decimals, and the automatic saves recorded.
#pragma once

#include "controlwindow/control_fixture.h"

#include "account/cuentahabitacion.h"
#include "controlwindow/controlhotel.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "startup/contexto.h"
#include "platform/ui/campos.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QLineEdit>
#include <QLocale>
#include <memory>
#include <vector>

namespace accounttest {

// The account's order entry without a window on a grid of lines, as a new
// account of the demo hotel opens it on the operating date `fecha` for
// `usuario`: its window state, its header boxes and the cell editor.
struct EntradaCuenta {
    void Construye(vouchers::GrillaArticulos& lineas, const QString& fecha, const QString& usuario)
    {
        cuenta.reset();
        grilla = &lineas;
        estado = std::make_unique<controlwindow::ControlHotel>();
        estado->LeeConfiguracionGeneral();
        estado->DatosUsuario(usuario);
        estado->AsignarConfig();
        estado->mListaPr = ModGlobal::Cfg(QStringLiteral("TRUF_LISTAPR"));
        cajas = std::make_unique<platform::ui::ConjuntoCampos>();
        cajasPropias.clear();
        for (const char* c : {"FHOPERATIVA", "IdDeposito", "ClasePR", "Observaciones"}) {
            cajasPropias.push_back(std::make_unique<QLineEdit>());
            cajas->Agrega(cajasPropias.back().get(), QString::fromLatin1(c));
        }
        cajas->SetTexto(QStringLiteral("FHOPERATIVA"), fecha);
        cajas->SetTexto(QStringLiteral("IdDeposito"), QStringLiteral("   1"));
        cajas->SetTexto(QStringLiteral("ClasePR"), QStringLiteral("1"));
        cuenta = std::make_unique<account::CuentaHabitacion>(lineas, *cajas, *estado);
        cuenta->Cmn().InicializaGrids(nullptr, &lineas, nullptr, nullptr, nullptr, nullptr,
                                      vouchers::AnchoTextoFijo(), QStringLiteral("FC"));
        editor = std::make_unique<QLineEdit>();
        editor->setObjectName(QStringLiteral("txtEdit2"));
    }
    // Confirms `valor` in a cell of the grid, as the cell editor does:
    // prepared for the column, validated, stored when accepted.
    bool Celda(int fila, int col, const QString& valor)
    {
        while (grilla->Rows() <= fila)
            grilla->SetRows(grilla->Rows() + 1);
        grilla->MueveA(fila, col);
        cuenta->Cmn().TextPropiedades(editor.get(), col);
        editor->setText(valor);
        const bool ok = cuenta->CampoValida(editor.get());
        if (ok)
            grilla->SetTextMatrix(fila, col, editor->text());
        return ok;
    }

    vouchers::GrillaArticulos* grilla = nullptr;
    std::unique_ptr<controlwindow::ControlHotel> estado;
    std::unique_ptr<platform::ui::ConjuntoCampos> cajas;
    std::vector<std::unique_ptr<QLineEdit>> cajasPropias;
    std::unique_ptr<account::CuentaHabitacion> cuenta;
    std::unique_ptr<QLineEdit> editor;
};

class AccountFixture : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        previo_ = platform::lib::Regional::Locale();
        platform::lib::Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
        platform::lib::Regional::EstableceDigitosMoneda(2);
        Construye();
    }
    void TearDown() override
    {
        cuenta.reset();
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        platform::lib::Regional::EstableceLocale(previo_);
        controltest::ControlFixture::TearDown();
    }

    // The account as a new account of the demo hotel opens it, on the
    // operating date `fecha`.
    void Construye(const QString& fecha = QStringLiteral("15/03/2026"), const QString& usuario = QStringLiteral("admin"))
    {
        cuenta.reset();
        // The discount limit the login reads (20 % in the demo).
        startup::ctx().gMaxDto =
            platform::lib::FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("MaxDto")).trimmed());
        grilla = std::make_unique<vouchers::GrillaArticulos>();
        entrada.Construye(*grilla, fecha, usuario);
        guardados = 0;
        cuenta->Enlaces().GrabaCuenta = [this] { ++guardados; };
        cuenta->Enlaces().MuestraTotal = [this](const QString& t) { totalMostrado = t; };
    }

    bool Celda(int fila, int col, const QString& valor) { return entrada.Celda(fila, col, valor); }
    QString C(int fila, int col) const { return grilla->TextMatrix(fila, col); }
    platform::lib::Importe Imp(int fila, int col) const { return grilla->ImporteEn(fila, col); }

    EntradaCuenta entrada;
    std::unique_ptr<controlwindow::ControlHotel>& estado = entrada.estado;
    std::unique_ptr<platform::ui::ConjuntoCampos>& cajas = entrada.cajas;
    std::vector<std::unique_ptr<QLineEdit>>& cajasPropias = entrada.cajasPropias;
    std::unique_ptr<vouchers::GrillaArticulos> grilla;
    std::unique_ptr<account::CuentaHabitacion>& cuenta = entrada.cuenta;
    std::unique_ptr<QLineEdit>& editor = entrada.editor;
    int guardados = 0;
    QString totalMostrado;

private:
    QLocale previo_;
};

inline platform::lib::Importe I(const char* texto)
{
    return *platform::lib::Importe::Lee(QString::fromLatin1(texto), QLocale::c());
}

}  // namespace accounttest
