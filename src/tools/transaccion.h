// The demo tool's changes to a database run whole or not at all.
#pragma once

#include <QString>
#include <QStringList>

namespace adodb {
class Connection;
}  // namespace adodb

namespace tools {

// Runs `sentencias` in one transaction on `cn`: all of them, committed, or
// none (rolled back at the first failure, whose description goes to `error`).
bool EnUnaTransaccion(adodb::Connection& cn, const QStringList& sentencias, QString& error);

}  // namespace tools
