/*
 * Exercises voucher numbering from the choice of a receipt book to the recording of the used
 * number. Obtener_Nro_Comprobante and its Contable variant propose branch, number and letter
 * through reference arguments and leave the chosen book in gTalonario().
 * ActualizaUltimoNroComprobante later takes the used number plus 1 and returns statements that the
 * writer must run itself. Table-driven tests that change data rebuild the demo database for each
 * case, and operator dialogs are answered by replies queued before the call. Other tests cover
 * failed reads, series locks, book limits, letters and operating dates.
 */
#include "numbering/numeracion.h"
#include "numbering/asientos.h"
#include "numeracion_fixture.h"

#include "startup/modglobal.h"
#include "support/fallas.h"
#include "support/testdb.h"

#include <QThread>
#include <algorithm>
#include <set>

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;

namespace {

class NumeracionTest : public BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        // The chosen book is global and would survive from one test to the next. Reinicia() calls
        // SetUp() again, so each case of a table also starts from book 0.
        ast::gTalonario() = 0;
    }
    // The fields go into the call as the caller's wishes and come out as the proposal, so one
    // struct serves both ways.
    struct Propuesta {
        QString sucursal, numero, letra;
        bool modifica = false;
    };
    // Asks for a number with a recognisable previous value: a result still reading "<previo>"
    // means the call did not touch it. The type travels in a copy, and the check below requires it
    // to come back unchanged even when another type's series supplies the number, as with TK and
    // FC.
    Propuesta Propone(const QString& tc, const QString& sucursal, const QString& letra, const QString& unegocio = {},
                      const QString& numeroPrevio = QStringLiteral("<previo>"))
    {
        Propuesta p{sucursal, numeroPrevio, letra};
        QString t = tc;
        ast::Numeracion().Obtener_Nro_Comprobante(t, p.sucursal, p.numero, p.letra, p.modifica, true, QString(),
                                                  unegocio);
        EXPECT_EQ(t, tc);
        return p;
    }
};

