// The voucher-control page for a fixture period, section by section: the
// list with its links and highlights, the application and line columns, the
// settlement totals and the summary; the filter text as a table.
#include "startup/startup_fixture.h"

#include "pages/controlcptes.h"
#include "platform/lib/funcionesgenerales.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using pages::clsCtrolCptesHotel;
using pages::FiltrosControl;

// Stores one fixed set of vouchers for each test and offers helpers that write the page to a file,
// read it back as lines and pick out rows. The expected orders and totals in the tests rest on the
// rows inserted in SetUp, so changing one of them means working out those figures again.
class PaginaControl : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure())
            return;
        // With two decimals, the 100.004 stored below is shown as 100.00.
        startup::ctx().gCantidadDecimales = "2";
        // The code is written six characters wide here and four wide in the vouchers; the waiter's
        // name expected in the list shows that the two still match.
        Ejecuta("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('     7', 'Marta Mozo')");
        // A sale on account (late in the day), a ticket collected the same
        // day, a ticket-invoice collected the next day, a pro-forma, a credit
        // note that applies nothing, a receipt given back by a credit note,
        // an annulled voucher and one whose annulled flag is unknown.
        Cpte("FC", "000100000001A", "2026-03-15 18:30:00", "1001", "Ana <b>Lopez</b>", "100.004", "0");
        Cpte("TK", "000100000002B", "2026-03-15 00:00:00", "1002", "Bruno", "50", "0");
        Cpte("CB", "000100000003X", "2026-03-15 00:00:00", "1002", "Bruno", "50", "0");
        Cpte("TKFC", "000100000004B", "2026-03-15 00:00:00", "1003", "Carla", "80", "NULL");
        Cpte("FP", "999900000006X", "2026-03-15 00:00:00", "1004", "Dario", "30", "0");
        Cpte("NC", "000100000007A", "2026-03-15 00:00:00", "1005", "Elsa", "20", "0");
        Cpte("CBCT", "000100000008X", "2026-03-15 00:00:00", "1006", "Fede", "12", "0");
        Cpte("FC", "000100000009A", "2026-03-15 00:00:00", "1007", "Anulada", "999", "1");
        Cpte("CBCT", "000100000010X", "2026-03-16 00:00:00", "1003", "Carla", "80", "0");
        // The receipt comes first, then the voucher it pays. Here the receipt and the ticket share
        // a day, which is what makes the ticket a cash sale.
        Aplica("CB", "000100000003X", "TK", "000100000002B", "50");
        Aplica("CBCT", "000100000010X", "TKFC", "000100000004B", "80");
        // This credit note exists only as an application: it has no voucher row, so it never
        // appears as a row of its own in the list.
        Aplica("NC", "000100000011A", "CBCT", "000100000008X", "12");
        Asiento("TK", "000100000002B", "2026-03-15 10:00:00");
        Asiento("CB", "000100000003X", "2026-03-15 11:00:00");   // a time of day: still the same day
        Asiento("CBCT", "000100000010X", "2026-03-16 00:00:00");
        // The two lines of the ticket, 50 and 0, add up to its 50. No other voucher here has
        // lines, so the column test can tell repeated rows from empty cells.
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
                "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, ALICIVA) VALUES "
                "('TK', '000100000002B', 0, 1, 'BAR001', 'Cafe', 'UN', 2, 25, 50, 21)");
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
                "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, ALICIVA) VALUES "
                "('TK', '000100000002B', 0, 2, 'BAR002', 'Te', 'UN', 1, 0, 0, 21)");
        ruta = temporal.path() + "/Truf_CtrolCptes.htm";
    }

    // The id is 13 characters: four of branch, eight of number, one letter, so "000100000001A"
    // splits into 0001, 00000001 and A. The amount and the annulled flag go into the SQL without
    // quotes, which lets "NULL" store a real null.
    void Cpte(const char* tc, const char* id, const char* fecha, const char* cuenta, const char* nombre,
              const char* importe, const char* anulada)
    {
        const QString i = QString::fromLatin1(id);
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
                               "CUENTA, NOMBRE, IMPORTE, IDVENDEDOR, TRANSPORTE, UNEGOCIO, USUARIO, ANULADA) VALUES ('%1', "
                               "'%2', 0, '%3', '%4', '%5', '%6', '%7', '%8', %9, '   7', '101', '   1', 'admin', %10)")
                    .arg(tc, i, i.left(4), i.mid(4, 8), i.right(1), fecha, cuenta, nombre, importe, anulada));
    }
    void Aplica(const char* tc, const char* id, const char* tco, const char* ido, const char* importe)
    {
        const QString a = QString::fromLatin1(id), o = QString::fromLatin1(ido);
        // The first arg call fills %1 to %9 and the second fills %10 and %11. The second one scans
        // the text already filled in, so no value of the first group may hold a percent sign
        // followed by a digit.
        Ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, "
                               "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES "
                               "('%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8', '%9', '%10', %11)")
                    .arg(tc, a.left(4), a.mid(4, 8), a.right(1), a, tco, o.left(4), o.mid(4, 8), o.right(1))
                    .arg(o, importe));
    }
    // Only the key and the date are stored, with no account or amount: these entries give the
    // vouchers a booking date.
    void Asiento(const char* tc, const char* id, const char* fecha)
    {
        const QString a = QString::fromLatin1(id);
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA) VALUES ('%1', '%2', '%3', "
                               "'%4', '%5')")
                    .arg(fecha, tc, a.left(4), a.mid(4, 8), a.right(1)));
    }

    // Writes the page and returns its lines without the blank ones, so the fixed positions used by
    // the tests count non-empty lines only. The bytes are read as Latin-1, which the accented
    // caption "Acción" depends on. A page that cannot be written or opened is reported, but the
    // test goes on with what was read.
    QStringList Pagina(const FiltrosControl& f, bool encolumnar = false)
    {
        clsCtrolCptesHotel w;
        w.Encolumnar = [encolumnar] { return encolumnar; };
        EXPECT_TRUE(w.writeHTML(ruta, "Control de Comprobantes", f));
        QFile file(ruta);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray b = file.readAll();
        EXPECT_TRUE(b.endsWith("</body></html>\r\n"));
        return QString::fromLatin1(b).split("\r\n", Qt::SkipEmptyParts);
    }
    static FiltrosControl Dia()
    {
        // A range of a single day, with the unit typed as "1" while the vouchers store "   1".
        FiltrosControl f;
        f.Fecha_Desde = f.Fecha_Hasta = "15/03/2026";
        f.Unegs = "1";
        return f;
    }
    // The voucher rows: lines that begin a row with a voucher cell.
    static QStringList Filas(const QStringList& lineas)
    {
        QStringList r;
        // The prefix leaves the class name open on purpose: it takes in both TableRow, the
        // highlighted rows, and TableRow2, the plain ones.
        for (const QString& l : lineas)
            if (l.startsWith("<TD CLASS=TableRow") && l.contains("_TCorigen_"))
                r << l;
        return r;
    }
    static QString Fila(const QStringList& lineas, const QString& id)
    {
        // Returns the first match only; with line detail on, a voucher can take several rows.
        for (const QString& l : Filas(lineas))
            if (l.contains(">" + id + "</A>"))
                return l;
        // A text that names the missing id makes a failed check readable. It also satisfies a
        // check that something is absent, so such a check needs a positive one on the same row
        // beside it.
        return "<sin fila " + id + ">";
    }
    static QStringList Resumen(const QStringList& lineas)
    {
        // The search by regular expression has to match a whole line, hence the wildcards at both
        // ends. The heading line and the six after it are skipped, so the result starts at the
        // first sum; without a heading the list is empty.
        const qsizetype i = lineas.indexOf(QRegularExpression(".*RESUMEN POR UNIDAD DE NEGOCIO.*"));
        return i < 0 ? QStringList() : lineas.mid(i + 7);
    }
    QString ruta;
};

