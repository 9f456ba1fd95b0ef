// The payment grid of the totals window on the demo hotel, driven through
// the rules without showing the window: totals and the default cash row,
// the cell cases, the card, cheque and currency flows, the row operations.
#include "payments_fixture.h"

#include "payments/frmcotiz.h"
#include "payments/frmcuotas.h"
#include "payments/frmdatostarjeta.h"
#include "payments/grillamediosdepago.h"
#include "platform/ui/funcionesformulario.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace payments;
using paymentstest::I;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

class SolapaPagosTest : public paymentstest::BaseTotales {
protected:
    bool ConDemo() const override { return true; }

    // A sale of 1000 plus VAT charged with the payment tab, loaded as the
    // engine loads it; the default cash row then holds the whole 1210.
    void Carga(TotalesVentas& t)
    {
        Venta(t, "1000", "210");
        t.pTotal = t.pTotalCobrarComanda = I("1210");
        t.pNoHabilitarMediosDePago = false;
        t.Carga();
        t.YaPaso = true;
    }
    // Types a text into a cell and confirms it with Enter, as the operator does.
    static void Teclea(TotalesVentas& t, int fila, int col, const QString& texto)
    {
        t.MSFlexGrid2().MueveA(fila, col);
        t.MSFlexGrid2_KeyPress(texto.isEmpty() ? 32 : texto.at(0).unicode());
        ASSERT_TRUE(t.txtEdit2.visible) << "the cell " << fila << "," << col << " does not open";
        t.txtEdit2.texto = texto;
        t.txtEdit2_KeyDown(ui::vbKeyReturn);
    }
    // Validates a text as the cell (fila, col) without moving on.
    static void Valida(TotalesVentas& t, int fila, int col, const QString& texto)
    {
        t.MSFlexGrid2().MueveA(fila, col);
        t.TextPropiedades(col);
        t.txtEdit2.fila = fila;
        t.txtEdit2.columna = col;
        t.txtEdit2.texto = texto;
        t.CampoValidaPago();
    }
    static QString Celda(TotalesVentas& t, int fila, int col) { return t.MSFlexGrid2().TextMatrix(fila, col); }
    static Importe Monto(TotalesVentas& t, int fila) { return TotalesVentas::ImporteDe(Celda(t, fila, ColPago::Importe)); }
    static void Fila(TotalesVentas& t, int fila, const QString& cuenta, const QString& importe,
                     const QString& obs = QString(), const QString& medio = QString())
    {
        auto& g = t.MSFlexGrid2();
        t.txtEdit2.visible = false;   // the editor the loading opened is not on these rows
        while (g.Rows() <= fila)
            g.AddItem(QString());
        g.SetTextMatrix(fila, ColPago::Cuenta, cuenta);
        g.SetTextMatrix(fila, ColPago::Importe, importe);
        g.SetTextMatrix(fila, ColPago::Observaciones, obs);
        g.SetTextMatrix(fila, ColPago::MedioDePago, medio);
    }
};

// A table order's amount shows in the layout of every other amount; lines
// with rates of their own hide the rate boxes and the VAT line names the
// amount it shows.
TEST_P(SolapaPagosTest, AmountsAndTheVatLineReadAsTheyAre)
{
    for (const bool propias : {false, true}) {
        TotalesVentas t;
        Venta(t, "1000", "210");
        t.pTotal = t.pTotalCobrarComanda = I("1210");
        t.pNoHabilitarMediosDePago = false;
        t.pTieneTasaIVADiferencial = propias;
        t.Carga();
        EXPECT_EQ(t.Campo("AlicIva").visible, !propias);
        EXPECT_EQ(t.Rotulo("lblTotales(3)").texto, propias ? "Importe IVA" : "Alicuota IVA %");
        EXPECT_EQ(t.TxtTot_Debitos, t.TxtTot_Cobrado) << qPrintable(t.TxtTot_Debitos);
    }
}

