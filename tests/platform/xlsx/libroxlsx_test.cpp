// The spreadsheet file, read back with unzip: texts (keys with their
// leading blanks among them) as shared strings, numbers as numbers, one
// part per sheet.
#include "platform/xlsx/libroxlsx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::xlsx;

namespace {

QString Parte(const QString& archivo, const QString& parte)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, parte});
    unzip.waitForFinished(-1);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST(LibroXlsx, SheetsOfTextsAndNumbers)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("pcc2.xlsx");
    const Hoja reserva{"Reserva 5/6", {{"Habitacion", "Personas", "Nombre"}, {" 101", "2", "García & Hijos <SA>"}}};
    const Hoja huespedes{"Huespedes", {{"Documento"}, {"00123"}, {"-3.5"}}};
    QString error;
    ASSERT_TRUE(EscribeLibro(archivo, {reserva, huespedes}, &error)) << error.toStdString();

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("PK"));
    const QString libro = Parte(archivo, "xl/workbook.xml");
    EXPECT_TRUE(libro.contains("name=\"Reserva 5 6\"")) << libro.toStdString();
    EXPECT_TRUE(libro.contains("name=\"Huespedes\""));
    const QString textos = Parte(archivo, "xl/sharedStrings.xml");
    for (const char* t : {"Habitacion", "Personas", "<t xml:space=\"preserve\"> 101</t>", "García &amp; Hijos &lt;SA&gt;",
                          "00123"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << textos.toStdString();
    EXPECT_FALSE(textos.contains(">2<"));
    // "2" is a number in the first sheet, "-3.5" in the second.
    EXPECT_TRUE(Parte(archivo, "xl/worksheets/sheet1.xml").contains("<c r=\"B2\"><v>2</v></c>"));
    EXPECT_TRUE(Parte(archivo, "xl/worksheets/sheet2.xml").contains("<c r=\"A3\"><v>-3.5</v></c>"));
}

// A sheet's name keeps what its tab can hold: no apostrophe at either end,
// 31 characters at the most, a name of its own when nothing is left. A name
// that is repeated is told as such.
TEST(LibroXlsx, SheetNamesTheTabCanHold)
{
    QTemporaryDir dir;
    const struct {
        const char* titulo;
        const char* hoja;
    } casos[] = {
        {"'Cuenta 101'", "Cuenta 101"},
        {"Cuenta 'A'", "Cuenta 'A"},
        {"O'Brien", "O'Brien"},
        {"' '' '", "Hoja1"},
        {"Resumen de la cuenta del huesped 'Perez'", "Resumen de la cuenta del huespe"},
        {"Resumen de la cuenta del huesp'ed", "Resumen de la cuenta del huesp"},  // cut after the apostrophe
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString archivo = dir.filePath("hoja.xlsx");
        QString error;
        ASSERT_TRUE(EscribeLibro(archivo, {Hoja{QString::fromUtf8(c.titulo), {{"x"}}}}, &error)) << error.toStdString();
        const QString libro = Parte(archivo, "xl/workbook.xml");
        EXPECT_TRUE(libro.contains("name=\"" + QString::fromUtf8(c.hoja).toHtmlEscaped().replace("'", "&apos;") + "\"")
                    || libro.contains("name=\"" + QString::fromUtf8(c.hoja) + "\""))
            << libro.toStdString();
    }
    QString error;
    EXPECT_FALSE(EscribeLibro(dir.filePath("dos.xlsx"), {Hoja{"Cuenta", {{"x"}}}, Hoja{"'cuenta'", {{"y"}}}}, &error));
    EXPECT_TRUE(error.contains("already")) << error.toStdString();
}

TEST(LibroXlsx, AFolderThatIsNotThereIsReported)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(EscribeLibro(dir.filePath("no/existe/pcc2.xlsx"), {Hoja{"A", {{"x"}}}}, &error));
    EXPECT_TRUE(error.contains("pcc2.xlsx")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("no/existe/pcc2.xlsx")));
}

}  // namespace
