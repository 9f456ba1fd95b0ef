/*
 * Prints non-fiscal documents through ImprimeNoFiscal, a room's order (PE) and a cash movement
 * (RC), and compares the printed text line by line. SetUp stores one of each; Cuerpo then takes
 * the last document out of the printer's journal, without its heading and foot. The remaining
 * tests cover a line the printer refuses, with the operator retrying or giving up, and the
 * discount rows of an order. Answers for the operator are queued in op before the call that will
 * ask for them.
 */
#include "fiscal/rt_prnfiscalh.h"

#include "fiscal/fiscal_fixture.h"
#include "startup/startup_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform::ui;
using platform::fiscal::Operacion;

namespace {

// Holds the modelled printer and the stored documents. The journal collects every document a test
// prints, which is why the tests read it through Cuerpo.
class NoFiscal : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        if (HasFatalFailure()) return;
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        m = &impresora->Conectada();
        // The open account of room 101 (code 12): 100 in lines, 10 % off.
        Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
                "VALUES ('  12', '101', 'OC', '   1', 2)");
        // The figures agree with each other: 2 x 30 + 1 x 40 = 100, less 10 % is 90. TRANSPORTE
        // carries the room's code with the same padding as IdHabitacion, and that is how the order
        // finds the room name 101.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IDVENDEDOR, TRANSPORTE, IMPORTE, "
                "PORCDESCUENTO1) VALUES ('PE', '999900000012X', 0, '2026-03-05 00:00:00', '   7', '  12', 90, 10)");
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, DESCRIPCION, CANTIDAD, IMPORTE) "
                "VALUES ('PE', '999900000012X', 0, 'DESAYUNO CONTINENTAL AMERICANO', 2, 30)");
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, DESCRIPCION, CANTIDAD, IMPORTE) "
                "VALUES ('PE', '999900000012X', 0, 'CENA', 1, 40)");
        // A cash withdrawal: its entry, one account known and one not.
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('111010001', 'CAJA PESOS')");
        // At 77 characters this is one more than two printed lines of 38 can hold, so the test
        // also sees where the detail is cut.
        const QString detalle = QString("RETIRO PARA PAGO A PROVEEDORES DE LAVANDERIA Y LIMPIEZA DEL MES DE MARZO 2026");
        // The two entries balance, -500 against 500. Account 999 is left out of MA_CUENTAS on
        // purpose, to show how an entry prints when its description is not found.
        for (const auto& [sec, cuenta, importe] :
             {std::tuple{1, "111010001", "-500"}, std::tuple{2, "999", "500"}})
            Ejecuta(QString("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, IMPORTE, "
                            "DETALLE, USUARIO_LOGEADO) VALUES ('2026-03-05 00:00:00', 'RC', '0001', '00000045', 'X', "
                            "%1, '%2', %3, '%4', 'ANA')")
                        .arg(sec)
                        .arg(cuenta, importe, detalle));
    }
    void TearDown() override
    {
        // Uninstalls the control and clears the global printer state before the base fixture goes;
        // m is not to be used from here on.
        impresora.reset();
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }
    // The lines of the last document, between its heading and its foot.
    QStringList Cuerpo() const
    {
        // Searching from the end picks the latest document. With a heading at 0 and a foot at 11,
        // the result is the nine lines from 2 to 10.
        const QStringList l = m->LineasDiario();
        const qsizetype desde = l.lastIndexOf("DOCUMENTO NO FISCAL");
        const qsizetype hasta = l.lastIndexOf("NO VALIDO COMO FACTURA");
        // If there is no document, or the last one has no foot, a single marker line is returned.
        // It cannot be confused with a document whose body is empty.
        if (desde < 0 || hasta < desde) return {"<sin documento>"};
        return l.mid(desde + 2, hasta - desde - 2);  // after the title and its rule
    }

    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    platform::fiscal::ModeloImpresoraFiscal* m = nullptr;
};

TEST_P(NoFiscal, RoomOrderAndCashMovementInTheJournal)
{
    ASSERT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("PE", "9999", "00000012", "X", ""));
    QStringList c = Cuerpo();
    // This has to be a fatal check, because the lines after it index into the list.
    ASSERT_EQ(c.size(), 9) << c.join('\n').toStdString();
    // Only the end of the line is compared, and the type may come padded to four characters or
    // not, so both spellings are accepted.
    EXPECT_TRUE(c[0].endsWith(" Cpte: PE   999900000012X") || c[0].endsWith(" Cpte: PE 999900000012X"))
        << c[0].toStdString();
    // Amounts are quantity times price, 2 x 30 = 60, and the description is cut to 20 characters.
    // The discount row is 42 characters long as composed, so the printer drops its last two.
    const QStringList comanda{
        QString("COMANDA").leftJustified(38),
        "Mesa : 101 Mozo: 7",
        QString(38, '-'),
        "     2 DESAYUNO CONTINENTAL          60",
        "     1 CENA                          40",
        "SubTotal :......       100 ",
        // the printer prints 40 characters of a line
        QString("Descuento:......       -10          10 % )").left(40),
        "TOTAL:.........        90",
    };
    EXPECT_EQ(c.mid(1).join('\n').toStdString(), comanda.join('\n').toStdString());
    EXPECT_FALSE(m->DocumentoAbierto());

    ASSERT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("RC", "0001", "00000045", "X", "Retiro de caja"));
    // A title passed by the caller takes the first line and moves the voucher line to the second;
    // the order above had none and began with the voucher line.
    c = Cuerpo();
    ASSERT_EQ(c.size(), 9) << c.join('\n').toStdString();
    EXPECT_EQ(c[0], QString("Retiro de caja").leftJustified(38));
    EXPECT_TRUE(c[1].endsWith(" Cpte: RC   0001-00000045 X") || c[1].endsWith(" Cpte: RC 0001-00000045 X"))
        << c[1].toStdString();
    // The detail is split every 38 characters without regard to words, and after two lines the
    // rest is dropped: the final 6 of 2026 is missing.
    EXPECT_EQ(c[2], QString("RETIRO PARA PAGO A PROVEEDORES DE LAVA"));
    EXPECT_EQ(c[3], QString("NDERIA Y LIMPIEZA DEL MES DE MARZO 202"));
    EXPECT_EQ(c[4], QString(38, '-'));
    EXPECT_EQ(c[5], QString("111010001-CAJA PESOS").leftJustified(28) + "       -500");
    // The unknown account prints its code and the dash with nothing after it, and the amount keeps
    // its column.
    EXPECT_EQ(c[6], QString("999-").leftJustified(28) + "        500");
    EXPECT_EQ(c[7], QString(38, '-'));
    EXPECT_EQ(c[8], "Usuario: " + QString("ANA").leftJustified(30));
}

