// The serial and lot dialog's rules on the demo wine, whose lots in the
// general deposit are L2025-11 (3 bottles) and L2026-01 (6).
#include "stock_fixture.h"

#include "stock/cargalotesyseries.h"
#include "stock/serieslotes.h"

using namespace platform::ui;
using stock::CargaLotesySeries;
using stocktest::StockFixture;

namespace {

const QString k255(stock::SeriesLotes::kSeparadorClave);
const QString kL1 = "L2025-11" + k255;
const QString kL2 = "L2026-01" + k255;

class CargaLotesySeriesTest : public StockFixture {
protected:
    void Prepara(CargaLotesySeries& d, double cantidad, const QString& picks = {}, const QString& cants = {},
                 const QString& existentes = {}, const QString& cantExistentes = {})
    {
        d.EsConsultaDeSerieLote = true;
        d.EsLote = true;
        d.Deposito = "   1";
        d.Articulo = "BAR007";
        d.ArticuloDescripcion = "VINO TINTO malbec";
        d.Cantidad = cantidad;
        d.Lotes = picks;
        d.Series = cants;
        d.LotesExistentes = existentes;
        d.SeriesExistentes = cantExistentes;
        d.CargaDatos();
    }
    static std::string Filas(const Grilla& g)
    {
        QStringList f;
        for (int r = 0; r < g.Rows(); ++r)
            f << g.FilaTextos(r).join(',');
        return f.join(" | ").toStdString();
    }
};

TEST_P(CargaLotesySeriesTest, ProponeLotesEnOrdenYDevuelveLasListas)
{
    CargaLotesySeries d;
    Prepara(d, 5);
    EXPECT_EQ(d.Caption, "Números de Lote (Deposito:    1)");
    EXPECT_EQ(d.TextoArticulo, "Vino Tinto Malbec");
    EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,3 | L2026-01,,6,2 | ,,,0");
    EXPECT_EQ(d.grilla.FixedCols(), 2);
    EXPECT_GT(d.grilla.ColWidth(0), 0);
    ASSERT_TRUE(d.Acepta());
    EXPECT_EQ(d.Lotes, "|" + kL1 + "|" + kL2 + "|" + k255 + "|");
    EXPECT_EQ(d.Series, "|3|2|0|");
    EXPECT_DOUBLE_EQ(d.Cantidad, 5);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// Opening a line again: its quantities come back, and the stock shown is
// what the other lines left.
TEST_P(CargaLotesySeriesTest, LineaAbiertaOtraVez)
{
    const QString picks = "|" + kL1 + "|" + kL2 + "|" + k255 + "|";
    CargaLotesySeries d;
    Prepara(d, 3, picks, "|1|2|-|", "|" + kL1 + "|" + kL2 + "|" + k255 + "|" + kL2 + "|", "|1|2|-|4|");
    EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,1 | L2026-01,,2,2 | ,,0,0");
    // The other line took 4 of L2026-01: 3 more there is more than is left.
    d.grilla.SetTextMatrix(2, 3, "2");
    op.Responde(vbOK, "supera a la cantidad disponible");
    EXPECT_FALSE(d.CampoValida("3", "Cantidad", 2));
    EXPECT_TRUE(d.Rechazado);
    EXPECT_TRUE(d.CampoValida("2", "Cantidad", 2));
}

TEST_P(CargaLotesySeriesTest, EleccionQueYaNoEstaEnStock)
{
    CargaLotesySeries d;
    Prepara(d, 3, "|VIEJO" + k255 + "|" + kL1 + "|" + k255 + "|", "|2|1|-|");
    EXPECT_EQ(Filas(d.grilla),
              "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,1 | L2026-01,,6,0 | VIEJO,,0,2 | ,,,0");
}

TEST_P(CargaLotesySeriesTest, ControlDeLaCantidadEscrita)
{
    CargaLotesySeries d;
    Prepara(d, 5);
    struct Caso {
        const char* valor;
        int fila;
        const char* mensaje;   // "" accepted
    };
    const Caso casos[] = {
        {"-1", 1, "La Cantidad no puede ser Menor a Cero"},
        {"1.5", 1, "No Puede Informase Cantidades que no Sean Enteras"},
        {"1,5", 1, "No Puede Informase Cantidades que no Sean Enteras"},   // a decimal comma is read whole
        {"4", 1, "La Cantidad supera a la cantidad disponible en Stock"},
        {"3", 1, ""},
        {"40000", 3, ""},   // the closing row takes any whole quantity, however large
    };
    for (const Caso& c : casos) {
        if (*c.mensaje)
            op.Responde(vbOK, c.mensaje);
        EXPECT_EQ(d.CampoValida(c.valor, d.CampoDeColumna(3), c.fila), !*c.mensaje) << c.valor;
        EXPECT_EQ(d.Rechazado, *c.mensaje != 0) << c.valor;
    }
    for (const auto& p : op.Preguntas()) {
        EXPECT_EQ(p.titulo, "Aviso al Operador");
        EXPECT_EQ(p.botones, vbCritical);
    }
    EXPECT_FALSE(d.ColumnaEditable(2));
    EXPECT_TRUE(d.ColumnaEditable(3));
}

TEST_P(CargaLotesySeriesTest, SumaDistintaDeLoPedido)
{
    struct Caso {
        const char* nombre;
        double pedido;
        bool mostrado;
        std::vector<int> respuestas;
        bool acepta;
        double cantidad;
    };
    const Caso casos[] = {
        {"stock corto sin ventana", 12, false, {vbOK}, false, 12},
        {"stock corto, ajusta", 12, true, {vbYes}, true, 9},
        {"stock corto, no ajusta", 12, true, {vbNo, vbOK}, false, 12},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CargaLotesySeries d;
        Prepara(d, c.pedido);
        d.MostrarForm = c.mostrado;
        for (int r : c.respuestas)
            op.Responde(r);
        EXPECT_EQ(d.Acepta(), c.acepta);
        EXPECT_DOUBLE_EQ(d.Cantidad, c.cantidad);
        EXPECT_EQ(d.Lotes.isEmpty(), !c.acepta);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    const auto& p = op.Preguntas();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].texto, "El Stock es Menor a la cantidad solicitada ");
    EXPECT_EQ(p[0].botones, vbInformation);
    EXPECT_TRUE(p[1].texto.startsWith("La suma de las cantidades Informadas, Es Menor"));
    EXPECT_EQ(p[1].botones, vbYesNo + vbQuestion);
    EXPECT_EQ(p[3].texto, "Debe Ajustar la suma de las cantidades a :12");

    // A total above the request asks too.
    CargaLotesySeries d;
    Prepara(d, 2);
    d.grilla.SetTextMatrix(2, 3, "4");
    op.Responde(vbYes, "supera a la solicitada");
    EXPECT_TRUE(d.Acepta());
    EXPECT_DOUBLE_EQ(d.Cantidad, 6);
    EXPECT_EQ(d.Series, "|2|4|0|");
}

TEST_P(CargaLotesySeriesTest, BotonesDeLaBarra)
{
    CargaLotesySeries d;
    Prepara(d, 5);
    d.LlenarDemas(1, 3);
    EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,3 | L2026-01,,6,3 | ,,,3");
    d.Blanquear(1, 3);
    EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,3 | L2026-01,,6, | ,,,");
    d.Cantidad = 3;
    ASSERT_TRUE(d.Acepta());
    EXPECT_EQ(d.Series, "|3|-|-|");
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(CargaLotesySeriesTest, SinStockNiFilaDeCierre)
{
    CargaLotesySeries d;
    d.EsConsultaDeSerieLote = true;
    d.EsSerie = true;
    d.Deposito = "   3";
    d.Articulo = "BAR007";
    d.Cantidad = 1;
    d.CargaDatos();
    EXPECT_EQ(d.Caption, "Números de Serie (Deposito:    3)");
    EXPECT_EQ(d.grilla.Rows(), 1);
    op.Responde(vbOK, "El Stock es Menor");
    EXPECT_FALSE(d.Acepta());
    EXPECT_EQ(d.Lotes, "");
}

// A line sold in packs of two bottles: the lots' 3 and 6 bottles show as
// 1.5 and 3 packs, the proposal takes whole packs, and a pick above what a
// lot holds in packs is refused. The voucher's other picks count in bottles.
TEST_P(CargaLotesySeriesTest, EnLaUnidadDeLaLinea)
{
    CargaLotesySeries d;
    d.BasePorUnidad = 2;
    Prepara(d, 3);
    EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,1.5,1 | L2026-01,,3,2 | ,,,0");
    op.Responde(vbOK, "supera a la cantidad disponible");
    EXPECT_FALSE(d.CampoValida("2", "Cantidad", 1));
    EXPECT_TRUE(d.CampoValida("1", "Cantidad", 1));

    // Another line took 1 bottle of L2026-01 and this one 2 packs: 5
    // bottles are left to this line, 2.5 packs.
    CargaLotesySeries otra;
    otra.BasePorUnidad = 2;
    const QString picks = "|" + kL2 + "|" + k255 + "|";
    Prepara(otra, 2, picks, "|2|-|", "|" + kL2 + "|" + k255 + "|" + kL2 + "|", "|4|-|1|");
    EXPECT_EQ(Filas(otra.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,1.5,0 | L2026-01,,2.5,2 | ,,0,0");
}

// A quantity retyped lower than the line's picks: the picks are taken back
// from the last one up to the quantity typed; retyped higher they stay.
TEST_P(CargaLotesySeriesTest, UnaCantidadMenorSeProponeComoSeEscribio)
{
    const QString picks = "|" + kL1 + "|" + kL2 + "|" + k255 + "|";
    struct Caso {
        double cantidad;
        const char* filas;
    };
    for (const Caso& c : {Caso{4, "L2025-11,,3,2 | L2026-01,,6,2"}, Caso{2, "L2025-11,,3,2 | L2026-01,,6,0"},
                          Caso{1, "L2025-11,,3,1 | L2026-01,,6,0"}, Caso{5, "L2025-11,,3,2 | L2026-01,,6,2"}}) {
        CargaLotesySeries d;
        Prepara(d, c.cantidad, picks, "|2|2|-|");
        EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | " + std::string(c.filas) + " | ,,,0")
            << c.cantidad;
    }
}

// A sale that no lot can serve: none listed in the deposit, or all that is
// listed taken by the voucher's other lines. A return is never refused.
TEST_P(CargaLotesySeriesTest, NingunLoteConStock)
{
    CargaLotesySeries hay;
    Prepara(hay, 1);
    EXPECT_EQ(hay.SinStock(), "");
    CargaLotesySeries cocina;
    cocina.EsConsultaDeSerieLote = cocina.EsLote = true;
    cocina.Deposito = "   3";
    cocina.Articulo = "BAR007";
    cocina.Cantidad = 1;
    cocina.CargaDatos();
    EXPECT_EQ(cocina.SinStock(), "No hay stock de BAR007 en ningún lote del depósito 3.");
    const QString todo = "|" + kL1 + "|" + kL2 + "|";
    CargaLotesySeries tomado;
    Prepara(tomado, 1, {}, {}, todo, "|3|6|");
    EXPECT_EQ(tomado.SinStock(), "Las otras líneas del comprobante ya toman todo el stock de BAR007 del depósito 1: no "
                                 "queda stock para esta línea.");
    CargaLotesySeries devolucion;
    Prepara(devolucion, -1, {}, {}, todo, "|3|6|");
    EXPECT_EQ(devolucion.SinStock(), "");
}

// Entry mode: one row per unit; a serial typed without its quantity is
// refused under the asterisk setting.
TEST_P(CargaLotesySeriesTest, ModoCarga)
{
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('ART_FormatoSerieAsterisco', 'si')");
    CargaLotesySeries d;
    d.EsSerie = true;
    d.Articulo = "BAR007";
    d.Cantidad = 2.5;   // two units (halves to even)
    d.CargaDatos();
    EXPECT_TRUE(d.Asterisco);
    ASSERT_EQ(d.grilla.Rows(), 3);
    EXPECT_EQ(d.grilla.TextMatrix(0, 1), "Número de Serie");
    EXPECT_TRUE(d.CampoValida("S1*1", QString(), 1));
    EXPECT_EQ(d.grilla.TextMatrix(2, 1), "S1*1");   // row 1 is copied to the blank rows
    d.grilla.SetTextMatrix(2, 1, "S2");
    op.Responde(vbOK, "NRODESERIE * CANTIDAD");
    EXPECT_FALSE(d.Acepta());
    d.grilla.SetTextMatrix(2, 1, "S2*1");
    EXPECT_TRUE(d.Acepta());
    EXPECT_EQ(d.Series, "|S1*1|S2*1|");
    EXPECT_EQ(d.Lotes, "");
}

// A returned bottle (a line of -1): its lot is picked with a negative
// quantity from the lots listed, those a sale emptied included; a positive
// quantity is refused, and no stock limits it. A credit note's line (its
// voucher's stock comes back) is a return too, with positive picks. A lot
// typed into the closing row goes back through its own listed row; one the
// article never had in the deposit is refused naming it; an article with
// no lot in the deposit is told before the window opens.
TEST_P(CargaLotesySeriesTest, UnaDevolucionVuelveASuLote)
{
    {
        CargaLotesySeries d;
        Prepara(d, -1);
        EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,0 | L2026-01,,6,0 | ,,,0");
        op.Responde(vbOK, "no puede ser Mayor a Cero");
        EXPECT_FALSE(d.CampoValida("1", d.CampoDeColumna(3), 1));
        EXPECT_TRUE(d.CampoValida("-1", d.CampoDeColumna(3), 1));
        d.grilla.SetTextMatrix(1, 3, "-1");
        EXPECT_FALSE(d.CeldaEditable(1, 0));
        ASSERT_TRUE(d.Acepta());
        EXPECT_EQ(d.Lotes, "|" + kL1 + "|" + kL2 + "|" + k255 + "|");
        EXPECT_EQ(d.Series, "|-1|0|0|");
        EXPECT_DOUBLE_EQ(d.Cantidad, -1);
    }
    // Sold out: both lots are still listed, at 0.
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007'");
    const QString desconocido = "El BAR007 no tiene el lote NOEXISTE en el depósito 1: la devolución vuelve a uno de "
                                "los listados, de los que salió el artículo.";
    struct Caso {
        const char* nombre;
        int signo;          // the voucher's stock sign
        double cantidad;    // the line's
        const char* mal;    // a pick of the wrong sign
        const char* bien;
    };
    const Caso casos[] = {
        {"ticket", -1, -1, "1", "-1"},
        {"nota de credito", 1, 1, "-1", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CargaLotesySeries d;
        d.SignoStock = c.signo;
        Prepara(d, c.cantidad);
        ASSERT_TRUE(d.EsDevolucion());
        EXPECT_EQ(Filas(d.grilla), "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,0,0 | L2026-01,,0,0 | ,,,0");
        EXPECT_EQ(d.SinStock(), "");
        EXPECT_TRUE(d.CeldaEditable(3, 0));
        EXPECT_FALSE(d.CeldaEditable(3, 1));   // the wine has lots, not serials
        op.Responde(vbOK, desconocido);
        EXPECT_FALSE(d.CampoValida("NOEXISTE", d.CampoDeColumna(0), 3));
        op.Responde(vbOK, "La Cantidad ");
        EXPECT_FALSE(d.CampoValida(c.mal, d.CampoDeColumna(3), 3));
        // The listed lot typed: its bottle goes back through its own row.
        EXPECT_TRUE(d.CampoValida("l2025-11", d.CampoDeColumna(0), 3));
        d.grilla.SetTextMatrix(3, 0, "L2025-11");
        EXPECT_TRUE(d.CampoValida(c.bien, d.CampoDeColumna(3), 3));
        d.grilla.SetTextMatrix(3, 3, c.bien);
        ASSERT_TRUE(d.Acepta());
        EXPECT_EQ(d.Lotes, "|" + kL1 + "|" + kL2 + "|" + k255 + "|");
        EXPECT_EQ(d.Series, "|" + QString(c.bien) + "|0|0|");
        EXPECT_EQ(op.Pendientes(), 0);
    }

    // A lot left in the closing row unchecked is refused at F2 alike.
    CargaLotesySeries d;
    Prepara(d, -1);
    d.grilla.SetTextMatrix(3, 0, "NOEXISTE");
    d.grilla.SetTextMatrix(3, 3, "-1");
    op.Responde(vbOK, desconocido);
    EXPECT_FALSE(d.Acepta());
    EXPECT_EQ(op.Pendientes(), 0);

    // A sale of the sold-out wine lists nothing and is told; a return of
    // an article without a lot in the deposit is told.
    CargaLotesySeries venta;
    Prepara(venta, 1);
    EXPECT_EQ(venta.grilla.Rows(), 1);
    EXPECT_EQ(venta.SinStock(), "No hay stock de BAR007 en ningún lote del depósito 1.");
    Ejecuta("DELETE FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007'");
    CargaLotesySeries sinLotes;
    Prepara(sinLotes, -1);
    EXPECT_EQ(sinLotes.SinStock(), "No hay ningún lote de BAR007 en el depósito 1 al que vuelva la devolución: una "
                                   "devolución vuelve a un lote del que salió el artículo.");
}

// A returned line opened again whose pick names a lot the deposit has no
// row of (stored before returns were checked): the row shows what was given
// back to it, and F2 is refused naming the lot until the bottle goes back
// to a listed one.
TEST_P(CargaLotesySeriesTest, UnaDevolucionReabiertaNoVuelveAUnLoteDesconocido)
{
    CargaLotesySeries d;
    Prepara(d, -1, "|" + kL1 + "|" + kL2 + "|L2024-09" + k255 + "|", "|0|0|-1|");
    EXPECT_EQ(Filas(d.grilla),
              "LOTE,SERIE,CANT. STOCK,CANT.  | L2025-11,,3,0 | L2026-01,,6,0 | L2024-09,,0,-1 | ,,,0");
    op.Responde(vbOK, "El BAR007 no tiene el lote L2024-09 en el depósito 1");
    EXPECT_FALSE(d.Acepta());
    d.grilla.SetTextMatrix(3, 3, "0");
    d.grilla.SetTextMatrix(2, 3, "-1");
    ASSERT_TRUE(d.Acepta());
    EXPECT_EQ(d.Lotes, "|" + kL1 + "|" + kL2 + "|L2024-09" + k255 + "|" + k255 + "|");
    EXPECT_EQ(d.Series, "|0|-1|0|0|");
    EXPECT_EQ(op.Pendientes(), 0);
}

// A return of two bottles (a line of -2): the question compares what is
// given back with what the line gives back, without their signs, and asks
// also when the window is not shown: no stock rule refuses a return.
TEST_P(CargaLotesySeriesTest, LaPreguntaDeUnaDevolucionComparaLoDevuelto)
{
    const QString supera = "La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga "
                           "de Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    const QString menor = "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga "
                          "de Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    struct Caso {
        const char* nombre;
        const char* devuelto;   // typed into L2025-11
        bool mostrado;
        std::vector<int> respuestas;
        QStringList textos;     // what is asked, in order
        bool acepta;
        double cantidad;
    };
    const Caso casos[] = {
        {"devuelve tres", "-3", true, {vbYes}, {supera}, true, -3},
        {"devuelve tres, no ajusta", "-3", true, {vbNo, vbOK}, {supera, "Debe Ajustar la suma de las cantidades a :-2"},
         false, -2},
        {"devuelve una", "-1", true, {vbYes}, {menor}, true, -1},
        {"devuelve una, no ajusta", "-1", true, {vbNo, vbOK}, {menor, "Debe Ajustar la suma de las cantidades a :-2"},
         false, -2},
        {"devuelve tres sin ventana", "-3", false, {vbYes}, {supera}, true, -3},
        {"devuelve una sin ventana", "-1", false, {vbYes}, {menor}, true, -1},
        {"devuelve las dos", "-2", true, {}, {}, true, -2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const qsizetype antes = op.Preguntas().size();
        CargaLotesySeries d;
        Prepara(d, -2);
        d.MostrarForm = c.mostrado;
        ASSERT_TRUE(d.CampoValida(c.devuelto, d.CampoDeColumna(3), 1));
        d.grilla.SetTextMatrix(1, 3, c.devuelto);
        for (int r : c.respuestas)
            op.Responde(r);
        EXPECT_EQ(d.Acepta(), c.acepta);
        EXPECT_DOUBLE_EQ(d.Cantidad, c.cantidad);
        EXPECT_EQ(d.Series, c.acepta ? "|" + QString(c.devuelto) + "|0|0|" : QString());
        QStringList textos;
        for (qsizetype i = antes; i < op.Preguntas().size(); ++i)
            textos << op.Preguntas().at(i).texto;
        EXPECT_EQ(textos, c.textos);
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, CargaLotesySeriesTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
