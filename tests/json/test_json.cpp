/*
 * Checks a lenient JSON reader and its strict-format writer. LeerJSON turns text into a Valor tree
 * and records what went wrong, ObtenerErroresJSON gives the messages of the latest read, and
 * EscribirJSON turns the tree back into text. The error text is state shared by all reads, so it
 * has to be fetched before the next LeerJSON. Damaged input is expected to yield the part that
 * could be read plus a message, rather than an exception.
 */
#include "json/json.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace JSON;

namespace {

struct CasoLectura {
    const char* nombre;
    QString texto;
    QString escrito;   // the value read, written back
    QString errores;   // the error text after the read
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CasoLectura& c, std::ostream* os) { *os << c.nombre; }

class LecturaTolerante : public ::testing::TestWithParam<CasoLectura> {};

// Ends each recorded message, so a single error already carries it; "Invalid JSON" alone comes
// without one.
const QString CRLF = QStringLiteral("\r\n");

TEST_P(LecturaTolerante, LeeYEscribe)
{
    const auto& c = GetParam();
    const Valor v = LeerJSON(c.texto);
    // Writing the tree back checks structure, order and values in one comparison. It must not
    // disturb the error text, which is read afterwards.
    EXPECT_EQ(EscribirJSON(v), c.escrito);
    EXPECT_EQ(ObtenerErroresJSON(), c.errores);
}

// Positions in messages count from 1: in {"a" 1} the blank after the key is skipped and the 1
// stands at 6, where a colon was due. An array cut after "1," holds an empty last element, which
// is written as nothing, hence "[1,]". For a repeated key the first value stays.
INSTANTIATE_TEST_SUITE_P(
    Json, LecturaTolerante,
    ::testing::Values(
        CasoLectura{"blancos_comentarios_parentesis", "  // nota\r\n /* bloque\n */ ( {\"a\": 1} )", "{\"a\":1}", ""},
        CasoLectura{"no_es_json", "abc", "", "Invalid JSON"},
        CasoLectura{"vacio", "", "", "Invalid JSON"},
        CasoLectura{"sin_comas", "{'a':1 'b':2}", "{\"a\":1,\"b\":2}", ""},
        CasoLectura{"clave_sin_comillas", "{a: 'x'}", "{\"a\":\"x\"}", ""},
        CasoLectura{"clave_con_blanco", "{\"first name\": true}", "{\"firstname\":true}", ""},
        CasoLectura{"comillas_mezcladas", "['di \"hola\"', \"it's\"]", "[\"di \\\"hola\\\"\",\"it's\"]", ""},
        CasoLectura{"anidado_y_orden", "{z:[1,{y:null,x:false}],a:[]}", "{\"z\":[1,{\"y\":null,\"x\":false}],\"a\":[]}", ""},
        CasoLectura{"texto_tras_el_valor", "[1] basura", "[1]", ""},
        CasoLectura{"clave_repetida", "{'a':1,'a':2}", "{\"a\":1}",
                    "This key is already associated with an element of this collection: a" + CRLF},
        CasoLectura{"arreglo_sin_cierre", "[1,2", "[1,]", "Missing ']': [1,2" + CRLF},
        CasoLectura{"arreglo_cortado_tras_coma", "[1,", "[1,]", "Missing ']': [1," + CRLF},
        CasoLectura{"arreglo_de_una_coma", "[,", "[]", "Missing ']': [," + CRLF},
        CasoLectura{"arreglo_cortado_en_blancos", "[1, ", "[1,]", "Missing ']': [1, " + CRLF},
        CasoLectura{"ceros_con_decimales", "[0.0,-0.00,0e5,1.10]", "[0,0,0,1.1]", ""},
        CasoLectura{"objeto_sin_cierre", "{\"a\":\"x\"", "{\"a\":\"x\"}", "Missing '}': {\"a\":\"x\"" + CRLF},
        CasoLectura{"numero_invalido", "[1,x,3]", "[1]", "Type mismatch: x,3]" + CRLF},
        CasoLectura{"logico_invalido_en_arreglo", "[tru,1]", "[false]",
                    "Invalid Boolean at position 2 : tru,1]" + CRLF},
        CasoLectura{"nulo_invalido_en_arreglo", "[nul]", "[]", "Invalid null value at position 2 : nul]" + CRLF},
        CasoLectura{"clave_mal_cerrada", "{\"a\" 1}", "{\"a\":1}", "Invalid Key at position 6 : a" + CRLF}));

TEST(Json, LeeLosEscapesDeCadena)
{
    // An unknown escape gives the character itself, so \q reads as q. Bad hex digits give
    // character 0, and a string without its closing quote keeps what was read.
    const struct {
        QString texto;
        QString esperado;
    } casos[] = {
        {R"(["a\"b\\c\/d\'e"])", QStringLiteral("a\"b\\c/d'e")},
        {R"(["\b\f\n\r\t"])", QStringLiteral("\b\f\n\r\t")},
        {R"(["\q"])", QStringLiteral("q")},
        {R"(["\u00e9"])", QStringLiteral("\u00e9")},
        {R"(["\uFFFF"])", QString(QChar(char16_t(0xFFFF)))},
        {R"(["\u00zz"])", QString(QChar(char16_t(0)))},
        {R"(["sin cierre)", QStringLiteral("sin cierre")},
    };
    for (const auto& c : casos) {
        const Valor v = LeerJSON(c.texto);
        // Stops here if the root is no array, as Item(1), the first element, would then mean
        // nothing.
        ASSERT_TRUE(v.EsArreglo()) << c.texto.toStdString();
        EXPECT_EQ(v.Item(1).Texto(), c.esperado) << c.texto.toStdString();
    }
}

