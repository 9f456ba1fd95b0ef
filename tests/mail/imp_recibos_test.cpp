/*
 * Generates the print image of a receipt and compares its rows and formulas with expected texts.
 * Aplica and Linea insert the two inputs, the amounts applied to invoices and the lines of the
 * accounting entry; Genera runs the generator and Filas reads back what it wrote. A print row
 * pairs an applied invoice, on the left, with a means of payment, on the right, and a side that
 * has run out stays empty. The formulas come back in the list passed to Genera.
 */
#include "startup/startup_fixture.h"

#include "mail/imp_recibos.h"

#include "platform/lib/importe.h"
#include "printing/imprimircomprobante.h"
#include "startup/modglobal.h"

#include <QLocale>

namespace {

using platform::lib::Regional;

// Joined into one std::string so that GoogleTest prints a failure as readable lines and shows
// which of them differ.
std::string T(const QStringList& filas) { return filas.join('\n').toStdString(); }

// A receipt of the demo customer 112010002 and the invoices it settles.
class ImagenRecibo : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseConFixture::SetUp();
        if (HasFatalFailure()) return;
        // The locale is shared by the whole program, so the previous one is kept here and put back
        // in TearDown; otherwise later tests would format with this one.
        localePrevio = Regional::Locale();
        // The expected texts depend on it: decimal comma and day first, as in 600,00 and
        // 01/03/2026.
        Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        startup::ctx().gCantidadDecimales = "2";
        // The balances expected below start from these amounts, 1000 and 500.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, IDCOMPLEMENTO, CUENTA, FECHA, IMPORTE) VALUES "
                "('FC', '000100000010A', '0001', '00000010', 'A', 0, '112010002', '2026-03-01 00:00:00', 1000), "
                "('FC', '000100000011A', '0001', '00000011', 'A', 0, '112010002', '2026-03-02 00:00:00', 500)");
    }
    void TearDown() override
    {
        Regional::EstableceLocale(localePrevio);
        BaseConFixture::TearDown();
    }
    // Cuts `origen` by position, so it needs 13 characters: 000100000010A gives branch 0001,
    // number 00000010 and letter A. `importe` goes into the SQL as it is and takes a decimal
    // point. A value in `imprime` marks the application as printed with that receipt; without one
    // both print columns are NULL.
    void Aplica(const QString& origen, const char* importe, const QString& tc = "CB  ", const QString& num = "00000042",
                const QString& imprime = QString())
    {
        Ejecuta("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('112010002', '" + tc + "', '0001', '"
                + num + "', 'X', '0001" + num + "X', 'FC', '" + origen.left(4) + "', '" + origen.mid(4, 8) + "', '"
                + origen.right(1) + "', " + importe + ", " + (imprime.isEmpty() ? "NULL, NULL" : "'CB  ', '" + imprime + "'") + ")");
    }
    // A line of the receipt's entry: account, side, amount and the extra columns given.
    void Linea(const char* cuenta, const char* lado, const char* importe, const QString& columnas = QString(),
               const QString& valores = QString())
    {
        // Names in `columnas` and values in `valores` must match in number and order. The six
        // texts are replaced in a single pass, so a '%' inside one of them is not taken for a
        // place mark. The credit side carries the detail that ends up as the receipt's concept.
        Ejecuta(QString("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE%1) "
                        "VALUES ('CB  ', '0001', '00000042', 'X', '%2', '%3', %4, %5%6)")
                    .arg(columnas.isEmpty() ? QString() : ", " + columnas, cuenta, lado, importe,
                         QString(lado) == "H" ? "'Cobranza Horizonte'" : "NULL", valores.isEmpty() ? QString() : ", " + valores));
    }
    // `f` goes in and out: its first element is kept and the formulas follow it. The defaults ask
    // for one copy, no filler rows and no limit to an account.
    bool Genera(QStringList& f, int copias = 1, int items = -1, const QString& tc = "CB", const QString& cuenta = QString())
    {
        return IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, "0001", "00000042", "X", cuenta, f, copias, items);
    }
    // The station's print rows in ID order: kind, then every filled column.
    QStringList Filas()
    {
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = '" + printing::ClaveFilasImpresion() + "' ORDER BY ID",
                            &gDB().gCnn)
                        .ok());
        QStringList filas;
        // The state is checked first, so a query that failed to open gives an empty list instead
        // of a read on a closed recordset.
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            QString f = rs.Text("TC").trimmed() + "/" + rs.Text("IDCOMPROBANTE") + "/" + rs.Text("TIPO").trimmed();
            for (int i = 1; i <= 11; ++i) {
                const QString c = "COLUMNA" + QString::number(i);
                // Trailing blanks are cut, but a value made of nothing but blanks stays whole, so
                // that a filler row still shows as "4=  ". Leading blanks stay too, as in "10=
                // 1".
                QString v = rs.Value(c).toString();
                while (v.endsWith(' ') && v.trimmed().size()) v.chop(1);
                // A NULL column is left out and a blank one is not, so the texts tell the two
                // apart.
                if (!rs.Value(c).isNull()) f += " " + QString::number(i) + "=" + v;
            }
            filas << f;
        }
        return filas;
    }
    QLocale localePrevio;
};

