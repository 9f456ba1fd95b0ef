// Manual cash movements: the checks of the boxes, the two-line entry with
// its number records, the witness printout and two stations posting at once.
#include "caja_fixture.h"
#include "movimiento_fixture.h"

#include "cash/desk/salidacaja.h"
#include "fiscal/fiscal_fixture.h"
#include "numbering/numeracion.h"
#include "support/fallas.h"
#include "support/estacionrelevada.h"
#include "support/operadordelegado.h"

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

using cash::SalidaCaja;
using namespace platform::ui;

namespace {

class SalidaCajaTest : public cashtest::CajaFixture {
protected:
    // The window's values as the control window's menu leaves them.
    SalidaCaja Nueva()
    {
        SalidaCaja s;
        s.TC_DEFAULT = "EC";
        s.CUENTA_DEFAULT = "111010001";
        s.Inicializa();
        s.SetCampo("Fecha", "12/12/2026");
        return s;
    }
    QStringList Asiento(const QString& numero)
    {
        return Filas("SELECT CUENTA, [DEBE-HABER], CABIMPORTE, IMPORTE, SECUENCIA, DETALLE FROM MV_ASIENTOS WHERE TC = "
                     "'EC' AND SUCURSAL = '0001' AND NUMERO = '"
                     + numero + "' ORDER BY SECUENCIA");
    }
};

TEST_P(SalidaCajaTest, LoadProposesTheConfiguredDefaultsAndTheNextNumber)
{
    SalidaCaja s = Nueva();
    EXPECT_EQ(s.Campo("TC"), "EC");
    EXPECT_EQ(s.lblTC, "Egreso de caja");
    EXPECT_EQ(s.Campo("Cuenta"), "111010001");
    EXPECT_EQ(s.lblcuenta, "Caja en pesos");
    EXPECT_EQ(s.Campo("CuentaContra"), "521010001");
    EXPECT_EQ(s.Campo("Observaciones"), "Egreso de caja");
    EXPECT_EQ(s.Campo("SUCURSAL") + s.Campo("NUMERO") + s.Campo("LETRA"), "000100000001X");
    ASSERT_FALSE(s.UnidadesNegocio.isEmpty());
    EXPECT_EQ(s.UnidadesNegocio.first(), "   1 Hotel del Lago");
    EXPECT_EQ(s.TipoMovimiento, "Egresos");
}

// Each movement: the type, the amount typed, and the two lines stored.
struct CasoPosteo {
    const char* tipo;
    const char* importe;
    const char* medio;   // side of the payment-method line
    const char* contra;  // side of the counter line
    const char* cab;     // CabImporte (signed)
    const char* imp;     // Importe (without sign)
};

TEST_P(SalidaCajaTest, PostsTheTwoLinesWithTheSideOfTheMovement)
{
    const CasoPosteo casos[] = {
        {"INGRESOS", "100", "D", "H", "100", "100"}, {"Egresos", "100", "H", "D", "100", "100"},
        {"Egresos", "-100", "D", "H", "-100", "100"}, {"INGRESOS", "-100", "D", "H", "-100", "100"},
        {"ingresos", "250.5", "D", "H", "250.5", "250.5"}, {"Retiro", "0", "H", "D", "0", "0"},
    };
    int numero = 1;
    for (const CasoPosteo& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.importe);
        SalidaCaja s = Nueva();
        s.TipoMovimiento = c.tipo;
        s.SetCampo("Importe", c.importe);
        s.ProcesaComando("GRABAR");
        ASSERT_TRUE(s.Aceptar) << Mensajes().toStdString();
        EXPECT_TRUE(s.Oculta);
        const QString nro = QString("%1").arg(numero++, 8, 10, QChar('0'));
        EXPECT_EQ(Asiento(nro).join(" / "),
                  QString("111010001|%1|%3|%4|1|Egreso de caja / 521010001|%2|%3|%4|2|Egreso de caja")
                      .arg(c.medio, c.contra, c.cab, c.imp));
    }
    // Both lines of one movement share the entry number; each movement has its own.
    EXPECT_EQ(Filas("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001'"),
              QStringList{"6"});
    // The used numbers are recorded with the entry: the book goes on at 7.
    EXPECT_EQ(Filas("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'"), QStringList{"7"});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'EC'"), QStringList{"6"});
    // The line carries the register, the user, the unit and the period.
    EXPECT_EQ(Filas("SELECT IDCAJAS, USUARIO_LOGEADO, UNEGOCIO, PERIODO, MES_OPERATIVO, TIPO_REG, MONEDA FROM "
                    "MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '00000001' AND SECUENCIA = 1"),
              QStringList{"1|admin|1|2026|12|CA|1"});
}

