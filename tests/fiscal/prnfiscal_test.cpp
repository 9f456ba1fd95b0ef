/*
 * Checks how a station finds its fiscal printer and prepares it. A test writes fixed-width records
 * to Printers.Fis in a temporary data folder; LeeImpresoraFiscal copies the station's record into
 * the global gImpresoraFiscal, and AsignarCom takes the model, port and speed from there to
 * connect the printer, leaving gFiscalConectado at 0 or at -1. Some tests fill the global record
 * directly and skip the file. Most use a model printer put in place by the fixture; the demo
 * station tests remove it so that the program's own control is used.
 */
#include "fiscal/prnfiscal.h"

#include "fiscal/fiscal_fixture.h"
#include "fiscal/rt_prnfiscalh.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "stationfiles/archivosestacion.h"
#include "stationfiles/estaciondemo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::ui;
using R = stationfiles::RegistroImpresoraFiscal;

namespace {

// Gives each test a data folder of its own, a scripted operator and a model printer. The data
// folder is a setting of the whole process, so TearDown withdraws it, and then checks that the
// operator was asked exactly what the test had scripted.
class Estacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::lib::Estacion::EstableceCarpetaDatos(dir.path());
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    QString Archivo() const { return dir.path() + "/Printers.Fis"; }
    // Builds one record in the layout the program itself reads, so the tests need not repeat its
    // field widths. Fields not named here stay blank.
    static QByteArray Registro(const QString& estacion, const QString& modelo, const QString& puerto = "COM1",
                               const QString& velocidad = "9600")
    {
        QStringList c(R::CantidadCampos);
        c[R::Estacion] = estacion;
        c[R::Modelo] = modelo;
        c[R::Puerto] = puerto;
        c[R::Velocidad] = velocidad;
        c[R::AnchoDescripcion] = "30";
        return R::Formato().Arma(c);
    }
    // Replaces the whole file. The tail is written raw after the full records, to imitate a record
    // cut short.
    void Escribe(const QList<QByteArray>& registros, const QByteArray& cola = QByteArray())
    {
        QFile f(Archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray& r : registros) f.write(r);
        f.write(cola);
    }
    static QString Clave() { return platform::lib::Estacion::EquipoUsuario(); }
    // The demo station's files, and its printer prepared by the program's
    // own control, as at load.
    void EstacionDemo()
    {
        // Takes out the fixture's model printer, so that the control used from here on is the one
        // the program makes for itself.
        fiscal::PRNFiscal::Instala(nullptr);
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), Clave()));
        bool hallada = false;
        // The record must be read before AsignarCom, which works from the global record this call
        // fills.
        ModGlobal::LeeImpresoraFiscal(hallada);
        ASSERT_TRUE(hallada);
        Rt_PrnFiscalH::AsignarCom();
        ASSERT_EQ(fiscal::gFiscalConectado, 0);
    }

    QTemporaryDir dir;
    OperadorGuionado op;
    OperadorInstalado instalado{op};
    fiscaltest::ImpresoraPrueba impresora{dir.path()};
};

// The unwanted characters must go before the trimming: in the fourth row the blank before PC1 is
// only at the edge once the Chr(255) in front of it is gone. Blanks inside the text stay, and the
// argument is not modified.
TEST(LimpiaCadena, DropsNulChr255AndLineFeedsAndTrims)
{
    const struct {
        QString entrada, salida;
    } casos[] = {
        {"", ""},
        {QString("  ") + QChar(0) + "  " + QChar(0), ""},
        {QString("PC1|ana") + QChar(0) + QChar(0), "PC1|ana"},
        {QString(QChar(0xFF)) + " PC1|ana\n" + QChar(0xFF), "PC1|ana"},
        {"  a b  ", "a b"},
    };
    for (const auto& c : casos) {
        const QString antes = c.entrada;
        EXPECT_EQ(ModGlobal::LimpiaCadena(c.entrada), c.salida) << c.entrada.toStdString();
        EXPECT_EQ(c.entrada, antes);
    }
}

