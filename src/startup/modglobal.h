// The start-up module's shared services: connection of the run,
// configuration store, statement batches and their builders, access log,
// voucher-action audit, the shared error routine, default lookup
// definitions, truth texts and date formats, exchange rate, shutdown.
//
// All of them work on the main database object gDB() and the working
// context startup::ctx(). Further services of the same module (statistics
// database, server date, formats, launcher, window services ...) stand in
// their own headers beside this one, in the same namespace.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "database/loteprotegido.h"
#include "platform/lib/importe.h"

namespace adodb { struct Status; }
class DB_Dll;

namespace ModGlobal {

// ---------------------------------------------------------------------------
// The suite's command line (LineaComandoSuite)

// The value of one key: found without regard to case (a plain search, so
// "@Usuario" is found inside "@UsuarioLogeado" when it does not stand
// earlier), up to the next ";", every "=" removed, blanks trimmed. Without a
// closing ";" the value is empty, except for "@ParametroAdicional", which
// takes the 19 characters after the key.
QString ValorLineaComando(const QString& linea, const QString& clave);

struct LineaComandoSuite {
    QString ParametroAdicional, Servidor, DbName, Usuario, Password, UsuarioLogeado, Caja;
    // Reads every key of `linea`; "@Caja" is "1" when the key is absent.
    static LineaComandoSuite Lee(const QString& linea);
};

// Whether the line carries the self-restart marker "@PREVIAINSTANCIA".
bool EsReinicio(const QString& linea);

// The self-restart of the program: the line the new instance gets (the
// suite's line with the password value left out, followed by
// " ;@PREVIAINSTANCIA") and the password of the open connection, which
// travels in the new process's environment under VariableClaveReinicio()
// instead of its command line. ConectarSistema takes it from there.
struct Reinicio {
    QString LineaComando;
    QString Password;
};
Reinicio ArmaReinicio(const QString& lineaComando, const QString& password);
const char* VariableClaveReinicio();
// The environment variable that carries the run's operating date
// (gFechaOperativa, "dd/MM/yyyy") to the self-restarted copy, which works
// on the same day.
const char* VariableFechaReinicio();
// The environment variable that may carry the database password of any start
// (RECEPCION_CLAVE), used when the command line brings none.
const char* VariableClave();
// Starts this program again with the run's command line (gLineaComando),
// the open connection's password as above and the run's operating date; the
// caller then ends this copy.
// False, with the reason in `error`, when the new copy could not be started.
bool ReiniciaSistema(QString* error = nullptr);

// The server name without protocol prefix ("tcp/") and port (":1433").
QString NormalizaServidor(const QString& Servidor);

// ---------------------------------------------------------------------------
// Connection of the run, configuration cache, access log, shutdown

// Opens the main connection from the command line (empty: the program's
// own), opens the statistics database, sets time-out and isolation, the
// report connection text and the lookup settings, caches the configuration
// and writes an access-log row. With a connection already open it only
// renews those settings, the cache and the access-log row.
// Returns false when no connection could be opened (the program must end).
bool ConectarSistema(bool PideSiVacio, const QString& LineaComando, QString& ConnString, long& lCursor);

// Reads the cached configuration keys into the working context.
void CargaConfiguracionGeneral(const QString& CarpetaPrograma);

// Access log (Control_Acceso): entry row of this run, and its exit time.
void RegistraIngresoControlAcceso(const QString& NombrePrograma = QString());
void RegistraEgresoControlAcceso();
// "SELECT TOP n * ..." and LEN rewritten for an Oracle connection.
QString AdaptaConsultaOracle(const QString& Texto);

// End of the run: exit time of the access log, release of the main
// database object.
void FinalizaSistema();

// ---------------------------------------------------------------------------
// Configuration store (TA_CONFIGURACION)

// The value of a key: "" without a connection, " " for a missing key.
QString Cfg(const QString& Clave, QString* ValorAux = nullptr);
// The auxiliary value of a key: " " for a missing key.
QString CfgAux(const QString& Clave);
// Inserts or updates the row of a key (stored trimmed and upper-cased).
// An empty ValorAux leaves the stored one as it is.
void GrabaCfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
              bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"),
              bool RecortaValor = false);

// The same reader and writer on another database object (the statistics
// database's twins); Rutina names the reader in the error routine. CfgEn
// does not test the connection.
QString CfgEn(DB_Dll& db, const QString& Clave, QString* ValorAux, const QString& Rutina);
void GrabaCfgEn(DB_Dll& db, const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool RecortaValor);

// ---------------------------------------------------------------------------
// Field/value list and statement builders

