/*
 * Checks the totals class from single amount rules up to whole lines written back into the grids,
 * together with default VAT rates, exchange rates and the sharing out of perceptions. Rates and
 * options come from the settings table, the company's VAT condition from the start-up context;
 * both must be in place before the object is built or initialised again. Line tests put figures
 * into hidden and visible cells, run the line total and read the cells back as text, comma and
 * decimals included. Where an operator's dialog is expected, its answer is queued before the call.
 */
#include "vouchers_fixture.h"

#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/panelesestado.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"

#include <QScopeGuard>

#include <QLabel>

using namespace vouchers;
using platform::lib::Importe;
using voucherstest::I;

namespace {

// The settings below give the company an ordinary VAT condition and rates of 21 and 10.5. A test
// that needs others overwrites the keys before building its own clsTotales.
class ClsTotalesTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        Clave("PIVA", "21");
        // Stored with a decimal comma; the tests expect it to be read as 10.5.
        Clave("PIVARec", "10,5");
        Clave("condiva", "1");
    }
};

TEST_P(ClsTotalesTest, AmountRulesRoundHalfToEven)
{
    // Amounts are given as text, which avoids rounding in a double before the rule is applied.
    // Four decimals are kept and ties go to the even digit: 0.125 plus 25 % is 0.15625 and gives
    // 0.1562, 0.375 gives 0.46875 and so 0.4688. The discounted amount is the amount less the
    // rounded discount, 0.0125 - 0.0062 = 0.0063, so the two always add up; rounding 0.00625
    // directly would give 0.0062.
    struct Caso {
        const char* regla;
        const char* importe;
        double factor;
        const char* esperado;
    } casos[] = {
        {"ConIva", "100", 21, "121"},          {"ConIva", "0.125", 25, "0.1562"},
        {"ConIva", "0.375", 25, "0.4688"},     {"ConIva", "55", 0, "55"},
        {"SinAlicIva", "121", 21, "100"},      {"SinAlicIva", "100", 21, "82.6446"},
        {"SinAlicIva", "37.5", 0, "37.5"},     {"PorcDto", "100", 0, "0"},
        {"PorcDto", "0", 10, "0"},             {"PorcDto", "-100", 10, "-10"},
        {"PorcDto", "0.0125", 50, "0.0062"},   {"MenosPorcDto", "100", 0, "100"},
        {"MenosPorcDto", "100", 10, "90"},     {"MenosPorcDto", "0.0125", 50, "0.0063"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.regla) + " " + c.importe);
        const std::string regla = c.regla;
        Importe r;
        if (regla == "ConIva")
            r = clsTotales::ImporteConIva(I(c.importe), c.factor);
        else if (regla == "SinAlicIva")
            r = clsTotales::ImporteSinAlicIva(I(c.importe), c.factor);
        else if (regla == "PorcDto")
            r = clsTotales::ImportePorcentajeDto(I(c.importe), c.factor);
        else
            r = clsTotales::ImporteMenosPorcDto(I(c.importe), c.factor);
        EXPECT_EQ(r, I(c.esperado));
    }
    clsTotales tot;
    // A rate of 0 means the default rate, not exemption: 100 gives 21.
    EXPECT_DOUBLE_EQ(tot.ImporteIVA(Importe(100), 0), 21.0);
    EXPECT_DOUBLE_EQ(tot.ImporteIVA(Importe(1), 10.5), 0.105);
}

