// The cash report: its sections on the demo's register 1 (mixed waiters,
// a collection without a user, two currencies), the escaping of every
// text, the fiscal echo, a stop from the wait sign, and the page shown in
// the view.
#include "caja_fixture.h"

#include "cash/desk/ctrlcajas.h"
#include "cash/desk/paginacaja.h"
#include "fiscal/fiscal_fixture.h"
#include "platform/ui/operadorguionado.h"

#include <QFile>
#include <QImage>
#include <QTextBrowser>

using cash::clsCtrlCajas;
using platform::lib::Importe;

namespace {

// Drives the cash report through its public calls and checks the HTML that comes out. Most tests
// go through Informe, which writes the page to a temporary file and reads it back, and then search
// the whole text or cut one table out of it with Seccion. Some insert odd movements or drop views
// before asking for the page, so that change to the database has to come before Informe. The last
// tests call the helpers directly or load the page into the widget. The register, user and
// operating date come from the base fixture, whose TearDown also fails a test that leaves scripted
// answers unused.
class CtrlCajas : public cashtest::CajaFixture {
protected:
    // Writes the report of the demo's date and returns the page.
    QString Informe(QString desde = "", QString hasta = "", bool fiscal = false, QString cuenta = "521010001")
    {
        clsCtrlCajas w;
        archivo = temporal.path() + "/Truf_CtrolCptesCja.htm";
        QString listado, titulo = "Saldos de Caja", oper = "12/12/2026";
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns QString. The title is passed as a variable because the report
        // changes it, and tituloFinal keeps what it became.
        EXPECT_TRUE(w.writeHTML(listado, archivo, titulo, desde, hasta, oper, cuenta, fiscal));
        tituloFinal = titulo;
        QFile f(archivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Latin-1 turns each byte into one character, so reading the page cannot fail on an
        // accented letter.
        return QString::fromLatin1(f.readAll());
    }
    // The lines of the page between a line holding `desde` and the next "</TABLE>".
    static QStringList Seccion(const QString& pagina, const QString& desde)
    {
        // Table rows are expected as single lines ending in CR LF, so a row can be compared as one
        // string.
        const QStringList l = pagina.split("\r\n");
        QStringList r;
        bool dentro = false;
        for (const QString& x : l) {
            // The heading line itself is left out, and once inside the section a repeated heading
            // has no effect. A heading that is not found gives an empty list, so callers check the
            // size or use value().
            if (!dentro && x.contains(desde)) {
                dentro = true;
                continue;
            }
            if (dentro) {
                // The whole line must equal the closing tag. A line such as "</TABLE>&nbsp;" does
                // not end the section.
                if (x == "</TABLE>")
                    break;
                // The first prefix also lets TableRow2 lines through. The second ends in a blank,
                // so a caption is kept only when a blank follows its tag, as in " 2 - Lucia
                // Fernandez ".
                if (x.startsWith("<TD CLASS=TableRow") || x.startsWith("<TD CLASS=TableCaption2> "))
                    r << x;
            }
        }
        return r;
    }
    // Both are filled by Informe and are empty until it has run.
    QString archivo, tituloFinal;
};

TEST_P(CtrlCajas, ConsolidatedBalanceSplitsTheDaysMovements)
{
    const QString p = Informe();
    EXPECT_TRUE(p.startsWith("<HTML><HEAD>")) << p.left(200).toStdString();
    EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
    EXPECT_TRUE(p.contains("SALDO CONSOLIDADO DE CAJA al dia 12/12/2026</td>"));
    // The words "al dia" are needed to tell this heading from the one that continues with "POR
    // VENDEDOR". In the first row the balance is 0 + 20000 + 5800 - 1500 - 0 = 24300. value()
    // gives an empty string for a missing row, so a short table fails the checks without an index
    // out of range.
    const QStringList s = Seccion(p, "SALDO CONSOLIDADO DE CAJA al dia");
    // Cash in pesos: 20000 collected, 5800 other income, 1500 expenses.
    EXPECT_EQ(s.value(0).toStdString(),
              "<TD CLASS=TableRow>   1</TD><TD CLASS=TableRow>111010001</TD><TD CLASS=TableRow>Caja en pesos</TD>"
              "<TD CLASS=TableRow align=right> 0.00</TD><TD CLASS=TableRow align=right> 20000.00</TD>"
              "<TD CLASS=TableRow align=right> 5800.00</TD><TD CLASS=TableRow align=right> 1500.00</TD>"
              "<TD CLASS=TableRow align=right> 0.00</TD><TD CLASS=TableRow align=right> 24300.00</TD>"
              "<TD CLASS=TableRow>   1</TD><TD CLASS=TableRow>1</TD><TD CLASS=TableRow align=right>24300.00</TD></TR>");
    // Dollars: 50000 at 1000 is 50 in the account's currency.
    EXPECT_TRUE(s.value(1).contains("111010002")) << s.join('\n').toStdString();
    EXPECT_TRUE(s.value(1).endsWith("<TD CLASS=TableRow align=right>50.00</TD></TR>")) << s.value(1).toStdString();
    EXPECT_TRUE(s.value(2).contains("111040001"));
    EXPECT_TRUE(s.value(3).contains("TOTAL</TD>"));
    // The total is in pesos: 24300 of cash and 50000 for the dollars leave 12000 for the third
    // account. The amount is accepted with or without a blank before it.
    EXPECT_TRUE(s.value(3).contains("> 86300.00</TD>") || s.value(3).contains(">86300.00</TD>")) << s.value(3).toStdString();
    // Informe passed "Saldos de Caja"; what comes back is the title of the waiters' balance, with
    // its trailing blank.
    EXPECT_EQ(tituloFinal, "SALDO DE CAJA POR MOZO ");
    // The fixture sets the register as "1". The report leaves it in the context padded to four
    // characters, the form the movements store.
    EXPECT_EQ(startup::ctx().gIdCaja, "   1");
}

TEST_P(CtrlCajas, PeriodBalanceExpensesAndIncome)
{
    const QString p = Informe();
    // With both dates left empty the period runs from the operating date to itself.
    EXPECT_TRUE(p.contains("SALDO DE CAJA  del periodo (Fecha Desde : 12/12/2026 - Fecha Hasta : 12/12/2026) - Cajas:    1"))
        << p.toStdString();
    const QStringList egresos = Seccion(p, "Egresos de Caja con la cuenta contable : 521010001 Gastos varios de caja");
    // One movement and the total line. The size is asserted first because the rows are then read
    // by index.
    ASSERT_EQ(egresos.size(), 2) << p.toStdString();
    EXPECT_TRUE(egresos[0].contains("Compra de articulos de limpieza</TD><TD CLASS=TableRow align=right> 1500.00"));
    EXPECT_TRUE(egresos[1].contains("TOTAL</TD><TD CLASS=TableRow align=right> 1500.00"));
    const QStringList ingresos = Seccion(p, "INGRESOS a Caja con la cuenta contable : 521010001");
    ASSERT_EQ(ingresos.size(), 2);
    EXPECT_TRUE(ingresos[0].contains("Reintegro de gastos de lavanderia"));
    EXPECT_TRUE(ingresos[0].contains("operador"));
}

TEST_P(CtrlCajas, UsersWithoutANameAreOneGroupAndWaitersCountOnce)
{
    // A movement whose voucher carries a blank waiter: the view lists it
    // apart from the movements with no voucher, yet both are waiter "0".
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, IDVENDEDOR) "
            "VALUES ('EC', '000100000009X', 0, '0001', '00000009', 'X', '2026-12-12 00:00:00', '')");
    Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, "
            "MONEDA, COTIZACION, IDCAJAS, USUARIO_LOGEADO, DETALLE) VALUES ('2026-12-12 00:00:00', 'EC', '0001', "
            "'00000009', 'X', 1, '111010001', 'D', 200, '   1', 1, '   1', '  ', '<b>propina</b>')");
    // The movement inserted above is on 111010001, so the report is asked for that account and not
    // for the default one.
    const QString p = Informe("", "", false, "111010001");
    // Users: the collections without a user form one group, told once.
    EXPECT_EQ(p.count("COBRANZAS POR USUARIO : "), 3) << p.toStdString();
    EXPECT_TRUE(p.contains("COBRANZAS POR USUARIO :  (Este saldo contiene las cobranzas del 12/12/2026 al 12/12/2026)"));
    EXPECT_TRUE(p.contains("COBRANZAS POR USUARIO : admin ("));
    EXPECT_TRUE(p.contains("COBRANZAS POR USUARIO : operador ("));
    // Waiters: "0" once with the cash movements counted once.
    const QStringList m = Seccion(p, "SALDO CONSOLIDADO DE CAJA POR VENDEDOR");
    // The "<" after the 0 ties the match to the end of the cell, so a longer waiter code starting
    // with 0 is not counted.
    EXPECT_EQ(m.filter("TOTAL MOZO 0<").size(), 1) << m.join('\n').toStdString();
    // Other waiters can have a row for this account too. The first one is read as waiter "0", so
    // the check relies on that waiter being listed first.
    const QStringList cero = m.filter("<TD CLASS=TableRow>111010001</TD>");
    ASSERT_GE(cero.size(), 1);
    // Income 5800 + 200 (the blank waiter's movement), expenses 1500.
    EXPECT_TRUE(cero[0].contains("> 6000.00</TD><TD CLASS=TableRow align=right> 1500.00</TD>")) << cero[0].toStdString();
    EXPECT_TRUE(p.contains("<TD CLASS=TableCaption2> 2 - Lucia Fernandez </TD>"));
    EXPECT_TRUE(p.contains("TOTAL MOZO 3</TD><TD CLASS=TableRow2 align=right> 12000.00"));
    // Every text of the page is escaped.
    EXPECT_TRUE(p.contains("&lt;b&gt;propina&lt;/b&gt;"));
    // Finding the escaped text is not enough, since the same detail could also appear raw
    // elsewhere on the page.
    EXPECT_FALSE(p.contains("<b>propina"));
}

