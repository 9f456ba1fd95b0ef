// Fresh databases for tests, on every engine the run has.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace testsupport {

// "sqlite" always; "postgres" too when RECEPCION_TEST_PG holds a libpq
// connection text of a server the tests may create databases on. When
// RECEPCION_TEST_PG_REQUIRED=1 an unreachable server fails the tests.
std::vector<std::string> Engines();

// A new empty database on the engine (a new SQLite file in a private
// temporary folder, or a new PostgreSQL database); returns the ADO
// connection text that opens it (see platform/sql/adodb.h).
QString FreshDatabase(const std::string& engine);

// A new database with the suite's schema applied; with demo, the demo
// hotel's rows too.
QString FreshSchemaDatabase(const std::string& engine, bool demo = false);

}  // namespace testsupport
