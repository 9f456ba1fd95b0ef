/*
 * Checks how clsTotales::ImporteLista prices one article from the article master or a price list,
 * against a database seeded afresh by the fixture. Class, VAT flag, price with VAT, date, supplier
 * code and list price travel by reference, so the tests look at what comes back in them as well as
 * at the returned price. Message boxes are answered through op: a test queues the reply before the
 * call and afterwards checks that none is left over. Failed reads are provoked by dropping a view
 * or a table, and PrecioNoLeido then tells them from an article that is simply absent. A second
 * suite prices articles of the demo data.
 */
#include "vouchers_fixture.h"

#include "vouchers/clstotales.h"

using namespace vouchers;
using platform::lib::Importe;
using voucherstest::I;

namespace {

// Seeds a small catalogue whose figures are picked so that each source, offer, pack or currency
// gives a price of its own. A changed figure here moves the expected values of several cases at
// once.
class ImporteListaTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        Clave("PIVA", "21");
        // The id is pasted between quotes as it comes, so an apostrophe has to arrive already
        // doubled. The extra columns and values each start with a comma and must match in number
        // and order.
        auto articulo = [&](const char* id, const char* columnas, const char* valores) {
            Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD%1) VALUES ('%2', 'Art', 'UN'%3)")
                        .arg(QString::fromLatin1(columnas), QString::fromLatin1(id), QString::fromLatin1(valores)));
        };
        // PRECIO1 and PRECIO3 are the prices for classes 1 and 3: the master gives 100 for the
        // first and 80 for the second.
        articulo("A1", ", EXENTO, MONEDA, PRECIO1, PRECIO3, COSTO, IMPUESTOS", ", 0, 1, 100, 80, 50, 0");
        articulo("EX1", ", EXENTO, MONEDA, PRECIO1", ", 1, 1, 200");
        // Has no row in any list, so asking for it in list 1 falls back on the master. Its third
        // decimal shows the rounding: 100.555 comes back as 100.56.
        articulo("SOLO", ", EXENTO, MONEDA, PRECIO1", ", 0, 1, 100.555");
        articulo("USD1", ", EXENTO, MONEDA, PRECIO1", ", 0, 2, 10");
        articulo("O''NEIL", ", EXENTO, PRECIO1", ", 0, 50");
        auto precio = [&](const char* lista, const char* tipo, const char* id, const char* columnas, const char* valores) {
            Ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO%1) VALUES ('%2', '%3', '%4'%5)")
                        .arg(QString::fromLatin1(columnas), QString::fromLatin1(lista), QString::fromLatin1(tipo),
                             QString::fromLatin1(id), QString::fromLatin1(valores)));
        };
        // List ids are stored padded to four characters, while the cases ask for plain "1". With
        // CONIVA 1 the prices include VAT: 121 / 1.21 = 100 and the offer's 96.8 / 1.21 = 80.
        // PRECIO9 and PRECIO10 are whole-pack prices, divided by CANTIDADOF2 and CANTIDADOF3: 600
        // / 6 = 100 and 1080 / 12 = 90 a unit.
        precio("   1", "V", "A1",
               ", CONIVA, PRECIO1, PRECIO3, COSTO, IDMONEDA, FHOFERTADESDE, FHOFERTAHASTA, CANTIDADOF2, CANTIDADOF3, "
               "PRECIO9, PRECIO10, IDARTICULOPROVEEDOR",
               ", 1, 121, 96.8, 60, 1, '2026-03-01 00:00:00', '2026-03-10 00:00:00', 6, 12, 600, 1080, 'P-A1'");
        precio("   1", "V", "EX1", ", CONIVA, PRECIO1, IDMONEDA", ", 1, 150, 1");
        // Priced in currency 2 and without VAT, so the price with VAT handed in by the caller
        // stays as it was.
        precio("   1", "V", "USD1", ", CONIVA, PRECIO1, IDMONEDA", ", 0, 10, 2");
        precio("   1", "V", "O''NEIL", ", CONIVA, PRECIO1", ", 0, 55");
        // The supplier price takes the discount first and the surcharge on what remains: 200 - 10
        // % = 180, then + 5 % = 189, and with 21 % VAT 228.69.
        precio("   2", "C", "A1", ", CONIVA, PRECIO1, DTO7, REC1", ", 0, 200, 10, 5");
        // The cases in foreign currency ask for the 6th, a day after this row, so the rate in
        // force is the latest earlier one. The two columns differ so that a mix-up shows: currency
        // 2 must give 10 x 1000 = 10000, not 70.
        Ejecuta("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2) VALUES ('2026-03-05 00:00:00', 7, 1000)");
    }
    void TearDown() override
    {
        // The context is global and outlives the test, so a flag left on would convert prices in
        // whichever test runs next.
        startup::ctx().gUsaMultilesMonedas = false;
        BaseVouchers::TearDown();
    }
};

