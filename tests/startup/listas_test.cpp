/*
 * Checks the list and array lookups, the file test, the SQL condition builder and two grid helpers
 * by comparing what they return, with no database involved. The global search case fills the list
 * behind gListaTotales() through its reference and empties it at the end, because that list
 * outlives the test. The one case that expects a message installs a scripted operator before the
 * call and afterwards asks it for surprises and unused answers. The grid cases build small Grilla
 * objects on the stack and pass them by reference or by pointer.
 */
#include "startup/listas.h"

#include "platform/ui/operadorguionado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModGlobal;
using platform::ui::OperadorGuionado;
using platform::ui::OperadorInstalado;

namespace {

TEST(BuscaEnListaGlobal, IgnoraCasoBlancosYRelleno)
{
    auto& lista = gListaTotales();
    // Real entries start at position 1. Their keys carry blanks, trailing 0xFF characters or
    // trailing NUL characters, so a plain text comparison would miss them all.
    lista = {{QString(), QString()},
             {QStringLiteral("  bebidas "), QStringLiteral("3")},
             {QStringLiteral("COMIDAS") + QChar(0xFF) + QChar(0xFF), QStringLiteral("2")},
             {QStringLiteral("POSTRES") + QChar(0) + QChar(0), QStringLiteral("1")}};
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral("BEBIDAS")), 1);
    // Both sides are cleaned: the blank before "comidas" goes from the searched text and the two
    // 0xFF from the stored key, and case is ignored, which gives position 2.
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral(" comidas")), 2);
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral("Postres")), 3);
    // A miss has to be -1 and not 0, since 0 is a valid position.
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral("VINOS")), -1);
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral("   ")), 0);  // the empty entry 0
    // Emptying the list gives the empty-list check its input and also keeps these entries from
    // reaching later tests.
    lista.clear();
    EXPECT_EQ(BuscaEnListaGlobal(QStringLiteral("BEBIDAS")), -1);
}

TEST(ExisteEnArreglo, UnoAUnoYComoListaDanLoMismo)
{
    const QStringList tipos{QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC")};
    // The loop only proves that both forms agree with each other. The expected true and false
    // results are pinned by the separate checks after it.
    for (const char* valor : {"tk", "TKFC", "NC", ""}) {
        const QString v = QString::fromLatin1(valor);
        // The second form receives one element that is itself a list, so the search has to look
        // inside the nested list to match the result of the separate arguments.
        EXPECT_EQ(ExisteEnArregloDe(v, QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC")),
                  ExisteEnArreglo(v, QVariantList{QVariant(tipos)}))
            << valor;
    }
    EXPECT_TRUE(ExisteEnArregloDe(QStringLiteral("tk"), QStringLiteral("FC"), QStringLiteral("TK")));
    EXPECT_FALSE(ExisteEnArregloDe(QStringLiteral("NC"), QStringLiteral("FC"), QStringLiteral("TK")));
    EXPECT_TRUE(ExisteEnArreglo(3, QVariantList{QVariant(QVariantList{1, 2, 3})}));
    EXPECT_FALSE(ExisteEnArreglo(QStringLiteral("FC"), QVariantList{}));  // no values: false
}

// The last argument is the position where the search starts, counted from 0, and that position is
// included.
TEST(BuscaEnArreglo, DesdeUnIndice)
{
    const QStringList a{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")};
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("a"), 0), 0);
    // The result is a position in the whole list, not an offset from the start: searching "a" from
    // 1 skips the match at 0 and returns 2.
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("a"), 1), 2);
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("B"), 0), 1);
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("z"), 0), -1);
    // The list has positions 0 to 3, so a start of 4 leaves nothing to look at, even though "c" is
    // present at 3.
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("c"), 4), -1);  // past the end
}

TEST(ExisteArchivo, SoloArchivosLegibles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("BASES.TXT"));
    EXPECT_FALSE(ExisteArchivo(ruta));
    QFile f(ruta);
    // Opening for writing creates the file and nothing is written to it, so the next check also
    // shows that a file of zero bytes counts as existing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ExisteArchivo(ruta));
    EXPECT_FALSE(ExisteArchivo(dir.path()));  // a folder
    f.setPermissions(QFile::WriteOwner);
    // Probes whether the permission change really blocks reading before relying on it.
    if (!QFile(ruta).open(QIODevice::ReadOnly)) {  // not when the tests run as root
        EXPECT_FALSE(ExisteArchivo(ruta));
    }
    EXPECT_FALSE(ExisteArchivo(QString()));
}

struct CasoCondicion {
    QStringList valores;
    // Adds a final "is null" term joined with the same connector.
    bool conNulos;
    // Skips blank values from position 1 onward; the value at position 0 is written even when
    // blank.
    bool omitirVacios;
    // Written on both sides of each value; an empty text leaves the values bare, as for numbers.
    const char* delimitador;
    const char* esperado;
};

