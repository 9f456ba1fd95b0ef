/*
 * Splits a pending voucher by moving whole lines, or parts of them, from one table or room account
 * to others. SeparaMesa loads the origin's lines into a grid, where a destination and a quantity
 * are typed per line, and its accept turns those rows into SQL statements that run in one
 * transaction. Loading must come first, since it sets the origin id that the checks and the accept
 * read back. Stored lines are read again on accepting, so the grid only says what to move, not
 * what the amounts are. FrmSepararHabitacion is a single modeless window over that grid, which
 * passes each typed cell through the same checks and calls its caller back after a successful
 * accept.
 */
#include "tables/dialogs/frmsepararhabitacion.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/modhotel.h"
#include "startup/habitacion.h"
#include "stock/serieslotes.h"
#include "startup/formatos.h"
#include "tables/dialogs/generacpte.h"
#include "vouchers/cortetecleado.h"
#include "vouchers/valores.h"
#include "workflow/comun.h"

#include <QApplication>
#include <optional>
#include <utility>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tables {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;
using workflow::comun::Lit;

namespace {

const QString kAvisoUsuario = QStringLiteral("JQ - Aviso al Usuario");

// Orders are searched by the table number in its six-wide key form, so typed text has to pass
// through here before it is compared with MESA.
QString Mesa6(const QString& mesa) { return FuncionesGenerales::FormateaClave(mesa.trimmed(), 6); }

// A quantity as the grid shows it: the station's form, up to four decimals.
QString Cantidad(const Importe& i)
{
    // Four decimals are kept because Aceptar parses this text back and compares it exactly with
    // the stored quantity; fewer would make an unchanged line look changed.
    QString t = i.Texto(4, false);
    const QString sep = platform::lib::Regional::SeparadorDecimal();
    // Zeros are cut only when there is a separator, otherwise "100" would shrink to "1". With a
    // comma as separator, "1,5000" becomes "1,5" and "2,0000" becomes "2," and then "2".
    if (t.contains(sep)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(sep))
            t.chop(sep.size());
    }
    return t;
}

// Reads a grid cell back as an amount, the inverse of Cantidad for the quantity columns.
Importe Typed(const QString& texto) { return FuncionesGenerales::TextoAImporte(texto.trimmed()); }

// Shared by the cell check and the accept, as a room can lose its open account between the two.
QString SinCuenta(const QString& habitacion)
{
    return QStringLiteral("La habitación ") + habitacion
        + QStringLiteral(" no tiene una cuenta abierta que reciba las líneas.");
}

// True for one to six digits with a value above zero: "41" and "0041" pass, while "000", "4A" and
// "1234567" do not. The limit matches the six-wide key the orders are searched by.
bool EsNumeroDeMesa(const QString& t)
{
    const QString m = t.trimmed();
    if (m.isEmpty() || m.size() > 6)
        return false;
    for (QChar c : m)
        if (!c.isDigit())
            return false;
    return m.toLongLong() > 0;
}

}  // namespace

// The grid starts with two rows, the titles and one blank line, which is also the state a
// successful accept leaves behind.
SeparaMesa::SeparaMesa() : grilla_(std::make_unique<platform::ui::Grilla>(2, Columnas)) { IniciaGrid(); }

SeparaMesa::~SeparaMesa() = default;

// Returns the grid to its titles and one blank row. The row is cleared cell by cell so that
// nothing of an earlier voucher remains in it.
void SeparaMesa::IniciaGrid()
{
    auto& g = *grilla_;
    g.SetCols(Columnas);
    g.SetFixedCols(0);
    g.SetRows(2);
    for (int c = 0; c < Columnas; ++c)
        g.SetTextMatrix(1, c, QString());
    // The position in this list is the column number, so it must keep the same order as the cells
    // filled in CargaCpteAPasar and the Col constants. Columns of width 0 are hidden but still
    // carry data: the accept needs the origin quantity, the origin table and the line id.
    const struct {
        const char* titulo;
        int ancho;
    } columnas[Columnas] = {
        {"IdArticulo", 1000}, {"Descripcion", 2500}, {"IdUnidad", 500}, {"TC", 0},       {"IDCPTE", 0},
        {"Complemento", 0},   {"Costo", 0},          {"Importe", 800},  {"Importesiva", 0}, {"Impuestos", 0},
        {"Total", 0},         {"Exento", 0},         {"Clase", 0},      {"Lista", 0},      {"ALICIVA", 0},
        {"PRECIOOLD", 0},     {"CantOrigen", 0},     {"MesaOrigen", 0}, {"Mesa", 1000},    {"Cantidad", 1000},
        {"ID", 0},
    };
    for (int c = 0; c < Columnas; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(columnas[c].titulo));
        g.SetColWidth(c, columnas[c].ancho);
    }
}

