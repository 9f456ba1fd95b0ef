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
#include "account/modelocuenta.h"
#include "app/subsistemas.h"
#include "controlwindow/contrato.h"
#include "fiscal/fiscal_fixture.h"
#include "fiscal/prnfiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "generation/servicioscierre.h"
#include "pages/conversion.h"
#include "payments/frmmvventastotales.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "platform/ui/vistagrilla.h"
#include "stationfiles/archivosestacion.h"
#include "stationfiles/estaciondemo.h"
#include "taxpayer/frmclieventual.h"
#include "startup/modglobal.h"
#include "support/paginacomprobante.h"
#include "support/textopdf.h"
#include "vouchers/columnas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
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
    // The lodging at 42,000.00, a coffee at 2,000.00 and the menu at
    // 14,000.00: with two coffees, 60,000.00 at 21 % and 10.5 %.
    void SesentaMil()
    {
        for (const auto& [articulos, importe] : {std::pair{"HAB%", "42000"}, {"BAR001", "2000"}, {"RES001", "14000"}})
            Ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = %1, PRECIO2 = %1, PRECIO3 = %1, PRECIO4 = %1, "
                                   "PRECIO5 = %1 WHERE IDARTICULO LIKE '%2'")
                        .arg(QString::fromLatin1(importe), QString::fromLatin1(articulos)));
    }
    // A discount of 1000 typed as an amount off the total on letters A, B
    // and C, on a station with or without a fiscal printer.
    void ImporteTecleado(bool fiscal);
    // 1000 typed off a B of three VAT groups, one line at half a cent, on
    // a station with or without a fiscal printer.
    void TresGrupos(bool fiscal);

    // The window with "Cerrar y Cobrar" ticked, and cash as the condition
    // of sale a ticket-invoice's close asks.
    controlwindow::FrmCrtolHotel& AbreParaCerrarYCobrar()
    {
        auto& w = AbreTodo();
        w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
        generation::Generacion(w).MenuOpciones = [](const QString&, const QStringList& opciones) {
            return opciones.value(0);
        };
        return w;
    }

    // F8 with "Cerrar y Cobrar" ticked: the totals window, handed to
    // `llena`, accepted, and the charge accepted as it opens (what it
    // charged into `cobrado`); nothing else asked.
    void CierraYCobra(controlwindow::FrmCrtolHotel& w, const std::function<void(payments::FrmMvVentasTotales*)>& llena,
                      QString& cobrado)
    {
        op.Ventana(
            [&llena](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                llena(d);
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        CobroAcepta(cobrado);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        ASSERT_EQ(op.Pendientes(), 0);
    }

    // `importe` typed in the totals window's discount amount box, then
    // Enter: the window's total before and after it; the box.
    static QLineEdit* TecleaDescuento(payments::FrmMvVentasTotales* d, const char* importe, Importe& antes,
                                      Importe& despues)
    {
        antes = Imp(d->Caja("TOTAL")->text());
        QLineEdit* caja = d->Caja("ImpDescuento");
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, importe);
        QTest::keyClick(caja, Qt::Key_Return);
        despues = Imp(d->Caja("TOTAL")->text());
        return caja;
    }

    // The account of the free room `habitacion` from the board, a
    // ticket-invoice to the customer typed in its box, and `lineas`
    // (article, quantity) typed under the lodging; `reserva` gets the
    // account's reservation.
    void CuentaDelCliente(controlwindow::FrmCrtolHotel& w, const char* habitacion,
                          const std::vector<std::pair<const char*, const char*>>& lineas, QString& reserva,
                          const char* tipo = "Ticket Factura", const char* codigo = "TKFC")
    {
        reserva = AbreParaCliente(w, habitacion, kCliente, tipo, codigo);
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
        auto& g = *account::TabCuentaDe(w)->grilla;
        int fila = 2;
        for (const auto& [articulo, cantidad] : lineas) {
            if (g.Rows() < fila + 1)
                g.SetRows(fila + 1);
            g.MueveA(fila, 0);
            Teclea(w, articulo);
            Teclea(w, cantidad);
            QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
            QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
            ASSERT_EQ(g.TextMatrix(fila, vouchers::ColArt::Codigo).trimmed().toUpper().toStdString(),
                      QString(articulo).toUpper().toStdString());
            ++fila;
        }
    }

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
    auto& w = AbreParaCerrarYCobrar();
    for (int condicion = 1; condicion <= 7; ++condicion) {
        const QChar letra = QLatin1Char(letras[condicion - 1]);
        SCOPED_TRACE("cliente en condicion " + std::to_string(condicion));
        Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '%2'").arg(condicion, 4).arg(kCliente));
        // The free room's account, a ticket-invoice to the customer typed in
        // its box, and two menus typed under the lodging.
        QString reserva;
        CuentaDelCliente(w, kHabitaciones[condicion - 1], {{"res001", "2"}}, reserva);
        if (HasFatalFailure())
            return;
        auto& g = *account::TabCuentaDe(w)->grilla;
        const QString diarioAntes = impresora->Diario();
        const int vouchersAntes = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'").toInt();

        if (letra == QLatin1Char('-')) {
            // Refused before the window opens, naming the customer's own
            // condition and what this hotel's printer would print: nothing
            // stored or printed.
            const QString propia = condicion == 2 ? "El cliente está en la condición de IVA 2 (Responsable No "
                                                    "Inscripto), que paga IVA con recargo: "
                                   : condicion == 6 ? "El cliente está en la condición de IVA 6 (No Responsable), que "
                                                      "paga IVA con recargo: "
                                                    : "El cliente es del exterior (condición de IVA 7): ";
            const QString hace = condicion != 7 ? "el controlador fiscal no liquida el IVA con recargo y lo imprimiría sin él"
                                 : hotel == 1   ? "lo imprimiría como responsable inscripto, en un comprobante A con IVA"
                                                : "lo imprimiría como responsable inscripto, en un comprobante C sin IVA";
            op.Responde(vbOK, propia);
            int f8 = vbKeyF8;
            w.Form_KeyDown(f8);
            EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
            EXPECT_EQ(op.Pendientes(), 0);
            ASSERT_FALSE(op.Preguntas().isEmpty());
            EXPECT_TRUE(op.Preguntas().back().texto.contains(hace)) << op.Preguntas().back().texto.toStdString();
            EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'").toInt(), vouchersAntes);
            EXPECT_EQ(Fila("SELECT COALESCE(TCG, '') FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "");
            EXPECT_EQ(impresora->Diario(), diarioAntes);
            continue;
        }
        const Esperado e = Calcula(g, letra, hotel == 1 && (condicion == 2 || condicion == 6));
        // The window: 10 % of the net typed as an amount off the net,
        // what it shows as the operator accepts.
        QMap<QString, QString> caja;
        QString cobrado;
        CierraYCobra(
            w,
            [&](payments::FrmMvVentasTotales* d) {
                d->ChkDtoParcial()->setChecked(true);
                QLineEdit* importe = d->Caja("ImpDescuento");
                EXPECT_TRUE(importe->isVisibleTo(d) && importe->isEnabled() && !importe->isReadOnly());
                importe->setFocus();
                importe->selectAll();
                QTest::keyClicks(importe, e.descuento.Redondeado(2).TextoPlano());
                QTest::keyClick(importe, Qt::Key_Return);
                for (const char* n : {"TOTAL", "ImporteIVA", "ImpIVA2", "ImpIVA3", "ImpIVARec"})
                    caja[QString::fromLatin1(n)] = d->Caja(QString::fromLatin1(n))->text();
            },
            cobrado);
        if (HasFatalFailure())
            return;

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

// A letter B printed through the reports with a discount typed in the
// totals window: each printed row is the stored voucher's, and the page
// balances with no rounding the lines do not leave. The lodging at
// 42,000.00, two coffees at a changed price of 2,000.00 and a menu at
// 14,000.00 come to 60,000.00 exactly; their VAT before the discount is
// 7,983.47 at 21 % (46,000 - 46,000 / 1.21 = 7,983.4711) and 1,330.32 at
// 10.5 % (14,000 - 14,000 / 1.105 = 1,330.3167), 9,313.79. The 1000 typed
// comes off the total with VAT, exactly: 844.77 of it net and 155.23 of
// VAT, the page's row (the stored VAT, each rate's as the fiscal printer
// takes it on the net left, falls by 155.24: the net before the discount
// keeps the other cent); with "Descuento parcial" off the net, exactly 1000, which takes
// 183.76 of VAT with it. 10 % comes off the net (5,068.62), and the total
// falls by 10 % of the lines' total (6,000.00): the VAT of the discount is
// what that leaves beyond the net discount (931.38), the net before the
// discount the same as without one.
TEST_P(CondicionesIva, UnaBConDescuentoImprimeElIvaQueBajoSinRedondeo)
{
    Hotel(1);
    SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    SesentaMil();
    auto& w = AbreParaCerrarYCobrar();
    const struct {
        int condicion;
        bool parcial;        // "Descuento parcial": the amount comes off the net
        const char* caja;    // the box typed in
        const char* tecleado;
        const char* total;   // the lines less the net discount and the VAT it takes
        const char* caida;   // what the stored VAT fell by
        const char* fila;    // the page's VAT of the discount
    } casos[] = {
        {3, false, "ImpDescuento", "1000", "59000", "155.24", "155.23"},
        {4, true, "ImpDescuento", "1000", "58816.24", "183.76", "183.76"},
        {3, false, "PorcentDescuento", "10", "54000", "931.38", "931.38"},
    };
    int habitacion = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE("cliente en condicion " + std::to_string(c.condicion) + (c.parcial ? ", parcial" : "") + ", " + c.caja);
        Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '%2'").arg(c.condicion, 4).arg(kCliente));
        QString reserva;
        CuentaDelCliente(w, kHabitaciones[habitacion++], {{"bar001", "2"}, {"res001", "1"}}, reserva);
        if (HasFatalFailure())
            return;
        const auto& g = *account::TabCuentaDe(w)->grilla;
        ASSERT_EQ(Texto(Imp(g.TextMatrix(1, vouchers::ColArt::Importe))), "42000");
        ASSERT_EQ(Texto(Imp(g.TextMatrix(1, vouchers::ColArt::Cantidad))), "1");
        QString cobrado;
        CierraYCobra(
            w,
            [&](payments::FrmMvVentasTotales* d) {
                d->ChkDtoParcial()->setChecked(c.parcial);
                QLineEdit* importe = d->Caja(c.caja);
                importe->setFocus();
                importe->selectAll();
                QTest::keyClicks(importe, c.tecleado);
                QTest::keyClick(importe, Qt::Key_Return);
            },
            cobrado);
        if (HasFatalFailure())
            return;

        const QStringList v = Fila("SELECT IDCOMPROBANTE, IMPORTE, IMPORTEIVA + IMPORTEIVA2 + COALESCE(IMPIVA3, 0) + "
                                   "COALESCE(IMPIVA4, 0), IMPDESCUENTO1 FROM V_MV_CPTE WHERE TC = 'TKFC' AND ID = "
                                   "(SELECT MAX(ID) FROM V_MV_CPTE WHERE TC = 'TKFC')")
                                  .split('|');
        ASSERT_EQ(v.size(), 4);
        EXPECT_EQ(v[0].right(1).toStdString(), "B");
        EXPECT_EQ(Texto(Imp(v[1])), c.total);
        EXPECT_EQ(Texto(Importe::DeCrudo(93137900) - Imp(v[2])), c.caida);

        const testsupport::PdfLeido pdf = testsupport::LeePdf(programa.filePath(QStringLiteral("comprobante.pdf")));
        const std::string texto = pdf.Lineas.join('\n').toStdString();
        const testsupport::PaginaComprobante pagina =
            testsupport::LeePaginaComprobante(pdf.Lineas, {"HAB_1", "HAB_2", "HAB_3", "BAR001", "RES001"});
        EXPECT_EQ(pagina.CantidadLineas, 3) << texto;
        EXPECT_EQ(pagina.NoSuma().toStdString(), "") << texto;
        EXPECT_FALSE(pagina.Pie.contains("Redondeo")) << texto;
        EXPECT_EQ(Texto(pagina.Pie.value("Subtotal")), "60000") << texto;
        EXPECT_EQ(Texto(-pagina.Pie.value("Descuento neto")), Texto(Imp(v[3]))) << texto;
        EXPECT_EQ(Texto(-pagina.Pie.value("IVA del descuento")), c.fila) << texto;
        EXPECT_EQ(Texto(pagina.Pie.value("TOTAL")), c.total) << texto;
    }
}

void CondicionesIva::ImporteTecleado(bool fiscal)
{
    SesentaMil();
    if (!fiscal)
        SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    auto& w = AbreParaCerrarYCobrar();
    // A page of letter A prints its lines without VAT, to the cent
    // (34,710.74 + 3,305.78 + 12,669.68): they leave a cent of rounding
    // against their net (50,686.2122), and the VAT by rate, the fiscal
    // printer's on the net the discount leaves, one more against the net
    // before the discount: the rounding row.
    const struct {
        int hotel;
        int condicion;
        char letra;
        const char* redondeo;
    } casos[] = {{1, 1, 'A', "0.02"}, {1, 3, 'B', "0"}, {6, 3, 'C', "0"}};
    int habitacion = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("letra ") + c.letra);
        Hotel(c.hotel);
        Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '%2'").arg(c.condicion, 4).arg(kCliente));
        QString reserva;
        CuentaDelCliente(w, kHabitaciones[habitacion++], {{"bar001", "2"}, {"res001", "1"}}, reserva);
        if (HasFatalFailure())
            return;
        const QString diarioAntes = impresora->Diario();
        Importe antes, despues;
        QString caja;
        bool aviso = false;
        QString cobrado;
        CierraYCobra(
            w,
            [&](payments::FrmMvVentasTotales* d) {
                caja = TecleaDescuento(d, "1000", antes, despues)->text();
                aviso = d->Rotulo("lblDescuentoNeto")->isVisibleTo(d);
            },
            cobrado);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Texto(antes - despues), "1000");
        // On A and B the box holds the net part, and says so; a C carries
        // no VAT: its box holds the amount itself.
        EXPECT_EQ(aviso, c.letra != 'C');
        if (c.letra == 'C') {
            EXPECT_EQ(Texto(Imp(caja)), "1000");
        }
        const QStringList v = Fila("SELECT IDCOMPROBANTE, IMPORTE, IMPDESCUENTO1, DESCUENTOTECLEADO FROM V_MV_CPTE "
                                   "WHERE TC = 'TKFC' AND ID = (SELECT MAX(ID) FROM V_MV_CPTE WHERE TC = 'TKFC')")
                                  .split('|');
        ASSERT_EQ(v.size(), 4);
        EXPECT_EQ(v[0].right(1).toStdString(), std::string(1, c.letra));
        EXPECT_EQ(Texto(Imp(v[1])), Texto(despues));
        EXPECT_EQ(Texto(Imp(v[2])), Texto(Imp(caja)));
        EXPECT_EQ(Texto(Imp(v[3])), "1000");
        EXPECT_EQ(Texto(Imp(cobrado)), Texto(despues));
        if (fiscal) {
            const QString diario = impresora->Diario().mid(diarioAntes.size());
            const auto total = QRegularExpression(QStringLiteral("\nTOTAL +([0-9.]+)\n")).match(diario);
            ASSERT_TRUE(total.hasMatch()) << diario.toStdString();
            EXPECT_EQ(Texto(Importe::Lee(total.captured(1), QLocale::c()).value_or(Importe())), Texto(despues))
                << diario.toStdString();
        } else {
            const testsupport::PdfLeido pdf = testsupport::LeePdf(programa.filePath(QStringLiteral("comprobante.pdf")));
            const testsupport::PaginaComprobante pagina =
                testsupport::LeePaginaComprobante(pdf.Lineas, {"HAB_1", "HAB_2", "HAB_3", "BAR001", "RES001"});
            const std::string texto = pdf.Lineas.join('\n').toStdString();
            EXPECT_EQ(pagina.NoSuma().toStdString(), "") << texto;
            EXPECT_EQ(Texto(pagina.Pie.value("Redondeo")), c.redondeo) << texto;
            EXPECT_EQ(Texto(pagina.Pie.value("TOTAL")), Texto(despues)) << texto;
        }
    }
}

