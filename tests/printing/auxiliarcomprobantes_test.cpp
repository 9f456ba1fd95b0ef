/*
 * Checks the rows that printing a voucher leaves in AUX_MV_CPTE for the current user. A test
 * inserts a voucher, most often with items, tasks or remarks, runs the generator and reads the
 * table back as lines of text to compare with the expected ones. The fixture sets the locale and
 * the number of decimals first, because the expected amounts depend on both. The database tests
 * run on each engine listed by testsupport::Engines(); the lot text is tested without a database.
 */
#include "startup/startup_fixture.h"

#include "printing/auxiliarcomprobantes.h"

#include "platform/lib/importe.h"
#include "startup/modglobal.h"
#include "vouchers/valores.h"

#include <QLocale>

namespace {

using platform::lib::Regional;

// Row lists compared as one text, a row a line, so a failure shows the rows.
std::string T(const QStringList& filas) { return filas.join('\n').toStdString(); }

// The print rows of this station's user in ID order, one text a row: the
// kind, then every filled column as NAME=value.
class FilasImpresion : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // A fatal failure in the base's SetUp only leaves that function, so it has to be asked
        // about here before building on it.
        if (HasFatalFailure()) return;
        localePrevio = Regional::Locale();
        // Gives amounts their decimal comma; with the two decimals set below, 1239.6694 is
        // expected as 1239,67.
        Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        startup::ctx().gCantidadDecimales = "2";
    }
    void TearDown() override
    {
        // The locale is set through static calls and would outlive the fixture, so the earlier one
        // is put back for the tests that follow.
        Regional::EstableceLocale(localePrevio);
        BaseConFixture::TearDown();
    }

    // Cuts the 13-character id into the parts the generator takes: "000100000101B" becomes "0001",
    // "00000101" and "B". lineas is the number of separation rows around chapter titles, and
    // conserva keeps the rows of earlier runs.
    void Genera(const QString& tc, const QString& id, int lineas = 3, bool conserva = false,
                const QString& tarea = QString())
    {
        QString t = tc;
        printing::GeneraAuxiliarComprobantes(t, id.left(4), id.mid(4, 8), id.right(1), "0", lineas, "", "", "", "", "",
                                             "", tarea, conserva);
    }

    // donde is added to the WHERE clause as it stands, so it must begin with " AND". Ordering by
    // ID makes the order of the rows part of what is compared.
    QStringList Filas(const QString& donde = QString())
    {
        static const char* columnas[] = {"SECCION", "PIEDEPAGINA", "COLUMNA1", "COLUMNA2", "COLUMNA3", "COLUMNA4",
                                         "COLUMNA5", "COLUMNA6", "COLUMNA7", "COLUMNA8", "COLUMNA9", "COLUMNA10",
                                         "COLUMNA11", "COLUMNA12", "COLUMNA13", "COLUMNA14", "COLUMNA15",
                                         "COLUMNA16", "CANTIDAD_ORIGEN"};
        adodb::Recordset rs;
        const QString sql = "SELECT * FROM AUX_MV_CPTE WHERE USUARIO = '" + printing::UsuarioAux() + "'" + donde
            + " ORDER BY ID";
        EXPECT_TRUE(rs.Open(sql, &gDB().gCnn).ok());
        QStringList filas;
        // A failed EXPECT doesn't stop the function, so the state is checked too: a recordset that
        // did not open is not read.
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            QString f = rs.Text("TIPO").trimmed();
            for (const char* c : columnas) {
                const QVariant v = rs.Value(QString(c));
                // Trailing blanks do not count in the suite's texts (some
                // engines keep them, some do not).
                QString texto = v.toString();
                while (texto.endsWith(' ')) texto.chop(1);
                // Null, empty and all-blank columns are left out, so a column missing from an
                // expected line means it was blank. A "0" does count as filled.
                if (texto.isEmpty()) continue;
                // Goes through an amount to get one plain form with a decimal point: 0.5 here,
                // where COLUMNA4 of the same row reads 0,5.
                if (QString(c) == "CANTIDAD_ORIGEN") texto = vouchers::ImporteDeValor(v).TextoPlano();
                f += " " + QString(c) + "=" + texto;
            }
            // A row without a kind gives an empty line, or one starting with a blank when it has
            // columns.
            filas << f;
        }
        return filas;
    }
    // A column that every row of the user's voucher must carry alike.
    QStringList Distintos(const char* columna, const QString& tc, const QString& id)
    {
        adodb::Recordset rs;
        // DISTINCT folds equal values, so a list of one element means that every row of the
        // voucher agrees.
        EXPECT_TRUE(rs.Open(QString("SELECT DISTINCT %1 FROM AUX_MV_CPTE WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                                .arg(columna, tc, id),
                            &gDB().gCnn)
                        .ok());
        QStringList valores;
        for (; !rs.EOF(); rs.MoveNext()) valores << rs.Text(columna);
        return valores;
    }

    QLocale localePrevio;
};