TEST_P(PaginaControl, CabeceraListaYEnlaces)
{
    const QStringList p = Pagina(Dia());
    // Fatal, because the fixed positions read below go up to 18.
    ASSERT_GE(p.size(), 20);
    EXPECT_TRUE(p[0].startsWith("<HTML><HEAD>"));
    EXPECT_TRUE(p[0].contains("<TITLE> Qelv</TITLE>"));
    EXPECT_EQ(p[1], "<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >"
                    "Control de Comprobantes</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
    EXPECT_EQ(p[4], "<TD CLASS=TableCaption> Fecha </TD>");
    EXPECT_EQ(p[9], "<TD CLASS=TableCaption align=right> Importe </TD>");
    EXPECT_EQ(p[17], "<TD CLASS=TableCaption> Acción </TD>");
    EXPECT_EQ(p[18], "</TR>");

    // Order: date, type, id; the annulled one is left out, the unknown flag
    // is listed; the payments excluded.
    QStringList orden;
    // The text after the first marker starts with the 13 characters of the id.
    for (const QString& l : Filas(p))
        orden << l.section("_CpteOrigen_", 1, 1).left(13);
    // The invoice comes last because its 18:30 is later than the midnight of the others, so the
    // time of day counts in the sort before the type does.
    EXPECT_EQ(orden, (QStringList{"000100000003X", "000100000008X", "999900000006X", "000100000007A", "000100000002B",
                                  "000100000004B", "000100000001A"}));

    // A sale on account is highlighted; the stored name is text, never markup.
    const QString fc = Fila(p, "000100000001A");
    // The class TableRow, without the 2, is what marks a highlighted row.
    EXPECT_TRUE(fc.startsWith("<TD CLASS=TableRow>15/03/2026 18:30:00</TD><TD CLASS=TableRow><B><A "
                              "HREF=\"_TCorigen_FC_CpteOrigen_000100000001A\">FC</A></B></TD>"))
        << fc.toStdString();
    EXPECT_TRUE(fc.contains("<TD CLASS=TableRow>Ana &lt;b&gt;Lopez&lt;/b&gt;</TD>"));
    EXPECT_FALSE(fc.contains("<b>"));
    // Either decimal separator is accepted, as it depends on the locale the test runs under.
    EXPECT_TRUE(fc.contains("<TD CLASS=TableRow align=right> 100.00</TD>") || fc.contains("align=right> 100,00</TD>"));
    EXPECT_TRUE(fc.contains("<TD CLASS=TableRow>Marta Mozo </TD>"));
    EXPECT_TRUE(fc.endsWith(" <TD CLASS=TableRow2><B><A HREF=\"ACCION_FC_CpteOrigen_000100000001A\"></A></B></TD></TR>"));

    // Collected the same day: not highlighted; a receipt's link reads "Modificar".
    EXPECT_TRUE(Fila(p, "000100000002B").startsWith("<TD CLASS=TableRow2>"));
    // The entries are an hour apart, 10:00 for the ticket and 11:00 for the receipt, so the
    // comparison has to go by date and not by time.
    EXPECT_TRUE(Fila(p, "000100000003X").startsWith("<TD CLASS=TableRow2>"));
    EXPECT_TRUE(Fila(p, "000100000003X").contains("HREF=\"ACCION_CB_CpteOrigen_000100000003X\">Modificar</A>"));
    // Collected on a later date: highlighted.
    EXPECT_TRUE(Fila(p, "000100000004B").startsWith("<TD CLASS=TableRow>"));
    // A credit note that applies nothing is highlighted.
    EXPECT_TRUE(Fila(p, "000100000007A").startsWith("<TD CLASS=TableRow>"));
    // A pro-forma invoice gets the three conversion links.
    EXPECT_TRUE(Fila(p, "999900000006X").endsWith(
        " <TD CLASS=TableRow2>Convertir<br><B><A HREF=\"ACCIONTK_FP_CpteOrigen_999900000006X\">TK</A></B> / <B><A "
        "HREF=\"ACCIONTKFC_FP_CpteOrigen_999900000006X\">TKFC</A></B> / <B><A "
        "HREF=\"ACCIONFC_FP_CpteOrigen_999900000006X\">FC</A></B></TD></TR>"));
}

// The room column shows a room by the number on its door; a code that is
// no room (a bar table) stays as stored.
TEST_P(PaginaControl, LaHabitacionPorSuNumero)
{
    // The room is stored with the code "   5" and the voucher below with "5"; they have to match
    // in spite of the padding. The other vouchers keep 101, which is the code of no room here.
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) VALUES ('   5', '105', "
            "'L', '   1', 1)");
    Ejecuta("UPDATE V_MV_CPTE SET TRANSPORTE = '5' WHERE IDCOMPROBANTE = '000100000002B'");
    const QStringList p = Pagina(Dia());
    EXPECT_TRUE(Fila(p, "000100000002B").contains(">105 </TD>")) << Fila(p, "000100000002B").toStdString();
    EXPECT_FALSE(Fila(p, "000100000002B").contains(">5 </TD>"));
    EXPECT_TRUE(Fila(p, "000100000003X").contains(">101 </TD>"));
}