TEST_F(Estacion, FindsTheStationsFirstRecordWithAModel)
{
    QByteArray conNul = Registro("", "HASAR SMH/P-715F", "COM7");
    const QByteArray clave = Clave().toUpper().toLatin1();
    // Swaps the first bytes for as many others, one for Chr(255), the key and one for NUL, so the
    // record keeps its length and the later fields stay in place.
    conNul.replace(0, clave.size() + 2, QByteArray(1, '\xFF') + clave + QByteArray(1, '\0'));
    // Fills the rest of the key, up to byte 254, with NUL in place of blanks.
    for (int i = clave.size() + 2; i < 254; ++i) conNul[i] = '\0';
    struct Caso {
        const char* nombre;
        QList<QByteArray> registros;
        QByteArray cola;
        bool hallada;
        QString modelo, puerto;
    };
    // The search goes on past a record of this station whose model is blank, then stops at the
    // first with a model: COM3 is taken and COM4 is never reached. In the partial case the last
    // 300 bytes hold this station's key, but they are less than a full record and so do not count.
    const std::vector<Caso> casos{
        {"blank model skipped, first with a model wins",
         {Registro("OTRA|x", "HASAR SMH/P-320F"), Registro(Clave(), "  "), Registro(Clave(), "HASAR SMH/P-615F", "COM3"),
          Registro(Clave(), "HASAR SMH/P-441F", "COM4")},
         {}, true, "HASAR SMH/P-615F", "COM3"},
        {"case and blanks around the key", {Registro("  " + Clave().toLower() + " ", "X", "COM12")}, {}, true, "X", "COM12"},
        {"key padded with NUL and Chr(255)", {conNul}, {}, true, "HASAR SMH/P-715F", "COM7"},
        {"a trailing partial record is not read", {Registro("OTRA|x", "M")}, Registro(Clave(), "M").left(300), false, "", ""},
        {"only other stations", {Registro("OTRA|x", "HASAR SMH/P-615F", "COM2")}, {}, false, "", ""},
        {"empty file", {}, {}, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escribe(c.registros, c.cola);
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        EXPECT_EQ(hallada, c.hallada);
        // After a failed search no other station's record stands.
        EXPECT_EQ(fiscal::gImpresoraFiscal().Modelo.trimmed(), c.modelo);
        EXPECT_EQ(fiscal::gImpresoraFiscal().Puerto.trimmed(), c.puerto);
        if (c.hallada) { EXPECT_EQ(fiscal::gImpresoraFiscal().AnchoDescripcion.trimmed(), "30"); }
    }
}

// A station without a printer file is not an error: the call reports nothing found and leaves an
// empty file ready to be filled.
TEST_F(Estacion, MissingFileIsCreatedEmpty)
{
    bool hallada = false;
    ModGlobal::LeeImpresoraFiscal(hallada);
    EXPECT_FALSE(hallada);
    EXPECT_TRUE(QFile::exists(Archivo()));
    EXPECT_EQ(QFile(Archivo()).size(), 0);
    // A data folder that is missing too is made, with the file in it; and a
    // record written later is read at the next call.
    const QString carpeta = dir.path() + "/nueva";
    // The folder changes between two calls, so this also shows that the path is worked out at each
    // call and not kept from the first.
    platform::lib::Estacion::EstableceCarpetaDatos(carpeta);
    ModGlobal::LeeImpresoraFiscal(hallada);
    EXPECT_FALSE(hallada);
    EXPECT_TRUE(QFile::exists(carpeta + "/Printers.Fis"));
    QFile f(carpeta + "/Printers.Fis");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Registro(Clave(), "HASAR SMH/P-615F", "COM5"));
    // Closing writes the buffered record to disk; the next call opens the file by itself and has
    // to see it.
    f.close();
    ModGlobal::LeeImpresoraFiscal(hallada);
    EXPECT_TRUE(hallada);
    EXPECT_EQ(fiscal::gImpresoraFiscal().Puerto.trimmed(), "COM5");
}

TEST_F(Estacion, PreparationByModelAndPort)
{
    struct Caso {
        QString modelo, puerto, velocidad;
        int puertoEsperado, modeloEsperado, baudios;
        bool aviso;
    };
    // The device model's number comes from the model name, without regard to case; names with no
    // number of their own are left to autodetection, which answers 7 here. A blank speed gives
    // 9600. A port that is not blank but lacks "COM", or has no digit after it, brings a notice
    // and the preparation continues on port 1, whereas "COM1x" in the failure test below is an
    // error.
    const std::vector<Caso> casos{
        {"HASAR SMH/P-615F", "COM12", "", 12, 2, 9600, false},
        {"hasar smh/pt-272f", "COM3 ", "", 3, 2, 9600, false},
        {"hasar smh/p-715f", "COM2", "", 2, 9, 9600, false},
        {"HASAR SMH/P-320F", "COM1", "19200", 1, 8, 19200, false},
        {"HASAR SMH/P-441F", "COM1", "", 1, 7, 9600, false},   // autodetected
        {"OTRA IMPRESORA", "COM1", "", 1, 7, 9600, false},     // autodetected
        {"HASAR SMH/P-615F", "", "", 1, 2, 9600, false},       // blank port: COM1
        {"HASAR SMH/P-615F", "12", "", 1, 2, 9600, true},      // no "COM": notice, port 1
        {"HASAR SMH/P-615F", "COMX", "", 1, 2, 9600, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.modelo + " " + c.puerto).toStdString());
        // A new printer for each case, hiding the fixture's, so that a connection left by one case
        // cannot satisfy the next.
        fiscaltest::ImpresoraPrueba impresora(dir.path());
        impresora.modelo->ModeloReal(7);
        // What autodetection will find. No row with a known model expects 7, so a 7 shows that
        // detection was used.
        fiscal::gImpresoraFiscal().Modelo = c.modelo;
        fiscal::gImpresoraFiscal().Puerto = c.puerto;
        fiscal::gImpresoraFiscal().Velocidad = c.velocidad;
        if (c.aviso) op.Responde(vbOK, "No se encuentra configurado el COM");
        Rt_PrnFiscalH::AsignarCom();
        EXPECT_EQ(fiscal::gFiscalConectado, 0);
        EXPECT_TRUE(impresora.modelo->Conectada());
        EXPECT_EQ(impresora.modelo->PuertoActual(), c.puertoEsperado);
        EXPECT_EQ(impresora.modelo->ModeloActual(), c.modeloEsperado);
        EXPECT_EQ(impresora.modelo->BaudiosActuales(), c.baudios);
        if (c.aviso) { EXPECT_EQ(op.Preguntas().back().titulo, "Atención"); }
    }
}

