// A fresh schema database as the main database object, the station's
// regional form set to es_AR (decimal comma) with two configured decimals,
// and helpers to write configuration keys and voucher types.
#pragma once

#include "startup/startup_fixture.h"

#include "platform/lib/importe.h"
#include "startup/contexto.h"

#include <QLocale>

namespace voucherstest {

class BaseVouchers : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        previo_ = platform::lib::Regional::Locale();
        platform::lib::Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
        platform::lib::Regional::EstableceDigitosMoneda(2);
        startup::ctx().gCantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override
    {
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        platform::lib::Regional::EstableceLocale(previo_);
        BaseConFixture::TearDown();
    }

    // Writes (or replaces) a configuration key.
    void Clave(const QString& clave, const QString& valor)
    {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '"
                + valor + "', 'DATOS', 0)");
    }
    // A voucher type with its system.
    void TipoCpte(const QString& codigo, const QString& sistema)
    {
        Ejecuta("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, SISTEMA) VALUES ('" + codigo + "', 'Tipo " + codigo
                + "', '" + sistema + "')");
    }

private:
    QLocale previo_;
};

// An amount written in the plain form ("0.125").
inline platform::lib::Importe I(const char* texto)
{
    return *platform::lib::Importe::Lee(QString::fromLatin1(texto), QLocale::c());
}

inline std::string NombreMotor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

}  // namespace voucherstest
