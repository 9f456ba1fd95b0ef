/*
 * Exercises the fiscal printer model through its public commands and checks the numbered answer
 * fields, the error flags, the status events and the text journal it prints. A test starts the
 * connection with Comenzar, opens a document, prints items, closes it, and then reads Respuesta,
 * which holds fields of the latest answer and so must be read before the next command replaces it.
 * A refused command raises a flag, while a lost connection or a device fault throws ErrorFiscal.
 * The later tests build several models over one journal and its memory file, so the order in which
 * they release the connection matters.
 */
#include "platform/fiscal/modeloimpresorafiscal.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace platform::fiscal;

namespace {

// Gives each test its own temporary folder and a model that is not yet connected, so a test calls
// Comenzar itself and can also try commands before it. The journal starts out missing, which is
// why numbering begins at 1 unless a test sets a counter.
class ModeloFiscal : public ::testing::Test {
protected:
    // The data folder is a process-wide setting and is pointed at the temporary folder before the
    // model is used. The fixed clock makes the printed date predictable, and the callback collects
    // status events in eventos so tests can count them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::lib::Estacion::EstableceCarpetaDatos(dir.path());
        m.Fecha(QDateTime(QDate(2026, 3, 5), QTime(10, 30)));
        m.AlEventoEstado([this](std::int32_t e) { eventos.push_back(e); });
    }
    // Clears the process-wide data folder, which would otherwise keep naming a temporary folder
    // that is deleted together with the fixture.
    void TearDown() override { platform::lib::Estacion::EstableceCarpetaDatos(QString()); }
    // Joins the journal lines with newlines, so a search can span rows or be anchored at the end
    // of one with \n.
    QString Diario() const { return m.LineasDiario().join('\n'); }
    // True when at least one of the three fault flags is up, so a single false result rules out a
    // command error, a printer error and missing paper.
    bool Estado() { return m.ErrorComando() || m.ErrorImpresora() || m.FaltaPapel(); }

    // Must stay declared before m, whose initializer takes the journal path from it; members are
    // built in declaration order.
    QTemporaryDir dir;
    ModeloImpresoraFiscal m{dir.path() + "/diario.txt"};
    std::vector<std::int32_t> eventos;
};

// Follows one ticket from opening to closing and checks that the same figures reach the answers
// and the journal.
TEST_F(ModeloFiscal, TicketNumberedPrintedAndCounted)
{
    m.Comenzar();
    // A 'T' ticket is numbered on the B/C counter, so setting the last number to 122 makes this
    // one 123.
    m.UltimoNumero(ModeloImpresoraFiscal::Contador::TicketB, 122);
    m.AbrirComprobanteFiscal('T');
    m.ImprimirItem("AGUA MINERAL", 2, 150, 21, 0);
    m.ImprimirItem("DESAYUNO", 1, 110.5, 10.5, 0);
    m.Subtotal(false);
    // 2 x 150 + 110.50 = 410.50. Field 3 of the same answer counts the item rows printed, 2, and
    // not the three units sold.
    EXPECT_EQ(m.Respuesta(4), "410.50");
    EXPECT_EQ(m.Respuesta(3), "2");
    // Paying 500 against 410.50 leaves the 89.50 of change that the journal must show.
    m.ImprimirPago("EFECTIVO", 500);
    m.CerrarComprobanteFiscal();
    EXPECT_FALSE(Estado());
    // The closing answer pads the number to eight digits, while the status answer below gives the
    // same number without padding.
    EXPECT_EQ(m.Respuesta(3), "00000123");
    EXPECT_FALSE(m.DocumentoAbierto());
    m.ConsultarEstado();
    EXPECT_EQ(m.Respuesta(3), "123");
    // Field 0 is the whole raw answer. Its parts are separated by character 28, and the part at
    // index 3 is what Respuesta(3) returns.
    EXPECT_EQ(m.Respuesta(0).split(QChar(28)).value(3), "123");
    const QString d = Diario();
    EXPECT_TRUE(d.contains("TIQUE  Nro 0002-00000123")) << d.toStdString();
    EXPECT_TRUE(d.contains("AGUA MINERAL")) << d.toStdString();
    EXPECT_TRUE(d.contains("05/03/2026 10:30")) << d.toStdString();
    EXPECT_TRUE(d.contains(QRegularExpression("TOTAL +410.50"))) << d.toStdString();
    EXPECT_TRUE(d.contains(QRegularExpression("SU VUELTO +89.50"))) << d.toStdString();
}

// Walks the VAT groups with PrimerIva and SiguienteIva after the document has closed; the figures
// stay available until another document replaces them.
TEST_F(ModeloFiscal, VatGroupsOfTheLastDocument)
{
    m.Comenzar();
    m.AbrirComprobanteFiscal('B');
    m.ImprimirItem("A", 1, 121, 21, 0);
    m.ImprimirItem("B", 1, 110.5, 10.5, 0);
    m.CerrarComprobanteFiscal();
    m.PrimerIva();
    // The 10.5 % group comes first although its item was printed second, so the groups do not
    // follow printing order. From 110.50 with VAT included, the net is 100.00 (field 8) and the
    // VAT 10.50 (field 5); field 4 is the rate.
    EXPECT_EQ(m.Respuesta(4), "10.50");
    EXPECT_EQ(m.Respuesta(5), "10.50");
    EXPECT_EQ(m.Respuesta(8), "100.00");
    m.SiguienteIva();
    EXPECT_EQ(m.Respuesta(4), "21.00");
    EXPECT_EQ(m.Respuesta(5), "21.00");
    m.SiguienteIva();
    // Past the last group the answer has only three parts, with no rate or amounts. A caller
    // looping over the groups can stop on that.
    EXPECT_EQ(m.Respuesta(0).split(QChar(28)).size(), 3);
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0, v5 = 0;
    m.IvaDocumento('B', v1, v2, v3, v4, v5);
    EXPECT_DOUBLE_EQ(v1, 10.5);
    EXPECT_DOUBLE_EQ(v2, 10.5);
    // An untaxed group comes after the taxed ones.
    m.AbrirComprobanteFiscal('B');
    // The exempt item is printed first on purpose, to show that its position in the document does
    // not put its group ahead of the taxed one.
    m.ImprimirItem("EXENTO", 1, 10, 0, 0);
    m.ImprimirItem("A", 1, 121, 21, 0);
    m.CerrarComprobanteFiscal();
    m.PrimerIva();
    EXPECT_EQ(m.Respuesta(4), "21.00");
    m.SiguienteIva();
    EXPECT_EQ(m.Respuesta(4), "0.00");
    // With no VAT inside the price, the net of the untaxed group is the full 10.00.
    EXPECT_EQ(m.Respuesta(8), "10.00");
    m.IvaDocumento('B', v1, v2, v3, v4, v5);
    EXPECT_DOUBLE_EQ(v1, 21);
}

