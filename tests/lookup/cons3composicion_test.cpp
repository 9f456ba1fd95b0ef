/*
 * Tests the building of list queries: ComponeConsulta turns a table name, a statement or a
 * definition record into a SELECT, and ConsultaBusqueda with CondicionBusqueda then adds typed
 * searches to it. The Composicion suite writes a definitions file, composes against the demo
 * database on each engine and runs the results. The plain tests after it need no database and
 * cover the file reader, the check on definition pieces, the escaping of typed text and the
 * placing of conditions. The search column and the filter go in and out by reference, so their
 * final values are checked along with the text.
 */
#include "cons3_fixture.h"

#include "lookup/cons3composicion.h"
#include "lookup/mascaraconsulta.h"
#include "platform/sql/tsql.h"

namespace {

using namespace cons3test;
using lookup::AjustesComposicion;
using lookup::ComponeConsulta;

class Composicion : public Cons3Fixture {
protected:
    void SetUp() override
    {
        Cons3Fixture::SetUp();
        // Records are appended in call order and the first one with a matching key wins, so this
        // must come before the other V_TA_VENDEDORES record below.
        Mascara("V_TA_VENDEDORES", QStringLiteral("|NOMBRE|IDVENDEDOR|"));
        Mascara("V_MA_ARTICULOS", QStringLiteral("|DESCRIPCION|IDARTICULO|"));
        Mascara("VT_CLIENTES", QStringLiteral("|RAZON_SOCIAL|CODIGO|"));
        // Mixed case and twenty zero bytes after the name: the look-up for V_TA_UNIDAD must still
        // match, and the statement uses the name as stored here.
        Mascara(QByteArray("V_TA_Unidad") + QByteArray(20, '\0'), QStringLiteral("|DESCRIPCION|IDUNIDAD|"),
                QStringLiteral("IDUNIDAD <> 'KG'"));
        // With one column in the list there is no first column to search by, so composition stops
        // unless the caller names one.
        Mascara("V_TA_RUBROS", QStringLiteral("|IDRUBRO|"));
        // This condition and the next two must stop the composition: a separator with a second
        // statement, a literal that never closes, and further statements with no separator at all,
        // which T-SQL accepts.
        Mascara("V_TA_BANCOS", QStringLiteral("|DESCRIPCION|IDBANCO|"), QStringLiteral("1=1; DELETE FROM V_TA_BANCOS"));
        Mascara("V_TA_CAJAS", QStringLiteral("|DESCRIPCION|IDCAJA|"), QStringLiteral("DESCRIPCION = 'x"));
        Mascara("V_TA_MONEDAS", QStringLiteral("|DESCRIPCION|IDMONEDA|"),
                QStringLiteral("1=1 UPDATE TA_USUARIOS SET ADMINISTRADOR = 1 SELECT IDMONEDA FROM V_TA_MONEDAS WHERE 1=1"));
        Mascara("V_TA_VENDEDORES", QStringLiteral("|IDVENDEDOR|NOMBRE|"));  // later duplicate: never used
    }
};

struct CasoComposicion {
    const char* nombre;
    const char* sql;
    const char* busquedaEntra;
    const char* whereEntra;
    const char* opcional;
    bool usarMascaras;
    const char* texto;          // expected statement (letter case ignored for route C)
    const char* busquedaSale;
    const char* whereSale;
    // When set, the expected text, search column and filter are not compared; the test checks the
    // operator's notice and moves on.
    bool detenida;
    bool ejecutable;            // the statement runs on the demo database
};

// A bare filter comes out wrapped: NOMBRE LIKE 'L%' becomes (NOMBRE LIKE 'L%') with a blank on
// each side, while one that starts with a parenthesis or has a single character is left alone. A
// definition's own condition replaces the caller's filter in the statement, although the filter is
// still returned wrapped. Text containing SELECT is taken as a finished statement, even the name
// V_TA_SELECTOS. A table without a definition, such as V_TA_DEPOSITO, gets its real columns.
const CasoComposicion kCasos[] = {
    {"definicion", "V_TA_VENDEDORES", "", "", "", true,
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  ORDER BY NOMBRE", "NOMBRE", "", false, true},
    {"definicion_minusculas", "  v_ta_vendedores ", "", "", "", true,
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  ORDER BY NOMBRE", "NOMBRE", "", false, true},
    {"articulos", "V_MA_ARTICULOS", "", "", "", true,
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
     "DESCRIPCION", "", false, true},
    {"filtro_envuelto", "V_TA_VENDEDORES", "NOMBRE", "IDVENDEDOR = '   2'", "", true,
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  WHERE  (IDVENDEDOR = '   2')  ORDER BY NOMBRE",
     "NOMBRE", " (IDVENDEDOR = '   2') ", false, true},
    {"filtro_con_parentesis", "V_TA_VENDEDORES", "", "(IDVENDEDOR = '   2')", "", true,
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  WHERE (IDVENDEDOR = '   2') ORDER BY NOMBRE",
     "NOMBRE", "(IDVENDEDOR = '   2')", false, true},
    {"filtro_de_un_caracter", "V_TA_VENDEDORES", "", "X", "", true,
     "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  WHERE X ORDER BY NOMBRE", "NOMBRE", "X", false,
     false},
    {"clientes_dados_de_baja", "VT_CLIENTES", "", "", "", true,
     "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL",
     "RAZON_SOCIAL", "", false, true},
    {"condicion_propia_manda", "V_TA_UNIDAD", "", "IDUNIDAD = 'UN'", "", true,
     "SELECT TOP 1000 DESCRIPCION,IDUNIDAD FROM V_TA_Unidad  with(nolock)  WHERE IDUNIDAD <> 'KG' ORDER BY DESCRIPCION",
     "DESCRIPCION", " (IDUNIDAD = 'UN') ", false, true},
    {"una_columna_sin_busqueda", "V_TA_RUBROS", "", "", "", true, "", "", "", true, false},
    {"una_columna_con_busqueda", "V_TA_RUBROS", "IDRUBRO", "", "", true,
     "SELECT TOP 1000 IDRUBRO FROM V_TA_RUBROS  with(nolock)  ORDER BY IDRUBRO", "IDRUBRO", "", false, true},
    {"condicion_con_separador", "V_TA_BANCOS", "", "", "", true, "", "", "", true, false},
    {"condicion_con_literal_abierto", "V_TA_CAJAS", "", "", "", true, "", "", "", true, false},
    {"condicion_con_segunda_sentencia", "V_TA_MONEDAS", "", "", "", true, "", "", "", true, false},
    {"sentencia_con_filtro", "SELECT IDVENDEDOR FROM V_TA_VENDEDORES", "", "NOMBRE LIKE 'M%'", "", true,
     "SELECT IDVENDEDOR FROM V_TA_VENDEDORES WHERE  (NOMBRE LIKE 'M%') ", "", " WHERE  (NOMBRE LIKE 'M%') ", false, true},
    {"sentencia_con_where_escrito", "SELECT IDVENDEDOR FROM V_TA_VENDEDORES", "", "WHERE NOMBRE = 'x'", "", true,
     "SELECT IDVENDEDOR FROM V_TA_VENDEDORES (WHERE NOMBRE = 'x') ", "", " (WHERE NOMBRE = 'x') ", false, false},
    {"sentencia_de_articulos", "select idarticulo from v_ma_articulos", "X", "", "", true,
     "select idarticulo from VT_MA_ARTICULOS", "X", "", false, true},
    {"nombre_con_select_es_sentencia", "V_TA_SELECTOS", "", "", "", true, "V_TA_SELECTOS", "", "", false, false},
    {"columnas_de_la_tabla", "V_TA_VENDEDORES", "OTRA", "", "", false,
     "SELECT TOP 1000 IMAGEN,IDCOND_CPRA_VTA,Dada_De_Baja,Comision,IdDeposito,NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  ORDER BY NOMBRE",
     "NOMBRE", "", false, true},
    {"columnas_con_filtro", "V_TA_VENDEDORES", "", "NOMBRE LIKE 'L%'", "", false,
     "SELECT TOP 1000 IMAGEN,IDCOND_CPRA_VTA,Dada_De_Baja,Comision,IdDeposito,NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES WHERE   (NOMBRE LIKE 'L%')  ORDER BY NOMBRE",
     "NOMBRE", " (NOMBRE LIKE 'L%') ", false, true},
    {"depositos", "V_TA_DEPOSITO", "", "", "", true,
     "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO", "IDDEPOSITO", "", false,
     true},
    {"sentencia_opcional", "V_TA_MOTIVOVTA", "B", "", "select DESCRIPCION,IDMOTIVOVTA from V_TA_MOTIVOVTA ", true,
     "select DESCRIPCION,IDMOTIVOVTA from V_TA_MOTIVOVTA ", "B", "", false, true},
};

TEST_P(Composicion, TablaDeCasos)
{
    for (const CasoComposicion& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        QString busqueda = QString::fromUtf8(c.busquedaEntra);
        QString where = QString::fromUtf8(c.whereEntra);
        // Scripted before the call, and just for the cases that stop, because the notice is raised
        // inside ComponeConsulta.
        if (c.detenida)
            op.Responde(platform::ui::vbOK, QStringLiteral("Debe configurar la consulta para esta tabla"));
        const auto r = ComponeConsulta(QString::fromUtf8(c.sql), busqueda, where, QString::fromUtf8(c.opcional),
                                       AjustesComposicion{c.usarMascaras, ruta});
        EXPECT_EQ(r.detenida, c.detenida);
        if (c.detenida) {
            ASSERT_FALSE(op.Preguntas().isEmpty());
            EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador");
            continue;
        }
        EXPECT_EQ(r.texto.compare(QString::fromUtf8(c.texto), Qt::CaseInsensitive), 0)
            << r.texto.toStdString() << "\n" << c.texto;
        EXPECT_EQ(busqueda.compare(QString::fromUtf8(c.busquedaSale), Qt::CaseInsensitive), 0) << busqueda.toStdString();
        EXPECT_EQ(where, QString::fromUtf8(c.whereSale));
        // Equal text cannot show that the columns exist; running the statement does, and at least
        // one row must come back.
        if (c.ejecutable) {
            adodb::Recordset rs;
            QString texto = r.texto;
            gDB().AbrirRecordset(texto, rs);
            EXPECT_EQ(rs.State(), adodb::adStateOpen) << r.texto.toStdString();
            EXPECT_FALSE(rs.EOF()) << r.texto.toStdString();
        }
    }
}

TEST_P(Composicion, SinArchivoUsaLasColumnasDeLaTabla)
{
    QString busqueda, where;
    // The fixture's definition starts with NOMBRE, so a list starting with IMAGEN shows that a
    // missing file falls back to the table's columns even with definitions switched on.
    const auto r = ComponeConsulta(QStringLiteral("V_TA_VENDEDORES"), busqueda, where, QString(),
                                   AjustesComposicion{true, datos.filePath(QStringLiteral("no-esta.qvx"))});
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("SELECT TOP 1000 IMAGEN,"), Qt::CaseInsensitive)) << r.texto.toStdString();
}

TEST_P(Composicion, LimiteDeFilas)
{
    // Halves go to the even number, 2.5 to 2 and 3.5 to 4; text after leading digits is dropped,
    // and zero, empty or non-numeric values give the default of 1000. The blank closing each
    // expected text keeps TOP 250 from matching TOP 2500.
    const struct {
        const char* valor;
        const char* tope;
    } casos[] = {{"250", "SELECT TOP 250 "}, {"0", "SELECT TOP 1000 "},   {"", "SELECT TOP 1000 "},
                 {"abc", "SELECT TOP 1000 "}, {"2.5", "SELECT TOP 2 "},    {"3.5", "SELECT TOP 4 "},
                 {"12x", "SELECT TOP 12 "}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // An UPDATE that finds no row changes nothing, so the demo data must already hold
        // TopConsArt. The new value has to reach the very next composition.
        Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'TopConsArt'").arg(QLatin1String(c.valor)));
        QString busqueda, where;
        const auto r = ComponeConsulta(QStringLiteral("V_TA_VENDEDORES"), busqueda, where, QString(), {true, ruta});
        EXPECT_TRUE(r.texto.startsWith(QLatin1String(c.tope))) << r.texto.toStdString();
    }
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'TopConsArt'"));
    QString busqueda, where;
    EXPECT_TRUE(ComponeConsulta(QStringLiteral("V_TA_VENDEDORES"), busqueda, where, QString(), {true, ruta})
                    .texto.startsWith(QLatin1String("SELECT TOP 1000 ")));
}

// A typed prefix narrows the list through a range the description index can
// answer; the rows are exactly those of the pattern alone, whatever the
// letter case, blanks, accents or pattern characters of the descriptions.
TEST_P(Composicion, PrefijoPorRangoMismasFilasQueElPatron)
{
    // Chosen around the edges of a range: values just below and above Articulo 05, the same text
    // in other letter cases, with trailing blanks, accents and pattern characters, plus
    // one-letter, digit-led and empty descriptions.
    const char* descripciones[] = {
        "Articulo 05",  "articulo 050", "ARTICULO 05x", "Articulo 05  ", "Articulo 06",   "Articulo 04z",
        "Artículo 05",  "Articulo 05é", "Articulo 05%", "Articulo 05_a", "Articulo 0",    "Articulo",
        "articulo 05[", "Articulo 5",   "Articulo 10",  "ab",            "Ab c",          "abd",
        "aB",           "a",            "b",            "Ab",            " ab",           "zeta",
        "Zz",           "9a",           "8x",           "8",             "80",            "7z",
        "ñandu",        "Ñu",           "Año 2026",     "año 2025",      "Ano 2026",      "y",
        "Y1",           "x y",          "X-Y",          "x_y",           "xy",            ""};
    int n = 0;
    for (const char* d : descripciones)
        Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('RG%1', N'%2')")
                    .arg(++n, 3, 10, QLatin1Char('0'))
                    .arg(QString::fromUtf8(d)));
    const QString base = QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO LIKE 'RG%' ");
    // Sorting by code makes two row lists comparable. If the open fails, the loop is skipped and
    // the list stays empty, with the failure already recorded.
    auto filas = [&](const QString& condicion) {
        QStringList r;
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(base + QStringLiteral("AND ") + condicion + QStringLiteral(" ORDER BY IDARTICULO"),
                                         &gDB().gCnn);
        EXPECT_TRUE(st.ok()) << condicion.toStdString() << ": " << st.Description.toStdString();
        for (; st.ok() && !rs.EOF(); rs.MoveNext())
            r << rs.Text(QStringLiteral("IDARTICULO")).trimmed();
        return r;
    };
    // No range is expected for accented letters, pattern characters, a trailing blank, an empty
    // text, or a prefix ending in z or 9; an inner blank, as in x y, still allows one.
    const struct {
        const char* escrito;
        bool rango;  // a plain prefix: bounded by a range
    } casos[] = {{"Articulo 05", true}, {"articulo 0", true}, {"ARTICULO", true}, {"ab", true},  {"a", true},
                 {"A", true},           {"8", true},          {"x", true},        {"x y", true}, {"Y", true},
                 {"Ano", true},         {"articulo 5", true}, {"Artí", false},    {"año", false}, {"7z", false},
                 {"Zz", false},         {"9", false},         {"ab ", false},     {"x_", false}, {"Articulo 05%", false},
                 {"art*05", false},     {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        QString texto = QString::fromUtf8(c.escrito);
        const QString condicion = lookup::CondicionBusqueda(base, QStringLiteral("DESCRIPCION"), texto, false);
        EXPECT_EQ(condicion.contains(QLatin1String(">=")), c.rango) << condicion.toStdString();
        // Starts from the typed text again because CondicionBusqueda may rewrite its text
        // argument.
        QString patron = QString::fromUtf8(c.escrito);
        // The star is turned into a wildcard last: done earlier, its % would be bracketed like a
        // typed one. So art*05 gives art%05% and Articulo 05% gives Articulo 05[%]%.
        patron.replace(u'\'', QStringLiteral("''")).replace(u'%', QStringLiteral("[%]")).replace(u'_', QStringLiteral("[_]"));
        patron.replace(u'*', u'%');
        const QStringList esperadas = filas(QStringLiteral("DESCRIPCION like N'") + patron + QStringLiteral("%'"));
        EXPECT_EQ(filas(condicion), esperadas) << condicion.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Composicion, ::testing::ValuesIn(testsupport::Engines()), Motor);

// --- the definitions file alone ----------------------------------------------

TEST(MascaraConsulta, LecturaDelArchivo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.qvx"));
    EXPECT_FALSE(lookup::BuscaMascaraConsulta(ruta, QStringLiteral("X")));  // no file
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(lookup::BuscaMascaraConsulta(ruta, QStringLiteral("X")));  // empty file

    const platform::lib::FormatoRegistro formato({100, 100, 500, 500}, true);
    platform::lib::ArchivoRegistros a(ruta, formato.Largo());
    // The key field starts at byte 100 and is 100 wide: 11 characters plus 89 zero bytes fill it
    // exactly, so the record keeps its length.
    QByteArray conCeros = formato.Arma({QStringLiteral("A"), QString(), QStringLiteral("|CODIGO|"), QString()});
    conCeros.replace(100, 100, QByteArray("V_TA_Tareas") + QByteArray(89, '\0'));
    ASSERT_TRUE(a.EscribeBytes(1, conCeros));
    ASSERT_TRUE(a.EscribeBytes(2, formato.Arma({QStringLiteral("B"), QStringLiteral("V_TA_TAREAS"), QStringLiteral("|X|Y|"),
                                                QString()})));
    // Blank columns are read as *, and the character 255 and the blanks around the condition are
    // stripped.
    ASSERT_TRUE(a.EscribeBytes(3, formato.Arma({QStringLiteral("C"), QStringLiteral("BLANCOS"), QStringLiteral("   "),
                                                QString(QChar(255)) + QStringLiteral(" A = 1 ")})));

    const auto m = lookup::BuscaMascaraConsulta(ruta, QStringLiteral(" v_ta_tareas "));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Tabla(), "V_TA_Tareas");
    EXPECT_EQ(m->TituloConsulta.trimmed(), "A");  // the first of two equal keys
    EXPECT_EQ(m->Columnas(), "CODIGO");
    EXPECT_EQ(m->PrimeraColumna(), "");
    // Names are tried in turn: NADA has no record, so blancos is used, again whatever its letter
    // case.
    const auto b = lookup::BuscaMascaraConsulta(ruta, QStringList{QStringLiteral("NADA"), QStringLiteral("blancos")});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Columnas(), "*");
    EXPECT_EQ(b->Condicion(), "A = 1");
    EXPECT_TRUE(lookup::MascaraEsSegura(*b));
}

