// The main database object opened on a test's PostgreSQL database through
// a relay: the station whose network the test cuts (see relevo.h).
#pragma once

#include "database/db_dll.h"
#include "support/relevo.h"

namespace testsupport {

// Opens gDB() through `relevo` as the server's own login, so that it
// reconnects as it opened; false when it could not be opened.
inline bool AbrePorElRelevo(const QString& texto, const Relevo& relevo)
{
    gDB().gUsuario = UsuarioServidorPg(texto);
    gDB().OpenServerADODB(false, 3, TextoPorElRelevo(texto, relevo.Puerto()), false, false);
    return gDB().gOpenFlag;
}

}  // namespace testsupport
