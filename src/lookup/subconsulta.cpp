/*
 * Turns a table name and a typed text into a SQL statement, shows it through the driver's lookup
 * window and hands back the key picked there. ArmaSubConsultaLike does the building: it takes its
 * settings from the struct it receives, picks columns and conditions by table, and returns a plan
 * without showing anything. SubConsultaLike fills that struct from the global settings, shows the
 * plan's message, stops or runs the statement, and then reads the answer from the driver. Columns
 * come from the saved definition through CamposDeConsulta, which also serves callers that need
 * just the list.
 */
#include "lookup/subconsulta.h"

#include "lookup/clscons3.h"
#include "lookup/cons3composicion.h"
#include "lookup/mascaraconsulta.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

namespace lookup {

namespace {

// Table names are compared without regard to case, because callers and definitions spell them
// differently, as in "VT_CLIENTESvs". The two overloads cover a literal and a QString.
bool IgualSubconsulta(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool IgualSubconsulta(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Drops blanks and NUL characters from the end only. Without this a closing "|" followed by
// padding would not be the last character, and the chop in CamposDeConsulta would miss it.
QString SinRellenoFinal(QString t)
{
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == QChar(0)))
        t.chop(1);
    return t;
}

// The first definition of `tabla` (for the stock view, of the stock view
// or of the article view) that can go into a statement.
std::optional<MascaraConsulta> DefinicionSubconsulta(const QString& ruta, const QString& tabla)
{
    // BuscaMascaraConsulta reports through this flag whether the definition may be used in a
    // statement. It starts as false, so a definition counts only when the call sets it.
    bool segura = false;
    std::optional<MascaraConsulta> m =
        IgualSubconsulta(tabla, "STK_MA_ARTICULOS")
            ? BuscaMascaraConsulta(ruta, QStringList{tabla, QStringLiteral("V_MA_ARTICULOS")}, &segura)
            : BuscaMascaraConsulta(ruta, tabla, &segura);
    // A definition found but not approved is treated as if there were none, so its columns and its
    // condition both stay out of the SQL.
    if (m && !segura)
        return std::nullopt;
    return m;
}

const char* const kMsgClientes = "No hay seleccionados campos personalizados para la consulta de Clientes";
const char* const kMsgProveedores = "No hay seleccionados campos personalizados para la consulta de Proveedores";
const char* const kMsgArticulos = "No hay seleccionados campos personalizados para la consulta de Articulos";

}  // namespace

void CamposDeConsulta(const QString& ruta, const QString& Tabla, bool mostrarStock, QString& Campos,
                      QString& PrimerCampo)
{
    // Cleared before the search, so a first column left over from an earlier call cannot survive
    // when there is no definition. Campos is not cleared: without a definition it keeps the
    // caller's text, and becomes "*" only if that is blank.
    PrimerCampo.clear();
    const std::optional<MascaraConsulta> m = DefinicionSubconsulta(ruta, Tabla);
    if (m) {
        QString c;
        const bool stock = IgualSubconsulta(Tabla, "STK_MA_ARTICULOS"), articulos = IgualSubconsulta(Tabla, "V_MA_ARTICULOS");
        if (stock || articulos) {
            c = SinRellenoFinal(m->CamposConsulta);
            if (c.endsWith(u'|'))
                c.chop(1);
            // Each "|" becomes a comma plus the qualifier. For the stock view
            // "|IdArticulo|Precio|" loses its last bar, turns into
            // ",STK_MA_ARTICULOS.IdArticulo,STK_MA_ARTICULOS.Precio" and then loses the leading
            // comma. A list that does not begin with "|" keeps its first column unqualified.
            c.replace(u'|', stock ? QStringLiteral(",STK_MA_ARTICULOS.") : QStringLiteral(",V_MA_ARTICULOS."));
            c = c.trimmed();
            if (c.startsWith(u','))
                c.remove(0, 1);
            if (c.endsWith(u','))
                c.chop(1);
        } else {
            // Other tables take the list ready made. A "*" is emptied here so that PrimerCampo
            // comes out empty instead of "*"; Campos gets its "*" back at the end.
            c = m->Columnas();
            if (c == u"*")
                c.clear();  // an empty list
        }
        // The extra columns are added only when the stock view had to borrow the definition of the
        // article view; a definition of its own is taken as it stands.
        if (stock && IgualSubconsulta(m->Tabla(), "V_MA_ARTICULOS"))
            c += mostrarStock ? QStringLiteral(",Deposito,Stock,PuntoPedido") : QStringLiteral(",Deposito");
        Campos = c;
        const qsizetype coma = c.indexOf(u',');
        PrimerCampo = coma < 0 ? c : c.left(coma);
    }
    if (Campos.trimmed().isEmpty())
        Campos = QStringLiteral("*");
}

// Works in stages: it settles the text and condition, then articles and recipients return early
// with statements of their own, and the remaining tables choose columns in one chain and build the
// SQL in a second one. A new table with special rules usually needs a branch in both chains,
// otherwise it falls to the general case.
PlanSubConsulta ArmaSubConsultaLike(const DatosSubConsulta& d)
{
    PlanSubConsulta p;
    const QString N = QString::number(d.limite);
    QString C = d.Condicion;
    QString texto = d.Texto;
    // A box still showing the caption for customers or suppliers counts as empty, so the caption
    // itself is not searched for.
    if (texto.compare(d.tituloClientes, Qt::CaseInsensitive) == 0 ||
        texto.compare(d.tituloProveedores, Qt::CaseInsensitive) == 0)
        texto.clear();
    const bool conTexto = !texto.isEmpty();
    const QString X = PatronLike(texto.trimmed());
    const QString O = d.Tabla;
    // K decides the rules and O the table that is read. The stock view follows the article rules
    // through K, yet its statement still selects from STK_MA_ARTICULOS through O.
    const QString K = IgualSubconsulta(O, "STK_MA_ARTICULOS") ? QStringLiteral("V_MA_ARTICULOS") : O;

    // The condition of the definition comes first.
    if (const std::optional<MascaraConsulta> m = DefinicionSubconsulta(d.rutaMascaras, K); m && IgualSubconsulta(m->Tabla(), K)) {
        const QString E = m->Condicion();
        // With a definition condition "A = 1" and a caller condition "B = 2" the result is "A = 1
        // and B = 2". A blank definition condition leaves the caller's untouched, so no dangling
        // "and" appears.
        if (C.isEmpty())
            C = E;
        else if (!E.trimmed().isEmpty())
            C = E + QStringLiteral(" and ") + C;
    }
    // A and W look at C when they are called, not here. The branches below change C, so the
    // connecting word must be decided at the moment the statement is put together.
    auto A = [&] { return C.trimmed().isEmpty() ? QString() : QStringLiteral(" AND "); };
    auto W = [&] { return C.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE "); };
    QString F, P;
    // Fills F with the column list and P with its first column, which is the one searched by
    // default. F starts empty, so a table without a definition gives "*" and an empty P.
    auto campos = [&](const QString& tabla) { CamposDeConsulta(d.rutaMascaras, tabla, d.mostrarStock, F, P); };
    // The texts hold accented letters in UTF-8, hence fromUtf8. The icon value is added to the
    // button value to form the single number MsgBox takes.
    auto mensaje = [&](const char* texto, int icono) {
        p.mensaje = QString::fromUtf8(texto);
        p.botones = platform::ui::vbOKOnly + icono;
    };

    if (IgualSubconsulta(K, "V_MA_ARTICULOS")) {
        // The trimmed text is tested, so typing only blanks does not get past the demand for part
        // of the key.
        if (texto.trimmed().isEmpty() && d.exigeClaveArticulos) {
            mensaje("Atención, por la gran cantidad de Artículos existentes al consultar se debe ingresar al menos "
                    "parte de la clave...",
                    platform::ui::vbQuestion);
            p.termina = true;
            return p;
        }
        p.campoDevuelto = QStringLiteral("IDARTICULO");
        p.conCmpsDevueltos = true;
        QString J;
        // A condition that names idlista refers to the price list, so the prices view has to be
        // joined for the column to exist in the statement.
        if (C.contains(QStringLiteral("idlista"), Qt::CaseInsensitive))
            J = QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + O + QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ");
        QString patron = X;
        if (conTexto && d.PorCodigo != 0) {
            // The search by code has a condition of its own, which does not
            // name the price list: the join goes with the one it replaced.
            C = QStringLiteral("SUSPENDIDO = 0");
            J.clear();
            campos(O);
            // Set after campos, which would otherwise leave the definition's first column in P.
            P = QStringLiteral("IdArticulo");
        } else {
            campos(O);
            // With the price list joined, the price shown must be the one of that list, so the
            // qualified article price is swapped for the price of V_MA_PRECIOS.
            if (C.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)) {
                F.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                F.replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                F = F.trimmed();
            }
            if (d.usaConsultaLike) {
                // Each word becomes its own pattern and the pieces are joined by "%". "caja roja"
                // gives "caja%roja", which finds "caja grande roja" but not "roja caja", since the
                // order of the words counts.
                const QStringList palabras = texto.trimmed().split(u' ');
                QStringList partes;
                for (const QString& w : palabras)
                    partes << PatronLike(w);
                patron = partes.join(u'%');
            }
        }
        // With usaConsultaLike the text may appear anywhere in the column; without it the pattern
        // has no leading "%", so the column must begin with the text.
        if (conTexto && d.usaConsultaLike)
            p.sql = "SELECT top " + N + " " + F + " FROM " + O + " with(nolock)  " + J + " WHERE " + P + " LIKE '%"
                + patron + "%' " + A() + C;
        else if (conTexto)
            p.sql = "SELECT top " + N + " " + F + " FROM " + O + "  with(nolock) " + J + " WHERE " + P + " LIKE '"
                + patron + "%' " + A() + C;
        else
            p.sql = "SELECT top " + N + " " + F + " FROM " + O + "  with(nolock) " + J
                + (C.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + C);
        return p;
    }

    if (IgualSubconsulta(K, "MA_DESTINATARIOS")) {
        p.campoDevuelto = QStringLiteral("ID");
        p.conCmpsDevueltos = true;
        p.destinatarios = true;
        // The three parts of the key travel as one Id string. SubConsultaLike cuts it by position,
        // so the order of this concatenation and the offsets used there must change together. No
        // row limit is applied here.
        const QString cabeza = QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ");
        p.sql = conTexto ? cabeza + "WHERE Nombre LIKE '%" + X + "%'  " + A() + C : cabeza + W() + C;
        return p;
    }

    // The other tables: returned column, definition, condition and message.
    const char* sinCampos = kMsgProveedores;
    bool clientes = false;
    // Both customer views share the definition of VT_CLIENTES, while the statement reads the view
    // that was asked for. The Dada_De_Baja filter is added to whatever condition exists.
    if (IgualSubconsulta(K, "VT_CLIENTES") || IgualSubconsulta(K, "VT_CLIENTESvs")) {
        clientes = true;
        p.campoDevuelto = QStringLiteral("CODIGO");
        campos(QStringLiteral("VT_CLIENTES"));
        C = C.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0") : C + QStringLiteral(" and Dada_De_Baja = 0");
        sinCampos = kMsgClientes;
    } else if (IgualSubconsulta(K, "VT_PROVEEDORES")) {
        p.campoDevuelto = QStringLiteral("CODIGO");
        campos(QStringLiteral("VT_PROVEEDORES"));
        // Here the filter serves only as a default: any condition from the definition or the
        // caller takes its place.
        if (C.trimmed().isEmpty())
            C = QStringLiteral("Dada_De_Baja = 0");
    } else if (IgualSubconsulta(K, "MA_CONTACTOS")) {
        p.campoDevuelto = QStringLiteral("Nombre_Y_Apellido");
        campos(QStringLiteral("MA_CONTACTOS"));
        sinCampos = kMsgArticulos;
    } else if (IgualSubconsulta(K, "MA_CUENTAS")) {
        p.campoDevuelto = QStringLiteral("CODIGO");
        campos(O);
    } else if (IgualSubconsulta(K, "VT_MAPINFO_CALLES")) {
        p.campoDevuelto = QStringLiteral("STREET");
        campos(O);
        // The street table can be searched without a definition: the fixed column replaces both
        // the empty P and the "*", so the check for missing columns further down does not stop it.
        // MAPINFO_LOCALIDADES and V_MA_EMAIL do the same with theirs.
        if (P.isEmpty())
            P = QStringLiteral(" STREET ");
        if (F.isEmpty() || F.trimmed() == u"*")
            F = QStringLiteral(" STREET ");
    } else if (IgualSubconsulta(K, "MAPINFO_LOCALIDADES")) {
        p.campoDevuelto = QStringLiteral("LOCALIDAD");
        campos(O);
        if (P.isEmpty())
            P = QStringLiteral(" LOCALIDAD ");
        if (F.isEmpty() || F.trimmed() == u"*")
            F = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
    } else if (IgualSubconsulta(K, "V_MA_EMAIL")) {
        p.campoDevuelto = QStringLiteral("EVENTO");
        campos(QStringLiteral("V_MA_EMAIL"));
        if (F.trimmed() == u"*")
            F = QStringLiteral("Evento");
        if (P.isEmpty())
            P = QStringLiteral("Evento");
    } else {
        campos(O);
        // For a table without rules of its own the first column is both the one searched and the
        // one returned.
        p.campoDevuelto = P;
    }

    // No column list was found. Customers still get a window, with all columns and neither text
    // nor condition applied, after the message; for the other tables the search ends.
    if (F.trimmed() == u"*") {
        mensaje(sinCampos, platform::ui::vbCritical);
        if (clientes)
            p.sql = "SELECT top " + N + " * FROM VT_CLIENTES  with(nolock) ";
        else
            p.termina = true;
        return p;
    }

    const QString T = O;
    if (clientes) {
        // The parentheses hold the two alternatives together. AND binds tighter than OR, so
        // without them a match on P would escape the condition in C.
        p.sql = conTexto ? "SELECT top " + N + " " + F + " FROM " + T + " with(nolock)  WHERE (" + P + " LIKE '%" + X
                               + "%' OR NUMERO_DOCUMENTO LIKE '%" + X + "%') " + A() + C
                         : "SELECT top " + N + " " + F + " FROM " + T + " with(nolock)  " + W() + C;
    } else if (IgualSubconsulta(K, "VT_PROVEEDORES") || IgualSubconsulta(K, "MA_CONTACTOS") || IgualSubconsulta(K, "V_MA_EMAIL")) {
        // FROM takes the name in this fixed spelling instead of the caller's. For suppliers with
        // columns "CODIGO,NOMBRE", no other condition, limit 1000 and pattern "garc", the
        // statement reads top 1000 of those columns where CODIGO LIKE '%garc%' AND Dada_De_Baja =
        // 0.
        const QString tabla = IgualSubconsulta(K, "VT_PROVEEDORES") ? QStringLiteral("VT_PROVEEDORES")
                            : IgualSubconsulta(K, "MA_CONTACTOS")   ? QStringLiteral("MA_CONTACTOS")
                                                         : QStringLiteral("V_MA_EMAIL");
        p.sql = conTexto ? "SELECT top " + N + " " + F + " FROM " + tabla + "  with(nolock) WHERE " + P + " LIKE '%" + X
                               + "%'" + A() + C
                         : "SELECT top " + N + " " + F + " FROM " + tabla + "  with(nolock) " + W() + C;
    } else if (IgualSubconsulta(K, "MA_CUENTAS") || IgualSubconsulta(K, "VT_MAPINFO_CALLES") || IgualSubconsulta(K, "MAPINFO_LOCALIDADES")) {
        p.sql = conTexto ? "SELECT top " + N + " " + F + " FROM " + T + "  with(nolock)   WHERE " + P + " LIKE '%" + X
                               + "%'" + A() + C
                         : "SELECT top " + N + " " + F + " FROM " + T + "  with(nolock) " + W() + C;
    } else {
        p.sql = conTexto ? "SELECT top " + N + " " + F + " FROM " + T + " with(nolock)    WHERE " + P + " LIKE '%" + X
                               + "%'" + A() + C
                         : "SELECT top " + N + " " + F + " FROM " + T + " with(nolock)  " + W() + C;
    }
    return p;
}

}  // namespace lookup

