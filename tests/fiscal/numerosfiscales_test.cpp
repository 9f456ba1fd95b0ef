/*
 * Checks the number, text, query and paper-check functions of Rt_PrnFiscalH. The pure formatting
 * functions are compared with tables of inputs, including what they leave in the caller's own
 * string. The rest run against a model printer and a scripted operator: a test sets the printer's
 * state, queues the replies it expects to be asked for, calls the function, then compares the
 * result, the arguments passed by reference and the global gFiscalConectado. The ticket limits
 * come from settings in a database, so that test is repeated for each database engine.
 */
#include "fiscal/rt_prnfiscalh.h"

#include "fiscal/fiscal_fixture.h"
#include "platform/ui/operadorguionado.h"
#include "startup/startup_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::ui;
using platform::fiscal::ErrorFiscal;
using platform::fiscal::Operacion;

namespace {

// Two results come from one call: the caller's string is upper-cased in place, and the returned
// copy keeps just the codes 32 to 90. In the first row Ñ and Á lie above 90, and the brackets (91
// and 93) fall just outside, so they vanish from the return value but stay in the caller's text.
// In the third row the tab, the line feed and code 127 are dropped too, which joins the letters
// into ABCD.
TEST(LimpiaTextoFiscal, KeepsCodes32To90AndUpperCasesInPlace)
{
    const struct {
        QString entrada, salida, enMayusculas;
    } casos[] = {
        {"Señor Ávila [x]", "SEOR VILA X", "SEÑOR ÁVILA [X]"},
        {"cafe con leche 1/2", "CAFE CON LECHE 1/2", "CAFE CON LECHE 1/2"},
        {QString("A\tB\nC") + QChar(0x7F) + "{d}_", "ABCD", QString("A\tB\nC") + QChar(0x7F) + "{D}_"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        QString texto = c.entrada;
        EXPECT_EQ(Rt_PrnFiscalH::LimpiaTextoFiscal(texto), c.salida) << c.entrada.toStdString();
        EXPECT_EQ(texto, c.enMayusculas);
    }
}

// The value is normalised in place before it is formatted: blanks are trimmed and the last comma
// becomes the decimal point, with earlier commas removed, so "1,234,5" is left as "1234.5" and
// printed as 0001234.50. An empty value prints as zeros but stays empty.
TEST(FormatoNumeroFiscal, FixedForms)
{
    // Each part is fitted to its width as text, without arithmetic. The integer part is padded on
    // the left with zeros and the decimals on the right, and what exceeds the width is cut from
    // the end. Leading zeros count as digits: "0012.5" in a field of 2 keeps "00" and gives 00.50.
    // A minus sign goes before the padded field, so -3.5 takes 11 characters where 3.5 takes 10,
    // and the point stays even with no decimals.
    const struct {
        const char* valor;
        short enteros, decimales;
        const char* salida;
        const char* valorDespues;
    } casos[] = {
        {"21", 2, 2, "21.00", "21"},
        {"1", 5, 3, "00001.000", "1"},
        {"1234567", 7, 2, "1234567.00", "1234567"},
        {"  5.5 ", 5, 3, "00005.500", "5.5"},
        {"12,5", 7, 2, "0000012.50", "12.5"},
        {"1,234,5", 7, 2, "0001234.50", "1234.5"},
        {"", 7, 2, "0000000.00", ""},
        {"1.5", 1, 8, "1.50000000", "1.5"},
        // decimals cut, never rounded
        {"123.456", 7, 2, "0000123.45", "123.456"},
        {"0.125", 7, 2, "0000000.12", "0.125"},
        {"0.135", 7, 2, "0000000.13", "0.135"},
        {"2.5", 9, 0, "000000002.", "2.5"},
        {"9.995", 7, 2, "0000009.99", "9.995"},
        {"-3.5", 7, 2, "-0000003.50", "-3.5"},
        // an integer part wider than its field keeps its first digits
        {"12345678", 7, 2, "1234567.00", "12345678"},
        {"9999999.995", 7, 2, "9999999.99", "9999999.995"},
        {"100", 2, 2, "10.00", "100"},
        {"12.5", 1, 8, "1.50000000", "12.5"},
        {"0012.5", 2, 2, "00.50", "0012.5"},
    };
    for (const auto& c : casos) {
        QString valor = QString::fromUtf8(c.valor);
        EXPECT_EQ(Rt_PrnFiscalH::FormatoNumeroFiscal(valor, c.enteros, c.decimales), c.salida) << c.valor;
        EXPECT_EQ(valor, c.valorDespues) << c.valor;
    }
}

class Servicios : public ::testing::Test {
protected:
    // Run after each test of this fixture: a question nobody scripted, or a scripted reply that
    // was never asked for, fails the test. This is how a test shows that a call stays silent, by
    // queuing nothing.
    void TearDown() override
    {
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // The order of these members matters. The operator must exist before it is installed, and the
    // folder before the printer that works in it; m refers to the model owned by impresora. They
    // are destroyed in reverse order, so the operator is uninstalled before it goes.
    QTemporaryDir dir;
    OperadorGuionado op;
    OperadorInstalado instalado{op};
    fiscaltest::ImpresoraPrueba impresora{dir.path()};
    platform::fiscal::ModeloImpresoraFiscal& m = impresora.Conectada();
};

// The date comes back as year, month and day with two digits each, so 5 March 2026 is 260305, and
// the point of sale is padded to four digits. With the printer off both return an empty string and
// ask nothing.
TEST_F(Servicios, PrinterDateAndPointOfSale)
{
    m.Fecha(QDateTime(QDate(2026, 3, 5), QTime(23, 59)));
    m.PuntoVenta(7);
    EXPECT_EQ(Rt_PrnFiscalH::FechaFiscal(), "260305");
    EXPECT_EQ(Rt_PrnFiscalH::PuntoVentaFiscal("TK"), "0007");
    m.Apagada(true);
    EXPECT_EQ(Rt_PrnFiscalH::FechaFiscal(), "");
    EXPECT_EQ(Rt_PrnFiscalH::PuntoVentaFiscal("TK"), "");
}

TEST_F(Servicios, SwitchOffRequestsStopWhenThePrinterIsSilent)
{
    // Still answering: the first box and five numbered requests.
    op.Responde(vbOK, "Apague el controlador fiscal");
    // Each request must carry its own number, "1 de 5" to "5 de 5", so a repeated or skipped one
    // would not match its reply.
    for (int i = 1; i <= 5; ++i) op.Responde(vbOK, QString("%1 de 5").arg(i));
    Rt_PrnFiscalH::SolicitaApagarFiscal();
    EXPECT_EQ(op.Preguntas().size(), 6);
    EXPECT_EQ(op.Preguntas().back().titulo, "Aviso al operador");
    // Switched off: only the first box.
    m.Apagada(true);
    op.Responde(vbOK, "Apague el controlador fiscal");
    Rt_PrnFiscalH::SolicitaApagarFiscal();
    // The list of questions keeps growing across calls: six from the first call and one from the
    // second.
    EXPECT_EQ(op.Preguntas().size(), 7);
}

// An operator who loads the paper when the printer asks for it; every other
// question goes to the scripted operator.
class OperadorCargaPapel : public Operador {
public:
    // Both references must outlive this object. The script still supplies each reply; this class
    // adds just the effect on the printer.
    OperadorCargaPapel(OperadorGuionado& guion, platform::fiscal::ModeloImpresoraFiscal& m) : g_(guion), m_(m) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        const int r = g_.MsgBox(prompt, buttons, title);
        // Paper appears only if the scripted reply is OK and the question is the one about paper.
        // A Cancel leaves the printer empty, as in the first half of the test below.
        if (r == vbOK && prompt.contains("FALTA PAPEL")) m_.SinPapel(false);
        return r;
    }
    bool InputBox(const QString& p, const QString& t, QString& v) override { return g_.InputBox(p, t, v); }
    bool InputBoxOculto(const QString& p, const QString& t, QString& v) override { return g_.InputBoxOculto(p, t, v); }
    QString ArchivoAbrir(const QString& t, const QString& f, const QString& c) override { return g_.ArchivoAbrir(t, f, c); }
    QString ArchivoGuardar(const QString& t, const QString& f, const QString& n) override { return g_.ArchivoGuardar(t, f, n); }
    bool EligeFecha(const QString& t, QDate& f) override { return g_.EligeFecha(t, f); }
    std::unique_ptr<Cartel> MuestraCartel(const QString& t, bool c) override { return g_.MuestraCartel(t, c); }
    void CursorOcupado(bool o) override { g_.CursorOcupado(o); }
    int Ventana(const FabricaVentana& f) override { return g_.Ventana(f); }

private:
    OperadorGuionado& g_;
    platform::fiscal::ModeloImpresoraFiscal& m_;
};

TEST_F(Servicios, PaperCheck)
{
    // Called with false it returns false and asks nothing, since no reply is queued yet.
    EXPECT_FALSE(Rt_PrnFiscalH::VerificaPapelFiscal(false));
    m.SinPapel(true);
    op.Responde(vbCancel, "FALTA PAPEL EN IMPRESORA FISCAL");
    EXPECT_FALSE(Rt_PrnFiscalH::VerificaPapelFiscal(true));
    EXPECT_EQ(op.Preguntas().back().titulo, "Atencion");

    OperadorCargaPapel carga(op, m);
    // From here on questions go to carga first, which passes them to op. It is declared after
    // carga so that it is uninstalled before carga is destroyed.
    OperadorInstalado otro(carga);
    op.Responde(vbOK, "FALTA PAPEL");
    EXPECT_TRUE(Rt_PrnFiscalH::VerificaPapelFiscal(true));
}

// The result is the point of sale in four digits, the next number in eight and the letter exactly
// as passed, so "c" stays lower case. Asking does not use the number up: TK, TKFC and FP with
// different letters all get 123 from a TicketB counter at 122.
TEST_F(Servicios, NextFiscalNumber)
{
    using C = platform::fiscal::ModeloImpresoraFiscal::Contador;
    m.UltimoNumero(C::TicketB, 122);
    m.UltimoNumero(C::TicketA, 7);
    m.UltimoNumero(C::NotaCreditoB, 30);
    m.UltimoNumero(C::NotaCreditoA, 40);
    // One below the largest number eight digits can hold, so the next one, 99999999, still fits
    // its field.
    m.UltimoNumero(C::Remito, 99999999 - 1);
    m.PuntoVenta(2);
    struct Caso {
        const char* tc;
        const char* letra;
        const char* modelo;
        const char* resultado;
        const char* sucursal;
        const char* numero;
        const char* aviso;
    };
    // Letter A reads the A counters (7 gives 8, 40 gives 41). The rows that get no number return
    // an empty string, yet the caller's 17 comes back padded as 00000017. FC with letter E also
    // keeps the caller's point of sale, 5 padded to 0005, while the other unnumbered rows take the
    // printer's 0002.
    const Caso casos[] = {
        {"TK", "B", "HASAR SMH/P-615F", "000200000123B", "0002", "00000123", nullptr},
        {"tkfc", "c", "HASAR SMH/P-615F", "000200000123c", "0002", "00000123", nullptr},
        {"FC", "A", "HASAR SMH/P-615F", "000200000008A", "0002", "00000008", nullptr},
        {"FP", "X", "HASAR SMH/P-615F", "000200000123X", "0002", "00000123", nullptr},
        {"NC", "A", "HASAR SMH/P-615F", "000200000041A", "0002", "00000041", nullptr},
        {"NC", "B", "HASAR SMH/P-615F", "000200000031B", "0002", "00000031", nullptr},
        {"RM", "R", "HASAR SMH/P-615F", "000299999999R", "0002", "99999999", nullptr},
        // not numbered: the caller's number stays, only formatted
        {"FC", "E", "HASAR SMH/P-615F", "", "0005", "00000017", nullptr},
        {"NC", "X", "HASAR SMH/P-615F", "", "0002", "00000017", nullptr},
        {"TK", "B", "HASAR SMH/PT-272F", "", "0002", "00000017", "Comprobante no soportado"},
        {"NC", "A", "hasar smh/pt-272f", "", "0002", "00000017", "Comprobante NC no soportado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + " " + c.letra + " " + c.modelo);
        // The blanks stand for the padding of a fixed-width record field, so the model must be
        // recognised in spite of them, and in either case of letters.
        fiscal::gImpresoraFiscal().Modelo = QString(c.modelo) + "   ";
        // A failure code left from earlier; the call must clear it to 0 even when it gives no
        // number.
        fiscal::gFiscalConectado = 5;
        if (c.aviso) op.Responde(vbOK, c.aviso);
        m.AbrirComprobanteFiscal('T');  // left open by a failed document
        QString sucursal = "5", numero = "17";
        EXPECT_EQ(Rt_PrnFiscalH::ObtenerNumeroFiscal(c.tc, c.letra, sucursal, numero), c.resultado);
        EXPECT_EQ(sucursal, c.sucursal);
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(fiscal::gFiscalConectado, 0);
        EXPECT_FALSE(m.DocumentoAbierto());
    }
}

// A printer set up for a taxpayer not registered for VAT numbers letters A
// and B as C, on the counters of its B/C documents, and says so; a ticket
// keeps its letter.
TEST_F(Servicios, NextFiscalNumberOfAPrinterNotRegisteredForVat)
{
    using C = platform::fiscal::ModeloImpresoraFiscal::Contador;
    m.UltimoNumero(C::TicketB, 122);
    m.UltimoNumero(C::TicketA, 7);
    m.UltimoNumero(C::NotaCreditoB, 30);
    m.UltimoNumero(C::NotaCreditoA, 40);
    fiscal::gImpresoraFiscal().Modelo = "HASAR SMH/P-615F";
    struct Caso {
        QChar responsabilidad;
        const char* tc;
        const char* letra;
        const char* resultado;
        const char* letraImpresa;
    };
    const Caso casos[] = {
        {'M', "TKFC", "A", "000200000123C", "C"}, {'M', "TKFC", "B", "000200000123C", "C"},
        {'E', "FC", "A", "000200000123C", "C"},   {'M', "NC", "A", "000200000031C", "C"},
        {'M', "TK", "X", "000200000123X", "X"},   {'I', "TKFC", "A", "000200000008A", "A"},
        {'I', "TKFC", "B", "000200000123B", "B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(1, char(c.responsabilidad.unicode())) + " " + c.tc + " " + c.letra);
        m.ResponsabilidadIva(c.responsabilidad);
        // The letter needs a variable, since the call may replace it with the one the printer will
        // use.
        QString letra = c.letra, sucursal, numero;
        EXPECT_EQ(Rt_PrnFiscalH::ObtenerNumeroFiscal(c.tc, letra, sucursal, numero), c.resultado);
        EXPECT_EQ(letra, c.letraImpresa);
    }
}

// A failed call leaves the caller's number as it was, "17", without padding. Cancelling the error
// dialog leaves gFiscalConectado at -1; an unsupported query or an error reported by the printer
// opens no dialog and leaves 0, even right after a case that ended in -1.
TEST_F(Servicios, NextFiscalNumberFailures)
{
    m.UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB, 122);
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        std::vector<int> respuestas;  // to the error dialog
        const char* resultado;
        const char* numero;
        int conectado;
    };
    // Each failure is armed for one operation, so the retry in the first row finds the printer
    // working and gets its number.
    const std::vector<Caso> casos{
        {"query fails, retry", [&] { m.FallaOperacion(Operacion::ConsultarEstado); }, {vbRetry}, "000200000123B",
         "00000123", 0},
        {"query fails, cancel", [&] { m.FallaOperacion(Operacion::ConsultarEstado); }, {vbCancel}, "", "17", -1},
        {"cancel of the open document fails", [&] { m.FallaOperacion(Operacion::CancelarComprobante); }, {vbCancel},
         "", "17", -1},
        {"not supported: no dialog", [&] { m.FallaOperacion(Operacion::ConsultarEstado, 1, platform::fiscal::kErrorNoSoportado); },
         {}, "", "17", 0},
        {"printer error: no number", [&] { m.RechazaOperacion(Operacion::ConsultarEstado); }, {}, "", "17", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.prepara();
        for (int r : c.respuestas) op.Responde(r, "OBTENER NUMERO FISCAL HASSAR");
        QString sucursal, numero = "17";
        EXPECT_EQ(Rt_PrnFiscalH::ObtenerNumeroFiscal("TK", "B", sucursal, numero), c.resultado);
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(fiscal::gFiscalConectado, c.conectado);
    }
    // Paper out at the status check: the operator does not load it.
    m.SinPapel(true);
    op.Responde(vbCancel, "FALTA PAPEL");
    QString sucursal, numero = "17";
    EXPECT_EQ(Rt_PrnFiscalH::ObtenerNumeroFiscal("TK", "B", sucursal, numero), "");
    // The point of sale is already filled in when the paper check stops the call; the number is
    // not touched.
    EXPECT_EQ(sucursal, "0002");
    EXPECT_EQ(numero, "17");
}

class MaximoTicket : public startuptest::BaseConFixture {};

TEST_P(MaximoTicket, BySettingAndType)
{
    // Deletes the setting before writing it, since rows from the case before would otherwise
    // remain. A null value leaves no row at all, which is a different case from a stored "0".
    auto cfg = [&](const QString& clave, const QString& valor) {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        if (!valor.isNull())
            Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '"
                    + valor + "', 'DATOS', 0)");
    };
    using platform::lib::Importe;
    // A missing setting and one of 0 both fall back to 5000 for TK and TKFC. Other types get 15000
    // whatever the settings say. The type is compared without regard to case or outer blanks: "
    // tkfc" finds 9000.
    const struct {
        QString tk, tkfc, tc;
        Importe maximo;
    } casos[] = {
        {QString(), QString(), "TK", Importe(5000)},   {QString(), QString(), "TKFC", Importe(5000)},
        {"0", "0", "tk ", Importe(5000)},              {"8000", "9000", "TK", Importe(8000)},
        {"8000", "9000", " tkfc", Importe(9000)},      {"8000", "9000", "NC", Importe(15000)},
        {QString(), QString(), "FC", Importe(15000)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tc.toStdString() + " " + c.tk.toStdString());
        cfg("ImporteMaxTKFis", c.tk);
        cfg("ImporteMaxTKFCFis", c.tkfc);
        EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket(c.tc), c.maximo);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, MaximoTicket, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
