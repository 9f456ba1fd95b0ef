/*
 * Builds two HTML list pages, one of pending entries read from mv_asientos and one of sales
 * vouchers read from V_MV_CPTE. For each list a filter function turns the operator's filters into
 * a WHERE text, and writeHTML puts it into a query and writes one table row per record. The page
 * text goes out in order through the ArchivoPagina that EscribePagina hands to a callback: head,
 * title, caption row, data rows, closing tags. A flag named ok carries the first failed write
 * forward, so later writes are skipped and the callback returns false. FiltroComprobantes stands
 * apart from the classes, and its second argument selects a variant that also leaves out PE
 * vouchers.
 */
#include "pages/escritorhtml.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "pages/enlaces.h"
#include "platform/lib/funcionesgenerales.h"

#include <QRegularExpression>

#undef EOF

namespace pages {

namespace {

QString TxtListas(const QVariant& v) { return Texto(platform::lib::FuncionesGenerales::ValorTexto(v)); }

// The text goes into the cell as it stands, without passing through Texto, so callers give fixed
// captions and not data.
QString Caption(const char* texto)
{
    return QStringLiteral("<TD CLASS=TableCaption>") + QString::fromUtf8(texto) + QStringLiteral("</TD>");
}

}  // namespace

// ---------------------------------------------------------------- pending entries

QString clsCtrlCptesHTM::FiltroSQL(const FiltrosLista& f)
{
    using database::Literal;
    // This base condition is present whatever the filters hold, so each optional condition below
    // can simply start with AND.
    QString w = QStringLiteral(" where mv_asientos.tc='NCPE' AND mv_asientos.SECUENCIA=1 and (conciliado = 0)");
    if (!f.Fecha_Desde.isEmpty())
        w += QStringLiteral(" AND ") + CondicionDesde(QStringLiteral("mv_asientos.FECHA"), f.Fecha_Desde);
    if (!f.Fecha_Hasta.isEmpty())
        w += QStringLiteral(" AND ") + CondicionHasta(QStringLiteral("mv_asientos.FECHA"), f.Fecha_Hasta);
    // The range counts only when a lower account is given. With no upper account, a row of fifteen
    // nines takes its place as the top of the range.
    if (!f.Cuenta_Desde.isEmpty()) {
        const QString desde = Literal(f.Cuenta_Desde);
        const QString hasta = Literal(f.Cuenta_Hasta.isEmpty() ? QStringLiteral("999999999999999") : f.Cuenta_Hasta);
        // An entry passes when either its cabCUENTA or its CUENTA lies in the range. The outer
        // parentheses keep the OR inside this condition; without them it would bypass the other
        // filters joined by AND.
        w += QStringLiteral(" AND ((mv_asientos.cabCUENTA>=") + desde + QStringLiteral(" AND mv_asientos.cabCUENTA<=")
            + hasta + QStringLiteral(") OR (mv_asientos.CUENTA>=") + desde + QStringLiteral(" AND mv_asientos.CUENTA<=")
            + hasta + QStringLiteral("))");
    }
    // mid(1) drops the first character of what CondicionTexto returns, and the AND before it has
    // no trailing space. The joined SQL therefore depends on the exact leading characters of that
    // function's result.
    if (!f.NombreLike.isEmpty())
        w += QStringLiteral(" AND") + CondicionTexto(QStringLiteral("mv_asientos.cabnombre"), f.NombreLike).mid(1);
    if (!f.Tc_Origen.isEmpty())
        w += QStringLiteral(" AND  mv_asientos.tc_origen=") + Literal(f.Tc_Origen);
    // cpte_origen is read by fixed positions: 1 to 4 for Suc_Origen, 5 to 12 for Numero_Origen and
    // 13 for Letra_Origen. For 000100001234A the parts are 0001, 00001234 and A. The filter values
    // are compared as given, with no zero filling here.
    if (!f.Suc_Origen.isEmpty())
        w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,1,4)=") + Literal(f.Suc_Origen);
    if (!f.Numero_Origen.isEmpty())
        w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,5,8)=") + Literal(f.Numero_Origen);
    if (!f.Letra_Origen.isEmpty())
        w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,13,1)=") + Literal(f.Letra_Origen);
    if (!f.Estados.isEmpty()) {
        // States are numbers: anything else selects nothing.
        static const QRegularExpression numero(QStringLiteral("^-?[0-9]+$"));
        QStringList partes;
        // The number goes into the SQL without quotes, which is why it must match the pattern
        // first. The states "1" and "x" give estado=1 OR estado=NULL, and in standard SQL a
        // comparison with NULL is never true, so the second part adds no rows.
        for (const QString& e : f.Estados)
            partes << QStringLiteral(" mv_asientos.estado=")
                    + (numero.match(e.trimmed()).hasMatch() ? e.trimmed() : QStringLiteral("NULL"));
        // The parentheses hold the ORed states together as one condition of the AND chain.
        w += QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return w;
}

