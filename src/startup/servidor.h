// Questions to the server on behalf of the whole program: its date, the
// transactions still open on the main connection, the users' flags.
#pragma once

#include <QString>

#include "startup/modglobal.h"

class DB_Dll;
class QDateTime;

namespace ModGlobal {

// QDateTime FechaServidor() is declared in modglobal.h: the server's date
// and time without fractions of a second; without an answer, the end of
// the allowed period ("FECHAOPERHASTA") when "UTILIZARFECHADIA" is on and
// it holds a date, else the station's clock.
QDateTime FechaServidor(DB_Dll& db);

// Commits every transaction still open on the main connection (the count
// the server gives), showing the provider's description of a failed commit.
void CierraTransaccionesAbiertas();
void CierraTransaccionesAbiertas(DB_Dll& db);

// Whether the user's TA_USUARIOS row carries the administrator flag
// (ADMINISTRADOR) or the central-administrator flag (ADMINCENTRAL).
bool EsUsuarioAdministrador(const QString& Usuario);
bool EsUsuarioAdminCentral(const QString& Usuario);
bool EsUsuarioAdministrador(DB_Dll& db, const QString& Usuario);
bool EsUsuarioAdminCentral(DB_Dll& db, const QString& Usuario);

// A flag as the database gives it: a number is true when not 0, the words
// true/false (verdadero/falso) in any case; anything else is false.
bool TextoAVerdad(const QString& valor);

}  // namespace ModGlobal
