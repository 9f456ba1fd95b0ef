// The two list pages for a fixture, section by section, and their filters.
#include "startup/startup_fixture.h"

#include "database/textosql.h"
#include "pages/escritorhtml.h"
#include "platform/lib/funcionesgenerales.h"

#include <QFile>

namespace {

using pages::FiltrosLista;

// Loads the rows that both list pages read. Each unwanted row differs from a wanted one in a
// single respect where possible, so a dropped condition shows up as an extra row.
class PaginasLista : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A failed ASSERT in the base set-up leaves only that function, so the failure has to be
        // asked for here; the inserts below need its database.
        if (HasFatalFailure())
            return;
        // Entries: two pending ones of type NCPE (one without a state and a
        // hostile head name), a reconciled one, a second line, another type.
        Asiento("2026-03-14", "00000001", 1, "112", "Garcia", "0", "NULL");
        Asiento("2026-03-15", "00000002", 1, "113", "O'Hara <i>", "0", "2");
        // Reconciled, but otherwise like the pending entries: the CONCILIADO condition alone keeps
        // it off the page.
        Asiento("2026-03-15", "00000003", 1, "114", "Conciliado", "1", "0");
        // Second line of entry 00000002, with the same head data. Without the condition on
        // SECUENCIA the entry would be listed twice.
        Asiento("2026-03-15", "00000002", 2, "999", "O'Hara <i>", "0", "2");
        // Pending and a first line, so its type FC is what keeps it out.
        Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CONCILIADO) VALUES "
                "('2026-03-15', 'FC', '0001', '00000009', 'A', 1, 0)");
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, USUARIO, "
                "ANULADA) VALUES ('FC', '000100000001A', 0, '2026-03-15', '1', 'Uno <b>', 10, 'ana', 1)");
        // A payment on the same day as the sale, so that the date filter cannot be what removes
        // it.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, USUARIO) "
                "VALUES ('PG', '000100000002A', 0, '2026-03-15', '1', 'Pago', 10, 'ana')");
        // The first two lines are identical and must show as one, which leaves two rows for the
        // voucher.
        for (const char* l : {"'A1', 'Cafe', 2", "'A1', 'Cafe', 2", "'A2', 'Te', 1"})
            Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, "
                                   "DESCRIPCION, CANTIDAD) VALUES ('FC', '000100000001A', 0, %1)")
                        .arg(QString::fromLatin1(l)));
        ruta = temporal.path() + "/lista.htm";
    }
    // The state and the reconciled mark go into the statement as raw SQL, so that NULL can be
    // passed; the name goes through Literal because it may hold an apostrophe. The account fills
    // both CUENTA and CABCUENTA. All values are replaced in one arg call, so a percent sign inside
    // one is not taken for a placeholder.
    void Asiento(const char* fecha, const char* numero, int secuencia, const char* cuenta, const char* nombre,
                 const char* conciliado, const char* estado)
    {
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, CABCUENTA, "
                               "CABNOMBRE, IMPORTE, TC_ORIGEN, CPTE_ORIGEN, CONCILIADO, ESTADO) VALUES ('%1 00:00:00', "
                               "'NCPE', '0001', '%2', 'X', %3, '%4', '%4', %5, 10, 'CB', '000100000005X', %6, %7)")
                    .arg(fecha, numero, QString::number(secuencia), cuenta,
                         database::Literal(QString::fromUtf8(nombre)), conciliado, estado));
    }
    // Empty lines are dropped, so an index such as p[15] counts the lines that have text.
    QStringList Lee()
    {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    // The prefix has no closing bracket and therefore also matches TableRow2, the class of the
    // sales page; one helper serves both tests.
    static QStringList Filas(const QStringList& p)
    {
        QStringList r;
        for (const QString& l : p)
            if (l.startsWith("<TD CLASS=TableRow"))
                r << l;
        return r;
    }
    QString ruta;
};

