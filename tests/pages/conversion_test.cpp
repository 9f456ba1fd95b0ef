// A pro-forma invoice converted from the control page on the demo hotel:
// the pro-forma is issued by the account tab's own close (room 101, a
// coffee line), then its conversion link loads it into the account tab and
// the close and charge issue the ticket; the rows written are compared, and
// so are the refusals and a close that fails halfway.
#include "app/cuenta/cuenta_fixture.h"
#include "generation/cuentademo.h"

#include "app/subsistemas.h"
#include "fiscal/prnfiscal.h"
#include "generation/anulacion.h"
#include "generation/conversionfiscal.h"
#include "generation/pendientefiscal.h"
#include "generation/servicioscierre.h"
#include "platform/fiscal/modeloimpresorafiscal.h"
#include "platform/lib/estacion.h"
#include "stationfiles/estaciondemo.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "app/instalaconversion.h"
#include "app/instalapaginas.h"
#include "controlwindow/controlhotel.h"
#include "generation/instalageneracion.h"
#include "pages/conversion.h"
#include "pages/pestanacontrol.h"
#include "schema/esquema.h"
#include "stock/cargalotesyseries.h"
#include "stock/cmnstock.h"
#include "stock/stock.h"
#include "payments/frmmvventastotales.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "platform/ui/vistapagina.h"
#include "rooms/instalacuadro.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "workflow/comandoscuenta.h"
#include "workflow/flujocuenta.h"
#include "workflow/anulacion.h"
#include "startup/contexto.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <future>
#include <thread>

using namespace platform::ui;
using platform::lib::FuncionesGenerales;

namespace {

namespace Col = vouchers::ColArt;

class Conversion : public cuentatest::CuentaFixture {
protected:
    // With `fiscal`, the station's fiscal printer as the program starts it.
    controlwindow::FrmCrtolHotel& AbreConConversion(bool fiscal = false)
    {
        auto& w = Abre([this, fiscal](controlwindow::FrmCrtolHotel& v) {
            if (fiscal)
                InstalaFiscal(v);
            rooms::InstalaCuadro(v);
            account::TabCuenta& cuenta = account::InstalaCuenta(v);
            generation::InstalaGeneracion(v, cuenta);
            workflow::InstalaFlujo(v, cuenta, generation::Generacion(v));
            control = InstalaPaginas(v);
            conversion = InstalaConversion(v, *control);
        });
        w.show();
        return w;
    }
    // The next case of a test starts on a fresh database and a printer that
    // never printed.
    void EmpiezaDeNuevo()
    {
        TearDown();
        for (const char* f : {"/fiscal-COM1.txt", "/fiscal-COM1.txt.memoria"})
            QFile::remove(datos.path() + QLatin1String(f));
        SetUp();
    }
    // The next totals window with `valor` typed in its box `caja` (a
    // discount as a percentage or an amount), accepted.
    void ConDescuento(const char* caja, const char* valor)
    {
        op.Ventana(
            [caja, valor](QObject* o) {
                auto& t = qobject_cast<payments::FrmMvVentasTotales*>(o)->Logica();
                t.Campo(caja).texto = valor;
                t.CampoValida(t.IndiceCampo(caja));
                return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
    }
    // The next totals window, accepted or cancelled.
    void Totales(bool acepta)
    {
        op.Ventana([acepta](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            (acepta ? d->CmdAceptar() : d->CmdCancelar())->click();
            return acepta ? 1 : 0;
        }, "FrmMvVentasTotales");
    }
    QString CodigoElegido(controlwindow::FrmCrtolHotel& w)
    {
        return controlwindow::CodigoTipoComprobante(account::TabCuentaDe(w)->tipo->currentText());
    }
    // Room 101 occupied, a line of two coffees, closed as a pro-forma
    // invoice; the charge that follows is cancelled, or taken in cash when
    // `cobrada` (its receipt, a CBFP, pays it all): the pro-forma's id.
    QString Proforma(controlwindow::FrmCrtolHotel& w, bool cobrada = false, const QString& articulo = "bar001",
                     const QString& cantidad = "2")
    {
        return Proforma(w, {{articulo, cantidad}}, cobrada);
    }
    QString Proforma(controlwindow::FrmCrtolHotel& w, const std::vector<std::pair<QString, QString>>& lineas,
                     bool cobrada)
    {
        CuentaConLineas(w, lineas);
        workflow::ComandosDe(w)->mnu_FacturaProforma_Click();
        EXPECT_EQ(CodigoElegido(w), "FP");
        Totales(true);
        Totales(cobrada);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString id = DeLaCuenta("FP");
        EXPECT_EQ(id.size(), 13) << id.toStdString();
        return id;
    }
    // Room 101 (or another) occupied, its account loaded with the lines
    // typed after its lodging (article, quantity; the pick dialog of a lot
    // article is one the caller queued).
    void CuentaConLineas(controlwindow::FrmCrtolHotel& w, const std::vector<std::pair<QString, QString>>& lineas,
                         const char* habitacion = "M1")
    {
        auto& cuadro = Cuadro(w);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        cuadro.LvwDB_DblClick(cuadro.Indice(habitacion));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        reserva = w.txtfields().Texto("IdReserva");
        auto& g = *account::TabCuentaDe(w)->grilla;
        int fila = 2;
        for (const auto& [articulo, cantidad] : lineas) {
            if (g.Rows() < fila + 1)
                g.SetRows(fila + 1);
            g.MueveA(fila++, 0);
            Teclea(w, articulo);
            Teclea(w, cantidad);
        }
        comanda = w.txtfields().Texto("COMANDA");
    }
    // The pro-forma `fp` converted into an invoice from its link, its close
    // and charge accepted (after what the caller queued): the invoice's id.
    QString AFactura(const QString& fp)
    {
        Totales(true);
        Totales(true);
        control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        return DeLaCuenta("FC");
    }
    // The voucher of type `tc` the account's pending voucher was closed into.
    QString DeLaCuenta(const QString& tc)
    {
        return Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = '" + tc + "' AND TCORIGEN = 'PE' AND "
                    "COMPROBANTEORIGEN = '9999" + comanda.rightJustified(8, '0') + "X'");
    }
    // The ticket in force that the printer printed (no longer pending).
    QString TicketImpreso()
    {
        return Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND (ANULADA IS NULL OR ANULADA = 0) "
                    "AND PENDIENTEFISCAL = 0");
    }
    // A receipt `tc` 0001-`numero` X applied to the pro-forma `fp` for `importe`.
    void Aplica(const QString& tc, const QString& numero, const QString& fp, const QString& importe)
    {
        Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                "LETRA_ORIGEN, IMPORTE) VALUES ('" + tc + "', '0001', '" + numero + "', 'X', 'FP', '" + fp.left(4)
                + "', '" + fp.mid(4, 8) + "', '" + fp.right(1) + "', " + importe + ")");
    }
    // What the pro-forma (or any voucher) holds: header, lines, stock rows and entry lines.
    QString Comprobante(const QString& tc, const QString& id)
    {
        const QString donde = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'";
        return Fila("SELECT CUENTA, NOMBRE, TRANSPORTE, IDVENDEDOR, IDMOTIVOCPRAVTA, TCORIGEN, COMPROBANTEORIGEN, IMPORTE "
                     "FROM V_MV_CPTE" + donde)
            + "\n" + Fila("SELECT IDARTICULO, CANTIDAD, IMPORTE, TOTAL FROM V_MV_CPTEINSUMOS" + donde + " ORDER BY ID");
    }
    long Rastros(const QString& tc, const QString& id)
    {
        const QString donde = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'";
        return Valor("SELECT COUNT(*) FROM V_MV_CPTE" + donde).toLong()
            + Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + donde).toLong()
            + Valor("SELECT COUNT(*) FROM V_MV_STOCK" + donde).toLong()
            + Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND SUCURSAL = '" + id.left(4)
                    + "' AND NUMERO = '" + id.mid(4, 8) + "' AND LETRA = '" + id.right(1) + "'")
                  .toLong()
            + Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = '" + tc + "' AND SUCURSAL_ORIGEN = '"
                    + id.left(4) + "' AND NUMERO_ORIGEN = '" + id.mid(4, 8) + "' AND LETRA_ORIGEN = '" + id.right(1)
                    + "'")
                  .toLong();
    }
    QString Pagina()
    {
        QFile f(control->ArchivoControl());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Deleting a pro-forma's lines fails from now on.
    void BloqueaBajaDeProformas()
    {
        const QString error = GetParam() == "sqlite"
            ? testsupport::NativeExec(texto, "CREATE TRIGGER bloquea_fp BEFORE DELETE ON V_MV_CPTEINSUMOS "
                                             "WHEN rtrim(OLD.TC) = 'FP' BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
            : testsupport::NativeExec(texto, "CREATE FUNCTION bloquea_fp() RETURNS trigger AS $$ BEGIN "
                                             "IF rtrim(OLD.tc) = 'FP' THEN RAISE EXCEPTION 'bloqueado'; END IF; "
                                             "RETURN OLD; END $$ LANGUAGE plpgsql; "
                                             "CREATE TRIGGER bloquea_fp BEFORE DELETE ON v_mv_cpteinsumos "
                                             "FOR EACH ROW EXECUTE FUNCTION bloquea_fp()");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // The open balance of a voucher.
    QString Saldo(const QString& tc, const QString& id)
    {
        return Fila("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '" + tc + "' AND SUCURSAL_ORIGEN = '"
                    + id.left(4) + "' AND NUMERO_ORIGEN = '" + id.mid(4, 8) + "' AND LETRA_ORIGEN = '" + id.right(1)
                    + "'");
    }

    pages::PestanaControl* control = nullptr;
    pages::ConversionComprobante* conversion = nullptr;
    QString reserva, comanda;
};

// The application rows (those `donde` filters), as "receipt type|amount|
// paid type|paid id", oldest first.
QString Aplicaciones(const QString& donde)
{
    adodb::Recordset rs;
    gDB().AbrirRecordset("SELECT TC, IMPORTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                         "LETRA_ORIGEN FROM MV_APLICACION " + donde + " ORDER BY ID",
                         rs);
    QStringList filas;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const auto t = [&](long i) { return FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed(); };
        // The split key names the same voucher as the id.
        EXPECT_EQ(t(4) + t(5) + t(6), t(3));
        filas << t(0) + "|" + platform::lib::Importe::DeDouble(rs.Value(1L).toDouble()).TextoPlano() + "|" + t(2) + "|"
                + t(3);
    }
    if (rs.State() == adodb::adStateOpen)
        gDB().CierraRecordset(rs);
    return filas.join('\n');
}


TEST_P(Conversion, UnaProformaSeConvierteEnFacturaYDesaparece)
{
    auto& w = AbreConConversion();
    ASSERT_NE(conversion, nullptr);
    const QString fp = Proforma(w);
    ASSERT_FALSE(fp.isEmpty());
    const QString fuente = Comprobante("FP", fp);
    const QString lineasFP = fuente.section('\n', 1);
    ASSERT_EQ(lineasFP.count('\n'), 1);  // the lodging line and the coffees
    const QString cliente = fuente.section('|', 0, 1);
    const platform::lib::Importe total = FuncionesGenerales::TextoAImporte(
        Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'"));
    // A receipt of the pro-forma itself paid 1 of it: it does not stop the
    // conversion, and it pays the invoice.
    Aplica("CBFP", "00000001", fp, "1");
    // The room took another guest meanwhile: the conversion does not check it out.
    Ejecuta("UPDATE H_MA_HABITACIONES SET IDESTADO = 'OCUP' WHERE IDHABITACION = '   1'");
    const QString tipoAntes = CodigoElegido(w);

    // The link: the close accepted, then the charge in cash of what is still open.
    Totales(true);
    Totales(true);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // The invoice: the pro-forma's customer, room, waiter, reason, lines and total.
    const QString fc = DeLaCuenta("FC");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    const QString nuevo = Comprobante("FC", fc);
    EXPECT_EQ(nuevo.section('|', 0, 1), cliente);
    EXPECT_EQ(nuevo.section('\n', 0, 0), fuente.section('\n', 0, 0));
    EXPECT_EQ(nuevo.section('\n', 1), lineasFP);
    // The pro-forma, its lines, stock, entry and applications are gone; the
    // receipt that paid part of it pays the invoice, and the charge the rest.
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Aplicaciones("WHERE TC = 'CBFP'"), "CBFP|1|FC|" + fc);
    EXPECT_EQ(Aplicaciones("WHERE TC = 'CBCT'"),
              "CBCT|" + (total - platform::lib::Importe::DeDouble(1)).TextoPlano() + "|FC|" + fc);
    // The charge asked for what was still open, and took that much.
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT'")),
              total - platform::lib::Importe::DeDouble(1));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '" + fc.left(4)
                    + "' AND NUMERO = '" + fc.mid(4, 8) + "' AND LETRA = '" + fc.right(1) + "'")
                  .toLong()
                  > 0,
              true);
    // The invoice is paid in full and the charge took the room row; the room keeps its guest.
    const QString saldo = Saldo("FC", fc);
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(saldo).EsCero()) << saldo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
    EXPECT_EQ(Valor("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   1'").trimmed(), "OCUP");
    // The type chosen before is chosen again, the flags are down, and the
    // page lists the invoice, not the pro-forma.
    EXPECT_EQ(CodigoElegido(w), tipoAntes);
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
    EXPECT_FALSE(account::CuentaDe(w)->mRevalidando);
    EXPECT_TRUE(Pagina().contains("_TCorigen_FC_CpteOrigen_" + fc));
    EXPECT_FALSE(Pagina().contains("_TCorigen_FP_CpteOrigen_" + fp));
}

