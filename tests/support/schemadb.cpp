// Fresh databases with the suite's schema (and optionally the demo hotel).
#include "schema/esquema.h"  // first: it clears the C library's EOF macro
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace testsupport {

QString FreshSchemaDatabase(const std::string& engine, bool demo) {
    const QString texto = FreshDatabase(engine);
    adodb::Connection cn;
    if (auto st = cn.Open(texto); !st) {
        ADD_FAILURE() << "open " << texto.toStdString() << ": " << st.Description.toStdString();
        return texto;
    }
    if (auto st = schema::Crear(cn); !st) {
        ADD_FAILURE() << "schema on " << engine << ": " << st.Description.toStdString();
        return texto;
    }
    if (demo) {
        if (auto st = schema::CargarDemo(cn); !st)
            ADD_FAILURE() << "demo rows on " << engine << ": " << st.Description.toStdString();
    }
    cn.Close();
    return texto;
}

}  // namespace testsupport
