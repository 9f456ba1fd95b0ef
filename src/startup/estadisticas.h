// The statistics database: a second database object on the database
// JQ_ESTADISTICAS of the main connection's server (on a database file, a
// second file beside the main one), whose configuration key "TimeOut"
// gives the main connection's command time-out.
//
//   ModGlobal::AbreBaseEstadisticas();        // (re)opens it, sets ctx().gTimeOut
//   QString v = ModGlobal::CfgJQ("TimeOut");  // only while it is open
//
// The statistics database is created, when missing, with the rights the
// main connection already has; its configuration table is created with it
// and the suite's creation script "completojqe.sql" of the program folder
// runs when present. No login is created and no server-wide role granted on
// the way: a login of its own (name and password are settings) is used, and
// created, only when an administrator asks for it.
#pragma once

#include <QString>
#include <QVariant>

class DB_Dll;

namespace ModGlobal {

struct AjustesEstadisticas {
    QString BaseDeDatos = QStringLiteral("JQ_ESTADISTICAS");
    QString Usuario = QStringLiteral("JQ_ESTADISTICAS");
    QString Password = QStringLiteral("KR_VOLUMENPRADO");
    // Connect with Usuario/Password instead of the main connection's login
    // (and let an administrator's connection create that login).
    bool LoginPropio = false;
};
// The settings in force: section "Estadisticas" of the station's INI file
// (keys "BaseDeDatos", "Usuario", "Password", "LoginPropio" = SI/NO), read
// on first use; tests may change them.
AjustesEstadisticas& Estadisticas();

// The statistics database object, created on first use; it lives until
// the program ends (LiberaBaseEstadisticas releases it for tests).
DB_Dll& BaseEstadisticas();
void LiberaBaseEstadisticas();

// bool AbreBaseEstadisticas() is declared in modglobal.h.

// The configuration store's reader and writer on the statistics object.
QString CfgJQ(const QString& Clave, QString* ValorAux = nullptr);
void GrabaCfgJQ(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
                bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"),
                bool RecortaValor = false);

// The time-out a stored "TimeOut" text gives: its leading number rounded
// half to even; 360 for a missing, zero, negative, non-numeric or
// out-of-range (above 32767) value. `escribeCero` tells whether the key
// is to be written back as 0 (a missing, zero or non-numeric value).
long TimeOutDeTexto(const QString& valor, bool& escribeCero);

// The statistics database's name for the main object: on a database file
// the file beside the main one (same folder and extension), else the name.
QString NombreBaseEstadisticas(const DB_Dll& principal, const QString& nombre);

// Creates the statistics database with the main login's rights when it does
// not exist: on a server on the main connection's server, on a database
// file an empty file beside the main one. Returns false when it is
// still missing. The name must be a plain identifier.
bool CreaBaseEstadisticas(DB_Dll& principal, const QString& BaseDeDatos);
// Gives the open statistics object its configuration table when it lacks
// one: the creation script "completojqe.sql" of `carpetaPrograma` first,
// when present, then the table itself if still missing.
bool PreparaTablasEstadisticas(DB_Dll& estadisticas, const QString& carpetaPrograma);

// The administrator's creation of the statistics login: only on an
// administrator's main connection; the login gets access to the statistics
// database alone (read and write), never a server-wide role. Returns true
// when the login exists afterwards.
bool CreaUsuarioBaseDeDatos(const QString& BaseDeDatos, const QString& Usuario, const QString& Password,
                            DB_Dll* Conexion = nullptr);

}  // namespace ModGlobal