// A pro-forma with a discount typed in its totals window, charged in full
// when it was issued, converts into an invoice of its own total and
// discount to the cent: an amount typed off the total (the stored
// percentage, 1000 / 46,420.00 = 2.1542 %, is never applied again), and a
// percentage. Its receipt pays the invoice and nothing is charged again.
TEST_P(Conversion, UnaProformaConDescuentoSeConvierteEnFacturaDelMismoTotal)
{
    const struct {
        const char* caja;
        const char* descuento;
    } casos[] = {{"ImpDescuento", "1000"}, {"PorcentDescuento", "3.33"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " " + c.descuento);
        if (&c != casos)
            EmpiezaDeNuevo();
        startup::ctx().gMaxDto = platform::lib::Importe(100);
        auto& w = AbreConConversion();
        ConDescuento(c.caja, c.descuento);
        const QString fp = Proforma(w, true);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString donde = " FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'";
        const QString figuras = Fila("SELECT IMPORTE, IMPDESCUENTO1, DESCUENTOTECLEADO" + donde);
        const QString total = Valor("SELECT IMPORTE" + donde);
        const QString lineas = Valor("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        if (QString(c.caja) == "ImpDescuento") {
            EXPECT_EQ(FuncionesGenerales::TextoAImporte(lineas) - FuncionesGenerales::TextoAImporte(total),
                      platform::lib::Importe(1000));
        }

        // The windows the pro-forma's issue queued serve its charge (paid)
        // and the conversion's close; the charge finds nothing open.
        control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        const QString fc = DeLaCuenta("FC");
        ASSERT_EQ(fc.size(), 13) << fc.toStdString();
        EXPECT_EQ(Fila("SELECT IMPORTE, IMPDESCUENTO1, DESCUENTOTECLEADO FROM V_MV_CPTE WHERE TC = 'FC' AND "
                       "IDCOMPROBANTE = '" + fc + "'"),
                  figuras);
        EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|FC|" + fc);
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("FC", fc)).EsCero()) << Saldo("FC", fc).toStdString();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'"), "0");
        if (HasFailure())
            return;
    }
}

// A pro-forma charged in full when it was issued: its receipt pays the
// ticket it becomes, and nothing is charged again.
TEST_P(Conversion, UnaProformaCobradaNoSeCobraDosVeces)
{
    auto& w = AbreConConversion();
    const QString fp = Proforma(w, true);
    ASSERT_FALSE(fp.isEmpty());
    const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    const QString recibo = Valor("SELECT IDCOMPROBANTE FROM MV_APLICACION WHERE TC = 'CBFP'").trimmed();
    ASSERT_EQ(recibo.size(), 13) << recibo.toStdString();
    const QString cobros = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('CBCT', 'CBFP')";
    EXPECT_EQ(Valor(cobros), "1");

    // The close's totals only: the charge finds nothing open.
    Totales(true);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);

    const QString fc = DeLaCuenta("FC");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    // One sale, one receipt, applied to the invoice; nothing left open.
    EXPECT_EQ(Valor(cobros), "1");
    EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|FC|" + fc);
    const QString saldo = Saldo("FC", fc);
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(saldo).EsCero()) << saldo.toStdString();
    // The account waits for no charge.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
    EXPECT_TRUE(Pagina().contains("_TCorigen_FC_CpteOrigen_" + fc));
}


// A pro-forma of two bottles of wine picked from lot L2026-01: the ticket
// it becomes takes its lines with their lots, and its stock row the lot.
TEST_P(Conversion, LosLotesDeLaProformaPasanAlNuevoComprobante)
{
    auto& w = AbreConConversion();
    EligeLotes({"0", "2"});  // L2025-11 is offered first: both bottles from L2026-01
    const QString fp = Proforma(w, false, "bar007");
    ASSERT_FALSE(fp.isEmpty());
    const QString lotes = Fila("SELECT NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'FP' AND IDCOMPROBANTE = '"
                               + fp + "' AND IDARTICULO = 'BAR007'");
    ASSERT_TRUE(lotes.contains("L2026-01")) << lotes.toStdString();

    // The close's totals: the source's lines are in the account as order
    // entry keeps them.
    const auto& g = *account::TabCuentaDe(w)->grilla;
    QString enLaCuenta;
    op.Ventana([&](QObject* o) {
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, Col::Codigo).trimmed().compare("BAR007", Qt::CaseInsensitive) == 0)
                enLaCuenta = g.TextMatrix(f, Col::AuxPideLote) + "|" + g.TextMatrix(f, Col::AuxNroLote) + "|"
                    + g.TextMatrix(f, Col::AuxNroSerie);
        auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
        d->show();
        d->CmdAceptar()->click();
        return 1;
    }, "FrmMvVentasTotales");
    Totales(true);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString fc = DeLaCuenta("FC");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(enLaCuenta, "-1|" + lotes);
    EXPECT_EQ(Fila("SELECT NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '" + fc
                   + "' AND IDARTICULO = 'BAR007'"),
              lotes);
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = '" + fc
                   + "' AND IDARTICULO = 'BAR007'"),
              "L2026-01|-2");
    // The two bottles left the lot once: the pro-forma's rows gave back what
    // they took when the invoice took them.
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' "
                   "AND NROLOTE = 'L2026-01'"),
              "L2026-01|4");
    // The demo's 9 bottles in the deposit, two sold.
    EXPECT_EQ(Fila("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1'"), "7");
}

// The last 12 bottles of lot L2026-02 in deposit 2, on a pro-forma of a
// station whose deposit is 2, converted on a station whose deposit is 1
// (neither asks for a line's deposit):
// the invoice's line keeps deposit 2, and the bottles leave L2026-02 of
// deposit 2 once; no lot row appears in deposit 1.
TEST_P(Conversion, UnaProformaSeConvierteEnElDepositoDeSusLineas)
{
    Cfg("TRUF_IDDEPOSITO", "2");
    auto& w = AbreConConversion();
    EligeLotes({"0", "12"});  // deposit 2 offers L2026-01 (24), then L2026-02 (12)  // deposit 2 offers L2026-01 (24), then L2026-02 (12)
    const QString fp = Proforma(w, false, "bar007", "12");
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    ASSERT_EQ(Fila("SELECT IDDEPOSITO, NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp
                   + "' AND IDARTICULO = 'BAR007'"),
              "2|L2026-02|-12");
    Cfg("TRUF_IDDEPOSITO", "1");
    const QString fc = AFactura(fp);
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Fila("SELECT ISNULL(IDDEPOSITO, '') FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '" + fc
                   + "' AND IDARTICULO = 'BAR007'"),
              "2");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = '" + fc
                   + "' AND IDARTICULO = 'BAR007'"),
              "2|L2026-02|-12");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' ORDER BY "
                   "IDDEPOSITO, NROLOTE")
                  .replace('\n', ' ')
                  .toStdString(),
              "1|L2025-11|3 1|L2026-01|6 2|L2026-01|24 2|L2026-02|0");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR007' ORDER BY IDDEPOSITO")
                  .replace('\n', ' ')
                  .toStdString(),
              "1|9 2|24");
}

// A dish whose input is kept by lot (RES005: 0.35 of INS003, lot T-0105 of
// deposit 3), sold by a pro-forma of a station of deposit 3 that is then
// converted: the input leaves its lot once, the pro-forma's input rows
// going with the pro-forma's own.
TEST_P(Conversion, LosInsumosDeUnPlatoSalenUnaVezAlConvertirLaProforma)
{
    Cfg("DescargaInsumosProduccion", "NO");
    Cfg("TRUF_IDDEPOSITO", "3");
    auto& w = AbreConConversion();
    const QString fp = Proforma(w, false, "res005", "1");
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    const QString insumos = "SELECT TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IDDEPOSITO, NROLOTE, CANTIDAD FROM V_MV_STOCK "
                            "WHERE TC = 'PE' AND IDARTICULO = 'INS003' AND (ANULADO IS NULL OR ANULADO = 0)";
    ASSERT_EQ(Fila(insumos).toStdString(), ("FP|" + fp + "|3|T-0105|-0,35").toStdString());
    const QString fc = AFactura(fp);
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Fila(insumos).toStdString(), ("FC|" + fc + "|3|T-0105|-0,35").toStdString());
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE' AND TC_ORIGEN = 'FP'"), "0");
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003'").toStdString(),
              "T-0105|9,65");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'INS003'").toStdString(),
              "3|9,65");
}