TEST(Json, NumerosExactosEnLaConfiguracionC)
{
    // A default-built QLocale copies the current default, kept here to be put back at the end.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));  // comma as decimal separator
    // Numbers keep up to 28 decimals and lose trailing zeros. A tie at the 29th goes to the even
    // neighbour: ...05 drops to 1, while ...15 rises to ...2.
    const struct {
        const char* leido;
        const char* escrito;
    } casos[] = {
        {"20123456786", "20123456786"},
        {"1.5", "1.5"},
        {"-0.25", "-0.25"},
        {"1.50", "1.5"},
        {"1e3", "1000"},
        {"2.5E-2", "0.025"},
        {"1234567890123456789012345678", "1234567890123456789012345678"},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        {"1.00000000000000000000000000005", "1"},
        {"1.00000000000000000000000000015", "1.0000000000000000000000000002"},
    };
    for (const auto& c : casos) {
        const Valor v = LeerJSON(QStringLiteral("[%1]").arg(QLatin1String(c.leido)));
        EXPECT_EQ(ObtenerErroresJSON(), QString()) << c.leido;
        EXPECT_EQ(v.Item(1).tipo(), Valor::Tipo::Numero) << c.leido;
        EXPECT_EQ(EscribirJSON(v), QStringLiteral("[%1]").arg(QLatin1String(c.escrito))) << c.leido;
    }
    // Equal values compare equal whatever their written scale or sign.
    const struct {
        const char* a;
        const char* b;
        bool iguales;
    } comparados[] = {{"0.0", "0", true}, {"-0.00", "0", true}, {"1.10", "1.1", true}, {"2.5E1", "25.000", true},
                      {"0.1", "0.01", false}, {"-1", "1", false}};
    for (const auto& c : comparados) {
        // Lee gives an optional result, so both must hold a value before they are dereferenced.
        const auto a = Decimal::Lee(QString::fromLatin1(c.a));
        const auto b = Decimal::Lee(QString::fromLatin1(c.b));
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(*a == *b, c.iguales) << c.a << " " << c.b;
    }
    // Besides malformed text, the list has well-formed numbers that are too large, such as 1e99;
    // they are refused with the same message.
    for (const char* malo : {"1e99", "--1", ".", "1e", "1.2.3", "99999999999999999999999999999999"}) {
        LeerJSON(QStringLiteral("[%1]").arg(QLatin1String(malo)));
        EXPECT_TRUE(ObtenerErroresJSON().startsWith(QLatin1String("Type mismatch"))) << malo;
    }
    // The default locale belongs to the whole process, so later tests would otherwise run with the
    // decimal comma.
    QLocale::setDefault(anterior);
}