// Two lines are accepted and the third is refused once, so each half of the test starts from a
// partly printed order and differs only in the operator's answer.
TEST_P(NoFiscal, CancelClosesTheDocumentAndRetryPrintsTheLine)
{
    // The printer refuses a line: Retry sends it again and the order is printed.
    m->RechazaOperacion(Operacion::ImprimirTextoNoFiscal, 1, 2);
    op.Responde(vbRetry, "Error Impresora:");
    EXPECT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("PE", "9999", "00000012", "X", ""));
    // Nine lines, as in an undisturbed print: the retry neither loses the refused line nor repeats
    // one already printed.
    EXPECT_EQ(Cuerpo().size(), 9);
    EXPECT_EQ(op.Preguntas().back().titulo, "Errores");

    // Cancel leaves the order, closed in the printer: the next document opens.
    m->RechazaOperacion(Operacion::ImprimirTextoNoFiscal, 1, 2);
    op.Responde(vbCancel, "Error Impresora:");
    EXPECT_FALSE(Rt_PrnFiscalH::ImprimeNoFiscal("PE", "9999", "00000012", "X", ""));
    EXPECT_FALSE(m->DocumentoAbierto());
    // The two lines printed before the refusal. Cuerpo finds them only because the cancelled
    // document still got its foot.
    EXPECT_EQ(Cuerpo().size(), 2);
    EXPECT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("RC", "0001", "00000045", "X", ""));

    // A voucher that does not exist prints an empty document.
    EXPECT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("PE", "9999", "00000099", "X", ""));
    EXPECT_TRUE(Cuerpo().isEmpty());
}

// The room order's discount row is the stored discount: an amount typed
// off the total is what the total fell by, printed whenever one was typed,
// even one too small for its four-decimal percentage (0.01 of 100 stores
// 0 %); the subtotal is the lines' to the cent, so the rows add up, a line
// at half a cent among them.
TEST_P(NoFiscal, TheRoomOrdersDiscountRowIsTheStoredOne)
{
    // In the first row the stored percentage is 0, so -0.01 can only come from the typed amount.
    // In the second, 1.5 x 13333.33 = 19999.995 is rounded to 20000, and 20000 - 1000 = 19000
    // matches the stored total.
    const struct {
        const char* numero;
        const char* cantidad;
        const char* precio;
        const char* importe;
        const char* porcentaje;
        const char* tecleado;
        QStringList pie;
    } casos[] = {
        {"00000013", "1", "100", "99.99", "0", "0.01",
         {"SubTotal :......       100 ", QString("Descuento:......     -0.01           0 % )").left(40),
          "TOTAL:.........     99.99"}},
        {"00000014", "1.5", "13333.33", "19000", "5.0000", "1000",
         {"SubTotal :......     20000 ", QString("Descuento:......     -1000           5 % )").left(40),
          "TOTAL:.........     19000"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        const QString id = QString("9999") + c.numero + "X";
        // Both orders belong to the same room as the account from SetUp and are told apart by
        // number alone, for example 999900000013X.
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IDVENDEDOR, TRANSPORTE, IMPORTE, "
                        "PORCDESCUENTO1, DESCUENTOTECLEADO, DESCUENTOCONIVA) VALUES ('PE', '%1', 0, "
                        "'2026-03-05 00:00:00', '   7', '  12', %2, %3, %4, 1)")
                    .arg(id, c.importe, c.porcentaje, c.tecleado));
        Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, DESCRIPCION, CANTIDAD, IMPORTE) "
                        "VALUES ('PE', '%1', 0, 'MENU DEL DIA', %2, %3)")
                    .arg(id, c.cantidad, c.precio));
        ASSERT_TRUE(Rt_PrnFiscalH::ImprimeNoFiscal("PE", "9999", c.numero, "X", ""));
        const QStringList cuerpo = Cuerpo();
        // Only the last three lines are compared, subtotal, discount and total; the lines above
        // them are covered by the first test.
        EXPECT_EQ(cuerpo.mid(cuerpo.size() - 3).join('\n').toStdString(), c.pie.join('\n').toStdString())
            << cuerpo.join('\n').toStdString();
    }
}

// The TEST_P bodies are only patterns; this line turns them into runnable tests, one set for each
// engine.
INSTANTIATE_TEST_SUITE_P(Motores, NoFiscal, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
