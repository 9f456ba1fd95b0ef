// Change counts and the opening record of the accepted date.
#include "apertura_fixture.h"

#include "support/estacionrelevada.h"
#include "support/operadordelegado.h"

#include "numbering/fechaoperativa.h"

#include <QThread>
#include <atomic>
#include <barrier>
#include <thread>

using cash::AperturaCaja;
using cashtest::AperturaFixture;
using namespace platform::ui;
using platform::lib::Importe;

class Apertura : public AperturaFixture {
protected:
    // The eleven default denominations and the remembered counts 0..2.
    void Billetes()
    {
        ASSERT_TRUE(AperturaCaja().DatosObligatorios());
        Cfg("Cantidad_0", "2");   // 2 x 100
        Cfg("Cantidad_1", "1");   // 1 x 50
        Cfg("Cantidad_8", "4");   // 4 x 0.25
        for (int i : {2, 4, 5, 6, 7, 9, 10, 11})
            Cfg("Cantidad_" + QString::number(i), "0");
        // Box 3 has no key.
    }
    QString Hoja(const QString& columna, const QString& donde)
    {
        return Valor("SELECT " + columna + " FROM V_MV_CIERRECAJA WHERE " + donde);
    }
};

TEST_P(Apertura, PrimeraAperturaConLosValoresDeConfiguracion)
{
    Billetes();
    AperturaCaja apertura;
    apertura.CargarCierreCaja();
    EXPECT_EQ(apertura.CuentaEfectivo, "111010001");
    EXPECT_EQ(apertura.TextoCuenta, "111010001 Caja en pesos");
    EXPECT_EQ(apertura.Cantidades[3], " ");
    EXPECT_TRUE(apertura.Denominaciones[11].isEmpty());
    EXPECT_EQ(apertura.Totaliza(), Importe(251));
    EXPECT_EQ(apertura.TextoTotal, Importe(251).Texto(2, false));
    EXPECT_TRUE(apertura.CantidadHabilitada[0]);

    const QDate fecha(2024, 7, 1);
    ASSERT_TRUE(apertura.GrabaCambio(fecha)) << Mensajes().toStdString();
    EXPECT_EQ(apertura.lNroCierre, 1);
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB", "FECHA = '2024-07-01 00:00:00' AND CERRADA IS NULL"), 1);
    EXPECT_EQ(Hoja("IDCAJA", "IDCIERRE = 1"), "   1");
    EXPECT_EQ(Hoja("USUARIO", "IDCIERRE = 1"), "ANA");
    EXPECT_EQ(Hoja("UNEGOCIO", "IDCIERRE = 1"), "   1");
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "FECHAOPERATIVA = '2024-07-01 00:00:00' AND FECHAAPERTURA IS NOT NULL"), 1);
    // Eleven rows; the twelfth box is empty and skipped; box 3 records 0.
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "IDCIERRE = 1 AND CUENTAMONEDA = '111010001' AND COTIZACION = 1"), 11);
    EXPECT_EQ(Valor("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE DENOMINACION = 10").toDouble(), 0.0);
    EXPECT_EQ(Valor("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE DENOMINACION = 0.25").toDouble(), 4.0);
    EXPECT_EQ(Valor("SELECT SUM(CAMBIOINICIAL * DENOMINACION) FROM V_MV_CIERRECAJA00").toDouble(), 251.0);
}

TEST_P(Apertura, SegundoInicioDelMismoDiaTomaLaHojaYNoEscribe)
{
    Billetes();
    const QDate hoy = Ahora().date();
    {
        AperturaCaja primera;
        primera.CargarCierreCaja();
        ASSERT_TRUE(primera.GrabaCambio(hoy));
    }
    Cfg("Cantidad_0", "9");  // the sheet's counts win over the remembered ones
    AperturaCaja segunda;
    segunda.CargarCierreCaja();
    EXPECT_EQ(segunda.Cantidades[0].toDouble(), 2.0);
    EXPECT_FALSE(segunda.CantidadHabilitada[0]);
    EXPECT_EQ(segunda.Totaliza(), Importe(251));
    ASSERT_TRUE(segunda.GrabaCambio(hoy));
    EXPECT_EQ(segunda.lNroCierre, 1);
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 11);
}

