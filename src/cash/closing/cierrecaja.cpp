/*
 * Closes one register's operating date: it loads the day's figures into grids, takes the cashier's
 * count, and writes the closing with its transfer entries. Form_Load looks up the sheet number
 * first, because the loaders after it query by lNroCierre. Confirma validates the counts, asks its
 * questions and calls GrabaCierre, which hands several phases to EnTransaccion so that they are
 * stored together or not at all. The phases only queue SQL, and each one reads what the ones
 * before it have already executed. Fecha, IdCaja and lNroCierre select the rows nearly everywhere,
 * and the grids hold the cashier's input until EscribeCierre reads it back by column number.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/closing/cierrecaja.h"

#include "accounting/frmmodificaasientos.h"
#include "cash/desk/aperturacaja.h"
#include "cash/desk/ctrlcajas.h"
#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/pendientefiscal.h"
#include "numbering/asientos.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "platform/ui/operador.h"
#include "printing/nombrereporte.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>

namespace cash {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

const QString kNumero = QStringLiteral("@");
const QString kAviso = QStringLiteral("JQ - Aviso al Usuario");

QString Crlf(int n) { return QStringLiteral("\r\n").repeated(n); }

Importe Imp(const QString& t) { return FuncionesGenerales::TextoAImporte(t.trimmed()); }
// A database value goes through its text form, so a grid cell and a column are turned into an
// amount by the same conversion and can be compared with ==.
Importe Imp(const QVariant& v) { return Imp(FuncionesGenerales::ValorTexto(v)); }

QString Fmt(Importe i) { return ModGlobal::FmtMoneda(i.Texto(4, false), ModGlobal::DecimalesConfigurados, false); }

// SQL Server reports 2627 for a violated unique or primary key constraint and 2601 for a duplicate
// in a unique index; both mean that the row's key is already taken.
bool EsDuplicado(long nativo) { return nativo == 2627 || nativo == 2601; }

// A read-only grid laid out anew: one fixed row of captions and one fixed
// column; widths in capital letters.
void Encabeza(ui::Grilla& g, int filas, std::initializer_list<std::pair<const char*, int>> columnas)
{
    // Setting the row count first drops the rows of an earlier load: the callers pass 1, which
    // leaves the caption row alone, so a second load does not add to the first.
    g.SetRows(filas);
    g.SetCols(static_cast<int>(columnas.size()));
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    int c = 0;
    for (const auto& [cab, ancho] : columnas) {
        g.SetTextMatrix(0, c, QString::fromLatin1(cab));
        // One unit of width counts 120, so CUENTA with 25 gets 3000. The column index advances
        // here, after the caption above has used it.
        g.SetColWidth(c++, ancho * 120);
    }
}

// A row added at the end, its first cell on white; its number.
int NuevaFila(ui::Grilla& g)
{
    // Rows are numbered from 0, so the old row count is the index of the new row: a grid holding
    // just its captions has one row, and the first data row is number 1.
    const int f = g.Rows();
    g.SetRows(f + 1);
    g.SetCellBackColor(f, 0, QColor(255, 255, 255));
    return f;
}

// One row of an entry: its account, side, amount and register.
struct Linea {
    // lado is "D" for the debit side or "H" for the credit side. The sign of a movement is
    // expressed by the side, which is why importe stays positive.
    QString cuenta, lado;
    Importe importe;  // never negative
    // FilaAsiento trims caja and unegocio and formats them to four places when it writes the row,
    // so they may arrive here in either form.
    QString caja, unegocio, moneda;
    Importe cotizacion;
};

}  // namespace

// Works on the program's shared database object and voucher counter; the other constructor lets a
// caller bring its own pair, as a closing that runs on a thread of its own needs.
CierreCaja::CierreCaja() : CierreCaja(gDB(), ast::gTalonario()) {}

CierreCaja::CierreCaja(DB_Dll& db, int& talonario) : db_(db), talonario_(talonario)
{
    const auto& c = startup::ctx();
    // Taken from the session once. The queries below use these members, while ParametroProgramas
    // reads the session again, so changing IdCaja on this object does not change the text that
    // method builds.
    IdCaja = c.gIdCaja;
    UNegocio = c.gUNegocio;
    Usuario = c.gUsuarioLogeado;
    // A card collection is corrected in the entry correction, opened
    // modally on the collection's voucher.
    AbreCorreccion = accounting::CorrigeCobranza;
}

// Gives an invalid date when Fecha cannot be read. DiaCerrable tests for that before the closing
// goes any further, so later steps of the closing can build SQL dates from it.
QDate CierreCaja::Dia() const { return FuncionesGenerales::LeeFecha(Fecha.trimmed()).date(); }

// The date condition for a column, shared by the queries so that all of them select the same
// operating day.
QString CierreCaja::Dia(const QString& columna) const { return CondicionDia(columna, Dia()); }

// The register's key in the four-place form the tables are compared with; IdCaja itself stays as
// the session gave it and is used bare in messages.
QString CierreCaja::Caja() const { return FuncionesGenerales::FormateaClave(IdCaja.trimmed(), 4); }

// Statements here are put together by joining strings, so a text value has to pass through this to
// become a quoted literal of its own.
QString CierreCaja::Lit(const QString& s) const { return db_.SQLValue(s, QStringLiteral("'")); }

Importe CierreCaja::Suma(const QString& sql) { return ImporteDeConsulta(db_, sql); }

// --- the day closed ------------------------------------------------------------------

QString CierreCaja::DiaDeLaCaja(const QString& propuesta)
{
    // Looks for sheets of this register that have no close date and takes the earliest: with the
    // 3rd and the 5th both open, the 3rd is offered. The proposed date comes back unchanged when
    // the read fails, no sheet is open, or the stored date cannot be read.
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT CONVERT(NVARCHAR, FechaOperativa, 103) FROM V_MV_CIERRECAJA WHERE IdCaja = ")
                     + Lit(Caja()) + QStringLiteral(" AND FechaCierre IS NULL ORDER BY FechaOperativa"),
                 &db_.gCnn)
             .ok()
        || rs.EOF())
        return propuesta;
    // Style 103 in the query gives day/month/year text, so the date is read back in one known
    // order whatever the server's language is.
    const QDateTime dia = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed());
    return dia.isValid() ? AperturaCaja::TextoFecha(dia.date()) : propuesta;
}

bool CierreCaja::DiaCerrable(QString& motivo)
{
    // On every false return motivo holds the text for the operator, so it is emptied first to keep
    // an older reason from surviving a success.
    motivo.clear();
    const QString fecha = Fecha.trimmed();
    // The date has to be readable before anything else, because both checks below build on Dia().
    if (!Dia().isValid()) {
        motivo = QStringLiteral("La fecha operativa ") + fecha + QStringLiteral(" no es válida: no se puede realizar el cierre");
        return false;
    }
    // A day no posting may take is no day to close either.
    if (!ast::Numeracion(db_, talonario_).ValidaFechaOperativa(Dia().startOfDay())) {
        motivo = QStringLiteral("La fecha operativa ") + fecha
            + QStringLiteral(" no esta dentro del Rango Posible: no se puede realizar el cierre");
        return false;
    }
    // A register closes the sheet its opening recorded, never a day it did
    // not open.
    adodb::Recordset rs;
    // The close date is not part of the condition: a sheet that is already closed passes here too,
    // which is what lets Confirma write a closing again.
    if (!rs.Open(QStringLiteral("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE IDCAJA = ") + Lit(Caja())
                     + QStringLiteral(" AND ") + Dia(QStringLiteral("FECHAOPERATIVA")),
                 &db_.gCnn)
             .ok()) {
        motivo = QStringLiteral("No se pudo leer la planilla de la caja ") + IdCaja.trimmed()
            + QStringLiteral(" para la fecha operativa ") + fecha + QStringLiteral(": no se cerró nada");
        return false;
    }
    if (rs.EOF()) {
        motivo = QStringLiteral("La caja ") + IdCaja.trimmed() + QStringLiteral(" no abrió la fecha operativa ") + fecha
            + QStringLiteral(": no tiene planilla que cerrar") + Crlf(2)
            + QStringLiteral("Cierre la fecha operativa que la caja tiene abierta");
        return false;
    }
    return true;
}

// --- loading -----------------------------------------------------------------------

void CierreCaja::Form_Load()
{
    CuentaEgreso = ModGlobal::Cfg(QStringLiteral("TRUF_CUENTAEGRESO"));
    // The setting holds an optional code; the lookup finds the account whose CodigoOpcional equals
    // it and brings back its Codigo, the value that the movements carry.
    CuentaEfectivo = db_.DatosTabla(QStringLiteral("ma_cuentas"), ModGlobal::Cfg(QStringLiteral("MedioDePagoContado")).trimmed(),
                                    QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"), 8, QString(), true);
    // Has to run before the loaders: the count, the messages and the change are all read by
    // lNroCierre, and CargarCierreCaja also looks at CierrePendiente to choose where the change
    // comes from.
    ObtieneNroCierre();
    CargaDatos();
    cargarTarjetas();
    CargarResumenTarjetas();
    CargaGastos();
    CargarCierreCaja();
}

void CierreCaja::ObtieneNroCierre()
{
    CierrePendiente = false;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select * from V_Mv_CierreCaja where idCaja = ") + Lit(Caja())
                           + QStringLiteral(" and ") + Dia(QStringLiteral("FechaOperativa")),
                       rs, &db_.gCnn);
    if (rs.State() == 0 || rs.EOF()) {
        // Zero stands for a date without a sheet, or one that could not be read. No stored rows
        // are expected under that number, so the counts fall back to "0" and the change to the
        // configured quantities.
        lNroCierre = 0;
        CierrePendiente = true;
    } else {
        lNroCierre = rs.Value(QStringLiteral("idcierre")).toLongLong();
        // A sheet exists from the opening on; it counts as pending until its close date is filled
        // in.
        CierrePendiente = rs.Value(QStringLiteral("fechacierre")).isNull();
    }
    // The error list belongs to the connection, and other methods here take its count or its first
    // entry as their own failure. Emptying it keeps a failed read on this page from being blamed
    // on a later step.
    db_.gCnn.errors().Clear();
}

void CierreCaja::CargaDatos()
{
    // CargarArqueo appends rows, so the grid has to be laid out anew before it. Without this a
    // reload would list every denomination twice, and the cash counted would double.
    InicializaGrid();
    CargarArqueo();
    TxtMensaje.clear();
    TxtMensajeGs.clear();
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("select tipomensaje, mensaje from v_mv_cierrecaja01 where idcierre = ")
                           + QString::number(lNroCierre) + QStringLiteral(" order by id"),
                       rs, &db_.gCnn);
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const QString tipo = rs.Text(QStringLiteral("tipomensaje")).trimmed();
        // The first message of each type that is not blank wins, in order of id; the test for an
        // empty field makes later ones pass without effect.
        if (tipo.compare(QLatin1String("Tarjetas"), Qt::CaseInsensitive) == 0 && TxtMensaje.isEmpty())
            TxtMensaje = rs.Text(QStringLiteral("mensaje")).trimmed();
        else if (tipo.compare(QLatin1String("Gastos"), Qt::CaseInsensitive) == 0 && TxtMensajeGs.isEmpty())
            TxtMensajeGs = rs.Text(QStringLiteral("mensaje")).trimmed();
    }
    db_.gCnn.errors().Clear();
}

void CierreCaja::InicializaGrid()
{
    // The column order is a contract: the totals and EscribeCierre read the denomination from
    // column 1, the count from column 2 and the account code from column 4. Moving a column here
    // means changing those numbers as well.
    Encabeza(MSFlexGrid1, 1, {{"CUENTA", 25}, {"DENOMINACION", 8}, {"CANTIDAD", 10}, {"OBSERVACIONES", 65}, {"CODIGO", 12}});
}

void CierreCaja::CargarArqueo()
{
    auto& g = MSFlexGrid1;
    adodb::Recordset rs;
    // The inner join leaves out denominations whose account is not in ma_cuentas. Both sides name
    // the same collation because SQL Server refuses to compare columns of two different
    // collations.
    db_.AbrirRecordset(QStringLiteral("select a.*, b.descripcion from ta_monedas_billete a inner join ma_cuentas b on "
                                      "a.cuenta COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI "
                                      "order by cuenta asc, denominacion desc"),
                       rs, &db_.gCnn);
    QString anterior;
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const QString descripcion = rs.Text(QStringLiteral("descripcion"));
        const Importe denominacion = Imp(rs.Value(QStringLiteral("Denominacion")));
        const QString cuenta = rs.Text(QStringLiteral("Cuenta"));
        const int f = NuevaFila(g);
        // The account's name, the yellow cell and the hint go on the first row of each account.
        // The test for an empty previous name keeps the very first row a heading even if its
        // account has no description.
        if (descripcion.trimmed().compare(anterior, Qt::CaseInsensitive) != 0 || anterior.isEmpty()) {
            g.SetTextMatrix(f, 0, descripcion);
            g.SetCellBackColor(f, 0, QColor(255, 255, 0));
            // Denominations come in descending order, so the hint follows the highest one. An
            // account with 100, 50 and 0 asks for numbers of notes on the row of 100, and an
            // account with just a 0 asks for a total amount.
            g.SetTextMatrix(f, 3, denominacion > Importe()
                                      ? QStringLiteral("Ingrese cuantos billetes hay por denominacion, no el monto que significan")
                                      : QStringLiteral("Ingrese el valor Total (la suma de los mismos)"));
        }
        // A zero denomination means that the cashier types an amount instead of a number of notes.
        // EscribeCierre recognises such a row by this very text, so the two must stay the same.
        g.SetTextMatrix(f, 1, denominacion.EsCero() ? QStringLiteral("(sumar)") : denominacion.TextoPlano());
        g.SetTextMatrix(f, 2, ObtieneCantidad(denominacion, cuenta));
        g.SetTextMatrix(f, 4, cuenta);
        anterior = descripcion.trimmed();
    }
    db_.gCnn.errors().Clear();
}

// Reads one figure of the stored banknote row for this closing, account and denomination. The
// caller's function picks the column through the accessor it is given, which is valid just during
// the call because the recordset is local. The result is "0" when there is no such row or the read
// fails.
QString CierreCaja::FiguraBillete(Importe Denominacion, const QString& Cuenta,
                                  const std::function<QString(const std::function<QVariant(const char*)>&)>& lee)
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja00 where idcierre = ") + QString::number(lNroCierre)
                           + QStringLiteral(" and cuentamoneda = ") + Lit(Cuenta) + QStringLiteral(" and denominacion = ")
                           + Denominacion.TextoPlano(),
                       rs, &db_.gCnn);
    QString r = QStringLiteral("0");
    if (rs.State() != 0 && !rs.EOF())
        r = lee([&rs](const char* campo) { return rs.Value(QString::fromLatin1(campo)); });
    db_.gCnn.errors().Clear();
    return r;
}

QString CierreCaja::ObtieneCantidad(Importe Denominacion, const QString& Cuenta)
{
    // An amount row is stored with count 0 and its amount in Valor, so a zero count falls back to
    // Valor: a "(sumar)" row of 1500 comes back as 1500. A denomination counted as zero has Valor
    // 0 as well and still shows 0.
    return FiguraBillete(Denominacion, Cuenta, [](const auto& campo) {
        const Importe cantidad = Imp(campo("Cantidad"));
        return cantidad.EsCero() ? Imp(campo("Valor")).TextoPlano() : cantidad.TextoPlano();
    });
}

void CierreCaja::cargarTarjetas()
{
    auto& g = MSFlexGrid2;
    Encabeza(g, 1, {{"FECHA", 12}, {"NRO COMPROBANTE", 18}, {"NRO COBRANZA", 18}, {"TARJETA", 40}, {"IMPORTE", 12}});
    // The card collections of the date, of every register.
    adodb::Recordset rs;
    // COBRANZA is joined as type, underscore, branch, number and letter, and CmdModificar_Click
    // cuts it apart again by position, so the format must not change in one place alone. The left
    // join keeps collections that are not applied to any voucher, and repeats a collection once
    // for each voucher it is applied to.
    db_.AbrirRecordset(
        QStringLiteral("SELECT a.FECHA, MV_APLICACION.Tco_Origen + ' ' + MV_APLICACION.SUCURSAL_ORIGEN + "
                       "MV_APLICACION.Numero_Origen + MV_APLICACION.Letra_Origen AS COMPROBANTE, a.TC + '_' + a.SUCURSAL + "
                       "a.NUMERO + a.LETRA AS COBRANZA, a.CUENTA + ' ' + b.DESCRIPCION AS TARJETA, a.IMPORTE FROM "
                       "MV_ASIENTOS a INNER JOIN MA_CUENTAS b ON a.CUENTA = b.CODIGO LEFT OUTER JOIN MV_APLICACION ON "
                       "a.LETRA = MV_APLICACION.LETRA AND a.NUMERO = MV_APLICACION.NUMERO AND a.SUCURSAL = "
                       "MV_APLICACION.SUCURSAL AND a.TC = MV_APLICACION.TC WHERE b.MedioDePago = 'TJ' AND (a.TC = 'CB' OR "
                       "a.TC = 'CBCT' OR a.TC = 'CBFP') AND ")
            + Dia(QStringLiteral("a.FECHA")) + QStringLiteral(" ORDER BY a.CUENTA, a.NUMERO"),
        rs, &db_.gCnn);
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const int f = NuevaFila(g);
        g.SetColAlignment(3, ui::flexAlignLeftCenter);
        const QDateTime fecha = rs.Value(QStringLiteral("FECHA")).toDateTime();
        g.SetTextMatrix(f, 0, fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        g.SetTextMatrix(f, 1, rs.Text(QStringLiteral("COMPROBANTE")));
        g.SetTextMatrix(f, 2, rs.Text(QStringLiteral("COBRANZA")));
        g.SetTextMatrix(f, 3, rs.Text(QStringLiteral("TARJETA")));
        g.SetTextMatrix(f, 4, Imp(rs.Value(QStringLiteral("IMPORTE"))).TextoPlano());
    }
    db_.gCnn.errors().Clear();
}

void CierreCaja::CargarResumenTarjetas()
{
    auto& g = MSFlexGrid3;
    Encabeza(g, 1, {{"TARJETA", 40}, {"IMPORTE", 12}});
    // Every line of each card account on the date, of any voucher, side or
    // register, added as stored: the total the card terminal's batch shows.
    adodb::Recordset rs;
    // The amounts are added without looking at the side: a debit of 100 and a credit of 100 on one
    // card account show 200, not 0.
    db_.AbrirRecordset(QStringLiteral("SELECT a.CUENTA, b.DESCRIPCION, SUM(a.IMPORTE) AS TOTAL FROM MV_ASIENTOS a INNER "
                                      "JOIN MA_CUENTAS b ON a.CUENTA = b.CODIGO WHERE b.MedioDePago = 'TJ' AND ")
                           + Dia(QStringLiteral("a.FECHA"))
                           + QStringLiteral(" GROUP BY a.CUENTA, b.DESCRIPCION ORDER BY a.CUENTA"),
                       rs, &db_.gCnn);
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const int f = NuevaFila(g);
        g.SetColAlignment(0, ui::flexAlignLeftTop);
        g.SetTextMatrix(f, 0, rs.Text(QStringLiteral("CUENTA")) + QLatin1Char(' ') + rs.Text(QStringLiteral("DESCRIPCION")));
        g.SetTextMatrix(f, 1, Imp(rs.Value(QStringLiteral("TOTAL"))).TextoPlano());
    }
    db_.gCnn.errors().Clear();
}

void CierreCaja::CargaGastos()
{
    auto& g = MSFlexGrid4;
    Encabeza(g, 1, {{"CAJA", 5}, {"CONCEPTO", 40}, {"IMPORTE", 10}});
    // The loop fills the last row and then adds a fresh one: with two expenses the rows grow from
    // 2 to 3 to 4, leaving the captions, the two expenses and an empty row.
    g.SetRows(2);  // with its empty row below the rows
    const QString cuenta = CuentaEgreso;
    // Without a configured expense account there is nothing to select, and the grid keeps its
    // single empty row.
    if (cuenta.isEmpty())
        return;
    adodb::Recordset rs;
    // The condition names no register, so the expenses of all of them are listed, and the first
    // column tells whose each one is. TotalesDiarios adds up just this register's, so its figure
    // can differ from this list.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE ") + Dia(QStringLiteral("FECHA"))
                           + QStringLiteral(" AND CUENTA = ") + Lit(cuenta) + QStringLiteral(" AND [DEBE-HABER] = 'D'")
                           + QStringLiteral(" ORDER BY ID"),
                       rs, &db_.gCnn);
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const int f = g.Rows() - 1;
        const Importe i = Imp(rs.Value(QStringLiteral("Importe")));
        g.SetTextMatrix(f, 0, rs.Text(QStringLiteral("IdCajas")));
        g.SetTextMatrix(f, 1, rs.Text(QStringLiteral("Detalle")));
        // Shown without its sign, since the column lists what was spent.
        g.SetTextMatrix(f, 2, Fmt(i < Importe() ? -i : i));
        g.SetRows(f + 2);
    }
    db_.gCnn.errors().Clear();
}

void CierreCaja::CargarCierreCaja()
{
    TxtAviso = ModGlobal::CfgAux(QStringLiteral("TPV_MENSAJECAJERO"));
    CuentaEfectivo = db_.DatosTabla(QStringLiteral("ma_cuentas"), ModGlobal::Cfg(QStringLiteral("MedioDePagoContado")).trimmed(),
                                    QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"), 8, QString(), true);
    // With no cash account there are no denominations to look up, so the label and the change
    // boxes are left as they are.
    if (CuentaEfectivo.isEmpty())
        return;
    LblEfectivo = CuentaEfectivo + QLatin1Char(' ')
        + db_.DatosTabla(QStringLiteral("ma_cuentas"), CuentaEfectivo.trimmed(), QStringLiteral("DESCRIPCION"),
                         QStringLiteral("CODIGO"), 8, QString(), true);
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ") + Lit(CuentaEfectivo)
                           + QStringLiteral(" ORDER BY DENOMINACION DESC"),
                       rs, &db_.gCnn);
    if (rs.State() == 0 || rs.EOF()) {
        db_.gCnn.errors().Clear();
        return;
    }
    // The boxes take the highest denominations first, up to kCajasCambio of them; lower ones
    // beyond that number get no box.
    for (int j = 0; j < kCajasCambio && !rs.EOF(); ++j, rs.MoveNext())
        TxtBilletes[static_cast<size_t>(j)] = Imp(rs.Value(QStringLiteral("Denominacion"))).TextoPlano();
    db_.gCnn.errors().Clear();
    for (int j = 0; j < kCajasCambio; ++j) {
        const auto k = static_cast<size_t>(j);
        // While the sheet is pending the change to leave is proposed from the settings Cantidad_0,
        // Cantidad_1 and so on, matched to the boxes by position. A closed sheet shows the change
        // that was stored with it, matched by denomination.
        TxtCantidad[k] = lNroCierre == 0 || CierrePendiente
            ? ModGlobal::Cfg(QStringLiteral("Cantidad_") + QString::number(j)).trimmed()
            : ObtieneCambio(Imp(TxtBilletes[k]), CuentaEfectivo);
    }
    // Runs after the boxes are filled: EscribeCierre takes the change left from TxtTotal, not from
    // the boxes, so whatever alters a quantity has to total again.
    Totaliza();
}

// --- banknote count ------------------------------------------------------------------

bool CierreCaja::CampoValida(const QString& texto)
{
    // Reset for each text checked, so the flag tells about the last one; Confirma therefore stops
    // at the first count that is refused.
    bHayError = false;
    // Only a negative count is refused; an empty text or one that is not a
    // number passes.
    if (FuncionesGenerales::TextoADoble(texto.trimmed()) < 0) {
        bHayError = true;
        ui::MsgBox(QStringLiteral("La Cantidad no puede ser Menor a Cero"), ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
    return !bHayError;
}

Importe CierreCaja::ObtieneCambioEfectivo() const
{
    // Multiplies denomination by count over the rows of the cash account: 3 notes of 100 and 2 of
    // 50 give 400. It reads the grid, so it reflects what is typed now and not what is stored.
    Importe total;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        if (MSFlexGrid1.TextMatrix(f, 4).trimmed().compare(CuentaEfectivo.trimmed(), Qt::CaseInsensitive) == 0)
            total += Imp(MSFlexGrid1.TextMatrix(f, 1)) * Imp(MSFlexGrid1.TextMatrix(f, 2));
    return total;
}

Importe CierreCaja::ObtieneCambio3(Importe Denominacion) const
{
    // The count typed for one cash denomination. The comparison is made on amounts, so differently
    // written texts of one value match; zero is returned when the cash account has no such row.
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        if (MSFlexGrid1.TextMatrix(f, 4).trimmed().compare(CuentaEfectivo.trimmed(), Qt::CaseInsensitive) == 0
            && Imp(MSFlexGrid1.TextMatrix(f, 1)) == Denominacion)
            return Imp(MSFlexGrid1.TextMatrix(f, 2));
    return Importe();
}

double CierreCaja::SumaFilas(long MenosCual) const
{
    // A plain sum of column 2 over the rows of all accounts, leaving out the row MenosCual. The
    // caption row is not part of the loop, so passing 0 leaves out nothing.
    double s = 0;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        if (f != MenosCual)
            s += FuncionesGenerales::TextoADoble(MSFlexGrid1.TextMatrix(f, 2));
    return s;
}

// --- change left ------------------------------------------------------------------------

void CierreCaja::Totaliza() { TxtTotal = Fmt(ObtieneCambioFin()); }

QString CierreCaja::ObtieneCambio(Importe Denominacion, const QString& Cuenta)
{
    // The change left by an earlier confirmation of this closing; "0" when no row was stored.
    return FiguraBillete(Denominacion, Cuenta, [](const auto& campo) { return Imp(campo("CambioFinal")).TextoPlano(); });
}

QString CierreCaja::ObtieneInicial(Importe Denominacion)
{
    // The change the register started with, which is looked up under the cash account.
    return FiguraBillete(Denominacion, CuentaEfectivo,
                         [](const auto& campo) { return Imp(campo("CambioInicial")).TextoPlano(); });
}

QString CierreCaja::ObtieneCambio2(Importe Denominacion) const
{
    // Boxes without a denomination are passed over, so that a blank one is not taken for the
    // denomination asked for. The first box that matches gives its text as typed, and "0" means
    // that no change of that denomination stays.
    for (int i = 0; i < kCajasCambio; ++i)
        if (!TxtBilletes[static_cast<size_t>(i)].trimmed().isEmpty() && Imp(TxtBilletes[static_cast<size_t>(i)]) == Denominacion)
            return TxtCantidad[static_cast<size_t>(i)];
    return QStringLiteral("0");
}

Importe CierreCaja::ObtieneCambioFin() const
{
    // Five notes of 100 and four of 50 left in the register give 700. Expected to change together
    // with the boxes, so Totaliza puts it into TxtTotal.
    Importe total;
    for (int i = 0; i < kCajasCambio; ++i)
        total += Imp(TxtBilletes[static_cast<size_t>(i)]) * Imp(TxtCantidad[static_cast<size_t>(i)]);
    return total;
}

// --- buttons ------------------------------------------------------------------------------

void CierreCaja::CmdCierreZ_Click() { Rt_PrnFiscalH::CierreZFiscal(lNroCierre); }

void CierreCaja::CmdCierreX_Click() { Rt_PrnFiscalH::CierreXFiscal(lNroCierre); }

void CierreCaja::SaleDePaginaCierre()
{
    bHayError = false;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CIERRECAJA WHERE IDCIERRE = ") + QString::number(lNroCierre), rs,
                       &db_.gCnn);
    // The question is asked just when the sheet was read and counts no Z report; a missing sheet
    // or a failed read lets the operator leave the page without it.
    const bool sinZ = rs.State() != 0 && !rs.EOF() && Imp(rs.Value(QStringLiteral("CANTIDADZ"))).EsCero();
    db_.gCnn.errors().Clear();
    if (sinZ
        && ui::MsgBox(QStringLiteral("Aun no se realizó el cierre Z, Desdea realizarlo ahora???"), ui::vbYesNo + ui::vbQuestion,
                      QStringLiteral("Atencion"))
            == ui::vbYes)
        CmdCierreZ_Click();
}

void CierreCaja::CmdPlanilla_Click()
{
    adodb::Recordset rs;
    // Asks the database instead of trusting CierrePendiente, since the printed sheet is built from
    // the stored rows and those are complete only after the closing.
    db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja where idcierre = ") + QString::number(lNroCierre)
                           + QStringLiteral(" and not fechacierre is null"),
                       rs, &db_.gCnn);
    const bool cerrado = rs.State() != 0 && !rs.EOF();
    db_.gCnn.errors().Clear();
    if (!cerrado) {
        ui::MsgBox(QStringLiteral("Debe realizar el cierre antes de imprimir la planilla"), ui::vbOKOnly);
        return;
    }
    auto& motor = platform::report::MotorReportes();
    motor.Destino = motor.DestinoPantalla();
    // The selection text restricts the report to this closing; the report opens its own connection
    // from the ODBC string it is handed, so it sees committed data.
    motor.ImprimeReporte(printing::NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString(), nullptr, QString()), {QString()},
                         QStringLiteral(" {V_MV_CIERRECAJA.IDCIERRE}= ") + QString::number(lNroCierre),
                         startup::ctx().gCadenaODBC);
}

void CierreCaja::CmdSalida_Click()
{
    if (AbreSalidaCaja)
        AbreSalidaCaja(Fecha);
    // Read again because the window just opened may have posted an expense on the date.
    CargaGastos();
}

void CierreCaja::CmdModificar_Click(int fila)
{
    const QString cobranza = MSFlexGrid2.TextMatrix(fila, 2);
    // The caption row and any cell without the underscore give -1, which ends in the message below
    // and not in a voucher key cut from the wrong text.
    const qsizetype p = fila >= 1 ? cobranza.indexOf(QLatin1Char('_')) : -1;
    if (p < 0) {
        ui::MsgBox(QStringLiteral("Seleccione un movimiento a modificar!"), ui::vbOKOnly);
        return;
    }
    // The key is cut by fixed lengths after the underscore: "CB_000100001234X" gives type "CB",
    // branch "0001", number "00001234" and letter "X".
    if (AbreCorreccion)
        AbreCorreccion(cobranza.left(p), cobranza.mid(p + 1, 4), cobranza.mid(p + 5, 8), cobranza.mid(p + 13, 1));
    // Both card grids are read again, because a correction can change the list and the totals per
    // card alike.
    cargarTarjetas();
    CargarResumenTarjetas();
}

QString CierreCaja::ParametroProgramas() const
{
    const auto& c = startup::ctx();
    // Business unit, register and operating date, parted by "|" after a fixed marker. Fecha is
    // passed as it was typed, without trimming or checking.
    return QStringLiteral("@DESDECOMANDA") + c.gUNegocio.trimmed() + QLatin1Char('|') + c.gIdCaja.trimmed()
        + QLatin1Char('|') + Fecha;
}

// --- the close --------------------------------------------------------------------------------

bool CierreCaja::MesasAbiertas(const QString& QueFecha, bool ValidaMayoraCero)
{
    // A date that cannot be read gives false, the same answer as a date without open accounts.
    // PreguntasCierreDiario has already validated the date when it asks.
    const QDate d = FuncionesGenerales::LeeFecha(QueFecha.trimmed()).date();
    if (!d.isValid())
        return false;
    adodb::Recordset rs;
    // With ValidaMayoraCero an account counts when it is unpaid, its total is above zero and its
    // state is not 'L', so an open table with nothing on it does not block the closing. Without it
    // the total is ignored, and state 'A' is enough even if the account is marked as paid.
    db_.AbrirRecordset(QStringLiteral("Select * from v_mv_comanda where ") + CondicionDia(QStringLiteral("FhOperativa"), d)
                           + (ValidaMayoraCero
                                  ? QStringLiteral(" and ((Estado = 'A' And (cobrado=0 or cobrado is null) and total > 0) or "
                                                   "(Estado <> 'L' AND ((cobrado=0 or cobrado is null) and total > 0)))")
                                  : QStringLiteral(" and (Estado = 'A' or (Estado <> 'L' AND (cobrado=0 or cobrado is null)))")),
                       rs, &db_.gCnn);
    const bool hay = rs.State() != 0 && !rs.EOF();
    db_.gCnn.errors().Clear();
    return hay;
}

// True means that the closing must stop, and motivo says why. A read that fails returns true as
// well, so that unknown vouchers are not taken for none; in that case claves stays empty, which is
// how the caller tells it from a real list.
bool CierreCaja::PendientesDeImpresion(QString& motivo, QStringList* claves)
{
    motivo.clear();
    if (claves)
        claves->clear();
    adodb::Recordset rs;
    // Selects vouchers marked as awaiting their print that are not annulled. ANULADA may be null,
    // and a null compared with 0 would drop the row, so both cases are written out.
    if (!rs.Open(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE PENDIENTEFISCAL = 1 AND (ANULADA IS NULL OR "
                                "ANULADA = 0) AND IDCOMPLEMENTO = 0 AND ")
                     + Dia(QStringLiteral("FECHA")) + QStringLiteral(" ORDER BY ID"),
                 &db_.gCnn)
             .ok()
        || rs.State() != adodb::adStateOpen) {
        const QString error = db_.gCnn.errors().Count() ? db_.gCnn.errors().Item(0).Description : QString();
        motivo = QStringLiteral("No se pudieron leer los comprobantes fiscales pendientes de impresion de la fecha ")
            + Fecha + QStringLiteral(": no se realizó el cierre.") + (error.isEmpty() ? QString() : Crlf(1) + error);
        return true;
    }
    QStringList leidos;
    // Each key is "type|number"; the callers split it at the bar. The list is read to its end and
    // closed before QuienLoRetiene uses the same connection.
    for (; !rs.EOF(); rs.MoveNext())
        leidos << FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed() + QLatin1Char('|')
                + FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    rs.Close();
    if (leidos.isEmpty())
        return false;
    // Each is named, with the station that still runs and holds it.
    QStringList nombres;
    for (const QString& clave : leidos) {
        const QString tc = clave.section(QLatin1Char('|'), 0, 0), id = clave.section(QLatin1Char('|'), 1);
        bool fallo = false;
        const generation::Tenencia t = generation::QuienLoRetiene(db_, tc, id, &fallo);
        // The number is laid out for reading: "000100001234A" is shown as 0001-00001234 A. The
        // holder follows when a station has the voucher, a note when that could not be found out,
        // and nothing when nobody holds it.
        nombres << tc + QLatin1Char(' ') + id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char(' ') + id.mid(12, 1)
                + (fallo      ? QStringLiteral(" (no pudo saberse si otra estacion lo tiene a cargo)")
                   : !t.Activa ? QString()
                               : QStringLiteral(" (") + generation::DescribeTenencia(t) + QLatin1Char(')'));
    }
    // Handed over just on this path, so a caller that gets a non-empty list knows that each entry
    // is a voucher that was really read.
    if (claves)
        *claves = leidos;
    motivo = QStringLiteral("La fecha operativa ") + Fecha
        + QStringLiteral(" tiene comprobantes fiscales grabados que el controlador fiscal no llegó a imprimir:") + Crlf(1)
        + nombres.join(Crlf(1)) + Crlf(2) + QStringLiteral("No se puede realizar el cierre")
        + Crlf(2)
        + QStringLiteral("Imprímalos desde una estación con su controlador fiscal (los imprime al iniciar), o anúlelos o "
                         "déjelos como impresos según el diario de su controlador fiscal, "
                         "y vuelva a intentarlo");
    return true;
}

bool CierreCaja::PreguntasCierreDiario()
{
    // A fiscal voucher stored and not printed still belongs to the day
    // that the printer has not closed. One that no running station holds
    // (its printer may be gone for good) is offered to be settled from its
    // printer's journal: annulled when the operator confirms it was not
    // printed, given as printed when the journal shows its number and total.
    if (QString motivo; !DiaCerrable(motivo)) {
        // The day itself is checked before any voucher is offered for settling: nothing should be
        // annulled or marked for a day that cannot be closed anyway.
        ui::MsgBox(motivo, ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        return false;
    }
    QStringList claves;
    if (QString motivo; PendientesDeImpresion(motivo, &claves)) {
        for (const QString& clave : claves) {
            QString mensaje;
            const QString tc = clave.section(QLatin1Char('|'), 0, 0), id = clave.section(QLatin1Char('|'), 1);
            // Each voucher is settled on its own, and a failure on one does not stop the offers
            // for the rest; whether the closing may go on is decided by the second read below.
            switch (generation::OfreceAnularNoImpreso(db_, tc, id, mensaje)) {
            case generation::Ofrecimiento::Anulado:
            case generation::Ofrecimiento::Impreso:
                ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Usuario"));
                break;
            // Another station settled it meanwhile: who, and how.
            case generation::Ofrecimiento::NoCorresponde:
                ui::MsgBox(QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id.left(4) + QLatin1Char('-')
                               + id.mid(4, 8) + QLatin1Char(' ') + id.mid(12, 1)
                               + QStringLiteral(" no se cambio desde esta estacion: ") + mensaje,
                           ui::vbInformation, QStringLiteral("Aviso al Usuario"));
                break;
            case generation::Ofrecimiento::FechaCerrada:
            case generation::Ofrecimiento::Fallo:
                ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al Usuario"));
                break;
            // The refusal below names what still stands, and who holds it.
            case generation::Ofrecimiento::Declinado:
            case generation::Ofrecimiento::Retenido:
                break;
            }
        }
        // After the offers the database is asked again, and whatever is still waiting refuses the
        // closing with a fresh text. An empty list means that the first read failed, so its reason
        // is shown without a second attempt.
        if (claves.isEmpty() || PendientesDeImpresion(motivo)) {
            ui::MsgBox(motivo, ui::vbInformation, QStringLiteral("Aviso al Usuario"));
            return false;
        }
    }
    // Called with true, so accounts with a zero total do not hold up the day.
    if (MesasAbiertas(Fecha, true)) {
        ui::MsgBox(QStringLiteral("Todavía hay mesas que se encuentran sin cobrar.") + Crlf(1)
                       + QStringLiteral("No se puede realizar el cierre") + Crlf(2)
                       + QStringLiteral("Compruebe que todas las mesas esten cobradas y vuelva a intentarlo"),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        return false;
    }
    adodb::Recordset rs;
    // One room order is enough to show that the date was used, hence the TOP 1. When there is none
    // the operator may have the wrong date, so the warning has No as its default button.
    db_.AbrirRecordset(QStringLiteral("select top 1 * from v_mv_cpte where ") + Dia(QStringLiteral("fecha"))
                           + QStringLiteral(" and tc = 'PE'"),
                       rs, &db_.gCnn);
    const bool conMovimientos = rs.State() != 0 && !rs.EOF();
    db_.gCnn.errors().Clear();
    if (!conMovimientos
        && ui::MsgBox(Crlf(3) + QStringLiteral("La fecha que intenta cerrar no tiene movimientos registrados") + Crlf(3)
                          + QStringLiteral("Esta seguro de cerrar la fecha ") + Fecha + QStringLiteral(" ???") + Crlf(3),
                      ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion, QStringLiteral("Atencion"))
            != ui::vbYes)
        return false;
    // Compared with the server's date, so a station with a wrong clock does not raise or hide the
    // warning. Closing a day equal to or before the server's asks nothing here.
    if (ModGlobal::FechaServidor(db_).date() < Dia()
        && ui::MsgBox(Crlf(3) + QStringLiteral("La fecha que intenta cerrar es mayor a la fecha actual") + Crlf(4)
                          + QStringLiteral("Esta seguro de cerrar la fecha ") + Fecha + QStringLiteral(" ???") + Crlf(3),
                      ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion, QStringLiteral("Atencion"))
            != ui::vbYes)
        return false;
    // Reached when nothing refused the day; this last answer alone decides the result. All
    // questions are asked before the transaction begins, so no lock is held while the operator
    // thinks.
    return ui::MsgBox(Crlf(1) + QStringLiteral("Al cerrar el turno no podrá ingresar más movimientos para la fecha operativa: ")
                          + Fecha + Crlf(1) + QStringLiteral("¿Confirma?") + Crlf(5),
                      ui::vbYesNo + ui::vbQuestion, QStringLiteral("Atención"))
        == ui::vbYes;
}

TotalesDia CierreCaja::TotalesDiarios()
{
    TotalesDia t;
    // Debits add and credits subtract, so a query on it returns a net balance: a debit of 500 and
    // a credit of 120 give 380.
    const QString S = QStringLiteral("SELECT SUM(Importe * CASE WHEN [debe-haber] = 'D' THEN 1 ELSE -1 END) AS saldo FROM ");
    const QString caja = QStringLiteral(" AND IdCajas = ") + Lit(Caja());
    const QString dia = Dia(QStringLiteral("fecha"));
    // The transfer entries of a closing carry "TRANSF:" and its number as their origin, and the
    // first seven characters identify them. The null test is needed because a comparison with null
    // is not true in SQL and would drop ordinary movements.
    const QString noTransf = QStringLiteral(" AND (CPTE_ORIGEN IS NULL OR SUBSTRING(CPTE_ORIGEN,1,7) <> 'TRANSF:')");
    t.Venta = Suma(S + QStringLiteral("LibroIvaVentas WHERE ") + dia + caja);
    // Takes one row per entry, the one with secuencia 1: adding both sides of a balanced entry
    // would come to zero.
    t.VentaProf = Suma(S + QStringLiteral("mv_asientos WHERE ") + dia + QStringLiteral(" AND (tc = 'FP' OR tc = 'NCFP') AND secuencia = 1")
                       + caja);
    t.Cob = Suma(S + QStringLiteral("v_cobranzasporusuario WHERE ") + dia + QStringLiteral(" AND (tc = 'CB' OR tc = 'CBCT')") + caja);
    t.CobProf = Suma(S + QStringLiteral("v_cobranzasporusuario WHERE ") + dia + QStringLiteral(" AND tc = 'CBFP'") + caja);
    // Other cash income of the date, of every register (sales and
    // collections aside).
    t.TotalOtrosIngresos = Suma(QStringLiteral("SELECT SUM(importe) AS saldo FROM MV_ASIENTOS WHERE CUENTA = ") + Lit(CuentaEfectivo)
                                + QStringLiteral(" AND [DEBE-HABER] = 'D' AND ") + dia
                                + QStringLiteral(" AND NOT tc IN ('CB  ','CBCT','CBFP','TK  ','TKFC','FC  ')"));
    // The net of the expense account: what is credited back to it during the day lowers the
    // figure.
    t.Gastos = Suma(S + QStringLiteral("mv_asientos WHERE ") + dia + QStringLiteral(" AND cuenta = ")
                    + Lit(CuentaEgreso) + caja);
    // The net of the cash account for this register, without transfers; together with the opening
    // change it is the cash that should be in the drawer.
    t.Efectivo = Suma(S + QStringLiteral("MV_ASIENTOS WHERE CUENTA = ") + Lit(CuentaEfectivo) + QStringLiteral(" AND IMPORTE > 0")
                      + noTransf + QStringLiteral(" AND ") + dia + caja);
    // The common part of the two sums below: movements on accounts that are a means of payment.
    // One sum then takes the cards and the other everything that is neither card nor cash, so no
    // amount falls in both.
    const QString medios = QStringLiteral("MV_ASIENTOS INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO WHERE NOT "
                                          "(MedioDePago IS NULL) AND MedioDePago <> '' AND IMPORTE > 0")
        + noTransf + QStringLiteral(" AND ") + dia;
    t.Tarjetas = Suma(S + medios + QStringLiteral(" AND MedioDePago = 'TJ'") + caja);
    t.TotalOtros = Suma(S + medios + QStringLiteral(" AND CUENTA <> ") + Lit(CuentaEfectivo)
                        + QStringLiteral(" AND MedioDePago <> 'TJ'") + caja);
    // Comes from the count the cashier typed in the grid, while the figures above come from the
    // database.
    t.TotalEfectivoInformado = ObtieneCambioEfectivo();
    {
        adodb::Recordset rs;
        // The opening change is taken from the banknote rows of this sheet. EscribeCierre replaces
        // those rows later, so this read has to come before its statements run.
        db_.AbrirRecordset(QStringLiteral("Select * from v_mv_cierreCaja00 where idcierre = ") + QString::number(lNroCierre), rs,
                           &db_.gCnn);
        for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext())
            t.CambioInicio += Imp(rs.Value(QStringLiteral("CambioInicial"))) * Imp(rs.Value(QStringLiteral("Denominacion")));
        db_.gCnn.errors().Clear();
    }
    t.CambioFin = ObtieneCambioFin();
    // Expected cash: the change at the start plus the cash movements of the
    // day. The cash movements already carry the expenses paid in cash (their
    // credit lines), so the expense account is not taken out a second time.
    t.DifCaja = t.TotalEfectivoInformado - (t.Efectivo + t.CambioInicio);
    return t;
}

bool CierreCaja::EnTransaccion(const std::function<bool(QStringList&)>& arma, const QString& que, QString& error,
                               long& nativo)
{
    return EnTransaccion(std::vector<std::function<bool(QStringList&)>>{arma}, que, error, nativo);
}

// Runs each phase in turn: the phase fills a list of statements, the list is executed, and then
// the next phase starts. A false phase, a failed statement or an entry in the connection's error
// list rolls everything back. True is returned just when the commit was confirmed.
bool CierreCaja::EnTransaccion(const std::vector<std::function<bool(QStringList&)>>& fases, const QString& que,
                               QString& error, long& nativo)
{
    adodb::Connection& cn = db_.gCnn;
    error.clear();
    nativo = 0;
    // A step that failed says why itself; otherwise the engine's error does.
    auto falla = [&] {
        // The engine's error is copied before the rollback, because the list is emptied
        // afterwards. A text the phase gave is kept, while the engine's number is passed on in
        // either case, so a caller can still recognise a duplicate key.
        if (cn.errors().Count() > 0) {
            if (error.isEmpty())
                error = cn.errors().Item(0).Description;
            nativo = cn.errors().Item(0).NativeError;
        }
        if (error.isEmpty())
            error = QStringLiteral("No se pudo grabar.");
        cn.errors().Clear();
        // The server may already have ended the transaction itself, and then this statement raises
        // an error of its own; the list is emptied again so that it does not stay behind.
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
        return false;
    };
    auto ejecuta = [&](const QStringList& sentencias) {
        // Blank statements are skipped, since a step may hand over an empty one. The error list is
        // tested besides the result, and the first failure stops the rest.
        for (const QString& s : sentencias)
            if (!s.trimmed().isEmpty() && (!cn.Execute(s).ok() || cn.errors().Count() > 0))
                return false;
        return true;
    };
    // What an earlier query left in the list would otherwise be counted as a failure of the first
    // phase.
    cn.errors().Clear();
    // Nothing has been opened yet when this fails, so it returns directly and does not go through
    // the rollback.
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
        error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("BEGIN TRANSACTION");
        cn.errors().Clear();
        return false;
    }
    // Each phase reads what the phases before it wrote.
    for (const auto& arma : fases) {
        QStringList sentencias;
        if (!arma(sentencias) || cn.errors().Count() > 0 || !ejecuta(sentencias))
            return falla();
    }
    // The mark is written as the last statement inside the transaction, so it is stored or lost
    // together with the work. ConfirmaGrabacion gets the same mark to tell how the transaction
    // ended.
    const database::MarcaDeGrabacion marca(que);
    if (!ejecuta({marca.Sentencia()}))
        return falla();
    const database::Confirmacion c = database::ConfirmaGrabacion(db_, marca);
    if (c == database::Confirmacion::Rechazada)
        return falla();
    if (c == database::Confirmacion::Grabada)
        return true;
    // Neither stored nor refused for certain: no rollback is sent, and the text says what is
    // known. nativo is set to 0 so that ActualizarTransferencia does not mistake the case for a
    // duplicate key and stay silent.
    error = database::MensajeTrasPerdida(c, que);
    nativo = 0;
    return false;
}

long CierreCaja::HojaDelDia()
{
    // Returns the sheet's number, 0 when the date has none and -1 when the read failed. If there
    // were several, the lowest number is used. Inside a transaction the caller relies on the
    // date's lock to keep the answer valid.
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE IDCAJA = ") + Lit(Caja())
                           + QStringLiteral(" AND ") + Dia(QStringLiteral("FECHAOPERATIVA")) + QStringLiteral(" ORDER BY IDCIERRE"),
                       rs, &db_.gCnn);
    if (rs.State() == 0)
        return -1;
    return rs.EOF() ? 0 : static_cast<long>(rs.Value(0L).toLongLong());
}

// Queues the statements of the closing in s and executes none of them; the reads made here
// therefore still see the banknote rows that the queued deletes will remove. It needs the figures
// already calculated, and returns false when the sheet is missing or a read fails.
bool CierreCaja::EscribeCierre(QStringList& s, const TotalesDia& t, QString& cerrada)
{
    const QString caja = Caja();
    const QString fecha = FuncionesGenerales::FechaSQL(Dia());
    // The server's time is asked once and used for the day's state row and the closing row, so
    // both carry the same moment.
    const QString ahora = FuncionesGenerales::FechaSQL(ModGlobal::FechaServidor(db_));
    cerrada = ahora;
    // The register's sheet of the date, read inside the transaction: the
    // closing is written on the number its opening took.
    const long numero = HojaDelDia();
    if (numero <= 0)
        return false;
    // Set already here because ArmaTransferencia, a later phase, reads and writes under this
    // number; GrabaCierre puts the old one back if the transaction fails.
    lNroCierre = numero;
    const QString n = QString::number(numero);

    // The daily close: the date's state row closed.
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM V_MV_COMANDACAB WHERE ") + Dia(QStringLiteral("FECHA")), rs,
                           &db_.gCnn);
        if (rs.State() == 0)
            return false;
        // The date's closing user and time are those of its first closing:
        // a second register closing the same date leaves them (each
        // register's own are in its closing row below).
        if (!rs.EOF())
            s << QStringLiteral("UPDATE V_MV_COMANDACAB SET Cerrada=1, Usuario=") + Lit(Usuario)
                    + QStringLiteral(", FechaHora=") + ahora + QStringLiteral(" WHERE ") + Dia(QStringLiteral("FECHA"))
                    + QStringLiteral(" AND (CERRADA IS NULL OR CERRADA = 0)");
        else
            s << QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA,CERRADA,USUARIO,FECHAHORA) VALUES(") + fecha
                    + QStringLiteral(",1,") + Lit(Usuario) + QLatin1Char(',') + ahora + QLatin1Char(')');
    }

    // The closing row: its opening time, entry keys and fiscal report counts stay.
    const QList<std::pair<QString, QString>> totales = {
        {QStringLiteral("TotalVenta"), t.Venta.TextoPlano()},
        {QStringLiteral("TotalProforma"), t.VentaProf.TextoPlano()},
        {QStringLiteral("TotalCob"), t.Cob.TextoPlano()},
        {QStringLiteral("TotalCobP"), t.CobProf.TextoPlano()},
        {QStringLiteral("TotalOtrosIngresos"), t.TotalOtrosIngresos.TextoPlano()},
        {QStringLiteral("TotalGastos"), t.Gastos.TextoPlano()},
        {QStringLiteral("TotalTarjetas"), t.Tarjetas.TextoPlano()},
        {QStringLiteral("TotalEfectivo"), t.Efectivo.TextoPlano()},
        {QStringLiteral("TotalEfectivoInformado"), t.TotalEfectivoInformado.TextoPlano()},
        {QStringLiteral("TotalOtros"), t.TotalOtros.TextoPlano()},
        {QStringLiteral("CambioInicial"), t.CambioInicio.TextoPlano()},
        {QStringLiteral("CambioFinal"), t.CambioFin.TextoPlano()},
        {QStringLiteral("DifCaja"), t.DifCaja.TextoPlano()},
    };
    // The sheet is updated in place, so columns that are not named here keep what the opening and
    // the fiscal reports wrote.
    QList<std::pair<QString, QString>> campos = {{QStringLiteral("Usuario"), Lit(Usuario)},
                                                 {QStringLiteral("FechaOperativa"), fecha},
                                                 {QStringLiteral("FechaCierre"), ahora},
                                                 {QStringLiteral("Unegocio"), Lit(FuncionesGenerales::FormateaClave(UNegocio.trimmed(), 4))},
                                                 {QStringLiteral("IdCaja"), Lit(caja)}};
    campos += totales;
    QStringList asignaciones;
    for (const auto& [k, v] : campos)
        asignaciones << k + QStringLiteral(" = ") + v;
    // Both the number and the register are in the condition, so the closing cannot overwrite the
    // sheet of another register.
    s << QStringLiteral("UPDATE V_MV_CIERRECAJA SET ") + asignaciones.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE IDCIERRE = ") + n + QStringLiteral(" AND IDCAJA = ") + Lit(caja);

    // The banknote rows: the change at the opening is read before they are replaced.
    QStringList billetes;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        const QString cuenta = MSFlexGrid1.TextMatrix(f, 4).trimmed();
        // A row without an account code has nothing to be stored under.
        if (cuenta.isEmpty())
            continue;
        const QString den = MSFlexGrid1.TextMatrix(f, 1).trimmed();
        const QString cant = MSFlexGrid1.TextMatrix(f, 2).trimmed();
        QString fila;
        if (den.compare(QLatin1String("(sumar)"), Qt::CaseInsensitive) != 0) {
            const Importe d = Imp(den);
            // Three notes of 100 are stored as count 3 and value 300. The change left comes from
            // the boxes on the page, and the opening change from the row this one replaces, so it
            // survives a second closing.
            fila = QStringList{n, Lit(cuenta), d.TextoPlano(), Imp(cant).TextoPlano(), (Imp(cant) * d).TextoPlano(),
                               Imp(ObtieneCambio2(d)).TextoPlano(), Imp(ObtieneInicial(d)).TextoPlano(), QStringLiteral("1")}
                       .join(QLatin1Char(','));
        } else {
            // An amount row has no notes to count: denomination and count are stored as 0 and the
            // typed amount goes to Valor, the place where ObtieneCantidad looks for it.
            fila = QStringList{n, Lit(cuenta), QStringLiteral("0"), QStringLiteral("0"), Imp(cant).TextoPlano(),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}
                       .join(QLatin1Char(','));
        }
        billetes << QStringLiteral("INSERT INTO V_MV_CIERRECAJA00 (IdCierre, CuentaMoneda, Denominacion, Cantidad, Valor, "
                                   "CambioFinal, CambioInicial, Cotizacion) VALUES (")
                + fila + QLatin1Char(')');
    }
    if (db_.gCnn.errors().Count() > 0)
        return false;
    // The deletes go into the list before the inserts. Confirming a closed sheet again then
    // replaces its detail rows and does not add a second set.
    for (const char* tabla : {"V_MV_CIERRECAJA00", "V_MV_CIERRECAJA01", "V_MV_CIERRECAJA02"})
        s << QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + QStringLiteral(" WHERE IDCIERRE = ") + n;
    s += billetes;
    for (const auto& [tipo, texto] : {std::pair{QStringLiteral("Tarjetas"), TxtMensaje}, std::pair{QStringLiteral("Gastos"), TxtMensajeGs}})
        if (!texto.trimmed().isEmpty())
            s << QStringLiteral("INSERT INTO V_MV_CIERRECAJA01 (IdCierre, TipoMensaje, Mensaje) VALUES (") + n + QLatin1Char(',')
                    + Lit(tipo) + QLatin1Char(',') + Lit(texto) + QLatin1Char(')');

    // The balances to transfer: the change left stays in the register.
    const Importe cambio = Imp(TxtTotal);
    {
        adodb::Recordset rs;
        // Reads the day's balances per account for this register. It depends on the first phase of
        // GrabaCierre having removed the earlier transfer entries, which would otherwise lower
        // these balances.
        db_.AbrirRecordset(QStringLiteral("SELECT CUENTA, IDCAJAS, DESCRIPCION, SUM(PROF) AS PROF, SUM(BCO) AS BCO, MONEDA, "
                                          "COTIZACION FROM VT_CONSOLIDADO_CAJA02 WHERE ")
                               + Dia(QStringLiteral("fecha")) + QStringLiteral(" AND IDCAJAS = ") + Lit(caja)
                               + QStringLiteral(" GROUP BY CUENTA, IDCAJAS, DESCRIPCION, MONEDA, COTIZACION ORDER BY CUENTA"),
                           rs, &db_.gCnn);
        if (rs.State() == 0)
            return false;
        for (; !rs.EOF(); rs.MoveNext()) {
            const QString cuenta = rs.Text(QStringLiteral("CUENTA"));
            const Importe prof = Imp(rs.Value(QStringLiteral("PROF"))), bco = Imp(rs.Value(QStringLiteral("BCO")));
            Importe P = prof, B = bco;
            if (cuenta.compare(CuentaEfectivo, Qt::CaseInsensitive) == 0) {
                // The change stays in the register, so it is taken out of the cash before the
                // transfer: first from the PROF balance and then, for what is still missing, from
                // BCO.
                Importe R = cambio;
                // With a change of 700, a PROF balance of 500 and a BCO balance of 1000, nothing
                // of PROF moves and 200 of the change remain to be covered.
                if (P <= R) { R -= P; P = Importe(); } else { P -= R; R = Importe(); }
                // In the same example the remaining 200 come out of BCO, so 800 of it move.
                if (B <= R) { R -= B; B = Importe(); } else { B -= R; R = Importe(); }
            }
            // Importe and ImporteP keep the full balances, while Transferencia and TransferenciaP
            // hold what is left to move after the change. The type 'MP' is what ArmaTransferencia
            // selects by.
            s << QStringLiteral("INSERT INTO V_MV_CIERRECAJA02 (IdCierre, Cuenta, Importe, ImporteP, Tipo, Moneda, Cotizacion, "
                                "Transferencia, TransferenciaP) VALUES (")
                    + QStringList{n, Lit(cuenta), bco.TextoPlano(), prof.TextoPlano(), QStringLiteral("'MP'"),
                                  Lit(rs.Text(QStringLiteral("MONEDA"))), Imp(rs.Value(QStringLiteral("COTIZACION"))).TextoPlano(),
                                  B.TextoPlano(), P.TextoPlano()}
                          .join(QLatin1Char(','))
                    + QLatin1Char(')');
        }
    }
    // The expenses of the day.
    {
        adodb::Recordset rs;
        // Stored as type 'GS' for the record of the closing; ArmaTransferencia does not pick up
        // that type, so expenses are not transferred.
        db_.AbrirRecordset(QStringLiteral("SELECT CUENTA, SUM(IMPORTE) AS IMPORTE, MONEDA, COTIZACION FROM MV_ASIENTOS WHERE ")
                               + Dia(QStringLiteral("fecha")) + QStringLiteral(" AND IDCAJAS = ") + Lit(caja)
                               + QStringLiteral(" AND CUENTA = ") + Lit(CuentaEgreso)
                               + QStringLiteral(" AND [DEBE-HABER] = 'D' GROUP BY CUENTA, MONEDA, COTIZACION"),
                           rs, &db_.gCnn);
        if (rs.State() == 0)
            return false;
        for (; !rs.EOF(); rs.MoveNext())
            s << QStringLiteral("INSERT INTO V_MV_CIERRECAJA02 (IdCierre, Cuenta, Importe, Tipo, Moneda, Cotizacion) VALUES (")
                    + QStringList{n, Lit(rs.Text(QStringLiteral("CUENTA"))), Imp(rs.Value(QStringLiteral("IMPORTE"))).TextoPlano(),
                                  QStringLiteral("'GS'"), Lit(rs.Text(QStringLiteral("MONEDA"))),
                                  Imp(rs.Value(QStringLiteral("COTIZACION"))).TextoPlano()}
                          .join(QLatin1Char(','))
                    + QLatin1Char(')');
    }
    return db_.gCnn.errors().Count() == 0;
}

bool CierreCaja::GrabaCierre(QString& error)
{
    // Refused before the transaction: the range check may ask about its
    // settings, and no question waits inside a transaction.
    if (!DiaCerrable(error))
        return false;
    // EscribeCierre overwrites lNroCierre inside the transaction, so the value is kept to restore
    // the page after a failure.
    const long previo = lNroCierre;
    long nativo = 0;
    // The date is locked alone before the day's figures are read: the
    // closing waits for the postings that hold it; a posting onto it either
    // committed before (and is counted) or waits for the closing and then
    // finds the date closed.
    QString cerrada;
    // The transfer entries an earlier confirmation of this closing posted go
    // first: the balances to transfer are read from the day's movements,
    // which they would otherwise take out again.
    const auto borraTransferencias = [&](QStringList& s) {
        // This lock comes before any read of the phases. It is held by the transaction, so the
        // figures read later still belong to a day nobody else is posting to.
        if (!ast::BloqueaFechaOperativa(db_, Dia()))
            return false;
        // Read from the database and not from lNroCierre, which is not set to the sheet's number
        // until the next phase. No sheet means nothing to delete here; the next phase refuses that
        // case.
        const long hoja = HojaDelDia();
        if (hoja < 0)
            return false;
        if (hoja > 0)
            for (const bool kindP : {false, true})
                if (!BorraTransferencia(hoja, kindP, s))
                    return false;
        return true;
    };
    // The date is locked alone before the day's figures are read: the
    // closing waits for the postings that hold it; a posting onto it either
    // committed before (and is counted) or waits for the closing and then
    // finds the date closed.
    const auto escribe = [&](QStringList& s) {
        // Under the date's lock: a fiscal voucher another station stored on
        // the date meanwhile, still waiting for its print, stops the closing.
        if (QString motivo; PendientesDeImpresion(motivo)) {
            error = motivo;
            return false;
        }
        // Has to be calculated inside the transaction, after the deletes have run. The member
        // keeps the figures that were written, so they can be consulted after the closing.
        Totales = TotalesDiarios();
        return db_.gCnn.errors().Count() == 0 && EscribeCierre(s, Totales, cerrada);
    };
    // The balances to transfer leave the register for the transfer register
    // (TPV_CAJADESTINO) in the closing's own transaction: the closing is
    // stored with its transfer or not at all.
    const auto transfiere = [&](const QString& tc) {
        // The type is captured by copy because the phase runs after this helper has returned;
        // error can stay a reference, since GrabaCierre is still active while the phases run.
        return [this, tc, &error](QStringList& s) { return ArmaTransferencia(tc, false, Importe(), s, error); };
    };
    // The order matters: the deletes change the balances that the second phase reads, and that
    // phase stores the rows from which the two transfers take their amounts. Merging phases would
    // make a read run before the statements it depends on.
    if (EnTransaccion({borraTransferencias, escribe, transfiere(QString::fromLatin1(kTransferencia)), transfiere(QString::fromLatin1(kTransferenciaProforma))},
                      QStringLiteral("el cierre de caja"), error, nativo))
        return true;
    lNroCierre = previo;
    return false;
}

// The whole close as the button runs it: counts, questions, change, write, then the printed sheet.
// A false return leaves the page open for correction.
bool CierreCaja::Confirma()
{
    CierreDiarioOk = false;
    bHayError = false;
    // Every count is checked again: a cell left by a click was not.
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        if (!CampoValida(MSFlexGrid1.TextMatrix(f, 2)))
            return false;
    // These refusals and a declined question have already been shown or answered, so bHayError
    // stays false here, unlike after a wrong change or a failed write.
    if (!PreguntasCierreDiario())
        return false;
    if (!CambioCorrecto()) {
        bHayError = true;
        return false;
    }
    // A closing already confirmed is written again.
    if (lNroCierre != 0) {
        adodb::Recordset rs;
        // This message informs and does not stop anything: the closing goes on and replaces the
        // stored figures, with a new close date.
        db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja where idcierre = ") + QString::number(lNroCierre)
                               + QStringLiteral(" and  not fechacierre is null"),
                           rs, &db_.gCnn);
        if (rs.State() != 0 && !rs.EOF())
            ui::MsgBox(QStringLiteral("Esta planilla ya fue cerrada") + Crlf(1) + QStringLiteral("el dia ")
                           + FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("fechacierre"))),
                       ui::vbCritical, QStringLiteral("Aviso al Operador"));
        db_.gCnn.errors().Clear();
    }
    QString error;
    // GrabaCierre has rolled back or says what is known of the outcome, so the text it gives is
    // shown as it is and the closing does not count as done.
    if (!GrabaCierre(error)) {
        ui::MsgBox(error, ui::vbCritical, kAviso);
        bHayError = true;
        return false;
    }
    // Set after the write has been confirmed, so a caller can rely on it whatever the operator
    // answers about printing.
    CierreDiarioOk = true;
    CierrePendiente = false;
    ui::MsgBox(QStringLiteral("Cierre realizado correctamente!!!") + Crlf(1) + QStringLiteral("El sistema se Cerrará!"),
               ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al Usuario"));
    // The closing sheet can be printed only once the closing has its close
    // date, which the confirmation has just written: its last step before
    // the program ends, which the cashier may skip.
    if (ui::MsgBox(QStringLiteral("Desea imprimir la planilla del cierre?"), ui::vbYesNo + ui::vbQuestion,
                   QStringLiteral("Aviso al Usuario"))
        == ui::vbYes)
        CmdPlanilla_Click();
    // Marks that the page has done its work; it is set last, after the offer to print, and not on
    // any of the returns above.
    Terminado = true;
    return true;
}

// --- entries of a closing -------------------------------------------------------------------

namespace {

// The INSERT of one entry row.
QString FilaAsiento(DB_Dll& db, const QDate& fecha, long asiento, int periodo, const QString& tc, const QString& suc,
                    const QString& num, const QString& letra, const QString& tipoReg, const QString& detalle,
                    const QString& origen, int secuencia, Importe cab, const Linea& l, const QString& usuario,
                    const QString& ahora)
{
    auto lit = [&db](const QString& s) { return db.SQLValue(s, QStringLiteral("'")); };
    // Column list and value list are matched by position, 23 of each, so a new column has to be
    // added at the same place in both. ahora is inserted as it comes and must already be an SQL
    // date, while the other texts are quoted here.
    return QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, CabImporte, "
                          "FechaSubdiario, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, "
                          "Moneda, Cotizacion, IdCajas, UNegocio, USUARIO_LOGEADO, Fechahora_Grabacion, Cpte_Origen) VALUES (")
        + QStringList{FuncionesGenerales::FechaSQL(fecha), lit(QString::number(fecha.month())), QString::number(asiento),
                      lit(l.cuenta), QString::number(secuencia), cab.TextoPlano(), FuncionesGenerales::FechaSQL(fecha),
                      lit(l.lado), l.importe.TextoPlano(), lit(QString::number(periodo)), lit(tc), lit(suc), lit(num),
                      lit(letra), lit(tipoReg), lit(detalle), lit(l.moneda), l.cotizacion.TextoPlano(),
                      lit(FuncionesGenerales::FormateaClave(l.caja.trimmed(), 4)),
                      lit(FuncionesGenerales::FormateaClave(l.unegocio.trimmed(), 4)), lit(usuario), ahora, lit(origen)}
              .join(QStringLiteral(", "))
        + QLatin1Char(')');
}

// What an entry says when its voucher number could not be taken under its
// series' lock, or its book could not be read to record it.
QString NumeroNoTomado() { return QStringLiteral("No se pudo tomar el número del comprobante: no se grabó nada."); }
QString NumeroNoRegistrado()
{
    return QStringLiteral("No se pudo registrar el número en el talonario del comprobante: no se grabó nada.");
}

}  // namespace

// Posts the difference of the cash count as a two-row entry against the account in TPV_CUENTADIF,
// and records its key on the sheet. Posting again replaces the earlier entry. The sign of the
// amount chooses the sides.
bool CierreCaja::AsientoAjusteDif(Importe Importe_)
{
    const QString contra = ModGlobal::Cfg(QStringLiteral("TPV_CUENTADIF")).trimmed();
    // Both accounts are needed, as the entry has one row on each; this is checked before the
    // transaction because it shows a message.
    if (CuentaEfectivo.trimmed().isEmpty() || contra.isEmpty()) {
        ui::MsgBox(QStringLiteral("Faltan configurar las cuentas.") + Crlf(1) + QStringLiteral("Imposible realizar el asiento."),
                   ui::vbCritical, QStringLiteral("Atención"));
        bHayError = true;
        return false;
    }
    const QString tc = ModGlobal::Cfg(QStringLiteral("TRUF_TCEGRESO")).trimmed();
    const QString n = QString::number(lNroCierre);
    QString error;
    long nativo = 0;
    QString suc, nro, letra;
    const bool ok = EnTransaccion(
        [&](QStringList& s) {
            // The entry posted earlier for this closing is replaced.
            adodb::Recordset rs;
            db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja where idcierre = ") + n, rs, &db_.gCnn);
            if (rs.State() == 0)
                return false;
            // The sheet remembers the key of its last adjustment. The origin is compared too, so a
            // voucher that has the same key but belongs to something else is left alone.
            if (!rs.EOF() && !rs.Value(QStringLiteral("TcAjuste")).isNull())
                s << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = ") + Lit(rs.Text(QStringLiteral("TcAjuste")))
                        + QStringLiteral(" AND SUCURSAL = ") + Lit(rs.Text(QStringLiteral("SucAjuste")))
                        + QStringLiteral(" AND NUMERO = ") + Lit(rs.Text(QStringLiteral("NroAjuste")))
                        + QStringLiteral(" AND LETRA = ") + Lit(rs.Text(QStringLiteral("LetAjuste")))
                        + QStringLiteral(" AND CPTE_ORIGEN = ") + Lit(n);
            // Voucher and entry numbers with their series locked.
            ast::Numeracion num(db_, talonario_);
            QString t = tc;
            bool modifica = false;
            // The number is taken inside the transaction, so the series stays locked until the
            // entry is stored and two stations cannot use the same one.
            num.Obtener_Nro_Comprobante(t, suc, nro, letra, modifica, true, QString(), UNegocio);
            if (num.Fallo()) {
                error = NumeroNoTomado();
                return false;
            }
            const QDate dia = Dia();
            const int periodo = ModGlobal::ObtienePeriodoEjercicio(db_, dia);
            ast::Asientos asientos(db_);
            const QString tipoReg = asientos.ObtieneTipoRegCont(tc);
            const auto asiento = asientos.ObtieneProximoNroAsiento(QString::number(dia.month()), QString::number(periodo), tipoReg);
            // Without an entry number the phase gives no reason of its own; EnTransaccion then
            // supplies the engine's error or a general text.
            if (!asiento)
                return false;
            // A surplus of 200 debits cash and credits the difference account with 200. A shortage
            // of -50 credits cash and debits the other account with 50. The rows carry the
            // positive amount, and the side carries the direction.
            const QString lado = Importe_ > Importe() ? QStringLiteral("D") : QStringLiteral("H");
            const Importe abs = Importe_ < Importe() ? -Importe_ : Importe_;
            const QString detalle = QStringLiteral("AJUSTE AUTOMATICO POR DIFERENCIA DE CAJA NRO.") + n;
            const QString ahora = FuncionesGenerales::FechaSQL(ModGlobal::FechaServidor(db_));
            const Linea filas[] = {
                {CuentaEfectivo, lado, abs, IdCaja, UNegocio, QStringLiteral("   1"), Importe(1)},
                {contra, lado == QLatin1String("H") ? QStringLiteral("D") : QStringLiteral("H"), abs, IdCaja, UNegocio,
                 QStringLiteral("   1"), Importe(1)},
            };
            int secuencia = 0;
            // The rows are numbered 1 and 2, and both carry the signed amount as the entry's
            // heading figure.
            for (const Linea& l : filas)
                s << FilaAsiento(db_, dia, *asiento, periodo, tc, suc, nro, letra, tipoReg, detalle, n, ++secuencia, Importe_, l,
                                 Usuario, ahora);
            // Writes the new key on the sheet, which is what the delete above will look for next
            // time.
            s << QStringLiteral("UPDATE V_MV_CIERRECAJA SET TCAJUSTE = ") + Lit(tc) + QStringLiteral(", SUCAJUSTE = ") + Lit(suc)
                    + QStringLiteral(", NROAJUSTE = ") + Lit(nro) + QStringLiteral(", LETAJUSTE = ") + Lit(letra)
                    + QStringLiteral(" WHERE IDCIERRE = ") + n;
            const QString sistema = db_.DatosTabla(QStringLiteral("VT_TA_CPTE"), tc, QStringLiteral("SISTEMA"), QStringLiteral("CODIGO"),
                                                   8, QString(), true);
            QString numeracion;
            // The book is given the number after the one just used: 1234 used passes 1235. The
            // statement comes back in numeracion and runs in this same transaction, so a rollback
            // leaves the book untouched.
            num.ActualizaUltimoNroComprobante(t, sistema, suc, QString::number(FuncionesGenerales::TextoALargo(nro) + 1), letra,
                                              true, numeracion, true, false);
            if (num.Fallo()) {
                error = NumeroNoRegistrado();
                return false;
            }
            s << numeracion;
            return true;
        },
        QStringLiteral("el asiento de la diferencia de caja"), error, nativo);
    if (!ok)
        ui::MsgBox(error, ui::vbCritical, kAviso);
    return ok;
}

// Queues the delete of the transfer entry that the sheet remembers; kindP chooses between the two
// sets of key columns, those ending in P and those ending in T. A sheet without a recorded key
// queues nothing and still returns true; false means that the sheet could not be read.
bool CierreCaja::BorraTransferencia(long hoja, bool kindP, QStringList& s)
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja where idcierre = ") + QString::number(hoja), rs,
                       &db_.gCnn);
    if (rs.State() == 0)
        return false;
    const QString p = kindP ? QStringLiteral("P") : QStringLiteral("T");
    if (!rs.EOF() && !rs.Value(QStringLiteral("TC") + p).isNull())
        s << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = ") + Lit(rs.Text(QStringLiteral("TC") + p))
                + QStringLiteral(" AND SUCURSAL = ") + Lit(rs.Text(QStringLiteral("SUC") + p))
                + QStringLiteral(" AND NUMERO = ") + Lit(rs.Text(QStringLiteral("NRO") + p))
                + QStringLiteral(" AND LETRA = ") + Lit(rs.Text(QStringLiteral("LET") + p))
                + QStringLiteral(" AND CPTE_ORIGEN = ") + Lit(QStringLiteral("TRANSF:") + QString::number(hoja));
    return true;
}

// Builds one transfer voucher and queues its statements. For a closing, the amounts stored by
// EscribeCierre go from the register to the one in TPV_CAJADESTINO. For an opening balance,
// ImporteCambio goes the other way. It must run inside a transaction, since it takes numbers, and
// it leaves its reason in error where it has one.
bool CierreCaja::ArmaTransferencia(const QString& TC, bool EsSaldoInicial, Importe ImporteCambio, QStringList& s,
                                   QString& error)
{
    const bool kindP = TC.trimmed().compare(QLatin1String(kTransferenciaProforma), Qt::CaseInsensitive) == 0;
    const QString n = QString::number(lNroCierre);
    // Read on the closing's own connection (another station's closing runs
    // on a thread of its own).
    const QString destino = ModGlobal::CfgEn(db_, QStringLiteral("TPV_CAJADESTINO"), nullptr, QStringLiteral("Cfg"));
    // The amounts to move.
    struct Par {
        QString cuenta, moneda, origen;
        Importe importe, cotizacion;
    };
    // One element per account, currency and rate with an amount to move; each becomes two rows of
    // the entry.
    std::vector<Par> pares;
    Importe total;
    if (!EsSaldoInicial) {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT c2.Cuenta, SUM(c2.Transferencia) AS Transferencia, SUM(c2.TransferenciaP) AS "
                                          "TransferenciaP, c2.Moneda, c2.Cotizacion, c.IdCaja FROM V_MV_CIERRECAJA02 c2 INNER "
                                          "JOIN V_MV_CIERRECAJA c ON c2.IdCierre = c.IdCierre WHERE c.IDCIERRE = ")
                               + n + QStringLiteral(" AND c2.TIPO = 'MP' GROUP BY c2.Cuenta, c2.Moneda, c2.Cotizacion, c.IdCaja "
                                                    "ORDER BY c2.Cuenta"),
                           rs, &db_.gCnn);
        if (rs.State() == 0)
            return false;
        for (; !rs.EOF(); rs.MoveNext()) {
            // The two transfer types share the query and differ in the column they move, so each
            // balance is moved by one of the two calls.
            const Importe a = Imp(rs.Value(kindP ? QStringLiteral("TransferenciaP") : QStringLiteral("Transferencia")));
            total += a;
            if (!a.EsCero())
                pares.push_back(Par{rs.Text(QStringLiteral("Cuenta")), rs.Text(QStringLiteral("Moneda")),
                                    FuncionesGenerales::FormateaClave(rs.Text(QStringLiteral("IdCaja")).trimmed(), 4), a,
                                    Imp(rs.Value(QStringLiteral("Cotizacion")))});
        }
        // Nothing to move: nothing written, an earlier entry kept.
        if (total.EsCero())
            return true;
    } else {
        CuentaEfectivo = db_.DatosTabla(QStringLiteral("ma_cuentas"),
                                        ModGlobal::CfgEn(db_, QStringLiteral("MedioDePagoContado"), nullptr, QStringLiteral("Cfg")).trimmed(),
                                        QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"), 8, QString(), true);
        total = ImporteCambio;
        // An opening with no change to hand over adds no movement.
        if (ImporteCambio > Importe())
            pares.push_back(Par{CuentaEfectivo, QStringLiteral("   1"), destino, ImporteCambio, Importe(1)});
    }
    const QString tipoReg = ast::Asientos(db_).ObtieneTipoRegCont(TC);
    // The entry number is taken per register type, so without one the transfer cannot be numbered.
    // Returning false here undoes the closing as well, because both share the transaction.
    if (tipoReg.isEmpty()) {
        error = QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento de la transferencia (")
            + TC.trimmed() + QStringLiteral(") a la caja ") + destino.trimmed()
            + QStringLiteral(" (TPV_CAJADESTINO), corrija esto desde configuración y vuelva a intentarlo: no se grabó nada.");
        return false;
    }
    // Each row carries the business unit of its own register, which may differ between the two
    // sides of a transfer.
    auto unegocio = [this](const QString& caja) {
        return db_.DatosTabla(QStringLiteral("v_ta_cajas"), FuncionesGenerales::FormateaClave(caja.trimmed(), 4),
                              QStringLiteral("unidadnegocio"), QStringLiteral("idcajas"), 8, QString(), true);
    };
    // In a full closing the first phase has already deleted the entry, and this finds no more
    // rows. It is needed when ActualizarTransferencia posts the transfer on its own.
    if (!EsSaldoInicial && !BorraTransferencia(lNroCierre, kindP, s))
        return false;
    ast::Numeracion num(db_, talonario_);
    QString t = TC, suc, nro, letra;
    bool modifica = false;
    num.Obtener_Nro_Comprobante(t, suc, nro, letra, modifica, true, QString(), UNegocio);
    if (num.Fallo()) {
        error = NumeroNoTomado();
        return false;
    }
    QString numeracion;
    // The following number goes to the book: after 00000057 it receives 58. This runs in the same
    // transaction as the entry, so neither is stored without the other.
    num.ActualizaUltimoNroComprobante(t, QStringLiteral("CONTABLE"), suc.trimmed(),
                                      QString::number(FuncionesGenerales::TextoALargo(nro) + 1), letra, true, numeracion, true,
                                      false);
    if (num.Fallo()) {
        error = NumeroNoRegistrado();
        return false;
    }
    s << numeracion;
    const QDate dia = Dia();
    const int periodo = ModGlobal::ObtienePeriodoEjercicio(db_, dia);
    const auto asiento = ast::Asientos(db_).ObtieneProximoNroAsiento(QString::number(dia.month()), QString::number(periodo),
                                                                     tipoReg);
    if (!asiento)
        return false;
    const QString ahora = FuncionesGenerales::FechaSQL(QDateTime::currentDateTime());
    int secuencia = 0;
    // All the pairs share one voucher and one entry number.
    for (const Par& p : pares) {
        // The direction turns on the mode: a closing sends money from the register to the
        // destination, and an opening brings it from there to the register.
        const QString dest = EsSaldoInicial ? IdCaja : destino;
        const QString orig = EsSaldoInicial ? destino : p.origen;
        const QString detalle = QStringLiteral("Transf. Automatica (") + orig + QStringLiteral("->") + dest
            + (EsSaldoInicial ? QStringLiteral(") Por Saldo Inicial de caja NRO.") : QStringLiteral(") Por cierre de caja NRO."))
            + n;
        // A negative balance is moved as a positive amount with the sides exchanged, since a row's
        // amount is not meant to be negative.
        const bool positivo = p.importe > Importe();
        const Importe a = positivo ? p.importe : -p.importe;
        if (p.cuenta.trimmed().isEmpty())
            continue;
        // Moving 800 from register 0002 to 0009 debits the account in 0009 and credits the same
        // account in 0002, both with 800. The account's overall balance does not change, just the
        // register that holds it.
        const Linea filas[] = {
            {p.cuenta, positivo ? QStringLiteral("D") : QStringLiteral("H"), a, dest, unegocio(dest), p.moneda, p.cotizacion},
            {p.cuenta, positivo ? QStringLiteral("H") : QStringLiteral("D"), a, orig, unegocio(orig), p.moneda, p.cotizacion},
        };
        // The sequence runs on across the pairs, so two accounts give rows 1 to 4. Every row has
        // the "TRANSF:" origin by which TotalesDiarios leaves it out and BorraTransferencia finds
        // it.
        for (const Linea& l : filas)
            s << FilaAsiento(db_, dia, *asiento, periodo, TC, suc.trimmed(), nro.trimmed(), letra.trimmed(), tipoReg, detalle,
                             QStringLiteral("TRANSF:") + n, ++secuencia, total, l, Usuario, ahora);
    }
    // Just a closing's transfer is recorded on the sheet, in the columns of its kind, so that a
    // later confirmation can replace it. An opening transfer leaves these columns alone.
    if (!EsSaldoInicial) {
        const QString p = kindP ? QStringLiteral("P") : QStringLiteral("T");
        s << QStringLiteral("UPDATE V_MV_CIERRECAJA SET TC") + p + QStringLiteral(" = ") + Lit(TC) + QStringLiteral(", SUC") + p
                + QStringLiteral(" = ") + Lit(suc) + QStringLiteral(", NRO") + p + QStringLiteral(" = ") + Lit(nro)
                + QStringLiteral(", LET") + p + QStringLiteral(" = ") + Lit(letra) + QStringLiteral(" WHERE IDCIERRE = ") + n;
    }
    return true;
}

// Posts one transfer by itself in a transaction of its own, outside the full closing. It relies on
// lNroCierre and, for a closing's transfer, on the balances already stored for that sheet.
bool CierreCaja::ActualizarTransferencia(const QString& TC, bool EsSaldoInicial, Importe ImporteCambio)
{
    bHayError = false;
    if (TC.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe informar el tipo de comprobante"), ui::vbInformation, QStringLiteral("Aviso al operador!!!"));
        bHayError = true;
        return false;
    }
    // ArmaTransferencia makes this check too; doing it here first lets the message be shown before
    // a transaction is open.
    if (ast::Asientos(db_).ObtieneTipoRegCont(TC).isEmpty()) {
        ui::MsgBox(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                                  "configuración y vuelva a intentarlo"),
                   ui::vbCritical, QStringLiteral("Atención!!!"));
        bHayError = true;
        return false;
    }
    QString error;
    long nativo = 0;
    const bool ok = EnTransaccion(
        [&](QStringList& s) { return ArmaTransferencia(TC, EsSaldoInicial, ImporteCambio, s, error); },
        QStringLiteral("la transferencia de caja"), error, nativo);
    if (!ok) {
        bHayError = true;
        // A duplicate key gives no message, but the call still returns false with bHayError set,
        // so a caller has to look at the result and not wait for a box on the screen.
        if (!EsDuplicado(nativo))
            ui::MsgBox(error, ui::vbCritical, kAviso);
    }
    return ok;
}

}  // namespace cash
