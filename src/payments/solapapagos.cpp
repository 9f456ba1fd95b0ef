// The payment tab of the totals window: the payment grid GrillaMediosDePago
// with its cell editor, the frame "TOTALES" computed from the rows, the
// default cash row, the row operations (cheques from the portfolio, the
// duplicate-cheque test, emptying a row), the F5 lookup of a cell and the
// final check of the rows before an acceptance.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "payments/totalesventas.h"

#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "lookup/clscons3.h"
#include "lookup/mediospago.h"
#include "numbering/bancos.h"
#include "numbering/cuentasmediospago.h"
#include "payments/dialogospago.h"
#include "payments/grillamediosdepago.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "schema/esquema.h"
#include "startup/modglobal.h"
#include "vouchers/pasos.h"

#include <QDate>

#include <algorithm>

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;
namespace ui = platform::ui;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Only the first text is trimmed, so the literal must be given without blanks around it.
bool Es(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Voucher types applied to a charge instead of an account.
bool EsCpteAplicado(const QString& cuenta, bool proveedores)
{
    // The side decides which codes count: "PG" is an applied voucher for suppliers and an ordinary
    // account code for customers.
    return proveedores ? (Es(cuenta, "PG") || Es(cuenta, "NCC")) : (Es(cuenta, "NC") || Es(cuenta, "CB"));
}

}  // namespace

// Looks the account up by CodigoOpcional. A blank code returns at once without a query, and a
// failed lookup leaves the defaults, so callers must test `hallada` before using the other fields.
CuentaPago BuscaCuentaPago(const QString& opcional)
{
    CuentaPago c;
    const QString t = opcional.trimmed();
    if (t.isEmpty())
        return c;
    adodb::Recordset rs;
    if (ModGlobal::BuscaRegistro(QStringLiteral("ma_cuentas"), t, QStringLiteral("CodigoOpcional"), &rs, 8, QString(),
                                 true)) {
        c.hallada = true;
        c.codigo = rs.Text(QStringLiteral("Codigo"));
        c.descripcion = rs.Text(QStringLiteral("Descripcion"));
        c.medio = rs.Text(QStringLiteral("MedioDePago")).trimmed();
        c.vista = rs.Text(QStringLiteral("TipoVista")).trimmed();
        const QVariant noPide = rs.Value(QStringLiteral("NoPideDatosTarjeta"));
        // Null or blank is kept apart from a stored false: both leave noPide false, but
        // noPideInformado is true only for the stored value.
        c.noPideInformado = !noPide.isNull() && !FuncionesGenerales::ValorTexto(noPide).trimmed().isEmpty();
        c.noPide = c.noPideInformado && ModGlobal::EsVerdadero(FuncionesGenerales::ValorTexto(noPide), false);
        c.moneda = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Moneda"))).trimmed();
    }
    // The state is tested outside the found branch, so a recordset left open by a failed lookup is
    // closed as well.
    if (rs.State() == adodb::adStateOpen)
        gDB().CierraRecordset(rs);
    return c;
}

// --- the grid ---------------------------------------------------------------------------

Grilla& TotalesVentas::MSFlexGrid2()
{
    // The grid is built and laid out at its first use, so the rules can work on it before any view
    // exists.
    if (!grillaPagos_) {
        grillaPagos_ = std::make_unique<Grilla>();
        InicializaGridsMP(*grillaPagos_, true);
    }
    return *grillaPagos_;
}

void TotalesVentas::InicializaGrids()
{
    Carga();
    InicializaGridsMP(MSFlexGrid2(), true);
    // The editor is closed without writing its text back; left open, the next MSFlexGrid2_GotFocus
    // would put the old value into the new grid.
    txtEdit2.visible = false;
}

// --- totals -------------------------------------------------------------------------------