TEST_P(ImagenRecibo, MediosDePagoGuianYPasanPorAltoLaCuentaDelCliente)
{
    Aplica("000100000010A", "600");
    Aplica("000100000011A", "400");
    // The customer's own line balances the entry, 300 + 500 + 150 + 50, and must not be listed as
    // a means of payment.
    Linea("112010002", "H", "1000");
    Linea("111010001", "D", "300");
    Linea("111030001", "D", "500", "NROCOMPROBANTEBANCARIO, IDBANCO, VENCIMIENTO, CHPROPIO, TJ_OBSERVACIONES",
          "'ab123', '   1', '2026-04-15 00:00:00', 1, ' 3-07/1 '");
    Linea("111040001", "D", "150", "TJ_NROSOCIO, TJ_NROCUPON, TJ_CUOTAS", "'77', 'x9', '3'");
    // This account is a withholding: its 50 goes to Prm_RetIVA and leaves the fourth print row
    // without columns.
    Linea("113010002", "D", "50");
    // Two elements on entry show both rules: the first is kept and the old second one is replaced.
    QStringList f{"SinTocar", "sobra"};
    ASSERT_TRUE(Genera(f));
    // Column 11 is the invoice less what was applied to it: 1000 - 600 = 400 and 500 - 400 = 100.
    EXPECT_EQ(T(Filas()),
              T({"CB/000100000042X/1 1=01/03/2026 2=FC  -000100000010A 3=600,00 4=Caja en pesos 8=300,00 9=1000,00 10=   1 11=400,00",
                 "CB/000100000042X/1 1=02/03/2026 2=FC  -000100000011A 3=400,00 4=Cheques de terceros en cartera(Propio) 5=AB123 "
                 "6=   1-Banco del Lago 7=15/04/2026 8=500,00 9=500,00 10=   1 11=100,00",
                 "CB/000100000042X/1 4=Tarjeta Visa(Propio) 5=X9 6=Socio: 77 7= Nº Cuotas 3 8=150,00 10=   1",
                 "CB/000100000042X/1"}));
    // The invoices add up to 1500 and 1000 of it is applied, which leaves 500. The means of
    // payment give 300 + 500 + 150 = 950, without the withholding, and that is the amount put in
    // words.
    EXPECT_EQ(T(f), T({"SinTocar", "Prm_ImporteCpte = '1500,00'", "Prm_ImporteAplicado = '1000.00'", "Prm_ImporteSaldo = '500,00'",
                       "Prm_ImporteEnLetras = 'Novecientos Cincuenta Pesos'", "Prm_ImporteMP = '950,00'",
                       "Prm_RetGanancias = '0,00'", "Prm_RetIVA = '50,00'", "Prm_RetIBrtos = '0,00'",
                       "Prm_DescuentosOtorgados = '0,00'", "Prm_Concepto = 'Cobranza Horizonte'"}));

    // With the drawer's tax id asked for, the cheque number carries it.
    ModGlobal::GrabaCfg("IncluirCuitLibrador", "si");
    ASSERT_TRUE(Genera(f));
    // Just the digits of the stored " 3-07/1 " are kept, which gives 3071.
    EXPECT_TRUE(Filas().value(1).contains(" 5=AB123 (3071) ")) << Filas().value(1).toStdString();
}