TEST_P(PaginaControl, TotalesYResumen)
{
    const QStringList r = Resumen(Pagina(Dia()));
    // Turns decimal commas into points so that one expected text serves both locales; the expected
    // lines therefore hold no comma.
    auto sinSeparador = [](QString s) { return s.replace(',', '.'); };
    QStringList texto;
    for (const QString& l : r)
        texto << sinSeparador(l);
    // Sums per unit and type (receipts left out; the unknown annulled flag counted
    // as in the list), then the non-zero totals; cash sales equal their
    // same-day collections, so no difference row.
    EXPECT_EQ(texto, (QStringList{
        "<TR>", "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>FC</TD><TD CLASS=TableRow2 align=right> 100.00</TD></TR>",
        "<TR>", "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>FP</TD><TD CLASS=TableRow2 align=right> 30.00</TD></TR>",
        "<TR>", "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>NC</TD><TD CLASS=TableRow2 align=right> 20.00</TD></TR>",
        "<TR>", "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>TK</TD><TD CLASS=TableRow2 align=right> 50.00</TD></TR>",
        "<TR>", "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>TKFC</TD><TD CLASS=TableRow2 align=right> 80.00</TD></TR>",
        "<TR></TD></TD></TD> </TR>",
        "<TR><TD CLASS=TableRow>Total Venta en Cta.Cte. </TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
        "210.00</TD></TR>",
        "<TR><TD CLASS=TableRow>Total Ventas Contado</TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
        "50.00</TD></TR>",
        "<TR><TD CLASS=TableRow>Total Cobranzas </TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
        "50.00</TD></TR>",
        "<TR><TD CLASS=TableRow>Total Devolucion Cobranzas por NC</TD><TD CLASS=TableRow></TD><TD CLASS=TableRow "
        "align=right> 12.00</TD></TR>",
        "</TABLE>", "</body></html>"}));
}