TEST_P(SolapaPagosTest, LayoutOfTheGrid)
{
    TotalesVentas t;
    Carga(t);
    t.InicializaGrids();
    const auto& g = t.MSFlexGrid2();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 18);
    EXPECT_EQ(g.TextMatrix(0, 0), "Cpte");
    EXPECT_EQ(g.TextMatrix(0, 17), "Cotizacion");
    for (int c = 0; c < 18; ++c)
        EXPECT_EQ(g.ColHidden(c), c >= 9) << c;
    EXPECT_EQ(t.GrillaMediosDePago(), &t.MSFlexGrid2());
}

// The frame "TOTALES" and the default cash row, case by case.
TEST_P(SolapaPagosTest, TotalsAndDefaultPayment)
{
    struct Caso {
        const char* nombre;
        const char* debitos;
        const char* descuentos;
        std::vector<std::array<const char*, 4>> filas;  // account, amount, remarks, kind
        const char* cobrado;
        const char* anticipo;
        const char* recargo;
        int filaDefault;          // 0: no default row written
        const char* montoDefault;
    };
    const Caso casos[] = {
        {"empty grid", "100", "0", {}, "100", "0", "0", 1, "100"},
        {"cash above the debt gives change", "100", "0", {{"EF", "150", "", "EF"}}, "100", "0", "0", 2, "-50"},
        {"discount counted once", "100", "10", {}, "100", "0", "0", 1, "90"},
        {"card surcharge paid", "100", "0", {{"VI", "112,5", "@12,5", "TJ"}}, "112,5", "0", "12,5", 0, ""},
        {"remarks without @ add no surcharge", "100", "0", {{"VI", "100", "12,5", "TJ"}}, "100", "0", "0", 0, ""},
        {"next row taken: nothing", "150", "0", {{"EF", "50", "", "EF"}, {"VI", "50", "", "TJ"}}, "100", "0", "0", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TotalesVentas t;
        Carga(t);
        t.InicializaGrids();
        t.TxtTot_Debitos = QString::fromLatin1(c.debitos);
        t.TxtTot_Descuentos = QString::fromLatin1(c.descuentos);
        int fila = 1;
        for (const auto& f : c.filas)
            Fila(t, fila++, f[0], QString::fromLatin1(f[1]), QString::fromLatin1(f[2]), f[3]);
        t.MSFlexGrid2().MueveA(1, 0);
        t.MediosPagoDefault();
        const int filasAntes = static_cast<int>(c.filas.size());
        if (c.filaDefault) {
            EXPECT_EQ(Celda(t, c.filaDefault, ColPago::Cuenta), "EF");
            EXPECT_EQ(Celda(t, c.filaDefault, ColPago::Descripcion), "Caja en pesos");
            EXPECT_EQ(Monto(t, c.filaDefault), I(c.montoDefault));
            const bool negativo = I(c.montoDefault) < Importe();
            EXPECT_EQ(t.MSFlexGrid2().CellBackColor(c.filaDefault, ColPago::Importe),
                      ui::ColorVB(negativo ? kRojo : kBlanco));
        } else {
            EXPECT_EQ(t.MSFlexGrid2().Rows() - 1, qMax(1, filasAntes));
        }
        t.ObtieneTotales();
        EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtTot_Cobrado), *Importe::Lee(QString::fromLatin1(c.cobrado)))
            << t.TxtTot_Cobrado.toStdString();
        EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtAnticipo), *Importe::Lee(QString::fromLatin1(c.anticipo)));
        EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtImporteRecargo), *Importe::Lee(QString::fromLatin1(c.recargo)));
    }
}

TEST_P(SolapaPagosTest, DefaultRowLeftAloneForSuppliersAndUnknownAccounts)
{
    TotalesVentas proveedor;
    Carga(proveedor);
    proveedor.pEsProveedores = true;
    proveedor.InicializaGrids();
    proveedor.TxtTot_Debitos = QStringLiteral("100");
    proveedor.MediosPagoDefault();
    EXPECT_EQ(Celda(proveedor, 1, ColPago::Cuenta), "");

    TotalesVentas t;
    Carga(t);
    t.InicializaGrids();
    t.MedioPagoContado = QStringLiteral("ZZ");
    t.TxtTot_Debitos = QStringLiteral("100");
    t.MediosPagoDefault();
    EXPECT_EQ(Celda(t, 1, ColPago::Cuenta), "ZZ");
    EXPECT_EQ(Celda(t, 1, ColPago::Descripcion), "");
    EXPECT_TRUE(Monto(t, 1).EsCero());
}