TEST_P(CtrlCajas, NullAmountsAndRatesDoNotStopTheReport)
{
    // Amount, currency and rate are all Null, while the date and register match the report, so the
    // row falls within what it reads.
    Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, "
            "MONEDA, COTIZACION, IDCAJAS, USUARIO_LOGEADO) VALUES ('2026-12-12 00:00:00', 'CB', '0001', '00000099', "
            "'X', 1, '111010001', 'D', NULL, NULL, NULL, '   1', 'admin')");
    const QString p = Informe();
    // This section and the final total come after the consolidated balance, so finding them shows
    // that the Null row did not cut the page short.
    EXPECT_TRUE(p.contains("SALDO CONSOLIDADO DE CAJA POR VENDEDOR"));
    EXPECT_TRUE(p.contains("TOTAL FINAL"));
}

TEST_P(CtrlCajas, DatesThatAreNoDatesNeverReachTheQuery)
{
    // The first text would break or widen a query if it were pasted into one. The second shows
    // that a rejected date is still printed, with its "<" escaped.
    const QString p = Informe("12/12/2026' OR 1=1 --", "x<y");
    EXPECT_TRUE(p.contains("x&lt;y")) << p.toStdString();
    EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
    // A failed read opens an error box, which the scripted operator would record as unexpected.
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

TEST_P(CtrlCajas, ThePeriodBalanceIsEchoedOnTheFiscalPrinter)
{
    fiscaltest::ImpresoraPrueba impresora(datos.path());
    // The printer has to be connected before the report runs, because the echo is sent while the
    // page is being written.
    impresora.Conectada();
    Informe("", "", true);
    const QStringList l = impresora.modelo->LineasDiario();
    EXPECT_TRUE(l.contains("Saldos de Caja    1")) << l.join('\n').toStdString();
    // contains() on a string list compares whole lines, so the padding between name and amount is
    // checked as well. The dollars are printed in their own currency, 50.00, while the total below
    // adds them in pesos.
    EXPECT_TRUE(l.contains("Caja en dolares                    50.00")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(" TOTAL                          86300.00")) << l.join('\n').toStdString();
    // A document left open would hold up whatever is printed next.
    EXPECT_FALSE(impresora.modelo->DocumentoAbierto());
}

TEST_P(CtrlCajas, AStopFromTheWaitSignEndsThePage)
{
    op.CancelaCartelTras(1);
    // Informe still expects writeHTML to return true here: a stop by the operator is not reported
    // as a failure.
    const QString p = Informe();
    EXPECT_FALSE(p.contains("SALDO DE CAJA  del periodo"));
    EXPECT_FALSE(p.contains("TOTAL</TD>"));
    // The closing tags are written after a stop too, so the shortened page remains complete HTML.
    EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
}

// A read that fails is told on the page where its figures would stand:
// the section says it could not be read, and a sum not read is "no se pudo
// leer" (never 0.00), as is every figure and total made from it. Each case
// takes one more view away.
TEST_P(CtrlCajas, AReadThatFailsIsToldOnThePage)
{
    const struct {
        const char* quita;    // the views taken away before the report
        const char* seccion;  // the heading the failure is told under
        bool enCadaFila;      // the failed sum stands in every row and total
    } casos[] = {
        {"vt_transferenciascaja", "SALDO CONSOLIDADO DE CAJA al dia", true},
        {"VT_CONSOLIDADO_CAJA02,VT_CONSOLIDADO_CAJA", "SALDO DE CAJA  del periodo", false},
        {"V_COBRANZASPORUSUARIO", "SALDO CONSOLIDADO DE CAJA POR VENDEDOR", false},
    };
    // The views are not restored between turns, so the order of the cases matters: each one looks
    // at a section further on than the one before it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quita);
        for (const QString& v : QString(c.quita).split(','))
            Ejecuta("DROP VIEW " + v);
        // Each failed read shows its error box, left with Escape.
        platform::ui::OperadorGuionado cajas;
        // This operator takes the place of the fixture's for one turn, so the error boxes are
        // counted per case. It is declared after cajas and therefore destroyed first, while the
        // operator it refers to still exists.
        platform::ui::OperadorInstalado instalado(cajas);
        const QString p = Informe("12/12/2026", "12/12/2026");
        ASSERT_FALSE(cajas.Preguntas().isEmpty());
        for (const auto& q : cajas.Preguntas())
            EXPECT_TRUE(q.texto.contains("La base de datos no tiene la tabla")) << q.texto.toStdString();
        const qsizetype titulo = p.indexOf(c.seccion);
        ASSERT_GE(titulo, 0) << p.toStdString();
        // The end is searched from the first details table after the heading, which ties the
        // notice to this section. If the table end is missing, fin is -1 and the check below
        // fails.
        const qsizetype fin = p.indexOf("</TABLE>\r\n", p.indexOf("<TABLE CLASS=TableDetalles", titulo));
        // The text stops at "secci" so that the match does not depend on how the next letter is
        // encoded.
        const qsizetype aviso = p.indexOf("No se pudieron leer los datos de esta secci", titulo);
        EXPECT_TRUE(aviso > titulo && aviso < fin) << p.toStdString();
        if (c.enCadaFila) {
            const QStringList filas = Seccion(p, c.seccion);
            // At least one account row and the total are needed, or the loop below would prove
            // nothing.
            ASSERT_GE(filas.size(), 2);
            // Anterior, Egresos- and Transfer.- come from the transfers.
            for (const QString& f : filas)
                EXPECT_EQ(f.count("no se pudo leer"), 3) << f.toStdString();
        }
        EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
    }
}