TEST_P(SalidaCajaTest, TheConceptIsStoredAsTyped)
{
    for (const QString& concepto : {QString("Pago a l'Hotel \"Sur\""), QString("null"), QString("NULL")}) {
        SalidaCaja s = Nueva();
        s.SetCampo("Importe", "10");
        s.SetCampo("Observaciones", concepto);
        s.ProcesaComando("GRABAR");
        ASSERT_TRUE(s.Aceptar) << Mensajes().toStdString();
        EXPECT_EQ(Filas("SELECT DETALLE FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '" + s.Campo("NUMERO")
                        + "' ORDER BY SECUENCIA"),
                  QStringList({concepto, concepto}));
    }
}

// A refused box: its message, nothing posted, the window open on that box.
TEST_P(SalidaCajaTest, RefusedBoxesPostNothing)
{
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, MEDIODEPAGO, CAJAYBANCO) VALUES ('599', 'Gastos', 1, "
            "NULL, 1)");
    const struct {
        const char* campo;
        const char* valor;
        const char* mensaje;
    } casos[] = {
        {"Importe", "", "Debe ingresar un valor numerico"},
        {"Importe", "diez", "Debe ingresar un valor numerico"},
        {"Cuenta", " ", "Debe ingresar una cuenta"},
        {"Cuenta", "999999", "La cuenta ingresada es incorrecta."},
        {"Cuenta", "521010002", "Debe ser una cuenta utilizada como Debitos/Creditos bancarios"},
        {"CuentaContra", "", "Debe ingresar una cuenta de contra partida"},
        {"CuentaContra", "111040001", "no se permite utilizar cuentas de medio de pago"},
        {"CuentaContra", "521010002", "las cuentas deben estar habilitadas para caja y bancos"},
        {"CuentaContra", "599", "no se permite utilizar cuentas de medio de pago"},
        {"Fecha", "31/02/2026", "Debe ingresar un formato de fecha válido."},
        {"Fecha", "12/12/2030", "La fecha ingresada no respeta los rangos informados en la configuración"},
        {"LETRA", "", "Debe ingresar un número de comprobante"},
    };
    const QString antes = Valor("SELECT COUNT(*) FROM MV_ASIENTOS");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + "=" + c.valor);
        SalidaCaja s = Nueva();
        s.SetCampo("Importe", "10");
        s.SetCampo(c.campo, c.valor);
        op.Responde(vbOK, c.mensaje);
        s.ProcesaComando("GRABAR");
        EXPECT_FALSE(s.Aceptar);
        EXPECT_FALSE(s.Oculta);
        EXPECT_EQ(s.CampoRechazado, SalidaCaja::IndiceCampo(c.campo));
        ASSERT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
        EXPECT_EQ(op.Preguntas().last().titulo, "JQ - Aviso al Usuario");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS"), antes);
}

