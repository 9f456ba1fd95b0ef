/*
 * Runs a script written as a JSON list and returns the joined text of its commands. Eval parses
 * the text and walks the top list, ExecCommand turns a value into text, and Comando carries out
 * one named command whose arguments can go back through ExecCommand, so commands nest. Variables
 * written by "set" live in the object and Eval does not clear them, so a later script on the same
 * object sees them. Parse errors are shown to the operator, while a wrongly shaped script throws
 * FallaScript, which nothing here catches.
 */
#include "taxpayer/cjsonscript.h"

#include "json/cstringbuilder.h"
#include "json/json.h"
#include "platform/ui/operador.h"

namespace ui = platform::ui;
using JSON::Valor;

namespace {

// Calls nested deeper than this give the error text instead of running.
constexpr int kProfundidadMaxima = 40;

// Keeps the nesting counter raised while one call runs, and lowers it on
// every way out, a thrown failure included.
class Nivel {
public:
    explicit Nivel(int& contador) : mContador(contador) { ++mContador; }
    ~Nivel() { --mContador; }
    // A copy would lower the shared counter a second time when destroyed.
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

private:
    int& mContador;
};

const char* NombreTipo(Valor::Tipo t)
{
    switch (t) {
    case Valor::Tipo::Vacio: return "vacío";
    case Valor::Tipo::Nulo: return "null";
    case Valor::Tipo::Logico: return "lógico";
    case Valor::Tipo::Numero: return "número";
    case Valor::Tipo::Texto: return "texto";
    case Valor::Tipo::Fecha: return "fecha";
    case Valor::Tipo::Objeto: return "objeto";
    case Valor::Tipo::Arreglo: return "colección";
    case Valor::Tipo::Matriz: return "matriz";
    }
    return "?";
}

[[noreturn]] void Falla(const QString& que, const Valor& v)
{
    throw FallaScript((que + QStringLiteral(": se esperaba un objeto y se encontró ")
                       + QString::fromUtf8(NombreTipo(v.tipo())))
                          .toStdString());
}

// A date is accepted wherever a command takes a text.
bool EsTextual(const Valor& v) { return v.tipo() == Valor::Tipo::Texto || v.tipo() == Valor::Tipo::Fecha; }

}  // namespace

QString cJSONScript::Eval(const QString& sJSON)
{
    const Valor leido = JSON::LeerJSON(sJSON);
    const QString errores = JSON::ObtenerErroresJSON();
    if (!errores.isEmpty() || leido.EsVacio()) {
        ui::MsgBox(errores, ui::vbExclamation, QStringLiteral("Parser Error"));
        return QString();
    }
    if (!leido.EsArreglo())
        Falla(QStringLiteral("El guion debe ser una lista de comandos"), leido);
    cStringBuilder sb;
    // The top list is stricter than the levels below: a number or a logical value directly in it
    // throws, while inside a command ExecCommand converts it to text.
    for (const Valor& e : leido.ComoArreglo()->Elementos()) {
        if (e.EsNulo())
            sb.Append(QStringLiteral("null"));
        else if (EsTextual(e))
            sb.Append(e.Texto());
        else if (e.EsObjeto() || e.EsArreglo())
            sb.Append(ExecCommand(e));
        else
            Falla(QStringLiteral("Comando del guion"), e);
    }
    return sb.toString();
}

