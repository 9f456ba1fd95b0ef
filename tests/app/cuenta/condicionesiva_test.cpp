// Each customer VAT condition (1 to 7) on each VAT condition of the hotel
// (1, 5, 6, 7), on a station with a fiscal printer (its device model, set up
// for the hotel's condition) and on one without (its vouchers printed
// through the reports): a room's ticket-invoice typed on the account, its
// discount typed in the totals window, closed and charged at once with F8
// ("Cerrar y Cobrar"). The window shows the voucher as it is issued: the
// letter, total, VAT and surcharge VAT worked out here from the account's
// lines and the rules are the window's, the print's (the printer's journal
// or the report), the stored voucher's and its lines', the entry's and the
// charge's; the print names the customer's own VAT condition. A customer
// the fiscal printer cannot issue the voucher to is refused before
// anything is stored.
#include "app/cuenta/cuenta_fixture.h"
#include "app/cuenta/impresionreportes.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "app/subsistemas.h"
#include "controlwindow/contrato.h"
#include "fiscal/fiscal_fixture.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "generation/servicioscierre.h"
#include "payments/frmmvventastotales.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "platform/ui/vistagrilla.h"
#include "stationfiles/archivosestacion.h"
#include "stationfiles/estaciondemo.h"
#include "support/textopdf.h"
#include "vouchers/columnas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using namespace platform::ui;

namespace {

// The customer of every row (its VAT condition is the row's) and the free
// rooms its accounts are opened in, one per customer condition.
const char* const kCliente = "112010002";
const char* const kHabitaciones[] = {"M1", "M2", "M4", "M6", "M7", "M9", "M10"};

// What the fiscal printer prints as the customer's VAT responsibility.
const char kResponsabilidad[] = {'I', 'N', 'C', 'E', 'M', 'T'};

Importe Imp(const QString& t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("NULL") ? Importe() : FuncionesGenerales::TextoAImporte(t);
}
std::string Texto(Importe i) { return i.Redondeado(2).TextoPlano().toStdString(); }

class CondicionesIva : public cuentatest::CuentaFixture {
protected:
    void SetUp() override
    {
        cuentatest::CuentaFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        impresora->Conectada();
        guardados = generation::ServiciosCierre();
        InstalaComprobanteFiscal();
        startup::ctx().gMaxDto = Importe(100);
        // Prices that leave every figure exact: lodging at 12,100 with 21 %
        // (10,000 net), the menu at 1,105 with 10.5 % (1,000 net).
        Ejecuta("UPDATE V_MA_PRECIOS SET PRECIO1 = 12100, PRECIO2 = 12100, PRECIO3 = 12100, PRECIO4 = 12100, "
                "PRECIO5 = 12100 WHERE IDARTICULO LIKE 'HAB%'");
        Ejecuta("UPDATE V_MA_PRECIOS SET PRECIO1 = 1105, PRECIO2 = 1105, PRECIO3 = 1105, PRECIO4 = 1105, "
                "PRECIO5 = 1105 WHERE IDARTICULO = 'RES001'");
    }
    void TearDown() override
    {
        cuentatest::CuentaFixture::TearDown();
        impresora.reset();
        generation::ServiciosCierre() = guardados;
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        platform::report::ReiniciaMotorReportes();
        startup::ctx().gCondIvaEmpresa = 1;
    }

    // The station prints through the reports: no fiscal printer record of
    // its own, the program's forms beside it, each voucher's print kept.
    void SinImpresoraFiscal()
    {
        const QString registro =
            datos.path() + QLatin1Char('/') + QLatin1String(stationfiles::RegistroImpresoraFiscal::Archivo);
        ASSERT_TRUE(!QFile::exists(registro) || QFile::remove(registro));
        ASSERT_TRUE(cuentatest::ImprimeCierresEnPdf(programa.path(), programa.filePath(QStringLiteral("comprobante.pdf")),
                                                    [this](const char* sql) { Ejecuta(sql); }));
        ASSERT_FALSE(generation::ServiciosCierre().EstacionConFiscal());
    }

    // The hotel in VAT condition `hotel` as start-up reads it, and the
    // station's fiscal printer set up for it.
    void Hotel(int hotel)
    {
        Cfg("CONDIVA", QString::number(hotel));
        Cfg("CONDIVAEMPRESA", QString::number(hotel));
        startup::ctx().gCondIvaEmpresa = hotel;
        impresora->modelo->ResponsabilidadIva(platform::fiscal::ResponsabilidadDeCondicion(hotel));
    }