TEST_P(SalidaCajaTest, AcceptedBoxesTakeTheirStoredForm)
{
    SalidaCaja s = Nueva();
    s.SetCampo("Cuenta", "US");  // the optional code of the dollar cash
    EXPECT_TRUE(s.CampoValida(SalidaCaja::Cuenta));
    EXPECT_EQ(s.Campo("Cuenta"), "111010002");
    EXPECT_EQ(s.lblcuenta, "Caja en dolares");
    s.SetCampo("SUCURSAL", "2");
    s.SetCampo("NUMERO", "123");
    EXPECT_TRUE(s.CampoValida(SalidaCaja::SUCURSAL));
    EXPECT_TRUE(s.CampoValida(SalidaCaja::NUMERO));
    EXPECT_EQ(s.Campo("SUCURSAL") + "-" + s.Campo("NUMERO"), "0002-00000123");
    s.SetCampo("Importe", "12.5");
    EXPECT_TRUE(s.CampoValida(SalidaCaja::Importe));
    EXPECT_EQ(s.Campo("Importe"), "12.50");
    // With the letter and the counter account both empty only the letter is told.
    s.SetCampo("LETRA", "");
    s.SetCampo("CuentaContra", "");
    op.Responde(vbOK, "Debe ingresar un número de comprobante");
    EXPECT_FALSE(s.ValidaCampos());
    EXPECT_EQ(op.Preguntas().size(), 1);
}

TEST_P(SalidaCajaTest, LeavingPostsNothingAndUnknownKeysDoNothing)
{
    SalidaCaja s = Nueva();
    s.SetCampo("Importe", "10");
    s.ProcesaComando("OTRA");
    EXPECT_FALSE(s.Aceptar);
    EXPECT_FALSE(s.Oculta);
    s.ProcesaComando("salir");
    EXPECT_FALSE(s.Aceptar);
    EXPECT_TRUE(s.Oculta);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001'"), "0");
}

TEST_P(SalidaCajaTest, AnUsedNumberTypedByTheOperatorIsRetriedWithTheNextOne)
{
    // The receipt book lets the operator change the number; the number typed
    // is already used: the posting is renumbered and the new number told.
    Ejecuta("UPDATE V_TA_CPTE SET Modificanumeracion = 1 WHERE CODIGO = 'EC'");
    Ejecuta("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('EC', '0001', '00000002', 'X')");
    SalidaCaja s = Nueva();
    ASSERT_TRUE(s.NumeroEditable);
    s.SetCampo("NUMERO", "00000002");
    s.SetCampo("Importe", "10");
    op.Responde(vbOK, "El numero asignado es: 0001 00000001X");
    s.ProcesaComando("GRABAR");
    EXPECT_TRUE(s.Aceptar) << Mensajes().toStdString();
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '00000002'"),
              QStringList{"0"});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '00000001'"),
              QStringList{"2"});
}

TEST_P(SalidaCajaTest, TheWitnessPrintoutShowsTheStoredEntry)
{
    fiscaltest::ImpresoraPrueba impresora(datos.path());
    impresora.Conectada();
    SalidaCaja s = Nueva();
    s.ImprimirTestigo = true;
    s.TipoMovimiento = "INGRESOS";
    s.SetCampo("Importe", "75");
    s.SetCampo("Observaciones", "Fondo fijo");
    s.ProcesaComando("GRABAR");
    ASSERT_TRUE(s.Aceptar) << Mensajes().toStdString();
    const QString diario = impresora.Diario();
    EXPECT_TRUE(diario.contains("INGRESOS")) << diario.toStdString();
    EXPECT_TRUE(diario.contains("Fondo fijo")) << diario.toStdString();
    EXPECT_TRUE(diario.contains("111010001")) << diario.toStdString();
    EXPECT_TRUE(diario.contains("521010001")) << diario.toStdString();
    EXPECT_FALSE(impresora.modelo->DocumentoAbierto());

    // Unticked: nothing more in the journal.
    const qsizetype largo = impresora.Diario().size();
    SalidaCaja t = Nueva();
    t.SetCampo("Importe", "5");
    t.ProcesaComando("GRABAR");
    ASSERT_TRUE(t.Aceptar);
    EXPECT_EQ(impresora.Diario().size(), largo);
}

