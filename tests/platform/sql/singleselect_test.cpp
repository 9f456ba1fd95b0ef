// The check that a text from outside is exactly one SELECT.
#include "platform/sql/tsql.h"

#include <gtest/gtest.h>

namespace {

// Runs texts through tsql::IsSingleSelect, which must accept one complete SELECT and refuse
// anything else. Keywords inside strings, brackets or comments do not count, but one that starts
// another statement refuses the text even with no semicolon before it. SELECT INTO, an open quote
// or parenthesis and an empty text are refused too.
TEST(SingleSelect, OneQueryOrRefused)
{
    struct Case {
        const char* text;
        bool single;
    };
    const Case cases[] = {
        {"SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'update; drop' ORDER BY NOMBRE", true},
        {"SELECT TOP 10 X FROM @Admin_V_TA_X with(nolock) WHERE X IN (SELECT Y FROM B) ORDER BY X", true},
        {"SELECT X FROM A UNION ALL SELECT X FROM B", true},
        {"SELECT X FROM A WHERE EXISTS (SELECT 1 FROM B) AND [delete] = 1;", true},
        {"SELECT CASE WHEN X = 1 THEN 'a' ELSE 'b' END FROM A -- insert", true},
        // a second statement started by a keyword, as the server reads it
        {"SELECT NOMBRE FROM TA_USUARIOS WHERE 1=1 UPDATE TA_USUARIOS SET ADMINISTRADOR = 1 SELECT 1", false},
        {"SELECT 1 SELECT 2", false},
        {"SELECT 1 FROM A WHERE (1=1 DELETE FROM A)", false},
        {"SELECT 1; DROP TABLE A", false},
        {"SELECT 1 EXEC sp_who", false},
        {"SELECT X INTO B FROM A", false},
        {"UPDATE A SET X = 1", false},
        {"SELECT 1 FROM A WHERE X = 'open", false},
        {"SELECT 1 FROM A WHERE (X = 1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so the text of one refusal cannot linger into the next.
        QString error;
        EXPECT_EQ(tsql::IsSingleSelect(QString::fromUtf8(c.text), &error), c.single) << c.text;
        // A refusal must give a reason, and an accepted text must leave none.
        EXPECT_EQ(error.isEmpty(), c.single) << c.text;
    }
}

}  // namespace
