/*
 * Checks the general helpers that turn values into text and back: key padding, alignment, number
 * and date conversion, reversible encoding and error prompts. Many cases are tables of input and
 * expected output run through one loop. Results that depend on decimal and thousands separators
 * run on the ConLocale fixture, which sets the Argentine locale for the process and restores the
 * former one. The error prompt is answered by a scripted operator, so no window waits for a
 * person.
 */
#include "platform/lib/funcionesgenerales.h"

#include "platform/ui/operadorguionado.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QVariant>
#include <gtest/gtest.h>
#include <cmath>

using platform::lib::FuncionesGenerales;
using platform::lib::Regional;
using FG = platform::lib::FuncionesGenerales;

namespace {

// Runs a test in the regional settings of Argentina.
class ConLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        previo_ = Regional::Locale();
        Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so the changed locale
    // does not reach later tests.
    void TearDown() override { Regional::EstableceLocale(previo_); }
    QLocale previo_;
};

// Only a value made of digits is aligned: outer blanks are dropped and the rest is padded on the
// left up to the width, so " 12 " at width 4 becomes two blanks and "12". Leading zeros stay, as
// "0007" already fills its width. A sign, a point, letters or quotes leave the text as it came,
// and nothing is cut.
TEST(FuncionesGenerales, FormateaClave)
{
    struct Caso { const char* valor; int ancho; const char* esperado; };
    const Caso casos[] = {
        {"1", 4, "   1"},
        {" 12 ", 4, "  12"},
        {"0007", 4, "0007"},
        {"1234", 4, "1234"},
        {"12345", 4, "12345"},       // longer than the width: unchanged
        {"'OC'", 4, "'OC'"},         // a quoted literal: unchanged
        {"NULL", 4, "NULL"},
        {"Null", 6, "Null"},
        {"RM", 4, "RM"},             // a non-numeric key keeps its letters only
        {"FC", 4, "FC"},
        {"ELDELGRID", 4, "ELDELGRID"},
        {"", 6, ""},
        {"15", 6, "    15"},
        {"7", 25, "                        7"},
        {"1", 0, "1"},               // no width: unchanged
        {"-1", 4, "-1"},
        {"1.5", 4, "1.5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FG::FormateaClave(QString::fromUtf8(c.valor), c.ancho), QString::fromUtf8(c.esperado))
            << '"' << c.valor << "\" " << c.ancho;
}

// Trailing slashes and backslashes are removed together and a single "/" is put in their place,
// while backslashes inside the path stay. An empty path stays empty; adding the bar there would
// turn it into the root folder.
TEST(FuncionesGenerales, AgregaBarraDejaUnSeparador)
{
    EXPECT_EQ(FG::AgregaBarra("/opt/recepcion"), "/opt/recepcion/");
    EXPECT_EQ(FG::AgregaBarra("/opt/recepcion/"), "/opt/recepcion/");
    EXPECT_EQ(FG::AgregaBarra("/opt/recepcion//"), "/opt/recepcion/");
    EXPECT_EQ(FG::AgregaBarra("C:\\Sistemas\\"), "C:\\Sistemas/");
    EXPECT_EQ(FG::AgregaBarra("/"), "/");
    EXPECT_EQ(FG::AgregaBarra(""), "");
}

TEST(FuncionesGenerales, TextosYAlineacion)
{
    EXPECT_EQ(FG::AlineaIzquierda("abc", 5), "abc  ");
    // The two alignments differ on text that is too long: the left one cuts it to the width, so
    // "abcdef" at 4 gives "abcd", while the right one below returns "123456" whole at width 3, so
    // no digits of a figure are lost.
    EXPECT_EQ(FG::AlineaIzquierda("abcdef", 4), "abcd");
    EXPECT_EQ(FG::AlineaIzquierda("abc", 0), "");
    EXPECT_EQ(FG::AlineaDerecha("12,50", 8), "   12,50");
    EXPECT_EQ(FG::AlineaDerecha("123456", 3), "123456");
    EXPECT_EQ(FG::ReemplazaTexto("a,b,,c", ",", "."), "a.b..c");
    // An empty search text matches nothing and leaves the text alone.
    EXPECT_EQ(FG::ReemplazaTexto("abc", "", "x"), "abc");
    EXPECT_EQ(FG::ReemplazaCadena("SELECT * FROM V_MA_ARTICULOS", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
              "SELECT * FROM VT_MA_ARTICULOS");
    EXPECT_EQ(FG::QuitaCaracteres("a'b'c", "'"), "abc");
    // The zero character is added as a QChar because a conversion from a C string would stop at
    // it. Each further argument names one more character to remove.
    EXPECT_EQ(FG::QuitaCaracteres(QString("a") + QChar(0) + QString("b\u00FFc"), QString(QChar(0)), QString(QChar(0xFF))), "abc");
    EXPECT_EQ(FG::QuitaCaracteres("1-2-3", "-"), "123");
    EXPECT_EQ(FG::LimpiaTexto("'OC'"), "OC");
    EXPECT_EQ(FG::LimpiaTexto(QString("L1\r\n\t\"x\"")), "L1x");
    EXPECT_EQ(FG::CantidadPalabras("  uno dos\ttres  "), 3);
    EXPECT_EQ(FG::CantidadPalabras(""), 0);
    EXPECT_EQ(FG::CantidadPalabras("   "), 0);
    EXPECT_TRUE(FG::EstaEnLista("R", {"R", "L"}));
    EXPECT_FALSE(FG::EstaEnLista("r", {"R", "L"}));
    EXPECT_FALSE(FG::EstaEnLista("X", {}));
    EXPECT_TRUE(FG::ContieneLetras("A12"));
    // The point counts as a letter here: whatever is not a digit or an outer blank makes the
    // result true, so false means a text of digits alone.
    EXPECT_TRUE(FG::ContieneLetras("1.2"));
    EXPECT_FALSE(FG::ContieneLetras(" 0012 "));
}

TEST_F(ConLocale, ConversionesDeTexto)
{
    EXPECT_EQ(FG::TextoAImporte("1.234,50").TextoPlano(), "1234.5");
    EXPECT_EQ(FG::TextoAImporte("").TextoPlano(), "0");
    // A text that is not wholly an amount gives zero; the leading "12" is not picked out of it.
    EXPECT_EQ(FG::TextoAImporte("12 pesos").TextoPlano(), "0");
    EXPECT_EQ(FG::TextoAImporte("1.2.3").TextoPlano(), "0");
    // Fixes two decimals for the call without a decimals argument. The -1 further down removes
    // that fixed value, which would otherwise stay for later tests.
    Regional::EstableceDigitosMoneda(2);
    EXPECT_EQ(FG::FormatoImporte("1234567,5"), "1.234.567,50");
    EXPECT_EQ(FG::FormatoImporte("1234567.5", 0, false), "1234568");
    // Text that cannot be read as an amount comes back unchanged and not as a zero.
    EXPECT_EQ(FG::FormatoImporte("sin importe"), "sin importe");
    Regional::EstableceDigitosMoneda(-1);
    EXPECT_DOUBLE_EQ(FG::TextoADoble("10,5"), 10.5);
    EXPECT_DOUBLE_EQ(FG::TextoADoble("21"), 21.0);
    EXPECT_DOUBLE_EQ(FG::TextoADoble("x"), 0.0);
    // A plain figure gives the double nearest to it, as reading its text does.
    EXPECT_EQ(FG::TextoADoble("2066,1157"), 2066.1157);
    EXPECT_EQ(FG::TextoADoble("2066.1157"), 2066.1157);
    EXPECT_EQ(FG::TextoADoble("-0.0001"), -0.0001);
    EXPECT_EQ(FG::TextoADoble("99999999999.9999"), 99999999999.9999);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(FG::TextoADoble("-0,0")));
    // Halves go to the even neighbour: 2,5 gives 2 and 3,5 gives 4.
    EXPECT_EQ(FG::TextoALargo("2,5"), 2);
    EXPECT_EQ(FG::TextoALargo("3,5"), 4);
    EXPECT_EQ(FG::TextoALargo("-7"), -7);
    EXPECT_EQ(FG::TextoALargo("siete"), 0);
    EXPECT_TRUE(FG::EsNumerico("123"));
    EXPECT_TRUE(FG::EsNumerico("-1,5"));
    EXPECT_FALSE(FG::EsNumerico("12a"));
    EXPECT_FALSE(FG::EsNumerico(""));
}

TEST_F(ConLocale, ValorTexto)
{
    EXPECT_EQ(FG::ValorTexto(QVariant()), "");
    // A variant that has a type but holds a null string gives empty text, as the variant without a
    // type does.
    EXPECT_EQ(FG::ValorTexto(QVariant(QMetaType(QMetaType::QString))), "");
    EXPECT_EQ(FG::ValorTexto(QVariant(QStringLiteral("  ab "))), "  ab ");
    EXPECT_EQ(FG::ValorTexto(QVariant(42)), "42");
    EXPECT_EQ(FG::ValorTexto(QVariant(1234.5)), "1234,5");
    // The text written for a number must be readable again in the same locale. 1234567.125 ends in
    // an eighth, which a double holds exactly, so the comparison has no rounding of its own.
    EXPECT_EQ(FG::TextoAImporte(FG::ValorTexto(QVariant(1234567.125))).TextoPlano(), "1234567.125");
    EXPECT_EQ(FG::ValorTexto(QVariant(true)), "Verdadero");
    EXPECT_EQ(FG::ValorTexto(QVariant(QDate(2026, 3, 7))), "07/03/2026");
    // A time of midnight is left out, so a date with time 00:00 reads like a plain date; the next
    // case shows the time as soon as it is not midnight.
    EXPECT_EQ(FG::ValorTexto(QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0)))), "07/03/2026");
    EXPECT_EQ(FG::ValorTexto(QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2)))), "07/03/2026 09:05:02");
}