// A pro-forma of the last three bottles of L2025-11 whose rows no longer
// hold them (its stock rows gone, as a pro-forma of a program that moves no
// stock), the bottles then sold by another account: its conversion is
// refused with the line and the lot, stores nothing, and opens the line's
// lot window; the bottles picked from L2026-01 there, the conversion closes
// on them. No lot goes below zero.
TEST_P(Conversion, UnaProformaSinSusBotellasSeConvierteEligiendoOtroLote)
{
    auto& w = AbreConConversion();
    EligeLotes({"3", "0"});
    const QString fp = Proforma(w, false, "bar007", "3");
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    const QString lotes = "SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND "
                          "IDDEPOSITO = '   1' ORDER BY NROLOTE";
    ASSERT_EQ(Fila(lotes).replace('\n', ' '), "L2025-11|0 L2026-01|6");
    Ejecuta("DELETE FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, IDDEPOSITO, IDARTICULO, "
            "NROLOTE, IDUNIDAD, CANTIDAD, CANTIDADUD, IDUNIDADBASE) VALUES ('TK', '000900000001B', 0, 1, "
            "'2026-12-13 00:00:00', '   1', 'BAR007', 'L2025-11', 'UN', -3, -3, 'UN')");
    ASSERT_EQ(Fila(lotes).replace('\n', ' '), "L2025-11|0 L2026-01|6");
    const QString fcs = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'";
    Totales(true);
    op.Responde(vbOK, "La Cantidad supera a la cantidad disponible en Stock\r\nLote L2025-11 del artículo BAR007 "
                      "(Deposito: 1): tiene 0 y la cuenta toma 3 (línea 2).");
    // The lot window, nothing stored: L2026-01 (which holds stock) first.
    QString almomento;
    EligeLotes({"3", "0"}, [&] {
        almomento = Valor(fcs) + "|" + Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FP'");
    });
    const QString fc = AFactura(fp);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(almomento, "0|1");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = '" + fc
                   + "' AND IDARTICULO = 'BAR007'"),
              "L2026-01|-3");
    EXPECT_EQ(Fila(lotes).replace('\n', ' ').toStdString(), "L2025-11|0 L2026-01|3");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0"), "0");
}

// On the shared server, a pro-forma of the last three bottles of L2025-11
// whose rows no longer hold them (as above) is converted while another
// station closes an account of the same three bottles, both waiting on the
// lot at the same moment: the station that took its turn on the lot first
// stores, the conversion is refused with the lot, stores nothing, and its
// lot window is left; the pro-forma stays, and the lot ends at zero.
TEST_P(Conversion, UnaConversionYOtraEstacionNoVendenLasMismasBotellas)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    namespace C = vouchers::ColArt;
    auto& w = AbreConConversion();
    EligeLotes({"3", "0"});
    const QString fp = Proforma(w, false, "bar007", "3");
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    Ejecuta("DELETE FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    const QString lote = "SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' "
                         "AND NROLOTE = 'L2025-11'";
    ASSERT_EQ(Fila(lote), "3");
    const int tks = Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'").toInt();

    // The other station's account: the demo's, its second line three
    // bottles of L2025-11 in deposit 1.
    generaciontest::CuentaDemo demo;
    generation::GeneracionComprobante origen(demo.Modelo());
    demo.Llena(origen);
    struct Estacion {
        bool grabado = false;
        QString error;
    } otra;
    std::promise<QString> sesion;
    const auto cierra = [&] {
        DB_Dll db;
        if (!generaciontest::AbreEstacion(db, texto)) {
            otra.error = "sin conexion";
            sesion.set_value(QString());
            return;
        }
        adodb::Recordset rs;
        db.AbrirRecordset("SELECT pg_backend_pid()", rs);
        sesion.set_value(FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed());
        db.CierraRecordset(rs);
        vouchers::GrillaArticulos grilla;
        const auto& lineas = origen.Cuenta.Lineas();
        grilla.SetRows(lineas.Rows());
        for (int r = 0; r < lineas.Rows(); ++r)
            for (int c = 0; c < lineas.Cols(); ++c)
                grilla.SetTextMatrix(r, c, lineas.TextMatrix(r, c));
        grilla.SetTextMatrix(2, C::Codigo, "BAR007");
        grilla.SetTextMatrix(2, C::Cantidad, "3");
        grilla.SetTextMatrix(2, C::Deposito, "1");
        grilla.SetTextMatrix(2, C::AuxPideLote, "-1");
        grilla.SetTextMatrix(2, C::AuxNroLote, "|L2025-11" + QString(QChar(0x00FF)) + "|");
        grilla.SetTextMatrix(2, C::AuxNroSerie, "|3|");
        account::ModeloCuenta suya(grilla);
        generation::GeneracionComprobante g(suya, db);
        generaciontest::CuentaDeEstacion(g, origen, 7, 7000);
        g.Ejecuta("GRABAR");
        if (g.ErrorGrabacion) {
            otra.error = "GRABAR";
            return;
        }
        g.Ejecuta("CERRARMESA");
        otra.grabado = g.Grabado && !g.ErrorGrabacion;
    };

    // A third session holds the lot's row: the station takes its turn on
    // the lot and waits on the row; the conversion then waits for its turn.
    adodb::Connection retiene;
    ASSERT_TRUE(retiene.Open(texto).ok());
    ASSERT_TRUE(retiene.BeginTrans().ok());
    ASSERT_TRUE(retiene.Execute("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WITH (UPDLOCK) WHERE IDARTICULO = 'BAR007' "
                                "AND IDDEPOSITO = '   1' AND NROLOTE = 'L2025-11'")
                    .ok());
    std::thread estacion(cierra);
    const QString deLaEstacion = sesion.get_future().get();
    ASSERT_FALSE(deLaEstacion.isEmpty()) << otra.error.toStdString();
    EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(texto, deLaEstacion));
    const QString deLaConversion = Valor("SELECT pg_backend_pid()").trimmed();
    std::thread suelta([&] {
        EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(texto, deLaConversion));
        EXPECT_TRUE(retiene.RollbackTrans().ok());
    });
    Totales(true);
    op.Responde(vbOK, "La Cantidad supera a la cantidad disponible en Stock\r\nLote L2025-11 del artículo BAR007 "
                      "(Deposito: 1): tiene 0 y la cuenta toma 3 (línea 2).");
    op.Ventana([](QObject*) { return 0; }, "FrmCargaLotesySeries");
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    suelta.join();
    estacion.join();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(otra.error.isEmpty()) << otra.error.toStdString();
    EXPECT_TRUE(otra.grabado);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'").toInt(), tks + 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'"), "1");
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
    EXPECT_EQ(Fila(lote), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0"), "0");
}

TEST_P(Conversion, LoQueNoSeConvierte)
{
    auto& w = AbreConConversion();
    const QString fp = Proforma(w);
    ASSERT_FALSE(fp.isEmpty());
    const QString antes = Comprobante("FP", fp);
    const auto sinCambios = [&] {
        EXPECT_EQ(Comprobante("FP", fp), antes);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'FC', 'TKFC')"), "0");
        EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    };

    // Collected by a CB receipt (written as a charge writes it): refused, the tab untouched.
    Aplica("CB", "00000009", fp, "1");
    op.Responde(vbOK, "El comprobante seleccionado tiene la siguiente cobranza aplicada: \r\nCB 000100000009X\r\n"
                      "No se puede convertir!!!");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "");
    sinCambios();
    Ejecuta("DELETE FROM MV_APLICACION WHERE TC = 'CB'");

    // A voucher no longer stored.
    op.Responde(vbOK, "ya no existe");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_999900000777X");
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "");
    sinCambios();

    // A target type the list does not offer (a ticket needs the fiscal
    // printer): the source stays loaded in the tab.
    op.Responde(vbOK, "No esta configurado el comprobante al que intenta convertir (Comprobante buscado: TK))");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_EQ(account::CuentaDe(w)->Modelo().Mesa().trimmed(),
              Valor("SELECT TRANSPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'").trimmed());
    EXPECT_EQ(account::TabCuentaDe(w)->grilla->TextMatrix(2, Col::Codigo), "BAR001");
    sinCambios();

    // The close cancelled at its totals.
    Totales(false);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    sinCambios();

    // Converted by another station while this one shows the close's totals:
    // the close finds it gone and issues nothing.
    const QString pendiente = "SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
        + comanda.rightJustified(8, '0') + "X' ORDER BY ID";
    const QString lineasPendientes = Fila(pendiente);
    op.Ventana([this, fp](QObject* o) {
        Ejecuta("DELETE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
        d->show();
        d->CmdAceptar()->click();
        return 1;
    }, "FrmMvVentasTotales");
    op.Responde(vbOK, "El comprobante FP " + fp + " ya no existe: no se puede convertir.");
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'FC', 'TKFC')"), "0");
    EXPECT_EQ(Fila(pendiente), lineasPendientes);
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
}

// The source's removal fails inside the close's batch: nothing of the close
// stays, the pro-forma and the room row are as they were.
TEST_P(Conversion, UnCierreQueFallaNoDejaNada)
{
    auto& w = AbreConConversion();
    const QString fp = Proforma(w);
    ASSERT_FALSE(fp.isEmpty());
    const QString antes = Comprobante("FP", fp);
    const QString filaHabitacion = "SELECT ESTADO, TCG, IDCOMPROBANTEG, TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva;
    const QString fila = Fila(filaHabitacion);
    const QString pendiente = "SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
        + comanda.rightJustified(8, '0') + "X' ORDER BY ID";
    const QString lineasPendientes = Fila(pendiente);
    ASSERT_NO_FATAL_FAILURE(BloqueaBajaDeProformas());

    Totales(true);
    op.Responde(vbOK, "bloqueado");
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Comprobante("FP", fp), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"), "0");
    EXPECT_EQ(Fila(filaHabitacion), fila);
    EXPECT_EQ(Fila(pendiente), lineasPendientes);
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);
    EXPECT_FALSE(account::CuentaDe(w)->mRevalidando);
    EXPECT_FALSE(Pagina().contains("_TCorigen_FC_"));
}

