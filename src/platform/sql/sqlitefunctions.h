// The text semantics of SQL Server on an SQLite connection: the collations
// TSQL (case ignored, trailing blanks ignored) and TSQL_AI (accents ignored
// too), and a LIKE that ignores case and trailing blanks and knows [a-z]
// and [^a-z] sets.
#pragma once

#include <QString>

struct sqlite3;

namespace sqlitefunctions {

void Register(sqlite3* db);

// The engine's settings for this process, made once before its first
// connection (SQLite takes them only before it starts; later calls do
// nothing): a page cache takes its pages one at a time, as it needs them.
// By default each cache, an ephemeral table's too, starts with a block of
// twenty pages it writes into at once; the stock balance trigger opens such
// tables several times per stock row written (DISTINCT, GROUP BY, IN lists),
// and each block, given back to the system with the heap's top, faulted its
// pages in again on every row.
void ConfiguraMotor();

// Exposed for tests and for the collation itself.
int CompareText(const QString& a, const QString& b, bool ignoreAccents);
bool Like(const QString& value, const QString& pattern, QChar escape = QChar());

}  // namespace sqlitefunctions
