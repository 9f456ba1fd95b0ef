// Registered connections: BASES.TXT in the data folder, one line per
// connection with five comma-separated fields (name, database, user,
// password as the library's cipher text, server[:port]).
#pragma once

#include <QString>
#include <QStringList>

struct DatosAcceso;

namespace database {

struct ConexionRegistrada {
    QString Servidor;   // field 5, as stored
    QString DbName;     // field 2
    QString Usuario;    // field 3
    QString Password;   // field 4, deciphered
};

class BasesRegistradas {
public:
    static QString Ruta();
    // The names (first field) of the lines, in file order; blank names left out.
    static QStringList Nombres();
    // The first line whose name equals `nombre` (both trimmed, case counts).
    static bool Busca(const QString& nombre, ConexionRegistrada& conexion);
    // Appends one line. The password goes as the library's cipher text.
    static void RegistrarConexion(const QString& nombre, const QString& dbname, const QString& usuario,
                                  const QString& password, const QString& servidor);
    // Splits one line into its five values (double quotes around a value dropped).
    static QStringList Campos(const QString& linea);
};

}  // namespace database

// The connection dialog step: shows frmAcceso through the operator with the
// values of `datos` and reads them back (Aceptar clear when cancelled).
void CorreFrmAcceso(DatosAcceso& datos);

namespace database {
// The engine a server name selects, as DatosAcceso::Plataforma numbers it
// (the database platform reads the name: adodb::PlatformOf, which says which
// spellings select which engine).
int PlataformaDeServidor(const QString& servidor);
}  // namespace database