// The load of a stored voucher into an account of its own (no window): the
// header boxes, the customer, one grid line per stored line with the cells
// the voucher letter decides, the total with internal taxes, and the quick
// total.
TEST_P(Conversion, LaCargaDelComprobante)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, TRANSPORTE, IDVENDEDOR, "
            "IDMOTIVOCPRAVTA, TCORIGEN, COMPROBANTEORIGEN, CONDICIONIVA, IMPORTE) VALUES ('FP', '000100000012X', 0, "
            "'2026-12-13 00:00:00', '112010001', 'Gonzalo Perez', ' 7 ', '   2', '   1', 'PE', '999900000123X', '   3', "
            "212.5)");
    const char* lineas[] = {
        "('FP', '000100000012X', 0, 'BAR001', 'Cafe', 2, 50, 100, 1.5, 0, 21)",
        "('FP', '000100000012X', 0, 'HAB_1', 'Alojamiento', 1, 100, 100, 0, 1, 0)",
        "('FP', '000100000012X', 0, 'BAR002', 'Agua', 1, 9.5, 9.5, 0, NULL, 21)",
        "('FP', '000100000099X', 0, 'BAR001', 'Otro', 1, 1, 1, 0, 0, 21)",
    };
    for (const char* l : lineas)
        Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                        "CANTIDAD, IMPORTE, TOTAL, IMPUESTOS, EXENTO, ALICIVA) VALUES ")
                + l);
    // Two boxes of twelve bottles: the line stores its unit, the base unit,
    // the coefficient and the 24 bottles it moved.
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, "
            "IMPORTE, TOTAL, IMPUESTOS, EXENTO, ALICIVA, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDADUD) VALUES "
            "('FP', '000100000012X', 0, 'BAR007', 'Vino', 2, 10, 20, 0, 0, 21, 'CJ', 'UN', 12, 24)");
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, CONDICIONIVA, IMPORTE) VALUES "
            "('FP', '000100000013X', 0, '2026-12-13 00:00:00', '112010001', '   1', 0)");

    const struct {
        const char* condivaEmpresa;
        const char* id;
        bool conIva;  // the non-exempt line gets its price with VAT
    } casos[] = {
        {"1", "000100000012X", true},   // letter B
        {"6", "000100000012X", false},  // letter C
        {"1", "000100000013X", false},  // letter A, no lines
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.condivaEmpresa) + " " + caso.id);
        // The hotel's condition as start-up reads it.
        Cfg("CONDIVA", caso.condivaEmpresa);
        startup::ctx().gCondIvaEmpresa = QString(caso.condivaEmpresa).toInt();
        account::ModeloCuenta cuenta;
        cuenta.SetCampo(account::campo::FechaOperativa, "13/12/2026");
        cuenta.SetCampo(account::campo::Observaciones, "de otra cuenta");
        QString total;
        pages::ConversionComprobante::Entorno e;
        e.Cuenta = &cuenta;
        e.MuestraTotal = [&](const QString& t) { total = t; };
        pages::ConversionComprobante conv(e);
        ASSERT_TRUE(conv.CargaComprobante("FP", caso.id));
        const auto& g = cuenta.Lineas();
        EXPECT_EQ(g.Cols(), Col::Columnas);
        EXPECT_EQ(cuenta.Campo("OBSERVACIONES"), "");
        EXPECT_EQ(cuenta.FechaOperativa(), "13/12/2026");
        EXPECT_EQ(cuenta.CuentaCliente(), "112010001");
        if (QString(caso.id) == "000100000013X") {
            EXPECT_EQ(g.Rows(), 2);
            EXPECT_EQ(g.TextMatrix(1, Col::Codigo), "");
            EXPECT_TRUE(FuncionesGenerales::TextoAImporte(total).EsCero()) << total.toStdString();
            continue;
        }
        EXPECT_EQ(cuenta.Mesa(), "7");
        EXPECT_EQ(cuenta.Mozo(), "2");
        EXPECT_EQ(cuenta.Campo("IdMotivoVta"), "1");
        EXPECT_EQ(cuenta.Comanda(), "00000123");
        EXPECT_EQ(cuenta.Cliente.Nombre, "Gonzalo Perez");
        ASSERT_EQ(g.Rows(), 5);
        EXPECT_EQ(g.TextMatrix(1, Col::Codigo), "BAR001");
        EXPECT_EQ(g.TextMatrix(4, Col::UD), "CJ");
        EXPECT_EQ(g.TextMatrix(4, Col::UnidadBase), "UN");
        EXPECT_EQ(g.TextMatrix(4, Col::AuxCoeficiente), "12");
        EXPECT_EQ(g.TextMatrix(4, Col::AuxTipoCoeficiente), "*");
        EXPECT_EQ(g.TextMatrix(1, Col::UnidadOculta), g.TextMatrix(1, Col::UD));
        EXPECT_EQ(g.TextMatrix(1, Col::AuxCoeficiente), "1");
        EXPECT_EQ(g.TextMatrix(1, Col::AuxTipoCoeficiente), "*");
        EXPECT_EQ(g.TextMatrix(1, Col::Importe), "50,00");
        EXPECT_EQ(g.TextMatrix(1, Col::AuxPrecioConIVA), caso.conIva ? "50,00" : "");
        EXPECT_EQ(g.TextMatrix(1, Col::TotalMostrado), "103");  // 100 + 2 x 1.5
        EXPECT_EQ(g.TextMatrix(1, Col::AuxEsExento), "0");
        EXPECT_EQ(g.TextMatrix(1, Col::AuxRestoPorAplicar), "2");
        EXPECT_EQ(g.TextMatrix(2, Col::AuxEsExento), "-1");
        EXPECT_EQ(g.TextMatrix(2, Col::AuxPrecioConIVA), "");
        EXPECT_EQ(g.TextMatrix(3, Col::AuxEsExento), "0");  // no flag stored
        EXPECT_EQ(g.TextMatrix(3, Col::AuxPrecioConIVA), "");
        EXPECT_EQ(g.TextMatrix(3, Col::TotalMostrado), "9,5");
        EXPECT_FALSE(FuncionesGenerales::TextoAImporte(total).EsCero()) << total.toStdString();
    }
    startup::ctx().gCondIvaEmpresa = 1;
    account::ModeloCuenta cuenta;
    cuenta.SetCampo(account::campo::Mesa, "5");
    pages::ConversionComprobante::Entorno e;
    e.Cuenta = &cuenta;
    pages::ConversionComprobante conv(e);
    EXPECT_FALSE(conv.CargaComprobante("FP", "000100000077X"));
    EXPECT_EQ(cuenta.Mesa(), "5");  // untouched
}

// A close that saved without taking the source along (an account whose
// generation has no conversion phases): the source is removed in a
// transaction of its own; when that fails, the operator is told to annul it
// by hand, and the page is written again either way.
TEST_P(Conversion, UnOrigenQueElCierreDejaSeQuitaAparte)
{
    for (const char* id : {"000100000012X", "000100000013X"})
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, TRANSPORTE, "
                        "COMPROBANTEORIGEN, IMPORTE) VALUES ('FP', '%1', 0, '2026-12-13 00:00:00', '112010001', '7', "
                        "'999900000123X', 10)")
                    .arg(id));
    Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD, TOTAL) VALUES "
            "('FP', '000100000013X', 0, 'BAR001', 1, 10)");
    account::ModeloCuenta cuenta;
    int recargas = 0;
    QStringList pasos;
    pages::ConversionComprobante::Entorno e;
    e.Cuenta = &cuenta;
    e.Tipos = [] { return QStringList{"FP", "FC", "NC"}; };
    e.TipoElegido = [] { return 0; };
    e.EligeTipo = [&](int i) { pasos << "tipo " + QString::number(i); };
    e.ModoConversion = [&](bool on) { pasos << (on ? "modo" : "fin de modo"); };
    e.CerrarYCobrar = [&] {
        pasos << "cierre " + cuenta.Mesa();
        return true;
    };
    e.HayError = [] { return false; };
    e.Recarga = [&] { ++recargas; };
    pages::ConversionComprobante conv(e);
    conv.ConvertirComprobante("FP", "000100000012X", "fc");
    EXPECT_EQ(pasos, (QStringList{"tipo 1", "modo", "cierre 7", "fin de modo", "tipo 0"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000012X'"), "0");
    EXPECT_EQ(recargas, 1);

    ASSERT_NO_FATAL_FAILURE(BloqueaBajaDeProformas());
    op.Responde(vbOK, "Se produjo un error inesperado\r\nDebe anular manualmente el comprobante: FP 000100000013X");
    conv.ConvertirComprobante("FP", "000100000013X", "FC");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000013X'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000013X'"), "1");
    EXPECT_EQ(recargas, 2);
    // The connection is not left inside the failed transaction.
    Ejecuta("UPDATE V_MV_CPTE SET IMPORTE = 11 WHERE IDCOMPROBANTE = '000100000013X'");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE IMPORTE = 11"), "1");
}

// The receipts of the pro-forma paid more than the voucher it becomes (a
// discount on the conversion, a second receipt): they pay it up to its
// total, in the order they were applied, and what is over stays on the
// customer's account instead of leaving the voucher below zero.
TEST_P(Conversion, LosCobrosPaganHastaElTotalDelNuevoComprobante)
{
    auto& w = AbreConConversion();
    const QString fp = Proforma(w, true);
    ASSERT_FALSE(fp.isEmpty());
    const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
            "LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN) VALUES ('CBFP', '0001', '00000077', 'X', 'FP', '"
            + fp.left(4) + "', '" + fp.mid(4, 8) + "', '" + fp.right(1) + "', 500, '000100000077X', '" + fp + "')");

    Totales(true);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    const QString fc = DeLaCuenta("FC");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|FC|" + fc);
    const QString saldo = Saldo("FC", fc);
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(saldo).EsCero()) << saldo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Conversion, ::testing::ValuesIn(testsupport::Engines()));

