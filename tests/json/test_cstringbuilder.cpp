/*
 * Checks a growable text buffer: how its capacity rises in whole chunks, which ranges inserts and
 * removes refuse, what a search sees, and how spare room is given back. Each test makes its own
 * builder, directly or through Con, so none depends on another. Insert and Remove count positions
 * from 0, while Find counts from 1 and keeps 0 for "not found".
 */
#include "json/cstringbuilder.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

cStringBuilder Con(const QString& texto)
{
    cStringBuilder sb;
    sb.Append(texto);
    return sb;
}

}  // namespace

TEST(cStringBuilder, CreceEnBloques)
{
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), QString());
    sb.Append(QStringLiteral("a"));
    EXPECT_EQ(sb.Capacity(), 8192);
    // 1 + 8192 = 8193 characters, one past the first chunk, so the capacity goes to two whole
    // chunks, 16384.
    sb.Append(QString(8192, QLatin1Char('b')));
    EXPECT_EQ(sb.Capacity(), 16384);
    EXPECT_EQ(sb.Length(), 8193);

    cStringBuilder grande;
    // A single append may need several chunks at once: 20000 characters round up to 3 * 8192 =
    // 24576.
    grande.Append(QString(20000, QLatin1Char('x')));
    EXPECT_EQ(grande.Capacity(), 24576);

    cStringBuilder chico;
    chico.SetChunkSize(100);
    chico.Append(QStringLiteral("abc"));
    EXPECT_EQ(chico.Capacity(), 100);
    // A refused size must leave the earlier 100 in force.
    EXPECT_THROW(chico.SetChunkSize(0), ErrorStringBuilder);
    EXPECT_THROW(chico.SetChunkSize(-5), ErrorStringBuilder);
    EXPECT_EQ(chico.ChunkSize(), 100);

    chico.AppendNL(QStringLiteral("d"));
    EXPECT_EQ(chico.toString(), QStringLiteral("abcd\r\n"));
    chico.TheString(QStringLiteral("zz"));
    EXPECT_EQ(chico.toString(), QStringLiteral("zz"));
    EXPECT_EQ(chico.Capacity(), 100);
    // An empty text gives up the buffer altogether, whereas the shorter "zz" kept its 100.
    chico.TheString(QString());
    EXPECT_EQ(chico.Capacity(), 0);
    EXPECT_EQ(chico.toString(), QString());
}

TEST(cStringBuilder, RangosDeInsertYRemove)
{
    // Marks a row as an insert. It lies far from the lengths under test, so a negative one such as
    // -2 can still be tried as a remove.
    constexpr int Inserta = std::numeric_limits<int>::min();
    const struct {
        const char* base;
        int indice;
        int largo;      // Inserta: an insert of "xy"; else a remove of this length
        const char* resultado;  // nullptr: refused with error 9, content unchanged
    } casos[] = {
        {"abc", 0, Inserta, "xyabc"},
        {"abc", 3, Inserta, "abcxy"},
        {"abc", 1, Inserta, "axybc"},
        {"abc", 4, Inserta, nullptr},
        {"abc", -1, Inserta, nullptr},
        {"", 0, Inserta, "xy"},
        {"abcd", 1, 2, "ad"},
        {"abcd", 0, 4, ""},
        {"abcd", 4, 0, "abcd"},
        {"abcd", 1, 4, nullptr},
        {"abcd", -1, 2, nullptr},
        {"abcd", 1, -2, nullptr},
        {"abcd", 2147483647, 2, nullptr},
        {"abcd", 2, 2147483647, nullptr},
    };
    // An insert may land right at the end (index 3 of "abc"). A remove needs index + length within
    // the content, so 1 and 4 are refused for "abcd"; with 2147483647 that sum would overflow an
    // int.
    for (const auto& c : casos) {
        cStringBuilder sb = Con(QLatin1String(c.base));
        const auto hace = [&] {
            if (c.largo == Inserta)
                sb.Insert(c.indice, QStringLiteral("xy"));
            else
                sb.Remove(c.indice, c.largo);
        };
        const QString etiqueta = QStringLiteral("%1 %2 %3").arg(QLatin1String(c.base)).arg(c.indice).arg(c.largo);
        if (c.resultado) {
            hace();
            EXPECT_EQ(sb.toString(), QLatin1String(c.resultado)) << etiqueta.toStdString();
        } else {
            try {
                hace();
                ADD_FAILURE() << "not refused: " << etiqueta.toStdString();
            } catch (const ErrorStringBuilder& e) {
                EXPECT_EQ(e.Numero, 9);
            }
            EXPECT_EQ(sb.toString(), QLatin1String(c.base)) << etiqueta.toStdString();
        }
    }
}

TEST(cStringBuilder, InsertQueCreceMueveTodoElContenido)
{
    cStringBuilder sb;
    sb.SetChunkSize(4);
    sb.Append(QStringLiteral("abcd"));
    // 4 + 9 = 13 characters need four chunks of 4, hence 16, and the tail "cd" must survive both
    // the growth and the shift.
    sb.Insert(2, QStringLiteral("123456789"));
    EXPECT_EQ(sb.toString(), QStringLiteral("ab123456789cd"));
    EXPECT_EQ(sb.Capacity(), 16);
}

TEST(cStringBuilder, FindSoloEnElContenido)
{
    cStringBuilder sb = Con(QStringLiteral("abcdAB"));
    EXPECT_EQ(sb.Find(QStringLiteral("d")), 4);
    EXPECT_EQ(sb.Find(QStringLiteral(" ")), 0);  // the spare room holds blanks
    // The third argument picks the comparison: 0 respects case and finds nothing from position 2
    // on, 1 ignores it and finds "AB" at 5.
    EXPECT_EQ(sb.Find(QStringLiteral("ab"), 2, 0), 0);
    EXPECT_EQ(sb.Find(QStringLiteral("ab"), 2, 1), 5);
    EXPECT_EQ(sb.Find(QStringLiteral("a"), -3), 1);
    EXPECT_EQ(sb.Find(QStringLiteral("a"), 100), 0);
    EXPECT_EQ(sb.Find(QStringLiteral("B A")), 0);
}

TEST(cStringBuilder, HeapMinimizeDevuelveElSobrante)
{
    cStringBuilder sb = Con(QString(20000, QLatin1Char('x')));
    // Removing shortens the length only; the three chunks stay until HeapMinimize cuts them to the
    // one that 1000 characters need.
    sb.Remove(0, 19000);
    EXPECT_EQ(sb.Capacity(), 24576);
    EXPECT_EQ(sb.Length(), 1000);
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QString(1000, QLatin1Char('x')));
    sb.Append(QStringLiteral("y"));
    EXPECT_EQ(sb.Find(QStringLiteral("y")), 1001);
}
