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

}  // namespace adodb