// The conversion on a station with a fiscal printer, as the program starts
// it (the demo station's files, the printer's device model behind its port):
// a paid pro-forma converted into the station's ticket. The ticket is a
// sale only once the printer printed it: until then the pro-forma is kept
// aside, and a ticket the printer did not complete gives it back.
class ConversionFiscal : public Conversion {
protected:
    void SetUp() override
    {
        Conversion::SetUp();
        if (HasFatalFailure())
            return;
        guardados = generation::ServiciosCierre();
        InstalaComprobanteFiscal();
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
        fiscal::PRNFiscal::Instala(nullptr);
    }
    void TearDown() override
    {
        Conversion::TearDown();
        fiscal::PRNFiscal::Instala(nullptr);
        fiscal::gFiscalConectado = 0;
        fiscal::gImpresoraFiscal() = fiscal::RegistroImpresoraFiscal{};
        generation::ServiciosCierre() = guardados;
    }
    // The device model the station's port reaches.
    platform::fiscal::ModeloImpresoraFiscal& Impresora()
    {
        return dynamic_cast<platform::fiscal::ModeloImpresoraFiscal&>(fiscal::PRNFiscal::HASAR1());
    }
    // Everything stored of the pro-forma and what hangs on it: header, lines,
    // stock rows (but whether they count: StockDeLaProforma), entry lines
    // (under its own type, its accounting one in the demo) and the
    // applications of the receipts (all of them: the suite's).
    QString Huella(const QString& fp)
    {
        const QString donde = " WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'";
        return Fila("SELECT * FROM V_MV_CPTE" + donde) + "\n--\n" + Fila("SELECT * FROM V_MV_CPTEINSUMOS" + donde + " ORDER BY ID")
            + "\n--\n" + Fila("SELECT " + ColumnasDeStockSinAnulado() + " FROM V_MV_STOCK" + donde + " ORDER BY ID")
            + "\n--\n"
            + Fila("SELECT * FROM MV_ASIENTOS WHERE TC = 'FP' AND SUCURSAL = '" + fp.left(4) + "' AND NUMERO = '"
                   + fp.mid(4, 8) + "' AND LETRA = '" + fp.right(1) + "' ORDER BY ID")
            + "\n--\n"
            + Fila("SELECT TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                   "LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, FECHA, IMPORTE, MONEDA, COTIZACION, USUARIO, TC_PRINT, "
                   "IDCOMPROBANTE_PRINT FROM MV_APLICACION ORDER BY ID");
    }
    // The pro-forma's stock rows as "in force|annulled": while its ticket
    // waits for its print they do not count, the ticket's rows do.
    QString StockDeLaProforma(const QString& fp)
    {
        const QString donde = " FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'";
        return Valor("SELECT COUNT(*)" + donde + " AND (ANULADO IS NULL OR ANULADO = 0)") + "|"
            + Valor("SELECT COUNT(*)" + donde + " AND ANULADO = 1");
    }
    // The stock row's columns but the mark of whether it counts.
    static QString ColumnasDeStockSinAnulado()
    {
        for (const schema::Archivo& a : schema::Definicion::Incorporada().Tablas()) {
            if (a.nombre.compare("V_MV_STOCK", Qt::CaseInsensitive) != 0)
                continue;
            QStringList columnas;
            for (const schema::Columna& c : schema::ColumnasDeclaradas(a.sentencias.first()))
                if (c.nombre != "ANULADO")
                    columnas << c.declarado;
            return columnas.join(", ");
        }
        ADD_FAILURE() << "V_MV_STOCK is not in the schema";
        return "*";
    }
    // The room account's row of the pro-forma's reservation: its state and
    // the voucher it is closed into.
    QString CuentaDeLaHabitacion()
    {
        return Fila("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva);
    }
    // The balance of an account in the books: debits less credits of every
    // entry line.
    platform::lib::Importe SaldoContable(const QString& cuenta)
    {
        const auto suma = [&](const char* lado) {
            return FuncionesGenerales::TextoAImporte(Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE "
                                                           "CUENTA = '" + cuenta + "' AND [DEBE-HABER] = '"
                                                           + lado + "'"));
        };
        return suma("D") - suma("H");
    }
    // The sum of a receipt type's applications.
    platform::lib::Importe Aplicado(const QString& tc)
    {
        return FuncionesGenerales::TextoAImporte(
            Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE TC = '" + tc + "'"));
    }
    // The printer fails to close the ticket: no legal ticket exists (the
    // operator is told to switch it off and on).
    void FallaElCierreDelTicket()
    {
        Impresora().FallaOperacion(platform::fiscal::Operacion::CerrarComprobanteFiscal);
        op.Responde(vbOK, "Apague");
        for (int i = 0; i < 5; ++i)
            op.Responde(vbOK, "DEBE APAGAR");
        op.Responde(vbOK, "Encienda el controlador Fiscal");
    }
    // The receipt that paid the pro-forma, and a second one of 500 applied to
    // it too: together they paid more than the ticket's total.
    QString ProformaPagadaDeMas(controlwindow::FrmCrtolHotel& w)
    {
        const QString fp = Proforma(w, true);
        if (fp.size() != 13)
            return QString();
        Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                "LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, CUENTA, FECHA) VALUES ('CBFP', '0001', "
                "'00000077', 'X', 'FP', '" + fp.left(4) + "', '" + fp.mid(4, 8) + "', '" + fp.right(1)
                + "', 500, '000100000077X', '" + fp + "', '112010001', '2026-12-13 10:30:00')");
        return fp;
    }
    // What must hold of a pro-forma whose ticket was annulled: as `antes`
    // left it, paid whole, and the customer's books as before; the ticket
    // annulled, paid by nothing, its entry zeroed.
    void VuelveComoEra(const QString& fp, const QString& antes, platform::lib::Importe saldo, const QString& cliente)
    {
        EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());
        EXPECT_EQ(StockDeLaProforma(fp).section('|', 1), "0");
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("FP", fp)) <= platform::lib::Importe())
            << Saldo("FP", fp).toStdString();
        EXPECT_EQ(SaldoContable(cliente), saldo);
        EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "1|0");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK'"), "0");
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(
                        Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE TC = 'TK'"))
                        .EsCero());
    }

    // The station converts `fp` into a ticket and stops right after the
    // COMMIT: the ticket's id, stored and not printed. With `aceptaTotales`
    // false, the close's totals window is one the caller queued.
    QString SeDetieneAlConvertir(const QString& fp, bool aceptaTotales = true)
    {
        if (aceptaTotales)
            Totales(true);
        return SeDetiene([&] { control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp); });
    }
    // The station closes (`cierre`) and stops right after the COMMIT: the
    // ticket's id, stored and not printed.
    QString SeDetiene(const std::function<void()>& cierre)
    {
        auto imprime = generation::ServiciosCierre().ImprimeComprobanteFiscal;
        generation::ServiciosCierre().ImprimeComprobanteFiscal = [](generation::DocumentoFiscal&) -> bool {
            throw std::runtime_error("estacion detenida");
        };
        op.Responde(vbOK, "estacion detenida");
        cierre();
        generation::ServiciosCierre().ImprimeComprobanteFiscal = imprime;
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        return Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND PENDIENTEFISCAL = 1");
    }
    // The settlement's print of the ticket `fp` became fails: it is annulled.
    void LaImpresionPendienteFalla(const QString& fp)
    {
        LaImpresionPendienteFallaYSeAvisa("se anula, y el comprobante FP " + fp
                                          + " del que se convirtio vuelve a quedar vigente");
    }
    void LaImpresionPendienteFallaYSeAvisa(const QString& aviso)
    {
        Impresora().FallaOperacion(platform::fiscal::Operacion::AbrirComprobanteFiscal);
        op.Responde(vbAbort, "no completó la operación");
        op.Responde(vbOK, "Error en Controlador Fiscal");
        for (int i = 0; i < 5; ++i)
            op.Responde(vbOK, "DEBE APAGAR");
        op.Responde(vbOK, "Encienda el controlador Fiscal");
        op.Responde(vbOK, aviso);
    }

    // What each reading of the stock in the general deposit finds: the unit
    // balances of the wine and the coffee, the balance of the wine's lot
    // L2025-11, the wine's balance in units and kilograms (where the schema
    // keeps it), the stock the lot pick dialog offers of that lot (0: not
    // offered), and the wine's stock in the article lookup (its movements in
    // force).
    struct Lectura {
        double vino = 0, cafe = 0, lote = 0, udkg = 0, ofrecido = 0, consulta = 0;
        bool operator==(const Lectura&) const = default;
        // The readings once `n` bottles and `n` coffees left the shelf.
        Lectura Menos(double n) const
        {
            Lectura l{vino - n, cafe - n, lote - n, udkg - n, 0, consulta - n};
            l.ofrecido = l.lote > 0 ? l.lote : 0;
            return l;
        }
        friend std::ostream& operator<<(std::ostream& o, const Lectura& l)
        {
            return o << "vino " << l.vino << ", cafe " << l.cafe << ", lote " << l.lote << ", udkg " << l.udkg
                     << ", ofrecido " << l.ofrecido << ", consulta " << l.consulta;
        }
    };
    Lectura Lee()
    {
        Lectura l;
        stock::Stock st;
        st.ControlStock("   1", "BAR007", "UN", l.vino);
        st.ControlStock("   1", "BAR001", "UN", l.cafe);
        l.lote = stock::CmnStock().ObtieneStockLOTE("BAR007", "   1", "L2025-11");
        auto& ctx = startup::ctx();
        const bool usa = ctx.gUsaStockUdKg;
        ctx.gUsaStockUdKg = true;
        st.ControlStock("   1", "BAR007", "UN", l.udkg);
        ctx.gUsaStockUdKg = usa;
        stock::CargaLotesySeries d;
        d.EsConsultaDeSerieLote = true;
        d.EsLote = true;
        d.Deposito = "   1";
        d.Articulo = "BAR007";
        d.Cantidad = 1;
        d.CargaDatos();
        for (int f = 1; f < d.grilla.Rows(); ++f)
            if (d.grilla.TextMatrix(f, 0).trimmed() == "L2025-11")
                l.ofrecido = FuncionesGenerales::TextoADoble(d.grilla.TextMatrix(f, 2));
        l.consulta = FuncionesGenerales::TextoADoble(
            Valor("SELECT COALESCE(STOCK, 0) FROM STK_MA_ARTICULOS WHERE IDARTICULO = 'BAR007'"));
        return l;
    }

    generation::Servicios guardados;
};

// The printer does not complete the ticket a paid pro-forma is converted
// into: the ticket is annulled, and the pro-forma is back in force as it was
// (header, lines, stock, entry), paid by its receipts as before (the second
// receipt's application, which the ticket's total left out, included); the
// customer's books are as before the conversion. Converted again once the
// printer works, it is one sale, charged once, and the pro-forma goes.
TEST_P(ConversionFiscal, UnTicketQueNoSeImprimeDevuelveLaProforma)
{
    auto& w = AbreConConversion(true);
    ASSERT_NE(conversion, nullptr);
    const QString fp = ProformaPagadaDeMas(w);
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    const QString cliente = Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'").trimmed();
    const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    const QString antes = Huella(fp);
    const platform::lib::Importe saldo = SaldoContable(cliente);
    const platform::lib::Importe aplicado = Aplicado("CBFP");
    EXPECT_EQ(aplicado, FuncionesGenerales::TextoAImporte(total) + platform::lib::Importe::DeDouble(500));

    Totales(true);
    FallaElCierreDelTicket();
    op.Responde(vbOK, "Por error fiscal, se anula el comprobante generado. El comprobante FP " + fp
                          + " vuelve a quedar vigente");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    VuelveComoEra(fp, antes, saldo, cliente);
    EXPECT_EQ(Aplicado("CBFP"), aplicado);
    EXPECT_FALSE(account::CuentaDe(w)->Modelo().ConvirtiendoCpte);

    // Converted again: the printer prints it, the pro-forma goes (once), and
    // its first receipt pays the ticket.
    Totales(true);
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    const QString tk = TicketImpreso();
    ASSERT_EQ(tk.size(), 13) << tk.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'FP')"), "1");
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|TK|" + tk);
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("TK", tk)).EsCero()) << Saldo("TK", tk).toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('CBCT', 'CBFP')"), "1");
    EXPECT_TRUE(Pagina().contains("_TCorigen_TK_CpteOrigen_" + tk));
}

