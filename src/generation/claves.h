// Small helpers shared by the close's steps: a code as its stored key and
// a test of a voucher type against a list.
#pragma once

#include "platform/lib/funcionesgenerales.h"

#include <QString>
#include <initializer_list>
#include <stdexcept>

class DB_Dll;
namespace adodb { class Recordset; }

namespace generation {

inline QString Clave(const QString& valor, int ancho)
{
    return platform::lib::FuncionesGenerales::FormateaClave(valor.trimmed(), ancho);
}

inline bool EsTipo(const QString& tc, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Opens the read `sql` on `db`'s connection, the connection's errors
// cleared before and after: false when the read failed (never "no row"),
// and then what the connection said in `error`, when given (left as it was
// when it said nothing). A read that failed because the connection was lost
// (the server restarted since the last statement) is made once more, on the
// session the connection opens first; inside a protected save, which ends
// on a loss, it is not.
bool LeeFilas(DB_Dll& db, adodb::Recordset& rs, const QString& sql, QString* error = nullptr);

// A configuration key read while a save runs. A read that fails stops the
// save (after the operator was told of it) instead of giving an empty value
// that would change its outcome; outside a save it gives the empty value.
QString CfgLote(DB_Dll& db, const QString& clave);

// The failure that CfgLote raises inside a save.
struct LecturaFallida : std::runtime_error {
    explicit LecturaFallida(const QString& clave)
        : std::runtime_error(("No se pudo leer la configuración " + clave).toStdString())
    {
    }
};

}  // namespace generation
