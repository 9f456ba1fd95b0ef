// The positions dialog's rules on the demo trout in the kitchen: lot T-0105
// in CAM-01 (3 kg, first in entry order), CAM-02 (6 kg) and 1 kg in the
// deposit without a position.
#include "stock_fixture.h"

#include "stock/loteyposicion.h"

using namespace platform::ui;
using stock::LoteyPosicion;
using stocktest::StockFixture;

namespace {

class LoteyPosicionTest : public StockFixture {
protected:
    void Prepara(LoteyPosicion& d, double cantidad, bool posicion, bool lote, const QString& posAnt = {},
                 const QString& loteAnt = {}, const QString& unidad = "KG")
    {
        d.Cantidad1 = cantidad;
        // Any earlier list, of positions or of lots, turns the load into a revision that restores
        // those quantities instead of proposing new ones.
        d.EsConsultaDePosicionLote = !posAnt.isEmpty() || !loteAnt.isEmpty();
        d.EsPosicion = posicion;
        d.EsLote = lote;
        d.IUNIDAD = unidad;
        d.Articulo = "INS003";
        d.ArticuloDescripcion = "trucha fresca";
        d.Deposito = "3";
        d.PosicionesAnteriores = posAnt;
        d.LotesAnteriores = loteAnt;
        // The load comes last because it works from the fields set above.
        d.CargaDatos();
    }
    // Writes the whole grid, heading row included, as one string. A blank cell shows as nothing
    // between commas, which keeps it distinct from a 0.
    static std::string Filas(const Grilla& g)
    {
        QStringList f;
        for (int r = 0; r < g.Rows(); ++r)
            f << g.FilaTextos(r).join(',');
        return f.join(" | ").toStdString();
    }
};

TEST_P(LoteyPosicionTest, PropuestaYListas)
{
    struct Caso {
        const char* nombre;
        double cantidad;
        bool posicion, lote;
        const char* caption;
        const char* filas;
        const char* posiciones;
        const char* lotes;
    };
    // The proposal fills rows in order up to what each has available. For 4 it takes 3 from CAM-01
    // and 1 from CAM-02, leaving 0 for the deposit; for 10 it takes 3, 6 and 1. The deposit's own
    // row is written with an empty position, "*1", and an empty lot, while rows at zero are left
    // out.
    const Caso casos[] = {
        {"posiciones", 4, true, false, "Posiciones (Deposito: 3)",
         "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,KG,3,3 | CAM-02,,KG,6,1 | DEPOSITO 3,,,1,0", "|CAM-01*3|CAM-02*1|",
         ""},
        {"posiciones y lotes", 10, true, true, "Posiciones y Lotes (Deposito: 3)",
         "POSICION,LOTE,UNIDAD,DISPONIBLE,CANT. | CAM-01,T-0105,KG,3,3 | CAM-02,T-0105,KG,6,6 | DEPOSITO 3,,,1,1",
         "|CAM-01*3|CAM-02*6|*1|", "|T-0105|T-0105||"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LoteyPosicion d;
        Prepara(d, c.cantidad, c.posicion, c.lote);
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(d.TextoArticulo, "Trucha Fresca");
        EXPECT_EQ(Filas(d.grilla), c.filas);
        EXPECT_EQ(d.grilla.Row(), d.grilla.Rows() - 1);
        EXPECT_EQ(d.grilla.Col(), 4);
        ASSERT_TRUE(d.Acepta());
        EXPECT_EQ(d.Posiciones, c.posiciones);
        EXPECT_EQ(d.Lotes, c.lotes);
    }
    // The proposed quantities add up to the request in both cases, so accepting them asks the
    // operator nothing.
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// The stock held in kilograms is shown in the line's unit.
TEST_P(LoteyPosicionTest, DisponibleEnLaUnidadDeLaLinea)
{
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('INS003', 'KG', 'GR', 1000)");
    LoteyPosicion d;
    Prepara(d, 500, true, false, {}, {}, "GR");
    // With 1000 GR to the KG, the 3, 6 and 1 kg on hand read 3000, 6000 and 1000. The 500
    // requested fits in CAM-01 alone, and CAM-02 stays blank rather than 0.
    EXPECT_EQ(Filas(d.grilla),
              "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,GR,3000,500 | CAM-02,,GR,6000, | DEPOSITO 3,,,1000,0");
}

TEST_P(LoteyPosicionTest, RevisionRestauraLoAnterior)
{
    LoteyPosicion d;
    // The entry with an empty position goes back to the deposit's row. GONE matches no row and is
    // dropped, and CAM-01, absent from the list, stays blank. The restored 2 and 1 add up to the 3
    // requested, so Acepta goes through.
    Prepara(d, 3, true, false, "|CAM-02*2|*1|GONE*5|");
    EXPECT_EQ(Filas(d.grilla), "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,KG,3, | CAM-02,,KG,6,2 | DEPOSITO 3,,,1,1");
    ASSERT_TRUE(d.Acepta());
    EXPECT_EQ(d.Posiciones, "|CAM-02*2|*1|");
    // The third key proposes again from zero.
    d.Proponer();
    EXPECT_EQ(Filas(d.grilla), "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,KG,3,3 | CAM-02,,KG,6,0 | DEPOSITO 3,,,1,0");
}

TEST_P(LoteyPosicionTest, CantidadEscritaYConfirmacion)
{
    LoteyPosicion d;
    Prepara(d, 4, true, false);
    // Each answer is queued before the call that raises its message.
    op.Responde(vbOK, "La Cantidad no puede ser Menor a Cero");
    EXPECT_FALSE(d.CampoValida("-1", "Cantidad", 1));
    // Row 1 has 3 available, and the limit itself is allowed. The decimal mark may be a comma, as
    // in 2,5, or a point, as in 3.5, which is refused for exceeding 3.
    EXPECT_TRUE(d.CampoValida("3", "Cantidad", 1));
    EXPECT_TRUE(d.CampoValida("2,5", "Cantidad", 1));
    op.Responde(vbOK, "No hay disponible para esa posicion");
    EXPECT_FALSE(d.CampoValida("3.5", "Cantidad", 1));
    EXPECT_TRUE(d.Rechazado);

    // CAM-01 still holds its proposed 3, so the sum is 3 against 4 requested: Acepta refuses and
    // leaves the list empty.
    d.grilla.SetTextMatrix(2, 4, "0");
    op.Responde(vbOK, "La suma de cantidades informadas es Menor a la cantidad solicitada ");
    EXPECT_FALSE(d.Acepta());
    EXPECT_EQ(d.Posiciones, "");
    // Now 3 and 4 make 7, above the 4 requested. Answering no brings the demand to adjust and
    // refuses; answering yes accepts and raises Cantidad1 to 7, so the caller must read the
    // quantity back.
    d.grilla.SetTextMatrix(2, 4, "4");
    op.Responde(vbNo, "supera a la solicitada").Responde(vbOK, "Debe Ajustar la suma de las cantidades a :4");
    EXPECT_FALSE(d.Acepta());
    op.Responde(vbYes, "supera a la solicitada");
    EXPECT_TRUE(d.Acepta());
    EXPECT_DOUBLE_EQ(d.Cantidad1, 7);
    EXPECT_EQ(d.Posiciones, "|CAM-01*3|CAM-02*4|");
    EXPECT_EQ(op.Pendientes(), 0);
}

// A deposit whose only stock has no position: its row takes the whole
// quantity; without any row nothing is proposed.
TEST_P(LoteyPosicionTest, SoloElDepositoOSinFilas)
{
    // The deposit is stored padded with blanks to four characters, while the dialog is given plain
    // "1" and still finds the row.
    Ejecuta("INSERT INTO AC_SALDOSLAYOUT (IDARTICULO, IDDEPOSITO, IDPOSICION, IDUNIDADBASE, SALDO) "
            "VALUES ('MIN001', '   1', NULL, 'UN', 2)");
    LoteyPosicion d;
    d.EsPosicion = true;
    d.Articulo = "MIN001";
    d.Deposito = "1";
    d.Cantidad1 = 5;
    d.CargaDatos();
    // Only 2 are available, yet the deposit's row is given all 5: the proposal does not cap this
    // row.
    EXPECT_EQ(Filas(d.grilla), "POSICION,,UNIDAD,DISPONIBLE,CANT. | DEPOSITO 1,,,2,5");
    ASSERT_TRUE(d.Acepta());
    EXPECT_EQ(d.Posiciones, "|*5|");

    LoteyPosicion l;
    Prepara(l, 2, false, true);
    EXPECT_EQ(l.Caption, "Números de Lote (Deposito: 3)");
    // Only the heading row remains, so the sum is 0 against 2 requested. With MostrarForm set the
    // shortage is put as a question, and a yes accepts with both lists empty.
    EXPECT_EQ(l.grilla.Rows(), 1);
    l.MostrarForm = true;
    op.Responde(vbYes, "Es Menor a la solicitada");
    EXPECT_TRUE(l.Acepta());
    EXPECT_EQ(l.Posiciones, "");
    EXPECT_EQ(l.Lotes, "");
}

TEST_P(LoteyPosicionTest, BotonesDeLaBarra)
{
    LoteyPosicion d;
    Prepara(d, 4, true, false);
    // The cell at the given row and column is copied to the rows below it. The deposit gets 3 with
    // only 1 available, so filling does not check the stock.
    d.LlenarDemas(1, 4);
    EXPECT_EQ(Filas(d.grilla), "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,KG,3,3 | CAM-02,,KG,6,3 | DEPOSITO 3,,,1,3");
    // Blanking also starts below the given row: CAM-01 keeps its 3.
    d.Blanquear(1, 4);
    EXPECT_EQ(Filas(d.grilla), "POSICION,,UNIDAD,DISPONIBLE,CANT. | CAM-01,,KG,3,3 | CAM-02,,KG,6,0 | DEPOSITO 3,,,1,0");
    d.LlenarDemas(1, 3);   // only the quantity column
    EXPECT_EQ(d.grilla.TextMatrix(2, 3), "6");
}

INSTANTIATE_TEST_SUITE_P(Motores, LoteyPosicionTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