// One call to ImporteLista and its outcome. Amounts are texts read by I(), which spares the
// expected values the binary noise of a double.
struct CasoImporteLista {
    const char* nombre;
    const char* lista;
    const char* tipo;
    int clase;
    const char* codigo;
    double tasa;
    const char* fecha;
    double cantidad;
    double recargo;
    const char* monedaCpte;
    bool multiMoneda;
    const char* claseOferta;
    bool proveedor;
    bool sinMensaje;
    const char* mensaje;   // part of the expected message, "" none
    const char* precio;
    int claseSale;
    bool tieneIva;         // TieneIVA enters true and PrecioConIVA 5 (0 on the supplier side)
    const char* conIva;
};

TEST_P(ImporteListaTest, PriceSourcesOffersPacksAndCurrency)
{
    // Rate 0 leaves a list price whole, which keeps the pack cases easy to read. Packs go by
    // multiples, the larger one first: 12 units take class 10, while 18, no multiple of 12, take
    // class 9. The offer ends on the 10th at midnight in the table, yet 18:00 that day still gets
    // it, so its end counts by day. Outside the offer the class falls back from 3 to 1. With
    // messages off, an article missing from the list gets 0 and not the master's price.
    const CasoImporteLista casos[] = {
        {"blank code", "", "V", 1, "  ", 21, "05/03/2026", 0, 0, "1", false, "0", false, false, "", "0", 1, true, "5"},
        {"class 9 asked", "", "V", 9, "A1", 21, "05/03/2026", 0, 0, "1", false, "0", false, false,
         "La Clase de Precio informada no es válida", "0", 9, true, "5"},
        {"class -1 asked", "", "V", -1, "A1", 21, "05/03/2026", 0, 0, "1", false, "0", false, false,
         "La Clase de Precio informada no es válida", "0", -1, true, "5"},
        {"master", "", "V", 1, "A1", 21, "05/03/2026", 0, 0, "1", false, "0", false, false, "", "100", 1, false, "0"},
        {"master, offer class", "", "V", 1, "a1", 21, "05/03/2026", 0, 0, "1", false, "3", false, false, "", "80", 3,
         false, "0"},
        {"master, missing", "", "V", 1, "NOPE", 21, "05/03/2026", 0, 0, "1", false, "0", false, false,
         "El Artículo informado no existe!!!", "0", 1, true, "5"},
        {"master, surcharge", "", "V", 1, "A1", 21, "05/03/2026", 0, 10, "1", false, "0", false, false, "", "110", 1,
         false, "0"},
        {"list with VAT", "1", "V", 1, "A1", 21, "05/03/2026", 0, 0, "1", false, "0", false, false, "", "100", 1, true,
         "121"},
        {"list with VAT, no rate", "1", "V", 1, "A1", 0, "05/03/2026", 0, 0, "1", false, "0", false, false, "", "121",
         1, true, "121"},
        {"offer without an offer class prices the asked class", "1", "V", 1, "A1", 21, "05/03/2026", 0, 0, "1", false,
         "0", false, false, "", "100", 1, true, "121"},
        {"offer, its last day", "1", "V", 1, "A1", 21, "10/03/2026 18:00:00", 0, 0, "1", false, "3", false, false, "",
         "80", 3, true, "96.8"},
        {"offer, after it", "1", "V", 1, "A1", 21, "11/03/2026 00:00:00", 0, 0, "1", false, "3", false, false, "",
         "100", 1, true, "121"},
        {"offer, before it", "1", "V", 1, "A1", 21, "28/02/2026 23:59:00", 0, 0, "1", false, "3", false, false, "",
         "100", 1, true, "121"},
        {"pack of 12", "1", "V", 1, "A1", 0, "05/03/2026", 12, 0, "1", false, "0", false, false, "", "90", 10, true,
         "90"},
        {"pack of 6", "1", "V", 1, "A1", 0, "05/03/2026", 18, 0, "1", false, "0", false, false, "", "100", 9, true,
         "100"},
        {"12.5 counts as 12", "1", "V", 1, "A1", 0, "05/03/2026", 12.5, 0, "1", false, "0", false, false, "", "90", 10,
         true, "90"},
        {"one unit, no pack", "1", "V", 1, "A1", 0, "05/03/2026", 1, 0, "1", false, "0", false, false, "", "121", 1,
         true, "121"},
        {"exempt article", "1", "V", 1, "EX1", 21, "05/03/2026", 0, 0, "1", false, "0", false, false, "", "150", 1,
         false, "0"},
        {"foreign currency on a local voucher", "1", "V", 1, "USD1", 21, "06/03/2026", 0, 0, "1", true, "0", false,
         false, "", "10000", 1, true, "5"},
        {"foreign currency on a voucher in it", "1", "V", 1, "USD1", 21, "06/03/2026", 0, 0, "2", true, "0", false,
         false, "", "10", 1, true, "5"},
        {"local currency is not converted", "1", "V", 1, "A1", 0, "06/03/2026", 0, 0, "1", true, "0", false, false, "",
         "121", 1, true, "121"},
        {"not in the list: master price, rounded", "1", "V", 1, "SOLO", 21, "05/03/2026", 0, 0, "1", false, "0", false,
         false, "se tomaran los precios de la lista base", "100.56", 1, true, "5"},
        {"not in the list, no messages", "1", "V", 1, "SOLO", 21, "05/03/2026", 0, 0, "1", false, "0", false, true, "",
         "0", 1, true, "5"},
        {"in neither", "1", "V", 1, "NOPE", 21, "05/03/2026", 0, 0, "1", false, "0", false, false,
         "El Artículo informado no existe!!!", "0", 1, true, "5"},
        {"code with an apostrophe", "1", "V", 1, "O'NEIL", 21, "05/03/2026", 0, 0, "1", false, "0", false, false, "",
         "55", 1, true, "5"},
        {"code that would close the quote", "1", "V", 1, "A1' OR '1'='1", 21, "05/03/2026", 0, 0, "1", false, "0",
         false, false, "El Artículo informado no existe!!!", "0", 1, true, "5"},
        {"list type that would close the quote", "1", "V' OR '1'='1", 1, "A1", 21, "05/03/2026", 0, 0, "1", false, "0",
         false, false, "se tomaran los precios de la lista base", "100", 1, true, "5"},
        {"supplier list: discount, surcharge, VAT", "2", "C", 1, "A1", 21, "05/03/2026", 0, 0, "1", false, "0", true,
         false, "", "189", 1, true, "228.69"},
    };
    for (const CasoImporteLista& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Rewritten for every case, since the value set by the one before would otherwise still be
        // in the database.
        Clave("ClasePrecioOferta", c.claseOferta);
        startup::ctx().gUsaMultilesMonedas = c.multiMoneda;
        clsTotales tot;
        // Queued only when a message is due: a reply nobody asks for would stay pending and fail
        // the check below.
        if (*c.mensaje)
            op.Responde(platform::ui::vbOK, QString::fromUtf8(c.mensaje));
        int clase = c.clase;
        // Starting values that a pricing would hardly produce by itself, so a case expecting true
        // and 5 proves that the call left both alone.
        bool tieneIva = true;
        Importe conIva(c.proveedor ? 0 : 5), lista;
        QString fecha = c.fecha, codPro = "x";
        const Importe p = tot.ImporteLista(c.lista, clase, QString::fromUtf8(c.codigo), tieneIva, conIva, c.tipo,
                                           c.tasa, fecha, c.recargo, c.monedaCpte, codPro, lista, c.proveedor,
                                           nullptr, c.sinMensaje, c.cantidad);
        EXPECT_EQ(p, I(c.precio));
        EXPECT_EQ(clase, c.claseSale);
        EXPECT_EQ(tieneIva, c.tieneIva);
        EXPECT_EQ(conIva, I(c.conIva));
        EXPECT_EQ(op.Pendientes(), 0);
        if (QString(c.nombre) == "list with VAT") {
            EXPECT_EQ(codPro, "P-A1");
        }
        // The list price comes back before discount and surcharge: 200, though the price itself is
        // 189.
        if (c.proveedor) {
            EXPECT_EQ(lista, Importe(200));
        }
    }
}

