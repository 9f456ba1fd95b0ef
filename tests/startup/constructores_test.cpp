/*
 * Pins the exact SQL text that the ModGlobal builders make from a list of field and value pairs;
 * no database is opened. AgregaCampoValor fills the shared list gCamposValores, and
 * ArmaSentenciaGrabacion or ArmaInsert turns it into a statement. The list outlives each test, so
 * the first field of a statement is added with true, which starts the list afresh.
 */
#include "startup/modglobal.h"

#include <gtest/gtest.h>

using ModGlobal::CampoValor;

TEST(Constructores, InsertYUpdateDesdeLaLista)
{
    QString a = "1", b = "x";
    // The mark decides the quoting: "@" puts the value in bare, as 1, and "'" wraps it, as 'x'.
    ModGlobal::AgregaCampoValor("a", a, "@", true);
    ModGlobal::AgregaCampoValor("b", b, "'", false);
    QStringList sentencias{QString()};
    QString where = "id = 5";
    // The last argument true keeps the list for the INSERT that follows; false, in the next call,
    // resets it.
    ModGlobal::ArmaSentenciaGrabacion(ModGlobal::gCamposValores(), sentencias, "T", true, where, true);
    ModGlobal::ArmaSentenciaGrabacion(ModGlobal::gCamposValores(), sentencias, "T", false, where, false);
    // Each call appends its statement and then an empty entry: 1 + 2 + 2 = 5, with the statements
    // at 1 and 3.
    ASSERT_EQ(sentencias.size(), 5);
    EXPECT_EQ(sentencias[0], "");
    EXPECT_EQ(sentencias[1], "UPDATE T SET a = 1,b = 'x'  WHERE id = 5");
    EXPECT_EQ(sentencias[2], "");
    EXPECT_EQ(sentencias[3], "INSERT INTO T (a,b) VALUES (1,'x')");
    EXPECT_EQ(sentencias[4], "");
    // The condition is passed by reference and comes back with the prefix added.
    EXPECT_EQ(where, " WHERE id = 5");
    // The list is reset to one empty entry.
    ASSERT_EQ(ModGlobal::gCamposValores().size(), 1);
    EXPECT_TRUE(ModGlobal::gCamposValores()[0].Campo.isEmpty());
}

TEST(Constructores, ApostrofesDobladosYNull)
{
    // The word null, even typed in small letters, becomes an unquoted Null, while an empty text
    // stays a quoted empty one.
    QString nombre = "O'Higgins", nulo = "null", vacio;
    ModGlobal::AgregaCampoValor("Nombre", nombre, "'", true);
    ModGlobal::AgregaCampoValor("Otro", nulo, "'", false);
    ModGlobal::AgregaCampoValor("Vacio", vacio, "'", false);
    EXPECT_EQ(nombre, "O'Higgins");  // the caller's value as typed
    QString texto = "INSERT INTO T ";
    ModGlobal::ArmaInsert(texto, ModGlobal::gCamposValores(), true);
    EXPECT_EQ(texto, "INSERT INTO T (Nombre,Otro,Vacio) VALUES ('O''Higgins',Null,'')");
    EXPECT_TRUE(ModGlobal::gCamposValores().isEmpty());
}

TEST(Constructores, CondicionesDelUpdate)
{
    QList<CampoValor> lista{{"a", "1"}};
    QStringList s;
    // A condition that already brings its WHERE gets no second one. The list of statements starts
    // empty here, so this statement lands at 0.
    QString conWhere = "WHERE id = 1";
    ModGlobal::ArmaSentenciaGrabacion(lista, s, "T", true, conWhere, true);
    EXPECT_EQ(s[0], "UPDATE T SET a = 1 WHERE id = 1");
    QString subconsulta = "id IN (SELECT id FROM U WHERE x = 1)";
    ModGlobal::ArmaSentenciaGrabacion(lista, s, "T", true, subconsulta, true);
    EXPECT_EQ(s[2], "UPDATE T SET a = 1 id IN (SELECT id FROM U WHERE x = 1)");
    QString vacia;
    ModGlobal::ArmaSentenciaGrabacion(lista, s, "T", true, vacia, true);
    EXPECT_EQ(s[4], "UPDATE T SET a = 1  WHERE ");
}

TEST(Constructores, ListaSinIniciarArrastraLaEntradaVacia)
{
    QString v = "1";
    ModGlobal::AgregaCampoValor("a", v, "@", true);
    QStringList s;
    QString w;
    ModGlobal::ArmaSentenciaGrabacion(ModGlobal::gCamposValores(), s, "T", false, w, false);
    ModGlobal::AgregaCampoValor("b", v, "@", false);
    ModGlobal::ArmaSentenciaGrabacion(ModGlobal::gCamposValores(), s, "T", false, w, false);
    EXPECT_EQ(s[2], "INSERT INTO T (,b) VALUES (,1)");
}
