// The account split "Dividir Mesas" and its target order, on the demo
// hotel: room 5's account (room 105, pending voucher 999900000001X,
// operating date 12/12/2026), and where a test adds them, the bar's open
// orders on tables 31 and 32.
#include "tables/dialogs/mesas_fixture.h"
#include "support/fallas.h"

#include "cash/closing/cierrecaja.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "tables/dialogs/frmsepararhabitacion.h"
#include "tables/dialogs/generacpte.h"

using namespace platform::ui;
using tables::CpteDestino;
using tables::DatosComanda;
using tables::SeparaMesa;

namespace {

class Separar : public mesastest::MesasFixture {
protected:
    // The lines of a voucher: article, quantity and total, in line order.
    QString Lineas(const QString& id)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset("SELECT IDARTICULO, CANTIDAD, TOTAL FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND "
                             "IDCOMPROBANTE = '" + id + "' ORDER BY ID",
                             rs);
        QStringList filas;
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
            filas << rs.Text("IDARTICULO").trimmed() + " " + QString::number(rs.Value(1L).toDouble()) + " "
                    + QString::number(rs.Value(2L).toDouble());
        gDB().CierraRecordset(rs);
        return filas.join(", ");
    }
    // The voucher of a table's open order ("" when none).
    QString Orden(const char* mesa)
    {
        const QString v = Valor(QString("SELECT IDCOMPROBANTE FROM V_MV_COMANDA WHERE MESA = '%1'").arg(mesa, 6));
        return v.startsWith('<') ? QString() : v.trimmed();
    }
    int Fila(SeparaMesa& s, const char* articulo)
    {
        return s.Grilla().BuscaFila(SeparaMesa::ColArticulo, QString::fromLatin1(articulo), 1);
    }
    void Mueve(SeparaMesa& s, const char* articulo, const char* mesa, const char* cantidad)
    {
        const int f = Fila(s, articulo);
        ASSERT_GT(f, 0) << articulo;
        s.Grilla().SetTextMatrix(f, SeparaMesa::ColMesa, mesa);
        s.Grilla().SetTextMatrix(f, SeparaMesa::ColCantidad, cantidad);
    }
    DatosComanda Origen()
    {
        DatosComanda d;
        EXPECT_TRUE(SeparaMesa::DatosOrigen("999900000001X", d));
        return d;
    }
};

TEST_P(Separar, LoadAndValidation)
{
    Restaurante();
    SeparaMesa s;
    EXPECT_FALSE(s.CargaCpteAPasar("PE", "", "5"));
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "999900000001X", "5"));
    auto& g = s.Grilla();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, SeparaMesa::ColMesa), "Mesa");
    EXPECT_EQ(g.TextMatrix(2, SeparaMesa::ColArticulo), "BAR001");
    EXPECT_EQ(g.TextMatrix(2, SeparaMesa::ColCantOrigen), "2");
    // The room's account shows its origin as the number on its door.
    EXPECT_EQ(g.TextMatrix(2, SeparaMesa::ColMesa), "105");
    EXPECT_EQ(g.TextMatrix(2, SeparaMesa::ColMesaOrigen), "105");
    EXPECT_TRUE(g.TextMatrix(3, SeparaMesa::ColArticulo).isEmpty());

    // The origin's data come from the room's account (it has no table order).
    const DatosComanda d = Origen();
    EXPECT_EQ(d.FhOperativa, "12/12/2026");
    EXPECT_EQ(d.Cuenta, "112010001");
    EXPECT_EQ(d.Mozo, "1");

    const struct {
        const char* campo;
        const char* texto;
        const char* mensaje;  // nullptr: accepted
        const char* queda = nullptr;  // the text the cell takes, when not the one typed
    } casos[] = {
        {"Cantidad", "2", nullptr},
        {"Cantidad", "3", "La cantidad informada supera la cantidad en la mesa origen (2)"},
        // The printer's quantity field takes three decimals: the moved part
        // and the part left keep what it prints.
        {"Cantidad", "1,33339", nullptr, "1,333"},
        {"Cantidad", "0,9999", nullptr, "0,999"},
        {"Cantidad", "2,0001", nullptr, "2"},
        {"Mesa", "", nullptr},
        {"Mesa", "33", nullptr},
        {"Mesa", "105", nullptr},  // the origin itself
        {"Mesa", "31", "LA HABITACION DESTINO DEBE ESTAR LIBRE!!!"},  // an open order of the date
        {"Mesa", "107", "La habitación 107 no tiene una cuenta abierta que reciba las líneas."},
        {"Mesa", "3' OR '1'='1", "LA HABITACION DESTINO DEBE ESTAR LIBRE!!!"},
    };
    for (const auto& c : casos) {
        if (c.mensaje)
            op.Responde(vbOK, QString::fromUtf8(c.mensaje));
        QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(s.CampoValida(2, c.campo, texto), c.mensaje == nullptr) << c.campo << " " << c.texto;
        EXPECT_EQ(s.lHayError, c.mensaje != nullptr);
        if (!c.mensaje) {
            EXPECT_EQ(texto.toStdString(), c.queda ? c.queda : c.texto) << c.campo << " " << c.texto;
        }
    }
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Preguntas().last().titulo, "JQ - Aviso al Usuario");
}

