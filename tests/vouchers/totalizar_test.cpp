#include "vouchers_fixture.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <algorithm>
#include <map>

using namespace vouchers;
using platform::lib::Importe;
using voucherstest::I;

namespace {

// A totals window that records what the engine asks of it and answers as
// its script says.
class VentanaGuion : public VentanaTotales {
public:
    std::map<QString, bool> habilitado;
    std::map<QString, QString> textos;
    std::vector<QString> llamadas;
    std::function<void(VentanaGuion&)> alMostrar;

    void CalcularTotales(bool, bool) override { llamadas.push_back("CalcularTotales"); }
    void InicializaGrids() override { llamadas.push_back("InicializaGrids"); }
    bool MediosPagoDefault() override
    {
        llamadas.push_back("MediosPagoDefault");
        return true;
    }
    void ObtieneTotales() override { llamadas.push_back("ObtieneTotales"); }
    void HabilitaCampo(const QString& campo, bool h) override { habilitado[campo.toLower()] = h; }
    void SetTextoCampo(const QString& campo, const QString& t) override { textos[campo] = t; }
    void SolapaTotalesVisible(bool v) override { llamadas.push_back(v ? "Solapa+" : "Solapa-"); }
    bool MuestraModal() override
    {
        llamadas.push_back("Muestra");
        if (alMostrar)
            alMostrar(*this);
        return pAcepto;
    }
};

struct LineaTotalizar {
    const char* precio;     // unit price without VAT
    const char* dto;        // line discount, percent
    const char* cantidad;
    const char* tasa;       // the line's VAT rate ("" = default)
    const char* exento = "";
    const char* conIva = "";
};

class TotalizarTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        Clave("PIVA", "21");
        Clave("PIVARec", "10,5");
        Clave("condiva", "1");
        startup::ctx().gUnidadMedidaBL.clear();
        startup::ctx().gUnidadMedidaM3.clear();
        startup::ctx().gUnidadMedidaKG.clear();
        // A registered company issues letter A at net prices.
        startup::ctx().gCondIvaEmpresa = 1;
    }

    static void Llena(GrillaArticulos& g, std::initializer_list<LineaTotalizar> lineas)
    {
        g.SetRows(static_cast<int>(lineas.size()) + 1);
        int f = 1;
        for (const LineaTotalizar& l : lineas) {
            g.SetTextMatrix(f, ColArt::Codigo, "ART" + QString::number(f));
            g.SetTextMatrix(f, ColArt::AuxPrecioSinIVA, l.precio);
            // The unit price the line goes to the printer with.
            g.SetTextMatrix(f, ColArt::Importe, l.precio);
            g.SetTextMatrix(f, ColArt::PorcDto, l.dto);
            g.SetTextMatrix(f, ColArt::Cantidad, l.cantidad);
            g.SetTextMatrix(f, ColArt::AuxTasaIVA, l.tasa);
            g.SetTextMatrix(f, ColArt::AuxEsExento, l.exento);
            g.SetTextMatrix(f, ColArt::AuxPrecioConIVA, l.conIva);
            ++f;
        }
    }

    // The engines made from here on get `w` as their window, through the
    // program's own factory (given back at the end of the test).
    void Usa(const std::shared_ptr<VentanaGuion>& w)
    {
        FabricaVentanaTotales() = [w] { return w; };
    }
    void TearDown() override
    {
        FabricaVentanaTotales() = fabricaPrevia_;
        BaseVouchers::TearDown();
    }
    std::function<std::shared_ptr<VentanaTotales>()> fabricaPrevia_ = FabricaVentanaTotales();

    // The exchange without showing the window: the values as handed over.
    static void Totaliza(clsTotales& tot, const GrillaArticulos* art, const QString& condicion = "1",
                         const QString& letra = "A", const QString& percIB = "", const QString& percIVA = "",
                         const GrillaServicios* srv = nullptr, const GrillaOtrosConceptos* oc = nullptr,
                         bool muestra = false, const QString& sucursal = "")
    {
        tot.Totalizar(srv, art, oc, condicion, letra, false, false, false, muestra, "NOENVIADO", "", false, percIB,
                      percIVA, false, "FC", sucursal, false);
    }

    void Percepcion(const QString& id, const QString& porcentaje, const QString& minimo)
    {
        Ejecuta("INSERT INTO V_TA_PERCEPCION (IdPercepcion, Descripcion, Percepcion, MinimoNoImponible) VALUES ('" + id
                + "', 'P', " + porcentaje + ", " + minimo + ")");
    }
};

