// A fresh schema database opened as the main database object, the run's
// values of a cash register, a scripted operator, and the few rows the cash
// opening needs: the cash settings, the cash account "EF" and the voucher
// type of the cash credit.
#pragma once

#include "startup/startup_fixture.h"

#include "cash/desk/aperturacaja.h"
#include "startup/modglobal.h"

#include <QDateTime>

namespace cashtest {

class AperturaFixture : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        if (HasFatalFailure())
            return;
        gDB().gUsuario = QStringLiteral("ANA");
        auto& c = startup::ctx();
        c.gIdCaja = QStringLiteral("1");
        c.gUNegocio = QStringLiteral("   1");
        c.gUsuarioLogeado = QStringLiteral("ANA");
        c.gCantidadDecimales = QStringLiteral("2");

        Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('ANA', 0)");
        Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('JEFE', 1)");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL) VALUES ('111010001', 'Caja en pesos', 'EF')");
        Ejecuta("INSERT INTO V_TA_CPTE (CODIGO, Talonario, DESCRIPCION) VALUES ('CC', 1, 'Credito de caja')");
        Cfg("TPV_CAJADESTINO", "2");
        Cfg("TPV_CUENTADIF", "521010002");
        Cfg("MedioDePagoContado", "EF");
        Cfg("EQU_ZOZ_CreditoCaja", "CC");
        // A window of operating dates wide enough for every date the tests work on.
        Cfg("FECHAOPERDESDE", "2000-01-01 00:00:00");
        Cfg("FECHAOPERHASTA", "2099-12-31 23:59:59");
    }
    void TearDown() override
    {
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }

    using startuptest::BaseConFixture::Ejecuta;
    void Ejecuta(const char* sql) { Ejecuta(QString::fromUtf8(sql)); }
    // Writes a configuration key as stored (an empty value stays empty).
    void Cfg(const QString& clave, const QString& valor)
    {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '" + valor
                + "', 'DATOS', 0)");
    }
    void SinCfg(const QString& clave) { Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'"); }
    long Cuenta(const QString& tabla, const QString& donde = QString())
    {
        return Valor("SELECT COUNT(*) FROM " + tabla + (donde.isEmpty() ? QString() : " WHERE " + donde)).toLong();
    }
    static QString Lit(const QDate& d) { return "'" + d.toString("yyyy-MM-dd") + " 00:00:00'"; }
    static QString Lit(const QDateTime& d) { return "'" + d.toString("yyyy-MM-dd HH:mm:ss") + "'"; }
    // A closed operating date.
    void Cerrada(const QDate& d, const QString& usuario = "PEDRO", const QString& momento = "2024-01-01 10:00:00")
    {
        Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES (" + Lit(d) + ", 1, "
                + (usuario.isNull() ? QString("NULL") : "'" + usuario + "'") + ", '" + momento + "')");
    }
    // A sales voucher of a type on a date.
    void Comprobante(const QString& tc, const QDate& d, int numero = 1)
    {
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA) VALUES ('%1', '%2', 0, %3)")
                    .arg(tc, QString("0001%1A").arg(numero, 8, 10, QChar('0')), Lit(d)));
    }
    QDateTime Ahora() { return ModGlobal::FechaServidor(); }
    // Messages shown, joined for a readable failure.
    QString Mensajes() const
    {
        QStringList m;
        for (const auto& p : op.Preguntas())
            m << p.titulo + ": " + p.texto;
        return m.join(" | ");
    }

};

}  // namespace cashtest
