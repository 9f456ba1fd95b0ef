/*
 * Writes the HTML pages behind the drill-down windows: voucher detail, accounting entry, receipt
 * and stock voucher. Each Genera function hands Escribe a body that prints head, company and
 * title, reads one header row, lets Seccion turn further queries into tables, and closes the page.
 * A failed query or write returns false and ends the writing there, while a header query without
 * rows only shortens the page. Stored values become text in Plano, which finds a field by its
 * name. `esVenta` picks the view names and the extra columns. C's EOF macro is undefined after
 * cstdio because the recordset has a method of that name.
 */
#include "drilldown/paginas.h"

#include <cstdio>
#undef EOF

#include "database/db_dll.h"
#include "database/textosql.h"
#include "pages/enlaces.h"
#include "pages/escritorhtml.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"

#include <QDate>
#include <QLocale>
#include <memory>

namespace drilldown {

using database::Literal;
using pages::ArchivoPagina;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

// ---------------------------------------------------------------------------
// Plain text form

namespace {

// The amount's plain text has a point as its decimal sign; only that sign is exchanged for the
// regional one, so 1234.5 reads 1234,5 where the comma is in use. No thousands mark is added here.
QString Regional(const Importe& i)
{
    QString t = i.TextoPlano();
    t.replace(QLatin1Char('.'), platform::lib::Regional::SeparadorDecimal());
    return t;
}

// True for the integer and floating types a value may hold. Plano has already dealt with Double
// and Float when it asks, so there the answer picks out the integers, which have no decimal sign
// to exchange.
bool EsNumero(int tipo)
{
    return tipo == QMetaType::Double || tipo == QMetaType::Float || tipo == QMetaType::Int
        || tipo == QMetaType::LongLong || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong
        || tipo == QMetaType::Short || tipo == QMetaType::UShort;
}

}  // namespace

// The text shown for a stored value. Null gives empty text; floating values go through Importe to
// get the regional decimal sign; integers print as they are; the rest, dates among them, is left
// to ValorTexto. The value's own type is looked at first, and `tipo`, the field's declared type,
// matters only for a string.
QString Plano(const QVariant& valor, int tipo)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    const int propio = valor.typeId();
    if (propio == QMetaType::Double || propio == QMetaType::Float)
        return Regional(Importe::DeDouble(valor.toDouble()));
    if (EsNumero(propio))
        return valor.toString();
    // An exact number may arrive as a string with a point. When the field is declared floating, it
    // is parsed in the C locale and rewritten, so "12.50" gets the regional sign. Text that does
    // not parse falls through to ValorTexto instead of being dropped.
    if (propio == QMetaType::QString && (tipo == QMetaType::Double || tipo == QMetaType::Float))
        if (const auto i = Importe::Lee(valor.toString(), QLocale::c()))
            return Regional(*i);
    return FuncionesGenerales::ValorTexto(valor);
}

// Finds the column by name, ignoring case, so a query may write sucursal and a page ask for
// SUCURSAL. The first column with the name wins, which is why a second DESCRIPCION needs an alias
// in the SQL. A name the query did not select gives empty text and no error, so a misspelt one
// shows up only as a blank cell.
QString Plano(const adodb::Recordset& rs, const char* campo)
{
    const QString nombre = QString::fromLatin1(campo);
    for (long i = 0; i < rs.FieldCount(); ++i) {
        const adodb::Field& f = rs.FieldAt(i);
        if (f.Name.compare(nombre, Qt::CaseInsensitive) == 0)
            return Plano(f.Value, f.Type);
    }
    return QString();
}