// A discount off the total with VAT is spread over the groups in
// proportion to their totals and its parts add up to it: over a double
// room at 56,000.00 (21 %), a menu and a half at 13,333.33 (10.5 %, a line
// at half a cent) and an exempt line at 3,500.00, the parts rounded on
// their own would take 1000.0001; the largest group gives the
// ten-thousandth back, and the journal's rows add up to its total.
TEST_F(ModeloFiscal, AGeneralDiscountsPartsAddUpToIt)
{
    m.Comenzar();
    m.AbrirComprobanteFiscal('B');
    m.ImprimirItem("HABITACION DOBLE", 1, 56000, 21, 0);
    // 1.5 x 13,333.33 is 19,999.995, half a cent under the 20,000.00 that its row shows.
    m.ImprimirItem("MENU DEL DIA", 1.5, 13333.33, 10.5, 0);
    m.ImprimirItem("EXENTO", 1, 3500, 0, 0);
    m.DescuentoGeneral("Descuento", 1000, false);
    m.Subtotal(false);
    EXPECT_EQ(m.Respuesta(4), "78500.00");
    m.CerrarComprobanteFiscal();
    EXPECT_FALSE(Estado());
    const QStringList l = m.LineasDiario();
    // Returns what follows the given label on the first journal row that begins with it. Matching
    // at the start keeps "TOTAL" from hitting a row that has the word further along, and a missing
    // row gives an empty string, which fails the comparison.
    const auto renglon = [&l](const QString& inicio) {
        for (const QString& r : l)
            if (r.startsWith(inicio))
                return r.mid(inicio.size()).trimmed();
        return QString();
    };
    EXPECT_EQ(renglon("Descuento"), "-1000.00") << Diario().toStdString();
    EXPECT_EQ(renglon("TOTAL"), "78500.00") << Diario().toStdString();
    // The rows printed: 56,000.00 + 20,000.00 + 3,500.00 - 1,000.00.
    EXPECT_TRUE(renglon("MENU DEL DIA").endsWith(" 20000.00")) << Diario().toStdString();
}

// A returned item comes off its rate's group with its VAT, in the
// document's prices: with VAT on a ticket, without it (and its VAT added)
// when the prices go without VAT. An item with an internal-tax coefficient
// carries its internal taxes on top, outside the VAT base.
TEST_F(ModeloFiscal, ReturnedItemsAndInternalTaxes)
{
    struct Caso {
        const char* nombre;
        bool sinIva;
        std::function<void(ModeloImpresoraFiscal&)> lineas;
        const char *total, *iva21, *neto21, *iva105, *internos;
    };
    // Each case lists the expected subtotal, then VAT and net at 21 %, VAT at 10.5 % and internal
    // taxes. For the cigarettes, 2 x 3,100 = 6,200 splits into 5,123.97 net and 1,076.03 VAT;
    // 6,200 / 0.91176471 = 6,800, so the internal taxes are the 600.00 on top.
    const Caso casos[] = {
        {"ticket, devolucion a su tasa", false,
         [](auto& p) {
             // 121 + 221 - 110.50 = 231.50. One of the two bottles comes off, leaving 100.00 net
             // and 10.50 VAT in its group and the 21 % group untouched.
             p.ImprimirItem("CENA", 1, 121, 21, 0);
             p.ImprimirItem("VINO", 2, 110.5, 10.5, 0);
             p.DevolucionRecargo("VINO", 110.5, true, 10.5);
         },
         "231.50", "21.00", "100.00", "10.50", "0.00"},
        {"precios sin IVA, devolucion con su IVA", true,
         [](auto& p) {
             // Two units at 100 less one returned leave 100 net, and 21 % VAT added gives 121.00.
             p.ImprimirItem("CENA", 2, 100, 21, 0);
             p.DevolucionRecargo("CENA", 100, true, 21);
         },
         "121.00", "21.00", "100.00", "", "0.00"},
        {"impuestos internos", false,
         [](auto& p) { p.ImprimirItem("CIGARRILLOS", 2, 3100, 21, 0.91176471); }, "6800.00", "1076.03",
         "5123.97", "", "600.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        m.Comenzar();
        // The price mode is set before the document is opened, and in each pass, because m is
        // shared and would otherwise keep the mode of the previous case.
        m.PreciosSinIva(c.sinIva);
        m.AbrirComprobanteFiscal('B');
        c.lineas(m);
        EXPECT_FALSE(Estado());
        m.Subtotal(false);
        EXPECT_EQ(m.Respuesta(4).toStdString(), c.total);
        EXPECT_EQ(m.Respuesta(7).toStdString(), c.internos);
        m.PrimerIva();
        // When a case has a 10.5 % group it comes first, so the walk has to step over it to reach
        // the 21 % group that the checks below read.
        if (*c.iva105) {
            EXPECT_EQ(m.Respuesta(4), "10.50");
            EXPECT_EQ(m.Respuesta(5).toStdString(), c.iva105);
            m.SiguienteIva();
        }
        EXPECT_EQ(m.Respuesta(4), "21.00");
        EXPECT_EQ(m.Respuesta(5).toStdString(), c.iva21);
        EXPECT_EQ(m.Respuesta(8).toStdString(), c.neto21);
        // The groups were read from a document still open. Without this cancel, the next case's
        // opening would be refused as a second document.
        m.CancelarComprobante();
    }
}

// Ties each kind of document to its counter and to the query and answer field that report it:
// tickets and invoices through ConsultarEstado, credit notes and delivery notes through
// ConsultarNumeros.
TEST_F(ModeloFiscal, EachCounterHasItsAnswerField)
{
    using C = ModeloImpresoraFiscal::Contador;
    struct Caso {
        const char* nombre;
        std::function<void(ModeloImpresoraFiscal&)> abre, cierra;
        std::function<void(ModeloImpresoraFiscal&)> consulta;
        int campo;
        C contador;
    };
    // The raw-command case sends character 128 to open and 129 to close, with fields separated by
    // character 28. It must move the same B credit note counter that the method calls use.
    const std::vector<Caso> casos{
        {"ticket-invoice A", [](auto& p) { p.AbrirComprobanteFiscal('A'); }, [](auto& p) { p.CerrarComprobanteFiscal(); },
         [](auto& p) { p.ConsultarEstado(); }, 5, C::TicketA},
        {"invoice B", [](auto& p) { p.AbrirComprobanteFiscal('1'); }, [](auto& p) { p.CerrarComprobanteFiscal(); },
         [](auto& p) { p.ConsultarEstado(); }, 3, C::TicketB},
        {"credit note A", [](auto& p) { p.AbrirNotaCredito('R'); },
         [](auto& p) { p.CerrarComprobanteNoFiscalHomologado(); }, [](auto& p) { p.ConsultarNumeros(); }, 14,
         C::NotaCreditoA},
        {"credit note B by command", [](auto& p) { p.EnviarComando(QString(QChar(128)) + QChar(28) + "S" + QChar(28) + "T"); },
         [](auto& p) { p.EnviarComando(QString(QChar(129))); }, [](auto& p) { p.ConsultarNumeros(); }, 13,
         C::NotaCreditoB},
        {"delivery note", [](auto& p) { p.AbrirComprobanteNoFiscalHomologado('r'); },
         [](auto& p) { p.CerrarComprobanteNoFiscalHomologado(); }, [](auto& p) { p.ConsultarNumeros(); }, 20,
         C::Remito},
    };
    m.Comenzar();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Starting from 41 makes the expected 42 distinctive: it appears only if closing this
        // document advanced this counter and the query reads it from the expected field.
        m.UltimoNumero(c.contador, 41);
        c.abre(m);
        ASSERT_FALSE(Estado());
        c.cierra(m);
        ASSERT_FALSE(Estado());
        c.consulta(m);
        EXPECT_EQ(m.Respuesta(c.campo), "42");
        EXPECT_EQ(m.UltimoNumero(c.contador), 42);
    }
}

