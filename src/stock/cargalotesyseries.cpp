/*
 * Fills and checks the grid in which an operator picks lots or serials, or types them unit by
 * unit, and turns its rows into the "|" lists the caller takes back. CargaDatos loads in a fixed
 * order: lay out the grid, add the rows, then correct the stock column and propose quantities.
 * Typed values pass through CampoValida one at a time, and Acepta checks the grid again before it
 * writes Lotes and Series. The grid is the working state: the steps read quantities back from its
 * cells, and filasStock_ marks where the rows of the stock query end.
 */
#include "stock/cargalotesyseries.h"

#include "database/carpetas.h"
#include "database/db_dll.h"
#include "platform/ui/operador.h"
#include "stock/cantidades.h"
#include "stock/comun.h"
#include "stock/serieslotes.h"

#include <cmath>

using namespace platform::ui;

namespace stock {

namespace {

// Columns of the pick-mode grid. Entry mode has only two columns and keeps the typed text in
// column 1 whatever it names, so these constants do not describe its cells.
constexpr int kLote = 0, kSerie = 1, kStock = 2, kCant = 3;

const QString kAviso = QStringLiteral("Aviso al Operador");

}  // namespace

CargaLotesySeries::CargaLotesySeries() : CargaLotesySeries(gDB()) {}
CargaLotesySeries::CargaLotesySeries(DB_Dll& db) : grilla(2, 2), db_(db) {}

QString CargaLotesySeries::TextoDeposito() const
{
    return QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
}

// The flags, Articulo, Deposito, Cantidad and the earlier lists must be set before the call, for
// the layout, the query and the proposal read them. It overwrites TextoArticulo, so a caller that
// wants its own label sets it afterwards.
void CargaLotesySeries::CargaDatos()
{
    Asterisco = detalle::Cfg(db_, QStringLiteral("ART_FormatoSerieAsterisco")).trimmed().compare(
                    QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    EsSerieYLote = EsSerie && EsLote;
    if (EsTalle) {
        Caption = QStringLiteral("Talles, Colores, Sexo") + TextoDeposito();
        // Sizes share the lot column, so an article flagged for sizes, lots and serials together
        // drops the lot flag and goes on as sizes with serials; the later tests of EsLote then see
        // false.
        if (EsSerieYLote) {
            EsSerieYLote = false;
            EsLote = false;
        }
    } else if (EsSerieYLote) {
        Caption = QStringLiteral("Números de Lote y Serie") + TextoDeposito();
    } else if (EsSerie) {
        Caption = QStringLiteral("Números de Serie") + TextoDeposito();
    } else if (EsLote) {
        Caption = QStringLiteral("Números de Lote") + TextoDeposito();
    }
    TextoArticulo = detalle::Capitalizado(ArticuloDescripcion);
    InicializaGrid();
    VerificaAnteriores();
    VerificaExistenciasEnGrilla();
    AjustaColumnas(twipsPorX_);
}

void CargaLotesySeries::InicializaGrid()
{
    if (EsConsultaDeSerieLote) {
        grilla.Clear();
        grilla.SetRows(1);
        grilla.SetCols(4);
        grilla.SetFixedRows(1);
        // A return types the lot it goes back to into the closing row, so
        // its lot and serial columns are not fixed (CeldaEditable keeps the
        // other rows' lots as listed).
        grilla.SetFixedCols(EsDevolucion() ? 0 : 2);
        grilla.SetTextMatrix(0, kLote, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        grilla.SetTextMatrix(0, kSerie, QStringLiteral("SERIE"));
        grilla.SetTextMatrix(0, kStock, QStringLiteral("CANT. STOCK"));
        grilla.SetTextMatrix(0, kCant, QStringLiteral("CANT. "));
        // Width 0 hides a column the article does not use, but its text stays in the cells and
        // still forms part of ClaveFila.
        grilla.SetColWidth(kLote, EsLote || EsTalle ? 18 * twipsPorX_ : 0);
        grilla.SetColWidth(kSerie, EsSerie ? 25 * twipsPorX_ : 0);
        grilla.SetColWidth(kStock, 12 * twipsPorX_);
        grilla.SetColWidth(kCant, 25 * twipsPorX_);
        grilla.SetColAlignment(kLote, flexAlignCenterCenter);
        grilla.SetColAlignment(kSerie, flexAlignCenterCenter);
        return;
    }
    grilla.Clear();
    grilla.SetCols(2);
    grilla.SetFixedRows(1);
    grilla.SetFixedCols(1);
    // One row per unit below the header: Cantidad 3 gives 4 rows. A negative quantity is taken as
    // 0 and leaves the header alone.
    grilla.SetRows(static_cast<int>(std::nearbyint(std::max(0.0, Cantidad))) + 1);
    if (EsSerie)
        grilla.SetTextMatrix(0, 1, QStringLiteral("Número de Serie"));
    else if (EsTalle)
        grilla.SetTextMatrix(0, 1, QStringLiteral("Talle-Color-Sexo"));
    else if (EsLote)
        grilla.SetTextMatrix(0, 1, QStringLiteral("Número de Lote"));
    grilla.SetColWidth(1, 25 * twipsPorX_);
    grilla.SetColWidth(0, 0);
}

QString CargaLotesySeries::ClaveFila(int fila) const
{
    return SeriesLotes::ClaveSeleccion(grilla.TextMatrix(fila, kLote), grilla.TextMatrix(fila, kSerie));
}

void CargaLotesySeries::VerificaAnteriores()
{
    if (!EsConsultaDeSerieLote) {
        // The earlier entries come back one per row, so a line opened again
        // shows what it holds.
        const QStringList anteriores = SeriesLotes::Entradas(EsLote && !EsSerie && !EsTalle ? LotesAnteriores
                                                                                           : SeriesAnteriores);
        // Stops at the last grid row, so when the quantity has been lowered the earlier entries
        // beyond it are dropped: five serials in a line of 3 bring back the first three.
        for (int i = 0; i < anteriores.size() && i + 1 < grilla.Rows(); ++i)
            grilla.SetTextMatrix(i + 1, 1, anteriores.at(i).trimmed());
        return;
    }
    adodb::Recordset rs;
    // A sale lists the lots with stock; a return every lot the article has
    // in the deposit, those a sale emptied included, for the bottle goes
    // back into its own lot's row.
    const QString sql = QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ")
        + detalle::LitClave(Articulo, 25, false)
        + (EsDevolucion() ? QStringLiteral(" AND IDDEPOSITO = ") : QStringLiteral(" AND CANTIDAD > 0  AND IDDEPOSITO = "))
        + detalle::Lit(Deposito) + QStringLiteral(" ORDER BY NROLOTE, NROSERIE ");
    int filasStock = 0;
    filasStock_ = 0;
    if (detalle::Abre(db_, sql, rs)) {
        for (; !rs.EOF(); rs.MoveNext()) {
            grilla.AddItem(detalle::Texto(rs, QStringLiteral("NroLote")) + QLatin1Char('\t')
                           + detalle::Texto(rs, QStringLiteral("NroSerie")) + QLatin1Char('\t')
                           + TextoCantidad(LeeCantidad(rs.Text(QStringLiteral("Cantidad")))) + QLatin1Char('\t'));
            ++filasStock;
        }
        db_.CierraRecordset(rs);
    }
    // Rows 1 to filasStock_ are the ones the query gave. Rows appended later must stay below them,
    // because LoteConocido and CampoValida accept a return's lot only from this range.
    filasStock_ = filasStock;
    QStringList anteriores;
    SeriesLotes::DescomponeSerieLote(Lotes, anteriores);
    // The last element is not a pick, and the loop in VerificaExistenciasEnGrilla skips it too.
    // removeLast needs a list that is not empty, so this relies on DescomponeSerieLote giving at
    // least one element even when Lotes is empty.
    anteriores.removeLast();
    const QString sola(SeriesLotes::kSeparadorClave);
    for (const QString& clave : anteriores) {
        // Acepta lists the blank closing row as well, so its bare key comes back here and must not
        // become a row of its own.
        if (clave == sola || clave.isEmpty())
            continue;
        bool enStock = false;
        for (int f = 1; f <= filasStock && !enStock; ++f)
            enStock = ClaveFila(f).compare(clave, Qt::CaseInsensitive) == 0;
        // A pick whose lot the query did not list gets a row with 0 stock, so the line's earlier
        // choice stays visible.
        if (!enStock)
            grilla.AddItem(SeriesLotes::LoteDeClave(clave) + QLatin1Char('\t') + SeriesLotes::SerieDeClave(clave)
                           + QStringLiteral("\t0\t0"));
    }
    // A return may go back to a lot that has no stock left: the closing row
    // is where that lot is typed.
    if (filasStock == 0 && !EsDevolucion())
        return;
    grilla.AddItem(QStringLiteral("\t\t\t"));
    if (Lotes.isEmpty())
        return;
    for (int f = 1; f < grilla.Rows(); ++f) {
        const int pos = SeriesLotes::Busca_Lotes_Series(Lotes, ClaveFila(f));
        grilla.SetTextMatrix(f, kCant, TextoCantidad(LeeCantidad(SeriesLotes::ExtraeSerieLote(Series, pos))));
    }
}

void CargaLotesySeries::VerificaExistenciasEnGrilla()
{
    if (!EsConsultaDeSerieLote)
        return;
    // The stock column and the voucher's picks count in the base unit here;
    // `factor` takes a list's quantities to it. The voucher's picks leave
    // the lots where its lines leave stock and come back where they return.
    auto ajusta = [this](const QString& claves, const QString& cantidades, double factor) {
        QStringList c, q;
        SeriesLotes::DescomponeSerieLote(claves, c);
        SeriesLotes::DescomponeSerieLote(cantidades, q);
        for (int i = 0; i + 1 < c.size(); ++i) {
            for (int f = 1; f < grilla.Rows(); ++f) {
                if (ClaveFila(f).compare(c.at(i), Qt::CaseInsensitive) != 0)
                    continue;
                const double resto = LeeCantidad(grilla.TextMatrix(f, kStock)) - factor * LeeCantidad(q.value(i));
                grilla.SetTextMatrix(f, kStock, TextoCantidad(resto));
                break;
            }
        }
    };
    if (!LotesExistentes.isEmpty()) {
        // In a sale SignoStock is -1 and the factor 1, so picks reduce the stock; in a credit note
        // the factor is -1 and they add to it. With 36 bottles in a lot and 24 picked on the
        // voucher, 12 of them as this line's one box, the cell goes 36 - 24 = 12, then 12 + 12 =
        // 24 bottles, shown as 2 boxes.
        ajusta(LotesExistentes, SeriesExistentes, -SignoStock);
        // The voucher's lines include this one: what it took itself stays
        // available to it, so only the other lines' picks are deducted.
        if (!Lotes.isEmpty())
            ajusta(Lotes, Series, SignoStock * BasePorUnidad);
    }
    // What is left of each lot, in the line's unit: cut (never rounded up)
    // to four decimals, so that a pick the column allows is one the lot
    // holds (23 bottles are 1.9166 boxes: one box fits, two do not).
    if (BasePorUnidad != 1 && BasePorUnidad > 0) {
        for (int f = 1; f < grilla.Rows(); ++f) {
            const QString stock = grilla.TextMatrix(f, kStock).trimmed();
            if (stock.isEmpty())
                continue;
            const double enLinea = LeeCantidad(stock) / BasePorUnidad;
            // The 1e-6 keeps a quotient that floating point leaves a hair below a four-decimal
            // step, such as 2.49999999999 for 2.5, from being cut to 2.4999.
            grilla.SetTextMatrix(f, kStock, TextoCantidad(std::floor(enLinea * 10000 + 1e-6) / 10000));
        }
    }
    if (!Lotes.isEmpty()) {
        AjustaAnteriores();
        return;
    }
    for (int f = 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, kCant, QStringLiteral("0"));
    ProponerAutomaticamente();
}

// With picks of 2, 3 and 1 and a quantity of 4 the excess is 2: the last row gives up its 1, the
// one above gives 1 of its 3, and 2, 2, 0 remain. Returns and negative quantities are left alone,
// and a quantity raised above the picks gets nothing added.
void CargaLotesySeries::AjustaAnteriores()
{
    if (EsDevolucion() || Cantidad <= 0)
        return;
    double exceso = SumaFilas(-1) - Cantidad;
    for (int f = grilla.Rows() - 1; f >= 1 && exceso > 0 && !detalle::MismaCantidad(exceso, 0); --f) {
        const double q = LeeCantidad(grilla.TextMatrix(f, kCant));
        if (q <= 0)
            continue;
        const double quita = std::min(q, exceso);
        grilla.SetTextMatrix(f, kCant, TextoCantidad(q - quita));
        exceso -= quita;
    }
}

// Fills the rows from the top, each up to its stock: 5 units over lots of 2 and 4 become 2 and 3.
// It counts on the quantity column being 0 beforehand, and when the lots run short the sum stays
// below Cantidad for Acepta to deal with.
void CargaLotesySeries::ProponerAutomaticamente()
{
    // Only the operator knows which lot a returned bottle came from.
    if (EsDevolucion())
        return;
    double resto = Cantidad;
    for (int f = 1; f < grilla.Rows() && resto > 0; ++f) {
        double stock = std::max(0.0, LeeCantidad(grilla.TextMatrix(f, kStock)));
        // In another unit than the lots' a lot may hold part of a unit
        // (1.9166 boxes): only whole units are picked from it.
        if (BasePorUnidad != 1)
            stock = std::floor(stock + 1e-9);
        const double actual = LeeCantidad(grilla.TextMatrix(f, kCant));
        if (resto + actual <= stock) {
            grilla.SetTextMatrix(f, kCant, TextoCantidad(resto + actual));
            resto = 0;
        } else {
            grilla.SetTextMatrix(f, kCant, TextoCantidad(stock));
            resto = Cantidad - SumaFilas(-1);
        }
    }
}

QString CargaLotesySeries::QueSeElige() const
{
    return EsTalle ? QStringLiteral("talle")
                   : (EsSerie && !EsLote ? QStringLiteral("número de serie") : QStringLiteral("lote"));
}

// Meaningful only after CargaDatos, because it reads the stock column with the voucher's picks
// already deducted. For a sale filasStock_ tells the two messages apart: 0 means the query listed
// nothing, otherwise lots were listed but the picks have used them up.
QString CargaLotesySeries::SinStock() const
{
    if (!EsConsultaDeSerieLote)
        return QString();
    const QString que = QueSeElige();
    const QString donde = QStringLiteral(" del depósito ") + Deposito.trimmed();
    // A return goes back to a lot the article has in the deposit.
    if (EsDevolucion())
        return filasStock_ > 0 ? QString()
                                 : QStringLiteral("No hay ningún ") + que + QStringLiteral(" de ") + Articulo.trimmed()
                + QStringLiteral(" en el depósito ") + Deposito.trimmed()
                + QStringLiteral(" al que vuelva la devolución: una devolución vuelve a un lote del que salió el artículo.");
    for (int f = 1; f < grilla.Rows(); ++f)
        if (LeeCantidad(grilla.TextMatrix(f, kStock)) > 0)
            return QString();
    if (filasStock_ == 0)
        return QStringLiteral("No hay stock de ") + Articulo.trimmed() + QStringLiteral(" en ningún ") + que + donde
            + QLatin1Char('.');
    return QStringLiteral("Las otras líneas del comprobante ya toman todo el stock de ") + Articulo.trimmed() + donde
        + QStringLiteral(": no queda stock para esta línea.");
}

void CargaLotesySeries::CompletaCantidades()
{
    double resto = Cantidad;
    for (int f = 1; f < grilla.Rows() && resto > 0; ++f) {
        const double stock = LeeCantidad(grilla.TextMatrix(f, kStock));
        const double toma = stock == 0 ? resto : std::min(stock, resto);
        grilla.SetTextMatrix(f, kCant, TextoCantidad(toma));
        resto -= toma;
    }
}

// The first unit's text fills the blank rows and leaves the filled ones alone, so a lot typed once
// serves the whole line: "A", "", "B" becomes "A", "A", "B".
void CargaLotesySeries::CompletaTodoIgual()
{
    const QString primero = grilla.TextMatrix(1, 1).trimmed();
    for (int f = 1; f < grilla.Rows(); ++f)
        if (grilla.TextMatrix(f, 1).trimmed().isEmpty())
            grilla.SetTextMatrix(f, 1, primero);
}

QString CargaLotesySeries::CampoDeColumna(int columna) const
{
    if (!EsConsultaDeSerieLote)
        return QString();
    if (columna == kStock || columna == kCant)
        return QStringLiteral("Cantidad");
    return columna == kLote ? QStringLiteral("NroLote") : columna == kSerie ? QStringLiteral("NroSerie") : QString();
}

bool CargaLotesySeries::LoteConocido(int fila) const
{
    // The rows the stock query listed come first; after them, the line's
    // earlier picks of lots the deposit has no row of.
    for (int f = 1; f <= filasStock_ && f < grilla.Rows(); ++f)
        if (ClaveFila(f).compare(ClaveFila(fila), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CargaLotesySeries::LoteDesconocido(const QString& codigo) const
{
    return QStringLiteral("El ") + Articulo.trimmed() + QStringLiteral(" no tiene el ") + QueSeElige()
        + QLatin1Char(' ') + codigo.trimmed() + QStringLiteral(" en el depósito ") + Deposito.trimmed()
        + QStringLiteral(": la devolución vuelve a uno de los listados, de los que salió el artículo.");
}

bool CargaLotesySeries::ColumnaEditable(int columna) const
{
    return EsConsultaDeSerieLote ? columna == kCant : columna == 1;
}

bool CargaLotesySeries::CeldaEditable(int fila, int columna) const
{
    // fila > 0 guards a grid that holds only its header, where the last row is row 0 and would
    // otherwise pass for the closing row.
    if (EsConsultaDeSerieLote && EsDevolucion() && fila == grilla.Rows() - 1 && fila > 0
        && ((columna == kLote && (EsLote || EsTalle)) || (columna == kSerie && EsSerie)))
        return true;
    return ColumnaEditable(columna);
}

// Rechazado is cleared on entry and set with the message on a refusal, so it tells the state of
// the last value checked. The value is judged before it reaches the grid; except for the first row
// in entry mode, writing it is left to the caller.
bool CargaLotesySeries::CampoValida(const QString& texto, const QString& DataField, int fila)
{
    Rechazado = false;
    const QString valor = texto.trimmed();
    auto rechaza = [this](const QString& mensaje) {
        Rechazado = true;
        MsgBox(mensaje, vbCritical, kAviso);
        return false;
    };
    if (DataField.trimmed().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        if (!EsConsultaDeSerieLote)
            return true;
        const double q = LeeCantidad(valor);
        // The picks carry the line's sign (a ticket's return is negative),
        // and no stock limits a return.
        if (q < 0 && Cantidad >= 0)
            return rechaza(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        if (q > 0 && Cantidad < 0)
            return rechaza(QStringLiteral("La Cantidad de una devolución no puede ser Mayor a Cero"));
        if (q != std::nearbyint(q))
            return rechaza(QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"));
        // Rows that also carry a serial, or that have no lot yet, are not measured here; for lot
        // articles FilasConLote judges them on accepting.
        if (!EsDevolucion() && EsLote && !EsSerie && !grilla.TextMatrix(fila, kLote).trimmed().isEmpty()
            && q > LeeCantidad(grilla.TextMatrix(fila, kStock)))
            return rechaza(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
        return true;
    }
    // Pick mode: the lot or serial typed into a return's closing row goes
    // into the line's lists, whose separators it must not hold, and names
    // one the window lists (a lot the article never had is no lot to go
    // back to).
    if (EsConsultaDeSerieLote) {
        if (const QString separador = SeriesLotes::SeparadorEnCodigo(valor); !separador.isEmpty())
            return rechaza(separador);
        const int columna = DataField.compare(QLatin1String("NroSerie"), Qt::CaseInsensitive) == 0 ? kSerie : kLote;
        if (valor.isEmpty() || !EsDevolucion() || (columna == kLote ? !(EsLote || EsTalle) : !EsSerie))
            return true;
        // Only the one column is compared here. Whether a lot and a serial belong together is
        // settled for lot articles by LoteConocido, which compares the whole key when the grid is
        // accepted.
        for (int f = 1; f <= filasStock_ && f < grilla.Rows(); ++f)
            if (grilla.TextMatrix(f, columna).trimmed().compare(valor, Qt::CaseInsensitive) == 0)
                return true;
        return rechaza(LoteDesconocido(valor));
    }
    if (fila == 1) {
        grilla.SetTextMatrix(fila, 1, valor);
        CompletaTodoIgual();
    }
    return true;
}

double CargaLotesySeries::SumaFilas(int MenosCual) const
{
    return detalle::SumaColumna(grilla, kCant, MenosCual);
}

bool CargaLotesySeries::ValidaCantidadCantidadPedida() const
{
    return detalle::MismaCantidad(SumaFilas(-1), Cantidad);
}

// The order in pick mode matters: rows are checked while the typed lot is still apart, then it is
// merged, then the total is compared and the lists are built from the merged rows. A refusal
// returns false before Lotes, Series and Aceptado are written.
bool CargaLotesySeries::Acepta()
{
    auto lista = [this](int columna, bool claves) {
        QString l = QStringLiteral("|");
        for (int f = 1; f < grilla.Rows(); ++f) {
            QString v = claves ? ClaveFila(f) : grilla.TextMatrix(f, columna).trimmed();
            // A blank value becomes "-" so that the entry keeps its place: in pick mode both lists
            // have one entry per row, and position is what pairs them. Rows holding 2, blank and 1
            // give "|2|-|1|".
            if (!claves && v.isEmpty())
                v = QStringLiteral("-");
            l += v + QLatin1Char('|');
        }
        return l == QLatin1String("|") ? QString() : l;
    };
    if (!EsConsultaDeSerieLote) {
        CompletaTodoIgual();
        if (EsSerie && Asterisco) {
            for (int f = 1; f < grilla.Rows(); ++f) {
                const QString celda = grilla.TextMatrix(f, 1).trimmed();
                if (!celda.isEmpty() && !celda.contains(QLatin1Char('*'))) {
                    MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                          "Verifique la configuracion del sistema - Stock / Otros"),
                           vbOKOnly, database::TituloPrograma());
                    return false;
                }
            }
        }
        const QString l = lista(1, false);
        // The same split VerificaAnteriores uses to read the earlier entries: an article with lots
        // alone fills Lotes, the other kinds fill Series.
        if (EsSerie || EsTalle || !EsLote) {
            Series = l;
            Lotes.clear();
        } else {
            Lotes = l;
            Series.clear();
        }
        Aceptado = true;
        return true;
    }
    if (!FilasConLote())
        return false;
    JuntaLoteTecleado();
    if (!ValidaCantidadCantidadPedida()
        && !detalle::AjustaCantidadPedida(SumaFilas(-1), Cantidad, MostrarForm,
                                          QStringLiteral("El Stock es Menor a la cantidad solicitada "),
                                          EsDevolucion()))
        return false;
    Lotes = lista(0, true);
    Series = lista(kCant, false);
    Aceptado = true;
    return true;
}

bool CargaLotesySeries::FilasConLote()
{
    auto rechaza = [](const QString& mensaje) {
        MsgBox(mensaje, vbCritical, kAviso);
        return false;
    };
    for (int f = 1; f < grilla.Rows(); ++f) {
        const QString lote = grilla.TextMatrix(f, kLote).trimmed();
        // Checked before the zero quantities are skipped, since the key of each row goes into
        // Lotes, even of one that takes nothing; a separator inside a code would break the entries
        // apart in the wrong place.
        for (const QString& codigo : {lote, grilla.TextMatrix(f, kSerie).trimmed()})
            if (const QString separador = SeriesLotes::SeparadorEnCodigo(codigo); !separador.isEmpty())
                return rechaza(separador);
        const double q = LeeCantidad(grilla.TextMatrix(f, kCant));
        if (q == 0 || !EsLote)
            continue;
        // A quantity left in a cell by moving to another one was not checked
        // when it was typed: the same rules hold for it here.
        if (Cantidad < 0 ? q > 0 : q < 0)
            return rechaza(Cantidad < 0 ? QStringLiteral("La Cantidad de una devolución no puede ser Mayor a Cero")
                                        : QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        if (lote.isEmpty())
            return rechaza(EsDevolucion()
                               ? QStringLiteral("La fila %1 devuelve %2 sin lote: ingrese el lote al que vuelve la "
                                                "cantidad.")
                                     .arg(f)
                                     .arg(TextoCantidad(q))
                               : QStringLiteral("La fila %1 toma %2 sin lote: la cantidad sale de los lotes con "
                                                "stock.")
                                     .arg(f)
                                     .arg(TextoCantidad(q)));
        if (!EsDevolucion() && q > LeeCantidad(grilla.TextMatrix(f, kStock)))
            return rechaza(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock (lote ") + lote
                           + QLatin1Char(')'));
        if (EsDevolucion() && !LoteConocido(f))
            return rechaza(LoteDesconocido(lote));
    }
    return true;
}

// A listed lot at -1 and the same lot typed below with -2 become -3 on the listed row, and the
// closing row goes back to blank with 0. The sum does not change, so the comparison in Acepta is
// unaffected. It needs at least one row above the closing one.
void CargaLotesySeries::JuntaLoteTecleado()
{
    const int cierre = grilla.Rows() - 1;
    if (!EsDevolucion() || cierre < 2 || ClaveFila(cierre) == QString(SeriesLotes::kSeparadorClave))
        return;
    for (int f = 1; f < cierre; ++f) {
        if (ClaveFila(f).compare(ClaveFila(cierre), Qt::CaseInsensitive) != 0)
            continue;
        grilla.SetTextMatrix(f, kCant, TextoCantidad(LeeCantidad(grilla.TextMatrix(f, kCant))
                                                     + LeeCantidad(grilla.TextMatrix(cierre, kCant))));
        grilla.SetTextMatrix(cierre, kLote, QString());
        grilla.SetTextMatrix(cierre, kSerie, QString());
        grilla.SetTextMatrix(cierre, kCant, QStringLiteral("0"));
        return;
    }
}

// Copies into the rows below fila, the closing row included, and writes to the grid directly
// without passing through CampoValida; in pick mode FilasConLote applies its rules when the grid
// is accepted.
void CargaLotesySeries::LlenarDemas(int fila, int columna)
{
    const QString texto = grilla.TextMatrix(fila, columna).trimmed();
    for (int f = fila + 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, columna, texto);
}

void CargaLotesySeries::Blanquear(int fila, int columna)
{
    for (int f = fila + 1; f < grilla.Rows(); ++f)
        grilla.SetTextMatrix(f, columna, QString());
}

void CargaLotesySeries::AjustaColumnas(int twipsPorX)
{
    twipsPorX_ = twipsPorX;
    detalle::AjustaColumnas(grilla, twipsPorX);
}

}  // namespace stock