// The file is read on every look-up: a record rewritten in place (the same
// size, within the same instant) is what the next look-up takes, and its
// pieces are judged again.
TEST(MascaraConsulta, UnRegistroReescritoSeTomaComoQuedo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.qvx"));
    const platform::lib::FormatoRegistro formato({100, 100, 500, 500}, true);
    platform::lib::ArchivoRegistros a(ruta, formato.Largo());
    const QString tabla = QStringLiteral("V_TA_X");
    struct Paso {
        const char* campos;
        const char* condicion;
        const char* columnas;  // as the next look-up takes them
        bool segura;
    };
    // Steps two and three differ in the condition alone, and the fourth goes back to the first, so
    // a verdict remembered by columns or from an earlier step would show.
    const Paso pasos[] = {
        {"|A|B|", "A = 1", "A,B", true},
        {"|A|C|", "A = 1; DELETE FROM V_TA_X", "A,C", false},
        {"|A|C|", "A = 2", "A,C", true},
        {"|A|B|", "A = 1", "A,B", true},
    };
    for (const Paso& p : pasos) {
        ASSERT_TRUE(a.EscribeBytes(1, formato.Arma({QStringLiteral("T"), tabla, QString::fromUtf8(p.campos),
                                                    QString::fromUtf8(p.condicion)})));
        for (int vez = 0; vez < 2; ++vez) {
            // Starts as the opposite of the expected verdict, so a call that never writes it fails
            // the check.
            bool segura = !p.segura;
            const auto m = lookup::BuscaMascaraConsulta(ruta, tabla, &segura);
            ASSERT_TRUE(m) << p.condicion;
            EXPECT_EQ(m->Columnas(), QString::fromUtf8(p.columnas)) << p.condicion;
            EXPECT_EQ(m->Condicion(), QString::fromUtf8(p.condicion));
            EXPECT_EQ(segura, p.segura) << p.condicion;
            EXPECT_EQ(lookup::MascaraEsSegura(*m), p.segura) << p.condicion;
        }
    }
    // Once the file is gone the definition must be gone as well, with no remembered copy
    // answering.
    ASSERT_TRUE(QFile::remove(ruta));
    EXPECT_FALSE(lookup::BuscaMascaraConsulta(ruta, tabla));
}

