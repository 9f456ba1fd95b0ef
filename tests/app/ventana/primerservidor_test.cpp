// A station whose list names first a server that does not serve it (a
// machine switched off, one that takes the connection and never answers,
// one that refuses it) and then the server that runs: its connection waits
// on the first one only for the connection's limit, with the wait sign once
// it passes three seconds, and what the operator types meanwhile is
// dropped; the board's load ("Cargar >>", which opens the statistics
// database again) does not wait on it at all. The first server is a
// loopback listener of the test's own.
#include "app/cuenta/cuenta_fixture.h"

#include "app/ventana/programa.h"
#include "database/loteprotegido.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operadorguionado.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "startup/estadisticas.h"
#include "startup/modglobal.h"
#include "support/operadordelegado.h"
#include "support/relevo.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

using controlwindow::Comando;

namespace {

// A loopback port that serves no station: `Calla`, a listener whose queue
// is full (what it is sent is dropped, as by a machine switched off);
// `NoResponde`, a listener that takes connections and never reads them;
// `Rechaza`, a port nobody listens on.
class PuertoMudo {
public:
    enum Modo { Calla, NoResponde, Rechaza };
    explicit PuertoMudo(Modo modo)
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
            return;
        puerto_ = ntohs(a.sin_port);
        if (modo == Rechaza) {
            ::close(std::exchange(escucha_, -1));
            return;
        }
        if (::listen(escucha_, modo == Calla ? 0 : 64) != 0) {
            puerto_ = 0;
            return;
        }
        if (modo == Calla) {
            // One connection of its own fills the queue: the next ones'
            // first messages are dropped, never answered nor refused.
            relleno_ = ::socket(AF_INET, SOCK_STREAM, 0);
            if (relleno_ < 0 || ::connect(relleno_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                puerto_ = 0;
        }
    }
    ~PuertoMudo()
    {
        for (int fd : {relleno_, escucha_})
            if (fd >= 0)
                ::close(fd);
    }
    PuertoMudo(const PuertoMudo&) = delete;
    PuertoMudo& operator=(const PuertoMudo&) = delete;
    int Puerto() const { return puerto_; }

private:
    int escucha_ = -1;
    int relleno_ = -1;
    int puerto_ = 0;
};

// The value of a key of a connection text ("Server=...;UId=...;").
QString ParteDelTexto(const QString& texto, const QString& clave)
{
    for (const QString& p : texto.split(u';')) {
        const qsizetype igual = p.indexOf(u'=');
        if (igual > 0 && p.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return p.mid(igual + 1).trimmed();
    }
    return QString();
}

class PrimerServidor : public cuentatest::CuentaFixture {
protected:
    void SetUp() override
    {
        cuentatest::CuentaFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam() != "postgres")
            GTEST_SKIP() << "a database file has no list of servers";
        // The statistics database goes where the station's setting names
        // and with its login, as the program's start leaves them.
        DB_Dll& db = gDB();
        db.gUsuario = ParteDelTexto(texto, QStringLiteral("UId"));
        db.gUserPassWord = ParteDelTexto(texto, QStringLiteral("Pwd"));
    }
    void TearDown() override
    {
        ModGlobal::LiberaBaseEstadisticas();
        const QString nombre = QStringLiteral("borra-estadisticas-primer");
        if (!hechas.isEmpty()) {
            static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
            const QRegularExpressionMatch m = servidor.match(texto);
            QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
            s.setHostName(m.captured(1));
            s.setPort(m.captured(2).toInt());
            s.setDatabaseName(ParteDelTexto(texto, QStringLiteral("Database")));
            s.setUserName(ParteDelTexto(texto, QStringLiteral("UId")));
            s.setPassword(ParteDelTexto(texto, QStringLiteral("Pwd")));
            if (s.open())
                for (const QString& base : hechas)
                    QSqlQuery(s).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(base));
        }
        QSqlDatabase::removeDatabase(nombre);
        ModGlobal::Estadisticas() = ModGlobal::AjustesEstadisticas();
        cuentatest::CuentaFixture::TearDown();
    }
    controlwindow::FrmCrtolHotel& AbrePrograma()
    {
        Cfg("TRUF_PideDatosMesas", "NO");
        ventana.reset(programatest::CreaVentanaDelPrograma());
        ventana->show();
        return *ventana;
    }
    // The fixture's connection text with `antes` named ahead of its server.
    QString ConServidoresDelante(const std::vector<int>& antes) const
    {
        static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
        const QRegularExpressionMatch m = servidor.match(texto);
        QString lista;
        for (int puerto : antes)
            lista += QStringLiteral("127.0.0.1:%1,").arg(puerto);
        QString r = texto;
        return r.replace(m.capturedStart(), m.capturedLength(),
                         QStringLiteral("Server=pg:") + lista + m.captured(1) + u':' + m.captured(2));
    }
    // A statistics database of the test's own, new: the load makes it.
    void EstadisticasNuevas()
    {
        hechas << QStringLiteral("JQ_EST_PRIMER_%1_%2").arg(QCoreApplication::applicationPid()).arg(hechas.size());
        ModGlobal::Estadisticas().BaseDeDatos = hechas.back();
    }
    QStringList hechas;
};

// The station's connection opened by its setting (as at its start, or
// again after a loss) waits on each first server that does not answer at
// most its limit (kSegundosRespuestaServidor), with the wait sign once the
// wait passes three seconds, and the keys typed then are dropped. The
// board's load then does not wait on them again: the statistics database
// (made by the load, on a connection of its own, and opened again) is on
// the server the station reached.
TEST_P(PrimerServidor, UnPrimerServidorQueNoRespondeSoloDemoraLaConexionYConSuCartel)
{
    const struct {
        const char* nombre;
        std::vector<PuertoMudo::Modo> delante;
        int mudos;  // servers before the one that runs that do not answer at all
    } casos[] = {
        {"apagado", {PuertoMudo::Calla}, 1},
        {"colgado", {PuertoMudo::NoResponde}, 1},
        {"rechaza", {PuertoMudo::Rechaza}, 0},
        {"apagado y colgado", {PuertoMudo::Calla, PuertoMudo::NoResponde}, 2},
    };
    const QString cartel = QString::fromUtf8(database::kCartelEspera);
    controlwindow::FrmCrtolHotel& w = AbrePrograma();
    auto* vista = qobject_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    ASSERT_NE(vista, nullptr);
    QLineEdit* fecha = w.txtfields().Caja("FHOPERATIVA");
    ASSERT_NE(fecha, nullptr);
    auto* caja = new QLineEdit(&w);
    caja->show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<std::unique_ptr<PuertoMudo>> mudos;
        std::vector<int> puertos;
        for (PuertoMudo::Modo m : c.delante) {
            mudos.push_back(std::make_unique<PuertoMudo>(m));
            ASSERT_NE(mudos.back()->Puerto(), 0);
            puertos.push_back(mudos.back()->Puerto());
        }
        // While the sign shows, the operator types into a box of the window.
        caja->setText(QStringLiteral("103"));
        platform::ui::OperadorGuionado carteles;
        testsupport::OperadorConSuceso alVerlo(
            carteles, cartel, [caja] { QTest::keyClicks(caja, QStringLiteral("104")); }, true);
        platform::ui::OperadorInstalado instalado(alVerlo);

        DB_Dll& db = gDB();
        db.gCnn.Close();
        const QString lista = ConServidoresDelante(puertos);
        db.gServidor = ParteDelTexto(lista, QStringLiteral("Server"));
        QElapsedTimer reloj;
        reloj.start();
        db.OpenServerADODB(false, 3, lista, false, false);
        const qint64 conexion = reloj.elapsed();
        ASSERT_TRUE(db.gOpenFlag);
        EXPECT_LT(conexion, (c.mudos * adodb::kSegundosRespuestaServidor + 1) * 1000) << conexion << " ms";
        if (conexion >= 3300 || c.mudos >= 2) {
            EXPECT_TRUE(carteles.TextosCartel().contains(cartel)) << conexion << " ms without the sign";
        }
        EXPECT_EQ(carteles.CartelesAbiertos(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(caja->text(), QStringLiteral("103"));

        EstadisticasNuevas();
        fecha->setText(QStringLiteral("13/12/2026"));
        reloj.restart();
        w.Ejecuta(Comando::CargarCuadro);
        const qint64 carga = reloj.elapsed();
        EXPECT_LT(carga, adodb::kSegundosRespuestaServidor * 1000) << carga << " ms";
        EXPECT_EQ(vista->LvwDBIconos->count(), 30);
        EXPECT_TRUE(ModGlobal::BaseEstadisticas().gOpenFlag);
        EXPECT_EQ(ModGlobal::BaseEstadisticas().gDBName, hechas.back());
        EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().value(0).texto.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, PrimerServidor, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