// A command that does not fit the current state does not throw: it sets the command flag, leaves
// the printer flag down and changes no report count.
TEST_F(ModeloFiscal, CommandsOutOfOrderAreRefusedWithTheCommandFlag)
{
    // The first function brings the printer to a starting state and must succeed; the second is
    // the command expected to be refused.
    struct Caso {
        const char* nombre;
        std::function<void(ModeloImpresoraFiscal&)> antes, orden;
    };
    auto nada = [](ModeloImpresoraFiscal&) {};
    auto ticket = [](ModeloImpresoraFiscal& p) { p.AbrirComprobanteFiscal('T'); };
    auto noFiscal = [](ModeloImpresoraFiscal& p) { p.AbrirComprobanteNoFiscal(); };
    const std::vector<Caso> casos{
        {"item without a document", nada, [](auto& p) { p.ImprimirItem("X", 1, 1, 21, 0); }},
        {"close without a document", nada, [](auto& p) { p.CerrarComprobanteFiscal(); }},
        {"payment without a document", nada, [](auto& p) { p.ImprimirPago("EF", 1); }},
        {"second document", ticket, [](auto& p) { p.AbrirComprobanteFiscal('T'); }},
        {"Z with a document open", ticket, [](auto& p) { p.ReporteZ(); }},
        {"X with a document open", noFiscal, [](auto& p) { p.ReporteX(); }},
        {"non-fiscal text in a ticket", ticket, [](auto& p) { p.ImprimirTextoNoFiscal("X"); }},
        {"item in a non-fiscal document", noFiscal, [](auto& p) { p.ImprimirItem("X", 1, 1, 21, 0); }},
        {"fiscal close of a non-fiscal document", noFiscal, [](auto& p) { p.CerrarComprobanteFiscal(); }},
        {"unknown document code", nada, [](auto& p) { p.AbrirComprobanteFiscal('Q'); }},
        {"unknown raw command", nada, [](auto& p) { p.EnviarComando("Z"); }},
    };
    m.Comenzar();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Closes whatever the previous case left open. For cases that prepare nothing, the
        // assertion below reads the flag straight after this call, so cancelling with no document
        // open must be accepted and must clear the earlier refusal.
        m.CancelarComprobante();
        c.antes(m);
        ASSERT_FALSE(m.ErrorComando());
        // Taken just before the refused command, to show that a refused X or Z uses up no number.
        const long z = m.NumeroZ(), x = m.CantidadX();
        c.orden(m);
        EXPECT_TRUE(m.ErrorComando());
        EXPECT_FALSE(m.ErrorImpresora());
        EXPECT_EQ(m.NumeroZ(), z);
        EXPECT_EQ(m.CantidadX(), x);
    }
    m.CancelarComprobante();
    EXPECT_FALSE(m.DocumentoAbierto());
    EXPECT_TRUE(Diario().contains("*** CANCELADO ***"));
}

// Checks that X and Z reports keep separate counts and that only the Z closes the day's sales.
TEST_F(ModeloFiscal, ReportsAndDrawer)
{
    m.Comenzar();
    m.AbrirComprobanteFiscal('T');
    m.ImprimirItem("CENA", 1, 1000, 21, 0);
    m.CerrarComprobanteFiscal();
    m.ReporteX();
    m.ReporteX();
    m.ReporteZ();
    // After a Z, field 3 carries the report's number without padding; the journal prints it with
    // four digits.
    EXPECT_EQ(m.Respuesta(3), "1");
    m.AbrirCajon();
    EXPECT_EQ(m.CantidadX(), 2);
    EXPECT_EQ(m.NumeroZ(), 1);
    EXPECT_EQ(m.AperturasCajon(), 1);
    const QString d = Diario();
    EXPECT_TRUE(d.contains("INFORME DIARIO DE CIERRE Z  Nro 0001"));
    EXPECT_TRUE(d.contains(QRegularExpression("VENTAS +1000.00")));
    EXPECT_TRUE(d.contains("[CAJON ABIERTO]"));
    // The Z report starts a new day.
    m.ReporteX();
    // The journal is read again because d was copied before this report. Taking only the text
    // after header 0003 keeps the 1000.00 of the earlier reports out of the search.
    EXPECT_TRUE(m.LineasDiario().join('\n').section("INFORME X  Nro 0003", 1).contains(QRegularExpression("VENTAS +0.00")));
}

