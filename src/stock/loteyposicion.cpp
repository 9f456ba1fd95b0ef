/*
 * Loads the balances of one article by position into a grid, spreads the requested quantity over
 * the rows and turns the outcome into pipe lists. CargaDatos has to run first; it builds the
 * header, loads the rows and then either restores an earlier choice or proposes a new one. The
 * grid is the shared state: the proposal, the toolbar operations, the checks and Acepta all work
 * on the texts of its quantity column. HayFilaDeposito, set while loading, tells Restaura and
 * Acepta that the last row stands for stock without a position.
 */
#include "stock/loteyposicion.h"

#include "database/db_dll.h"
#include "platform/ui/operador.h"
#include "stock/cantidades.h"
#include "stock/comun.h"
#include "stock/serieslotes.h"
#include "stock/stock.h"

using namespace platform::ui;

namespace stock {

namespace {

// Grid columns in the order in which CargaFilas joins the cells with tabs, so the two must change
// together. ColumnaEditable in the header repeats the quantity column as a literal 4.
constexpr int kPosicion = 0, kLoteLoteYPosicion = 1, kUnidad = 2, kDisponible = 3, kCantLoteYPosicion = 4;

const QString kAvisoLoteYPosicion = QStringLiteral("Aviso al Operador");

}  // namespace

LoteyPosicion::LoteyPosicion() : LoteyPosicion(gDB()) {}
// The connection is kept by reference and must outlive the object. The 2 by 5 grid is only a
// starting size; InicializaGrid cuts it down to the header.
LoteyPosicion::LoteyPosicion(DB_Dll& db) : grilla(2, 5), db_(db) {}

void LoteyPosicion::CargaDatos()
{
    // Derived here from the other two flags, so a value the caller gave EsPosicionYLote is
    // overwritten.
    EsPosicionYLote = EsPosicion && EsLote;
    const QString dep = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
    if (EsPosicionYLote)
        Caption = QStringLiteral("Posiciones y Lotes") + dep;
    else if (EsPosicion)
        Caption = QStringLiteral("Posiciones") + dep;
    else if (EsLote)
        Caption = QStringLiteral("Números de Lote") + dep;
    TextoArticulo = detalle::Capitalizado(ArticuloDescripcion);
    // The order matters: the header has to be in place before rows are added, and the cursor goes
    // to the quantity of the last row once the rows exist.
    InicializaGrid();
    VerificaAnteriores();
    grilla.MueveA(grilla.Rows() - 1, kCantLoteYPosicion);
    AjustaColumnas(120);
}

void LoteyPosicion::InicializaGrid()
{
    grilla.Clear();
    grilla.SetCols(5);
    grilla.SetFixedCols(0);
    grilla.SetFixedRows(1);
    // Only the header row remains, so that AddItem puts the first loaded row at row 1.
    grilla.SetRows(1);
    if (!EsPosicion)
        return;
    grilla.SetTextMatrix(0, kPosicion, QStringLiteral("POSICION"));
    grilla.SetTextMatrix(0, kLoteLoteYPosicion, EsPosicionYLote ? QStringLiteral("LOTE") : QString());
    grilla.SetTextMatrix(0, kUnidad, QStringLiteral("UNIDAD"));
    grilla.SetTextMatrix(0, kDisponible, QStringLiteral("DISPONIBLE"));
    grilla.SetTextMatrix(0, kCantLoteYPosicion, QStringLiteral("CANT."));
    grilla.SetColAlignment(kPosicion, flexAlignCenterTop);
    grilla.SetColAlignment(kLoteLoteYPosicion, flexAlignCenterTop);
    // Without lots the column is hidden rather than removed, which keeps the column numbers the
    // same in both modes.
    if (!EsPosicionYLote)
        grilla.SetColWidth(kLoteLoteYPosicion, 0);
}

void LoteyPosicion::CargaFilas(bool conLote)
{
    const QString deposito = detalle::LitClave(Deposito, 4, false);
    const QString articulo = detalle::LitClave(Articulo, 25, false);
    // The join with ma_posiciones leaves out balances whose position is null; the second query
    // below picks those up. Only positive balances are listed, and the row order (lot, then
    // ordeningreso, then position) is also the order in which the proposal uses them up.
    const QString sql = QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,")
        + (conLote ? QStringLiteral("AC_SALDOSLAYOUT.nrolote,") : QString())
        + QStringLiteral("AC_SALDOSLAYOUT.idunidadbase, isnull(AC_SALDOSLAYOUT.saldo,0) as disponible "
                         "FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  ac_saldoslayout.iddeposito=ma_posiciones.iddeposito "
                         "and ac_saldoslayout.idposicion=ma_posiciones.idposicion and  ac_saldoslayout.IDDEPOSITO=")
        + deposito + QStringLiteral(" and ac_saldoslayout.idarticulo=") + articulo
        + QStringLiteral(" and ac_saldoslayout.saldo > 0 order by ac_saldoslayout.nrolote,ma_posiciones.ordeningreso,"
                         "ac_saldoslayout.idposicion  ");
    // The balances are kept in their stored unit; the dialog shows them in
    // the line's unit when the article relates the two.
    Stock st(db_);
    // Both queries return IdUnidadBase, so both can use this conversion. The balance stays as
    // stored when either unit is blank, when the units are equal apart from case, or when the
    // lookup finds no equivalence or a coefficient of 0.
    auto enUnidadLinea = [&](const adodb::Recordset& fila, const QString& columna) {
        double disponible = LeeCantidad(fila.Text(columna));
        QString guardada = fila.Text(QStringLiteral("IdUnidadBase")).trimmed();
        const QString linea = IUNIDAD.trimmed();
        if (!linea.isEmpty() && !guardada.isEmpty() && guardada.compare(linea, Qt::CaseInsensitive) != 0) {
            QString op, base = guardada;
            double c = 0;
            bool sinBase = false;
            if (st.IdArticuloTieneEquivalencias(Articulo, linea, op, base, c, sinBase) && c != 0)
                disponible = st.CantidadEnUnidad(Articulo, base, disponible, linea);
        }
        return disponible;
    };
    adodb::Recordset rs;
    if (detalle::Abre(db_, sql, rs)) {
        for (; !rs.EOF(); rs.MoveNext()) {
            const double disponible = enUnidadLinea(rs, QStringLiteral("disponible"));
            // Without lots the quantity starts blank instead of "0"; Acepta skips both.
            grilla.AddItem(detalle::Texto(rs, QStringLiteral("IdPosicion")) + QLatin1Char('\t')
                           + (conLote ? detalle::Texto(rs, QStringLiteral("NroLote")) : QString()) + QLatin1Char('\t')
                           + IUNIDAD + QLatin1Char('\t') + TextoCantidad(disponible) + QLatin1Char('\t')
                           + (conLote ? QStringLiteral("0") : QString()));
        }
        db_.CierraRecordset(rs);
    }
    HayFilaDeposito = false;
    // Stock of the deposit that has no position. It gets one row, added after all the others
    // because Restaura and Acepta find it as the last row, and its unit cell is left blank.
    if (detalle::Abre(db_, QStringLiteral("SELECT (ISNULL(SALDO,0)) AS SALDO, IDUNIDADBASE FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO=")
                               + deposito + QStringLiteral(" AND IDARTICULO=") + articulo
                               + QStringLiteral(" and idposicion is null"),
                           rs)) {
        if (detalle::HayFila(rs)) {
            grilla.AddItem(QStringLiteral("DEPOSITO ") + Deposito + QStringLiteral("\t\t\t")
                           + TextoCantidad(enUnidadLinea(rs, QStringLiteral("SALDO"))) + QStringLiteral("\t0"));
            HayFilaDeposito = true;
        }
        db_.CierraRecordset(rs);
    }
}

void LoteyPosicion::VerificaAnteriores()
{
    if (EsConsultaDePosicionLote) {
        // When consulting, the earlier choice is put back as it was; the automatic proposal would
        // overwrite it.
        CargaFilas(EsPosicionYLote);
        Restaura();
        return;
    }
    if (!EsPosicion)
        return;
    CargaFilas(EsPosicionYLote);
    ProponerAutomaticamente();
}

void LoteyPosicion::Restaura()
{
    QStringList posiciones, cantidades, lotes;
    SeriesLotes::DescomponePosicionCantidadLote(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotes);
    // The split lists end with an extra empty element, which i + 1 leaves out. The quantities run
    // parallel to the positions, so at(i) is valid; the lot list may be shorter, and value(i) then
    // gives an empty lot.
    for (int i = 0; i + 1 < posiciones.size(); ++i) {
        const QString& posicion = posiciones.at(i);
        const QString lote = lotes.value(i);
        for (int f = 1; f < grilla.Rows(); ++f) {
            const bool coincide = grilla.TextMatrix(f, kPosicion).compare(posicion, Qt::CaseInsensitive) == 0
                && (!EsPosicionYLote || grilla.TextMatrix(f, kLoteLoteYPosicion).compare(lote, Qt::CaseInsensitive) == 0);
            if (coincide) {
                grilla.SetTextMatrix(f, kCantLoteYPosicion, cantidades.at(i));
                break;
            }
            // An empty position is how Acepta writes the deposit row. That row shows "DEPOSITO "
            // and the deposit, so it cannot match by text and is addressed as the last row.
            if (posicion.isEmpty() && HayFilaDeposito) {
                grilla.SetTextMatrix(grilla.Rows() - 1, kCantLoteYPosicion, cantidades.at(i));
                break;
            }
        }
    }
}

// Fills the rows from the top, each up to its available quantity, until nothing is left. For a
// request of 10 with 4, 3 and 8 available and all quantities at 0, the first row takes 4 (6 left),
// the second 3 (3 left) and the third the last 3. A single data row gets the whole request at
// once.
void LoteyPosicion::ProponerAutomaticamente()
{
    double resto = Cantidad1;
    if (grilla.Rows() == 2) {
        grilla.SetTextMatrix(1, kCantLoteYPosicion, TextoCantidad(resto));
        return;
    }
    for (int f = 1; f < grilla.Rows() && resto != 0; ++f) {
        const double q = LeeCantidad(grilla.TextMatrix(f, kCantLoteYPosicion));
        const double d = LeeCantidad(grilla.TextMatrix(f, kDisponible));
        if (q + resto <= d) {
            grilla.SetTextMatrix(f, kCantLoteYPosicion, TextoCantidad(q + resto));
            resto = 0;
        } else {
            grilla.SetTextMatrix(f, kCantLoteYPosicion, TextoCantidad(d));
            // Recomputed from the whole column, so quantities already standing in later rows count
            // as covered too.
            resto = Cantidad1 - SumaFilas(-1);
        }
    }
}

void LoteyPosicion::Proponer()
{
    grilla.SetRow(0);
    // The proposal adds the remainder to what a row already holds, so old quantities must be
    // zeroed first or they would be counted again.
    for (int f = 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, kCantLoteYPosicion, QStringLiteral("0"));
    ProponerAutomaticamente();
    grilla.MueveA(grilla.Rows() - 1, kCantLoteYPosicion);
}

// Copies the unit of the first data row into the rows whose unit is blank; units already present
// are kept.
void LoteyPosicion::CompletaTodoIgual()
{
    const QString unidad = grilla.TextMatrix(1, kUnidad).trimmed();
    for (int f = 1; f < grilla.Rows(); ++f)
        if (grilla.TextMatrix(f, kUnidad).trimmed().isEmpty())
            grilla.SetTextMatrix(f, kUnidad, unidad);
}

QString LoteyPosicion::CampoDeColumna(int columna) const
{
    return columna == kCantLoteYPosicion ? QStringLiteral("Cantidad") : QString();
}

bool LoteyPosicion::CampoValida(const QString& texto, const QString& DataField, int fila)
{
    Rechazado = false;
    const QString valor = texto.trimmed();
    if (DataField.trimmed().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        const double q = LeeCantidad(valor);
        QString mensaje;
        // Zero passes, since it means that nothing is taken from the row. The upper limit is the
        // row's DISPONIBLE, which is in the same unit as the quantity typed.
        if (q < 0)
            mensaje = QStringLiteral("La Cantidad no puede ser Menor a Cero");
        else if (q > LeeCantidad(grilla.TextMatrix(fila, kDisponible)))
            mensaje = QStringLiteral("No hay disponible para esa posicion");
        if (!mensaje.isEmpty()) {
            Rechazado = true;
            MsgBox(mensaje, vbCritical, kAvisoLoteYPosicion);
            return false;
        }
        return true;
    }
    if (grilla.Row() == 1) {
        grilla.SetText(valor);
        CompletaTodoIgual();
    }
    return true;
}

double LoteyPosicion::SumaFilas(int MenosCual) const
{
    // MenosCual is a row to leave out; the calls here pass -1, which is no row number, to get the
    // full total.
    return detalle::SumaColumna(grilla, kCantLoteYPosicion, MenosCual);
}

bool LoteyPosicion::ValidaCantidadCantidadPedida() const
{
    return detalle::MismaCantidad(SumaFilas(-1), Cantidad1);
}

bool LoteyPosicion::Acepta()
{
    // A total that differs from Cantidad1 is not refused outright: AjustaCantidadPedida decides,
    // and if it returns false the lists and Aceptado stay untouched.
    if (!ValidaCantidadCantidadPedida()
        && !detalle::AjustaCantidadPedida(SumaFilas(-1), Cantidad1, MostrarForm,
                                          QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")))
        return false;
    // Both lists skip the same rows (blank or "0"), so their entries stay parallel. With 2 from A1
    // in lot L1, 0 from A2 and 3 from the deposit row, Posiciones becomes "|A1*2|*3|" and Lotes
    // "|L1||": the deposit row leaves an empty position and an empty lot. If no row has a
    // quantity, the list is an empty string, not a lone pipe.
    auto lista = [this](int columna, bool conCantidad) {
        QString l = QStringLiteral("|");
        for (int f = 1; f < grilla.Rows(); ++f) {
            const QString q = grilla.TextMatrix(f, kCantLoteYPosicion).trimmed();
            if (q.isEmpty() || q == QLatin1String("0"))
                continue;
            const bool deposito = HayFilaDeposito && f == grilla.Rows() - 1;
            const QString v = deposito ? QString() : grilla.TextMatrix(f, columna).trimmed();
            l += conCantidad ? v + QLatin1Char('*') + q + QLatin1Char('|') : v + QLatin1Char('|');
        }
        return l == QLatin1String("|") ? QString() : l;
    };
    if (EsPosicionYLote) {
        Posiciones = lista(kPosicion, true);
        Lotes = lista(kLoteLoteYPosicion, false);
    } else if (EsPosicion) {
        Posiciones = lista(kPosicion, true);
    }
    Aceptado = true;
    return true;
}

void LoteyPosicion::LlenarDemas(int fila, int columna)
{
    if (columna != kCantLoteYPosicion)
        return;
    const QString texto = grilla.TextMatrix(fila, columna).trimmed();
    // The selected row is the source, so copying starts below it.
    for (int f = fila + 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, columna, texto);
}

void LoteyPosicion::Blanquear(int fila, int columna)
{
    if (columna != kCantLoteYPosicion)
        return;
    // The selected row keeps its quantity; only the rows below go to zero.
    for (int f = fila + 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, columna, QStringLiteral("0"));
}

void LoteyPosicion::AjustaColumnas(int twipsPorX)
{
    detalle::AjustaColumnas(grilla, twipsPorX);
}

}  // namespace stock
