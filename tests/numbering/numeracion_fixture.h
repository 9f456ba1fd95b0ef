// The demo hotel opened as the main database object, for the numbering and
// accounting tests.
#pragma once

#include "startup/startup_fixture.h"

namespace numeraciontest {

class BaseDemo : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    // Sets (or with a null value removes) a configuration key.
    void PoneCfg(const QString& clave, const char* valor)
    {
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + clave + '\'');
        if (valor)
            Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('")
                    + clave + QStringLiteral("', '") + QString::fromUtf8(valor).replace('\'', "''")
                    + QStringLiteral("', 'DATOS', 0)"));
    }
    // A fresh demo database for the next case of a table.
    void Reinicia()
    {
        instalado.reset();
        SetUp();
    }
};

inline std::string NombreMotor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

}  // namespace numeraciontest