QString cJSONScript::ExecCommand(const Valor& valor)
{
    // Counting from 0, up to 41 calls can be open at once; the next one sees 41 and returns the
    // error text. That text joins the output like any other result and the script goes on.
    if (mProfundidad > kProfundidadMaxima)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    Nivel nivel(mProfundidad);
    cStringBuilder sb;
    switch (valor.tipo()) {
    case Valor::Tipo::Nulo:
        sb.Append(QStringLiteral("null"));
        break;
    case Valor::Tipo::Texto:
    case Valor::Tipo::Fecha:
        sb.Append(valor.Texto());
        break;
    case Valor::Tipo::Logico:
        sb.Append(valor.Logico() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Valor::Tipo::Matriz:
    case Valor::Tipo::Vacio:
        break;
    case Valor::Tipo::Numero:
        // A decimal comma becomes a point: "1,5" is written as "1.5".
        sb.Append(valor.Texto().replace(QLatin1Char(','), QLatin1Char('.')));
        break;
    case Valor::Tipo::Arreglo:
        for (const Valor& e : valor.ComoArreglo()->Elementos())
            sb.Append(ExecCommand(e));
        break;
    case Valor::Tipo::Objeto:
        // Each member is a command of its own, and the outputs are joined without a separator.
        for (const auto& [clave, v] : valor.ComoObjeto()->Miembros())
            sb.Append(Comando(clave, v));
        break;
    }
    return sb.toString();
}

QString cJSONScript::Comando(const QString& clave, const Valor& valor)
{
    const bool esTexto = EsTextual(valor);
    if (!esTexto && !valor.EsObjeto() && !valor.EsArreglo())
        Falla(QStringLiteral("Argumentos de \"") + clave + QLatin1Char('"'), valor);
    // Command names match in any letter case; clave keeps its spelling for the error messages.
    const QString nombre = clave.toLower();
    // The members a command reads come from an object; a text or a
    // collection has none.
    const auto args = [&]() -> const JSON::Objeto& {
        if (!valor.EsObjeto())
            Falla(QStringLiteral("Argumentos de \"") + clave + QLatin1Char('"'), valor);
        return *valor.ComoObjeto();
    };
    // Runs the member as script, so an argument may itself be a command; texto below takes it as
    // written, without running it.
    const auto run = [&](const char* miembro) { return ExecCommand(args().Item(QString::fromLatin1(miembro))); };
    const auto texto = [&](const char* miembro) { return args().Item(QString::fromLatin1(miembro)).Texto(); };

    if (nombre == u"alert") {
        // Held in a local so that the message runs before the title: C++ does not fix the order in
        // which the arguments of a call are evaluated. "input" does the same.
        const QString mensaje = run("message");
        ui::MsgBox(mensaje, ui::vbInformation, run("title"));
        return QString();
    }
    if (nombre == u"input") {
        const QString prompt = run("prompt");
        const QString titulo = run("title");
        return ui::InputBox(prompt, titulo, run("default"));
    }
    if (nombre == u"switch") {
        // The default runs first, even when a case matches afterwards, so commands inside it take
        // effect either way.
        QString resultado = run("default");
        const QString selector = run("case").toLower();
        const Valor items = args().Item(QStringLiteral("items"));
        // The first match wins and only its "return" is run. An item's "case" is compared as
        // written, not run, and without regard to letter case.
        if (items.EsArreglo())
            for (const Valor& item : items.ComoArreglo()->Elementos())
                if (item.Item(QStringLiteral("case")).Texto().toLower() == selector) {
                    resultado = ExecCommand(item.Item(QStringLiteral("return")));
                    break;
                }
        return resultado;
    }
    if (nombre == u"set") {
        const QString variable = texto("name");
        mVariables.insert(variable, run("value"));
        return QString();
    }
    if (nombre == u"get") {
        const QString variable = texto("name");
        // Asking for a variable makes it known, empty until set.
        QString resultado = ExecCommand(Valor(mVariables[variable]));
        // A variable set to an empty text also yields the default, which is not stored.
        if (resultado.isEmpty())
            resultado = run("default");
        return resultado;
    }
    if (nombre == u"if") {
        const QString primero = run("value1");
        const QString segundo = run("value2");
        const QString tipo = texto("type").toLower();
        // Values are ordered as texts, not as numbers: "10" comes before "9", so "gt" is false for
        // them. Letter case counts here but not in "eq": "A" and "a" pass "eq" yet fail "gte".
        const int orden = QString::compare(primero, segundo, Qt::CaseSensitive);
        bool prueba = false;
        if (tipo == u"eq")
            prueba = QString::compare(primero, segundo, Qt::CaseInsensitive) == 0;
        else if (tipo == u"gt")
            prueba = orden > 0;
        else if (tipo == u"lt")
            prueba = orden < 0;
        else if (tipo == u"gte")
            prueba = orden >= 0;
        else if (tipo == u"lte")
            prueba = orden <= 0;
        // An unknown type leaves prueba false. Only the chosen branch is run.
        return prueba ? run("true") : run("false");
    }
    if (nombre == u"return") {
        if (!esTexto)
            throw FallaScript("\"return\" espera un texto");
        // Gives its text as output but does not end the script; the commands after it still run.
        return valor.Texto();
    }
    // A placeholder for a later stage: its name and its argument list.
    QString lista;
    // Arguments go in as written, without being run: members "1" and "x" under "fecha" give
    // <%FECHA(1,x)%>. A collection leaves the list empty.
    if (valor.EsObjeto()) {
        QStringList partes;
        for (const auto& [k, v] : valor.ComoObjeto()->Miembros())
            partes << v.Texto();
        lista = partes.join(QLatin1Char(','));
    } else if (esTexto) {
        lista = valor.Texto();
    }
    return QStringLiteral("<%") + clave.toUpper() + QLatin1Char('(') + lista + QStringLiteral(")%>");
}