// Part of a line goes to a free table, which gets a target order with its
// voucher header; the rest follows into that same order, and the origin's
// line goes. Lines left at the origin, or with no valid quantity, stay.
TEST_P(Separar, SplitMovesLinesByIdInOneTransaction)
{
    SeparaMesa s;
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "999900000001X", "5"));
    Mueve(s, "BAR001", "33", "1");
    Mueve(s, "HAB_2", "34", "0");
    ASSERT_TRUE(s.Aceptar()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(s.Grilla().Rows(), 2);
    const QString id = Orden("33");
    EXPECT_EQ(id, "000000000005X");  // room vouchers reach 1: the next is 2, plus 3
    EXPECT_EQ(Orden("34"), "");
    EXPECT_EQ(Lineas(id), "BAR001 1 2500");
    EXPECT_EQ(Lineas("999900000001X"), "HAB_2 1 56000, BAR001 1 2500");
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT COMANDA FROM V_MV_COMANDA WHERE MESA = '    33'", "5"},
        {"SELECT ESTADO FROM V_MV_COMANDA WHERE MESA = '    33'", "A"},
        {"SELECT CUENTA FROM V_MV_COMANDA WHERE MESA = '    33'", "112010001"},
        {"SELECT MOZO FROM V_MV_COMANDA WHERE MESA = '    33'", "     1"},
        {"SELECT TRANSPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000005X'", "33"},
        {"SELECT IDVENDEDOR FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000005X'", "   1"},
        {"SELECT NUMERO FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000005X'", "00000005"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(Valor(f.sql), f.esperado) << f.sql;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDA WHERE MESA = '    33' AND FHOPERATIVA = "
                    + platform::lib::FuncionesGenerales::FechaSQL(QDate(2026, 12, 12))),
              "1");

    ASSERT_TRUE(s.CargaCpteAPasar("PE", "999900000001X", "5"));
    Mueve(s, "BAR001", "33", "1");
    ASSERT_TRUE(s.Aceptar());
    EXPECT_EQ(Lineas(id), "BAR001 1 2500, BAR001 1 2500");
    EXPECT_EQ(Lineas("999900000001X"), "HAB_2 1 56000");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDA WHERE MESA = '    33'"), "1");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A line changed by another station after the grid was loaded: nothing of