// A price list that could not be read is no "not in the list": the pricing
// stops without a price, never takes the base list's, and says so apart from
// an article that really is not in the list.
TEST_P(ImporteListaTest, AFailedListReadIsNoMissingRow)
{
    clsTotales tot;
    int clase = 1;
    bool tieneIva = false;
    Importe conIva, lista;
    QString fecha = "05/03/2026", codPro;
    // SOLO is missing from list 1 while the view still works: the base list's price is right here,
    // and PrecioNoLeido must stay false.
    op.Responde(platform::ui::vbOK, "se tomaran los precios de la lista base");
    EXPECT_EQ(tot.ImporteLista("1", clase, "SOLO", tieneIva, conIva, "V", 21, fecha, 0, "1", codPro, lista, false,
                               nullptr, false, 0),
              I("100.56"));
    EXPECT_FALSE(tot.PrecioNoLeido());

    // Only the view goes; the article master can still be read, so a wrong fallback would find a
    // price and be noticed.
    Ejecuta("DROP VIEW VT_MA_PRECIOS_ARTICULOS");
    // One article outside the list and one in it: once the read fails, both must end alike, with
    // no price.
    for (const char* codigo : {"SOLO", "A1"}) {
        SCOPED_TRACE(codigo);
        op.Responde(platform::ui::vbIgnore, "Ha ocurrido el Siguiente Error");
        // Passed by reference, so it is set again before each call.
        clase = 1;
        EXPECT_EQ(tot.ImporteLista("1", clase, codigo, tieneIva, conIva, "V", 21, fecha, 0, "1", codPro, lista, false,
                                   nullptr, false, 0),
                  Importe());
        EXPECT_TRUE(tot.PrecioNoLeido());
    }
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // Only the article really missing from the list took the base list's price.
    int listaBase = 0;
    // Counts over every question since the test began, so the single hit has to be the call made
    // before the view was dropped.
    for (const auto& p : op.Preguntas())
        listaBase += p.texto.contains("lista base") ? 1 : 0;
    EXPECT_EQ(listaBase, 1);
}

