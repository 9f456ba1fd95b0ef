// The drill-down pages for fixture vouchers, section by section: the sale in
// both forms, a purchase order opened without its supplier, the receipt,
// the stock voucher and the entry; hostile stored text; a voucher that
// does not exist; a failure while a page is written.
#include "drilldown_fixture.h"

#include "drilldown/paginas.h"

#include <QDate>

namespace {

using drilldown::Comprobante;
using drilldown::FormaDetalle;
using drilldowntest::Fixture;

const Comprobante kVenta {"FC", "0001", "00001234", "A"};
const Comprobante kRecibo {"CB", "0001", "00000012", "X"};
const Comprobante kOrden {"OC", "0001", "00000077", "A"};
const Comprobante kRecepcion {"IR", "0001", "00000012", "X"};

class Paginas : public Fixture {
protected:
    QString Detalle(const Comprobante& c, bool esVenta, const QString& cuenta, FormaDetalle forma)
    {
        const QString ruta = Ruta("QelvarCBTEdetalles.htm");
        EXPECT_TRUE(drilldown::GeneraDetalle(ruta, c, esVenta, cuenta, forma));
        return Lee(ruta);
    }
    // The position of each text in the page, in order; -1 for a missing one.
    static void EnOrden(const QString& pagina, const QStringList& textos)
    {
        qsizetype desde = 0;
        for (const QString& t : textos) {
            const qsizetype p = pagina.indexOf(t, desde);
            ASSERT_GE(p, 0) << "missing or out of order: " << t.toStdString() << "\n"
                            << pagina.mid(desde).toStdString();
            desde = p + t.size();
        }
    }
};

TEST(TextoPlano, NumerosFechasYNulos)
{
    platform::lib::Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(drilldown::Plano(QVariant(1500.0)), "1500");
    EXPECT_EQ(drilldown::Plano(QVariant(12.5)), "12,5");
    EXPECT_EQ(drilldown::Plano(QVariant(QStringLiteral("260.3300")), QMetaType::Double), "260,33");
    EXPECT_EQ(drilldown::Plano(QVariant(QStringLiteral("260.3300"))),
        "260.3300");  // a text stays as stored
    EXPECT_EQ(drilldown::Plano(QVariant(QDateTime(QDate(2026, 3, 15), QTime(0, 0)))), "15/03/2026");
    EXPECT_EQ(drilldown::Plano(QVariant(QDateTime(QDate(2026, 3, 15), QTime(9, 5)))), "15/03/2026 09:05:00");
    EXPECT_EQ(drilldown::Plano(QVariant()), "");
    EXPECT_EQ(drilldown::HorasTarea(QVariant(90)), "1,50");
    EXPECT_EQ(drilldown::HorasTarea(QVariant(45.0)), "0,75");
    EXPECT_EQ(drilldown::HorasTarea(QVariant()), "");
    for (const auto& [codigo, palabra] :
        std::vector<std::pair<QString, QString>> {{"A", "ALTA"}, {"b", "BAJA"}, {"m", "MODIFICACION"}, {"X", "X"}})
        EXPECT_EQ(drilldown::AccionHistorial(codigo), palabra);
}

TEST_P(Paginas, VentaSeccionPorSeccion)
{
    const QString p = Detalle(kVenta, true, QString(), FormaDetalle::Ventas);
    EnOrden(p,
        {"<HTML>", "<LINK REL =\"stylesheet\"", "Hotel &lt;Demo&gt; &amp; Cia",
            QDate::currentDate().toString("dd/MM/yyyy"), "FACTURA - 000100001234 A</U>", "(Detallado)",
            "Sr/s.:", "Ana &lt;b&gt;Lopez&lt;/b&gt;", "1001", "<B>FC 000100001234A</B>", "Calle 1", "Rosario", "2000",
            "15/03/2026", "Sin &quot;comentarios&quot;", "Obs", "Ana", "555", "Inicio", "14/03/2026 10:30:00",
            "Matrícula:", "AB123", "INSUMOS", ">DTO<", "BAR001", "Cafe", ">12,5<", ">25<", "TAREAS", "   T1 </TD>",
            ">1,50<", ">100<", ">150<", "OBSERVACIONES", "  XX </TD>", ">Nota<", ">3<", "SUBTOTAL:", ">1239,67<",
            "1 (10) % 15 $", ">21% 260,33<", "<B>1500</B>", "2 (0) % 0 $", "10,5% 0",
            "COMPROBANTES APLICADOS POR FC 000100001234 A", "HREF=\"_TC_FP_SUCURSAL_9999_NUMERO_00000006_LETRA_X\"",
            ">999900000006X<", "COMPROBANTES QUE APLICAN A FC 000100001234 A",
            "HREF=\"_TC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X\"", "HISTORIAL DE ACCIONES", ">ALTA<", ">alta<",
            ">MODIFICACION<", ">X<", "Unidad de negocio:  ", "   1 - Casa central", "</TABLE>",
            "HREF=\"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A\"", "[VER ASIENTO]", "</body></html>"});
    // Another complement's line and history stay out; the sale has no reception
    // reports.
    EXPECT_FALSE(p.contains("Ajeno"));
    EXPECT_FALSE(p.contains("ajena"));
    EXPECT_FALSE(p.contains("INFORMES DE RECEPCION"));
    EXPECT_FALSE(p.contains("<script", Qt::CaseInsensitive));
    // Every line ends with CR LF.
    EXPECT_TRUE(p.endsWith("</body></html>\r\n"));
}

TEST_P(Paginas, FormaDeLaVentanaDeDetalle)
{
    // The voucher-detail window's form: title from the sales types, links
    // and entry link with the page's account, applications of that account.
    const QString p = Detalle(kVenta, true, "1001", FormaDetalle::Cuenta);
    EnOrden(p,
        {"Factura - 000100001234 A", "_TC_FP_SUCURSAL_9999_NUMERO_00000006_LETRA_X_CUENTA_1001\"",
            "_TC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X_CUENTA_1001\"",
            "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_"
            "CABCUENTA_1001\""});
    EXPECT_FALSE(p.contains(">Obs<"));  // the notes column is the sales-voucher window's
    const QString otra = Detalle(kVenta, true, "9999", FormaDetalle::Cuenta);
    EXPECT_FALSE(otra.contains("COMPROBANTES APLICADOS POR"));
    EXPECT_FALSE(otra.contains("COMPROBANTES QUE APLICAN A"));
}

TEST_P(Paginas, CompraSinCuentaMuestraSuPaginaYSuHistorial)
{
    // Opened without its supplier (every router passes an empty account):
    // the order still shows, with the reception of its stock voucher.
    for (const FormaDetalle forma : {FormaDetalle::Cuenta, FormaDetalle::Ventas}) {
        const QString p = Detalle(kOrden, false, QString(), forma);
        EnOrden(p,
            {"OC 000100000077 A", "Proveedor Uno", "INSUMOS", "Linea de Proveedor Uno", "INFORMES DE RECEPCION",
                "17/03/2026", "HREF=\"_TC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X\"", ">IR 000100000012X<",
                "HISTORIAL DE ACCIONES", ">de uno<", "[VER ASIENTO]"});
        EXPECT_FALSE(p.contains(">DTO<"));
        EXPECT_FALSE(p.contains("Matrícula:"));
        EXPECT_FALSE(p.contains("Linea de Proveedor Dos"));
        // The history of the other supplier's order with the same number stays out.
        EXPECT_FALSE(p.contains(">de dos<"));
        EXPECT_EQ(p.count("_TC_IR_"), 1);
    }
    // The account picks the other supplier's order.
    const QString dos = Detalle(kOrden, false, "2002", FormaDetalle::Cuenta);
    EXPECT_TRUE(dos.contains("Proveedor Dos"));
    EXPECT_TRUE(dos.contains(">de dos<"));
    EXPECT_FALSE(dos.contains(">de uno<"));
}

TEST_P(Paginas, ComprobanteInexistente)
{
    const QString p = Detalle({"ZZ", "0001", "00000099", "A"}, true, QString(), FormaDetalle::Ventas);
    EnOrden(p,
        {"<HTML>", "Fecha", "ZZ 000100000099 A", "(Detallado)</FONT></TD></TR></TABLE>", "</TABLE>",
            "_VER_ASIENTOTC_ZZ_SUCURSAL_0001_NUMERO_00000099_LETRA_A", "</body></html>"});
    EXPECT_FALSE(p.contains("Sr/s.:"));
    EXPECT_FALSE(p.contains("SUBTOTAL:"));
    EXPECT_FALSE(p.contains("Unidad de negocio"));
}

TEST_P(Paginas, TextoHostilGuardado)
{
    // Stored texts that would plant markup or end a link's attribute.
    Ejecuta("UPDATE V_MV_CPTE SET NOMBRE = '<script>alert(1)</script>', "
            "COMENTARIOS = '\"><A HREF=_TC_FC' "
            "WHERE TC = 'FC'");
    Ejecuta("UPDATE MV_APLICACION SET NUMERO = '1\"><img' WHERE TC = 'CB'");
    Ejecuta("UPDATE V_MV_CPTEACCIONES SET SYSTEMUSER = '</TD></TABLE><iframe>' "
            "WHERE TC = 'FC'");
    const QString p = Detalle(kVenta, true, QString(), FormaDetalle::Ventas);
    EXPECT_FALSE(p.contains("<script", Qt::CaseInsensitive));
    EXPECT_FALSE(p.contains("<iframe", Qt::CaseInsensitive));
    EXPECT_FALSE(p.contains("<img", Qt::CaseInsensitive));
    EXPECT_FALSE(p.contains("\"><A HREF", Qt::CaseInsensitive));
    EXPECT_TRUE(p.contains("&lt;script&gt;"));
    EXPECT_TRUE(p.contains("HREF=\"_TC_CB_SUCURSAL_0001_NUMERO_1&quot;&gt;&lt;img"));
}

TEST_P(Paginas, AsientoConSumasYCuentaDeCabecera)
{
    const QString ruta = Ruta("QelvarCBTEctable.htm");
    ASSERT_TRUE(drilldown::GeneraAsiento(ruta, kVenta, QString()));
    const QString p = Lee(ruta);
    EnOrden(p,
        {"FACTURA - 000100001234 A", "Asiento N°:", "03-00000125", "15/03/2026", "FC 000100001234A", "Concepto",
            "ASIENTOS", ">1001<", "1500", "4100", "1239,67", "2100", "260,33", "Suma de Debitos y Creditos:",
            ">1500</td>", ">1500</td>", "HISTORIAL DE ACCIONES", "Unidad de negocio:", "</body></html>"});
    EXPECT_FALSE(p.contains("<A HREF", Qt::CaseInsensitive));
    // A header account without an entry: as if none had been given.
    ASSERT_TRUE(drilldown::GeneraAsiento(ruta, kVenta, "7777"));
    EXPECT_TRUE(Lee(ruta).contains("03-00000125"));
    // A line that is neither D nor H adds to the credit sum only.
    Ejecuta("UPDATE MV_ASIENTOS SET [DEBE-HABER] = 'X' WHERE CUENTA = '2100'");
    ASSERT_TRUE(drilldown::GeneraAsiento(ruta, kVenta, QString()));
    EXPECT_TRUE(Lee(ruta).contains("align=right>1500</td><td class=TableCABpIE align=right>1500</td>"));
}

TEST_P(Paginas, Recibo)
{
    const QString ruta = Ruta("QelvarRECIBOdetalles.htm");
    ASSERT_TRUE(drilldown::GeneraRecibo(ruta, kRecibo, true));
    const QString p = Lee(ruta);
    EnOrden(p,
        {"CB 000100000012 X", "Sr/s.:", "Ana", "DETALLES DEL PAGO", "1100 - Caja", "COMPROBANTES AFECTADOS",
            "15/03/2026", "HREF=\"_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A\"", ">FC 000100001234A<", ">1500<",
            "TOTAL:", "(1500)", "EN CONCEPTO DE:", "Pago", "DESCUENTOS OTORGADOS", "RETENCION GANACIAS",
            "Unidad de negocio:", "HREF=\"_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X\"",
            "</body></html>"});
    // The customer's own entry line is no payment means.
    EXPECT_FALSE(p.contains("1001 - "));
}

TEST_P(Paginas, ValeDeStock)
{
    const QString ruta = Ruta("QelvarCBTEdetalles.htm");
    ASSERT_TRUE(drilldown::GeneraStock(ruta, kRecepcion, true));
    const QString p = Lee(ruta);
    EnOrden(p,
        {"IR 000100000012 X", "FECHA: ", "17/03/2026", "DEPOSITO: ", "   1 - Deposito central", "INSUMOS", "ART1",
            "Articulo 1", ">3<", ">7,25<", "ART2", "Unidad de negocio:",
            "HREF=\"_VER_ASIENTOTC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X\"", "</body></html>"});
    EXPECT_FALSE(p.contains("INFORMES DE RECEPCION"));
    ASSERT_TRUE(drilldown::GeneraStock(ruta, {"IR", "0001", "00000099", "X"}, true));
    EXPECT_FALSE(Lee(ruta).contains("INSUMOS"));
}

TEST_P(Paginas, UnErrorTerminaLaPagina)
{
    // A query that fails: the database object's question, then the page's
    // error dialog; "Abortar" ends the page, which is not written on.
    Ejecuta("DROP TABLE V_MV_CPTEACCIONES");
    op.Responde(platform::ui::vbAbort).Responde(platform::ui::vbAbort, "Generar");
    const QString ruta = Ruta("QelvarCBTEdetalles.htm");
    EXPECT_FALSE(drilldown::GeneraDetalle(ruta, kVenta, true, QString(), FormaDetalle::Ventas));
    EXPECT_EQ(op.Pendientes(), 0);
    const QString p = Lee(ruta);
    EXPECT_TRUE(p.contains("COMPROBANTES QUE APLICAN A"));
    EXPECT_FALSE(p.contains("</body></html>"));
}

INSTANTIATE_TEST_SUITE_P(Motores, Paginas, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