TEST_F(ModeloFiscal, TheDailyReportsAddTheTotalsAsPrinted)
{
    // Each ticket's total is 0.333 x 10.01 = 3.33333, printed 3.33: the
    // day's sales are the three printed totals, not the unrounded sum
    // (9.9999, which would print 10.00).
    m.Comenzar();
    for (int i = 0; i < 3; ++i) {
        m.AbrirComprobanteFiscal('T');
        m.ImprimirItem("CAFE", 0.333, 10.01, 21, 0);
        m.CerrarComprobanteFiscal();
    }
    // An X does not reset the day, so the Z right after it must show the same 9.99.
    m.ReporteX();
    m.ReporteZ();
    const QString d = Diario();
    // The trailing newline pins the amount to the end of its row, so an unrounded 3.333 would not
    // match.
    EXPECT_EQ(d.count(QRegularExpression("TOTAL +3.33\n")), 3) << d.toStdString();
    EXPECT_TRUE(d.section("INFORME X", 1).contains(QRegularExpression("VENTAS +9.99\n"))) << d.toStdString();
    EXPECT_TRUE(d.section("CIERRE Z", 1).contains(QRegularExpression("VENTAS +9.99\n"))) << d.toStdString();
}

// Tells two faults apart by error number: no connection, before Comenzar or after Finalizar, and
// no response, when the connection is held but the device is off.
TEST_F(ModeloFiscal, NoConnectionOrSwitchedOffThrows)
{
    // Turns a call into its error number, with 0 meaning that nothing was thrown, so that both
    // outcomes can be compared with EXPECT_EQ.
    auto numero = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ErrorFiscal& e) {
            return e.Numero();
        }
        return 0;
    };
    EXPECT_EQ(numero([&] { m.ReporteZ(); }), kErrorSinConexion);
    EXPECT_EQ(numero([&] { m.Comenzar(); }), 0);
    EXPECT_EQ(numero([&] { m.AbrirCajon(); }), 0);
    m.Apagada(true);
    EXPECT_EQ(numero([&] { m.AbrirCajon(); }), kErrorSinRespuesta);
    EXPECT_EQ(numero([&] { (void)m.FechaHoraFiscal(); }), kErrorSinRespuesta);
    m.Apagada(false);
    m.Finalizar();
    EXPECT_EQ(numero([&] { m.ConsultarEstado(); }), kErrorSinConexion);
    // The count can be read without a connection and is still 1: the attempt made while the device
    // was off opened nothing.
    EXPECT_EQ(m.AperturasCajon(), 1);
}

// Covers the three kinds of forced fault: an operation that throws, one that is refused with a
// flag, and a printer error that also raises a status event.
TEST_F(ModeloFiscal, FailuresOnDemand)
{
    m.Comenzar();
    // Two failures of one operation, then it works again.
    m.FallaOperacion(Operacion::ReporteZ, 2, kErrorNoSoportado);
    for (int i = 0; i < 2; ++i) EXPECT_THROW(m.ReporteZ(), ErrorFiscal);
    EXPECT_NO_THROW(m.ReporteZ());
    // The two failed attempts took no number, so the first Z that succeeds is number 1.
    EXPECT_EQ(m.NumeroZ(), 1);
    // A refusal: the command-error flag, nothing printed.
    m.RechazaOperacion(Operacion::AbrirComprobanteFiscal);
    m.AbrirComprobanteFiscal('T');
    EXPECT_TRUE(m.ErrorComando());
    EXPECT_FALSE(m.DocumentoAbierto());
    // Printer error: refused with its flag and the status event.
    m.ConErrorImpresora(true);
    m.ReporteX();
    EXPECT_TRUE(m.ErrorImpresora());
    // Just one event so far: neither the thrown failures nor the refusal above raised one, only
    // the printer error did.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(eventos[0] & ModeloImpresoraFiscal::kBitErrorImpresora);
    m.ConErrorImpresora(false);
    EXPECT_EQ(m.CantidadX(), 0);
}

// Without paper, a printing command is refused and raises the status event, while commands that
// print nothing go on working.
TEST_F(ModeloFiscal, PaperOut)
{
    m.Comenzar();
    m.SinPapel(true);
    m.AbrirComprobanteFiscal('T');
    EXPECT_TRUE(m.FaltaPapel());
    EXPECT_FALSE(m.DocumentoAbierto());
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(eventos[0] & ModeloImpresoraFiscal::kBitSinPapel);
    std::int32_t e = eventos[0];
    EXPECT_TRUE(m.DescripcionEstado(e).contains("Falta papel"));
    // The drawer prints nothing: it still opens.
    m.AbrirCajon();
    EXPECT_EQ(m.AperturasCajon(), 1);
    m.ConsultarEstado();
    // Asking for the status does not clear the condition by itself; the flag drops only once paper
    // is loaded and the status is asked again.
    EXPECT_TRUE(m.FaltaPapel());
    m.SinPapel(false);
    m.ConsultarEstado();
    EXPECT_FALSE(m.FaltaPapel());
}