    // Every customer condition on the hotel `hotel`, on a station with or
    // without a fiscal printer; `letras` gives the letter each customer
    // (1 to 7) is issued, '-' where the fiscal printer cannot issue it.
    void CadaCliente(bool fiscal, int hotel, const char* letras);

    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    generation::Servicios guardados;
    QTemporaryDir programa;
};

// What a voucher should carry, worked out from the account's lines: each
// line's net (its price without VAT, or the price itself on a voucher
// without VAT), 10 % off the net, each rate's VAT on what is left, and
// half the rate as surcharge VAT for a customer who bears it.
struct Esperado {
    Importe neto, descuento, iva, recargo, total;
};

Esperado Calcula(const platform::ui::Grilla& g, QChar letra, bool conRecargo)
{
    Esperado e;
    const bool conIva = letra == QLatin1Char('A') || letra == QLatin1Char('B');
    Importe iva, recargo;
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, vouchers::ColArt::Codigo).trimmed().isEmpty())
            continue;
        const Importe cantidad = Imp(g.TextMatrix(r, vouchers::ColArt::Cantidad));
        const Importe precio = Imp(g.TextMatrix(r, vouchers::ColArt::Importe));
        const double tasa = Imp(g.TextMatrix(r, vouchers::ColArt::AuxTasaIVA)).ADouble();
        // A C sells at the price shown; A, B and E start from the net.
        const Importe neto = (letra == QLatin1Char('C') ? precio : precio.Entre(1 + tasa / 100)).Por(cantidad.ADouble());
        const Importe queda = neto.Por(0.9);
        e.neto += neto;
        if (conIva)
            e.iva += queda.Por(tasa / 100);
        if (conIva && conRecargo)
            e.recargo += queda.Por(tasa / 200);
    }
    e.descuento = e.neto.Por(0.1);
    e.total = e.neto - e.descuento + e.iva + e.recargo;
    return e;
}

