// A station that stops through its window's exit ("Salir") lets its fiscal
// claims go at once, before its connection closes: its lease's row is
// removed and another station finds its claim free, without waiting for the
// lease to lapse (on a database file, its lock file is let go).
#include "controlwindow/control_fixture.h"

#include "app/ventana/programa.h"
#include "generation/arriendoestacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"

using controlwindow::FrmCrtolHotel;

namespace {

class SalidaDelPrograma : public controltest::ControlFixture {};

TEST_P(SalidaDelPrograma, LaSalidaSueltaLosReclamosDeLaEstacion)
{
    ventana.reset(programatest::CreaVentanaDelPrograma());
    ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    const QString estacion = generation::EstacionFiscal(gDB());
    DB_Dll otra;
    otra.FinPrograma = [] {};
    otra.gUsuario = QStringLiteral("ADMIN");
    otra.gDBName = QStringLiteral("EMPRESA");
    otra.OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(otra.gOpenFlag);
    const auto arriendos = [&] {
        adodb::Recordset rs;
        if (!rs.Open("SELECT COUNT(*) FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion + "'", &otra.gCnn)
                 .ok())
            return QStringLiteral("<error>");
        return rs.Value(0L).toString();
    };
    // While it runs its claim is its own, and on a server its lease is kept.
    const bool servidor = GetParam() == "postgres";
    EXPECT_EQ(arriendos(), servidor ? "1" : "0");
    EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));

    ventana->Ejecuta(controlwindow::Comando::Salir);
    ASSERT_TRUE(ventana->Descargada());
    EXPECT_EQ(arriendos(), "0");
    EXPECT_TRUE(generation::ReclamoLibre(otra, estacion));
}

INSTANTIATE_TEST_SUITE_P(Motores, SalidaDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