// Five entry lines are stored and two qualify. The same writer object is then used again with
// other filters, so nothing of an earlier page may remain in the next one.
TEST_P(PaginasLista, AsientosPendientes)
{
    pages::clsCtrlCptesHTM w;
    ASSERT_TRUE(w.writeHTML(ruta, "Asientos pendientes", FiltrosLista{}));
    QStringList p = Lee();
    EXPECT_EQ(p[2], "<TABLE CLASS=TableDetalles WIDTH=100%>");
    EXPECT_EQ(p[15], "</TR>");
    QStringList filas = Filas(p);
    // An ASSERT, because the rows are indexed below.
    ASSERT_EQ(filas.size(), 2);
    // Newest first; the stored name is text; every link value quoted.
    EXPECT_TRUE(filas[0].startsWith("<TD CLASS=TableRow>15/03/2026</TD><TD CLASS=TableRow>CB</TD><TD CLASS=TableRow>"
                                    "<A HREF=\"_TCorigen_CB_CpteOrigen_000100000005X_Cuenta_113\">000100000005X</A></TD>"))
        << filas[0].toStdString();
    EXPECT_TRUE(filas[0].contains("<TD CLASS=TableRow>O'Hara &lt;i&gt;</TD>"));
    EXPECT_TRUE(filas[0].contains("<A HREF=\"_VER_ASIENTOTC_NCPE_SUCURSAL_0001_NUMERO_00000002_LETRA_X_Cuenta_113\">"
                                  "0001-00000002 X</A>"));
    EXPECT_TRUE(filas[0].contains("<A HREF=\"_Modificar_2_TC_NCPE_SUCURSAL_0001_NUMERO_00000002_LETRA_X_TIPOORIGEN_CB_"
                                  "CPTE-ORIGEN_000100000005X_Cabcuenta_113_CabNombre_O'Hara &lt;i&gt;\">"));
    // An entry without a state shows 0.
    EXPECT_TRUE(filas[1].contains("<TD CLASS=TableRow> 0</TD>"));
    // The missing state has to be 0 in the link as well as in the cell, or the link would carry an
    // empty value.
    EXPECT_TRUE(filas[1].contains("HREF=\"_CambioEstado_0_TC_NCPE"));
    EXPECT_EQ(p.last(), "</body></html>");

    // States as a list; a state that is no number selects nothing.
    FiltrosLista f;
    // Only O'Hara has state 2. The entry whose state is NULL does not match and drops out.
    f.Estados = {"2"};
    ASSERT_TRUE(w.writeHTML(ruta, "x", f));
    EXPECT_EQ(Filas(Lee()).size(), 1);
    // Pasted as it stands, this text would close the bracket of the condition and let every entry
    // through.
    f.Estados = {"0) OR (1=1"};
    ASSERT_TRUE(w.writeHTML(ruta, "x", f));
    p = Lee();
    EXPECT_TRUE(Filas(p).isEmpty());
    // A page without rows has no line consisting of the table's end tag.
    EXPECT_FALSE(p.contains("</TABLE>"));
    // Starts from an empty filter, since the states set above would still empty the list.
    f = FiltrosLista{};
    // The star is the operator's wildcard and the apostrophe belongs to the name; the search finds
    // its entry only if the first is translated and the second quoted.
    f.NombreLike = "O'Hara*";
    ASSERT_TRUE(w.writeHTML(ruta, "x", f));
    EXPECT_EQ(Filas(Lee()).size(), 1);
}

