// The demo hotel opened as the main database object with a working user,
// and the control window built on it with hooks that record what the shell
// asked of the subsystems that plug into it.
#pragma once

#include "startup/startup_fixture.h"

#include "controlwindow/frmcrtolhotel.h"
#include "startup/modglobal.h"

#include <QStringList>
#include <memory>

namespace controltest {

class ControlFixture : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }

    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        if (HasFatalFailure())
            return;
        Usuario("admin");
        auto& c = startup::ctx();
        c.gIdCaja = QStringLiteral("   1");
        c.gUNegocio = QStringLiteral("   1");
        c.gFechaOperativa = QStringLiteral("15/03/2026");
        c.gCantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override
    {
        if (ventana) {
            ventana->FinPrograma = nullptr;
            ventana.reset();
        }
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }

    // The database login and the working user.
    void Usuario(const QString& nombre)
    {
        gDB().gUsuario = nombre;
        startup::ctx().gUsuarioLogeado = nombre;
    }
    void Cfg(const QString& clave, const QString& valor)
    {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '"
                + valor + "', 'DATOS', 0)");
    }

    // Builds and loads the window; `antes` may set hooks before the loading.
    controlwindow::FrmCrtolHotel& Abre(const std::function<void(controlwindow::FrmCrtolHotel&)>& antes = {})
    {
        ventana.reset(controlwindow::CreaVentanaControl([&](controlwindow::FrmCrtolHotel& w) {
            w.FinPrograma = [this] { llamadas << "FinPrograma"; };
            w.Registra(controlwindow::Comando::CargarCuadro, [this] { llamadas << "CmdSearch_Click"; });
            for (int i = 0; i < static_cast<int>(controlwindow::TeclaBarra::Cantidad); ++i) {
                const auto tecla = static_cast<controlwindow::TeclaBarra>(i);
                w.Registra(tecla, [this, tecla] { llamadas << "UtilBel1_Click " + controlwindow::TextoTecla(tecla); });
            }
            w.Registra(controlwindow::Comando::ConsultarControl, [this] { llamadas << "cmdOjito_Click"; });
            w.Registra(controlwindow::Comando::CargarControl, [this] { llamadas << "CmdActualizar_Click"; });
            w.MenuExes = [this](const QString& exe, const QString& p) { llamadas << "MenuExes " + exe + " " + p; };
            w.Registra(controlwindow::Comando::ConfiguracionGeneral, [this, &w] {
                llamadas << "FrmCtrolHotelConfig " + w.Campos().Texto(QStringLiteral("FHOPERATIVA"));
            });
            if (antes)
                antes(w);
        }));
        return *ventana;
    }

    std::unique_ptr<controlwindow::FrmCrtolHotel> ventana;
    QStringList llamadas;
};

}  // namespace controltest