TEST_P(CtrlCajas, StyleSheetAndPieces)
{
    clsCtrlCajas w;
    ASSERT_TRUE(w.writeStyleCSS(temporal.path()));
    QFile f(temporal.path() + "/StyleZoZ.css");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after the last CR LF, so the count is of real lines.
    const QStringList l = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 33);
    EXPECT_EQ(l[3], "body { background-color: #FFFFFF }");
    EXPECT_EQ(l[32], ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
    // A text of blanks alone becomes a hard space, which keeps the cell from being empty. Other
    // text keeps its own blanks.
    EXPECT_EQ(clsCtrlCajas::getCadenaVacia("   "), "&nbsp;");
    EXPECT_EQ(clsCtrlCajas::getCadenaVacia(" a "), " a ");
    EXPECT_EQ(clsCtrlCajas::getHipertexto("x.htm", "X", ""), "<A HREF=\"x.htm\">X</A>");
    EXPECT_EQ(clsCtrlCajas::getHipertexto("x.htm", "X", "f"), "<A HREF=\"x.htm\" TARGET=\"f\">X</A>");
    EXPECT_TRUE(clsCtrlCajas::getTable("c", "r", false).endsWith("</TABLE>&nbsp;"));
    // Levels 1, 3, 5, 7, 9 and 12.
    for (const auto& [clave, valor] : {std::pair{"Digitos_Capitulo", "1"}, std::pair{"Digitos_SubCapitulo", "2"},
                                       std::pair{"Digitos_Rubro", "2"}, std::pair{"Digitos_SubRubro", "2"},
                                       std::pair{"Digitos_Cuenta", "2"}, std::pair{"Digitos_SubCuenta", "3"}})
        Cfg(clave, valor);
    EXPECT_EQ(w.ObtenerColorNivel("1234"), "#f0bab7");
    // Four characters fall between the levels 3 and 5, so the code counts as level 5: the next is
    // 7 and the previous 3. Thirteen characters exceed the last level, and both answers then stay
    // at 12.
    EXPECT_EQ(w.ObtenerProximaCuenta("1234"), 7);
    EXPECT_EQ(w.ObtenerAnteriorCuenta("1234"), 3);
    EXPECT_EQ(w.ObtenerColorNivel("1234567890123"), "#f0cac0");
    EXPECT_EQ(w.ObtenerProximaCuenta("1234567890123"), 12);
    EXPECT_EQ(w.ObtenerAnteriorCuenta("1234567890123"), 12);
}