// A discount typed as an amount is what the voucher's total falls by, to
// the cent, on letters A, B and C, printed through the reports or on the
// fiscal printer: the lodging at 42,000.00, two coffees at 2,000.00 and a
// menu at 14,000.00 (lines at 21 % and 10.5 %, whose VAT taken again on
// what a net discount leaves moves the total by a cent) with 1000 typed off
// the total come to the window's total before the discount less 1000; the
// box shows the discount's net part on A and B and says so beside it, the
// voucher stores the amount as typed, and the print and the charge carry
// that total.
TEST_P(CondicionesIva, UnImporteTecleadoEsLoQueBajaElTotalSinImpresoraFiscal) { ImporteTecleado(false); }
TEST_P(CondicionesIva, UnImporteTecleadoEsLoQueBajaElTotalConImpresoraFiscal) { ImporteTecleado(true); }

void CondicionesIva::TresGrupos(bool fiscal)
{
    for (const auto& [articulos, importe] : {std::pair{"HAB%", "56000"}, {"RES001", "10000"}, {"MIN001", "3500"}})
        Ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = %1, PRECIO2 = %1, PRECIO3 = %1, PRECIO4 = %1, "
                               "PRECIO5 = %1 WHERE IDARTICULO LIKE '%2'")
                    .arg(QString::fromLatin1(importe), QString::fromLatin1(articulos)));
    Ejecuta("UPDATE V_MA_ARTICULOS SET TASAIVA = 0, EXENTO = 1 WHERE IDARTICULO = 'MIN001'");
    if (!fiscal)
        SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    auto& w = AbreParaCerrarYCobrar();
    Hotel(1);
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    QString reserva;
    CuentaDelCliente(w, kHabitaciones[0], {{"res001", "1,5"}, {"min001", "1"}}, reserva);
    if (HasFatalFailure())
        return;
    // The menu's price typed by hand over the list's.
    auto& g = *account::TabCuentaDe(w)->grilla;
    auto* vista = w.findChild<VistaGrilla*>("MSFlexGrid2");
    auto* editor = w.findChild<EditorCelda*>("txtEdit2");
    g.MueveA(2, vouchers::ColArt::Importe);
    vista->setFocus();
    QTest::keyClick(vista, '1');
    ASSERT_TRUE(editor->Abierto());
    QTest::keyClicks(editor, "3333,33");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(Texto(Imp(g.TextMatrix(2, vouchers::ColArt::Importe))), "13333.33");
    ASSERT_EQ(Texto(Imp(g.TextMatrix(2, vouchers::ColArt::Cantidad))), "1.5");

    const QString diarioAntes = impresora->Diario();
    Importe antes, despues;
    QString cobrado;
    CierraYCobra(
        w,
        [&](payments::FrmMvVentasTotales* d) {
            TecleaDescuento(d, "1000", antes, despues);
        },
        cobrado);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Texto(antes), "79500");
    EXPECT_EQ(Texto(despues), "78500");
    EXPECT_EQ(Texto(Imp(cobrado)), "78500");
    // The books: one split of the sale, the fiscal printer's VAT by rate,
    // the same on either station.
    const QStringList v = Fila("SELECT IMPORTE, NETOGRAVADO, NETONOGRAVADO, IMPORTEIVA, IMPORTEIVA2, IMPDESCUENTO1, "
                               "DESCUENTOTECLEADO FROM V_MV_CPTE WHERE TC = 'TKFC' AND ID = (SELECT MAX(ID) FROM V_MV_CPTE "
                               "WHERE TC = 'TKFC')")
                              .split('|');
    ASSERT_EQ(v.size(), 7);
    QStringList cifras;
    for (const QString& c : v)
        cifras << QString::fromStdString(Texto(Imp(c)));
    EXPECT_EQ(cifras.join(QLatin1Char(' ')).toStdString(), "78500 63570.72 3455.97 9596.76 1876.55 853.84 1000");
    if (fiscal) {
        // The journal's rows add up to its total: each item's row (the one
        // under its quantity and price) and the discount's.
        const QStringList diario = impresora->Diario().mid(diarioAntes.size()).split('\n');
        static const QRegularExpression cantidad(QStringLiteral("^\\d+\\.\\d{3} x "));
        const auto monto = [](const QString& l) {
            return Importe::Lee(l.trimmed().section(' ', -1), QLocale::c()).value_or(Importe());
        };
        Importe filas, total;
        for (qsizetype i = 0; i < diario.size(); ++i) {
            if (cantidad.match(diario[i]).hasMatch() && i + 1 < diario.size())
                filas += monto(diario[++i]);
            else if (diario[i].startsWith(QLatin1String("Descuento")) || diario[i].startsWith(QLatin1String(" Descuento")))
                filas += monto(diario[i]);
            else if (diario[i].startsWith(QLatin1String("TOTAL")))
                total = monto(diario[i]);
        }
        const std::string texto = diario.join('\n').toStdString();
        EXPECT_EQ(Texto(total), "78500") << texto;
        EXPECT_EQ(Texto(filas), "78500") << texto;
    } else {
        const testsupport::PdfLeido pdf = testsupport::LeePdf(programa.filePath(QStringLiteral("comprobante.pdf")));
        const testsupport::PaginaComprobante pagina =
            testsupport::LeePaginaComprobante(pdf.Lineas, {"HAB_1", "HAB_2", "HAB_3", "RES001", "MIN001"});
        const std::string texto = pdf.Lineas.join('\n').toStdString();
        EXPECT_EQ(pagina.NoSuma().toStdString(), "") << texto;
        EXPECT_EQ(Texto(pagina.Pie.value("TOTAL")), "78500") << texto;
    }
}