TEST_P(PaginaControl, AplicacionYLineas)
{
    FiltrosControl f = Dia();
    f.ConDetalle = true;
    // Both options are on: the flag passed here adds the application columns, and ConDetalle adds
    // the voucher lines.
    const QStringList p = Pagina(f, true);
    EXPECT_TRUE(p.contains("<TD CLASS=TableCaption> Comprobante </TD>"));
    EXPECT_TRUE(p.contains("<TD CLASS=TableCaption> Alic.Iva </TD>"));
    // The ticket shows the receipt that collected it, and one row per line.
    QStringList tk;
    // The voucher's cells are repeated for each of its lines, so two stored lines give two rows
    // with the same link.
    for (const QString& l : p)
        if (l.contains("_CpteOrigen_000100000002B"))
            tk << l;
    // Fatal, since tk[1] is read below.
    ASSERT_EQ(tk.size(), 2);
    EXPECT_TRUE(tk[0].contains("</TD><TD CLASS=TableRow2>CB</TD><TD CLASS=TableRow2>000100000003X </TD>"));
    EXPECT_TRUE(tk[0].contains("<TD CLASS=TableRow2>BAR001</TD><TD CLASS=TableRow2>Cafe</TD>"));
    EXPECT_TRUE(tk[1].contains("<TD CLASS=TableRow2>BAR002</TD><TD CLASS=TableRow2>Te</TD>"));
    // The receipt given back by a credit note shows that note; the credit
    // note without application has three cells fewer and seven empty line cells.
    EXPECT_TRUE(Fila(p, "000100000008X").contains("<TD CLASS=TableRow2>NC</TD><TD CLASS=TableRow2>000100000011A </TD>"));
    const QString nc = Fila(p, "000100000007A");
    EXPECT_TRUE(nc.endsWith("</B></TD> " + QString("<TD CLASS=TableRow2></TD>").repeated(7) + "</TR>"));
}

