// A close on a station with a fiscal printer, with the fiscal print as the
// program assembles it: the printer (its device model) prints the stored
// ticket from its lines and computes its own total; the close keeps the
// ticket and takes the printer's figures, and only a document the printer
// did not complete annuls the voucher.
#include <cstdio>
#undef EOF
#include "app/subsistemas.h"
#include "fiscal/fiscal_fixture.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/cuentademo.h"
#include "generation/fasescierre.h"
#include "generation/servicioscierre.h"
#include "numbering/numeracion_fixture.h"

#include "platform/lib/estacion.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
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
    // The station's own printer behind its port, as the program prepares it
    // when it starts.
    void ImpresoraDeLaEstacion()
    {
        fiscal::PRNFiscal::Instala(nullptr);
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        ASSERT_TRUE(hallada);
        Rt_PrnFiscalH::AsignarCom();
        ASSERT_EQ(fiscal::gFiscalConectado, 0);
    }
    // The close of the account when the printer fails on its first line and
    // the operator answers the error box with `responde`: no ticket is
    // printed, the voucher is annulled with its stock and entry, and the
    // account is open again with every line and its pending voucher.
    void ElPrimerArticuloFalla(const std::function<void()>& responde)
    {
        impresora->modelo->FallaOperacion(platform::fiscal::Operacion::ImprimirItem);
        responde();
        op.Responde(ui::vbOK, QStringLiteral("Por error fiscal, se anula el comprobante generado"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_TRUE(fases->AnuladoPorFiscal);
        EXPECT_EQ(impresora->modelo->UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB), 0);
        EXPECT_FALSE(impresora->Diario().contains("TOTAL")) << impresora->Diario().toStdString();
        Espera("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});
        Espera("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)", {"0"});
        Espera("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0", {"0"});
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE'", {"2"});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = 'PE' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c "
               "WHERE c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE AND c.IDCOMPLEMENTO = l.IDCOMPLEMENTO)",
               {"0"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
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

// The printer keeps its numbers through a restart of the station: the
// first close after it takes the next number, and no earlier ticket is
// offered for deletion.
TEST_P(CierreFiscal, TrasReiniciarLaEstacionElCierreTomaElNumeroSiguiente)
{
    ImpresoraDeLaEstacion();
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    const QString primero = gen->mSucursal + gen->mNumero + gen->mLetra;

    ImpresoraDeLaEstacion();
    account::ModeloCuenta suya(cuenta.grilla);
    generation::GeneracionComprobante otra(suya);
    otra.EstableceFases(std::make_shared<generation::FasesCierre>());
    generaciontest::CuentaDeEstacion(otra, *gen, 7, 101);
    vouchers::clsTotales totales;
    Totales(totales);
    otra.Totales = &totales;
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
    otra.Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(otra.ErrorGrabacion);
    const QString segundo = otra.mSucursal + otra.mNumero + otra.mLetra;
    EXPECT_EQ(otra.mNumero.toLongLong(), gen->mNumero.toLongLong() + 1);
    Espera("SELECT IDCOMPROBANTE, ANULADA FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {primero + "|NULL", segundo + "|NULL"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Escape on the error box of a failed line is Abort: the ticket is not
// printed without the line (the printer keeps the document open until the
// next fiscal step cancels it).
TEST_P(CierreFiscal, EscapeEnUnArticuloFallidoNoImprimeElTicketSinEl)
{
    ElPrimerArticuloFalla([this] {
        op.Escape(QStringLiteral("no completó la operación 10"));
        op.Responde(ui::vbOK, QStringLiteral("Apague"));
        for (int i = 0; i < 5; ++i)
            op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
        op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
    });
}

// The operator goes on without the failed line: the document is cancelled
// rather than closed without it, so nothing is sold that the printer did
// not print, and nothing goes to the rounding account.
TEST_P(CierreFiscal, OmitirUnArticuloFallidoCancelaElTicket)
{
    ElPrimerArticuloFalla([this] {
        op.Responde(ui::vbIgnore, QStringLiteral("no completó la operación 10"));
        op.Responde(ui::vbOK, QStringLiteral("El controlador fiscal no imprimio: "));
    });
    EXPECT_FALSE(impresora->modelo->DocumentoAbierto());
    EXPECT_TRUE(impresora->Diario().contains("*** CANCELADO ***")) << impresora->Diario().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, CierreFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
