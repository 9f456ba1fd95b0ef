/*
 * Puts a failed step's error to the database's or the library's dialog and turns the reply into
 * the two flags Corre reads; once salir_ is set, no later step runs.
 */
#include "vouchers/pasos.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"

namespace vouchers {

bool Pasos::Decide(long numero, const QString& descripcion)
{
    int r = 0;
    if (dialogo_ == Dialogo::BaseDeDatos) {
        adodb::Status st;
        st.Number = numero;
        st.Description = descripcion;
        r = gDB().TratamientoErrores(st, 18, rutina_);
    } else {
        r = platform::lib::FuncionesGenerales::TrataError(numero, descripcion, -1, rutina_);
    }
    reintenta_ = r == 4;
    if (r == 4 || r == 5)
        return true;
    salir_ = true;
    return false;
}

}  // namespace vouchers
