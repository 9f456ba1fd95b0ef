// A text of the suite's SQL translated ahead of its run, for a writer that
// runs it later inside a lock and wants no translation there. Stand-ins
// written inside its literals (texts the translation keeps as they are) are
// replaced by their values just before it runs.
#pragma once

#include "platform/sql/adodb.h"

#include <memory>
#include <utility>
#include <vector>

namespace tsql {
struct Translation;
}

namespace adodb {

struct TextoPreparado {
    // Null when the text was not translated ahead (an engine that takes
    // the text as it is, a text the translation refused): it is translated
    // when it runs.
    std::shared_ptr<const tsql::Translation> traduccion;
    QString texto;
};

// The text translated for the connection's engine; nothing is sent.
TextoPreparado Prepara(Connection& cn, const QString& texto);

// Runs a prepared text followed by `resto` (translated now) as Execute runs
// one text: each stand-in replaced by its value first, in every statement
// and every value bound to it.
Status EjecutaPreparado(Connection& cn, const TextoPreparado& preparado, const QString& resto,
                        const std::vector<std::pair<QString, QString>>& valores, long options, Recordset* rs);

// Runs `cabeza` (the locks and the statement that takes the numbers on the
// server, with tsql_toma), then the prepared text, then `resto` (both
// translated now where not yet), as EjecutaPreparado runs them, but with
// the stand-ins (each `marca` followed by seven characters, the second
// naming the number, 0xE100 + its index) left for the server to replace:
// every text literal holding one is given, once per statement, to the
// engine's function that replaces them (a stand-in used as a number is written
// CAST('<stand-in>' AS BIGINT)). Only where NumerosEnElServidor.
Status EjecutaConNumerosEnServidor(Connection& cn, const QString& cabeza, const TextoPreparado& preparado,
                                   const QString& resto, QChar marca, long options, Recordset* rs);
// The same, with `cabeza` and `resto` translated ahead too (Prepara).
Status EjecutaConNumerosEnServidor(Connection& cn, const TextoPreparado& cabeza, const TextoPreparado& preparado,
                                   const TextoPreparado& resto, QChar marca, long options, Recordset* rs);

}  // namespace adodb