TEST_P(ClsTotalesTest, DefaultRatesByCompanyCondition)
{
    clsTotales tot;
    EXPECT_DOUBLE_EQ(tot.gAlicIVA, 21);
    EXPECT_DOUBLE_EQ(tot.gAlicIvaRec, 10.5);
    // The hotel's condition is the one start-up read: a CONDIVA key that
    // names another one is not read again (start-up told the operator).
    const int leida = startup::ctx().gCondIvaEmpresa;
    const auto restaura = qScopeGuard([leida] { startup::ctx().gCondIvaEmpresa = leida; });
    startup::ctx().gCondIvaEmpresa = 1;
    // The key now says 5, one of the conditions without VAT tested below. The rates must stay as
    // they are, because Inicializa goes by the context.
    Clave("condiva", "5");
    tot.Inicializa();
    EXPECT_DOUBLE_EQ(tot.gAlicIVA, 21);
    EXPECT_DOUBLE_EQ(tot.gAlicIvaRec, 10.5);
    for (int condicion : {5, 6, 7}) {
        startup::ctx().gCondIvaEmpresa = condicion;
        // Needed on each round, since the one before ends with the flag set, which would keep the
        // rates at 21 and 10.5.
        tot.mEsProveedores = false;
        tot.Inicializa();
        EXPECT_DOUBLE_EQ(tot.gAlicIVA, 0) << condicion;
        EXPECT_DOUBLE_EQ(tot.gAlicIvaRec, 0);
        tot.mEsProveedores = true;  // its purchases still carry VAT
        tot.Inicializa();
        EXPECT_DOUBLE_EQ(tot.gAlicIVA, 21);
        EXPECT_DOUBLE_EQ(tot.gAlicIvaRec, 10.5);
    }
    // Inicializa clears the voucher's total but must leave the amount to be charged for the order
    // alone.
    tot.mTotal = Importe(5);
    tot.mTotalCobrarComanda = Importe(7);
    tot.Inicializa();
    EXPECT_EQ(tot.mTotal, Importe());
    EXPECT_EQ(tot.mTotalCobrarComanda, Importe(7));
}

TEST_P(ClsTotalesTest, SurchargeVatOnlyForItsConditions)
{
    clsTotales tot;
    // Conditions 2 and 6 bear the surcharge, 1 and 3 do not. A rate of 0 or below stands for the
    // default 10.5, so 200 gives 21, while a rate of 5 is used as passed and gives 10.
    const struct {
        const char* condicion;
        const char* importe;
        const char* alicuota;
        const char* esperado;
    } casos[] = {
        {"1", "200", "10", "0"}, {"3", "200", "0", "0"},      {"2", "200", "0", "21"},
        {"6", "200", "-1", "21"}, {"2", "200", "5", "10"},    {"2", "33.33", "3.3333", "1.111"},
    };
    for (const auto& c : casos) {
        // The condition is not an argument: it is read from the window data, which must be filled
        // before the call.
        tot.Ventana().pCondicionIVA = c.condicion;
        EXPECT_EQ(tot.ImporteIVAREC(I(c.importe), I(c.alicuota)), I(c.esperado)) << c.condicion << " " << c.alicuota;
    }
}

TEST_P(ClsTotalesTest, AmountsByLetter)
{
    for (bool finales : {false, true}) {
        // The key has to be written before the object is built, which is why each round makes its
        // own clsTotales.
        Clave("PreciosFinales", finales ? "SI" : "NO");
        clsTotales tot;
        // With final prices, A is treated as B and its letter is changed too: 121 / 1.21 = 100.
        // Without them A is taken as already net. An exempt line keeps 121 either way, while an
        // exempt customer keeps it only when prices are not final.
        const struct {
            const char* letra;
            bool exento, clienteExento;
            const char* sinIva;
            const char* letraSale;
            const char* conIva;
        } casos[] = {
            {"A", false, false, finales ? "100" : "121", finales ? "B" : "A", "121"},
            {"B", false, false, "100", "B", "121"},
            {"c", false, false, "100", "c", "121"},
            {"B", true, false, "121", "B", "121"},
            {"B", false, true, finales ? "100" : "121", "B", "121"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.letra) + (finales ? " finales" : ""));
            // The letter is passed by reference and may come back changed, so each case needs its
            // own copy.
            QString letra = c.letra;
            // The last argument is the rate; 0 takes the default of 21.
            EXPECT_EQ(tot.ImporteSinIvaSegunLetra(Importe(121), letra, c.exento, c.clienteExento, 0), I(c.sinIva));
            EXPECT_EQ(letra, c.letraSale);
        }
        EXPECT_EQ(tot.ImporteConIvaSegunLetra(Importe(100), "C", false, false, 0), Importe(100));
        // A lower-case letter counts like its capital. The exempt customer in the next check gets
        // no VAT although a rate is passed.
        EXPECT_EQ(tot.ImporteConIvaSegunLetra(Importe(100), "b", false, false, 21), Importe(121));
        EXPECT_EQ(tot.ImporteConIvaSegunLetra(Importe(100), "B", false, true, 21), Importe(100));
    }
}

