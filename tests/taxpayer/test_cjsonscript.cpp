/*
 * Checks the script interpreter by feeding it JSON texts and comparing the text that Eval returns.
 * The fixture installs a scripted operator, so alerts and inputs are answered from a queue, and
 * after each test it verifies that no question was unexpected and no answer was left over. Beyond
 * the output, the tests follow two kinds of state in the instance: its variables, which last from
 * one Eval to the next, and its nesting counter, which must be back at 0 after success and failure
 * alike.
 */
#include "taxpayer/cjsonscript.h"

#include "json/json.h"
#include "platform/ui/operadorguionado.h"

#include <gtest/gtest.h>

namespace ui = platform::ui;

namespace {

struct CasoGuion {
    const char* nombre;
    const char* guion;
    const char* salida;
};

class Guion : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // op is declared before instalado because members are built in that order and instalado takes
    // op; on destruction instalado goes first.
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado{op};
};

TEST_F(Guion, CadaComandoDaSuSalida)
{
    // An unknown command becomes a marker with its name in capitals and its arguments joined by
    // commas. The comparisons work on text: '10' is not greater than '9', because "1" sorts before
    // "9". Equality and switch ignore case, but lt does not: 'B' comes before 'a' by character
    // code. An unknown type takes the false branch. Numbers lose trailing zeros, 2.50 giving 2.5,
    // and a logical value reads True inside a marker but false as a default.
    const CasoGuion casos[] = {
        {"marcador", "[{'greet': 'Ana'}]", "<%GREET(Ana)%>"},
        {"marcador con argumentos", "[{'fmt': {'a': 'x', 'b': 'y'}}]", "<%FMT(x,y)%>"},
        {"marcador de números", "[{'Suma': {'a': 1.5, 'b': 2}}]", "<%SUMA(1.5,2)%>"},
        {"marcador de una colección", "[{'lista': [1, 2]}]", "<%LISTA()%>"},
        {"textos y null", "['a', null, 'b']", "anullb"},
        {"set y get", "[{'set': {'name': 'x', 'value': 'one'}}, {'get': {'name': 'x'}}]", "one"},
        {"get sin valor usa default", "[{'get': {'name': 'nada', 'default': 'none'}}]", "none"},
        {"if gt por texto", "[{'if': {'value1': 'b', 'value2': 'a', 'type': 'gt', 'true': 'yes', 'false': 'no'}}]",
         "yes"},
        {"if gt no compara números",
         "[{'if': {'value1': '10', 'value2': '9', 'type': 'GT', 'true': 'yes', 'false': 'no'}}]", "no"},
        {"if eq sin mayúsculas", "[{'if': {'value1': 'Ana', 'value2': 'ANA', 'type': 'eq', 'true': 'si'}}]", "si"},
        {"if lt distingue mayúsculas", "[{'if': {'value1': 'B', 'value2': 'a', 'type': 'lt', 'true': 'si'}}]", "si"},
        {"if gte iguales", "[{'if': {'value1': 'a', 'value2': 'a', 'type': 'gte', 'true': 'si'}}]", "si"},
        {"if lte mayor", "[{'if': {'value1': 'b', 'value2': 'a', 'type': 'lte', 'true': 'si', 'false': 'no'}}]",
         "no"},
        {"if de tipo desconocido", "[{'if': {'value1': 'a', 'value2': 'a', 'type': 'ne', 'false': 'no'}}]", "no"},
        {"switch acierta", "[{'switch': {'case': 'B', 'default': 'z', 'items': [{'case': 'b', 'return': 'hit'}]}}]",
         "hit"},
        {"switch sin caso", "[{'switch': {'case': 'c', 'default': 'z', 'items': [{'case': 'b', 'return': 'hit'}]}}]",
         "z"},
        {"switch toma el primero",
         "[{'switch': {'case': 'b', 'items': [{'case': 'B', 'return': '1'}, {'case': 'b', 'return': '2'}]}}]", "1"},
        {"return", "[{'return': 'fin'}]", "fin"},
        {"comandos anidados",
         "[{'set': {'name': 'n', 'value': {'fmt': 'a'}}}, {'if': {'value1': {'get': {'name': 'n'}}, "
         "'value2': '<%FMT(a)%>', 'type': 'eq', 'true': {'return': 'igual'}}}]",
         "igual"},
        {"varias claves en orden", "[{'return': 'a', 'x': 'b'}, [{'return': 'c'}, 'd']]", "a<%X(b)%>cd"},
        {"números y lógicos dentro", "[{'return2': {'v': true}}, {'set': {'name': 'k', 'value': 2.50}}, "
                                     "{'get': {'name': 'k'}}, {'get': {'name': 'b', 'default': false}}]",
         "<%RETURN2(True)%>2.5false"},
    };
    for (const auto& c : casos) {
        // A new instance per case keeps a variable set by one script from reaching the next.
        cJSONScript s;
        EXPECT_EQ(s.Eval(QString::fromUtf8(c.guion)), QString::fromUtf8(c.salida)) << c.nombre;
        EXPECT_EQ(s.Profundidad(), 0) << c.nombre;
    }
}

