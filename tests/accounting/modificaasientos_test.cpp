// The entry correction on the demo hotel: the filter condition, the grid of
// the card collection of register 1, account corrections and their
// refusals as a table, the amounts written once the entry balances (also
// under a comma locale), the account replacement, the voucher read from
// the additional parameter, "Ver Asiento" and the control sheet.
#include "cash/desk/caja_fixture.h"
#include "support/estacionrelevada.h"

#include "accounting/modificaasientos.h"
#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"
#include "platform/lib/importe.h"
#include "platform/lib/lanzador.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>

using accounting::ModificaAsientos;
using platform::lib::Regional;
using namespace platform::ui;

namespace {

const QColor kGris(224, 224, 224);

class Correccion : public cashtest::CajaFixture {
protected:
    // The card collection CB 0009-00000002-X of register 1: a Visa coupon
    // (debit) against the customer (credit).
    void Carga(ModificaAsientos& m, bool interno = false)
    {
        m.gLlamadoInterno = interno;
        m.Form_Load();
        m.SetCampo("TC", "CB");
        m.SetCampo("SUCURSAL", "0009");
        m.SetCampo("NUMERO", "00000002");
        m.SetCampo("LETRA", "X");
        m.CmdEjecutar_Click();
    }
    // The stored line of a sequence of that collection.
    QString Linea(int secuencia, const char* columnas = "CUENTA, TJ_NROSOCIO, TJ_NROCUPON, TJ_CUOTAS")
    {
        const QStringList f = Filas(QString("SELECT %1 FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000002' AND SECUENCIA = %2")
                                        .arg(columnas)
                                        .arg(secuencia));
        return f.value(0, "<sin filas>");
    }
    // The window opened by another window on the invoice FC 0009-<numero>-B.
    void CargaFactura(ModificaAsientos& m, const QString& numero)
    {
        m.gLlamadoInterno = true;
        m.Form_Load();
        for (const auto& [c, v] : {std::pair{"TC", "FC"}, std::pair{"SUCURSAL", "0009"}, std::pair{"LETRA", "B"}})
            m.SetCampo(c, v);
        m.SetCampo("NUMERO", numero);
        m.CmdEjecutar_Click();
    }
    // A voucher of two lines the operator may change: a Visa coupon against
    // room sales.
    void AsientoEditable()
    {
        for (const auto& [sec, cuenta, dh] : {std::tuple{1, "111040001", "D"}, std::tuple{2, "411010001", "H"}})
            Ejecuta(QString("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, "
                            "NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO) VALUES ('2026-12-12 00:00:00', "
                            "'12', 40, '2026', 'CA', 'FC', '0009', '00000040', 'B', %1, '%2', '%3', 100, 'Alojamiento', '   1')")
                        .arg(sec)
                        .arg(cuenta, dh));
    }
};

TEST_P(Correccion, TheConditionOfTheFiltersEscapesEveryValue)
{
    struct Caso {
        std::vector<std::pair<const char*, const char*>> campos;
        bool completo;
        const char* condicion;
    };
    const Caso casos[] = {
        {{}, true, ""},
        {{{"FechaHasta", "31/03/2026"}}, true, " And Fecha <= '2026-03-31 00:00:00'"},
        {{{"FechaDesde", "01/03/2026"}, {"FechaHasta", "31/03/2026"}},
         true,
         " And (Fecha >= '2026-03-01 00:00:00' And Fecha <= '2026-03-31 00:00:00')"},
        {{{"CuentaDesde", "1.1'01"}}, true, " And (Cuenta >= '1.1''01')"},
        {{{"CuentaHasta", "3"}}, true, " And Cuenta <= '3'"},
        {{{"USUARIO", "ad'min"}, {"TC", "FC"}, {"SUCURSAL", "0001"}, {"NUMERO", "00000001"}, {"LETRA", "A"}, {"UNEGOCIO", "1"}},
         true,
         " And USUARIO_LOGEADO like '%ad''min%' And TC = 'FC' And SUCURSAL = '0001' And NUMERO = '00000001' And LETRA = 'A'"
         " And UNEGOCIO = '   1'"},
        // The replacement's condition leaves the user and the voucher out.
        {{{"USUARIO", "admin"}, {"TC", "FC"}, {"SUCURSAL", "0001"}, {"NUMERO", "1"}, {"LETRA", "A"}}, false, " And TC = 'FC'"},
    };
    for (const Caso& c : casos) {
        ModificaAsientos m;
        for (const auto& [campo, valor] : c.campos)
            m.SetCampo(campo, valor);
        EXPECT_EQ(m.ArmaFiltroAsientos(c.completo), c.condicion);
    }
    ModificaAsientos m;
    m.SetCampo("TC", "X' OR 1=1 --");
    m.CmdEjecutar_Click();  // the typed text is a value, not SQL: no line, no error
    EXPECT_EQ(m.MSFlexGrid1.Rows(), 2);
}

TEST_P(Correccion, TheGridOfAVoucherLocksTheCustomerLine)
{
    ModificaAsientos m;
    Carga(m);
    const auto& g = m.MSFlexGrid1;
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_TRUE(g.TextMatrix(1, 1).startsWith("CB")) << g.TextMatrix(1, 1).toStdString();
    EXPECT_TRUE(g.TextMatrix(1, 1).endsWith(" 000900000002X")) << g.TextMatrix(1, 1).toStdString();
    EXPECT_TRUE(g.TextMatrix(1, 2).startsWith("Cobranza con tarjeta Uneg: "));
    EXPECT_EQ(g.FilaTextos(2).mid(0, 5), (QStringList{"1", "111040001", "Tarjeta Visa", "12000", "0"}));
    EXPECT_EQ(g.FilaTextos(3).mid(0, 5), (QStringList{"2", "112010001", "Consumidor Final", "0", "12000"}));
    EXPECT_EQ(g.CellBackColor(2, 1), kGris);
    EXPECT_EQ(g.CellBackColor(2, 3), kGris);
    EXPECT_NE(g.CellBackColor(2, 4), kGris);
    EXPECT_FALSE(m.Editable(3, 1));  // a customer's line stays locked
    EXPECT_EQ(m.LblSuma, "Debe : 12000\r\nHaber : 12000\r\nDif : 0.00");
    EXPECT_FALSE(m.SumaConDiferencia);
    EXPECT_EQ(m.ParametroVerAsiento(3), "@TC=CB|@Sucursal=0009|@Numero=00000002|@Letra=X|");
}

// Corrections of the Visa line, one after the other on the same grid: a
// saved row keeps naming its line, so the next save finds it.
TEST_P(Correccion, AccountCorrectionsAndRefusals)
{
    struct Caso {
        const char* tecleado;
        const char* mensaje;  // the refusal, "" when saved
        const char* celda;    // the account the row shows afterwards
        const char* linea;    // CUENTA and the card columns as stored afterwards
    };
    const Caso casos[] = {
        {"", "Debe ingresar una cuenta", "111040001", "111040001|<null>|004512|1"},
        {"ZZZ", "La cuenta ingresada es inexistente", "111040001", "111040001|<null>|004512|1"},
        {"11", "La cuenta ingresada no imputable", "111040001", "111040001|<null>|004512|1"},
        {"112010002", "La cuenta ingresada no es válida en este contexto", "111040001", "111040001|<null>|004512|1"},
        {"111030001", "La cuenta ingresada no es válida en este contexto", "111040001", "111040001|<null>|004512|1"},
        // Onto another card (by its optional code): the coupon keeps its data.
        {"MC", "", "111040002", "111040002|1|004512|1"},
        {"111040001", "", "111040001", "111040001|1|004512|1"},
        // Onto cash: the card data goes.
        {"111010001", "", "111010001", "111010001|||"},
    };
    ModificaAsientos m;
    Carga(m);
    long auditoria = Cuenta("V_MV_CPTEACCIONES");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        m.MSFlexGrid1.MueveA(2, 1);
        if (*c.mensaje)
            op.Responde(vbOK, c.mensaje);
        QString t = c.tecleado;
        EXPECT_EQ(m.TxtEdit_KeyDown(13, t), !*c.mensaje);
        EXPECT_EQ(m.MSFlexGrid1.TextMatrix(2, 1), c.celda);
        EXPECT_EQ(Linea(1), c.linea);
        if (!*c.mensaje) {
            EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), ++auditoria);
            EXPECT_EQ(m.MSFlexGrid1.Row(), 3);  // on to the next row, column 1
            EXPECT_EQ(m.MSFlexGrid1.Col(), 1);
        }
    }
    EXPECT_EQ(Filas("SELECT TC, IDCOMPROBANTE, TIPO_ACCION, USUARIO FROM V_MV_CPTEACCIONES").last(), "CB|000900000002X|M|admin");
}

