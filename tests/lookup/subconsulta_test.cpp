/*
 * Checks how a search text becomes an SQL statement, and what that statement finds on each
 * database engine the suite is given. SetUp writes a definitions file that says which columns and
 * condition each table uses, and loads a few rows. ArmaSubConsultaLike takes a DatosSubConsulta
 * and returns a plan holding the statement, a message and whether the search must stop. Some tests
 * run the statement through Filas, and others compare its text or the message. The last test needs
 * no database, as it only looks at the text.
 */
#include "startup/startup_fixture.h"

#include "lookup/subconsulta.h"

#include <QFile>

using BaseCodigos = startuptest::BaseConFixture;

namespace {
std::string NombreMotorSubconsulta(const ::testing::TestParamInfo<std::string>& i) { return i.param; }
}  // namespace

namespace {

// Writes consultas.qvx records: title 100, table 100, columns 500, condition 500, CR LF.
void GrabaDefiniciones(const QString& ruta, const QList<QStringList>& registros)
{
    QFile f(ruta);
    // A fatal assertion leaves only this helper, not SetUp, so the test would go on without the
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QStringList& r : registros) {
        // Each record is 100 + 100 + 500 + 500 + 2 = 1202 bytes. Latin-1 keeps one byte per
        // character, so the fields stay at fixed positions. leftJustified pads but does not cut: a
        // longer value would shift every field after it.
        QByteArray b = r[0].leftJustified(100).toLatin1() + r[1].leftJustified(100).toLatin1()
            + r[2].leftJustified(500).toLatin1() + r[3].leftJustified(500).toLatin1() + "\r\n";
        f.write(b);
    }
}

class SubConsultaTest : public BaseCodigos {
protected:
    void SetUp() override
    {
        BaseCodigos::SetUp();
        ruta = datos.filePath("consultas.qvx");
        // Each entry is title, table, columns between bars, and condition. The last one has a
        // condition that holds a second statement, for the case where a definition must be turned
        // down.
        GrabaDefiniciones(ruta, {
            {"Clientes", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", ""},
            {"Articulos", "V_MA_ARTICULOS", "|Descripcion|IdArticulo|", "SUSPENDIDOV = 0"},
            {"Cuentas", "MA_CUENTAS", "|DESCRIPCION|", ""},
            {"Depositos", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", ""},
            {"Mala", "V_TA_UNIDAD", "|IDUNIDAD|", "1=1; DROP TABLE V_TA_UNIDAD"},
        });
        // C1 is a current customer, C2 the same surname but annulled, and C3 has an apostrophe and
        // a percent sign in the name. The document number in the next table belongs to C3, so it
        // can be found only through that number.
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, Dada_De_Baja) VALUES ('C1', 'Garcia Hnos', 'CL', 0)");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, Dada_De_Baja) VALUES ('C2', 'Garcia Baja', 'CL', 1)");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, Dada_De_Baja) VALUES ('C3', 'O''Hara 100%', 'CL', 0)");
        Ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('C3', '20304050')");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, SUSPENDIDOV) VALUES ('A1', 'Cafe con leche', 0, 0)");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, SUSPENDIDOV) VALUES ('A2', 'Cafe doble leche', 0, 0)");
        // A3 and AX have opposite suspension flags. A search by description or with no text
        // follows the definition's SUSPENDIDOV = 0, so it may list AX but not A3. The search by
        // code lists A3 and leaves AX out.
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, SUSPENDIDOV) VALUES ('A3', 'Te con leche', 0, 1)");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, SUSPENDIDOV) VALUES ('AX', 'Agua', 1, 0)");
        Ejecuta("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'Central')");
    }
    lookup::DatosSubConsulta Datos(const QString& tabla, const QString& texto, const QString& condicion = QString())
    {
        lookup::DatosSubConsulta d;
        d.Tabla = tabla;
        d.Texto = texto;
        d.Condicion = condicion;
        d.rutaMascaras = ruta;
        return d;
    }
    // The values of the first column of the statement's rows, sorted.
    QStringList Filas(const QString& sql, const QString& columna)
    {
        adodb::Recordset rs;
        QString texto = sql;
        gDB().AbrirRecordset(texto, rs);
        QStringList r;
        // A failed statement returns a marker, so the cases that expect no rows cannot pass
        // because of an error.
        if (rs.State() != adodb::adStateOpen)
            return {QStringLiteral("<error>")};
        for (; !rs.EOF(); rs.MoveNext())
            r << rs.Text(columna).trimmed();
        // Sorted because the cases compare which rows come back, not the order in which the engine
        // returns them.
        r.sort();
        return r;
    }
    QString ruta;
};

