// Accounts of occasional customers and suppliers: numbering, the rows
// written, the lookup by document and two stations creating at once.
#include "taxpayer/altacuenta.h"

#include "startup/startup_fixture.h"

#include "startup/modglobal.h"

#include <QRegularExpression>
#include <set>

using taxpayer::DatosCuenta;
namespace ui = platform::ui;

namespace {

// Exercises the creation of customer and supplier accounts against a demo database, once per
// engine, and reads the stored rows back with SQL to judge the result. The fixture sets the two
// titles, 112010 and 211010, under which the new codes are numbered. Tests write configuration and
// accounts straight into the tables, queue the operator's answers where a dialog is due, and then
// call the code. Two of the case tables rebuild the database before each case, while the lookup by
// document keeps one database that grows from case to case. Expected codes such as 112010005
// continue from the accounts the demo brings.
class AltaCuenta : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        // The titles are assigned after the base setup, so nothing it does to the context can
        // replace them.
        BaseConFixture::SetUp();
        startup::ctx().gTituloClientes = QStringLiteral("112010");
        startup::ctx().gTituloProveedores = QStringLiteral("211010");
    }
    void PoneCfg(const QString& clave, const QString& valor)
    {
        // Deleting first leaves exactly one row for the key, whether or not the demo data already
        // had it.
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + clave + '\'');
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('") + clave
                + QStringLiteral("', '") + valor + QStringLiteral("', 'DATOS', 0)"));
    }
    void Digitos(const std::array<int, 6>& d)
    {
        // The order must match the arrays in the cases: {1, 1, 2, 2, 3, 0} gives DIGITOS_CUENTA
        // three digits and DIGITOS_SUBCUENTA none.
        const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
        for (int i = 0; i < 6; ++i)
            PoneCfg(QString::fromLatin1(claves[i]), QString::number(d[i]));
    }
    // A fresh demo database for the next case of a table.
    void Reinicia()
    {
        // SetUp is called by hand here, without the TearDown that the test framework runs between
        // tests, so the installed object is released first. The call also sets the two titles
        // again.
        instalado.reset();
        SetUp();
    }
    // Writes both rows of an account without going through the code under test, so a case can fix
    // the code, the view and the document itself. With the default doc, arg() inserts nothing
    // between the quotes and the document is written as an empty text, not as NULL.
    void CreaCuenta(const QString& codigo, const QString& tipoVista = QStringLiteral("CL"), const QString& doc = {})
    {
        Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, TIPOVISTA) VALUES ('%1', 'x', 0, "
                               "'%2')")
                    .arg(codigo, tipoVista));
        Ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('%1', '%2')").arg(codigo, doc));
    }
    // The columns of the additional row, joined with "|".
    QString Adicional(const QString& codigo)
    {
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT CONTACTO, IDCOND_CPRA_VTA, IDLISTA, CLASE, IDMOTIVOVTA, CALLE, CPOSTAL, "
                                           "LOCALIDAD, PROVINCIA, PAIS, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, FCC_SIN_OC "
                                           "FROM MA_CUENTASADIC WHERE CODIGO = '")
                                + codigo + '\'',
                            &gDB().gCnn)
                        .ok());
        // A missing row gets a text of its own, so a failed comparison tells it apart from a row
        // full of nulls.
        if (rs.EOF())
            return QStringLiteral("<sin fila>");
        QStringList v;
        // The bound 14 and the index 13 follow the column list of the SELECT, where FCC_SIN_OC
        // comes last; a column added there must change both. Only trailing blanks are cut, so a
        // right-aligned key keeps its leading ones and is expected as "   1". Null and empty text
        // stay distinct, as in "||<null>|".
        for (long i = 0; i < 14; ++i)
            if (rs.Value(i).isNull())
                v << QStringLiteral("<null>");
            else if (i == 13)  // a bit
                v << QString::number(rs.Value(i).toInt());
            else  // fixed-width keys come back padded on some engines
                v << rs.Value(i).toString().replace(QRegularExpression(QStringLiteral(" +$")), QString());
        return v.join('|');
    }
};