TEST_P(Apertura, CambioFinalDelUltimoDiaConMovimientoPasaAlNuevoDia)
{
    Billetes();
    Comprobante("TK", QDate(2024, 7, 1));
    Cerrada(QDate(2024, 7, 1));
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA, FECHACIERRE) VALUES "
            "(7, '2024-07-01 00:00:00', '   1', '2024-07-01 23:00:00')");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CAMBIOINICIAL, CAMBIOFINAL) VALUES "
            "(7, '111010001', 20, 1, 5)");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CAMBIOINICIAL, CAMBIOFINAL) VALUES "
            "(7, '111010001', 0.5, 1, 3)");
    AperturaCaja apertura;
    ASSERT_EQ(apertura.UltimaFecha(), QDate(2024, 7, 2));
    apertura.CargarCierreCaja();
    EXPECT_EQ(apertura.Totaliza(), Importe::DeDouble(101.5));
    EXPECT_FALSE(apertura.CantidadHabilitada[0]);
    ASSERT_TRUE(apertura.GrabaCambio(QDate(2024, 7, 2)));
    EXPECT_EQ(apertura.lNroCierre, 8);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "IDCIERRE = 8"), 2);
    EXPECT_EQ(Valor("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = 8 AND DENOMINACION = 20").toDouble(), 5.0);
}

// The cash account is found the same way by the settings check and by the
// loading of the counts: a code stored with blanks around passes both, and
// the opening is written with its banknotes and change.
TEST_P(Apertura, CuentaConBlancosAlrededorCargaSusDenominaciones)
{
    Ejecuta("UPDATE MA_CUENTAS SET CODIGOOPCIONAL = ' EF '");
    Billetes();
    AperturaCaja apertura;
    apertura.CargarCierreCaja();
    EXPECT_EQ(apertura.CuentaEfectivo, "111010001");
    EXPECT_EQ(apertura.Totaliza(), Importe::DeDouble(251));
    ASSERT_TRUE(apertura.GrabaCambio(QDate(2024, 7, 1)));
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 11);
    EXPECT_EQ(Valor("SELECT CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE DENOMINACION = 100").toDouble(), 2.0);
}

