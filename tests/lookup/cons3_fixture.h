// The demo hotel's database opened as the main database object on each
// engine, a scripted operator, private folders, and a definitions file
// written by the test.
#pragma once

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "lookup/clscons3.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "startup/startup_fixture.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace cons3test {

class Cons3Fixture : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        lookup::LiberaCons3();
        startuptest::BaseConFixture::SetUp();
        if (HasFatalFailure())
            return;
        ruta = datos.filePath(QStringLiteral("consultas.qvx"));
        startup::ctx().consultas.gUsarMascarasConsultas = true;
        startup::ctx().consultas.gRutaMascaraConsultas = ruta;
    }
    void TearDown() override
    {
        lookup::LiberaCons3();
        startuptest::BaseConFixture::TearDown();
    }
    // Appends a definition record (the key as given, so padding can be tested).
    void Mascara(const QByteArray& tabla, const QString& campos, const QString& condicion = QString())
    {
        const platform::lib::FormatoRegistro f({100, 100, 500, 500}, true);
        platform::lib::ArchivoRegistros a(ruta, f.Largo());
        QByteArray r = f.Arma({QStringLiteral("T"), QString(), campos, condicion});
        r.replace(100, tabla.size(), tabla);
        ASSERT_TRUE(a.EscribeBytes(a.CantidadRegistros() + 1, r));
    }

    QString ruta;
};

inline std::string Motor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

}  // namespace cons3test
