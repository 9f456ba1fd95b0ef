// A close on a station with a fiscal printer, with the fiscal print as the
// program assembles it: the printer (its device model) prints the stored
// ticket from its lines and computes its own total; the close keeps the
// ticket and takes the printer's figures, and only a document the printer
// did not complete annuls the voucher.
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
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "stationfiles/estaciondemo.h"
#include "vouchers/clstotales.h"

#include <QLocale>

using generaciontest::CuentaDemo;
using generaciontest::Imp;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

class CierreFiscal : public numeraciontest::BaseDemo {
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
        auto& t = *cuenta.totales;
        t.mTotal = Imp("56833.25");
        t.mRepuestosSinIVA = Imp("47114.2417");
        t.mNetoGravado = Imp("46280.9917");
        t.mNetoNoGravado = Imp("833.25");
        t.mImporteIVA = Imp("9719.0083");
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

    generation::Servicios guardados;
    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    CuentaDemo cuenta;
    std::unique_ptr<generation::GeneracionComprobante> gen;
    std::shared_ptr<generation::FasesCierre> fases;
};

// The printer takes the glass as 0.333 of a bottle and totals 0.75 less
// than the account: more than rounding three entry lines explains. The
// ticket is legal and stays: the voucher carries the printer's figures, the
// entry is balanced on the rounding account, and the difference is told to
// the operator and recorded for the administrator.
TEST_P(CierreFiscal, ElTicketImpresoConservaSuComprobante)
{
    op.Responde(ui::vbOK, QStringLiteral("(56832.5) difiere del calculado (56833.25); el asiento se balanceo con 0.75"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(gen->DestinoFiscal);
    EXPECT_FALSE(fases->AnuladoPorFiscal);
    EXPECT_FALSE(fases->ErrorAjusteFiscal);
    EXPECT_GT(fases->DiferenciaFiscalInformada, Imp("0.75"));
    EXPECT_LT(fases->DiferenciaFiscalInformada, Imp("0.76"));
    EXPECT_FALSE(impresora->modelo->DocumentoAbierto());
    EXPECT_TRUE(impresora->Diario().contains("0.333 x 2500.00")) << impresora->Diario().toStdString();

    const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
    Espera("SELECT IDCOMPROBANTE, ANULADA, IMPORTE FROM V_MV_CPTE WHERE TC = 'TK'", {id + "|NULL|56832.5"});
    Espera("SELECT [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = 'TK' AND CUENTA = '431010001'", {"D"});
    const QString debe = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'TK' AND [DEBE-HABER] = 'D'");
    const QString haber = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'TK' AND [DEBE-HABER] = 'H'");
    EXPECT_EQ(Importe::Lee(debe, QLocale::c()), Importe::Lee(haber, QLocale::c()));
    Espera("SELECT ESTADO, TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C|56832.5"});
    Espera("SELECT COUNT(*) FROM AUX_ERR WHERE DESCRIPCION LIKE '%" + id + "%56832.5%0.75%'", {"1"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A printer that stops answering before the ticket is complete: no legal
// ticket exists, so the voucher is annulled and the account opens again.
TEST_P(CierreFiscal, UnTicketIncompletoAnulaElComprobante)
{
    impresora->modelo->FallaOperacion(platform::fiscal::Operacion::CerrarComprobanteFiscal);
    op.Responde(ui::vbOK, QStringLiteral("Apague"));
    for (int i = 0; i < 5; ++i)
        op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
    op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
    op.Responde(ui::vbOK, QStringLiteral("Por error fiscal, se anula el comprobante generado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_TRUE(fases->AnuladoPorFiscal);
    Espera("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
}

INSTANTIATE_TEST_SUITE_P(Motores, CierreFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