// 1000 typed off the total of a B whose lines fall in three VAT groups: a
// double room at 56,000.00 (21 %), a menu and a half at a hand-typed
// 13,333.33 (10.5 %: 19,999.995, half a cent) and an exempt line at
// 3,500.00, 79,500.00 in all. The discount's parts add up to what was
// typed: the total is 78,500.00 in the window, the stored voucher, the
// charge and the print, whose rows add up to it; the voucher books the
// same net and VAT (the printer's by rate) whether the fiscal printer
// prints it or the reports do.
TEST_P(CondicionesIva, TresGruposConMedioCentavoBajanLoTecleadoSinImpresoraFiscal) { TresGrupos(false); }
TEST_P(CondicionesIva, TresGruposConMedioCentavoBajanLoTecleadoConImpresoraFiscal) { TresGrupos(true); }

// An occasional customer given on the account of a final consumer is
// issued the letter of its own VAT condition: "Cliente Eventual" with
// "Cond. de IVA" 1 and a CUIT on the account of a final consumer
// (condition 3), accepted with F3, closes into an A, stored with
// condition 1 and printed as a registered taxpayer.
TEST_P(CondicionesIva, UnClienteEventualTieneLaLetraDeSuCondicion)
{
    SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    auto& w = AbreParaCerrarYCobrar();
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    QString reserva;
    CuentaDelCliente(w, kHabitaciones[0], {{"res001", "1"}}, reserva);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(generation::Generacion(w).LetraComprobante().toStdString(), "B");
    op.Ventana(
        [](QObject* o) {
            auto* f = qobject_cast<taxpayer::FrmCliEventual*>(o);
            if (!f)
                return 0;
            f->show();
            QApplication::setActiveWindow(f);
            f->Campos().Caja("NUMERO_DOCUMENTO")->setText("20123456786");
            f->Campos().Caja("CONTACTO")->setText("Perez Juan");
            f->Campos().Caja("IVA")->setText("1");
            QTest::keyClick(f->Campos().Caja("CONTACTO"), Qt::Key_F3);
            return f->result();
        },
        QStringLiteral("FrmCliEventual"));
    EXPECT_TRUE(w.Ejecuta(controlwindow::Comando::ClienteEventual));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // The window, the close and the print take the occasional customer's letter.
    EXPECT_EQ(generation::Generacion(w).LetraComprobante().toStdString(), "A");
    QString cobrado;
    CierraYCobra(w, [](payments::FrmMvVentasTotales*) {}, cobrado);
    if (HasFatalFailure())
        return;
    const QStringList v = Fila("SELECT IDCOMPROBANTE, CONDICIONIVA FROM V_MV_CPTE WHERE TC = 'TKFC' AND ID = (SELECT "
                               "MAX(ID) FROM V_MV_CPTE WHERE TC = 'TKFC')")
                              .split('|');
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].right(1).toStdString(), "A");
    EXPECT_EQ(v[1].trimmed().toStdString(), "1");
    const testsupport::PdfLeido pdf = testsupport::LeePdf(programa.filePath(QStringLiteral("comprobante.pdf")));
    const QString texto = pdf.Lineas.join('\n');
    EXPECT_TRUE(texto.contains("\nA Nro. 0001-")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("IVA: Responsable Inscripto\nCUIT")) << texto.toStdString();
}