// Loads the voucher's lines and remembers its id as the origin of the split. False only for an
// empty TC or id, in which case the earlier contents stay; a voucher without lines still gives
// true, with an empty grid.
bool SeparaMesa::CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa)
{
    if (TC.isEmpty() || IdCpte.isEmpty())
        return false;
    IniciaGrid();
    tc_ = TC;
    idOrigen_ = IdCpte;
    auto& g = *grilla_;
    DB_Dll& db = gDB();
    // A room account's origin shows as the number on the room's door, the
    // way destinations are typed.
    const bool deHabitacion = db.ExisteEnTablaST(QStringLiteral("H_MV_HABITACION"), IdCpte,
                                                 QStringLiteral("IDCOMPROBANTE"), nullptr, 8);
    const QString mesa = deHabitacion ? ModGlobal::NumeroHabitacion(Mesa) : Mesa.trimmed();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC=") + Lit(TC)
                          + QStringLiteral(" AND IDCOMPROBANTE =") + Lit(IdCpte) + QStringLiteral(" ORDER BY ID"),
                      rs);
    // Visible and hidden money columns are formatted for display only; the accept takes the
    // amounts from the stored line, never from these cells.
    const auto monto = [&rs](const char* campo) {
        return ModGlobal::FmtMoneda(vouchers::ImporteDeValor(rs.Value(QString::fromLatin1(campo))).Texto(4, false),
                                    ModGlobal::DecimalesConfigurados, false);
    };
    const auto texto = [&rs](const char* campo) {
        return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo)));
    };
    int fila = 1;
    // The state is tested on each pass, so a query that did not open simply loads no lines.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        // One value per column, in column order. The origin and destination cells both start as
        // the same table, and both quantity cells as the full quantity, so a row nobody touches
        // counts as not moved.
        const QString celdas[Columnas] = {
            texto("Idarticulo").trimmed(),
            texto("Descripcion").trimmed(),
            texto("IdUnidad").trimmed(),
            QStringLiteral("PE"),
            texto("IdComprobante"),
            texto("IdComplemento"),
            monto("Costo"),
            monto("Importe"),
            texto("Importe_S_IVA"),
            texto("Impuestos"),
            texto("Total"),
            texto("Exento"),
            texto("ClasePrecio"),
            texto("TipoLista"),
            texto("AlicIVA"),
            monto("precioold"),
            Cantidad(vouchers::ImporteDeValor(rs.Value(QStringLiteral("Cantidad")))),
            mesa,
            mesa,
            Cantidad(vouchers::ImporteDeValor(rs.Value(QStringLiteral("Cantidad")))),
            texto("ID").trimmed(),
        };
        for (int c = 0; c < Columnas; ++c)
            g.SetTextMatrix(fila, c, celdas[c]);
        ++fila;
        // A blank row is kept after the last line loaded. The accept stops at its empty
        // destination, and its empty unit keeps it from being edited.
        g.SetRows(fila + 1);
        for (int c = 0; c < Columnas; ++c)
            g.SetTextMatrix(fila, c, QString());
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return true;
}

// Finds the table's order of that operating date that has no invoice voucher linked and whose
// state is not 'L'; with several, the lowest ID wins. Empty when there is none or the query did
// not open, so callers read "" as a free table.
QString SeparaMesa::OrdenAbierta(const QString& mesa, const QString& fecha)
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_COMANDA WHERE MESA=") + Lit(Mesa6(mesa))
                          + QStringLiteral(" AND FHOPERATIVA=") + FuncionesGenerales::FechaSQL(fecha)
                          + QStringLiteral(" AND (TCG='' or TCG is Null) and (IDCOMPROBANTEG='' or IDCOMPROBANTEG is "
                                           "null) AND ESTADO<>'L' ORDER BY ID"),
                      rs);
    QString id;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        id = rs.Text(QStringLiteral("IDCOMPROBANTE")).trimmed();
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return id;
}

// Takes the room's internal code, not the number on its door, so callers convert with
// CodigoHabitacion first. The result is empty both when the room has no active booking on the date
// and when it has one but no account still to be invoiced; `ocupada` tells the two apart.
QString SeparaMesa::CuentaAbierta(const QString& mesa, const QString& fecha, bool& ocupada)
{
    QString reserva;
    ocupada = modHotel::ReservaActivaHabitacion(mesa.trimmed(), fecha, reserva);
    if (!ocupada)
        return QString();
    // The account must belong to the active booking, not just to the room, or an earlier guest's
    // unbilled account could receive the lines. The booking number goes through toLongLong so that
    // only a number enters the SQL.
    return gDB()
        .DatosTabla(QStringLiteral("H_MV_HABITACION"), FuncionesGenerales::FormateaClave(mesa.trimmed(), 4),
                    QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDHABITACION"), 8,
                    QStringLiteral(" IDRESERVA=") + QString::number(reserva.trimmed().toLongLong())
                        + QStringLiteral(" AND (TCG='' or TCG is Null)"),
                    true)
        .trimmed();
}

// Fills `d` from the table order with this voucher id or, failing that, from the room account.
// When neither exists it returns false and leaves `d` as it was.
bool SeparaMesa::DatosOrigen(const QString& id, DatosComanda& d)
{
    DB_Dll& db = gDB();
    // Both sources are read by the same column names, so one reader serves them; the || below runs
    // the room query only when no table order was found.
    const auto lee = [&](const QString& sql) {
        adodb::Recordset rs;
        db.AbrirRecordset(sql, rs);
        const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
        if (hay) {
            const auto fecha = [&rs](const char* c) {
                const QDateTime f = rs.Value(QString::fromLatin1(c)).toDateTime();
                return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
            };
            // Only the date part is kept, "24/12/2026" out of "24/12/2026 00:00:00", because
            // destination orders are searched by day. A Null date gives an empty text.
            d.FhOperativa = fecha("FHOPERATIVA").left(10);
            d.FhAlta = fecha("FHALTA");
            d.Estado = rs.Text(QStringLiteral("ESTADO")).trimmed();
            d.Cuenta = rs.Text(QStringLiteral("CUENTA")).trimmed();
            d.Mozo = rs.Text(QStringLiteral("MOZO")).trimmed();
            d.ClasePR = rs.Text(QStringLiteral("CLASEPR")).trimmed();
            d.Dep = rs.Text(QStringLiteral("IDDEPOSITO")).trimmed();
        }
        if (rs.State() == adodb::adStateOpen)
            db.CierraRecordset(rs);
        return hay;
    };
    // A table order, else the room account whose pending voucher it is.
    return lee(QStringLiteral("SELECT * FROM V_MV_COMANDA WHERE IDCOMPROBANTE=") + Lit(id) + QStringLiteral(" ORDER BY ID"))
        || lee(QStringLiteral("SELECT * FROM H_MV_HABITACION WHERE IDCOMPROBANTE=") + Lit(id));
}

