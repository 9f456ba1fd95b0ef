/*
 * Moves the lots and serial numbers of an article line between the grid and its stored row. The
 * flags in AuxPideSerie and AuxPideLote decide what a save keeps, so a load must set them again
 * with MarcaArticulosConLotes once its rows are in the grid. Saving reads the flagged lists, and
 * loading prefers those lists over Sustituto_de, which holds only a cut copy. The length check
 * works on the texts alone and touches neither grid nor database.
 */
#include <cstdio>
#undef EOF
#include "vouchers/loteslinea.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "vouchers/columnas.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vouchers {

namespace {

const QString kSi = QStringLiteral("-1");
const QString kNo = QStringLiteral("0");
constexpr int kAnchoSustituto = 50;  // Sustituto_de is VARCHAR(50)

// Article codes compare as the database compares them: without case and
// trailing blanks.
QString ClaveArticulo(const QString& codigo) { return codigo.trimmed().toUpper(); }

// Null is tested first, so an article without a value in the flag column counts as not asking.
bool Marcado(const QVariant& v) { return !v.isNull() && v.toBool(); }

}  // namespace

bool LineaConLotes(const platform::ui::Grilla& g, int fila)
{
    return g.TextMatrix(fila, ColArt::AuxPideSerie).trimmed() == kSi
        || g.TextMatrix(fila, ColArt::AuxPideLote).trimmed() == kSi;
}

LotesDeLinea LotesParaGuardar(const platform::ui::Grilla& g, int fila)
{
    LotesDeLinea l;
    if (LineaConLotes(g, fila)) {
        l.lotes = g.TextMatrix(fila, ColArt::AuxNroLote).trimmed();
        l.series = g.TextMatrix(fila, ColArt::AuxNroSerie).trimmed();
    }
    // Sustituto_de keeps column 21 as the suite's readers expect it (the
    // entry date, or the lot list of a line with lots), within its width so
    // that a long list never refuses the line's row.
    l.sustituto = g.TextMatrix(fila, ColArt::FechaCarga).trimmed().left(kAnchoSustituto);
    return l;
}

QString LotesQueNoCaben(const QString& lotes, const QString& series)
{
    // Both lists are measured trimmed, as they are saved, and the longer one decides: 1000
    // characters fit, 1001 are refused.
    const qsizetype largo = std::max(lotes.trimmed().size(), series.trimmed().size());
    if (largo <= kAnchoListaLotes)
        return QString();
    return QStringLiteral("Los lotes o series elegidos ocupan %1 caracteres y la línea guarda hasta %2: "
                          "cargue la cantidad en más de una línea.")
        .arg(largo)
        .arg(kAnchoListaLotes);
}

void RestauraLotes(platform::ui::Grilla& g, int fila, const QString& nroLote, const QString& nroSerie,
                   const QString& sustituto)
{
    const QString lotes = nroLote.trimmed(), series = nroSerie.trimmed();
    // One list is enough to set Sustituto_de aside. A line with serial numbers only gets an empty
    // column 21, not the stored substitute.
    const bool conListas = !lotes.isEmpty() || !series.isEmpty();
    g.SetTextMatrix(fila, ColArt::AuxNroLote, conListas ? lotes : sustituto.trimmed());
    g.SetTextMatrix(fila, ColArt::AuxNroSerie, series);
}

bool MarcaArticulosConLotes(DB_Dll& db, platform::ui::Grilla& g, int desde, int hasta)
{
    QStringList codigos;
    QHash<QString, bool> vistos;
    for (int f = desde; f <= hasta && f < g.Rows(); ++f) {
        const QString codigo = g.TextMatrix(f, ColArt::Codigo).trimmed();
        // Repeated codes are asked for once, whatever their case.
        if (codigo.isEmpty() || vistos.contains(ClaveArticulo(codigo)))
            continue;
        vistos.insert(ClaveArticulo(codigo), true);
        codigos << database::Literal(codigo);
    }
    // Without codes the IN list would be empty, which is not valid SQL; nothing to mark counts as
    // success.
    if (codigos.isEmpty())
        return true;
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IDARTICULO, USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO IN (")
                          + codigos.join(QLatin1Char(',')) + QLatin1Char(')'),
                      rs);
    // Leaves before the first write to the grid, which is what keeps the old flags whole on
    // failure.
    if (rs.State() != adodb::adStateOpen)
        return false;
    struct Banderas {
        bool serie = false, lote = false;
    };
    QHash<QString, Banderas> articulos;
    for (; !rs.EOF(); rs.MoveNext())
        articulos.insert(ClaveArticulo(platform::lib::FuncionesGenerales::ValorTexto(rs.Value(0L))),
                         {Marcado(rs.Value(1L)), Marcado(rs.Value(2L))});
    db.CierraRecordset(rs);
    for (int f = desde; f <= hasta && f < g.Rows(); ++f) {
        const QString codigo = g.TextMatrix(f, ColArt::Codigo).trimmed();
        if (codigo.isEmpty())
            continue;
        // An article the read did not return gets the default, both flags off, and its line is
        // marked "0" in both columns.
        const Banderas b = articulos.value(ClaveArticulo(codigo));
        g.SetTextMatrix(f, ColArt::AuxPideSerie, b.serie ? kSi : kNo);
        g.SetTextMatrix(f, ColArt::AuxPideLote, b.lote ? kSi : kNo);
    }
    return true;
}

}  // namespace vouchers