// Another station moved the line after this one loaded it: the save finds
// no line under the loaded key, writes nothing over the other station's
// account and says so.
TEST_P(Correccion, ALineAnotherStationMovedIsNotOverwritten)
{
    ModificaAsientos m;
    Carga(m);
    adodb::Connection otra;
    ASSERT_TRUE(otra.Open(texto).ok());
    ASSERT_TRUE(otra.Execute("UPDATE MV_ASIENTOS SET CUENTA = '111040002' WHERE TC = 'CB' AND NUMERO = '00000002' AND SECUENCIA = 1")
                    .ok());
    m.MSFlexGrid1.MueveA(2, 1);
    op.Responde(vbOK, "Se esperaba modificar una fila");
    QString t = "111010001";
    m.TxtEdit_KeyDown(13, t);
    EXPECT_EQ(Linea(1), "111040002|<null>|004512|1");
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 0);  // the audit row went with the rolled-back save
}

TEST_P(Correccion, APresentedCouponKeepsItsDataAndItsAccount)
{
    Ejecuta("UPDATE MV_ASIENTOS SET TJ_PRESENTACION = 15 WHERE TC = 'CB' AND NUMERO = '00000002' AND SECUENCIA = 1");
    ModificaAsientos m;
    Carga(m);
    m.MSFlexGrid1.MueveA(2, 1);
    op.Responde(vbOK, "Esta tarjeta fue presentada con el numero 15");
    QString t = "111040002";
    EXPECT_TRUE(m.TxtEdit_KeyDown(13, t));  // the confirmation goes on, nothing is written
    EXPECT_EQ(Linea(1), "111040001|<null>|004512|1");
    EXPECT_EQ(m.MSFlexGrid1.FilaTextos(2).mid(1, 2), (QStringList{"111040001", "Tarjeta Visa"}));
    // Moved off the cards, the coupon stays as presented.
    m.MSFlexGrid1.MueveA(2, 1);
    t = "111010001";
    EXPECT_TRUE(m.TxtEdit_KeyDown(13, t));
    EXPECT_EQ(Linea(1), "111010001|<null>|004512|1");
}