TEST_P(ClsTotalesTest, ExchangeRates)
{
    Ejecuta("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (2, 'Dolares')");
    Ejecuta("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (3, 'Euros')");
    // One row per moment, with a column for each currency. Currency 2 has a rate, and currency 3
    // holds the 0 that must be taken as 1.
    Ejecuta("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES ('2026-03-05 10:00:00', 1, 950.5, 0)");
    clsTotales tot;
    // A rate of -1 asks for a lookup by currency and date; any rate passed in is used without one,
    // as with 3.5 on a day that has no row. Currency 1 is worth 1. When the lookup fails, the
    // amount is 0 and the rate stays at -1.
    struct Caso {
        const char* moneda;
        const char* cotizacion;
        const char* fecha;
        const char* resultado;
        const char* cotizacionSale;
        bool error;
    } casos[] = {
        {"1", "-1", "05/03/2026 10:00:00", "10", "1", false},
        {"2", "3.5", "01/01/2020", "35", "3.5", false},
        {"2", "-1", "05/03/2026 10:00:00", "9505", "950.5", false},
        {"3", "-1", "05/03/2026 10:00:00", "10", "1", false},        // a rate of 0 counts as 1
        {"2", "-1", "06/03/2026", "0", "-1", true},                  // no rate that day
        {"2", "-1", "05/03/2026' OR '1'='1", "0", "-1", true},       // not a date: no rate
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.moneda) + " " + c.fecha);
        // The answer must be queued before the call, which shows the message and waits for the
        // operator.
        if (c.error)
            op.Responde(platform::ui::vbOK, "No se ha informado la cotización de Dolares, para el dia");
        bool error = false;
        Importe cot = I(c.cotizacion);
        // Starts at a value no lookup would give, so the 0 expected after a failure proves that it
        // was written.
        long id = -5;
        QString fecha = c.fecha;
        EXPECT_EQ(tot.ImporteMoneda(Importe(10), error, c.moneda, cot, id, fecha), I(c.resultado));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(cot, I(c.cotizacionSale));
        if (c.error) {
            EXPECT_EQ(id, 0);
        }
    }
    // An answer left over would mean that one of the failing lookups never told the operator.
    EXPECT_EQ(op.Pendientes(), 0);
}

TEST_P(ClsTotalesTest, PerceptionShareAndDisplay)
{
    clsTotales tot;
    GrillaArticulos art;
    // Only lines with a total above zero take a share: 100 and 0,5 do, -5 and the empty one do
    // not. With the service line that makes three.
    art.SetRows(5);
    art.SetTextMatrix(1, ColArt::Total, "100");
    art.SetTextMatrix(2, ColArt::Total, "-5");
    art.SetTextMatrix(3, ColArt::Total, "");
    art.SetTextMatrix(4, ColArt::Total, "0,5");
    GrillaServicios srv;
    srv.SetTextMatrix(1, ColSrv::Total, "10");
    // No perception has been set yet, so there is nothing to share out.
    EXPECT_EQ(tot.ImporteProporcionalPercep(&srv, &art, nullptr), Importe());
    tot.mPercepcionIVA = Importe(20);
    tot.mPercepcionIBrutos = Importe(10);
    // The two perceptions are added up and divided by the three lines: (20 + 10) / 3 = 10.
    EXPECT_EQ(tot.ImporteProporcionalPercep(&srv, &art, nullptr), Importe(10));
    // Without grids there are no lines to divide by, and the result is zero rather than an error.
    EXPECT_EQ(tot.ImporteProporcionalPercep(nullptr, nullptr, nullptr), Importe());

    tot.mTotalKG = I("2.5");
    ListaPaneles paneles({"MENSAJE", "kg", "TOTAL"});
    QLabel etiqueta;
    // The amount goes to the last panel and to the label, rounded to two decimals, and the weight
    // to the panel before it.
    tot.MuestraImporte("1234,567", &paneles, &etiqueta);
    EXPECT_EQ(paneles.Texto(3), "1234,57");
    EXPECT_EQ(paneles.Texto(2), "KG: 2,50");
    EXPECT_EQ(etiqueta.text(), "1234,57");
    // Panels and label are both optional; this call only has to return.
    tot.MuestraImporte("1", nullptr, nullptr);
}