// Turns the one-letter action code into its word, in either case. The whole text is compared, and
// a code other than A, B and M is shown as stored, so an unknown kind of action still appears in
// the history.
QString AccionHistorial(const QString& tipoAccion)
{
    if (tipoAccion.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ALTA");
    if (tipoAccion.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("BAJA");
    if (tipoAccion.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MODIFICACION");
    return tipoAccion;
}

// Task times are stored in minutes and shown in hours: 90 becomes 90 / 60 = 1.5. A Null stays
// blank instead of reading as zero hours, while text that cannot be parsed counts as zero.
QString HorasTarea(const QVariant& minutos)
{
    if (!minutos.isValid() || minutos.isNull())
        return QString();
    // Plano writes the regional decimal sign, but Importe::Lee is told to read the C locale, so
    // the sign is turned back into a point first: 90,5 has to become 90.5 before it is parsed.
    const Importe m = Importe::Lee(
        Plano(minutos).replace(platform::lib::Regional::SeparadorDecimal(), QStringLiteral(".")), QLocale::c())
                          .value_or(Importe());
    return m.Entre(60).Texto(2, false);
}

// ---------------------------------------------------------------------------
// The skeleton shared by the pages

namespace {

// Prepares a text for the markup. Celda and Derecha call it themselves, so a value handed to them
// goes in raw, while one joined to the markup by hand needs the call at that spot.
QString T(const QString& s) { return pages::Texto(s); }

// A stored amount (a number, or an exact number read as text).
Importe ImporteDe(const QVariant& v)
{
    // Null counts as zero, so a line without an amount leaves the sum as it was; further down,
    // text that is no number is treated the same way.
    if (v.isNull())
        return Importe();
    // The stored value is read here and not the displayed one: Plano's text carries the regional
    // decimal sign, which need not be the point that the C locale below expects.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Importe::DeDouble(v.toDouble());
    return Importe::Lee(v.toString(), QLocale::c()).value_or(Importe());
}

// One query's rows; false from Abre() when the query could not run (the
// database object has told the operator already).
class Consulta {
public:
    // Closes the recordset on whatever path the owning function leaves, early returns included. A
    // query that failed has no open recordset, so nothing is closed then.
    ~Consulta()
    {
        if (rs_.State() == adodb::adStateOpen)
            gDB().CierraRecordset(rs_);
    }
    // Success is read from the recordset's state after the call. The cursor is forward-only and
    // read-only: rows are visited once, and a page that needs header values later leaves its
    // header query standing on the first row.
    bool Abre(const QString& sql)
    {
        gDB().AbrirRecordset(sql, rs_, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, -1, true);
        return rs_.State() == adodb::adStateOpen;
    }
    // The same test as Fin, but meant for the moment right after Abre, when having no current row
    // means that the query found none. After a loop has run through the rows it is true as well.
    bool Vacia() const { return rs_.EOF(); }
    bool Fin() const { return rs_.EOF(); }
    void Siguiente() { rs_.MoveNext(); }
    // Display text, in which a Null and an empty value look alike.
    QString operator[](const char* campo) const { return Plano(rs_, campo); }
    // The stored value itself, for places where display text would not do: telling a Null from a
    // number, adding amounts, or putting a value back into SQL.
    QVariant Valor(const char* campo) const { return rs_.Value(QString::fromLatin1(campo)); }
    const adodb::Recordset& rs() const { return rs_; }

private:
    adodb::Recordset rs_;
};

// A page being written: the file and the failure of a query.
class Pagina {
public:
    // Keeps only a reference, so the file must outlive the page; Escribe builds one inside the
    // callback that receives the file.
    explicit Pagina(ArchivoPagina& f)
        : f_(f)
    {
    }
    // The result tells whether the line was written. The page functions pass a false straight up
    // and write nothing after it.
    bool Linea(const QString& s) { return f_.Linea(s); }
    bool Ok() const { return f_.Error().isEmpty(); }
    ArchivoPagina& f_;
};

// These pieces open tags that they do not close. kApertura leaves a row and a cell open, and
// kCaptura a font and a bold tag, so the caption that follows kCaptura has to end the bold tag
// itself. kDerecha is completed by Derecha.
const QString kTabla = QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>");
const QString kApertura = QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>");
const QString kCaptura = QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>");
const QString kDerecha = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");

// `clase` goes into the tag without quotes and without T, so it must be a single plain word; only
// `valor` is prepared for the markup.
QString Celda(const QString& clase, const QString& valor)
{
    return QStringLiteral("<TD CLASS=") + clase + QLatin1Char('>') + T(valor) + QStringLiteral("</TD>");
}
QString Derecha(const QString& valor) { return kDerecha + T(valor) + QStringLiteral("</TD>"); }

// The strip at the head of each page: the configured name on the left, today's date on the right.
// The date goes through Plano, the function that also formats the dates read from the database.
QString Empresa()
{
    QString nombre = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    // Without a configured name the cell holds one space, so it is not written empty.
    if (nombre.isEmpty())
        nombre = QStringLiteral(" ");
    return kTabla + QStringLiteral("<TR VALIGN=TOP>")
        + QStringLiteral("<TD COLSPAN=40 ROWSPAN=2 NOWRAP><FONT SIZE=4 "
                         "COLOR=#0000FF FACE=' Times New Roman '><B><I>")
        + T(nombre) + QStringLiteral("</I></B></FONT></TD> ") + QStringLiteral("<TD COLSPAN=15> </TD>")
        + QStringLiteral("<TD COLSPAN=10><FONT SIZE=1 FACE=' Times New "
                         "Roman'><I>Fecha</I></FONT></TD>")
        + QStringLiteral("<TD> </TD> ")
        + QStringLiteral("<TD COLSPAN=7 NOWRAP><FONT SIZE=2 FACE=' Times New Roman'><I>")
        + Plano(QVariant(QDate::currentDate())) + QStringLiteral("</I></FONT></TD> ") + QStringLiteral("</TR> ")
        + QStringLiteral("<TR VALIGN=TOP> ") + QStringLiteral("</TR> </TABLE>");
}

// The title over "(Detallado)": the type's description from `tablaTipos`,
// or the type code. The first form leaves its table open. False when the
// query failed.
bool Titulo(Pagina& p, const QString& tablaTipos, const Comprobante& c)
{
    Consulta q;
    if (!q.Abre(
            QStringLiteral("SELECT DESCRIPCION FROM ") + tablaTipos + QStringLiteral(" WHERE CODIGO=") + Literal(c.TC)))
        return false;
    // Both forms of the title share this beginning and the band below it; they differ in the text
    // between the two and in what follows the band.
    const QString inicio = kTabla
        + QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=77><FONT "
                         "SIZE=1>&nbsp;</FONT></TD></TR>")
        + QStringLiteral("<TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 ROWSPAN=2><FONT SIZE=4 "
                         "FACE=' Times New Roman '><B><I><U>");
    const QString banda = QStringLiteral("</U></I></B></FONT></TD>")
        + QStringLiteral("</TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=#E8E8E8>")
        + QStringLiteral("<TD ALIGN=CENTER COLSPAN=76><FONT SIZE=2 FACE=' Garamond "
                         "'>(Detallado)</FONT></TD>");
    // With a description such as FACTURA, Sucursal 0001, Numero 00000012 and Letra A, the title
    // reads "FACTURA - 000100000012 A". Branch and number are joined without a sign between them.
    if (!q.Vacia())
        return p.Linea(inicio + T(q["DESCRIPCION"]) + QStringLiteral(" - ") + T(c.Sucursal + c.Numero)
            + QLatin1Char(' ') + T(c.Letra) + banda
            + QStringLiteral("<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD "
                             "COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD>")
            + QStringLiteral("</TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                             "SIZE=1>&nbsp;</FONT></TD></TR>"));
    // A type that is not in the table does not stop the page: with code FC the same voucher is
    // titled "FC 000100000012 A". Unlike the form above, this one closes its table.
    return p.Linea(inicio + T(c.TC) + QLatin1Char(' ') + T(c.Sucursal + c.Numero) + QLatin1Char(' ') + T(c.Letra)
        + banda + QStringLiteral("</TR></TABLE>"));
}

// The customer block of a voucher's header row, up to the telephone (the
// row stays open); `observaciones` goes after the comments.
bool Cliente(Pagina& p, const Consulta& h, const Comprobante& c, bool esVenta, const QString& observaciones)
{
    // `ok` carries the first failed write through the chain: once it is false, the && keeps the
    // remaining lines from being written. The values come from the row on which `h` stands, so the
    // caller must have checked that the query is not empty.
    bool ok = p.Linea(QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                     "COLSPAN=5><B>Sr/s.:</B></TD>")
        + QStringLiteral("<TD COLSPAN=2> </TD><TD class=TableCabeceraValor "
                         "COLSPAN=27 NOWRAP>")
        + T(h["NOMBRE"]) + QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>")
        + T(h["CUENTA"]) + QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") + T(c.Nombre())
        + QStringLiteral("</B></TD>"));
    // The complement is printed for a sale only; a purchase gets the empty cell, which keeps the
    // row's columns in place.
    ok = ok
        && p.Linea(QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>")
            + (esVenta ? T(h["IDCOMPLEMENTO"]) : QString()) + QStringLiteral("</TD></TR>"));
    ok = ok
        && p.Linea(QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                  "COLSPAN=8><B>Domicilio:</B></TD>")
            + QStringLiteral("<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP>") + T(h["DOMICILIO"])
            + QStringLiteral("</TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                             "COLSPAN=8><B>Localidad:</B></TD>")
            + QStringLiteral("<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>") + T(h["LOCALIDAD"])
            + QStringLiteral("</TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption "
                             "COLSPAN=5><B>Cp.</B></TD>")
            + QStringLiteral("<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>") + T(h["CODIGOPOSTAL"])
            + QStringLiteral("</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption "
                             "COLSPAN=11><B>Fecha:</B></TD>")
            + QStringLiteral("<TD COLSPAN=3> </TD><TD class=TableCabeceraValor "
                             "COLSPAN=5 NOWRAP>")
            + T(h["FECHA"]) + QStringLiteral("</TD></TR>"));
    // `observaciones` is joined as it comes, so it must be either empty or a complete cell whose
    // text has already gone through T. The row stays open after the telephone because the voucher
    // page of a sale adds the start date to it; each caller therefore has to write the closing row
    // tag.
    ok = ok
        && p.Linea(QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                  "COLSPAN=15><B>Observaciones:</B></TD>")
            + QStringLiteral("<TD class=TableCabeceraValor COLSPAN=1><B>") + T(h["COMENTARIOS"])
            + QStringLiteral("</B></TD>") + observaciones
            + QStringLiteral("</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                             "COLSPAN=4><B>Contacto:</B></TD><TD COLSPAN=3> </TD>")
            + QStringLiteral("<TD class=TableCabeceraValor COLSPAN=19>") + T(h["CONTACTO"])
            + QStringLiteral("</TD><TD COLSPAN=8> </TD><TD "
                             "class=TableCabeceraCaption COLSPAN=4>")
            + QStringLiteral("<B>Tel:</B></TD><TD COLSPAN=3> </TD><TD "
                             "class=TableCabeceraValor COLSPAN=6>")
            + T(h["TELEFONO"]) + QStringLiteral("</TD><TD COLSPAN=3> </TD>"));
    return ok;
}

// A list section: the caption line, one line per row of the query and
// "</TABLE>"; nothing at all when the query gives no row. False when the
// query could not run or a write failed.
bool Seccion(
    Pagina& p, const QString& sql, const QString& apertura, const std::function<QString(const Consulta&)>& fila)
{
    // The query lives only for this section and is closed when the function returns, whatever the
    // outcome.
    Consulta q;
    if (!q.Abre(sql))
        return false;
    // No rows is success and not failure: neither caption nor table is written, and the caller's
    // && chain goes on to its next section.
    if (q.Vacia())
        return true;
    bool ok = p.Linea(apertura);
    // `fila` gets the query standing on the current row and only reads it; moving on is the loop's
    // task. A failed write ends the loop, and the closing tag is then left out too. One table is
    // closed at the end, the one holding the rows; the row and cell that kApertura opened stay
    // open.
    for (; ok && !q.Fin(); q.Siguiente())
        ok = p.Linea(fila(q));
    return ok && p.Linea(QStringLiteral("</TABLE>"));
}

// The action history of a voucher, narrowed by `condicion` (SQL, may be empty).
bool Historial(Pagina& p, const Comprobante& c, const QString& condicion)
{
    const QString k = QStringLiteral("TableRowDetalle");
    // The voucher is found by its type, put into key form by FormateaClave, and its full
    // identifier. `condicion` is placed right after the WHERE clause, so it has to begin with its
    // own "and". The opening text ends an enclosing table before it starts the one for the
    // history.
    return Seccion(p,
        QStringLiteral("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER "
                       "from V_MV_CPTEACCIONES WHERE TC=")
            + Literal(FuncionesGenerales::FormateaClave(c.TC, 4)) + QStringLiteral(" and IDCOMPROBANTE=")
            + Literal(c.Id()) + condicion,
        QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 "
                       "ROWSPAN=61></TABLE><br><FONT SIZE=1 FACE=' Times New Roman '>")
            + QStringLiteral("<B>HISTORIAL DE ACCIONES</B>") + kTabla + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#E0EFE0>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>TIPO ACCION</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>COMENTARIO</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>FECHA HORA</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>USUARIO</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>PC</TD></TR>"),
        [&](const Consulta& q) {
            // The cells follow the captions and not the order of the SELECT: SYSTEMUSER stands
            // under COMENTARIO, ahead of the time. Fields are fetched by name, so the two orders
            // are free to differ, but cells and captions have to be changed together.
            return QStringLiteral("<TR VALIGN=TOP>") + Celda(k, AccionHistorial(q["TIPO_ACCION"]))
                + Celda(k, q["SYSTEMUSER"]) + Celda(k, q["FECHAHORA"]) + Celda(k, q["USUARIO"]) + Celda(k, q["PC"])
                + QStringLiteral("</TR>");
        });
}

// A condition on one complement of the voucher (a Null one included).
QString DelComplemento(const QVariant& complemento)
{
    // In SQL nothing equals NULL, so a Null complement needs IS NULL; written as an equality it
    // would find no row. A number goes in without quotes: 3 gives " AND IDCOMPLEMENTO=3". The
    // leading AND lets the text follow a WHERE clause directly.
    return complemento.isNull() ? QStringLiteral(" AND IDCOMPLEMENTO IS NULL")
                                : QStringLiteral(" AND IDCOMPLEMENTO=") + QString::number(complemento.toLongLong());
}

// Written after the history, from fields of the header row. For a voucher without a unit the outer
// join of the header query gives a Null description, and the line appears with that part blank.
bool Unidad(Pagina& p, const QString& codigo, const QString& descripcion)
{
    return p.Linea(QStringLiteral("<br> <HR NOSHADE> <font size=2 FACE=' Tahoma "
                                  "' color=#ff000e><b>  Unidad de negocio:  ")
        + T(codigo) + QStringLiteral(" - ") + T(descripcion) + QStringLiteral("</b></font>"));
}

// The caller builds the link, because one form of the voucher page carries the account in it; here
// it is only framed between two rules.
bool LineaAsiento(Pagina& p, const QString& enlace)
{
    return p.Linea(QStringLiteral("<br> <HR NOSHADE> ") + pages::Ancla(enlace, QStringLiteral(" [VER ASIENTO] "))
        + QStringLiteral(" <HR NOSHADE>"));
}

// The applications of a voucher, both ways.
bool Aplicaciones(Pagina& p, const Comprobante& c, bool aplicadosPor, const QString& cuenta, bool enlaceConCuenta)
{
    using FG = FuncionesGenerales;
    // One row of MV_APLICACION ties two vouchers together: the origin columns name the one, the
    // plain columns the other. With `aplicadosPor` this voucher is sought in the plain columns and
    // the origins are listed; without it, this voucher is sought as the origin and the plain
    // columns are listed. The first search compares the four parts of the key, the second the type
    // and the whole identifier.
    QString sql = aplicadosPor ? QStringLiteral("SELECT "
                                                "TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,"
                                                "IDCOMPROBANTE_ORIGEN, IMPORTE from MV_APLICACION WHERE TC=")
            + Literal(FG::FormateaClave(c.TC, 4)) + QStringLiteral(" and SUCURSAL=")
            + Literal(FG::FormateaClave(c.Sucursal, 4)) + QStringLiteral(" and NUMERO=")
            + Literal(FG::FormateaClave(c.Numero, 8)) + QStringLiteral(" and LETRA=")
            + Literal(FG::FormateaClave(c.Letra, 4))
                               : QStringLiteral("SELECT TC,sucursal,numero,letra,IDCOMPROBANTE, "
                                                "IMPORTE from MV_Aplicacion WHERE TCo_origen=")
            + Literal(FG::FormateaClave(c.TC, 4)) + QStringLiteral(" and idcomprobante_origen=") + Literal(c.Id());
    // A blank account adds no condition, so the list then covers the applications of the voucher
    // under whatever account they were made.
    if (!cuenta.trimmed().isEmpty())
        sql += QStringLiteral(" and cuenta = ") + Literal(cuenta);
    const QString caption
        = QString::fromLatin1(aplicadosPor ? "COMPROBANTES APLICADOS POR " : "COMPROBANTES QUE APLICAN A ") + T(c.TC)
        + QLatin1Char(' ') + T(c.Sucursal + c.Numero) + QLatin1Char(' ') + T(c.Letra);
    return Seccion(p, sql,
        kApertura + kCaptura + caption + QStringLiteral("</B>") + kTabla
            + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD "
                             "CLASS=TableCABDetalle>TC</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>COMPROBANTE</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [&](const Consulta& q) {
            // The field names follow the direction chosen for the query, so both directions share
            // one row layout. The type may come back padded to its key width and is trimmed before
            // it goes into the link and the visible text.
            const QString t = q[aplicadosPor ? "TCO_ORIGEN" : "TC"].trimmed(),
                          s = q[aplicadosPor ? "SUCURSAL_ORIGEN" : "SUCURSAL"],
                          n = q[aplicadosPor ? "NUMERO_ORIGEN" : "NUMERO"],
                          l = q[aplicadosPor ? "LETRA_ORIGEN" : "LETRA"],
                          id = q[aplicadosPor ? "IDCOMPROBANTE_ORIGEN" : "IDCOMPROBANTE"];
            // Type and identifier both lead to the same voucher. The account goes along in the
            // link when the page itself is the account form, so the next page can be narrowed in
            // the same way.
            const QString enlace
                = enlaceConCuenta ? pages::EnlaceVoucherCuenta(t, s, n, l, cuenta) : pages::EnlaceVoucher(t, s, n, l);
            return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableRowdETALLE>") + pages::Ancla(enlace, t)
                + QStringLiteral("</TD><TD CLASS=TableRowdETALLE>") + pages::Ancla(enlace, id) + QStringLiteral("</TD>")
                + Derecha(q["IMPORTE"]) + QStringLiteral("</TR>");
        });
}

// The reception reports made from a voucher (the first row of each stock
// voucher that names it as its origin).
bool Recepciones(Pagina& p, const Comprobante& c)
{
    using FG = FuncionesGenerales;
    // The origin is stored as one identifier, so it is put together here from four places of
    // branch, eight of number and the letter: 0001, 00000012 and A give 000100000012A. SECUENCIA =
    // 1 keeps one row per stock voucher, whose further lines would otherwise repeat it in the
    // list.
    return Seccion(p,
        QStringLiteral("SELECT V_MV_STOCK.FECHA, V_MV_STOCK.TC,V_MV_STOCK.IDCOMPROBANTE "
                       "from V_MV_STOCK WHERE V_MV_STOCK.TC_ORIGEN=")
            + Literal(FG::FormateaClave(c.TC, 4)) + QStringLiteral(" and V_MV_STOCK.IDCOMPROBANTE_ORIGEN=")
            + Literal(FG::FormateaClave(c.Sucursal, 4) + FG::FormateaClave(c.Numero, 8) + c.Letra)
            + QStringLiteral(" AND SECUENCIA = 1"),
        kApertura + kCaptura + QStringLiteral("INFORMES DE RECEPCION</B>") + kTabla
            + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD "
                             "CLASS=TableCABDetalle>FECHA</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle>COMPROBANTE</TD>")
            + QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE</TD></TR>"),
        [](const Consulta& q) {
            // For the link the identifier is cut back into its parts, the reverse of the key in
            // the query: 000100000012A gives 0001 from its first four places, 00000012 from the
            // next eight and A from the last. A shorter identifier gives short or empty parts and
            // no error.
            const QString tc = q["TC"].trimmed(), id = q["IDCOMPROBANTE"];
            return QStringLiteral("<TR VALIGN=TOP>") + Celda(QStringLiteral("TableRowdETALLE"), q["FECHA"])
                + QStringLiteral("<TD CLASS=TableRowdETALLE>")
                + pages::Ancla(
                    pages::EnlaceVoucher(tc, id.left(4), id.mid(4, 8), id.mid(12, 1)), tc + QLatin1Char(' ') + id)
                + QStringLiteral("</TD></TR>");
        });
}

// Joins the two halves of the work: EscribePagina handles the file, `cuerpo` the contents, and the
// result of `cuerpo` is what EscribePagina gets back. The bodies capture their arguments by
// reference, so they must run within this call and not be kept for later.
bool Escribe(const QString& ruta, const std::function<bool(Pagina&)>& cuerpo)
{
    return pages::EscribePagina(ruta, [&](ArchivoPagina& f) {
        Pagina p(f);
        return cuerpo(p);
    });
}

// Columns of one table, each named with the table.
QString Columnas(const QString& tabla, std::initializer_list<const char*> columnas)
{
    // With V_MV_Cpte and the names NOMBRE and CUENTA the result is "V_MV_Cpte.NOMBRE,
    // V_MV_Cpte.CUENTA". Naming the table matters in queries with joins, where the server refuses
    // a bare name that two tables share.
    QStringList l;
    for (const char* c : columnas)
        l << tabla + QLatin1Char('.') + QString::fromLatin1(c);
    return l.join(QStringLiteral(", "));
}

// The entry lines of a voucher, with their accounts and banks; the caller
// adds its own conditions.
QString LineasAsiento(const Comprobante& c)
{
    using FG = FuncionesGenerales;
    // The text ends inside its WHERE clause, so what a caller adds must begin with "and". The LEFT
    // JOINs keep lines whose account or bank is not on file. [DEBE-HABER] needs its brackets, as
    // the hyphen would read as a subtraction. The aliases give Plano names it can find: without
    // one, the bank's DESCRIPCION would be hidden by the account's, which comes first.
    return QStringLiteral("SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO,V_TA_BANCOS.IDBANCO, "
                          "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO,VENCIMIENTO,[DEBE-HABER] AS DEBEHABER,IMPORTE "
                          "from MV_ASIENTOS LEFT JOIN MA_CUENTAS ON MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta "
                          "LEFT JOIN V_TA_BANCOS ON V_TA_BANCOS.IdBanco = MV_ASIENTOS.IdBanco WHERE TC=")
        + Literal(FG::FormateaClave(c.TC, 4)) + QStringLiteral(" and SUCURSAL=") + Literal(FG::FormateaClave(c.Sucursal, 4))
        + QStringLiteral(" and NUMERO=") + Literal(FG::FormateaClave(c.Numero, 8)) + QStringLiteral(" and LETRA=")
        + Literal(FG::FormateaClave(c.Letra, 4));
}

// Compares whole codes, ignoring case. Blanks count, which is why the receipt page trims the type
// before it asks.
bool EnLista(const QString& tc, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Voucher page

bool GeneraDetalle(const QString& ruta, const Comprobante& c, bool esVenta, const QString& cuenta, FormaDetalle forma)
{
    using FG = FuncionesGenerales;
    // Two windows share this page. The account form takes its title from another table, narrows by
    // the account, carries it in its links and lists reception reports for fewer types.
    const bool formaCuenta = forma == FormaDetalle::Cuenta;
    // The account narrows the voucher-detail window's page when one is given.
    const QString cuentaFiltro = formaCuenta ? cuenta.trimmed() : QString();
    // The header query asks both views for the same columns, so one SQL text serves with either
    // name put into it.
    const QString v = esVenta ? QStringLiteral("V_MV_Cpte") : QStringLiteral("C_MV_Cpte");
    return Escribe(ruta, [&](Pagina& p) {
        // Head, company and title come before the header query, so they are already on the page
        // when the voucher turns out not to be on file.
        if (!p.Linea(pages::CabeceraHTML(QStringLiteral("VorlinCBTEdetalle"), false)) || !p.Linea(Empresa()))
            return false;
        if (!Titulo(p, formaCuenta ? QStringLiteral("V_TA_CPTE") : QStringLiteral("TA_COMPROBANTES"), c))
            return false;
        // The voucher's columns are named with the view because account data and business units
        // are joined to it. Both joins are outer ones: a voucher without additional account data
        // or without a unit still gives its row, with those fields Null and so blank on the page.
        QString sql = QStringLiteral("SELECT ")
            + Columnas(v,
                {"NOMBRE", "DOMICILIO", "LOCALIDAD", "CUENTA", "IDCOMPLEMENTO", "CODIGOPOSTAL", "FECHA",
                    "observaciones", "comentarios", "TELEFONO", "MATRICULA", "MODELO", "SERIE", "FECHAESTINICIO",
                    "FECHAESTFIN"})
            + QStringLiteral(", ma_cuentasadic.contacto, ") + v
            + QStringLiteral(".unegocio, "
                             "V_TA_UnidadNegocio.descripcion as unegociodescripcion, ")
            + v + QStringLiteral(".importe, ") + v + QStringLiteral(".importe_s_iva, ") + v
            + QStringLiteral(".porcdescuento1, ") + v + QStringLiteral(".impdescuento1, ") + v
            + QStringLiteral(".porcdescuento2, ") + v + QStringLiteral(".impdescuento2, ") + v
            + QStringLiteral(".porcdescuento3, ") + v + QStringLiteral(".impdescuento3, ") + v
            + QStringLiteral(".porcdescuento4, ") + v + QStringLiteral(".impdescuento4, ") + v
            + QStringLiteral(".ImporteImpuestosInternos, ") + v + QStringLiteral(".AlicIva,") + v
            + QStringLiteral(".AlicIva2,") + v + QStringLiteral(".AlicIva3,") + v + QStringLiteral(".AlicIva4, ") + v
            + QStringLiteral(".ImporteIva,") + v + QStringLiteral(".AlicIvaRec, ") + v
            + QStringLiteral(".ImporteIvaRec,") + v + QStringLiteral(".ImporteIva2,") + v + QStringLiteral(".ImpIVA3,")
            + v + QStringLiteral(".ImpIVA4 FROM ") + v + QStringLiteral(" LEFT OUTER JOIN MA_CUENTASADIC ON ") + v
            + QStringLiteral(".CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN ")
            + QStringLiteral("V_TA_UnidadNegocio ON ") + v
            + QStringLiteral(".UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE TC=") + Literal(FG::FormateaClave(c.TC, 4))
            + QStringLiteral(" and idcomprobante=") + Literal(c.Id());
        // Different suppliers may issue the same voucher number, so for a purchase the account is
        // part of the search when it is known. For a sale it is left out here and narrows only the
        // lists of applications further down.
        if (!esVenta && !cuentaFiltro.isEmpty())
            sql += QStringLiteral(" AND Cuenta = ") + Literal(cuentaFiltro);
        Consulta h;
        if (!h.Abre(sql))
            return false;
        // No row is not a failure: the page then has its title and the entry link, with nothing
        // between them. `h` stays on its first row through the whole block, because the totals and
        // the business unit are read from it after the sections have run.
        if (!h.Vacia()) {
            // Kept as the stored value, since DelComplemento has to tell a Null from a number.
            const QVariant complemento = h.Valor("IDCOMPLEMENTO");
            // The lines, tasks and notes of this voucher: its complement (a
            // purchase voucher's too, which also names its supplier).
            const QString condicion = QStringLiteral(" WHERE TC=") + Literal(FG::FormateaClave(c.TC, 4))
                + QStringLiteral(" and idcomprobante=") + Literal(c.Id()) + DelComplemento(complemento)
                + (!esVenta && !cuentaFiltro.isEmpty() ? QStringLiteral(" and cuenta = ") + Literal(cuentaFiltro)
                                                       : QString());
            // The extra OBSERVACIONES cell is for a sale in the form without account. Its text
            // passes through T here because Cliente joins the cell as it comes.
            bool ok = Cliente(p, h, c, esVenta,
                !formaCuenta && esVenta ? QStringLiteral("<TD class=TableCabeceraValor COLSPAN=1><B>")
                        + T(h["OBSERVACIONES"]) + QStringLiteral("</B></TD>")
                                        : QString());
            // Cliente has left its last row open. A sale puts the start date into it, closes it
            // and adds a row with Matrícula, Modelo, Serie and Vence; a purchase only closes the
            // row, although the query reads those columns for both.
            if (esVenta) {
                ok = ok
                    && p.Linea(QStringLiteral("<TD class=TableCabeceraCaption "
                                              "COLSPAN=7><B><I>Inicio</I></B></TD>")
                        + QStringLiteral("<TD COLSPAN=2> </TD><TD "
                                         "class=TableCabeceraValor COLSPAN=10 NOWRAP>")
                        + T(h["FECHAESTINICIO"]) + QStringLiteral("</FONT></TD></TR>"));
                ok = ok
                    && p.Linea(QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                              "COLSPAN=7><B>Matrícula:</B></TD>")
                        + QStringLiteral("<TD COLSPAN=2> </TD><TD "
                                         "class=TableCabeceraValor COLSPAN=17>")
                        + T(h["MATRICULA"])
                        + QStringLiteral(" </TD><TD class=TableCabeceraCaption "
                                         "COLSPAN=6><B>Modelo:</B></TD>")
                        + QStringLiteral("<TD COLSPAN=2> </TD><TD "
                                         "class=TableCabeceraValor COLSPAN=6>")
                        + T(h["MODELO"])
                        + QStringLiteral("</TD><TD class=TableCabeceraCaption "
                                         "COLSPAN=4><B>Serie:</B></TD>")
                        + QStringLiteral("<TD COLSPAN=2> </TD><TD "
                                         "class=TableCabeceraValor COLSPAN=10>")
                        + T(h["SERIE"])
                        + QStringLiteral("</TD><TD class=TableCabeceraCaption "
                                         "COLSPAN=7><B>Vence:</B></TD>")
                        + QStringLiteral("<TD COLSPAN=2> </TD><TD "
                                         "class=TableCabeceraValor COLSPAN=9 NOWRAP>")
                        + T(h["FECHAESTFIN"]) + QStringLiteral("</TD></TR> "));
            } else {
                ok = ok && p.Linea(QStringLiteral("</TR>"));
            }
            ok = ok && p.Linea(QStringLiteral("</TABLE>"));
            if (!ok)
                return false;

            // The prefix makes the names of the three detail sources: V_MV_ with CPTEInsumos gives
            // V_MV_CPTEInsumos, and a purchase reads C_mv_CPTEInsumos in the same way.
            const QString familia = esVenta ? QStringLiteral("V_MV_") : QStringLiteral("C_mv_");
            // Article lines, tasks and notes.
            const QString detalle = QStringLiteral("TableROWDetalle");
            // Each caption brings the rest of its own cell tag, up to and including the closing
            // angle bracket: " ALIGN=RIGHT >TOTAL" becomes a right-aligned cell that reads TOTAL.
            // Without the bracket the caption would be taken for part of the tag and not be shown.
            auto encabezado = [](std::initializer_list<const char*> celdas) {
                // This `h` is the caption row being built; inside the lambda it hides the header
                // query of the same name.
                QString h = QStringLiteral("<TR VALIGN=TOP BGCOLOR=#aeaaea>");
                for (const char* c : celdas)
                    h += QStringLiteral("<TD CLASS=TableCABDetalle") + QString::fromLatin1(c) + QStringLiteral("</TD>");
                return h + QStringLiteral("</TR>");
            };
            // The three sections run in order, and && stops at the first that fails. A section
            // without rows returns true, so a voucher with notes but no articles still gets its
            // notes. They share `condicion`, which ties their rows to the complement found in the
            // header.
            const bool secciones
                = Seccion(p,
                      QStringLiteral("SELECT "
                                     "IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL")
                          + (esVenta ? QStringLiteral(",IMPORTEDTO") : QString()) + QStringLiteral(" from ") + familia
                          + QStringLiteral("CPTEInsumos") + condicion,
                      kApertura + kCaptura + QStringLiteral("INSUMOS</B>") + kTabla
                          + (esVenta ? encabezado({">CODIGO", ">DESCRIPCION", " >UNIDAD", " ALIGN=right >CANTIDAD",
                                 " ALIGN=RIGHT >IMPORTE", " ALIGN=RIGHT >DTO", " ALIGN=RIGHT >TOTAL"})
                                     : encabezado({">CODIGO", ">DESCRIPCION", " >UNIDAD", " ALIGN=right >CANTIDAD",
                                         " ALIGN=RIGHT >IMPORTE", " ALIGN=RIGHT >TOTAL"})),
                      [&](const Consulta& q) {
                          // The cells have to match the captions one for one. IMPORTEDTO is
                          // selected, captioned and printed for sales only, which makes seven
                          // columns against six for a purchase; a change in just one of the three
                          // places would put TOTAL under another caption.
                          return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font "
                                                "color=BLACK>")
                              + T(q["IDARTICULO"].trimmed())
                              + QStringLiteral("</font></TD><TD CLASS=TableROWDetalle> "
                                               "<font color=BLACK>")
                              + T(q["DESCRIPCION"].trimmed()) + QStringLiteral("</font> </TD>")
                              + Celda(detalle, q["IDUNIDAD"]) + Derecha(q["CANTIDAD"]) + Derecha(q["IMPORTE"])
                              + (esVenta ? Derecha(q["IMPORTEDTO"]) : QString()) + Derecha(q["TOTAL"])
                              + QStringLiteral("</TR>");
                      })
                && Seccion(p,
                    QStringLiteral("SELECT IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL from ") + familia
                        + QStringLiteral("CPTETareas") + condicion,
                    kApertura + kCaptura + QStringLiteral("TAREAS</B>") + kTabla
                        + encabezado({">CODIGO", ">DESCRIPCION", " ALIGN=RIGHT >HORAS", " ALIGN=RIGHT >VALOR",
                            " ALIGN=RIGHT >TOTAL"}),
                    [&](const Consulta& q) {
                        // HORAS holds minutes, so its stored value goes through HorasTarea instead
                        // of being printed as it is: 90 shows as one and a half hours.
                        return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   ")
                            + T(q["IDTAREA"].trimmed()) + QStringLiteral(" </TD><TD CLASS=TableROWDetalle> ")
                            + T(q["DESCRIPCION"].trimmed()) + QStringLiteral(" </TD>")
                            + Derecha(HorasTarea(q.Valor("HORAS"))) + Derecha(q["VALORHORA"]) + Derecha(q["TOTAL"])
                            + QStringLiteral("</TR>");
                    })
                && Seccion(p,
                    QStringLiteral("SELECT TIPO_OBS,OBSERVACION,IMPORTE from ") + familia
                        + QStringLiteral("CPTE_Observ") + condicion,
                    kApertura + kCaptura + QStringLiteral("OBSERVACIONES</B>") + kTabla
                        + encabezado({">TIPO", ">OBSERVACIONES", " ALIGN =RIGHT >IMPORTE"}),
                    [&](const Consulta& q) {
                        return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  ")
                            + T(q["TIPO_OBS"].trimmed()) + QStringLiteral(" </TD>") + Celda(detalle, q["OBSERVACION"])
                            + Derecha(q["IMPORTE"]) + QStringLiteral("</TR>");
                    });
            if (!secciones)
                return false;
            // Totals.
            auto pie = [&](const QString& resto) { return QStringLiteral("<td class=TableCABpIE ") + resto; };
            // Blank cells keep the amounts under their captions. The totals table has six columns,
            // and the rows after the first fill only the second, for a discount, and the fourth,
            // for a rate where one is shown.
            const QString vacia = pie(QStringLiteral("></td>"));
            // The field names are put together from the number: 2 gives PORCDESCUENTO2 and
            // IMPDESCUENTO2, which the lookup finds although the query writes them in small
            // letters. The discounts are columns of the header row, so no further query is needed.
            auto descuento = [&](int i) {
                const QByteArray n = QByteArray::number(i);
                return pie(QStringLiteral(">")) + QString::number(i) + QStringLiteral(" (")
                    + T(h[QByteArray("PORCDESCUENTO" + n).constData()]) + QStringLiteral(") % ")
                    + T(h[QByteArray("IMPDESCUENTO" + n).constData()]) + QStringLiteral(" $</td>");
            };
            // Both names are passed in full because they follow no single pattern: the amounts are
            // called IMPORTEIVA and IMPORTEIVA2, but then IMPIVA3 and IMPIVA4.
            auto iva = [&](const char* alic, const char* imp) {
                return pie(QStringLiteral("ALIGN=CENTER>")) + T(h[alic]) + QStringLiteral("% ") + T(h[imp])
                    + QStringLiteral("</td>");
            };
            const QString ivaVacia = pie(QStringLiteral("ALIGN=CENTER></td>"));
            // Two closing table tags come first, so that the totals are not laid out as part of
            // the section tables. The first row of amounts fills the six columns: subtotal,
            // discount 1, taxes, IVA, IVA surcharge and total. The second gives discount 2 and the
            // second rate. The text ends by opening the third row, so the next line written has to
            // go on with cells.
            ok = p.Linea(QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table "
                                        "WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 "
                                        "CELLPADDING=0><tr BGCOLOR=#C0C0C0>")
                + QStringLiteral("<td class=TableCABpIE > <B> SUBTOTAL:   </B></td>")
                + QStringLiteral("<td class=TableCABpIE> <B> DESCUENTOS:   </B></td>")
                + QStringLiteral("<td class=TableCABpIE> <B> IMPUESTOS:   </B></td>")
                + QStringLiteral("<td class=TableCABpIE> <B> IVA:   </B></td>")
                + QStringLiteral("<td class=TableCABpIE> <B> IVA RECARGO:   </B></td>")
                + QStringLiteral("<td class=TableCABpIE ALIGN=right> <B> TOTAL $:   </B></td>")
                + QStringLiteral("</tr><TR>") + pie(QStringLiteral("ALIGN=CENTER >")) + T(h["IMPORTE_S_IVA"])
                + QStringLiteral("</td>") + descuento(1) + pie(QStringLiteral("ALIGN=CENTER >"))
                + T(h["IMPORTEIMPUESTOSINTERNOS"]) + QStringLiteral("</td>") + iva("ALICIVA", "IMPORTEIVA")
                + pie(QStringLiteral("ALIGN=CENTER>(")) + T(h["ALICIVAREC"]) + QStringLiteral(") % ")
                + T(h["IMPORTEIVAREC"]) + QStringLiteral(" $</td>") + pie(QStringLiteral("ALIGN=right><B>"))
                + T(h["IMPORTE"]) + QStringLiteral("</B></td>") + QStringLiteral("</tr><TR>") + vacia + descuento(2)
                + vacia + iva("ALICIVA2", "IMPORTEIVA2") + vacia + vacia + QStringLiteral("</tr><TR>"));
            // The third and fourth rates are printed for sales only; a purchase gets an empty cell
            // of the same alignment, though the query reads the columns for both. Like the line
            // before, this one ends by opening the next row.
            ok = ok
                && p.Linea(vacia + descuento(3) + vacia + (esVenta ? iva("ALICIVA3", "IMPIVA3") : ivaVacia) + vacia
                    + vacia + QStringLiteral("</tr><TR>"));
            // The last row closes the table instead of opening another row, so a fifth discount
            // would have to go in before this line.
            ok = ok
                && p.Linea(vacia + descuento(4) + vacia + (esVenta ? iva("ALICIVA4", "IMPIVA4") : ivaVacia) + vacia
                    + vacia + QStringLiteral("</tr></table> <hr HEIGHT=3 NOSHADE>"));
            if (!ok)
                return false;
            // First the vouchers this one applies, then those that apply to it. In the form
            // without account `cuentaFiltro` is empty and the lists are not narrowed;
            // `formaCuenta` decides whether their links carry the account.
            if (!Aplicaciones(p, c, true, cuentaFiltro, formaCuenta)
                || !Aplicaciones(p, c, false, cuentaFiltro, formaCuenta))
                return false;
            // The form without account lists the reports for type RM as well. For other types the
            // query is not run at all.
            const bool recepcion = formaCuenta ? EnLista(c.TC, {"OC"}) : EnLista(c.TC, {"OC", "RM"});
            if (recepcion && !Recepciones(p, c))
                return false;
            // Narrowed to the complement of the header row, as the lines, tasks and notes were,
            // with a Null one matched as Null.
            if (!Historial(p, c, DelComplemento(complemento)))
                return false;
            if (!Unidad(p, h["UNEGOCIO"], h["UNEGOCIODESCRIPCION"]))
                return false;
        }
        // Stands outside the block because a title with a description leaves its table open,
        // whether or not a header row was found.
        if (!p.Linea(QStringLiteral("</TABLE>")))
            return false;
        const QString enlace = formaCuenta ? pages::EnlaceAsientoCuenta(c.TC, c.Sucursal, c.Numero, c.Letra, cuenta)
                                           : pages::EnlaceAsiento(c.TC, c.Sucursal, c.Numero, c.Letra);
        // The link is written even when the voucher has no header row, since the entry page does
        // its own search by the parts of the key.
        return LineaAsiento(p, enlace) && p.Linea(QStringLiteral("</body></html>"));
    });
}