bool clsCtrlCptesHTM::writeHTML(const QString& archivo, const QString& Titulo, const FiltrosLista& f) const
{
    // Returning false from the callback reports that the page could not be completed. The caption
    // row is written before the query is opened.
    return EscribePagina(archivo, [&](ArchivoPagina& p) {
        bool ok = p.Linea(getCabeceraHTML(QStringLiteral("Qelv"), false)) && p.Linea(LineaTitulo(Titulo))
            && p.Linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>")) && p.Linea(QStringLiteral("<TR> "));
        // Testing ok first means that nothing more is written once a line has failed.
        for (const char* c : {" Fecha ", " Tc Orig ", " Numero Orig ", " Cuenta ", " Nombre "})
            ok = ok && p.Linea(Caption(c));
        ok = ok && p.Linea(QStringLiteral("<TD CLASS=TableCaption align=right> Importe </TD>"));
        // The two blank captions head the columns of the Cambiar Estado and Modificar links.
        // Together with the six captions before this group they make eleven columns, the same
        // number as the cells built for each record below.
        for (const char* c : {" Cpte ", " Numero ", " Estado ", "  ", "  "})
            ok = ok && p.Linea(Caption(c));
        ok = ok && p.Linea(QStringLiteral("</TR>"));
        if (!ok)
            return false;
        adodb::Recordset rs;
        // ISNULL turns a missing state into 0, so the state cell and the two action links carry a
        // number. The newest dates come first, and ID settles the order within one date.
        gDB().AbrirRecordset(QStringLiteral("Select fecha,tc_origen,Cpte_Origen,cabcuenta,cabnombre, importe, tc,sucursal,"
                                            "numero,letra, ISNULL(Estado,0)AS ESTADO from mv_Asientos ")
                                 + FiltroSQL(f) + QStringLiteral(" order by FECHA desc, ID"),
                             rs);
        // Success is judged by the state of the recordset after the call, and an unopened one ends
        // the page here.
        if (rs.State() != adodb::adStateOpen)
            return false;
        bool hay = false;
        for (; ok && !rs.EOF(); rs.MoveNext()) {
            hay = true;
            auto v = [&](const char* c) { return platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(c))); };
            const QString tc = v("tc").trimmed(), suc = v("sucursal"), num = v("numero"), letra = v("letra");
            const QString tco = v("tc_origen").trimmed(), cpte = v("Cpte_Origen"), cab = v("cabcuenta");
            const QString estado = v("ESTADO");
            // This key is shared by both action links of the row. Its fields are told apart only
            // by the _NAME_ markers between them, so changing a marker or the order changes what a
            // reader of the link has to split.
            const QString clave = EnlaceVoucher(tc, suc, num, letra) + QStringLiteral("_TIPOORIGEN_") + tco
                + QStringLiteral("_CPTE-ORIGEN_") + cpte + QStringLiteral("_Cabcuenta_") + cab.trimmed()
                + QStringLiteral("_CabNombre_") + v("cabnombre").trimmed();
            const QString td = QStringLiteral("<TD CLASS=TableRow>");
            QString fila = td + Texto(v("fecha")) + QStringLiteral("</TD>");
            fila += td + Texto(tco) + QStringLiteral("</TD>");
            // The link carries the origin type and number plus the account, while the operator
            // sees only the origin number.
            fila += td + Ancla(EnlaceOrigen(kTCorigen, tco, cpte) + QStringLiteral("_Cuenta_") + cab.trimmed(), cpte)
                + QStringLiteral("</TD>");
            fila += td + Texto(cab) + QStringLiteral("</TD>");
            fila += td + Texto(v("cabnombre")) + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow align=right> ") + Texto(v("importe")) + QStringLiteral("</TD>");
            fila += td + Texto(tc) + QStringLiteral("</TD>");
            // The visible text joins the three parts, so 0001, 00001234 and A show as
            // 0001-00001234 A. The link itself gets them as separate arguments.
            fila += td + Ancla(EnlaceAsiento(tc, suc, num, letra) + QStringLiteral("_Cuenta_") + cab.trimmed(),
                               suc + QLatin1Char('-') + num + QLatin1Char(' ') + letra)
                + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow> ") + Texto(estado) + QStringLiteral("</TD>");
            // The state comes straight after the action marker and before the shared key, so a
            // record in state 0 starts with _CambioEstado_0. The whole text passes through Href
            // because the literal puts no quotes round the attribute value.
            fila += td + QStringLiteral("<A HREF=") + Href(QStringLiteral("_CambioEstado_") + estado + clave)
                + QStringLiteral("><font color=white><U><B>Cambiar Estado</B></U></font></A></TD>");
            fila += td + QStringLiteral("<A HREF=") + Href(QStringLiteral("_Modificar_") + estado + clave)
                + QStringLiteral("><font color=white><U><B>Modificar</B></U></font></A></TD>");
            // A failed write clears ok, which ends the loop before the next record is read.
            ok = p.Linea(QStringLiteral("<TR>")) && p.Linea(fila + QStringLiteral("</TR>"));
        }
        // The loop ends by its condition and not by a return, so the recordset is closed after a
        // failed write as well.
        gDB().CierraRecordset(rs);
        if (ok && hay)
            ok = p.Linea(QStringLiteral("</TABLE>"));
        return ok && p.Linea(QStringLiteral("</body></html>"));
    });
}