TEST_P(TotalizarTest, ArticleLinesIntoNetsVatAndRateSlots)
{
    auto w = std::make_shared<VentanaGuion>();
    clsTotales tot;
    Usa(w);
    GrillaArticulos art;
    Llena(art, {{"100", "10", "2", "21"}});
    art.SetRows(3);  // a row without a code is not a line
    art.SetTextMatrix(2, ColArt::AuxPrecioSinIVA, "999");
    Totaliza(tot, &art);
    EXPECT_EQ(w->pParcial, I("180"));
    EXPECT_EQ(w->pNetoGravado, I("180"));
    EXPECT_EQ(w->pImporteIVA, I("37.8"));
    EXPECT_EQ(w->pNetoGravado1, I("180"));
    EXPECT_EQ(w->pAlicIVA, "21,00");
    EXPECT_TRUE(w->pTieneTasaIVADiferencial);
    EXPECT_EQ(w->pImporteIvaInsumos, I("37.8"));
    EXPECT_EQ(w->pRepuestosSinIVA, I("180"));
    EXPECT_EQ(tot.mTotalBL, I("2"));
    EXPECT_EQ(w->llamadas, std::vector<QString>{"ObtieneTotales"});
    EXPECT_TRUE(tot.Aceptar);
    EXPECT_FALSE(tot.FrmMvVTotales) << "released after an exchange without the window";

    // An exempt line goes to the untaxed net without VAT or slot.
    Llena(art, {{"100", "", "1", "10,5"}, {"50", "", "2", "", "1"}});
    Totaliza(tot, &art);
    EXPECT_EQ(w->pNetoGravado, I("100"));
    EXPECT_EQ(w->pNetoNoGravado, I("100"));
    EXPECT_EQ(w->pImporteIVA, I("10.5"));
    EXPECT_EQ(w->pAlicIVA, "10,50");

    // Surcharge VAT (a customer not registered) the printer does not take:
    // refused before the exchange, nothing accepted.
    w->llamadas.clear();
    op.Responde(platform::ui::vbOK, "que paga IVA con recargo: el controlador fiscal no liquida el IVA con recargo");
    Totaliza(tot, &art, "2");
    EXPECT_FALSE(tot.Aceptar);
    EXPECT_TRUE(w->llamadas.empty());
}

TEST_P(TotalizarTest, RateSlotsAddUpToTheVat)
{
    auto w = std::make_shared<VentanaGuion>();
    clsTotales tot;
    Usa(w);
    GrillaArticulos art;
    Llena(art, {{"100", "", "1", "21"}, {"100", "", "1", "10,5"}, {"100", "", "1", "27"}, {"100", "", "1", "21"},
                {"100", "", "1", "5"}, {"100", "", "1", ""}});
    Totaliza(tot, &art);
    EXPECT_EQ(w->pAlicIVA, "21,00");
    EXPECT_EQ(w->pAlicIVA2, "10,50");
    EXPECT_EQ(w->pAlicIVA3, "27,00");
    EXPECT_EQ(w->pImporteIVA, I("63"));
    EXPECT_EQ(w->pImporteIVA2, I("10.5"));
    EXPECT_EQ(w->pImporteIVA3, I("32")) << "the fifth rate is kept in the last slot";
    EXPECT_EQ(w->pImporteIVA + w->pImporteIVA2 + w->pImporteIVA3, w->pImporteIvaInsumos);
    EXPECT_EQ(w->pNetoGravado1 + w->pNetoGravado2 + w->pNetoGravado3, w->pNetoGravado);
}

