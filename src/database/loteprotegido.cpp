#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/loteprotegido.h"

#include "database/db_dll.h"

#include <QHash>

namespace database {

namespace {

// The protected saves open on each database object (the window's thread).
QHash<const DB_Dll*, int>& Abiertos()
{
    static QHash<const DB_Dll*, int> abiertos;
    return abiertos;
}

}  // namespace

LoteProtegido::LoteProtegido(DB_Dll& db) : db_(db)
{
    ++Abiertos()[&db_];
}

LoteProtegido::~LoteProtegido()
{
    if (--Abiertos()[&db_] <= 0)
        Abiertos().remove(&db_);
}

bool EnLoteProtegido(const DB_Dll& db)
{
    return Abiertos().value(&db) > 0;
}

bool ConexionPerdidaEnError(const DB_Dll& db)
{
    const auto& errores = db.gCnn.errors();
    if (errores.Count() == 0)
        return false;
    const long nativo = errores.Item(0).NativeError;
    return nativo == adodb::nativeLostConnection || nativo == adodb::nativeLostTransaction;
}

void VerificaConexion(const DB_Dll& db)
{
    if (EnLoteProtegido(db) && ConexionPerdidaEnError(db))
        throw ConexionPerdida();
}

}  // namespace database