// One numbering case: the digits per level, the title to number under, the accounts added
// beforehand and the code expected. An empty esperado means that no code can be given and the
// operator is told so.
struct CasoNumero {
    const char* nombre;
    std::array<int, 6> digitos;
    const char* prefijo;
    std::vector<const char*> existentes;
    const char* esperado;
};

TEST_P(AltaCuenta, ElCodigoSiguienteSeCuentaComoNumero)
{
    // The expected codes fit a length that adds up the levels until the first zero. With {1, 1, 2,
    // 2, 3, 0} it is 9, so prefix 112010 leaves three digits and 004 is followed by 005. With {1,
    // 2, 0, 2, 3, 0} it is 3, so prefix 19 leaves one digit and gives 191. With {1, 0, 2, 2, 3, 0}
    // it is 1, shorter than the prefix, and there is no code. The width is a minimum: 999 is
    // followed by 1000. As text 1120991000 sorts before 112099999, so only a numeric maximum
    // reaches 1001.
    const CasoNumero casos[] = {
        {"tras las cuentas del demo", {1, 1, 2, 2, 3, 0}, "112010", {}, "112010005"},
        {"título sin cuentas", {1, 1, 2, 2, 3, 0}, "112099", {}, "112099001"},
        {"tras la 017", {1, 1, 2, 2, 3, 0}, "112099", {"112099017", "112099009"}, "112099018"},
        {"tras la 999 viene la 1000", {1, 1, 2, 2, 3, 0}, "112099", {"112099999"}, "1120991000"},
        {"pasada la 1000 sigue contando", {1, 1, 2, 2, 3, 0}, "112099", {"112099999", "1120991000"}, "1120991001"},
        {"cuenta de otra vista ocupa el código", {1, 1, 2, 2, 3, 0}, "112099", {"112099004"}, "112099005"},
        {"subcuenta con dígitos", {1, 1, 2, 2, 3, 2}, "112010", {}, "11201000005"},
        {"tercer nivel vacío", {1, 2, 0, 2, 3, 0}, "19", {}, "191"},
        {"sin segundo nivel no hay código", {1, 0, 2, 2, 3, 0}, "112010", {}, ""},
        {"prefijo más largo que el código", {1, 1, 2, 2, 0, 0}, "1120101", {}, ""},
    };
    for (const auto& c : casos) {
        Reinicia();
        Digitos(c.digitos);
        // The word "otra" in the case name decides the view of the added accounts, PR instead of
        // CL, so renaming that case changes what it tests. Its point is that a code is taken
        // whichever view holds it.
        for (const char* e : c.existentes)
            CreaCuenta(QString::fromLatin1(e),
                       QString::fromLatin1(QByteArray(c.nombre).contains("otra") ? "PR" : "CL"));
        const bool falla = QByteArray(c.esperado).isEmpty();
        // The answer is queued only for cases without a code; the check of Pendientes below then
        // proves that the dialog really came up.
        if (falla)
            op.Responde(ui::vbOK, QStringLiteral("prefijo"));
        EXPECT_EQ(taxpayer::UltimoClienteProveedor(gDB(), QString::fromLatin1(c.prefijo)).toStdString(), c.esperado)
            << c.nombre;
        EXPECT_EQ(op.Pendientes(), 0) << c.nombre;
    }
}