// Checks one typed cell and tells the user why it is refused. `texto` is also an output: a
// quantity comes back in the form its field can hold, and the caller must store that form. An
// empty destination and a quantity of 0 both pass here, and the accept does not move such rows.
bool SeparaMesa::CampoValida(int fila, const QString& dataField, QString& texto)
{
    lHayError = false;
    QString mensaje;
    if (dataField.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        // The moved part and the part left are lines the printer prints:
        // both keep the quantity its field takes.
        texto = vouchers::CantidadTecleada(texto.trimmed());
        // The limit is the quantity as loaded. From a line of 3, typing 3 moves it whole, 2 leaves
        // 1 behind, and 4 is refused.
        const QString origen = grilla_->TextMatrix(fila, ColCantOrigen);
        if (Typed(texto) > Typed(origen))
            mensaje = QStringLiteral("La cantidad informada supera la cantidad en la mesa origen (") + origen
                + QStringLiteral(")");
    } else if (dataField.compare(QLatin1String("Mesa"), Qt::CaseInsensitive) == 0 && !texto.trimmed().isEmpty()) {
        // A room, typed by the number on its door, takes the lines on its
        // open account; a table of the salon takes them while it has no
        // open order of the origin's date.
        const QString mesa = texto.trimmed();
        // The origin itself is accepted without looking anything up, since it means that the line
        // stays. It naturally has an open order, so the test below would refuse it.
        if (mesa.compare(grilla_->TextMatrix(fila, ColMesaOrigen).trimmed(), Qt::CaseInsensitive) != 0) {
            DatosComanda origen;
            const QString fecha = DatosOrigen(idOrigen_, origen) ? origen.FhOperativa : QString();
            // Rooms are tried first, here and in the accept, so a number that is both a room's and
            // a table's means the room.
            const QString habitacion = ModGlobal::CodigoHabitacion(mesa);
            if (!habitacion.isEmpty()) {
                bool ocupada = false;
                if (CuentaAbierta(habitacion, fecha, ocupada).isEmpty())
                    mensaje = SinCuenta(mesa);
            } else if (!EsNumeroDeMesa(mesa) || !OrdenAbierta(mesa, fecha).isEmpty()) {
                // Reached only for tables: either the text is not a table number or the table
                // already has an open order on the origin's date.
                mensaje = QStringLiteral("LA HABITACION DESTINO DEBE ESTAR LIBRE!!!");
            }
        }
    }
    if (mensaje.isEmpty())
        return true;
    lHayError = true;
    ui::MsgBox(mensaje, ui::vbCritical, kAvisoUsuario);
    return false;
}