struct CampoValor {
    QString Campo;   // column name
    QString Valor;   // SQL literal as it goes into the statement
};
// The module's list; one list is built at a time.
QList<CampoValor>& gCamposValores();

// Appends a column and its value as a SQL literal ("'" text, "@" number);
// "NULL" (any case) sets the column to null. Inicia starts a new list.
void AgregaCampoValor(const QString& Campo, QString& Valor, const QString& Tipo, bool Inicia);
// Appends to Sentencias an UPDATE (EsUpdate) or INSERT of Tabla built from
// the list, followed by an empty entry. Unless ConservaLista, the list is
// reset to one empty entry.
void ArmaSentenciaGrabacion(QList<CampoValor>& CamposValores, QStringList& Sentencias, const QString& Tabla,
                            bool EsUpdate, QString& Where, bool ConservaLista = false);
// Completes an INSERT head ("INSERT INTO T ") with "(columns) VALUES (literals)".
void ArmaInsert(QString& Texto, QList<CampoValor>& CamposValores, bool LimpiaLista = true);

// ---------------------------------------------------------------------------
// Statement batches and error rows

// Runs the statements as one text behind "BEGIN TRANSACTION ", then sends
// COMMIT or, on an error, ROLLBACK, writes an AUX_ERR row and shows the
// message (MuestraMensaje). Blank entries are skipped; nothing is sent when
// all are blank. A batch the operator is told about gives its Marca, which
// the batch writes: when the connection is lost at the COMMIT, the batch is
// a success if the server stored the mark, and otherwise DescripcionError
// says that nothing was stored or that it could not be told.
void GActualizarDatoScript(const QStringList& Sentencias, bool& HayError, long& NumeroError,
                           bool SilenciaDuplicado, bool SilenciaRestriccion, QString& TextoEjecutado,
                           QString& DescripcionError, bool MuestraMensaje = true,
                           const database::MarcaDeGrabacion& Marca = {});
// The same for one text; SentenciaSQL ends holding the closing command.
void gActualizarDatosScript2(QString& SentenciaSQL, bool& HayError, long& NumeroError);
// Appends one row to AUX_ERR. An empty Proceso becomes the program's name.
void GrabaErrorAuxiliar(const QString& SQL, QString& Proceso, long Numero, const QString& Descripcion);

// ---------------------------------------------------------------------------
// Voucher-action audit (V_MV_CPTEACCIONES): 'A' when EsAlta, else 'M' when
// EsModificacion, else 'B'.
void GrabaAccionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                            bool EsAlta, bool EsModificacion, bool EsBaja, const QString& Origen);
// The same row as a statement, for a caller that runs it in its own batch.
QString SentenciaAccionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                                   bool EsAlta, bool EsModificacion, const QString& Origen);

// ---------------------------------------------------------------------------
// Shared error routine

// The error of a failing procedure.
struct CodigoError {
    long Number = 0;
    QString Description;
    QString Source;
    CodigoError() = default;
    CodigoError(long n, QString d, QString s = QString())
        : Number(n), Description(std::move(d)), Source(std::move(s)) {}
    CodigoError(const adodb::Status& s);  // NOLINT: an ADO status is an error
};

// Shows the error (Abort/Retry/Ignore by default), appends a line to
// JQERR.LOG in the temporary folder and returns the reply (0 when the
// error number is 0).
int GTratamientoErrores(const CodigoError& CodErr, int Botones = 18, const QString& Rutina = QString());
// The folder of that JQERR.LOG (with a trailing separator).
QString CarpetaLogErrores();

// ---------------------------------------------------------------------------
// Default lookup definitions: writes the eleven default records of
// consultas.qvx at ctx().consultas.gRutaMascaraConsultas. Returns false
// when the file could not be written.
bool GrabaMascarasPorDefecto();

// ---------------------------------------------------------------------------
// Truth texts, date formats, exchange rate

// Normal reading: true only for TRUE, VERDADERO, 1, SI, S. Negative
// reading: false only for FALSE, FALSO, 0, NO, N. Whole text, any case.
bool EsVerdadero(const QString& Texto, bool ModoNegativo);
// Qt date-time patterns of the dates and times written into the database.
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();
// Exchange rate of currency 1..5 at a date-time, from ta_cotizacion; 1 for
// an empty code or when no rate stands at or before that moment.
platform::lib::Importe ObtieneCotizacion(QString& Moneda, QString& FechaHora);

// ---------------------------------------------------------------------------
// Provided beside this module (statistics database, server date).

// Opens the statistics database and sets ctx().gTimeOut from its "TimeOut".
bool AbreBaseEstadisticas();
// The server's date and time.
QDateTime FechaServidor();

}  // namespace ModGlobal
