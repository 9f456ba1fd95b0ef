// SQL text services of the database object: restricted views, the Oracle
// dialect, literals, type classifiers and name helpers.
#include "database/db_dll.h"
#include "database/sentenciainsert.h"
#include "database/textosql.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Pairs an input text with the exact text expected back, spaces included. The view and dialect
// tests walk arrays of these and print the input when a case fails.
struct Caso {
    const char* entrada;
    const char* esperado;
};

// Exercises the table name rewriting of SS_TSinonimos without opening a connection. The result
// depends on gEsAdmin, which belongs to the object, and on gConfidencialidad, which is static and
// shared by all DB_Dll objects; that is why the flag is reset both before and after each test.
class Sinonimos : public ::testing::Test {
protected:
    void SetUp() override { DB_Dll::gConfidencialidad = false; }
    void TearDown() override { DB_Dll::gConfidencialidad = false; }
    DB_Dll db;
};

TEST_F(Sinonimos, AdministradorSoloPierdeElPrefijo)
{
    // An administrator reads the tables themselves. The prefix goes whatever its casing, and the
    // rest of the name keeps its own: V_TA_Cajas is neither uppercased nor given SS_.
    db.gEsAdmin = true;
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM @Admin_V_TA_Cajas, @ADMIN_MA_CUENTAS WHERE x IN (SELECT y FROM @admin_V_TA_FAMILIAS)"),
              QString("SELECT * FROM V_TA_Cajas, MA_CUENTAS WHERE x IN (SELECT y FROM V_TA_FAMILIAS)"));
}

