// SQL Server's all-or-nothing texts: the session turns XACT_ABORT on for
// them and off for the ordinary texts after them, by a SET at the head of
// the text sent, stated again whenever the session's setting is not known.
// (No SQL Server runs here: the texts the backend sends are what is tested.)
#include "platform/sql/odbcsesion.h"

#include <gtest/gtest.h>

using namespace adodb;

namespace {

TEST(OdbcSesion, TheConnectLeavesAFailedStatementItsTransaction)
{
    const QString sesion = SesionSqlServer();
    EXPECT_TRUE(sesion.contains(QLatin1String("SET XACT_ABORT OFF"))) << sesion.toStdString();
    EXPECT_TRUE(sesion.contains(QLatin1String("SET DATEFORMAT ymd"))) << sesion.toStdString();
}

TEST(OdbcSesion, AnAllOrNothingTextRunsWithXactAbortOn)
{
    const QString on = QStringLiteral("SET XACT_ABORT ON\r\n"), off = QStringLiteral("SET XACT_ABORT OFF\r\n");
    const QString texto = QStringLiteral("BEGIN TRANSACTION INSERT INTO P VALUES (1) COMMIT TRANSACTION");
    struct Paso {
        bool todoONada;
        bool ok;  // how the text sent fared
        QString cabeza;
    };
    const Paso pasos[] = {
        {false, true, {}},   // the connect's setting stands
        {true, true, on},    // all or nothing: on
        {true, false, {}},   // still on (the failure leaves the setting unknown)
        {true, true, on},    // stated again
        {false, true, off},  // an ordinary text after it: off
        {false, false, {}},
        {false, true, off},
        {false, true, {}},
    };
    AbortoDeTransaccion aborto;
    aborto.Conocido(false);
    int n = 0;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(aborto.Texto(texto, p.todoONada), p.cabeza + texto);
        aborto.Resultado(p.ok);
    }
    // A session whose setting was never answered states it first.
    AbortoDeTransaccion nueva;
    EXPECT_EQ(nueva.Texto(texto, false), off + texto);
}

}  // namespace