void TotalesVentas::ObtieneTotales()
{
    // Recomputes the totals from the rows in one pass and rewrites each row's amount as money text
    // on the way. It must run after each change of an amount, a surcharge or the number of rows,
    // since other methods read the totals from these text boxes.
    Carga();
    Grilla& g = MSFlexGrid2();
    Importe cobrado, creditos, recargo;
    for (int r = 1; r < g.Rows(); ++r) {
        const Importe monto = ImporteDe(g.TextMatrix(r, ColPago::Importe));
        cobrado += monto;
        const QString obs = g.TextMatrix(r, ColPago::Observaciones);
        // "@150" adds 150 to the surcharges. Observations without the leading "@" are ordinary
        // text and do not count.
        if (obs.startsWith(QLatin1Char('@')))
            recargo += ImporteDe(obs.mid(1));
        g.SetTextMatrix(r, ColPago::Importe, TextoMoneda(monto));
    }
    // Discounts count as collected, so code that starts from TxtTot_Cobrado must not take them off
    // again.
    cobrado += ImporteDe(TxtTot_Descuentos);
    TxtTot_Cobrado = TextoMoneda(cobrado);
    TxtTot_Creditos = TextoMoneda(creditos);
    TxtImporteRecargo = TextoMoneda(recargo);
    // The advance is what exceeds debits plus surcharges. With debits 1000, surcharge 50 and 1100
    // collected it is 50; with 1000 collected the result is -50 and becomes 0.
    Importe anticipo = (cobrado + creditos) - (ImporteDe(TxtTot_Debitos) + recargo);
    if (anticipo < Importe())
        anticipo = Importe();
    TxtAnticipo = TextoMoneda(anticipo);
    Tot_Retenciones();
}

// What is left to pay when row `fila` is ignored, both its amount and its surcharge. With debits
// 1000, discounts 100 and another row of 400 carrying "@20", the result is (1000 + 20) - 500 =
// 520. It turns negative when the other rows already cover more than the debt.
Importe TotalesVentas::RestoSinFila(int fila)
{
    const Grilla& g = MSFlexGrid2();
    Importe cubierto = ImporteDe(TxtTot_Descuentos), recargos;
    for (int r = 1; r < g.Rows(); ++r) {
        if (r == fila)
            continue;
        cubierto += ImporteDe(g.TextMatrix(r, ColPago::Importe));
        const QString obs = g.TextMatrix(r, ColPago::Observaciones);
        if (obs.startsWith(QLatin1Char('@')))
            recargos += ImporteDe(obs.mid(1));
    }
    return (ImporteDe(TxtTot_Debitos) + recargos) - cubierto;
}

void TotalesVentas::Tot_Retenciones()
{
    // The three totals start from zero at each call, so repeated calls do not add up. A row counts
    // by its payment medium: RG, RB and RI each go to their own total, and other rows are passed
    // over.
    mTotalRetGan = mTotalRetIB = mTotalRetIVA = Importe();
    const Grilla& g = MSFlexGrid2();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString medio = g.TextMatrix(r, ColPago::MedioDePago);
        const Importe monto = ImporteDe(g.TextMatrix(r, ColPago::Importe));
        if (Es(medio, "RG"))
            mTotalRetGan += monto;
        else if (Es(medio, "RB"))
            mTotalRetIB += monto;
        else if (Es(medio, "RI"))
            mTotalRetIVA += monto;
    }
}

void TotalesVentas::PintarImportes()
{
    Grilla& g = MSFlexGrid2();
    for (int r = 1; r < g.Rows(); ++r) {
        const bool negativo = ImporteDe(g.TextMatrix(r, ColPago::Importe)) < Importe();
        // This moves the grid's current cell, which ends on the amount of the last row. Callers
        // that need another position must set it afterwards.
        g.MueveA(r, ColPago::Importe);
        g.SetCellBackColor(r, ColPago::Importe, ui::ColorVB(negativo ? kRojo : kBlanco));
        g.SetCellForeColor(r, ColPago::Importe, ui::ColorVB(negativo ? kBlanco : kNegro));
    }
}