// An amount too large to hold is refused as typed; nothing is posted.
TEST_P(SalidaCajaTest, AnAmountTooLargeIsRefused)
{
    const long asientos = Cuenta("MV_ASIENTOS");
    SalidaCaja s = Nueva();
    s.SetCampo("Importe", "1000000000000000");
    op.Responde(vbOK, "El importe ingresado excede el máximo permitido");
    s.ProcesaComando("GRABAR");
    EXPECT_FALSE(s.Aceptar);
    EXPECT_EQ(s.CampoRechazado, SalidaCaja::Importe);
    EXPECT_EQ(s.Campo("Importe"), "1000000000000000");
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);

    // The posting itself refuses it too.
    cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "1000000000000000");
    int talonario = 0;
    EXPECT_EQ(cash::PosteaMovimiento(gDB(), talonario, mov).estado, cash::ResultadoPosteo::Error);
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
}

// Once the cash closing closed the date, a movement dated on it is refused
// with the reason, and neither the entry nor the book's number is stored.
TEST_P(SalidaCajaTest, AClosedDateTakesNoMovement)
{
    Ejecuta("DELETE FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'");
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2026-12-12 00:00:00', 1, 'admin', "
            "'2026-12-12 23:10:00')");
    const QString libro = Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'");
    const long asientos = Cuenta("MV_ASIENTOS");
    SalidaCaja s = Nueva();
    s.SetCampo("Importe", "5000");
    op.Responde(vbOK, "La fecha operativa 12/12/2026 se encuentra cerrada!!!");
    s.ProcesaComando("GRABAR");
    EXPECT_FALSE(s.Aceptar);
    EXPECT_TRUE(s.ErrorCampo);
    EXPECT_TRUE(op.Preguntas().value(0).texto.contains("Usuario: admin")) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
    EXPECT_EQ(Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'"), libro);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);

    // Another date stays open.
    s.SetCampo("Fecha", "13/12/2026");
    s.ProcesaComando("GRABAR");
    EXPECT_TRUE(s.Aceptar) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos + 2);
}

// A voucher series that could not be locked takes no number: the movement is
// refused with the reason, and neither the entry nor the book's number is
// stored, even when the lock's error is no longer on the connection.
TEST_P(SalidaCajaTest, AFailedSeriesLockStoresNothing)
{
    const QString error = testsupport::FallaAlInsertar(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION", "CLAVE", "CPTE|EC%");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString libro = Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'");
    const long asientos = Cuenta("MV_ASIENTOS");
    SalidaCaja s = Nueva();
    s.SetCampo("Importe", "5000");
    op.Responde(vbOK, "No se pudo tomar el número del comprobante: no se grabó nada.");
    s.ProcesaComando("GRABAR");
    EXPECT_FALSE(s.Aceptar);
    EXPECT_EQ(op.Preguntas().size(), 1) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
    EXPECT_EQ(Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'"), libro);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);

    // The posting itself says so.
    cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "10");
    int talonario = 0;
    const cash::ResultadoPosteo r = cash::PosteaMovimiento(gDB(), talonario, mov);
    EXPECT_EQ(r.estado, cash::ResultadoPosteo::Error);
    EXPECT_FALSE(r.Descripcion.isEmpty());
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
}