// A failed write leaves nothing behind: the date's row, the header and the
// banknote rows are one transaction.
TEST_P(Apertura, EscrituraFallidaSeDeshaceEntera)
{
    Billetes();
    Ejecuta("DROP TABLE V_MV_CIERRECAJA00");
    AperturaCaja apertura;
    apertura.CargarCierreCaja();
    op.Responde(vbOK);
    EXPECT_FALSE(apertura.Acepta("01/07/2024"));
    EXPECT_FALSE(apertura.Aceptar);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "JQ - Aviso al Usuario");
    EXPECT_EQ(IconoBotones(op.Preguntas()[0].botones), vbCritical);
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// The connection ends at the opening's COMMIT and the server is away for a
// moment. Committed: the opening stands and is taken as done. Not committed:
// the cashier hears that nothing was stored, and nothing of it is, even
// though another station opened the same register on that date meanwhile
// under the sheet number the rolled-back opening gave back.
TEST_P(Apertura, AperturaPerdidaEnElCommitSeDiceComoQuedo)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    Billetes();
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    DB_Dll otra;
    otra.gUsuario = "BETO";
    otra.gDBName = "EMPRESA";
    otra.OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(otra.gOpenFlag);
    const struct {
        bool confirmado;
        QDate fecha;
        long hoja;  // the sheet number the opening takes
    } casos[] = {{true, QDate(2024, 7, 1), 1}, {false, QDate(2024, 7, 2), 2}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.confirmado ? "confirmado" : "sin confirmar");
        AperturaCaja apertura;
        apertura.CargarCierreCaja();
        testsupport::OperadorConSuceso mientras(
            op, "El servidor de la base de datos no responde",
            [&] {
                if (!caso.confirmado) {
                    AperturaCaja suya(otra, cash::DatosCaja{"1", "   1", "BETO"});
                    EXPECT_TRUE(suya.GrabaCambio(caso.fecha));
                    EXPECT_EQ(suya.lNroCierre, caso.hoja);
                }
                relevo.Vuelve();
            },
            true);
        OperadorInstalado instalado(mientras);
        relevo.CortaEnElCommit(caso.confirmado, true);
        if (!caso.confirmado)
            op.Responde(vbOK, "no se grabó nada");
        EXPECT_EQ(apertura.GrabaCambio(caso.fecha), caso.confirmado) << Mensajes().toStdString();
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "FECHAOPERATIVA = " + Lit(caso.fecha)), 1);
        EXPECT_EQ(Valor("SELECT USUARIO FROM V_MV_CIERRECAJA WHERE FECHAOPERATIVA = " + Lit(caso.fecha)),
                  caso.confirmado ? "ANA" : "BETO");
        EXPECT_EQ(apertura.lNroCierre, caso.confirmado ? caso.hoja : 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // The register's day is closed before the next one opens.
        Ejecuta("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = FECHAAPERTURA");
    }
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// The operator reads the 24-hour warning, with no transaction open, while
// another register closes the date. The opening reads the date again under
// its lock: a register without a sheet of the date is refused and records
// nothing; one whose own sheet of the date is still open goes on with it.
TEST_P(Apertura, FechaCerradaMientrasSeLeeElAviso)
{
    Billetes();
    const QDate dia(2024, 9, 2);
    // The last closing, two days ago: the warning shows.
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2001-01-01 00:00:00', 1, 'X', "
            + Lit(Ahora().addDays(-2)) + ")");
    adodb::Connection otra;
    ASSERT_TRUE(otra.Open(texto).ok());
    const struct {
        const char* nombre;
        bool hojaPropia;  // the register opened the date before
    } casos[] = {{"sin hoja de la fecha", false}, {"con su hoja abierta", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Ejecuta("DELETE FROM V_MV_CIERRECAJA00");
        Ejecuta("DELETE FROM V_MV_CIERRECAJA");
        Ejecuta("DELETE FROM V_MV_COMANDACAB WHERE FECHA = " + Lit(dia));
        if (caso.hojaPropia) {
            AperturaCaja previa;
            previa.CargarCierreCaja();
            ASSERT_TRUE(previa.GrabaCambio(dia));
        }
        AperturaCaja apertura;
        apertura.CargarCierreCaja();
        int nivel = -1;
        testsupport::OperadorConSuceso mientras(op, "mas de 24 horas", [&] {
            nivel = static_cast<int>(gDB().gCnn.TransactionLevel());
            EXPECT_TRUE(otra.Execute("DELETE FROM V_MV_COMANDACAB WHERE FECHA = " + Lit(dia)).ok());
            EXPECT_TRUE(otra.Execute("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES (" + Lit(dia)
                                     + ", 1, 'PEDRO', '2024-09-02 21:30:00')")
                            .ok());
        });
        OperadorInstalado instalado(mientras);
        op.Responde(vbOK, "mas de 24 horas");
        if (!caso.hojaPropia)
            op.Responde(vbOK, "La fecha operativa ingresada se encuentra cerrada!!!\n\nDatos de Cierre:\nUsuario: PEDRO\nFecha: "
                              "02/09/2024 21:30:00");
        EXPECT_EQ(apertura.Acepta("02/09/2024"), caso.hojaPropia) << Mensajes().toStdString();
        EXPECT_EQ(nivel, 0) << "a question waited inside a transaction";
        EXPECT_EQ(apertura.CerradaAlGrabar, !caso.hojaPropia);
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), caso.hojaPropia ? 1 : 0);
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), caso.hojaPropia ? 11 : 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
    }
}

TEST_P(Apertura, TotalConFracciones)
{
    AperturaCaja apertura;
    apertura.Denominaciones[0] = Importe::DeDouble(0.25).Texto(2, false);
    apertura.Cantidades[0] = "4";
    apertura.Denominaciones[1] = "100";
    apertura.Cantidades[1] = "";
    EXPECT_EQ(apertura.Totaliza(), Importe(1));
}

INSTANTIATE_TEST_SUITE_P(Motores, Apertura, ::testing::ValuesIn(testsupport::Engines()));

// Two stations open their registers at the same moment, each on its own
// connection: one row per date, distinct sheet numbers, no repeated
// default denominations.
class AperturaSimultanea : public AperturaFixture {};