// Proposes a row with the account MedioPagoContado for the amount still open. It needs that
// account to be set and does nothing for suppliers or during an acceptance. Each path returns
// false, so the outcome is to be read from the grid and FocoPedido.
bool TotalesVentas::MediosPagoDefault()
{
    Carga();
    if (Aceptando)
        return false;
    // The boxes read below must match the rows first.
    ObtieneTotales();
    // What the payments still leave open. The collected total already holds
    // the discounts granted, so they are not taken off a second time.
    Importe pendiente = (ImporteDe(TxtTot_Debitos) + ImporteDe(TxtImporteRecargo)) - ImporteDe(TxtTot_Cobrado);
    // While YaPaso is false, a positive pTotalCobrarComanda replaces both the open amount and the
    // debits box.
    if (pTotalCobrarComanda > Importe() && !YaPaso) {
        pendiente = pTotalCobrarComanda;
        TxtTot_Debitos = TextoMoneda(pTotalCobrarComanda);  // as every other amount of the window
    }
    // Only an exact zero stops here. With debits 1000 and 1200 collected, the open amount is -200
    // and goes on to a row with a negative amount, which PintarImportes paints red.
    if (pendiente.EsCero() || pEsProveedores || MedioPagoContado.trimmed().isEmpty())
        return false;
    Grilla& g = MSFlexGrid2();
    // The current row is used if it has no account. Otherwise the next row is taken when it is
    // blank, or a new one is added when the current row is the last. If the next row is in use,
    // nothing is proposed.
    int fila = qMax(1, g.Row());
    if (!g.TextMatrix(fila, ColPago::Cuenta).trimmed().isEmpty()) {
        if (fila < g.Rows() - 1) {
            if (!g.TextMatrix(fila + 1, ColPago::Cuenta).trimmed().isEmpty())
                return false;
            ++fila;
        } else {
            g.AddItem(QString());
            fila = g.Rows() - 1;
        }
    }
    g.MueveA(fila, ColPago::Cuenta);
    g.SetTextMatrix(fila, ColPago::Cuenta, MedioPagoContado);
    const CuentaPago c = BuscaCuentaPago(MedioPagoContado);
    if (!c.hallada)
        return false;
    g.SetTextMatrix(fila, ColPago::Descripcion, c.descripcion);
    // An account with view "BC" is a bank account, so its bank code can be filled in from the
    // account itself.
    if (Es(c.vista, "BC"))
        g.SetTextMatrix(fila, ColPago::Banco, ast::Bancos().ObtieneIdBanco(c.codigo));
    g.SetTextMatrix(fila, ColPago::Importe, TextoPlano(pendiente));
    PintarImportes();
    // The new row changes the collected total, so the totals are computed again after its amount
    // is written.
    ObtieneTotales();
    // PintarImportes left the cursor in the amount column; this puts it back on the account.
    g.SetCol(ColPago::Cuenta);
    FocoPedido = QStringLiteral("MSFlexGrid2");
    return false;
}

bool TotalesVentas::CargoMediosDePago()
{
    const Grilla& g = MSFlexGrid2();
    // A row counts as soon as it has an account, whatever its amount.
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, ColPago::Cuenta).trimmed().isEmpty())
            return true;
    return false;
}

// Runs the check used for typed cells over each row that has an account, and stops at the first
// failure. The cursor is then on the failing row, because it is moved there before the checks.
bool TotalesVentas::ValidaFilasPagos()
{
    Grilla& g = MSFlexGrid2();
    // A value still in the editor counts as typed into its cell.
    if (txtEdit2.visible)
        MSFlexGrid2_GotFocus();
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, ColPago::Cuenta).isEmpty())
            continue;
        g.MueveA(r, ColPago::Cuenta);
        for (int col : {ColPago::Cuenta, ColPago::Numero, ColPago::Importe, ColPago::Vencimiento}) {
            // CampoValidaPago takes no arguments, so field name, position and text are put into
            // the editor model as if the operator had typed the cell.
            TextPropiedades(col);
            txtEdit2.fila = r;
            txtEdit2.columna = col;
            const QString celda = g.TextMatrix(r, col);
            // ObtieneTotales stored the amount as money text; the check gets it as plain text.
            txtEdit2.texto = col == ColPago::Importe ? TextoPlano(ImporteDe(celda)) : celda;
            CampoValidaPago();
            if (ErrorEnCampo)
                return false;
        }
        // The receipt of a card payment needs the card's voucher data: a row
        // still without them asks for them now, and the window stays open
        // while they are missing.
        if (FaltanDatosTarjeta(r)) {
            DatosTarjetaFila(r);
            if (FaltanDatosTarjeta(r)) {
                Refusa(QStringLiteral("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son "
                                      "Obligatorios, completelos y vuelva a intentarlo"));
                FocoPedido = QStringLiteral("MSFlexGrid2");
                return false;
            }
        }
    }
    return true;
}