TEST_P(SolapaPagosTest, RetentionsByKindIgnoringCaseAndBlanks)
{
    TotalesVentas t;
    Carga(t);
    t.InicializaGrids();
    Fila(t, 1, "R1", "5", "", " rg ");
    Fila(t, 2, "R2", "7", "", "RB");
    Fila(t, 3, "R3", "11", "", "ri");
    Fila(t, 4, "EF", "13", "", "EF");
    t.ObtieneTotales();
    EXPECT_EQ(t.mTotalRetGan, I("5"));
    EXPECT_EQ(t.mTotalRetIB, I("7"));
    EXPECT_EQ(t.mTotalRetIVA, I("11"));
}

// Cash typed by hand: the change goes into a new cash row, and the window
// can be accepted with the payments.
TEST_P(SolapaPagosTest, CashByHandWithChange)
{
    TotalesVentas t;
    Carga(t);
    EXPECT_EQ(Celda(t, 1, ColPago::Cuenta), "EF");
    EXPECT_EQ(Monto(t, 1), I("1210"));
    Teclea(t, 1, 0, "EF");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(t.MSFlexGrid2().Col(), ColPago::Importe);   // cash: straight to the amount
    Teclea(t, 1, ColPago::Importe, "1500");
    EXPECT_EQ(Monto(t, 1), I("1500"));
    EXPECT_EQ(Celda(t, 2, ColPago::Cuenta), "EF");
    EXPECT_EQ(Monto(t, 2), I("-290"));
    EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtTot_Cobrado), I("1210"));
    EXPECT_TRUE(TotalesVentas::ImporteDe(t.TxtAnticipo).EsCero());
    // Cheque columns of a cash row do not open.
    t.MSFlexGrid2().MueveA(1, ColPago::Banco);
    t.MSFlexGrid2_DblClick();
    EXPECT_FALSE(t.txtEdit2.visible);
    t.CmdAceptar_Click();
    EXPECT_TRUE(t.Oculta);
    EXPECT_TRUE(t.pAcepto);
    EXPECT_TRUE(t.pCargoMediosDePago);
}

