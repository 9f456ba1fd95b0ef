/*
 * Writes the voucher control page as HTML: a list of vouchers, optionally with their detail lines,
 * then a summary by business unit and type with the settlement totals. Genera reads the whole list
 * into memory, then has ClasificarComprobante find the application linked to each voucher, compare
 * dates and add the amount to at most one running total. Those totals are complete only after the
 * row loop, so EscribirResumen runs last, and it reuses the filter text of the list to cover the
 * same vouchers. A failed write makes Genera stop and return false.
 */
#include "pages/controlcptes.h"

#include "generation/conversionfiscal.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "pages/enlaces.h"
#include "platform/lib/funcionesgenerales.h"
#include "vouchers/valores.h"

#include <QHash>

#undef EOF

namespace pages {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

// Blanks around the type and its case do not matter: " tkfc " matches TKFC.
bool EnLista(const QString& tc, std::initializer_list<const char*> tipos)
{
    const QString t = tc.trimmed();
    for (const char* x : tipos)
        if (t.compare(QLatin1String(x), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Txt(const QVariant& v) { return FuncionesGenerales::ValorTexto(v); }

// An amount as the page writes it: two decimals, no grouping.
QString Moneda(Importe i) { return i.Texto(2, false); }
QString Moneda(const QVariant& v) { return Moneda(vouchers::ImporteDeValor(v)); }

// The two types are trimmed, while branch, number and letter keep their stored form, because
// FechaAsiento puts them back into a query as they stand. The amount stays a variant and is
// converted where it is shown or compared.
FilaAplicacion LeeAplicacion(const adodb::Recordset& rs)
{
    auto t = [&](const char* c) { return Txt(rs.Value(QString::fromLatin1(c))); };
    FilaAplicacion a;
    a.TC = t("TC").trimmed();
    a.IdComprobante = t("IdComprobante");
    a.Sucursal = t("Sucursal");
    a.Numero = t("Numero");
    a.Letra = t("letra");
    a.TcoOrigen = t("Tco_Origen").trimmed();
    a.IdComprobanteOrigen = t("IDCOMPROBANTE_ORIGEN");
    a.SucursalOrigen = t("Sucursal_Origen");
    a.NumeroOrigen = t("Numero_Origen");
    a.LetraOrigen = t("Letra_Origen");
    a.Importe = rs.Value(QStringLiteral("Importe"));
    return a;
}

// The first application row of one side of a voucher (oldest first).
bool PrimeraAplicacion(bool ladoAplicado, const QString& tc, const QString& id, FilaAplicacion& fila)
{
    using database::Literal;
    // The id is cut by position into 4 characters of branch, 8 of number and 1 of letter:
    // "000100001234A" gives "0001", "00001234" and "A". A shorter id leaves the later parts empty.
    const QString suc = id.left(4), num = id.mid(4, 8), letra = id.mid(12, 1);
    // With ladoAplicado the voucher is matched against the origin columns, as the one something
    // was applied to; without it, against the plain columns, as the one that was applied.
    const QString sql = ladoAplicado
        ? QStringLiteral("Select * from mv_aplicacion where tco_origen = ") + Literal(tc)
            + QStringLiteral(" and sucursal_origen  = ") + Literal(suc) + QStringLiteral(" and numero_origen = ")
            + Literal(num) + QStringLiteral(" and letra_origen = ") + Literal(letra) + QStringLiteral(" ORDER BY ID")
        : QStringLiteral("Select * from mv_aplicacion where tc = ") + Literal(tc) + QStringLiteral(" and sucursal  = ")
            + Literal(suc) + QStringLiteral(" and numero = ") + Literal(num) + QStringLiteral(" and letra = ")
            + Literal(letra) + QStringLiteral(" ORDER BY ID");
    adodb::Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    // A read that failed gives the same answer as a voucher without applications, and fila is left
    // untouched in both cases.
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (hay)
        fila = LeeAplicacion(rs);
    gDB().CierraRecordset(rs);
    return hay;
}

// Reduces a date, a date with time or a text to the bare day, so that an entry made at 18:30
// equals a voucher dated that day at midnight. Null gives an invalid date, which callers have to
// test for.
QDate Dia(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return FuncionesGenerales::LeeFecha(v.toString()).date();
}

}  // namespace

bool EsVenta(const QString& tc) { return EnLista(tc, {"FP", "TK", "TKFC", "FC"}); }
// EscribirResumen repeats these three types in its SQL to leave receipts out, so a type added here
// has to be added there too.
bool EsCobranza(const QString& tc) { return EnLista(tc, {"CB", "CBCT", "CBFP"}); }

QString clsCtrolCptesHotel::FiltroSQL(const FiltrosControl& f)
{
    using database::Literal;
    QString filtro = FiltroComprobantes(f, true);
    // Each condition is joined with a leading AND, so the text from FiltroComprobantes has to
    // contain a WHERE condition already.
    auto agrega = [&](const QString& condicion) { filtro += QStringLiteral(" AND ") + condicion; };
    if (!f.Unegs.trimmed().isEmpty())
        agrega(QStringLiteral("  V_MV_CPTE.UNEGOCIO=") + Literal(FuncionesGenerales::FormateaClave(f.Unegs, 4)));
    if (!f.Mesa.trimmed().isEmpty())
        agrega(QStringLiteral("  V_MV_CPTE.transporte=") + Literal(f.Mesa.trimmed()));
    if (!f.Mozo.trimmed().isEmpty())
        agrega(QStringLiteral("  V_MV_CPTE.IdVendedor=") + Literal(FuncionesGenerales::FormateaClave(f.Mozo, 4)));
    // A null mark counts as not annulled. The parentheses keep the OR from loosening the
    // conditions joined before it.
    agrega(QStringLiteral("  ( V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL)"));
    return filtro;
}

QString clsCtrolCptesHotel::SentenciaLista(const QString& filtro)
{
    // The GROUP BY names every selected column and nothing is aggregated, so it works as a
    // DISTINCT: rows of the view that agree in all these columns are listed, and added to the
    // totals, once.
    return QStringLiteral("Select fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,TC,IDCOMPROBANTE,"
                          "cuenta,nombre, importe , USUARIO,CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA from V_MV_CPTE ")
        + filtro
        + QStringLiteral("  GROUP BY fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,TC,IDCOMPROBANTE,"
                         "cuenta,nombre, importe,USUARIO,V_MV_CPTE.ANULADA order by FECHA,tc,idcomprobante,cuenta,"
                         "nombre,USUARIO desc");
}

// Gives the earliest entry date of a voucher. An invalid date means that no entry was found or the
// read failed, and ClasificarComprobante then treats the voucher as settled on its own day.
QDate clsCtrolCptesHotel::FechaAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra)
{
    using database::Literal;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("Select fecha from mv_asientos where tc = ") + Literal(tc)
                             + QStringLiteral(" and sucursal = ") + Literal(sucursal) + QStringLiteral(" and numero = ")
                             + Literal(numero) + QStringLiteral(" and letra =") + Literal(letra)
                             + QStringLiteral(" ORDER BY fecha"),
                         rs);
    QDate d;
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        d = Dia(rs.Value(QStringLiteral("fecha")));
        // The placeholder is a valid date unlike that of any ordinary voucher. Left invalid, an
        // entry without a date would look like a missing entry and count as same-day. SQL Server
        // sorts nulls first, so one such entry decides for the whole voucher.
        if (!d.isValid())
            d = QDate(1, 1, 1);  // an entry without a date: on another date
    }
    gDB().CierraRecordset(rs);
    return d;
}