// --- the cell editor ------------------------------------------------------------------------

void TotalesVentas::TextPropiedades(int columna)
{
    // All three are reset first, so a column without a case, such as the hidden ones, does not
    // inherit the field, lookup or limit of the previous cell. DataField tells txtEdit2_KeyDown
    // that an amount was edited, and Tag selects the lookup in cmdConsultar.
    txtEdit2.DataField.clear();
    txtEdit2.Tag.clear();
    txtEdit2.MaxLength = 0;
    switch (columna) {
    case ColPago::Cuenta: txtEdit2.DataField = QStringLiteral("MP_Cuenta"); txtEdit2.MaxLength = 4; break;
    case ColPago::Descripcion: txtEdit2.DataField = QStringLiteral("MP_Descripcion"); break;
    case ColPago::Banco:
        txtEdit2.DataField = QStringLiteral("MP_Banco");
        txtEdit2.MaxLength = 4;
        txtEdit2.Tag = QStringLiteral("V_TA_BANCOS");
        break;
    case ColPago::Serie:
        txtEdit2.DataField = QStringLiteral("MP_Serie");
        txtEdit2.MaxLength = 8;
        txtEdit2.Tag = QStringLiteral("Serie");
        break;
    case ColPago::Numero:
        // The cheque's number goes into the entry's bank voucher column.
        txtEdit2.DataField = QStringLiteral("MP_Comprobante");
        // The limit comes from the declared length of the column, so a longer number cannot be
        // typed.
        txtEdit2.MaxLength = schema::LargoDeclarado(QStringLiteral("MV_ASIENTOS"), QStringLiteral("NROCOMPROBANTEBANCARIO"));
        break;
    case ColPago::Vencimiento:
        txtEdit2.DataField = QStringLiteral("MP_Vencimiento");
        txtEdit2.MaxLength = 10;
        txtEdit2.Tag = QStringLiteral("FECHA");
        break;
    case ColPago::Importe: txtEdit2.DataField = QStringLiteral("MP_Importe"); break;
    case ColPago::Clearing: txtEdit2.DataField = QStringLiteral("MP_CLEARING"); break;
    default: break;
    }
}

// Whether the current cell may be edited: 1 yes, 0 no, 2 the amount of a
// foreign-currency row (the cursor goes on to the next row).
int TotalesVentas::CeldaEditable(int fila, int columna)
{
    // The tests run in order and the first match decides. The refusals come before the currency
    // test, so a cell that is refused gives 0 even in a foreign-currency row.
    const Grilla& g = MSFlexGrid2();
    const QString cuenta = g.TextMatrix(fila, ColPago::Cuenta).trimmed();
    ast::CuentasMediosDePago cm;
    QString descripcion, codigo;
    const bool efectivoOTarjeta = !cuenta.isEmpty()
        && (cm.EsCuentaEfectivo(cuenta, descripcion, QString()) || cm.EsCuentaTarjeta(cuenta, descripcion, QString()));
    const bool datosCheque = columna == ColPago::Banco || columna == ColPago::Serie || columna == ColPago::Numero
                             || columna == ColPago::Vencimiento || columna == ColPago::Clearing;
    if (columna == ColPago::Descripcion || columna == ColPago::NombreBanco
        || (pEsProveedores && columna == ColPago::MedioDePago))
        return 0;
    // Cash and cards have no cheque data, so bank, series, number, due date and clearing stay
    // closed for them.
    if (efectivoOTarjeta && datosCheque)
        return 0;
    // For suppliers, a cheque account that is not a bank account takes these three values from the
    // portfolio: AgregaCheque fills them in.
    if (pEsProveedores && !cuenta.isEmpty() && cm.EsCuentaCheque(cuenta, descripcion, QString())
        && !cm.EsCuentaBanco(cuenta, codigo, descripcion)
        && (columna == ColPago::Vencimiento || columna == ColPago::Importe || columna == ColPago::Clearing))
        return 0;
    if (EsCpteAplicado(cuenta, pEsProveedores) && (columna == ColPago::Serie || columna == ColPago::Clearing))
        return 0;
    // Currency "2" gives 2, while "1" or a blank cell leaves the amount editable.
    if (columna == ColPago::Importe && FuncionesGenerales::TextoADoble(g.TextMatrix(fila, ColPago::Moneda)) > 1)
        return 2;
    return 1;
}