// A pro-forma not charged when it was issued (its room account waits for
// the charge, closed into it) and paid 1 by a receipt: the ticket the
// printer does not complete gives it back with its room account's row as it
// was, closed into the pro-forma (not opened again, which would sell it
// twice). Converted again, the receipt pays 1 of the ticket and the charge
// the rest.
TEST_P(ConversionFiscal, UnaProformaSinCobrarVuelveConSuCuentaCerrada)
{
    auto& w = AbreConConversion(true);
    const QString fp = Proforma(w);
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    Aplica("CBFP", "00000001", fp, "1");
    const QString cliente = Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'").trimmed();
    const platform::lib::Importe total = FuncionesGenerales::TextoAImporte(
        Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'"));
    EXPECT_EQ(Fila("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva),
              "C|FP|" + fp);
    const QString antes = Huella(fp);
    const platform::lib::Importe saldo = SaldoContable(cliente);

    Totales(true);
    FallaElCierreDelTicket();
    op.Responde(vbOK, "Por error fiscal, se anula el comprobante generado. El comprobante FP " + fp
                          + " vuelve a quedar vigente");
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());
    EXPECT_EQ(Fila("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva),
              "C|FP|" + fp);
    EXPECT_EQ(SaldoContable(cliente), saldo);
    EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "1|0");

    // Converted again: the close, then the charge of what the receipt left open.
    Totales(true);
    Totales(true);
    control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    const QString tk = Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND (ANULADA IS NULL OR ANULADA = 0)");
    ASSERT_EQ(tk.size(), 13) << tk.toStdString();
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Aplicaciones("WHERE TC = 'CBFP'"), "CBFP|1|TK|" + tk);
    EXPECT_EQ(Aplicaciones("WHERE TC = 'CBCT'"),
              "CBCT|" + (total - platform::lib::Importe::DeDouble(1)).TextoPlano() + "|TK|" + tk);
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("TK", tk)).EsCero()) << Saldo("TK", tk).toStdString();
}

// The station stops between the conversion's COMMIT and the ticket's print.
// While the ticket waits, its stock rows count and the pro-forma's do not;
// the pro-forma stays otherwise as it was. The station then settles the
// ticket against its printer: printed now, the pro-forma goes, once; when
// that print fails too, the ticket is annulled and the pro-forma is back as
// it was, its stock rows counting again.
TEST_P(ConversionFiscal, UnTicketPendienteSeResuelveConSuProforma)
{
    for (const bool falla : {false, true}) {
        SCOPED_TRACE(falla ? "la impresion falla" : "se imprime");
        if (falla) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        auto& w = AbreConConversion(true);
        const QString fp = ProformaPagadaDeMas(w);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString cliente =
            Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'").trimmed();
        const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        const QString antes = Huella(fp);
        const platform::lib::Importe saldo = SaldoContable(cliente);

        const QString stock = StockDeLaProforma(fp);
        ASSERT_EQ(stock.section('|', 1), "0");
        const QString tk = SeDetieneAlConvertir(fp);
        ASSERT_EQ(tk.size(), 13) << tk.toStdString();
        // While the ticket waits the pro-forma stays as it was (its entry in
        // the books, its receipts paying it) but for its stock rows, which no
        // longer count (the ticket's do); the page shows it being converted,
        // and a second conversion is refused.
        EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());
        EXPECT_EQ(StockDeLaProforma(fp), "0|" + stock.section('|', 0, 0));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK'"), "0");
        EXPECT_TRUE(control->CmdActualizar_Click());
        EXPECT_TRUE(Pagina().contains("Convirtiendo en <B>TK " + tk)) << Pagina().toStdString();
        EXPECT_FALSE(Pagina().contains("ACCIONTK_FP_CpteOrigen_" + fp));
        op.Responde(vbOK, "se esta convirtiendo en TK " + tk);
        control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), "1");
        EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());

        // The station settles it against its printer, whose next number is the ticket's.
        op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
        if (falla)
            LaImpresionPendienteFalla(fp);
        EXPECT_EQ(generation::ResuelvePendientesFiscales(gDB()), true);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        if (falla) {
            VuelveComoEra(fp, antes, saldo, cliente);
        } else {
            EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "|0");
            EXPECT_EQ(Rastros("FP", fp), 0);
            EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|TK|" + tk);
            EXPECT_EQ(SaldoContable(cliente), saldo);
        }
        // Nothing is left for the next look.
        EXPECT_EQ(generation::ResuelvePendientesFiscales(gDB()), true);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// While the ticket waits, the 500 receipt that paid the pro-forma beyond the
// ticket's total goes to pay another voucher; the ticket's print then
// fails. Nothing is put back: the receipt pays 500 in all, and the
// pro-forma's entry never left its date's books (the cash closing of that
// date reads it whole at any time).
TEST_P(ConversionFiscal, UnCobroUsadoMientrasEsperaNoSeAplicaDosVeces)
{
    auto& w = AbreConConversion(true);
    const QString fp = ProformaPagadaDeMas(w);
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    const auto asientoFP = [&] {
        return Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE TC = 'FP' AND [DEBE-HABER] = 'D'");
    };
    const QString asiento = asientoFP();
    const QString tk = SeDetieneAlConvertir(fp);
    ASSERT_EQ(tk.size(), 13) << tk.toStdString();
    EXPECT_EQ(asientoFP(), asiento);

    Ejecuta("UPDATE MV_APLICACION SET TCO_ORIGEN = 'FC', SUCURSAL_ORIGEN = '0001', NUMERO_ORIGEN = '00000099', "
            "LETRA_ORIGEN = 'B', IDCOMPROBANTE_ORIGEN = '000100000099B' WHERE NUMERO = '00000077'");
    op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
    LaImpresionPendienteFalla(fp);
    EXPECT_EQ(generation::ResuelvePendientesFiscales(gDB()), true);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);

    EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "1|0");
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(
                  Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE NUMERO = '00000077'")),
              platform::lib::Importe::DeDouble(500));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE NUMERO = '00000077' AND TCO_ORIGEN = 'FC'"), "1");
    EXPECT_EQ(asientoFP(), asiento);
    EXPECT_EQ(Fila("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'FP'"), "");
}

// The print's confirmation moves the pro-forma's receipts as it read them.
// When another program changes one of them, or applies one more to the
// pro-forma, between that read and the confirmation's transaction, the
// transaction changes nothing (the ticket stays pending, the pro-forma and
// its receipts as the other program left them) and says why; read again,
// the confirmation goes through.
TEST_P(ConversionFiscal, LaConfirmacionNoPisaUnCobroCambiadoDespuesDeLeerlo)
{
    struct Caso { const char* nombre; const char* cambio; const char* aplicado; };
    const Caso casos[] = {
        {"importe cambiado", "UPDATE MV_APLICACION SET IMPORTE = 300 WHERE NUMERO = '00000077'", nullptr},
        {"cobro nuevo", nullptr, "200"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        auto& w = AbreConConversion(true);
        const QString fp = ProformaPagadaDeMas(w);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString tk = SeDetieneAlConvertir(fp);
        ASSERT_EQ(tk.size(), 13) << tk.toStdString();
        const platform::lib::Importe total = FuncionesGenerales::TextoAImporte(
            Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk + "'"));

        QStringList s, unaFila;
        QString error;
        ASSERT_TRUE(generation::SentenciasImpresoFiscal(gDB(), "TK", tk, total, s, error, &unaFila)) << error.toStdString();
        if (c.cambio)
            Ejecuta(c.cambio);
        if (c.aplicado)
            Ejecuta(QString("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                            "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, CUENTA, FECHA) "
                            "VALUES ('CBFP', '0001', '00000078', 'X', 'FP', '%1', '%2', '%3', %4, '000100000078X', "
                            "'%5', '112010001', '2026-12-13 11:00:00')")
                        .arg(fp.left(4), fp.mid(4, 8), fp.right(1), QString::fromLatin1(c.aplicado), fp));
        const QString antes = Huella(fp), cobros = Aplicaciones("");
        EXPECT_FALSE(generation::EjecutaEnTransaccion(gDB(), s, error, unaFila));
        EXPECT_TRUE(generation::MensajeConfirmacionRechazada(gDB(), "TK", tk, s, unaFila, error).contains("cambiaron"))
            << error.toStdString();
        EXPECT_EQ(Fila("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "|1");
        EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());
        EXPECT_EQ(Aplicaciones(""), cobros);

        // Read again, the confirmation removes the pro-forma and its receipts
        // pay the ticket up to its total.
        ASSERT_TRUE(generation::ConfirmaImpresoFiscal(gDB(), "TK", tk, &error)) << error.toStdString();
        EXPECT_EQ(Rastros("FP", fp), 0);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FP'"), "0");
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(
                      Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK'")),
                  total);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A pro-forma (lodging and two coffees) with 10 % off the whole voucher,
// paid in full when it was issued, converts into a ticket the printer prints
// at the pro-forma's total, whether the conversion's close prints it or a
// stop between its COMMIT and its print leaves it to the settlement as the
// station starts: its receipt pays it all, nothing more is asked of the
// guest, and nothing goes to the rounding account.
TEST_P(ConversionFiscal, UnaProformaConDescuentoSeConvierteEnUnTicketDelMismoTotal)
{
    for (const bool detenida : {false, true}) {
        SCOPED_TRACE(detenida ? "resuelto al iniciar" : "impreso al convertir");
        if (detenida) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        startup::ctx().gMaxDto = platform::lib::Importe(100);
        auto& w = AbreConConversion(true);
        // The pro-forma's close gets the discount typed in its totals window;
        // the windows the issue queues after it serve its charge (accepted,
        // paid) and the conversion's close.
        op.Ventana(
            [](QObject* o) {
                auto& t = qobject_cast<payments::FrmMvVentasTotales*>(o)->Logica();
                t.Campo("PorcentDescuento").texto = "10";
                t.CampoValida(t.IndiceCampo("PorcentDescuento"));
                return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        const QString fp = Proforma(w, true);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        ASSERT_EQ(FuncionesGenerales::TextoAImporte(total), platform::lib::Importe(42300));

        if (detenida) {
            const QString pendiente = SeDetieneAlConvertir(fp, false);
            ASSERT_EQ(pendiente.size(), 13) << pendiente.toStdString();
            op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
            EXPECT_TRUE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
        } else {
            control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        const QString tk = TicketImpreso();
        ASSERT_EQ(tk.size(), 13) << tk.toStdString();
        EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk + "'"), total);
        EXPECT_EQ(Impresora().LineasDiario().filter(QRegularExpression("^TOTAL ")),
                  QStringList{QStringLiteral("TOTAL%1").arg(QStringLiteral("42300.00"), 35)})
            << Impresora().LineasDiario().join('\n').toStdString();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'TK' AND SYSTEMUSER = 'ajuste x redondeo "
                        "automatico'"),
                  "0");
        EXPECT_EQ(Aplicaciones(""), "CBFP|" + FuncionesGenerales::TextoAImporte(total).TextoPlano() + "|TK|" + tk);
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("TK", tk)).EsCero()) << Saldo("TK", tk).toStdString();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'"), "0");
        // The ticket's entry debits the customer its total; nothing is
        // booked as rounding.
        const QString cliente = Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk + "'");
        EXPECT_EQ(Fila("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC NOT LIKE 'CB%' AND SUCURSAL = '"
                       + tk.left(4) + "' AND NUMERO = '" + tk.mid(4, 8) + "' AND LETRA = '" + tk.right(1)
                       + "' AND CUENTA = '" + cliente.trimmed() + "'"),
                  "D|" + FuncionesGenerales::TextoAImporte(total).TextoPlano());
        EXPECT_TRUE(SaldoContable("431010001").EsCero());
    }
}

