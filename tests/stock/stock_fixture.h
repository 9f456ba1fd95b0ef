// The demo hotel opened as the main database object on each engine, with a
// scripted operator (the start-up fixture).
#pragma once

#include "startup/startup_fixture.h"

namespace stocktest {

class StockFixture : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
};

inline std::string NombreMotor(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace stocktest