// Moves to the account cell of the next row and adds a row when the cursor is on the last one, so
// there is always a row to go on typing in.
void TotalesVentas::SiguienteFila()
{
    Grilla& g = MSFlexGrid2();
    if (g.Row() < g.Rows() - 1) {
        g.MueveA(g.Row() + 1, ColPago::Cuenta);
    } else {
        g.AddItem(QString());
        g.MueveA(g.Rows() - 1, ColPago::Cuenta);
    }
}

void TotalesVentas::MsflexGridEdt(int keyAscii)
{
    Carga();
    ControlActivo = QStringLiteral("txtEdit2");
    Grilla& g = MSFlexGrid2();
    const int fila = g.Row(), columna = g.Col();
    // Row 0 holds the titles and must not open for editing.
    if (fila < 1 || columna < 0 || columna >= ColPago::kColumnas)
        return;
    switch (CeldaEditable(fila, columna)) {
    case 0: return;
    case 2:
        // The amount of a foreign-currency row is not typed here, so the cursor moves on; for a
        // cash invoice the rest still open is then proposed.
        SiguienteFila();
        if (!pEsProveedores && pEsFacturaContado)
            MediosPagoDefault();
        return;
    default: break;
    }
    txtEdit2.fila = fila;
    txtEdit2.columna = columna;
    txtEdit2.visible = true;
    TextPropiedades(columna);
    // Codes 0 to 32, such as Enter (13) and space (32), open the cell with its present text. A
    // printable key replaces it: "A" (65) starts the editor with "A".
    txtEdit2.texto = keyAscii >= 0 && keyAscii <= 32 ? g.TextMatrix(fila, columna) : QString(QChar(keyAscii));
    if (txtEdit2.MaxLength > 0 && txtEdit2.texto.size() > txtEdit2.MaxLength && keyAscii > 32)
        txtEdit2.texto.truncate(txtEdit2.MaxLength);
    // The rules only ask for the focus; PanelPagos::Refresca shows the editor and carries the
    // request out.
    FocoPedido = QStringLiteral("txtEdit2");
}

// Closes an open editor and writes its text to the grid. Other methods call it for that purpose
// too, before they move the cursor or check the rows. With the editor closed it leaves cells and
// totals alone, so calling it twice does no harm.
void TotalesVentas::MSFlexGrid2_GotFocus()
{
    ControlActivo = QStringLiteral("txtEdit2");
    Grilla& g = MSFlexGrid2();
    if (!txtEdit2.visible)
        return;
    txtEdit2.visible = false;
    // The cell is the one stored when the editor opened, since the grid's cursor may have moved
    // since then.
    g.SetTextMatrix(txtEdit2.fila, txtEdit2.columna, txtEdit2.texto);
    ObtieneTotales();
}

