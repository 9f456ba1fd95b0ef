// The copy a station starts of itself (its memory limit reached) goes on
// with the operating date the copy before it worked on, as the program's own
// start-up assembles it: the program runs as a process of its own, started
// as the restart starts it (its command line with the restart's marker and
// without the password, the password and the day in its environment).
#include "controlwindow/control_fixture.h"

#include "app/ventana/programahijo.h"
#include "database/apoyo.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"
#include "support/relevo.h"

#include <csignal>

namespace {

class ReinicioDelPrograma : public controltest::ControlFixture {
protected:
    long Cuenta(const QString& tabla, const QString& donde)
    {
        return Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + donde).toLong();
    }
};

// The window of operating dates ends on 17/03/2026, a day register 2 worked
// on and closed (closed for register 1 too, which did not open it). Register
// 1 worked on 16/03 (its sheet still open) when it restarted: the new copy
// works on 16/03 without showing the cash opening and keeps that sheet. A
// day of the window the register had not opened yet is taken up with its
// sheet recorded, as the opening records it. A day outside the window is not
// taken up: the opening is shown (and its Escape ends the run, nothing
// recorded). The copies that run on are stopped by SIGTERM.
TEST_P(ReinicioDelPrograma, LaCopiaReiniciadaSigueEnSuDiaSinLaApertura)
{
    struct Caso {
        const char* nombre;
        const char* heredada;  // the day the copy before worked on
        bool hoja;             // register 1's sheet of 16/03 still open
        const char* fecha;     // the day the copy works on (nullptr: the opening is shown)
        const char* hojaDe;    // the day of register 1's only sheet after the start (nullptr: none)
    };
    const Caso casos[] = {
        {"su dia, con el siguiente cerrado", "16/03/2026", true, "16/03/2026", "2026-03-16"},
        {"un dia del rango sin su hoja", "15/03/2026", false, "15/03/2026", "2026-03-15"},
        {"un dia fuera del rango", "18/03/2026", false, nullptr, nullptr},
    };
    Cfg("FECHAOPERDESDE", "2026-03-01 00:00:00");
    Cfg("FECHAOPERHASTA", "2026-03-17 23:59:59");
    const bool servidor = GetParam() == "postgres";
    const apoyo::Partes partes = apoyo::PartesDe(texto);
    const QString linea = "@Server="
        + (servidor ? QStringLiteral("pg:127.0.0.1:%1").arg(testsupport::PuertoServidorPg(texto))
                    : QStringLiteral("SQLITE"))
        + "; @DbName=" + partes.base + "; @Usuario=" + (servidor ? partes.usuario : QStringLiteral("admin"))
        + "; @Password=" + (servidor ? partes.clave : QStringLiteral("demo")) + "; @Caja=1;";
    const ModGlobal::Reinicio reinicio = ModGlobal::ArmaReinicio(linea, servidor ? partes.clave : QStringLiteral("demo"));
    const QString cajaUno = QStringLiteral("IDCAJA = '   1'");

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("DELETE FROM V_MV_CIERRECAJA WHERE " + cajaUno + " OR IDCIERRE = 9001");
        Ejecuta("DELETE FROM V_MV_COMANDACAB WHERE FECHA >= '2026-03-01 00:00:00' AND FECHA < '2026-03-20 00:00:00'");
        Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA, FECHACIERRE) VALUES "
                "(9001, '2026-03-17 00:00:00', '   2', '2026-03-17 22:00:00')");
        Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES "
                "('2026-03-17 00:00:00', 1, 'PEDRO', '2026-03-17 22:00:00')");
        if (c.hoja)
            Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES "
                    "(9002, '2026-03-16 00:00:00', '   1')");

        QProcessEnvironment env;
        env.insert(ModGlobal::VariableClaveReinicio(), reinicio.Password);
        env.insert(ModGlobal::VariableFechaReinicio(), c.heredada);
        // With a day taken up, the station runs on with its operator away.
        programatest::ProgramaHijo programa;
        ASSERT_TRUE(programa.Arranca(
            (c.fecha ? QStringList{"--abre", "--"} : QStringList{"--"}) + QStringList{reinicio.LineaComando}, env));
        QProcess& hija = programa.proceso;
        QString& salida = programa.salida;
        const auto relato = [&] { return programa.Relato(); };
        const QString apertura = QStringLiteral("Ventana\tFrmAperturaCaja");
        if (c.fecha) {
            // Up and working, its question on the screen: then stopped.
            const bool arriba = programa.Lee([&] { return salida.contains(QStringLiteral("¿Graba los cambios?")); });
            EXPECT_FALSE(salida.contains(apertura)) << relato();
            ASSERT_TRUE(arriba) << relato();
            QString dia;
            for (const QString& l : salida.split('\n'))
                if (l.startsWith("FECHA\t"))
                    dia = l.section('\t', 1).trimmed();
            EXPECT_EQ(dia, c.fecha) << relato();
            ASSERT_EQ(::kill(static_cast<pid_t>(hija.processId()), SIGTERM), 0);
        }
        ASSERT_TRUE(hija.waitForFinished(120000)) << relato();
        salida += QString::fromUtf8(hija.readAllStandardOutput());
        EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << relato();
        EXPECT_EQ(hija.exitCode(), 0) << relato();
        EXPECT_EQ(salida.contains(apertura), c.fecha == nullptr) << relato();
        EXPECT_EQ(salida.contains(QStringLiteral("LISTA\t")), c.fecha != nullptr) << relato();

        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", cajaUno), c.hojaDe ? 1 : 0);
        if (c.hojaDe) {
            EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", cajaUno + " AND FECHAOPERATIVA = '" + c.hojaDe
                                                    + " 00:00:00' AND FECHACIERRE IS NULL"),
                      1);
        }
        if (c.hoja) {
            EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", cajaUno + " AND IDCIERRE = 9002"), 1);
        }
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "FECHAOPERATIVA > '2026-03-17 00:00:00' AND FECHAOPERATIVA < "
                                            "'2026-03-20 00:00:00'"),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ReinicioDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
