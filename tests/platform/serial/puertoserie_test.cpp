/*
 * Opens ports by name through PuertoSerie and checks which bytes reach what the name stands for: a
 * plain file, a pseudo-terminal or nothing at all. The fixture points the station's data folder at
 * a temporary directory, where a port is defined either by an ini setting or by an entry with its
 * own name. The tests call Abre, Escribe and Cierra in that order, then compare what arrived or
 * require a text in Error.
 */
#include "platform/serial/puertoserie.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using platform::lib::ArchivoIni;
using platform::lib::Estacion;
using platform::serial::PuertoSerie;

namespace {

class Puerto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Estacion::EstableceCarpetaDatos(dir.path());
    }
    // The folder is set through a static call and so outlives the fixture, while dir is deleted
    // with it; hence the reset after each test.
    void TearDown() override { Estacion::EstableceCarpetaDatos(QString()); }
    void Asigna(const QString& puerto, const QString& destino)
    {
        ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), platform::serial::SeccionPuertos(), puerto,
                                           destino));
    }
    QByteArray Contenido(const QString& nombre)
    {
        QFile f(dir.filePath(nombre));
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }
    QTemporaryDir dir;
};

TEST_F(Puerto, ArchivoComunRecibeLosBytesAlFinal)
{
    QFile previo(dir.filePath("cocina.txt"));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("antes\n");
    previo.close();
    Asigna("COM2", "cocina.txt");  // relative: the data folder
    PuertoSerie p;
    ASSERT_TRUE(p.Abre(" COM2")) << p.Error().toStdString();
    // The literal is split because \x01 would otherwise take C, A and F as more hex digits; 3
    // bytes plus 5 make 8.
    EXPECT_TRUE(p.Escribe(QByteArray("\x1b\x61\x01" "CAF\xc9\n", 8)));
    EXPECT_TRUE(p.Cierra());
    EXPECT_EQ(Contenido("cocina.txt"), QByteArray("antes\n\x1b\x61\x01" "CAF\xc9\n", 14));
}

TEST_F(Puerto, SinDispositivoNoAbre)
{
    const struct {
        const char* puerto;
        const char* destino;  // nullptr: no setting
    } casos[] = {
        {"COM4", nullptr},                     // nothing set, no entry in the data folder
        {"COM5", "/no/existe/ttyS9"},          // a device that is not there
        {"../COM6", nullptr},                  // only plain names stand for entries
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.puerto);
        if (c.destino) Asigna(c.puerto, c.destino);
        PuertoSerie p;
        EXPECT_FALSE(p.Abre(c.puerto));
        EXPECT_FALSE(p.Error().isEmpty());
        EXPECT_FALSE(p.Escribe("x"));
    }
}

TEST_F(Puerto, TerminalRecibeLosBytesTalCual)
{
    int maestro = -1, esclavo = -1;
    ASSERT_EQ(openpty(&maestro, &esclavo, nullptr, nullptr, nullptr), 0);
    termios t{};
    tcgetattr(esclavo, &t);
    // Raw mode turns off output processing, which could otherwise deliver \n as \r\n.
    cfmakeraw(&t);
    tcsetattr(esclavo, TCSANOW, &t);
    // esclavo stays open, so a blocking read would wait forever once the bytes are drained; now it
    // returns -1 and ends the loop below.
    fcntl(maestro, F_SETFL, fcntl(maestro, F_GETFL) | O_NONBLOCK);
    // The entry "COM3" of the data folder links to the device.
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(ttyname(esclavo)), dir.filePath("COM3")));
    PuertoSerie p;
    ASSERT_TRUE(p.Abre("COM3")) << p.Error().toStdString();
    // The explicit length keeps the final zero byte.
    const QByteArray bytes("\x1b\x21\x20\x0d\x1b\x61\x01HOLA\n\x1d\x56\x00", 15);
    EXPECT_TRUE(p.Escribe(bytes));
    EXPECT_TRUE(p.Cierra());
    QByteArray recibido;
    char buf[256];
    for (ssize_t n; (n = read(maestro, buf, sizeof buf)) > 0;) recibido.append(buf, n);
    EXPECT_EQ(recibido, bytes);
    close(maestro);
    close(esclavo);
}

TEST_F(Puerto, EscrituraQueNoLlegaSeInforma)
{
    // The printer's end of the line is gone: the bytes cannot leave.
    int maestro = -1, esclavo = -1;
    ASSERT_EQ(openpty(&maestro, &esclavo, nullptr, nullptr, nullptr), 0);
    const QString ruta = QString::fromLocal8Bit(ttyname(esclavo));
    Asigna("COM7", ruta);
    PuertoSerie p;
    ASSERT_TRUE(p.Abre("COM7")) << p.Error().toStdString();
    close(maestro);
    // Whatever this returns, Cierra has to report the loss.
    p.Escribe(QByteArray(64, 'x'));
    EXPECT_FALSE(p.Cierra());
    EXPECT_FALSE(p.Error().isEmpty());
    close(esclavo);
}

}  // namespace
