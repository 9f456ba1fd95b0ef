// Test support of the database object: a fresh database on each engine,
// opened through OpenServerADODB from its server, database, user and
// password.
#pragma once

#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "support/testdb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace apoyo {

struct Partes {
    QString servidor, base, usuario, clave;
};

// Server, database, user and password of an ADO connection text.
inline Partes PartesDe(const QString& texto)
{
    Partes p;
    for (const QString& par : texto.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString clave = par.left(igual).trimmed().toLower();
        const QString valor = par.mid(igual + 1).trimmed();
        if (clave == "server" || clave == "data source")
            p.servidor = valor;
        else if (clave == "database" || clave == "initial catalog")
            p.base = valor;
        else if (clave == "uid" || clave == "user id" || clave == "user")
            p.usuario = valor;
        else if (clave == "pwd" || clave == "password")
            p.clave = valor;
    }
    return p;
}

// Every test runs on a fresh database of its engine, with its own data
// folder and a scripted operator.
class ConMotor : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(datos.isValid());
        platform::lib::Estacion::EstableceCarpetaDatos(datos.path());
        platform::lib::Estacion::EstableceCarpetaTemporal(datos.path());
        LiberaDB();
        DB_Dll::gConfidencialidad = false;
        texto = testsupport::FreshDatabase(GetParam());
        partes = PartesDe(texto);
    }
    void TearDown() override
    {
        LiberaDB();
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
    }
    // Opens the main object on the fresh database (no dialog, no messages).
    DB_Dll& Abre(bool validaAdmin = false)
    {
        DB_Dll& db = gDB();
        db.gServidor = partes.servidor;
        db.gDBName = partes.base;
        db.gUsuario = partes.usuario;
        db.gUserPassWord = partes.clave;
        db.OpenServerADODB(false, adodb::adUseClient, QString(), validaAdmin, false);
        EXPECT_TRUE(db.gOpenFlag) << texto.toStdString();
        return db;
    }
    void Ejecuta(const QString& sql)
    {
        QString s = sql;
        gDB().EjecutaConsultaSQL(s);
        ASSERT_EQ(gDB().gCnn.errors().Count(), 0)
            << sql.toStdString() << ": " << gDB().gCnn.errors().Item(0).Description.toStdString();
    }
    QString LeeArchivo(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir datos;
    QString texto;
    Partes partes;
    platform::ui::OperadorGuionado op;
    platform::ui::OperadorInstalado instalado{op};
};

inline std::string NombreMotor(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

}  // namespace apoyo
