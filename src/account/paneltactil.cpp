/*
 * Keeps three button lists, for top sales, articles and categories, filled from configuration
 * texts and the database, and works out where equal-sized buttons go. CargarPanelTactil comes
 * first: it fills top_, which the "@TOP@" article set copies and the first category button counts.
 * A category click takes the tag from rubros_ and reloads articulos_; an article click hands its
 * tag to campos_. When a button set is replaced, Cambio, if set, tells the listener which one. The
 * price list in estado_ narrows both database queries.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member

#include "account/paneltactil.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/grilla.h"
#include "startup/modglobal.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QFileInfo>

namespace account {

using platform::lib::FuncionesGenerales;

namespace {

// The first category button carries this as its tag, so a click on it takes the same path as a
// category code. CargarArticulosTactil compares it without regard to case.
const QString kTop = QStringLiteral("@TOP@");
// The IS NULL halves matter: in SQL a NULL flag is not equal to 0, so articles whose flags were
// not filled in would drop out. Each OR pair has its own parentheses because the text is joined to
// other conditions with AND.
const QString kActivos = QStringLiteral(
    "(V_MA_ARTICULOS.SUSPENDIDO=0 OR V_MA_ARTICULOS.SUSPENDIDO IS NULL) AND (V_MA_ARTICULOS.SUSPENDIDOV=0 OR "
    "V_MA_ARTICULOS.SUSPENDIDOV IS NULL)");

// The result goes between single quotes that the caller writes, hence the last step through
// TextoLiteral.
QString Clave4(const QString& codigo)
{
    return lookup::TextoLiteral(FuncionesGenerales::FormateaClave(codigo.trimmed(), 4));
}

// Leaves the heading in row 0 and a blank row 1. The fill loops count on that: they write into the
// last row and then add another, so a filled grid ends in a blank row.
void PreparaGrilla(platform::ui::Grilla& g, const QStringList& titulos)
{
    g.SetFixedCols(0);
    g.SetCols(titulos.size());
    g.SetRows(2);
    for (int c = 0; c < titulos.size(); ++c) {
        g.SetTextMatrix(0, c, titulos[c]);
        g.SetTextMatrix(1, c, QString());
    }
}

}  // namespace

// Splits on bars after making sure there is one at each end: "A|B" becomes "|A|B|" and gives A and
// B. An empty text becomes a single "|" and gives no items, while "A||B" keeps the empty item in
// the middle, so positions in lists of fixed groups do not shift.
QStringList LeeLista(const QString& texto)
{
    QStringList items;
    QString t = texto.trimmed();
    if (!t.startsWith(u'|'))
        t.prepend(u'|');
    if (!t.endsWith(u'|'))
        t.append(u'|');
    // At each turn t begins and ends with a bar, so the search from 1 finds one and t gets
    // shorter; the loop ends when only the closing bar is left.
    while (t.size() > 1) {
        const int fin = t.indexOf(u'|', 1);
        items << t.mid(1, fin - 1);
        t = t.mid(fin);
    }
    return items;
}

// Example: an inner size of 300 by 100, a bar of 20 and seven buttons of 84 by 37 give 280 / 84 =
// 3 columns and 3 rows. The surface is then 252 by 111 and the scrolling range is 111 - 100 = 11.
DisposicionTactil PosicionaThumbs(int anchoInterior, int altoInterior, int anchoBarra, int anchoBoton, int altoBoton,
                                  int cantidad)
{
    DisposicionTactil d;
    // When not even one button fits across, one column is laid out (and
    // scrolled sideways by the viewport).
    d.columnas = anchoBoton > 0 ? std::max(1, (anchoInterior - anchoBarra) / anchoBoton) : 1;
    // The remainder picks the column and the quotient the row: with 3 columns, button 4 lands in
    // column 1 of row 1.
    for (int i = 0; i < cantidad; ++i)
        d.posiciones << QPoint(anchoBoton * (i % d.columnas), altoBoton * (i / d.columnas));
    d.anchoSuperficie = anchoBoton * d.columnas;
    // Rounds the rows up, so a last row that is only partly filled still gets its height.
    d.altoSuperficie = altoBoton * (cantidad / d.columnas + (cantidad % d.columnas ? 1 : 0));
    d.maximoBarra = d.altoSuperficie - altoInterior;
    // Tested before the range is cut to 0, so a surface exactly as high as the viewport counts as
    // enabled with a range of 0.
    d.barraHabilitada = d.maximoBarra >= 0;
    if (d.maximoBarra < 0)
        d.maximoBarra = 0;
    return d;
}

// Only references are kept, so the three objects must outlive the panel.
PanelTactil::PanelTactil(CamposCuenta& campos, CuentaHabitacion& cuenta, controlwindow::ControlHotel& estado)
    : campos_(campos), cuenta_(cuenta), estado_(estado)
{
}

// Gives the trimmed path back only when it names a readable file. A missing file and an empty path
// both end as an empty string, which a button shows without a picture.
QString PanelTactil::ImagenArticulo(const QString& ruta) const
{
    const QString r = ruta.trimmed();
    if (r.isEmpty())
        return QString();
    const QFileInfo f(r);
    return f.isFile() && f.isReadable() ? r : QString();
}

// Either grid may be null; top_ is rebuilt in any case. If the connection is not open, top_ stays
// empty and the grids keep just their headings and a blank row. With soloGrillas the button sets
// are left alone and Cambio is not called from here.
void PanelTactil::CargarPanelTactil(platform::ui::Grilla* topVentas, platform::ui::Grilla* sectores, bool soloGrillas)
{
    DB_Dll& db = gDB();
    top_.clear();
    if (topVentas)
        PreparaGrilla(*topVentas, {QStringLiteral("Pos"), QStringLiteral("Código"), QStringLiteral("Descripción"),
                                   QStringLiteral("Imagen")});
    if (sectores)
        PreparaGrilla(*sectores, {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Mesa Desde"),
                                  QStringLiteral("Mesa Hasta")});
    if (db.gCnn.State() == adodb::adStateOpen) {
        for (const QString& codigo : LeeLista(ModGlobal::CfgAux(QStringLiteral("TRUF_TOPVTAS")))) {
            BotonTactil b;
            b.tag = codigo;
            b.caption = db.DatosTabla(QStringLiteral("v_ma_articulos"), codigo, QStringLiteral("descripcion"),
                                      QStringLiteral("idarticulo"), 8, QString(), true);
            b.imagen = db.DatosTabla(QStringLiteral("v_ma_articulos"), codigo, QStringLiteral("RutaImagen"),
                                     QStringLiteral("idarticulo"), 8, QString(), true);
            top_ << b;
            if (topVentas) {
                // The last row is the blank one, and since row 0 holds the headings its number is
                // also the position. The first article goes to row 1 as "1", and r + 2 = 3 rows
                // leave row 2 blank for the next.
                const int r = topVentas->Rows() - 1;
                topVentas->SetTextMatrix(r, 0, QString::number(r));
                topVentas->SetTextMatrix(r, 1, b.tag);
                topVentas->SetTextMatrix(r, 2, b.caption);
                topVentas->SetTextMatrix(r, 3, b.imagen);
                topVentas->SetRows(r + 2);
            }
        }
        const QStringList s = LeeLista(ModGlobal::CfgAux(QStringLiteral("TRUF_SECTORES")));
        // Four items make one sector. An incomplete group at the end is dropped: ten items give
        // two sectors and the last two are ignored.
        for (int i = 0; sectores && i + 3 < s.size(); i += 4) {
            const int r = sectores->Rows() - 1;
            for (int c = 0; c < 4; ++c)
                sectores->SetTextMatrix(r, c, s[i + c]);
            sectores->SetRows(r + 2);
        }
    }
    if (soloGrillas)
        return;
    CargarArticulosTactil(kTop);
    CargarRubrosTactil();
}

// The top sales come from top_ without a query and replace the buttons even when the list is
// empty. A category is read from the database and replaces them only when it has rows.
void PanelTactil::CargarArticulosTactil(const QString& rubro)
{
    if (rubro.compare(kTop, Qt::CaseInsensitive) == 0) {
        // The size is read only on the top-sales path; until that has run, ancho_ and alto_ are 0.
        // The cast drops decimals.
        ancho_ = static_cast<int>(FuncionesGenerales::TextoADoble(ModGlobal::Cfg(QStringLiteral("TRUF_BOTANCHO")).trimmed()));
        alto_ = static_cast<int>(FuncionesGenerales::TextoADoble(ModGlobal::Cfg(QStringLiteral("TRUF_BOTALTO")).trimmed()));
        articulos_.clear();
        for (const BotonTactil& b : top_) {
            // Works on a copy so that top_ keeps the path as configured and the file is checked
            // again at each load.
            BotonTactil a = b;
            a.imagen = ImagenArticulo(b.imagen);
            articulos_ << a;
        }
    } else {
        // With a price list the join leaves only the articles that have a row in that list; with
        // none the category is shown whole.
        const QString lista = estado_.mListaPr.trimmed();
        QString sql = lista.isEmpty()
            ? QStringLiteral("SELECT V_MA_ARTICULOS.* FROM V_MA_ARTICULOS WHERE ")
            : QStringLiteral("SELECT V_MA_ARTICULOS.* FROM V_MA_ARTICULOS INNER JOIN V_MA_Precios ON V_MA_ARTICULOS.IDARTICULO = "
                             "V_MA_Precios.IdArticulo  WHERE V_MA_PRECIOS.IDLISTA = '")
                + Clave4(lista) + QStringLiteral("' AND ");
        sql += QStringLiteral("V_MA_ARTICULOS.IDRUBRO='") + Clave4(rubro) + QStringLiteral("' AND ") + kActivos
            + QStringLiteral(" ORDER BY V_MA_ARTICULOS.DESCRIPCION");
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(sql, rs);
        // Collected apart from articulos_, so a recordset that did not open also leaves the
        // present buttons in place, with no Cambio.
        QList<BotonTactil> nuevos;
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            BotonTactil b;
            b.caption = rs.Text(QStringLiteral("Descripcion")).toUpper();
            b.tag = rs.Text(QStringLiteral("Idarticulo")).trimmed();
            b.imagen = ImagenArticulo(rs.Text(QStringLiteral("rutaimagen")));
            nuevos << b;
        }
        db.CierraRecordset(rs);
        if (nuevos.isEmpty())
            return;
        articulos_ = nuevos;
    }
    if (Cambio)
        Cambio(false);
}

// Both queries give one row per category that has an active article, with the code in column 0.
// They differ in order, by description or by code, and in one case: sorting by description drops
// codes that have no row in V_TA_RUBROS, sorting by code keeps them.
void PanelTactil::CargarRubrosTactil()
{
    const QString lista = estado_.mListaPr.trimmed();
    const bool porDescripcion = ModGlobal::Cfg(QStringLiteral("TRUF_ChkRubroDesc")).trimmed().compare(
                                    QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    const QString precios = QStringLiteral("INNER JOIN V_MA_Precios ON V_MA_ARTICULOS.IDARTICULO = V_MA_Precios.IdArticulo ");
    const QString enLista = QStringLiteral("V_MA_PRECIOS.IDLISTA = '") + Clave4(lista) + QStringLiteral("' AND ");
    QString sql;
    if (porDescripcion)
        sql = QStringLiteral("SELECT V_TA_RUBROS.IDRUBRO, V_TA_RUBROS.DESCRIPCION FROM V_MA_ARTICULOS ")
            + (lista.isEmpty() ? QString() : precios)
            + QStringLiteral("LEFT OUTER JOIN V_TA_RUBROS ON V_MA_ARTICULOS.IDRUBRO = V_TA_RUBROS.IDRUBRO WHERE ")
            + (lista.isEmpty() ? QString() : enLista) + kActivos
            + QStringLiteral(" AND NOT V_TA_RUBROS.IDRUBRO IS NULL GROUP BY V_TA_RUBROS.IDRUBRO, "
                             "V_TA_RUBROS.DESCRIPCION ORDER BY V_TA_RUBROS.DESCRIPCION");
    else
        sql = QStringLiteral("SELECT V_MA_ARTICULOS.IDRUBRO FROM V_MA_ARTICULOS ") + (lista.isEmpty() ? QString() : precios)
            + QStringLiteral("WHERE ") + (lista.isEmpty() ? QString() : enLista) + kActivos
            + QStringLiteral(" AND NOT V_MA_ARTICULOS.IDRUBRO IS NULL GROUP BY V_MA_ARTICULOS.IDRUBRO ORDER BY "
                             "V_MA_ARTICULOS.IDRUBRO");
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs);
    QList<BotonTactil> nuevos;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        BotonTactil b;
        b.tag = FuncionesGenerales::ValorTexto(rs.Value(0L));
        // Only the code is read from the query; caption and colour are looked up by it, so one
        // loop serves both queries.
        b.caption = db.DatosTabla(QStringLiteral("V_TA_RUBROS"), b.tag, QStringLiteral("DESCRIPCION"),
                                  QStringLiteral("IDRUBRO"), 8, QString(), true)
                        .toUpper();
        b.color = FuncionesGenerales::TextoAImporte(db.DatosTabla(QStringLiteral("V_TA_RUBROS"), b.tag,
                                                                  QStringLiteral("COLOR"), QStringLiteral("IDRUBRO"), 8,
                                                                  QString(), true))
                      .Redondeado(0)
                      .Crudo()
            / platform::lib::Importe::kEscala;
        nuevos << b;
    }
    db.CierraRecordset(rs);
    // Tested before the top-sales button is added, so that button does not end up alone and the
    // former categories stay.
    if (nuevos.isEmpty())
        return;
    // Being put in front, it makes the first real category index 1. With twelve top sales the
    // caption reads "TOP 12".
    BotonTactil top;
    top.caption = QStringLiteral("TOP ") + QString::number(top_.size());
    top.tag = kTop;
    nuevos.prepend(top);
    rubros_ = nuevos;
    if (Cambio)
        Cambio(true);
}

// The index refers to articulos_ as it is now; one outside the list is ignored.
void PanelTactil::OptThumb1_Click(int indice)
{
    if (cuenta_.mMesaCerrada || indice < 0 || indice >= articulos_.size())
        return;
    campos_.EntraLineaConLotes(articulos_[indice].tag.trimmed());
}

// The flag stays up for the whole load, so a second click that arrives meanwhile, for instance
// from inside Cambio, cannot start another load.
void PanelTactil::OptThumb2_Click(int indice)
{
    if (mCargandoRubro || indice < 0 || indice >= rubros_.size())
        return;
    mCargandoRubro = true;
    CargarArticulosTactil(rubros_[indice].tag);
    mCargandoRubro = false;
}

// Row 0 holds the headings, which leaves 0 free to mean not found. Blanks at the ends and case are
// ignored, and the first matching row wins when an article appears more than once.
int PanelTactil::BuscarArticuloEnGrilla(const QString& codigo) const
{
    auto& g = cuenta_.Grilla();
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, vouchers::ColArt::Codigo).trimmed().compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    return 0;
}

}  // namespace account