TEST_P(SolapaPagosTest, CellCases)
{
    struct Caso {
        const char* cuenta;   // the row's account
        const char* banco;    // the row's bank code
        int columna;
        const char* texto;
        const char* mensaje;  // "" accepted
        const char* celda;    // the cell afterwards, when given
    };
    const Caso casos[] = {
        {"CH", "1", ColPago::Clearing, "24", "", nullptr},
        {"CH", "1", ColPago::Clearing, "168", "", nullptr},
        {"CH", "1", ColPago::Clearing, "36", "Campo Clearing: Valor incorrecto", nullptr},
        {"CH", "1", ColPago::Clearing, "0", "Campo Clearing: Valor incorrecto", nullptr},
        {"CH", "1", ColPago::Clearing, "192", "Campo Clearing: Valor incorrecto", nullptr},
        {"CH", "1", ColPago::Clearing, "x", "Campo Clearing: Se requiere un valor numerico", nullptr},
        {"CH", "1", ColPago::Clearing, "", "", "48"},
        {"CH", "", ColPago::Clearing, "", "", ""},
        {"CH", "", ColPago::Vencimiento, "10/12/2026", "", nullptr},
        {"CH", "", ColPago::Vencimiento, "09/12/2026",
         "Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (10/12/2026)", nullptr},
        {"CH", "", ColPago::Vencimiento, "31/02/2026", "Campo Vencimiento: Se requiere una Fecha", nullptr},
        {"CH", "", ColPago::Vencimiento, "", "Campo Vencimiento: Se requiere una Fecha", nullptr},
        {"EF", "", ColPago::Vencimiento, "", "", nullptr},
        {"CH", "", ColPago::Banco, "1", "", nullptr},
        {"CH", "", ColPago::Banco, "9", "Codigo de Banco Inexistente!!1", nullptr},
        {"CH", "", ColPago::Banco, "1' OR '1'='1", "Codigo de Banco Inexistente!!1", nullptr},
        {"CH", "", ColPago::Banco, "", "Codigo de Banco: Se requiere un valor", nullptr},
        {"EF", "", ColPago::Banco, "", "", nullptr},
        {"CH", "1", ColPago::Numero, "123", "", nullptr},
        {"CH", "1", ColPago::Numero, "12a", "Numero Comprobante: Se requiere un valor numerico", nullptr},
        {"CH", "1", ColPago::Numero, "", "Numero Comprobante: Se requiere un valor", nullptr},
        {"EF", "", ColPago::Importe, "-50", "", "-50"},
        {"EF", "", ColPago::Importe, " 75 ", "", "75"},
        {"EF", "", ColPago::Importe, "", "Debe informar el Importe", nullptr},
        {"EF", "", ColPago::Importe, "abc", "Campo Importe: Se requiere un valor numerico", nullptr},
        {"", "", ColPago::Cuenta, "ZZ", "Tipo de Movimiento Incorrecto!!!", nullptr},
        {"", "", ColPago::Cuenta, "", "Debe informar el Medio de Pago", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " col " + std::to_string(c.columna) + " '" + c.texto + "'");
        TotalesVentas t;
        Carga(t);
        t.InicializaGrids();
        t.pFechaCpte = QStringLiteral("10/12/2026");
        Fila(t, 1, c.cuenta, "10");
        t.MSFlexGrid2().SetTextMatrix(1, ColPago::Banco, QString::fromLatin1(c.banco));
        const bool refusa = *c.mensaje != 0;
        if (refusa)
            op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        Valida(t, 1, c.columna, QString::fromLatin1(c.texto));
        EXPECT_EQ(t.ErrorEnCampo, refusa);
        if (c.celda) {
            EXPECT_EQ(Celda(t, 1, c.columna), QString::fromLatin1(c.celda));
        }
        if (refusa && !op.Preguntas().isEmpty()) {
            EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador!!");
        }
        EXPECT_EQ(op.Pendientes(), 0);
        if (c.columna == ColPago::Banco && !refusa && *c.texto) {
            EXPECT_EQ(Celda(t, 1, ColPago::NombreBanco), "Banco del Lago");
        }
    }
}

// The duplicate test compares bank, series and number each on its own.
TEST_P(SolapaPagosTest, DuplicateChequeKeepsItsPartsApart)
{
    TotalesVentas t;
    Carga(t);
    t.InicializaGrids();
    auto& g = t.MSFlexGrid2();
    const char* filas[][3] = {{"1", "23", "4"}, {"12", "3", "4"}, {"", "", ""}};
    for (int r = 0; r < 3; ++r) {
        Fila(t, r + 1, "CH", "10");
        for (int k = 0; k < 3; ++k)
            g.SetTextMatrix(r + 1, ColPago::Banco + (k == 0 ? 0 : k == 1 ? 2 : 3), QString::fromLatin1(filas[r][k]));
    }
    g.MueveA(3, 0);
    int fila = 0;
    EXPECT_TRUE(t.PagoCpteMPDuplicado("12", "3", "4", fila));
    EXPECT_EQ(fila, 2);
    EXPECT_TRUE(t.PagoCpteMPDuplicado(" 1 ", "23", "4", fila));
    EXPECT_EQ(fila, 1);
    EXPECT_FALSE(t.PagoCpteMPDuplicado("1", "2", "34", fila));
    g.MueveA(2, 0);   // the current row itself is never reported
    EXPECT_FALSE(t.PagoCpteMPDuplicado("12", "3", "4", fila));
}

TEST_P(SolapaPagosTest, DeleteEmptiesTheOnlyRowAndRemovesOthers)
{
    TotalesVentas t;
    Carga(t);
    auto& g = t.MSFlexGrid2();
    ASSERT_EQ(g.Rows(), 2);
    g.MueveA(1, 0);
    t.MSFlexGrid2_KeyDown(ui::vbKeyDelete);
    EXPECT_EQ(g.Rows(), 2);
    for (int c = 0; c < 18; ++c)   // the totals write the empty amount back as a zero
        EXPECT_EQ(g.TextMatrix(1, c), c == ColPago::Importe ? "0,00" : "") << c;
    Fila(t, 1, "EF", "10");
    Fila(t, 2, "EF", "20");
    g.MueveA(1, 0);
    t.MSFlexGrid2_KeyDown(ui::vbKeyDelete);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(Monto(t, 1), I("20"));
    EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtTot_Cobrado), I("20"));
}

