// A fiscal voucher stored by a close and not yet printed by the fiscal
// printer. The close writes its header with PENDIENTEFISCAL = 1, in its own
// transaction; the print clears the mark (with the rewrite to the printer's
// figures, or with the annulment when the printer did not complete the
// document). A mark still set afterwards means the station stopped between
// the close's COMMIT and the end of its print: the books hold a voucher the
// printer may never have issued.
//
//   generation::ResuelvePendientesFiscales(gDB());               // at start, before a fiscal close
//   if (!generation::ResuelvePendientesFiscales(gDB(), "TK", id)) // before charging one voucher
//       ...                                                        // still unprinted: not charged
//
// Each marked voucher of this station's printer (its point of sale) is
// settled against the printer's own numbers: one the printer already
// issued (its next number is past the voucher's) keeps its figures and
// loses the mark; one the printer has not issued is printed now when the
// printer's next number is the voucher's, and annulled with its trail
// when that print fails (the room account opens again). A printer whose
// next number is below the voucher's, or at or below one its point of sale
// already printed, lost its memory: nothing is printed or annulled from it
// (SiguienteNumeroFiscal tells the operator). The operator is told of each,
// and the error table records it.
//
// Two stations never settle one voucher: the mark names the station that
// prints it (IMPRIMEFISCAL), the close's own from its batch on. A station
// claims a voucher by one statement that only succeeds while the voucher is
// marked, in force and unclaimed (or claimed by a station that stopped), and
// then prints, confirms or annuls only what it claimed; the confirmation and
// the annulment each change only a voucher still claimed by the station.
// Whether a station still runs is the server's word: each station names
// itself by a random token on which its connection holds a session lock
// (adodb::TomaBloqueoDeSesion), which the server frees when that session
// ends. The connection takes the lock again on every session it opens, and
// a station that does not hold it writes and acts on no claim. A server
// frees the lock for a while when it restarts or the session is lost, so
// the station also renews a lease on the server's clock from a connection
// of its own (arriendoestacion.h): a claim is a stopped station's only when
// its token's lock is free and its lease has lapsed (kSegundosArriendo
// without renewal), and the statement that takes it over changes nothing
// while the lease is current. On an engine without session locks a claim
// names a lock file of its computer, which that computer's stations ask
// about, and its lease, which every computer asks about. On a database file
// the lock is the system's, held with the process: it alone tells.
#pragma once

#include <QDateTime>
#include <QString>

class DB_Dll;