// One article line and what the line total leaves in its cells.
struct CasoLinea {
    const char* nombre;
    const char* letra;
    bool finales;
    const char* base;       // column 17
    const char* tasa;       // column 33
    const char* dto;        // column 11
    const char* cantidad;   // column 7
    const char* exento;     // column 16
    const char* listaConIva;  // column 26 ("-1") and 27
    const char* impuestos;  // column 40
    const char* itc;        // column 93
    // expected
    const char* letraSale;
    const char* importe;    // 14
    const char* total;      // 15
    const char* mostrado;   // 18
    const char* descuento;  // 29
    // Left empty in the cases that do not check this cell.
    const char* conIva;     // 27
};

TEST_P(ClsTotalesTest, ArticleLineByLetter)
{
    // In the first case 121 * 2 less 10 % gives 217,8, and 2 * (5 + 1) more is shown. Under A the
    // price stays net, and the price with VAT follows the discount: 90 * 1.21 = 108,9. Line X
    // shows that the total builds on the rounded price: 0,125 ties down to 0,12 and 4 * 0,12 =
    // 0,48, not 0,50. Price and total shown have fixed decimals, total and discount do not.
    const CasoLinea casos[] = {
        {"B with discount and taxes", "B", false, "100", "", "10", "2", "0", "", "5", "1",
         "B", "121,00", "217,8", "229,80", "24,2", ""},
        {"C prices like B", "C", false, "100", "", "10", "2", "0", "", "5", "1",
         "B", "121,00", "217,8", "229,80", "24,2", ""},
        {"A net price, rate of the line", "A", false, "100", "21", "10", "2", "0", "", "5", "0",
         "A", "100,00", "180", "190,00", "20", "108,9"},
        {"A with an empty rate cell", "A", false, "100", "", "0", "3", "0", "", "0", "0",
         "A", "100,00", "300", "300,00", "0", "100"},
        {"E", "E", false, "50", "10,5", "0", "1", "0", "", "0", "0", "E", "50,00", "50", "50,00", "0", "55,25"},
        {"M", "M", false, "50", "", "0", "1", "0", "", "0", "0", "M", "50,00", "50", "50,00", "0", "50"},
        {"X", "X", false, "0,125", "", "0", "4", "0", "", "0", "0", "X", "0,12", "0,48", "0,48", "0", "0,125"},
        {"B exempt line: no VAT on price or discount", "B", false, "100", "", "10", "2", "1", "", "0", "0",
         "B", "100,00", "180", "180,00", "20", ""},
        {"B price from a list with VAT", "B", false, "100", "", "0", "2", "0", "130", "0", "0",
         "B", "130,00", "260", "260,00", "0", "130"},
        {"final prices: A priced as B, taxes in the unit price", "A", true, "100", "", "0", "2", "0", "", "5", "1",
         "B", "127,00", "242", "254,00", "0", ""},
    };
    // The line as typed texts, and as order entry keeps it: figures as numbers.
    for (const CasoLinea& c : casos) {
        // Both ways must leave the same texts in the cells; a difference would mean that a figure
        // is read or laid out by how it was stored.
        for (const bool numeros : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (numeros ? ", as numbers" : ", as texts"));
            Clave("PreciosFinales", c.finales ? "SI" : "NO");
            clsTotales tot;
            GrillaArticulos art;
            const int f = 1;
            auto importe = [&](int col, const char* texto) {
                // An empty cell stays an empty text in both rounds, since it is not the same as a
                // 0: without a rate the line has no VAT of its own to add.
                if (numeros && *texto)
                    art.SetImporte(f, col, platform::lib::FuncionesGenerales::TextoAImporte(QString::fromLatin1(texto)));
                else
                    art.SetTextMatrix(f, col, texto);
            };
            auto numero = [&](int col, const char* texto) {
                if (numeros && *texto)
                    art.SetNumero(f, col, platform::lib::FuncionesGenerales::TextoADoble(QString::fromLatin1(texto)));
                else
                    art.SetTextMatrix(f, col, texto);
            };
            art.SetTextMatrix(f, ColArt::Codigo, "BAR001");
            importe(ColArt::AuxPrecioSinIVA, c.base);
            numero(ColArt::AuxTasaIVA, c.tasa);
            numero(ColArt::PorcDto, c.dto);
            numero(ColArt::Cantidad, c.cantidad);
            numero(ColArt::AuxEsExento, c.exento);
            if (*c.listaConIva) {
                // Marks the price as coming from a list with VAT, the one in the cell written
                // next. Under B that price is used as it is, 130, instead of 100 * 1.21.
                art.SetTextMatrix(f, ColArt::AuxListaConIVA, "-1");
                importe(ColArt::AuxPrecioConIVA, c.listaConIva);
            }
            importe(ColArt::Impuestos, c.impuestos);
            importe(ColArt::ITC, c.itc);
            QString letra = c.letra;
            // The first of the flags, false here, asks for the whole line and not the total alone;
            // the last, true, lays prices out with the configured decimals.
            tot.TotalizaLineaArticulos(&art, f, letra, "BAR001", false, false, false, true);
            EXPECT_EQ(letra, c.letraSale);
            EXPECT_EQ(art.TextMatrix(f, ColArt::Importe), c.importe);
            EXPECT_EQ(art.TextMatrix(f, ColArt::Total), c.total);
            EXPECT_EQ(art.TextMatrix(f, ColArt::TotalMostrado), c.mostrado);
            EXPECT_EQ(art.TextMatrix(f, ColArt::AuxImporteDescuentoArticulo), c.descuento);
            if (*c.conIva) {
                EXPECT_EQ(art.TextMatrix(f, ColArt::AuxPrecioConIVA), c.conIva);
            }
        }
    }
}

