// Faults a test puts on the server: a statement the server refuses.
#pragma once

#include <QString>
#include <string>

namespace testsupport {

// Makes every UPDATE of `tabla` on the database of the connection text fail
// on the server (a trigger that raises), or only the rows whose `columna`
// is LIKE `patron` when both are given. Returns the engine's error text,
// empty on success.
QString FallaAlActualizar(const QString& connectionText, const std::string& engine, const QString& tabla,
                          const QString& columna = QString(), const QString& patron = QString());
// The same for every INSERT into `tabla` (a row that cannot be created).
QString FallaAlInsertar(const QString& connectionText, const std::string& engine, const QString& tabla,
                        const QString& columna = QString(), const QString& patron = QString());

}  // namespace testsupport