// Sorts a voucher into the totals by comparing its day with the entry date of its counterpart. A
// sale of 100 on the 5th counts as cash if the voucher applied to it was entered on the 5th, and
// as current account if that was on the 6th or nothing was applied. Since t is added to, it must
// be called once per voucher and with the same t for the whole list.
Clasificacion clsCtrolCptesHotel::ClasificarComprobante(const QString& tc, const QString& id, const QVariant& fecha,
                                                        const QVariant& importe, TotalesLiquidacion& t) const
{
    Clasificacion c;
    const bool conImporte = !importe.isNull();
    const Importe i = vouchers::ImporteDeValor(importe);
    const QDate dia = Dia(fecha);
    // Marks the row for attention, except for a zero amount, where an open voucher leaves nothing
    // to settle; the row then keeps its initial class.
    auto resalta = [&] {
        if (!i.EsCero())
            c.ClaseFila = QStringLiteral("TableRow");
    };
    auto suma = [&](Importe& total) {
        if (conImporte)
            total += i;
    };
    if (EsVenta(tc)) {
        // A sale is looked up as the target, so the row found names in TC, Sucursal, Numero and
        // Letra the voucher that was applied to it.
        c.HayAplicacion = PrimeraAplicacion(true, tc.trimmed(), id, c.Aplicacion);
        if (!c.HayAplicacion) {
            suma(t.VentaCtaCte);
            resalta();
            return c;
        }
        const QDate asiento = FechaAsiento(c.Aplicacion.TC, c.Aplicacion.Sucursal, c.Aplicacion.Numero,
                                           c.Aplicacion.Letra);
        // Only a known and different date moves the sale to current account; a missing entry
        // leaves it among the cash sales.
        if (asiento.isValid() && asiento != dia) {
            suma(t.VentaCtaCte);
            resalta();
        } else {
            suma(t.VentasContado);
        }
        return c;
    }
    // Every type other than a sale is looked up as the voucher that was applied, so its
    // counterpart is in the origin fields.
    c.HayAplicacion = PrimeraAplicacion(false, tc.trimmed(), id, c.Aplicacion);
    const bool cobranza = EsCobranza(tc);
    if (!c.HayAplicacion) {
        if (cobranza) {
            // A receipt that was applied to nothing may itself have had something applied to it.
            // It then goes to DevolucionNC, and the flag keeps the block below from counting its
            // amount a second time.
            c.HayAplicacion = PrimeraAplicacion(true, tc.trimmed(), id, c.Aplicacion);
            if (c.HayAplicacion) {
                c.DevueltaPorNC = true;
                suma(t.DevolucionNC);
            } else {
                resalta();
            }
        } else {
            resalta();
        }
    }
    // Only receipts add to a total from here on. One of 80 dated the 10th goes to CobranzaCtaCte
    // if its origin voucher was entered on the 3rd, and to Cobranzas if that was on the 10th. A
    // receipt without any application is current account too.
    if (cobranza && !c.DevueltaPorNC && conImporte) {
        if (!c.HayAplicacion) {
            suma(t.CobranzaCtaCte);
        } else {
            const QDate asiento = FechaAsiento(c.Aplicacion.TcoOrigen, c.Aplicacion.SucursalOrigen,
                                               c.Aplicacion.NumeroOrigen, c.Aplicacion.LetraOrigen);
            if (asiento.isValid() && asiento != dia)
                suma(t.CobranzaCtaCte);
            else
                suma(t.Cobranzas);
        }
    }
    return c;
}