TEST(Json, EntradaHostilTermina)
{
    // Deep nesting ends with a message instead of exhausting the stack.
    const QString hondo = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    // Each bracket is one character and one level, so position 201 means that 200 levels are
    // accepted and the next is refused.
    LeerJSON(hondo);
    EXPECT_TRUE(ObtenerErroresJSON().startsWith(QLatin1String("Nesting too deep at position 201"))) << ObtenerErroresJSON().left(80).toStdString();
    // Builds 50000 nested objects, none of them closed. The check below uses contains, as other
    // messages may come before the one on nesting.
    const QString objetos = QString(50000, QLatin1Char('{')).replace(QLatin1String("{"), QLatin1String("{a:"));
    LeerJSON(objetos);
    EXPECT_TRUE(ObtenerErroresJSON().contains(QLatin1String("Nesting too deep")));
    // Words that are not true/false/null in a row end the read.
    const Valor v = LeerJSON(QStringLiteral("[t, f, nope, tx]"));
    // Getting this far is the main point: a reader that did not advance past a bad word would loop
    // forever.
    EXPECT_TRUE(v.EsArreglo());
    EXPECT_FALSE(ObtenerErroresJSON().isEmpty());
    const Valor o = LeerJSON(QStringLiteral("{a:tx b:nx}"));
    EXPECT_TRUE(o.EsObjeto());
}

// An answer full of bad values: every message quotes a short excerpt of the
// input, never the rest of it, and only the first messages are kept.
TEST(Json, ErroresAcotados)
{
    // Builds {k0:tx,n0:nul,k1:tx,... with two bad values per round, 4000 in all. The first, tx,
    // starts at position 5, after the brace, the two-character key and the colon.
    QString malo = QStringLiteral("{");
    for (int i = 0; i < 2000; ++i)
        malo += QStringLiteral("k%1:tx,n%1:nul,").arg(i);
    malo += QLatin1Char('}');
    const Valor v = LeerJSON(malo);
    EXPECT_TRUE(v.EsObjeto());
    // Each message ends in CRLF, so the split would otherwise leave an empty last entry.
    const QStringList lineas = ObtenerErroresJSON().split(CRLF, Qt::SkipEmptyParts);
    ASSERT_FALSE(lineas.isEmpty());
    // The quoted excerpt is 20 characters long and stops in the middle of n1:nul.
    EXPECT_EQ(lineas.first().toStdString(), "Invalid Boolean at position 5 : tx,n0:nul,k1:tx,n1:n");
    // Room for 50 messages and the closing "..." line that stands for the dropped ones.
    EXPECT_LE(lineas.size(), 51);
    EXPECT_EQ(lineas.last(), QStringLiteral("..."));
    for (const QString& l : lineas)
        EXPECT_LE(l.size(), 80) << l.left(100).toStdString();
}

