/*
 * Exercises the export-file helper, the document launcher and the progress bar. ArchivoTemporal is
 * one function driven by an action code: create opens a file, later writes go to that same file,
 * and show or delete ends the sequence. Path and extension travel by reference, so the tests check
 * what comes back in them as well as the bytes on disk. Launches go to a recorder, which lets the
 * tests read back the document requested.
 */
#include "startup/archivotemporal.h"

#include "carpetatemporal_fixture.h"
#include "platform/lib/estacion.h"
#include "platform/lib/lanzador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModGlobal;
using platform::lib::Estacion;

namespace {

// The marker text tells a file that cannot be opened from one that is merely empty.
QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se abre>");
}

class ArchivoTemporalTest : public startuptest::ConCarpetaTemporal {
protected:
    platform::lib::LanzadorRegistro registro_;
    // Declared after registro_ because it is built from it; members are destroyed in reverse
    // order, so the recorder outlives its installation.
    platform::lib::LanzadorInstalado instalado_{registro_};
};

TEST_F(ArchivoTemporalTest, CreaConNombreDeLaHora)
{
    // An empty path asks for a generated name in the temporary folder, and the extension comes
    // back with its dot added.
    QString ext = QStringLiteral("htm"), ruta;
    ArchivoTemporal(CreaArchivoTemporal, QStringLiteral("<html>"), ext, ruta);
    EXPECT_EQ(ext, QStringLiteral(".htm"));
    const QFileInfo fi(ruta);
    EXPECT_EQ(QDir(fi.path()).canonicalPath(), QDir(temporal_.path()).canonicalPath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}\\.htm$")).match(fi.fileName()).hasMatch()) << fi.fileName().toStdString();
    // The write is given no path and reports the one of the file still open, which shows that the
    // open file is remembered between calls.
    QString otra;
    ArchivoTemporal(EscribeArchivoTemporal, QStringLiteral("abc"), ext, otra);
    EXPECT_EQ(otra, ruta);
    ArchivoTemporal(BorraArchivoTemporal, QString(), ext, otra);
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_EQ(Contenido(ruta), QByteArray("<no se abre>"));
}

TEST_F(ArchivoTemporalTest, FinesDeLinea)
{
    struct Caso {
        const char* nombre;
        QByteArray esperado;
    };
    // Each text gets a line end of its own. For .txt it is \r\r\n, so "abc" then "d" gives
    // abc\r\r\nd\r\r\n; for .xls, in either case, it is plain \r\n. The path's extension decides
    // this, since ext is "x" in all three cases.
    for (const Caso& c : {Caso{"a.txt", QByteArray("abc\r\r\nd\r\r\n")}, Caso{"b.xls", QByteArray("abc\r\nd\r\n")},
                          Caso{"c.XLS", QByteArray("abc\r\nd\r\n")}}) {
        QString ext = QStringLiteral("x"), ruta = temporal_.filePath(QString::fromLatin1(c.nombre));
        const QString pedida = ruta;
        ArchivoTemporal(CreaArchivoTemporal, QStringLiteral("abc"), ext, ruta);
        EXPECT_EQ(ruta, pedida);  // the given path, unchanged
        EXPECT_EQ(ext, QStringLiteral(".x"));
        ArchivoTemporal(EscribeArchivoTemporal, QStringLiteral("d"), ext, ruta);
        ArchivoTemporal(MuestraArchivoTemporal, QString(), ext, ruta);
        EXPECT_EQ(Contenido(pedida), c.esperado) << c.nombre;
    }
    // shown with its program, and left on the disk
    ASSERT_EQ(registro_.Llamadas().size(), 3u);
    EXPECT_EQ(registro_.Llamadas()[1].documento, temporal_.filePath(QStringLiteral("b.xls")));
}

TEST_F(ArchivoTemporalTest, TextoEnBlancoCreaUnArchivoVacio)
{
    QString ext = QStringLiteral(".csv"), ruta = temporal_.filePath(QStringLiteral("vacio.csv"));
    // Text made only of blanks counts as no text: not even a line end is written, hence size 0.
    ArchivoTemporal(CreaArchivoTemporal, QStringLiteral("   "), ext, ruta);
    EXPECT_TRUE(QFileInfo::exists(ruta));
    EXPECT_EQ(QFileInfo(ruta).size(), 0);
    ArchivoTemporal(BorraArchivoTemporal, QString(), ext, ruta);
    // The path is built again because ruta went to the delete call by reference and may no longer
    // hold it.
    EXPECT_FALSE(QFileInfo::exists(temporal_.filePath(QStringLiteral("vacio.csv"))));
    // with no export file open a write leaves the call without a path
    QString sinRuta = QStringLiteral("sin cambiar");
    ArchivoTemporal(EscribeArchivoTemporal, QStringLiteral("x"), ext, sinRuta);
    EXPECT_EQ(sinRuta, QStringLiteral("sin cambiar"));
}

TEST_F(ArchivoTemporalTest, AbreArchivoConBlancos)
{
    // The blank must reach the launcher inside a single document path, neither split nor quoted.
    AbreArchivo(QStringLiteral("/tmp/un archivo.htm"), true);
    ASSERT_EQ(registro_.Llamadas().size(), 1u);
    EXPECT_EQ(registro_.Llamadas()[0].documento, QStringLiteral("/tmp/un archivo.htm"));
}

TEST(BarraProgreso, Texto)
{
    // At zero the number is left out and only the sign remains; fractions are rounded, so 42.4
    // shows as 42.
    EXPECT_EQ(TextoBarraProgreso(QStringLiteral("Cargando"), 0), QStringLiteral("Cargando %"));
    EXPECT_EQ(TextoBarraProgreso(QStringLiteral("Cargando"), 42.4), QStringLiteral("Cargando 42%"));
    EXPECT_EQ(TextoBarraProgreso(QStringLiteral("Cargando"), 100), QStringLiteral("Cargando 100%"));
}

TEST(BarraProgreso, LaBarraLlegaAlPorcentaje)
{
    QLabel caja;
    caja.resize(200, 20);
    const quint32 azul = 0xFF0000;  // blue, as 0x00BBGGRR
    // Half of 200 pixels puts the bar's end near x = 100, so x = 2 lies under it and x = 197
    // beyond. The empty caption keeps letters out of the sampled pixels.
    DibujaBarraProgreso(&caja, 50, azul, QString());
    QImage img = caja.pixmap().toImage();
    ASSERT_EQ(img.width(), 200);
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(Qt::blue));     // under the bar
    EXPECT_EQ(QColor(img.pixel(197, 2)), QColor(Qt::white));  // beyond it
    DibujaBarraProgreso(&caja, 0, azul, QString());
    // Every draw gives the label a new pixmap, so the image has to be fetched again before
    // sampling.
    img = caja.pixmap().toImage();
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(Qt::white));
    DibujaBarraProgreso(&caja, 100, azul, QString());
    img = caja.pixmap().toImage();
    EXPECT_EQ(QColor(img.pixel(197, 17)), QColor(Qt::blue));
}

}  // namespace