TEST_F(ModeloFiscal, PaperRunsOutDuringADocumentAndFailuresComeLater)
{
    m.Comenzar();
    // The second printing command still prints; then the paper is out.
    m.AgotaPapelTras(2, true);
    m.AbrirComprobanteFiscal('T');
    EXPECT_FALSE(m.FaltaPapel());
    m.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
    EXPECT_TRUE(m.FaltaPapel());
    EXPECT_TRUE(Diario().contains("AGUA MINERAL"));
    m.ImprimirItem("CENA", 1, 100, 21, 0);
    EXPECT_TRUE(m.FaltaPapel());
    EXPECT_FALSE(Diario().contains("CENA"));
    // Loaded when the status is asked.
    m.ConsultarEstado();
    EXPECT_FALSE(m.FaltaPapel());
    // The ticket stayed open while the paper was out, so the refused item can simply be sent
    // again.
    m.ImprimirItem("CENA", 1, 100, 21, 0);
    EXPECT_TRUE(Diario().contains("CENA"));
    // The third close fails, the first two pass.
    m.FallaOperacion(Operacion::CerrarComprobanteFiscal, 1, kErrorSinRespuesta, 2);
    m.RechazaOperacion(Operacion::AbrirComprobanteFiscal, 1, 1);
    m.CerrarComprobanteFiscal();
    m.AbrirComprobanteFiscal('T');
    EXPECT_FALSE(m.ErrorComando());
    m.CerrarComprobanteFiscal();
    m.AbrirComprobanteFiscal('T');
    EXPECT_TRUE(m.ErrorComando());
    // The third opening is accepted, because the single forced refusal has been used up. The close
    // after it is the third and throws, leaving the ticket open.
    m.AbrirComprobanteFiscal('T');
    EXPECT_THROW(m.CerrarComprobanteFiscal(), ErrorFiscal);
    EXPECT_TRUE(m.DocumentoAbierto());
}

// A fiscal printer's memory survives a power cut: a model started again on
// the same journal goes on with its counters, its Z count and the document it
// had open.
TEST_F(ModeloFiscal, TheMemorySurvivesARestart)
{
    m.Comenzar();
    m.AbrirComprobanteFiscal('T');
    m.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
    m.CerrarComprobanteFiscal();
    m.ReporteZ();
    m.AbrirNotaCredito('S');
    m.ImprimirItem("DEVOLUCION", 1, 50, 21, 0);
    m.CerrarComprobanteNoFiscalHomologado();
    m.AbrirComprobanteFiscal('T');
    m.ImprimirItem("CENA", 2, 300, 21, 0);
    ASSERT_FALSE(Estado());
    // The connection has to be released here, since m is still alive and a second model cannot
    // start on a journal that another one holds.
    m.Finalizar();

    ModeloImpresoraFiscal otra(dir.path() + "/diario.txt");
    otra.Comenzar();
    EXPECT_TRUE(otra.DocumentoAbierto());
    EXPECT_EQ(otra.NumeroZ(), 1);
    // The ticket left open does not count yet: a number is taken on closing, so the last one is
    // still 1 and the close below gives 2.
    EXPECT_EQ(otra.UltimoNumero(ModeloImpresoraFiscal::Contador::TicketB), 1);
    EXPECT_EQ(otra.UltimoNumero(ModeloImpresoraFiscal::Contador::NotaCreditoB), 1);
    otra.Subtotal(false);
    // Two dinners at 300. The open document's items come back with it, not just the fact that it
    // was open.
    EXPECT_EQ(otra.Respuesta(4), "600.00");
    otra.CerrarComprobanteFiscal();
    EXPECT_EQ(otra.Respuesta(3), "00000002");
    otra.ConsultarEstado();
    EXPECT_EQ(otra.Respuesta(3), "2");
    otra.ReporteZ();
    EXPECT_EQ(otra.Respuesta(3), "2");
    EXPECT_TRUE(otra.LineasDiario().join('\n').contains("TIQUE  Nro 0002-00000002"));
}

// A printer whose journal holds numbered tickets and whose memory cannot
// say where it stands fails every command with the printer-error flag and a
// text that names the fault, the printer and the station (never a folder of
// the machine); it prints again once a technician sets its counter. A
// printer that never numbered anything starts from its first ticket.
TEST_F(ModeloFiscal, AMemoryThatCannotSayWhereItStandsPrintsNothing)
{
    const QString diario = dir.path() + "/diario.txt";
    // The memory is a JSON file beside the journal, with the journal's name plus this ending.
    const QString archivo = diario + ".memoria";
    const auto escribe = [&](const QByteArray& texto) {
        QFile f(archivo);
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
    };
    // Leaves valid JSON with everything but the counters, to show that a readable file is not
    // enough. The file is closed before it is written again.
    const auto sinContadores = [&] {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) return false;
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        o.remove("contadores");
        return escribe(QJsonDocument(o).toJson());
    };
    struct Caso {
        const char* nombre;
        std::function<bool()> prepara;  // run on a journal that holds tickets 1 and 2
        bool rechaza;
    };
    // The first four cases damage or remove the memory while the journal still shows two numbered
    // tickets, so the printer must refuse. In the last two the journal holds no numbered document,
    // and a missing memory just means a new printer.
    const Caso casos[] = {
        {"memoria ilegible", [&] { return escribe("{roto"); }, true},
        {"sin memoria", [&] { return QFile::remove(archivo); }, true},
        {"memoria vacia", [&] { return escribe("{}"); }, true},
        {"memoria sin contadores", sinContadores, true},
        {"nunca numero nada", [&] { return QFile::remove(archivo) && QFile::remove(diario); }, false},
        {"solo documentos no fiscales",
         [&] {
             QFile::remove(archivo);
             QFile f(diario);
             return f.open(QIODevice::WriteOnly) && f.write("DOCUMENTO NO FISCAL\n[CAJON ABIERTO]\n") > 0;
         },
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(diario);
        QFile::remove(archivo);
        {
            ModeloImpresoraFiscal antes(diario);
            antes.Comenzar();
            for (int i = 0; i < 2; ++i) {
                antes.AbrirComprobanteFiscal('T');
                antes.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
                antes.CerrarComprobanteFiscal();
            }
            ASSERT_EQ(antes.UltimoNumero(ModeloImpresoraFiscal::Contador::TicketB), 2);
        }
        ASSERT_TRUE(c.prepara());
        // The journal as it stands after the case's preparation, read by a model that never
        // connects. It is compared later to show that refused commands printed nothing.
        const QStringList impreso = ModeloImpresoraFiscal(diario).LineasDiario();

        ModeloImpresoraFiscal p(diario);
        p.Fecha(QDateTime(QDate(2026, 3, 5), QTime(10, 30)));
        std::vector<std::int32_t> sucesos;
        p.AlEventoEstado([&](std::int32_t e) { sucesos.push_back(e); });
        // Sets the port that the error text must name; without it the message would say COM1.
        p.Puerto(3);
        // Starting does not throw on a bad memory. It only raises the printer flag, and the
        // commands that follow are the ones that throw.
        p.Comenzar();
        if (!c.rechaza) {
            p.ConsultarEstado();
            EXPECT_EQ(p.Respuesta(3), "0");
            p.AbrirComprobanteFiscal('T');
            p.ImprimirItem("CENA", 1, 300, 21, 0);
            p.CerrarComprobanteFiscal();
            EXPECT_FALSE(p.ErrorImpresora());
            EXPECT_EQ(p.Respuesta(3), "00000001");
            continue;
        }
        EXPECT_TRUE(p.ErrorImpresora());
        // Includes cancelling and asking for the status, so neither serves as a way round the
        // fault.
        const std::function<void()> comandos[] = {
            [&] { p.CancelarComprobante(); }, [&] { p.ConsultarEstado(); }, [&] { p.AbrirComprobanteFiscal('T'); },
            [&] { p.AbrirComprobanteNoFiscal(); }, [&] { p.ReporteZ(); },
        };
        for (const auto& comando : comandos) {
            try {
                comando();
                ADD_FAILURE() << "a command was accepted";
            } catch (const ErrorFiscal& e) {
                EXPECT_TRUE(e.Descripcion().startsWith("Error en la memoria del controlador fiscal de COM3 (punto de "
                                                       "venta 0002) de la estación "
                                                       + platform::lib::Estacion::NombreEquipo()))
                    << e.Descripcion().toStdString();
                EXPECT_FALSE(e.Descripcion().contains(dir.path())) << e.Descripcion().toStdString();
            }
            EXPECT_TRUE(p.ErrorImpresora());
        }
        EXPECT_FALSE(p.DocumentoAbierto());
        EXPECT_EQ(p.LineasDiario(), impreso);
        ASSERT_FALSE(sucesos.empty());
        std::int32_t estado = sucesos.back();
        EXPECT_TRUE(estado & ModeloImpresoraFiscal::kBitErrorImpresora);
        EXPECT_TRUE(p.DescripcionEstado(estado).contains("memoria del controlador fiscal de COM3"));

        // A technician sets the counter: the printer goes on from it.
        p.UltimoNumero(ModeloImpresoraFiscal::Contador::TicketB, 2);
        p.AbrirComprobanteFiscal('T');
        p.ImprimirItem("CENA", 1, 300, 21, 0);
        p.CerrarComprobanteFiscal();
        EXPECT_FALSE(p.ErrorImpresora());
        EXPECT_EQ(p.Respuesta(3), "00000003");
    }
}

