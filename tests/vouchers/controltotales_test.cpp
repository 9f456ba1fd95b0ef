/*
 * Checks ClsCmnCptes on vouchers against a live database, once per engine: the totals grid built
 * from the item grids, the audit row of an action, the links between a voucher and those that name
 * it as origin, and an account's outstanding charges. Each test seeds its own rows or grids, calls
 * the class and compares what comes back or what was stored. The audit test also depends on the
 * logged-in user held in the global startup context, which must be set before the call that runs
 * the insert.
 */
#include "vouchers_fixture.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "startup/listas.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

using namespace vouchers;
using voucherstest::I;

namespace {

class ControlTotalesTest : public voucherstest::BaseVouchers {
protected:
    // A voucher of type FC with its origin.
    void Cpte(const QString& id, int complemento, const QString& importe, bool anulada, const QString& tcOrigen = "",
              const QString& origen = "", int complementoOrigen = 0, const QString& cuenta = "C1")
    {
        // The id is cut by position: "000100000001A" gives branch "0001", number "00000001" and
        // letter "A", so it must keep its 13 characters. The amount goes in unquoted and needs a
        // decimal point. Without an origin the origin columns hold empty text and 0.
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                               "IMPORTE, ANULADA, TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN) VALUES ('FC  ', '%1', %2, "
                               "'%3', '%4', '%5', '%6', %7, %8, '%9', '%10', %11)")
                    .arg(id)
                    .arg(complemento)
                    .arg(id.left(4), id.mid(4, 8), id.right(1), cuenta, importe)
                    .arg(anulada ? 1 : 0)
                    .arg(tcOrigen, origen)
                    .arg(complementoOrigen));
    }
};

// Joins the first three columns so that one comparison covers a whole row and a failure prints it
// entire.
QString Fila(const platform::ui::Grilla& g, int f)
{
    return g.TextMatrix(f, 0) + "|" + g.TextMatrix(f, 1) + "|" + g.TextMatrix(f, 2);
}

TEST_P(ControlTotalesTest, ItemsGridRowsPerTabAndGroups)
{
    // The key is stored padded with spaces while the grid below holds plain "5"; the description
    // must still be found.
    Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('   5', 'Bebidas')");
    ClsCmnCptes cmn;
    GrillaServicios srv;
    // Row 0 is the header, so five rows leave 1 to 4; the last stays blank and must not be
    // counted.
    srv.SetRows(5);
    const char* tiempos[] = {"2:15", "0:50", "3"};
    for (int f = 1; f <= 3; ++f) {
        srv.SetTextMatrix(f, ColSrv::Codigo, "T");
        srv.SetTextMatrix(f, ColSrv::Cantidad, tiempos[f - 1]);
    }
    GrillaArticulos art;
    art.SetRows(6);
    const char* rubros[] = {"5", "7", "5", "", ""};
    const char* cantidades[] = {"1", "2", "3", "4", "100"};
    for (int f = 1; f <= 4; ++f) {
        art.SetTextMatrix(f, ColArt::Codigo, "A" + QString::number(f));
        art.SetTextMatrix(f, ColArt::AuxRubroArticulo, rubros[f - 1]);
        art.SetTextMatrix(f, ColArt::Cantidad, cantidades[f - 1]);
    }
    art.SetTextMatrix(5, ColArt::Cantidad, "100");  // no code: not a line
    GrillaOtrosConceptos oc;
    oc.SetRows(3);
    oc.SetTextMatrix(1, ColOC::Detalle, "Flete");
    GrillaItems items;
    SolapasCpte solapas;
    solapas.titulo[0] = "Tareas";
    solapas.titulo[1] = "Articulos";
    solapas.titulo[2] = "Otros";
    cmn.TotalizadorControl(&srv, &art, &oc, &items, solapas, true, true);
    // Articles have four coded lines and 1+2+3+4 = 10 units, then one row per group: no group 4,
    // group 5 1+3 = 4, and group 7 2, its name empty because it isn't in the table. A blank row
    // closes the list.
    const QStringList esperado = {"Tareas|3|5:65",   "Articulos|4|10", "-||4",
                                  "5-Bebidas||4",   "7-||2",          "Otros|1|", "||"};
    // Stops the test on a wrong row count, since the loop would otherwise index past the expected
    // list.
    ASSERT_EQ(items.Rows(), esperado.size() + 1);
    for (int f = 1; f < items.Rows(); ++f)
        EXPECT_EQ(Fila(items, f), esperado[f - 1]) << f;
    EXPECT_EQ(items.CellBackColor(1, 0), platform::ui::ColorVB(0xC0FFFF));
    EXPECT_EQ(items.CellBackColor(4, 0), platform::ui::ColorVB(0xC0E0FF));
    EXPECT_EQ(items.CellBackColor(items.Rows() - 1, 0), platform::ui::ColorVB(0xFF0000));
    EXPECT_EQ(ModGlobal::gListaTotales().size(), 3);

    // Every tab hidden: row 1 keeps its text and turns blue.
    items.SetTextMatrix(1, 0, "viejo");
    // The first call relied on the tabs being visible without setting them.
    solapas.visible[0] = solapas.visible[1] = solapas.visible[2] = false;
    cmn.TotalizadorControl(&srv, &art, &oc, &items, solapas, false, false);
    EXPECT_EQ(items.Rows(), 2);
    EXPECT_EQ(items.TextMatrix(1, 0), "viejo");
    EXPECT_EQ(items.CellBackColor(1, 0), platform::ui::ColorVB(0xFF0000));
}