const QString kTk = "000100000101B";
const QString kFc = "000200000012A";
const QString kRm = "000200000077R";

TEST_P(FilasImpresion, TicketConObservacionDeEncabezado)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, MONEDA, IMPORTE) "
            "VALUES ('TK', '" + kTk + "', 0, '   1', 1815.5)");
    // Doubled quotes are SQL's way of writing one. The item's stored description therefore has
    // quotes around "de manteca", which the printed columns drop, while the heading remark further
    // down keeps its own.
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, "
            "CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA, PORCDTO, CANTIDAD_ORIGEN) VALUES "
            "('TK', '" + kTk + "', 0, 'CAFE', 'Cafe con leche', 'UN', 2, 1500, 1239.6694, 3000, 21, 0, 2), "
            "('TK', '" + kTk + "', 0, 'MED', 'Medialuna ''de manteca''', 'UN', 0.5, 1234567.891, 1020303.2157, "
            "-1184.5, 21, 10, 0.5)");
    Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION) "
            "VALUES ('TK', '" + kTk + "', 0, 'EN', 'Mesa ''Norte''')");
    Genera("TK", kTk);

    // With three separation rows the chapter title M has a row "3" on each side; the tests that
    // ask for 1 or 0 expect none. Amounts are rounded to two decimals without thousands
    // separators, so 1020303.2157 gives 1020303,22.
    EXPECT_EQ(T(Filas()), T({
                           "",
                           "3",
                           "M SECCION=Insumos - Materiales Utilizados - Productos",
                           "3",
                           "IN COLUMNA1=CAFE COLUMNA2=Cafe con leche COLUMNA3=UN COLUMNA4=2 COLUMNA5=1500,00 "
                           "COLUMNA6=3000,00 COLUMNA7=1239,67 COLUMNA10=0 COLUMNA12=0 COLUMNA16=Cafe con leche CANTIDAD_ORIGEN=2",
                           "IN COLUMNA1=MED COLUMNA2=Medialuna de manteca COLUMNA3=UN COLUMNA4=0,5 "
                           "COLUMNA5=1234567,89 COLUMNA6=-1184,50 COLUMNA7=1020303,22 COLUMNA10=10 COLUMNA12=0 "
                           "COLUMNA16=Medialuna de manteca CANTIDAD_ORIGEN=0.5",
                       }));
    // The EN remark isn't a row of its own: it is repeated as the heading of every row.
    EXPECT_EQ(Distintos("ENCABEZADO", "TK", kTk), QStringList{"Mesa 'Norte'"});
    // The leading blank belongs to the text. The currency code '   1' gives Pesos, and the .5 is
    // read as fifty cents.
    EXPECT_EQ(Distintos("IMPORTEENLETRAS", "TK", kTk),
              QStringList{" un mil ochocientos quince Pesos con cincuenta Centavos"});
}

