/*
 * Turns a voucher type or selector into the SQL text, the column headings and the row contents of
 * a lookup list. ResuelveSelector comes first: the type and pending flag it returns steer both
 * SentenciaCptes, which builds the statement, and FilaCpte, which reads one record of its result.
 * Rows read columns by name, so a change to a select list has to be checked against the family
 * that reads it. Headings and rows meet by position: texto goes under the first heading and the
 * five subitems under the rest. The string builders are pure; FilaCpte may also query the database
 * through gDB().
 */
#include "lookup/frmconscomprobantesconsulta.h"

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "platform/lib/funcionesgenerales.h"

#include <QRegularExpression>

namespace lookup {

namespace {

using platform::lib::FuncionesGenerales;

// Ignores case but does not trim, so "oc" matches "OC" while "OC " does not.
bool Es(const QString& tipo, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Groups the types whose records are read the same way in FilaCpte. The pending flag plays no part
// here: RMC is read as Compras with or without it.
enum class Familia { T3, Compras, Asientos, PR, OC, Otros };
Familia FamiliaDe(const QString& t)
{
    if (Es(t, {"T3"}))
        return Familia::T3;
    if (Es(t, {"FCC", "NCC", "NCCP", "NDC", "RMC"}))
        return Familia::Compras;
    if (Es(t, {"NCPE", "NDPR"}))
        return Familia::Asientos;
    if (Es(t, {"PR"}))
        return Familia::PR;
    if (Es(t, {"OC"}))
        return Familia::OC;
    return Familia::Otros;
}

QString Texto(const adodb::Recordset& rs, const char* columna)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(columna)));
}

// A flag column; null reads as false.
bool Marca(const adodb::Recordset& rs, const char* columna)
{
    // Accepts the different forms a flag may arrive in. A real boolean is taken as it is, the text
    // "True" counts as set, and so does a non-zero number such as -1. Text that is no number
    // converts to 0.0 and reads as false.
    const QVariant v = rs.Value(QString::fromLatin1(columna));
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t.toDouble() != 0.0;
}

}  // namespace