TEST_P(Correccion, OnlyAnAdministratorWritesAndNothingElseChanges)
{
    startup::ctx().gUsuarioLogeado = "operador";
    ModificaAsientos m;
    Carga(m);
    m.MSFlexGrid1.MueveA(2, 1);
    op.Responde(vbOK, "Solo un administrador");
    QString t = "111040002";
    m.TxtEdit_KeyDown(13, t);
    EXPECT_EQ(Linea(1), "111040001|<null>|004512|1");
    EXPECT_EQ(m.MSFlexGrid1.TextMatrix(2, 1), "111040001");
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 0);
}

// GRABAR of a window opened on a voucher, with the station's locale using a
// decimal comma: the amounts reach the database as numbers.
TEST_P(Correccion, AmountsAreWrittenOnceTheEntryBalances)
{
    AsientoEditable();
    const QLocale previo = Regional::Locale();
    Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Restaura {
        QLocale l;
        ~Restaura() { Regional::EstableceLocale(l); }
    } restaura{previo};

    ModificaAsientos m;
    CargaFactura(m, "00000040");
    ASSERT_EQ(m.MSFlexGrid1.Rows(), 4);
    ASSERT_TRUE(m.Editable(2, 3) && m.Editable(3, 4));
    auto escribe = [&m](int fila, int col, const char* texto) {
        m.MSFlexGrid1.MueveA(fila, col);
        QString t = texto;
        ASSERT_TRUE(m.TxtEdit_KeyDown(13, t));
        EXPECT_EQ(m.MSFlexGrid1.Row(), fila);  // opened on a voucher, Enter stays on the row
    };
    escribe(2, 3, "1234,5");
    escribe(3, 4, "1234,49");
    EXPECT_EQ(m.LblSuma, "Debe : 1234,5\r\nHaber : 1234,49\r\nDif : 0,01");
    EXPECT_TRUE(m.SumaConDiferencia);
    op.Responde(vbOK, "El asiento no balancea.");
    EXPECT_FALSE(m.UtilBel1_click("GRABAR"));
    EXPECT_EQ(Filas("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000040' ORDER BY SECUENCIA"),
              (QStringList{"100", "100"}));

    escribe(3, 4, "1234,5");
    EXPECT_TRUE(m.UtilBel1_click("GRABAR"));
    EXPECT_EQ(Filas("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000040' ORDER BY SECUENCIA"),
              (QStringList{"1234.5", "1234.5"}));
    EXPECT_EQ(Filas("SELECT TC, IDCOMPROBANTE, TIPO_ACCION FROM V_MV_CPTEACCIONES"), (QStringList{"FC|000900000040B|M"}));
}