// Dates are read day first, so "1/2/2026" is the first of February, and missing time parts become
// zeros. The result is a literal with its quotes or the bare word NULL, so it goes into a
// statement without further quoting. The whole text has to be a valid date: an impossible day or
// hour, or anything after the date, gives NULL and not a partial date.
TEST(FuncionesGenerales, FechaSQL)
{
    struct Caso { const char* texto; const char* esperado; };
    const Caso casos[] = {
        {"13/12/2026", "'2026-12-13 00:00:00'"},
        {"1/2/2026", "'2026-02-01 00:00:00'"},
        {"13/12/2026 08:30", "'2026-12-13 08:30:00'"},
        {"13/12/2026 23:59:59", "'2026-12-13 23:59:59'"},
        {"2026-12-13", "'2026-12-13 00:00:00'"},
        {"31/02/2026", "NULL"},
        {"", "NULL"},
        {"mañana", "NULL"},
        {"13/12/2026'; DROP TABLE x;--", "NULL"},
        {"13/12/2026 25:00", "NULL"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FG::FechaSQL(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
    EXPECT_EQ(FG::FechaSQL(QDate(2026, 1, 2)), "'2026-01-02 00:00:00'");
    EXPECT_EQ(FG::FechaSQL(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "'2026-01-02 03:04:05'");
    EXPECT_EQ(FG::FechaSQL(QDate()), "NULL");
}

TEST(FuncionesGenerales, CifradoReversible)
{
    for (const QString& t : {QString(), QStringLiteral("Tolvane"), QStringLiteral("brenzal"),
                             QStringLiteral("contraseña con ñ y €"), QStringLiteral("a=b;c[d]\"e'")}) {
        const QString c = FG::Encripta(t);
        EXPECT_EQ(FG::Desencripta(c), t);
        // Every text contains the empty one, so this check would fail for the empty sample.
        if (!t.isEmpty()) {
            EXPECT_FALSE(c.contains(t));
        }
        // Without these characters the result can stand in a list of key=value; pairs or between
        // single quotes without ending it early.
        EXPECT_FALSE(c.contains(QLatin1Char('=')) || c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('\'')));
    }
    EXPECT_EQ(FG::Encripta("Tolvane"), FG::Encripta("Tolvane"));  // stable in files
    // Text that cannot be decoded gives an empty string, the same as decoding an encoded empty
    // text, so a caller cannot tell the two apart from the result.
    EXPECT_EQ(FG::Desencripta("no es cifrado"), "");
    EXPECT_EQ(FG::Desencripta("ABC"), "");
}

TEST(FuncionesGenerales, EsArregloControles)
{
    QObject suelto;
    QObject enArreglo;
    // Membership is read from a dynamic "Index" property on the object, so a plain QObject is
    // enough to test it.
    enArreglo.setProperty("Index", 3);
    EXPECT_FALSE(FG::EsArregloControles(&suelto));
    EXPECT_TRUE(FG::EsArregloControles(&enArreglo));
    EXPECT_FALSE(FG::EsArregloControles(nullptr));
}

TEST(FuncionesGenerales, TrataErrorPreguntaAlOperador)
{
    using namespace platform::ui;
    OperadorGuionado op;
    OperadorInstalado instalado(op);
    // The answers are given in the order of the questions, so this must be set up before
    // TrataError asks.
    op.Responde(vbRetry, "Tabla inexistente").Responde(vbOK);
    // The -1 stands for buttons not chosen by the caller and becomes Abort, Retry and Ignore. The
    // critical icon is added in both calls, as the checks on botones show.
    EXPECT_EQ(FG::TrataError(208, "Tabla inexistente", -1, "CargaDatos"), vbRetry);
    EXPECT_EQ(FG::TrataError(5, "Otro", vbOKOnly), vbOK);
    // Stops before the indexing below if fewer questions were asked.
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_EQ(op.Preguntas()[0].botones, vbAbortRetryIgnore + vbCritical);
    EXPECT_TRUE(op.Preguntas()[0].texto.contains("208"));
    EXPECT_TRUE(op.Preguntas()[0].texto.contains("CargaDatos"));
    EXPECT_EQ(op.Preguntas()[1].botones, vbOKOnly + vbCritical);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

}  // namespace
