// A pro-forma invoice converted from the control page on the demo hotel:
// the pro-forma is issued by the account tab's own close (room 101, a
// coffee line), then its conversion link loads it into the account tab and
// the close and charge issue the ticket; the rows written are compared, and
// so are the refusals and a close that fails halfway.
#include "workflow/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "app/instalaconversion.h"
#include "app/instalapaginas.h"
#include "controlwindow/controlhotel.h"
#include "generation/instalageneracion.h"
#include "pages/conversion.h"
#include "pages/pestanacontrol.h"
#include "payments/frmmvventastotales.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "platform/ui/vistapagina.h"
#include "rooms/instalacuadro.h"
#include "vouchers/columnas.h"
#include "workflow/comandoscuenta.h"
#include "workflow/flujocuenta.h"

#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QTabWidget>
#include <QTest>

using namespace platform::ui;
using platform::lib::FuncionesGenerales;

namespace {

namespace Col = vouchers::ColArt;

class Conversion : public workflowtest::CuentaFixture {
protected:
    controlwindow::FrmCrtolHotel& AbreConConversion()
    {
        auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) {
            rooms::InstalaCuadro(v);
            account::InstalaCuenta(v);
            generation::InstalaGeneracion(v);
            workflow::InstalaFlujo(v);
            control = InstalaPaginas(v);
            conversion = InstalaConversion(v, *control);
        });
        w.show();
        return w;
    }
    void Teclea(controlwindow::FrmCrtolHotel& w, const QString& texto)
    {
        auto* vista = w.findChild<VistaGrilla*>("MSFlexGrid2");
        auto* editor = w.findChild<EditorCelda*>("txtEdit2");
        vista->setFocus();
        QTest::keyClick(vista, texto.at(0).toLatin1());
        ASSERT_TRUE(editor->Abierto()) << texto.toStdString();
        QTest::keyClicks(editor, texto.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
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
    QString Filas(const QString& sql)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(sql, rs);
        QStringList filas;
        if (rs.State() == adodb::adStateOpen) {
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList f;
                for (long i = 0; i < rs.FieldCount(); ++i)
                    f << FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
                filas << f.join('|');
            }
            gDB().CierraRecordset(rs);
        }
        return filas.join('\n');
    }
    QString CodigoElegido(controlwindow::FrmCrtolHotel& w)
    {
        return controlwindow::CodigoTipoComprobante(w.CmbTC()->currentText());
    }
    // Room 101 occupied, a line of two coffees, closed as a pro-forma
    // invoice (the charge that follows is cancelled): the pro-forma's id.
    QString Proforma(controlwindow::FrmCrtolHotel& w)
    {
        auto& cuadro = Cuadro(w);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        reserva = w.txtfields().Texto("IdReserva");
        auto& g = w.MSFlexGrid2();
        if (g.Rows() < 3)
            g.SetRows(3);
        g.MueveA(2, 0);
        Teclea(w, "bar001");
        Teclea(w, "2");
        comanda = w.txtfields().Texto("COMANDA");
        workflow::ComandosDe(w)->mnu_FacturaProforma_Click();
        EXPECT_EQ(CodigoElegido(w), "FP");
        Totales(true);
        Totales(false);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString id = Filas("SELECT IDCOMPROBANTEG FROM H_MV_HABITACION WHERE TCG = 'FP' AND IDRESERVA = " + reserva);
        EXPECT_EQ(id.size(), 13) << id.toStdString();
        return id;
    }
    // What the pro-forma (or any voucher) holds: header, lines, stock rows and entry lines.
    QString Comprobante(const QString& tc, const QString& id)
    {
        const QString donde = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'";
        return Filas("SELECT CUENTA, NOMBRE, TRANSPORTE, IDVENDEDOR, IDMOTIVOCPRAVTA, TCORIGEN, COMPROBANTEORIGEN, IMPORTE "
                     "FROM V_MV_CPTE" + donde)
            + "\n" + Filas("SELECT IDARTICULO, CANTIDAD, IMPORTE, TOTAL FROM V_MV_CPTEINSUMOS" + donde + " ORDER BY ID");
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

    pages::PestanaControl* control = nullptr;
    pages::ConversionComprobante* conversion = nullptr;
    QString reserva, comanda;
};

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
    // A receipt of the pro-forma itself does not stop it; its application goes with it.
    Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
            "LETRA_ORIGEN, IMPORTE) VALUES ('CBFP', '0001', '00000001', 'X', 'FP', '" + fp.left(4) + "', '"
            + fp.mid(4, 8) + "', '" + fp.right(1) + "', 1)");
    // The room took another guest meanwhile: the conversion does not check it out.
    Ejecuta("UPDATE H_MA_HABITACIONES SET IDESTADO = 'OCUP' WHERE IDHABITACION = '   1'");
    const QString tipoAntes = CodigoElegido(w);

    // The link: the close accepted, then the charge in cash.
    Totales(true);
    Totales(true);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // The invoice: the pro-forma's customer, room, waiter, reason, lines and total.
    const QString fc = Filas("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FC' AND TCORIGEN = 'PE' AND "
                             "COMPROBANTEORIGEN = '9999" + comanda.rightJustified(8, '0') + "X'");
    ASSERT_EQ(fc.size(), 13) << fc.toStdString();
    const QString nuevo = Comprobante("FC", fc);
    EXPECT_EQ(nuevo.section('|', 0, 1), cliente);
    EXPECT_EQ(nuevo.section('\n', 0, 0), fuente.section('\n', 0, 0));
    EXPECT_EQ(nuevo.section('\n', 1), lineasFP);
    // The pro-forma, its lines, stock, entry and applications are gone; the
    // receipt that paid it stays.
    EXPECT_EQ(Rastros("FP", fp), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBFP'"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '" + fc.left(4)
                    + "' AND NUMERO = '" + fc.mid(4, 8) + "' AND LETRA = '" + fc.right(1) + "'")
                  .toLong()
                  > 0,
              true);
    // The charge paid the invoice in full and took the room row; the room keeps its guest.
    const QString saldo = Filas("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '"
                                + fc.left(4) + "' AND NUMERO_ORIGEN = '" + fc.mid(4, 8) + "' AND LETRA_ORIGEN = '"
                                + fc.right(1) + "'");
    EXPECT_TRUE(FuncionesGenerales::TextoAImporte(saldo).EsCero()) << saldo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
    EXPECT_EQ(Valor("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   1'").trimmed(), "OCUP");
    // The type chosen before is chosen again, the flags are down, and the
    // page lists the invoice, not the pro-forma.
    EXPECT_EQ(CodigoElegido(w), tipoAntes);
    EXPECT_FALSE(w.Estado().mConvirtiendoCpte);
    EXPECT_FALSE(account::CuentaDe(w)->mRevalidando);
    EXPECT_TRUE(Pagina().contains("_TCorigen_FC_CpteOrigen_" + fc));
    EXPECT_FALSE(Pagina().contains("_TCorigen_FP_CpteOrigen_" + fp));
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
        EXPECT_FALSE(w.Estado().mConvirtiendoCpte);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    };

    // Collected by a CB receipt (written as a charge writes it): refused, the tab untouched.
    Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
            "LETRA_ORIGEN, IMPORTE) VALUES ('CB', '0001', '00000009', 'X', 'FP', '" + fp.left(4) + "', '"
            + fp.mid(4, 8) + "', '" + fp.right(1) + "', 1)");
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
    EXPECT_EQ(w.txtfields().Texto("Mesa"),
              Valor("SELECT TRANSPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'").trimmed());
    EXPECT_EQ(w.MSFlexGrid2().TextMatrix(2, Col::Codigo), "BAR001");
    sinCambios();

    // The close cancelled at its totals.
    Totales(false);
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    sinCambios();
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
    const QString fila = Filas(filaHabitacion);
    const QString pendiente = "SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
        + comanda.rightJustified(8, '0') + "X' ORDER BY ID";
    const QString lineasPendientes = Filas(pendiente);
    const QString error = GetParam() == "sqlite"
        ? testsupport::NativeExec(texto, "CREATE TRIGGER bloquea_fp BEFORE DELETE ON V_MV_CPTEINSUMOS "
                                         "WHEN rtrim(OLD.TC) = 'FP' BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
        : testsupport::NativeExec(texto, "CREATE FUNCTION bloquea_fp() RETURNS trigger AS $$ BEGIN "
                                         "IF rtrim(OLD.tc) = 'FP' THEN RAISE EXCEPTION 'bloqueado'; END IF; "
                                         "RETURN OLD; END $$ LANGUAGE plpgsql; "
                                         "CREATE TRIGGER bloquea_fp BEFORE DELETE ON v_mv_cpteinsumos "
                                         "FOR EACH ROW EXECUTE FUNCTION bloquea_fp()");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    Totales(true);
    op.Responde(vbOK, "bloqueado");
    control->Vista()->Pulsa("ACCIONFC_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Comprobante("FP", fp), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"), "0");
    EXPECT_EQ(Filas(filaHabitacion), fila);
    EXPECT_EQ(Filas(pendiente), lineasPendientes);
    EXPECT_FALSE(w.Estado().mConvirtiendoCpte);
    EXPECT_FALSE(account::CuentaDe(w)->mRevalidando);
    EXPECT_FALSE(Pagina().contains("_TCorigen_FC_"));
}

INSTANTIATE_TEST_SUITE_P(Motores, Conversion, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