// ---------------------------------------------------------------------------
// Accounting-entry page

bool GeneraAsiento(const QString& ruta, const Comprobante& c, const QString& cabCuenta)
{
    using FG = FuncionesGenerales;
    // The body works in up to four steps: find the entry of the header account, read the header,
    // list the lines while adding up debits and credits, then print the sums. What the first step
    // finds narrows the queries after it, so the order cannot be changed.
    return Escribe(ruta, [&](Pagina& p) {
        if (!p.Linea(pages::CabeceraHTML(QStringLiteral("QelvarCBTEctable"), false)) || !p.Linea(Empresa()))
            return false;
        if (!Titulo(p, QStringLiteral("TA_COMPROBANTES"), c))
            return false;
        // Carries its own WHERE and is used twice, so that the search for the header account's
        // entry and the header query look at the same voucher.
        const QString clave = QStringLiteral(" WHERE  TC=") + Literal(FG::FormateaClave(c.TC, 4))
            + QStringLiteral(" and sucursal=") + Literal(c.Sucursal) + QStringLiteral(" and numero=")
            + Literal(c.Numero) + QStringLiteral(" and letra=") + Literal(c.Letra);
        // The unit is joined even where only the entry is sought, so that one FROM text serves
        // both queries. Being an outer join, it drops no line that has no unit.
        const QString desde = QStringLiteral(" from mv_asientos left outer join V_TA_UnidadNegocio "
                                             "on mv_asientos.unegocio= V_TA_UnidadNegocio.codigo");
        // The entry of the header account, when one is given and found.
        QString entrada;
        // A flag of its own, because `numero` cannot tell: it is 0 before the search and also for
        // an entry whose number reads as zero.
        bool hayEntrada = false;
        QString tipoReg, mes;
        qint64 numero = 0;
        // A blank account skips the search; `entrada` then stays empty and the page covers the
        // lines of the whole voucher.
        if (!cabCuenta.trimmed().isEmpty()) {
            Consulta q;
            if (!q.Abre(QStringLiteral("SELECT mv_asientos.Tipo_Reg, mv_asientos.Mes_Operativo, "
                                       "mv_asientos.[NUMERO ASIENTO] AS NumeroAsiento")
                    + desde + clave + QStringLiteral(" and CabCuenta = ") + Literal(cabCuenta.trimmed())))
                return false;
            // An account that heads no entry of this voucher is not an error: `entrada` stays
            // empty, and the page falls back to the whole voucher just as if no account had been
            // given. When there are several rows, the first one decides.
            if (!q.Vacia()) {
                hayEntrada = true;
                // Taken as stored values and not as display text, because they go back into SQL,
                // where a regional form would not match.
                tipoReg = q.Valor("Tipo_Reg").toString();
                mes = q.Valor("Mes_Operativo").toString();
                numero = q.Valor("NumeroAsiento").toLongLong();
                // The three conditions go together, so an entry with the same number in another
                // month or of another type is not taken in. Type and month are compared as quoted
                // texts, the number as a number.
                entrada = QStringLiteral(" and Tipo_Reg = ") + Literal(tipoReg)
                    + QStringLiteral(" and Mes_Operativo = ") + Literal(mes)
                    + QStringLiteral(" and [Numero Asiento] = ") + QString::number(numero);
            }
        }
        // The rows found are lines of the entry. The first one supplies the date, concept, number
        // and unit for the page; the lines themselves are read again further down, with their
        // accounts and banks.
        Consulta h;
        if (!h.Abre(QStringLiteral("SELECT fecha,detalle,[NUMERO ASIENTO] AS NumeroAsiento, "
                                   "mes_operativo, unegocio, "
                                   "V_TA_UnidadNegocio.descripcion as unegociodescripcion")
                + desde + clave + entrada))
            return false;
        if (!h.Vacia()) {
            // Pads to two places by putting zeros in front and keeping the right end: month 3
            // gives 003 and then 03, month 12 gives 0012 and then 12.
            const QString mesTexto = (QStringLiteral("00") + h["MES_OPERATIVO"].trimmed()).right(2);
            // The same with eight places: 457 ends as 00000457, so with month 3 the heading reads
            // 03-00000457. Of a number with more than eight digits only the last eight are kept.
            const QString numeroTexto = (QStringLiteral("00000000") + h["NUMEROASIENTO"].trimmed()).right(8);
            bool ok = p.Linea(QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                             "><B>Asiento N°:</B></TD>")
                + QStringLiteral("<TD class=TableCabeceraValor>") + T(mesTexto) + QLatin1Char('-') + T(numeroTexto)
                + QStringLiteral("</TD></tr><tr><TD "
                                 "class=TableCabeceracaption><B>Fecha:</B></TD>")
                + QStringLiteral("<TD class=TableCabeceraValor>&nbsp;") + T(h["FECHA"])
                + QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> Comprobante: "
                                 "</TD><TD class=TableCabeceraValor>&nbsp;")
                + T(c.Nombre())
                + QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> "
                                 "Concepto: </TD><TD class=TableCabeceraValor>&nbsp;")
                + T(h["DETALLE"]) + QStringLiteral("</TD></tr>"));
            ok = ok && p.Linea(QStringLiteral("</TABLE>"));
            // Both start at zero and are filled by the row function below while Seccion runs, so
            // they hold the full sums only after it has returned.
            Importe debe, haber;
            const QString k = QStringLiteral("TableRowdETALLE");
            // `entrada` follows the WHERE clause of LineasAsiento, so the lines listed belong to
            // the same entry as the header; empty, it leaves the lines of the whole voucher.
            ok = ok
                && Seccion(p,
                    LineasAsiento(c) + entrada,
                    kApertura + kCaptura + QStringLiteral("ASIENTOS </B>") + kTabla
                        + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD "
                                         "CLASS=TableCABDetalle>CUENTA</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle>DESCRIPCION</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle>CHEQUE</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle >VENCIMIENTO</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT >DEBE</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT "
                                         ">HABER</TD></TR>"),
                    [&](const Consulta& q) {
                        // A line that is no debit adds to the credits.
                        const bool esDebe = q["DEBEHABER"].compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
                        // Tested apart from esDebe, since a mark that is neither D nor H counts in
                        // the credits but prints its amount in neither column. With lines of D
                        // 100, H 60 and H 40 both sums come to 100.
                        const bool esHaber = q["DEBEHABER"].compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
                        (esDebe ? debe : haber) += ImporteDe(q.Valor("IMPORTE"));
                        // The cheque column takes the bank document's number and the bank's name
                        // in one cell. For a line without a bank the outer join gives a Null name,
                        // and the number stands alone.
                        return QStringLiteral("<TR VALIGN=TOP>") + Celda(k, q["CUENTA"]) + Celda(k, q["DESCRIPCION"])
                            + Celda(k, q["NROCOMPROBANTEBANCARIO"] + q["DESCRIPCIONBANCO"]) + Celda(k, q["VENCIMIENTO"])
                            + QStringLiteral("<TD CLASS=TableRowdETALLE ALIGN=RIGHT>")
                            + (esDebe ? T(q["IMPORTE"]) : QString())
                            + QStringLiteral("</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  >")
                            + (esHaber ? T(q["IMPORTE"]) : QString()) + QStringLiteral("</TD></TR>");
                    });
            // Has to come after the section, whose rows make up the sums. These are computed
            // amounts and not fields, so Regional is called on them directly to give them the same
            // decimal sign as the lines above.
            ok = ok
                && p.Linea(QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table "
                                          "width=100% NOSHADE BORDER=0  CELLSPACING=0 "
                                          "CELLPADDING=0><tr BGCOLOR=#FFFFFF>")
                    + QStringLiteral("<td class=TableCABpIE ><B> Suma de Debitos y Creditos: ")
                    + QStringLiteral("&nbsp;").repeated(72) + QStringLiteral(" </B></td>")
                    + QStringLiteral("<td></td> <td></td> <td></td> <td></td> <td "
                                     "class=TableCABpIE align=right>")
                    + Regional(debe) + QStringLiteral("</td><td class=TableCABpIE align=right>") + Regional(haber)
                    + QStringLiteral("</td></TR></TABLE> <hr HEIGHT=3 NOSHADE>"));
            // The actions of the voucher (of that entry, when an account picked one).
            if (!ok
                || !Historial(
                    p, c, hayEntrada ? QStringLiteral(" and NumeroAsiento = ") + QString::number(numero) : QString()))
                return false;
            // The unit is the one on the first line read by the header query, which has not moved
            // since.
            if (!Unidad(p, h["UNEGOCIO"], h["UNEGOCIODESCRIPCION"]))
                return false;
        }
        // Outside the block, so that a voucher without entry lines still gets the end of its
        // document.
        return p.Linea(QStringLiteral("</body></html>"));
    });
}