TEST_F(Guion, LasVariablesDuranLoQueLaInstancia)
{
    cJSONScript s;
    EXPECT_EQ(s.Eval(QStringLiteral("[{'set': {'name': 'x', 'value': 'one'}}]")), QString());
    const QString otro = QStringLiteral("[{'get': {'name': 'x', 'default': 'none'}}]");
    EXPECT_EQ(s.Eval(otro), QStringLiteral("one"));
    // A second instance starts without x, so the same script falls back to its default.
    cJSONScript nuevo;
    EXPECT_EQ(nuevo.Eval(otro), QStringLiteral("none"));
}

TEST_F(Guion, AlertEInputPreguntanAlOperador)
{
    // The answers are used in the order of the commands: the alert, the surname and the cancelled
    // box. Only the surname reaches the output, since the alert adds no text.
    op.Responde(ui::vbOK, QStringLiteral("Hola Ana")).Escribe(QStringLiteral("Pérez"), QStringLiteral("Apellido"))
        .CancelaEntrada(QStringLiteral("Otro"));  // a cancelled box gives ""
    cJSONScript s;
    const QString salida = s.Eval(QStringLiteral(
        "[{'alert': {'message': {'return': 'Hola Ana'}, 'title': 'Aviso'}}, "
        "{'input': {'prompt': 'Apellido', 'title': 'Datos', 'default': 'X'}}, "
        "{'input': {'prompt': 'Otro'}}]"));
    EXPECT_EQ(salida, QStringLiteral("Pérez"));
    ASSERT_EQ(op.Preguntas().size(), 3);
    EXPECT_EQ(op.Preguntas()[0].titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(op.Preguntas()[0].botones, ui::vbInformation);
    EXPECT_EQ(op.Preguntas()[1].titulo, QStringLiteral("Datos"));
    EXPECT_EQ(op.Preguntas()[1].valor, QStringLiteral("X"));
}

// A text the reader cannot parse is reported in a dialog and gives an empty result, unlike the
// well-formed scripts of the next test, which throw FallaScript.
TEST_F(Guion, UnTextoQueNoEsJsonMuestraElErrorDelLector)
{
    op.Responde(ui::vbOK, QStringLiteral("Invalid JSON"));
    cJSONScript s;
    EXPECT_EQ(s.Eval(QStringLiteral("hola")), QString());
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QStringLiteral("Parser Error"));
    EXPECT_EQ(op.Preguntas()[0].botones, ui::vbExclamation);
}

TEST_F(Guion, LoQueUnComandoNoPuedeTomarFallaYDejaElContadorEnCero)
{
    // The outermost value must be an array, and a bare number or logical value is no element of
    // it, though both are accepted as arguments inside a command. An unknown command fails with
    // the number 5 where a text would give a marker. The last script fails inside value1, so the
    // counter has to unwind through more than one level.
    const char* malos[] = {
        "[1.5]",
        "[true]",
        "{'return': 'a'}",
        "[{'x': 5}]",
        "[{'set': 'texto'}]",
        "[{'return': {'a': 'b'}}]",
        "[{'if': {'value1': {'set': 'mal'}, 'value2': 'a', 'type': 'eq'}}]",
    };
    for (const char* guion : malos) {
        cJSONScript s;
        EXPECT_THROW(s.Eval(QString::fromUtf8(guion)), FallaScript) << guion;
        EXPECT_EQ(s.Profundidad(), 0) << guion;
        // The instance goes on working after the failure.
        EXPECT_EQ(s.Eval(QStringLiteral("[{'return': 'sigue'}]")), QStringLiteral("sigue")) << guion;
    }
}

TEST_F(Guion, ElAnidamientoSeCortaEnCuarentaYUnNiveles)
{
    // n commands "if", each the "true" member of the one before: n + 1
    // nested calls down to the innermost text.
    const auto anidado = [](int n) {
        QString s = QStringLiteral("'fondo'");
        for (int i = 0; i < n; ++i)
            s = QStringLiteral("{'if': {'value1': 'a', 'value2': 'a', 'type': 'eq', 'true': ") + s + QStringLiteral("}}");
        return QStringLiteral("[") + s + QStringLiteral("]");
    };
    cJSONScript s;
    EXPECT_EQ(s.Eval(anidado(40)), QStringLiteral("fondo"));
    // 41 commands need 42 nested calls, one more than is allowed. The limit comes back as the
    // output text and not as an exception, and the counter still returns to 0.
    EXPECT_EQ(s.Eval(anidado(41)), QStringLiteral("ERROR: Nesting level exceeded."));
    EXPECT_EQ(s.Profundidad(), 0);
    EXPECT_EQ(s.Eval(anidado(3)), QStringLiteral("fondo"));
}

}  // namespace