TEST_P(ControlTotalesTest, AuditRowOfAnAction)
{
    ClsCmnCptes cmn;
    // The new-voucher flag wins over the modification flag, and neither of them gives 'B'.
    struct Caso {
        bool alta, modificacion;
        const char* accion;
    } casos[] = {{true, true, "'A'"}, {true, false, "'A'"}, {false, true, "'M'"}, {false, false, "'B'"}};
    for (const Caso& c : casos) {
        QString sql;
        // With the sixth argument true the statement is only handed back in sql; the call further
        // down passes false and the row is written.
        cmn.ActualizaBuchon("FC", "000100000012A", "0", c.alta, c.modificacion, true, sql, "15");
        EXPECT_TRUE(sql.contains(c.accion)) << sql.toStdString();
        EXPECT_TRUE(sql.startsWith(" INSERT INTO V_MV_CPTEACCIONES (")) << sql.toStdString();
    }
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 0) << "statements only, nothing run";

    // Run at once; a user name with an apostrophe is stored as it is.
    startup::ctx().gUsuarioLogeado = "o'hara";
    QString sql;
    // Stamped with the station's clock at the moment it runs (to the
    // second): between the clock read before and after.
    const QDateTime ahora = QDateTime::currentDateTime();
    // A stamp stored as 10:00:00 would fall before a clock read at 10:00:00.700, so the lower
    // bound drops its milliseconds.
    const QDateTime antes(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    cmn.ActualizaBuchon("FC", "000100000012A", "2", false, true, false, sql, "15");
    const QDateTime despues = QDateTime::currentDateTime().addSecs(1);
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, USUARIO, NUMEROASIENTO, "
                                        "FECHAHORA FROM V_MV_CPTEACCIONES"),
                         rs);
    // EOF is the recordset's method here; the #undef at the top stops the <cstdio> macro from
    // replacing the name.
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Text("TC").trimmed(), "FC");
    EXPECT_EQ(rs.Text("IDCOMPROBANTE"), "000100000012A");
    EXPECT_EQ(rs.Value("IDCOMPLEMENTO").toInt(), 2);
    EXPECT_EQ(rs.Text("TIPO_ACCION"), "M");
    EXPECT_EQ(rs.Text("USUARIO"), "o'hara");
    EXPECT_EQ(rs.Value("NUMEROASIENTO").toInt(), 15);
    const QDateTime estampa = rs.Value("FECHAHORA").toDateTime();
    EXPECT_TRUE(antes.isValid() && estampa >= antes && estampa <= despues)
        << estampa.toString(Qt::ISODateWithMs).toStdString() << " not within " << antes.toString(Qt::ISODate).toStdString()
        << " .. " << despues.toString(Qt::ISODate).toStdString();
}

TEST_P(ControlTotalesTest, RelatedVouchersAndRealCharges)
{
    Cpte("000100000001A", 0, "100", false);
    Cpte("000100000002A", 0, "30", true, "FC", "000100000001A", 0);   // annulled, same complement
    Cpte("000100000003A", 0, "20.5", false, "FC", "000100000001A", 1);
    Cpte("000100000004A", 0, "7", false, "FC", "000100000001A", 2);
    ClsCmnCptes cmn;
    // The only voucher pointing at complement 0 is annulled, so the last argument decides whether
    // it counts.
    EXPECT_FALSE(cmn.EstaRelacionadoAOtroComprobante("FC", "000100000001A", "0", false));
    EXPECT_TRUE(cmn.EstaRelacionadoAOtroComprobante("FC", "000100000001A", "0", true));
    EXPECT_TRUE(cmn.EstaRelacionadoAOtroComprobante("FC", "000100000001A", "1", false));
    // The apostrophes must be matched as part of the id; if they closed the literal, the OR could
    // match other rows.
    EXPECT_FALSE(cmn.EstaRelacionadoAOtroComprobante("FC", "000100000001A' OR '1'='1", "0", true));
    // Adds up every complement but leaves out the annulled 30: 20.5 + 7 = 27.5.
    EXPECT_EQ(cmn.ObtieneImporteCptesAsociados("FC", "000100000001A"), I("27.5"));
    EXPECT_EQ(cmn.ObtieneImporteCptesAsociados("FC", "000100000009A"), I("0"));

    Ejecuta("INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, IMPORTE, SALDO) VALUES ('C1', 100, 100)");
    Ejecuta("INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, IMPORTE, SALDO) VALUES ('C1', 50, 27.5)");
    Ejecuta("INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, IMPORTE, SALDO) VALUES ('C2', 50, 9)");
    EXPECT_EQ(cmn.ImporteCargosReales("NADIE"), I("0"));
    // Sums SALDO, not IMPORTE (100 + 27.5, against 150), for that account alone, and ignores
    // spaces around it.
    EXPECT_EQ(cmn.ImporteCargosReales(" C1 "), I("127.5"));
    EXPECT_EQ(cmn.ImporteCargosReales("x' OR '1'='1"), I("0"));
}

INSTANTIATE_TEST_SUITE_P(Motores, ControlTotalesTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