// ---------------------------------------------------------------------------
// Receipt page

bool GeneraRecibo(const QString& ruta, const Comprobante& c, bool esVenta)
{
    using FG = FuncionesGenerales;
    // The receipt itself is read from the sales or the purchase view according to `esVenta`. The
    // vouchers it settles may lie in the other view; `origen` decides that further down.
    const QString v = esVenta ? QStringLiteral("V_MV_Cpte") : QStringLiteral("C_MV_Cpte");
    return Escribe(ruta, [&](Pagina& p) {
        if (!p.Linea(pages::CabeceraHTML(QStringLiteral("VorlinRECIBOdetalle"), false)) || !p.Linea(Empresa()))
            return false;
        if (!Titulo(p, QStringLiteral("TA_COMPROBANTES"), c))
            return false;
        Consulta h;
        // UNEGOCIO and IDCOMPLEMENTO are not part of the customer block; they are read for the
        // unit line and the history at the end. A Null amount is made 0 in the query, so the total
        // prints a number.
        QString sql = QStringLiteral("SELECT ")
            + Columnas(v,
                {"NOMBRE", "CUENTA", "DOMICILIO", "LOCALIDAD", "CODIGOPOSTAL", "FECHA", "COMENTARIOS", "TELEFONO",
                    "UNEGOCIO", "IDCOMPLEMENTO"})
            + QStringLiteral(", MA_CUENTASADIC.contacto, V_TA_UnidadNegocio.descripcion as "
                             "unegociodescripcion, isnull(")
            + v + QStringLiteral(".importe,0) as importe");
        // The three retentions are asked of the sales view only. The page of a purchase still
        // prints their rows, and the lookup by name gives blank text for fields the query did not
        // select. DESCUENTOS is formed in both cases, as the sum of the four discounts.
        if (esVenta)
            sql += QStringLiteral(", isnull(RETGAN_Importe,0) as RETGAN_Importe, "
                                  "isnull(RETIBR_Importe,0) as RETIBR_Importe, "
                                  "isnull(RETIVA_Importe,0) as RETIVA_Importe, "
                                  "(V_MV_Cpte.impdescuento1 + V_MV_Cpte.impdescuento2 + "
                                  "V_MV_Cpte.impdescuento3 + V_MV_Cpte.impdescuento4) AS DESCUENTOS");
        else
            sql += QStringLiteral(", (C_MV_Cpte.impdescuento1 + C_MV_Cpte.impdescuento2 "
                                  "+ C_MV_Cpte.impdescuento3 + "
                                  "C_MV_Cpte.impdescuento4) AS DESCUENTOS");
        // Outer joins, as on the voucher page, so a receipt whose account has no additional data
        // is still found. The complement is not part of this search; the first row found is the
        // one shown.
        sql += QStringLiteral(" FROM ") + v
            + QStringLiteral(" LEFT OUTER JOIN MA_CUENTASADIC ON MA_CUENTASADIC.CODIGO = ") + v
            + QStringLiteral(".CUENTA LEFT OUTER JOIN V_TA_UnidadNegocio ON "
                             "V_TA_UnidadNegocio.Codigo = ")
            + v + QStringLiteral(".UNEGOCIO WHERE TC=") + Literal(FG::FormateaClave(c.TC, 4))
            + QStringLiteral(" and IDCOMPROBANTE=") + Literal(c.Id());
        if (!h.Abre(sql))
            return false;
        // Without a row, everything from the customer block to the business unit is left out,
        // while the title and the entry link are written all the same.
        if (!h.Vacia()) {
            // The stored text and not the display form, because it is compared with the account
            // column in SQL below.
            const QString cuenta = h.Valor("CUENTA").toString();
            // The receipt has nothing to add to the row that Cliente leaves open, so row and table
            // are closed at once. The empty last argument means no extra cell beside the comments.
            bool ok = Cliente(p, h, c, esVenta, QString()) && p.Linea(QStringLiteral("</TR></TABLE>"));
            if (!ok)
                return false;
            // Payment means: the entry lines of other accounts than the customer's.
            const QString k = QStringLiteral("TableRowdETALLE");
            // The type counts besides `esVenta`: PG, OPG and PGFP settle purchase vouchers even
            // when the receipt itself is read as a sale. It is trimmed because EnLista compares
            // whole texts. The chosen name serves below as joined view and as column prefix alike.
            const QString origen = !esVenta || EnLista(c.TC.trimmed(), {"PG", "OPG", "PGFP"})
                ? QStringLiteral("C_MV_CPTE")
                : QStringLiteral("V_MV_CPTE");
            // The entry sets the customer's account against the means of payment, so leaving out
            // the lines of that account leaves the means. With a credit of 500 on the customer and
            // debits of 300 in cash and 200 in cheques, the two debits are listed. The second
            // section runs only if this one did not fail.
            ok = Seccion(p,
                     LineasAsiento(c) + QStringLiteral(" and CUENTA <> ") + Literal(cuenta),
                     QStringLiteral("<br>") + kCaptura + QStringLiteral("DETALLES DEL PAGO</B></FONT>") + kTabla
                         + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD "
                                          "CLASS=TableCABDetalle>MEDIO DE PAGO</TD>")
                         + QStringLiteral("<TD CLASS=TableCABDetalle>NUMERO</TD><TD "
                                          "CLASS=TableCABDetalle>BANCO</TD>")
                         + QStringLiteral("<TD CLASS=TableCABDetalle>VENCIMIENTO</TD><TD "
                                          "CLASS=TableCABDetalle ALIGN=RIGHT></TD>")
                         + QStringLiteral("<TD CLASS=TableCABDetalle "
                                          "ALIGN=RIGHT>IMPORTE</TD></TR>"),
                     [&](const Consulta& q) {
                         // The D or H mark of the line is printed as stored, in the column whose
                         // caption is left empty, and so tells on which side of the entry the
                         // amount stands.
                         return QStringLiteral("<TR VALIGN=TOP>")
                             + Celda(k, q["CUENTA"] + QStringLiteral(" - ") + q["DESCRIPCION"])
                             + Celda(k, q["NROCOMPROBANTEBANCARIO"])
                             + Celda(k, q["IDBANCO"] + QLatin1Char(' ') + q["DESCRIPCIONBANCO"])
                             + Celda(k, q["VENCIMIENTO"]) + Celda(k, q["DEBEHABER"]) + Derecha(q["IMPORTE"])
                             + QStringLiteral("</TR>");
                     })
                // The vouchers the receipt settles: purchase vouchers for a payment.
                && Seccion(p,
                    QStringLiteral("SELECT ") + origen + QStringLiteral(".FECHA, ") + origen
                        + QStringLiteral(".IMPORTE, MV_APLICACION.TCO_ORIGEN, "
                                         "MV_APLICACION.SUCURSAL_ORIGEN, "
                                         "MV_APLICACION.NUMERO_ORIGEN, "
                                         "MV_APLICACION.LETRA_ORIGEN, "
                                         "MV_APLICACION.IDCOMPROBANTE_ORIGEN, "
                                         "MV_APLICACION.IMPORTE AS APLICADO "
                                         "FROM MV_APLICACION INNER JOIN ")
                        + origen + QStringLiteral(" ON MV_APLICACION.TCO_ORIGEN = ") + origen
                        + QStringLiteral(".TC AND MV_APLICACION.IDCOMPROBANTE_ORIGEN = ") + origen
                        + QStringLiteral(".IDCOMPROBANTE WHERE MV_APLICACION.TC=") + Literal(FG::FormateaClave(c.TC, 4))
                        + QStringLiteral(" and MV_APLICACION.SUCURSAL=") + Literal(FG::FormateaClave(c.Sucursal, 4))
                        + QStringLiteral(" and MV_APLICACION.NUMERO=") + Literal(FG::FormateaClave(c.Numero, 8))
                        + QStringLiteral(" and MV_APLICACION.LETRA=") + Literal(FG::FormateaClave(c.Letra, 4)),
                    QStringLiteral("<br>") + kCaptura + QStringLiteral("COMPROBANTES AFECTADOS</B></FONT>") + kTabla
                        + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD "
                                         "CLASS=TableCABDetalle>FECHA</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle>COMPROBANTE</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle "
                                         "ALIGN=RIGHT>IMPORTE ORIGINAL</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle "
                                         "ALIGN=RIGHT>APLICADO</TD></TR>"),
                    [&](const Consulta& q) {
                        // A row of the settled vouchers. The query uses an inner join, so an
                        // application whose origin is not in the chosen view is left out. IMPORTE
                        // is the full amount of the settled voucher, APLICADO the part that this
                        // receipt covers: for a voucher of 1000 a receipt may apply 400. The alias
                        // keeps the two amounts apart for the lookup by name.
                        const QString t = q["TCO_ORIGEN"].trimmed();
                        const QString enlace
                            = pages::EnlaceVoucher(t, q["SUCURSAL_ORIGEN"], q["NUMERO_ORIGEN"], q["LETRA_ORIGEN"]);
                        return QStringLiteral("<TR VALIGN=TOP>") + Celda(k, q["FECHA"])
                            + QStringLiteral("<TD CLASS=TableRowdETALLE>")
                            + pages::Ancla(enlace, t + QLatin1Char(' ') + q["IDCOMPROBANTE_ORIGEN"])
                            + QStringLiteral("</TD>") + Derecha(q["IMPORTE"]) + Derecha(q["APLICADO"])
                            + QStringLiteral("</TR>");
                    });
            if (!ok)
                return false;
            // Read once and shown twice, formatted by FormatoImporte and then plain in brackets.
            // The header query is still on its first row, as the sections ran queries of their
            // own.
            const QString importe = h["IMPORTE"];
            ok = p.Linea(QStringLiteral("</TABLE><hr HEIGHT=3 NOSHADE><TABLE BORDER=0><TR><TD "
                                        "class=TableCABpIE><B>TOTAL:</B>&nbsp;&nbsp;")
                + T(FG::FormatoImporte(importe)) + QStringLiteral(" (") + T(importe)
                + QStringLiteral(")</TD></TR></TABLE>"));
            ok = ok
                && p.Linea(QStringLiteral("<TABLE BORDER=0><TR><TD class=TableCABpIE><B>EN "
                                          "CONCEPTO DE:</B>&nbsp;&nbsp;")
                    + T(h["COMENTARIOS"]) + QStringLiteral("</TD></TR></TABLE>"));
            // One row of the closing table. `campo` may name a field that the query did not
            // select, and the cell is then blank; the retention rows of a purchase rely on this.
            auto fila = [&](const char* rotulo, const char* campo) {
                return QStringLiteral("<TR><TD class=TableCABpIE><B>") + QString::fromLatin1(rotulo)
                    + QStringLiteral("</B></TD><TD class=TableCABpIE>&nbsp;") + T(h[campo])
                    + QStringLiteral("</TD></TR>");
            };
            ok = ok
                && p.Linea(QStringLiteral("<br><TABLE BORDER=1>") + fila("DESCUENTOS OTORGADOS", "DESCUENTOS")
                    + fila("RETENCION GANACIAS", "RETGAN_IMPORTE") + fila("RETENCION I. BRUTOS", "RETIBR_IMPORTE")
                    + fila("RETENCION IVA", "RETIVA_IMPORTE") + QStringLiteral("</TABLE><hr HEIGHT=3 NOSHADE>"));
            if (!ok)
                return false;
            const QVariant complemento = h.Valor("IDCOMPLEMENTO");
            // The history of a sale is narrowed to its complement; for a purchase the type and the
            // identifier are the whole condition.
            if (!Historial(p, c, esVenta ? DelComplemento(complemento) : QString()))
                return false;
            if (!Unidad(p, h["UNEGOCIO"], h["UNEGOCIODESCRIPCION"]))
                return false;
        }
        // Outside the block, so the closing tags and the link to the entry are written without a
        // header row too. The && again stops at the first failed write.
        return p.Linea(QStringLiteral("</FONT></TABLE>"))
            && LineaAsiento(p, pages::EnlaceAsiento(c.TC, c.Sucursal, c.Numero, c.Letra))
            && p.Linea(QStringLiteral("</body></html>"));
    });
}

