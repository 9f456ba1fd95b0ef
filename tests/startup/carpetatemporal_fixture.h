// A private temporary folder of the station for each test.
#pragma once

#include "platform/lib/estacion.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace startuptest {

class ConCarpetaTemporal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporal_.isValid());
        platform::lib::Estacion::EstableceCarpetaTemporal(temporal_.path());
    }
    void TearDown() override { platform::lib::Estacion::EstableceCarpetaTemporal(QString()); }

    QTemporaryDir temporal_;
};

}  // namespace startuptest