TEST_P(ClsTotalesTest, ArticleLineThreeDecimalsForEquivalentUnits)
{
    clsTotales tot;
    GrillaArticulos art;
    art.SetTextMatrix(1, ColArt::Codigo, "X");
    art.SetTextMatrix(1, ColArt::AuxPrecioSinIVA, "10,12345");
    // A quantity of equivalent units is what brings in the third decimal, provided the last
    // argument of the call is false.
    art.SetTextMatrix(1, ColArt::CantEquiv, "2");
    art.SetTextMatrix(1, ColArt::Cantidad, "1");
    QString letra = "A";
    tot.TotalizaLineaArticulos(&art, 1, letra, "X", false, false, false, false);
    EXPECT_EQ(art.TextMatrix(1, ColArt::Importe), "10,123");
    // The net price is written back rounded as well, so the next call starts from 10,123 and no
    // longer from 10,12345.
    EXPECT_EQ(art.TextMatrix(1, ColArt::AuxPrecioSinIVA), "10,123");
    EXPECT_EQ(art.TextMatrix(1, ColArt::Total), "10,123");
    tot.TotalizaLineaArticulos(&art, 1, letra, "X", false, false, false, true);  // configured decimals win
    EXPECT_EQ(art.TextMatrix(1, ColArt::Importe), "10,12");

    // The total alone, from the price already in the line.
    art.SetTextMatrix(1, ColArt::Importe, "7");
    art.SetTextMatrix(1, ColArt::Cantidad, "3");
    // With the first flag set, the price step is passed over: the 7 keeps its plain form without
    // decimals, and the total is 3 * 7 = 21.
    tot.TotalizaLineaArticulos(&art, 1, letra, "X", true, false, false, true);
    EXPECT_EQ(art.TextMatrix(1, ColArt::Importe), "7");
    EXPECT_EQ(art.TextMatrix(1, ColArt::Total), "21");
}

// A line whose total is out of range: the error dialog decides. Leaving
// keeps what the steps before it wrote; passing over goes on with the total
// as it stood.
TEST_P(ClsTotalesTest, ArticleLineTotalOutOfRange)
{
    for (const int respuesta : {platform::ui::vbAbort, platform::ui::vbIgnore}) {
        SCOPED_TRACE(respuesta);
        clsTotales tot;
        GrillaArticulos art;
        art.SetTextMatrix(1, ColArt::Codigo, "X");
        art.SetTextMatrix(1, ColArt::AuxPrecioSinIVA, "100");
        art.SetTextMatrix(1, ColArt::PorcDto, "10");
        // Chosen so that only the total overflows. The line comes to 121 * 10^13, too large for an
        // Importe, while its 10 % discount, 121 * 10^12, still fits and is written before the
        // error.
        art.SetTextMatrix(1, ColArt::Cantidad, "10000000000000");
        art.SetTextMatrix(1, ColArt::Impuestos, "0");
        // The answer is queued first because the dialog opens inside the call. Abort leaves the
        // line there; Ignore goes on with the next step.
        op.Responde(respuesta, "Desbordamiento");
        QString letra = "B";
        tot.TotalizaLineaArticulos(&art, 1, letra, "X", false, false, false, true);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(art.TextMatrix(1, ColArt::Importe), "121,00");
        EXPECT_EQ(art.TextMatrix(1, ColArt::AuxImporteDescuentoArticulo), "121000000000000");
        EXPECT_EQ(art.TextMatrix(1, ColArt::Total), "");
        // After Ignore the shown total is made from the empty total cell and taxes of 0, hence
        // 0,00. After Abort that step never runs and the cell stays empty.
        EXPECT_EQ(art.TextMatrix(1, ColArt::TotalMostrado), respuesta == platform::ui::vbIgnore ? "0,00" : "");
    }
}