TEST_P(AltaCuenta, LasFilasDeCadaModo)
{
    DatosCuenta lleno;
    // The quote and the semicolons must reach DESCRIPCION as plain text, which the first case
    // compares character by character.
    lleno.CONTACTO = QStringLiteral("O'Brien; DROP TABLE MA_CUENTAS; --");
    lleno.FANTASIA = QStringLiteral("La Posada");
    // The street is longer than what gets stored: the expected row holds it cut short, and the
    // account is still created.
    lleno.CALLE = QString(60, QLatin1Char('c'));
    lleno.CPOSTAL = QStringLiteral("8400");
    lleno.LOCALIDAD = QStringLiteral("Bariloche");
    lleno.PROVINCIA = QStringLiteral("6");
    lleno.IVA = QStringLiteral("1");
    lleno.DOCUMENTOTIPO = QStringLiteral("80");
    lleno.NUMERO_DOCUMENTO = QStringLiteral("20-12345678-6");
    DatosCuenta vacio;
    // A single blank counts as no province: the expected row for the supplier holds the default "
    // 1".
    vacio.PROVINCIA = QStringLiteral(" ");
    struct Caso {
        const char* nombre;
        bool proveedor, comun;
        DatosCuenta d;
        const char* codigo;
        const char* descripcion;
        const char* adicional;
    };
    // For the regular customer CONTACTO goes to DESCRIPCION, while FANTASIA fills the CONTACTO
    // column. The common accounts get fixed texts and document numbers, 111111 for the customer
    // and 11111 for the supplier, although lleno brings a full set of data. The common customer
    // still keeps province 6 from that data, whereas the common supplier gets 1. Only suppliers
    // have FCC_SIN_OC set; for customers it stays null.
    const Caso casos[] = {
        {"cliente habitual", false, false, lleno, "112010005", "O'Brien; DROP TABLE MA_CUENTAS; --",
         "La Posada|   1|1|1|   1|cccccccccccccccccccccccccccccccccccccccccccccccccc|8400|Bariloche|   6|   1|80|20-12345678-6|1|<null>"},
        {"consumidor final", false, true, lleno, "112010005", "Consumidor Final",
         "|   1|1|1|   1|.|1|.|   6|   1|3|111111|3|<null>"},
        {"proveedor habitual vacío", true, false, vacio, "211010003", "",
         ".|   1||<null>|   1|.|1|.|   1|   1|   1|111|   1|1"},
        {"proveedores varios", true, true, lleno, "211010003", "Proveedores Varios",
         ".|   1||<null>|   1|.|1|.|   1|   1|   1|11111|   1|1"},
    };
    for (const auto& c : casos) {
        Reinicia();
        const QString codigo = c.proveedor ? taxpayer::AgregarProveedor(gDB(), c.d, c.comun)
                                           : taxpayer::AgregarCliente(gDB(), c.d, c.comun);
        EXPECT_EQ(codigo.toStdString(), c.codigo) << c.nombre;
        EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '" + codigo + "'").toStdString(),
                  c.descripcion)
            << c.nombre;
        EXPECT_EQ(Valor("SELECT TIPOVISTA FROM MA_CUENTAS WHERE CODIGO = '" + codigo + "'"),
                  c.proveedor ? "PR" : "CL")
            << c.nombre;
        // The sales and purchase book flags are the same for customers and suppliers, so one
        // condition serves the four cases.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '" + codigo
                        + "' AND LIBRO_IVA_VENTAS = 1 AND LIBRO_IVA_COMPRAS = 0 AND TITULO = 0"),
                  "1")
            << c.nombre;
        EXPECT_EQ(Adicional(codigo).toStdString(), c.adicional) << c.nombre;
    }
}

