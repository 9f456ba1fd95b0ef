// The demo hotel opened as the main database object, for the numbering and
// accounting tests.
#pragma once

#include "startup/startup_fixture.h"

namespace numeraciontest {

class BaseDemo : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    // A fresh demo database for the next case of a table.
    void Reinicia()
    {
        instalado.reset();
        SetUp();
    }
};

inline std::string NombreMotor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

}  // namespace numeraciontest
