// The control window on the demo hotel with every subsystem of the room
// account plugged in (board, order entry, generation, the workflow), in the
// station's Argentine format with two currency digits, on 13/12/2026.
#pragma once

#include "controlwindow/control_fixture.h"

#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "generation/instalageneracion.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "startup/contexto.h"
#include "workflow/flujocuenta.h"

#include <QCoreApplication>
#include <QLocale>

namespace cuentatest {

class CuentaFixture : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        previo_ = platform::lib::Regional::Locale();
        platform::lib::Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
        platform::lib::Regional::EstableceDigitosMoneda(2);
        startup::ctx().gFechaOperativa = QStringLiteral("13/12/2026");
        payments::InstalaVentanaTotales();
    }
    void TearDown() override
    {
        // The window gives up the focus while it is whole.
        if (ventana) {
            ventana->hide();
            QCoreApplication::processEvents();
        }
        controltest::ControlFixture::TearDown();
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        platform::lib::Regional::EstableceLocale(previo_);
    }

    controlwindow::FrmCrtolHotel& AbreTodo()
    {
        auto& w = Abre([](controlwindow::FrmCrtolHotel& v) {
            rooms::InstalaCuadro(v);
            account::TabCuenta& cuenta = account::InstalaCuenta(v);
            generation::InstalaGeneracion(v, cuenta);
            workflow::InstalaFlujo(v, cuenta, generation::Generacion(v));
        });
        w.show();
        return w;
    }
    // The rows of a query, their cells trimmed and joined by "|", one row a line.
    QString Fila(const QString& sql)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(sql, rs);
        QStringList filas;
        if (rs.State() == adodb::adStateOpen) {
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList f;
                for (long i = 0; i < rs.FieldCount(); ++i)
                    f << platform::lib::FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
                filas << f.join('|');
            }
            gDB().CierraRecordset(rs);
        }
        return filas.join('\n');
    }
    rooms::CuadroHabitaciones& Cuadro(controlwindow::FrmCrtolHotel& w)
    {
        return static_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro))->Cuadro();
    }

private:
    QLocale previo_;
};

}  // namespace cuentatest
