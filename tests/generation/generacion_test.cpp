// The save of a room account on the demo hotel: the rows a save, a close and
// a charge write, a batch that fails, the duplicate-number question and its
// retries, two stations closing at once, the condition of sale, the totals
// check and the receipt type.
#include "generation/corrida.h"
#include "generation/generacion.h"
#include "generation/cuentademo.h"
#include "numbering/numeracion_fixture.h"
#include "support/fallas.h"
#include "support/operadordelegado.h"
#include "support/relevo.h"

#include "database/loteprotegido.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"

#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QLocale>
#include <QRegularExpression>
#include <memory>
#include <set>
#include <thread>

using generation::GeneracionComprobante;
using platform::lib::Importe;
namespace ui = platform::ui;

// A save told to the operator after a failover names its lines' amounts as
// the station's windows write amounts: its locale's separators.
TEST(HechoParaElOperador, LosImportesEnElFormatoDeLaEstacion)
{
    const QLocale previo = platform::lib::Regional::Locale();
    const struct {
        const char* locale;
        const char* linea;
    } casos[] = {
        {"es_AR", "Cafe, cantidad 1,5, por 2.500,00"},
        {"en_US", "Cafe, cantidad 1.5, por 2,500.00"},
    };
    for (const auto& c : casos) {
        platform::lib::Regional::EstableceLocale(QLocale(QString::fromLatin1(c.locale)));
        const QString linea = generation::corrida::LineaParaElOperador("CAFE", " Cafe ", Importe::DeCrudo(15000), Importe(2500));
        EXPECT_EQ(linea, c.linea);
        EXPECT_TRUE(linea.endsWith(ModGlobal::FmtMoneda(Importe(2500).Texto(2, false), 2, true))) << c.locale;
    }
    platform::lib::Regional::EstableceLocale(previo);
}

namespace {

using generaciontest::CuentaDemo;
using generaciontest::Imp;

// Records what the later phases were handed; can spoil the batch.
class FasesPrueba : public generation::FasesGeneracion {
public:
    int numeroViejo = 0;          // the next n closes take a number already stored
    QString sentenciaFinal;       // appended as the batch's last statement
    QStringList recibos, despues;
    // Called once the close has taken its number: another station's voucher
    // of that number is simulated by moving the number back to one stored.
    bool ComprobanteExistente(GeneracionComprobante& g, const QString&, const QString&) override
    {
        if (numeroViejo > 0) {
            --numeroViejo;
            g.mNumero = QStringLiteral("00000001");
        }
        return true;
    }
    bool AgregaAsientoVentas(GeneracionComprobante&, QStringList& s, const QString&, const QString&) override
    {
        if (!sentenciaFinal.isEmpty())
            GeneracionComprobante::Agrega(s, sentenciaFinal);
        return true;
    }
    bool AgregaRecibo(GeneracionComprobante&, QStringList& s, const QString& tc, const QString& id,
                      QStringList& reservados) override
    {
        recibos << tc + QLatin1Char('|') + id;
        reservados << QStringLiteral("4509123412341234");
        if (!sentenciaFinal.isEmpty())
            GeneracionComprobante::Agrega(s, sentenciaFinal);
        return true;
    }
    void DespuesDelCommit(GeneracionComprobante&, const QString& tc, const QString& id) override
    {
        despues << tc + QLatin1Char('|') + id;
    }
};

class GeneracionTest : public numeraciontest::BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        startup::ctx().gUNegocio = QStringLiteral("   1");
        startup::ctx().gCondIvaEmpresa = 1;
        gen = std::make_unique<GeneracionComprobante>(cuenta.Nueva());
        fases = std::make_shared<FasesPrueba>();
        gen->EstableceFases(fases);
        cuenta.Llena(*gen);
    }
    void TearDown() override
    {
        gen.reset();
        BaseDemo::TearDown();
    }

    // The rows of a query, one text per row: columns joined by "|", texts
    // trimmed, numbers in their shortest form, dates as "yyyy-MM-dd hh:mm".
    QStringList Filas(const QString& sql) { return generaciontest::Filas(sql); }
    void Espera(const QString& sql, const QStringList& esperado)
    {
        const QStringList f = Filas(sql);
        EXPECT_EQ(f.join('\n').toStdString(), esperado.join('\n').toStdString()) << sql.toStdString();
    }

    // A refused close left nothing: no open transaction, no ticket, the
    // receipt book untouched.
    void CierreSinGrabar()
    {
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
        Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"0"});
    }

    CuentaDemo cuenta;
    std::unique_ptr<GeneracionComprobante> gen;
    std::shared_ptr<FasesPrueba> fases;
};

const QString kCabecera = QStringLiteral(
    "SELECT TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, CUENTA, NOMBRE, OBSERVACIONES, "
    "IDPROVINCIA, CONDICIONIVA, IDCOND_CPRA_VTA, CLASEPRECIO, IDMOTIVOCPRAVTA, IDVENDEDOR, TRANSPORTE, IDDEPOSITO, "
    "TCORIGEN, COMPROBANTEORIGEN, IMPORTEINSUMOS, IMPORTE, NETOGRAVADO, ALICIVA, IMPORTEIVA, MONEDA, COTIZACION, "
    "UNEGOCIO, USUARIO FROM V_MV_CPTE WHERE TC = '%1' ORDER BY IDCOMPROBANTE");
const QString kLineas = QStringLiteral(
    "SELECT TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA, CANTIDADAFACTURAR, "
    "COSTO, IMPORTE, IMPORTE_S_IVA, TOTAL, EXENTO, IDLISTA, ALICIVA, PRECIOOLD, SUSTITUTO_DE FROM V_MV_CPTEINSUMOS "
    "WHERE TC = '%1' ORDER BY ID");
const QString kHabitacion = QStringLiteral(
    "SELECT COMANDA, IDHABITACION, IDRESERVA, ESTADO, COBRADO, TOTAL, CUENTA, MOZO, OBSERVACIONES, IDCOMPROBANTE, "
    "TCG, IDCOMPROBANTEG FROM H_MV_HABITACION ORDER BY ID");

QStringList Lineas(const QString& tc, const QString& id, const QString& segunda = QStringLiteral("Vino d'Oro"))
{
    return {tc + "|" + id + "|HAB_2|Alojamiento habitacion doble|NOC|1|0|0|0|56000|46280.9917|56000|0|1|21|56000|"
                            "2026-12-12 14:30:00",
            tc + "|" + id + "|BAR001|" + segunda + "|UN|2|2|2|600|2500|2066.1157|5000|1|1|21|2500|2026-12-12 16:05:00"};
}

QString Cabecera(const QString& tc, const QString& id)
{
    return tc + "|" + id + "|" + id.left(4) + "|" + id.mid(4, 8) + "|" + id.right(1)
        + "|2026-12-12 00:00|2026-12-12 14:30|112010001|Gonzalo O'Brien|Pide 'late checkout'|1|3|1|1|1|1|5|1|PE|"
          "999900000001X|50413.2231|61000|50413.2231|21|10586.7769|1|1|1|ADMIN";
}