TEST(Json, EscribeEscapesYTextos)
{
    auto o = NuevoObjeto();
    o->Agrega(QStringLiteral("k"), Valor(QStringLiteral("a/b")));
    // The writer escapes the slash too, though JSON allows it bare.
    EXPECT_EQ(EscribirJSON(Valor(o)), QStringLiteral("{\"k\":\"a\\/b\"}"));

    const struct {
        QString texto;
        QString escrito;
    } casos[] = {
        {QStringLiteral("\t"), QStringLiteral("\"\\t\"")},
        {QStringLiteral("\u00f1"), QStringLiteral("\"\\u00F1\"")},
        {QStringLiteral("\u00e9"), QStringLiteral("\"\\u00E9\"")},
        {QStringLiteral("it's"), QStringLiteral("\"it's\"")},
        {QStringLiteral("\"\\\b\f\n\r"), QStringLiteral("\"\\\"\\\\\\b\\f\\n\\r\"")},
        {QString(QChar(char16_t(1))) + QChar(char16_t(127)), QStringLiteral("\"\\u0001\\u007F\"")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EscribirJSON(Valor(c.texto)), c.escrito) << c.texto.toStdString();

    auto vacio = NuevoObjeto();
    vacio->Agrega(QStringLiteral("k"), Valor());
    // An empty Valor is not null: it writes no text at all, even after a colon, whereas Nulo
    // writes the word.
    EXPECT_EQ(EscribirJSON(Valor(vacio)), QStringLiteral("{\"k\":}"));
    EXPECT_EQ(EscribirJSON(Valor(true)), QStringLiteral("true"));
    EXPECT_EQ(EscribirJSON(Valor::Nulo()), QStringLiteral("null"));
    EXPECT_EQ(EscribirJSON(Valor()), QString());
}

TEST(Json, IdaYVuelta)
{
    // The text must already be in the writer's own form, with no blanks, uppercase hex and no
    // trailing zeros, or the exact comparison below would fail. The 11-digit id would not fit in
    // 32 bits.
    const QString texto = QStringLiteral(
        "{\"success\":true,\"data\":{\"idPersona\":20123456786,\"nombre\":\"P\\u00C9REZ \\\"EL\\\" JUAN\","
        "\"impuestos\":[20,30],\"categorias\":[],\"domicilioFiscal\":{\"idProvincia\":0,\"x\":-1.25}},\"n\":null}");
    const Valor v = LeerJSON(texto);
    EXPECT_EQ(ObtenerErroresJSON(), QString());
    EXPECT_EQ(EscribirJSON(v), texto);
    EXPECT_EQ(v.Item(QStringLiteral("data")).Item(QStringLiteral("nombre")).Texto(), QStringLiteral("P\u00c9REZ \"EL\" JUAN"));
    // Items count from 1, so 2 is the second number, 30.
    EXPECT_EQ(v.Item(QStringLiteral("data")).Item(QStringLiteral("impuestos")).Item(2).Texto(), QStringLiteral("30"));
    EXPECT_TRUE(v.Item(QStringLiteral("falta")).EsVacio());
}

TEST(Json, ObjetoAgregaLaClaveAusenteAlLeerla)
{
    Objeto o;
    EXPECT_TRUE(o.Agrega(QStringLiteral("A"), Valor(1)));
    EXPECT_FALSE(o.Agrega(QStringLiteral("A"), Valor(2)));
    EXPECT_TRUE(o.Agrega(QStringLiteral("a"), Valor(3)));  // keys compared exactly
    // Looking up an absent key also adds it with an empty value. The count is therefore 3: "A",
    // "a" and "b", the refused second "A" adding nothing.
    EXPECT_TRUE(o.Item(QStringLiteral("b")).EsVacio());
    ASSERT_EQ(o.Cantidad(), 3);
    EXPECT_EQ(o.Miembros()[2].first, QStringLiteral("b"));
}

TEST(Json, EscribeMatrices)
{
    // Each pair is the lower and upper bound of one dimension, both included: rows 1 to 2, columns
    // 0 to 1. The first dimension becomes the outer array when written.
    auto m = std::make_shared<Matriz>(QList<std::pair<int, int>>{{1, 2}, {0, 1}});
    m->Elemento({1, 0}) = Valor(1);
    m->Elemento({1, 1}) = Valor(2);
    m->Elemento({2, 0}) = Valor(QStringLiteral("x"));
    m->Elemento({2, 1}) = Valor(true);
    EXPECT_EQ(EscribirJSON(Valor(m)), QStringLiteral("[[1,2],[\"x\",true]]"));

    auto fila = std::make_shared<Matriz>(QList<std::pair<int, int>>{{0, 2}});
    for (int i = 0; i < 3; ++i)
        fila->Elemento({i}) = Valor(i + 1);
    EXPECT_EQ(EscribirJSON(Valor(fila)), QStringLiteral("[1,2,3]"));
    // An upper bound below the lower one makes a dimension with no elements, written as []. A
    // matrix with no dimensions at all writes nothing.
    EXPECT_EQ(EscribirJSON(Valor(std::make_shared<Matriz>(QList<std::pair<int, int>>{{0, -1}}))), QStringLiteral("[]"));
    EXPECT_EQ(EscribirJSON(Valor(std::make_shared<Matriz>())), QString());
    // Row 3 is past the upper bound 2, so access throws rather than growing the matrix.
    EXPECT_THROW(m->Elemento({3, 0}), std::out_of_range);
}

}  // namespace
