// A station that stops through its window's exit ("Salir") lets its fiscal
// claims go at once, before its connection closes: its lease's row is
// removed and another station finds its claim free, without waiting for the
// lease to lapse (on a database file, its lock is let go). What the other
// station sees is read as the window unloads, after the station's own
// part of the unload and while its connection is still open: a lock the
// connection's close alone let go is not enough.
#include "controlwindow/control_fixture.h"

#include "app/salidaporsenal.h"
#include "app/ventana/programa.h"
#include "generation/arriendoestacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"

#include "platform/ui/operadorqt.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>

using controlwindow::FrmCrtolHotel;

namespace {

class SalidaDelPrograma : public controltest::ControlFixture {
protected:
    // Another station on the same database.
    void AbreOtra()
    {
        otra.FinPrograma = [] {};
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
    }
    // The rows of the station's lease, as the other station reads them.
    QString Arriendos(const QString& estacion)
    {
        adodb::Recordset rs;
        if (!rs.Open("SELECT COUNT(*) FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion + "'", &otra.gCnn)
                 .ok())
            return QStringLiteral("<error>");
        return rs.Value(0L).toString();
    }

    DB_Dll otra;
};

// Reads, as the window unloads after every subsystem's part, what another
// station sees.
class Testigo final : public controlwindow::ContribucionPestana {
public:
    explicit Testigo(std::function<void()> mira) : mira_(std::move(mira)) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Descarga() override { mira_(); }

private:
    std::function<void()> mira_;
};

TEST_P(SalidaDelPrograma, LaSalidaSueltaLosReclamosDeLaEstacion)
{
    std::function<void()> mira;
    ventana.reset(controlwindow::CreaVentanaControl([&mira](FrmCrtolHotel& w) {
        w.FinPrograma = [] {};
        InstalaSubsistemas(w);
        w.Agrega(std::make_unique<Testigo>([&mira] { mira(); }));
    }));
    ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    const QString estacion = generation::EstacionFiscal(gDB());
    ASSERT_NO_FATAL_FAILURE(AbreOtra());
    const auto arriendos = [&] { return Arriendos(estacion); };
    // While it runs its claim is its own, and on a server its lease is kept.
    const bool servidor = GetParam() == "postgres";
    EXPECT_EQ(arriendos(), servidor ? "1" : "0");
    EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));

    QString arriendosAlDescargar = QStringLiteral("<no se leyo>");
    bool libreAlDescargar = false, conexionAbierta = false;
    mira = [&] {
        conexionAbierta = gDB().gCnn.State() == adodb::adStateOpen;
        arriendosAlDescargar = arriendos();
        libreAlDescargar = generation::ReclamoLibre(otra, estacion);
    };
    ventana->Ejecuta(controlwindow::Comando::Salir);
    ASSERT_TRUE(ventana->Descargada());
    EXPECT_TRUE(conexionAbierta);
    EXPECT_EQ(arriendosAlDescargar, "0");
    EXPECT_TRUE(libreAlDescargar);
    EXPECT_EQ(arriendos(), "0");
    EXPECT_TRUE(generation::ReclamoLibre(otra, estacion));
}

// A station stopped by the system (SIGTERM at a logout or a service's stop,
// SIGINT, SIGHUP) ends as its "Salir" does: it ends normally, its lease's
// row is gone and another station finds its claim free at once. The
// station runs in a process of its own (this test program, running the
// case below), its window built by the program's own assembly and the
// program's own stop routine installed; with a question open when the stop
// comes, the question is answered as Escape answers it and the exit goes on.
constexpr const char* kEstacionHija = "RECEPCION_ESTACION_HIJA";

