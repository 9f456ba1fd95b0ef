/*
 * Builds a cash register report as an HTML page and, when asked, prints the period balances as a
 * non-fiscal document on the fiscal printer. writeHTML opens the page, runs the sections one after
 * another under a progress sign, and closes page and printer document, also after an exception.
 * The sections share one Informe, which holds the open file, the dates, the title, the SQL filter
 * and the running total. Several of them work with what an earlier one left there, so their order
 * is part of the logic. A query that fails is reported on the page instead of being shown as zero.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/desk/ctrlcajas.h"

#include "database/db_dll.h"
#include "fiscal/rt_prnfiscalh.h"
#include "numbering/plancuentas.h"
#include "platform/lib/cp1252.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/cartelespera.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace cash {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

// One entry per line of the sheet, written in this order by writeStyleCSS. The class names are
// repeated as plain text in the HTML the sections write (TableTitulo, TableCaption2, TableRow1 and
// so on), so a renamed class must be changed in both places or its cells lose their style.
const QStringList kEstilo = {
    QStringLiteral("/* StyleZoZ.css: estilos del informe de caja */"),
    QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
    QStringLiteral("/* Background de página */"),
    QStringLiteral("body { background-color: #FFFFFF }"),
    QStringLiteral("/* Colores de los enlaces */"),
    QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
    QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
    QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
    QStringLiteral("A {COLOR: black; text-decoration: none }"),
    QStringLiteral("/* Colores generales */"),
    QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
    QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
    QStringLiteral("/* Colores de tabla */"),
    QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
    QStringLiteral(".TableTitulo2{ background: #02502A; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
    QStringLiteral(".TableCaption { background: #3232CD; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
    QStringLiteral(".TableCaption2 { background: #02502A; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
    QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
    QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
    QStringLiteral(".TableRow{ background: #E6E8FA; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    QStringLiteral(".TableRow1{ background: #078146; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    QStringLiteral(".TableRow2{ background: #22B66E; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    QStringLiteral(".TableRowColor { background: #E6E8FA; }"),
    QStringLiteral(".RowHeader { background: #E6E8FA;}"),
    QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
    QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
    QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
    QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
    QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
    QStringLiteral("/* Barra de navegación */"),
    QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
    QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
};

// SQL pieces set straight behind the column name TC, which is why they begin with a blank. The
// codes are padded to four characters, so 'CB  ' keeps its two blanks. The two lists are not
// opposites: a TK, TKFC or FC movement matches neither of them, and neither does a row whose TC is
// Null, since SQL yields no true result for NOT IN on Null.
const QString kCobranzas = QStringLiteral(" IN ('CB  ','CBCT','CBFP')");
const QString kNoVentas = QStringLiteral(" NOT IN ('CB  ','CBCT','CBFP','TK  ','TKFC','FC  ')");

// A value of the page: escaped.
QString H(const QString& s) { return s.toHtmlEscaped(); }
QString H(const QVariant& v) { return FuncionesGenerales::ValorTexto(v).toHtmlEscaped(); }

// An amount of a field: Null and text that states none give 0.
Importe Imp(const QVariant& v) { return FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(v)); }

// An amount as the page shows it: configured decimals, no grouping.
QString Fmt(Importe i)
{
    return ModGlobal::FmtMoneda(i.Texto(4, false), ModGlobal::DecimalesConfigurados, false);
}

// The amount in the row's currency: the rate, or 1 when it is 0.
Importe EnMoneda(Importe saldo, Importe cotizacion)
{
    // A balance of 1000 at a rate of 250 gives 4; at a rate of 0 it stays 1000. Rates reach this
    // point through Imp, so a Null rate is 0 as well and takes the first branch instead of being
    // used as a divisor.
    return cotizacion.EsCero() ? saldo : saldo.Entre(cotizacion.ADouble());
}

// Blank text gives an invalid date, which Periodo takes as "no bound on this side". A time of day
// in the text is dropped.
QDate Fecha(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QDate() : FuncionesGenerales::LeeFecha(t).date();
}

}  // namespace

// The state of one run, shared by its sections.
struct clsCtrlCajas::Informe {
    // Once closed, the file turns Linea into a call without effect; the end of writeHTML relies on
    // this after an exception.
    QFile archivo;
    // Working copies of the arguments of writeHTML. The sections fill in blank dates and rewrite
    // the title, and writeHTML hands title and dates back at the end. FhOper is the date used
    // where FhD or FHH is blank.
    QString Titulo, FhD, FHH, FhOper, CuentaEgreso;
    bool fiscal = false;
    // True while the printer's document is open. It is set after the opening has succeeded and
    // cleared by the exception path, so one document is closed one time.
    bool documentoFiscal = false;
    // It has to begin with a WHERE condition, because the sections append their own " AND ..." to
    // it. FiltroPeriodo adds to what is there, FiltroSaldoFecha replaces it.
    QString filtro;  // " WHERE ..." of the period sections
    // Running total lent from section to section. Whoever uses it must know what the section
    // before left in it; SeccionSaldoPeriodo counts on finding it at zero.
    Importe total;
    QString caja;    // the cash register in its stored form
    platform::ui::CartelEspera cartel;
    // Set in the row loop of SeccionConsolidado when the sign reports a stop, and tested by
    // writeHTML before each section.
    bool detenido = false;
    // Sums of the consolidated balance.
    Importe sAnterior, sCobranzas, sIngresos, sEgresos, sTransfer, sActual;

    // Every line of the page goes through here, ending in CR LF and encoded as cp1252, so that
    // accented letters in captions and data are one byte each.
    void Linea(const QString& texto)
    {
        if (archivo.isOpen())
            archivo.write(platform::lib::cp1252::Codifica(texto + QStringLiteral("\r\n")));
    }
};

namespace {

// The head of a detail table: its captions in the caption class.
void Cabecera(clsCtrlCajas::Informe& inf, const char* clase, std::initializer_list<const char*> captions)
{
    // Leaves the table open: the caller adds rows and must write the closing TABLE tag. Each
    // caption brings its own closing TD tag, because only the opening one is written here.
    // Captions are read as Latin-1, so an accented letter in a UTF-8 source literal would show up
    // as two characters.
    inf.Linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"));
    inf.Linea(QStringLiteral("<TR> "));
    for (const char* t : captions)
        inf.Linea(QStringLiteral("<TD CLASS=") + QLatin1String(clase) + QLatin1Char('>') + QString::fromLatin1(t));
    inf.Linea(QStringLiteral("</TR>"));
}

// What the page says where a read failed: the figures of that place are
// missing, never "nothing there".
const QString kSinLeer = QStringLiteral("no se pudo leer");

// A row of a section's table that tells its read failed.
void FilaNoLeida(clsCtrlCajas::Informe& inf, int columnas)
{
    // The column count must be that of the table's captions, so that the message spans the full
    // width.
    inf.Linea(QStringLiteral("<TR><TD CLASS=TableRow COLSPAN=") + QString::number(columnas)
              + QStringLiteral("><STRONG>No se pudieron leer los datos de esta sección: el informe no está completo. "
                               "Vuelva a cargarlo.</STRONG></TD></TR>"));
}

// Opens a section's query; without rows the table is closed: false. A
// failed read says so in the table before closing it.
bool AbreFilas(DB_Dll& db, const QString& sql, adodb::Recordset& rs, clsCtrlCajas::Informe& inf, int columnas)
{
    // On true the recordset stands on its first row and the table is still open, so the caller has
    // to close it. On false the table is closed already and the caller just returns; rs.State()
    // still tells it whether the read failed (0) or there were no rows. The connection's error
    // list is emptied in both cases, so that an error of this query is not taken for one of a
    // later query.
    db.AbrirRecordset(sql, rs, &db.gCnn);
    db.gCnn.errors().Clear();
    if (rs.State() != 0 && !rs.EOF())
        return true;
    if (rs.State() == 0)
        FilaNoLeida(inf, columnas);
    inf.Linea(QStringLiteral("</TABLE>"));
    return false;
}

}  // namespace

// Without an argument the object works on the connection given by gDB(); the other constructor
// lets the caller choose one.
clsCtrlCajas::clsCtrlCajas() : clsCtrlCajas(gDB()) {}
clsCtrlCajas::clsCtrlCajas(DB_Dll& db) : db_(db) {}
clsCtrlCajas::~clsCtrlCajas() = default;

// --- style sheet and HTML pieces ------------------------------------------------

bool clsCtrlCajas::writeStyleCSS(const QString& strDirectorioDocumentacion)
{
    // Replaces a sheet that is already there. The page refers to it by bare file name, so the
    // folder must be the one the page is written to. writeHTML does not call this; without the
    // sheet the report has its figures but no styles.
    QFile f(FuncionesGenerales::AgregaBarra(strDirectorioDocumentacion) + QStringLiteral("StyleZoZ.css"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& l : kEstilo)
        f.write(platform::lib::cp1252::Codifica(l + QStringLiteral("\r\n")));
    return f.error() == QFileDevice::NoError;
}

// Opens the page up to and including BODY. With blnWithFrames the BODY tag is left out, and
// getCierreHTML must then get the same flag so that it leaves out the closing one. The title and
// the program name are escaped here; callers pass them as plain text.
QString clsCtrlCajas::getCabeceraHTML(const QString& Titulo, bool blnWithFrames)
{
    const QChar q = QLatin1Char('"');
    QString producto = QCoreApplication::applicationName();
    if (producto.isEmpty())
        producto = QStringLiteral("Recepcion");
    QString s = QStringLiteral("<HTML><HEAD>");
    s += QStringLiteral("<META NAME=") + q + QStringLiteral("GENERATOR") + q + QStringLiteral(" CONTENT = ") + q
        + H(producto) + q + QLatin1Char('>');
    // Browsers treat the label iso-8859-1 as windows-1252, which is the encoding Informe::Linea
    // writes, so characters such as the euro sign also come out right.
    s += QStringLiteral("<META HTTP-EQUIV=") + q + QStringLiteral("Content-Type") + q + QStringLiteral(" CONTENT = ")
        + q + QStringLiteral("text/html; charset=iso-8859-1") + q + QLatin1Char('>');
    s += QStringLiteral("<!-- Informe generado - ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
        + QStringLiteral("-->");
    s += QStringLiteral("<TITLE> ") + H(Titulo) + QStringLiteral("</TITLE>");
    // A relative reference: page and sheet can be moved together to another folder.
    s += QStringLiteral("<LINK REL =") + q + QStringLiteral("stylesheet") + q + QStringLiteral(" TYPE=") + q
        + QStringLiteral("text/css") + q + QStringLiteral(" HREF=") + q + QStringLiteral("StyleZoZ.css") + q
        + QStringLiteral(" TITLE=") + q + QStringLiteral("Style") + q + QLatin1Char('>');
    s += QStringLiteral("</HEAD>");
    if (!blnWithFrames)
        s += QStringLiteral("<BODY>");
    return s;
}

// The colour goes in without quotes, so it must be a single word such as #3333cc. The text is
// inserted as it is, which allows nested markup but leaves the escaping of data to the caller.
QString clsCtrlCajas::getCadenaConColor(const QString& Color, const QString& Cadena)
{
    return QStringLiteral("<FONT COLOR=") + Color + QStringLiteral("> ") + Cadena + QStringLiteral("</FONT>");
}

// Like getCadenaConColor, takes ready HTML and does not escape it.
QString clsCtrlCajas::getCadenaNegrita(const QString& Cadena)
{
    return QStringLiteral("<STRONG> ") + Cadena + QStringLiteral(" </STRONG>");
}

// Without a frame the TARGET attribute is left out and the link opens in the same window or frame.
// Address and caption go in unescaped; a double quote in the address would end the attribute
// early.
QString clsCtrlCajas::getHipertexto(const QString& strURL, const QString& strCaption, const QString& strFrame)
{
    const QChar q = QLatin1Char('"');
    if (strFrame.isEmpty())
        return QStringLiteral("<A HREF=") + q + strURL + q + QLatin1Char('>') + strCaption + QStringLiteral("</A>");
    return QStringLiteral("<A HREF=") + q + strURL + q + QStringLiteral(" TARGET=") + q + strFrame + q
        + QLatin1Char('>') + strCaption + QStringLiteral("</A>");
}

// The name has to equal the part after # in the links that lead to it: the "#Rutinas" button of
// getBarraNavegadorHTML needs getAnchor("Rutinas").
QString clsCtrlCajas::getAnchor(const QString& strCaption)
{
    return QStringLiteral("<A NAME=\"") + strCaption + QStringLiteral("\"></A>");
}

// strCaption must consist of complete cells, because it is put directly inside the heading row,
// and strDescriptionRows of complete rows. blnConSalto ends the table with a rule and a line break
// instead of a single hard space.
QString clsCtrlCajas::getTable(const QString& strCaption, const QString& strDescriptionRows, bool blnConSalto)
{
    return QStringLiteral("<TABLE BORDER=1 CELLPADDING=3 CELLSPACING=0 WIDTH=100%>"
                          "<TR ALIGN=Center BORDER=1 CLASS=TableCaption>")
        + strCaption + QStringLiteral(" </TR>") + strDescriptionRows + QStringLiteral("</TABLE>")
        + (blnConSalto ? QStringLiteral("<HR> <BR>") : QStringLiteral("&nbsp;"));
}

// Gives an empty cell some content, so that browsers draw it like the others. Text that is not
// blank comes back unchanged, with its outer blanks.
QString clsCtrlCajas::getCadenaVacia(const QString& strCaption)
{
    return strCaption.trimmed().isEmpty() ? QStringLiteral("&nbsp;") : strCaption;
}

// A disabled button keeps its cell and its label but has no link, so the bar has the same width
// whatever is enabled.
QString clsCtrlCajas::getBotonHTML(bool habilitado, const QString& destino, const QString& rotulo)
{
    return QStringLiteral("<TD CLASS=") + (habilitado ? QStringLiteral("BotonEnabled") : QStringLiteral("BotonDisabled"))
        + QStringLiteral("> ") + (habilitado ? getHipertexto(destino, rotulo, QString()) : rotulo)
        + QStringLiteral(" </TD>");
}

// The flags do not remove buttons, they just switch the link on or off. The index button leads to
// FicheroProyecto, so that member must be set before the bar is built with blnWithIndex; the other
// buttons lead to anchors within the same page.
QString clsCtrlCajas::getBarraNavegadorHTML(bool blnWithIndex, bool blnDescripcion, bool blnControles,
                                            bool blnVariables, bool blnRutinas) const
{
    return QStringLiteral("<TABLE BORDER=0 WIDTH=100% CELLPADDING=1 CELLSPACING=0><TR>")
        + getBotonHTML(blnWithIndex, FicheroProyecto, QStringLiteral("Indice"))
        + getBotonHTML(blnDescripcion, QStringLiteral("#Descripcion"), QStringLiteral("Descripción"))
        + getBotonHTML(blnControles, QStringLiteral("#Controles"), QStringLiteral("Controles"))
        + getBotonHTML(blnVariables, QStringLiteral("#Variables"), QStringLiteral("Variables"))
        + getBotonHTML(blnRutinas, QStringLiteral("#Rutinas"), QStringLiteral("Rutinas"))
        + QStringLiteral("</TR></TABLE><HR><BR>");
}

// Counterpart of getCabeceraHTML. The page of writeHTML does not end with this footer; that method
// writes its closing tags itself.
QString clsCtrlCajas::getCierreHTML(bool blnWithFrames)
{
    if (blnWithFrames)
        return QStringLiteral("</HTML>");
    return QStringLiteral("<font size=-1>Consultas y sugerencias: ")
        + getHipertexto(QStringLiteral("mailto:soporte@example.com"), QStringLiteral("soporte"), QString())
        + QStringLiteral("<BR>2024-2026</font></BODY></HTML>");
}

// --- chart-of-accounts levels -----------------------------------------------------

int clsCtrlCajas::Nivel(const QString& Cuenta, int* n)
{
    // Gives the level of an account from its length alone and leaves the end length of each of the
    // six levels in n, which must have room for six. With ends 1, 2, 4, 6, 8, 10 an account of 4
    // characters is level 3, and so is one of 3; 11 characters give 7, which means longer than the
    // last level. An empty account is level 0.
    ast::PlanCuentas plan(db_);
    plan.CargaDigitosPlanCuentas();
    plan.CargaNivelesPlanCuentas();
    // Read after both loads, which run on every call, so a change in the chart's levels takes
    // effect without a restart.
    const auto& fin = ast::gNivelesPlanCuentas().Fin;
    for (int i = 0; i < 6; ++i)
        n[i] = fin[static_cast<size_t>(i)];
    const int L = static_cast<int>(Cuenta.size());
    if (L == 0)
        return 0;
    // Level 1 needs exactly the first end length; the levels after it accept any length up to
    // their end.
    if (L == n[0])
        return 1;
    for (int k = 1; k < 6; ++k)
        if (L <= n[k])
            return k + 1;
    return 7;
}

// The table has eight entries, one for each result of Nivel from 0 to 7. A further level needs a
// further colour, or the index runs past the end.
QString clsCtrlCajas::ObtenerColorNivel(const QString& Cuenta)
{
    int n[6];
    static const char* const kColor[] = {"#f9aba9", "#f9aba9", "#f0aaa8", "#f0bab7", "#f0cac6",
                                         "#ffcac4", "#ffcac3", "#f0cac0"};
    return QString::fromLatin1(kColor[Nivel(Cuenta, n)]);
}

// Returns a length, not an account: how many characters an account of the next level has. With
// ends 1, 2, 4, 6, 8, 10 an account of 4 characters is level 3 and gives n[3] = 6; an empty one
// gives 1. From level 6 on there is nothing deeper and the last end, 10, is returned.
int clsCtrlCajas::ObtenerProximaCuenta(const QString& Cuenta)
{
    int n[6];
    const int v = Nivel(Cuenta, n);
    return v <= 1 ? n[v] : v <= 5 ? n[v] : n[5];
}

// The opposite step, also a length. With the same ends an account of 4 characters, level 3, gives
// n[1] = 2. Levels 0 and 1 have no parent and give 0; an account longer than the last level falls
// back to the last end, 10.
int clsCtrlCajas::ObtenerAnteriorCuenta(const QString& Cuenta)
{
    int n[6];
    const int v = Nivel(Cuenta, n);
    return v <= 1 ? 0 : v <= 6 ? n[v - 2] : n[5];
}

// --- waiter balances ----------------------------------------------------------------

namespace {

// " AND col = value", or IS NULL for a missing value.
QString Igual(DB_Dll& db, const QString& columna, const QString& valor, bool numero, bool nulo)
{
    // The Null case comes first because in SQL a comparison with "= NULL" matches no row.
    if (nulo)
        return QStringLiteral(" AND ") + columna + QStringLiteral(" IS NULL");
    // The number passes through Importe and is written without quotes, so the database compares
    // values and not spellings. Text that states no amount becomes 0.
    if (numero)
        return QStringLiteral(" AND ") + columna + QStringLiteral(" = ")
            + FuncionesGenerales::TextoAImporte(valor).TextoPlano();
    return QStringLiteral(" AND ") + columna + QStringLiteral(" = ") + db.SQLValue(valor, QStringLiteral("'"));
}

// The date bounds of a period, whole days: " AND FECHA >= d AND FECHA < h+1".
QString Periodo(const QString& desde, const QString& hasta, const QString& columna = QStringLiteral("FECHA"))
{
    // From 1 March to 1 March gives FECHA >= 1 March AND FECHA < 2 March, which takes in movements
    // at any hour of that day. A blank date leaves its side open, and two blank dates give an
    // empty string. Since the piece begins with AND, the query must already have a WHERE.
    QString s;
    const QDate d = Fecha(desde), h = Fecha(hasta);
    if (d.isValid())
        s += QStringLiteral(" AND ") + columna + QStringLiteral(" >= ") + FuncionesGenerales::FechaSQL(d);
    if (h.isValid())
        s += QStringLiteral(" AND ") + columna + QStringLiteral(" < ") + FuncionesGenerales::FechaSQL(h.addDays(1));
    return s;
}

}  // namespace

// Reads the first column of the first row. A SUM over no rows returns one row with Null, which Imp
// turns into 0, so a result of 0 does not tell "nothing there" from "not read"; that is what leido
// is for. It may be null if the caller does not care. The errors are cleared here, so the flag is
// the one sign of a failure that is left.
Importe ImporteDeConsulta(DB_Dll& db, const QString& sql, bool* leido)
{
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn);
    Importe r;
    if (rs.State() != 0 && !rs.EOF())
        r = Imp(rs.Value(0L));
    if (leido)
        *leido = rs.State() != 0;
    db.gCnn.errors().Clear();
    return r;
}


// For callers that need just the amounts. The read flags are dropped, so a sum that failed arrives
// as 0; the report calls SaldosMozo itself to be able to mark it.
void clsCtrlCajas::ObtieneSaldosMozo(const QString& Mozo, const QString& IdCaja, const QString& Cotizacion,
                                     const QString& Moneda, const QString& Cta, const QString& FhD,
                                     const QString& FHH, Importe& Cobranzas, Importe& Ingresos, Importe& Egresos)
{
    bool leidos[3];
    SaldosMozo(Mozo, IdCaja, Cotizacion, Moneda, Cta, FhD, FHH, Cobranzas, Ingresos, Egresos, leidos);
}

// Three separate sums over MV_ASIENTOS for one waiter, register, cash account, currency and rate.
// Cobranzas is a net figure, debit less credit: 500 on D and 120 on H give 380. Ingresos and
// Egresos each take one side of the other movements, so both are normally positive and the caller
// subtracts the second. leidos follows the order of the amounts.
void clsCtrlCajas::SaldosMozo(const QString& Mozo, const QString& IdCaja, const QString& Cotizacion,
                              const QString& Moneda, const QString& Cta, const QString& FhD, const QString& FHH,
                              Importe& Cobranzas, Importe& Ingresos, Importe& Egresos, bool (&leidos)[3])
{
    // A blank rate looks for rows whose rate is Null; a rate of "0" looks for rows that store 0.
    QString R = Igual(db_, QStringLiteral("IDCAJAS"), IdCaja, false, false)
        + Igual(db_, QStringLiteral("COTIZACION"), Cotizacion, true, Cotizacion.trimmed().isEmpty())
        + Igual(db_, QStringLiteral("MONEDA"), Moneda, false, false);
    const QString mozo = Mozo.trimmed();
    // "No waiter" is stored in several ways, and all of them are matched at once. That is why
    // SeccionSaldoMozo must ask for waiter "0" with a single line per account, currency and rate.
    // Real codes are brought to the four-place form of the stored key before they are compared.
    if (mozo.isEmpty() || mozo == QLatin1String("0"))
        R += QStringLiteral(" AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL OR IDVENDEDOR = '0' OR IDVENDEDOR = '   0')");
    else
        R += QStringLiteral(" AND IDVENDEDOR = ")
            + db_.SQLValue(FuncionesGenerales::FormateaClave(mozo, 4), QStringLiteral("'"));
    const QString base = QStringLiteral(" FROM MV_ASIENTOS WHERE CUENTA = ") + db_.SQLValue(Cta, QStringLiteral("'"))
        + Periodo(FhD, FHH);
    Cobranzas = ImporteDeConsulta(db_, QStringLiteral("SELECT SUM(IMPORTE * CASE WHEN [DEBE-HABER] = 'D' THEN 1 ELSE -1 END) AS saldo")
                              + base + QStringLiteral(" AND TC") + kCobranzas + R, &leidos[0]);
    Ingresos = ImporteDeConsulta(db_, QStringLiteral("SELECT SUM(IMPORTE) AS saldo") + base
                             + QStringLiteral(" AND [DEBE-HABER] = 'D' AND TC") + kNoVentas + R, &leidos[1]);
    Egresos = ImporteDeConsulta(db_, QStringLiteral("SELECT SUM(IMPORTE) AS saldo") + base
                            + QStringLiteral(" AND [DEBE-HABER] = 'H' AND TC") + kNoVentas + R, &leidos[2]);
}

// --- the report ------------------------------------------------------------------------

bool clsCtrlCajas::writeHTML(QString&, QString& strNombreArchivo, QString& Titulo, QString& FhD, QString& FHH,
                             QString& FhOper, QString& CuentaEgreso, bool& ImprimirEnFiscal)
{
    // Gives false when a report is already running on this object or the file cannot be opened; in
    // both cases no section has run. A stop from the sign still gives true, with the sections
    // written up to that point.
    if (ocupado_)
        return false;
    // Clears the flag on every way out, the early return below and exceptions included; otherwise
    // the object would refuse all later reports.
    struct Ocupa {
        bool& o;
        explicit Ocupa(bool& b) : o(b) { o = true; }
        ~Ocupa() { o = false; }
    } ocupa(ocupado_);

    auto& c = startup::ctx();
    // The register is reformatted in the shared context itself, so other users of gIdCaja see the
    // four-place form afterwards. The queries compare IDCAJAS with this text and need it in the
    // stored form.
    c.gIdCaja = FuncionesGenerales::FormateaClave(c.gIdCaja, 4);
    Informe inf;
    inf.caja = c.gIdCaja;
    inf.Titulo = Titulo;
    inf.FhD = FhD;
    inf.FHH = FHH;
    inf.FhOper = FhOper;
    inf.CuentaEgreso = CuentaEgreso;
    inf.fiscal = ImprimirEnFiscal;
    inf.archivo.setFileName(strNombreArchivo);
    // An earlier page of the same name is emptied at this point, before any query has run.
    if (!inf.archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    inf.Linea(getCabeceraHTML(QStringLiteral("RarAvo"), false));
    try {
        // The document is opened ahead of the sections because SeccionSaldoPeriodo prints into it.
        // If the opening throws, the flag is still false and nothing is closed.
        if (inf.fiscal) {
            Rt_PrnFiscalH::AbreNoFiscal();
            inf.documentoFiscal = true;
        }
        inf.cartel.MuestraCartel(QStringLiteral("Informe de Caja"), true);
        // Each section after its message; a stop from the sign skips the rest.
        auto paso = [&](const QString& mensaje, const std::function<void()>& seccion) {
            if (inf.detenido)
                return;
            // This value is local to the call; a stop is picked up by the row loop of
            // SeccionConsolidado.
            int avance = 0;
            inf.cartel.ActualizaCartel(avance, mensaje);
            seccion();
        };
        // The order matters. SeccionConsolidado fills in blank dates; SeccionSaldoPeriodo builds
        // the filter used by both calls of SeccionCuenta and adds to inf.total without clearing
        // it, so it must come before them; SeccionCobranzasUsuario sets a new filter, which
        // SeccionSaldoMozo then uses.
        paso(QStringLiteral("Obteniendo Saldo Actual"), [&] { SeccionConsolidado(inf); });
        paso(QStringLiteral("Obteniendo Saldo General"), [&] { SeccionSaldoPeriodo(inf); });
        paso(QStringLiteral("Obteniendo Egresos"), [&] { SeccionCuenta(inf, true); });
        paso(QStringLiteral("Obteniendo Ingresos"), [&] { SeccionCuenta(inf, false); });
        paso(QStringLiteral("Obteniendo Saldos por usuario"), [&] { SeccionCobranzasUsuario(inf); });
        paso(QStringLiteral("Obteniendo Ventas por Mozo"), [&] { SeccionSaldoMozo(inf); });
    } catch (const std::exception& e) {
        // The page ends after what was written; the printer's document is closed.
        inf.cartel.CierraCartel();
        if (inf.documentoFiscal)
            Rt_PrnFiscalH::CierraNoFiscal();
        // Execution goes on after the catch block and passes the same closing steps again. With
        // the flag cleared the printer's document is not closed twice, and with the file closed
        // the second end of page writes nothing.
        inf.documentoFiscal = false;
        inf.Linea(QStringLiteral("</body></html>"));
        inf.archivo.close();
        // Shown last, when printer and file are already released, because the box waits for the
        // user.
        platform::ui::MsgBox(QString::fromLocal8Bit(e.what()), platform::ui::vbCritical, QStringLiteral("Generar"));
    }
    inf.cartel.CierraCartel();
    if (inf.documentoFiscal)
        Rt_PrnFiscalH::CierraNoFiscal();
    inf.Linea(QStringLiteral("</body></html>"));
    inf.archivo.close();
    // The caller gets back the title of the last section that set one and the dates as the
    // sections completed them.
    Titulo = inf.Titulo;
    FhD = inf.FhD;
    FHH = inf.FHH;
    return true;
}

// Settles the dates, extends the filter and completes the title. A blank end date becomes FhOper.
// A blank start date stays blank, so there is no lower bound and the earlier balance is included,
// as the title then says.
void clsCtrlCajas::FiltroPeriodo(Informe& inf)
{
    if (inf.FhD.trimmed().isEmpty())
        inf.FhD.clear();
    if (inf.FHH.trimmed().isEmpty())
        inf.FHH = inf.FhOper;
    const QString desde = inf.FhD, hasta = inf.FHH;
    // A filter that is already there is kept and extended; the 1 = 1 lets every further condition
    // start with AND. A section that wants a fresh filter must clear it first.
    if (inf.filtro.isEmpty())
        inf.filtro = QStringLiteral(" WHERE 1 = 1");
    inf.filtro += Periodo(desde, hasta);
    // With a blank register the condition is left out and the filter covers all registers.
    if (!inf.caja.trimmed().isEmpty())
        inf.filtro += QStringLiteral(" AND IDCAJAS = ") + db_.SQLValue(inf.caja, QStringLiteral("'"));
    if (!desde.isEmpty())
        inf.Titulo += QStringLiteral(" del periodo (Fecha Desde : ") + desde + QStringLiteral(" - Fecha Hasta : ") + hasta
            + QLatin1Char(')');
    else
        inf.Titulo += QStringLiteral(" al : ") + hasta + QStringLiteral(" (Saldo Anterior Incluido)");
    inf.Titulo += QStringLiteral(" - Cajas: ") + inf.caja;
}

// Differs from FiltroPeriodo in two ways: a blank start date also becomes FhOper, so the period
// does not reach back to the beginning, and the filter is replaced instead of extended.
void clsCtrlCajas::FiltroSaldoFecha(Informe& inf)
{
    if (inf.FhD.trimmed().isEmpty())
        inf.FhD = inf.FhOper;
    if (inf.FHH.trimmed().isEmpty())
        inf.FHH = inf.FhOper;
    inf.filtro = QStringLiteral(" WHERE 1 = 1") + Periodo(inf.FhD, inf.FHH);
    if (!inf.caja.trimmed().isEmpty())
        inf.filtro += QStringLiteral(" AND IDCAJAS = ") + db_.SQLValue(inf.caja, QStringLiteral("'"));
    inf.Titulo += QStringLiteral(" Saldo a la Fecha : ") + inf.FHH + QStringLiteral(" - Cajas: ") + inf.caja;
}

// One row per account, currency and rate. The main query gives the balance accumulated up to the
// end date; four further sums per row give the movements of the period, and the opening balance is
// worked back from them. FiltroPeriodo is called for the dates and the title: the main query has
// its own conditions.
void clsCtrlCajas::SeccionConsolidado(Informe& inf)
{
    inf.Titulo = QStringLiteral("SALDO DE CAJA CONSOLIDADO ");
    FiltroPeriodo(inf);
    // Done after FiltroPeriodo, so the title is built while a blank start still counts as blank.
    // The sums per row need a start date, or they would cover all movements and not those of the
    // day. The dates stay filled for the sections that follow.
    if (inf.FhD.isEmpty())
        inf.FhD = inf.FhOper;
    if (inf.FHH.isEmpty())
        inf.FHH = inf.FhOper;
    QString sql = QStringLiteral("SELECT CUENTA, IDCAJAS, DESCRIPCION, SUM(SALDO) AS Saldo, MONEDA, COTIZACION FROM "
                                 "VT_CONSOLIDADO_CAJA WHERE IDCAJAS = ")
        + db_.SQLValue(inf.caja, QStringLiteral("'"));
    // No lower bound on purpose of the figure: a current balance adds up everything before the end
    // of that day.
    if (const QDate h = Fecha(inf.FHH); h.isValid())
        sql += QStringLiteral(" AND FECHA < ") + FuncionesGenerales::FechaSQL(h.addDays(1));
    sql += QStringLiteral(" GROUP BY CUENTA, IDCAJAS, DESCRIPCION, MONEDA, COTIZACION ORDER BY CUENTA");
    inf.Linea(QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                             "ALIGN=left ><font color=white> SALDO CONSOLIDADO DE CAJA al dia ")
              + H(inf.FHH) + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>"));
    // The number of captions, the cells of each row and the 12 given to AbreFilas and FilaNoLeida
    // have to agree.
    Cabecera(inf, "TableCaption", {" Caja </TD>", " Cuenta </TD>", " Descripcion </TD>", " Anterior </TD>", " Cobranzas+</TD>",
                          " Ingresos+</TD>", " Egresos- </TD>", " Transfer.- </TD>", " S.Actual </TD>", " Mon. </TD>",
                          " Cotiz. </TD>", " Saldo Mon.</TD>"});
    adodb::Recordset rs;
    if (!AbreFilas(db_, sql, rs, inf, 12))
        return;
    const QString td = QStringLiteral("<TD CLASS=TableRow>"), tdr = QStringLiteral("<TD CLASS=TableRow align=right> ");
    const QString fin = QStringLiteral("</TD>");
    // Indexed like conocido further down: previous balance, collections, income, expenses,
    // transfers.
    bool sinLeer[5] = {false, false, false, false, false};  // a column with a figure not read
    bool faltan = false;
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString cuenta = rs.Text(QStringLiteral("CUENTA"));
        const Importe actual = Imp(rs.Value(QStringLiteral("Saldo")));
        int avance = 0;
        inf.cartel.ActualizaCartel(avance, QStringLiteral("Obteniendo Saldo Actual"),
                                   cuenta + QLatin1Char(' ') + rs.Text(QStringLiteral("DESCRIPCION")));
        // A value other than 0 is the stop from the sign. The totals are left out, as they would
        // cover just part of the accounts, and writeHTML skips the remaining sections.
        if (avance != 0) {
            inf.detenido = true;
            return;
        }
        const QVariant cot = rs.Value(QStringLiteral("COTIZACION"));
        const QVariant mon = rs.Value(QStringLiteral("MONEDA"));
        // Repeats the group of this row as conditions. GROUP BY puts Null values in a group of
        // their own, so such a row must be looked up with IS NULL to find its movements again.
        const QString R = Igual(db_, QStringLiteral("IDCAJAS"), rs.Text(QStringLiteral("IDCAJAS")), false,
                                rs.Value(QStringLiteral("IDCAJAS")).isNull())
            + Igual(db_, QStringLiteral("COTIZACION"), FuncionesGenerales::ValorTexto(cot), true, cot.isNull())
            + Igual(db_, QStringLiteral("MONEDA"), FuncionesGenerales::ValorTexto(mon), false, mon.isNull());
        const QString base = QStringLiteral(" FROM MV_ASIENTOS WHERE CUENTA = ") + db_.SQLValue(cuenta, QStringLiteral("'"))
            + Periodo(inf.FhD, inf.FHH);
        // Each sum read on its own; one that could not be read is shown as
        // such, with every figure worked out from it, never as 0.
        bool leido[4] = {true, true, true, true};
        const Importe cobranzas = ImporteDeConsulta(
            db_, QStringLiteral("SELECT SUM(IMPORTE * CASE WHEN [DEBE-HABER] = 'D' THEN 1 ELSE -1 END) AS saldo") + base
                     + QStringLiteral(" AND TC") + kCobranzas + R, &leido[0]);
        const Importe ingresos = ImporteDeConsulta(db_, QStringLiteral("SELECT SUM(IMPORTE) AS saldo") + base
                                                 + QStringLiteral(" AND [DEBE-HABER] = 'D' AND TC") + kNoVentas + R,
                                                   &leido[1]);
        Importe egresos = ImporteDeConsulta(db_, QStringLiteral("SELECT SUM(IMPORTE) AS saldo") + base
                                        + QStringLiteral(" AND [DEBE-HABER] = 'H' AND TC") + kNoVentas + R, &leido[2]);
        // Transfers that leave this register, for the same account, currency, rate and period.
        const Importe transfer = ImporteDeConsulta(
            db_, QStringLiteral("SELECT SUM(egreso) AS saldo FROM vt_transferenciascaja WHERE cuenta = ")
                     + db_.SQLValue(cuenta, QStringLiteral("'")) + Periodo(inf.FhD, inf.FHH, QStringLiteral("fecha"))
                     + QStringLiteral(" AND origen = ") + db_.SQLValue(inf.caja, QStringLiteral("'"))
                     + Igual(db_, QStringLiteral("cotizacion"), FuncionesGenerales::ValorTexto(cot), true, cot.isNull())
                     + Igual(db_, QStringLiteral("moneda"), FuncionesGenerales::ValorTexto(mon), false, mon.isNull()),
            &leido[3]);
        // The credit side read above includes the transfers, which have their own column, so they
        // are taken off here. A credit sum of 300 with transfers of 100 shows 200 and 100.
        egresos -= transfer;
        // The opening balance that leads to the current one. With a current balance of 1000,
        // collections 400, income 50, expenses 200 and transfers 100 it is 1000 - 450 + 300 = 850;
        // read forwards, 850 + 450 - 300 is 1000 again.
        const Importe anterior = actual - (cobranzas + ingresos) + (egresos + transfer);
        const bool todo = leido[0] && leido[1] && leido[2] && leido[3];
        // Absolute values keep amounts of opposite sign, such as 50 and -50, from cancelling out
        // and hiding a row that has movements.
        auto abs = [](Importe i) { return i < Importe() ? -i : i; };
        // A row is left out when all its figures are zero, but not if one of them could not be
        // read: its 0 then proves nothing.
        if (todo && (abs(anterior) + abs(cobranzas) + abs(ingresos) + abs(egresos) + abs(transfer) + abs(actual)).EsCero())
            continue;
        // Anterior, cobranzas, ingresos, egresos, transfer.
        const bool conocido[5] = {todo, leido[0], leido[1], leido[2] && leido[3], leido[3]};
        // Expenses depend on two reads because the transfers are taken off them, the opening
        // balance on all four. One unread figure marks its whole column, so the total row does not
        // show a sum with a gap in it. The current balance comes from the main query and is known
        // for every row.
        for (int c = 0; c < 5; ++c)
            sinLeer[c] = sinLeer[c] || !conocido[c];
        faltan = faltan || !todo;
        auto cifra = [&](int c, Importe i) { return conocido[c] ? Fmt(i) : kSinLeer; };
        inf.Linea(QStringLiteral("<TR>"));
        inf.sAnterior += anterior;
        inf.sCobranzas += cobranzas;
        inf.sIngresos += ingresos;
        inf.sEgresos += egresos;
        inf.sTransfer += transfer;
        inf.sActual += actual;
        inf.Linea(td + H(rs.Value(QStringLiteral("IDCAJAS"))) + fin + td + H(cuenta) + fin + td
                  + H(rs.Value(QStringLiteral("DESCRIPCION"))) + fin + tdr + cifra(0, anterior) + fin + tdr
                  + cifra(1, cobranzas) + fin + tdr + cifra(2, ingresos) + fin + tdr + cifra(3, egresos) + fin + tdr
                  + cifra(4, transfer) + fin + tdr + Fmt(actual) + fin + td + H(mon) + fin + td + H(cot) + fin
                  + QStringLiteral("<TD CLASS=TableRow align=right>") + Fmt(EnMoneda(actual, Imp(cot))) + fin
                  + QStringLiteral("</TR>"));
    }
    // The sums went on adding 0 for unread figures, so a marked column shows the text and not its
    // sum.
    auto total = [&](int c, Importe i) { return sinLeer[c] ? kSinLeer : Fmt(i); };
    inf.Linea(QStringLiteral("<TR>"));
    inf.Linea(td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + td + QStringLiteral("TOTAL") + fin
              + tdr + total(0, inf.sAnterior) + fin + tdr + total(1, inf.sCobranzas) + fin + tdr
              + total(2, inf.sIngresos) + fin + tdr + total(3, inf.sEgresos) + fin + tdr + total(4, inf.sTransfer) + fin
              + QStringLiteral("<TD CLASS=TableRow align=right>") + Fmt(inf.sActual) + fin
              + QStringLiteral("<TD CLASS=TableRow >***</TD><TD CLASS=TableRow >***</TD><TD CLASS=TableRow >***</TD></TR>"));
    if (faltan)
        FilaNoLeida(inf, 12);
    inf.Linea(QStringLiteral("</TABLE>"));
}

// The balance of each account within the filter, on the page and, if asked, on the printer. This
// is the one section that prints. The filter it builds stays in place for SeccionCuenta.
void clsCtrlCajas::SeccionSaldoPeriodo(Informe& inf)
{
    inf.Titulo = QStringLiteral("SALDO DE CAJA ");
    // FiltroPeriodo extends an existing filter; without this the conditions left by
    // SeccionConsolidado would still apply.
    inf.filtro.clear();
    FiltroPeriodo(inf);
    const QString sql = QStringLiteral("SELECT CUENTA, IDCAJAS, DESCRIPCION, SUM(SALDO) AS Saldo, MONEDA, COTIZACION FROM "
                                       "VT_CONSOLIDADO_CAJA")
        + inf.filtro + QStringLiteral(" GROUP BY CUENTA, IDCAJAS, DESCRIPCION, MONEDA, COTIZACION ORDER BY CUENTA");
    inf.Linea(QStringLiteral("&nbsp;<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                             "ALIGN=left ><font color=white>")
              + H(inf.Titulo) + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>"));
    Cabecera(inf, "TableCaption", {" Caja </TD>", " Cuenta </TD>", " Descripcion </TD>", " Saldo Periodo </TD>", " Moneda </TD>",
                          " Cotiz. </TD>", " Saldo Moneda </TD>"});
    // Printed before the query, so the paper names the register even if no rows follow.
    if (inf.fiscal)
        Rt_PrnFiscalH::ImprimeTextoNoFiscal(QStringLiteral("Saldos de Caja ") + inf.caja);
    adodb::Recordset rs;
    if (!AbreFilas(db_, sql, rs, inf, 7)) {
        // The printed copy does not pass a failed read for an empty register.
        if (inf.fiscal && rs.State() == 0)
            Rt_PrnFiscalH::ImprimeTextoNoFiscal(QStringLiteral("SALDOS NO LEIDOS: INFORME INCOMPLETO"));
        return;
    }
    const QString td = QStringLiteral("<TD CLASS=TableRow>"), fin = QStringLiteral("</TD>");
    for (; !rs.EOF(); rs.MoveNext()) {
        const Importe saldo = Imp(rs.Value(QStringLiteral("Saldo")));
        const QVariant cot = rs.Value(QStringLiteral("COTIZACION"));
        const Importe enMoneda = EnMoneda(saldo, Imp(cot));
        inf.Linea(QStringLiteral("<TR>"));
        inf.Linea(td + H(rs.Value(QStringLiteral("IDCAJAS"))) + fin + td + H(rs.Value(QStringLiteral("CUENTA"))) + fin + td
                  + H(rs.Value(QStringLiteral("DESCRIPCION"))) + fin + QStringLiteral("<TD CLASS=TableRow align=right> ")
                  + Fmt(saldo) + fin + td + H(rs.Value(QStringLiteral("MONEDA"))) + fin + td + H(cot) + fin
                  + QStringLiteral("<TD CLASS=TableRow align=right>") + Fmt(enMoneda) + fin + QStringLiteral("</TR>"));
        // The total adds the balance before conversion: 1000 at a rate of 250 shows 4 in the last
        // column and adds 1000 here.
        inf.total += saldo;
        if (inf.fiscal)
            Rt_PrnFiscalH::ImprimeTextoNoFiscal(
                FuncionesGenerales::AlineaIzquierda(rs.Text(QStringLiteral("DESCRIPCION")), 30)
                + FuncionesGenerales::AlineaDerecha(enMoneda.Texto(2, false), 10));
    }
    inf.Linea(QStringLiteral("<TR>"));
    inf.Linea(td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + td + QStringLiteral("TOTAL") + fin
              + QStringLiteral("<TD CLASS=TableRow align=right> ") + Fmt(inf.total) + fin + td + QStringLiteral("***") + fin
              + td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + QStringLiteral("</TR>"));
    // Uses the widths of the rows above, 30 for the text and 10 for the amount, so the figures
    // line up on paper.
    if (inf.fiscal)
        Rt_PrnFiscalH::ImprimeTextoNoFiscal(FuncionesGenerales::AlineaIzquierda(QStringLiteral(" TOTAL "), 30)
                                            + FuncionesGenerales::AlineaDerecha(inf.total.Texto(2, false), 10));
    inf.Linea(QStringLiteral("</TABLE>"));
}

// Lists the single movements of the account CuentaEgreso, once for expenses and once for income.
// It needs the filter left by SeccionSaldoPeriodo, with its WHERE, since it appends to it.
void clsCtrlCajas::SeccionCuenta(Informe& inf, bool egresos)
{
    const QString nombre = db_.DatosTabla(QStringLiteral("MA_CUENTAS"), inf.CuentaEgreso, QStringLiteral("DESCRIPCION"),
                                          QStringLiteral("Codigo"), 8, QString(), true);
    inf.Linea((egresos ? QStringLiteral("&nbsp; <TABLE Border=0 CellPadding=2 CellSpacing=0 WIDTH=100%><TR "
                                        "CLASS=TableTitulo><td ALIGN=left ><font color=white> Egresos de Caja con la "
                                        "cuenta contable : ")
                       : QStringLiteral("&nbsp; <TABLE Border=0 CellPadding=2 CellSpacing=0 WIDTH=100%><TR "
                                        "CLASS=TableTitulo><td ALIGN=left ><font color=white> INGRESOS a Caja con la "
                                        "cuenta contable : "))
              + H(inf.CuentaEgreso) + QLatin1Char(' ') + H(nombre) + QStringLiteral("</td></TR></TABLE>"));
    Cabecera(inf, "TableCaption", {" Caja </TD>", " Concepto </TD>", " Saldo </TD>", " Moneda </TD>", " Cotizacion </TD>",
                          " Usuario </TD>"});
    // Without an account there is nothing to search for: the heading stays on the page and the
    // table is closed with no rows.
    if (inf.CuentaEgreso.isEmpty()) {
        inf.Linea(QStringLiteral("</TABLE>"));
        return;
    }
    // The total still holds the sum of the section before, or of the first call of this one.
    inf.total = Importe();
    // The sides are the reverse of those in SaldosMozo. There the account is the cash account,
    // where D is money coming in; here it is the account on the other side of the entry, so money
    // leaving the register is on D and money coming in is on H.
    const QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS") + inf.filtro + QStringLiteral(" AND CUENTA = ")
        + db_.SQLValue(inf.CuentaEgreso, QStringLiteral("'"))
        + (egresos ? QStringLiteral(" AND [DEBE-HABER] = 'D'") : QStringLiteral(" AND [DEBE-HABER] = 'H'"))
        + QStringLiteral(" ORDER BY FECHA, ID");
    adodb::Recordset rs;
    if (!AbreFilas(db_, sql, rs, inf, 6))
        return;
    const QString td = QStringLiteral("<TD CLASS=TableRow>"), fin = QStringLiteral("</TD>");
    for (; !rs.EOF(); rs.MoveNext()) {
        const Importe importe = Imp(rs.Value(QStringLiteral("Importe")));
        inf.Linea(QStringLiteral("<TR>"));
        inf.Linea(td + H(rs.Value(QStringLiteral("IdCajas"))) + fin + td + H(rs.Value(QStringLiteral("Detalle"))) + fin
                  + QStringLiteral("<TD CLASS=TableRow align=right> ") + Fmt(importe < Importe() ? -importe : importe) + fin
                  + td + H(rs.Value(QStringLiteral("Moneda"))) + fin + td + H(rs.Value(QStringLiteral("Cotizacion"))) + fin
                  + td + H(rs.Value(QStringLiteral("usuario_logeado"))) + fin + QStringLiteral("</TR>"));
        inf.total += importe;
    }
    inf.Linea(QStringLiteral("<TR>"));
    inf.Linea(td + QStringLiteral("***") + fin + td + QStringLiteral("TOTAL") + fin
              + QStringLiteral("<TD CLASS=TableRow align=right> ") + Fmt(inf.total) + fin + td + QStringLiteral("***") + fin
              + td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + QStringLiteral("</TR>"));
    inf.Linea(QStringLiteral("</TABLE>"));
}

// The collections of the period, one table with its own total per user. No table is written when
// the query succeeds without rows. The filter set here stays in place for SeccionSaldoMozo.
void clsCtrlCajas::SeccionCobranzasUsuario(Informe& inf)
{
    FiltroSaldoFecha(inf);
    inf.total = Importe();
    const QString sql = QStringLiteral("SELECT V_COBRANZASPORUSUARIO.IdCajas, V_COBRANZASPORUSUARIO.CUENTA, "
                                       "MA_CUENTAS.DESCRIPCION, SUM(V_COBRANZASPORUSUARIO.IMPORTE * CASE WHEN "
                                       "[DEBE-HABER] = 'D' THEN 1 ELSE -1 END) AS SALDO, V_COBRANZASPORUSUARIO.MONEDA, "
                                       "V_COBRANZASPORUSUARIO.COTIZACION, V_COBRANZASPORUSUARIO.USUARIO_LOGEADO FROM "
                                       "V_COBRANZASPORUSUARIO INNER JOIN MA_CUENTAS ON V_COBRANZASPORUSUARIO.CUENTA = "
                                       "MA_CUENTAS.CODIGO")
        + inf.filtro + QStringLiteral(" AND tc") + kCobranzas
        + QStringLiteral(" GROUP BY V_COBRANZASPORUSUARIO.IdCajas, V_COBRANZASPORUSUARIO.CUENTA, MA_CUENTAS.DESCRIPCION, "
                         "V_COBRANZASPORUSUARIO.MONEDA, V_COBRANZASPORUSUARIO.COTIZACION, "
                         "V_COBRANZASPORUSUARIO.USUARIO_LOGEADO ORDER BY V_COBRANZASPORUSUARIO.USUARIO_LOGEADO, "
                         "V_COBRANZASPORUSUARIO.CUENTA");
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs, &db_.gCnn);
    db_.gCnn.errors().Clear();
    // Handled before the grouping, because the headings are written per user and a failed read
    // gives no user: the message needs a table of its own.
    if (rs.State() == 0) {
        inf.Linea(QStringLiteral("&nbsp;<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                                 "ALIGN=left ><font color=white>COBRANZAS POR USUARIO (del ")
                  + H(inf.FhD) + QStringLiteral(" al ") + H(inf.FHH) + QStringLiteral(")</td></TR></TABLE>"));
        inf.Linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"));
        FilaNoLeida(inf, 7);
        inf.Linea(QStringLiteral("</TABLE>"));
        return;
    }
    // The rows by user (blanks around and a missing user count as one user,
    // listed first), each user's rows in the query's order.
    struct Fila {
        // Values are copied out of the recordset, since it has moved past the end by the time the
        // tables are written.
        QVariant caja, cuenta, descripcion, moneda, cotizacion;
        Importe saldo;
    };
    // The map orders the users by name and joins those whose names differ just in outer blanks.
    // Upper and lower case stay apart: "Ana" and "ana" get a table each.
    std::map<QString, std::vector<Fila>> porUsuario;
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext())
        porUsuario[rs.Text(QStringLiteral("USUARIO_LOGEADO")).trimmed()].push_back(
            Fila{rs.Value(QStringLiteral("IdCajas")), rs.Value(QStringLiteral("CUENTA")),
                 rs.Value(QStringLiteral("DESCRIPCION")), rs.Value(QStringLiteral("MONEDA")),
                 rs.Value(QStringLiteral("COTIZACION")), Imp(rs.Value(QStringLiteral("SALDO")))});
    const QString td = QStringLiteral("<TD CLASS=TableRow>"), fin = QStringLiteral("</TD>");
    for (const auto& [usuario, filas] : porUsuario) {
        inf.Linea(QStringLiteral("&nbsp;<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                                 "ALIGN=left ><font color=white>COBRANZAS POR USUARIO : ")
                  + H(usuario) + QStringLiteral(" (Este saldo contiene las cobranzas del ") + H(inf.FhD)
                  + QStringLiteral(" al ") + H(inf.FHH) + QStringLiteral(") </td><TD ALIGN=right ></td></TR></TABLE>"));
            Cabecera(inf, "TableCaption", {" Caja </TD>", " Cuenta </TD>", " Descripcion </TD>", " Saldo </TD>", " Moneda </TD>",
                              " Cotiz. </TD>", " Saldo Moneda </TD>"});
        for (const Fila& f : filas) {
            inf.Linea(QStringLiteral("<TR>"));
            inf.Linea(td + H(f.caja) + fin + td + H(f.cuenta) + fin + td + H(f.descripcion) + fin
                      + QStringLiteral("<TD CLASS=TableRow align=right> ") + Fmt(f.saldo) + fin + td + H(f.moneda) + fin
                      + td + H(f.cotizacion) + fin + QStringLiteral("<TD CLASS=TableRow align=right>")
                      + Fmt(EnMoneda(f.saldo, Imp(f.cotizacion))) + fin + QStringLiteral("</TR>"));
            inf.total += f.saldo;
        }
        inf.Linea(QStringLiteral("<TR>"));
        inf.Linea(td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + td + QStringLiteral("TOTAL") + fin
                  + QStringLiteral("<TD CLASS=TableRow align=right> ") + Fmt(inf.total) + fin + td + QStringLiteral("***")
                  + fin + td + QStringLiteral("***") + fin + td + QStringLiteral("***") + fin + QStringLiteral("</TR>"));
        inf.Linea(QStringLiteral("</TABLE>"));
        // Cleared after each user, so the next table starts from zero.
        inf.total = Importe();
    }
}

// Lines by waiter, with a total per waiter and a final one. The main query says which combinations
// exist and gives their balance; SaldosMozo then reads collections, income and expenses for each
// line. The rows are merged in a map first, because several stored codes can mean the same waiter.
void clsCtrlCajas::SeccionSaldoMozo(Informe& inf)
{
    inf.Titulo = QStringLiteral("SALDO DE CAJA POR MOZO ");
    if (inf.FhD.isEmpty())
        inf.FhD = inf.FhOper;
    if (inf.FHH.isEmpty())
        inf.FHH = inf.FhOper;
    // Has no ORDER BY: the map below sets the order of the page.
    const QString sql = QStringLiteral("SELECT V_COBRANZASPORUSUARIO.IdVendedor AS Mozo, V_COBRANZASPORUSUARIO.IdCajas, "
                                       "V_COBRANZASPORUSUARIO.CUENTA, MA_CUENTAS.DESCRIPCION, "
                                       "V_COBRANZASPORUSUARIO.MONEDA, V_COBRANZASPORUSUARIO.Cotizacion, "
                                       "SUM(V_COBRANZASPORUSUARIO.IMPORTE * CASE WHEN [DEBE-HABER] = 'D' THEN 1 ELSE -1 "
                                       "END) AS Saldo FROM V_COBRANZASPORUSUARIO INNER JOIN MA_CUENTAS ON "
                                       "V_COBRANZASPORUSUARIO.CUENTA = MA_CUENTAS.CODIGO")
        + inf.filtro
        + QStringLiteral(" GROUP BY V_COBRANZASPORUSUARIO.IdVendedor, V_COBRANZASPORUSUARIO.IdCajas, "
                         "V_COBRANZASPORUSUARIO.CUENTA, MA_CUENTAS.DESCRIPCION, V_COBRANZASPORUSUARIO.MONEDA, "
                         "V_COBRANZASPORUSUARIO.Cotizacion");
    inf.Linea(QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo2><td "
                             "ALIGN=left ><font color=white> SALDO CONSOLIDADO DE CAJA POR VENDEDOR</td><TD ALIGN=right "
                             "></td></TR></TABLE>"));
    Cabecera(inf, "TableCaption2", {" Caja </TD>", " Cuenta </TD>", " Descripcion </TD>", " Cobranzas </TD>", " Ingresos </TD>",
                          " Egresos/Transferencias </TD>", " Saldo </TD>", " Cotizacion </TD>"});
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs, &db_.gCnn);
    db_.gCnn.errors().Clear();
    if (rs.State() == 0) {
        FilaNoLeida(inf, 8);
        inf.Linea(QStringLiteral("</TABLE>"));
        return;
    }
    // A waiter code without blanks; no waiter (Null, blank, "0") is "0". Rows
    // of one waiter, register, account, currency and rate become one line,
    // so the movements without a waiter are counted once.
    using Clave = std::tuple<QString, QString, QString, QString, QString>;  // waiter, account, register, currency, rate
    struct Linea {
        QVariant caja, cuenta, descripcion, moneda, cotizacion;
        Importe saldo;
    };
    // The waiter comes first in the key, so the lines of one waiter are next to each other; the
    // totals below depend on that. Codes are ordered as text, so "10" comes before "9".
    std::map<Clave, Linea> lineas;
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        // Rows of 10, 20 and 30 stored with Null, a blank code and '   0' meet in one line "0" of
        // 60. As separate lines each would get the full sums from SaldosMozo, which matches all
        // these forms together.
        QString mozo = rs.Text(QStringLiteral("Mozo")).trimmed();
        if (mozo.isEmpty())
            mozo = QStringLiteral("0");
        const QVariant cot = rs.Value(QStringLiteral("Cotizacion"));
        // The rate enters the key as the plain text of an amount, so that the key does not depend
        // on how the field's value is written.
        const Clave k{mozo, rs.Text(QStringLiteral("CUENTA")), rs.Text(QStringLiteral("IdCajas")),
                      rs.Text(QStringLiteral("MONEDA")), Imp(cot).TextoPlano()};
        // The first row of a key supplies the values to show and to search with; the following
        // ones just add their balance.
        auto [it, nueva] = lineas.try_emplace(k);
        if (nueva)
            it->second = Linea{rs.Value(QStringLiteral("IdCajas")), rs.Value(QStringLiteral("CUENTA")),
                               rs.Value(QStringLiteral("DESCRIPCION")), rs.Value(QStringLiteral("MONEDA")), cot, Importe()};
        it->second.saldo += Imp(rs.Value(QStringLiteral("Saldo")));
    }
    // Ends here with the headings alone. The code below counts on at least one line, since it
    // writes a total for the last waiter after the loop.
    if (lineas.empty()) {
        inf.Linea(QStringLiteral("</TABLE>"));
        return;
    }
    Importe mCob, mIng, mEgr, mSal, fCob, fIng, fEgr, fSal;
    // Collections, income, expenses, balance: a figure not read in the
    // waiter's rows (m) or in any row (f).
    bool mFalta[4] = {false, false, false, false}, fFalta[4] = {false, false, false, false};
    // Empty means that no waiter has been written yet. This cannot be confused with a real one,
    // because a blank code was turned into "0" above.
    QString anterior;
    auto cifra = [](bool falta, Importe i) { return falta ? kSinLeer : Fmt(i); };
    // Writes the total row of a waiter and then resets sums and marks, so it must be called before
    // the first line of the next waiter is added.
    auto totalMozo = [&](const QString& mozo) {
        const QString a = QStringLiteral("<TD CLASS=TableRow2 align=right> ");
        inf.Linea(QStringLiteral("<TR>"));
        inf.Linea(QStringLiteral("<TD CLASS=TableRow2>****</TD><TD CLASS=TableRow2>****</TD><TD CLASS=TableRow2>TOTAL MOZO ")
                  + H(mozo) + QStringLiteral("</TD>") + a + cifra(mFalta[0], mCob) + QStringLiteral("</TD>") + a
                  + cifra(mFalta[1], mIng) + QStringLiteral("</TD>") + a + cifra(mFalta[2], mEgr)
                  + QStringLiteral("</TD>") + a + cifra(mFalta[3], mSal)
                  + QStringLiteral("</TD><TD CLASS=TableRow2 align=right> -----</TD></TR>"));
        mCob = mIng = mEgr = mSal = Importe();
        for (bool& f : mFalta)
            f = false;
    };
    const QString td = QStringLiteral("<TD CLASS=TableRow>"), tdr = QStringLiteral("<TD CLASS=TableRow align=right> ");
    const QString fin = QStringLiteral("</TD>");
    for (const auto& [k, l] : lineas) {
        const QString& mozo = std::get<0>(k);
        Importe cob, ing, egr;
        bool leidos[3] = {true, true, true};
        SaldosMozo(mozo, FuncionesGenerales::ValorTexto(l.caja), FuncionesGenerales::ValorTexto(l.cotizacion),
                   FuncionesGenerales::ValorTexto(l.moneda), FuncionesGenerales::ValorTexto(l.cuenta), inf.FhD, inf.FHH,
                   cob, ing, egr, leidos);
        // The first three flags belong to one sum each; the balance is worked out from all of them
        // and is unknown as soon as one is missing.
        const bool falta[4] = {!leidos[0], !leidos[1], !leidos[2], !(leidos[0] && leidos[1] && leidos[2])};
        // On a change of waiter the total of the previous one is written before the new heading;
        // the first waiter has no predecessor.
        if (mozo != anterior) {
            if (!anterior.isEmpty())
                totalMozo(anterior);
            const QString nombre = db_.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), mozo, QStringLiteral("Nombre"),
                                                  QStringLiteral("Idvendedor"), 8, QString(), true);
            inf.Linea(QStringLiteral("<TR> "));
            inf.Linea(QStringLiteral("<TD CLASS=TableCaption2> ") + H(mozo) + QStringLiteral(" - ") + H(nombre)
                      + QStringLiteral(" </TD>"));
            inf.Linea(QStringLiteral("</TR>"));
        }
        inf.Linea(QStringLiteral("<TR>"));
        inf.Linea(td + H(l.caja) + fin + td + H(l.cuenta) + fin + td + H(l.descripcion) + fin + tdr
                  + cifra(falta[0], cob) + fin + tdr + cifra(falta[1], ing) + fin + tdr + cifra(falta[2], egr) + fin + tdr
                  + Fmt(l.saldo) + fin + tdr + H(l.cotizacion) + fin + QStringLiteral("</TR>"));
        for (int c = 0; c < 4; ++c) {
            mFalta[c] = mFalta[c] || falta[c];
            fFalta[c] = fFalta[c] || falta[c];
        }
        fIng += ing;
        fEgr += egr;
        fCob += cob;
        // Worked out again from the running totals: 400 collected, 50 of income and 300 of
        // expenses give 150. The balance totals rest on these three sums, while the Saldo cell of
        // each line comes from the main query.
        fSal = fCob + fIng - fEgr;
        mIng += ing;
        mEgr += egr;
        mCob += cob;
        mSal += cob + ing - egr;
        anterior = mozo;
    }
    // The last waiter is not followed by a change of code, so its total is written here.
    totalMozo(anterior);
    const QString a = QStringLiteral("<TD CLASS=TableRow1 align=right> ");
    inf.Linea(QStringLiteral("<TR>"));
    inf.Linea(QStringLiteral("<TD CLASS=TableRow1>****</TD><TD CLASS=TableRow1>****</TD><TD CLASS=TableRow1>TOTAL FINAL "
                             "</TD>")
              + a + cifra(fFalta[0], fCob) + fin + a + cifra(fFalta[1], fIng) + fin + a + cifra(fFalta[2], fEgr) + fin + a
              + cifra(fFalta[3], fSal) + fin + QStringLiteral("<TD CLASS=TableRow1 align=right> -----</TD></TR>"));
    // The balance mark is set whenever one of the three sums is missing in some line, so this
    // single test covers the whole table.
    if (fFalta[3])
        FilaNoLeida(inf, 8);
    inf.Linea(QStringLiteral("</TABLE>"));
}

}  // namespace cash