TEST_P(FilasImpresion, FacturaConTareasOtrosConceptosYPie)
{
    // With this setting, the OC remark with amount 0 leaves COLUMNA6 and COLUMNA7 blank. Task rows
    // aren't affected and still print 0,00.
    ModGlobal::GrabaCfg("IgnoraImportesCeroEnOC", "SI");
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, MONEDA, IMPORTE) "
            "VALUES ('FC', '" + kFc + "', 0, '   2', 250.07)");
    // HORAS is in minutes: 135 prints as 02:15, 5 as 00:05 and 6000 as 100:00, without wrapping at
    // a day. The NULL total of T2 prints as 0,00.
    Ejecuta("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
            "DESCRIPCIONADICIONAL, HORAS, VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES "
            "('FC', '" + kFc + "', 0, 'T1', ' Pintura ', 'dos manos', 135, 1500, 3375, 1239.67), "
            "('FC', '" + kFc + "', 0, 'T2', 'Limpieza', 'de la sala ''A''', 5, 100, NULL, 82.64), "
            "('FC', '" + kFc + "', 0, 'T3', 'Revision', '  ', 6000, 0, 0, 0)");
    // The remark's type decides where it goes: OC gives detail rows, and PP a row without a kind
    // that carries only the page footer.
    Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, "
            "IMPORTE_S_IVA, NROVIAJE) VALUES "
            "('FC', '" + kFc + "', 0, 'OC', ' Flete ''express'' ', 121, 100, '45'), "
            "('FC', '" + kFc + "', 0, 'OC', 'Sin cargo', 0, 0, NULL), "
            "('FC', '" + kFc + "', 0, 'PP', 'Gracias por su visita, vuelva ''pronto''', NULL, NULL, NULL)");
    Genera("FC", kFc, 1);

    // Expected only for tasks with an additional description. T3, whose description is just
    // blanks, keeps plain text.
    const QString rtf = "{\\rtf1\\ansi\\deff0 ";
    EXPECT_EQ(T(Filas()), T({
                           "",
                           "M SECCION=Detalles de Tareas Realizadas",
                           "TA COLUMNA1=T1 COLUMNA2=" + rtf + "Pintura\r\n dos manos COLUMNA4=02:15 "
                               "COLUMNA5=1500,00 COLUMNA6=3375,00 COLUMNA7=1239,67",
                           "TA COLUMNA1=T2 COLUMNA2=" + rtf + "Limpieza\r\n de la sala 'A' COLUMNA4=00:05 COLUMNA5=100,00 COLUMNA6=0,00 COLUMNA7=82,64",
                           "TA COLUMNA1=T3 COLUMNA2=Revision COLUMNA4=100:00 COLUMNA5=0,00 "
                               "COLUMNA6=0,00 COLUMNA7=0,00",
                           "M SECCION=Otros Conceptos - Observaciones - Comentarios",
                           // Letter A: the amount without VAT.
                           "OC COLUMNA2=Flete express COLUMNA3=0 COLUMNA4=0 COLUMNA5=0 COLUMNA6=100,00 "
                               "COLUMNA7=100,00 COLUMNA8=0 COLUMNA13=45",
                           "OC COLUMNA2=Sin cargo COLUMNA3=0 COLUMNA4=0 COLUMNA5=0 COLUMNA8=0",
                           " PIEDEPAGINA=Gracias por su visita, vuelva 'pronto'",
                       }));
    // Without an EN remark the heading holds a single dot.
    EXPECT_EQ(Distintos("ENCABEZADO", "FC", kFc), QStringList{"."});
    EXPECT_EQ(Distintos("IMPORTEENLETRAS", "FC", kFc),
              QStringList{" doscientos cincuenta Dolares con siete Centavos"});
}