// The slots take the rates in the order their first lines come: a rate
// repeated right after itself stays in its slot, the next rate takes the
// next slot.
TEST_P(TotalizarTest, RateSlotsInTheOrderOfTheLines)
{
    struct Caso {
        const char* tasas[3];
        const char *alic1, *alic2;
        const char *iva1, *iva2, *iva3;
    };
    const Caso casos[] = {
        {{"21", "21", "10,5"}, "21,00", "10,50", "42", "10.5", "0"},
        {{"10,5", "21", "21"}, "10,50", "21,00", "10.5", "42", "0"},
        {{"21", "10,5", "21"}, "21,00", "10,50", "42", "10.5", "0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tasas[0]);
        auto w = std::make_shared<VentanaGuion>();
        clsTotales tot;
        Usa(w);
        GrillaArticulos art;
        Llena(art, {{"100", "", "1", caso.tasas[0]}, {"100", "", "1", caso.tasas[1]}, {"100", "", "1", caso.tasas[2]}});
        Totaliza(tot, &art);
        EXPECT_EQ(w->pAlicIVA, caso.alic1);
        EXPECT_EQ(w->pAlicIVA2, caso.alic2);
        EXPECT_EQ(w->pImporteIVA, I(caso.iva1));
        EXPECT_EQ(w->pImporteIVA2, I(caso.iva2));
        EXPECT_EQ(w->pImporteIVA3, I(caso.iva3));
        EXPECT_EQ(w->pImporteIVA + w->pImporteIVA2 + w->pImporteIVA3, w->pImporteIvaInsumos);
    }
}

// A line priced from a list with VAT keeps that price for the next
// recalculation; its discount still comes off the voucher's total, once,
// however often the line is worked out again.
TEST_P(TotalizarTest, LineDiscountOnAPriceWithVat)
{
    struct Caso {
        const char* nombre;
        const char* letra;
        const char *base, *conIva, *dto, *exento;
        const char* total;
    };
    const Caso casos[] = {
        {"B, list with VAT, 50% off", "B", "1818,1818", "2200", "50", "", "1100"},
        {"B, list with VAT, no discount", "B", "1818,1818", "2200", "", "", "2200"},
        {"B, exempt line, 50% off", "B", "2200", "", "50", "1", "1100"},
        {"A, list with VAT, 50% off", "A", "1818,1818", "2200", "50", "", "1100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsTotales tot;
        GrillaArticulos art;
        art.SetRows(2);
        art.SetTextMatrix(1, ColArt::Codigo, "BAR002");
        art.SetTextMatrix(1, ColArt::AuxPrecioSinIVA, c.base);
        art.SetTextMatrix(1, ColArt::AuxTasaIVA, "21");
        art.SetTextMatrix(1, ColArt::PorcDto, c.dto);
        art.SetTextMatrix(1, ColArt::Cantidad, "1");
        art.SetTextMatrix(1, ColArt::AuxEsExento, c.exento);
        if (*c.conIva) {
            art.SetTextMatrix(1, ColArt::AuxListaConIVA, "-1");
            art.SetTextMatrix(1, ColArt::AuxPrecioConIVA, c.conIva);
        }
        for (int vez = 0; vez < 2; ++vez) {
            QString letra = c.letra;
            tot.TotalizaLineaArticulos(&art, 1, letra, "BAR002", false, false, false, true);
            const Importe total =
                tot.ObtieneImporte(nullptr, &art, nullptr, "5", c.letra, "", "", false, false, false);
            EXPECT_EQ(total.Redondeado(2), I(c.total)) << "pass " << vez;
        }
    }
}

// A voucher the money refuses is totalled silently by the totals
// calculation, with every line's price and discount with VAT as the line
// shows them, whether the refusal comes at a line or after every line was read.
TEST_P(TotalizarTest, SilentTotalOfAVoucherTheMoneyRefuses)
{
    struct Caso {
        const char* nombre;
        const char *importe2, *itc2;
        const char* total;
        const char* rechazo;
    };
    // Line 1: 100 net, 10% off, shown at 125 with VAT and 12,50 of discount
    // with VAT: 90 + 22,50 of VAT. Line 2: 2 x 50 net at 21%: 100 + 21, and
    // its fuel tax per unit.
    const Caso casos[] = {
        {"the second line has no price", "", "", "233,5", "no tiene precio"},
        {"the second line carries fuel tax", "60,5", "5", "243,5", "combustibles"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsTotales tot;
        GrillaArticulos art;
        art.SetRows(3);
        art.SetTextMatrix(1, ColArt::Codigo, "BAR001");
        art.SetTextMatrix(1, ColArt::AuxPrecioSinIVA, "100");
        art.SetTextMatrix(1, ColArt::Importe, "125");
        art.SetTextMatrix(1, ColArt::AuxPrecioConIVA, "125");
        art.SetTextMatrix(1, ColArt::AuxImporteDescuentoArticulo, "12,5");
        art.SetTextMatrix(1, ColArt::PorcDto, "10");
        art.SetTextMatrix(1, ColArt::Cantidad, "1");
        art.SetTextMatrix(1, ColArt::AuxTasaIVA, "21");
        art.SetTextMatrix(2, ColArt::Codigo, "BAR002");
        art.SetTextMatrix(2, ColArt::AuxPrecioSinIVA, "50");
        art.SetTextMatrix(2, ColArt::Importe, c.importe2);
        art.SetTextMatrix(2, ColArt::Cantidad, "2");
        art.SetTextMatrix(2, ColArt::AuxTasaIVA, "21");
        art.SetTextMatrix(2, ColArt::ITC, c.itc2);
        EXPECT_EQ(tot.ObtieneImporte(nullptr, &art, nullptr, "5", "B", "", "", false, false, false), I(c.total));
        EXPECT_TRUE(tot.mRechazoDinero.contains(c.rechazo)) << qPrintable(tot.mRechazoDinero);
    }
}

TEST_P(TotalizarTest, ServicesAndOtherConcepts)
{
    auto w = std::make_shared<VentanaGuion>();
    clsTotales tot;
    Usa(w);
    GrillaServicios srv;
    srv.SetRows(3);
    srv.SetTextMatrix(1, ColSrv::Codigo, "T1");
    srv.SetTextMatrix(1, ColSrv::ImporteSinIVA, "60");
    srv.SetTextMatrix(1, ColSrv::Cantidad, "1:30");
    srv.SetTextMatrix(2, ColSrv::Codigo, "T2");
    srv.SetTextMatrix(2, ColSrv::ImporteSinIVA, "40");
    srv.SetTextMatrix(2, ColSrv::Cantidad, "2");
    srv.SetTextMatrix(2, ColSrv::AuxEsExento, "1");
    GrillaOtrosConceptos oc;
    oc.SetRows(4);
    oc.SetTextMatrix(1, ColOC::Detalle, "Flete");
    oc.SetTextMatrix(1, ColOC::ImporteSinIva, "10");
    oc.SetTextMatrix(2, ColOC::Detalle, "Perc IB");
    oc.SetTextMatrix(2, ColOC::ImporteSinIva, "3");
    oc.SetTextMatrix(2, ColOC::Codigo, "rb");
    oc.SetTextMatrix(3, ColOC::Detalle, "Exento");
    oc.SetTextMatrix(3, ColOC::ImporteSinIva, "7");
    oc.SetTextMatrix(3, ColOC::Exento, "-1");
    // Silently (what a total shown on screen adds up).
    tot.Totalizar(&srv, nullptr, &oc, "1", "A", false, false, false, false, "NOENVIADO", "", true, "", "", false, "FC",
                  "", false);
    EXPECT_EQ(tot.mServiciosSinIVA, I("170"));
    EXPECT_EQ(tot.mOtrosSinIVA, I("17"));
    EXPECT_EQ(tot.mSubtotal, I("187"));
    EXPECT_EQ(tot.mNetoGravado, I("100"));
    EXPECT_EQ(tot.mNetoNoGravado, I("87"));
    EXPECT_EQ(tot.mImporteIVA, I("21"));  // 18.9 + 2.1 at the default rate
    EXPECT_EQ(tot.mPercepcionIBrutos, I("3"));
    EXPECT_FALSE(tot.mRechazoDinero.isEmpty());
    // The printer is not sent services or other concepts from here: the
    // exchange refuses them before anything is accepted.
    op.Responde(platform::ui::vbOK, "tiene servicios u otros conceptos");
    Totaliza(tot, nullptr, "1", "A", "", "", &srv, &oc);
    EXPECT_FALSE(tot.Aceptar);
    EXPECT_TRUE(w->llamadas.empty());

    // Silently, with nothing at all.
    tot.Totalizar(nullptr, nullptr, nullptr, "1", "A", false, false, false, false, "NOENVIADO", "", true, "", "",
                  false, "", "", false);
    EXPECT_EQ(tot.mTotal, Importe());
    EXPECT_EQ(tot.mAlicIVA, "0,00");
}

TEST_P(TotalizarTest, PerceptionsAboveTheirMinimum)
{
    Percepcion("   1", "3", "1000");
    Percepcion("   2", "2", "1000");
    struct Caso {
        const char* precio;
        bool iva;             // VAT perception, else gross income
        const char* total;    // silent total
        const char* porcentaje;
    } casos[] = {
        // at the minimum: no perception, and the rows already charged go too
        {"1000", true, "1210", "0"},
        {"1000,01", true, "1245,01", "3"},  // 3 % of the whole base plus the 5 charged
        {"1000", false, "1210", "0"},
        {"1500", false, "1850", "2"},
    };
    clsTotales tot;
    GrillaArticulos art;
    GrillaOtrosConceptos oc;
    oc.SetRows(2);
    oc.SetTextMatrix(1, ColOC::Detalle, "ya cobrada");
    oc.SetTextMatrix(1, ColOC::ImporteSinIva, "5");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.precio) + (c.iva ? " IVA" : " IB"));
        oc.SetTextMatrix(1, ColOC::Codigo, c.iva ? "RI" : "RB");
        Llena(art, {{c.precio, "", "1", ""}});
        tot.Totalizar(nullptr, &art, &oc, "1", "A", false, false, false, false, "NOENVIADO", "", true,
                      c.iva ? "" : "2", c.iva ? "1" : "", false, "", "", false);
        EXPECT_EQ(tot.mTotal, platform::lib::FuncionesGenerales::TextoAImporte(c.total));
        EXPECT_EQ(c.iva ? tot.mPorcentajeRetIVA : tot.mPorcentajeRetIB, I(c.porcentaje));
    }
    // An id that names no perception computes none.
    Llena(art, {{"5000", "", "1", ""}});
    EXPECT_EQ(tot.ObtieneImporte(nullptr, &art, nullptr, "1", "A", "9", "9", false, false, false), I("6050"));
}

