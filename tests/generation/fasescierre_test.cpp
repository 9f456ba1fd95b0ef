// The close and the charge of the demo's room account with their entries,
// receipt and application, the prints after the commit, the fiscal
// printer's amount rewrite and the annulment after a fiscal failure.
#include <cstdio>
#undef EOF
#include "generation/fasescierre.h"
#include "generation/anulacion.h"
#include "generation/cuentademo.h"
#include "generation/servicioscierre.h"
#include "platform/sql/reconexion.h"
#include "generation/pendientefiscal.h"
#include "numbering/numeracion_fixture.h"

#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "support/fallas.h"
#include "support/operadordelegado.h"
#include "support/relevo.h"
#include "vouchers/clstotales.h"

#include <QRegularExpression>
#include <QThread>
#include <latch>

using generation::FilaPago;
using generaciontest::CuentaDemo;
using generaciontest::Imp;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

const QString kAsientos = QStringLiteral(
    "SELECT TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, TIPO_REG, PERIODO, MES_OPERATIVO, "
    "DETALLE, CABCUENTA, LIVA_TOTAL, LIVA_IMPIVA, TJ_NROCUPON, TJ_CUOTAS, IDMOTIVO FROM MV_ASIENTOS WHERE TC = '%1' "
    "ORDER BY SECUENCIA");
const QString kAplicacion = QStringLiteral(
    "SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, "
    "IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION ORDER BY ID");
const QString kTicket = QStringLiteral("000100000001B");

// What the after-commit step handed to the printers.
struct Impresiones {
    QStringList hechas;
};

class FasesCierreTest : public numeraciontest::BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        startup::ctx().gUNegocio = QStringLiteral("   1");
        startup::ctx().gCondIvaEmpresa = 1;
        // The program's services as this test found them (a fresh database
        // for the next case of a table comes through SetUp again).
        if (!guardadosListos) {
            guardados = generation::ServiciosCierre();
            pagosGuardados = generation::PagosDe();
            guardadosListos = true;
        }
        auto& s = generation::ServiciosCierre();
        s.EstacionConFiscal = [this] { return conFiscal; };
        s.DestinoDefault = [](const QString&, const QString&) { return QStringLiteral("Controlador Fiscal:"); };
        s.ObtenerNumeroFiscal = [](const QString&, QString& letra, QString& suc, QString& num) {
            letra = QStringLiteral("X");
            suc = QStringLiteral("3");
            num = QStringLiteral("00000042");
            return true;
        };
        s.ImporteMaximoTicket = [](const QString&) { return Importe(100000); };
        s.ImprimeComprobanteFiscal = [this](generation::DocumentoFiscal& d) {
            impresas << QStringLiteral("fiscal ") + d.TC + QLatin1Char(' ') + d.Sucursal + d.Numero + d.Letra;
            if (fiscalFalla)
                return false;
            if (totalDelPrinter) {
                d.Totales->mTotal = *totalDelPrinter;
                if (!soloTotalDelPrinter)
                    d.Totales->mImporteIVA = *totalDelPrinter - d.Totales->mNetoGravado;
                d.Respuesta = QStringLiteral("AJUSTARIMPORTES");
            }
            return true;
        };
        s.GeneraAuxiliarComprobantes = [this](const QString& tc, const QString& suc, const QString& num,
                                              const QString& letra, const QString&, int lineas) {
            impresas << QStringLiteral("filas %1 %2%3%4 %5").arg(tc, suc, num, letra).arg(lineas);
        };
        s.ImprimirComprobante = [this](const generation::Impresion& i) {
            impresas << QStringLiteral("reporte %1 %2 %3 %4")
                            .arg(i.Tipo, i.IdComprobante, i.Seleccion)
                            .arg(static_cast<int>(i.Destino));
        };
        s.ImprimeNoFiscal = [this](const QString& tc, const QString& suc, const QString& num, const QString& l) {
            impresas << QStringLiteral("nofiscal ") + tc + suc + num + l;
        };
        generation::PagosDe() = [this](vouchers::clsTotales&) { return pagos; };
        gen = std::make_unique<generation::GeneracionComprobante>(cuenta.Nueva());
        fases = std::make_shared<generation::FasesCierre>();
        gen->EstableceFases(fases);
        cuenta.Llena(*gen);
    }
    void TearDown() override
    {
        gen.reset();
        generation::ServiciosCierre() = guardados;
        generation::PagosDe() = pagosGuardados;
        BaseDemo::TearDown();
    }
    void Espera(const QString& sql, const QStringList& esperado)
    {
        EXPECT_EQ(generaciontest::Filas(sql).join('\n').toStdString(), esperado.join('\n').toStdString())
            << sql.toStdString();
    }
    // Debit and credit totals of the entry rows of a type.
    void Balancea(const QString& tc)
    {
        const QString d = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND [DEBE-HABER] = 'D'");
        const QString h = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND [DEBE-HABER] = 'H'");
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(d).TextoPlano().toStdString(),
                  FuncionesGenerales::TextoAImporte(h).TextoPlano().toStdString())
            << tc.toStdString();
    }
    void Cierra()
    {
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(gen->ErrorGrabacion);
    }
    // The copies go nowhere: the stations print from their own threads.
    static void SinCopias()
    {
        auto& servicios = generation::ServiciosCierre();
        servicios.ImprimirComprobante = [](const generation::Impresion&) {};
        servicios.GeneraAuxiliarComprobantes = [](const QString&, const QString&, const QString&, const QString&,
                                                  const QString&, int) {};
        servicios.ImprimeNoFiscal = [](const QString&, const QString&, const QString&, const QString&) {};
    }
    void Cobra(Importe cobrado)
    {
        auto& t = *cuenta.totales;
        t.mTienePagos = true;
        t.mTotalDebitos = t.mTotal;
        t.mTotalCobrado = cobrado;
        gen->Ejecuta(QStringLiteral("COBRAR"));
    }

    generation::Servicios guardados;
    bool guardadosListos = false;
    std::function<std::vector<FilaPago>(vouchers::clsTotales&)> pagosGuardados;
    bool conFiscal = false;
    bool fiscalFalla = false;
    std::optional<Importe> totalDelPrinter;
    // The printer hands back its total alone (an item it did not print).
    bool soloTotalDelPrinter = false;
    std::vector<FilaPago> pagos;
    QStringList impresas;
    CuentaDemo cuenta;
    std::unique_ptr<generation::GeneracionComprobante> gen;
    std::shared_ptr<generation::FasesCierre> fases;
};

QString Fila(const QString& tc, const QString& id, int sec, const QString& resto)
{
    return tc + "|" + id.left(4) + "|" + id.mid(4, 8) + "|" + id.right(1) + "|" + QString::number(sec) + "|" + resto;
}