TEST_P(FilasImpresion, RemitoConLotesYPendientesDeLaNotaDePedido)
{
    ModGlobal::GrabaCfg("RETAIL", "SI");
    // TCORIGEN and COMPROBANTEORIGEN link the delivery note to the order note whose items are
    // inserted below; the pending section is drawn from those.
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, MONEDA, IMPORTE, TCORIGEN, COMPROBANTEORIGEN) "
            "VALUES ('RM', '" + kRm + "', 0, NULL, 0, 'NP', '000200000005X')");
    // Lots and quantities are matched by position: '|L1|L2|L3|' with '|2|0|1|' leaves out L2 and
    // prints "L1 L3", while COLUMNA9 gets the quantities without their bars, 201. The water has a
    // lot but no quantities, so no lot is printed for it.
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, "
            "NRO_LOTE, NRO_SERIE, CONTROLADOPOR) VALUES "
            "('RM', '" + kRm + "', 0, 'VINO', 'Vino tinto', 3, '|L1|L2|L3|', '|2|0|1|', '2'), "
            "('RM', '" + kRm + "', 0, 'AGUA', 'Agua', 1, '|L9|', '', NULL), "
            "('RM', '" + kRm + "', 0, 'QUESO', 'Queso', 1, '|B7|', '|1|', '2'), "
            "('NP', '000200000005X', 0, 'VINO', 'Vino tinto', 5, NULL, NULL, NULL), "
            "('NP', '000200000005X', 0, 'PAN', 'Pan', 2, NULL, NULL, NULL)");
    // The wine of the order note was delivered whole; the bread is pending.
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
            "VALUES ('RM', '" + kRm + "', 'VINO', 5, 'NP', '000200000005X')");
    Genera("RM", kRm, 0);

    // The ZZ row gathers the lots of the items. In the pending section the bread shows 0 delivered
    // and 2 ordered. The wine is absent because the stock movement counts 5 of the 5 ordered,
    // although this note's own item line says 3.
    EXPECT_EQ(T(Filas()), T({
                           "",
                           "M SECCION=Insumos - Materiales Utilizados - Productos",
                           "IN COLUMNA1=VINO COLUMNA2=Vino tinto COLUMNA4=3 COLUMNA5=0,00 COLUMNA6=0,00 "
                               "COLUMNA7=0,00 COLUMNA8=L1 L3 COLUMNA9=201 COLUMNA12=2 COLUMNA16=Vino tinto CANTIDAD_ORIGEN=0",
                           "IN COLUMNA1=AGUA COLUMNA2=Agua COLUMNA4=1 COLUMNA5=0,00 COLUMNA6=0,00 COLUMNA7=0,00 "
                               "COLUMNA12=0 COLUMNA16=Agua CANTIDAD_ORIGEN=0",
                           "IN COLUMNA1=QUESO COLUMNA2=Queso COLUMNA4=1 COLUMNA5=0,00 COLUMNA6=0,00 "
                               "COLUMNA7=0,00 COLUMNA8=B7 COLUMNA9=1 COLUMNA12=2 COLUMNA16=Queso CANTIDAD_ORIGEN=0",
                           "ZZ SECCION=L1 L3  B7",
                           "M SECCION=Insumos - Materiales Utilizados - Productos (Sin Preparación)",
                           "IN COLUMNA1=PAN COLUMNA2=Pan COLUMNA4=0 COLUMNA5=0,00 COLUMNA6=0,00 COLUMNA7=0,00 "
                               "COLUMNA12=0 CANTIDAD_ORIGEN=2",
                       }));
    // A NULL currency is read as Pesos, and a zero amount is written without any cents.
    EXPECT_EQ(Distintos("IMPORTEENLETRAS", "RM", kRm), QStringList{" cero Pesos"});
}