// In test mode the preparation clears the failure code and leaves the
// printer alone; a non-fiscal document prints nothing and is not printed.
TEST_F(Estacion, TestModeLeavesThePrinterAlone)
{
    fiscaltest::ImpresoraPrueba impresora(dir.path());
    // Starts from a failure, so the 0 expected below can only come from the preparation.
    fiscal::gFiscalConectado = -1;
    Rt_PrnFiscalH::ModoPrueba(true);
    Rt_PrnFiscalH::AsignarCom();
    const bool impreso = Rt_PrnFiscalH::ImprimeNoFiscal("RC", "0001", "00000045", "X", "Retiro de caja");
    // Turned off before the checks, because the mode outlives this test and would silence the
    // printer in later ones.
    Rt_PrnFiscalH::ModoPrueba(false);
    EXPECT_EQ(fiscal::gFiscalConectado, 0);
    EXPECT_FALSE(impresora.modelo->Conectada());
    EXPECT_FALSE(impreso);
    EXPECT_TRUE(impresora.modelo->LineasDiario().isEmpty()) << impresora.Diario().toStdString();
    // Off again, the preparation reaches the printer.
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_TRUE(impresora.modelo->Conectada());
}

// A document left open, as by a program that stopped halfway, would block the next one, so the
// preparation cancels it and still ends as connected.
TEST_F(Estacion, PreparationLeavesAnOpenDocumentCancelled)
{
    auto& m = impresora.Conectada();
    m.AbrirComprobanteFiscal('T');
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_FALSE(m.DocumentoAbierto());
    EXPECT_EQ(fiscal::gFiscalConectado, 0);
}

