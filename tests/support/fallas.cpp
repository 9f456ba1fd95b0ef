#include "support/fallas.h"

#include "support/testdb.h"

namespace testsupport {

QString FallaAlActualizar(const QString& connectionText, const std::string& engine, const QString& tabla,
                          const QString& columna, const QString& patron)
{
    const QString literal = QString(patron).replace(u'\'', QStringLiteral("''"));
    if (engine == "sqlite") {
        const QString cuando = columna.isEmpty() ? QString()
                                                 : QStringLiteral(" WHEN NEW.%1 LIKE '%2'").arg(columna, literal);
        return NativeExec(connectionText, QStringLiteral("CREATE TRIGGER falla_al_actualizar BEFORE UPDATE ON %1%2 "
                                                         "BEGIN SELECT RAISE(ABORT, 'falla al actualizar'); END")
                                              .arg(tabla, cuando));
    }
    const QString cuando = columna.isEmpty()
        ? QStringLiteral("TRUE")
        : QStringLiteral("NEW.%1::text COLLATE \"C\" LIKE '%2'").arg(columna.toLower(), literal);
    return NativeExec(connectionText,
                      QStringLiteral("CREATE FUNCTION falla_al_actualizar() RETURNS trigger AS $$ BEGIN "
                                     "IF %1 THEN RAISE EXCEPTION 'falla al actualizar'; END IF; RETURN NEW; END $$ "
                                     "LANGUAGE plpgsql; CREATE TRIGGER falla_al_actualizar BEFORE UPDATE ON %2 "
                                     "FOR EACH ROW EXECUTE FUNCTION falla_al_actualizar()")
                          .arg(cuando, tabla.toLower()));
}

}  // namespace testsupport
