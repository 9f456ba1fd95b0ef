// The database object: one ADO connection, the parameters it was opened
// with, and every operation the rest of the program uses to reach the
// database (recordsets, statements, single values, existence and schema
// tests, SQL text rewriting, the error routine and its log).
//
// The program works through one main object, gDB(), that lives for the
// whole run; further objects (the statistics database) are plain instances.
//
// Texts passed by reference to AbrirRecordset and EjecutaConsultaSQL come
// back rewritten (administration prefix removed, restricted views applied);
// overloads taking a const text are there for callers that do not need it.
//
// Failures: a statement's errors stay in gCnn.errors() for the caller to
// read; questions go to the operator seam. The few operations that raise an
// error to their caller throw ErrorDB.
#pragma once

#include "platform/sql/adodb.h"

#include <QString>
#include <QVariant>

class QDateTime;
#include <cstdint>
#include <functional>
#include <stdexcept>

// An error raised to the caller (number, description and source as ADO's).
class ErrorDB : public std::runtime_error {
public:
    explicit ErrorDB(const adodb::Status& s);
    ErrorDB(long number, const QString& description, const QString& source = QString());
    adodb::Status status;
};

// Values the connection dialog step shows and reads back.
struct DatosAcceso {
    QString DbName, Servidor, UserId, UserPassword;
    int Plataforma = 0;        // the dialog's engine choice, numbered as adodb::PlatformOf numbers it
    bool Aceptar = false;
};

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // --- public variables, in declaration order ---------------------------
    bool gOpenFlag = false;
    adodb::Connection gCnn;
    QString gProveedor;
    QString gServidor;               // holding "#" marks an Oracle connection
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;           // kept in memory only
    QString gConnString;             // text of the last open attempt
    QString gExtended;
    QString gLogErr;                 // empty: JQERR.LOG in the data folder

    // The working context's confidentiality flag (configuration key
    // "SS_CONFIDENCIALIDAD" equal to "SI"); start-up sets it once.
    static bool gConfidencialidad;

    // --- operations, in interface order -----------------------------------
    // BuscaMaximo, BuscaMinimo and BuscaUltimoCodigo throw ErrorDB when the
    // query fails; the result is null (no row), a double, or a text (Tipo 7).
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = QVariant(), const QString& Condicion = QString());
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = QVariant(), const QString& Condicion = QString());

    void OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString,
                         bool ValidaAdmin, bool MuestraError);
    void ReintentaConectar();
    // Access files have no provider on this platform: reports so and opens nothing.
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);

    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         adodb::Recordset* Lrcs = nullptr, const QVariant& Tipodato = QVariant(),
                         const QString& Condicion = QString(), bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       adodb::Recordset* Lrcs = nullptr, const QVariant& Tipodato = QVariant(),
                       const QString& Condicion = QString(), bool SoloLectura = false);
    // The column's value as text; empty when there is no row or it is NULL.
    QString DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                       const QString& Campo, const QVariant& Tipodato = QVariant(),
                       const QString& Condicion = QString(), bool UsaTrim = false, bool IgnoraError = false);

    bool adodate(const QVariant& Qtype) const;
    QString ADOComilla(const QVariant& Qtype) const;
    bool ADOText(const QVariant& Qtype) const;
    bool ADONumeric(const QVariant& Qtype) const;
    bool ADOCurrency(const QVariant& Qtype) const;
    bool ADOBoolean(const QVariant& Qtype) const;

    void CierraRecordset(adodb::Recordset& LrcsTemp);
    void QConsulta(const QVariant& TB, const QVariant& Rsp, const QVariant& Cl1, const QVariant& Cl2,
                   const QVariant& CmpDisplay, const QVariant& SQLWHERE);
    void QGridConsulta(const QVariant& Sentencia, const QVariant& CampoDevuelto1, const QVariant& gCnnString,
                       const QVariant& CampoDevuelto2, const QVariant& CampoDevuelto3);

    QString stSTF(QString& rsName, int rnPart);          // throws ErrorDB (5) on a bad name
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const; // throws ErrorDB (5)
    QString StripBrackets(const QString& rsObjName) const; // throws ErrorDB (5)
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;

    // Runs a statement; its errors stay in gCnn.errors(). RecordsAffected
    // receives the rows changed (on Oracle it is added to). With Lrcs the
    // statement's rows are opened into it.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs = nullptr);
    void EjecutaConsultaSQL(QString& SentenciaSQL);
    void EjecutaConsultaSQL(const QString& SentenciaSQL);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs = nullptr);

    // Opens Lrcs on the text (closing it first); on failure Lrcs stays closed.
    void AbrirRecordset(QString& SentenciaSQL, adodb::Recordset& Lrcs, adodb::Connection* Conexionactiva = nullptr,
                        long CursorType = adodb::adOpenForwardOnly, long LockType = adodb::adLockReadOnly,
                        long Options = adodb::adOptionUnspecified, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, adodb::Recordset& Lrcs, adodb::Connection* Conexionactiva = nullptr,
                        long CursorType = adodb::adOpenForwardOnly, long LockType = adodb::adLockReadOnly,
                        long Options = adodb::adOptionUnspecified, bool ConvOracle = true);

    QString ORACLE_Dicc(const QString& Valor);           // throws ErrorDB (5) on the two bad shapes

    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                               const QVariant& Tipo, const QString& Condicion);

    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }

    // The SQL literal of a value. Tipo "'" quotes a text (apostrophes
    // doubled), "@" writes an amount with a decimal point; NULL gives NULL.
    QString SQLValue(const QVariant& Valor, const QString& Tipo);

    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = QVariant());
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const QVariant& ValorDefault = QVariant());

    QString SS_TSinonimos(const QString& SQL) const;

    QVariant ArchivoErrores() const { return gLogErr; }
    void ArchivoErrores(const QVariant& valor) { gLogErr = valor.toString(); }

    // Shows the error, appends a line to JQERR.LOG and returns the reply
    // (3 Abort, 4 Retry, 5 Ignore ...); 0 when the error number is 0.
    int TratamientoErrores(const adodb::Status& CodErr, int Botones = 18, const QString& Rutina = QString());

    // --- this platform -----------------------------------------------------
    // The connection dialog step of OpenServerADODB. By default it runs the
    // dialog frmAcceso through the operator seam; a caller may replace it.
    std::function<void(DatosAcceso&)> DialogoAcceso;
    // Set when the operator answered Abort to an error shown by this object:
    // the work that asked must end. Whoever starts such work clears it.
    bool Anulado = false;
    // The program's end after the operator chose to close on a lost
    // connection (default: an immediate end that first releases the run's
    // resources, without the normal shutdown).
    std::function<void()> FinPrograma;

    // The error log's line (without its line end): date mm-dd-yyyy, time,
    // " Rutina: ", the routine text, " Mensaje ", the message, " Respondió : "
    // and the reply's word. Shared with the start-up module's twin routine.
    static QString LineaLogErrores(const QDateTime& momento, const QString& rutina,
                                   const QString& mensaje, int respuesta);
    // Appends one line (and CR LF) to the log file; failures are ignored.
    static void AgregaLineaLog(const QString& ruta, const QString& linea);
    // Full path of the error log in use.
    QString RutaLogErrores() const;

private:
    adodb::Status EjecutaScriptOracle(QString& texto, long& RecordsAffected);
    QString FiltraSentenciaOracle(QString& sentencia);
    void ArmaConnString();
    bool CorreDialogo();
    void EjecutaInterno(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs,
                        bool miraListaPrincipal, const QString& tituloMensaje);
    int PreguntaErrorConsulta(const adodb::Status& st);
    bool AbreExistencia(QString sql, adodb::Recordset* Lrcs, bool SoloLectura);
    bool BuscaEnEsquema(long esquema, const QStringList& restricciones, const QString& columna,
                        const QString& nombre);

    // The command time-out in force before a reconnection shortened it.
    long timeOutPrevio_ = 0;
    bool timeOutReducido_ = false;
};

// The main database object, created on first use.
DB_Dll& gDB();
// Releases the main object (end of the program; tests start afresh).
void LiberaDB();