TEST_P(PaginaControl, FiltrosConValoresHostilesYSeleccionVacia)
{
    FiltrosControl f = Dia();
    // The quote must not break the statement, and the final asterisk asks for names that begin
    // with the text. No stored name does, so the selection is empty.
    f.NombreLike = "O'Brien*";
    const QStringList p = Pagina(f);
    EXPECT_TRUE(Filas(p).isEmpty());
    // An empty selection: no voucher table end, the summary at once, no totals.
    const qsizetype i = p.indexOf("</TR>");
    ASSERT_GT(i, 0);
    EXPECT_EQ(p[i + 1], "<br>");
    EXPECT_EQ(Resumen(p), (QStringList{"</TABLE>", "</body></html>"}));
}

INSTANTIATE_TEST_SUITE_P(Motores, PaginaControl, ::testing::ValuesIn(testsupport::Engines()));

// Works on the text of the condition alone, without a database, so it runs once and not per
// engine. The comparison is exact, blanks included: a changed space fails a case even where the
// SQL means the same.
TEST(FiltroControl, CondicionesPorFiltro)
{
    using F = pages::FiltrosControl;
    // Payment types are left out unless another type is asked for: "FC" replaces this text with
    // its own condition, while asking for "PG" keeps it, with one more blank.
    const QString exclusion =
        "  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP' AND V_MV_CPTE.tc<>'PE'";
    const QString anulada = " AND   ( V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL)";
    struct Caso { std::function<void(F&)> pon; QString esperado; };
    // A numeric branch or number is filled with zeros, "2" to "0002" and "25" to "00000025"; "x'"
    // stays as typed with its quote doubled. Unit and waiter are aligned to four characters, and
    // the table is trimmed. The last date becomes "before the next day", so 16/03 gives < 17/03
    // and takes in vouchers stored late on the 16th.
    const Caso casos[] = {
        {[](F&) {}, " WHERE " + exclusion + anulada},
        {[](F& f) { f.Tc_Origen = "PG"; }, " WHERE " + exclusion + " " + anulada},
        {[](F& f) { f.Tc_Origen = "FC"; }, " WHERE   V_MV_CPTE.tc='FC'" + anulada},
        {[](F& f) { f.NombreLike = "JUAN*"; }, " WHERE   nombre like 'JUAN%' AND " + exclusion + anulada},
        {[](F& f) { f.NombreLike = "JUAN"; }, " WHERE   nombre = 'JUAN' AND " + exclusion + anulada},
        {[](F& f) { f.Usuario = "o'neil"; }, " WHERE " + exclusion + " AND   USUARIO = 'o''neil'" + anulada},
        {[](F& f) { f.Suc_Origen = "2"; }, " WHERE " + exclusion + " AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='0002'" + anulada},
        {[](F& f) { f.Numero_Origen = "25"; },
         " WHERE " + exclusion + " AND  substring(V_MV_CPTE.IDCOMPROBANTE,5,8)='00000025'" + anulada},
        {[](F& f) { f.Suc_Origen = "x'"; }, " WHERE " + exclusion + " AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='x'''" + anulada},
        {[](F& f) { f.Unegs = "1"; f.Mozo = "7"; f.Mesa = " 101 "; },
         " WHERE " + exclusion + " AND   V_MV_CPTE.UNEGOCIO='   1' AND   V_MV_CPTE.transporte='101' AND "
         "  V_MV_CPTE.IdVendedor='   7'" + anulada},
        {[](F& f) { f.Cuenta_Desde = "1"; f.Cuenta_Hasta = "2'"; },
         " WHERE   CUENTA>='1' AND   CUENTA<='2''' AND " + exclusion + anulada},
        {[](F& f) { f.Fecha_Desde = "15/03/2026"; f.Fecha_Hasta = "16/03/2026"; },
         " WHERE  FECHA>=" + platform::lib::FuncionesGenerales::FechaSQL(QDate(2026, 3, 15)) + " AND   FECHA<"
             + platform::lib::FuncionesGenerales::FechaSQL(QDate(2026, 3, 17)) + " AND " + exclusion + anulada},
    };
    for (const Caso& c : casos) {
        // A new filter per case, so that no field set by one case reaches the next.
        F f;
        c.pon(f);
        EXPECT_EQ(clsCtrolCptesHotel::FiltroSQL(f), c.esperado);
    }
}

}  // namespace
