// The text semantics of SQL Server on an SQLite connection: the collations
// TSQL (case ignored, trailing blanks ignored) and TSQL_AI (accents ignored
// too), and a LIKE that ignores case and trailing blanks and knows [a-z]
// and [^a-z] sets.
#pragma once

#include <QString>

struct sqlite3;

namespace sqlitefunctions {

void Register(sqlite3* db);

// Exposed for tests and for the collation itself.
int CompareText(const QString& a, const QString& b, bool ignoreAccents);
bool Like(const QString& value, const QString& pattern, QChar escape = QChar());

}  // namespace sqlitefunctions