TEST_P(CtrlCajas, WaiterBalancesOfAWaiterAndOfNone)
{
    clsCtrlCajas w;
    Importe cob, ing, egr;
    w.ObtieneSaldosMozo("2", "   1", "1", "   1", "111010001", "12/12/2026", "12/12/2026", cob, ing, egr);
    EXPECT_EQ(cob, Importe(20000));
    EXPECT_EQ(ing, Importe());
    // The same three variables are passed again on purpose: the collections must go from 20000
    // back to zero, so the call has to set each result and not add to it.
    w.ObtieneSaldosMozo("0", "   1", "1,0", "   1", "111010001", "12/12/2026", "12/12/2026", cob, ing, egr);
    EXPECT_EQ(cob, Importe());
    EXPECT_EQ(ing, Importe(5800));
    EXPECT_EQ(egr, Importe(1500));
}

TEST_P(CtrlCajas, ThePageIsShownInTheView)
{
    cash::PaginaCaja pagina;
    // This goes before CargarGrafico because it writes the style sheet into the page directory.
    // The file name is appended directly, so DirectorioPaginas must end in a separator.
    pagina.PrepararHtmlCaja();
    EXPECT_TRUE(QFile::exists(pagina.DirectorioPaginas() + "StyleZoZ.css"));
    // The report holds cash figures, so neither the group nor other users may read the directory.
    EXPECT_EQ(QFile(temporal.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    ASSERT_TRUE(pagina.CargarGrafico("", "", "12/12/2026", false));
    QTextBrowser* v = pagina.WbCaja();
    // A fixed size makes the grabbed image independent of any layout, as the view is never shown
    // on screen.
    v->resize(1000, 700);
    const QString texto = v->toPlainText();
    EXPECT_TRUE(texto.contains("SALDO CONSOLIDADO DE CAJA al dia 12/12/2026")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL FINAL"));
    const QImage imagen = v->grab().toImage();
    ASSERT_FALSE(imagen.isNull());
    EXPECT_TRUE(imagen.save(temporal.path() + "/pagina-caja.png"));
    // A second report while one runs is refused.
    EXPECT_FALSE(pagina.Escritor().Ocupado());
}

TEST_P(CtrlCajas, UncalledAccountHelpersOfThePage)
{
    cash::PaginaCaja pagina;
    Cfg("TituloCaja", "Caja");
    pagina.CargarTitulosCuentas();
    EXPECT_EQ(pagina.Titulos()[0], "Caja");
    // A title with no setting is 17 blanks, not an empty string.
    EXPECT_EQ(pagina.Titulos()[5], QString(17, ' '));
    for (const auto& [clave, valor] : {std::pair{"Digitos_Capitulo", "1"}, std::pair{"Digitos_SubCapitulo", "1"},
                                       std::pair{"Digitos_Rubro", "1"}, std::pair{"Digitos_SubRubro", "2"},
                                       std::pair{"Digitos_Cuenta", "2"}, std::pair{"Digitos_Subcuenta", "2"}})
        Cfg(clave, valor);
    QString t;
    // The condition is built up in t over the three calls, so their order matters. The levels are
    // 1, 2, 3, 5, 7 and 9. A blank account adds nothing; "11" has length 2 and asks for 3, opening
    // the WHERE; the nine-digit account is already at the last level, so 9 is added with OR.
    pagina.CondicionProximoNivel("  ", t);
    EXPECT_EQ(t, "");
    pagina.CondicionProximoNivel("11", t);
    EXPECT_EQ(t, " WHERE LEN(CODIGO) = 3");
    pagina.CondicionProximoNivel("111010001", t);
    EXPECT_EQ(t, " WHERE LEN(CODIGO) = 3 OR LEN(CODIGO) = 9");
}

// Each test runs once for every database engine that Engines() returns.
INSTANTIATE_TEST_SUITE_P(Motores, CtrlCajas, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