// Carries out a key that ends editing. Enter, Up and Down store the text and move the cursor,
// while Escape drops the text. The checks belong to txtEdit2_KeyDown, which must run them before
// calling this for a key that stores.
void TotalesVentas::EditKeyCode(int keyCode)
{
    Grilla& g = MSFlexGrid2();
    switch (keyCode) {
    case ui::vbKeyReturn: {
        MSFlexGrid2_GotFocus();
        // Read after the text is stored, so an account typed just now already decides where the
        // cursor goes.
        const QString cuenta = g.TextMatrix(g.Row(), ColPago::Cuenta).trimmed();
        auto efectivoOTarjeta = [&] {
            ast::CuentasMediosDePago cm;
            QString d;
            return !cuenta.isEmpty()
                   && (cm.EsCuentaEfectivo(cuenta, d, QString()) || cm.EsCuentaTarjeta(cuenta, d, QString()));
        };
        switch (g.Col()) {
        case ColPago::Clearing: SiguienteFila(); break;
        // Enter walks through the cells that matter for the account. Cash or a card goes from
        // column 0 to the amount (7) and then to the next row. A cheque goes 0, 2, 4, 5, 6, 7, 8
        // and then to the next row; column 3 is skipped because it cannot be edited.
        case ColPago::Cuenta: g.SetCol(efectivoOTarjeta() ? ColPago::Importe : ColPago::Banco); break;
        case ColPago::Banco: g.SetCol(ColPago::Serie); break;
        case ColPago::Numero:
            g.SetCol(Es(cuenta, "NC") || Es(cuenta, "CB") ? ColPago::Importe : ColPago::Vencimiento);
            break;
        case ColPago::Importe:
            if (efectivoOTarjeta() || Es(cuenta, "NC") || Es(cuenta, "CB"))
                SiguienteFila();
            else
                g.SetCol(ColPago::Clearing);
            break;
        // Reached from the series (4 to 5) and the due date (6 to 7), where the next column is
        // also the next one to fill.
        default: g.SetCol(g.Col() + 1); break;
        }
        break;
    }
    case ui::vbKeyEscape:
        // The text is not written, so the cell keeps its former value.
        txtEdit2.visible = false;
        break;
    case ui::vbKeyUp:
        MSFlexGrid2_GotFocus();
        // Row 1 is the first payment row, so Up stops there. Up keeps the column, while Down goes
        // to the account cell.
        if (g.Row() > 1)
            g.SetRow(g.Row() - 1);
        break;
    case ui::vbKeyDown:
        MSFlexGrid2_GotFocus();
        if (g.Row() < g.Rows() - 1)
            g.MueveA(g.Row() + 1, ColPago::Cuenta);
        break;
    default: return;
    }
    FocoPedido = QStringLiteral("MSFlexGrid2");
}

// Entry point for the keys of the cell editor: the text is checked, and only if it passes does
// EditKeyCode store it and move on. On an error the editor stays open. The panel must have copied
// the typed text into txtEdit2.texto before.
void TotalesVentas::txtEdit2_KeyDown(int keyCode)
{
    Carga();
    ControlActivo = QStringLiteral("txtEdit2");
    // Escape goes round the check, so the operator can leave a cell whose text would be refused.
    if (keyCode == ui::vbKeyEscape) {
        EditKeyCode(keyCode);
        return;
    }
    if (keyCode != ui::vbKeyReturn && keyCode != ui::vbKeyUp && keyCode != ui::vbKeyDown)
        return;
    // Noted before the check and the cursor move, which may change the editor model.
    const bool importe = Es(txtEdit2.DataField, "MP_IMPORTE");
    CampoValidaPago();
    if (!ErrorEnCampo)
        EditKeyCode(keyCode);
    if (importe)
        MediosPagoDefault();
}

void TotalesVentas::MSFlexGrid2_KeyDown(int keyCode)
{
    Carga();
    ControlActivo = QStringLiteral("txtEdit2");
    Grilla& g = MSFlexGrid2();
    if (keyCode == ui::vbKeyDelete) {
        // The title row must not be emptied or removed.
        if (g.Row() >= 1)
            PagoCpteMPVaciaLinea(g.Row());
    } else if (keyCode == 45) {  // Insert
        // The new row goes below the current one, and the cursor is not moved.
        g.AddItem(QString(), g.Row() + 1);
    }
    TextPropiedades(g.Col());
    txtEdit2.texto = txtEdit2.texto.trimmed();
}

void TotalesVentas::MSFlexGrid2_KeyPress(int keyAscii)
{
    TextPropiedades(MSFlexGrid2().Col());
    MsflexGridEdt(keyAscii);
}

// 32 is a space, which makes MsflexGridEdt open the cell with its present text instead of
// replacing it.
void TotalesVentas::MSFlexGrid2_DblClick() { MsflexGridEdt(32); }

void TotalesVentas::AbreEditorPagos() { MsflexGridEdt(32); }

// --- rows ---------------------------------------------------------------------------------------