TEST_P(SalidaDelPrograma, UnaSenalDelSistemaSaleComoSalir)
{
    struct Caso {
        int senal;
        bool conPregunta;
    };
    for (const Caso caso : {Caso{SIGTERM, true}, Caso{SIGINT, false}, Caso{SIGHUP, false}}) {
        SCOPED_TRACE(caso.senal);
        QTemporaryDir datosHija;
        QProcess hija;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The case alone, whatever shard of this program runs it.
        for (const char* v : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
            env.remove(v);
        env.insert(kEstacionHija, texto);
        env.insert("RECEPCION_ESTACION_PREGUNTA", caso.conPregunta ? "1" : "0");
        env.insert("RECEPCION_DATA", datosHija.path());
        hija.setProcessEnvironment(env);
        hija.setProcessChannelMode(QProcess::SeparateChannels);
        hija.start(QCoreApplication::applicationFilePath(),
                   {QString::fromStdString("--gtest_filter=*EstacionHija.CorreHastaQueLaDetengan/" + GetParam())});
        ASSERT_TRUE(hija.waitForStarted());
        // Its claim's name, once it is ready for the stop (a generous guard,
        // not a measure).
        QString estacion, salida;
        for (int i = 0; i < 1200 && estacion.isEmpty() && hija.state() == QProcess::Running; ++i) {
            hija.waitForReadyRead(100);
            salida += QString::fromUtf8(hija.readAllStandardOutput());
            for (const QString& linea : salida.split('\n'))
                if (linea.startsWith("LISTA\t"))
                    estacion = linea.section('\t', 1).trimmed();
        }
        ASSERT_FALSE(estacion.isEmpty()) << salida.toStdString() << hija.readAllStandardError().toStdString();

        if (!otra.gOpenFlag)
            ASSERT_NO_FATAL_FAILURE(AbreOtra());
        const auto arriendos = [&] { return Arriendos(estacion); };
        const bool servidor = GetParam() == "postgres";
        EXPECT_EQ(arriendos(), servidor ? "1" : "0");
        EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));

        ASSERT_EQ(::kill(static_cast<pid_t>(hija.processId()), caso.senal), 0);
        ASSERT_TRUE(hija.waitForFinished(120000));
        salida += QString::fromUtf8(hija.readAllStandardOutput());
        const std::string relato = salida.toStdString() + hija.readAllStandardError().right(3000).toStdString();
        EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << relato;
        EXPECT_EQ(hija.exitCode(), 0) << relato;
        EXPECT_TRUE(salida.contains("DESCARGADA")) << relato;
        // The question's answer is No, as Escape answers it.
        EXPECT_EQ(salida.contains("RESPUESTA\t"), caso.conPregunta) << relato;
        if (caso.conPregunta)
            EXPECT_TRUE(salida.contains(QStringLiteral("RESPUESTA\t%1").arg(platform::ui::vbNo))) << relato;
        EXPECT_EQ(arriendos(), "0");
        EXPECT_TRUE(generation::ReclamoLibre(otra, estacion));
    }
}

// The station stopped above: it runs only when that test starts it.
class EstacionHija : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        if (qgetenv(kEstacionHija).isEmpty())
            GTEST_SKIP() << "run by UnaSenalDelSistemaSaleComoSalir, in a process of its own";
        controltest::ControlFixture::SetUp();
    }
};

TEST_P(EstacionHija, CorreHastaQueLaDetengan)
{
    // The station's own database: the one the test that started it made.
    LiberaDB();
    DB_Dll& db = gDB();
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, QString::fromLocal8Bit(qgetenv(kEstacionHija)), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    Usuario("admin");
    QPointer<FrmCrtolHotel> w = programatest::CreaVentanaDelPrograma();
    ventana.reset(w.data());
    bool descargada = false;
    w->FinPrograma = [&descargada] {
        descargada = true;
        QCoreApplication::exit(0);
    };
    w->show();
    ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    const QString estacion = generation::EstacionFiscal(gDB());
    app::SalidaPorSenal salida([&w] { return w.data(); });
    // Questions on screen, as the program asks them.
    platform::ui::OperadorQt pantalla(QStringLiteral("Recepción"));
    platform::ui::OperadorInstalado enPantalla(pantalla);
    const bool conPregunta = qgetenv("RECEPCION_ESTACION_PREGUNTA") == "1";
    QTimer::singleShot(0, [&] {
        std::printf("LISTA\t%s\n", estacion.toUtf8().constData());
        std::fflush(stdout);
        if (conPregunta) {
            const int r = platform::ui::MsgBox(QStringLiteral("¿Graba los cambios?"),
                                               platform::ui::vbYesNo + platform::ui::vbQuestion,
                                               QStringLiteral("Aviso al Operador"));
            std::printf("RESPUESTA\t%d\n", r);
            std::fflush(stdout);
        }
    });
    QApplication::exec();
    EXPECT_TRUE(descargada);
    EXPECT_TRUE(w && w->Descargada());
    if (descargada && w && w->Descargada()) {
        std::printf("DESCARGADA\n");
        std::fflush(stdout);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, EstacionHija, ::testing::ValuesIn(testsupport::Engines()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, SalidaDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