TEST_P(AltaCuenta, LaPersonaSeEncuentraPorSuDocumento)
{
    CreaCuenta(QStringLiteral("112010050"), QStringLiteral("CL"), QStringLiteral("20123456786"));
    CreaCuenta(QStringLiteral("112010051"), QStringLiteral("CL"), QStringLiteral("27-22333444-1"));
    // An account with an empty document, there to show that a search with an empty document does
    // not pick it up.
    CreaCuenta(QStringLiteral("112010052"), QStringLiteral("CL"), QString());
    CreaCuenta(QStringLiteral("211010050"), QStringLiteral("PR"), QStringLiteral("30-70555444-2"));
    struct Caso {
        const char* nombre;
        bool proveedor, comun;
        const char* documento;
        const char* codigo;  // "nueva": a new account
    };
    // The cases run on one database without a reset, so their order matters. The case of the other
    // view creates a customer with document 30-70555444-2, and the later supplier case must still
    // return 211010050 and not that customer. Hyphens are ignored in both directions:
    // 20-12345678-6 finds 20123456786, and 27223334441 finds 27-22333444-1.
    const Caso casos[] = {
        {"con guiones halla el guardado sin ellos", false, false, "20-12345678-6", "112010050"},
        {"sin guiones halla el guardado con ellos", false, false, "27223334441", "112010051"},
        {"tal como está guardado", false, false, "20123456786", "112010050"},
        {"documento vacío no es nadie", false, false, "", "nueva"},
        {"documento de otra vista", false, false, "30-70555444-2", "nueva"},
        {"dni de 8 se crea tal cual", false, false, "28999111", "nueva"},
        {"proveedor", true, false, "30705554442", "211010050"},
        {"consumidor final no toma a la persona", false, true, "20123456786", "nueva"},
    };
    for (const auto& c : casos) {
        DatosCuenta d;
        d.CONTACTO = QStringLiteral("Alguien");
        d.NUMERO_DOCUMENTO = QString::fromLatin1(c.documento);
        // Counted anew for each case, because the cases before may have added accounts.
        const long antes = Cuenta("MA_CUENTAS");
        const QString codigo = c.proveedor ? taxpayer::AgregarProveedor(gDB(), d, c.comun)
                                           : taxpayer::AgregarCliente(gDB(), d, c.comun);
        if (QByteArray(c.codigo) == "nueva") {
            EXPECT_EQ(Cuenta("MA_CUENTAS"), antes + 1) << c.nombre;
            EXPECT_FALSE(codigo.isEmpty()) << c.nombre;
            EXPECT_NE(codigo, "112010050") << c.nombre;
            EXPECT_NE(codigo, "112010052") << c.nombre;
            // The common account stores its own fixed number, so the document given can only be
            // compared for a person.
            if (!c.comun) {
                EXPECT_EQ(Valor("SELECT NUMERO_DOCUMENTO FROM MA_CUENTASADIC WHERE CODIGO = '" + codigo + "'"),
                          c.documento)
                    << c.nombre;
            }
        } else {
            EXPECT_EQ(codigo.toStdString(), c.codigo) << c.nombre;
            EXPECT_EQ(Cuenta("MA_CUENTAS"), antes) << c.nombre;
        }
    }
    // A second final consumer is the one created above.
    DatosCuenta d;
    // The last case of the table already created the common customer, so this call must return
    // that account, and the fixed number 111111 must appear once.
    const QString cf = taxpayer::AgregarCliente(gDB(), d, true);
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '" + cf + "'"), "Consumidor Final");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE NUMERO_DOCUMENTO = '111111'"), "1");
}

