// The SQL script runner: runs a text file of SQL statements on the main
// database object, batch by batch.
//
// GO mode: a line "GO" or "/" ends a batch; every batch runs after the file
// has been read, with the placeholders <DATE>, <NOW>, <DATE+YEAR>,
// <DATE-YEAR> and <DATABASE> replaced, in up to twenty passes while some
// statement fails for an object that does not exist yet; other failures go
// to an error file in the temporary folder, opened for the operator at the
// end. Block mode: each line beginning "IF NOT EXISTS" starts a new batch
// and the batch before it runs at once; failures are shown.
//
// Lines that drop or truncate tables run only after the operator types the
// access code (setting "ClaveEliminacion" of section "Scripts" of the
// station's INI file).
#pragma once

#include <QString>

class QWidget;
class DB_Dll;

class stuff3 {
public:
    // `picStatus`: the caller's picture that shows the progress, or none. `autorizado`: in and out, the access code was
    // given. `modoBloque`: block mode instead of GO mode.
    static void Ejecutar(const QString& rutaScript, QWidget* picStatus, const QString& filtro, bool& autorizado,
                         bool modoBloque);
    // The same on another database object: not every engine can
    // switch the main connection to another database with USE, so a script
    // meant for the statistics database runs on that database's own object.
    static void Ejecutar(const QString& rutaScript, QWidget* picStatus, const QString& filtro, bool& autorizado,
                         bool modoBloque, DB_Dll& destino);

    static void MuestraProgreso(const QString& texto, QWidget* picStatus);
    static void ActualizaProgreso(QWidget* picStatus, double valor, double maximo, bool exacto,
                                  const QString& texto);
    // The text ActualizaProgreso shows for a value (-1: the remembered one).
    static QString TextoProgreso(double valor, double maximo, bool exacto, const QString& texto);

    // The access code in force (setting, default as the suite's).
    static QString ClaveEliminacion();
    // The error file a run started at `momento` writes, in the station's
    // private temporary folder.
    static QString RutaArchivoErrores(const class QTime& momento);
    // The value of "@ParametroAdicional" of the command line.
    static QString ParametroAdicional();
    // The error file of the last run.
    static QString UltimoArchivoErrores();
};