// ---------------------------------------------------------------------------
// Stock voucher page

bool GeneraStock(const QString& ruta, const Comprobante& c, bool esVenta)
{
    using FG = FuncionesGenerales;
    // This page has no separate header source: the stock lines of the voucher serve both for the
    // header, taken from the first of them, and for the list of articles.
    return Escribe(ruta, [&](Pagina& p) {
        if (!p.Linea(pages::CabeceraHTML(QStringLiteral("VorlinCBTEdetalle"), false)) || !p.Linea(Empresa()))
            return false;
        if (!Titulo(p, QStringLiteral("TA_COMPROBANTES"), c))
            return false;
        // Shared by the header and the article query, so both see the same lines. The columns are
        // named with the view because the header query joins other tables to it.
        const QString clave = QStringLiteral(" WHERE V_MV_STOCK.TC=") + Literal(FG::FormateaClave(c.TC, 4))
            + QStringLiteral(" and V_MV_STOCK.IDCOMPROBANTE=") + Literal(c.Id());
        Consulta h;
        // Gives one row for each stock line, of which only the first is read, for the date,
        // deposit, unit and complement. The outer joins keep a line whose deposit or unit is not
        // on file.
        if (!h.Abre(QStringLiteral("SELECT V_MV_STOCK.FECHA, V_MV_STOCK.IDCOMPLEMENTO, "
                                   "V_MV_STOCK.UNEGOCIO, V_MV_STOCK.IDDEPOSITO, "
                                   "V_TA_DEPOSITO.DESCRIPCION AS DEPOSITODESCRIPCION, "
                                   "V_TA_UnidadNegocio.descripcion as unegociodescripcion "
                                   "FROM V_MV_STOCK LEFT OUTER JOIN V_TA_DEPOSITO ON "
                                   "V_MV_STOCK.IDDEPOSITO = V_TA_DEPOSITO.IDDEPOSITO "
                                   "LEFT OUTER JOIN V_TA_UnidadNegocio ON V_MV_STOCK.UNEGOCIO "
                                   "= V_TA_UnidadNegocio.Codigo")
                + clave))
            return false;
        // A voucher without stock lines gets a page of title and entry link only. Otherwise `h`
        // stays on its first line, since complement and unit are read from it after the sections.
        if (!h.Vacia()) {
            bool ok = p.Linea(QStringLiteral("<TABLE><TR VALIGN=TOP><TD "
                                             "class=TableCabeceraCaption><B>FECHA: </B></TD>")
                + QStringLiteral("<TD class=TableCabeceraValor NOWRAP>") + T(h["FECHA"])
                + QStringLiteral("</TD></TR><TR VALIGN=TOP><TD "
                                 "class=TableCabeceraCaption><B>DEPOSITO: </B></TD>")
                + QStringLiteral("<TD class=TableCabeceraValor>") + T(h["IDDEPOSITO"]) + QStringLiteral(" - ")
                + T(h["DEPOSITODESCRIPCION"]) + QStringLiteral("</TD><TD class=TableCabeceraValor></TD></TR></TABLE>"));
            if (!ok)
                return false;
            const QString k = QStringLiteral("TableRowDetalle");
            // No condition on the complement is added here: type and identifier alone select the
            // lines, for a sale and a purchase alike.
            if (!Seccion(p,
                    QStringLiteral("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                   "CANTIDAD, PRECIOVENTA FROM V_MV_STOCK")
                        + clave,
                    kApertura + kCaptura + QStringLiteral("INSUMOS</B>") + kTabla
                        + QStringLiteral("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD "
                                         "CLASS=TableCABDetalle>CODIGO</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD "
                                         "CLASS=TableCABDetalle>UNIDAD</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle ALIGN=RIGHT>CANTIDAD</TD>")
                        + QStringLiteral("<TD CLASS=TableCABDetalle "
                                         "ALIGN=RIGHT>IMPORTE</TD></TR>"),
                    [&](const Consulta& q) {
                        // The IMPORTE caption stands over PRECIOVENTA as stored. No product with
                        // the quantity is made: 3 units at 50 print as 3 and 50.
                        return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableRowDetalle><font "
                                              "color=BLACK>")
                            + T(q["IDARTICULO"].trimmed())
                            + QStringLiteral("</font></TD><TD CLASS=TableRowDetalle><font "
                                             "color=BLACK>")
                            + T(q["DESCRIPCION"].trimmed()) + QStringLiteral("</font></TD>") + Celda(k, q["IDUNIDAD"])
                            + Derecha(q["CANTIDAD"]) + Derecha(q["PRECIOVENTA"]) + QStringLiteral("</TR>");
                    }))
                return false;
            // The stock page knows no account, so it passes an empty one and false: the lists are
            // not narrowed and their links carry no account.
            if (!Aplicaciones(p, c, true, QString(), false) || !Aplicaciones(p, c, false, QString(), false))
                return false;
            // Only type OC lists reception reports here, as in the account form of the voucher
            // page.
            if (EnLista(c.TC, {"OC"}) && !Recepciones(p, c))
                return false;
            const QVariant complemento = h.Valor("IDCOMPLEMENTO");
            // Narrowed to the complement for a sale only, the same rule as on the receipt page.
            if (!Historial(p, c, esVenta ? DelComplemento(complemento) : QString()))
                return false;
            if (!Unidad(p, h["UNEGOCIO"], h["UNEGOCIODESCRIPCION"]))
                return false;
        }
        // Written with or without stock lines, so the link to the entry is there in both cases.
        return LineaAsiento(p, pages::EnlaceAsiento(c.TC, c.Sucursal, c.Numero, c.Letra))
            && p.Linea(QStringLiteral("</body></html>"));
    });
}

}  // namespace drilldown