TEST(MascaraConsulta, PiezasQueNoEntranEnUnaSentencia)
{
    auto m = [](const char* tabla, const char* campos, const char* condicion) {
        lookup::MascaraConsulta r;
        r.TablaConsulta = QString::fromUtf8(tabla);
        r.CamposConsulta = QString::fromUtf8(campos);
        r.CondicionConsulta = QString::fromUtf8(condicion);
        return lookup::MascaraEsSegura(r);
    };
    EXPECT_TRUE(m("V_TA_X", "|A|B|", "A = 'it''s' AND (B > 1)"));
    EXPECT_TRUE(m("@Admin_V_TA_X", "|A|B|", ""));
    EXPECT_FALSE(m("V_TA_X; DROP TABLE Y", "|A|", ""));
    EXPECT_FALSE(m("V_TA_X", "|A|B'|", ""));
    // A line comment would swallow whatever is appended after the columns, such as the FROM.
    EXPECT_FALSE(m("V_TA_X", "|A|B -- x|", ""));
    EXPECT_FALSE(m("V_TA_X", "|A|", "A = 1 /* x */"));
    EXPECT_FALSE(m("V_TA_X", "|A|", "A = 'x"));
    // As many parentheses close as open, so counting is not enough: wrapped, this would become (A
    // = 1) OR (1 = 1) and leave its group. The depth must not drop below zero.
    EXPECT_FALSE(m("V_TA_X", "|A|", "A = 1) OR (1 = 1"));
    EXPECT_FALSE(m("V_TA_X", "|A|", "A = 1; DELETE FROM V_TA_X"));
}

