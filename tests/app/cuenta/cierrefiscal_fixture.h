// The demo account on a station with a fiscal printer, as the program
// assembles its close: the printer's device model behind the station's
// printer, the close's phases, the program's own fiscal print; each case
// starts with a printer that printed nothing.
#pragma once

#include <cstdio>
#undef EOF
#include "app/subsistemas.h"
#include "fiscal/fiscal_fixture.h"
#include "generation/cuentademo.h"
#include "generation/fasescierre.h"
#include "generation/servicioscierre.h"
#include "numbering/numeracion_fixture.h"

#include "platform/lib/estacion.h"
#include "platform/lib/importe.h"
#include "startup/contexto.h"
#include "stationfiles/estaciondemo.h"
#include "vouchers/clstotales.h"

#include <QFile>
#include <memory>

namespace cuentatest {

using generaciontest::Imp;

class BaseCierreFiscal : public numeraciontest::BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        if (HasFatalFailure())
            return;
        startup::ctx().gUNegocio = QStringLiteral("   1");
        startup::ctx().gCondIvaEmpresa = 1;
        platform::lib::Regional::EstableceDigitosMoneda(2);
        guardados = generation::ServiciosCierre();
        InstalaComprobanteFiscal();
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        impresora->Conectada();
        gen = std::make_unique<generation::GeneracionComprobante>(cuenta.Nueva());
        fases = std::make_shared<generation::FasesCierre>();
        gen->EstableceFases(fases);
        cuenta.Llena(*gen);
        // The (exempt) wine is sold by the glass: a third of a bottle, whose
        // price the account computes on the whole quantity.
        auto& g = gen->Cuenta.Lineas();
        g.SetTextMatrix(2, 7, QStringLiteral("0.3333"));
        g.SetTextMatrix(2, 15, QStringLiteral("833.25"));
        g.SetTextMatrix(2, 17, QStringLiteral("2500"));
        Totales(*cuenta.totales);
    }
    // The account's totals as the totals engine leaves them.
    static void Totales(vouchers::clsTotales& t)
    {
        t.mTotal = Imp("56833.25");
        t.mRepuestosSinIVA = Imp("47114.2417");
        t.mNetoGravado = Imp("46280.9917");
        t.mNetoNoGravado = Imp("833.25");
        t.mImporteIVA = Imp("9719.0083");
        t.mAlicIVA = QStringLiteral("21");
    }
    void TearDown() override
    {
        gen.reset();
        impresora.reset();
        generation::ServiciosCierre() = guardados;
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        BaseDemo::TearDown();
    }
    void Espera(const QString& sql, const QStringList& esperado)
    {
        EXPECT_EQ(generaciontest::Filas(sql).join('\n').toStdString(), esperado.join('\n').toStdString())
            << sql.toStdString();
    }

    // A fresh station and database for the next case of a table.
    void Reinicia()
    {
        TearDown();
        // The printer keeps its journal and memory beside the station's
        // files: the next case starts with a printer that printed nothing.
        for (const char* f : {"/diario-fiscal.txt", "/diario-fiscal.txt.memoria"})
            QFile::remove(datos.path() + QLatin1String(f));
        SetUp();
    }
    generation::Servicios guardados;
    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    generaciontest::CuentaDemo cuenta;
    std::unique_ptr<generation::GeneracionComprobante> gen;
    std::shared_ptr<generation::FasesCierre> fases;
};

}  // namespace cuentatest