// A window loaded before another station corrected the entry: its save
// (even with nothing changed) does not write its old amounts back; it says
// which entry changed and shows what is stored.
TEST_P(Correccion, ASaveNeverUndoesAnotherStationsCorrection)
{
    AsientoEditable();
    ModificaAsientos m;
    CargaFactura(m, "00000040");
    ASSERT_EQ(m.MSFlexGrid1.Rows(), 4);
    adodb::Connection otra;
    ASSERT_TRUE(otra.Open(texto).ok());
    ASSERT_TRUE(otra.Execute("UPDATE MV_ASIENTOS SET IMPORTE = 150 WHERE TC = 'FC' AND NUMERO = '00000040'").ok());
    op.Responde(vbOK, "El asiento del comprobante FC 0009-00000040-B fue modificado desde otra terminal.");
    EXPECT_FALSE(m.UtilBel1_click("GRABAR"));
    EXPECT_EQ(Filas("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000040' ORDER BY SECUENCIA"),
              (QStringList{"150", "150"}));
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 0);
    // Loaded again, the grid shows the stored amounts and a save goes through.
    EXPECT_EQ(m.MSFlexGrid1.TextMatrix(2, 3), "150");
    EXPECT_TRUE(m.UtilBel1_click("GRABAR"));
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 1);
}

// The connection ends at the correction's COMMIT. Not committed: the
// operator hears that nothing was stored and the amounts stay; committed:
// the save is taken as done, and the window's next save is its own, not
// another station's change.
TEST_P(Correccion, ACorrectionLostAtItsCommitIsToldAsTheServerLeftIt)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    AsientoEditable();
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    ModificaAsientos m;
    CargaFactura(m, "00000040");
    ASSERT_EQ(m.MSFlexGrid1.Rows(), 4);
    for (const auto& [fila, col] : {std::pair{2, 3}, std::pair{3, 4}}) {
        m.MSFlexGrid1.MueveA(fila, col);
        QString t = "150";
        ASSERT_TRUE(m.TxtEdit_KeyDown(13, t));
    }
    const QString importes = "SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000040' ORDER BY SECUENCIA";
    for (const bool confirmado : {false, true}) {
        SCOPED_TRACE(confirmado ? "confirmado" : "sin confirmar");
        relevo.CortaEnElCommit(confirmado);
        if (!confirmado)
            op.Responde(vbOK, "no se grabó nada");
        EXPECT_EQ(m.UtilBel1_click("GRABAR"), confirmado) << Mensajes().toStdString();
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(Filas(importes), confirmado ? QStringList({"150", "150"}) : QStringList({"100", "100"}));
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    }
    EXPECT_TRUE(m.UtilBel1_click("GRABAR")) << Mensajes().toStdString();
    EXPECT_EQ(Filas(importes), QStringList({"150", "150"}));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// An account correction and a replacement whose connection ends at the