// An exchange rate that could not be read is no rate: a price in another
// currency is no price, and the pricing says it failed.
TEST_P(ImporteListaTest, AFailedRateReadIsNoRate)
{
    startup::ctx().gUsaMultilesMonedas = true;
    clsTotales tot;
    int clase = 1;
    bool tieneIva = false;
    Importe conIva, lista;
    QString fecha = "06/03/2026", codPro;
    EXPECT_EQ(tot.ImporteLista("1", clase, "USD1", tieneIva, conIva, "V", 21, fecha, 0, "1", codPro, lista, false,
                               nullptr, false, 0),
              Importe(10000));
    EXPECT_FALSE(tot.PrecioNoLeido());

    // Run after a successful conversion and on the same clsTotales, so a rate remembered from the
    // first call would show up as 10000 instead of 0.
    const QString error = testsupport::NativeExec(texto, "DROP TABLE TA_COTIZACION");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    op.Responde(platform::ui::vbIgnore, "Ha ocurrido el Siguiente Error");
    clase = 1;
    EXPECT_EQ(tot.ImporteLista("1", clase, "USD1", tieneIva, conIva, "V", 21, fecha, 0, "1", codPro, lista, false,
                               nullptr, false, 0),
              Importe());
    EXPECT_TRUE(tot.PrecioNoLeido());
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(ImporteListaTest, SupplierGrossListPriceAndEmptyDate)
{
    // With this setting the supplier's price is the list's gross 200, where the same article gives
    // 189 without it.
    Clave("CompraImporteListaBruto", "SI");
    clsTotales tot;
    int clase = 1;
    bool tieneIva = false;
    Importe conIva, lista;
    QString fecha, codPro;
    EXPECT_EQ(tot.ImporteLista("2", clase, "A1", tieneIva, conIva, "C", 21, fecha, 0, "1", codPro, lista, true,
                               nullptr, false, 0),
              Importe(200));
    EXPECT_EQ(lista, Importe(200));
    EXPECT_FALSE(fecha.isEmpty());  // the server's date and time
}

// A parameterized suite runs only once instantiated; this repeats each test for every engine the
// test support lists.
INSTANTIATE_TEST_SUITE_P(Motores, ImporteListaTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace

namespace {

// Works on the demo data instead of the catalogue above, so its expected prices depend on what
// that data holds.
class ImporteListaDemoTest : public voucherstest::BaseVouchers {
protected:
    bool ConDemo() const override { return true; }
};

TEST_P(ImporteListaDemoTest, DemoHotelPricesFromMasterAndList)
{
    clsTotales tot;
    // Comes before gAlicIVA is read below; the other tests pass their rate as a literal and do
    // without this call.
    tot.Inicializa();
    // The list prices include VAT and come back net to four decimals: 2066.1157 is 2500 / 1.21 and
    // 1859.5041 is 2250 / 1.21.
    struct {
        const char* lista;
        int clase;
        const char* precio;
        bool conIva;
    } casos[] = {{"", 1, "2500", false}, {"", 3, "65000", false}, {"1", 1, "2066.1157", true}, {"2", 1, "1859.5041", true}};
    // Paired by index with the cases above; a new case needs its code here and a higher bound in
    // the loop.
    const char* codigos[] = {"BAR001", "HAB_1", "BAR001", "BAR001"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        int clase = casos[i].clase;
        bool tieneIva = false;
        Importe pci, lista;
        QString fecha = "05/03/2026", codPro;
        EXPECT_EQ(tot.ImporteLista(casos[i].lista, clase, codigos[i], tieneIva, pci, "V", tot.gAlicIVA, fecha, 0, "1",
                                   codPro, lista, false, nullptr, false, 0),
                  I(casos[i].precio));
        EXPECT_EQ(tieneIva, casos[i].conIva);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ImporteListaDemoTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