void CondicionesIva::CadaCliente(bool fiscal, int hotel, const char* letras)
{
    Hotel(hotel);
    if (!fiscal)
        SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    auto& w = AbreTodo();
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    // The condition of sale a ticket-invoice's close asks: cash.
    generation::Generacion(w).MenuOpciones = [](const QString&, const QStringList& opciones) { return opciones.value(0); };
    for (int condicion = 1; condicion <= 7; ++condicion) {
        const QChar letra = QLatin1Char(letras[condicion - 1]);
        SCOPED_TRACE("cliente en condicion " + std::to_string(condicion));
        Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '%2'").arg(condicion, 4).arg(kCliente));
        // The free room's account, a ticket-invoice to the customer typed in
        // its box, and two menus typed under the lodging.
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice(kHabitaciones[condicion - 1]));
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        QComboBox* tipos = account::TabCuentaDe(w)->tipo;
        tipos->insertItem(0, controlwindow::ItemTipoComprobante("Ticket Factura", "TKFC"));
        tipos->setCurrentIndex(0);
        QLineEdit* cuenta = w.txtfields().Caja("CUENTA");
        cuenta->setText(kCliente);
        account::CuentaDe(w)->CampoValida(cuenta);
        const QString reserva = w.txtfields().Texto("IdReserva");
        auto& g = *account::TabCuentaDe(w)->grilla;
        if (g.Rows() < 3)
            g.SetRows(3);
        g.MueveA(2, 0);
        Teclea(w, "res001");
        Teclea(w, "2");
        QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
        QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
        ASSERT_EQ(g.TextMatrix(2, vouchers::ColArt::Codigo).trimmed().toUpper().toStdString(), "RES001");
        const QString diarioAntes = impresora->Diario();
        const int vouchersAntes = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'").toInt();

        if (letra == QLatin1Char('-')) {
            // Refused before the window opens: nothing stored or printed.
            op.Responde(vbOK, condicion == 7 ? "el controlador fiscal no emite" : "no liquida el IVA con recargo");
            int f8 = vbKeyF8;
            w.Form_KeyDown(f8);
            EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
            EXPECT_EQ(op.Pendientes(), 0);
            EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'").toInt(), vouchersAntes);
            EXPECT_EQ(Fila("SELECT COALESCE(TCG, '') FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "");
            EXPECT_EQ(impresora->Diario(), diarioAntes);
            continue;
        }
        const Esperado e = Calcula(g, letra, hotel == 1 && (condicion == 2 || condicion == 6));
        // The window: 10 % of the net typed as an amount off the net,
        // what it shows as the operator accepts.
        QMap<QString, QString> caja;
        op.Ventana(
            [&](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                d->ChkDtoParcial()->setChecked(true);
                QLineEdit* importe = d->Caja("ImpDescuento");
                EXPECT_TRUE(importe->isVisibleTo(d) && importe->isEnabled() && !importe->isReadOnly());
                importe->setFocus();
                importe->selectAll();
                QTest::keyClicks(importe, e.descuento.Redondeado(2).TextoPlano());
                QTest::keyClick(importe, Qt::Key_Return);
                for (const char* n : {"TOTAL", "ImporteIVA", "ImpIVA2", "ImpIVA3", "ImpIVARec"})
                    caja[QString::fromLatin1(n)] = d->Caja(QString::fromLatin1(n))->text();
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        QString cobrado;
        CobroAcepta(cobrado);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        ASSERT_EQ(op.Pendientes(), 0);

        // The window.
        EXPECT_EQ(Texto(Imp(caja["TOTAL"])), Texto(e.total));
        EXPECT_EQ(Texto(Imp(caja["ImporteIVA"]) + Imp(caja["ImpIVA2"]) + Imp(caja["ImpIVA3"])), Texto(e.iva));
        EXPECT_EQ(Texto(Imp(caja["ImpIVARec"])), Texto(e.recargo));

        // The stored voucher and its lines.
        const QStringList v = Fila("SELECT IDCOMPROBANTE, IMPORTE, IMPORTEIVA + IMPORTEIVA2 + COALESCE(IMPIVA3, 0) + "
                                   "COALESCE(IMPIVA4, 0), IMPORTEIVAREC, COALESCE(ALICIVAREC, 0), CONDICIONIVA FROM "
                                   "V_MV_CPTE WHERE TC = 'TKFC' AND IDCOMPLEMENTO = 0 AND ID = (SELECT MAX(ID) FROM "
                                   "V_MV_CPTE WHERE TC = 'TKFC')")
                                  .split('|');
        ASSERT_EQ(v.size(), 6);
        const QString id = v[0];
        EXPECT_EQ(id.right(1).toStdString(), QString(letra).toStdString());
        EXPECT_EQ(Texto(Imp(v[1])), Texto(e.total));
        EXPECT_EQ(Texto(Imp(v[2])), Texto(e.iva));
        EXPECT_EQ(Texto(Imp(v[3])), Texto(e.recargo));
        // No surcharge rate where none was charged.
        EXPECT_EQ(Imp(v[4]).EsCero(), e.recargo.EsCero()) << v[4].toStdString();
        EXPECT_EQ(v[5].toInt(), condicion);
        // Each line's price without VAT is its price at its stored rate; a
        // voucher without VAT stores its lines untaxed.
        const bool conIva = letra == QLatin1Char('A') || letra == QLatin1Char('B');
        for (const QString& l : Fila("SELECT IDARTICULO, IMPORTE, IMPORTE_S_IVA, ALICIVA FROM V_MV_CPTEINSUMOS WHERE "
                                     "TC = 'TKFC' AND IDCOMPROBANTE = '" + id + "' ORDER BY ID")
                                    .split('\n')) {
            const QStringList c = l.split('|');
            ASSERT_EQ(c.size(), 4);
            SCOPED_TRACE(c[0].toStdString());
            const double tasa = Imp(c[3]).ADouble();
            EXPECT_EQ(tasa != 0, conIva);
            EXPECT_EQ(Texto(Imp(c[2]).Por(1 + tasa / 100)), Texto(Imp(c[1])));
        }

        // The print.
        if (fiscal) {
            const QString diario = impresora->Diario().mid(diarioAntes.size());
            static const QRegularExpression titulo(QStringLiteral("\nTIQUE FACTURA (A|B/C|C)  Nro \\d{4}-(\\d{8})\n"));
            const auto t = titulo.match(diario);
            ASSERT_TRUE(t.hasMatch()) << diario.toStdString();
            EXPECT_EQ(t.captured(1).left(1), QString(letra));
            EXPECT_EQ(t.captured(2), id.mid(4, 8));
            const auto cliente = QRegularExpression(QStringLiteral("CLIENTE: .*  IVA (.)")).match(diario);
            ASSERT_TRUE(cliente.hasMatch()) << diario.toStdString();
            EXPECT_EQ(cliente.captured(1), QString(QLatin1Char(kResponsabilidad[condicion - 1])));
            const auto total = QRegularExpression(QStringLiteral("\nTOTAL +([0-9.]+)\n")).match(diario);
            ASSERT_TRUE(total.hasMatch()) << diario.toStdString();
            EXPECT_EQ(Texto(Importe::Lee(total.captured(1), QLocale::c()).value_or(Importe())), Texto(e.total));
            Importe ivaImpreso;
            auto* m = impresora->modelo;
            m->PrimerIva();
            for (int i = 0; i < 5 && !m->Respuesta(4).isEmpty(); ++i, m->SiguienteIva())
                ivaImpreso += Importe::Lee(m->Respuesta(5), QLocale::c()).value_or(Importe());
            EXPECT_EQ(Texto(ivaImpreso), Texto(e.iva)) << diario.toStdString();
        } else {
            EXPECT_EQ(impresora->Diario(), diarioAntes) << "nothing goes to a fiscal printer";
            const testsupport::PdfLeido pdf = testsupport::LeePdf(programa.filePath(QStringLiteral("comprobante.pdf")));
            const QString texto = pdf.Lineas.join('\n');
            // The page's heading ("B Nro. 0001-00000001"), or the roll's
            // title and number ("TIQUE FACTURA C" over "Nro. ...").
            const auto encabezado =
                QRegularExpression(QStringLiteral("(?:^|\n)(?:TIQUE (?:FACTURA )?)?([A-Z])\\s*Nro\\. (\\d{4})-(\\d{8})(?:\n|$)"))
                    .match(texto);
            ASSERT_TRUE(encabezado.hasMatch()) << texto.toStdString();
            EXPECT_EQ(encabezado.captured(1), QString(letra));
            EXPECT_EQ(encabezado.captured(3), id.mid(4, 8));
            const auto total = QRegularExpression(QStringLiteral("(?:^|\n)TOTAL (-?[0-9.,]+)(?:\n|$)")).match(texto);
            ASSERT_TRUE(total.hasMatch()) << texto.toStdString();
            EXPECT_EQ(Texto(Imp(total.captured(1))), Texto(e.total));
            // The customer's own condition, as the conditions' table names
            // it; none for a condition the table does not hold.
            const QString propia = Fila("SELECT DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = '" + QStringLiteral("%1").arg(condicion, 4) + "'");
            const qsizetype desde = texto.indexOf(QStringLiteral("\nCliente: "));
            const QString cliente = texto.mid(desde, texto.indexOf(QStringLiteral("\nCódigo "), desde) - desde);
            const auto impresa = QRegularExpression(QStringLiteral("\nIVA: ([^\n]*)")).match(cliente);
            EXPECT_EQ((impresa.hasMatch() ? impresa.captured(1).trimmed() : QString()).toStdString(), propia.toStdString())
                << texto.toStdString();
        }

        // The entry: the customer's debit, the VAT and the surcharge VAT
        // under the voucher's letter.
        const QString asiento = " FROM MV_ASIENTOS WHERE TC = 'TKFC' AND SUCURSAL = '" + id.left(4) + "' AND NUMERO = '"
                                + id.mid(4, 8) + "' AND LETRA = '" + id.right(1) + "'";
        EXPECT_EQ(Texto(Imp(Fila("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND [DEBE-HABER] = 'D' AND CUENTA = '"
                                 + kCliente + "'"))),
                  Texto(e.total));
        EXPECT_EQ(Texto(Imp(Fila("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND CUENTA = '213010001'"))), Texto(e.iva));
        EXPECT_EQ(Texto(Imp(Fila("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND CUENTA = '213010002'"))),
                  Texto(e.recargo));
        EXPECT_EQ(Fila("SELECT COUNT(*)" + asiento + " AND CUENTA = '431010001'"), "0");

        // The charge: the charge window's debit and the receipt.
        EXPECT_EQ(Texto(Imp(cobrado)), Texto(e.total));
        EXPECT_EQ(Texto(Imp(Fila("SELECT IMPORTE FROM V_MV_CPTE WHERE TCORIGEN = 'TKFC' AND COMPROBANTEORIGEN = '" + id
                                 + "'"))),
                  Texto(e.total));
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
    }
}

// A registered hotel issues A to a registered or not registered customer,
// B to a final consumer, an exempt, a monotributo or a not responsible
// customer, and an export E to a customer abroad; its fiscal printer
// issues no surcharge VAT (customers 2 and 6) and no export (customer 7).
TEST_P(CondicionesIva, HotelInscriptoSinImpresoraFiscal) { CadaCliente(false, 1, "AABBBBE"); }
TEST_P(CondicionesIva, HotelInscriptoConImpresoraFiscal) { CadaCliente(true, 1, "A-BBB--"); }
// A hotel that charges no VAT issues C to everyone; its fiscal printer
// cannot print a customer abroad as what it is.
TEST_P(CondicionesIva, HotelMonotributoSinImpresoraFiscal) { CadaCliente(false, 5, "CCCCCCC"); }
TEST_P(CondicionesIva, HotelMonotributoConImpresoraFiscal) { CadaCliente(true, 5, "CCCCCC-"); }
TEST_P(CondicionesIva, HotelNoResponsableSinImpresoraFiscal) { CadaCliente(false, 6, "CCCCCCC"); }
TEST_P(CondicionesIva, HotelNoResponsableConImpresoraFiscal) { CadaCliente(true, 6, "CCCCCC-"); }
TEST_P(CondicionesIva, HotelCondicion7SinImpresoraFiscal) { CadaCliente(false, 7, "CCCCCCC"); }
TEST_P(CondicionesIva, HotelCondicion7ConImpresoraFiscal) { CadaCliente(true, 7, "CCCCCC-"); }

INSTANTIATE_TEST_SUITE_P(Motores, CondicionesIva, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