// A pro-forma of a night and a third of a coffee (0.3333), paid in full when
// it was issued, is worked out as the printer works it out (it takes 0.333
// of the coffee): whether the conversion's close prints it or a stop leaves
// it to the settlement as the station starts, the printer prints the
// pro-forma's own total and the books agree alike: the ticket, its entry's
// customer line (the entry balances, with the same lines on both paths),
// the room row and the pending voucher carry it, the pro-forma's receipt
// pays it all and the pro-forma goes.
TEST_P(ConversionFiscal, UnaCantidadFraccionariaSeConvierteAlTotalDelControlador)
{
    QString libros;
    for (const bool detenida : {false, true}) {
        SCOPED_TRACE(detenida ? "resuelto al iniciar" : "impreso al convertir");
        if (detenida) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        auto& w = AbreConConversion(true);
        const QString fp = Proforma(w, true, "bar001", "0.3333");
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        ASSERT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'"), "42832.5");
        if (detenida) {
            const QString pendiente = SeDetieneAlConvertir(fp);
            ASSERT_EQ(pendiente.size(), 13) << pendiente.toStdString();
            op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
            EXPECT_TRUE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
        } else {
            Totales(true);
            control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        const QString tk = TicketImpreso();
        ASSERT_EQ(tk.size(), 13) << tk.toStdString();
        EXPECT_EQ(Impresora().LineasDiario().filter(QRegularExpression("^TOTAL ")),
                  QStringList{QStringLiteral("TOTAL%1").arg(QStringLiteral("42832.50"), 35)})
            << Impresora().LineasDiario().join('\n').toStdString();
        const QString donde = " WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk + "'";
        EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE" + donde), "42832.5");
        const QString cliente = Valor("SELECT CUENTA FROM V_MV_CPTE" + donde).trimmed();
        const QString asiento = " FROM MV_ASIENTOS WHERE TC NOT LIKE 'CB%' AND SUCURSAL = '" + tk.left(4)
            + "' AND NUMERO = '" + tk.mid(4, 8) + "' AND LETRA = '" + tk.right(1) + "'";
        EXPECT_EQ(Valor("SELECT IMPORTE" + asiento + " AND CUENTA = '" + cliente + "' AND [DEBE-HABER] = 'D'"),
                  "42832.5");
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(Valor("SELECT SUM(IMPORTE)" + asiento + " AND [DEBE-HABER] = 'D'")),
                  FuncionesGenerales::TextoAImporte(Valor("SELECT SUM(IMPORTE)" + asiento + " AND [DEBE-HABER] = 'H'")));
        const QString pendiente = " WHERE TC = 'PE' AND IDCOMPROBANTE = (SELECT COMPROBANTEORIGEN FROM V_MV_CPTE"
            + donde + ")";
        EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE" + pendiente), "42832.5");
        // The conversion's charge, which the stop left undone, finds the
        // ticket paid and would close the room row that waits for it: until
        // then it carries the printed total.
        if (detenida) {
            EXPECT_EQ(Valor("SELECT TOTAL FROM H_MV_HABITACION WHERE TCG = 'TK' AND IDCOMPROBANTEG = '" + tk + "'"),
                      "42832.5");
        }
        EXPECT_EQ(Rastros("FP", fp), 0);
        EXPECT_EQ(Aplicaciones(""), "CBFP|42832.5|TK|" + tk);
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("TK", tk)).EsCero()) << Saldo("TK", tk).toStdString();
        // Both paths leave the same books.
        const QString estos = Fila("SELECT CUENTA, [DEBE-HABER], IMPORTE, CABIMPORTE" + asiento
                                   + " ORDER BY CUENTA, [DEBE-HABER], IMPORTE")
            + "\n" + Fila("SELECT DESCRIPCION, TOTAL FROM V_MV_CPTEINSUMOS" + pendiente + " ORDER BY ID");
        if (detenida) {
            EXPECT_EQ(estos.toStdString(), libros.toStdString());
        }
        libros = estos;
    }
}

// Pro-formas of the lodging and two articles with a discount typed in their
// totals window, as a percentage or as an amount off the total, paid when
// issued, convert into tickets the printer prints at the pro-forma's total
// to the cent: the ticket stores it and the pro-forma's discount, its
// receipt pays it all, and nothing is booked as rounding.
TEST_P(ConversionFiscal, UnaProformaConDescuentoSeImprimeAlCentavoDeSuTotal)
{
    const struct {
        const char* articulo;
        const char* descuento;
        const char* caja = "PorcentDescuento";
    } casos[] = {{"bar004", "10"}, {"bar004", "7.5"}, {"bar001", "3.33"}, {"res001", "12.5"},
                 {"bar004", "1000", "ImpDescuento"}, {"res001", "1000", "ImpDescuento"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.articulo) + " " + c.descuento);
        if (&c != casos)
            EmpiezaDeNuevo();
        startup::ctx().gMaxDto = platform::lib::Importe(100);
        auto& w = AbreConConversion(true);
        ConDescuento(c.caja, c.descuento);
        const QString fp = Proforma(w, true, c.articulo);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        const QString descuento =
            Fila("SELECT IMPDESCUENTO1, DESCUENTOTECLEADO FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
        // One split of the sale: the ticket books the pro-forma's net and
        // VAT, voucher and entry alike (the entry's credits by account).
        const QString cifras = "SELECT NETOGRAVADO, NETONOGRAVADO, IMPORTEIVA, IMPORTEIVA2, IMPDESCUENTO1 FROM V_MV_CPTE "
                               "WHERE TC = '%1' AND IDCOMPROBANTE = '%2'";
        const QString asiento = "SELECT CUENTA, [DEBE-HABER], SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = '%1' AND SUCURSAL = "
                                "'%2' AND NUMERO = '%3' AND LETRA = '%4' AND [DEBE-HABER] = 'H' GROUP BY CUENTA, [DEBE-HABER] "
                                "ORDER BY CUENTA";
        const auto deAsiento = [&asiento](const QString& tc, const QString& id) {
            return asiento.arg(tc, id.left(4), id.mid(4, 8), id.right(1));
        };
        const QString cifrasProforma = Fila(cifras.arg("FP", fp));
        const QString asientoProforma = Fila(deAsiento("FP", fp));
        ASSERT_FALSE(asientoProforma.isEmpty());

        control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString tk = Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND (ANULADA IS NULL OR ANULADA = 0)");
        ASSERT_EQ(tk.size(), 13) << tk.toStdString();
        EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk + "'"), total);
        EXPECT_EQ(Fila("SELECT IMPDESCUENTO1, DESCUENTOTECLEADO FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + tk
                       + "'"),
                  descuento);
        EXPECT_EQ(Fila(cifras.arg("TK", tk)), cifrasProforma);
        EXPECT_EQ(Fila(deAsiento("TK", tk)), asientoProforma);
        const QString impreso = FuncionesGenerales::TextoAImporte(total).Texto(2, false, QLocale::c());
        EXPECT_TRUE(Impresora().LineasDiario().contains(QStringLiteral("TOTAL%1").arg(impreso, 35)))
            << Impresora().LineasDiario().join('\n').toStdString();
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(Saldo("TK", tk)).EsCero()) << Saldo("TK", tk).toStdString();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '431010001'"), "0");
        if (HasFailure())
            return;
    }
}