TEST_P(TotalizarTest, FinalPricesTakeThePerceptionOnTheTaxedLinesOnly)
{
    Clave("PreciosFinales", "SI");
    Clave("PuntoVentaRentas", "1");
    Percepcion("   3", "3", "0");
    auto w = std::make_shared<VentanaGuion>();
    w->pAcepto = true;
    Usa(w);
    clsTotales tot;
    GrillaArticulos art;
    Llena(art, {{"100", "", "1", ""}, {"50", "", "1", "", "1"}});
    // The taxed line at its final price, as the account shows it.
    art.SetTextMatrix(1, ColArt::Importe, "121");
    // The printer gets 121 and 50 and adds 3 % of the taxed line's net 100,
    // never of the untaxed 50: 174.
    for (const char* sucursal : {"0001", "2"}) {
        SCOPED_TRACE(sucursal);
        tot.Totalizar(nullptr, &art, nullptr, "1", "B", false, false, false, false, "NOENVIADO", "", true, "3", "",
                      false, "", sucursal, false);
        EXPECT_EQ(tot.mTotal, I("174"));
        EXPECT_EQ(tot.mPercepcionIBrutos, I("3"));
        EXPECT_EQ(tot.mRepuestosSinIVA, I("150"));
        EXPECT_EQ(tot.mNetoGravado, I("100"));
    }
    // The totals window shows and accepts the same figures.
    tot.Totalizar(nullptr, &art, nullptr, "1", "B", false, false, false, true, "NOENVIADO", "", false, "3", "", false,
                  "", "0001", false);
    EXPECT_TRUE(tot.Aceptar);
    EXPECT_EQ(w->pPercepcionIBrutos, I("3"));
    EXPECT_EQ(tot.mPercepcionIBrutos, I("3"));
    EXPECT_EQ(tot.mTotal, I("174"));
}