// Emptying a row from a column on: the cells before it stay, a row or
// column outside the grid changes nothing.
TEST_P(SolapaPagosTest, BlankingARowFromAColumn)
{
    TotalesVentas t;
    Carga(t);
    auto& g = t.MSFlexGrid2();
    Fila(t, 2, "CH", "50", "obs", "CH");
    g.SetTextMatrix(2, ColPago::Banco, "7");
    TotalesVentas::BlanqueaFila(g, 2, ColPago::Banco);
    EXPECT_EQ(Celda(t, 2, ColPago::Cuenta), "CH");
    for (int c = ColPago::Banco; c < g.Cols(); ++c)
        EXPECT_EQ(Celda(t, 2, c), "") << c;
    const QStringList antes = g.FilaTextos(1);
    TotalesVentas::BlanqueaFila(g, 1, g.Cols());   // past the last column
    TotalesVentas::BlanqueaFila(g, 9, 0);          // past the last row
    TotalesVentas::BlanqueaFila(g, -1, 0);
    EXPECT_EQ(g.FilaTextos(1), antes);
    EXPECT_EQ(g.Rows(), 3);
}

// The final check of an acceptance validates the rows with an account.
TEST_P(SolapaPagosTest, AcceptanceChecksThePaymentRows)
{
    TotalesVentas t;
    Carga(t);
    Fila(t, 1, "CH", "1210");
    Fila(t, 2, "", "abc");     // no account: not checked
    op.Responde(ui::vbOK, "Numero Comprobante: Se requiere un valor");
    t.CmdAceptar_Click();
    EXPECT_FALSE(t.Oculta);
    EXPECT_FALSE(t.Aceptando);
}

// A credit card with instalment plans: the plan's surcharge goes into the
// row, the card data are asked, and the stripe's number is kept masked.
TEST_P(SolapaPagosTest, CardWithInstalmentsAndStripe)
{
    TotalesVentas t;
    Carga(t);
    op.Ventana(
        [](QObject* w) {
            auto* f = static_cast<FrmCuotas*>(w);
            EXPECT_EQ(f->LBLTARJETA->text(), "TARJETA DE CREDITO Tarjeta Visa");
            f->Campo("CUOTAS")->setText("3");
            f->TxtFields_KeyDown(0, ui::vbKeyReturn);
            f->CmdAceptar_Click();
            return 1;
        },
        "FrmCuotas");
    Teclea(t, 1, 0, "VI");
    EXPECT_EQ(Celda(t, 1, ColPago::Descripcion), "Tarjeta Visa");
    EXPECT_EQ(Celda(t, 1, ColPago::MedioDePago), "TJ");
    EXPECT_EQ(Celda(t, 1, ColPago::Cuotas), "3");
    EXPECT_EQ(Monto(t, 1), I("1331"));
    EXPECT_EQ(TotalesVentas::ImporteDe(Celda(t, 1, ColPago::Observaciones).mid(1)), I("121"));
    EXPECT_EQ(t.MSFlexGrid2().Col(), ColPago::Importe);

    op.Ventana(
        [](QObject* w) {
            auto* f = static_cast<FrmDatosTarjeta*>(w);
            EXPECT_EQ(f->LblCuenta->text(), "111040001 - Tarjeta Visa");
            EXPECT_EQ(f->Campo("CUOTAS")->text(), "3");
            f->Campo("SOCIO")->setText("%B4509950000001234&GOMEZ/ANA&28121010000");
            f->TxtFields_KeyDown("SOCIO", ui::vbKeyReturn);
            f->Campo("CUPONNRO")->setText("77");
            f->Campo("AUTORIZACION")->setText("A1");
            f->CmdAceptar_Click();
            return f->result();
        },
        "FrmDatosTarjeta");
    Teclea(t, 1, ColPago::Importe, Celda(t, 1, ColPago::Importe));
    EXPECT_EQ(Celda(t, 1, ColPago::SocioNro), "************1234");
    EXPECT_EQ(Celda(t, 1, ColPago::CuponNro), "77");
    EXPECT_EQ(Celda(t, 1, ColPago::Cuotas), "3");
    EXPECT_EQ(Celda(t, 1, ColPago::Autorizacion), "A1");
    // The surcharge mark stays: the surcharge is still charged.
    EXPECT_TRUE(Celda(t, 1, ColPago::Observaciones).startsWith('@'));
    EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtImporteRecargo), I("121"));
    EXPECT_EQ(t.MSFlexGrid2().Rows(), 3);   // next row, nothing pending
    EXPECT_EQ(Celda(t, 2, ColPago::Cuenta), "");
    t.CmdAceptar_Click();
    EXPECT_TRUE(t.Oculta);
    EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtTot_Debitos), I("1331"));
    EXPECT_EQ(TotalesVentas::ImporteDe(t.TxtTot_Cobrado), I("1331"));
}