// the accept is written, not even the target order; two lines for one new
// table go into one order.
TEST_P(Separar, StaleLineWritesNothing)
{
    Restaurante();
    SeparaMesa s;
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "000000000901X", "31"));
    Mueve(s, "BAR004", "35", "1");
    Mueve(s, "BAR006", "35", "3");
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = 4 WHERE IDCOMPROBANTE = '000000000901X' AND IDARTICULO = 'BAR006'");
    op.Responde(vbOK);
    EXPECT_FALSE(s.Aceptar());
    EXPECT_EQ(Orden("35"), "");
    EXPECT_EQ(Lineas("000000000901X"), "BAR004 2 7000, BAR006 4 2700");

    ASSERT_TRUE(s.CargaCpteAPasar("PE", "000000000901X", "31"));
    Mueve(s, "BAR004", "35", "1");
    Mueve(s, "BAR006", "35", "4");
    ASSERT_TRUE(s.Aceptar());
    const QString id = Orden("35");
    // The whole line goes with its stored total.
    EXPECT_EQ(Lineas(id), "BAR004 1 3500, BAR006 4 2700");
    EXPECT_EQ(Lineas("000000000901X"), "BAR004 1 3500");
    // The target order copies the table order's waiter and deposit.
    EXPECT_EQ(Valor("SELECT MOZO FROM V_MV_COMANDA WHERE MESA = '    35'"), "     2");
    EXPECT_EQ(Valor("SELECT IDDEPOSITO FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + id + "'"), "   2");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A room is typed by the number on its door: table 31's beer goes to room
// 105's open account (not to a table order of a "105" or a "5"), and both
// stored totals follow; a room without an open account takes nothing.
TEST_P(Separar, RoomsAreTypedByTheNumberOnTheirDoor)
{
    Restaurante();
    SeparaMesa s;
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "000000000901X", "31"));
    EXPECT_EQ(s.Grilla().TextMatrix(1, SeparaMesa::ColMesaOrigen), "31");
    Mueve(s, "BAR004", "107", "1");
    op.Responde(vbOK, "La habitación 107 no tiene una cuenta abierta que reciba las líneas.");
    EXPECT_FALSE(s.Aceptar());
    EXPECT_EQ(Lineas("000000000901X"), "BAR004 2 7000, BAR006 3 2700");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDA"), "2");

    Mueve(s, "BAR004", "105", "1");
    ASSERT_TRUE(s.Aceptar()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Lineas("999900000001X"), "HAB_2 1 56000, BAR001 2 5000, BAR004 1 3500");
    EXPECT_EQ(Lineas("000000000901X"), "BAR004 1 3500, BAR006 3 2700");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDA"), "2");
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT TOTAL FROM H_MV_HABITACION WHERE IDCOMPROBANTE = '999900000001X'", "64500"},
        {"SELECT IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999900000001X'", "64500"},
        {"SELECT TOTAL FROM V_MV_COMANDA WHERE IDCOMPROBANTE = '000000000901X'", "6200"},
        {"SELECT IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000901X'", "6200"},
        // The net and the VAT move in the same share, and add up as before.
        {"SELECT SUM(NETOGRAVADO) FROM V_MV_CPTE WHERE IDCOMPROBANTE IN ('999900000001X', '000000000901X')",
         "58429.752"},
        {"SELECT SUM(IMPORTEIVA) FROM V_MV_CPTE WHERE IDCOMPROBANTE IN ('999900000001X', '000000000901X')",
         "12270.248"},
        {"SELECT NETOGRAVADO FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000000000901X'", "5123.9669"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(QString::number(Valor(f.sql).toDouble(), 'g', 12), f.esperado) << f.sql;
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A line with lots moves with its own picks: the moved part takes the last
// ones and the origin keeps the rest, each list adding up to its line's
// quantity (so the stock leaves once per bottle); the kitchen's prepared
// quantity and the stored totals go with it, and the table's new order is
// one the cash closing waits for.
TEST_P(Separar, LotsAndTotalsGoWithTheMovedPart)
{
    const QString lotes = QString::fromUtf8("|L1\u00FF|L2\u00FF|");
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
            "IDUNIDAD, CANTIDAD, CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA, "
            "NRO_LOTE, NRO_SERIE, SUSTITUTO_DE) VALUES ('PE', '999900000001X', 0, 3, 'BAR005', 'Copa de vino', "
            "'UN', 3, 3, 3, 4200, 3471.0744, 12600, 21, '" + lotes + "', '|2|1|', '" + lotes + "')");
    Ejecuta("UPDATE H_MV_HABITACION SET TOTAL = 73600 WHERE IDCOMPROBANTE = '999900000001X'");
    Ejecuta("UPDATE V_MV_CPTE SET IMPORTE = 73600 WHERE IDCOMPROBANTE = '999900000001X'");
    int talonario = 0;
    cash::CierreCaja cierre(gDB(), talonario);
    EXPECT_FALSE(cierre.MesasAbiertas("12/12/2026", true));

    SeparaMesa s;
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "999900000001X", "5"));
    Mueve(s, "BAR005", "33", "2");
    ASSERT_TRUE(s.Aceptar()) << op.Inesperadas().join('\n').toStdString();
    const QString id = Orden("33");
    // Each side's line: quantity, total, prepared quantity, and its lists.
    const auto linea = [&](const QString& cpte) {
        const QString donde = " FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = 'BAR005' AND IDCOMPROBANTE = '" + cpte + "'";
        QStringList l;
        for (const char* c : {"CANTIDAD", "TOTAL", "CANTIDADPREPARADA"})
            l << QString::number(Valor(QString("SELECT ") + c + donde).toDouble());
        for (const char* c : {"NRO_LOTE", "NRO_SERIE", "SUSTITUTO_DE"})
            l << Valor(QString("SELECT ") + c + donde).trimmed();
        return l.join(' ');
    };
    EXPECT_EQ(linea(id), QString::fromUtf8("2 8400 2 |L1\u00FF|L2\u00FF| |1|1| |L1\u00FF|L2\u00FF|"));
    EXPECT_EQ(linea("999900000001X"), QString::fromUtf8("1 4200 1 |L1\u00FF| |1| |L1\u00FF|"));
    EXPECT_EQ(Valor("SELECT TOTAL FROM V_MV_COMANDA WHERE IDCOMPROBANTE = '" + id + "'").toDouble(), 8400);
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + id + "'").toDouble(), 8400);
    EXPECT_EQ(Valor("SELECT TOTAL FROM H_MV_HABITACION WHERE IDCOMPROBANTE = '999900000001X'").toDouble(), 65200);
    EXPECT_TRUE(cierre.MesasAbiertas("12/12/2026", true));

    // Lots that do not add up to their line are not split; the whole line
    // still moves as it is.
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET NRO_SERIE = '|2|' WHERE IDARTICULO = 'BAR005' AND IDCOMPROBANTE = "
            "'999900000001X'");
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = 3 WHERE IDARTICULO = 'BAR005' AND IDCOMPROBANTE = "
            "'999900000001X'");
    ASSERT_TRUE(s.CargaCpteAPasar("PE", "999900000001X", "5"));
    Mueve(s, "BAR005", "33", "1");
    op.Responde(vbOK, "Los lotes de la línea de Copa de vino no suman su cantidad: no se puede dividir.");
    EXPECT_FALSE(s.Aceptar());
    Mueve(s, "BAR005", "33", "3");
    ASSERT_TRUE(s.Aceptar()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Lineas(id), "BAR005 2 8400, BAR005 3 4200");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(Separar, LotPicksSplitByTheMovedQuantity)
{
    const struct {
        const char *lotes, *cantidades;
        int total, movida;
        bool parte;
        const char *movidos, *cantMovidas, *restan, *cantRestan;
    } casos[] = {
        {"|A|B|", "|2|1|", 3, 2, true, "|A|B|", "|1|1|", "|A|", "|1|"},
        {"|A|B|", "|2|1|", 3, 1, true, "|B|", "|1|", "|A|", "|2|"},
        {"A|", "3|", 3, 2, true, "|A|", "|2|", "|A|", "|1|"},
        {"|A|B|C|", "|1|1|1|", 3, 3, true, "|A|B|C|", "|1|1|1|", "", ""},
        {"|A|B|", "|2|2|", 3, 1, false, "", "", "", ""},  // more picked than the line holds
        {"|A|B|", "|2|-|", 2, 1, false, "", "", "", ""},  // a quantity that is no number
        {"|A|B|", "|2|", 2, 1, false, "", "", "", ""},    // lists of different lengths
    };
    for (const auto& c : casos) {
        SeparaMesa::Lotes m, r;
        EXPECT_EQ(SeparaMesa::PartirLotes(c.lotes, c.cantidades, platform::lib::Importe(c.total),
                                          platform::lib::Importe(c.movida), m, r),
                  c.parte)
            << c.lotes << " " << c.cantidades << " " << c.movida;
        EXPECT_EQ(m.lotes + " " + m.cantidades + " " + r.lotes + " " + r.cantidades,
                  QString(c.movidos) + " " + c.cantMovidas + " " + c.restan + " " + c.cantRestan)
            << c.lotes << " " << c.cantidades << " " << c.movida;
    }
}