TEST_P(FilasImpresion, SeleccionYFilasDeCorridasAnteriores)
{
    for (const QString id : {"000100000001B", "000100000002B", "000100000003B"})
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES ('TK', '" + id + "', 0, 1)");
    Genera("TK", "000100000002B");
    EXPECT_EQ(Distintos("IDCOMPROBANTE", "TK", "000100000002B").size(), 1);
    // A voucher without items, tasks or remarks still leaves one row.
    EXPECT_EQ(Filas().size(), 1);
    // Kept rows and a second voucher after them.
    Genera("TK", "000100000003B", 3, true);
    // The earlier voucher's row stays, so the user now has one row for each of the two.
    EXPECT_EQ(Filas(" AND IDCOMPROBANTE = '000100000003B'").size(), 1);
    EXPECT_EQ(Filas().size(), 2);
    // A list of ids wins over the key, and a quoted list over both; a value
    // that is not a quoted id stays a value.
    struct Caso {
        const char* listaId;
        const char* listaIdComprobante;
        int filas;
    };
    // The database assigns the ids, so they are read back instead of assumed.
    const QString id1 = Valor("SELECT ID FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000001B'");
    const QString id3 = Valor("SELECT ID FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000003B'");
    // Held in a named variable because the cases keep only the pointer from c_str(), which must
    // stay valid during the loop.
    const std::string ids = (id1 + ", " + id3).toStdString();
    // In the third case the doubled quotes make the first element one long literal that matches no
    // voucher, so only 000100000002B gives a row. In the last, "x" is no id and gives none.
    for (const Caso& c : {Caso{ids.c_str(), "", 2}, Caso{"2", "'000100000003B'", 1},
                          Caso{"", "'000100000001B'' OR ''1''=''1', '000100000002B'", 1}, Caso{"x", "", 0}}) {
        QString tc = "TK";
        printing::GeneraAuxiliarComprobantes(tc, "0001", "00000002", "B", "0", 3, "", "", "", "", c.listaId,
                                             c.listaIdComprobante, "", false);
        // conserva is false in each call, so the count covers this case alone and not the rows of
        // the one before.
        EXPECT_EQ(Filas().size(), c.filas) << c.listaId << " / " << c.listaIdComprobante;
    }
    // As voucher generation asks: the configured heading rows.
    ModGlobal::GrabaCfg("LineasSeparacionCapitulos", "2");
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) "
            "VALUES ('TK', '000100000001B', 0, 'CAFE', 1)");
    QString tc = "TK";
    printing::GeneraAuxiliarComprobante(tc, "000100000001B");
    // The nine characters are an empty first row, the row "3" and the start of the title row.
    EXPECT_EQ(T(Filas()).substr(0, 9), "\n3\nM SECC");
    // No voucher: the user's rows are gone.
    Genera("TK", "000199999999B");
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_P(FilasImpresion, FilaRechazadaSeInformaYLasDemasQuedan)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES ('FC', '" + kFc + "', 0, 10)");
    // The first remark is 300 characters long and COLUMNA2 takes 255, so its row is refused; the
    // second one fits.
    Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE) VALUES "
            "('FC', '" + kFc + "', 0, 'OC', '" + QString(300, 'x') + "', 1), "
            "('FC', '" + kFc + "', 0, 'OC', 'corto', 2)");
    // Queued before generating, since the notice appears during the run. The text ties the answer
    // to that notice, and no pending answer afterwards shows that it did come up.
    op.Responde(platform::ui::vbOK, "El campo Columna2 tiene 300 caracteres y admite hasta 255");
    Genera("FC", kFc, 1);
    EXPECT_EQ(op.Pendientes(), 0);
    const QStringList filas = Filas();
    // What remains is the empty first row, the chapter title and the remark that fitted.
    ASSERT_EQ(filas.size(), 3);
    EXPECT_TRUE(filas[2].startsWith("OC COLUMNA2=corto")) << filas[2].toStdString();
}

TEST(LotesConCantidad, Casos)
{
    struct Caso {
        const char* lotes;
        const char* cantidades;
        const char* esperado;
    };
    // A lot is written, followed by a blank, when the quantity in the same position isn't zero: 2,
    // 0, 1 keep L1 and L3. A lot without a quantity is left out, the outer bars are optional, and
    // an empty lot with a quantity gives just the blank.
    const Caso casos[] = {
        {"|L1|L2|L3|", "|2|0|1|", "L1 L3 "},
        {"|L1|", "", ""},
        {"L1", "3", "L1 "},
        {"|L1|L2|", "|1|", "L1 "},
        {"", "|1|", " "},
        {"|L1\xff|", "|1|", "L1 "},
    };
    // Read as Latin-1, the byte FF becomes the character U+00FF, which the expected text no longer
    // has.
    for (const Caso& c : casos)
        EXPECT_EQ(printing::LotesConCantidad(QString::fromLatin1(c.lotes), c.cantidades), c.esperado) << c.lotes;
}

// Without this the TEST_P tests would not run at all; an engine added to the list gets all of
// them.
INSTANTIATE_TEST_SUITE_P(Motores, FilasImpresion, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