bool TotalesVentas::PagoCpteMPDuplicado(const QString& Banco, const QString& Serie, const QString& Numero, int& Enfila)
{
    // Looks for another row with the same bank, series and number, ignoring case and outer blanks.
    // The first match goes to Enfila, which is left untouched when there is none. Three blank
    // texts would match an empty row, so a real cheque has to be passed.
    const Grilla& g = MSFlexGrid2();
    auto igual = [](const QString& a, const QString& b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    for (int r = 1; r < g.Rows(); ++r) {
        // The current row holds the cheque being tested and would match itself.
        if (r == g.Row())
            continue;
        if (igual(g.TextMatrix(r, ColPago::Banco), Banco) && igual(g.TextMatrix(r, ColPago::Serie), Serie)
            && igual(g.TextMatrix(r, ColPago::Numero), Numero)) {
            Enfila = r;
            return true;
        }
    }
    return false;
}

// Takes a row out but keeps at least one payment row: with more than two rows it is removed, and
// with the titles and a single row that row is only blanked.
void TotalesVentas::PagoCpteMPVaciaLinea(int Enfila)
{
    Grilla& g = MSFlexGrid2();
    if (g.Rows() > 2)
        g.RemoveItem(Enfila);
    else
        BlanqueaFila(g, Enfila, 0);
    // The row's amount and surcharge are gone, so the totals must follow.
    ObtieneTotales();
}

void TotalesVentas::BlanqueaFila(Grilla& grilla, int Fila, int Desde)
{
    // A row outside the grid is ignored, and a negative start column counts as 0.
    if (Fila < 0 || Fila >= grilla.Rows())
        return;
    for (int c = std::max(Desde, 0); c < grilla.Cols(); ++c)
        grilla.SetTextMatrix(Fila, c, QString());
}

// Copies a portfolio cheque into the current row, overwriting what is there, and then looks for
// the same cheque in the other rows. If the number has no hyphen or the cheque is not in the
// portfolio, the grid stays as it was.
void TotalesVentas::AgregaCheque(const QString& CodBanco, const QString& NroCheque)
{
    const int guion = NroCheque.indexOf(QLatin1Char('-'));
    if (guion < 0)
        return;  // a portfolio cheque is always "series-number"
    // The first hyphen splits the text: "A-00123" gives series "A" and number "00123".
    const QString serie = NroCheque.left(guion);
    const QString numero = NroCheque.mid(guion + 1);
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The view stores series and number together, so the search uses the whole text and not the
    // split parts.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_ChequesEnCartera  with(nolock)  Where IdBanco = ")
                          + db.SQLValue(FuncionesGenerales::FormateaClave(CodBanco.trimmed(), 4), QStringLiteral("'"))
                          + QStringLiteral(" and NroComprobanteBancario = ")
                          + db.SQLValue(NroCheque.trimmed(), QStringLiteral("'")),
                      rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        if (rs.State() == adodb::adStateOpen)
            db.CierraRecordset(rs);
        return;
    }
    Grilla& g = MSFlexGrid2();
    const int fila = g.Row();
    g.SetTextMatrix(fila, ColPago::Banco, CodBanco);
    g.SetTextMatrix(fila, ColPago::Serie, serie);
    g.SetTextMatrix(fila, ColPago::Numero, numero);
    g.SetTextMatrix(fila, ColPago::Importe,
                    TextoPlano(Importe::DeDouble(rs.Value(QStringLiteral("Importe")).toDouble())));
    const QVariant vence = rs.Value(QStringLiteral("Vencimiento"));
    // A cheque without a due date leaves the cell empty.
    g.SetTextMatrix(fila, ColPago::Vencimiento,
                    vence.isNull() ? QString() : vence.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    g.SetTextMatrix(fila, ColPago::Clearing, FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Clearing"))));
    g.SetTextMatrix(fila, ColPago::NombreBanco,
                    db.DatosTabla(QStringLiteral("V_TA_BANCOS"), CodBanco, QStringLiteral("DESCRIPCION"),
                                  QStringLiteral("IDBANCO"), 8, QString(), true));
    // The view holds the account's Codigo, but column 0 works with the optional code, so it is
    // translated here.
    g.SetTextMatrix(fila, ColPago::Cuenta,
                    db.DatosTabla(QStringLiteral("MA_CUENTAS"), rs.Text(QStringLiteral("Cuenta")),
                                  QStringLiteral("CodigoOpcional"), QStringLiteral("Codigo"), 8, QString(), true));
    g.SetTextMatrix(fila, ColPago::CuentaOrigen, rs.Text(QStringLiteral("CuentaOrigen")));
    // Closed only now, because the cells above still read from it.
    db.CierraRecordset(rs);
    g.AddItem(QString());
    int otra = 0;
    if (PagoCpteMPDuplicado(g.TextMatrix(fila, ColPago::Banco), g.TextMatrix(fila, ColPago::Serie),
                            g.TextMatrix(fila, ColPago::Numero), otra)) {
        ui::MsgBox(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(otra),
                   ui::vbOKOnly, QStringLiteral("Aviso al operador!!"));
        // `otra` is the earlier entry found in another row; that one is emptied, and the row just
        // filled stays.
        PagoCpteMPVaciaLinea(otra);
    }
}

// --- F5 -----------------------------------------------------------------------------------------

void TotalesVentas::cmdConsultar()
{
    Carga();
    // No lookup opens until a control has been recorded as active.
    if (ControlActivo.isEmpty())
        return;
    Grilla& g = MSFlexGrid2();
    // The lookup and the check that follows it are the current cell's, not
    // those of the cell the editor last worked on.
    TextPropiedades(g.Col());
    const QString tag = txtEdit2.Tag.trimmed();
    if (tag.isEmpty()) {
        txtEdit2.texto = ModGlobal::ConsultaCuentaMedioPago().trimmed();
    } else if (Es(tag, "V_TA_BANCOS")) {
        lookup::Lib_ClsCons3& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("IDBANCO");
        QString busqueda, where;
        c.ConsultaSearch(QStringLiteral("SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION"),
                         &c.CmpsDevueltos, QString(), busqueda, where);
        txtEdit2.texto = c.ValorDevuelto.trimmed();
    } else if (Es(tag, "SERIE")) {
        // Picking a cheque from the portfolio is offered for supplier payments only.
        if (!pEsProveedores)
            return;
        lookup::Lib_ClsCons3& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("NROCOMPROBANTEBANCARIO");
        // The order matters: the first returned value is the bank, which goes to AgregaCheque
        // below.
        c.CmpsDevueltos = QStringList{QStringLiteral("Banco"), QStringLiteral("ChPropio")};
        QString busqueda, where;
        c.ConsultaSearch(
            QStringLiteral(" SELECT V_ChequesEnCartera.VENCIMIENTO,V_ChequesEnCartera.IMPORTE,V_ChequesEnCartera.IdBanco AS Banco, ")
                + QStringLiteral(" ISNULL(V_ChequesEnCartera.CuentaOrigen,V_ChequesEnCartera.CUENTA) AS Cuenta,ISNULL(MA_CUENTAS1.DESCRIPCION, MA_CUENTAS.DESCRIPCION) AS cDescripcion, ")
                + QStringLiteral(" V_ChequesEnCartera.NroComprobanteBancario, V_ChequesEnCartera.ChPropio FROM V_ChequesEnCartera LEFT OUTER JOIN MA_CUENTAS MA_CUENTAS1 ON V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO LEFT ")
                + QStringLiteral(" Outer Join MA_CUENTAS ON V_ChequesEnCartera.Cuenta = MA_CUENTAS.Codigo ORDER BY V_ChequesEnCartera.VENCIMIENTO"),
            nullptr, QString(), busqueda, where);
        const QString cheque = c.ValorDevuelto.trimmed();
        const QStringList valores = c.Valores.value_or(QStringList());
        // Without a chosen cheque the grid is left as it is.
        if (cheque.isEmpty())
            return;
        AgregaCheque(valores.isEmpty() ? QString() : valores.first(), cheque);
        txtEdit2.texto = g.TextMatrix(g.Row(), ColPago::Cuenta);
        txtEdit2_KeyDown(ui::vbKeyDown);
        MSFlexGrid2_KeyDown(45);
        return;
    } else {
        // The due date has no lookup of its own: nothing is written back.
        return;
    }
    // The editor model is placed on the current cell and marked visible, because
    // MSFlexGrid2_GotFocus stores the text only for an open editor. Enter then runs the usual
    // check, stores the value and moves the cursor on.
    txtEdit2.fila = g.Row();
    txtEdit2.columna = g.Col();
    txtEdit2.visible = true;
    txtEdit2_KeyDown(ui::vbKeyReturn);
}

}  // namespace payments
