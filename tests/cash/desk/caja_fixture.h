// The demo hotel opened as the main database object, register 1 and the
// user "admin" as the working context, and a scripted operator: the fixture
// of the manual cash movements and of the cash report.
#pragma once

#include "startup/startup_fixture.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"

#include <QStringList>

namespace cashtest {

class CajaFixture : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        if (HasFatalFailure())
            return;
        gDB().gUsuario = QStringLiteral("admin");
        auto& c = startup::ctx();
        c.gIdCaja = QStringLiteral("1");
        c.gUNegocio = QStringLiteral("   1");
        c.gUsuarioLogeado = QStringLiteral("admin");
        c.gCantidadDecimales = QStringLiteral("2");
        c.gFechaOperativa = QStringLiteral("12/12/2026");
    }
    void TearDown() override
    {
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }
    using startuptest::BaseConFixture::Ejecuta;
    void Ejecuta(const char* sql) { Ejecuta(QString::fromUtf8(sql)); }
    void Cfg(const QString& clave, const QString& valor)
    {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '" + valor
                + "', 'DATOS', 0)");
    }
    // Every row of a query, its columns joined by "|": texts trimmed, numbers
    // in their plain form, Null as "<null>".
    QStringList Filas(const QString& sql)
    {
        using platform::lib::FuncionesGenerales;
        QStringList filas;
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &gDB().gCnn);
        if (!st.ok())
            return {QStringLiteral("<error> ") + st.Description};
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList c;
            for (long i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Value(i);
                QString t = FuncionesGenerales::ValorTexto(v).trimmed();
                if (v.isNull())
                    t = QStringLiteral("<null>");
                else if (v.typeId() != QMetaType::QString && FuncionesGenerales::EsNumerico(t))
                    t = FuncionesGenerales::TextoAImporte(t).TextoPlano();
                c << t;
            }
            filas << c.join(QLatin1Char('|'));
        }
        return filas;
    }
    QString Mensajes() const
    {
        QStringList m;
        for (const auto& p : op.Preguntas())
            m << p.titulo + ": " + p.texto;
        return m.join(" | ");
    }
};

}  // namespace cashtest