TEST_P(ClsTotalesTest, ServiceAndOtherConceptLines)
{
    // The code is stored padded to four characters, while the calls below pass a bare "1" and must
    // still find it.
    Ejecuta("INSERT INTO V_TA_TAREAS (IdTarea, Descripcion, Exento) VALUES ('   1', 'Lavanderia', 0)");
    Ejecuta("INSERT INTO V_TA_TAREAS (IdTarea, Descripcion, Exento) VALUES ('   2', 'Traslado', NULL)");
    clsTotales tot;
    GrillaServicios srv;
    // A duration is hours and minutes, or whole hours without a colon: 1:30 at 100 is 150, 2 is
    // 200 and empty is 0. The letter may have spaces around it; under B the hour costs 121 and
    // 1:30 makes 181,50. Task 2, whose exemption is NULL, stays at 100 under B.
    const struct {
        const char* tarea;
        const char* letra;
        const char* duracion;
        const char* importe;
        const char* exento;
        const char* total;
    } casos[] = {
        {"1", "A", "1:30", "100,00", "0", "150,00"},
        {"1", "A", "2", "100,00", "0", "200,00"},
        {"1", "A", "", "100,00", "0", "0,00"},
        {"1", " B ", "1:30", "121,00", "0", "181,50"},
        {"2", "B", "1", "100,00", "0", "100,00"},  // an unknown exemption counts as exempt
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tarea) + " " + c.letra + " " + c.duracion);
        srv.SetTextMatrix(1, ColSrv::Codigo, c.tarea);
        // Written again for each case, because the grid and its line are shared by all of them.
        srv.SetTextMatrix(1, ColSrv::ImporteSinIVA, "100");
        srv.SetTextMatrix(1, ColSrv::Cantidad, c.duracion);
        tot.TotalizaLineaTareas(&srv, 1, c.letra, c.tarea, false, false);
        EXPECT_EQ(srv.TextMatrix(1, ColSrv::Importe), c.importe);
        EXPECT_EQ(srv.TextMatrix(1, ColSrv::AuxEsExento), c.exento);
        EXPECT_EQ(srv.TextMatrix(1, ColSrv::Total), c.total);
    }
    // A task that does not exist goes to the error dialog; Abort leaves the line.
    op.Responde(platform::ui::vbAbort, "La tarea no existe");
    // Clears the amount of the last case, so that an empty cell afterwards proves the aborted call
    // wrote nothing there.
    srv.SetTextMatrix(1, ColSrv::Importe, "");
    tot.TotalizaLineaTareas(&srv, 1, "A", "99", false, false);
    EXPECT_EQ(srv.TextMatrix(1, ColSrv::Importe), "");

    GrillaOtrosConceptos oc;
    oc.SetRows(3);
    oc.SetTextMatrix(1, ColOC::ImporteSinIva, "100");
    oc.SetTextMatrix(2, ColOC::ImporteSinIva, "100");
    // Marks the second line as exempt. Under the same letter A the first concept shows its amount
    // with the default VAT, 121,00, and this one shows its net.
    oc.SetTextMatrix(2, ColOC::Exento, "-1");
    tot.TotalizaLineaOtrosConceptos(&oc, 1, "A", false, false, false);
    tot.TotalizaLineaOtrosConceptos(&oc, 2, "A", false, false, false);
    EXPECT_EQ(oc.TextMatrix(1, ColOC::Importe), "121,00");
    EXPECT_EQ(oc.TextMatrix(2, ColOC::ImporteSinIva), "100,00");
    EXPECT_EQ(oc.TextMatrix(2, ColOC::Importe), "100,00");
}

// Each test runs once per database engine, including those that only do arithmetic, since the
// fixture is shared.
INSTANTIATE_TEST_SUITE_P(Motores, ClsTotalesTest, ::testing::ValuesIn(testsupport::Engines()), voucherstest::NombreMotor);

}  // namespace
