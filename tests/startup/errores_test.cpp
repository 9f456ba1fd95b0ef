/*
 * Checks how ModGlobal::GTratamientoErrores puts an error to the operator, writes it to JQERR.LOG
 * and hands back the operator's answer. The fixture sets the station's data folder to a temporary
 * directory for each test, while a scripted operator supplies the replies and keeps the questions
 * for the assertions.
 */
#include "startup/modglobal.h"

#include "platform/lib/funcionessistema.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::ui;

class ErrorCompartido : public ::testing::Test {
protected:
    void SetUp() override { platform::lib::Estacion::EstableceCarpetaDatos(dir.path()); }
    void TearDown() override { platform::lib::Estacion::EstableceCarpetaDatos(QString()); }
    QByteArray Log()
    {
        // A log that cannot be opened yields a marker text, so a missing file and an empty one
        // never compare equal.
        QFile f(ModGlobal::CarpetaLogErrores() + "JQERR.LOG");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }
    QTemporaryDir dir;
    OperadorGuionado op;
};

TEST_F(ErrorCompartido, MuestraRegistraYDevuelveLaRespuesta)
{
    OperadorInstalado instalado(op);
    op.Responde(vbIgnore, "Ha ocurrido el Siguiente Error (3704) no abre");
    // The description goes in padded with blanks, yet both the question and the log line carry it
    // trimmed.
    EXPECT_EQ(ModGlobal::GTratamientoErrores({3704, "  no abre  ", "ModGlobal"}, 18, "Cfg"), vbIgnore);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "ModGlobal - Cfg Aviso al operador!!! - 2 ");
    EXPECT_EQ(op.Preguntas()[0].botones, 18);
    const QString linea = QString::fromUtf8(Log());
    EXPECT_TRUE(linea.endsWith(" Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3704) no abre Respondió : Ignorar\r\n"))
        << linea.toStdString();

    op.Responde(vbOK);
    EXPECT_EQ(ModGlobal::GTratamientoErrores({5, "x"}, vbOKOnly), vbOK);
    EXPECT_EQ(op.Preguntas()[1].titulo, " Aviso al operador!!! - 2 ");
    EXPECT_TRUE(QString::fromUtf8(Log()).endsWith(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) x Respondió : \r\n"));
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

TEST_F(ErrorCompartido, NumeroCeroNoPreguntaYDejaElLogVacio)
{
    OperadorInstalado instalado(op);
    EXPECT_EQ(ModGlobal::GTratamientoErrores({0, "nada"}), 0);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    // An empty array, not the marker: the file exists but holds nothing.
    EXPECT_EQ(Log(), QByteArray());
}