// The replies tell how often the dialog must appear. An armed failure happens once, so one retry
// connects; a bad port is still bad on the second attempt, so retry brings the dialog again and
// only cancel ends it, with -1. The speed "96OO" has two letters O in place of zeros.
TEST_F(Estacion, PreparationFailures)
{
    using platform::fiscal::Operacion;
    struct Caso {
        const char* nombre;
        std::function<void(platform::fiscal::ModeloImpresoraFiscal&)> prepara;
        QString modelo, puerto, velocidad;
        std::vector<int> respuestas;  // replies to the error dialog, in order
        bool conectada;
    };
    const std::vector<Caso> casos{
        {"printer silent, cancel", [](auto& m) { m.Apagada(true); }, "HASAR SMH/P-615F", "COM1", "", {vbCancel}, false},
        {"start fails once, retry", [](auto& m) { m.FallaOperacion(Operacion::Comenzar); }, "HASAR SMH/P-615F", "COM1",
         "", {vbRetry}, true},
        {"port not a whole number", [](auto&) {}, "HASAR SMH/P-615F", "COM1x", "", {vbRetry, vbCancel}, false},
        {"speed not a number", [](auto&) {}, "HASAR SMH/P-320F", "COM1", "96OO", {vbCancel}, false},
        {"autodetection fails", [](auto& m) { m.FallaOperacion(Operacion::AutodetectarModelo); }, "NINGUNA", "COM1",
         "", {vbCancel}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        fiscaltest::ImpresoraPrueba impresora(dir.path());
        c.prepara(*impresora.modelo);
        fiscal::gImpresoraFiscal().Modelo = c.modelo;
        fiscal::gImpresoraFiscal().Puerto = c.puerto;
        fiscal::gImpresoraFiscal().Velocidad = c.velocidad;
        // The operator's list of questions is shared by all the cases, so each counts from where
        // it started.
        const int antes = op.Preguntas().size();
        for (int r : c.respuestas) op.Responde(r, "AsignarCom");
        Rt_PrnFiscalH::AsignarCom();
        EXPECT_EQ(fiscal::gFiscalConectado, c.conectada ? 0 : -1);
        EXPECT_EQ(impresora.modelo->Conectada(), c.conectada);
        ASSERT_EQ(op.Preguntas().size(), antes + int(c.respuestas.size()));
        // The low four bits hold the set of buttons; the mask removes the icon and the other
        // flags.
        EXPECT_EQ(op.Preguntas().back().botones & 0xF, vbRetryCancel);
    }
}

// Trouble reported by the printer itself is kept as its status value, not as the -1 of a failed
// preparation, so the cause can still be read from its bits.
TEST_F(Estacion, StatusEventStoresTheStatusValue)
{
    auto& m = impresora.Conectada();
    m.SinPapel(true);
    // Opening a document makes the printer answer with its status, and that answer carries the
    // missing paper to the global.
    m.AbrirComprobanteNoFiscal();
    EXPECT_NE(fiscal::gFiscalConectado, 0);
    EXPECT_TRUE(fiscal::gFiscalConectado & platform::fiscal::ModeloImpresoraFiscal::kBitSinPapel);
    // A preparation starts again from no known failure.
    m.SinPapel(false);
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_EQ(fiscal::gFiscalConectado, 0);
}

TEST_F(Estacion, ReleaseEndsTheConnectionAndIgnoresFailures)
{
    // The first release ends a live connection. The second finds the printer already released and
    // also switched off, and must still pass in silence.
    auto& m = impresora.Conectada();
    Rt_PrnFiscalH::LiberaImpresoraFiscal();
    EXPECT_FALSE(m.Conectada());
    m.Apagada(true);
    Rt_PrnFiscalH::LiberaImpresoraFiscal();  // no message
}

// The demo station: its record and port setting lead the program's own
// control to the device model, which prints into the journal in the data
// folder.
TEST_F(Estacion, DemoStationPrintsIntoItsJournal)
{
    EstacionDemo();
    auto& p = fiscal::PRNFiscal::HASAR1();
    p.AbrirComprobanteNoFiscal();
    p.ImprimirTextoNoFiscal("HABITACION 101");
    p.CerrarComprobanteNoFiscal();
    Rt_PrnFiscalH::AbrirCajonFiscal();
    QFile diario(dir.path() + "/fiscal-COM1.txt");
    ASSERT_TRUE(diario.open(QIODevice::ReadOnly));
    const QByteArray texto = diario.readAll();
    EXPECT_TRUE(texto.contains("HABITACION 101"));
    EXPECT_TRUE(texto.contains("[CAJON ABIERTO]"));
    // The journal is the user's own.
    EXPECT_EQ(diario.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Another port has no printer behind it.
    fiscal::PRNFiscal::Instala(nullptr);
    fiscal::gImpresoraFiscal().Puerto = "COM2";
    op.Responde(vbCancel, "AsignarCom");
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_EQ(fiscal::gFiscalConectado, -1);
}

// The station's printer lost its memory after it numbered a ticket: the
// preparation at load tells the operator which printer and station, without
// a folder of the machine, and the station is left without a usable printer.
TEST_F(Estacion, APrinterThatLostItsMemoryIsToldAtThePreparation)
{
    EstacionDemo();
    auto& p = fiscal::PRNFiscal::HASAR1();
    // The ticket has to be closed without error, so that the printer has numbered something before
    // its memory is taken away.
    p.AbrirComprobanteFiscal('T');
    p.ImprimirItem("AGUA MINERAL", 1, 100, 21, 0);
    p.CerrarComprobanteFiscal();
    ASSERT_FALSE(p.ErrorImpresora());
    // Released before its file is deleted, so the printer is no longer in use when that happens.
    Rt_PrnFiscalH::LiberaImpresoraFiscal();

    fiscal::PRNFiscal::Instala(nullptr);
    // Only the memory file goes; the journal beside it stays. The control is replaced before this,
    // so the next preparation starts from what is on disk.
    ASSERT_TRUE(QFile::remove(dir.path() + "/fiscal-COM1.txt.memoria"));
    op.Responde(vbCancel, "Error en la memoria del controlador fiscal de COM1");
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_EQ(fiscal::gFiscalConectado, -1);
    ASSERT_FALSE(op.Preguntas().isEmpty());
    const QString texto = op.Preguntas().back().texto;
    EXPECT_TRUE(texto.contains("de la estación " + platform::lib::Estacion::NombreEquipo())) << texto.toStdString();
    EXPECT_FALSE(texto.contains(dir.path())) << texto.toStdString();
}

}  // namespace
