// The control window on the demo hotel with the room account plugged in and
// the table dialogs installed.
#pragma once

#include "app/cuenta/cuenta_fixture.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "tables/dialogs/instalamesas.h"
#include "workflow/comandoscuenta.h"

#include <QLineEdit>

namespace mesastest {

class MesasFixture : public cuentatest::CuentaFixture {
protected:
    // The window with every subsystem of the account and the table dialogs,
    // and the stored account of room 5 (reservation 1) opened on its tab.
    controlwindow::FrmCrtolHotel& AbreCuenta5()
    {
        auto& w = AbreTodo();
        auto* campos = account::CamposDe(w);
        tables::InstalaMesas(workflow::ComandosDe(w), campos ? &campos->Servicios() : nullptr);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w;
    }
    // Confirms a header box of the window as the operator would.
    bool Valida(controlwindow::FrmCrtolHotel& w, const char* campo, const QString& valor)
    {
        QLineEdit* caja = w.txtfields().Caja(QString::fromLatin1(campo));
        caja->setText(valor);
        return account::CuentaDe(w)->CampoValida(caja);
    }
};

}  // namespace mesastest
