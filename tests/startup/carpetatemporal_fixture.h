// A private temporary folder and a data folder of the station for each test.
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
        ASSERT_TRUE(datos_.isValid());
        platform::lib::Estacion::EstableceCarpetaTemporal(temporal_.path());
        platform::lib::Estacion::EstableceCarpetaDatos(datos_.path());
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
    }

    QTemporaryDir temporal_;
    QTemporaryDir datos_;
};

}  // namespace startuptest