// A cash account in another currency asks for the quantity at the rate
// of the day; cancelling takes nothing.
TEST_P(SolapaPagosTest, ForeignCurrencyRow)
{
    TotalesVentas t;
    Carga(t);
    op.Ventana(
        [](QObject* w) {
            auto* f = static_cast<FrmCotiz*>(w);
            EXPECT_FALSE(f->CmbMoneda->isEnabled());
            EXPECT_EQ(f->CmbMoneda->currentIndex(), 1);
            EXPECT_EQ(TotalesVentas::ImporteDe(f->TxtCotiz->text()), I("1000"));
            EXPECT_EQ(f->TxtImporte->text(), "0,00");
            f->TxtCantidad->setText("2");
            f->CmdAceptar_Click();
            return f->result();
        },
        "FrmCotiz");
    Teclea(t, 1, 0, "US");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(Celda(t, 1, ColPago::Moneda), "2");
    EXPECT_EQ(TotalesVentas::ImporteDe(Celda(t, 1, ColPago::Cotizacion)), I("1000"));
    EXPECT_EQ(Monto(t, 1), I("2000"));
    EXPECT_EQ(Celda(t, 2, ColPago::Cuenta), "EF");   // the change
    EXPECT_EQ(Monto(t, 2), I("-790"));
    // The amount of a foreign-currency row is not typed: the cursor moves on.
    t.MSFlexGrid2().MueveA(1, ColPago::Importe);
    t.MSFlexGrid2_KeyPress('5');
    EXPECT_FALSE(t.txtEdit2.visible);
    EXPECT_EQ(t.MSFlexGrid2().Row(), 2);

    TotalesVentas c;
    Carga(c);
    op.Ventana(
        [](QObject* w) {
            static_cast<FrmCotiz*>(w)->CmdCancelar_Click();
            return 0;
        },
        "FrmCotiz");
    Teclea(c, 1, 0, "US");
    EXPECT_TRUE(c.ErrorEnCampo);
    EXPECT_TRUE(c.txtEdit2.visible);   // the editor stays on the account
    EXPECT_EQ(Celda(c, 1, ColPago::Moneda), "");
    EXPECT_EQ(Celda(c, 1, ColPago::Cotizacion), "");
    EXPECT_EQ(Celda(c, 1, ColPago::Descripcion), "");
}