TEST_P(SubConsultaTest, SentenciasPorTablaYTexto)
{
    struct Caso {
        lookup::DatosSubConsulta d;
        const char* columna;
        QStringList filas;
    };
    // Takes the data by value, changes one option on that copy and returns it, so a case in the
    // table can set an extra field in place.
    auto con = [](lookup::DatosSubConsulta d, auto cambio) { cambio(d); return d; };
    // Articles are matched from the start of the description: "cafe" finds A1 and A2, while
    // "leche" finds nothing. With usaConsultaLike the words may have others between them but must
    // keep their order, so "cafe leche" finds both and "leche cafe" none. Typing the customers'
    // title itself lists them all, like an empty text. Annulled rows are dropped for VT_CLIENTES
    // but not for MA_CUENTAS, which returns Garcia Baja too.
    const Caso casos[] = {
        {Datos("VT_CLIENTES", "garcia"), "CODIGO", {"C1"}},              // the annulled one left out
        {Datos("VT_CLIENTES", "20304"), "CODIGO", {"C3"}},               // document number too
        {Datos("VT_CLIENTES", "o'hara 100%"), "CODIGO", {"C3"}},         // apostrophe and % taken literally
        {Datos("VT_CLIENTES", "100%x"), "CODIGO", {}},
        {Datos("VT_CLIENTES", "x' OR 1=1 OR 'a'='a"), "CODIGO", {}},
        {Datos("VT_CLIENTES", ""), "CODIGO", {"C1", "C3"}},
        {Datos("VT_CLIENTES", "Garcia", "CODIGO <> 'C1'"), "CODIGO", {}},
        {con(Datos("VT_CLIENTES", "CLIENTES"), [](auto& d) { d.tituloClientes = "Clientes"; }), "CODIGO", {"C1", "C3"}},
        {Datos("V_MA_ARTICULOS", "cafe"), "IdArticulo", {"A1", "A2"}},    // begins with; definition's condition
        {Datos("V_MA_ARTICULOS", "leche"), "IdArticulo", {}},
        {con(Datos("V_MA_ARTICULOS", "cafe leche"), [](auto& d) { d.usaConsultaLike = true; }), "IdArticulo", {"A1", "A2"}},
        {con(Datos("V_MA_ARTICULOS", "leche cafe"), [](auto& d) { d.usaConsultaLike = true; }), "IdArticulo", {}},
        {con(Datos("V_MA_ARTICULOS", "A"), [](auto& d) { d.PorCodigo = 1; }), "IdArticulo", {"A1", "A2", "A3"}},
        {Datos("V_MA_ARTICULOS", ""), "IdArticulo", {"A1", "A2", "AX"}},
        {Datos("MA_CUENTAS", "garcia"), "DESCRIPCION", {"Garcia Baja", "Garcia Hnos"}},
        {Datos("V_TA_DEPOSITO", "cent"), "IdDeposito", {"1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.d.Tabla.toStdString() + " / " + c.d.Texto.toStdString());
        const lookup::PlanSubConsulta p = lookup::ArmaSubConsultaLike(c.d);
        EXPECT_TRUE(p.mensaje.isEmpty());
        EXPECT_FALSE(p.termina);
        // With no limit set in the data the statement asks for 1000 rows.
        EXPECT_TRUE(p.sql.startsWith("SELECT top 1000 ")) << p.sql.toStdString();
        // The statement is run, not just compared, so its quoting and syntax are tested on the
        // engine itself.
        EXPECT_EQ(Filas(p.sql, c.columna), c.filas) << p.sql.toStdString();
    }
}

TEST_P(SubConsultaTest, FormasYMensajes)
{
    lookup::DatosSubConsulta d = Datos("VT_CLIENTES", "", "CODIGO <> 'X'");
    // An explicit limit replaces the 1000. With no text the caller's condition comes first and the
    // filter on annulled customers is joined to it.
    d.limite = 250;
    EXPECT_EQ(lookup::ArmaSubConsultaLike(d).sql,
              "SELECT top 250 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES with(nolock)   WHERE CODIGO <> 'X' and Dada_De_Baja = 0");
    lookup::PlanSubConsulta p = lookup::ArmaSubConsultaLike(Datos("V_TA_DEPOSITO", "x"));
    // The first column of the table's definition is the one named in campoDevuelto.
    EXPECT_EQ(p.campoDevuelto, "Descripcion");
    EXPECT_FALSE(p.conCmpsDevueltos);

    // A table without a definition: the message, and the end.
    p = lookup::ArmaSubConsultaLike(Datos("V_TA_VENDEDORES", "x"));
    EXPECT_TRUE(p.termina);
    EXPECT_EQ(p.mensaje, "No hay seleccionados campos personalizados para la consulta de Proveedores");
    // A definition that is not one plain condition is not used.
    p = lookup::ArmaSubConsultaLike(Datos("V_TA_UNIDAD", "x"));
    EXPECT_TRUE(p.termina);
    // Customers without a definition: the message, then every column.
    d = Datos("VT_CLIENTES", "x");
    // The path names a file that was not written, which stands for a customers table with no
    // definition. Unlike the tables above, the search still goes ahead.
    d.rutaMascaras = datos.filePath("no_existe.qvx");
    p = lookup::ArmaSubConsultaLike(d);
    EXPECT_FALSE(p.termina);
    EXPECT_EQ(p.mensaje, "No hay seleccionados campos personalizados para la consulta de Clientes");
    EXPECT_EQ(p.sql, "SELECT top 1000 * FROM VT_CLIENTES  with(nolock) ");
    // Articles: the key is required when so configured.
    d = Datos("V_MA_ARTICULOS", "  ");
    d.exigeClaveArticulos = true;
    p = lookup::ArmaSubConsultaLike(d);
    EXPECT_TRUE(p.termina);
    EXPECT_TRUE(p.mensaje.startsWith(QString::fromUtf8("Atención, por la gran cantidad")));
    EXPECT_EQ(p.botones, platform::ui::vbQuestion);
}

TEST_P(SubConsultaTest, ColumnasDeLaVistaDeStock)
{
    QString campos, primero;
    // The definitions file has no entry for the stock view: its columns come from the
    // V_MA_ARTICULOS definition, prefixed with the view's name. Deposito is added in both calls,
    // and true adds Stock and PuntoPedido as well.
    lookup::CamposDeConsulta(ruta, "STK_MA_ARTICULOS", true, campos, primero);
    EXPECT_EQ(campos, "STK_MA_ARTICULOS.Descripcion,STK_MA_ARTICULOS.IdArticulo,Deposito,Stock,PuntoPedido");
    EXPECT_EQ(primero, "STK_MA_ARTICULOS.Descripcion");
    campos.clear();
    // The table name is found whatever its case, and the column prefix still comes out in
    // capitals.
    lookup::CamposDeConsulta(ruta, "stk_ma_articulos", false, campos, primero);
    EXPECT_EQ(campos, "STK_MA_ARTICULOS.Descripcion,STK_MA_ARTICULOS.IdArticulo,Deposito");
    campos.clear();
    lookup::CamposDeConsulta(ruta, "MA_CUENTAS", false, campos, primero);
    EXPECT_EQ(campos, "DESCRIPCION");
    EXPECT_EQ(primero, "DESCRIPCION");  // one column: list and search column alike
    campos.clear();
    lookup::CamposDeConsulta(ruta, "NADA", false, campos, primero);
    EXPECT_EQ(campos, "*");
    // primero still held DESCRIPCION from the call before, so the empty value shows that an
    // unknown table resets it.
    EXPECT_EQ(primero, "");
}

INSTANTIATE_TEST_SUITE_P(Motores, SubConsultaTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotorSubconsulta);

// A plain TEST, outside the engine suite, because it opens no connection. Recipients need no
// definitions file: the columns are fixed, the text is matched anywhere in the name, and the three
// keys are joined into one Id.
TEST(SubConsultaSinBase, Destinatarios)
{
    lookup::DatosSubConsulta d;
    d.Tabla = "MA_DESTINATARIOS";
    d.Texto = "ana";
    const lookup::PlanSubConsulta p = lookup::ArmaSubConsultaLike(d);
    EXPECT_TRUE(p.destinatarios);
    EXPECT_EQ(p.sql, "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%ana%'  ");
}

}  // namespace
