/*
 * Makes the server itself refuse chosen writes by installing a trigger that raises, so that a test
 * sees a real database error and not a simulated one. The two public functions differ just in the
 * event and the trigger name; both go through Falla, which writes the SQL for SQLite or PostgreSQL
 * and returns the error text of installing it.
 */
#include "support/fallas.h"

#include "support/testdb.h"

namespace testsupport {

namespace {

// A trigger `nombre` that raises before every `suceso` (UPDATE or INSERT) of
// `tabla`, or only of the rows whose `columna` is LIKE `patron`.
QString Falla(const QString& connectionText, const std::string& engine, const QString& nombre, const QString& suceso,
              const QString& tabla, const QString& columna, const QString& patron)
{
    // Quotes are doubled because the pattern is placed inside a quoted SQL literal.
    const QString literal = QString(patron).replace(u'\'', QStringLiteral("''"));
    if (engine == "sqlite") {
        // Without a column there is no WHEN clause and the trigger fires for all rows. Arguments
        // are replaced in one pass, so a % in the pattern stays as it is.
        const QString cuando = columna.isEmpty() ? QString()
                                                 : QStringLiteral(" WHEN NEW.%1 LIKE '%2'").arg(columna, literal);
        return NativeExec(connectionText, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 "
                                                         "BEGIN SELECT RAISE(ABORT, '%1'); END")
                                              .arg(nombre, suceso, tabla, cuando));
    }
    // The cast lets LIKE work on columns that are not text, and the "C" collation replaces the
    // column's own.
    const QString cuando = columna.isEmpty()
        ? QStringLiteral("TRUE")
        : QStringLiteral("NEW.%1::text COLLATE \"C\" LIKE '%2'").arg(columna.toLower(), literal);
    // RETURN NEW lets the rows that do not match go through; a null there would silently skip
    // them.
    return NativeExec(connectionText,
                      QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                     "IF %2 THEN RAISE EXCEPTION '%1'; END IF; RETURN NEW; END $$ "
                                     "LANGUAGE plpgsql; CREATE TRIGGER %1 BEFORE %3 ON %4 "
                                     "FOR EACH ROW EXECUTE FUNCTION %1()")
                          .arg(nombre, cuando, suceso, tabla.toLower()));
}

}  // namespace

QString FallaAlActualizar(const QString& connectionText, const std::string& engine, const QString& tabla,
                          const QString& columna, const QString& patron)
{
    return Falla(connectionText, engine, QStringLiteral("falla_al_actualizar"), QStringLiteral("UPDATE"), tabla,
                 columna, patron);
}

// The trigger name is fixed, and a test that wants the fault gone drops it by that name.
QString FallaAlInsertar(const QString& connectionText, const std::string& engine, const QString& tabla,
                        const QString& columna, const QString& patron)
{
    return Falla(connectionText, engine, QStringLiteral("falla_al_insertar"), QStringLiteral("INSERT"), tabla, columna,
                 patron);
}

}  // namespace testsupport