// A supplier pays with a cheque of the portfolio: the typed bank and series
// enter the statement as literals, so a quote finds no cheque.
TEST_P(SolapaPagosTest, PortfolioChequeForSupplier)
{
    Ejecuta("INSERT INTO MV_ASIENTOS (CUENTA, IDBANCO, NROCOMPROBANTEBANCARIO, [DEBE-HABER], IMPORTE, VENCIMIENTO, "
            "Clearing, CuentaOrigen) VALUES ('111030001', '   2', 'A-5', 'D', 300, '2026-12-20 00:00:00', 48, "
            "'112010004')");
    TotalesVentas t;
    Carga(t);
    t.pEsProveedores = true;
    t.InicializaGrids();
    Fila(t, 1, "CH", "");
    auto& g = t.MSFlexGrid2();
    g.SetTextMatrix(1, ColPago::Banco, "2");
    g.SetTextMatrix(1, ColPago::Serie, "A' OR ''='");
    op.Responde(ui::vbOK, "El Cheque Informado es Inexistente!!");
    Valida(t, 1, ColPago::Numero, "5");
    EXPECT_TRUE(t.ErrorEnCampo);

    g.SetTextMatrix(1, ColPago::Serie, "A");
    Valida(t, 1, ColPago::Numero, "5");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(Monto(t, 1), I("300"));
    EXPECT_EQ(Celda(t, 1, ColPago::Vencimiento), "20/12/2026");
    EXPECT_EQ(Celda(t, 1, ColPago::NombreBanco), "Banco de la Sierra");
    EXPECT_EQ(Celda(t, 1, ColPago::CuentaOrigen), "112010004");
    EXPECT_EQ(g.Rows(), 3);
    // The same cheque again in another row: that other row goes.
    Fila(t, 2, "CH", "");
    g.SetTextMatrix(2, ColPago::Banco, "2");
    g.SetTextMatrix(2, ColPago::Serie, "A");
    op.Responde(ui::vbOK, "El Cheque Informado Ya fue Cargado en la Fila 1");
    g.MueveA(2, ColPago::Numero);
    t.AgregaCheque("2", "A-5");
    EXPECT_EQ(Celda(t, 1, ColPago::Numero), "5");
    EXPECT_EQ(op.Pendientes(), 0);
}


// A card row after a cash payment: the instalment dialog names the card and
// proposes what is left (the surcharge on it), and the row keeps what the
// operator accepted; a cancelled dialog leaves the rest to pay.
TEST_P(SolapaPagosTest, CardAfterCashPaysTheRest)
{
    struct Caso {
        const char* nombre;
        const char* cuotas;   // nullptr: the dialog is cancelled
        const char* importe;  // typed over the proposal (nullptr: kept)
        const char* propuesto;
        const char* fila;
        const char* recargo;  // the row's surcharge mark ("" none)
    };
    const Caso casos[] = {
        {"plan with surcharge", "3", nullptr, "781", "781", "71"},
        {"plan without surcharge, amount lowered", "1", "300", "710", "300", ""},
        {"cancelled", nullptr, nullptr, "", "710", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TotalesVentas t;
        Carga(t);
        Teclea(t, 1, ColPago::Importe, "500");
        ASSERT_EQ(Celda(t, 2, ColPago::Cuenta), "EF");
        ASSERT_EQ(Monto(t, 2), I("710"));
        QString propuesto;
        op.Ventana(
            [&](QObject* w) {
                auto* f = static_cast<FrmCuotas*>(w);
                EXPECT_EQ(f->LBLTARJETA->text(), "TARJETA DE CREDITO Tarjeta Visa");
                EXPECT_EQ(TotalesVentas::ImporteDe(f->Campo("TOTAL")->text()), I("1210"));
                if (!c.cuotas) {
                    f->cmdCancelar_Click();
                    return 0;
                }
                f->Campo("CUOTAS")->setText(c.cuotas);
                f->TxtFields_KeyDown(0, ui::vbKeyReturn);
                propuesto = f->Campo("IMPORTE")->text();
                if (c.importe) {
                    f->Campo("IMPORTE")->setText(c.importe);
                    f->TxtFields_KeyDown(1, ui::vbKeyReturn);
                    EXPECT_FALSE(f->ErrorCampo);
                }
                f->CmdAceptar_Click();
                return 1;
            },
            "FrmCuotas");
        Teclea(t, 2, 0, "VI");
        EXPECT_EQ(Celda(t, 2, ColPago::Descripcion), "Tarjeta Visa");
        if (*c.propuesto) {
            EXPECT_EQ(TotalesVentas::ImporteDe(propuesto), I(c.propuesto));
        }
        EXPECT_EQ(Monto(t, 2), I(c.fila));
        const QString obs = Celda(t, 2, ColPago::Observaciones);
        if (*c.recargo)
            EXPECT_EQ(TotalesVentas::ImporteDe(obs.mid(1)), I(c.recargo)) << qPrintable(obs);
        else
            EXPECT_FALSE(obs.startsWith('@')) << qPrintable(obs);
        EXPECT_EQ(Monto(t, 1), I("500"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, SolapaPagosTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
