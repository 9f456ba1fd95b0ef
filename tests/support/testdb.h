// Fresh databases for tests, on every engine the run has.
#pragma once

#include <QString>
#include <functional>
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

// PostgreSQL only: makes sure the template database `name` exists. When it
// does not, it is built once for the whole server (under an advisory lock,
// so parallel test processes wait for the first one) by `build`, which gets
// the connection text of the new database and must close its connections.
// Template databases outlive the test processes.
bool EnsurePgTemplate(const QString& name, const std::function<bool(const QString&)>& build);

// PostgreSQL only: a new database copied from a template database; dropped
// when the test process ends, like FreshDatabase's.
QString FreshDatabaseFrom(const QString& templateName);
// Runs sql as the engine's own dialect, untranslated, on the database that
// a connection text from above opens, over a connection of its own (the
// server's administrator on PostgreSQL). For the few set-ups the suite's
// dialect cannot state (deferred constraints, database settings). Returns
// the engine's error text, empty on success.
QString NativeExec(const QString& connectionText, const QString& sql);

// PostgreSQL only, for lock orders: whether the server's session `pid` of
// the database waits for a lock (looked at until it does, for up to ten
// seconds), and whether the rows of `tabla` that `condicion` picks are free
// of every other session's lock now (asked without waiting).
bool SesionEsperaUnBloqueo(const QString& connectionText, const QString& pid);
bool FilasLibres(const QString& connectionText, const QString& tabla, const QString& condicion);

// Two stations at once: runs both on threads of their own and waits for both.
void AlMismoTiempo(const std::function<void()>& a, const std::function<void()>& b);

}  // namespace testsupport
