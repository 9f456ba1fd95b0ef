// The writer family: the style sheet file, the page head, the page file's
// bytes and the chart-of-accounts levels.
#include "pages/escritorhtml.h"

#include "platform/lib/estacion.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Both writers use the same file name in the same folder, so the second sheet has to replace the
// first completely.
TEST(HojaEstilo, SeReemplazaYElEscritorContableOmiteTableRow2)
{
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/Style_Qelv.css";
    pages::EscritorHTML control;
    pages::clsCtrlCptesHTM contable;

    ASSERT_TRUE(control.writeStyleCSS(dir.path()));  // without a trailing separator
    // The second write hits an existing file. If it appended, the 29 lines would become 58 and the
    // split below would give 59 pieces instead of 30.
    ASSERT_TRUE(control.writeStyleCSS(dir.path() + "/"));
    const QByteArray completa = Lee(ruta);
    // Splitting at the line feed leaves the carriage return on each piece, which is why the
    // expected lines end in \r.
    const QList<QByteArray> lineas = completa.split('\n');
    EXPECT_EQ(lineas.size(), 30);  // 29 lines and the empty rest after the last line break
    EXPECT_EQ(lineas.front(), "/* Define colores, fuentes y atributos de estilo  */\r");
    EXPECT_EQ(lineas.at(1), "/* Background de p\xe1gina */\r");  // 8-bit, as the head declares
    EXPECT_EQ(lineas.at(17), ".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r");
    EXPECT_EQ(lineas.at(28), ".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r");

    ASSERT_TRUE(contable.writeStyleCSS(dir.path()));
    const QByteArray sinRow2 = Lee(ruta);
    // One line less than the full sheet's 29. A leftover tail of the longer file would raise this
    // count.
    EXPECT_EQ(sinRow2.count('\n'), 28);
    EXPECT_FALSE(sinRow2.contains(".TableRow2"));
    // This rule shares its first letters with the omitted one and must stay: one rule is left out,
    // not everything that begins with .TableRow.
    EXPECT_TRUE(sinRow2.contains(".TableRowAbierto{  font-size"));
}

// A plain file stands where the folder should be. Writing beneath it fails for every user, while
// withdrawn permissions would not stop an administrator.
TEST(HojaEstilo, UnaCarpetaQueNoSePuedeEscribirFalla)
{
    QTemporaryDir dir;
    QFile archivo(dir.path() + "/no-es-carpeta");
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    QString error;
    EXPECT_FALSE(pages::EscritorHTML().writeStyleCSS(archivo.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Cabecera, UnaLineaConTituloYHoja)
{
    const QString hoy = QDate::currentDate().toString("dd-MM-yyyy");
    const QString h = pages::CabeceraHTML("Qelv", false);
    // The whole head is a single line, so the page's line positions do not depend on its content.
    EXPECT_FALSE(h.contains('\n'));
    EXPECT_TRUE(h.startsWith("<HTML><HEAD><META NAME=\"GENERATOR\" CONTENT=\""));
    EXPECT_TRUE(h.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"));
    EXPECT_TRUE(h.contains("<!-- " + hoy + "-->"));
    EXPECT_TRUE(h.endsWith("<TITLE> Qelv</TITLE><LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"Style_Qelv.css\" "
                           "TITLE=\"Style\"></HEAD><BODY>"));
    // With true as second argument the head stops at </HEAD>, and the caller has to open the body
    // itself.
    EXPECT_TRUE(pages::CabeceraHTML("Qelv", true).endsWith("</HEAD>"));
    // The blank before the title is fixed text and remains when the title is empty.
    EXPECT_TRUE(pages::CabeceraHTML("", false).contains("<TITLE> </TITLE>"));
    // Another sheet for the cash page; a title is text, never markup.
    EXPECT_TRUE(pages::CabeceraHTML("<i>", false, "StyleZoZ.css").contains("HREF=\"StyleZoZ.css\""));
    EXPECT_TRUE(pages::CabeceraHTML("<i>", false).contains("<TITLE> &lt;i&gt;</TITLE>"));
}

TEST(ArchivoPagina, LineasOchoBitsConReferenciasFueraDelJuego)
{
    // The letter ó has a place in the 8-bit set and becomes the byte F3. The euro sign has none,
    // so it is written as a reference with its decimal code: hexadecimal 20AC is 8364.
    EXPECT_EQ(pages::ArchivoPagina::Bytes(QString::fromUtf8("Acción €")), QByteArray("Acci\xf3n &#8364;\r\n"));
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/sub/pagina.htm";
    {
        // The writer has its own block so that it is destroyed, and its file closed, before the
        // content is read back.
        pages::ArchivoPagina f;
        // The folder "sub" does not exist yet; opening the page has to create it.
        ASSERT_TRUE(f.Abre(ruta)) << f.Error().toStdString();
        f.Linea("uno");
        f.Linea("dos");
    }
    EXPECT_EQ(Lee(ruta), "uno\r\ndos\r\n");
    // The folder is private.
    EXPECT_EQ(QFile::permissions(dir.path() + "/sub") & 0x0077, QFileDevice::Permissions());
}

TEST(NivelesCuenta, TablaDeLargos)
{
    // Account length at which each of the six levels ends. For length 4 the neighbours are 6 and
    // 2.
    const int fin[6] = {2, 4, 6, 8, 11, 15};
    struct Caso { int largo; const char* color; int proxima; int anterior; };
    // At the edges, length 2 has no level before it and gives 0, and 15 has none after it and
    // gives 15 again. Length 16, beyond the table, gives 15 for both. Length 1 ends no level and
    // gets the same answer as 4.
    const Caso casos[] = {
        {4, "#f0aaa8", 6, 2}, {2, "#f9aba9", 4, 0}, {0, "#f9aba9", 2, 0}, {1, "#f0aaa8", 6, 2},
        {16, "#f0cac0", 15, 15}, {6, "#f0bab7", 8, 4}, {8, "#f0cac6", 11, 6}, {11, "#ffcac4", 15, 8},
        {15, "#ffcac3", 15, 11},
    };
    for (const Caso& c : casos) {
        const pages::NivelCuenta n = pages::NivelDeLargo(c.largo, fin);
        // The colours are C strings, so their text is compared; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(n.color, c.color) << c.largo;
        EXPECT_EQ(n.proxima, c.proxima) << c.largo;
        EXPECT_EQ(n.anterior, c.anterior) << c.largo;
    }
    // With no levels set, length 3 matches no end and gets the colour that 16 got above. Both
    // neighbours are then the last entry of the table, here 0.
    const int ninguno[6] = {0, 0, 0, 0, 0, 0};
    const pages::NivelCuenta n = pages::NivelDeLargo(3, ninguno);
    EXPECT_STREQ(n.color, "#f0cac0");
    EXPECT_EQ(n.proxima, 0);
    EXPECT_EQ(n.anterior, 0);
}

}  // namespace