TEST_P(ImagenRecibo, AplicacionesGuianConRellenoCopiasYOtrosComprobantesDelPago)
{
    // The receipt's applications and a credit note's of the same payment,
    // all marked as printed with the receipt.
    Aplica("000100000010A", "600", "CB  ", "00000042", "000100000042X");
    Aplica("000100000011A", "400", "CB  ", "00000042", "000100000042X");
    // Applied to the same invoice as the first 600, so both are added in one print row: 625,50
    // applied and 374,50 left. The note is also listed as a means of payment, which takes the
    // total to 1000 + 25,50.
    Aplica("000100000010A", "25.5", "NC  ", "00000007", "000100000042X");
    Linea("111010001", "D", "1000");
    // The receipt's own rows of a previous print and another station's rows.
    Ejecuta("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES ('" + printing::ClaveFilasImpresion()
            + "', 'FC', '000100000099A', ''), ('OTRA|ESTACION', 'CB', '000100000042X', '1')");
    QStringList f{QString()};
    ASSERT_TRUE(Genera(f, 2, 4));
    // Four items are asked for: two invoices, the credit note and one filler row. The station's
    // old FC row must be gone, and the other station's row has another user key, so Filas does not
    // read it.
    const QStringList primera = {
        "CB/000100000042X/1 1=01/03/2026 2=FC  -000100000010A 3=625,50 4=Caja en pesos 8=1000,00 9=1000,00 10=   1 11=374,50",
        "CB/000100000042X/1 1=02/03/2026 2=FC  -000100000011A 3=400,00 9=500,00 11=100,00",
        "CB/000100000042X/1 4=NC 6=NC   000100000007X 8=25,50 10=   1",
        "CB/000100000042X/1 4=  "};
    QStringList copia = primera;
    // Copies differ just in the number after the receipt's letter, the TIPO column.
    for (QString& r : copia) r.replace("X/1", "X/2");
    EXPECT_EQ(T(Filas()), T(primera + copia));
    EXPECT_EQ(f.value(5).toStdString(), "Prm_ImporteMP = '1025,50'");

    // Limited to another account, the credit note is not listed.
    ASSERT_TRUE(Genera(f, 1, -1, "CB", "112010003"));
    EXPECT_EQ(Filas().size(), 2);
}

TEST_P(ImagenRecibo, SinLineasLasRetencionesVienenDeLaCabeceraYSinNadaNoSeEscribe)
{
    QStringList f{QString()};
    // A receipt with no applications and no lines still succeeds, but writes no rows and leaves
    // the list as it came.
    ASSERT_TRUE(Genera(f));
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_EQ(f, QStringList{QString()});

    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, IDCOMPLEMENTO, CUENTA, IMPORTE, RETGAN_IMPORTE, "
            "RETIVA_IMPORTE, RETIBR_IMPORTE, IMPDESCUENTO1) VALUES ('CB', '000100000042X', '0001', '00000042', 'X', 0, '112010002', "
            "600, 1, 2, 3, 4.5)");
    Aplica("000100000010A", "600");
    ASSERT_TRUE(Genera(f));
    EXPECT_EQ(Filas().size(), 1);
    // With no entry lines the header's four amounts are used; they are elements 6 to 9 of the
    // list, after the first element and five other formulas.
    EXPECT_EQ(T(f.mid(6, 4)), T({"Prm_RetGanancias = '1,00'", "Prm_RetIVA = '2,00'", "Prm_RetIBrtos = '3,00'",
                                 "Prm_DescuentosOtorgados = '4,50'"}));
}

// An applied voucher that no table holds, with the means of payment driving:
// the fault is reported; read again, it is still missing; without it the
// row shows no date or amount and the receipt is printed; stopped there,
// the image keeps what was written before that row.
TEST_P(ImagenRecibo, UnaFilaQueNoSePuedeLeerSeAvisaYElReciboSeImprime)
{
    Aplica("000900000001A", "10");
    Linea("111010001", "D", "5");
    Linea("111010001", "D", "5");
    using namespace platform::ui;
    // Retry reads the voucher again and, as it is still missing, asks once more; Ignore goes on
    // with the row.
    op.Responde(vbRetry, "No se encuentra el comprobante aplicado FC 000900000001A");
    op.Responde(vbIgnore, "No se encuentra el comprobante aplicado FC 000900000001A");
    QStringList f{QString()};
    EXPECT_TRUE(Genera(f));
    EXPECT_EQ(op.Preguntas().size(), 2);
    EXPECT_EQ(T(Filas()), T({"CB/000100000042X/1 2=FC  -000900000001A 3=10,00 4=Caja en pesos 8=5,00 10=   1 11=0",
                             "CB/000100000042X/1 4=Caja en pesos 8=5,00 10=   1"}));
    // The total is 5 + 5 from the entry lines, so the missing invoice does not change it.
    EXPECT_EQ(f.value(5).toStdString(), "Prm_ImporteMP = '10,00'");

    // Stopped at that row: nothing before it, no formula, still printed.
    op.Responde(vbAbort, "No se encuentra el comprobante aplicado FC 000900000001A");
    // Reset so that the last comparison proves no formula was added. The rows of the run before
    // must be gone too, although this run stops at its first row.
    f = QStringList{QString()};
    EXPECT_TRUE(Genera(f));
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_EQ(f, QStringList{QString()});
}

INSTANTIATE_TEST_SUITE_P(Motores, ImagenRecibo, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
