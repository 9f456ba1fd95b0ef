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
#include "support/testdb.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace cons3test {

class Cons3Fixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        startup::ReiniciaContexto();
        lookup::LiberaCons3();
        LiberaDB();
        platform::lib::Estacion::EstableceCarpetaDatos(datos.path());
        platform::lib::Estacion::EstableceCarpetaTemporal(temporal.path());
        const QString texto = testsupport::FreshSchemaDatabase(GetParam(), true);
        instalado = std::make_unique<platform::ui::OperadorInstalado>(op);
        DB_Dll& db = gDB();
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(db.gOpenFlag) << texto.toStdString();
        ruta = datos.filePath(QStringLiteral("consultas.qvx"));
        startup::ctx().consultas.gUsarMascarasConsultas = true;
        startup::ctx().consultas.gRutaMascaraConsultas = ruta;
    }
    void TearDown() override
    {
        lookup::LiberaCons3();
        LiberaDB();
        instalado.reset();
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    void Ejecuta(const QString& sql)
    {
        const adodb::Status st = gDB().gCnn.Execute(sql);
        ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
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

    QTemporaryDir datos, temporal;
    QString ruta;
    platform::ui::OperadorGuionado op;
    std::unique_ptr<platform::ui::OperadorInstalado> instalado;
};

inline std::string Motor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

}  // namespace cons3test