// The connection ends at the movement's COMMIT and the server is away for a
// moment; meanwhile another station posts a movement, which takes the
// voucher and entry numbers a rolled-back movement gave back. When the
// server had committed, the cashier is told the movement is stored (and does
// not enter it again); when it had not, that nothing was stored, and nothing
// of it is, whatever the other station's movement holds. The station goes on
// working on a fresh session either way.
TEST_P(SalidaCajaTest, AMovementLostAtItsCommitIsToldAsTheServerLeftIt)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    DB_Dll otra;
    otra.gUsuario = "otra";
    otra.gDBName = "EMPRESA";
    otra.OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(otra.gOpenFlag);
    int talonarioOtra = 0;
    for (const bool confirmado : {true, false}) {
        SCOPED_TRACE(confirmado ? "confirmado" : "sin confirmar");
        const QString importe = confirmado ? "7122" : "7123";
        const QString suyas = "MV_ASIENTOS WHERE TC = 'EC' AND IMPORTE = " + importe;
        const QString deLaOtra = "MV_ASIENTOS WHERE TC = 'EC' AND USUARIO_LOGEADO = 'otra'";
        const long otras = Cuenta(deLaOtra);
        SalidaCaja s = Nueva();
        s.SetCampo("Importe", importe);
        testsupport::OperadorConSuceso mientras(
            op, "El servidor de la base de datos no responde",
            [&] {
                cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "10", "otra");
                const cash::ResultadoPosteo r = cash::PosteaMovimiento(otra, talonarioOtra, mov);
                EXPECT_EQ(r.estado, cash::ResultadoPosteo::Grabado) << r.Descripcion.toStdString();
                relevo.Vuelve();
            },
            true);
        OperadorInstalado instalado(mientras);
        relevo.CortaEnElCommit(confirmado, true);
        if (!confirmado)
            op.Responde(vbOK, "no se grabó nada");
        s.ProcesaComando("GRABAR");
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_FALSE(op.TextosCartel().isEmpty());
        EXPECT_EQ(s.Aceptar, confirmado) << Mensajes().toStdString();
        EXPECT_EQ(Cuenta(suyas), confirmado ? 2 : 0);
        EXPECT_EQ(Cuenta(deLaOtra), otras + 2);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // The next movement goes through on the fresh session.
    SalidaCaja s = Nueva();
    s.SetCampo("Importe", "10");
    s.ProcesaComando("GRABAR");
    EXPECT_TRUE(s.Aceptar) << Mensajes().toStdString();
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

TEST_P(SalidaCajaTest, TheWitnessPreferenceIsKept)
{
    SalidaCaja s = Nueva();
    EXPECT_FALSE(s.ImprimirTestigo);
    s.ImprimirTestigo = true;
    s.GrabaPreferenciaTestigo();
    EXPECT_TRUE(Nueva().ImprimirTestigo);
}

TEST_P(SalidaCajaTest, TwoStationsNeverShareAVoucherOrEntryNumber)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections posting at once: PostgreSQL";
    constexpr int kVueltas = 8;
    std::barrier sincronia(2);
    std::atomic<int> fallas{0};
    std::mutex m;
    std::vector<QString> claves;
    auto estacion = [&](const QString& usuario) {
        DB_Dll db;
        db.gUsuario = usuario;
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            ++fallas;
            sincronia.arrive_and_drop();
            return;
        }
        int talonario = 0;
        for (int v = 0; v < kVueltas; ++v) {
            cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "10", usuario);
            sincronia.arrive_and_wait();
            const cash::ResultadoPosteo r = cash::PosteaMovimiento(db, talonario, mov);
            if (r.estado != cash::ResultadoPosteo::Grabado) {
                ++fallas;
                continue;
            }
            std::lock_guard l(m);
            claves.push_back(mov.Numero);
        }
    };
    std::thread a(estacion, QStringLiteral("ana"));
    std::thread b(estacion, QStringLiteral("luis"));
    a.join();
    b.join();
    EXPECT_EQ(fallas.load(), 0);
    EXPECT_EQ(std::set<QString>(claves.begin(), claves.end()).size(), claves.size());
    EXPECT_EQ(claves.size(), size_t(2 * kVueltas));
    // One entry number per movement, two lines each.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM (SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = "
                    "'0001' GROUP BY [NUMERO ASIENTO] HAVING COUNT(*) = 2 AND COUNT(DISTINCT NUMERO) = 1) x"),
              QStringList{QString::number(2 * kVueltas)});
}

INSTANTIATE_TEST_SUITE_P(Motores, SalidaCajaTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