// COMMIT. Not committed: the operator hears that nothing was stored and the
// lines keep their account; committed: the write is taken as done (the row
// names its line under the new account, so the next correction finds it).
TEST_P(Correccion, AnAccountWriteLostAtItsCommitIsToldAsTheServerLeftIt)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    ModificaAsientos m;
    const struct {
        const char* escritura;
        // Scripts its question, then `desenlace` (what the operator is
        // told), and writes.
        std::function<bool(const QString& origen, const QString& destino, const std::function<void()>& desenlace)> escribe;
        const char* destino[2];  // not committed, committed
    } casos[] = {
        {"reemplazo",
         [this](const QString& origen, const QString& destino, const std::function<void()>& desenlace) {
             ModificaAsientos r;
             for (const auto& [campo, valor] : {std::pair<const char*, QString>{"FechaDesde", "12/12/2026"},
                                                {"FechaHasta", "12/12/2026"}, {"TC", "CB"}, {"CTAORIGEN", origen},
                                                {"CTADESTINO", destino}})
                 r.SetCampo(campo, valor);
             op.Responde(vbYes, "Este proceso reemplaza la cuenta");
             desenlace();
             return r.CmdReemplazar_Click();
         },
         {"111010001", "111040002"}},
        {"corrección",
         [&](const QString&, const QString& destino, const std::function<void()>& desenlace) {
             Carga(m);
             desenlace();
             m.MSFlexGrid1.MueveA(2, 1);
             QString t = destino;
             m.TxtEdit_KeyDown(13, t);
             return m.MSFlexGrid1.TextMatrix(2, 1) == destino;  // the row shows the account stored
         },
         {"111010001", "111040001"}},
    };
    for (const auto& caso : casos) {
        for (const bool confirmado : {false, true}) {
            SCOPED_TRACE(std::string(caso.escritura) + (confirmado ? " confirmada" : " sin confirmar"));
            const QString antes = Linea(1, "CUENTA");
            const long auditoria = Cuenta("V_MV_CPTEACCIONES");
            relevo.CortaEnElCommit(confirmado);
            const auto desenlace = [&] {
                if (!confirmado)
                    op.Responde(vbOK, "no se grabó nada");
            };
            EXPECT_EQ(caso.escribe(antes, caso.destino[confirmado], desenlace), confirmado) << Mensajes().toStdString();
            EXPECT_TRUE(relevo.Cortada());
            EXPECT_EQ(Linea(1, "CUENTA"), confirmado ? caso.destino[1] : antes);
            EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), auditoria + (confirmado ? 1 : 0));
            EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        }
    }
    // The row corrected names its line under the account stored.
    m.MSFlexGrid1.MueveA(2, 1);
    QString t = "111040002";
    EXPECT_TRUE(m.TxtEdit_KeyDown(13, t)) << Mensajes().toStdString();
    EXPECT_EQ(Linea(1, "CUENTA"), "111040002");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// The balance is checked on the amounts rounded as they are stored: two
// debits of 50.004 against 100.008 would be stored as 50 + 50 against 100.01.
TEST_P(Correccion, TheBalanceIsCheckedOnTheStoredAmounts)
{
    for (const auto& [sec, cuenta, dh] : {std::tuple{1, "111040001", "D"}, std::tuple{2, "111010001", "D"}, std::tuple{3, "411010001", "H"}})
        Ejecuta(QString("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, "
                        "NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO) VALUES ('2026-12-12 00:00:00', "
                        "'12', 41, '2026', 'CA', 'FC', '0009', '00000041', 'B', %1, '%2', '%3', %4, 'Alojamiento', '   1')")
                    .arg(sec)
                    .arg(cuenta, dh, sec == 3 ? "100" : "50"));
    ModificaAsientos m;
    CargaFactura(m, "00000041");
    ASSERT_EQ(m.MSFlexGrid1.Rows(), 5);
    const auto importe = [](const char* llano) { return accounting::TextoImporte(*platform::lib::Importe::LeeLlano(QString(llano))); };
    for (const auto& [fila, col, texto] : {std::tuple{2, 3, "50.0040"}, std::tuple{3, 3, "50.0040"}, std::tuple{4, 4, "100.0080"}}) {
        m.MSFlexGrid1.MueveA(fila, col);
        QString t = importe(texto);
        ASSERT_TRUE(m.TxtEdit_KeyDown(13, t));
    }
    op.Responde(vbOK, "El asiento no balancea.");
    EXPECT_FALSE(m.UtilBel1_click("GRABAR"));
    EXPECT_EQ(Filas("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000041' ORDER BY SECUENCIA"),
              (QStringList{"50", "50", "100"}));
}