// A room account saved after an edit, closed into a ticket and charged: every
// row each step leaves, against the expected rows.
TEST_P(GeneracionTest, GuardaCierraYCobraLaCuentaDeLaHabitacion)
{
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(gen->Grabado);
    EXPECT_TRUE(gen->CuadroDesactualizado);
    // The room row keeps its state and gets the new total.
    Espera(kHabitacion, {"1|5|1|A|0|61000|112010001|1|NULL|999900000001X|NULL|NULL"});
    Espera(kCabecera.arg("PE"), {Cabecera("PE", "999900000001X")});
    Espera(kLineas.arg("PE"), Lineas("PE", "999900000001X"));

    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(gen->Grabado);
    const QString id = QStringLiteral("000100000001B");
    Espera(kHabitacion, {"1|5|1|C|0|61000|112010001|1|Pide 'late checkout'|999900000001X|TK|" + id});
    EXPECT_FALSE(gen->Cuenta.Campo("FHCIERRE").isEmpty());
    EXPECT_NE(Valor("SELECT FHCIERRE FROM H_MV_HABITACION"), QStringLiteral("<null>"));
    Espera(kCabecera.arg("TK"), {Cabecera("TK", id)});
    Espera(kLineas.arg("TK"), Lineas("TK", id));
    Espera(kCabecera.arg("PE"), {Cabecera("PE", "999900000001X")});
    Espera(kLineas.arg("PE"), Lineas("PE", "999900000001X"));
    // The check-out went with it, and the receipt book moved on.
    Espera("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = 1", {"1"});
    Espera("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", {"OPLI"});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"2"});
    EXPECT_EQ(fases->despues, (QStringList{"PE|999900000001X", "TK|" + id}));
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);

    gen->Ejecuta(QStringLiteral("COBRAR"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    // The charge deletes the room row, rewrites the pending voucher and hands
    // the receipt its type.
    Espera(kHabitacion, {});
    Espera(kLineas.arg("PE"), Lineas("PE", "999900000001X"));
    EXPECT_EQ(fases->recibos, QStringList{"CBCT|999900000001X"});
    EXPECT_EQ(gen->Cuenta.mTCG.toStdString(), "TK");
    EXPECT_EQ(gen->Cuenta.mIdComprobanteG, id);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 1);
}

// An account loaded before the cash closing of its date: its close is
// refused once the date is closed, and no voucher or number is stored.
TEST_P(GeneracionTest, UnaFechaCerradaNoTomaElCierre)
{
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Ejecuta("DELETE FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'");
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2026-12-12 00:00:00', 1, 'admin', "
            "'2026-12-12 23:10:00')");
    op.Responde(ui::vbOK, QStringLiteral("La fecha operativa 12/12/2026 se encuentra cerrada!!!"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    CierreSinGrabar();
    Espera("SELECT ESTADO, TCG FROM H_MV_HABITACION", {"A|NULL"});

    // Reopened, the same account closes.
    Ejecuta("UPDATE V_MV_COMANDACAB SET CERRADA = 0 WHERE FECHA = '2026-12-12 00:00:00'");
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 1);
}