// The first page lists vouchers, the second the same vouchers with their lines, through one writer
// and one file.
TEST_P(PaginasLista, ComprobantesDeVenta)
{
    pages::clsCtrolConsCptesVtas w;
    FiltrosLista f;
    // Both ends are the same day, so the range has to include its limits.
    f.Fecha_Desde = f.Fecha_Hasta = "15/03/2026";
    ASSERT_TRUE(w.writeHTML(ruta, "Ventas", f));
    QStringList filas = Filas(Lee());
    // Annulled vouchers are listed, payments never.
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].contains("<B><A HREF=\"_TCorigen_FC_CpteOrigen_000100000001A\">FC</A></B>"));
    EXPECT_TRUE(filas[0].contains("<TD CLASS=TableRow2>Uno &lt;b&gt;</TD>"));
    // The user is the last cell and closes the row; a blank precedes the name.
    EXPECT_TRUE(filas[0].endsWith("<TD CLASS=TableRow2> ana</TD></TR>"));
    // With the lines: one row per distinct line.
    f.ConDetalle = true;
    // Only the detail flag changes, so the extra row comes from the voucher's lines: A1, stored
    // twice, and A2.
    ASSERT_TRUE(w.writeHTML(ruta, "Ventas", f));
    filas = Filas(Lee());
    ASSERT_EQ(filas.size(), 2);
    EXPECT_TRUE(filas[0].contains("</TD> <TD CLASS=TableRow2>A1</TD><TD CLASS=TableRow2>Cafe</TD>"));
    EXPECT_TRUE(filas[1].contains("<TD CLASS=TableRow2>A2</TD><TD CLASS=TableRow2>Te</TD>"));
}

// Runs each PaginasLista test once per database engine. The test below compares text alone and
// needs no engine.
INSTANTIATE_TEST_SUITE_P(Motores, PaginasLista, ::testing::ValuesIn(testsupport::Engines()));

// Compares the generated conditions literally, blanks included.
TEST(FiltroLista, Condiciones)
{
    // These conditions are there even when no filter is set; the filters are added behind them.
    const QString base = " where mv_asientos.tc='NCPE' AND mv_asientos.SECUENCIA=1 and (conciliado = 0)";
    FiltrosLista f;
    // A lower limit alone is completed with an upper one of fifteen nines. The range may be met by
    // the head account or by the line's own account.
    f.Cuenta_Desde = "1";
    f.NombreLike = "GARC*";
    f.Estados = {"0", "2"};
    EXPECT_EQ(pages::clsCtrlCptesHTM::FiltroSQL(f).toStdString(),
              (base + " AND ((mv_asientos.cabCUENTA>='1' AND mv_asientos.cabCUENTA<='999999999999999') OR "
                     "(mv_asientos.CUENTA>='1' AND mv_asientos.CUENTA<='999999999999999')) AND mv_asientos.cabnombre "
                     "like 'GARC%' AND ( mv_asientos.estado=0 OR  mv_asientos.estado=2)").toStdString());
    f = FiltrosLista{};
    // An upper limit without a lower one adds no condition.
    f.Cuenta_Hasta = "9";
    EXPECT_EQ(pages::clsCtrlCptesHTM::FiltroSQL(f), base);

    const QString exclusion = "  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'";
    f = FiltrosLista{};
    EXPECT_EQ(pages::clsCtrolConsCptesVtas::FiltroSQL(f), " WHERE " + exclusion);
    // Asking for an excluded type changes nothing: the exclusion stays and no condition on the
    // type is added.
    f.Tc_Origen = "PG";
    EXPECT_EQ(pages::clsCtrolConsCptesVtas::FiltroSQL(f), " WHERE " + exclusion);
    f.Tc_Origen = "pg";
    EXPECT_EQ(pages::clsCtrolConsCptesVtas::FiltroSQL(f), " WHERE   V_MV_CPTE.tc='pg'");
    f.Tc_Origen.clear();
    // The parts are padded to their place in the id: "1" becomes 0001 for characters 1 to 4, and
    // "345" becomes 00000345 for the eight from character 5.
    f.Suc_Origen = "1";
    f.Numero_Origen = "345";
    // Without a star the name is compared with an equals sign, where "GARC*" above gave a like.
    f.NombreLike = "GARCIA";
    EXPECT_EQ(pages::clsCtrolConsCptesVtas::FiltroSQL(f),
              " WHERE   nombre = 'GARCIA' AND " + exclusion + " AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='0001' AND "
              " substring(V_MV_CPTE.IDCOMPROBANTE,5,8)='00000345'");
}

}  // namespace