TEST_P(TotalizarTest, ExchangeDecimalsByLetter)
{
    auto w = std::make_shared<VentanaGuion>();
    clsTotales tot;
    Usa(w);
    GrillaArticulos art;
    Llena(art, {{"82,6446", "", "1", ""}});
    // A sale's figures are the printer's, to the cent: the price with VAT
    // of letter B leaves its net.
    Totaliza(tot, &art, "1", "b");
    EXPECT_EQ(w->pParcial, I("68.3"));
    EXPECT_EQ(w->pRepuestosSinIVA, I("68.3"));
    Totaliza(tot, &art, "1", "A");
    EXPECT_EQ(w->pParcial, I("82.64"));
}

TEST_P(TotalizarTest, ShownWindowCancelAcceptAndPayments)
{
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('ana', 1)");
    startup::ctx().gUsuarioLogeado = "ana";
    GrillaArticulos art;
    Llena(art, {{"100", "", "1", ""}});
    struct Caso {
        const char* nombre;
        bool acepta, pagos, tarjeta;
        bool leido, guardada;
    } casos[] = {
        {"cancel", false, false, false, false, false},
        {"accept", true, false, false, true, false},
        {"payments", true, true, false, true, true},
        {"card", false, false, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto w = std::make_shared<VentanaGuion>();
        clsTotales tot;
        Usa(w);
        tot.mOcultarTotales = true;
        tot.mTotalCobrarComanda = I("-5");
        w->alMostrar = [&](VentanaGuion& v) {
            EXPECT_EQ(v.pTotalCobrarComanda, I("-5"));
            EXPECT_EQ(v.pTotal, I("-5"));
            EXPECT_TRUE(v.YaPaso);
            v.pAcepto = c.acepta;
            v.pCargoMediosDePago = c.pagos;
        };
        w->pTotal = I("130");
        w->pDescuento = 10;
        w->TxtTot_Debitos = "121,004";
        w->pAlicIVA = "21,00";
        tot.Totalizar(nullptr, &art, nullptr, "1", "A", false, false, false, true, "NOENVIADO", "", false, "", "",
                      false, "FC", "", c.tarjeta);
        EXPECT_EQ(w->TcCtrol, "FC");
        if (c.tarjeta) {
            EXPECT_EQ(std::count(w->llamadas.begin(), w->llamadas.end(), "Muestra"), 0);
            EXPECT_EQ(w->pTotal, I("121")) << "card mode charges the computed total";
        } else {
            EXPECT_EQ(w->llamadas, (std::vector<QString>{"Solapa-", "CalcularTotales", "InicializaGrids",
                                                          "MediosPagoDefault", "Solapa-", "Muestra"}));
        }
        EXPECT_EQ(tot.Aceptar, c.leido);
        if (c.leido) {
            // The accepted money is the computation's.
            EXPECT_EQ(tot.mTotal, I("121"));
            EXPECT_EQ(tot.mDescuento, 0);  // handed in as 0, read back as it stands
            EXPECT_EQ(tot.mTotalDebitos, I("121"));
            EXPECT_EQ(w->TxtTot_Descuentos, "0");
        } else {
            EXPECT_EQ(tot.mTotal, I("121")) << "the running total of the computation";
        }
        EXPECT_EQ(tot.mTienePagos, c.pagos);
        EXPECT_EQ(static_cast<bool>(tot.FrmMvVTotales), c.guardada);
    }
}

TEST_P(TotalizarTest, DiscountAndVatFieldsFollowTheUsersGrant)
{
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('si', 1)");
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('no', 0)");
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('nulo')");
    struct Caso {
        const char* usuario;
        bool habilitado;
    } casos[] = {{"si", true}, {"no", false}, {"nulo", false}, {"nadie", false}, {"", false}, {"x' OR '1'='1", false}};
    GrillaArticulos art;
    Llena(art, {{"100", "", "1", ""}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        startup::ctx().gUsuarioLogeado = c.usuario;
        auto w = std::make_shared<VentanaGuion>();
        clsTotales tot;
        Usa(w);
        tot.Totalizar(nullptr, &art, nullptr, "1", "A", false, false, false, true, "NOENVIADO", "", false, "", "",
                      false, "FC", "", false);
        for (const char* campo : {"porcentdescuento", "impdescuento", "aliciva", "alicivarec", "aliciva2", "aliciva3"}) {
            ASSERT_EQ(w->habilitado.count(campo), 1u) << campo;
            EXPECT_EQ(w->habilitado[campo], c.habilitado) << campo;
        }
    }
    // A supplier's voucher keeps the fields as the window has them and shows
    // its first rate as plain text.
    auto w = std::make_shared<VentanaGuion>();
    clsTotales tot;
    Usa(w);
    tot.mEsProveedores = true;
    Llena(art, {{"100", "", "1", "10,5"}});
    tot.Totalizar(nullptr, &art, nullptr, "1", "A", false, false, false, true, "NOENVIADO", "", false, "", "", false,
                  "FC", "", false);
    EXPECT_TRUE(w->habilitado.empty());
    EXPECT_EQ(w->textos["AlicIVA"], "10.5");
}

INSTANTIATE_TEST_SUITE_P(Motores, TotalizarTest, ::testing::ValuesIn(testsupport::Engines()), voucherstest::NombreMotor);

}  // namespace
