// The demo hotel printing through the report engine, as a station without a
// fiscal printer does: the program's report forms in a program folder of
// the test's own (no report file configured), every voucher type that the
// demo sends to the fiscal printer sent to the reports, amounts in the
// Argentine layout. The test's CMake target defines RECEPCION_FORMULARIOS
// (the forms' source folder).
#pragma once

#include "startup/startup_fixture.h"

#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "printing/instalaimpresion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace printingtest {

class ImpresionConDemo : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        localePrevio = platform::lib::Regional::Locale();
        platform::lib::Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        platform::report::ReiniciaMotorReportes();
        platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
        for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
        printing::InstalaImpresion();
        // Printed through the report engine, not the fiscal or kitchen printers.
        Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Impresora' WHERE DESTINODEFAULT LIKE 'Co%'");
        Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = NULL");
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        platform::lib::Regional::EstableceLocale(localePrevio);
        startuptest::BaseConFixture::TearDown();
    }
    QTemporaryDir programa;
    QLocale localePrevio;
};

}  // namespace printingtest