// Text that matches no selector comes back unchanged as the type with the flag off, so a plain
// "FC" passes straight through.
SelectorCptes ResuelveSelector(const QString& TC)
{
    struct Fila { const char* selector; const char* tipo; bool pendiente; };
    // The flag chooses a pending statement in SentenciaCptes. "FP/PENDIENTES" leaves it off
    // because the FP branch there limits itself to unfinished vouchers without looking at the
    // flag.
    static const Fila filas[] = {
        {"RM/PENDIENTES", "RM", true}, {"NP/PENDIENTES", "NP", true}, {"OT/PENDIENTES", "OT", true},
        {"RM/PENDIENTES_COMPRAS", "RMC", true}, {"PR/PENDIENTES", "PR", true}, {"FC/ANTICIPOS", "FC", false},
        {"FP/PENDIENTES", "FP", false},
    };
    for (const Fila& f : filas)
        if (TC.compare(QLatin1String(f.selector), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(f.tipo), f.pendiente};
    return {TC, false};
}

QString CondicionBusquedaCptes(const QString& nombre, const QString& numero)
{
    // The boxes show their prompt as ordinary text, so a text equal to the prompt, ignoring case,
    // counts as not filled in.
    auto lleno = [](const QString& t, const char* prompt) {
        return !t.isEmpty() && t.compare(QLatin1String(prompt), Qt::CaseInsensitive) != 0;
    };
    QString c;
    if (lleno(nombre, kPromptNombre))
        c = QStringLiteral("AND NOMBRE LIKE '%") + PatronLike(nombre.trimmed()) + QStringLiteral("%' ");
    // Assigns rather than appends, which is how the number replaces the name: with both boxes
    // filled, the result holds the IDCOMPROBANTE condition alone. The closing blank keeps it apart
    // from whatever SQL follows.
    if (lleno(numero, kPromptNumero))
        c = QStringLiteral("AND IDCOMPROBANTE LIKE '%") + PatronLike(numero.trimmed()) + QStringLiteral("%' ");
    return c;
}

// For OC and FP the statement already has its own WHERE, so the filter must arrive as a bare
// condition. The word is dropped wherever it occurs: "where CUENTA = 1" becomes " CUENTA = 1".
// Other types get their filter back untouched.
QString LimpiaFiltroCptes(const QString& tipo, const QString& filtro)
{
    if (!Es(tipo, {"OC", "FP"}) || !filtro.trimmed().contains(QStringLiteral("where"), Qt::CaseInsensitive))
        return filtro;
    QString f = filtro;
    return f.remove(QStringLiteral("where"), Qt::CaseInsensitive);
}

// Picks the statement by going down the types, and the first match returns. The order matters
// where a type appears twice: pending RMC and RM are taken before the general branches that would
// also accept them. The filter is joined as it stands, without brackets, so a filter containing OR
// has to bring its own.
QString SentenciaCptes(const SelectorCptes& s, const QString& filtroDado, const QString& busqueda, const AjustesCptes& a)
{
    const QString& t = s.tipo;
    const QString filtro = LimpiaFiltroCptes(t, filtroDado);
    const bool conFiltro = !filtro.trimmed().isEmpty();
    // The type literal is prepared once, apostrophes included, so the branches below can append it
    // directly after "TC = ".
    const QString tipo = u'\'' + TextoLiteral(FuncionesGenerales::FormateaClave(t.trimmed(), 4)) + u'\'';
    // " AND " and the filter, or nothing when the filter is blank.
    const QString yFiltro = conFiltro ? QStringLiteral(" AND ") + filtro : QString();
    // The search condition starts with "AND" and stands right after the
    // type's closing apostrophe; one blank keeps every engine's parser happy.
    const QString b = busqueda.isEmpty() ? QString() : u' ' + busqueda;

    if (Es(t, {"RMC"}) && s.pendiente)
        return " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes "
               "with(nolock) WHERE TC = " + tipo + " " + b + yFiltro + " ORDER BY IDCOMPROBANTE DESC";
    // Two views serve pending RM. With a filter, usaRemitoContado alone decides between
    // V_RemitosPendientes and V_MV_CPTE. Without one, V_RemitosPendientes also requires
    // entregaParcialRemito to be off. The V_MV_CPTE variants state the pending conditions
    // themselves through FINALIZADA and BLOQUEADA.
    if (Es(t, {"RM"}) && s.pendiente) {
        if (conFiltro && a.usaRemitoContado)
            return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES "
                   "FROM V_RemitosPendientes with(nolock) WHERE TC = " + tipo + " " + b + yFiltro
                + " ORDER BY IDCOMPROBANTE DESC";
        if (conFiltro)
            return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                   "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = "
                + tipo + b + yFiltro + "  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC";
        if (a.usaRemitoContado && !a.entregaParcialRemito)
            return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                   "V_RemitosPendientes with(nolock) WHERE TC = " + tipo + b + " ORDER BY IDCOMPROBANTE DESC";
        return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
               "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
               "AND TC = " + tipo + b + " AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC";
    }
    // Neither the search nor the filter enters this statement; T3 lists the whole view.
    if (Es(t, {"T3"}))
        return QStringLiteral("SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    // These types come from MV_ASIENTOS and do not use the search text. Without a filter the list
    // is narrowed to SECUENCIA = 1; with one, the filter takes the place of that condition.
    if (Es(t, {"NCPE", "NDPR"})) {
        if (conFiltro)
            return "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = " + tipo + yFiltro
                + " ORDER BY SUCURSAL, NUMERO, LETRA DESC ";
        return "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = " + tipo
            + " AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC";
    }
    if (Es(t, {"FCC", "NCC", "NCCP", "NDC", "RMC"}))
        return "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = " + tipo + b + yFiltro
            + (conFiltro ? QStringLiteral(" ORDER BY IDCOMPROBANTE DESC ") : QStringLiteral(" ORDER BY IDCOMPROBANTE DESC"));
    // Both variants read the same view. A pending request or a filter adds the two timestamp
    // columns, and FilaCpte prefers FechaHora_Grabacion to the plain date.
    if (Es(t, {"OT"})) {
        const QString cabeza = " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe";
        if (s.pendiente || conFiltro)
            return cabeza + ",FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = "
                + tipo + b + yFiltro + " ORDER BY IDCOMPROBANTE DESC";
        return cabeza + " FROM V_OT_Pendientes with(nolock) WHERE TC = " + tipo + b + "  ORDER BY IDCOMPROBANTE DESC";
    }
    // FechaPreparacion and IdPalm must stay in this list: FilaCpte uses the first to decide
    // whether a pending NP is shown and the second for its ID cell.
    if (Es(t, {"NP"}) && s.pendiente)
        return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, FechaPreparacion, "
               "fechahora_grabacion,IdPalm,Observaciones,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = "
            + tipo + b + yFiltro + " AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC";
    // With a filter the unfinished condition is spelled out against V_MV_CPTE; without one,
    // V_PR_PENDIENTES is read instead. Both variants ask for APROBADO = 1.
    if (Es(t, {"PR"}) && s.pendiente) {
        if (conFiltro)
            return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                   "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = "
                + tipo + b + " AND APROBADO = 1" + yFiltro + " AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC";
        return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM "
               "V_PR_PENDIENTES with(nolock)  WHERE TC = " + tipo + b + " AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC";
    }
    // Restricted to approved, unfinished and not cancelled orders whatever the pending flag says.
    // Garantia is selected for the icon choice in FilaCpte.
    if (Es(t, {"OC"}))
        return " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia "
               "FROM C_MV_CPTE  with(nolock) WHERE TC = " + tipo + b
            + " AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)" + yFiltro + " ORDER BY IDCOMPROBANTE DESC";
    if (Es(t, {"FP"}))
        return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
               "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = " + tipo + " "
            + yFiltro + " " + b + "  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC";
    // What remains are types without a branch of their own, plus RM, NP and PR when not pending.
    // RM leaves out complementary records, and without a filter also the blocked ones.
    const QString rm = Es(t, {"RM"}) ? QStringLiteral("COMPLEMENTARIO = 0 AND ") : QString();
    if (conFiltro)
        return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE " + rm + "TC = " + tipo + b + yFiltro
            + " ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ";
    return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE " + (rm.isEmpty() ? QStringLiteral("  ") : rm + "BLOQUEADA = 0 AND ")
        + "TC = " + tipo + b + " ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC";
}

// The order of the headings has to follow the order in which FilaCpte fills a row. PR, for
// example, has NOMBRE before ID, and its row puts Nombre before the blank ID cell.
std::array<ColumnaCptes, 6> ColumnasCptes(const QString& t)
{
    if (Es(t, {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"}))
        return {{{"FECHA", 20}, {"COMPROBANTE", 15}, {"ID", 5}, {"NOMBRE", 21}, {"Referencia", 15}, {"IMPORTE", 10}}};
    if (Es(t, {"FCC", "NCC", "NCCP", "NDC", "RMC", "NCPE", "NDPR"}))
        return {{{"FECHA", 13}, {"COMPROBANTE", 15}, {"PROVEEDOR", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21}, {"IMPORTE", 10}}};
    if (Es(t, {"PR"}))
        return {{{"FECHA", 13}, {"COMPROBANTE", 15}, {"NOMBRE", 21}, {"ID", 5}, {"Referencia", 21}, {"IMPORTE", 10}}};
    if (Es(t, {"T3"}))
        return {{{QString::fromUtf8("Nº Int."), 7}, {"FECHA", 13}, {"COMPROBANTE", 15}, {"ID", 4}, {"FH Envio", 10},
                 {"FH Recep", 10}}};
    if (Es(t, {"OC"}))
        return {{{"FECHA", 13}, {"PROVEEDOR", 13}, {"COMPROBANTE", 17}, {"IMPORTE", 9}, {"COMENTARIOS", 15},
                 {QString::fromUtf8("Inf. Recepción"), 15}}};
    return {{{"FECHA", 13}, {"COMPROBANTE", 15}, {"CUENTA", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21}, {"IMPORTE", 10}}};
}

const QStringList& ImagenesCptes()
{
    // Position is meaning here: the 1-based index is what a row carries, so "Anulado" is 2,
    // "Aprobado" 3 and "Generico" 8. Inserting a name in the middle shifts the icons after it.
    static const QStringList imagenes{"PR", "Anulado", "Aprobado", "FC", "NC", "ND", "OT", "Generico", "T3", "OC", "OCG", "lt"};
    return imagenes;
}

// Adding one keeps 0 free for "no icon". "fc" gives 4, and "RM", which has no image of its own,
// gives 8.
int ObtieneIndiceImagen(const QString& tipo)
{
    const QStringList& im = ImagenesCptes();
    for (qsizetype i = 0; i < im.size(); ++i)
        if (im[i].trimmed().compare(tipo.trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return static_cast<int>(im.indexOf(QStringLiteral("Generico"))) + 1;
}

// Reads the current record without moving the recordset. The named families return from inside the
// switch; the remaining types break out to the shared code below it.
std::optional<FilaCptes> FilaCpte(const SelectorCptes& s, const adodb::Recordset& rs)
{
    FilaCptes f;
    const QString& t = s.tipo;
    const int propia = ObtieneIndiceImagen(t);
    const int anulado = ObtieneIndiceImagen(QStringLiteral("Anulado"));
    switch (FamiliaDe(t)) {
    // imagen is not set here, so these rows keep 0 and show no icon.
    case Familia::T3:
        f.texto = Texto(rs, "Id");
        f.subitems = {Texto(rs, "Fecha"), Texto(rs, "IdComprobante"), Texto(rs, "IdComplemento"), Texto(rs, "FECHAENVIADO"),
                      Texto(rs, "FECHARECIBIDO")};
        return f;
    case Familia::Compras:
        f.imagen = Marca(rs, "ANULADA") ? anulado : propia;
        f.texto = Texto(rs, "Fecha");
        // The empty string holds the CONCEPTO position; without it the amount would slide under
        // the wrong heading.
        f.subitems = {Texto(rs, "IdComprobante"), Texto(rs, "Cuenta"), Texto(rs, "Nombre"), QString(), Texto(rs, "Importe")};
        return f;
    case Familia::Asientos: {
        f.imagen = propia;
        f.texto = Texto(rs, "Fecha");
        const QString cuenta = Texto(rs, "Cuenta");
        // The supplier's name is looked up in VT_PROVEEDORES with the record's account, which
        // costs one extra query call for each row of these types.
        const QString proveedor = gDB().DatosTabla(QStringLiteral("VT_PROVEEDORES"), cuenta, QStringLiteral("RAZON_SOCIAL"),
                                                   QStringLiteral("Codigo"), 8, QString(), true, false);
        f.subitems = {Texto(rs, "Sucursal") + Texto(rs, "Numero") + Texto(rs, "letra"), cuenta, proveedor,
                      Texto(rs, "Detalle"), Texto(rs, "Importe")};
        return f;
    }
    case Familia::PR:
        f.imagen = Marca(rs, "ANULADA") ? anulado : propia;
        f.texto = Texto(rs, "Fecha");
        f.subitems = {Texto(rs, "IdComprobante"), Texto(rs, "Nombre"), QString(), Texto(rs, "COMENTARIOS"), Texto(rs, "Importe")};
        return f;
    case Familia::OC: {
        // Later assignments win: the type's own icon gives way to "OCG" for an order with
        // Garantia, and "Anulado" overrides both.
        f.imagen = propia;
        if (Marca(rs, "Garantia"))
            f.imagen = ObtieneIndiceImagen(QStringLiteral("OCG"));
        if (Marca(rs, "ANULADA"))
            f.imagen = anulado;
        f.texto = Texto(rs, "Fecha");
        const QString numero = Texto(rs, "IdComprobante");
        // Finds the stock movement of type IR that names this order as its origin and shows that
        // movement's idcomprobante as reception information. This too runs once per row.
        const QString recepcion = gDB().DatosTabla(
            QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"), QStringLiteral("TC_origen"), 8,
            QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") + TextoLiteral(numero) + u'\'',
            true, false);
        f.subitems = {Texto(rs, "Cuenta") + u' ' + Texto(rs, "Nombre"), numero, Texto(rs, "Importe"),
                      Texto(rs, "COMENTARIOS"), recepcion};
        return f;
    }
    case Familia::Otros:
        break;
    }
    // Cancelled is tested before approved, so a voucher with both flags shows as cancelled.
    f.imagen = Marca(rs, "ANULADA") ? anulado : Marca(rs, "APROBADO") ? ObtieneIndiceImagen(QStringLiteral("Aprobado")) : propia;
    // A pending NP without a preparation date is dropped by returning no value, which the caller
    // must skip. One with a date gets the "Aprobado" icon whatever its APROBADO flag says.
    if (Es(t, {"NP"}) && s.pendiente && Es(Texto(rs, "TC").trimmed(), {"NP"})) {
        if (rs.Value(QStringLiteral("FechaPreparacion")).isNull())
            return std::nullopt;
        f.imagen = ObtieneIndiceImagen(QStringLiteral("Aprobado"));
    }
    const QString grabacion = Texto(rs, "FechaHora_Grabacion");
    f.texto = grabacion.trimmed().isEmpty() ? Texto(rs, "Fecha") : grabacion;
    // The ID cell has a different source by type: IdComplemento for OT and FC, IdPalm for NP, and
    // blank for the rest.
    const QString id = Es(t, {"OT", "FC"}) ? Texto(rs, "IdComplemento") : Es(t, {"NP"}) ? Texto(rs, "IdPalm") : QString();
    const QString referencia = Es(t, {"NP", "RM"}) ? Texto(rs, "Observaciones") : QString();
    f.subitems = {Texto(rs, "IdComprobante"), id, Texto(rs, "Nombre"), referencia, Texto(rs, "Importe")};
    return f;
}

}  // namespace lookup