// ---------------------------------------------------------------- sales vouchers

QString FiltroComprobantes(const FiltrosPagina& f, bool sinPendientes)
{
    using database::Literal;
    // Unlike the pending entries filter this one starts empty, so the first condition has to bring
    // the WHERE itself.
    QString filtro;
    // Puts WHERE before the first condition and AND before each later one. With only a type filter
    // of FC the result is a single WHERE with one comparison.
    auto agrega = [&](const QString& c) {
        filtro += (filtro.trimmed().isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + c;
    };
    if (!f.Fecha_Desde.isEmpty())
        agrega(CondicionDesde(QStringLiteral(" FECHA"), f.Fecha_Desde));
    if (!f.Fecha_Hasta.isEmpty())
        agrega(CondicionHasta(QStringLiteral("  FECHA"), f.Fecha_Hasta));
    // The two account limits are independent here, so either one can be given alone.
    if (!f.Cuenta_Desde.isEmpty())
        agrega(QStringLiteral("  CUENTA>=") + Literal(f.Cuenta_Desde));
    if (!f.Cuenta_Hasta.isEmpty())
        agrega(QStringLiteral("  CUENTA<=") + Literal(f.Cuenta_Hasta));
    if (!f.NombreLike.isEmpty())
        agrega(CondicionTexto(QStringLiteral("nombre"), f.NombreLike));
    // Used when no type is asked for, and also when the type asked for is one of these three.
    // Asking for PG therefore lists the other types and not the PG vouchers.
    QString exclusion = QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'");
    if (sinPendientes)
        exclusion += QStringLiteral(" AND V_MV_CPTE.tc<>'PE'");
    // The case of the letters matters only in the variant that keeps PE. There "pg" is not
    // recognised as one of the three codes and is compared as an ordinary type; in the other
    // variant it counts as PG.
    const Qt::CaseSensitivity cs = sinPendientes ? Qt::CaseInsensitive : Qt::CaseSensitive;
    bool pago = false;
    for (const char* t : {"PG", "OPG", "PGFP"})
        pago = pago || f.Tc_Origen.compare(QLatin1String(t), cs) == 0;
    // Each of the three branches adds one condition, so the returned filter is never empty.
    if (f.Tc_Origen.isEmpty())
        agrega(exclusion);
    else if (pago)
        agrega(sinPendientes ? exclusion + QLatin1Char(' ') : exclusion);
    else
        agrega(QStringLiteral("  V_MV_CPTE.tc=") + Literal(f.Tc_Origen));
    // IDCOMPROBANTE is cut at the same positions as cpte_origen above, but here the branch and the
    // number first pass through Ceros with widths 4 and 8, the lengths of the two substrings.
    if (!f.Suc_Origen.isEmpty())
        agrega(QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,1,4)=") + Literal(platform::lib::FuncionesGenerales::Ceros(f.Suc_Origen, 4)));
    if (!f.Numero_Origen.isEmpty())
        agrega(QStringLiteral(" substring(V_MV_CPTE.IDCOMPROBANTE,5,8)=") + Literal(platform::lib::FuncionesGenerales::Ceros(f.Numero_Origen, 8)));
    if (!f.Letra_Origen.isEmpty())
        agrega(QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,13,1)=") + Literal(f.Letra_Origen));
    if (!f.Usuario.isEmpty())
        agrega(CondicionTexto(QStringLiteral("USUARIO"), f.Usuario));
    return filtro;
}

// With false, a list without a type filter keeps the PE vouchers.
QString clsCtrolConsCptesVtas::FiltroSQL(const FiltrosLista& f) { return FiltroComprobantes(f, false); }

bool clsCtrolConsCptesVtas::writeHTML(const QString& archivo, const QString& Titulo, const FiltrosLista& f) const
{
    return EscribePagina(archivo, [&](ArchivoPagina& p) {
        bool ok = p.Linea(getCabeceraHTML(QStringLiteral("Qelv"), false)) && p.Linea(LineaTitulo(Titulo))
            && p.Linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>")) && p.Linea(QStringLiteral("<TR> "));
        for (const char* c : {" Fecha ", " Tc", " Numero", " Cuenta ", " Nombre "})
            ok = ok && p.Linea(Caption(c));
        ok = ok && p.Linea(QStringLiteral("<TD CLASS=TableCaption align=right> Importe </TD>"))
            && p.Linea(Caption(" Usuario "));
        // These seven captions must stay in step with the seven fields written per row under the
        // same ConDetalle test.
        if (f.ConDetalle)
            for (const char* c : {" Articulo ", " Descripcion ", " Unidad ", " Cantidad ", " Importe ", " Total ",
                                  " Alic.Iva "})
                ok = ok && p.Linea(Caption(c));
        ok = ok && p.Linea(QStringLiteral("</TR>"));
        if (!ok)
            return false;
        const QString filtro = FiltroSQL(f);
        // The same filter text serves both queries. Its FECHA, CUENTA, nombre and USUARIO are not
        // qualified, so they must stay unambiguous in the joined query too. The outer join keeps a
        // voucher that has no lines. GROUP BY names the selected columns without any aggregate, so
        // it acts like DISTINCT and rows equal in all of them come out once.
        const QString sql = !f.ConDetalle
            ? QStringLiteral("Select fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe, USUARIO from V_MV_CPTE ") + filtro
                + QStringLiteral("  GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe,USUARIO order by FECHA,tc,"
                                 "idcomprobante,cuenta,nombre,USUARIO desc")
            : QStringLiteral("Select fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe, USUARIO , "
                             "V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, "
                             "V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE AS IMPORTELINEA, "
                             "V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva   from V_MV_CPTE "
                             "LEFT OUTER JOIN V_MV_CpteInsumos ON V_MV_Cpte.TC = V_MV_CpteInsumos.TC AND "
                             "V_MV_Cpte.IDCOMPROBANTE = V_MV_CpteInsumos.IDCOMPROBANTE ")
                + filtro
                + QStringLiteral("  GROUP BY fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,"
                                 "USUARIO , V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, "
                                 "V_MV_CpteInsumos.IDUNIDAD, V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,"
                                 "V_MV_CpteInsumos.IMPORTE, V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva order by "
                                 "FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,cuenta,nombre,USUARIO desc, "
                                 "V_MV_CpteInsumos.IDARTICULO");
        adodb::Recordset rs;
        gDB().AbrirRecordset(sql, rs);
        if (rs.State() != adodb::adStateOpen)
            return false;
        bool hay = false;
        for (; ok && !rs.EOF(); rs.MoveNext()) {
            // Called once per record so that the window can go on handling events during a long
            // list. An unset Cede is skipped.
            if (Cede)
                Cede();
            hay = true;
            auto v = [&](const char* c) { return rs.Value(QString::fromLatin1(c)); };
            const QString tc = platform::lib::FuncionesGenerales::ValorTexto(v("TC")).trimmed();
            const QString id = platform::lib::FuncionesGenerales::ValorTexto(v("IDCOMPROBANTE"));
            // The type cell and the number cell both open the same voucher, so they share one
            // link.
            const QString abrir = EnlaceOrigen(kTCorigen, tc, id);
            const QString td = QStringLiteral("<TD CLASS=TableRow2>");
            QString fila = td + TxtListas(v("fecha")) + QStringLiteral("</TD>");
            fila += td + QStringLiteral("<B>") + Ancla(abrir, tc) + QStringLiteral("</B></TD>");
            fila += td + QStringLiteral("<B>") + Ancla(abrir, id) + QStringLiteral("</B></TD>");
            fila += td + TxtListas(v("cuenta")) + QStringLiteral("</TD>");
            fila += td + TxtListas(v("nombre")) + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow2 align=right> ") + TxtListas(v("importe")) + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow2> ") + TxtListas(v("USUARIO")) + QStringLiteral("</TD>");
            if (f.ConDetalle) {
                fila += QLatin1Char(' ');
                // IMPORTELINEA is the alias the detail query gives to the line's amount, which
                // keeps it apart from the voucher's own importe shown earlier in the row. COSTO is
                // selected but not shown.
                for (const char* c : {"IDARTICULO", "DESCRIPCION", "IDUNIDAD", "CANTIDAD", "IMPORTELINEA", "TOTAL", "AlicIva"})
                    fila += td + TxtListas(v(c)) + QStringLiteral("</TD>");
            }
            ok = p.Linea(QStringLiteral("<TR>")) && p.Linea(fila + QStringLiteral("</TR>"));
        }
        // Reached after a failed write too, since such a failure only ends the loop.
        gDB().CierraRecordset(rs);
        if (ok && hay)
            ok = p.Linea(QStringLiteral("</TABLE>"));
        return ok && p.Linea(QStringLiteral("</body></html>"));
    });
}

}  // namespace pages