namespace generation {

// The header's mark of a fiscal voucher the printer has not printed yet.
inline constexpr const char* kColumnaPendienteFiscal = "PENDIENTEFISCAL";
// The station that prints a marked voucher.
inline constexpr const char* kColumnaImprimeFiscal = "IMPRIMEFISCAL";
// The printer that numbered a marked voucher (its registration number):
// only that device's counter tells whether it was printed.
inline constexpr const char* kColumnaImpresoraFiscal = "IMPRESORAFISCAL";
// The registration number of this station's printer, trimmed; empty when
// not known.
QString ImpresoraFiscalDeEstacion();
// Whether the voucher whose printer column holds `impresora` was numbered
// by another device than this station's printer (both known).
bool NumeradoPorOtraImpresora(const QString& impresora);

// Settles the marked vouchers of the station's fiscal point of sale (or the
// one voucher TC and Id, whatever its point of sale). True when none is left
// unprinted (for the one voucher: it is printed and in force). `Detenida`
// tells that the printer's counter went back: the operator was told, and
// nothing fiscal goes on.
bool ResuelvePendientesFiscales(DB_Dll& db, const QString& TC = {}, const QString& Id = {},
                                bool* Detenida = nullptr);
// The same as the station starts: a voucher the station's printer could not
// be asked about (it does not answer), or that another station that still
// runs holds, is told to the operator too, named, with what to do.
// `ImpresoraResponde` false: the printer did not answer as the station
// started (it is not asked again), and every marked voucher is told.
bool ResuelvePendientesFiscalesAlIniciar(DB_Dll& db, bool ImpresoraResponde = true);

// The name the station working on `db` gives its claims: its computer and
// the token its connection holds a session lock on (drawn and taken on
// first use, kept while the connection lives, taken again after a lost
// connection). The name lives with the connection.
QString EstacionFiscal(DB_Dll& db);
// Whether the station holds the lock its claims are judged by (its token's
// session lock; on an engine without one, its lock file of this computer),
// taken again first when a lost connection lost it: the check before the
// station writes or acts on a claim. It costs the server nothing while the
// lock is held. False, with the operator's message in *error, when the lock
// could not be taken again: the station then claims, prints, confirms and
// annuls nothing.
bool RetieneEstacionFiscal(DB_Dll& db, QString* error = nullptr);
// Lets go of that lock: from then on the station's claims are a stopped
// station's (the end of the run, or of the connection, does the same).
void SueltaEstacionFiscal(DB_Dll& db);
// What the program knows of the station a claim names (an IMPRIMEFISCAL
// value), asked of the server through `db`: whether it may still be
// printing (`Activa`: its session lock held, or not known; or its lease
// current, or not known), and why.
struct Tenencia {
    bool Activa = false;
    QString Equipo;          // the claim's computer
    bool Conectada = false;  // its session lock is held: its session lives
    // Only its lease keeps it, and the lease was taken by an earlier run of
    // this station's own program (its data folder's), which stopped.
    bool Anterior = false;
    // Only its lease keeps it: when the lease lapses unless renewed
    // (universal time, the server's clock); invalid when not known.
    QDateTime Fin;
};
Tenencia TenenciaDeReclamo(DB_Dll& db, const QString& estacion);
bool EstacionFiscalActiva(DB_Dll& db, const QString& estacion);
// Who holds a claim, as Tenencia tells it, in lower case and without a
// final stop ("lo tiene a cargo la estacion pcB, que puede seguir en marcha
// hasta las 10:31:05 (hora del servidor)").
QString DescribeTenencia(const Tenencia& t);
// Whether this station may take over the claim `estacion` (an IMPRIMEFISCAL
// value) now: unclaimed, or another station's that has stopped by the rule
// above (lock free and lease lapsed). False for this station's own claim.
// The one question every path asks before it writes another station's
// claim; ReclamaNoImpreso asks it, and its statement asks the lease again.
bool ReclamoLibre(DB_Dll& db, const QString& estacion);
// Makes the marked voucher TC Id this station's to settle: Propio when it
// holds its claim (taken now when the voucher was unclaimed or a stopped
// station's); Ajeno when another station that still runs holds it, or it is
// no longer marked and in force. Fallo (the voucher could not be read or
// claimed) and SinBloqueo (RetieneEstacionFiscal) leave the operator's
// message in *error: they tell nothing of the voucher.
enum class Reclamo { Propio, Ajeno, Fallo, SinBloqueo };
Reclamo ReclamaNoImpreso(DB_Dll& db, const QString& TC, const QString& Id, QString* error = nullptr);
// The computer of another station that still runs and holds the marked
// voucher TC Id (its claim's session lock held); empty when none does (not
// claimed, claimed by this station or by a stopped one, or no longer
// marked). `Fallo` is set when the voucher could not be read: who holds it
// is then not known.
QString EstacionQueLoRetiene(DB_Dll& db, const QString& TC, const QString& Id, bool* Fallo = nullptr);
// The same, told as Tenencia (`Activa` false when no other station holds it).
Tenencia QuienLoRetiene(DB_Dll& db, const QString& TC, const QString& Id, bool* Fallo = nullptr);
// Why the marked voucher TC Id could not be annulled by this station, as the
// database holds it now (another running station holds it, it was printed,
// annulled or charged meanwhile; settled by an operator's decision at
// another station: who, how and when, as recorded), in lower case for
// "...: <motivo>".
QString MotivoNoAnulado(DB_Dll& db, const QString& TC, const QString& Id);
// The same after this station's own decision on the voucher failed because
// another station took it first: that station's outcome is waited for
// (while it holds the voucher with its session open, for a few seconds) and
// told as recorded, however close the two decisions came.
QString MotivoTrasPerder(DB_Dll& db, const QString& TC, const QString& Id);

// The settlement the operator may decide of a marked voucher that no
// running station holds (one whose printer is gone, of another point of
// sale, or that another device numbered): the operator is asked, with the
// voucher's number, date and amount and the printer that numbered it, to
// confirm from that printer's journal or daily report that it was not
// printed; on Yes it is annulled by AnulaNoImpreso (its room account open
// again, a pro-forma it was converted from in force again). On No the
// operator is asked whether the journal shows it printed with its number
// and total; on Yes it stands as printed (ConfirmaImpresoDecidido,
// decisionfiscal.h). Either decision is recorded in its audit, in the
// outcome's transaction. A voucher a running station holds is not offered.
// `Mensaje` says what happened, or why it was not offered or not settled
// (in lower case for Retenido and NoCorresponde: who settled it meanwhile,
// and how, when it was an operator's decision).
enum class Ofrecimiento { Anulado, Impreso, Declinado, Retenido, NoCorresponde, FechaCerrada, Fallo };
Ofrecimiento OfreceAnularNoImpreso(DB_Dll& db, const QString& TC, const QString& Id, QString& Mensaje);

// A header marked as not yet printed and in force (the complement 0 row).
QString CondicionMarcadoEnVigor();
// The voucher TC Id, marked as not yet printed and in force.
QString CondicionPendiente(DB_Dll& db, const QString& TC, const QString& Id);
// Tells the operator (the "Aviso al operador" box with `icono`) and, on the
// program's own connection, records it with `sql` in the error table.
void InformaAlOperador(DB_Dll& db, const QString& sql, const QString& mensaje, int icono);

// "key AND still marked, in force and claimed by this station": the
// condition the confirmation and the annulment of a printed voucher add.
QString CondicionImprimiendo(DB_Dll& db, const QString& TC, const QString& Id);

// The statement that clears the mark of one voucher the station claimed.
QString SentenciaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id);

}  // namespace generation
