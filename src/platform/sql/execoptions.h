// Options of Connection::Execute beyond ADO's own.
#pragma once

namespace adodb {

// The text is all or nothing, inside a transaction its caller ends: its
// statements run without the statement-level way back that an engine needs
// to leave a transaction as it was after one failed statement (PostgreSQL: a
// savepoint around each, two more round trips). The first failure stops the
// text, as always, and ends the whole transaction: the connection rolls it
// back before it returns (its rollback answered), so that the session is
// outside any transaction and its next statement runs as on a fresh one;
// TransactionLevel() is then 0. The caller's own ROLLBACK after it is
// taken without complaint.
//   cn.Execute(QStringLiteral("BEGIN TRANSACTION INSERT ... UPDATE ..."), nullptr, adExecuteAllOrNothing);
//   if (cn.errors().Count()) cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
// (Not together with adOptionUnspecified, which is -1.)
constexpr long adExecuteAllOrNothing = 0x40000000;

}  // namespace adodb