// A close on the receipt book: the sales entry (customer against VAT and
// sales, balanced to the cent), the printed copy through the report engine.
TEST_P(FasesCierreTest, CierreEscribeElAsientoDeVentasEImprimeLaCopia)
{
    Cierra();
    const QString c = QStringLiteral("VE|2026|12|Pide late checkout|");
    Espera(kAsientos.arg("TK"),
           {Fila("TK", kTicket, 1, "112010001|D|61000|" + c + "112010001|61000|10586.7769|NULL|NULL|1"),
            Fila("TK", kTicket, 2, "213010001|H|10586.7769|" + c + "NULL|NULL|NULL|NULL|NULL|1"),
            Fila("TK", kTicket, 3, "411010001|H|50413.2231|" + c + "NULL|NULL|NULL|NULL|NULL|1")});
    Balancea("TK");
    EXPECT_EQ(impresas, (QStringList{"filas TK 000100000001B 1", "reporte TK 000100000001B  0"}));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A station that reaches another line of its server's history (a standby
// promoted in its primary's place; here the test's own server, its line
// renamed) where its last close is missing, the standby having not received
// it: the operator is told that close, printed by the fiscal printer, by its
// voucher's type, letter, point of sale, number and amount, and the last
// number the station's fiscal printer gave, once, before the statement that
// waited for the connection runs; a close the new server holds is not told.
TEST_P(FasesCierreTest, UnCierreQueFaltaEnElServidorAlQueSeLlegaSeLeDiceAlOperador)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file is the only copy of itself";
    // A running station holds its session lock.
    ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    conFiscal = true;
    Cierra();
    ASSERT_FALSE(gen->ErrorGrabacion);
    ASSERT_EQ(impresas, QStringList{"fiscal TK 000300000042X"});
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM AUX_MARCAS_GRABACION WHERE GRABACION = 'el comprobante'"), "1");
    const QString linea = Valor("SELECT tsql_linea()");
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("CREATE OR REPLACE FUNCTION tsql_linea() RETURNS text "
                                                            "LANGUAGE sql VOLATILE AS $$ SELECT 'otra' $$")),
              QString());
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("DELETE FROM aux_marcas_grabacion WHERE grabacion = "
                                                            "'el comprobante'")),
              QString());
    // The session is ended by the server; the station's heartbeat finds it
    // gone once the server has ended it, and opens it again, on the new line.
    const auto latidos = [] {
        adodb::SesionMantenida r = adodb::SesionMantenida::Intacta;
        for (int latido = 0; latido < 100 && r == adodb::SesionMantenida::Intacta; ++latido) {
            QThread::msleep(50);
            r = adodb::MantieneSesion(gDB().gCnn, 2);
        }
        return r;
    };
    const QString cierre = QStringLiteral("el comprobante TK X 0003-00000042 por ") + Importe(61000).Texto(2, true);
    op.Responde(ui::vbOK, cierre);
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                            "WHERE datname = current_database() AND pid <> "
                                                            "pg_backend_pid()")),
              QString());
    EXPECT_EQ(latidos(), adodb::SesionMantenida::Reabierta);
    EXPECT_EQ(Valor("SELECT tsql_linea()"), "otra");
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Preguntas()[0].texto.contains(
        QStringLiteral("Último número que dio la impresora fiscal de esta estación: TK X 0003-00000042.")))
        << op.Preguntas()[0].texto.toStdString();
    // Told once: the next return to the same line tells nothing.
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                            "WHERE datname = current_database() AND pid <> "
                                                            "pg_backend_pid()")),
              QString());
    EXPECT_EQ(latidos(), adodb::SesionMantenida::Reabierta);
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_NE(linea, "otra");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A charge in cash, by card and in two methods: the receipt's entry against
// the expected rows (balanced to the cent) and its application to the ticket.
TEST_P(FasesCierreTest, CobroEnEfectivoTarjetaYDosMedios)
{
    struct Caso {
        const char* nombre;
        std::vector<FilaPago> pagos;
        QStringList pagosEsperados;  // rows after the customer's
    };
    FilaPago efectivo;
    efectivo.Codigo = "EF";
    efectivo.Importe = "40000";
    FilaPago tarjeta;
    tarjeta.Codigo = "VI";
    tarjeta.Importe = "21000";
    tarjeta.Socio = "4509123412341234";
    tarjeta.Cupon = "778";
    tarjeta.Autorizacion = "A1B2";
    FilaPago tarjetaTotal = tarjeta;
    tarjetaTotal.Importe = "61000";
    const QString d = QStringLiteral("|CA|2026|12|Cob.TK 000100000001B (999900000001X)|NULL|NULL|NULL|");
    const std::vector<Caso> casos = {
        {"sin filas: efectivo", {}, {"111010001|D|61000" + d + "NULL|NULL|1"}},
        {"tarjeta", {tarjetaTotal}, {"111040001|D|61000" + d + "778|1|1"}},
        {"efectivo y tarjeta",
         {efectivo, tarjeta},
         {"111010001|D|40000" + d + "NULL|NULL|1", "111040001|D|21000" + d + "778|1|1"}},
    };
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        pagos = caso.pagos;
        Cierra();
        Cobra(Importe(61000));
        ASSERT_FALSE(gen->ErrorGrabacion);
        ASSERT_EQ(fases->TCRecibo.trimmed().toStdString(), "CBCT");
        const QString r = fases->IdRecibo;
        ASSERT_EQ(r.size(), 13);
        QStringList esperado{Fila("CBCT", r, 1, "112010001|H|61000" + d + "NULL|NULL|1")};
        int sec = 2;
        for (const QString& p : caso.pagosEsperados)
            esperado << Fila("CBCT", r, sec++, p);
        Espera(kAsientos.arg("CBCT"), esperado);
        Balancea("CBCT");
        Espera(kAplicacion, {"112010001|CBCT|" + r.left(4) + "|" + r.mid(4, 8) + "|" + r.right(1) + "|TK|0001|00000001|B|61000|" + r + "|000100000001B"});
        Espera("SELECT TC, IDCOMPROBANTE, IMPORTE, TCORIGEN, COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = 'CBCT'",
               {"CBCT|" + r + "|61000|TK|000100000001B"});
        // The ticket is paid: nothing left open.
        Espera("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'TK'", {"0"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A second charge of a voucher already paid is refused and writes nothing:
// by the window that charged it (its room row is gone), or after another
// module paid it in full (its room row still waits for the charge).
TEST_P(FasesCierreTest, SegundoCobroRechazado)
{
    struct Caso {
        const char* nombre;
        bool pagadoAfuera;
        const char* mensaje;
    };
    const Caso casos[] = {{"la misma ventana", false, "No se encontro el comprobante a cobrar"},
                          {"cobrado desde otro modulo", true, "ya fue cobrado"}};
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        Cierra();
        if (caso.pagadoAfuera)
            Ejecuta("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                    "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('112010001', 'CBCT', '0009', '00000077', 'X', 'TK', "
                    "'0001', '00000001', 'B', 61000)");
        else
            Cobra(Importe(61000));
        ASSERT_FALSE(gen->ErrorGrabacion);
        const long filas = Cuenta("MV_ASIENTOS");
        const long recibos = Cuenta("V_MV_CPTE WHERE TC = 'CBCT'");
        op.Responde(ui::vbOK, QString::fromLatin1(caso.mensaje));
        if (caso.pagadoAfuera)
            op.Responde(ui::vbOK, QStringLiteral("dejara de estar pendiente"));
        Cobra(Importe(61000));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_EQ(Cuenta("MV_ASIENTOS"), filas);
        EXPECT_EQ(Cuenta("MV_APLICACION"), 1);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), recibos);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A voucher partly paid elsewhere is charged for what it still owes: the
// application is capped by its open balance, and it ends paid in full.
TEST_P(FasesCierreTest, CobroDeUnComprobanteParcialmentePagado)
{
    Cierra();
    Ejecuta("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
            "LETRA_ORIGEN, IMPORTE) VALUES ('112010001', 'CBCT', '0009', '00000077', 'X', 'TK', '0001', '00000001', 'B', "
            "20000)");
    Cobra(Importe(61000));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT NUMERO, IMPORTE FROM MV_APLICACION ORDER BY ID", {"00000077|20000", fases->IdRecibo.mid(4, 8) + "|41000"});
    Espera("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'TK'", {"0"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A credit note closed end to end: its stock movement is the ticket's
// reversed, and so is its entry (customer on the credit side), balanced.
TEST_P(FasesCierreTest, NotaDeCreditoInvierteStockYAsiento)
{
    struct Caso {
        const char* tipo;
        const char* ladoCliente;
        const char* ladoResto;
    };
    const Caso casos[] = {{"TK", "D", "H"}, {"NC", "H", "D"}};
    QStringList stock;
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        if (!primero)
            Reinicia();
        primero = false;
        gen->Cuenta.TipoComprobante = QString::fromLatin1(caso.tipo);
        Cierra();
        const QString tc = QString::fromLatin1(caso.tipo);
        Espera("SELECT DISTINCT [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND CUENTA = '112010001'",
               {caso.ladoCliente});
        Espera("SELECT DISTINCT [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND CUENTA <> '112010001'",
               {caso.ladoResto});
        Balancea(tc);
        stock << Valor("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = '" + tc + "' AND IDARTICULO = 'BAR001'");
    }
    ASSERT_EQ(stock.size(), 2);
    EXPECT_NE(stock[0].toDouble(), 0.0) << stock[0].toStdString();
    EXPECT_EQ(stock[1].toDouble(), -stock[0].toDouble()) << stock.join(' ').toStdString();
}

// The fiscal ticket's limit: a total exactly at the limit is issued; one
// cent above it is refused before anything is written.
TEST_P(FasesCierreTest, TicketEnElLimiteFiscal)
{
    struct Caso {
        const char* limite;
        bool emite;
    };
    const Caso casos[] = {{"61000", true}, {"60999.99", false}};
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.limite);
        if (!primero)
            Reinicia();
        primero = false;
        conFiscal = true;
        const Importe limite = Imp(caso.limite);
        generation::ServiciosCierre().ImporteMaximoTicket = [limite](const QString&) { return limite; };
        if (!caso.emite)
            op.Responde(ui::vbOK, QStringLiteral("supera el maximo permitido"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(gen->ErrorGrabacion, !caso.emite);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), caso.emite ? 1 : 0);
        EXPECT_EQ(impresas.filter("fiscal").size(), caso.emite ? 1 : 0);
        impresas.clear();
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// Two stations charge the same closed voucher at once: one receipt, one
// application; the other station is refused.
TEST_P(FasesCierreTest, DosEstacionesCobranElMismoComprobante)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    Cierra();
    auto& t = *cuenta.totales;
    t.mTienePagos = true;
    t.mTotalDebitos = t.mTotal;
    t.mTotalCobrado = t.mTotal;
    // As the account tab loads it: the closed voucher that the charge pays.
    gen->Cuenta.mTCG = Valor("SELECT TCG FROM H_MV_HABITACION").trimmed();
    gen->Cuenta.mIdComprobanteG = Valor("SELECT IDCOMPROBANTEG FROM H_MV_HABITACION").trimmed();
    op.Responde(ui::vbOK, QStringLiteral("ya fue cobrado"));
    struct Estacion {
        bool cobro = false;
        QString error;
    };
    auto cobra = [&](Estacion& e) {
        DB_Dll db;
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            e.error = QStringLiteral("sin conexion");
            return;
        }
        account::ModeloCuenta suya(cuenta.grilla);
        generaciontest::CopiaCuenta(gen->Cuenta, suya);
        generation::GeneracionComprobante g(suya, db);
        generation::InstalaFasesCierre(g);
        g.Totales = gen->Totales;
        g.Ejecuta(QStringLiteral("COBRAR"));
        e.cobro = !g.ErrorGrabacion;
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { cobra(a); }, [&] { cobra(b); });
    EXPECT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << (a.error + b.error).toStdString();
    EXPECT_NE(a.cobro, b.cobro);
    EXPECT_EQ(Cuenta("MV_APLICACION"), 1);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 1);
    Espera("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'CBCT'", {"1"});
    Espera("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'TK'", {"0"});
}

// A check-out statement the server refuses fails the close whole, in the
// message that locks the reservation: nothing is stored, the room and the
// reservation stay as they were, and the operator is told why once, after
// the rollback.
TEST_P(FasesCierreTest, CheckOutRechazadoNoGrabaNada)
{
    generation::InstalaFasesCierre(*gen);
    ASSERT_EQ(testsupport::FallaAlActualizar(texto, GetParam(), "H_RESERVAS_DET"), QString());
    op.Responde(ui::vbOK, QStringLiteral("No se pudo finalizar la reserva"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    Espera("SELECT ESTADO FROM H_MV_HABITACION", {"A"});
    Espera("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", {"OC"});
    Espera("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = 1", {"0"});
    Espera("SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = 1", {"RP"});
    ASSERT_FALSE(op.Preguntas().isEmpty());
    EXPECT_TRUE(op.Preguntas().back().texto.contains("falla_al_actualizar"))
        << op.Preguntas().back().texto.toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Closes on two stations at once, after a close that failed once it had
// its numbers: every ticket and every sales entry has a number of its own,
// and neither series skips one.
TEST_P(FasesCierreTest, DosEstacionesCierranConNumerosSeguidos)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    // The close fails after its batch, in its check-out: its numbers go back.
    gen->FinalizarReservaHabitacion = [](const QString&, const QString&) -> std::optional<QString> {
        return std::nullopt;
    };
    op.Responde(ui::vbOK, QStringLiteral("No se pudo finalizar la reserva"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_TRUE(gen->ErrorGrabacion);
    ASSERT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    const long asientosPrevios = Cuenta("MV_ASIENTOS");

    SinCopias();
    constexpr int kVueltas = 5;
    struct Estacion {
        QStringList errores;
    };
    auto trabaja = [&](int habitacion, Estacion& e) {
        DB_Dll db;
        if (!generaciontest::AbreEstacion(db, texto)) {
            e.errores << QStringLiteral("sin conexion");
            return;
        }
        for (int i = 0; i < kVueltas; ++i) {
            account::ModeloCuenta suya(cuenta.grilla);
            generation::GeneracionComprobante g(suya, db);
            generation::InstalaFasesCierre(g);
            generaciontest::CuentaDeEstacion(g, *gen, habitacion, 1000 * habitacion + i);
            g.Ejecuta(QStringLiteral("GRABAR"));
            g.Ejecuta(QStringLiteral("CERRARMESA"));
            if (g.ErrorGrabacion)
                e.errores << QStringLiteral("error en la vuelta %1").arg(i);
        }
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { trabaja(7, a); }, [&] { trabaja(8, b); });
    EXPECT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    EXPECT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();

    // The entries' series (month, period and kind of entry) as the demo
    // left it before these closes.
    const QStringList series =
        generaciontest::Filas("SELECT DISTINCT MES_OPERATIVO, PERIODO, TIPO_REG FROM MV_ASIENTOS WHERE TC = 'TK'");
    ASSERT_EQ(series.size(), 1) << series.join('\n').toStdString();
    const QString serie = series.front();
    const QStringList partes = serie.split('|');
    ASSERT_EQ(partes.size(), 3) << serie.toStdString();
    const QString ultimoAsiento = Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC <> 'TK' AND MES_OPERATIVO = '"
                                        + partes[0] + "' AND PERIODO = '" + partes[1] + "' AND TIPO_REG = '" + partes[2]
                                        + "'");
    QStringList tickets, asientos;
    for (int i = 1; i <= 2 * kVueltas; ++i) {
        tickets << QStringLiteral("0001%1B").arg(i, 8, 10, QLatin1Char('0'));
        // One entry per ticket, numbered on from the entries already stored.
        asientos << QStringLiteral("%1|%2|%2").arg(i, 8, 10, QLatin1Char('0')).arg(ultimoAsiento.toLong() + i);
    }
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE", tickets);
    Espera("SELECT NUMERO, MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK' GROUP BY "
           "NUMERO ORDER BY MIN([NUMERO ASIENTO])",
           asientos);
    EXPECT_GT(Cuenta("MV_ASIENTOS"), asientosPrevios);
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {QString::number(2 * kVueltas + 1)});
    Balancea(QStringLiteral("TK"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Closes in a row through the program's close steps: from the second on,
// both series have their lock rows and the ticket's number and the entry's
// are locked and read in one message; an entry number a cost-centre entry
// may hold is taken the full way. Where stations write at once (the server)
// the ticket's lines go in ahead of its number, under a key no voucher has;
// on the embedded file they go in under their number. Tickets and entries
// end numbered in sequence, each line under its ticket.
TEST_P(FasesCierreTest, CierresSeguidosNumeranTicketYAsientoJuntos)
{
    const QString anota = GetParam() == "sqlite"
        ? testsupport::NativeExec(texto, "CREATE TABLE LINEAS_VISTAS (ID VARCHAR(13)); "
                                         "CREATE TRIGGER anota AFTER INSERT ON V_MV_CPTEINSUMOS WHEN rtrim(NEW.TC) = 'TK' "
                                         "BEGIN INSERT INTO LINEAS_VISTAS VALUES (NEW.IDCOMPROBANTE); END")
        : testsupport::NativeExec(texto, "CREATE TABLE lineas_vistas (id varchar(13)); "
                                         "CREATE FUNCTION anota() RETURNS trigger AS $$ BEGIN "
                                         "IF rtrim(NEW.tc) = 'TK' THEN INSERT INTO lineas_vistas VALUES (NEW.idcomprobante); "
                                         "END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
                                         "CREATE TRIGGER anota AFTER INSERT ON v_mv_cpteinsumos "
                                         "FOR EACH ROW EXECUTE FUNCTION anota()");
    ASSERT_TRUE(anota.isEmpty()) << anota.toStdString();
    SinCopias();
    Cierra();
    const QString previo = Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK'");
    const long primero = previo.toLong();
    ASSERT_GT(primero, 0);
    long siguiente = primero + 1;
    for (int vez = 2; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        // Before the second close a cost-centre entry holds the next number.
        if (vez == 2) {
            Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO]) "
                                   "VALUES ('12', '2026', 'VE', %1)")
                        .arg(siguiente));
            ++siguiente;
        }
        account::ModeloCuenta suya(cuenta.grilla);
        generation::GeneracionComprobante g(suya);
        generation::InstalaFasesCierre(g);
        generaciontest::CuentaDeEstacion(g, *gen, 5 + vez, 100 + vez);
        g.Ejecuta(QStringLiteral("GRABAR"));
        ASSERT_FALSE(g.ErrorGrabacion);
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(g.ErrorGrabacion);
        Espera(QStringLiteral("SELECT MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK' "
                              "AND NUMERO = '%1'")
                   .arg(vez, 8, 10, QLatin1Char('0')),
               {QStringLiteral("%1|%1").arg(siguiente)});
        ++siguiente;
    }
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {"000100000001B", "000100000002B", "000100000003B"});
    Espera("SELECT IDCOMPROBANTE, COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' GROUP BY IDCOMPROBANTE "
           "ORDER BY IDCOMPROBANTE",
           {"000100000001B|2", "000100000002B|2", "000100000003B|2"});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"4"});
    Balancea(QStringLiteral("TK"));
    // The key each line went in under.
    const QStringList vistas = generaciontest::Filas(QStringLiteral("SELECT ID FROM LINEAS_VISTAS"));
    ASSERT_EQ(vistas.size(), 6);
    for (const QString& id : vistas) {
        if (GetParam() == "postgres")
            EXPECT_TRUE(id.startsWith(QStringLiteral("0001P")) && id.endsWith(u'B')) << id.toStdString();
        else
            EXPECT_TRUE(id.startsWith(QStringLiteral("00010000000"))) << id.toStdString();
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A close whose numbers are taken with its last statements (on the server,
// the series' lock, the numbers and every statement that uses them in one
// message) and one of those statements is refused: the operator hears the
// server's refusal, nothing of that close is stored (no ticket, no line or
// stock row under its number or a provisional one, no entry, the book where
// it was, the account still open), and once the fault is gone the same
// close takes the next number: neither series skips one.
TEST_P(FasesCierreTest, FallaEnLosUltimosMensajesNoGrabaNada)
{
    struct Caso {
        const char* nombre;
        bool insercion;
        const char* tabla;
        const char* columna;
        const char* patron;
    };
    // (A null pattern: the account's version after its save, plus one; the
    // version's bump and the save's mark go ahead of the numbering series
    // on the server.)
    const Caso casos[] = {
        {"el comprobante", true, "V_MV_CPTE", "TC", "TK%"},
        {"el asiento", true, "MV_ASIENTOS", "TC", "TK%"},
        {"el stock en vigor", false, "V_MV_STOCK", "TC", "TK%"},
        {"el talonario", false, "V_TA_CPTE", "CODIGO", "TK%"},
        {"la marca de la grabación", true, "AUX_MARCAS_GRABACION", "GRABACION", "el comprobante%"},
        {"la versión de la cuenta", false, "H_MV_HABITACION", "VERSION", nullptr},
    };
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        SinCopias();
        // The first close creates both series' lock rows.
        Cierra();
        const QString asiento = Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK'");
        const auto guardado = [this] {
            return QStringList{
                generaciontest::Filas("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE")
                    .join(','),
                generaciontest::Filas("SELECT IDCOMPROBANTE, COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' "
                                      "GROUP BY IDCOMPROBANTE ORDER BY IDCOMPROBANTE")
                    .join(','),
                generaciontest::Filas("SELECT IDCOMPROBANTE, COUNT(*), MIN(ANULADO) FROM V_MV_STOCK WHERE TC = 'TK' "
                                      "GROUP BY IDCOMPROBANTE ORDER BY IDCOMPROBANTE")
                    .join(','),
                generaciontest::Filas("SELECT NUMERO, COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TK' GROUP BY NUMERO")
                    .join(','),
                Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'")};
        };
        account::ModeloCuenta suya(cuenta.grilla);
        generation::GeneracionComprobante g(suya);
        generation::InstalaFasesCierre(g);
        generaciontest::CuentaDeEstacion(g, *gen, 61, 601);
        g.Ejecuta(QStringLiteral("GRABAR"));
        ASSERT_FALSE(g.ErrorGrabacion);
        const QStringList antes = guardado();
        const QString patron = caso.patron
            ? QString::fromUtf8(caso.patron)
            : QString::number(Valor("SELECT VERSION FROM H_MV_HABITACION WHERE IDRESERVA = 601").toLongLong() + 1);
        const QString falla = caso.insercion
            ? testsupport::FallaAlInsertar(texto, GetParam(), caso.tabla, caso.columna, patron)
            : testsupport::FallaAlActualizar(texto, GetParam(), caso.tabla, caso.columna, patron);
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
        const QString disparador = caso.insercion ? QStringLiteral("falla_al_insertar") : QStringLiteral("falla_al_actualizar");
        op.Responde(ui::vbOK, disparador);
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(g.ErrorGrabacion);
        EXPECT_FALSE(g.Grabado);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(guardado().join('\n').toStdString(), antes.join('\n').toStdString());
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 601", {"A"});

        const QString quita = GetParam() == "sqlite"
            ? testsupport::NativeExec(texto, QStringLiteral("DROP TRIGGER ") + disparador)
            : testsupport::NativeExec(texto, QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1()")
                                                 .arg(disparador, QString::fromUtf8(caso.tabla).toLower()));
        ASSERT_TRUE(quita.isEmpty()) << quita.toStdString();
        g.ErrorGrabacion = false;
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(g.ErrorGrabacion);
        Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
               {"000100000001B", "000100000002B"});
        Espera("SELECT IDCOMPROBANTE, COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' GROUP BY IDCOMPROBANTE "
               "ORDER BY IDCOMPROBANTE",
               {"000100000001B|2", "000100000002B|2"});
        Espera("SELECT MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK' "
               "AND NUMERO = '00000002'",
               {QStringLiteral("%1|%1").arg(asiento.toLong() + 1)});
        Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"3"});
        EXPECT_EQ(g.mSucNroLetra.toStdString(), "000100000002B");
        Balancea(QStringLiteral("TK"));
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// Two stations on the server: a close that fails after its numbers were
// taken (its ticket refused in the message that takes them) gives them back,
// and the other station's next close takes them, with no gap; once the
// fault is gone the first station closes on the next numbers. The tickets
// and entries are numbered in the order the closes were stored.
TEST_P(FasesCierreTest, OtraEstacionTomaLosNumerosDeUnCierreFallido)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    SinCopias();
    // The first close creates both series' lock rows.
    Cierra();
    const long asiento = Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK'").toLong();
    DB_Dll dbA, dbB;
    ASSERT_TRUE(generaciontest::AbreEstacion(dbA, texto));
    ASSERT_TRUE(generaciontest::AbreEstacion(dbB, texto));
    const auto graba = [&](DB_Dll& db, account::ModeloCuenta& suya, int habitacion, int reserva) {
        auto g = std::make_unique<generation::GeneracionComprobante>(suya, db);
        generation::InstalaFasesCierre(*g);
        generaciontest::CuentaDeEstacion(*g, *gen, habitacion, reserva);
        g->Ejecuta(QStringLiteral("GRABAR"));
        EXPECT_FALSE(g->ErrorGrabacion);
        return g;
    };
    account::ModeloCuenta cuentaA(cuenta.grilla), cuentaB1(cuenta.grilla), cuentaB2(cuenta.grilla);
    auto a = graba(dbA, cuentaA, 71, 701);
    auto b1 = graba(dbB, cuentaB1, 72, 702);
    auto b2 = graba(dbB, cuentaB2, 73, 703);
    const QString comandaA = Valor("SELECT COMANDA FROM H_MV_HABITACION WHERE IDRESERVA = 701");
    ASSERT_FALSE(comandaA.isEmpty());

    b1->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(b1->ErrorGrabacion);
    // Station A's ticket (the one that comes from its pending voucher) is
    // refused where it is written, after its numbers.
    const QString falla = testsupport::FallaAlInsertar(
        texto, GetParam(), QStringLiteral("V_MV_CPTE"), QStringLiteral("COMPROBANTEORIGEN"),
        QStringLiteral("9999%1X%").arg(comandaA.toLongLong(), 8, 10, QLatin1Char('0')));
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    op.Responde(ui::vbOK, QStringLiteral("falla_al_insertar"));
    a->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(a->ErrorGrabacion);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(dbA.gCnn.TransactionLevel(), 0);
    b2->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(b2->ErrorGrabacion);
    const QString quita =
        testsupport::NativeExec(texto, QStringLiteral("DROP TRIGGER falla_al_insertar ON v_mv_cpte; DROP FUNCTION falla_al_insertar()"));
    ASSERT_TRUE(quita.isEmpty()) << quita.toStdString();
    a->ErrorGrabacion = false;
    a->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(a->ErrorGrabacion);

    // Ticket 2 is B's first account, 3 its second (A's failed numbers), 4
    // A's account; each with the next entry number.
    Espera("SELECT IDRESERVA, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA IN (701, 702, 703) "
           "ORDER BY IDCOMPROBANTEG",
           {"702|000100000002B", "703|000100000003B", "701|000100000004B"});
    Espera("SELECT NUMERO, MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK' "
           "AND NUMERO > '00000001' GROUP BY NUMERO ORDER BY NUMERO",
           {QStringLiteral("00000002|%1|%1").arg(asiento + 1), QStringLiteral("00000003|%1|%1").arg(asiento + 2),
            QStringLiteral("00000004|%1|%1").arg(asiento + 3)});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"5"});
    Balancea(QStringLiteral("TK"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// An account's first save and its close, through the program's steps, on a
// station that saved and closed before, take few round trips to the server.
// The save's reads before its account's number is reserved go in one
// message, and so do those after it up to its transaction (its pending
// voucher's among them, under the number just reserved); only the reads
// that name the ticket number the book proposes go on their own (with every
// read on its own the save took nineteen messages). The close's reads
// before its transaction go in one message, and so do those between its
// account's lock and its check-out (the check of its receipt book among
// them); the ticket, its entry and its numbers are what a close always
// writes.
TEST_P(FasesCierreTest, CierreEnPocosMensajes)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "round trips are the server's";
    SinCopias();
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    DB_Dll db;
    ASSERT_TRUE(generaciontest::AbreEstacion(db, generaciontest::PorElRelevo(texto, relevo.Puerto())));
    long mensajesGrabado = 0, mensajesCierre = 0;
    QStringList pendientes;
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        account::ModeloCuenta suya(cuenta.grilla);
        generation::GeneracionComprobante g(suya, db);
        generation::InstalaFasesCierre(g);
        generaciontest::CuentaDeEstacion(g, *gen, 130 + vez, 500 + vez);
        long antes = relevo.Vueltas();
        g.Ejecuta(QStringLiteral("GRABAR"));
        ASSERT_FALSE(g.ErrorGrabacion);
        ASSERT_TRUE(g.Grabado);
        mensajesGrabado = relevo.Vueltas() - antes;
        pendientes << QString::number(suya.Campo(QStringLiteral("COMANDA")).toLongLong());
        antes = relevo.Vueltas();
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(g.ErrorGrabacion);
        ASSERT_TRUE(g.Grabado);
        mensajesCierre = relevo.Vueltas() - antes;
    }
    EXPECT_LE(mensajesGrabado, 10);
    EXPECT_LE(mensajesCierre, 8);
    // Each save stored its own account under its own number.
    Espera("SELECT COMANDA FROM H_MV_HABITACION WHERE IDRESERVA > 500 ORDER BY IDRESERVA", pendientes);
    EXPECT_EQ(pendientes.size(), QSet<QString>(pendientes.begin(), pendientes.end()).size());
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {"000100000001B", "000100000002B", "000100000003B"});
    Espera("SELECT COUNT(DISTINCT [NUMERO ASIENTO]), COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'TK'", {"3|3"});
    Balancea(QStringLiteral("TK"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The check of the ticket's receipt book, which a close reads with its other
// reads before its check-out (ahead of them, on a station that closed
// before), fails where the number is taken when its table cannot be read:
// the operator hears why, nothing of that close is stored, and its account
// stays open.
TEST_P(FasesCierreTest, LibroIlegibleSeInformaAlTomarElNumero)
{
    SinCopias();
    std::vector<std::unique_ptr<account::ModeloCuenta>> cuentas;
    std::vector<std::unique_ptr<generation::GeneracionComprobante>> cierres;
    for (int vez = 0; vez < 2; ++vez) {
        cuentas.push_back(std::make_unique<account::ModeloCuenta>(cuenta.grilla));
        cierres.push_back(std::make_unique<generation::GeneracionComprobante>(*cuentas.back()));
        generation::InstalaFasesCierre(*cierres.back());
        generaciontest::CuentaDeEstacion(*cierres.back(), *gen, 21 + vez, 401 + vez);
        cierres.back()->Ejecuta(QStringLiteral("GRABAR"));
        ASSERT_FALSE(cierres.back()->ErrorGrabacion);
    }
    cierres[0]->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(cierres[0]->ErrorGrabacion);
    // (The file checks every view at a rename: there the table goes.)
    if (GetParam() == "postgres")
        ASSERT_EQ(testsupport::NativeExec(texto, "ALTER TABLE AUX_BLOQUEOS_NUMERACION RENAME TO aux_bloqueos_fuera"),
                  QString());
    else
        Ejecuta(QStringLiteral("DROP TABLE AUX_BLOQUEOS_NUMERACION"));
    // (The file locks the operating date on a row of that same table, just
    // before the number: the date's check finds it first.)
    op.Responde(ui::vbOK, GetParam() == "postgres"
                              ? QStringLiteral("No se pudo tomar el número del comprobante: no se grabó nada.")
                              : QStringLiteral("No se pudo verificar la fecha operativa: no se grabó nada."));
    cierres[1]->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(cierres[1]->ErrorGrabacion);
    EXPECT_FALSE(cierres[1]->Grabado);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE", {"000100000001B"});
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 402", {"A"});
}

// A number the receipt book still proposes but another program already used
// (a voucher or an entry of the branch and letter, the book left behind) is
// passed over in the close's own transaction: the close takes the next one
// and the book moves past it. Another letter's numbers are not its own.
TEST_P(FasesCierreTest, NumeroUsadoQueElTalonarioNoMuestra)
{
    struct Caso {
        const char* nombre;
        const char* usado;  // what another program stored
        const char* ticket;
        const char* libro;
    };
    const Caso casos[] = {
        {"comprobante", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES ('TK', '000100000001B', 0, 5)",
         "000100000002B", "3"},
        {"asiento", "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, IMPORTE) VALUES ('TK', '0001', '00000001', 'B', 5)",
         "000100000002B", "3"},
        {"otra letra", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES ('TK', '000100000009A', 0, 5)",
         "000100000001B", "2"},
    };
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        // The series has its lock row, as after its first close.
        Ejecuta(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('CPTE|TK', 0)"));
        Ejecuta(QString::fromUtf8(caso.usado));
        Cierra();
        EXPECT_EQ(gen->mSucNroLetra.toStdString(), caso.ticket);
        Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND IMPORTE <> 5", {QString::fromUtf8(caso.ticket)});
        Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {QString::fromUtf8(caso.libro)});
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// Charges on two stations at once, after a charge that failed once it had
// its numbers: every receipt and every receipt's entry has a number of its
// own, neither series skips one, every entry balances, and no application
// goes past what its voucher still owed. While a charge builds its
// statements it holds neither the receipts' series nor the entries'.
TEST_P(FasesCierreTest, DosEstacionesCobranConNumerosSeguidos)
{
    const QString serieAsientos = QStringLiteral("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TIPO_REG = 'CA'");
    const long ultimoAsiento = Valor(serieAsientos).trimmed().toLong();
    // Right after the receipt is built, another session tries to lock every
    // numbering series without waiting.
    struct MiraLasSeries : generation::FasesCierre {
        std::function<void()> mira;
        bool rechazaCommit = false;  // a deferred reference joins the receipt's batch
        bool AgregaRecibo(generation::GeneracionComprobante& g, QStringList& s, const QString& tc, const QString& id,
                          QStringList& r) override
        {
            const bool ok = FasesCierre::AgregaRecibo(g, s, tc, id, r);
            if (rechazaCommit)
                generation::GeneracionComprobante::Agrega(s, QStringLiteral("INSERT INTO HIJO (ID, P) VALUES (1, 99)"));
            if (mira)
                mira();
            return ok;
        }
    };
    auto mirando = std::make_shared<MiraLasSeries>();
    fases = mirando;
    gen->EstableceFases(fases);
    const QString series = QStringLiteral("('CPTE|CBCT', 'ASIENTO|2026|12|CA')");
    QStringList bloqueadas;
    if (GetParam() == "postgres") {
        Ejecuta("DELETE FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE IN " + series);
        Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('CPTE|CBCT', 0)");
        Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('ASIENTO|2026|12|CA', 0)");
        mirando->mira = [&] {
            const QString error =
                testsupport::NativeExec(texto, QStringLiteral("SELECT CLAVE FROM AUX_BLOQUEOS_NUMERACION FOR UPDATE NOWAIT"));
            if (!error.isEmpty())
                bloqueadas << error;
        };
    }
    Cierra();
    // The charge fails after its batch, at its COMMIT (the server refuses a
    // deferred reference there): its numbers go back.
    ASSERT_EQ(testsupport::NativeExec(texto, "CREATE TABLE PADRE (ID INT PRIMARY KEY); CREATE TABLE HIJO (ID INT "
                                             "PRIMARY KEY, P INT REFERENCES PADRE (ID) DEFERRABLE INITIALLY DEFERRED)"),
              QString());
    mirando->rechazaCommit = true;
    op.Responde(ui::vbOK, QStringLiteral("547"));
    Cobra(Importe(61000));
    ASSERT_TRUE(gen->ErrorGrabacion);
    ASSERT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
    EXPECT_EQ(Cuenta("HIJO"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    mirando->rechazaCommit = false;
    Cobra(Importe(61000));
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(fases->IdRecibo.toStdString(), "000100000001X");
    Espera("SELECT DISTINCT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'CBCT'", {QString::number(ultimoAsiento + 1)});
    Espera("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'", {"2"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    if (GetParam() != "postgres")
        return;  // row locks and two stations are exercised on the shared server
    EXPECT_TRUE(bloqueadas.isEmpty()) << bloqueadas.join('\n').toStdString();
    // Those are the series the charges took their numbers from.
    Espera("SELECT COUNT(*) FROM AUX_BLOQUEOS_NUMERACION WHERE USOS > 0 AND CLAVE IN " + series, {"2"});

    SinCopias();
    // Each station closes its accounts, has every other one of them partly
    // paid elsewhere, and charges them all once both stations are ready.
    constexpr int kCuentas = 4;
    struct Estacion {
        QStringList errores;
        QStringList pagadosAntes;  // tickets with 20000 already applied
        QStringList tickets;
    };
    std::latch listos(2);
    auto trabaja = [&](int habitacion, Estacion& e) {
        DB_Dll db;
        const bool abierta = generaciontest::AbreEstacion(db, texto);
        std::vector<std::unique_ptr<account::ModeloCuenta>> cuentas;
        std::vector<std::unique_ptr<generation::GeneracionComprobante>> gens;
        for (int i = 0; abierta && i < kCuentas; ++i) {
            cuentas.push_back(std::make_unique<account::ModeloCuenta>(cuenta.grilla));
            gens.push_back(std::make_unique<generation::GeneracionComprobante>(*cuentas.back(), db));
            auto& g = *gens.back();
            generation::InstalaFasesCierre(g);
            generaciontest::CuentaDeEstacion(g, *gen, habitacion, 1000 * habitacion + i);
            g.Ejecuta(QStringLiteral("GRABAR"));
            g.Ejecuta(QStringLiteral("CERRARMESA"));
            const QString ticket = g.mSucursal + g.mNumero + g.mLetra;
            e.tickets << ticket;
            if (g.ErrorGrabacion)
                e.errores << QStringLiteral("cierre %1").arg(i);
            if (i % 2 == 0) {
                e.pagadosAntes << ticket;
                db.gCnn.Execute(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, "
                                               "TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, "
                                               "IDCOMPROBANTE_ORIGEN) VALUES ('112010001', 'CBCT', '0009', '%1', 'X', "
                                               "'TK', '%2', '%3', '%4', 20000, '%5')")
                                    .arg(QStringLiteral("%1").arg(habitacion * 100 + i, 8, 10, QLatin1Char('0')),
                                         ticket.left(4), ticket.mid(4, 8), ticket.right(1), ticket));
            }
        }
        if (!abierta)
            e.errores << QStringLiteral("sin conexion");
        listos.arrive_and_wait();
        for (size_t i = 0; i < gens.size(); ++i) {
            gens[i]->Ejecuta(QStringLiteral("COBRAR"));
            if (gens[i]->ErrorGrabacion)
                e.errores << QStringLiteral("cobro %1").arg(i);
        }
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { trabaja(7, a); }, [&] { trabaja(8, b); });
    ASSERT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    ASSERT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();

    // Receipts 2 .. 2 * kCuentas + 1 after the first one, each with one
    // entry numbered on from the first receipt's.
    QStringList recibos{QStringLiteral("000100000001X")}, asientos;
    for (int i = 1; i <= 2 * kCuentas + 1; ++i) {
        if (i > 1)
            recibos << QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0'));
        asientos << QStringLiteral("%1|%2|%2").arg(i, 8, 10, QLatin1Char('0')).arg(ultimoAsiento + i);
    }
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT' ORDER BY IDCOMPROBANTE", recibos);
    Espera("SELECT NUMERO, MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'CBCT' GROUP BY "
           "NUMERO ORDER BY MIN([NUMERO ASIENTO])",
           asientos);
    Espera("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'", {QString::number(2 * kCuentas + 2)});
    Espera("SELECT NUMERO FROM MV_ASIENTOS WHERE TC = 'CBCT' GROUP BY NUMERO HAVING SUM(CASE WHEN [DEBE-HABER] = "
           "'D' THEN IMPORTE ELSE -IMPORTE END) <> 0",
           {});
    // Each receipt applied what its ticket still owed, and left it paid.
    QStringList aplicaciones{QStringLiteral("%1|61000").arg(kTicket)};
    QStringList tickets = a.tickets + b.tickets;
    tickets.sort();
    for (const QString& t : tickets)
        aplicaciones << t + ((a.pagadosAntes + b.pagadosAntes).contains(t) ? "|41000" : "|61000");
    Espera("SELECT IDCOMPROBANTE_ORIGEN, IMPORTE FROM MV_APLICACION WHERE SUCURSAL <> '0009' ORDER BY "
           "IDCOMPROBANTE_ORIGEN",
           aplicaciones);
    Espera("SELECT COUNT(*) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'TK' AND SALDO <> 0", {"0"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A charge whose batch fails keeps the card's data out of the error row.
TEST_P(FasesCierreTest, DatosDeTarjetaFueraDeLaFilaDeError)
{
    class FallaAlFinal : public generation::FasesCierre {
    public:
        bool AgregaRecibo(generation::GeneracionComprobante& g, QStringList& s, const QString& tc, const QString& id,
                          QStringList& reservados) override
        {
            const bool ok = FasesCierre::AgregaRecibo(g, s, tc, id, reservados);
            generation::GeneracionComprobante::Agrega(s, QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"));
            return ok;
        }
    };
    Cierra();
    gen->EstableceFases(std::make_shared<FallaAlFinal>());
    FilaPago tarjeta;
    tarjeta.Codigo = "VI";
    tarjeta.Importe = "61000";
    tarjeta.Socio = "SOCIO-77-ZETA";
    tarjeta.Cupon = "CUPON-5521";
    tarjeta.Autorizacion = "AUT-A1B2";
    pagos = {tarjeta};
    op.Responde(ui::vbOK);
    Cobra(Importe(61000));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("MV_APLICACION"), 0);
    const QString fila = Valor("SELECT SQL FROM AUX_ERR");
    EXPECT_TRUE(fila.contains("MV_ASIENTOS")) << fila.toStdString();
    for (const char* dato : {"SOCIO-77-ZETA", "CUPON-5521", "AUT-A1B2"})
        EXPECT_FALSE(fila.contains(QLatin1String(dato))) << dato;
}

// A sales entry that does not balance (a total that is not the sum of its
// parts) is not written, and neither is the voucher; a difference within
// the rounding tolerance gets its own line.
TEST_P(FasesCierreTest, AsientoQueNoBalanceaNoSeGraba)
{
    // Two cents on three lines: rounding, balanced on its own line.
    cuenta.totales->mTotal = Imp("61000.02");
    Cierra();
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' AND SECUENCIA = 4",
           {"431010001|H|0.02"});
    Balancea("TK");

    // Within the configured tolerance, but more than rounding three lines
    // explains; or beyond the tolerance, a total its parts do not reach:
    // the close stops before its COMMIT.
    const std::pair<const char*, const char*> paradas[] = {
        {"61000.30", "no balancea por 0.3, mas de lo que el redondeo de sus lineas explica (0.03)"},
        {"61100", "no Balancea"}};
    for (const auto& [total, mensaje] : paradas) {
        SCOPED_TRACE(total);
        Reinicia();
        cuenta.totales->mTotal = Imp(total);
        op.Responde(ui::vbOK, QString::fromLatin1(mensaje));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'TK'"), 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The customer's own sales account takes the sales lines, also where the
// sale reason has no accounts; without it the sale reason's accounts are
// required.
TEST_P(FasesCierreTest, CuentaDeImputacionDelCliente)
{
    Ejecuta("UPDATE MA_CUENTASADIC SET CODIGOIMPUTACION = ' 411010009 ' WHERE CODIGO = '112010001'");
    Ejecuta("DELETE FROM V_TA_INPUT_VENTAS");
    Cierra();
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
           {"112010001|D|61000", "213010001|H|10586.7769", "411010009|H|50413.2231"});
    Balancea("TK");

    Reinicia();
    Ejecuta("UPDATE MA_CUENTASADIC SET CODIGOIMPUTACION = '  ' WHERE CODIGO = '112010001'");
    Ejecuta("DELETE FROM V_TA_INPUT_VENTAS");
    op.Responde(ui::vbOK, QStringLiteral("No se han informado cuentas para este Motivo de Venta"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'TK'"), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The VAT and retention accounts that cannot be read are no accounts left
// unconfigured: the close and the charge stop, say so, and store nothing.
TEST_P(FasesCierreTest, CuentasDeIvaIlegiblesNoGraban)
{
    const auto ilegible = [&] {
        return testsupport::NativeExec(texto, GetParam() == "postgres"
                                                  ? "ALTER TABLE ta_cuentasiva RENAME TO ta_cuentasiva_fuera"
                                                  : "DROP TABLE TA_CUENTASIVA");
    };
    Cierra();
    ASSERT_EQ(ilegible(), QString());
    op.Responde(ui::vbIgnore, QStringLiteral("Ha ocurrido el Siguiente Error"));
    op.Responde(ui::vbOK, generation::FasesCierre::CuentasIvaNoLeidas());
    Cobra(Importe(61000));
    EXPECT_TRUE(gen->ErrorGrabacion);
    Espera("SELECT ESTADO, COBRADO, TCG FROM H_MV_HABITACION", {"C|0|TK"});
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(op.Pendientes(), 0);

    Reinicia();
    ASSERT_EQ(ilegible(), QString());
    op.Responde(ui::vbIgnore, QStringLiteral("Ha ocurrido el Siguiente Error"));
    op.Responde(ui::vbOK, generation::FasesCierre::CuentasIvaNoLeidas());
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'TK'"), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A fiscal ticket whose print fails is annulled at once: header and stock
// marked, entry amounts zeroed, room account open again; nothing stays in
// force and the account can be closed again.
TEST_P(FasesCierreTest, FallaFiscalAnulaElComprobante)
{
    const QStringList apertura = generaciontest::SaldosFueraDeSusMovimientos();
    conFiscal = true;
    fiscalFalla = true;
    op.Responde(ui::vbOK, QStringLiteral("Por error fiscal, se anula el comprobante generado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_TRUE(fases->AnuladoPorFiscal);
    // The annulled ticket's rows are out of force, and so out of the balances.
    EXPECT_EQ(generaciontest::SaldosFueraDeSusMovimientos(), apertura);
    const QString id = QStringLiteral("000300000042X");
    EXPECT_EQ(impresas, QStringList{"fiscal TK 000300000042X"});
    Espera("SELECT TC, IDCOMPROBANTE, ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"TK|" + id + "|1"});
    Espera("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)", {"0"});
    EXPECT_GT(Cuenta("V_MV_STOCK WHERE TC = 'TK'"), 0);
    Espera("SELECT COUNT(*), SUM(IMPORTE), SUM(CABIMPORTE), SUM(LIVA_TOTAL) FROM MV_ASIENTOS WHERE TC = 'TK'",
           {"3|0|0|0"});
    Espera("SELECT DISTINCT CABNOMBRE FROM MV_ASIENTOS WHERE TC = 'TK' AND CABNOMBRE IS NOT NULL",
           {"Anulado ** Gonzalo O'Brien"});
    Espera("SELECT ESTADO, FHCIERRE, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION", {"A|NULL||"});
    Espera("SELECT COUNT(*) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'TK'", {"0"});
    // The account is open again in an occupied room: the close's check-out
    // is undone with the voucher.
    Espera("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", {"OC"});
    Espera("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = 1 AND IDHABITACION = '   5'", {"0"});
    Espera("SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = 1", {"RP"});
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);

    // The fiscal printer answers again: the account closes under a new number.
    fiscalFalla = false;
    generation::ServiciosCierre().ObtenerNumeroFiscal = [](const QString&, QString& l, QString& s, QString& n) {
        l = QStringLiteral("X");
        s = QStringLiteral("3");
        n = QStringLiteral("00000043");
        return true;
    };
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT IDCOMPROBANTE, ANULADA FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {id + "|1", "000300000043X|NULL"});
    EXPECT_GT(Cuenta("V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)"), 0);
    EXPECT_EQ(generaciontest::SaldosFueraDeSusMovimientos(), apertura);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The printer's total differs: the entry is built again on the printer's
// figures (same entry number, balanced), and the room row and the pending
// voucher take its total.
TEST_P(FasesCierreTest, ImportesDelControladorFiscal)
{
    conFiscal = true;
    totalDelPrinter = Imp("61000.02");
    Cierra();
    EXPECT_FALSE(fases->ErrorAjusteFiscal);
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
           {"112010001|D|61000.02", "213010001|H|10586.7969", "411010001|H|50413.2231"});
    Balancea("TK");
    Espera("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK'", {"1"});
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS WHERE DESCRIPCION = 'Ajuste por diferencia Fiscal'"), 0);
    Espera("SELECT TOTAL FROM H_MV_HABITACION", {"61000.02"});
    Espera("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'PE'", {"61000.02"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // The pending voucher is gone when the rewrite runs: nothing of the
    // rewrite stays, and the operator is told.
    Reinicia();
    conFiscal = true;
    totalDelPrinter = Imp("61000.02");
    auto imprime = generation::ServiciosCierre().ImprimeComprobanteFiscal;
    generation::ServiciosCierre().ImprimeComprobanteFiscal = [this, imprime](generation::DocumentoFiscal& d) {
        Ejecuta("DELETE FROM V_MV_CPTE WHERE TC = 'PE'");
        return imprime(d);
    };
    op.Responde(ui::vbOK, QStringLiteral("sus importes no pudieron ajustarse"));
    Cierra();
    EXPECT_TRUE(fases->ErrorAjusteFiscal);
    EXPECT_TRUE(gen->Grabado);
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
           {"112010001|D|61000", "213010001|H|10586.7769", "411010001|H|50413.2231"});
    Espera("SELECT TOTAL FROM H_MV_HABITACION", {"61000"});
    EXPECT_EQ(Cuenta("AUX_ERR"), 1);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The cash closing of another station closes the date while the printer
// prints: what follows the print (the rewrite to the printer's figures, or
// the annulment of a document it did not complete) takes the date's lock,
// finds the date closed and changes nothing the closing counted. The
// printed ticket and the refusal are told and recorded for the
// administrator; an unprinted ticket stays marked as such.
TEST_P(FasesCierreTest, LaFechaCerradaDuranteLaImpresionNoCambia)
{
    struct Caso {
        const char* nombre;
        bool falla;
        const char* aviso;
        const char* cabecera;  // ANULADA|PENDIENTEFISCAL
    };
    const Caso casos[] = {
        {"importes del controlador", false, "sus importes no se ajustaron", "NULL|0"},
        {"documento incompleto", true, "queda vigente, como lo conto el cierre, y pendiente", "NULL|1"},
    };
    bool primero = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        conFiscal = true;
        fiscalFalla = c.falla;
        totalDelPrinter = Imp("61000.02");
        auto imprime = generation::ServiciosCierre().ImprimeComprobanteFiscal;
        generation::ServiciosCierre().ImprimeComprobanteFiscal = [this, imprime](generation::DocumentoFiscal& d) {
            // Another station's closing, on its own connection.
            adodb::Connection otra;
            EXPECT_TRUE(otra.Open(texto).ok());
            EXPECT_TRUE(otra.Execute("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES "
                                     "('2026-12-12 00:00:00', 1, 'otra', '2026-12-12 23:00:00')")
                            .ok());
            return imprime(d);
        };
        op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->Grabado);
        EXPECT_FALSE(fases->AnuladoPorFiscal);
        Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {QString::fromLatin1(c.cabecera)});
        // The books hold what the closing counted.
        Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
               {"112010001|D|61000", "213010001|H|10586.7769", "411010001|H|50413.2231"});
        Espera("SELECT ESTADO, TOTAL FROM H_MV_HABITACION", {"C|61000"});
        Espera("SELECT COUNT(*) FROM AUX_ERR WHERE DESCRIPCION LIKE '%000300000042X%fecha fue cerrada%'", {"1"});
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// The fiscal branch of the receipt book's record: a book that cannot be read
// when the printer's number is recorded in it stops the close as the other
// branch does, and nothing is stored. The book goes once the voucher's
// stock and entry are built (which read the voucher type too), so that the
// record of the number is the first to miss it.
TEST_P(FasesCierreTest, LibroIlegibleDetieneElCierreFiscal)
{
    conFiscal = true;
    class SinLibroTrasElAsiento : public generation::FasesCierre {
    public:
        std::function<void()> quitaLibro;
        bool AgregaAsientoVentas(generation::GeneracionComprobante& g, QStringList& s, const QString& tc,
                                 const QString& id) override
        {
            const bool ok = FasesCierre::AgregaAsientoVentas(g, s, tc, id);
            quitaLibro();
            return ok;
        }
    };
    auto sinLibro = std::make_shared<SinLibroTrasElAsiento>();
    // Inside the close's own transaction: its rollback brings the book back.
    sinLibro->quitaLibro = [this] {
        Ejecuta(GetParam() == "postgres" ? QStringLiteral("DROP TABLE V_TA_CPTE CASCADE")
                                         : QStringLiteral("DROP TABLE V_TA_CPTE"));
    };
    fases = sinLibro;
    gen->EstableceFases(fases);
    // Each read of the missing book shows the database object's own error
    // box first, as for any read; each is answered Abort. The close's own
    // refusal comes after.
    class AbortaLasDelLibro final : public testsupport::OperadorDelegado {
    public:
        using OperadorDelegado::OperadorDelegado;
        int MsgBox(const QString& p, int b, const QString& t) override
        {
            if (!t.contains(QStringLiteral("AbrirRecordset")) || !p.contains(QStringLiteral("V_TA_CPTE")))
                return base_.MsgBox(p, b, t);
            ++cajas;
            return ui::vbAbort;
        }
        int cajas = 0;
    } aborta(op);
    const auto antes = op.Preguntas().size();
    op.Responde(ui::vbOK, QStringLiteral("No se pudo registrar el número en el talonario del comprobante"));
    {
        ui::OperadorInstalado instalado(aborta);
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
    }
    EXPECT_GT(aborta.cajas, 0);
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_EQ(op.Preguntas().size(), antes + 1);
    EXPECT_TRUE(impresas.isEmpty()) << impresas.join('\n').toStdString();
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    EXPECT_GT(Cuenta("V_TA_CPTE"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A fault the database tells in the operator's own words (here a database
// that lacks a column the close writes) reaches the operator as those
// words, without the engine's number before them; nothing is stored.
TEST_P(FasesCierreTest, FallaDeLaBaseEnPalabrasDelOperador)
{
    Cierra();
    class ColumnaAusente : public generation::FasesCierre {
    public:
        explicit ColumnaAusente(generation::FasesCierre* f) : f_(f) {}
        bool AgregaRecibo(generation::GeneracionComprobante& g, QStringList& s, const QString& tc, const QString& id,
                          QStringList& r) override
        {
            const bool ok = f_->AgregaRecibo(g, s, tc, id, r);
            generation::GeneracionComprobante::Agrega(s, QStringLiteral("UPDATE H_MV_HABITACION SET COLUMNA_AUSENTE = 1"));
            return ok;
        }
        generation::FasesCierre* f_;
    };
    gen->EstableceFases(std::make_shared<ColumnaAusente>(fases.get()));
    const auto antes = op.Preguntas().size();
    op.Responde(ui::vbOK, QStringLiteral("COLUMNA_AUSENTE"));
    Cobra(Importe(61000));
    EXPECT_TRUE(gen->ErrorGrabacion);
    ASSERT_EQ(op.Preguntas().size(), antes + 1);
    const QString dicho = op.Preguntas().back().texto;
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("La base de datos no tiene la columna"))) << dicho.toStdString();
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The printer's total alone differs from the voucher's lines (an item it
// did not print): the printed ticket keeps its voucher with the printer's
// total, and the difference gets a balancing line. One that rounding the
// lines explains passes in silence; a larger one is balanced the same way
// and reported to the operator and in AUX_ERR, never annulled.
TEST_P(FasesCierreTest, DiferenciaDelControladorFiscalAcotada)
{
    conFiscal = true;
    soloTotalDelPrinter = true;
    totalDelPrinter = Imp("61000.02");
    Cierra();
    EXPECT_FALSE(fases->AnuladoPorFiscal);
    EXPECT_TRUE(fases->DiferenciaFiscalInformada.EsCero());
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
           {"112010001|D|61000.02", "213010001|H|10586.7769", "411010001|H|50413.2231", "431010001|H|0.02"});
    Balancea("TK");
    // The difference also stands among the room account's rows.
    const QString ajuste = "SELECT TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TOTAL, EXENTO FROM V_MV_CPTEINSUMOS WHERE "
                           "DESCRIPCION = 'Ajuste por diferencia Fiscal'";
    Espera(ajuste, {"PE|999900000001X|*|1|0.02|1"});
    // No line of the account stands without its pending voucher's header.
    Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = 'PE' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c "
           "WHERE c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE AND c.IDCOMPLEMENTO = l.IDCOMPLEMENTO)",
           {"0"});
    EXPECT_EQ(Cuenta("AUX_ERR"), 0);

    Reinicia();
    conFiscal = true;
    soloTotalDelPrinter = true;
    totalDelPrinter = Imp("57500");
    impresas.clear();
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado (61000); el asiento se balanceo con 3500"));
    Cierra();
    EXPECT_FALSE(fases->AnuladoPorFiscal);
    EXPECT_EQ(fases->DiferenciaFiscalInformada, Imp("3500"));
    EXPECT_EQ(impresas, QStringList{"fiscal TK 000300000042X"});
    Espera("SELECT ANULADA, IMPORTE FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|61000"});
    Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' ORDER BY SECUENCIA",
           {"112010001|D|57500", "213010001|H|10586.7769", "411010001|H|50413.2231", "431010001|D|3500"});
    Balancea("TK");
    Espera(ajuste, {"PE|999900000001X|*|1|-3500|1"});
    Espera("SELECT ESTADO, TOTAL, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION", {"C|57500|TK|000300000042X"});
    Espera("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK' AND ANULADO = 1", {"0"});
    // The fiscal ticket's rows count in the balance once they are stored in
    // force (the demo has no opening stock of coffee).
    Espera("SELECT COUNT(*) FROM STK_SALDOS_UNIDADES s WHERE s.IDARTICULO = 'BAR001' AND s.IDDEPOSITO = '   1' AND "
           "s.STOCK = (SELECT SUM(m.CANTIDAD) FROM V_MV_STOCK m WHERE m.IDARTICULO = 'BAR001' AND m.IDDEPOSITO = '   1' "
           "AND (m.ANULADO IS NULL OR m.ANULADO = 0)) AND s.STOCK < 0",
           {"1"});
    // The administrator finds it among the recorded errors.
    Espera("SELECT COUNT(*) FROM AUX_ERR WHERE DESCRIPCION LIKE '%TK 000300000042X%3500%'", {"1"});
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The fiscal decision follows this station's own printer-settings row (its
// computer and login), as every print of the station does, before the
// demo's row for every station; a row keyed by the database user is no
// station's.
TEST_P(FasesCierreTest, DestinoSegunLaFilaDeLaEstacion)
{
    struct Caso {
        const char* estacion;
        const char* usuarioBase;
        bool fiscal;
    };
    const Caso casos[] = {{"Controlador Fiscal:", "Pantalla", true}, {"Impresora", "Controlador Fiscal:", false}};
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.estacion);
        if (!primero)
            Reinicia();
        primero = false;
        generation::ServiciosCierre().DestinoDefault = guardados.DestinoDefault;
        conFiscal = true;
        const QString fila = QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, CANTCOPIAS, CANTLINEAS, "
                                            "DESTINODEFAULT) VALUES ('TK', 'X', %1, 1, 0, '%2')");
        Ejecuta(fila.arg(QLatin1Char('\'') + platform::lib::Estacion::EquipoUsuario().replace('\'', "''") + QLatin1Char('\''),
                         QString::fromLatin1(caso.estacion)));
        Ejecuta(fila.arg(QStringLiteral("'ADMIN'"), QString::fromLatin1(caso.usuarioBase)));
        impresas.clear();
        Cierra();
        EXPECT_EQ(gen->DestinoFiscal, caso.fiscal);
        ASSERT_FALSE(impresas.isEmpty());
        EXPECT_EQ(impresas.first().startsWith("fiscal "), caso.fiscal) << impresas.join(';').toStdString();
    }
}

// A voucher annulled earlier under the key the fiscal printer gives: a
// fiscal ticket replaces it; any other type stops the close (its key cannot
// be written twice).
TEST_P(FasesCierreTest, ComprobanteAnuladoPreviamente)
{
    struct Caso {
        const char* tipo;
        bool reemplaza;
    };
    bool primero = true;
    for (const Caso& caso : {Caso{"TK", true}, Caso{"ND", false}}) {
        SCOPED_TRACE(caso.tipo);
        if (!primero)
            Reinicia();
        primero = false;
        conFiscal = true;
        gen->Cuenta.TipoComprobante = QString::fromLatin1(caso.tipo);
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA, IMPORTE) VALUES ('")
                + caso.tipo + QStringLiteral("', '000300000042X', 0, 1, 5)"));
        if (!caso.reemplaza)
            op.Responde(ui::vbOK, QStringLiteral("El Comprobante Fue Anulado Previamente"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(gen->ErrorGrabacion, !caso.reemplaza);
        Espera(QStringLiteral("SELECT ANULADA, IMPORTE FROM V_MV_CPTE WHERE TC = '") + caso.tipo + QLatin1Char('\''),
               {caso.reemplaza ? QStringLiteral("NULL|61000") : QStringLiteral("1|5")});
        EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = '") + caso.tipo + QLatin1Char('\'')) > 0, caso.reemplaza);
        // The replaced voucher leaves its trail: the deletion row of the
        // audit and the two rows of the error table.
        EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TIPO_ACCION = 'B' AND IDCOMPROBANTE = '000300000042X'"),
                  caso.reemplaza ? 1 : 0);
        EXPECT_EQ(Cuenta("AUX_ERR WHERE PROCESO IN ('Inicia Anulacion Automatica', 'Eliminacion Automatica')"),
                  caso.reemplaza ? 2 : 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// The receipt balances: what is collected above the payments gets a
// rounding line when it is below the rounding tolerance the hotel
// configured, however many lines the entry has; any other difference (no
// tolerance configured, the tolerance itself or more) refuses the charge.
TEST_P(FasesCierreTest, ReciboConRedondeoONoBalancea)
{
    const struct {
        const char* tolerancia;  // ToleranciaRedondeo; empty: the key missing
        const char* cobrado;
        bool balancea;
    } casos[] = {{"0.5", "61000.01", true},   {"0.5", "61000.02", true},  {"", "61000.01", false},
                 {"0.01", "61000.01", false}, {"0.5", "61000.15", true},  {"0.5", "61000.03", true},
                 {"0.5", "61000.49", true},   {"0.5", "61000.5", false},  {"0.5", "61000.75", false},
                 {"", "61000.15", false},     {"100", "61005", true}};
    FilaPago efectivo;
    efectivo.Codigo = "EF";
    efectivo.Importe = "61000";
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tolerancia) + " " + c.cobrado);
        if (&c != casos)
            Reinicia();
        PoneCfg("ToleranciaRedondeo", *c.tolerancia ? c.tolerancia : nullptr);
        Cierra();
        pagos = {efectivo};
        if (!c.balancea)
            op.Responde(ui::vbOK, QStringLiteral("no Balancea"));
        Cobra(Imp(c.cobrado));
        EXPECT_EQ(gen->ErrorGrabacion, !c.balancea);
        if (c.balancea) {
            const Importe diferencia = Imp(c.cobrado) - Importe(61000);
            const bool falta = diferencia > Importe();
            Espera("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'CBCT' ORDER BY SECUENCIA",
                   {"112010001|H|" + QString::fromLatin1(c.cobrado), "111010001|D|61000",
                    QStringLiteral("431010001|") + (falta ? "D|" : "H|")
                        + (falta ? diferencia : -diferencia).TextoPlano()});
        } else {
            EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'CBCT'"), 0);
            EXPECT_EQ(Cuenta("MV_APLICACION"), 0);
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A plain save with "Imprimir Comanda" ticked prints the order: on the
// screen, on the printer, or on the fiscal printer, as configured.
TEST_P(FasesCierreTest, ComandaTrasGrabar)
{
    struct Caso {
        const char* impresora;
        const char* fiscal;
        bool estacionFiscal;
        const char* esperado;
    };
    const Caso casos[] = {
        {"NO", "NO", false, "reporte PEC 999900000001X PE 2"},
        {"SI", "NO", true, "reporte PEC 999900000001X PE 1"},
        {"SI", "SI", true, "nofiscal PE999900000001X"},
        {"NO", "SI", false, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.esperado);
        PoneCfg("TRUF_ComandasAImpresora", caso.impresora);
        PoneCfg("TRUF_ComandasAFiscal", caso.fiscal);
        conFiscal = caso.estacionFiscal;
        impresas.clear();
        gen->Cuenta.ImprimirComanda = true;
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        ASSERT_FALSE(gen->ErrorGrabacion);
        EXPECT_EQ(impresas.join(';').toStdString(), caso.esperado);
    }
}

// A COMMIT the server refuses (here a deferred reference written inside the
// close's transaction) stores nothing: the close and the charge report a
// failed save, and nothing is printed, announced or sent to the printer.
TEST_P(FasesCierreTest, CommitRechazadoNoGrabaNada)
{
    struct Caso {
        const char* nombre;
        bool fiscal;
        bool cobro;
    };
    const Caso casos[] = {{"cierre en talonario", false, false}, {"cierre fiscal", true, false}, {"cobro", false, true}};
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        ASSERT_EQ(testsupport::NativeExec(texto, "CREATE TABLE PADRE (ID INT PRIMARY KEY); CREATE TABLE HIJO (ID INT "
                                                 "PRIMARY KEY, P INT REFERENCES PADRE (ID) DEFERRABLE INITIALLY DEFERRED)"),
                  QString());
        conFiscal = caso.fiscal;
        if (caso.cobro)
            Cierra();
        impresas.clear();
        const auto preguntas = op.Preguntas().size();
        const long asientos = Cuenta("MV_ASIENTOS");
        // The fault joins the save's transaction, and is refused at its
        // COMMIT.
        static const QString kFallaEnElCommit = QStringLiteral("INSERT INTO HIJO (ID, P) VALUES (1, 99)");
        if (caso.cobro) {
            generation::FasesCierre* f = fases.get();
            class FallaAlCobrar : public generation::FasesCierre {
            public:
                explicit FallaAlCobrar(generation::FasesCierre* f) : f_(f) {}
                bool AgregaRecibo(generation::GeneracionComprobante& g, QStringList& s, const QString& tc,
                                  const QString& id, QStringList& r) override
                {
                    const bool ok = f_->AgregaRecibo(g, s, tc, id, r);
                    generation::GeneracionComprobante::Agrega(s, kFallaEnElCommit);
                    return ok;
                }
                generation::FasesCierre* f_;
            };
            gen->EstableceFases(std::make_shared<FallaAlCobrar>(f));
            op.Responde(ui::vbOK, QStringLiteral("547"));
            Cobra(Importe(61000));
        } else {
            auto checkout = gen->FinalizarReservaHabitacion;
            gen->FinalizarReservaHabitacion = [checkout](const QString& r, const QString& h) {
                std::optional<QString> s = checkout(r, h);
                if (s)
                    *s += QStringLiteral("\r\n") + kFallaEnElCommit;
                return s;
            };
            op.Responde(ui::vbOK, QStringLiteral("547"));
            gen->Ejecuta(QStringLiteral("CERRARMESA"));
        }
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_TRUE(impresas.isEmpty()) << impresas.join(';').toStdString();
        EXPECT_EQ(Cuenta("HIJO"), 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
        EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), caso.cobro ? 1 : 0);
        Espera("SELECT ESTADO FROM H_MV_HABITACION", {caso.cobro ? "C" : "A"});
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(op.Preguntas().size(), preguntas + 1);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }

    // Statements run in a transaction of their own (the annulment after a
    // fiscal failure, the rewrite to the printer's amounts) report the
    // refused COMMIT as a failure.
    QString error;
    EXPECT_FALSE(generation::EjecutaEnTransaccion(gDB(), {QStringLiteral("INSERT INTO HIJO (ID, P) VALUES (2, 98)")}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Cuenta("HIJO"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// The session ends at the COMMIT itself and the server is away for a moment.
// When the server had committed before it ended, the save is stored and goes
// on as one; when it had not, the operator hears once that nothing was
// stored, even though another station stored meanwhile a voucher under the
// number the rolled-back save gave back (and nothing of that voucher is
// printed as this save's).
TEST_P(FasesCierreTest, ConexionPerdidaEnElCommit)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const QString usuarioServidor = uid.match(texto).captured(1).trimmed();
    // The station reaches its server through a relay that cuts the
    // connection at the save's COMMIT.
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    const auto porElRelevo = [&] {
        gDB().OpenServerADODB(false, 3, generaciontest::PorElRelevo(texto, relevo.Puerto()), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
    };
    struct Caso {
        const char* nombre;
        bool cobro;
        bool confirmado;  // the server committed before the session ended
    };
    const Caso casos[] = {{"cierre confirmado", false, true},
                          {"cierre sin confirmar", false, false},
                          {"cobro confirmado", true, true},
                          {"cobro sin confirmar", true, false}};
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        porElRelevo();
        gDB().gUsuario = usuarioServidor;
        if (caso.cobro)
            Cierra();
        impresas.clear();
        // Confirmed: the COMMIT reaches the server, its answer never the
        // station. Not confirmed: the session ends before the COMMIT, and
        // another station takes the number it gave back.
        const QString tc = caso.cobro ? QStringLiteral("CBCT") : QStringLiteral("TK");
        testsupport::OperadorConSuceso mientras(
            op, QStringLiteral("El servidor de la base de datos no responde"),
            [&] {
                if (!caso.confirmado) {
                    EXPECT_EQ(testsupport::NativeExec(texto, "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                                             "IMPORTE) VALUES ('" + tc + "', '" + gen->mSucNroLetra
                                                                 + "', 0, 5)"),
                              QString());
                }
                relevo.Vuelve();
            },
            true);
        ui::OperadorInstalado instalado(mientras);
        relevo.CortaEnElCommit(caso.confirmado, true);
        const auto preguntas = op.Preguntas().size();
        if (!caso.confirmado)
            op.Responde(ui::vbOK, QStringLiteral("Se perdió la conexión"));
        if (caso.cobro)
            Cobra(Importe(61000));
        else
            gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(gen->Grabado, caso.confirmado);
        EXPECT_EQ(gen->ErrorGrabacion, !caso.confirmado);
        EXPECT_EQ(op.Preguntas().size(), preguntas + (caso.confirmado ? 0 : 1));
        if (!caso.confirmado) {
            EXPECT_TRUE(impresas.isEmpty()) << impresas.join(';').toStdString();
        }
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_FALSE(op.TextosCartel().isEmpty());
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK' AND IMPORTE <> 5"), caso.cobro || caso.confirmado ? 1 : 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT' AND IMPORTE <> 5"), caso.cobro && caso.confirmado ? 1 : 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // The station goes back to the server itself before the relay ends.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// A balance that cannot be read is a failed charge: the account keeps
// waiting for its charge, no receipt is written, and nothing is recorded
// as a duplicate charge.
TEST_P(FasesCierreTest, SaldoIlegibleNoCobraNiBorraLaCuenta)
{
    Cierra();
    ASSERT_EQ(testsupport::NativeExec(texto, GetParam() == "postgres"
                                                 ? "ALTER VIEW ve_Cptes_Impagos RENAME TO ve_cptes_impagos_fuera"
                                                 : "DROP VIEW ve_Cptes_Impagos"),
              QString());
    op.Responde(ui::vbIgnore, QStringLiteral("Ha ocurrido el Siguiente Error"));
    op.Responde(ui::vbOK, QStringLiteral("No se pudo leer el saldo"));
    Cobra(Importe(61000));
    EXPECT_TRUE(gen->ErrorGrabacion);
    Espera("SELECT ESTADO, COBRADO, TCG FROM H_MV_HABITACION", {"C|0|TK"});
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
    EXPECT_EQ(Cuenta("MV_APLICACION"), 0);
    EXPECT_EQ(Cuenta("AUX_ERR"), 0);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A payment account that cannot be read is no account of another kind: the
// charge stops, says so, and stores nothing (with payment rows, and without,
// where the collected amount goes to the cash account).
TEST_P(FasesCierreTest, MedioDePagoIlegibleNoCobra)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a column the views keep while the table's own reads fail: PostgreSQL";
    Cierra();
    ASSERT_EQ(
        testsupport::NativeExec(texto, "ALTER TABLE ma_cuentas RENAME COLUMN codigoopcional TO codigoopcional_fuera"),
        QString());
    FilaPago efectivo;
    efectivo.Codigo = "EF";
    efectivo.Importe = "61000";
    struct Caso {
        std::vector<FilaPago> filas;
        const char* medio;
        bool preguntaElError;  // the database object asks about the failed read
    };
    for (const Caso& c : {Caso{{efectivo}, "EF", true}, Caso{{}, "en efectivo", false}}) {
        SCOPED_TRACE(c.medio);
        pagos = c.filas;
        if (c.preguntaElError)
            op.Responde(ui::vbIgnore, QStringLiteral("Ha ocurrido el Siguiente Error"));
        op.Responde(ui::vbOK,
                    QStringLiteral("No se pudo leer el medio de pago %1 en la base de datos: no se cobró.").arg(c.medio));
        Cobra(Importe(61000));
        EXPECT_TRUE(gen->ErrorGrabacion);
        Espera("SELECT ESTADO, COBRADO, TCG FROM H_MV_HABITACION", {"C|0|TK"});
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
        EXPECT_EQ(Cuenta("MV_APLICACION"), 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The server ends the station's session in the middle of a close: the
// operator gets one message that names the lost connection, nothing is
// stored, and once the connection is back the same close goes through.
TEST_P(FasesCierreTest, ConexionPerdidaUnSoloMensaje)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    // The station connects again as the server's login of the test database.
    const auto usuarioServidor = [this] {
        static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
        return uid.match(texto).captured(1).trimmed();
    };
    const auto corta = [this] {
        const QString pid = Valor(QStringLiteral("SELECT pg_backend_pid()"));
        adodb::Connection admin;
        ASSERT_TRUE(admin.Open(texto).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).ok());
    };
    struct Caso {
        const char* nombre;
        bool antesDelLote;  // else: at the check-out's message, inside the close's transaction
    };
    bool primero = true;
    for (const Caso& caso : {Caso{"antes del lote", true}, Caso{"en el check-out", false}}) {
        SCOPED_TRACE(caso.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        gDB().gUsuario = usuarioServidor();
        impresas.clear();
        bool cortada = false;
        if (caso.antesDelLote) {
            conFiscal = true;
            auto numero = generation::ServiciosCierre().ObtenerNumeroFiscal;
            generation::ServiciosCierre().ObtenerNumeroFiscal = [&, numero](const QString& tc, QString& l, QString& su,
                                                                             QString& n) {
                if (!cortada) {
                    cortada = true;
                    corta();
                }
                return numero(tc, l, su, n);
            };
        } else {
            auto checkout = gen->FinalizarReservaHabitacion;
            gen->FinalizarReservaHabitacion = [&, checkout](const QString& r, const QString& h) {
                const std::optional<QString> s = checkout(r, h);
                if (!cortada) {
                    cortada = true;
                    corta();
                }
                return s;
            };
        }
        const auto preguntas = op.Preguntas().size();
        op.Responde(ui::vbOK, QStringLiteral("Se perdió la conexión"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(cortada);
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_EQ(op.Preguntas().size(), preguntas + 1);
        EXPECT_TRUE(impresas.isEmpty()) << impresas.join(';').toStdString();
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'", {"0"});
        Espera("SELECT ESTADO FROM H_MV_HABITACION", {"A"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

        // The connection is back: the same close is stored.
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_FALSE(gen->ErrorGrabacion);
        Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A configuration key that cannot be read stops the close after the one
// message of the failed read: it is never taken as an empty value that
// refuses the close for another reason.
TEST_P(FasesCierreTest, ConfiguracionIlegibleEsUnaFalla)
{
    // (The server keeps the views that name the table; the file drops it.)
    if (GetParam() == "postgres")
        ASSERT_EQ(testsupport::NativeExec(texto, "ALTER TABLE TA_CONFIGURACION RENAME TO ta_configuracion_fuera"),
                  QString());
    else
        Ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    op.Responde(ui::vbAbort, QStringLiteral("Ha ocurrido el Siguiente Error"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(op.Preguntas().size(), 1);
    for (const auto& p : op.Preguntas())
        EXPECT_FALSE(p.texto.contains("Balancea")) << p.texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, FasesCierreTest, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
