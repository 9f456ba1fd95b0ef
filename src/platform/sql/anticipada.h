// Reads sent ahead: a piece of work that knows the reads it is about to make
// sends them together, in as few round trips as the engine allows, and each
// of those reads is then answered from the rows already fetched instead of
// going to the server again.
//
//   adodb::AnticipaLecturas(cn, {"SELECT * FROM TA_CUENTASIVA", "SELECT ..."});
//   rs.Open("SELECT * FROM TA_CUENTASIVA", &cn);   // no round trip
//
// A read is answered only for the identical text (the caller's, before any
// translation), opened for its rows. What was read ahead is dropped by any
// other statement that is not a plain read (a write, a lock, a text of
// several statements), by a transaction's start or end, by any failure and
// when the connection closes: from then on every read runs on its own, as
// without the read-ahead. A read that fails in the message sent ahead is not
// kept (nor are those after it): it runs again on its own when the work
// makes it, so its fault is reported at that read, as always.
//
// An engine whose statements cost no round trip (an embedded file) reads
// nothing ahead: every read runs on its own.
#pragma once

#include <QString>
#include <QStringList>

namespace adodb {

class Connection;
class Recordset;
struct Status;

// Sends the plain reads among `textos` (texts of the suite's SQL) together
// and keeps their rows for the identical reads that follow. Texts that are
// not a single plain read are left out. Reports nothing: a failure only
// means that the reads run on their own.
void AnticipaLecturas(Connection& cn, const QStringList& textos);

// Runs `texto` as Execute runs an all-or-nothing text
// (adExecuteAllOrNothing, its rows into rs) and, once it has run, reads
// ahead the plain reads among `lecturas` as AnticipaLecturas does. Where
// the engine can, the reads go in the text's own round trip, after its
// statements (which they neither wait for nor undo: a read that fails there
// runs again on its own when the work makes it); where the text is not made
// of plain statements alone, after it. After a failed text nothing is read
// ahead.
//   adodb::EjecutaYAnticipa(cn, "SELECT ... WITH (UPDLOCK) ...", &rs, {"SELECT * FROM TA_CUENTASIVA", ...});
Status EjecutaYAnticipa(Connection& cn, const QString& texto, Recordset* rs, const QStringList& lecturas);

// Sends `texto`, an all-or-nothing text (adExecuteAllOrNothing) of plain
// statements inside the open transaction, without waiting for its answer
// where the engine can: the caller does work of its own while the server
// runs it. RecogeEnviado gives its answer (its status, the rows of its last
// read into rs) as Execute would have given it, failure and all; a
// statement run on the connection before that first reads the answer and
// keeps it. Where the text cannot be sent so, it runs at once and its
// answer is kept.
//   adodb::EnviaSinEsperar(cn, "SELECT ... WITH (UPDLOCK) ...\r\nUPDATE ...");
//   ... work that does not need its answer ...
//   if (!adodb::RecogeEnviado(cn, &rs).ok()) ...
void EnviaSinEsperar(Connection& cn, const QString& texto);
Status RecogeEnviado(Connection& cn, Recordset* rs = nullptr);

// Whether the connection's engine reads anything ahead (a server, where
// each message is a round trip).
bool LeeAnticipado(const Connection& cn);

// Whether `texto` would be answered now from the rows read ahead.
bool LecturaAnticipada(const Connection& cn, const QString& texto);

// From now on the texts of the plain reads opened on the connection are
// noted, in order and each once, up to the first statement that is not a
// plain read or a transaction's start or end (or the next call).
void AnotaLecturas(Connection& cn);
// The texts noted since the last AnotaLecturas.
QStringList LecturasAnotadas(const Connection& cn);

// A list of texts the connection keeps for its user under `clave` (the
// reads a piece of work made the last time it ran on this connection, for
// the next run to read ahead); empty at first.
QStringList& LecturasPrevistas(Connection& cn, const QString& clave);

}  // namespace adodb
