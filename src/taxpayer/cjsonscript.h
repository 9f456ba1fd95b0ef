// cJSONScript: runs small scripts written as JSON. A script is an array of
// commands; each command is an object whose key names it and whose value
// holds its arguments. Running a script gives the concatenation of the
// commands' outputs.
//
//   cJSONScript s;
//   s.Eval(R"([{"set": {"name": "x", "value": "uno"}}, {"get": {"name": "x"}}])");  // "uno"
//   s.Eval(R"([{"fmt": {"a": "x", "b": "y"}}])");                                // "<%FMT(x,y)%>"
//
// Commands: "alert" (a message box), "input" (the operator's text), "set"
// and "get" (variables that live as long as the instance), "if" (compares
// two values: eq ignoring case; gt, lt, gte, lte by character code),
// "switch" (picks a case), "return" (its own text); any other key gives the
// placeholder "<%KEY(arguments)%>" for a later stage to fill. Every member
// that a command reads is itself run, so commands nest (at most 41 deep;
// deeper values give "ERROR: Nesting level exceeded.").
//
// Text that does not read as JSON shows the reader's messages in a box
// titled "Parser Error" and gives "". A value of a kind a command cannot
// take (a number or a boolean at the top level, a command whose value is
// neither text nor object, members read from a text) throws FallaScript.
#pragma once

#include <QHash>
#include <QString>
#include <stdexcept>

namespace JSON { class Valor; }

// A script that asks for something its values cannot give.
class FallaScript : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cJSONScript {
public:
    // Runs a whole script.
    QString Eval(const QString& sJSON);
    // Runs one value (a command object, an array of them, or a plain value).
    QString ExecCommand(const JSON::Valor& valor);

    // The nesting depth of ExecCommand at this moment (0 between scripts).
    int Profundidad() const { return mProfundidad; }

private:
    QString Comando(const QString& clave, const JSON::Valor& valor);

    QHash<QString, QString> mVariables;
    int mProfundidad = 0;
};