// A printer has one connection at a time, as a serial port has one owner:
// a second connection on the same journal cannot start while the first
// holds it, and once the first ends it goes on from the first's numbers.
TEST_F(ModeloFiscal, OneConnectionAtATimePrintsOnAJournal)
{
    m.Comenzar();
    ModeloImpresoraFiscal segunda(dir.path() + "/diario.txt");
    try {
        segunda.Comenzar();
        ADD_FAILURE() << "two connections started on one journal";
    } catch (const ErrorFiscal& e) {
        EXPECT_TRUE(e.Descripcion().contains("en uso por otra conexión")) << e.Descripcion().toStdString();
        EXPECT_TRUE(e.Descripcion().contains("COM1 (punto de venta 0002) de la estación")) << e.Descripcion().toStdString();
        EXPECT_FALSE(e.Descripcion().contains(dir.path())) << e.Descripcion().toStdString();
    }
    // The failed start leaves the second model disconnected, so its commands throw as they would
    // without any Comenzar.
    EXPECT_FALSE(segunda.Conectada());
    EXPECT_THROW(segunda.AbrirComprobanteFiscal('T'), ErrorFiscal);
    // Another program finds the journal taken too.
    const QString flock = QStandardPaths::findExecutable("flock");
    if (!flock.isEmpty()) {
        EXPECT_EQ(QProcess::execute(flock, {"-n", dir.path() + "/diario.txt", "true"}), 1);
    }
    m.AbrirComprobanteFiscal('T');
    m.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
    m.CerrarComprobanteFiscal();
    ASSERT_EQ(m.Respuesta(3), "00000001");
    m.Finalizar();

    // This model was built before ticket 1 existed and still numbers its own ticket 2, so the
    // memory is read on starting and not on construction.
    segunda.Comenzar();
    segunda.AbrirComprobanteFiscal('T');
    segunda.ImprimirItem("CENA", 1, 300, 21, 0);
    segunda.CerrarComprobanteFiscal();
    EXPECT_EQ(segunda.Respuesta(3), "00000002");
    // The rule holds in both directions: the first model cannot come back while the second has the
    // journal.
    EXPECT_THROW(m.Comenzar(), ErrorFiscal);
    segunda.Finalizar();
    if (!flock.isEmpty()) {
        EXPECT_EQ(QProcess::execute(flock, {"-n", dir.path() + "/diario.txt", "true"}), 0);
    }
}

