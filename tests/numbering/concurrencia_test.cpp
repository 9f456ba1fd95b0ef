// Two stations numbering the same voucher type and posting in the same entry
// series at once, each on its own connection and thread.
#include "numbering/asientos.h"
#include "numbering/numeracion.h"
#include "numeracion_fixture.h"

#include "startup/modglobal.h"

#include <algorithm>
#include <memory>
#include <set>

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;

namespace {

class ConcurrenciaTest : public BaseDemo {};

// What one station brings back to the test: its voucher keys and entry numbers, appended in pairs,
// and its failures as text. Each thread fills its own instance, so these lists need no lock.
struct Estacion {
    QStringList vouchers;
    std::vector<long> asientos;
    QStringList errores;
};

void Trabaja(const QString& texto, int vueltas, Estacion& e)
{
    DB_Dll db;
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, texto, false, false);
    if (!db.gOpenFlag) {
        e.errores << QStringLiteral("sin conexion");
        return;
    }
    // The receipt-book number is a local handed to Numeracion, so the two threads do not share
    // one.
    int talonario = 0;
    ast::Numeracion num(db, talonario);
    ast::Asientos asientos(db);
    auto ejecuta = [&](const QString& sql) {
        const adodb::Status st = db.gCnn.Execute(sql);
        if (!st.ok())
            e.errores << sql + QStringLiteral(": ") + st.Description;
    };
    for (int i = 0; i < vueltas; ++i) {
        // Numbers are asked for after BEGIN and used before COMMIT, because the series locks are
        // taken only inside a transaction; without them both stations could read the same next
        // number.
        ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString tc = QStringLiteral("FC"), suc, nro, letra = QStringLiteral("A");
        bool modifica = false;
        num.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), QString());
        // Branch, number and letter joined, as in 0001 + 00000007 + A = 000100000007A.
        const QString clave = suc + nro + letra;
        const auto asiento = asientos.ObtieneProximoNroAsiento(3, 2026, QStringLiteral("VE"));
        // A missing entry number undoes the whole turn; its voucher is not listed either, so the
        // size check in the test fails too.
        if (!asiento) {
            e.errores << QStringLiteral("sin numero de asiento");
            ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
            continue;
        }
        QString sql;
        // The call takes the used number plus 1 (00000007 goes in as 8) and leaves its statements
        // in sql; they take effect only when the batch below runs them.
        if (!num.ActualizaUltimoNroComprobante(tc, QStringLiteral("VENTAS"), suc, QString::number(nro.toLong() + 1),
                                               letra, true, sql, true))
            e.errores << QStringLiteral("no registrado ") + clave;
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '") + clave
                + QStringLiteral("', 0)\r\n")
                + QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, MES_OPERATIVO, PERIODO, TIPO_REG, "
                                 "[NUMERO ASIENTO]) VALUES ('FC', '")
                + suc + QStringLiteral("', '") + nro + QStringLiteral("', 'A', '3', '2026', 'VE', ")
                + QString::number(*asiento) + QStringLiteral(")\r\n") + sql);
        ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        e.vouchers << clave;
        e.asientos.push_back(*asiento);
    }
}

// Neither a voucher number nor an entry number reaches both stations, and
// the series have no gaps.
TEST_P(ConcurrenciaTest, DosEstacionesNumeranElMismoTipo)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    // The configuration table's name is settled before the stations start.
    ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    constexpr int kVueltas = 25;
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { Trabaja(texto, kVueltas, a); }, [&] { Trabaja(texto, kVueltas, b); });
    EXPECT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    EXPECT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();

    QStringList todos = a.vouchers + b.vouchers;
    todos.sort();
    ASSERT_EQ(todos.size(), 2 * kVueltas);
    // Keys have a fixed width, so text order is number order: position 0 must hold 000100000001A
    // and position 49 must hold 000100000050A. A repeat or a gap breaks the match.
    for (int i = 0; i < todos.size(); ++i)
        EXPECT_EQ(todos[i].toStdString(), QStringLiteral("0001%1A").arg(i + 1, 8, 10, QLatin1Char('0')).toStdString());
    std::vector<long> asientos = a.asientos;
    asientos.insert(asientos.end(), b.asientos.begin(), b.asientos.end());
    std::sort(asientos.begin(), asientos.end());
    for (size_t i = 0; i < asientos.size(); ++i)
        EXPECT_EQ(asientos[i], static_cast<long>(i + 1));
    // The counter stores the next number to give, so 50 vouchers leave 51; each forced
    // registration also leaves one control row.
    EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").toInt(), 2 * kVueltas + 1);
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 2 * kVueltas);
}

INSTANTIATE_TEST_SUITE_P(Motores, ConcurrenciaTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