namespace {

// The share of `valor` that `parte` of `todo` takes, rounded half to even
// at the fourth decimal; nothing of a whole of 0.
Importe Parte(Importe valor, Importe parte, Importe todo)
{
    // A zero whole would divide by zero, so it takes no share; Totales relies on this when the
    // origin's lines add up to 0.
    if (todo.EsCero())
        return Importe();
    const __int128 n = static_cast<__int128>(valor.Crudo()) * parte.Crudo();
    const __int128 d = todo.Crudo();
    // Division truncates toward zero. 10 shared 1 of 3 gives 3.3333, with the remainder below
    // half.
    __int128 q = n / d, r = n % d;
    if (r != 0) {
        const __int128 r2 = (r < 0 ? -r : r) * 2, ad = d < 0 ? -d : d;
        // The sign is worked out from the operands because `q` may be 0 and have none. On an exact
        // half only an odd `q` moves: half of 0.0003 becomes 0.0002, and half of 0.0005 also
        // becomes 0.0002.
        const bool negativo = (n < 0) != (d < 0);
        if (r2 > ad || (r2 == ad && (q % 2 != 0)))
            q += negativo ? -1 : 1;
    }
    return Importe::DeCrudo(static_cast<std::int64_t>(q));
}

// The form amounts take inside SQL and lot lists, as opposed to the station's form shown in the
// grid.
QString Num(Importe i) { return i.TextoPlano(); }

// The columns of a line that a split carries as they are.
const char* const kCopiadas[] = {"IDCOMPLEMENTO", "IDARTICULO",  "DESCRIPCION", "IDUNIDAD",    "IDUNIDADBASE",
                                 "EQUIV_UDBASE",  "PRESENTACION", "COSTO",      "IMPORTE",     "IMPORTE_S_IVA",
                                 "IMPUESTOS",     "PORCDTO",     "EXENTO",      "ALICIVA",     "CLASEPRECIO",
                                 "TIPOLISTA",     "IDLISTA",     "PRECIOOLD",   "PRECIO_LISTA", "IDDEPOSITO",
                                 "CONTROLADOPOR", "IDORIGEN",    "CODIGOARTPROVEEDOR", "ESPESOR", "ANCHO",
                                 "UD_PR",         "IMPORTE_UD",  "ITC",         "CANTIDAD_ORIGEN"};
// The amounts of a line that go with its quantity: the moved part takes
// its share, the origin keeps the rest.
const char* const kProporcionales[] = {"TOTAL", "TOTALFINAL", "IMPORTEDTO", "CANTIDADUD", "CANT_BL", "CANT_KG", "CANT_M3"};
// The quantities already sent to the kitchen (and so to be invoiced): the
// moved part takes what it can of them.
const char* const kPreparadas[] = {"CANTIDADPREPARADA", "CANTIDADAFACTURAR"};
// The stored amounts of a pending voucher's header; a split moves the share
// of its moved lines' totals.
const char* const kImportesCabecera[] = {
    "IMPORTESERVICIOS", "IMPORTEINSUMOS", "IMPORTEOTROSCONCEPTOS", "IMPORTE",       "IMPORTE_S_IVA",
    "NETOGRAVADO",      "NETONOGRAVADO",  "IMPORTEIVA",            "IMPORTEIVA2",   "IMPIVA3",
    "IMPIVA4",          "IMPORTEIVAREC",  "IMPORTEIMPUESTOSINTERNOS", "IMPDESCUENTO1", "IMPDESCUENTO2",
    "IMPDESCUENTO3",    "IMPDESCUENTO4",  "RETGAN_IMPORTE",        "RETIBR_IMPORTE", "RETIVA_IMPORTE"};

// A stored amount, or none (Null).
using Valor = std::optional<Importe>;
// Keeps Null apart from 0, so that a column without a value is still Null in both halves of a
// split line.
Valor Lee(const adodb::Recordset& rs, const char* campo)
{
    const QVariant v = rs.Value(QString::fromLatin1(campo));
    if (v.isNull())
        return std::nullopt;
    return vouchers::ImporteDeValor(v);
}
QString Literal(const Valor& v) { return v ? Num(*v) : QStringLiteral("NULL"); }

// The line of the origin as stored when the split is accepted.
struct LineaGuardada {
    // Keyed by the column names exactly as written in the two lists above; a name spelled
    // differently would read as Null.
    QHash<QString, Valor> montos;  // proportional and prepared columns
    // Compared with the grid's origin quantity to notice a line changed since it was loaded.
    Importe cantidad;
    // `lotes` and `series` are parallel lists: for a line with lots, entry n of NRO_SERIE is the
    // quantity picked from entry n of NRO_LOTE.
    QString lotes, series, sustituto;
};

// Besides the line id, the origin voucher is part of the search, so a line that has since moved to
// another account is reported as not found instead of being split from there.
bool LeeLinea(const QString& idOrigen, qint64 id, LineaGuardada& l)
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE ID = ") + QString::number(id)
                          + QStringLiteral(" AND TC = 'PE' AND IDCOMPROBANTE = ") + Lit(idOrigen),
                      rs);
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (hay) {
        l.cantidad = vouchers::ImporteDeValor(rs.Value(QStringLiteral("CANTIDAD")));
        for (const char* c : kProporcionales)
            l.montos.insert(QString::fromLatin1(c), Lee(rs, c));
        for (const char* c : kPreparadas)
            l.montos.insert(QString::fromLatin1(c), Lee(rs, c));
        l.lotes = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("NRO_LOTE")));
        l.series = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("NRO_SERIE")));
        l.sustituto = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("SUSTITUTO_DE")));
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return hay;
}

// Writes the stored form of a list, "|A|B|". No entries give an empty text rather than "||", so a
// line left without lots reads as one that has none.
QString Lista(const QStringList& entradas)
{
    return entradas.isEmpty() ? QString() : QStringLiteral("|") + entradas.join(QLatin1Char('|')) + QStringLiteral("|");
}

// Number of characters of the lot list that its copy in SUSTITUTO_DE keeps.
constexpr int kAnchoSustituto = 50;

}  // namespace

// Divides a line's lot picks between the moved part and the part that stays. With lots A, B and C
// holding 2, 3 and 1 and a move of 2, the moved part gets 1 of B and 1 of C, and the origin keeps
// 2 of A and 2 of B. On false both results are left empty.
bool SeparaMesa::PartirLotes(const QString& lotes, const QString& cantidades, Importe total, Importe movida,
                             Lotes& movidos, Lotes& restantes)
{
    movidos = {};
    restantes = {};
    const QStringList claves = stock::SeriesLotes::Entradas(lotes);
    const QStringList textos = stock::SeriesLotes::Entradas(cantidades);
    // Without one quantity per lot the entries cannot be paired, so the split is refused.
    if (claves.isEmpty() || claves.size() != textos.size())
        return false;
    QList<Importe> q;
    Importe suma;
    for (const QString& t : textos) {
        // The quantities are read in the plain form they are stored in, not in the station's; one
        // unreadable or negative entry refuses the whole list.
        const std::optional<Importe> c = Importe::LeeLlano(t.trimmed());
        if (!c || *c < Importe())
            return false;
        q << *c;
        suma += *c;
    }
    // The picks must add up exactly to the line's quantity; otherwise one of the halves would end
    // with lots that do not match its own quantity.
    if (suma != total || movida > total)
        return false;
    // The moved quantity comes from the last picks; the origin keeps the
    // first ones.
    Importe falta = movida;
    QStringList lm, qm, lr, qr;
    // Going backwards and prepending keeps the entries of both lists in their original order. A
    // lot divided by the move appears in both, and nothing is written for a share of 0.
    for (qsizetype i = claves.size() - 1; i >= 0; --i) {
        const Importe toma = falta < q[i] ? falta : q[i];
        falta -= toma;
        if (toma > Importe()) {
            lm.prepend(claves[i]);
            qm.prepend(Num(toma));
        }
        if (q[i] - toma > Importe()) {
            lr.prepend(claves[i]);
            qr.prepend(Num(q[i] - toma));
        }
    }
    movidos = {Lista(lm), Lista(qm)};
    restantes = {Lista(lr), Lista(qr)};
    return true;
}

