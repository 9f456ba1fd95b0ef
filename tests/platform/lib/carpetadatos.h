// A fresh data folder for one test.
#pragma once

#include "platform/lib/estacion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CarpetaDatosPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        platform::lib::Estacion::EstableceCarpetaDatos(dir_.path());
        platform::lib::Estacion::EstableceCarpetaPrograma(dir_.path() + "/programa");
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
    }
    QString Ruta(const QString& nombre) const { return dir_.path() + "/" + nombre; }
    void Escribe(const QString& nombre, const QByteArray& datos) const
    {
        QFile f(Ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    QByteArray Lee(const QString& nombre) const
    {
        QFile f(Ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};