// The customer or the deposit cannot be read: the save fails as a read that
// failed, never as a customer that does not exist or a deposit to create,
// and nothing is stored.
TEST_P(GeneracionTest, ClienteODepositoIlegibleNoGraba)
{
    struct Caso {
        const char* tabla;  // the table or view whose read fails
        bool vista;
        const char* aviso;
    };
    const Caso casos[] = {{"VT_CLIENTES", true, "No se pudo leer el cliente"},
                          {"V_TA_DEPOSITO", false, "No se pudo leer el depósito"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        gen.reset();
        Reinicia();
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString clase = c.vista ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        if (GetParam() == "sqlite") {
            Ejecuta("DROP " + clase + " " + tabla);
        } else {
            const QString error = testsupport::NativeExec(
                texto, "ALTER " + clase + " " + tabla.toLower() + " RENAME TO " + tabla.toLower() + "_fuera");
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// The session ends at a save's own COMMIT and the server is away for a
// moment, while another station may save the same account. When the server
// had committed, the save is stored and the tab takes the stored version as
// its own, so that its next save goes through (or finds the other station's
// change); when it had not, the operator hears once that nothing was stored,
// even though the other station's save took the version this one bumped.
TEST_P(GeneracionTest, GuardadoConConexionPerdidaEnElCommit)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const QString usuarioServidor = uid.match(texto).captured(1).trimmed();
    // The station reaches its server through a relay that cuts the
    // connection at the save's COMMIT.
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    const struct {
        const char* nombre;
        bool confirmado;  // the COMMIT reaches the server, its answer never the station
        bool otra;        // another station saves the account meanwhile
    } casos[] = {{"confirmado", true, false},
                 {"sin confirmar", false, false},
                 {"confirmado, otra estacion guarda", true, true},
                 {"sin confirmar, otra estacion guarda", false, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        gen.reset();
        Reinicia();
        gDB().OpenServerADODB(false, 3, generaciontest::PorElRelevo(texto, relevo.Puerto()), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        gDB().gUsuario = usuarioServidor;
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        ASSERT_TRUE(gen->Grabado);
        const QString version = Valor("SELECT VERSION FROM H_MV_HABITACION");
        auto& cn = gDB().gCnn;
        testsupport::OperadorConSuceso mientras(
            op, QStringLiteral("El servidor de la base de datos no responde"),
            [&] {
                if (caso.otra) {
                    EXPECT_EQ(testsupport::NativeExec(texto, "UPDATE H_MV_HABITACION SET VERSION = VERSION + 1"),
                              QString());
                }
                relevo.Vuelve();
            },
            true);
        ui::OperadorInstalado instalado(mientras);
        relevo.CortaEnElCommit(caso.confirmado, true);
        gen->Cuenta.SetCampo(QStringLiteral("OBSERVACIONES"), QStringLiteral("otra nota"));
        if (!caso.confirmado)
            op.Responde(ui::vbOK, QStringLiteral("Se perdió la conexión"));
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(gen->Grabado, caso.confirmado);
        EXPECT_EQ(gen->ErrorGrabacion, !caso.confirmado);
        EXPECT_EQ(cn.TransactionLevel(), 0);
        const QString ahora = Valor("SELECT VERSION FROM H_MV_HABITACION");
        EXPECT_EQ(ahora.toLongLong(), version.toLongLong() + (caso.confirmado ? 1 : 0) + (caso.otra ? 1 : 0));
        // The next save of the same tab is this station's own, not another's:
        // it goes through, or it finds the other station's save.
        if (caso.otra)
            op.Responde(ui::vbOK, QStringLiteral("Otra terminal modificó la cuenta"));
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        EXPECT_EQ(gen->Grabado, !caso.otra);
        EXPECT_EQ(gen->CuentaDesactualizada, caso.otra);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // The station goes back to the server itself before the relay ends.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// A close writes the stock rows of its lines in its own batch; a line the
// stock writer refuses (a lot longer than its column) stops the close, and
// neither the voucher nor any stock row is stored.
TEST_P(GeneracionTest, CierreEscribeElStockOYNoGraba)
{
    const QString kStock = QStringLiteral(
        "SELECT TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, NROLOTE, CANTIDAD, IDMOTIVOSTOCK, FECHA "
        "FROM V_MV_STOCK ORDER BY SECUENCIA");
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxPideLote, QStringLiteral("-1"));
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxNroLote, QStringLiteral("|") + QString(30, QLatin1Char('L')));
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxNroSerie, QStringLiteral("|2"));
    op.Responde(ui::vbOK, QStringLiteral("supera los 25 caracteres"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    CierreSinGrabar();
    Espera(kStock, {});

    // Lines without lots: column 21 holds their entry time, not a lot.
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxPideLote, QStringLiteral("0"));
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxNroLote, QStringLiteral("2026-12-12 16:05:00"));
    cuenta.grilla.SetTextMatrix(2, vouchers::ColArt::AuxNroSerie, QString());
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    const QString id = QStringLiteral("000100000001B");
    Espera(kStock, {"TK|" + id + "|1|1|HAB_2|NULL|-1|1|2026-12-12 00:00",
                    "TK|" + id + "|2|1|BAR001|NULL|-2|1|2026-12-12 00:00"});
}

// The balances follow what the close writes: a line of two bottles split
// over the wine's two lots, and a bottle returned into the lot it came
// from (a line of -1 at no price), each lot's balance and the wine's.
TEST_P(GeneracionTest, CierreConLotesMueveLosSaldos)
{
    const QStringList apertura = generaciontest::SaldosFueraDeSusMovimientos();
    EXPECT_TRUE(apertura.contains(QStringLiteral("U|BAR007|UN|1|9"))) << apertura.join('\n').toStdString();
    const QString k255(QChar(0x00FF));
    const auto lotes = [&](int fila, const QString& cantidad, const QString& picks, const QString& cantidades) {
        auto& g = cuenta.grilla;
        g.SetTextMatrix(fila, vouchers::ColArt::Codigo, QStringLiteral("BAR007"));
        g.SetTextMatrix(fila, vouchers::ColArt::Descripcion, QStringLiteral("Vino tinto malbec botella"));
        g.SetTextMatrix(fila, vouchers::ColArt::UD, QStringLiteral("UN"));
        g.SetTextMatrix(fila, vouchers::ColArt::UnidadBase, QStringLiteral("UN"));
        g.SetTextMatrix(fila, vouchers::ColArt::AuxCoeficiente, QStringLiteral("1"));
        g.SetTextMatrix(fila, vouchers::ColArt::Cantidad, cantidad);
        g.SetTextMatrix(fila, vouchers::ColArt::AuxPideLote, QStringLiteral("-1"));
        g.SetTextMatrix(fila, vouchers::ColArt::AuxNroLote, picks);
        g.SetTextMatrix(fila, vouchers::ColArt::AuxNroSerie, cantidades);
    };
    lotes(2, "2", "|L2025-11" + k255 + "|L2026-01" + k255 + "|", "|1|1|");
    lotes(3, "-1", "|L2025-11" + k255 + "|", "|-1|");
    for (int c : {vouchers::ColArt::Importe, vouchers::ColArt::Total})
        cuenta.grilla.SetTextMatrix(3, c, QStringLiteral("0"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE IDARTICULO = 'BAR007' ORDER BY SECUENCIA",
           {"L2025-11|-1", "L2026-01|-1", "L2025-11|1"});
    Espera("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' "
           "ORDER BY NROLOTE",
           {"L2025-11|3", "L2026-01|5"});
    Espera("SELECT EQUIVALENCIA, STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO IN ('BAR007', 'BAR001', 'HAB_2') "
           "AND IDDEPOSITO = '   1' ORDER BY IDARTICULO",
           {"UN|8", "NOC|-1"});  // the wine: the demo's 9 bottles in the deposit, one sold
    // Every other balance is its movements, besides the demo's opening stock.
    EXPECT_EQ(generaciontest::SaldosFueraDeSusMovimientos(), apertura);
}

// A new account: it gets the next internal number, its room row and pending
// voucher; the "Sin detallar venta" text replaces descriptions only on the
// issued voucher.
TEST_P(GeneracionTest, CuentaNuevaYVentaSinDetalle)
{
    gen->Cuenta.SetCampo("COMANDA", "0");
    gen->Cuenta.SetCampo("Mesa", "6");
    gen->Cuenta.SetCampo("IdReserva", "2");
    gen->Cuenta.SetCampo("FhAlta", "");
    gen->Cuenta.SinDetallarVenta = true;
    gen->Cuenta.TextoSinDetalle = QStringLiteral("Consumiciones");
    gen->Ejecuta(QStringLiteral("GRABAR"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(gen->Cuenta.Campo("COMANDA").toStdString(), "2");
    EXPECT_FALSE(gen->Cuenta.Campo("FhAlta").isEmpty());
    Espera("SELECT COMANDA, IDHABITACION, IDRESERVA, ESTADO, IDCOMPROBANTE FROM H_MV_HABITACION WHERE IDRESERVA = 2",
           {"2|6|2|A|999900000002X"});
    Espera(kLineas.arg("PE' AND IDCOMPROBANTE = '999900000002X"), Lineas("PE", "999900000002X"));

    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT DESCRIPCION FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' ORDER BY ID", {"Consumiciones", "Consumiciones"});
    Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 2", {"C|TK|000100000001B"});
    // An account number is handed out once, even when nobody saved it.
    const qint64 a = gen->ReservaComanda(), b = gen->ReservaComanda();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
}

// A batch whose last statement fails leaves no row behind, moves no number,
// and is not committed by the next save; its error row hides card and
// document numbers.
TEST_P(GeneracionTest, UnLoteQueFallaAlFinalNoDejaNada)
{
    const long errores = Cuenta("AUX_ERR");
    const QStringList apertura = generaciontest::SaldosFueraDeSusMovimientos();
    fases->sentenciaFinal = QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (A) VALUES (1)");
    op.Responde(ui::vbOK, QString());
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(generaciontest::SaldosFueraDeSusMovimientos(), apertura);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_FALSE(gen->NumeroDuplicado);
    EXPECT_FALSE(gen->CuadroDesactualizado);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo.toStdString(), "Aviso al operador");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    Espera(kHabitacion, {"1|5|1|A|0|61000|112010001|1|NULL|999900000001X|NULL|NULL"});
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    // Nor the ticket's lines and stock rows, which may go in ahead of its
    // number.
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS WHERE TC = 'TK'"), 0);
    EXPECT_EQ(Cuenta("V_MV_STOCK"), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS WHERE TC = 'PE'"), 2);
    Espera("SELECT DESCRIPCION FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' ORDER BY ID",
           {"Alojamiento habitacion doble", "Cafe"});
    Espera("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = 1", {"0"});
    Espera("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", {"OC"});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"0"});
    ASSERT_EQ(Cuenta("AUX_ERR"), errores + 1);
    const QString sql = Valor("SELECT SQL FROM AUX_ERR ORDER BY Id DESC");
    EXPECT_TRUE(sql.contains("TABLA_QUE_NO_EXISTE"));
    EXPECT_FALSE(sql.contains("20111222"));

    // The next save commits only itself.
    fases->sentenciaFinal.clear();
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"0"});

    // A charge's receipt that fails keeps its card number out of the error row.
    fases->sentenciaFinal = QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (A) VALUES ('4509123412341234')");
    op.Responde(ui::vbOK, QString());
    gen->Ejecuta(QStringLiteral("COBRAR"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    const QString sql2 = Valor("SELECT SQL FROM AUX_ERR ORDER BY Id DESC");
    EXPECT_TRUE(sql2.contains("TABLA_QUE_NO_EXISTE"));
    EXPECT_FALSE(sql2.contains("4509123412341234"));
    EXPECT_EQ(Cuenta("H_MV_HABITACION"), 1);
}

// A failure among the statements a close sends ahead of its number (the room
// row and the pending voucher written again) is a failed save like any other:
// nothing stored, one message, the batch in the error log, no number used.
TEST_P(GeneracionTest, FallaAntesDelNumeroNoDejaNada)
{
    const long errores = Cuenta("AUX_ERR");
    const QString error = GetParam() == "sqlite"
        ? testsupport::NativeExec(texto, "CREATE TRIGGER bloquea_pe BEFORE INSERT ON V_MV_CPTEINSUMOS "
                                         "WHEN rtrim(NEW.TC) = 'PE' BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
        : testsupport::NativeExec(texto, "CREATE FUNCTION bloquea_pe() RETURNS trigger AS $$ BEGIN "
                                         "IF rtrim(NEW.tc) = 'PE' THEN RAISE EXCEPTION 'bloqueado'; END IF; "
                                         "RETURN NEW; END $$ LANGUAGE plpgsql; "
                                         "CREATE TRIGGER bloquea_pe BEFORE INSERT ON v_mv_cpteinsumos "
                                         "FOR EACH ROW EXECUTE FUNCTION bloquea_pe()");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    op.Responde(ui::vbOK, QString());
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_FALSE(gen->NumeroDuplicado);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Preguntas()[0].texto.contains("bloqueado")) << op.Preguntas()[0].texto.toStdString();
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    Espera(kHabitacion, {"1|5|1|A|0|61000|112010001|1|NULL|999900000001X|NULL|NULL"});
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS WHERE TC = 'PE'"), 2);
    Espera("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = 1", {"0"});
    Espera("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'", {"OC"});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"0"});
    ASSERT_EQ(Cuenta("AUX_ERR"), errores + 1);
    const QString sql = Valor("SELECT SQL FROM AUX_ERR ORDER BY Id DESC");
    // It failed before the ticket's number was taken: no statement of the
    // copy carries it.
    EXPECT_TRUE(sql.contains("V_MV_CPTEINSUMOS"));
    EXPECT_FALSE(sql.contains("000100000001"));
}

// An account number follows its series' count or the highest pending
// voucher, whichever is ahead, and the series' count is left at it; the
// series' first number creates its row. Inside a caller's transaction the
// number goes with that transaction.
TEST_P(GeneracionTest, ReservaComandaSigueAlMayor)
{
    struct Caso {
        const char* nombre;
        int usos;                 // the series' count; -1: no row yet
        const char* pendiente;    // other pending vouchers (comma-separated), or null
        bool enTransaccion;       // inside a caller's transaction, rolled back after
        qint64 esperado;
    };
    const Caso casos[] = {
        {"sin fila", -1, nullptr, false, 2},
        {"cuenta adelante", 6, nullptr, false, 7},
        {"pendiente adelante", 0, "999900000009X", false, 10},
        {"sin fila, pendiente adelante", -1, "999900000012X", false, 13},
        {"varios pendientes", 0, "999900000011Z,999900000012A,000100000099X", false, 13},
        {"transaccion del llamador", 3, nullptr, true, 4},
    };
    bool primero = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!primero) {
            gen.reset();
            Reinicia();
            gen = std::make_unique<GeneracionComprobante>(cuenta.Nueva());
            cuenta.Llena(*gen);
        }
        primero = false;
        if (caso.usos >= 0)
            Ejecuta(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('COMANDA-HABITACION', %1)")
                        .arg(caso.usos));
        if (caso.pendiente)
            for (const QString& p : QString::fromLatin1(caso.pendiente).split(u','))
                Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('PE', '%1', 0)")
                            .arg(p));
        auto& cn = gDB().gCnn;
        if (caso.enTransaccion) {
            ASSERT_TRUE(cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        }
        EXPECT_EQ(gen->ReservaComanda(), caso.esperado);
        if (caso.enTransaccion) {
            EXPECT_EQ(cn.TransactionLevel(), 1);
            Espera("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'",
                   {QString::number(caso.esperado)});
            ASSERT_TRUE(cn.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
            Espera("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'",
                   {QString::number(caso.usos)});
            continue;
        }
        EXPECT_EQ(cn.TransactionLevel(), 0);
        Espera("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'",
               {QString::number(caso.esperado)});
        // The next number follows it.
        EXPECT_EQ(gen->ReservaComanda(), caso.esperado + 1);
    }
}

// The session ends while a new account takes its number: at its lock, or
// with the message that takes it and commits on its way. The operator hears once
// that the connection was lost, no account is stored, and the next save on
// the restored connection takes the number that nobody got.
TEST_P(GeneracionTest, ReservaComandaConConexionPerdida)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const QString usuarioServidor = uid.match(texto).captured(1).trimmed();
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    for (const bool enElBloqueo : {true, false}) {
        SCOPED_TRACE(enElBloqueo ? "en el bloqueo" : "en el COMMIT");
        gen.reset();
        Reinicia();
        gen = std::make_unique<GeneracionComprobante>(cuenta.Nueva());
        gen->EstableceFases(fases);
        cuenta.Llena(*gen);
        gDB().OpenServerADODB(false, 3, generaciontest::PorElRelevo(texto, relevo.Puerto()), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        gDB().gUsuario = usuarioServidor;
        Ejecuta(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('COMANDA-HABITACION', 1)"));
        if (enElBloqueo) {
            // The series' lock ends the session that takes it.
            ASSERT_EQ(testsupport::NativeExec(texto, "CREATE FUNCTION corta_sesion() RETURNS trigger AS $$ BEGIN "
                                                     "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; "
                                                     "END $$ LANGUAGE plpgsql; "
                                                     "CREATE TRIGGER corta_sesion BEFORE UPDATE ON "
                                                     "aux_bloqueos_numeracion FOR EACH ROW EXECUTE FUNCTION "
                                                     "corta_sesion()"),
                      QString());
        } else {
            relevo.CortaEnElCommit(false);
        }
        gen->Cuenta.SetCampo("COMANDA", "0");
        gen->Cuenta.SetCampo("Mesa", "6");
        gen->Cuenta.SetCampo("IdReserva", "2");
        op.Responde(ui::vbOK, QStringLiteral("Se perdió la conexión"));
        gen->Ejecuta(QStringLiteral("GRABAR"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        if (!enElBloqueo) {
            EXPECT_TRUE(relevo.Cortada());
        }
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(Cuenta("H_MV_HABITACION WHERE IDRESERVA = 2"), 0);
        Espera("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'", {"1"});
        EXPECT_EQ(op.Pendientes(), 0);
        if (enElBloqueo) {
            ASSERT_EQ(testsupport::NativeExec(texto, "DROP TRIGGER corta_sesion ON aux_bloqueos_numeracion"), QString());
        }
        gen->Cuenta.SetCampo("COMANDA", "0");
        gen->Ejecuta(QStringLiteral("GRABAR"));
        ASSERT_FALSE(gen->ErrorGrabacion);
        Espera("SELECT COMANDA, IDCOMPROBANTE FROM H_MV_HABITACION WHERE IDRESERVA = 2", {"2|999900000002X"});
        Espera("SELECT USOS FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'COMANDA-HABITACION'", {"2"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // The station goes back to the server itself before the relay ends.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// A save lost at its COMMIT while the server restarts twice: the check
// finds it not stored on the session between the two restarts, and the
// server is away again when the save opens a fresh session before telling
// the operator. The operator hears once that nothing was stored; the
// connection is opened again before the next statement, so the next save
// and every read go through instead of finding the connection closed.
TEST_P(GeneracionTest, GrabacionPerdidaEntreDosReiniciosNoDejaLaConexionCerrada)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    gen.reset();
    Reinicia();
    gDB().OpenServerADODB(false, 3, generaciontest::PorElRelevo(texto, relevo.Puerto()), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    gDB().gUsuario = testsupport::UsuarioServidorPg(texto);
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_TRUE(gen->Grabado);
    const QString version = Valor("SELECT VERSION FROM H_MV_HABITACION");
    relevo.CortaEnElCommit(false);
    // The server goes away again right after the check read the mark.
    relevo.CaeTrasVer("AUX_MARCAS_GRABACION WHERE");
    testsupport::OperadorConSuceso vuelve(op, QString::fromUtf8("no se grabó nada"), [&] { relevo.Vuelve(); });
    ui::OperadorInstalado instalado(vuelve);
    op.Responde(ui::vbOK, QStringLiteral("Se perdió la conexión"));
    gen->Cuenta.SetCampo(QStringLiteral("OBSERVACIONES"), QStringLiteral("otra nota"));
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    EXPECT_TRUE(relevo.Cortada());
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->Grabado);
    EXPECT_EQ(op.Pendientes(), 0);
    // The next statement, outside any save, finds the connection open
    // again; so does the next save.
    EXPECT_EQ(Valor("SELECT VERSION FROM H_MV_HABITACION"), version);
    gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
    EXPECT_TRUE(gen->Grabado);
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(Valor("SELECT VERSION FROM H_MV_HABITACION").toLongLong(), version.toLongLong() + 1);
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// A save whose COMMIT's answer is lost as the server goes away, and the
// operator stops waiting before it is back: the check cannot tell whether
// the account was stored, and says so once. Whatever it found, the
// transaction that died with the session is over and the connection opens
// again at the next statement: once the server is back, the next read and
// the next writes go through without another message, on an engine that
// keeps session locks (the station's own lock is held again) and on one
// without them. A server still away at that statement is said once, with
// the choice to try again or to end the program.
TEST_P(GeneracionTest, GrabacionSinComprobarDejaLaConexionParaLaSiguienteSentencia)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(generaciontest::PuertoDelServidor(texto));
    const struct {
        const char* nombre;
        bool bloqueos;  // the engine keeps session locks
        bool entrega;   // the COMMIT reaches the server, its answer never the station
        bool ausente;   // the server is still away at the next statement
    } casos[] = {{"con bloqueos de sesion, grabada", true, true, false},
                 {"sin bloqueos de sesion, no grabada, servidor ausente", false, false, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        gen.reset();
        Reinicia();
        ui::OperadorGuionado guion;
        ui::OperadorInstalado instalado(guion);
        gDB().OpenServerADODB(false, 3, generaciontest::PorElRelevo(texto, relevo.Puerto()), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        gDB().gUsuario = testsupport::UsuarioServidorPg(texto);
        auto& cn = gDB().gCnn;
        const QString clave = QStringLiteral("estacion-de-prueba");
        if (caso.bloqueos)
            ASSERT_TRUE(adodb::TomaBloqueoDeSesion(cn, clave));
        else
            adodb::SinBloqueosDeSesion(cn);
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        ASSERT_TRUE(gen->Grabado);
        const QString version = Valor("SELECT VERSION FROM H_MV_HABITACION");

        // The server is away from the cut on; the operator stops waiting.
        relevo.CortaEnElCommit(caso.entrega, true);
        guion.CancelaCartelTras(1);
        guion.Responde(ui::vbOK, QString::fromUtf8("no se pudo comprobar si se grabó la cuenta"));
        gen->Cuenta.SetCampo(QStringLiteral("OBSERVACIONES"), QStringLiteral("otra nota"));
        gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(cn.TransactionLevel(), 0);

        // The server is back (or comes back while the operator is asked):
        // the next statement opens the connection again and runs, and the
        // station holds its lock again.
        testsupport::OperadorConSuceso alPreguntar(guion, QStringLiteral("Elija SI para reintentar conectarse"),
                                                   [&] { relevo.Vuelve(); });
        ui::OperadorInstalado instalado2(alPreguntar);
        if (caso.ausente)
            guion.Responde(ui::vbYes, QStringLiteral("Se perdio la conexion con la base de datos"));
        else
            relevo.Vuelve();
        const long long guardada = version.toLongLong() + (caso.entrega ? 1 : 0);
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT VERSION FROM H_MV_HABITACION"), rs);
        ASSERT_EQ(rs.State(), adodb::adStateOpen);
        EXPECT_EQ(rs.Value(0L).toLongLong(), guardada);
        EXPECT_FALSE(adodb::ConnectionLost(cn));
        if (caso.bloqueos) {
            adodb::Connection otra;
            ASSERT_TRUE(otra.Open(texto).ok());
            EXPECT_EQ(adodb::BloqueoDeSesionRetenido(otra, clave), adodb::Retencion::Retenido);
            EXPECT_FALSE(adodb::TomaBloqueoDeSesion(otra, clave));
        }
        // So do the next write and the next protected save.
        cn.errors().Clear();
        gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE H_MV_HABITACION SET OBSERVACIONES = 'revisada'"));
        EXPECT_EQ(cn.errors().Count(), 0);
        {
            database::LoteProtegido lote(gDB());
            EXPECT_TRUE(cn.Execute(QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1")).ok());
        }
        EXPECT_EQ(Valor("SELECT VERSION FROM H_MV_HABITACION").toLongLong(), guardada + 1);
        EXPECT_EQ(Valor("SELECT OBSERVACIONES FROM H_MV_HABITACION").trimmed(), "revisada");
        EXPECT_EQ(guion.Preguntas().size(), caso.ausente ? 2 : 1);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_TRUE(guion.Inesperadas().isEmpty()) << guion.Inesperadas().join('\n').toStdString();
    }
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// A numbering lock that fails (the voucher's series, the account number's)
// fails its step: the close stores nothing, and no account
// number is handed out without its lock.
TEST_P(GeneracionTest, BloqueoDeNumeracionFallidoNoDejaNada)
{
    const char* const series[] = {"CPTE|%", "COMANDA-HABITACION"};
    for (const char* serie : series) {
        SCOPED_TRACE(serie);
        gen.reset();
        Reinicia();
        // Every series has its row, so that its lock is an UPDATE; the
        // one of this case fails.
        for (const char* clave : {"CPTE|TK", "CPTE|CBCT", "ASIENTO|2026|12|VE", "ASIENTO|2026|12|    ", "COMANDA-HABITACION"})
            Ejecuta(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('%1', 0)").arg(clave));
        const QString patron = QString::fromLatin1(serie);
        const QString error = testsupport::FallaAlActualizar(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION", "CLAVE", patron);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        if (patron.startsWith("COMANDA")) {
            EXPECT_EQ(gen->ReservaComanda(), 0);
            EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
            continue;
        }
        for (int i = 0; i < 4; ++i)
            op.Responde(ui::vbOK, QString());
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 0);
        EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'TK'"), 0);
        Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"0"});
    }
}

// The voucher's number was taken by another station: the operator is told
// who, and the close numbers again (up to five times) or stops.
TEST_P(GeneracionTest, NumeroDuplicadoPreguntaYReintenta)
{
    struct Caso {
        const char* nombre;
        int tomados;       // closes that meet the taken number
        QList<int> respuestas;
        bool error;
        const char* id;    // the voucher stored by this station, or ""
    };
    const Caso casos[] = {
        {"renumera", 1, {ui::vbYes}, false, "000100000002B"},
        {"rechaza", 1, {ui::vbNo}, true, ""},
        {"cinco reintentos", 99, {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes}, true, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (&caso != &casos[0]) {
            TearDown();
            SetUp();
        }
        // Another station stored ticket 0001-00000001-A.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('TK', '000100000001B', 0)");
        Ejecuta("INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, USUARIO, PC) "
                "VALUES ('TK', '000100000001B', 0, 'A', 'ANA', 'CAJA2')");
        fases->numeroViejo = caso.tomados;
        for (int r : caso.respuestas)
            op.Responde(r, QStringLiteral("La Terminal: CAJA2, Usuario (ANA) Actualizó el comprobante: (000100000001B)"));
        if (caso.tomados > 5)
            op.Responde(ui::vbOK, QStringLiteral("Se ha detectado la numeracion duplicada!"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(gen->ErrorGrabacion, caso.error);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        const QString id = QString::fromLatin1(caso.id);
        Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
               id.isEmpty() ? QStringList{"000100000001B"} : QStringList{"000100000001B", id});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'TK'", {id.isEmpty() ? "0" : "2"});
        Espera("SELECT ESTADO FROM H_MV_HABITACION", {id.isEmpty() ? "A" : "C"});
    }
}

// A duplicate key that is not the voucher's own number is an ordinary error:
// no renumbering is offered.
TEST_P(GeneracionTest, OtroDuplicadoNoRenumera)
{
    // Other tickets on file are not the voucher's own number either.
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('TK', '000100000007B', 0)");
    Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('OCUPADA', 1)");
    fases->sentenciaFinal = QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('OCUPADA', 2)");
    op.Responde(ui::vbOK, QStringLiteral("2627"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_FALSE(gen->NumeroDuplicado);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 1);
}

// A ticket of another number on file, even a higher one, leaves the close on
// the number its book gives.
TEST_P(GeneracionTest, OtroTicketNoMueveElNumero)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('TK', '000100000009B', 0)");
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {"000100000001B", "000100000009B"});
}

// A plain save only proposes the voucher's number: one that another
// station's entry already holds is passed over without a question (where
// the close takes its own number on the server, the proposal is the receipt
// book's as it stands); the close takes the next free number.
TEST_P(GeneracionTest, GuardarNoPreguntaPorUnNumeroTomado)
{
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES ('TK', '0001', "
            "'00000001', 'B', '112010001', 'D', 1)");
    gen->Ejecuta(QStringLiteral("GRABAR"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().first().texto.toStdString();
    EXPECT_EQ(gen->mNumero, adodb::NumerosEnElServidor(gDB().gCnn) ? "00000001" : "00000002");

    op.Responde(ui::vbYes, QStringLiteral("ya se encuentra registrado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK'", {"000100000002B"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A proposed number whose voucher is on file without an entry moves on past
// the branch's highest voucher: the entries of the number it moves to are
// read then, never taken from the first number's (where the close takes its
// own number on the server, the save proposes the book's as it stands).
TEST_P(GeneracionTest, GuardarLeeLosAsientosDelNumeroAlQueSalta)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('TK', '000100000001B', 0)");
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES ('TK', '0001', "
            "'00000002', 'B', '112010001', 'D', 1)");
    gen->Ejecuta(QStringLiteral("GRABAR"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().first().texto.toStdString();
    EXPECT_EQ(gen->mNumero, adodb::NumerosEnElServidor(gDB().gCnn) ? "00000001" : "00000003");
}

// Refusals before anything is written, by the account's own data.
TEST_P(GeneracionTest, ValidacionRechazaSinEscribir)
{
    struct Caso {
        const char* campo;
        const char* valor;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"CUENTA", "  ", "Debe informar el codigo del cliente"},
        {"CUENTA", "999' OR '1'='1", "El codigo del cliente informado es inexistente"},
        {"IdDeposito", "", "Debe configurar el Deposito por Omision"},
        {"IdDeposito", "77", "Debe dar de Alta el Deposito 77 Desde Tablas"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        cuenta.Llena(*gen);
        gen->Cuenta.SetCampo(caso.campo, caso.valor);
        op.Responde(ui::vbOK, QString::fromUtf8(caso.mensaje));
        gen->Ejecuta(QStringLiteral("GRABAR"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->CuadroDesactualizado);
    }
    PoneCfg(QStringLiteral("MOTIVOSTOCKDEFAULT"), " ");
    cuenta.Llena(*gen);
    op.Responde(ui::vbOK, QStringLiteral("Debe configurar el Motivo de Stock por Omision"));
    gen->Ejecuta(QStringLiteral("GRABAR"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    Espera("SELECT DESCRIPCION FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' ORDER BY ID",
           {"Alojamiento habitacion doble", "Cafe"});
}

// The condition of sale: who is asked, and what each answer leaves.
TEST_P(GeneracionTest, CondicionDeVenta)
{
    QStringList menus;
    QString respuesta;
    gen->MenuOpciones = [&](const QString& titulo, const QStringList& opciones) {
        menus << titulo + QLatin1Char(':') + opciones.join(QLatin1Char(','));
        return respuesta;
    };
    struct Caso {
        const char* tipo;
        const char* cliente;
        const char* respuesta;
        bool pregunta;
        bool ctaCte;
        const char* condicion;
    };
    const Caso casos[] = {
        {"TK", "112010002", "C O N T A D O ", false, false, ""},
        {"FC", "112010001", "C O N T A D O ", false, false, ""},  // the final consumer
        {"FC", "112010002", "C U E N T A   C O R R I E N T E ", true, true, "   2"},
        {"FC", "112010002", "Cancelar", true, false, ""},  // no credit carried over
        {"TKFC", "112010002", "C O N T A D O ", true, false, "   1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + caso.respuesta);
        menus.clear();
        respuesta = QString::fromUtf8(caso.respuesta);
        gen->Cuenta.TipoComprobante = QString::fromLatin1(caso.tipo);
        gen->Cuenta.SetCampo("CUENTA", QString::fromLatin1(caso.cliente));
        gen->ConfirmaCondicionVenta();
        EXPECT_EQ(menus.size(), caso.pregunta ? 1 : 0);
        if (caso.pregunta) {
            EXPECT_EQ(menus.value(0).toStdString(),
                      "CONDICION DE VENTA:C O N T A D O ,C U E N T A   C O R R I E N T E ,Cancelar");
        }
        EXPECT_EQ(gen->mVentaCtaCte, caso.ctaCte);
        EXPECT_EQ(gen->mIdCondCpraVta.toStdString(), caso.condicion);
    }
}

// The totals check by its thresholds.
TEST_P(GeneracionTest, TotalesValidos)
{
    struct Caso {
        const char* nombre;
        double descuento;
        const char* importeDescuento, *neto, *total;
        const char* mensaje;  // "" when accepted
    };
    // Articles 1000 without VAT; VAT 21% on the net.
    const Caso casos[] = {
        {"sin descuento, totales errados", 0, "0", "5", "7", ""},
        {"descuento exacto", 10, "100", "900", "1089", ""},
        {"diferencia de 0.50", 10, "100.5", "899.5", "1088.5", ""},
        {"diferencia de 0.51", 10, "100.51", "899.49", "1088.49", "Error A1001 en Calculo de descuentos"},
        {"neto errado", 10, "100", "898", "1087", "Error A1002 en Calculo del Neto"},
        {"neto y total errados", 10, "100", "898", "5", "Error A1002 en Calculo del Neto"},
        {"total errado", 10, "100", "900", "1090", "Error A1003 en Calculo del TotalFinal"},
    };
    auto& t = *cuenta.totales;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        t.mServiciosSinIVA = t.mOtrosSinIVA = Importe();
        t.mRepuestosSinIVA = Importe(1000);
        t.mDescuento = caso.descuento;
        t.mImporteDescuento = Imp(caso.importeDescuento);
        t.mNetoGravado = Imp(caso.neto);
        t.mNetoNoGravado = Importe();
        t.mImporteIVA = Imp("189");
        t.mTotal = Imp(caso.total);
        const bool esperado = QString::fromLatin1(caso.mensaje).isEmpty();
        if (!esperado)
            op.Responde(ui::vbOK, QString::fromLatin1(caso.mensaje));
        EXPECT_EQ(gen->TotalesValidos(), esperado);
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

TEST_P(GeneracionTest, TipoDelRecibo)
{
    const std::pair<const char*, const char*> casos[] = {{"fp", "CBFP"}, {"FC", "CBCT"}, {"TK", "CBCT"}, {"", "CBCT"}};
    for (const auto& [tcg, esperado] : casos)
        EXPECT_EQ(gen->codificaTC(QString::fromLatin1(tcg)).toStdString(), esperado) << tcg;
    PoneCfg(QStringLiteral("NUM_CBCT"), " CB ");
    EXPECT_EQ(gen->codificaTC(QStringLiteral("TK")).toStdString(), "CB");
}

// Two stations closing accounts at once on the shared server: every account
// and every voucher gets its own number.
TEST_P(GeneracionTest, DosEstacionesCierranALaVez)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    constexpr int kVueltas = 6;
    struct Estacion {
        QStringList vouchers, comandas, errores;
    };
    auto trabaja = [&](int habitacion, Estacion& e) {
        DB_Dll db;
        if (!generaciontest::AbreEstacion(db, texto)) {
            e.errores << QStringLiteral("sin conexion");
            return;
        }
        for (int i = 0; i < kVueltas; ++i) {
            account::ModeloCuenta suya(cuenta.grilla);
            GeneracionComprobante g(suya, db);
            generaciontest::CuentaDeEstacion(g, *gen, habitacion, 1000 * habitacion + i);
            g.Ejecuta(QStringLiteral("GRABAR"));
            g.Ejecuta(QStringLiteral("CERRARMESA"));
            if (g.ErrorGrabacion)
                e.errores << QStringLiteral("error en la vuelta %1").arg(i);
            e.vouchers << g.mSucursal + g.mNumero + g.mLetra;
            e.comandas << g.Cuenta.Campo("COMANDA");
        }
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { trabaja(7, a); }, [&] { trabaja(8, b); });
    EXPECT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    EXPECT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();
    const QStringList vouchers = a.vouchers + b.vouchers, comandas = a.comandas + b.comandas;
    EXPECT_EQ(std::set<QString>(vouchers.begin(), vouchers.end()).size(), size_t(2 * kVueltas));
    EXPECT_EQ(std::set<QString>(comandas.begin(), comandas.end()).size(), size_t(2 * kVueltas));
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 2 * kVueltas);
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {QString::number(2 * kVueltas + 1)});
}

// Two stations close accounts of the same articles, one with its lines in
// the other's reverse order, at once, over and over: no close is refused
// (neither waits on the other crosswise for the balances), and the balances
// hold every sale. The order itself is then checked apart from chance: while
// another session holds the balance of the first article in the shared order
// (BAR001), a close whose lines come in another order (the room's night
// first) waits for it before it locks the night's balance.
TEST_P(GeneracionTest, DosEstacionesVendenLosMismosArticulosEnOrdenInverso)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    constexpr int kVueltas = 6;
    const auto saldo = [&](const char* articulo) {
        const QStringList f = Filas(QStringLiteral("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '%1'")
                                        .arg(QLatin1String(articulo)));
        return f.value(0) == QLatin1String("NULL") ? 0.0 : f.value(0).toDouble();
    };
    const double habitacion = saldo("HAB_2"), cafe = saldo("BAR001");
    // One close of room `habitacion`, its lines as the account has them (the
    // night first) or with the night and the coffees swapped.
    const auto cierra = [&](DB_Dll& db, int habitacion, int vuelta, bool inverso, QStringList& errores) {
        vouchers::GrillaArticulos grilla;
        grilla.SetRows(cuenta.grilla.Rows());
        for (int r = 0; r < cuenta.grilla.Rows(); ++r)
            for (int c = 0; c < cuenta.grilla.Cols(); ++c)
                grilla.SetTextMatrix(inverso && (r == 1 || r == 2) ? 3 - r : r, c, cuenta.grilla.TextMatrix(r, c));
        account::ModeloCuenta suya(grilla);
        GeneracionComprobante g(suya, db);
        generaciontest::CuentaDeEstacion(g, *gen, habitacion, 1000 * habitacion + vuelta);
        g.Ejecuta(QStringLiteral("GRABAR"));
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        if (g.ErrorGrabacion || !g.Grabado)
            errores << QStringLiteral("error en la vuelta %1").arg(vuelta);
    };
    auto trabaja = [&](int habitacion, bool inverso, QStringList& errores) {
        DB_Dll db;
        if (!generaciontest::AbreEstacion(db, texto)) {
            errores << QStringLiteral("sin conexion");
            return;
        }
        for (int i = 0; i < kVueltas; ++i)
            cierra(db, habitacion, i, inverso, errores);
    };
    QStringList a, b;
    testsupport::AlMismoTiempo([&] { trabaja(7, false, a); }, [&] { trabaja(8, true, b); });
    EXPECT_TRUE(a.isEmpty()) << a.join('\n').toStdString();
    EXPECT_TRUE(b.isEmpty()) << b.join('\n').toStdString();

    DB_Dll db;
    ASSERT_TRUE(generaciontest::AbreEstacion(db, texto));
    adodb::Recordset deDb;
    ASSERT_TRUE(deDb.Open(QStringLiteral("SELECT pg_backend_pid()"), &db.gCnn).ok());
    const QString deA = deDb.Value(0L).toString();
    deDb.Close();
    adodb::Connection retiene;
    ASSERT_TRUE(retiene.Open(texto).ok());
    ASSERT_TRUE(retiene.BeginTrans().ok());
    ASSERT_TRUE(retiene.Execute(QStringLiteral("UPDATE STK_SALDOS_UNIDADES SET STOCK = STOCK WHERE IDARTICULO = 'BAR001'")).ok());
    QStringList otra;
    std::thread cierre([&] { cierra(db, 7, kVueltas, false, otra); });
    // The close waits on a lock; the night's balances are free meanwhile.
    EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(texto, deA));
    for (const char* tabla : {"STK_SALDOS_UNIDADES", "STK_STOCK_UDKG"})
        EXPECT_TRUE(testsupport::FilasLibres(texto, QLatin1String(tabla), QStringLiteral("IDARTICULO = 'HAB_2'"))) << tabla;
    ASSERT_TRUE(retiene.RollbackTrans().ok());
    cierre.join();
    EXPECT_TRUE(otra.isEmpty()) << otra.join('\n').toStdString();

    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 2 * kVueltas + 1);
    // Each close sells a night of the room and two coffees.
    EXPECT_EQ(saldo("HAB_2"), habitacion - (2 * kVueltas + 1));
    EXPECT_EQ(saldo("BAR001"), cafe - 2 * (2 * kVueltas + 1));
    // The rows that went in ahead are all in force under their number.
    EXPECT_EQ(Cuenta("V_MV_STOCK WHERE TC = 'TK' AND (ANULADO = 1 OR IDCOMPROBANTE LIKE '%P%')"), 0);
}

// Two stations close at once accounts that take the demo wine's last two
// bottles of lot L2026-02 in deposit 2 (each account picked them while the
// lot held them): exactly one close is stored, the other is refused on the
// lot (not on a deadlock) and stores nothing, and the lot is never below
// zero. An account with the bottles of L2026-01 then closes.
TEST_P(GeneracionTest, DosEstacionesNoVendenLasMismasBotellasDeUnLote)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    namespace C = vouchers::ColArt;
    gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 2 WHERE IDARTICULO = 'BAR007' "
                                            "AND IDDEPOSITO = '   2' AND NROLOTE = 'L2026-02'"));
    const QString sep(QChar(0x00FF));
    // The account's second line, two bottles of the wine from `lote` in
    // deposit 2, at the coffees' price.
    const auto conVino = [&](vouchers::GrillaArticulos& grilla, const QString& lote) {
        grilla.SetRows(cuenta.grilla.Rows());
        for (int r = 0; r < cuenta.grilla.Rows(); ++r)
            for (int c = 0; c < cuenta.grilla.Cols(); ++c)
                grilla.SetTextMatrix(r, c, cuenta.grilla.TextMatrix(r, c));
        grilla.SetTextMatrix(2, C::Codigo, QStringLiteral("BAR007"));
        grilla.SetTextMatrix(2, C::Deposito, QStringLiteral("2"));
        grilla.SetTextMatrix(2, C::AuxPideLote, QStringLiteral("-1"));
        grilla.SetTextMatrix(2, C::AuxNroLote, QLatin1Char('|') + lote + sep + QLatin1Char('|'));
        grilla.SetTextMatrix(2, C::AuxNroSerie, QStringLiteral("|2|"));
    };
    struct Estacion {
        bool grabado = false;
        int linea = 0;
        QString error;
    };
    const auto cierra = [&](int habitacion, Estacion& e) {
        DB_Dll db;
        if (!generaciontest::AbreEstacion(db, texto)) {
            e.error = QStringLiteral("sin conexion");
            return;
        }
        vouchers::GrillaArticulos grilla;
        conVino(grilla, QStringLiteral("L2026-02"));
        account::ModeloCuenta suya(grilla);
        GeneracionComprobante g(suya, db);
        generaciontest::CuentaDeEstacion(g, *gen, habitacion, 1000 * habitacion);
        g.Ejecuta(QStringLiteral("GRABAR"));
        if (g.ErrorGrabacion) {
            e.error = QStringLiteral("GRABAR");
            return;
        }
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        e.grabado = g.Grabado && !g.ErrorGrabacion;
        e.linea = g.LineaLoteSinStock;
        if (!e.grabado && db.gCnn.TransactionLevel() != 0)
            e.error = QStringLiteral("transaccion abierta");
    };
    const auto lote = [&](const char* nro) {
        return Filas(QStringLiteral("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND "
                                    "IDDEPOSITO = '   2' AND NROLOTE = '%1'")
                         .arg(QLatin1String(nro)))
            .join(',');
    };
    const QString antes01 = lote("L2026-01");
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        if (vuelta > 0)
            gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 2 WHERE IDARTICULO = "
                                                    "'BAR007' AND IDDEPOSITO = '   2' AND NROLOTE = 'L2026-02'"));
        const int tks = Cuenta("V_MV_CPTE WHERE TC = 'TK'");
        // The refused station is told which lot holds how many.
        op.Responde(ui::vbOK, QStringLiteral("La Cantidad supera a la cantidad disponible en Stock\r\nLote L2026-02 "
                                             "del artículo BAR007 (Deposito: 2): tiene 0 y la cuenta toma 2 (línea 2)."));
        Estacion a, b;
        const int ha = 7 + 2 * vuelta, hb = 8 + 2 * vuelta;
        testsupport::AlMismoTiempo([&] { cierra(ha, a); }, [&] { cierra(hb, b); });
        EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
        EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
        EXPECT_NE(a.grabado, b.grabado);
        const Estacion& refusado = a.grabado ? b : a;
        EXPECT_EQ(refusado.linea, 2);
        EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), tks + 1);
        EXPECT_EQ(lote("L2026-02"), QStringLiteral("0"));
        EXPECT_EQ(Cuenta("STK_SERIES_Y_LOTES WHERE CANTIDAD < 0"), 0);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // What each stored voucher billed of the wine is what left L2026-02.
    Espera("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' AND IDARTICULO = 'BAR007'", {"6"});
    Espera("SELECT NROLOTE, IDDEPOSITO, -SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'TK' AND IDARTICULO = 'BAR007' "
           "GROUP BY NROLOTE, IDDEPOSITO",
           {"L2026-02|2|6"});
    // The wine of the other lot still closes.
    vouchers::GrillaArticulos grilla;
    conVino(grilla, QStringLiteral("L2026-01"));
    account::ModeloCuenta suya(grilla);
    GeneracionComprobante g(suya);
    generaciontest::CuentaDeEstacion(g, *gen, 20, 20000);
    g.Ejecuta(QStringLiteral("GRABAR"));
    g.Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(g.Grabado);
    EXPECT_EQ(g.LineaLoteSinStock, 0);
    EXPECT_EQ(lote("L2026-01").toDouble(), antes01.toDouble() - 2);
}

// A tab that loaded the account of room 5 before another station changed
// it: its save or close is refused with what changed, leaves the stored
// account as the other station left it, and asks for the tab to be loaded
// again; once loaded again, it saves.
TEST_P(GeneracionTest, UnaTerminalDesactualizadaNoPisaLaCuenta)
{
    const struct {
        const char* otra;     // what the other station does after this tab loaded
        const char* esta;     // what this tab does then
        const char* mensaje;  // what the operator is told
        const char* filas;    // room row, TK vouchers and pending lines afterwards
    } casos[] = {
        // Both close: one voucher, one sales entry, one stock discharge.
        {"CERRARMESA", "CERRARMESA", "Otra terminal cerró la cuenta de la habitación 105 (comprobante TK 000100000001B)",
         "C|TK|000100000001B|1|3"},
        // The kitchen-ticket save of a stale tab does not reopen the account.
        {"CERRARMESA", "GRABAR", "cerró", "C|TK|000100000001B|1|3"},
        // An automatic save does not remove the other station's line.
        {"GRABAR_MODI", "GRABAR_MODI", "modificó la cuenta de la habitación 105 después de que esta la cargó", "A|NULL|NULL|0|3"},
        {"GRABAR_MODI", "CERRARMESA", "modificó", "A|NULL|NULL|0|3"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.otra) + " / " + caso.esta);
        Reinicia();
        // This tab loads the stored account; the other station adds a lunch.
        gen->Cuenta.Cargada = generation::CuentaGuardada::Lee(gDB(), "5", "1");
        CuentaDemo suya;
        GeneracionComprobante otra(suya.Modelo());
        otra.FinalizarReservaHabitacion = generaciontest::SinCheckOut;
        suya.Llena(otra);
        for (const auto& [col, texto] : {std::pair<int, const char*>{0, "RES001"}, {1, "Menu del dia"}, {2, "1"},
                                         {5, "UN"}, {7, "1"}, {14, "9000"}, {15, "9000"}, {17, "7438.0165"}})
            suya.grilla.SetTextMatrix(3, col, QString::fromLatin1(texto));
        otra.Ejecuta(QString::fromLatin1(caso.otra));
        ASSERT_FALSE(otra.ErrorGrabacion);

        op.Responde(ui::vbOK, QString::fromUtf8(caso.mensaje));
        gen->FinalizarReservaHabitacion = generaciontest::SinCheckOut;
        gen->Ejecuta(QString::fromLatin1(caso.esta));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_FALSE(gen->Grabado);
        EXPECT_TRUE(gen->CuentaDesactualizada);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(fases->despues.isEmpty());
        const QStringList fila = Filas("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION");
        EXPECT_EQ((fila.join('\n') + "|" + QString::number(Cuenta("V_MV_CPTE WHERE TC = 'TK'")) + "|"
                   + QString::number(Cuenta("V_MV_CPTEINSUMOS WHERE TC = 'PE'")))
                      .toStdString(),
                  caso.filas);
        Espera("SELECT IDARTICULO FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' ORDER BY ID", {"HAB_2", "BAR001", "RES001"});

        // Loaded again, the tab's save goes through (a closed account stays closed).
        gen->Cuenta.Cargada = generation::CuentaGuardada::Lee(gDB(), "5", "1");
        if (QString::fromLatin1(caso.otra) == "GRABAR_MODI") {
            gen->Ejecuta(QStringLiteral("GRABAR_MODI"));
            EXPECT_FALSE(gen->ErrorGrabacion);
            EXPECT_FALSE(gen->CuentaDesactualizada);
            EXPECT_EQ(gen->Cuenta.Cargada->Version, 2);
        } else {
            op.Responde(ui::vbOK, QStringLiteral("ya se encuentra cerrada (comprobante TK 000100000001B)"));
            gen->Ejecuta(QStringLiteral("GRABAR"));
            EXPECT_TRUE(gen->ErrorGrabacion);
            Espera("SELECT ESTADO, TCG FROM H_MV_HABITACION", {"C|TK"});
        }
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A save and a close lock the room's row (and then the account's) before
// they check the account, without writing the room's row for it: a save
// waits while another session holds the room, and goes on once it lets go;
// the room's row keeps its version through the save and a close that
// checks nothing out.
TEST_P(GeneracionTest, LaCuentaSeBloqueaSinReescribirLaHabitacion)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "row versions and lock waits of the shared server";
    const QString version = QStringLiteral("SELECT CAST(xmin AS VARCHAR(20)) FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'");
    const QStringList antes = Filas(version);
    ASSERT_EQ(antes.size(), 1);
    const QString deGen = Filas(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    adodb::Connection retiene;
    ASSERT_TRUE(retiene.Open(texto).ok());
    ASSERT_TRUE(retiene.BeginTrans().ok());
    ASSERT_TRUE(
        retiene.Execute(QStringLiteral("SELECT IDESTADO FROM H_MA_HABITACIONES WITH (UPDLOCK) WHERE IDHABITACION = '   5'"))
            .ok());
    std::thread guarda([&] { gen->Ejecuta(QStringLiteral("GRABAR_MODI")); });
    EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(texto, deGen));
    ASSERT_TRUE(retiene.RollbackTrans().ok());
    guarda.join();
    ASSERT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(gen->Grabado);
    gen->FinalizarReservaHabitacion = generaciontest::SinCheckOut;
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    Espera("SELECT ESTADO, TCG FROM H_MV_HABITACION", {"C|TK"});
    EXPECT_EQ(Filas(version).join(u',').toStdString(), antes.join(u',').toStdString());
}

// Two stations close the same account at once on the shared server: one
// voucher is issued, the other station is told the account was closed.
TEST_P(GeneracionTest, DosEstacionesCierranLaMismaCuenta)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    struct Estacion {
        bool error = false, desactualizada = false, conectada = false;
    };
    op.Responde(ui::vbOK, QStringLiteral("Otra terminal cerró la cuenta de la habitación 105"));
    auto cierra = [&](Estacion& e) {
        DB_Dll db;
        db.gUsuario = QStringLiteral("ADMIN");
        db.gDBName = QStringLiteral("EMPRESA");
        db.OpenServerADODB(false, 3, texto, false, false);
        e.conectada = db.gOpenFlag;
        if (!e.conectada)
            return;
        account::ModeloCuenta suya(cuenta.grilla);
        generaciontest::CopiaCuenta(gen->Cuenta, suya);
        GeneracionComprobante g(suya, db);
        g.FinalizarReservaHabitacion = generaciontest::SinCheckOut;
        g.Totales = gen->Totales;
        g.Cuenta.Cargada = generation::CuentaGuardada::Lee(db, "5", "1");
        g.Ejecuta(QStringLiteral("CERRARMESA"));
        e.error = g.ErrorGrabacion;
        e.desactualizada = g.CuentaDesactualizada;
    };
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { cierra(a); }, [&] { cierra(b); });
    ASSERT_TRUE(a.conectada && b.conectada);
    EXPECT_NE(a.error, b.error);
    EXPECT_EQ(a.desactualizada, a.error);
    EXPECT_EQ(b.desactualizada, b.error);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK'"), 1);
    EXPECT_EQ(Cuenta("V_MV_STOCK"), 2);
    Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION", {"C|TK|000100000001B"});
    Espera("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'", {"2"});
}

INSTANTIATE_TEST_SUITE_P(Motores, GeneracionTest, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