// The person's account that could not be looked up by the document number
// is no person to create: nothing is stored and the operator is told.
TEST_P(AltaCuenta, UnDocumentoQueNoSePudoLeerNoCreaOtraCuenta)
{
    CreaCuenta(QStringLiteral("112010050"), QStringLiteral("CL"), QStringLiteral("20123456786"));
    // With the view out of reach the search by document fails instead of finding nothing. Treating
    // that as "not found" would give the person of 112010050 a second account.
    if (GetParam() == "sqlite") {
        Ejecuta("DROP VIEW VT_CLIENTES");
    } else {
        const QString error = testsupport::NativeExec(texto, "ALTER VIEW vt_clientes RENAME TO vt_clientes_fuera");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    DatosCuenta d;
    d.CONTACTO = QStringLiteral("Alguien");
    d.NUMERO_DOCUMENTO = QStringLiteral("20123456786");
    const long antes = Cuenta("MA_CUENTAS");
    // Two dialogs are expected in this order: the failed read, answered with Ignore, and then the
    // message naming the document.
    op.Responde(ui::vbIgnore).Responde(ui::vbOK, "No se pudo leer la cuenta del documento 20123456786");
    EXPECT_EQ(taxpayer::AgregarCliente(gDB(), d, false), QString());
    EXPECT_EQ(Cuenta("MA_CUENTAS"), antes);
    // A level of 0 shows that the failure leaves no transaction open on the connection.
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(op.Pendientes(), 0);
}

// The locality belongs to the additional row, so its rejection must also undo the row in
// MA_CUENTAS; otherwise an account without additional data would remain.
TEST_P(AltaCuenta, UnaFilaRechazadaNoDejaLaOtra)
{
    DatosCuenta d;
    d.CONTACTO = QStringLiteral("Pedro");
    d.NUMERO_DOCUMENTO = QStringLiteral("20111222333");
    d.LOCALIDAD = QString(80, QLatin1Char('x'));  // longer than the column
    const long antes = Cuenta("MA_CUENTAS");
    op.Responde(ui::vbOK);
    EXPECT_EQ(taxpayer::AgregarCliente(gDB(), d, false), QString());
    EXPECT_EQ(Cuenta("MA_CUENTAS"), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE NUMERO_DOCUMENTO = '20111222333'"), "0");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    // The next try, with a locality that fits, takes the same code.
    d.LOCALIDAD = QStringLiteral("Bariloche");
    // 112010005 is the first code after the demo's accounts, so the rejected try has not used up a
    // number.
    EXPECT_EQ(taxpayer::AgregarCliente(gDB(), d, false), "112010005");
}

TEST_P(AltaCuenta, DosEstacionesCreanCuentasALaVez)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    constexpr int kVueltas = 12;
    // The configuration table's name is settled before the stations start.
    ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    struct Estacion {
        QStringList codigos, errores;
    };
    // The work of one station, run at the same time as the other. It opens its own DB_Dll, so the
    // two meet only in the database, and it collects failures in its own Estacion for the main
    // test to check afterwards.
    const auto trabaja = [this](const QString& letra, Estacion& e) {
        DB_Dll db;
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            e.errores << QStringLiteral("sin conexion");
            return;
        }
        for (int i = 0; i < kVueltas; ++i) {
            DatosCuenta d;
            d.CONTACTO = letra + QString::number(i);
            // The letter keeps the documents of the two stations apart: for i = 3 they are
            // 201000003 and 202000003, so each creates an account of its own.
            d.NUMERO_DOCUMENTO = QStringLiteral("20%1%2").arg(letra).arg(i, 6, 10, QLatin1Char('0'));
            const QString codigo = taxpayer::AgregarCliente(db, d, false);
            if (codigo.isEmpty())
                e.errores << d.CONTACTO;
            e.codigos << codigo;
            // The same person at once from both stations.
            DatosCuenta comun;
            comun.CONTACTO = QStringLiteral("Comun");
            // Both stations build the same number, 27-00000003-0 for i = 3, so whichever comes
            // second must find the account and not create another. These codes stay out of
            // codigos, which has to hold distinct values.
            comun.NUMERO_DOCUMENTO = QStringLiteral("27-00000%1-0").arg(i, 3, 10, QLatin1Char('0'));
            if (taxpayer::AgregarCliente(db, comun, false).isEmpty())
                e.errores << comun.CONTACTO;
        }
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { trabaja(QStringLiteral("1"), a); }, [&] { trabaja(QStringLiteral("2"), b); });
    EXPECT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    EXPECT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();
    const QStringList todos = a.codigos + b.codigos;
    const std::set<QString> distintos(todos.begin(), todos.end());
    EXPECT_EQ(distintos.size(), size_t(todos.size()));
    // Every person once, each with its additional row; no gaps in the codes.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION = 'Comun'").toInt(), kVueltas);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS c WHERE c.CODIGO LIKE '112010%' AND NOT EXISTS "
                    "(SELECT 1 FROM MA_CUENTASADIC a WHERE a.CODIGO = c.CODIGO)"),
              "0");
    // Each station adds 12 accounts of its own and both share 12 more, 36 in all. Counting from
    // the demo's last code, 112010004, the highest must be 112010040; a skipped number would push
    // it higher.
    EXPECT_EQ(Valor("SELECT MAX(CODIGO) FROM MA_CUENTAS WHERE CODIGO LIKE '112010%'").toInt(), 112010004 + 3 * kVueltas);
}

// The engine's name becomes the suffix of the test name and is also the value that GetParam() is
// compared with in the tests above.
INSTANTIATE_TEST_SUITE_P(Motores, AltaCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