bool clsCtrolCptesHotel::writeHTML(const QString& archivo, const QString& Titulo, const FiltrosControl& f)
{
    return EscribePagina(archivo, [&](ArchivoPagina& pagina) { return Genera(pagina, Titulo, f); });
}

bool clsCtrolCptesHotel::Genera(ArchivoPagina& f, const QString& Titulo, const FiltrosControl& filtros)
{
    bool ok = f.Linea(getCabeceraHTML(QStringLiteral("Qelv"), false));
    ok = ok && f.Linea(LineaTitulo(Titulo));
    ok = ok && f.Linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>")) && f.Linea(QStringLiteral("<TR> "));
    // A leading bar marks a right-aligned caption and is cut off when written. The captions stand
    // in the order in which the row loop adds its cells, so a column has to be added or moved in
    // both places.
    QStringList rotulos = {QStringLiteral(" Fecha "), QStringLiteral(" Tc"), QStringLiteral(" Numero"),
                           QStringLiteral(" Cuenta "), QStringLiteral(" Nombre "), QStringLiteral("| Importe "),
                           QStringLiteral(" Mesa "), QStringLiteral(" Mozo "), QStringLiteral(" Inicio "),
                           QStringLiteral(" Fin "), QStringLiteral(" U.Neg "), QStringLiteral(" Usuario "),
                           QStringLiteral(" Anul "), QStringLiteral(" Acción ")};
    if (Encolumna())
        rotulos << QStringLiteral(" TC ") << QStringLiteral(" Comprobante ") << QStringLiteral("| Importe ");
    if (filtros.ConDetalle)
        rotulos << QStringLiteral(" Articulo ") << QStringLiteral(" Descripcion ") << QStringLiteral(" Unidad ")
                << QStringLiteral(" Cantidad ") << QStringLiteral(" Importe ") << QStringLiteral(" Total ")
                << QStringLiteral(" Alic.Iva ");
    for (const QString& r : rotulos)
        ok = ok && f.Linea(r.startsWith(QLatin1Char('|'))
                               ? QStringLiteral("<TD CLASS=TableCaption align=right>") + r.mid(1) + QStringLiteral("</TD>")
                               : QStringLiteral("<TD CLASS=TableCaption>") + r + QStringLiteral("</TD>"));
    ok = ok && f.Linea(QStringLiteral("</TR>"));
    if (!ok)
        return false;

    const QString filtro = FiltroSQL(filtros);
    // The rows are filled by position and all fields have the same type, so a changed order here
    // that is not repeated in push_back compiles and shows values in the wrong columns.
    struct Fila { QVariant fecha, inicio, fin, mozo, mesa, uneg, tc, id, cuenta, nombre, importe, usuario, anulada; };
    std::vector<Fila> filas;
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(SentenciaLista(filtro), rs);
        // The page head is already written by now, so the document is closed before giving up.
        if (rs.State() != adodb::adStateOpen) {
            f.Linea(QStringLiteral("</body></html>"));
            return false;
        }
        for (; !rs.EOF(); rs.MoveNext()) {
            auto v = [&](const char* c) { return rs.Value(QString::fromLatin1(c)); };
            filas.push_back({v("fecha"), v("FechaEstInicio"), v("FechaEstFin"), v("IdVendedor"), v("Transporte"),
                             v("UNEGOCIO"), v("TC"), v("IDCOMPROBANTE"), v("cuenta"), v("nombre"), v("importe"),
                             v("USUARIO"), v("ANULADA")});
        }
        // The list is fully in memory and closed before the loop below, which runs several queries
        // of its own for each voucher.
        gDB().CierraRecordset(rs);
    }

    // The room of a voucher is shown by the number on its door; a table or
    // a code without a room stays as stored.
    QHash<QString, QString> numeros;
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT IdHabitacion, Nombre FROM H_MA_HABITACIONES"), rs);
        // If the rooms cannot be read the map stays empty and the page goes on, showing the stored
        // codes.
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            const QString nombre = Txt(rs.Value(QStringLiteral("Nombre"))).trimmed();
            // A room without a name is left out, so that its code is shown instead of an empty
            // cell.
            if (!nombre.isEmpty())
                numeros.insert(Txt(rs.Value(QStringLiteral("IdHabitacion"))).trimmed(), nombre);
        }
        if (rs.State() == adodb::adStateOpen)
            gDB().CierraRecordset(rs);
    }

    TotalesLiquidacion totales;
    for (const Fila& r : filas) {
        CedeTurno();
        const QString tc = Txt(r.tc).trimmed();
        const QString id = Txt(r.id);
        // This call also feeds the totals that the summary prints after the loop.
        const Clasificacion c = ClasificarComprobante(tc, id, r.fecha, r.importe, totales);
        ok = ok && f.Linea(QStringLiteral("<TR>"));
        const QString td = QStringLiteral("<TD CLASS=") + c.ClaseFila;
        const QString mozo = gDB().DatosTabla(QStringLiteral("v_ta_vendedores"), Txt(r.mozo), QStringLiteral("nombre"),
                                              QStringLiteral("idvendedor"), 8, QString(), true, false);
        const QString abrir = EnlaceOrigen(kTCorigen, tc, id);
        QString base = td + QLatin1Char('>') + Texto(Txt(r.fecha)) + QStringLiteral("</TD>");
        base += td + QStringLiteral("><B>") + Ancla(abrir, tc) + QStringLiteral("</B></TD>");
        base += td + QStringLiteral("><B>") + Ancla(abrir, id) + QStringLiteral("</B></TD>");
        base += td + QLatin1Char('>') + Texto(Txt(r.cuenta)) + QStringLiteral("</TD>");
        base += td + QLatin1Char('>') + Texto(Txt(r.nombre)) + QStringLiteral("</TD>");
        base += td + QStringLiteral(" align=right> ") + Moneda(r.importe) + QStringLiteral("</TD>");
        // The code is trimmed only for the search; without a match the second argument returns the
        // text as stored.
        base += td + QLatin1Char('>') + Texto(numeros.value(Txt(r.mesa).trimmed(), Txt(r.mesa))) + QStringLiteral(" </TD>");
        base += td + QLatin1Char('>') + Texto(mozo) + QStringLiteral(" </TD>");
        base += td + QLatin1Char('>') + Texto(Txt(r.inicio)) + QStringLiteral(" </TD>");
        base += td + QLatin1Char('>') + Texto(Txt(r.fin)) + QStringLiteral(" </TD>");
        base += td + QLatin1Char('>') + Texto(Txt(r.uneg)) + QStringLiteral(" </TD>");
        base += td + QStringLiteral("> ") + Texto(Txt(r.usuario)) + QStringLiteral("</TD>");
        base += td + QStringLiteral("> ") + Texto(Txt(r.anulada)) + QStringLiteral("</TD>");
        base += QLatin1Char(' ');
        // Only an FP can show the conversion links, so the other types are spared the query.
        const generation::ConversionEnCurso enCurso = tc.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0
            ? generation::EnConversion(gDB(), tc, id.trimmed())
            : generation::ConversionEnCurso{};
        // A check that failed withholds the links as well, since a conversion may be under way,
        // and the cell says that it could not be verified.
        if (enCurso.Hay() || enCurso.Fallo) {
            // Its new voucher waits for its print: no second conversion.
            base += QStringLiteral("<TD CLASS=TableRow2>")
                + (enCurso.Fallo ? QStringLiteral("Convertir: no se pudo verificar")
                                 : QStringLiteral("Convirtiendo en <B>") + Texto(enCurso.Destino)
                                       + QStringLiteral("</B><br>(espera su impresion fiscal)"))
                + QStringLiteral("</TD>");
        } else if (tc.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0) {
            base += QStringLiteral("<TD CLASS=TableRow2>Convertir<br><B>") + Ancla(EnlaceOrigen(kAccionTK, tc, id), QStringLiteral("TK"))
                + QStringLiteral("</B> / <B>") + Ancla(EnlaceOrigen(kAccionTKFC, tc, id), QStringLiteral("TKFC"))
                + QStringLiteral("</B> / <B>") + Ancla(EnlaceOrigen(kAccionFC, tc, id), QStringLiteral("FC"))
                + QStringLiteral("</B></TD>");
        } else {
            base += QStringLiteral("<TD CLASS=TableRow2><B>")
                + Ancla(EnlaceOrigen(kAccion, tc, id), EsCobranza(tc) ? QStringLiteral("Modificar") : QString())
                + QStringLiteral("</B></TD>");
        }
        if (Encolumna() && c.HayAplicacion) {
            const FilaAplicacion& a = c.Aplicacion;
            QString tipo, cpte, clase;
            // The counterpart is on the side opposite to the one searched: a sale or a returned
            // receipt was found through the origin columns, so the plain ones name the other
            // voucher; for the rest it is the reverse.
            if (EsVenta(tc) || c.DevueltaPorNC) {
                tipo = a.TC;
                cpte = a.IdComprobante;
                // Here the amounts are compared as written, with two decimals, so 10.004 and 10.00
                // count as equal; the other branch compares the amounts themselves. A difference
                // shows in the class of the type cell.
                clase = Moneda(a.Importe) != Moneda(r.importe) ? QStringLiteral("TableRow") : QStringLiteral("TableRow2");
            } else {
                tipo = a.TcoOrigen;
                cpte = a.IdComprobanteOrigen;
                clase = vouchers::ImporteDeValor(a.Importe) != vouchers::ImporteDeValor(r.importe)
                    ? QStringLiteral("TableRow")
                    : QStringLiteral("TableRow2");
            }
            base += QStringLiteral("<TD CLASS=") + clase + QLatin1Char('>') + Texto(tipo) + QStringLiteral("</TD>")
                + QStringLiteral("<TD CLASS=TableRow2>") + Texto(cpte) + QStringLiteral(" </TD>")
                + QStringLiteral("<TD CLASS=TableRow2>") + Moneda(a.Importe) + QStringLiteral(" </TD>");
        }
        if (!filtros.ConDetalle) {
            ok = ok && f.Linea(base + QStringLiteral("</TR>"));
        } else {
            // With detail the voucher's cells are repeated before each of its lines, so a voucher
            // of three lines takes three table rows.
            adodb::Recordset lineas;
            gDB().AbrirRecordset(QStringLiteral("Select * from v_mv_cpteinsumos  where tc = ") + database::Literal(tc)
                                     + QStringLiteral(" and idcomprobante = ") + database::Literal(id)
                                     + QStringLiteral(" ORDER BY SECUENCIA"),
                                 lineas);
            bool alguna = false;
            for (; lineas.State() == adodb::adStateOpen && !lineas.EOF(); lineas.MoveNext()) {
                alguna = true;
                QString celdas;
                for (const char* campo : {"Idarticulo", "Descripcion", "IdUnidad", "Cantidad", "Importe", "Total", "AlicIVA"})
                    celdas += QStringLiteral("<TD CLASS=TableRow2>") + Texto(Txt(lineas.Value(QString::fromLatin1(campo))))
                        + QStringLiteral("</TD>");
                ok = ok && f.Linea(base + QLatin1Char(' ') + celdas + QStringLiteral("</TR>"));
            }
            gDB().CierraRecordset(lineas);
            // A voucher without lines still gets one row, filled up with seven blank cells for the
            // seven detail captions.
            if (!alguna) {
                QString vacias;
                for (int k = 0; k < 7; ++k)
                    vacias += QStringLiteral("<TD CLASS=TableRow2></TD>");
                ok = ok && f.Linea(base + QLatin1Char(' ') + vacias + QStringLiteral("</TR>"));
            }
        }
        // The remaining vouchers are skipped once a write has failed, which saves their queries.
        if (!ok)
            return false;
    }
    // An empty list leaves the voucher table open, as the summary follows at once.
    if (!filas.empty())
        ok = ok && f.Linea(QStringLiteral("</TABLE>"));
    ok = ok && EscribirResumen(f, filtro, totales);
    ok = ok && f.Linea(QStringLiteral("</body></html>"));
    return ok;
}