TEST(ArmaCondicion, Tabla)
{
    // The blanks around the field name are copied as they are. That is why the expected texts have
    // two spaces after OR: " OR " followed by " idarticulo " gives " OR  idarticulo ".
    const QString campo = QStringLiteral(" idarticulo "), op = QStringLiteral("="), con = QStringLiteral(" OR ");
    const std::vector<CasoCondicion> casos = {
        {{QStringLiteral("A1")}, false, false, "'", " idarticulo ='A1'"},
        {{QStringLiteral("A1"), QStringLiteral("B2")}, false, false, "'", " idarticulo ='A1' OR  idarticulo ='B2'"},
        {{QStringLiteral("A1")}, true, false, "'", " idarticulo ='A1' OR  idarticulo  is null "},
        {{QStringLiteral("A1"), QStringLiteral("  "), QStringLiteral("C3")}, false, true, "'",
         " idarticulo ='A1' OR  idarticulo ='C3'"},
        {{QStringLiteral("A1"), QStringLiteral("  ")}, false, false, "'", " idarticulo ='A1' OR  idarticulo ='  '"},
        {{QStringLiteral(" "), QStringLiteral("B2")}, false, true, "'", " idarticulo =' ' OR  idarticulo ='B2'"},  // index 0 always used
        {{QStringLiteral("1"), QStringLiteral("2")}, false, false, "", " idarticulo =1 OR  idarticulo =2"},
        // an apostrophe in a value cannot end the literal
        {{QStringLiteral("O'Higgins")}, false, false, "'", " idarticulo ='O''Higgins'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArmaCondicion(campo, op, c.valores, con, QString::fromLatin1(c.delimitador), c.conNulos, c.omitirVacios),
                  QString::fromLatin1(c.esperado));
}

// With no values the result is "1=0", which is true for no row. The nulls flag is on here and
// still adds no "is null" term.
TEST(ArmaCondicion, ListaVaciaNoSeleccionaNadaYAvisa)
{
    // Declared before instalado, so it is destroyed after the object that was built from it.
    OperadorGuionado op;
    OperadorInstalado instalado(op);
    op.Responde(platform::ui::vbOK, QStringLiteral("lista de valores"));
    EXPECT_EQ(ArmaCondicion(QStringLiteral(" estado "), QStringLiteral("="), {}, QStringLiteral(" OR "),
                            QStringLiteral("'"), true, false),
              QStringLiteral("1=0"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // No unexpected message and no answer left over together mean that the queued answer was used.
    EXPECT_EQ(op.Pendientes(), 0);
}

}  // namespace

#include "platform/ui/grilla.h"

namespace {

using platform::ui::Grilla;

TEST(GrillaHelpers, LimpiaFilaDesdeUnaColumna)
{
    Grilla g(3, 4);
    for (int c = 0; c < 4; ++c)
        g.SetTextMatrix(1, c, QStringLiteral("x%1").arg(c));
    // The starting column is included: from 2 on a row of four, columns 2 and 3 are emptied while
    // 0 and 1 keep their text.
    LimpiaFilaGrilla(g, 1, 2);
    EXPECT_EQ(g.FilaTextos(1), (QStringList{QStringLiteral("x0"), QStringLiteral("x1"), QString(), QString()}));
    LimpiaFilaGrilla(g, 1, 9);  // beyond the last column: nothing changes
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("x0"));
}

// Detail means a non-blank text in column 0 of a row below the heading, in at least one of the
// grids. A null grid pointer counts as a grid without detail.
TEST(GrillaHelpers, HayDetalle)
{
    EXPECT_FALSE(HayDetalleEnGrillas(nullptr, nullptr, nullptr));
    Grilla servicios(1, 3), articulos(3, 3), otros(2, 3);
    servicios.SetTextMatrix(0, 0, QStringLiteral("Codigo"));  // heading row only
    articulos.SetTextMatrix(1, 0, QStringLiteral("   "));       // blanks do not count
    // Text in column 1 does not make the row count while its column 0 is empty.
    articulos.SetTextMatrix(2, 1, QStringLiteral("sin codigo"));
    EXPECT_FALSE(HayDetalleEnGrillas(&servicios, &articulos, &otros));
    otros.SetTextMatrix(1, 0, QStringLiteral("ENVIO"));
    EXPECT_TRUE(HayDetalleEnGrillas(&servicios, &articulos, &otros));
    EXPECT_TRUE(HayDetalleEnGrillas(nullptr, nullptr, &otros));
    EXPECT_FALSE(HayDetalleEnGrillas(nullptr, &articulos, nullptr));
}

}  // namespace