TEST(PatronLike, LoEscritoSeBuscaTalCual)
{
    EXPECT_EQ(lookup::PatronLike(QStringLiteral("O'Brien")), "O''Brien");
    // Each pattern character goes into brackets to stand for itself; a ] with no open bracket is
    // already literal.
    EXPECT_EQ(lookup::PatronLike(QStringLiteral("50%_[a]")), "50[%][_][[]a]");
    // Each quote is doubled, without taking an existing pair as already escaped: two become four.
    EXPECT_EQ(lookup::TextoLiteral(QStringLiteral("a'b''c")), "a''b''''c");
}

TEST(FiltroBusqueda, CondicionesAntesDelOrden)
{
    lookup::ConsultaBusqueda b;
    b.Toma(QStringLiteral("SELECT TOP 50 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  ORDER BY NOMBRE "));
    // With the last argument of CondicionBusqueda true, the pattern is open at both ends and
    // blanks become wildcards, giving %jua%pe%.
    QString texto = QStringLiteral("jua pe");
    QString sql = b.Agrega(lookup::CondicionBusqueda(b.Base(), QStringLiteral("NOMBRE"), texto, true));
    EXPECT_EQ(sql, "SELECT TOP 50 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock) WHERE NOMBRE like '%jua%pe%' "
                   "ORDER BY NOMBRE ");
    texto = QStringLiteral("x'y");
    // Recognised as the statement Agrega returned, despite the extra blank, so the NOMBRE
    // condition stays and the new one is joined to it with and.
    b.Toma(sql + u' ');  // the statement composed last: the searches go on
    sql = b.Agrega(lookup::CondicionBusqueda(b.Base(), QStringLiteral("IDVENDEDOR"), texto, true));
    EXPECT_EQ(sql, "SELECT TOP 50 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock) WHERE NOMBRE like '%jua%pe%' and "
                   "IDVENDEDOR like '%x''y%' ORDER BY NOMBRE ");

    // The query's own condition is kept whole; grouping and order found at
    // the top level only, never inside a subquery or a literal.
    lookup::ConsultaBusqueda b2;
    b2.Toma(QStringLiteral("SELECT a.X, (SELECT TOP 1 Y FROM T ORDER BY Y) FROM v_ma_articulos a "
                           "WHERE a.S = 0 OR a.N = 'order by' GROUP BY a.X ORDER BY a.X"));
    // The typed star acts as a wildcard and the typed % is bracketed in the condition; texto2
    // itself comes back as 12%A%, with the star replaced but no brackets.
    QString texto2 = QStringLiteral("12*A%");
    // Without the added parentheses the search would bind to the second half of the OR alone, and
    // rows with a.S = 0 would pass unfiltered.
    EXPECT_EQ(b2.Agrega(lookup::CondicionBusqueda(b2.Base(), QStringLiteral("X"), texto2, false)),
              "SELECT a.X, (SELECT TOP 1 Y FROM T ORDER BY Y) FROM v_ma_articulos a WHERE (a.S = 0 OR a.N = 'order by') "
              "and X like '12%A[%]%' GROUP BY a.X ORDER BY a.X");
    EXPECT_EQ(texto2, "12%A%");
    b2.Toma(QStringLiteral("SELECT A FROM T"));  // another query: the searches start again
    texto2 = QStringLiteral("z");
    EXPECT_EQ(b2.Agrega(lookup::CondicionBusqueda(b2.Base(), QStringLiteral("A"), texto2, false)),
              "SELECT A FROM T WHERE A like 'z%'");
}