// A command the printer cannot record in its journal or its memory fails at
// that command: the device's error names the fault and the printer, with the
// printer-error flag and the status event, and changes nothing. The memory
// file keeps its last complete copy and the journal only what was accepted,
// byte for byte; the ticket stays open, unnumbered, and goes on once the
// disk takes writes again.
TEST_F(ModeloFiscal, AWriteThatFailsIsTheDevicesErrorAtTheCommand)
{
    const auto tamano = [](const QString& f) { return QFileInfo(f).size(); };
    // A full disk: no file grows past `bytes` (the process's file-size
    // limit, which fails each write as a full disk does).
    const auto limita = [](rlim_t bytes) {
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &r) == 0;
    };
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // Going past the file-size limit sends SIGXFSZ, which ends the process by default. Ignoring it
    // makes the write return an error that the model can report.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    struct Caso {
        const char* nombre;
        std::function<bool(const QString& diario)> rompe;
        const char* falla;
    };
    // Each case pairs a way of breaking the disk with the text the error must contain. With 64
    // bytes the memory is the one named, although the journal, already longer, could not grow
    // either. With the journal's size plus 10, the memory still fits and the journal fails partway
    // through its lines.
    const Caso casos[] = {
        {"una carpeta en lugar del diario", [](const QString& d) { return QFile::remove(d) && QDir().mkdir(d); },
         "no pudo imprimir en su diario"},
        {"el diario en un disco lleno",
         [](const QString& d) { return QFile::remove(d) && QFile::link("/dev/full", d); },
         "no pudo imprimir en su diario"},
        {"una carpeta de solo lectura",
         [](const QString& d) {
             return QFile::setPermissions(QFileInfo(d).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "no pudo grabar su memoria"},
        {"un disco lleno", [&](const QString&) { return limita(64); }, "no pudo grabar su memoria"},
        {"un disco que se llena en medio de las líneas",
         [&](const QString& d) { return limita(rlim_t(tamano(d)) + 10); }, "no pudo imprimir en su diario"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (QString(c.nombre).contains("solo lectura") && geteuid() == 0)
            continue;  // the superuser writes into any folder
        QTemporaryDir carpeta;
        // The caja subfolder lets a case take write permission away from it alone, while the
        // temporary folder around it stays writable.
        const QString diario = carpeta.path() + "/caja/diario.txt";
        const QString memoria = diario + ".memoria";
        const auto lee = [](const QString& f) {
            QFile a(f);
            return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
        };
        std::vector<std::int32_t> sucesos;
        {
            ModeloImpresoraFiscal p(diario);
            p.AlEventoEstado([&](std::int32_t e) { sucesos.push_back(e); });
            p.Comenzar();
            for (int linea = 1; linea <= 4; ++linea)
                p.Encabezado(linea, QString("HOTEL DEMO - LINEA %1 DEL ENCABEZADO").arg(linea));
            p.AbrirComprobanteFiscal('T');
            p.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
            ASSERT_FALSE(p.ErrorImpresora());
            // Byte copies taken after the last accepted command; both files must still equal them
            // once the faults are over.
            const QByteArray memoriaAntes = lee(memoria), diarioAntes = lee(diario);
            ASSERT_FALSE(memoriaAntes.isEmpty());
            ASSERT_GT(diarioAntes.size(), memoriaAntes.size() + 40);  // the memory fits where the journal is full

            // While the fault lasts nothing is reported: the records are
            // looked at once the disk takes writes again.
            ASSERT_TRUE(c.rompe(diario));
            QStringList errores;
            std::vector<bool> banderas;
            // Errors and flags are only collected here and checked later. The second command shows
            // that the printer goes on failing, and does not close a ticket that it could not
            // record.
            for (const auto& comando : std::initializer_list<std::function<void()>>{
                     [&] { p.ImprimirItem("CENA", 1, 300, 21, 0); }, [&] { p.CerrarComprobanteFiscal(); }}) {
                try {
                    comando();
                } catch (const ErrorFiscal& e) {
                    errores << e.Descripcion();
                }
                banderas.push_back(p.ErrorImpresora());
            }
            // The limit and the permissions are restored in every case, changed or not, before any
            // check needs to write or to look into the folder.
            setrlimit(RLIMIT_FSIZE, &original);
            QFile::setPermissions(carpeta.path() + "/caja",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

            ASSERT_EQ(errores.size(), 2) << errores.join('\n').toStdString();
            for (const QString& e : errores) {
                EXPECT_TRUE(e.startsWith("Error de impresora en el controlador fiscal de COM1 (punto de venta 0002)"))
                    << e.toStdString();
                EXPECT_TRUE(e.contains(c.falla)) << e.toStdString();
                EXPECT_FALSE(e.contains(carpeta.path())) << e.toStdString();
            }
            EXPECT_EQ(banderas, std::vector<bool>({true, true}));
            // One status event for each failed command, and none from the accepted commands before
            // them.
            ASSERT_EQ(sucesos.size(), 2u);
            EXPECT_TRUE(sucesos[1] & ModeloImpresoraFiscal::kBitErrorImpresora);
            EXPECT_EQ(lee(memoria), memoriaAntes);
            // Comparable only where the journal is still a regular file; two cases put a folder or
            // a link in its place.
            if (QFileInfo(diario).isFile() && !QFileInfo(diario).isSymLink()) {
                EXPECT_EQ(lee(diario), diarioAntes);
            }
            // Hidden and system entries are listed too, so a temporary copy under a hidden name
            // would be counted and the link to the device is not missed. Two files are expected,
            // journal and memory, or only the memory when a folder has taken the journal's name.
            EXPECT_EQ(QDir(carpeta.path() + "/caja").entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                      QFileInfo(diario).isDir() ? 1 : 2);  // no copy left half-written beside them
            EXPECT_TRUE(p.DocumentoAbierto());
            EXPECT_EQ(p.UltimoNumero(ModeloImpresoraFiscal::Contador::TicketB), 0);
            // Answers 100.00, without the dinner that failed. It works even where the journal is
            // still replaced by a folder or a link, so this query does not depend on writing to
            // it.
            p.Subtotal(false);
            EXPECT_EQ(p.Respuesta(4), "100.00");
        }
        // Clears what took the journal's place so that a new one can be created. QFile::remove
        // takes care of the link and rmdir of the folder; the call that does not apply has no
        // effect.
        if (!QFileInfo(diario).isFile() || QFileInfo(diario).isSymLink()) {
            QFile::remove(diario);
            QDir().rmdir(diario);
        }
        // What the printer remembers is the open document with its one item,
        // and it goes on from there.
        ModeloImpresoraFiscal despues(diario);
        // Where the journal is gone, the memory alone is enough to recover the open ticket.
        despues.Comenzar();
        EXPECT_TRUE(despues.DocumentoAbierto());
        despues.Subtotal(false);
        EXPECT_EQ(despues.Respuesta(3), "1");
        despues.ImprimirItem("CENA", 1, 300, 21, 0);
        despues.CerrarComprobanteFiscal();
        EXPECT_FALSE(despues.ErrorImpresora());
        EXPECT_EQ(despues.Respuesta(3), "00000001");
    }
    // Puts back the signal handling that was in force before the test, since it applies to the
    // whole process.
    std::signal(SIGXFSZ, senal);
}

// A printer set up for a taxpayer not registered for VAT (monotributo,
// exempt) issues no letter A: it refuses to open an A document, and issues
// its B/C documents as letter C on the B/C counters. A registered
// taxpayer's printer issues both. Answer 48 names the responsibility.
TEST_F(ModeloFiscal, APrinterIssuesTheLettersOfTheVatResponsibilityItWasSetUpFor)
{
    using C = ModeloImpresoraFiscal::Contador;
    struct Caso {
        QChar responsabilidad;
        int codigo;  // the opening
        bool abre;
        const char* titulo;
        C contador;
    };
    // For 'M' the codes 'A', '0' and 'D' are refused, while 'B', '1' and 'T' open and count on the
    // B/C counter. The same code 'B' prints B/C in its title for 'I' and C for 'M'.
    const Caso casos[] = {
        {'I', 'A', true, "TIQUE FACTURA A  Nro 0002-00000001", C::TicketA},
        {'I', 'B', true, "TIQUE FACTURA B/C  Nro 0002-00000001", C::TicketB},
        {'M', 'A', false, "", C::TicketA},
        {'M', '0', false, "", C::TicketA},
        {'M', 'D', false, "", C::TicketA},
        {'M', 'B', true, "TIQUE FACTURA C  Nro 0002-00000001", C::TicketB},
        {'M', '1', true, "FACTURA C  Nro 0002-00000001", C::TicketB},
        {'E', 'E', true, "NOTA DE DEBITO C  Nro 0002-00000001", C::TicketB},
        {'M', 'T', true, "TIQUE  Nro 0002-00000001", C::TicketB},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(1, char(c.responsabilidad.unicode())) + " " + char(c.codigo));
        // Journal and memory go together, so each case starts as a new printer and its first
        // document is number 1. Removing only the memory would leave a printer that refuses to
        // work once the journal holds numbered tickets.
        QFile::remove(dir.path() + "/diario.txt");
        QFile::remove(dir.path() + "/diario.txt.memoria");
        ModeloImpresoraFiscal p(dir.path() + "/diario.txt");
        p.ResponsabilidadIva(c.responsabilidad);
        p.Comenzar();
        p.ObtenerDatosInicializacion();
        EXPECT_EQ(p.Respuesta(8), QString(c.responsabilidad));
        p.AbrirComprobanteFiscal(c.codigo);
        EXPECT_EQ(p.ErrorComando(), !c.abre);
        EXPECT_EQ(p.DocumentoAbierto(), c.abre);
        if (!c.abre) {
            // A refused opening leaves no trace in the journal, not even a heading.
            EXPECT_TRUE(p.LineasDiario().isEmpty());
            continue;
        }
        p.ImprimirItem("DESAYUNO", 1, 110, 21, 0);
        p.ImprimirPago("EFECTIVO", 110);
        p.CerrarComprobanteFiscal();
        EXPECT_EQ(p.UltimoNumero(c.contador), 1);
        // Searching the list matches whole lines, so "FACTURA C" does not pass on a row that reads
        // "TIQUE FACTURA C".
        EXPECT_TRUE(p.LineasDiario().contains(QString::fromLatin1(c.titulo))) << p.Diario().toStdString();
    }
    // Credit notes: letter A only on a registered taxpayer's printer.
    for (QChar r : {QChar('I'), QChar('M')}) {
        QFile::remove(dir.path() + "/diario.txt");
        QFile::remove(dir.path() + "/diario.txt.memoria");
        ModeloImpresoraFiscal p(dir.path() + "/diario.txt");
        p.ResponsabilidadIva(r);
        p.Comenzar();
        p.AbrirNotaCredito('R');
        EXPECT_EQ(p.DocumentoAbierto(), r == QChar('I'));
        p.CancelarComprobante();
        // The same opening as a raw command: the limit on letter A applies whether the credit note
        // is asked for by method or by command string.
        p.EnviarComando(QString(QChar(128)) + QChar(28) + "R" + QChar(28) + "T");
        EXPECT_EQ(p.DocumentoAbierto(), r == QChar('I'));
        p.CancelarComprobante();
        p.AbrirNotaCredito('S');
        EXPECT_TRUE(p.DocumentoAbierto());
        p.CancelarComprobante();
    }
}

// The station's INI file decides what answers on each port. The test does not use the fixture, so
// it sets and clears the data folder itself.
TEST(ModeloFiscalPuerto, ThePortSettingNamesTheDevice)
{
    QTemporaryDir dir;
    platform::lib::Estacion::EstableceCarpetaDatos(dir.path());
    using platform::lib::ArchivoIni;
    // COM1 gets the plain model value and so a journal named after the port; COM3 names its own
    // file, and the space after the colon is dropped. COM4 points to a serial device and COM2 has
    // no entry, and the model answers on neither.
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), SeccionPuertos(), "COM1", ValorModelo()));
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), SeccionPuertos(), "COM3", "modelo: caja.txt"));
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), SeccionPuertos(), "COM4", "SERIE:/dev/ttyS0"));
    // The printer on COM3 was set up for a monotributo.
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), SeccionPuertos(), ClaveResponsabilidad("COM3"), "m"));
    struct Caso {
        int puerto;
        bool responde;
        const char* diario;
        const char* responsabilidad = "I";
    };
    for (const Caso& c : {Caso{1, true, "fiscal-COM1.txt"}, Caso{3, true, "caja.txt", "M"}, Caso{2, false, ""},
                          Caso{4, false, ""}}) {
        SCOPED_TRACE(c.puerto);
        // Built without a path, so the journal comes from the setting of the port chosen on the
        // next line.
        ModeloImpresoraFiscal m;
        m.Puerto(c.puerto);
        if (!c.responde) {
            // Detection and starting must both fail on a port that is not the model's, and the
            // model has to stay disconnected.
            EXPECT_THROW(m.AutodetectarModelo(), ErrorFiscal);
            EXPECT_THROW(m.Comenzar(), ErrorFiscal);
            EXPECT_FALSE(m.Conectada());
            continue;
        }
        m.AutodetectarModelo();
        EXPECT_EQ(m.Modelo(), 2);
        m.Comenzar();
        m.AbrirComprobanteNoFiscal();
        m.ImprimirTextoNoFiscal("HABITACION 101");
        m.CerrarComprobanteNoFiscal();
        // A bare file name in the setting is placed in the station's data folder.
        EXPECT_EQ(m.Diario(), dir.path() + "/" + c.diario);
        EXPECT_TRUE(m.LineasDiario().contains("HABITACION 101"));
        m.ObtenerDatosInicializacion();
        EXPECT_EQ(m.Respuesta(8), c.responsabilidad);
    }
    platform::lib::Estacion::EstableceCarpetaDatos(QString());
}

}  // namespace