TEST_P(AperturaSimultanea, DosEstacionesALaVez)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections opening at once: PostgreSQL";
    constexpr int kVueltas = 6;
    std::barrier sincronia(2);
    std::atomic<int> fallas{0};
    auto estacion = [&](const QString& caja) {
        DB_Dll db;
        db.gUsuario = "ANA";
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            ++fallas;
            sincronia.arrive_and_drop();
            return;
        }
        AperturaCaja apertura(db, cash::DatosCaja{caja, "   1", "ANA"});
        sincronia.arrive_and_wait();
        if (!apertura.GrabaDenominacionesPorDefecto("111010001"))
            ++fallas;
        apertura.Denominaciones[0] = "100";
        apertura.Cantidades[0] = "3";
        for (int v = 0; v < kVueltas; ++v) {
            apertura.lNroCierre = 0;
            sincronia.arrive_and_wait();
            if (!apertura.GrabaCambio(QDate(2024, 8, 1).addDays(v)))
                ++fallas;
            // The register's day is closed before the next one opens.
            db.EjecutaConsultaSQL("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = FECHAAPERTURA WHERE IDCIERRE = "
                                  + QString::number(apertura.lNroCierre));
        }
    };
    std::thread a(estacion, QStringLiteral("1"));
    std::thread b(estacion, QStringLiteral("3"));
    a.join();
    b.join();
    EXPECT_EQ(fallas.load(), 0) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 11);
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), kVueltas);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 2 * kVueltas);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT IDCIERRE) FROM V_MV_CIERRECAJA").toInt(), 2 * kVueltas);
    EXPECT_EQ(Valor("SELECT MAX(IDCIERRE) FROM V_MV_CIERRECAJA").toInt(), 2 * kVueltas);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 2 * kVueltas);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 c WHERE NOT EXISTS (SELECT 1 FROM V_MV_CIERRECAJA h WHERE "
                    "h.IDCIERRE = c.IDCIERRE)")
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Motores, AperturaSimultanea, ::testing::ValuesIn(testsupport::Engines()));

// A closing holds the date alone (its lock) and has marked it closed, not
// yet committed, when a register that never opened the date records its
// opening on another connection: the opening waits for the closing, then
// finds the date closed and records nothing.
class AperturaContraCierre : public AperturaFixture {};

TEST_P(AperturaContraCierre, LaAperturaEsperaAlCierreYVeLaFechaCerrada)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections at once: PostgreSQL";
    const QDate dia(2024, 9, 3);
    ASSERT_TRUE(AperturaCaja().DatosObligatorios());
    auto abre = [&](DB_Dll& db, const char* usuario) {
        db.gUsuario = usuario;
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        return db.gOpenFlag;
    };
    // The date's advisory locks of this test's database held shared or
    // asked for (the database's other test processes take their own).
    auto esperando = [this] {
        return Valor("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ShareLock' AND "
                     "CAST(granted AS INT) = 0 AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
            .toInt();
    };
    DB_Dll cierre, estacion;
    ASSERT_TRUE(abre(cierre, "PEDRO"));
    ASSERT_TRUE(abre(estacion, "BETO"));
    ASSERT_TRUE(cierre.gCnn.Execute("BEGIN TRANSACTION").ok());
    ASSERT_TRUE(ast::BloqueaFechaOperativa(cierre, dia));
    ASSERT_TRUE(cierre.gCnn.Execute("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES (" + Lit(dia)
                                    + ", 1, 'PEDRO', '2024-09-03 22:00:00')")
                    .ok());

    op.Responde(vbOK, "La fecha operativa ingresada se encuentra cerrada!!!\n\nDatos de Cierre:\nUsuario: PEDRO\nFecha: "
                      "03/09/2024 22:00:00");
    std::atomic<int> grabada{-1};
    std::thread apertura([&] {
        AperturaCaja suya(estacion, cash::DatosCaja{"3", "   1", "BETO"});
        suya.CargarCierreCaja();
        grabada = suya.GrabaCambio(dia) ? 1 : 0;
    });
    bool espera = false;
    for (int i = 0; i < 2000 && !espera && grabada.load() < 0; ++i) {
        espera = esperando() == 1;
        if (!espera)
            QThread::msleep(5);
    }
    EXPECT_TRUE(espera) << "the opening did not wait for the closing's lock";
    EXPECT_EQ(grabada.load(), -1);
    ASSERT_TRUE(cierre.gCnn.Execute("COMMIT TRANSACTION").ok());
    apertura.join();
    EXPECT_EQ(grabada.load(), 0) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 0);
    EXPECT_EQ(estacion.gCnn.TransactionLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, AperturaContraCierre, ::testing::ValuesIn(testsupport::Engines()));