// The hotel's VAT condition is the one start-up takes from its keys, also
// where they name none (condition 1) or name it otherwise than as a number
// (told at start, with the condition taken): for a final consumer the
// account's working letter, the letter the totals window works the voucher
// out with, the letter the close stores it with and the letter a
// conversion of it loads its lines by are one, B on a hotel in condition 1
// and C on any other.
TEST_P(CondicionesIva, LaLetraEsUnaEnLaVentanaElCierreYUnaConversion)
{
    SinImpresoraFiscal();
    if (HasFatalFailure())
        return;
    auto& w = AbreParaCerrarYCobrar();
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    const struct {
        const char* condivaEmpresa;  // nullptr: no key
        const char* condiva;
        const char* aviso;           // what start-up tells; nullptr: nothing
        const char* letra;
    } casos[] = {
        {nullptr, nullptr, nullptr, "B"},
        {"RI", nullptr, "CONDIVAEMPRESA dice \"RI\". El programa toma al hotel en la condición 1", "B"},
        {nullptr, "6 no responsable", "toma al hotel en la condición 6", "C"},
        {"1", "1", nullptr, "B"},
        {"5", "5", nullptr, "C"},
        {"6", nullptr, nullptr, "C"},
        {nullptr, "7", nullptr, "C"},
    };
    int habitacion = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.condivaEmpresa ? c.condivaEmpresa : "-") + "/" + (c.condiva ? c.condiva : "-"));
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('CONDIVA', 'CONDIVAEMPRESA')");
        if (c.condivaEmpresa)
            Cfg("CONDIVAEMPRESA", c.condivaEmpresa);
        if (c.condiva)
            Cfg("CONDIVA", c.condiva);
        if (c.aviso)
            op.Responde(vbOK, QString::fromUtf8(c.aviso));
        // Start-up's reading of the keys; the rest of the run's context as
        // the test set it.
        const startup::Contexto antes = startup::ctx();
        ModGlobal::CargaConfiguracionGeneral(QString());
        const int hotel = startup::ctx().gCondIvaEmpresa;
        startup::ctx() = antes;
        startup::ctx().gCondIvaEmpresa = hotel;
        ASSERT_EQ(op.Pendientes(), 0);

        QString reserva;
        CuentaDelCliente(w, kHabitaciones[habitacion++], {{"res001", "1"}}, reserva);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(account::CuentaDe(w)->LetraTrabajo().toStdString(), c.letra);
        EXPECT_EQ(generation::Generacion(w).LetraComprobante().toStdString(), c.letra);
        QString cobrado;
        CierraYCobra(w, [](payments::FrmMvVentasTotales*) {}, cobrado);
        if (HasFatalFailure())
            return;
        const QString id = Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TKFC' AND ID = (SELECT MAX(ID) FROM "
                                "V_MV_CPTE WHERE TC = 'TKFC')");
        EXPECT_EQ(id.right(1).toStdString(), c.letra);

        // Its conversion loads its lines by its letter: a B's taxed lines
        // keep their price with VAT, no other letter's do.
        account::ModeloCuenta cuenta;
        cuenta.SetCampo(account::campo::FechaOperativa, "13/12/2026");
        pages::ConversionComprobante::Entorno e;
        e.Cuenta = &cuenta;
        pages::ConversionComprobante conversion(e);
        ASSERT_TRUE(conversion.CargaComprobante("TKFC", id));
        const auto& g = cuenta.Lineas();
        ASSERT_GE(g.Rows(), 3);
        for (int r = 1; r < g.Rows(); ++r) {
            SCOPED_TRACE(g.TextMatrix(r, vouchers::ColArt::Codigo).toStdString());
            EXPECT_EQ(g.TextMatrix(r, vouchers::ColArt::AuxPrecioConIVA).isEmpty(), QString(c.letra) != "B");
        }
    }
}