// Receipt-book choice: the chosen book's branch, next number and letter.
TEST_P(NumeracionTest, EleccionDeTalonario)
{
    // One choice of book: statements that prepare the tables, the wishes of the caller, the
    // logged-in user and the four expected results joined by bars.
    struct Caso {
        const char* nombre;
        std::vector<const char*> preparacion;
        const char* tc;
        const char* sucursal;
        const char* letra;
        const char* unegocio;
        const char* usuario;
        const char* esperado;   // branch|number|letter|book
        const char* mensaje;    // part of the expected message, or "" for none
    };
    // A book that serves the request gives padded values, such as 0001 and 00000001. No matching
    // book gives the bare "1|1|X|0", while exhausted books give a message, an empty branch and an
    // untouched number. A plain letter that the book lacks falls back to its first letter (RM
    // asked for B gives R), but "*B" is a strict filter and finds nothing. A counter at 99999999
    // makes the search go on to the next book, here branch 3 with number 7. A bound user's branch
    // and letter replace those asked for, except with branch 0000.
    const Caso casos[] = {
        {"letra servida", {}, "FC", "", "B", "", "admin", "0001|00000001|B|1", ""},
        {"letra vacia toma la primera del talonario", {}, "FC", "", "", "", "admin", "0001|00000001|A|1", ""},
        {"letra no servida toma la primera", {}, "RM", "", "B", "", "admin", "0001|00000001|R|1", ""},
        {"numero guardado", {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 41 WHERE CODIGO = 'FC'"}, "FC", "", "B", "", "admin",
         "0001|00000041|B|1", ""},
        {"filtro de letra sin talonario", {}, "RM", "", "*B", "", "admin", "1|1|X|0", ""},
        {"tipo sin talonario", {}, "ZZ", "", "A", "", "admin", "1|1|X|0", ""},
        {"agotado por nulo", {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = NULL WHERE CODIGO = 'FC'"}, "FC", "", "B", "",
         "admin", "|<previo>|B|0", "Todos los talonarios del comprobante FC"},
        {"agotado en el ultimo numero", {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 99999999 WHERE CODIGO = 'FC'"}, "FC", "",
         "B", "", "admin", "|<previo>|B|0", "debe dar de alta un nuevo talonario para el comprobante FC"},
        {"segundo talonario con lugar",
         {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 99999999 WHERE CODIGO = 'FC'",
          "INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, SISTEMA, B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, "
          "B_NRO_HASTA) VALUES ('FC', 2, 'B', 'VENTAS', 3, 7, 1, 500)"},
         "FC", "", "B", "", "admin", "0003|00000007|B|2", ""},
        {"usuario atado a sucursal y letra",
         {"UPDATE TA_USUARIOS SET sucot = '0002', letot = 'E' WHERE NOMBRE = 'operador'",
          "INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, SISTEMA, A_SUC_DEFAULT, E_SUC_DEFAULT, E_ULTIMO_NRO, "
          "E_NRO_DESDE, E_NRO_HASTA) VALUES ('FC', 2, 'ABE', 'VENTAS', 9, 2, 15, 1, 500)"},
         "FC", "", "B", "", "operador", "0002|00000015|E|2", ""},
        {"usuario atado a 0000 no filtra", {"UPDATE TA_USUARIOS SET sucot = '0000', letot = 'E' WHERE NOMBRE = 'operador'"},
         "FC", "", "B", "", "operador", "0001|00000001|B|1", ""},
        {"sucursal atada sin talonario se descarta",
         {"UPDATE TA_USUARIOS SET sucot = '0007' WHERE NOMBRE = 'operador'"}, "FC", "", "A", "", "operador",
         "0001|00000001|A|1", ""},
        {"unidad de negocio con talonario propio",
         {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, UNEGOCIO, SISTEMA, X_SUC_DEFAULT, X_ULTIMO_NRO, "
          "X_NRO_DESDE, X_NRO_HASTA) VALUES ('PE', 0, 'X', '   5', 'VENTAS', 5, 30, 1, 500)",
          "UPDATE V_TA_CPTE SET UNEGOCIO = '   4' WHERE CODIGO = 'PE' AND Talonario = 1"},
         "PE", "", "X", "5", "admin", "0005|00000030|X|0", ""},
        {"unidad sin talonario propio usa todos",
         {"UPDATE V_TA_CPTE SET UNEGOCIO = '   4' WHERE CODIGO = 'PE' AND Talonario = 1"}, "PE", "", "X", "5",
         "admin", "0001|00000001|X|1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from a fresh database, so the counters and books prepared for one
        // cannot influence the next.
        Reinicia();
        for (const char* s : c.preparacion)
            Ejecuta(QString::fromUtf8(s));
        // The bound branch and letter sit in the TA_USUARIOS row of this user, so it has to be set
        // before a number is asked for.
        startup::ctx().gUsuarioLogeado = QString::fromUtf8(c.usuario);
        // The reply must be queued before the call that opens the dialog. Pendientes() below then
        // fails if the expected message never appeared.
        if (*c.mensaje)
            op.Responde(platform::ui::vbOK, QString::fromUtf8(c.mensaje));
        QString sucursal = c.sucursal, numero = QStringLiteral("<previo>"), letra = c.letra, hasta;
        bool modifica = false;
        ast::Numeracion().Obtener_Nro_Comprobante_Contable(c.tc, sucursal, numero, letra, modifica, QString(),
                                                           c.unegocio, hasta);
        const QString obtenido = sucursal + '|' + numero + '|' + letra + '|' + QString::number(ast::gTalonario());
        EXPECT_EQ(obtenido.toStdString(), c.esperado);
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// The branch filter of a bound user looks at the branch column of the
// letter asked for.
TEST_P(NumeracionTest, FiltroDeSucursalPorLaLetraPedida)
{
    // Book 2 has branch 1 for letter A but branch 2 for letter B. A filter that looked at the A
    // column would therefore miss it when B is asked for.
    Ejecuta("INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, SISTEMA, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, "
            "A_NRO_HASTA, B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA) "
            "VALUES ('FC', 2, 'AB', 'VENTAS', 1, 5, 1, 500, 2, 8, 1, 500)");
    Ejecuta("UPDATE V_TA_CPTE SET B_SUC_DEFAULT = 1 WHERE CODIGO = 'FC' AND Talonario = 1");
    // The asterisk makes the branch a filter. With letter B, book 1 stands at branch 1 and drops
    // out, so book 2 supplies number 8 and upper limit 500, both padded to eight digits.
    QString sucursal = QStringLiteral("*0002"), numero, letra = QStringLiteral("B"), hasta;
    bool modifica = false;
    ast::Numeracion().Obtener_Nro_Comprobante_Contable("FC", sucursal, numero, letra, modifica, QString(), QString(),
                                                       hasta);
    EXPECT_EQ((sucursal + '|' + numero + '|' + letra).toStdString(), "0002|00000008|B");
    EXPECT_EQ(ast::gTalonario(), 2);
    EXPECT_EQ(hasta.toStdString(), "00000500");
}

// The check of used numbers by voucher family.
TEST_P(NumeracionTest, NumerosUsadosPorFamilia)
{
    struct Caso {
        const char* nombre;
        std::vector<const char*> preparacion;
        const char* tc;
        const char* letra;
        const char* numero;
    };
    // The stored counter is proposed as it is unless that very key is already used; only then does
    // the highest used number plus 1 take over. For VJ, counter 5 with 9 used stays 5, but once 5
    // is used too the result is 10. Trips are looked up in MV_VIAJES, adjustments in V_MV_STOCK
    // and invoices in MV_ASIENTOS. CBFP compares two tables: highest 4 in one and 9 in the other
    // give 10. For OC the row numbered 99999999 is left out of the maximum, so 6 leads to 7.
    const Caso casos[] = {
        {"viaje sin la clave propuesta", {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES ('VJ', 1, 'X', 1, 5, 1, 900)",
          "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('VJ', '000100000009X', 0)"}, "VJ", "X", "00000005"},
        {"viaje con la clave propuesta", {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES ('VJ', 1, 'X', 1, 5, 1, 900)",
          "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('VJ', '000100000009X', 0)",
          "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('VJ', '000100000005X', 0)"}, "VJ", "X", "00000010"},
        {"ajuste igual al mayor", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 12 WHERE CODIGO = 'AJP'",
          "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('AJP', '000100000012X')"}, "AJP", "X", "00000013"},
        {"ajuste sin la clave", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 20 WHERE CODIGO = 'AJP'",
          "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('AJP', '000100000012X')"}, "AJP", "X", "00000020"},
        {"factura con asiento", {"UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 3 WHERE CODIGO = 'FC'",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000003', 'A')",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000057', 'A')"}, "FC", "A", "00000058"},
        {"factura sin asiento", {"UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 3 WHERE CODIGO = 'FC'",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000057', 'A')"}, "FC", "A", "00000003"},
        {"recibo de proforma toma el mayor de las dos series", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 4 WHERE CODIGO = 'CBFP'",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBFP', '0001', '00000004', 'X')",
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('CBFP', '000100000009X', 0)"}, "CBFP", "X", "00000010"},
        {"orden de compra usada", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'OC'",
          "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA) VALUES ('OC', '000100000002X', 0, 'P1', '0001', '00000002', 'X')",
          "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA) VALUES ('OC', '000100000006X', 0, 'P1', '0001', '00000006', 'X')",
          "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA) VALUES ('OC', '000199999999X', 0, 'P1', '0001', '99999999', 'X')",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('OC', '0001', '00000002', 'X')"}, "OC", "X", "00000007"},
        {"tipo con numeracion de otro", {"INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('NUM_TK', ' FC ', 'DATOS', 0)",
          "UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 77 WHERE CODIGO = 'FC'",
          "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000077', 'B')"}, "TK", "B", "00000077"},
        {"tipo sin talonario ni usados", {}, "ZZ", "A", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        for (const char* s : c.preparacion)
            Ejecuta(QString::fromUtf8(s));
        // The empty branch leaves the choice to the book, and gTalonario() was reset by
        // Reinicia().
        const Propuesta p = Propone(c.tc, QString(), c.letra);
        EXPECT_EQ(p.numero.toStdString(), c.numero);
    }
    // An empty type changes nothing.
    QString tc, suc = QStringLiteral("7"), nro = QStringLiteral("99"), letra = QStringLiteral("Q");
    bool modifica = false;
    ast::Numeracion().Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), QString());
    // All three values stay as they were, unpadded: 7, 99 and Q.
    EXPECT_EQ((suc + nro + letra).toStdString(), "799Q");
}

// A stale control row of the proposed number is removed only inside the
// writer's transaction, and goes back when that transaction is rolled back.
TEST_P(NumeracionTest, FilaDeControlViejaSoloEnLaTransaccion)
{
    Ejecuta("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CB', '0001', '00000001', 'X')");
    // Outside a transaction the proposal only reads, so the control row is still there afterwards.
    Propone("CB", QString(), "X");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 1);

    Ejecuta("BEGIN TRANSACTION");
    const Propuesta p = Propone("CB", QString(), "X");
    // A control row alone does not count as a used number: the proposal remains 1 and does not
    // move on to 2.
    EXPECT_EQ(p.numero.toStdString(), "00000001");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 0);
    Ejecuta("ROLLBACK TRANSACTION");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 1);
}

// The statements that record a used number, run as the writer's batch.
TEST_P(NumeracionTest, RegistroDelNumeroUsado)
{
    // One registration: the arguments of the call, whether it must report success, and what the
    // tables should hold afterwards.
    struct Caso {
        const char* nombre;
        std::vector<const char*> preparacion;
        const char* tc;
        const char* sistema;
        const char* sucursal;
        const char* numero;   // the used number plus 1
        const char* letra;
        bool forzar;
        bool registra;
        const char* contador; // the book's counter afterwards ("" not read)
        const char* control;  // control rows afterwards, "TC|SUC|NUM|L" joined by ","
    };
    // The number given is the used one plus 1, so "42" leaves a control row for 00000041, and
    // branch "1" is padded to 0001. Control rows appear for the CONTABLE system, for a forced call
    // and for purchase orders, but not for an ordinary VENTAS voucher. A branch that the book does
    // not serve is refused even when forced. The external type EXT succeeds without producing
    // statements, because it keeps no counter here.
    const Caso casos[] = {
        {"avanza", {"UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 40 WHERE CODIGO = 'FC'"}, "FC", "VENTAS", "0001", "42", "A",
         false, true, "SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'=42", ""},
        {"contable agrega fila de control", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 40 WHERE CODIGO = 'EC'"}, "EC",
         "CONTABLE", "1", "00000042", "X", false, true, "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'=42",
         "EC|0001|00000041|X"},
        {"nunca retrocede", {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 45 WHERE CODIGO = 'EC'"}, "EC", "CONTABLE", "0001",
         "42", "X", false, true, "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'=45", "EC|0001|00000041|X"},
        {"forzada", {}, "CB", "VENTAS", "0001", "8", "X", true, true,
         "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB'=8", "CB|0001|00000007|X"},
        {"orden de compra siempre controla", {}, "OC", "COMPRAS", "0001", "3", "X", false, true, "",
         "OC|0001|00000002|X"},
        {"letra vacia es X", {}, "PE", "VENTAS", "0001", "5", "", false, true,
         "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'=5", ""},
        {"otra sucursal no registra", {}, "FC", "VENTAS", "0002", "42", "A", true, false,
         "SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'=0", ""},
        {"tipo externo sin talonario", {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, Externo) VALUES ('EXT', 3, 'X', 1)"},
         "EXT", "VENTAS", "0001", "9", "X", true, true, "", ""},
        {"respaldo en la tabla que se leyo",
         {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA) VALUES ('RES', 2, 'X', 1, 1, 9)",
          "INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO) VALUES ('RES', 'VENTAS', 0, 1, 3)"},
         "RES", "VENTAS", "0001", "60", "X", false, true,
         "SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES WHERE CODIGO = 'RES'=60", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        for (const char* s : c.preparacion)
            Ejecuta(QString::fromUtf8(s));
        // The marker in sql shows later whether the call wrote to it or left it alone.
        QString tc = c.tc, letra = c.letra, sql = QStringLiteral("<previa>");
        const bool registra = ast::Numeracion().ActualizaUltimoNroComprobante(tc, c.sistema, c.sucursal, c.numero,
                                                                              letra, true, sql, c.forzar);
        EXPECT_EQ(registra, c.registra);
        EXPECT_EQ(tc.toStdString(), c.tc);
        // The letter comes back filled even when it went in empty, as in the PE case.
        EXPECT_FALSE(letra.isEmpty());
        // The call only builds text. It is run here as a single batch, the way a writer would send
        // it, and skipped when there is nothing to run.
        if (sql != QStringLiteral("<previa>") && !sql.trimmed().isEmpty()) {
            bool hayError = false;
            long numeroError = 0;
            QString texto, descripcion;
            ModGlobal::GActualizarDatoScript({sql}, hayError, numeroError, false, false, texto, descripcion);
            EXPECT_FALSE(hayError) << descripcion.toStdString();
        }
        // A refused registration and the external type must both leave the caller without
        // statements: sql is either untouched or empty.
        if (!registra || QString::fromUtf8(c.tc) == QStringLiteral("EXT")) {
            EXPECT_TRUE(sql == QStringLiteral("<previa>") || sql.isEmpty()) << sql.toStdString();
        }
        const QString contador = QString::fromUtf8(c.contador);
        if (!contador.isEmpty()) {
            const auto partes = contador.split('=');
            EXPECT_EQ(Valor(partes[0]).toLong(), partes[1].toLong());
        }
        QStringList filas;
        adodb::Recordset rs;
        rs.Open("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE ORDER BY ID", &gDB().gCnn);
        // The State check comes first so that a failed Open yields no rows instead of a read on a
        // closed recordset. ORDER BY ID keeps the joined text in insertion order.
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
            filas << rs.Text("TC").trimmed() + '|' + rs.Text("SUCURSAL") + '|' + rs.Text("NUMERO") + '|'
                    + rs.Text("LETRA");
        EXPECT_EQ(filas.join(',').toStdString(), c.control);
    }
    // A type that no book knows is reported to the operator and fails.
    op.Responde(platform::ui::vbOK, QStringLiteral("no se ha encontrado el comprobante configurado"));
    QString tc = QStringLiteral("ZZ"), letra = QStringLiteral("X"), sql;
    EXPECT_FALSE(ast::Numeracion().ActualizaUltimoNroComprobante(tc, "VENTAS", "0001", "2", letra, true, sql, false));
    EXPECT_EQ(op.Pendientes(), 0);
}

// A book that could not be read is a failure, not "no book": nothing is
// recorded and the caller is told apart from a type without a book.
TEST_P(NumeracionTest, LibroQueNoSePudoLeerEsUnFallo)
{
    ast::Numeracion sinLibro;
    op.Responde(platform::ui::vbOK, QStringLiteral("no se ha encontrado el comprobante configurado"));
    QString tc = QStringLiteral("ZZ"), letra = QStringLiteral("X"), sql;
    EXPECT_FALSE(sinLibro.ActualizaUltimoNroComprobante(tc, "VENTAS", "0001", "2", letra, true, sql, false));
    // The same false result as a failed read gives, so Fallo() is the only way for a caller to
    // tell the two apart.
    EXPECT_FALSE(sinLibro.Fallo());

    // The books' table goes away (views that read it keep it on the server).
    if (GetParam() == "sqlite") {
        Ejecuta("DROP TABLE V_TA_CPTE");
    } else {
        const QString error = testsupport::NativeExec(texto, "ALTER TABLE v_ta_cpte RENAME TO v_ta_cpte_fuera");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Replies for the error dialogs that the failing reads raise. How many of them are used is not
    // asserted in this test.
    for (int i = 0; i < 6; ++i)
        op.Responde(platform::ui::vbIgnore, QStringLiteral("Ha ocurrido el Siguiente Error"));
    // A fresh object, so that the failure it reports can only come from the call below.
    ast::Numeracion num;
    tc = QStringLiteral("CB");
    sql = QStringLiteral("<previa>");
    EXPECT_FALSE(num.ActualizaUltimoNroComprobante(tc, "VENTAS", "0001", "8", letra, true, sql, false));
    EXPECT_TRUE(num.Fallo());
    // The caller's text is left as it was, so a writer that appends to it does not send a
    // half-built registration.
    EXPECT_EQ(sql, QStringLiteral("<previa>"));
}

// A series lock that fails inside the writer's transaction fails the
// numbering: no number is proposed or taken without its lock.
TEST_P(NumeracionTest, BloqueoFallidoNoDaNumero)
{
    // From here on an update of the lock table fails, while reading it still works.
    const QString error = testsupport::FallaAlActualizar(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Rows for both series, so that the lock is an UPDATE.
    Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('CPTE|CB', 0)");
    // The entry series key is built from year, two-digit month and type, so month 3 of 2026 with
    // VE is 2026|03|VE. A key written differently would not be the row that the lock updates.
    Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('ASIENTO|2026|03|VE', 0)");

    // Outside a transaction nothing is locked: the proposal stands.
    ast::Numeracion fuera;
    QString tc = QStringLiteral("CB"), suc, nro, letra = QStringLiteral("X");
    bool modifica = false;
    fuera.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), QString());
    EXPECT_FALSE(fuera.Fallo());
    EXPECT_FALSE(nro.isEmpty());
    EXPECT_TRUE(ast::Asientos().ObtieneProximoNroAsiento(3, 2026, "VE").has_value());

    Ejecuta("BEGIN TRANSACTION");
    ast::Numeracion dentro;
    // The earlier proposal filled these values. They are emptied so that an empty number
    // afterwards proves that none was given.
    suc.clear();
    nro.clear();
    dentro.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), QString());
    EXPECT_TRUE(dentro.Fallo());
    EXPECT_TRUE(nro.isEmpty());
    // The entry numbering has no Fallo() here: it reports the failed lock by returning no value,
    // which callers must test before using the number.
    EXPECT_FALSE(ast::Asientos().ObtieneProximoNroAsiento(3, 2026, "VE").has_value());
    Ejecuta("ROLLBACK TRANSACTION");
    // Neither failure opens a dialog, so the writer learns of it from the results alone and must
    // roll back itself.
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// What a series' lock sets for the statements sent with it (their plans by
// index) ends with them: the rest of the writer's transaction (the receipt
// book's reads by an expression among them) plans as the session always
// does, and the station's session never compiles a statement.
TEST_P(NumeracionTest, LoQueFijaElBloqueoDeLaSerieNoSigueEnLaTransaccion)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "un archivo local no tiene esos ajustes";
    EXPECT_EQ(Valor("SELECT current_setting('jit')"), QStringLiteral("off"));
    Ejecuta("BEGIN TRANSACTION");
    const Propuesta p = Propone("FC", "", "B");
    // Eight digits show that a book really supplied the number; the fallback for a type without a
    // book is the single digit 1.
    EXPECT_EQ(p.numero.size(), 8) << p.numero.toStdString();
    // This has to be read before the rollback, because rolling back would restore the setting and
    // hide a leak. It is checked after each of the two locks, voucher and entry, since either
    // could leave it changed.
    EXPECT_EQ(Valor("SELECT current_setting('enable_seqscan')"), QStringLiteral("on"));
    EXPECT_TRUE(ast::Asientos().ObtieneProximoNroAsiento(3, 2026, "VE").has_value());
    EXPECT_EQ(Valor("SELECT current_setting('enable_seqscan')"), QStringLiteral("on"));
    Ejecuta("ROLLBACK TRANSACTION");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(NumeracionTest, ValidacionDelTalonario)
{
    // Letter A now accepts 100 to 200 and expires on 31 March 2026; the cases below lie inside,
    // just outside or after those limits.
    Ejecuta("UPDATE V_TA_CPTE SET A_NRO_DESDE = 100, A_NRO_HASTA = 200, AVence = '2026-03-31 00:00:00' WHERE CODIGO = 'FC'");
    struct Caso {
        const char* numero;
        const char* letra;
        const char* fecha;
        bool valido;
        const char* mensaje;
    };
    // Dates are read day first: 01/04/2026 is refused as 1 April, whereas read as 4 January it
    // would still be valid. A lower-case letter is accepted, and number 0 gets a message of its
    // own instead of the lower-limit one.
    const Caso casos[] = {
        {"150", "A", "", true, ""},
        {"150", "a", "15/03/2026", true, ""},
        {"150", "Z", "", false, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        {"0", "A", "", false, "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo"},
        {"99", "A", "", false, "no respeta el parametro NRO DESDE del comprobante (100)"},
        {"201", "A", "", false, "no respeta el parametro NRO HASTA del comprobante (200)"},
        {"150", "A", "01/04/2026", false, "se encuenta vencida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " " + c.letra + " " + c.fecha);
        // The earlier text must not survive a valid result, where the message has to be empty. For
        // valid rows the contains() check passes on any text, so the isEmpty() check is the one
        // that counts.
        QString letra = c.letra, mensaje = QStringLiteral("<previo>");
        EXPECT_EQ(ast::Numeracion().ValidaTalonario("FC", "0001", c.numero, letra, mensaje, c.fecha), c.valido);
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.mensaje))) << mensaje.toStdString();
        if (c.valido) {
            EXPECT_TRUE(mensaje.isEmpty());
        }
    }
}

TEST_P(NumeracionTest, LetraTipoDeNumeracionYFechas)
{
    // Companies 2, 5 and 6 give C whatever the customer. For company 1 the customer decides: 1, 2
    // and an empty code give A, while 3 and 7 give B.
    struct CasoLetra { int empresa; const char* cliente; const char* letra; };
    for (const CasoLetra& c : {CasoLetra{1, "1", "A"}, {1, "3", "B"}, {2, "1", "C"}, {5, "1", "C"}, {1, "2", "A"},
                               {1, "7", "B"}, {6, "7", "C"}, {1, "", "A"}})
        EXPECT_EQ(ast::ObtieneLetraComprobante(c.empresa, c.cliente).toStdString(), c.letra);

    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('NUM_TK', 'FC', 'DATOS', 0)");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('NUM_RM', '   ', 'DATOS', 0)");
    ast::Numeracion num;
    EXPECT_EQ(num.ObtieneTCNumeracion(" TK").toStdString(), "FC");
    // NUM_RM holds only blanks and counts as not set, so the type comes back exactly as it was
    // passed, trailing blank included. " TK" still finds its key despite the leading blank.
    EXPECT_EQ(num.ObtieneTCNumeracion("RM ").toStdString(), "RM ");
    EXPECT_EQ(num.ObtieneTCNumeracion("PE").toStdString(), "PE");

    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '01/03/2026' WHERE Clave = 'FECHAOPERDESDE'");
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '31/03/2026' WHERE Clave = 'FECHAOPERHASTA'");
    EXPECT_TRUE(num.ValidaFechaOperativa(QDateTime(QDate(2026, 3, 31), QTime(0, 0))));
    // The upper limit is midnight at the start of 31 March, so noon on that same day is already
    // out of range. Callers have to pass a date without a time of day.
    EXPECT_FALSE(num.ValidaFechaOperativa(QDateTime(QDate(2026, 3, 31), QTime(12, 0))));
    EXPECT_FALSE(num.ValidaFechaOperativa(QDateTime(QDate(2026, 2, 28), QTime(0, 0))));

    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'FECHAOPERDESDE'");
    op.Responde(platform::ui::vbOK, QStringLiteral("FECHA DESDE"));
    // Without a lower limit the operator is told, and the date is checked against the upper one
    // only: 2020 passes.
    EXPECT_TRUE(num.ValidaFechaOperativa(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'FECHAOPERHASTA'");
    // Replies are queued in the order in which the dialogs appear, lower limit first. With both
    // limits missing, the date is refused.
    op.Responde(platform::ui::vbOK, QStringLiteral("FECHA DESDE")).Responde(platform::ui::vbOK, QStringLiteral("FECHA HASTA"));
    EXPECT_FALSE(num.ValidaFechaOperativa(QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    EXPECT_EQ(op.Pendientes(), 0);
}

// Repeats the whole suite for each engine name that Engines() returns; NombreMotor puts that name
// at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, NumeracionTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