TEST_F(Sinonimos, NoAdministradorLeeLasVistas)
{
    db.gEsAdmin = false;
    // A name is replaced only when it stands whole: brackets, dots, commas, tabs, line ends and
    // comments delimit it, while XMA_CUENTAS and MA_CUENTASX stay. The replacement is uppercase
    // even for ma_cuentas, and text inside quotes is left alone. AC_CUENTASDIARIO_CCOSTO must be
    // matched before its shorter neighbour could claim it, and its view carries an extra
    // underscore, so the mapping is not just a prefix. The @Admin_ form reaches the table directly
    // even for this user.
    const Caso casos[] = {
        {"SELECT * FROM MA_CUENTAS WHERE CODIGO='1'", "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO='1'"},
        {"SELECT * FROM ma_cuentas", "SELECT * FROM SS_MA_CUENTAS"},                       // end of text
        {"SELECT * FROM MA_CUENTAS,V_TA_CAJAS", "SELECT * FROM SS_MA_CUENTAS,SS_V_TA_CAJAS"},  // comma
        {"SELECT * FROM (SELECT * FROM MA_CUENTAS)", "SELECT * FROM (SELECT * FROM SS_MA_CUENTAS)"},
        {"SELECT * FROM\tMA_CUENTAS\tWHERE 1=1", "SELECT * FROM\tSS_MA_CUENTAS\tWHERE 1=1"},
        {"SELECT * FROM\r\nMA_CUENTAS\r\nWHERE 1=1", "SELECT * FROM\r\nSS_MA_CUENTAS\r\nWHERE 1=1"},
        {"SELECT * FROM [MA_CUENTAS]", "SELECT * FROM [SS_MA_CUENTAS]"},
        {"SELECT * FROM dbo.MA_CUENTAS", "SELECT * FROM dbo.SS_MA_CUENTAS"},
        {"SELECT MA_CUENTAS.CODIGO,MA_CUENTAS.NOMBRE FROM MA_CUENTAS",
         "SELECT SS_MA_CUENTAS.CODIGO,SS_MA_CUENTAS.NOMBRE FROM SS_MA_CUENTAS"},
        {"{MA_CUENTAS.CODIGO} = '1'", "{SS_MA_CUENTAS.CODIGO} = '1'"},
        {"SELECT XMA_CUENTAS.A FROM MA_CUENTASX", "SELECT XMA_CUENTAS.A FROM MA_CUENTASX"},
        {"SELECT * FROM AC_CUENTASDIARIO_CCOSTO A JOIN AC_CUENTASDIARIO B ON 1=1",
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO A JOIN SS_AC_CUENTASDIARIO B ON 1=1"},
        {"SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F", "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F"},
        {"SELECT * FROM @Admin_MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {"SELECT * FROM @Admin_V_TA_CAJAS", "SELECT * FROM V_TA_CAJAS"},
        {"SELECT 'MA_CUENTAS' AS T", "SELECT 'MA_CUENTAS' AS T"},
        {"SELECT * FROM/**/MA_CUENTAS/**/WHERE 1=1", "SELECT * FROM/**/SS_MA_CUENTAS/**/WHERE 1=1"},
        {"SELECT * FROM T WHERE T.X=MA_CUENTAS.CODIGO", "SELECT * FROM T WHERE T.X=SS_MA_CUENTAS.CODIGO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db.SS_TSinonimos(c.entrada), QString(c.esperado)) << c.entrada;
}

// The case-blind search finds what the library's case folding finds, for
// every character of the basic plane beside ASCII names and words.
TEST(BusquedaSinCaso, IgualQueElPlegadoDeLaBiblioteca)
{
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end. Surrogates are skipped because half a pair is not a character.
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QChar q(static_cast<char16_t>(c));
        // The character under test sits where the searched name has its letter, so a match at
        // index 1 happens only if it folds to that letter. The Kelvin sign U+212A, for example,
        // folds to k and must be found when searching for AK_B.
        const QString texto = QStringLiteral("xa") + q + QStringLiteral("_b");
        for (char16_t letra = u'a'; letra <= u'z'; ++letra) {
            const QString buscado = QStringLiteral("A") + QChar(letra) + QStringLiteral("_B");
            // About 1.6 million comparisons run here (63,360 characters by 26 letters), so the
            // first mismatch ends the test instead of flooding the output.
            ASSERT_EQ(database::IndiceSinCaso(texto, buscado), texto.indexOf(buscado, 0, Qt::CaseInsensitive))
                << std::hex << static_cast<unsigned>(c) << " " << static_cast<char>(letra);
        }
    }
    const struct {
        const char* texto;
        const char* buscado;
        // Start offsets follow QString::indexOf: a negative one counts from the end, so -3 in
        // abcabc starts at 3 and finds ABC there. The empty search text is tried at the start,
        // exactly at the end and one past it.
        qsizetype desde;
    } casos[] = {{"SELECT * FROM ma_cuentas", "MA_CUENTAS", 0}, {"abc", "", 0}, {"abc", "", 3}, {"abc", "", 4},
                 {"abcabc", "ABC", 1}, {"abcabc", "ABC", -3}, {"ab", "abc", 0}, {"Habitación", "CIÓN", 0},
                 {"@admin_x", "@Admin_", 0}};
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.texto), b = QString::fromUtf8(c.buscado);
        EXPECT_EQ(database::IndiceSinCaso(t, b, c.desde), t.indexOf(b, c.desde, Qt::CaseInsensitive))
            << c.texto << " / " << c.buscado << " from " << c.desde;
    }
}

TEST_F(Sinonimos, AsientosSinConfidencialidadDejanLasTablas)
{
    // With confidentiality off, a statement that mentions MV_ASIENTOS is left whole: even
    // MA_CUENTAS keeps its name, though alone it would become SS_MA_CUENTAS. With the flag on,
    // both names change, and the administrator prefix is still honoured.
    db.gEsAdmin = false;
    const QString sql = "SELECT * FROM MA_CUENTAS C JOIN MV_ASIENTOS A ON A.CUENTA = C.CODIGO";
    EXPECT_EQ(db.SS_TSinonimos(sql), sql);
    DB_Dll::gConfidencialidad = true;
    EXPECT_EQ(db.SS_TSinonimos(sql), QString("SELECT * FROM SS_MA_CUENTAS C JOIN SS_MV_ASIENTOS A ON A.CUENTA = C.CODIGO"));
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM @ADMIN_MV_ASIENTOS"), QString("SELECT * FROM MV_ASIENTOS"));
}

// Setting the connection string is enough to select the Oracle dialect; nothing is opened.
// OracleSqlServer below covers the opposite choice.
class Oracle : public ::testing::Test {
protected:
    void SetUp() override { db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=p;"; }
    DB_Dll db;
};

TEST_F(Oracle, EjemplosDelDialecto)
{
    // TOP n becomes a ROWNUM condition placed before ORDER BY, joined with AND if the query
    // already has a WHERE and opening one if not. Comparison with an empty literal turns into IS
    // NULL, because Oracle treats the empty string as null. Both date spellings end as a day-first
    // TO_DATE: 2024-03-01 gives 01/03/2024. LEN changes when it is the whole text or is followed
    // by a space and a parenthesis, but not in LEN(X). The doubled spaces are part of the expected
    // result.
    const Caso casos[] = {
        {"SELECT TOP 1 CODIGO FROM T WHERE A = 1 ORDER BY CODIGO",
         "SELECT  CODIGO FROM T WHERE A = 1    AND ROWNUM <= 1  ORDER BY CODIGO"},
        {"select top 5 * from V_MA_ARTICULOS order by IDARTICULO",
         "select  * from V_MA_ARTICULOS    WHERE ROWNUM <= 5  order by IDARTICULO"},
        {"SELECT * FROM T WHERE X = '' AND Y=''", "SELECT * FROM T WHERE X  IS NULL  AND Y IS NULL "},
        {"SELECT [Nombre] FROM T", "SELECT \"Nombre\" FROM T"},
        {"len", "LENGTH"},
        {" LEN", " LEN"},
        {"LEN(X)", "LEN(X)"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM T", "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(INT,A), ISNULL(B,0), SUBSTRING(C,1,2), CHARINDEX('x',D), LEN (E) FROM T",
         "SELECT TO_NUMBER(A), NVL(B,0), SUBSTR(C,1,2), InStr('x',D), LENGTH(E) FROM T"},
        {"SELECT * FROM T WHERE F = '25/12/2024' OR G = '25/12/2024'",
         "SELECT * FROM T WHERE F = TO_DATE('25/12/2024','DD/MM/YYYY') OR G = TO_DATE('25/12/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE F >= '2024-03-01'", "SELECT * FROM T WHERE F >= TO_DATE('01/03/2024','DD/MM/YYYY')"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db.ORACLE_Dicc(c.entrada), QString(c.esperado)) << c.entrada;
}

TEST_F(Oracle, FormasInvalidasLevantanError)
{
    // Text that cannot be translated, a TOP with nothing after its number or a quote left open,
    // raises ErrorDB instead of coming back half converted.
    EXPECT_THROW(db.ORACLE_Dicc("SELECT TOP 5"), ErrorDB);
    EXPECT_THROW(db.ORACLE_Dicc("SELECT * FROM T WHERE A = 'abierto"), ErrorDB);
}

TEST(OracleSqlServer, SinOracleDevuelveElTexto)
{
    DB_Dll db;
    // The provider named here is SQL Server's, so TOP, brackets and empty literals come back
    // untouched.
    db.gConnString = "PROVIDER=SQLOLEDB;Server=S;Database =D;UId=u;Pwd=p;";
    for (const char* t : {"len", "SELECT TOP 1 * FROM T", "SELECT [a] FROM T WHERE b = ''"})
        EXPECT_EQ(db.ORACLE_Dicc(t), QString(t));
}

TEST(Literales, SQLValue)
{
    DB_Dll db;
    // The second argument chooses the form: @ writes a number, a quote writes a quoted text, and
    // an empty one writes the value bare. Numbers lose trailing zeros, and an empty or missing
    // value becomes 0 so that the statement stays valid.
    EXPECT_EQ(db.SQLValue(QString("1234.5"), "@"), QString("1234.5"));
    EXPECT_EQ(db.SQLValue(QString("1234.5000"), "@"), QString("1234.5"));
    EXPECT_EQ(db.SQLValue(QString("-0.0125"), "@"), QString("-0.0125"));
    EXPECT_EQ(db.SQLValue(QString(""), "@"), QString("0"));
    EXPECT_EQ(db.SQLValue(QVariant(), "@"), QString("0"));
    // A QVariant holding nothing becomes the bare word NULL, unlike the null QString further down,
    // which is still a text and gives two quotes.
    EXPECT_EQ(db.SQLValue(QVariant(), "'"), QString("NULL"));
    EXPECT_EQ(db.SQLValue(QString("abc"), "'"), QString("'abc'"));
    EXPECT_EQ(db.SQLValue(QString("D'Angelo"), "'"), QString("'D''Angelo'"));
    EXPECT_EQ(db.SQLValue(QString("'"), "'"), QString("''''"));
    // Every inner quote is doubled and one is added at each end: the four quotes of the input
    // become eight, plus two, ten in all.
    EXPECT_EQ(db.SQLValue(QString("'a'b''"), "'"), QString("'''a''b'''''"));
    EXPECT_EQ(db.SQLValue(QString(), "'"), QString("''"));  // a text, even a null one, is no NULL
    EXPECT_EQ(db.SQLValue(7, ""), QString("7"));
    EXPECT_EQ(db.SQLValue(2.5, ""), QString("2.5"));
}

// An INSERT is written in one piece: its columns and literals in order,
// however long, empty or unusual.
TEST(Literales, SentenciaInsert)
{
    struct CasoInsert {
        QString tabla;
        QStringList campos, valores;
        // Decides whether a space separates the table name from the opening parenthesis, the only
        // difference between the first two cases.
        bool blanco;
        QString esperado;
    };
    QStringList cien, literales;
    QString columnas, valores;
    // Builds a hundred columns and values together with the text expected from them, joined here
    // by hand so that the check does not lean on the function under test.
    for (int i = 0; i < 100; ++i) {
        cien << QStringLiteral("C%1").arg(i);
        literales << QStringLiteral("'v%1'").arg(i);
        columnas += (i ? QStringLiteral(",") : QString()) + cien.last();
        valores += (i ? QStringLiteral(",") : QString()) + literales.last();
    }
    const CasoInsert casos[] = {
        {"T", {"A", "B"}, {"1", "'x'"}, true, "INSERT INTO T (A,B) VALUES (1,'x')"},
        {"T", {"A", "B"}, {"1", "'x'"}, false, "INSERT INTO T(A,B) VALUES (1,'x')"},
        {"V_MV_STOCK", {"Nombre"}, {"'D''Angelo, ñandú'"}, false, "INSERT INTO V_MV_STOCK(Nombre) VALUES ('D''Angelo, ñandú')"},
        {"T", {"A", "B", "C"}, {"''", "NULL", QString()}, true, "INSERT INTO T (A,B,C) VALUES ('',NULL,)"},
        {"T", {}, {}, true, "INSERT INTO T () VALUES ()"},
        {"V_MV_CPTE", cien, literales, true, "INSERT INTO V_MV_CPTE (" + columnas + ") VALUES (" + valores + ")"},
    };
    // Values are copied as they come: a null string leaves nothing between the comma and the
    // parenthesis, and empty lists leave empty parentheses. The failure message is cut to 60
    // characters because the hundred-column case is long.
    for (const CasoInsert& c : casos)
        EXPECT_EQ(database::SentenciaInsert(c.tabla, c.campos, c.valores, c.blanco), c.esperado) << c.esperado.left(60).toStdString();
}

TEST(Tipos, Clasificadores)
{
    DB_Dll db;
    // Type codes are accepted as numbers or as numeric text. Code 6 counts as currency but neither
    // as date nor as numeric, and ADOComilla returns a quote for date and text codes and nothing
    // for 3. A text that is no number answers false.
    EXPECT_TRUE(db.adodate(135));
    EXPECT_TRUE(db.adodate(QString("7")));
    EXPECT_FALSE(db.adodate(6));
    EXPECT_EQ(db.ADOComilla(200), QString("'"));
    EXPECT_EQ(db.ADOComilla(135), QString("'"));
    EXPECT_EQ(db.ADOComilla(3), QString());
    EXPECT_FALSE(db.ADONumeric(6));
    EXPECT_TRUE(db.ADONumeric(131));
    EXPECT_TRUE(db.ADOCurrency(6));
    EXPECT_TRUE(db.ADOBoolean(11));
    EXPECT_TRUE(db.ADOText(202));
    EXPECT_FALSE(db.ADOText(QString("x")));
}

TEST(Nombres, Ayudantes)
{
    DB_Dll db;
    QString n = "CLIENTES.NOMBRE";
    EXPECT_EQ(db.stSTF(n, 0), QString("CLIENTES"));
    EXPECT_EQ(db.stSTF(n, 1), QString("NOMBRE"));
    // With three parts the owner is dropped, and the shortened name is also written back into n,
    // so the caller's variable changes. A name without a dot raises ErrorDB.
    n = "dbo.CLIENTES.NOMBRE";
    EXPECT_EQ(db.stSTF(n, 0), QString("CLIENTES.NOMBRE"));
    EXPECT_EQ(n, QString("CLIENTES.NOMBRE"));
    n = "CLIENTES";
    EXPECT_THROW(db.stSTF(n, 0), ErrorDB);
    EXPECT_EQ(db.AddBrackets("MI TABLA"), QString("[MI TABLA]"));
    EXPECT_EQ(db.AddBrackets("[MI TABLA]"), QString("[MI TABLA]"));
    EXPECT_EQ(db.AddBrackets("TABLA"), QString("TABLA"));
    EXPECT_EQ(db.StripConnect("CLIENTES ->otra"), QString("CLIENTES"));
    // The cut falls one character before the arrow whatever that character is, so the S is lost
    // when no space precedes it. With nothing before the arrow there is no character to drop, and
    // the call throws.
    EXPECT_EQ(db.StripConnect("CLIENTES->otra"), QString("CLIENTE"));
    EXPECT_THROW(db.StripConnect("->x"), ErrorDB);
    EXPECT_EQ(db.StripBrackets("[CLIENTES]"), QString("CLIENTES"));
    // The first and last characters go without being inspected, so an unclosed bracket costs the
    // final S. A single character is too short and throws.
    EXPECT_EQ(db.StripBrackets("[CLIENTES"), QString("CLIENTE"));
    EXPECT_THROW(db.StripBrackets("["), ErrorDB);
    // Like stSTF, StripOwner changes the variable it receives as well as returning the result.
    n = "dbo.CLIENTES";
    EXPECT_EQ(db.StripOwner(n), QString("CLIENTES"));
    EXPECT_EQ(n, QString("CLIENTES"));
    EXPECT_EQ(db.StripFileName("C:\\datos\\base.mdb"), QString("C:\\datos"));
    // The cut is at the last backslash, which goes too; a name without one has no folder and gives
    // an empty text.
    EXPECT_EQ(db.StripFileName("C:\\datos\\"), QString("C:\\datos"));
    EXPECT_EQ(db.StripFileName("base.mdb"), QString());
    EXPECT_EQ(db.pSQLOLEDB(), QString("SQLOLEDB"));
    EXPECT_EQ(db.pJETOLEDB40(), QString("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(db.pJETOLEDB35(), QString("Microsoft.Jet.OLEDB.3.51"));
}

TEST(LogErrores, LineaExacta)
{
    // A fixed moment makes the line predictable. The date is written month first, so 7 March
    // appears as 03-07-2026.
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(DB_Dll::LineaLogErrores(t, " - AbrirRecordset", " Ha ocurrido el Siguiente Error (5) x ", 4),
              QString("03-07-2026 09:05:03 Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (5) x "
                      "Respondió : Reintentar"));
    // An answer of 1 leaves the text after the colon empty, whereas 4 and 6 are written as words.
    // An empty routine name still leaves both of its surrounding spaces.
    EXPECT_EQ(DB_Dll::LineaLogErrores(t, "", "m", 1), QString("03-07-2026 09:05:03 Rutina:  Mensaje m Respondió : "));
    EXPECT_EQ(DB_Dll::LineaLogErrores(t, "", "m", 6), QString("03-07-2026 09:05:03 Rutina:  Mensaje m Respondió : Sí"));
}

}  // namespace