bool clsCtrolCptesHotel::EscribirResumen(ArchivoPagina& f, const QString& filtro, const TotalesLiquidacion& t)
{
    bool ok = f.Linea(QStringLiteral("<br>"));
    ok = ok && f.Linea(LineaTitulo(QStringLiteral(" RESUMEN POR UNIDAD DE NEGOCIO Y COMPROBANTE")));
    for (const char* l : {"<TABLE CLASS=TableDetalles WIDTH=100%>", "<TR> ", "<TD CLASS=TableCaption> U.Neg </TD>",
                          "<TD CLASS=TableCaption> Tc</TD>", "<TD CLASS=TableCaption align=right> Importe </TD>", "</TR>"})
        ok = ok && f.Linea(QString::fromLatin1(l));
    // The summary counts the vouchers the list shows (the list's annulment
    // test included), receipts left out.
    const QString donde = (filtro.isEmpty() ? QStringLiteral(" WHERE ") : filtro + QStringLiteral(" AND "))
        + QStringLiteral("NOT TC IN('CB','CBCT','CBFP')");
    adodb::Recordset rs;
    // Each amount is rounded before it is summed, so the result agrees with the two-decimal
    // amounts of the list: two vouchers of 0.004 give 0.00, not the 0.01 that rounding their sum
    // would give.
    gDB().AbrirRecordset(QStringLiteral("Select UNEGOCIO,TC,sum(round(importe,2)) as importe from V_MV_CPTE ") + donde
                             + QStringLiteral("  GROUP BY UNEGOCIO,TC order by unegocio,tc "),
                         rs);
    bool hayFilas = false;
    for (; ok && rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        CedeTurno();
        hayFilas = true;
        ok = ok && f.Linea(QStringLiteral("<TR>"))
            && f.Linea(QStringLiteral("<TD CLASS=TableRow2>") + Texto(Txt(rs.Value(QStringLiteral("UNEGOCIO"))))
                       + QStringLiteral("</TD><TD CLASS=TableRow2>") + Texto(Txt(rs.Value(QStringLiteral("TC"))).trimmed())
                       + QStringLiteral("</TD><TD CLASS=TableRow2 align=right> ") + Moneda(rs.Value(QStringLiteral("importe")))
                       + QStringLiteral("</TD></TR>"));
    }
    gDB().CierraRecordset(rs);
    if (!ok)
        return false;
    // Receipts are outside this query, so a list made up only of receipts also ends here, without
    // the totals below.
    if (!hayFilas)
        return f.Linea(QStringLiteral("</TABLE>"));
    ok = f.Linea(QStringLiteral("<TR></TD></TD></TD> </TR>"));
    const std::pair<const char*, Importe> filasTotal[] = {
        {"Total Venta en Cta.Cte. ", t.VentaCtaCte},
        {"Total Cobranza en Cta.Cte. ", t.CobranzaCtaCte},
        {"Total Ventas Contado", t.VentasContado},
        {"Total Cobranzas ", t.Cobranzas},
        {"Total Devolucion Cobranzas por NC", t.DevolucionNC},
    };
    // A total of zero gets no line, so the number of rows in this part varies from page to page.
    for (const auto& [rotulo, total] : filasTotal)
        if (!total.EsCero())
            ok = ok && f.Linea(QStringLiteral("<TR><TD CLASS=TableRow>") + QString::fromLatin1(rotulo)
                               + QStringLiteral("</TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> ")
                               + Moneda(total) + QStringLiteral("</TD></TR>"));
    // Cash sales of 1000 against same-day receipts of 900 leave 100, and the result is negative
    // when the receipts are higher. Current-account amounts and returns play no part in it, and
    // equal totals print no line.
    const Importe diferencia = t.VentasContado - t.Cobranzas;
    if (!diferencia.EsCero())
        ok = ok && f.Linea(QStringLiteral("<TR><TD CLASS=TableRow2>Diferencia </TD><TD CLASS=TableRow2></TD>"
                                          "<TD CLASS=TableRow2 align=right> ")
                           + Moneda(diferencia) + QStringLiteral("</TD></TR>"));
    ok = ok && f.Linea(QStringLiteral("</TABLE>"));
    return ok;
}

}  // namespace pages