// Collects every statement first and runs them together at the end, so that a refusal halfway does
// not leave some lines moved. False always follows a message; true also covers the case where no
// row asked for a move. The sequence per row is destination voucher, stored line, then its insert
// and its delete or update.
bool SeparaMesa::Aceptar()
{
    auto& g = *grilla_;
    auto cartel = ui::operador().MuestraCartel(QStringLiteral("Procesando"), false);
    QString origen;
    // Finds the table the lines come from. Rows without an article, such as the blank last one,
    // are passed over.
    for (int j = 1; j < g.Rows(); ++j) {
        if (g.TextMatrix(j, ColArticulo).isEmpty())
            continue;
        if (g.TextMatrix(j, ColMesaOrigen).isEmpty())
            break;
        origen = g.TextMatrix(j, ColMesaOrigen);
    }
    if (origen.isEmpty()) {
        cartel.reset();
        ui::MsgBox(QStringLiteral("No se puede reconocer la mesa origen"), ui::vbCritical, QStringLiteral("Aviso"));
        return false;
    }
    // The processing notice is taken down before the message box, so it does not stay up while the
    // user answers.
    const auto rechaza = [&](const QString& mensaje, int botones, const QString& titulo) {
        cartel.reset();
        ui::MsgBox(mensaje, botones, titulo);
        return false;
    };
    const auto errorGeneral = [&] {
        return rechaza(QStringLiteral("Error general. Comuniquese con su proveedor de sistemas."), ui::vbCritical,
                       QStringLiteral("Aviso al Operador"));
    };
    DatosComanda datos;
    // Read once, but a missing origin is only refused when a row really moves; accepting with
    // nothing to move does not need it.
    const bool hayOrigen = DatosOrigen(idOrigen_, datos);
    QStringList sentencias;
    QHash<QString, QString> destinos;  // table -> its voucher in this accept
    QStringList cuentas;               // the destination vouchers, in order
    QHash<QString, Importe> movido;    // destination voucher -> total of its moved lines
    for (int j = 1; j < g.Rows(); ++j) {
        const QString destino = g.TextMatrix(j, ColMesa).trimmed();
        // The destination was left as loaded, so this line stays where it is.
        if (destino.compare(origen.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        // This is where the blank row after the last line ends the scan.
        if (destino.isEmpty())
            break;
        const Importe q = Typed(g.TextMatrix(j, ColCantidad));
        const Importe o = Typed(g.TextMatrix(j, ColCantOrigen));
        const QString linea = g.TextMatrix(j, ColIdLinea).trimmed();
        // The quantity is checked again here and not only while typing: 0, more than the line
        // holds, or a row without a stored line moves nothing.
        if (!(q > Importe()) || q > o || linea.isEmpty())
            continue;
        if (!hayOrigen)
            return errorGeneral();
        if (cartel)
            cartel->Texto(QStringLiteral("De Mesa ") + origen + QStringLiteral("\nA Mesa ") + destino);
        // Each destination is resolved once per accept. A new table's order exists only as pending
        // statements, so a second search would not find it and the next line would get another
        // order instead of sharing the first.
        QString id = destinos.value(destino);
        if (id.isEmpty()) {
            // A room is typed by the number on its door: the lines go to its
            // open account. Any other number is a table of the salon.
            const QString habitacion = ModGlobal::CodigoHabitacion(destino);
            if (!habitacion.isEmpty()) {
                bool ocupada = false;
                id = CuentaAbierta(habitacion, datos.FhOperativa, ocupada);
                if (id.isEmpty())
                    return rechaza(SinCuenta(destino), ui::vbCritical, kAvisoUsuario);
            } else {
                if (!EsNumeroDeMesa(destino))
                    return errorGeneral();
                // The table was free when it was typed, but if an order has been opened since, the
                // lines join it. Otherwise GeneraCpte adds the new order's statements here, ahead
                // of the lines that go into it.
                id = OrdenAbierta(destino, datos.FhOperativa);
                if (id.isEmpty() && !CpteDestino(gDB()).GeneraCpte(datos, destino, id, sentencias))
                    return errorGeneral();
            }
            destinos.insert(destino, id);
        }
        // The origin's own account, typed by its number.
        if (id.compare(idOrigen_, Qt::CaseInsensitive) == 0)
            continue;

        // The line as stored: it must still hold the quantity the grid
        // showed; its amounts and lots are split by the moved quantity.
        LineaGuardada l;
        // The comparison is exact, so a change of quantity made elsewhere after loading refuses
        // the whole accept rather than dividing amounts by an outdated quantity.
        if (!LeeLinea(idOrigen_, linea.toLongLong(), l) || l.cantidad != o)
            return rechaza(QStringLiteral("La línea de ") + g.TextMatrix(j, ColDescripcion).trimmed()
                               + QStringLiteral(" cambió desde que se cargó la cuenta. Vuelva a cargarla."),
                           ui::vbCritical, kAvisoUsuario);
        const bool todo = q == o;
        // These begin as the complete lists, which is right for a line moved whole and for one
        // without lots; only a partial move of a line with lots replaces them.
        Lotes lotesMovidos{l.lotes, l.series}, lotesRestantes;
        const bool conLotes = !l.lotes.trimmed().isEmpty() || !l.series.trimmed().isEmpty();
        if (conLotes && !todo && !PartirLotes(l.lotes, l.series, o, q, lotesMovidos, lotesRestantes))
            return rechaza(QStringLiteral("Los lotes de la línea de ") + g.TextMatrix(j, ColDescripcion).trimmed()
                               + QStringLiteral(" no suman su cantidad: no se puede dividir."),
                           ui::vbCritical, kAvisoUsuario);
        // `columnas` and `valores` are matched by position, so every append to one needs its
        // append to the other. `resto` holds the assignments for the part that stays and is used
        // only in a partial move.
        QStringList columnas{QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"), QStringLiteral("SECUENCIA"),
                             QStringLiteral("CANTIDAD")};
        QStringList valores{QStringLiteral("'PE'"), Lit(id), QString::number(j), Num(q)};
        QStringList resto{QStringLiteral("CANTIDAD = ") + Num(o - q)};
        // The origin keeps the value minus the rounded share, never a second rounded share, so
        // both halves add up to the stored amount. A total of 10 with 1 of 3 moved gives 3.3333
        // and leaves 6.6667.
        for (const char* c : kProporcionales) {
            const Valor v = l.montos.value(QString::fromLatin1(c));
            const Valor parte = v ? Valor(todo ? *v : Parte(*v, q, o)) : std::nullopt;
            columnas << QString::fromLatin1(c);
            valores << Literal(parte);
            resto << QString::fromLatin1(c) + QStringLiteral(" = ") + Literal(v ? Valor(*v - *parte) : std::nullopt);
        }
        // The moved part takes the smaller of the prepared and the moved quantity. With 3 prepared
        // out of 5, moving 2 takes 2 and leaves 1, while moving 4 takes all 3 and leaves 0.
        for (const char* c : kPreparadas) {
            const Valor v = l.montos.value(QString::fromLatin1(c));
            const Valor parte = v ? Valor(*v < q ? *v : q) : std::nullopt;
            columnas << QString::fromLatin1(c);
            valores << Literal(parte);
            resto << QString::fromLatin1(c) + QStringLiteral(" = ") + Literal(v ? Valor(*v - *parte) : std::nullopt);
        }
        // The picks of a line with lots go with their quantities, and so
        // does column 21's copy; any other line keeps its entry time.
        columnas << QStringLiteral("NRO_LOTE") << QStringLiteral("NRO_SERIE") << QStringLiteral("SUSTITUTO_DE");
        // SUSTITUTO_DE must follow the lot list of its own half, cut to the width above; without
        // lots the stored value is carried over.
        valores << Lit(lotesMovidos.lotes) << Lit(lotesMovidos.cantidades)
                << Lit(conLotes ? lotesMovidos.lotes.left(kAnchoSustituto) : l.sustituto);
        if (conLotes)
            resto << QStringLiteral("NRO_LOTE = ") + Lit(lotesRestantes.lotes)
                  << QStringLiteral("NRO_SERIE = ") + Lit(lotesRestantes.cantidades)
                  << QStringLiteral("SUSTITUTO_DE = ") + Lit(lotesRestantes.lotes.left(kAnchoSustituto));
        // The name stands in both lists, so the SELECT copies the value from the origin row itself
        // and Nulls and exact types survive.
        for (const char* c : kCopiadas) {
            columnas << QString::fromLatin1(c);
            valores << QString::fromLatin1(c);
        }
        // The line moves by its id, as it was read.
        const Valor total = l.montos.value(QStringLiteral("TOTAL"));
        // Repeats the values read above as conditions, so if the row changes before the
        // transaction runs, no row matches and the one-row rule rejects the split. Null needs its
        // own test for TOTAL because "= NULL" never matches.
        const QString donde = QStringLiteral(" WHERE ID = ") + QString::number(linea.toLongLong())
            + QStringLiteral(" AND TC = 'PE' AND IDCOMPROBANTE = ") + Lit(idOrigen_) + QStringLiteral(" AND CANTIDAD = ")
            + Num(o) + (total ? QStringLiteral(" AND TOTAL = ") + Num(*total) : QStringLiteral(" AND TOTAL IS NULL"))
            + QStringLiteral(" AND ISNULL(NRO_LOTE, '') = ") + Lit(l.lotes)
            + QStringLiteral(" AND ISNULL(NRO_SERIE, '') = ") + Lit(l.series);
        // The insert has to come before the delete or update: it selects from the origin row by
        // its old values, which those statements remove or change.
        sentencias << QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (") + columnas.join(QLatin1Char(','))
                + QStringLiteral(") SELECT ") + valores.join(QLatin1Char(',')) + QStringLiteral(" FROM V_MV_CPTEINSUMOS")
                + donde;
        if (todo)
            sentencias << QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + donde;
        else
            sentencias << QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET ") + resto.join(QStringLiteral(", ")) + donde;
        if (!cuentas.contains(id))
            cuentas << id;
        // Uses the same rounding as the TOTAL written on the moved line, so the header shares are
        // based on exactly what the lines carry.
        movido[id] += total ? (todo ? *total : Parte(*total, q, o)) : Importe();
    }
    // Each line above must change exactly its one row (and each new order
    // writes its own rows once).
    const QStringList unaFila = sentencias;
    // The totals are appended after `unaFila` was copied, as those updates may match no row: a
    // destination is a room account or a table order, and both tables are addressed.
    if (!sentencias.isEmpty() && !Totales(cuentas, movido, sentencias))
        return errorGeneral();
    // The accounts whose lines changed are other accounts now: a tab that
    // loaded one of them before (this station's or another's) is refused
    // at its next save and shows it again as stored.
    // (a table's order has no room row: nothing to mark there).
    QStringList cambiadas = cuentas;
    cambiadas << idOrigen_;
    if (!sentencias.isEmpty())
        for (const QString& id : cambiadas)
            sentencias << QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDCOMPROBANTE = ")
                    + Lit(id);
    QString error;
    // On failure the grid is left as it was, so the user can correct it or try again.
    if (!sentencias.isEmpty() && !generation::EjecutaEnTransaccion(gDB(), sentencias, error, unaFila)) {
        cartel.reset();
        ui::MsgBox(error, ui::vbOKOnly, QString());
        return false;
    }
    // Emptied after success, so pressing accept again finds no origin and cannot repeat the move.
    g.SetRows(2);
    for (int c = 0; c < Columnas; ++c)
        g.SetTextMatrix(1, c, QString());
    return true;
}

// Appends the updates that carry header amounts and room or table totals along with the lines.
// Each share is stored amount × moved total ÷ total of the origin's lines: with 100 net, lines of
// 121 and 30.25 moved, the destination gains 25 and the origin loses 25. It must be called before
// the statements run, as it reads the origin's totals as they were before the split.
bool SeparaMesa::Totales(const QStringList& cuentas, const QHash<QString, Importe>& movido, QStringList& sentencias)
{
    // The origin's stored totals as they stand: its header's amounts, its
    // room or table total and the total of its lines, which the shares are
    // taken of.
    DB_Dll& db = gDB();
    // False only when the query did not open. A voucher without a row leaves `fila` empty, which
    // is how the code below tells a room account from a table order.
    const auto uno = [&db](const QString& sql, QHash<QString, Valor>& fila, const QStringList& campos) {
        adodb::Recordset rs;
        db.AbrirRecordset(sql, rs);
        if (rs.State() != adodb::adStateOpen)
            return false;
        if (!rs.EOF())
            for (const QString& c : campos)
                fila.insert(c, Lee(rs, c.toLatin1().constData()));
        db.CierraRecordset(rs);
        return true;
    };
    QStringList importes;
    for (const char* c : kImportesCabecera)
        importes << QString::fromLatin1(c);
    const QString id = Lit(idOrigen_);
    QHash<QString, Valor> cabecera, lineas, habitacion, orden;
    if (!uno(QStringLiteral("SELECT ") + importes.join(QLatin1Char(','))
                 + QStringLiteral(" FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ") + id,
             cabecera, importes)
        || !uno(QStringLiteral("SELECT SUM(TOTAL) AS TOTAL FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ")
                    + id,
                lineas, {QStringLiteral("TOTAL")})
        || !uno(QStringLiteral("SELECT TOTAL FROM H_MV_HABITACION WHERE IDCOMPROBANTE = ") + id, habitacion,
                {QStringLiteral("TOTAL")})
        || !uno(QStringLiteral("SELECT TOTAL FROM V_MV_COMANDA WHERE IDCOMPROBANTE = ") + id, orden,
                {QStringLiteral("TOTAL")}))
        return false;
    // The sum is Null when there are no lines; it then counts as 0 and Parte gives no shares.
    const Importe base = lineas.value(QStringLiteral("TOTAL")).value_or(Importe());
    // Adds each destination's share in one table and then takes the sum of them from the origin.
    // An origin without a row in that table has nothing to share.
    const auto mueve = [&](const QString& tabla, const QHash<QString, Valor>& montos, const QString& donde) {
        if (montos.isEmpty())
            return;
        // Adds up the shares after rounding, per column, so the origin loses exactly what the
        // destinations gained.
        QHash<QString, Importe> salen;
        for (const QString& cuenta : cuentas) {
            QStringList suma;
            for (auto it = montos.cbegin(); it != montos.cend(); ++it) {
                const Importe parte = Parte(it.value().value_or(Importe()), movido.value(cuenta), base);
                if (parte.EsCero())
                    continue;
                salen[it.key()] += parte;
                // The update is relative and treats Null as 0, so it adds to what a destination
                // already held when lines join an existing account.
                suma << it.key() + QStringLiteral(" = ISNULL(") + it.key() + QStringLiteral(", 0) + ") + Num(parte);
            }
            if (!suma.isEmpty()) {
                sentencias << QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + suma.join(QStringLiteral(", "))
                        + donde + Lit(cuenta);
            }
        }
        QStringList resta;
        for (auto it = salen.cbegin(); it != salen.cend(); ++it)
            resta << it.key() + QStringLiteral(" = ISNULL(") + it.key() + QStringLiteral(", 0) - ") + Num(it.value());
        if (!resta.isEmpty())
            sentencias << QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + resta.join(QStringLiteral(", "))
                    + donde + id;
    };
    // A destination's room or table total takes the share of the origin's
    // own (a room account's, else a table order's).
    const QHash<QString, Valor>& total = habitacion.isEmpty() ? orden : habitacion;
    mueve(QStringLiteral("V_MV_CPTE"), cabecera, QStringLiteral(" WHERE TC = 'PE' AND IDCOMPROBANTE = "));
    QHash<QString, Valor> soloTotal;
    if (!total.isEmpty())
        soloTotal.insert(QStringLiteral("TOTAL"), total.value(QStringLiteral("TOTAL")));
    // Both tables are updated whatever the origin is, because lines may go from a table to a room
    // or the other way. An update whose voucher is not in that table changes nothing.
    mueve(QStringLiteral("H_MV_HABITACION"), soloTotal, QStringLiteral(" WHERE IDCOMPROBANTE = "));
    mueve(QStringLiteral("V_MV_COMANDA"), soloTotal, QStringLiteral(" WHERE IDCOMPROBANTE = "));
    return true;
}

// --- window ---------------------------------------------------------------------

namespace {
// Holds the only window. The QPointer turns null when the window is destroyed, for instance with
// its parent, so the next load creates a new one instead of using a dead pointer.
QPointer<FrmSepararHabitacion>& Instancia()
{
    static QPointer<FrmSepararHabitacion> w;
    return w;
}
}  // namespace

// The view works directly on the grid inside Reglas, so typed cells are what the accept reads,
// with no copying between window and rules.
FrmSepararHabitacion::FrmSepararHabitacion(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmSepararHabitacion"));
    setWindowTitle(QStringLiteral("Dividir Mesas"));
    setModal(false);
    resize(510, 441);
    auto* v = new QVBoxLayout(this);
    MSFlexGrid2 = new ui::VistaGrilla(&Reglas.Grilla(), this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    v->addWidget(MSFlexGrid2);
    txtEdit2 = new ui::EditorCelda(MSFlexGrid2);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    auto* h = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Without this, Enter in the dialog could press a button, while here Enter confirms the cell
    // being typed.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    h->addStretch();
    h->addWidget(CmdAceptar);
    h->addWidget(CmdCancelar);
    h->addStretch();
    v->addLayout(h);

    // Only the destination and the quantity of a line with a unit are edited.
    txtEdit2->setFiltro([this](int fila, int col, int& keyAscii) {
        // The other columns are only shown, since the accept depends on the origin quantity and
        // line id staying as loaded.
        if (col != SeparaMesa::ColMesa && col != SeparaMesa::ColCantidad)
            return false;
        if (Reglas.Grilla().TextMatrix(fila, SeparaMesa::ColUnidad).trimmed().isEmpty())
            return false;
        // A comma or a point is the station's decimal separator, once.
        if (keyAscii == ',' || keyAscii == '.') {
            const QString sep = ui::FuncionesFormulario::SeparadorDecimal();
            // With a comma as separator, a point typed after "1" enters a comma; typed after "1,5"
            // it becomes 0 and is dropped.
            keyAscii = txtEdit2->text().contains(sep) ? 0 : sep.at(0).unicode();
        }
        return true;
    });
    connect(txtEdit2, &ui::EditorCelda::abierto, this, [this](int, int col) {
        // The field name set here is what ConfirmaEditor passes to CampoValida, so it decides
        // which check applies to the cell.
        ui::SetDataField(txtEdit2, col == SeparaMesa::ColMesa ? QStringLiteral("Mesa") : QStringLiteral("Cantidad"));
    });
    connect(txtEdit2, &ui::EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        if (!ui::FuncionesFormulario::EsTeclaAceptar(key))
            return;
        // The position is read before confirming, so the move below does not depend on what the
        // editor reports afterwards.
        const int fila = txtEdit2->FilaEditada(), col = txtEdit2->ColumnaEditada();
        if (!ConfirmaEditor())
            return;
        auto& g = Reglas.Grilla();
        // Enter goes from the destination to the quantity beside it, and from there to the
        // destination of the next row, stopping at the last row.
        if (col == SeparaMesa::ColCantidad) {
            if (fila < g.Rows() - 1)
                g.MueveA(fila + 1, SeparaMesa::ColMesa);
        } else {
            g.MueveA(fila, col + 1);
        }
    });
    connect(MSFlexGrid2, &ui::VistaGrilla::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        auto& g = Reglas.Grilla();
        // Takes the row out of the split only; the stored line is untouched. The title row and one
        // line must remain, hence the limit of 2.
        if (key == Qt::Key_Delete && g.Rows() > 2)
            g.RemoveItem(g.Row());
        else if (key == Qt::Key_Insert)
            g.AddItem(QString(), g.Row());
    });
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmSepararHabitacion::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmSepararHabitacion::cmdCancelar_Click);
}

FrmSepararHabitacion::~FrmSepararHabitacion() = default;

// Validates the open cell and stores it. The text returned by the check is put back into the
// editor before confirming, so the grid receives the adjusted quantity and not the one typed. When
// refused, the editor is not confirmed.
bool FrmSepararHabitacion::ConfirmaEditor()
{
    QString texto = txtEdit2->text();
    if (!Reglas.CampoValida(txtEdit2->FilaEditada(), ui::DataField(txtEdit2), texto))
        return false;
    txtEdit2->setText(texto);
    txtEdit2->Confirma();
    return true;
}

void FrmSepararHabitacion::CmdAceptar_Click()
{
    // A cell still being typed is judged as Enter judges it.
    if (txtEdit2->Abierto() && !ConfirmaEditor())
        return;
    // After a refusal the window stays open with its rows, and the callback is kept for the next
    // try.
    if (!Reglas.Aceptar())
        return;
    hide();
    // The callback is taken out before it runs, so it is called once per load, and one that loads
    // another voucher can set a new callback without it being cleared afterwards.
    if (auto aceptada = std::exchange(aceptada_, {}))
        aceptada();
}

// Only hides the window: the typed rows are discarded by the next load, which also replaces the
// callback that was not called.
void FrmSepararHabitacion::cmdCancelar_Click() { hide(); }

// Null until a voucher has been loaded for the first time, and again once the window has been
// destroyed.
FrmSepararHabitacion* FrmSepararHabitacion::Ventana() { return Instancia().data(); }

// Loads a voucher into the shared window and shows it without waiting; the outcome arrives through
// `aceptada`. A second call while it is open replaces both the lines and the callback. An empty TC
// or id does nothing.
void FrmSepararHabitacion::CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa,
                                           std::function<void()> aceptada)
{
    if (TC.isEmpty() || IdCpte.isEmpty())
        return;
    // Taken by reference so that a window created below is remembered for later calls; its parent
    // is whichever window was active at that first load.
    auto& w = Instancia();
    if (!w)
        w = new FrmSepararHabitacion(QApplication::activeWindow());
    w->Reglas.CargaCpteAPasar(TC, IdCpte, Mesa);
    w->aceptada_ = std::move(aceptada);
    w->show();
    w->raise();
}

}  // namespace tables