namespace ModGlobal {

void ObtieneCamposConsulta(const QString& Tabla, QString& Campos, QString& PrimerCampo)
{
    lookup::CamposDeConsulta(lookup::gCons3().gRutaMascaraConsultas, Tabla, startup::ctx().gMostrarStockEnConsultas,
                             Campos, PrimerCampo);
}

void SubConsultaLike(const QString& Tabla, const QString& Texto, QString& ValorDevuelto, int PorCodigo,
                     const QString& Condicion, QString* SucursalDevuelta, QString* TextoAuxiliar,
                     QString* ClienteDevuelto)
{
    lookup::Lib_ClsCons3& driver = lookup::gCons3();
    const auto& c = startup::ctx();
    lookup::DatosSubConsulta d;
    d.Tabla = Tabla;
    d.Texto = Texto;
    d.Condicion = Condicion;
    d.PorCodigo = PorCodigo;
    d.rutaMascaras = driver.gRutaMascaraConsultas;
    d.limite = lookup::LimiteFilas();
    d.usaConsultaLike = Cfg(QStringLiteral("UsaConsultaLIKE")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
    d.mostrarStock = c.gMostrarStockEnConsultas;
    d.exigeClaveArticulos = c.gExigeClaveConsultaLike;
    d.tituloClientes = c.gTituloClientes;
    d.tituloProveedores = c.gTituloProveedores;

    const lookup::PlanSubConsulta p = lookup::ArmaSubConsultaLike(d);
    // A message does not by itself end the search: the customers' plan carries both a message and
    // a statement, so termina is tested separately.
    if (!p.mensaje.isEmpty())
        platform::ui::MsgBox(p.mensaje, p.botones, QStringLiteral("Aviso al Operador"));
    if (p.termina)
        return;

    // The driver is shared state: the column to return is set before the search runs, and the
    // chosen key is read from ValorDevuelto afterwards.
    driver.CampoDevuelto = p.campoDevuelto;
    QString campoBusqueda, where;
    driver.ConsultaSearch(p.sql, p.conCmpsDevueltos ? &driver.CmpsDevueltos : nullptr, QString(), campoBusqueda, where,
                          QString(), false, QString());
    const QString v = driver.ValorDevuelto.trimmed();
    if (!p.destinatarios) {
        ValorDevuelto = v;
        return;
    }
    // Characters 0 to 3 are the customer, 4 to 19 the code and 20 to 25 the branch, each trimmed
    // after cutting.
    ValorDevuelto = v.isEmpty() ? QString() : v.mid(4, 16).trimmed();
    // After a cancel only ValorDevuelto is emptied; the optional outputs keep what the caller had
    // in them.
    if (v.isEmpty())
        return;
    if (ClienteDevuelto)
        *ClienteDevuelto = v.mid(0, 4).trimmed();
    if (SucursalDevuelta)
        *SucursalDevuelta = v.mid(20, 6).trimmed();
    if (TextoAuxiliar)
        TextoAuxiliar->clear();
}

}  // namespace ModGlobal

namespace MV_VENTAS {
void ConsultaDeRubroTipoProveedorArticulos(QString&, const QString&) {}
void ConsultaDeRubroTipoProveedorArticulos2(QString&, const QString&, const QString&) {}
}  // namespace MV_VENTAS