// Two stations building target orders at once each get their own number;
// an account without a customer row gets no order at all.
TEST_P(Separar, TargetOrdersOfTwoStationsNeverShareANumber)
{
    const DatosComanda d = Origen();
    DB_Dll otra;
    otra.gUsuario = QStringLiteral("ADMIN");
    otra.gDBName = QStringLiteral("EMPRESA");
    otra.OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(otra.gOpenFlag);
    QString id1, id2, error;
    QStringList s1, s2;
    ASSERT_TRUE(CpteDestino(gDB()).GeneraCpte(d, "33", id1, s1));
    ASSERT_TRUE(CpteDestino(otra).GeneraCpte(d, "34", id2, s2));
    EXPECT_NE(id1, id2);
    EXPECT_TRUE(generation::EjecutaEnTransaccion(otra, s2, error)) << error.toStdString();
    EXPECT_TRUE(generation::EjecutaEnTransaccion(gDB(), s1, error)) << error.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT COMANDA) FROM V_MV_COMANDA WHERE MESA IN ('    33', '    34')"), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE IN ('" + id1 + "', '" + id2 + "')"), "2");
    // A third one passes over a number taken by hand.
    Ejecuta("INSERT INTO V_MV_COMANDA (MESA, COMANDA, IDCOMPROBANTE) VALUES ('    40', 7, '000000000007X')");
    QString id3;
    EXPECT_TRUE(CpteDestino(gDB()).Graba(d, "36", id3, error)) << error.toStdString();
    EXPECT_EQ(id3, "000000000008X");

    DatosComanda sinCliente = d;
    sinCliente.Cuenta = "999";
    sinCliente.Estado = "c";
    QStringList s4;
    QString id4;
    EXPECT_FALSE(CpteDestino(gDB()).GeneraCpte(sinCliente, "37", id4, s4));
    EXPECT_TRUE(s4.isEmpty());
    // A closed origin gives the order its closing time.
    DatosComanda cerrada = d;
    cerrada.Estado = "c";
    CpteDestino c(gDB());
    EXPECT_TRUE(c.Graba(cerrada, "38", id4, error)) << error.toStdString();
    EXPECT_FALSE(c.FhCierre.isEmpty());
    EXPECT_EQ(Valor("SELECT FHCIERRE FROM V_MV_COMANDA WHERE MESA = '    38'"), c.FhCierre);

    // The account numbers' reservation fails: no number is taken without it.
    const QString fallo = testsupport::FallaAlActualizar(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION");
    ASSERT_TRUE(fallo.isEmpty()) << fallo.toStdString();
    QStringList s5;
    QString id5;
    EXPECT_FALSE(CpteDestino(gDB()).GeneraCpte(d, "39", id5, s5));
    EXPECT_TRUE(s5.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Separar, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