// Typed text lives only inside its own pattern: a second search cannot
// close the first one's literal, whatever the first one holds.
TEST(FiltroBusqueda, LoEscritoNoSaleDeSuLiteral)
{
    for (const bool usaLike : {false, true}) {
        lookup::ConsultaBusqueda b;
        b.Toma(QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS ORDER BY NOMBRE"));
        QString sql;
        // The texts try to end their literal or to imitate a clause, with quotes, order by, OR and
        // a line comment.
        for (const char* escrito : {"zz' order by", "zz order by", " OR 1=1 --", "' OR 1=1 --"}) {
            QString texto = QString::fromUtf8(escrito);
            // The first pass takes the base again and later ones the last result, so the four
            // conditions pile up in a single statement.
            b.Toma(sql.isEmpty() ? b.Base() : sql);
            sql = b.Agrega(lookup::CondicionBusqueda(b.Base(), QStringLiteral("NOMBRE"), texto, usaLike));
        }
        QString error;
        EXPECT_TRUE(tsql::IsSingleSelect(sql, &error)) << error.toStdString();
        std::vector<tsql::Token> tokens;
        ASSERT_TRUE(tsql::Tokenize(sql, tokens, nullptr));
        // Quoted text does not come out as a Word token, so an OR counted here would have left its
        // literal.
        int ors = 0;
        for (const tsql::Token& t : tokens)
            ors += t.kind == tsql::Token::Word && t.text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(ors, 0) << sql.toStdString();
        // The query's own order must still close the statement, although two of the typed texts
        // contain order by.
        EXPECT_TRUE(sql.endsWith(QLatin1String(" ORDER BY NOMBRE"))) << sql.toStdString();
    }
}

}  // namespace
