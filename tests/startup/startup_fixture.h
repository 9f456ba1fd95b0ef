// A fresh schema database (optionally with the demo hotel) opened as the main
// database object, a scripted operator and private folders for each test.
#pragma once

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "support/demodehoy.h"
#include "support/testdb.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace startuptest {

// The suite's command line that opens the test database: server and
// database of the connection text, a user and a password.
inline QStringList Argumentos(const QString& texto, const QString& extra = QString())
{
    QString servidor, base, usuario = "ADMIN", clave;
    for (const QString& parte : texto.split(';', Qt::SkipEmptyParts)) {
        const QString clave_ = parte.section('=', 0, 0).trimmed().toLower();
        const QString valor = parte.section('=', 1).trimmed();
        if (clave_ == "server")
            servidor = valor;
        else if (clave_ == "database")
            base = valor;
        else if ((clave_ == "uid" || clave_ == "user id") && !valor.isEmpty())
            usuario = valor;
        else if (clave_ == "pwd" || clave_ == "password")
            clave = valor;
    }
    QStringList a{"@Server=" + servidor + ";", "@DbName=" + base + ";", "@Usuario=" + usuario + ";",
                  "@Password=" + clave + ";"};
    if (!extra.isEmpty())
        a << extra;
    return a;
}

class BaseConFixture : public ::testing::TestWithParam<std::string> {
protected:
    // With the demo hotel's rows, or the bare schema.
    virtual bool ConDemo() const { return false; }
    // The demo dated on today (see testsupport::FreshDemoDatabaseOfToday),
    // not on its own day: for tests of what the program dates by the clock.
    virtual bool DemoDeHoy() const { return false; }

    void SetUp() override
    {
        startup::ReiniciaContexto();
        LiberaDB();
        platform::lib::Estacion::EstableceCarpetaDatos(datos.path());
        platform::lib::Estacion::EstableceCarpetaTemporal(temporal.path());
        texto = DemoDeHoy() ? testsupport::FreshDemoDatabaseOfToday(GetParam(), &diaDemo)
                            : testsupport::FreshSchemaDatabase(GetParam(), ConDemo());
        instalado = std::make_unique<platform::ui::OperadorInstalado>(op);
        DB_Dll& db = gDB();
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(db.gOpenFlag) << texto.toStdString();
    }
    void TearDown() override
    {
        LiberaDB();
        instalado.reset();
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }

    // Runs a statement of the test's own on the main connection.
    void Ejecuta(const QString& sql)
    {
        const adodb::Status st = gDB().gCnn.Execute(sql);
        ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
    }
    // The first column of the first row, as text ("<sin filas>" without rows).
    QString Valor(const QString& sql)
    {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &gDB().gCnn);
        if (!st.ok())
            return QStringLiteral("<error> ") + st.Description;
        if (rs.EOF())
            return QStringLiteral("<sin filas>");
        return rs.Value(0L).isNull() ? QStringLiteral("<null>") : rs.Value(0L).toString();
    }
    long Cuenta(const QString& tabla) { return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toLong(); }
    // A single user of this system with its password stored as the suite
    // stores it (replacing a row of the same name); an empty caja is NULL.
    // Written on a connection of its own, so the main object may be closed.
    void UsuarioDelSistema(const QString& nombre, const QString& clave, const QString& caja = QString())
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        for (const QString& sql :
             {QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(nombre),
              QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Password, IdCaja) "
                             "VALUES ('%1', 'CN000PR', 0, '%2', %3)")
                  .arg(nombre, platform::lib::FuncionesGenerales::Encripta(clave),
                       caja.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + caja + QLatin1Char('\''))}) {
            const adodb::Status st = cn.Execute(sql);
            ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
        }
    }

    QTemporaryDir datos, temporal;
    QString texto;
    QDate diaDemo;  // the day the demo is dated on, with DemoDeHoy()
    platform::ui::OperadorGuionado op;
    std::unique_ptr<platform::ui::OperadorInstalado> instalado;
};

}  // namespace startuptest