// Two bottles of wine from lot L2025-11 and two coffees leave the shelf
// once, whatever becomes of the ticket that sells them: every reading of
// the stock (unit balances, the lot's balance, the units-and-kilograms
// balance where the schema keeps it, the lot the pick dialog offers, the
// article lookup's stock) finds
// them gone once while the ticket waits for its print and once it is
// printed, and back on the shelf once a ticket the printer did not issue is
// annulled (or removed whole). Sold by a pro-forma converted into the
// ticket, they count once throughout: the pro-forma's rows stop counting as
// the ticket's are stored, and count again when the ticket is annulled or
// removed; the lot keeps offering the bottles still on the shelf.
TEST_P(ConversionFiscal, UnaVentaSaleDelStockUnaSolaVez)
{
    enum class Fin { Impreso, PendienteImpreso, PendienteAnulado, PendienteBorrado, NoSeCompleta };
    const struct {
        const char* nombre;
        bool proforma;
        Fin fin;
    } casos[] = {
        {"ticket impreso", false, Fin::Impreso},
        {"ticket pendiente que se imprime", false, Fin::PendienteImpreso},
        {"ticket pendiente que se anula", false, Fin::PendienteAnulado},
        {"ticket que la impresora no completa", false, Fin::NoSeCompleta},
        {"ticket pendiente anulado por completo", false, Fin::PendienteBorrado},
        {"proforma convertida e impresa", true, Fin::Impreso},
        {"proforma convertida, pendiente, impresa", true, Fin::PendienteImpreso},
        {"proforma convertida, pendiente, anulada", true, Fin::PendienteAnulado},
        {"proforma convertida que la impresora no completa", true, Fin::NoSeCompleta},
        {"proforma convertida, pendiente, anulada por completo", true, Fin::PendienteBorrado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        auto& w = AbreConConversion(true);
        const Lectura antes = Lee();
        // One sale leaves bottles in the lot, which the dialog offers.
        ASSERT_GT(antes.lote, 2);
        ASSERT_EQ(antes.ofrecido, antes.lote);
        const Lectura vendido = antes.Menos(2);
        const std::vector<std::pair<QString, QString>> lineas{{"bar007", "2"}, {"bar001", "2"}};
        EligeLotes({"2"});
        QString fp;
        std::function<void()> cierre;
        if (c.proforma) {
            fp = Proforma(w, lineas, true);
            ASSERT_EQ(fp.size(), 13) << fp.toStdString();
            EXPECT_EQ(Lee(), vendido);
            cierre = [&] { control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp); };
        } else {
            CuentaConLineas(w, lineas);
            cierre = [&] {
                int f8 = vbKeyF8;
                w.Form_KeyDown(f8);
            };
        }
        EXPECT_EQ(CodigoElegido(w), "TK");
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString anula = c.proforma
            ? "del que se convirtio vuelve a quedar vigente"
            : "se anula, y la cuenta de la habitacion queda abierta";
        Totales(true);
        switch (c.fin) {
        case Fin::Impreso:
            if (!c.proforma)
                Totales(false);
            cierre();
            break;
        case Fin::PendienteImpreso:
        case Fin::PendienteAnulado:
        case Fin::PendienteBorrado: {
            const QString tk = SeDetiene(cierre);
            ASSERT_EQ(tk.size(), 13) << tk.toStdString();
            EXPECT_EQ(Lee(), vendido);
            if (c.fin == Fin::PendienteBorrado) {
                EXPECT_TRUE(workflow::AnulacionCompleta("TK", tk.left(4), tk.mid(4, 8), tk.right(1)));
                break;
            }
            op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
            if (c.fin == Fin::PendienteAnulado)
                LaImpresionPendienteFallaYSeAvisa(anula);
            EXPECT_TRUE(generation::ResuelvePendientesFiscales(gDB()));
            break;
        }
        case Fin::NoSeCompleta:
            FallaElCierreDelTicket();
            op.Responde(vbOK, c.proforma ? "Por error fiscal, se anula el comprobante generado. El comprobante FP " + fp
                                             + " vuelve a quedar vigente"
                                         : QString("Por error fiscal, se anula el comprobante generado"));
            cierre();
            break;
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        const bool impreso = c.fin == Fin::Impreso || c.fin == Fin::PendienteImpreso;
        const bool borrado = c.fin == Fin::PendienteBorrado;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK' AND ANULADA = 1"), impreso || borrado ? "0" : "1");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), borrado ? "0" : "1");
        EXPECT_EQ(Lee(), impreso || c.proforma ? vendido : antes);
        if (c.proforma) {
            EXPECT_EQ(StockDeLaProforma(fp).toStdString(), impreso ? "0|0" : "3|0");
        }
    }
}

// A dish (RES005: 0.35 of INS003, lot T-0105 of deposit 3) sold by a
// pro-forma of a station of deposit 3, converted into a ticket: its input
// leaves the lot once whether the ticket is printed at once, or waits and
// is annulled or removed whole (the pro-forma's input rows then count
// again, the ticket's not).
TEST_P(ConversionFiscal, LosInsumosDeUnPlatoSalenUnaVezConElTicket)
{
    enum class Fin { Impreso, PendienteAnulado, PendienteBorrado };
    for (const Fin fin : {Fin::Impreso, Fin::PendienteAnulado, Fin::PendienteBorrado}) {
        SCOPED_TRACE(static_cast<int>(fin));
        if (fin != Fin::Impreso) {
            EmpiezaDeNuevo();
            ASSERT_FALSE(HasFatalFailure());
        }
        Cfg("DescargaInsumosProduccion", "NO");
        Cfg("TRUF_IDDEPOSITO", "3");
        auto& w = AbreConConversion(true);
        const QString fp = Proforma(w, {{"res005", "1"}}, true);
        ASSERT_EQ(fp.size(), 13) << fp.toStdString();
        const QString lote = "SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003'";
        const QString enVigor = "SELECT TC_ORIGEN, CANTIDAD FROM V_MV_STOCK WHERE TC = 'PE' AND IDARTICULO = 'INS003' "
                                "AND (ANULADO IS NULL OR ANULADO = 0)";
        ASSERT_EQ(Fila(lote), "T-0105|9,65");
        const auto cierre = [&] { control->Vista()->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp); };
        Totales(true);
        if (fin == Fin::Impreso) {
            cierre();
        } else {
            const QString tk = SeDetiene(cierre);
            ASSERT_EQ(tk.size(), 13) << tk.toStdString();
            EXPECT_EQ(Fila(lote).toStdString(), "T-0105|9,65");
            EXPECT_EQ(Fila(enVigor).toStdString(), "TK|-0,35");
            if (fin == Fin::PendienteBorrado) {
                EXPECT_TRUE(workflow::AnulacionCompleta("TK", tk.left(4), tk.mid(4, 8), tk.right(1)));
            } else {
                op.Responde(vbOK, "no llegó a imprimirlo: se imprime ahora");
                LaImpresionPendienteFallaYSeAvisa("del que se convirtio vuelve a quedar vigente");
                EXPECT_TRUE(generation::ResuelvePendientesFiscales(gDB()));
            }
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila(lote).toStdString(), "T-0105|9,65");
        EXPECT_EQ(Fila("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'INS003'").toStdString(), "9,65");
        EXPECT_EQ(Fila(enVigor).toStdString(), fin == Fin::Impreso ? "TK|-0,35" : "FP|-0,35");
    }
}

// An annulled ticket the pro-forma was once converted into (another point
// of sale's, whose number a later close takes) is removed while the
// pro-forma's new ticket waits for its print: the pro-forma's stock stays
// out, the waiting ticket's counts, and the goods leave once.
TEST_P(ConversionFiscal, BorrarUnTicketAnuladoNoDevuelveElStockDeOtroPendiente)
{
    auto& w = AbreConConversion(true);
    const QString fp = Proforma(w, true);
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    const QString filas = StockDeLaProforma(fp).section('|', 0, 0);
    const Lectura vendido = Lee();
    const QString tk = SeDetieneAlConvertir(fp);
    ASSERT_EQ(tk.size(), 13) << tk.toStdString();
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, IMPORTE, ANULADA, PENDIENTEFISCAL, "
            "TCCONVERTIDO, IDCOMPROBANTECONVERTIDO) VALUES ('TK', '000300000001X', 0, '2026-12-12 00:00:00', "
            "'112010001', 0, 1, 0, 'FP', '" + fp + "')");
    EXPECT_TRUE(workflow::AnulacionCompleta("TK", "0003", "00000001", "X"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), "1");
    EXPECT_EQ(StockDeLaProforma(fp).toStdString(), ("0|" + filas).toStdString());
    EXPECT_EQ(Lee(), vendido);
}

// A customer abroad (VAT condition 7) is issued a ticket-invoice E, which a
// fiscal printer does not issue: the close itself refuses it, whatever led
// to it, before the printer is asked or anything is stored. Here the totals
// window (which refuses it first on the account tab) is not on the way: the
// close runs as the account's close key hands it the accepted totals, on a
// room's account and on a pro-forma loaded by its conversion.
TEST_P(ConversionFiscal, ElCierreRechazaAUnClienteDelExteriorSinLaVentanaDeTotales)
{
    auto& w = AbreConConversion(true);
    ASSERT_NE(conversion, nullptr);
    auto& gen = generation::Generacion(w);
    auto* fases = dynamic_cast<pages::FasesConversion*>(&gen.Fases());
    ASSERT_NE(fases, nullptr);
    // Room 101's account issued as a pro-forma, made out to a customer abroad.
    const QString fp = Proforma(w);
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    Ejecuta("UPDATE MA_CUENTASADIC SET IVA = '   7' WHERE CODIGO = '112010002'");
    Ejecuta("UPDATE V_MV_CPTE SET CUENTA = '112010002', CONDICIONIVA = '   7' WHERE TC = 'FP' AND IDCOMPROBANTE = '"
            + fp + "'");
    const QString antes = Huella(fp);
    // The condition of sale a close asks: the first offered.
    gen.MenuOpciones = [](const QString&, const QStringList& opciones) { return opciones.value(0); };
    QComboBox* tipos = account::TabCuentaDe(w)->tipo;
    tipos->insertItem(0, controlwindow::ItemTipoComprobante("Ticket Factura", "TKFC"));

    for (const bool convierte : {true, false}) {
        SCOPED_TRACE(convierte ? "la conversion de la proforma" : "la cuenta de la habitacion");
        auto* cuenta = account::CuentaDe(w);
        if (convierte) {
            ASSERT_TRUE(conversion->CargaComprobante("FP", fp));
            fases->Origen("FP", fp);
            cuenta->Modelo().ConvirtiendoCpte = true;
        } else {
            CuentaConLineas(w, {{"bar001", "2"}}, "M2");
            QLineEdit* cliente = w.txtfields().Caja("CUENTA");
            cliente->setText("112010002");
            cuenta->CampoValida(cliente);
        }
        tipos->setCurrentIndex(0);
        ASSERT_EQ(cuenta->Modelo().Cliente.CondicionIva.trimmed(), "7");
        ASSERT_TRUE(gen.Fases().ImprimeEnFiscal(gen));
        // The totals as the close's totals step leaves them, without its window.
        auto& t = cuenta->Totales();
        t.mDestinoFiscal = true;
        t.Totalizar(nullptr, &cuenta->Grilla(), nullptr, "7", gen.LetraComprobante(), false, false, false, false,
                    QString(), QString(), true, w.Estado().mIdPercIB, w.Estado().mIdPercIVA, false, QString(),
                    QString(), false);
        ASSERT_FALSE(t.mTotal.EsCero());
        gen.Totales = &t;
        const qsizetype preguntas = op.Preguntas().size();
        op.Responde(vbOK);
        w.ActualizarDatos("CERRARMESA");
        fases->Origen(QString(), QString());
        cuenta->Modelo().ConvirtiendoCpte = false;
        // Refused and told; nothing stored, nothing printed.
        EXPECT_TRUE(gen.ErrorGrabacion || !gen.Grabado);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(op.Preguntas().size(), preguntas + 1);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC', 'FC')"), "0");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC IN ('TK', 'TKFC', 'FC')"), "0");
        EXPECT_EQ(Huella(fp).toStdString(), antes.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ConversionFiscal, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
