// A room account on the tab when the station reaches, after a failover, an
// asynchronous standby promoted without its last saves: once the operator
// has read what the new server lacks, the tab shows the account as that
// server has it (without the lost line), or none at all when the server
// lacks the account itself, with a word; F8 then makes nothing again of
// what the operator was told is lost.
#include <cstdio>
#undef EOF
#include "app/cuenta/cuenta_fixture.h"
#include "app/ventana/servidorpropio.h"

#include "account/instalacuenta.h"
#include "controlwindow/contrato.h"
#include "database/db_dll.h"
#include "platform/sql/reconexion.h"
#include "vouchers/columnas.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace platform::ui;

namespace {

using servidorpropio::Script;


class CuentaPerdida : public cuentatest::CuentaFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        if (GetParam() != "postgres")
            GTEST_SKIP() << "a pair of PostgreSQL servers of the test's own";
        cuentatest::CuentaFixture::SetUp();
    }
    void TearDown() override
    {
        if (!primario_.isEmpty()) {
            cuentatest::CuentaFixture::TearDown();
            Script({QStringLiteral("stop"), primario_});
            Script({QStringLiteral("stop"), standby_});
            return;
        }
        cuentatest::CuentaFixture::TearDown();
    }

    // The test's database copied onto a primary with an asynchronous
    // standby, and the station's connection opened again on the two.
    void Pareja()
    {
        ASSERT_TRUE(carpeta_.isValid());
        QFile::setPermissions(carpeta_.path(), QFileDevice::Permissions(0x7777));
        primario_ = carpeta_.path() + QStringLiteral("/primario%1").arg(++parejas_);
        const QString p1 = Script({QStringLiteral("primary"), primario_, QStringLiteral("async")});
        ASSERT_FALSE(p1.isEmpty());
        ASSERT_TRUE(servidorpropio::CopiaBase(texto, p1));
        standby_ = carpeta_.path() + QStringLiteral("/standby%1").arg(parejas_);
        puertoStandby_ = Script({QStringLiteral("standby"), standby_, primario_});
        ASSERT_FALSE(puertoStandby_.isEmpty());
        const QString pareja =
            servidorpropio::EnServidor(texto, QStringLiteral("pg:127.0.0.1:%1,127.0.0.1:%2").arg(p1, puertoStandby_));
        LiberaDB();
        DB_Dll& db = gDB();
        db.FinPrograma = [] {};
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, pareja, false, false);
        ASSERT_TRUE(db.gOpenFlag) << pareja.toStdString();
    }
    // What the primary stored so far reaches the standby, which then
    // receives nothing more.
    void CortaElStandby()
    {
        for (int i = 0; i < 100; ++i) {
            if (servidorpropio::Valor(gDB(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_replication WHERE replay_lsn >= "
                                            "pg_current_wal_lsn()"))
                == "1")
                break;
            QThread::msleep(100);
        }
        Script({QStringLiteral("unstream"), standby_});
    }

    QTemporaryDir carpeta_{QStringLiteral("/tmp/cuentaperdida-XXXXXX")};
    QString primario_, standby_, puertoStandby_;
    int parejas_ = 0;
};

TEST_P(CuentaPerdida, LaPestanaMuestraLoQueTieneElServidorTrasElAviso)
{
    const struct {
        const char* nombre;
        bool cuentaPerdida;  // the standby lacks the account itself; else only a line added later
    } casos[] = {{"la cuenta entera", true}, {"una línea", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!primario_.isEmpty()) {
            Script({QStringLiteral("stop"), primario_});
            Script({QStringLiteral("stop"), standby_});
        }
        Pareja();
        if (HasFatalFailure())
            return;
        auto& w = AbreTodo();
        if (c.cuentaPerdida)
            CortaElStandby();
        // Free room 106 opened from the board: its account is stored with
        // its lodging line.
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M6"));
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        const QString comanda = w.txtfields().Caja("COMANDA")->text().trimmed();
        ASSERT_FALSE(comanda.isEmpty());
        ASSERT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE COMANDA = " + comanda), "1");
        if (!c.cuentaPerdida)
            CortaElStandby();
        // A menu typed under the lodging, stored at once.
        auto& g = *account::TabCuentaDe(w)->grilla;
        if (g.Rows() < 3)
            g.SetRows(3);
        g.MueveA(2, 0);
        Teclea(w, "res001");
        Teclea(w, "1");
        QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
        QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
        ASSERT_EQ(g.TextMatrix(2, vouchers::ColArt::Codigo).trimmed().toUpper(), QStringLiteral("RES001"));
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

        // The primary's machine lost, its standby promoted; the idle
        // station's beat opens its session there and tells what it lacks.
        op.Responde(vbOK, QStringLiteral("habitación 106"));
        if (c.cuentaPerdida)
            op.Responde(vbOK, QStringLiteral("La cuenta de la habitación 106 no está en el servidor que tomó el lugar"));
        Script({QStringLiteral("halt"), primario_});
        Script({QStringLiteral("promote"), standby_});
        adodb::SesionMantenida r = adodb::SesionMantenida::Intacta;
        for (int latido = 0; latido < 3 && r == adodb::SesionMantenida::Intacta; ++latido)
            r = adodb::MantieneSesion(gDB().gCnn, 2);
        ASSERT_EQ(r, adodb::SesionMantenida::Reabierta);
        ASSERT_EQ(servidorpropio::Valor(gDB(), QStringLiteral("SELECT inet_server_port()")), puertoStandby_.toStdString());
        for (int i = 0; i < 20 && op.Pendientes() > 0; ++i)
            QTest::qWait(50);
        QTest::qWait(50);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);

        // The tab shows what the server has.
        const QString enTab = w.txtfields().Caja("COMANDA")->text().trimmed();
        if (c.cuentaPerdida) {
            EXPECT_NE(enTab, comanda);
        } else {
            EXPECT_EQ(enTab, comanda);
            EXPECT_TRUE(g.TextMatrix(2, vouchers::ColArt::Codigo).trimmed().isEmpty())
                << g.TextMatrix(2, vouchers::ColArt::Codigo).toStdString();
        }
        // F8 makes nothing again of the lost account.
        const QString cuentas = Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDHABITACION = '   6'");
        if (c.cuentaPerdida) {
            EXPECT_EQ(cuentas, "0");
        } else {
            op.Ventana([](QObject*) { return 0; }, "FrmMvVentasTotales");
            int f8 = vbKeyF8;
            w.Form_KeyDown(f8);
            EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDARTICULO = 'RES001' AND "
                           "IDCOMPROBANTE = '9999" + comanda.rightJustified(8, '0') + "X'"),
                      "0");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, CuentaPerdida, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