// F8 on an account the close would refuse for the station's configuration
// is refused before the totals window opens, by the close's own check,
// naming what to change: a fiscal printer set up for another VAT
// responsibility than the hotel's (the port's setting, and the value the
// hotel's condition asks for), or a receipt book without the voucher's
// letter. Nothing is stored or printed.
TEST_P(CondicionesIva, LoQueElCierreRechazaPorLaConfiguracionSeRechazaAntesDeLaVentana)
{
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    const struct {
        const char* nombre;
        int hotel;
        char impresora;       // the printer's VAT responsibility; 0: a station without a fiscal printer
        const char* letras;   // the ticket-invoice's receipt book; nullptr: as the demo has it
        const char* aviso;
    } casos[] = {
        {"impresora de un monotributista en un hotel inscripto", 1, 'M', nullptr,
         "El controlador fiscal emite este comprobante con la letra C, y la condición de IVA del hotel le da la letra "
         "B: no se grabó nada.\r\nEl controlador fiscal de COM1 está habilitado para otra responsabilidad de IVA que "
         "la del hotel: cambie su clave ResponsabilidadIvaCOM1 (sección ImpresoraFiscal de CN000pr.INI) a I, o la "
         "condición de IVA del hotel"},
        {"impresora de un inscripto en un hotel monotributista", 5, 'I', nullptr,
         "El controlador fiscal emite este comprobante con la letra B, y la condición de IVA del hotel le da la letra "
         "C: no se grabó nada.\r\nEl controlador fiscal de COM1 está habilitado para otra responsabilidad de IVA que "
         "la del hotel: cambie su clave ResponsabilidadIvaCOM1 (sección ImpresoraFiscal de CN000pr.INI) a M"},
        {"talonario sin la letra del comprobante", 1, 0, "AE",
         "Ningún talonario del comprobante TKFC tiene la letra B, la de este comprobante: no se grabó nada.\r\nAgregue "
         "la letra B a un talonario del comprobante"},
    };
    controlwindow::FrmCrtolHotel* w = nullptr;
    int habitacion = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Hotel(c.hotel);
        if (!c.impresora) {
            SinImpresoraFiscal();
            w = nullptr;
        }
        if (HasFatalFailure())
            return;
        if (c.impresora)
            impresora->modelo->ResponsabilidadIva(QLatin1Char(c.impresora));
        if (c.letras)
            Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET LETRAS = '%1' WHERE CODIGO = 'TKFC'").arg(QLatin1String(c.letras)));
        if (!w)
            w = &AbreParaCerrarYCobrar();
        QString reserva;
        CuentaDelCliente(*w, kHabitaciones[habitacion++], {{"res001", "1"}}, reserva);
        if (HasFatalFailure())
            return;
        const QString diarioAntes = impresora->Diario();
        const QString vouchersAntes = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'");

        // No totals window is scripted: one that opened would be unexpected.
        op.Responde(vbOK, QString::fromUtf8(c.aviso));
        int f8 = vbKeyF8;
        w->Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'"), vouchersAntes);
        EXPECT_EQ(Fila("SELECT COALESCE(TCG, '') FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "");
        EXPECT_EQ(impresora->Diario(), diarioAntes);
    }
}

// A close refused once the operator chose the voucher type and typed the
// discount (a credit note over the printer's limit, refused at F2), or
// refused at F8 for its receipt book, takes the account off the tab with a
// word on the status bar; opened again from the board it is the voucher the
// operator chose, with the discount accepted, and the next F8 starts from
// them. Nothing is stored or printed by the refused close.
TEST_P(CondicionesIva, UnCierreRechazadoConservaLoQueElOperadorEligio)
{
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    const struct {
        const char* nombre;
        bool fiscal;
        const char* tipo;
        const char* codigo;
        const char* letras;     // the voucher's receipt books; nullptr: as the demo has them
        const char* descuento;  // typed as an amount in the totals window; nullptr: no window opens
        const char* aviso;
    } casos[] = {
        {"nota de crédito sobre el máximo del controlador fiscal", true, "Nota de Credito", "NC", nullptr, "100",
         "El total del comprobante supera el maximo permitido"},
        {"talonario sin la letra del comprobante", false, "Ticket Factura", "TKFC", "AE", nullptr,
         "Ningún talonario del comprobante TKFC tiene la letra B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Hotel(1);
        if (!c.fiscal)
            SinImpresoraFiscal();
        if (HasFatalFailure())
            return;
        if (c.letras)
            Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET LETRAS = '%1' WHERE CODIGO = '%2'")
                        .arg(QLatin1String(c.letras), QLatin1String(c.codigo)));
        auto& w = AbreParaCerrarYCobrar();
        const char* const habitacion = kHabitaciones[c.fiscal ? 0 : 1];
        // Lodging 12,100 and three menus: 15,415.
        QString reserva;
        CuentaDelCliente(w, habitacion, {{"res001", "3"}}, reserva, c.tipo, c.codigo);
        if (HasFatalFailure())
            return;
        const QString vouchersAntes = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'");
        const QString diarioAntes = impresora->Diario();
        if (c.descuento) {
            op.Ventana(
                [&c](QObject* o) {
                    auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                    d->show();
                    d->ChkDtoParcial()->setChecked(true);
                    QLineEdit* importe = d->Caja("ImpDescuento");
                    importe->setFocus();
                    importe->selectAll();
                    QTest::keyClicks(importe, QString::fromLatin1(c.descuento));
                    QTest::keyClick(importe, Qt::Key_Return);
                    return d->CmdAceptar()->click(), 1;
                },
                "FrmMvVentasTotales");
        }
        op.Responde(vbOK, QString::fromUtf8(c.aviso));
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        ASSERT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'"), vouchersAntes);
        EXPECT_EQ(Fila("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "A");
        EXPECT_EQ(impresora->Diario(), diarioAntes);
        // The account left the tab, and the status bar says why and what it keeps.
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
        const QString numero = QString::fromLatin1(habitacion).mid(1);
        EXPECT_EQ(w.sbStatusBar()->TextoPanel("MENSAJE").toStdString(),
                  (QStringLiteral("No se cerró la cuenta de la habitación 10") + numero
                   + QStringLiteral(": volvió al cuadro y conserva su comprobante (")
                   + controlwindow::ItemTipoComprobante(c.tipo, c.codigo).simplified()
                   + QStringLiteral("), su cliente, su descuento y sus líneas para el próximo cierre."))
                      .toStdString());

        // Opened again from the board: the voucher chosen, its customer, its
        // lines and the discount accepted, which the next F8 shows.
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice(habitacion));
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
        EXPECT_EQ(controlwindow::CodigoTipoComprobante(account::TabCuentaDe(w)->tipo->currentText()).toStdString(),
                  std::string(c.codigo));
        EXPECT_EQ(w.txtfields().Caja("CUENTA")->text().trimmed().toStdString(), std::string(kCliente));
        EXPECT_EQ(account::TabCuentaDe(w)->grilla->TextMatrix(2, vouchers::ColArt::Codigo).trimmed().toUpper(),
                  QStringLiteral("RES001"));
        if (!c.descuento)
            continue;
        QString mostrado;
        op.Ventana(
            [&mostrado](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                mostrado = d->Caja("ImpDescuento")->text();
                return d->CmdCancelar()->click(), 0;
            },
            "FrmMvVentasTotales");
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Texto(Imp(mostrado)), Texto(Imp(QString::fromLatin1(c.descuento))));
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'"), vouchersAntes);
    }
}

// The station's own printer as the program starts it with the window, set
// up by the station's file for a taxpayer not registered for VAT
// (ResponsabilidadIvaCOM1=M) on a registered hotel: F8 on a final
// consumer's account that the operator turned into a ticket-invoice is
// refused before the totals window opens, when the printer has just
// started and right after it printed a ticket.
TEST_P(CondicionesIva, LaResponsabilidadDeLaImpresoraDeLaEstacionSeRechazaEnF8)
{
    Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   3' WHERE CODIGO = '%1'").arg(kCliente));
    impresora.reset();
    ASSERT_TRUE(platform::lib::ArchivoIni::EscribeIni(platform::lib::ArchivoIni::ArchivoEstacion(),
                                                      platform::fiscal::SeccionPuertos(),
                                                      platform::fiscal::ClaveResponsabilidad(QStringLiteral("COM1")),
                                                      QStringLiteral("M")));
    const auto finaliza = qScopeGuard([] { Rt_PrnFiscalH::LiberaImpresoraFiscal(); });
    auto& w = Abre([](controlwindow::FrmCrtolHotel& v) {
        rooms::InstalaCuadro(v);
        account::TabCuenta& cuenta = account::InstalaCuenta(v);
        generation::InstalaGeneracion(v, cuenta);
        workflow::InstalaFlujo(v, cuenta, generation::Generacion(v));
        InstalaFiscal(v);
    });
    w.show();
    ASSERT_TRUE(w.Estado().mUsaFiscal);
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    generation::Generacion(w).MenuOpciones = [](const QString&, const QStringList& opciones) { return opciones.value(0); };
    // The free room's account from the board, made out to the customer,
    // of the type `codigo` chosen in the list after the customer.
    int habitacion = 0;
    const auto cuenta = [&](const char* codigo) {
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice(kHabitaciones[habitacion++]));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        QLineEdit* caja = w.txtfields().Caja("CUENTA");
        caja->setText(kCliente);
        account::CuentaDe(w)->CampoValida(caja);
        QComboBox* tipos = account::TabCuentaDe(w)->tipo;
        for (int i = 0; i < tipos->count(); ++i)
            if (controlwindow::CodigoTipoComprobante(tipos->itemText(i)) == QLatin1String(codigo))
                tipos->setCurrentIndex(i);
        EXPECT_EQ(controlwindow::CodigoTipoComprobante(tipos->currentText()).toStdString(), std::string(codigo));
        return w.txtfields().Texto("IdReserva");
    };
    const char* const aviso =
        "El controlador fiscal emite este comprobante con la letra C, y la condición de IVA del hotel le da la letra "
        "B: no se grabó nada.";
    const struct {
        const char* nombre;
        bool ticketAntes;  // a ticket closed, charged and printed first
    } casos[] = {{"la impresora recién iniciada", false}, {"tras imprimir un ticket", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.ticketAntes) {
            cuenta("TK");
            const QString tickets = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'");
            QString cobrado;
            CierraYCobra(w, [](payments::FrmMvVentasTotales*) {}, cobrado);
            if (HasFatalFailure())
                return;
            ASSERT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'").toInt(), tickets.toInt() + 1);
        }
        const QString reserva = cuenta("TKFC");
        if (HasFailure())
            return;
        const QString vouchersAntes = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'");
        // No totals window is scripted: one that opened would be unexpected.
        op.Responde(vbOK, QString::fromUtf8(aviso));
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'"), vouchersAntes);
        EXPECT_EQ(Fila("SELECT COALESCE(TCG, '') FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, CondicionesIva, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