// "Reemplazar" onto another card account refuses a coupon already
// presented, as the single line's correction does; off the cards it moves.
TEST_P(Correccion, TheReplacementKeepsAPresentedCouponOnItsCard)
{
    Ejecuta("UPDATE MV_ASIENTOS SET TJ_PRESENTACION = 15 WHERE TC = 'CB' AND NUMERO = '00000002' AND SECUENCIA = 1");
    const auto reemplaza = [](const char* destino) {
        ModificaAsientos m;
        for (const auto& [campo, valor] : {std::pair{"FechaDesde", "12/12/2026"}, std::pair{"FechaHasta", "12/12/2026"},
                                           std::pair{"TC", "CB"}, std::pair{"CTAORIGEN", "111040001"}, std::pair{"CTADESTINO", destino}})
            m.SetCampo(campo, valor);
        return m.CmdReemplazar_Click();
    };
    op.Responde(vbYes, "Este proceso reemplaza la cuenta");
    op.Responde(vbOK, "Esta tarjeta fue presentada con el numero 15");
    EXPECT_FALSE(reemplaza("111040002"));
    EXPECT_EQ(Linea(1), "111040001|<null>|004512|1");
    op.Responde(vbYes, "Este proceso reemplaza la cuenta");
    EXPECT_TRUE(reemplaza("111010001"));
    EXPECT_EQ(Linea(1, "CUENTA"), "111010001");
}

TEST_P(Correccion, OnItsOwnGrabarOnlyReminds)
{
    ModificaAsientos m;
    Carga(m);
    op.Responde(vbOK, "LOS DATOS SE GRABAN AUTOMATICAMENTE");
    EXPECT_FALSE(m.UtilBel1_click("GRABAR"));
    // An entry that does not balance is told so.
    m.MSFlexGrid1.SetTextMatrix(1, accounting::kColDebe, "1");
    m.MSFlexGrid1.SetTextMatrix(1, accounting::kColHaber, "0");
    op.Responde(vbOK, "El asiento no balancea.");
    EXPECT_FALSE(m.UtilBel1_click("GRABAR"));
    EXPECT_TRUE(m.UtilBel1_click("CERRAR"));
}

TEST_P(Correccion, AccountReplacement)
{
    struct Caso {
        std::vector<std::pair<const char*, const char*>> campos;
        const char* mensaje;  // "" when written
        int cambiadas;        // entry lines now on the destination
    };
    const std::pair<const char*, const char*> fechas[] = {{"FechaDesde", "12/12/2026"}, {"FechaHasta", "12/12/2026"}};
    const Caso casos[] = {
        {{{"FechaDesde", "12/12/2026"}, {"CTAORIGEN", "521010001"}, {"CTADESTINO", "521010002"}}, "DEBE INFORMAR LA FECHA HASTA", 0},
        {{fechas[0], fechas[1], {"CTAORIGEN", "521010001"}, {"CTADESTINO", "NADA"}}, "NO EXISTE LA CUENTA DESTINO", 0},
        // An account range that leaves the origin out changes nothing.
        {{fechas[0], fechas[1], {"CuentaDesde", "2"}, {"CuentaHasta", "3"}, {"CTAORIGEN", "521010001"}, {"CTADESTINO", "521010002"}}, "", 0},
        {{fechas[0], fechas[1], {"TC", "EC"}, {"SUCURSAL", "9999"}, {"CTAORIGEN", "521010001"}, {"CTADESTINO", "521010002"}}, "", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        Ejecuta("UPDATE MV_ASIENTOS SET CUENTA = '521010001' WHERE CUENTA = '521010002'");
        ModificaAsientos m;
        for (const auto& [campo, valor] : c.campos)
            m.SetCampo(campo, valor);
        op.Responde(vbYes, "Este proceso reemplaza la cuenta");
        if (*c.mensaje)
            op.Responde(vbOK, c.mensaje);
        EXPECT_EQ(m.CmdReemplazar_Click(), !*c.mensaje);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '521010002'").toInt(), c.cambiadas);
    }
    // No changes nothing.
    ModificaAsientos m;
    op.Responde(vbNo, "Este proceso reemplaza la cuenta");
    EXPECT_FALSE(m.CmdReemplazar_Click());
    // One audit row for each replacement written.
    EXPECT_EQ(Filas("SELECT TC, TIPO_ACCION FROM V_MV_CPTEACCIONES"), (QStringList{"|M", "EC|M"}));
}

// A customer's, a supplier's, a cheque's or a title account is replaced like
// any other: the vouchers' own account column holds exactly those, and it
// moves with the entry lines.
TEST_P(Correccion, AccountReplacementTakesCustomerAndChequeAccounts)
{
    const QString cuentas = "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '%1') + "
                            "(SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = '%1')";
    const struct {
        const char* origen;
        const char* destino;
    } casos[] = {{"112010001", "111030001"}, {"111030001", "112010002"}, {"112010002", "5"}};
    const int antes = Valor(cuentas.arg("112010001")).toInt();
    ASSERT_GT(antes, 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.origen) + " -> " + c.destino);
        ModificaAsientos m;
        m.SetCampo("FechaDesde", "01/01/2000");
        m.SetCampo("FechaHasta", "31/12/2099");
        m.SetCampo("CTAORIGEN", c.origen);
        m.SetCampo("CTADESTINO", c.destino);
        op.Responde(vbYes, "Este proceso reemplaza la cuenta");
        EXPECT_TRUE(m.CmdReemplazar_Click());
        EXPECT_EQ(Valor(cuentas.arg(c.origen)).toInt(), 0);
        EXPECT_GE(Valor(cuentas.arg(c.destino)).toInt(), antes);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(Correccion, TheVoucherOfTheAdditionalParameterIsLoadedOnce)
{
    struct Caso {
        const char* parametro;
        bool lee;
        const char* resto;
    };
    const Caso casos[] = {
        {"@DESDECOMANDACB|000900000002X", true, "000900000002X"},
        {"@desdecomandaCB|000900000002X", true, "000900000002X"},
        {"OTRA COSA", false, "OTRA COSA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parametro);
        startup::ctx().gParametroAdicional = c.parametro;
        ModificaAsientos m;
        m.Form_Load();
        EXPECT_EQ(m.DesdeComanda, c.lee);
        EXPECT_EQ(startup::ctx().gParametroAdicional, c.resto);
        EXPECT_EQ(m.MSFlexGrid1.Rows(), c.lee ? 4 : 2);
        if (c.lee) {
            EXPECT_EQ((QStringList{m.Campo("TC"), m.Campo("SUCURSAL"), m.Campo("NUMERO"), m.Campo("LETRA")}),
                      (QStringList{"CB", "0009", "00000002", "X"}));
        }
        // A second loading in the same run does not read it again.
        ModificaAsientos otra;
        otra.Form_Load();
        EXPECT_FALSE(otra.DesdeComanda);
    }
    startup::ctx().gParametroAdicional = "@DESDECOMANDACB|0009' OR 1=1";
    op.Responde(vbOK, "El comprobante recibido no es válido");
    ModificaAsientos m;
    m.Form_Load();
    EXPECT_FALSE(m.DesdeComanda);
    EXPECT_EQ(m.MSFlexGrid1.Rows(), 2);
}

TEST_P(Correccion, FieldChecksOfTheFilters)
{
    ModificaAsientos m;
    struct Caso {
        const char* campo;
        const char* tecleado;
        const char* queda;
    };
    const Caso casos[] = {{"SUCURSAL", "1", "0001"}, {"NUMERO", "123", "00000123"}, {"NUMERO", "AB", "AB"},
                          {"NUMERO", "123456789", "123456789"}, {"CuentaDesde", "VI", "111040001"}, {"CuentaDesde", "", ""}};
    for (const Caso& c : casos) {
        QString t = c.tecleado;
        EXPECT_TRUE(m.CampoValida(c.campo, t));
        EXPECT_EQ(t, c.queda);
    }
    EXPECT_EQ(m.Campo("CuentaHasta"), "111040001");  // filled by the first account
    QString t = "MC";
    m.CampoValida("CuentaDesde", t);
    EXPECT_EQ(m.Campo("CuentaHasta"), "111040001");  // a filled one stays
    op.Responde(vbOK, "La cuenta ingresada es inexistente");
    t = "NADA";
    EXPECT_FALSE(m.CampoValida("CuentaHasta", t));
    t = "01/03/2026";
    m.CampoValida("FechaDesde", t);
    EXPECT_EQ(m.Campo("FechaHasta"), "01/03/2026");
}

TEST_P(Correccion, VerAsientoStartsTheConsultationWithoutPassword)
{
    QTemporaryDir programas;
    QFile exe(programas.filePath("consultaasientos"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\n");
    exe.close();
    exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::lib::Estacion::EstableceCarpetaPrograma(programas.path());
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    gDB().gUserPassWord = "secreta";

    ModificaAsientos m;
    Carga(m);
    m.VerAsiento(2);
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    const auto& l = registro.Llamadas()[0];
    EXPECT_TRUE(l.programa.endsWith("/consultaasientos"));
    const QString linea = l.argumentos.join(' ');
    EXPECT_TRUE(linea.contains("@ParametroAdicional=@TC=CB|@Sucursal=0009|@Numero=00000002|@Letra=X|;")) << linea.toStdString();
    EXPECT_TRUE(linea.contains("@Password=;")) << linea.toStdString();
    EXPECT_FALSE(linea.contains("secreta"));
    EXPECT_TRUE(l.entorno.contains("RECEPCION_CLAVE=secreta"));
}

TEST_P(Correccion, TheControlSheetGoesToThePrivateFolderAndOpensWithItsProgram)
{
    Ejecuta("UPDATE MA_CUENTAS SET DESCRIPCION = 'Visa <credito> & debito' WHERE CODIGO = '111040001'");
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    ModificaAsientos m;
    Carga(m);
    EXPECT_FALSE(m.UtilBel1_click("REPORTE"));
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    const QString archivo = registro.Llamadas()[0].documento;
    EXPECT_EQ(archivo, temporal.filePath("pcc2.xls"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("<TH bgcolor = \"yellow\">L\xEDnea\r\n"));  // one byte per character
    const QStringList l = platform::lib::cp1252::Decodifica(bytes).split("\r\n");
    ASSERT_EQ(l.size(), 13 + 14 + 3 + 4 + 1);  // head, headings, rows, tail and the last line's end
    EXPECT_EQ(l[6], "<H2 ALIGN = LEFT>Planilla Control de Comprobantes</H2>");
    EXPECT_EQ(l[13 + 5], "<TH bgcolor = \"yellow\">");  // the hidden key column has no heading
    EXPECT_EQ(l[13 + 6], "<TH bgcolor = \"yellow\">........................Libro........................");
    EXPECT_EQ(l[13 + 7], "<TH bgcolor = \"yellow\">........Neto Grav.........");
    const QString linea = l[13 + 14 + 1];
    EXPECT_TRUE(linea.startsWith("<TR> <TD>1<TD>111040001<TD>Visa &lt;credito&gt; &amp; debito<TD>12000<TD>0<TD>&nbsp<TD>&nbsp"))
        << linea.toStdString();
    EXPECT_EQ(ModificaAsientos::EspaciosHTML(1), "&nbsp");
    EXPECT_EQ(ModificaAsientos::EspaciosHTML(3), "&nbsp;&nbsp;&nbsp;");
    EXPECT_EQ(ModificaAsientos::EspaciosHTML(0), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, Correccion, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
