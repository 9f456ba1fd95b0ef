/*
 * Prints vouchers, an accounting entry, a reservation and a cash closing through the report
 * engine, and checks the result by reading the PDF back or by asking the engine what it did. The
 * fixture writes the headers and print rows, and its helpers add the other documents when a test
 * needs them. The tests reach the engine through one shared object, so its destination, output
 * file and print count carry over from one step to the next within a test. A step therefore sets
 * what it depends on, and the expected counts build on the prints before them.
 */
#include "printing/impresion_fixture.h"

#include "numbering/impresionasiento.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "rooms/serviciosreservas.h"
#include "support/textopdf.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QRegularExpression>

namespace {

using platform::report::MotorReportes;
using platform::ui::vbOK;

// The demo hotel with the program's report forms in the program folder,
// vouchers of every family printed here, and their print rows written for
// this station (and one row of another station's, which must never show).
class ImprimirComprobante : public printingtest::ImpresionConDemo {
protected:
    void SetUp() override
    {
        printingtest::ImpresionConDemo::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so the failure has to
        // be looked for here before more rows are written.
        if (HasFatalFailure()) return;
        // The id packs four digits of branch, eight of number and the letter. The amounts are
        // total, net and VAT: 1210 = 1000 + 210.
        Cabecera("FC", "000100000012B", "Juan Perez", 1210, 1000, 210);
        Cabecera("FC", "000100000013A", "Hoteles del Sur SA", 2420, 2000, 420);
        Cabecera("TK", "000200000044B", "Consumidor Final", 605, 500, 105);
        Cabecera("PE", "999900000007X", "Ana Gomez", 3300, 3300, 0);
        Cabecera("CB", "000100000020X", "Juan Perez", 1210, 1210, 0);
        // Print rows are kept per user, and this is the key under which printing looks up this
        // station's rows.
        const QString yo = printing::UsuarioAux();
        for (const char* id : {"000100000012B", "000100000013A", "000200000044B"}) {
            const QString tc = QString(id).startsWith("0002") ? "TK" : "FC";
            Aux(yo, tc, id, "", "", "", "", "", "");
            Aux(yo, tc, id, "M", "Insumos - Materiales Utilizados - Productos", "", "", "", "");
            // The amount is for the whole line: 1210,00 for two coffees is stored with a unit
            // price of 605,00.
            Aux(yo, tc, id, "IN", "", "BAR001", "Cafe con leche", "2", "1210,00");
            Aux(yo, tc, id, "IN", "", "HAB_1", "Alojamiento habitacion simple", "1", "48400,00");
            Aux(yo, tc, id, "ZZ", "L7 L9", "", "", "", "");
            Aux("OTRA|ESTACION", tc, id, "IN", "", "MIN001", "Articulo de otra estacion", "1", "1,00");
        }
        Aux(yo, "CB", "000100000020X", "1", "", "Efectivo", "Pago de la estadia", "", "1210,00");
        // The customer of the invoice A: a registered taxpayer.
        Ejecuta("UPDATE V_MV_CPTE SET CONDICIONIVA = '   1', LOCALIDAD = 'San Carlos de Bariloche' WHERE IDCOMPROBANTE = '000100000013A'");
        Ejecuta("UPDATE V_MV_CPTE SET CONDICIONIVA = '   3' WHERE IDCOMPROBANTE = '000100000012B'");
        // The text starts with a blank on purpose; the printed line is expected to have a single
        // one after "Son:".
        Ejecuta("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ' un mil doscientos diez Pesos'");
        // These lines add up to the voucher's header: 2 x 600 + 1 x 2100 = 3300.
        Linea("PE", "999900000007X", "BAR001", "Cafe", 2, 600);
        Linea("PE", "999900000007X", "RES002", "Milanesa con papas fritas", 1, 2100);
    }
    void TearDown() override
    {
        // Both hooks are set through free functions and so outlast the fixture; they are emptied
        // here before the base class takes the database down.
        rooms::EstableceMotorReporte({});
        ast::InstalaMotorReportesAsiento(nullptr);
        printingtest::ImpresionConDemo::TearDown();
    }
    void Cabecera(const QString& tc, const QString& id, const QString& nombre, int importe, int neto, int iva)
    {
        // The first arg call fills %1 to %6 in one pass and the next ones fill %7 to %9, so the
        // texts must not contain such markers themselves. The id is cut by position: 000100000012B
        // gives 0001, 00000012 and B.
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                        "TRANSPORTE, UNEGOCIO, IMPORTE, NETOGRAVADO, IMPORTEIVA, ALICIVA, IDVENDEDOR) VALUES ('%1', '%2', 0, '%3', "
                        "'%4', '%5', '2026-03-05 00:00:00', '1121001', '%6', ' 101', '   1', %7, %8, %9, 21, '   1')")
                    .arg(tc, id, id.left(4), id.mid(4, 8), id.mid(12), nombre)
                    .arg(importe)
                    .arg(neto)
                    .arg(iva));
    }
    // A print row; an article line's price is its amount over its quantity,
    // and its net price (column 7) that price without 21% VAT.
    void Aux(const QString& usuario, const QString& tc, const QString& id, const QString& tipo, const QString& seccion,
             const QString& c1, const QString& c2, const QString& c4, const QString& c6)
    {
        using platform::lib::Importe;
        // Section rows pass no amount, and an empty text counts as zero here.
        const Importe importe = Importe::Lee(c6, QLocale(QLocale::Spanish, QLocale::Argentina)).value_or(Importe());
        // A blank quantity converts to 0; raising it to 1 avoids dividing by zero on the next
        // line.
        const std::int64_t cantidad = std::max(1, c4.toInt());
        const Importe precio = Importe::DeCrudo(importe.Crudo() / cantidad);
        // For the coffee this gives 605 / 1.21 = 500, and for the room 48400 / 1.21 = 40000, the
        // unit prices expected on invoice A.
        const Importe neto = precio.Entre(1.21);
        const QLocale ar(QLocale::Spanish, QLocale::Argentina);
        // The amount is stored as it was typed, "1210,00" without a thousands separator, so a
        // print that shows "1.210,00" must have formatted it again. The first arg call fills %1 to
        // %8 and the second the last three.
        Ejecuta(QString("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, SECCION, ENCABEZADO, COLUMNA1, "
                        "COLUMNA2, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7) VALUES ('%1', '%2', '%3', 0, '%4', '%5', '.', '%6', '%7', '%8', "
                        "'%9', '%10', '%11')")
                    .arg(usuario, tc, id, tipo, seccion, c1, c2, c4)
                    .arg(precio.Texto(2, false, ar), c6, neto.Texto(2, false, ar)));
    }
    void Linea(const QString& tc, const QString& id, const QString& articulo, const QString& descripcion, int cantidad, int precio)
    {
        // The line total is worked out here, so quantity and price are enough to keep the row
        // consistent.
        Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, IMPORTE, "
                        "TOTAL) VALUES ('%1', '%2', 0, '%3', '%4', %5, %6, %7)")
                    .arg(tc, id, articulo, descripcion)
                    .arg(cantidad)
                    .arg(precio)
                    .arg(cantidad * precio));
    }
    // An accounting entry of two rows (entry 77 of voucher EC 0001-00000005).
    void Asiento77()
    {
        // One debit and one credit of 1500, so both totals of the printed entry must be equal. The
        // column names with a blank or a hyphen need the brackets.
        Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, "
                "CUENTA, [DEBE-HABER], IMPORTE, DETALLE) VALUES "
                "('2026-03-05 00:00:00', '3', 77, '2026', 'EC', '0001', '00000005', 'X', 1, '1', 'D', 1500, 'Compra de insumos'), "
                "('2026-03-05 00:00:00', '3', 77, '2026', 'EC', '0001', '00000005', 'X', 2, '11', 'H', 1500, 'Compra de insumos')");
    }
    // A reservation of rooms 101 (open) and 102 (finished); its id.
    QString Reserva()
    {
        // The angle brackets in the name must come out as text on the coupon and not be taken for
        // markup.
        Ejecuta("INSERT INTO H_HUESPED (NroDocumento, Nombre) VALUES ('30111222', 'Marta <Ruiz>')");
        Ejecuta("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, Estado, FechaHsReserva) VALUES "
                "('30111222', 'Cuna en la habitacion', '2026-03-10 14:00:00', '2026-03-12 10:00:00', 'CO', '2026-03-01 09:30:00')");
        // The database assigns the id; the highest one belongs to the row just inserted, since
        // nothing else writes in between.
        const QString id = Valor("SELECT MAX(IdReserva) FROM H_RESERVAS");
        Ejecuta("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES (" + id + ", ' 101', 2, 0), (" + id
                + ", ' 102', 1, 1)");
        return id;
    }
    // Cash closing 5.
    void Cierre5()
    {
        Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, IDCAJA, TOTALVENTA, TOTALEFECTIVO, DIFCAJA) VALUES "
                "(5, '2026-03-05 00:00:00', 'ADMIN', '   1', 4500, 3200, -10)");
    }
    // Prints a voucher to a PDF file and returns its text.
    QString Imprime(printing::ImpresionComprobante p)
    {
        // The order is taken by value, so what printing writes into it does not reach the caller.
        // A test that needs those values calls ImprimirComprobante itself.
        auto& m = MotorReportes();
        m.ArchivoDestino = programa.path() + "/salida.pdf";
        // Without this, the file of an earlier print would be read as the result of one that
        // printed nothing.
        QFile::remove(m.ArchivoDestino);
        p.CodigoDestino = m.DestinoArchivo();
        printing::ImprimirComprobante(p);
        // Expected after each call, also when the configuration stops the print.
        EXPECT_EQ(m.AccionReporte, 30);
        return QFile::exists(m.ArchivoDestino) ? testsupport::TextoPdf(m.ArchivoDestino) : QString("<sin impresion>");
    }
    // The destination is left at its default, which lets the configured one apply. For the
    // kitchen, bar and order slips, tc is PECO, PEBA or PEC while the voucher itself is stored as
    // PE, the type passed in reporte.
    static printing::ImpresionComprobante Pedido(const QString& tc, const QString& id, const QString& reporte = QString(),
                                                 const QString& seleccion = QString())
    {
        printing::ImpresionComprobante p;
        p.TC = tc;
        p.IdComprobante = id;
        p.Reporte = reporte;
        p.Seleccion = seleccion;
        return p;
    }
    // The text of what the screen destination previewed.
    QString Previsualizado()
    {
        // Writes the engine's last document to a file of its own, so it has to be called before
        // anything else is printed.
        const QString pdf = programa.path() + "/vista.pdf";
        QString error;
        EXPECT_TRUE(platform::report::DLL_Print::EscribePdf(MotorReportes().UltimoDocumento(), pdf, error)) << error.toStdString();
        return testsupport::TextoPdf(pdf);
    }
    // To be called before the print that opens the preview, so that the dialog is already expected
    // when it appears. It is recognised by its class and not by its title.
    void EsperaVistaPrevia()
    {
        op.Ventana([](QObject* w) { return qobject_cast<QPrintPreviewDialog*>(w) ? 1 : 0; }, "VistaPrevia");
    }
};

// An amount as the layouts write it on this station.
QByteArray D(double importe) { return platform::lib::Importe::DeDouble(importe).Texto(2, true).toUtf8(); }

// Looks for each part anywhere in the text, whatever the order; the tests that care about order
// search line by line instead.
void Contiene(const QString& texto, std::initializer_list<QByteArray> partes, std::initializer_list<QByteArray> ausentes = {})
{
    for (const QByteArray& p : partes) EXPECT_TRUE(texto.contains(QString::fromUtf8(p))) << p.toStdString() << "\n in: " << texto.toStdString();
    for (const QByteArray& p : ausentes) EXPECT_FALSE(texto.contains(QString::fromUtf8(p))) << p.toStdString() << "\n in: " << texto.toStdString();
}

// Every form printed to PDF and read back: its paper, its margins and its
// lines as they stand on the page, in order (blanks folded). Sheets are A4
// with 12 mm margins and their page number; a roll is 80 mm wide with 4 mm
// margins, as long as its content, without a page number.
TEST_P(ImprimirComprobante, CadaFormularioEnSuPapel)
{
    // The cases fill this by position, so the order of the fields matters and the ones with a
    // default stay last.
    struct Caso {
        const char* nombre;
        printing::ImpresionComprobante pedido;
        // Also tells the kind of paper: a width under 100 is checked as a roll, anything wider as
        // an A4 sheet.
        double anchoMm;
        QStringList lineas;
        QStringList ausentes;
        bool hastaElMargen = true;  // right-aligned figures reach the right margin
        // When null, the case goes through ImprimirComprobante with its order; otherwise the form
        // file is handed straight to the engine with the selection below.
        const char* formulario = nullptr;  // a report printed by its form file and selection
        QString seleccion{};
    };
    Asiento77();
    // Created before the table of cases because the coupon's selection contains the id.
    const QString reserva = Reserva();
    Cierre5();
    // Room ' 101' has a name on its door: the prints show that, not the code.
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
            "VALUES (' 101', 'Azul', 'OC', '   1', 2)");
    // The company heading (the business unit's name on vouchers, the
    // configured one elsewhere), the tax condition and tax id written as the
    // suite writes them.
    const std::string empresa = "IVA: Responsable Inscripto|CUIT: 30-71234567-1";
    // An invoice A with four rates (the second carried only by a returned
    // item), surcharge VAT and internal taxes: each printed, so that the
    // figures add up to the total.
    Cabecera("FC", "000100000014A", "Hoteles del Sur SA", 3000, 2000, 420);
    // The parts give the total: 2000 + 420 - 105 + 270 + 100 + 210 + 105 = 3000.
    Ejecuta("UPDATE V_MV_CPTE SET CONDICIONIVA = '   1', ALICIVA2 = 10.5, IMPORTEIVA2 = -105, ALICIVA3 = 27, "
            "IMPIVA3 = 270, ALICIVA4 = 5, IMPIVA4 = 100, ALICIVAREC = 10.5, IMPORTEIVAREC = 210, "
            "IMPORTEIMPUESTOSINTERNOS = 105 WHERE IDCOMPROBANTE = '000100000014A'");
    Aux(printing::UsuarioAux(), "FC", "000100000014A", "IN", "", "BAR001", "Cafe con leche", "2", "1210,00");
    // Expected lines must match whole printed lines, while the absent texts are searched for
    // anywhere. Invoice B shows prices with VAT (605,00) and invoice A without it (500,00), so
    // each one lists figures of the other as absent. The kitchen and bar slips print the same
    // voucher and differ only in the selection on TALLEDEFAULT, C or B, which leaves one of its
    // two articles on each.
    const Caso casos[] = {
        {"factura A con cuatro tasas", Pedido("FC", "000100000014A"), 210,
         {"Neto gravado 2.000,00", "IVA 21% 420,00", "IVA 10.5% -105,00", "IVA 27% 270,00", "IVA 5% 100,00",
          "IVA recargo 210,00", "Impuestos internos 105,00", "TOTAL 3.000,00"},
         {}},
        {"factura B", Pedido("FC", "000100000012B"), 210,
         {"FACTURA", "B Nro. 0001-00000012", "Fecha: 05/03/2026", "Cliente: Juan Perez (1121001)", "IVA: Consumidor Final",
          "Insumos - Materiales Utilizados - Productos", "BAR001 Cafe con leche 2 605,00 1.210,00",
          "HAB_1 Alojamiento habitacion simple 1 48.400,00 48.400,00", "Lotes: L7 L9", "TOTAL 1.210,00",
          "Son: un mil doscientos diez Pesos", "1"},
         {"Articulo de otra estacion", "IVA 21%", "1210,00"}},
        {"factura A", Pedido("FC", "000100000013A"), 210,
         {"FACTURA", "A Nro. 0001-00000013", "Cliente: Hoteles del Sur SA (1121001)", "Localidad: San Carlos de Bariloche",
          "IVA: Responsable Inscripto", "BAR001 Cafe con leche 2 500,00 1.000,00",
          "HAB_1 Alojamiento habitacion simple 1 40.000,00 40.000,00", "Neto gravado 2.000,00", "IVA 21% 420,00",
          "TOTAL 2.420,00", "1"},
         {"605,00", "48.400,00"}},
        {"tique en su rollo", Pedido("TK", "000200000044B"), 80,
         {"TIQUE B", "Nro. 0002-00000044", "Cafe con leche", "2 x 605,00 1.210,00", "Alojamiento habitacion simple",
          "1 x 48.400,00 48.400,00", "TOTAL 605,00"},
         {"Articulo de otra estacion"}},
        {"comanda", Pedido("PEC", "999900000007X", "PE"), 80,
         {"COMANDA", "Habitación: Azul", "Cuenta: 7", "2 Cafe", "1 Milanesa con papas fritas"}, {}, false},
        {"cocina", Pedido("PECO", "999900000007X", "PE", " {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'C' + '*' "), 80,
         {"COCINA", "1 Milanesa con papas fritas"}, {"Cafe"}, false},
        {"bar", Pedido("PEBA", "999900000007X", "PE", " {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'B' + '*' "), 80,
         {"BAR", "2 Cafe"}, {"Milanesa"}, false},
        {"parte de consumo", Pedido("PE", "999900000007X"), 210,
         {"PARTE DE CONSUMO", "Habitación: Azul", "Titular: Ana Gomez", "BAR001 Cafe 2 600,00 1.200,00",
          "RES002 Milanesa con papas fritas 1 2.100,00 2.100,00", "TOTAL 3.300,00", "1"},
         {}},
        {"recibo", Pedido("CB", "000100000020X"), 210,
         {"RECIBO X", "Nro. 0001-00000020", "Recibimos de: Juan Perez", "Efectivo Pago de la estadia 1.210,00 1.210,00 1.000,00",
          "TOTAL 1.210,00", "1"},
         {"1210,00"}},
        {"asiento", {}, 210,
         {"ASIENTO CONTABLE", "Asiento Nro. 77 - Fecha: 05/03/2026 - Período 2026 / Mes 3", "Comprobante: EC 0001-00000005 X",
          "1 ACTIVO Compra de insumos 1.500,00", "11 ACTIVO CORRIENTE Compra de insumos 1.500,00", "Totales 1.500,00 1.500,00", "1"},
         {"1500,00"}, true, "Asientos.rpt",
         "{MV_ASIENTOS.TC} = 'EC' AND {MV_ASIENTOS.NUMERO} = '00000005' AND {MV_ASIENTOS.NUMERO ASIENTO} = 77"},
        {"cupón de reserva", {}, 210,
         {"CUPÓN DE RESERVA", "Huésped: Marta <Ruiz> - Documento 30111222", "Desde: 10/03/2026 14:00 - Hasta: 12/03/2026 10:00",
          "Azul 2", "Observaciones: Cuna en la habitacion", "1"},
         {"102"}, true, "H_RESERVAS.rpt", "{VT_RESERVAS.Finalizada}=false AND {VT_RESERVAS.IdReserva}=" + reserva},
        {"cierre de caja", {}, 210,
         {"CIERRE DE CAJA", "Cierre Nro. 5 - Caja 1 - Fecha operativa 05/03/2026", "Ventas 4.500,00", "Efectivo 3.200,00",
          "Diferencia de caja -10,00", "1"},
         {}, true, "RP_CIERRECAJA.rpt", "{V_MV_CIERRECAJA.IDCIERRE} = 5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto& m = MotorReportes();
        m.ArchivoDestino = programa.path() + "/salida.pdf";
        // Each case writes to the same path, so a case that printed nothing would otherwise be
        // checked against the one before it.
        QFile::remove(m.ArchivoDestino);
        if (c.formulario) {
            // There is no order to carry the destination here, so it is set on the engine itself.
            m.Destino = m.DestinoArchivo();
            ASSERT_TRUE(m.ImprimeReporte(programa.path() + '/' + c.formulario, {""}, c.seleccion, QString())) << m.UltimoError().toStdString();
        } else {
            printing::ImpresionComprobante p = c.pedido;
            p.CodigoDestino = m.DestinoArchivo();
            printing::ImprimirComprobante(p);
        }
        const testsupport::PdfLeido pdf = testsupport::LeePdf(m.ArchivoDestino);
        const std::string todo = pdf.Lineas.join("\n").toStdString();
        // Stops the test here, because the checks below take the first and last line and an empty
        // list has neither.
        ASSERT_FALSE(pdf.Lineas.isEmpty()) << "no se leyó " << m.ArchivoDestino.toStdString();
        const bool rollo = c.anchoMm < 100;
        const double margen = rollo ? 4 : 12;
        EXPECT_NEAR(pdf.PapelMm.width(), c.anchoMm, 0.5);
        EXPECT_EQ(pdf.Paginas, 1);
        // The limit only tells a roll from a sheet, which is 297 mm high.
        if (rollo) EXPECT_LT(pdf.PapelMm.height(), 200) << "a roll is as long as its content";
        else EXPECT_NEAR(pdf.PapelMm.height(), 297, 0.5);
        // The text starts at the margin and reaches the opposite one.
        EXPECT_NEAR(pdf.IzquierdaMm, margen, 1.5) << todo;
        // The rightmost text has to end close to the margin: from 195 to 198.5 mm on a sheet and
        // from 73 to 76.5 mm on a roll. The three slips without amounts have nothing aligned to
        // the right, so only the upper limit below applies to them.
        if (c.hastaElMargen) { EXPECT_GT(pdf.DerechaMm, c.anchoMm - margen - 3) << todo; }
        EXPECT_LE(pdf.DerechaMm, c.anchoMm - margen + 0.5) << todo;
        // The lines, in this order; a sheet ends with its page number.
        qsizetype desde = 0;
        // Each search starts after the line found before it, which is what checks the order. A
        // missing line leaves the position where it was, so the following ones are still checked
        // and reported.
        for (const QString& l : c.lineas) {
            const qsizetype i = pdf.Lineas.indexOf(l, desde);
            EXPECT_GE(i, 0) << "falta la línea «" << l.toStdString() << "» en:\n" << todo;
            if (i >= 0) desde = i + 1;
        }
        // The sheets here have one page, so their last line is the number 1; on a roll that would
        // be a page number it must not have.
        if (!rollo) EXPECT_EQ(pdf.Lineas.last(), "1");
        else EXPECT_NE(pdf.Lineas.last(), "1");
        for (const QString& a : c.ausentes) EXPECT_FALSE(pdf.Lineas.join("\n").contains(a)) << a.toStdString() << "\n" << todo;
        if (!rollo) {
            // Compared by its beginning because the heading differs: vouchers carry the unit's
            // name, which ends in "S.A.", and the other reports the configured name without it.
            EXPECT_TRUE(pdf.Lineas.first().startsWith("Hotel Demo del Lago")) << todo;
            EXPECT_EQ(pdf.Lineas.mid(1, 2).join('|').toStdString(), empresa);
        }
    }
}

// An invoice A shows the VAT at each rate the voucher stores, in its
// four slots: a returned item's rate with its negative VAT too, a rate
// without VAT not at all.
TEST_P(ImprimirComprobante, LaFacturaAMuestraElIvaDeCadaTasa)
{
    // The fourth slot has a rate, 2.5, but a VAT of 0, so its line must not appear. The second has
    // a negative VAT and must be shown with its sign.
    Ejecuta("UPDATE V_MV_CPTE SET IMPORTE = 2487.75, NETOGRAVADO = 2100, ALICIVA = 21, IMPORTEIVA = 420, "
            "ALICIVA2 = 10.5, IMPORTEIVA2 = -10.5, ALICIVA3 = 27, IMPIVA3 = 54, ALICIVA4 = 2.5, IMPIVA4 = 0 "
            "WHERE IDCOMPROBANTE = '000100000013A'");
    auto& m = MotorReportes();
    m.ArchivoDestino = programa.path() + "/tasas.pdf";
    printing::ImpresionComprobante p = Pedido("FC", "000100000013A");
    p.CodigoDestino = m.DestinoArchivo();
    printing::ImprimirComprobante(p);
    const testsupport::PdfLeido pdf = testsupport::LeePdf(m.ArchivoDestino);
    const std::string todo = pdf.Lineas.join("\n").toStdString();
    qsizetype desde = 0;
    // Rates are expected with a decimal point and amounts with a comma, so the two are formatted
    // differently.
    for (const char* l : {"Neto gravado 2.100,00", "IVA 21% 420,00", "IVA 10.5% -10,50", "IVA 27% 54,00", "TOTAL 2.487,75"}) {
        const qsizetype i = pdf.Lineas.indexOf(QString::fromUtf8(l), desde);
        EXPECT_GE(i, 0) << "falta la línea «" << l << "» en:\n" << todo;
        if (i >= 0) desde = i + 1;
    }
    EXPECT_FALSE(QString::fromStdString(todo).contains("IVA 2.5%")) << todo;
}

TEST_P(ImprimirComprobante, AsientosReservaYCierreDeCaja)
{
    // An accounting type previews its entries of the date.
    Asiento77();
    // The order below names no destination and its print opens the preview, so the dialog has to
    // be expected first.
    EsperaVistaPrevia();
    printing::ImpresionComprobante p = Pedido("EC", "000100000005X");
    p.FechaAsiento = "05/03/2026";
    printing::ImprimirComprobante(p);
    // Printing takes the order by reference and marks it as an accounting one, having been given
    // only the type and the date.
    EXPECT_TRUE(p.EsAsiento);
    Contiene(Previsualizado(), {"ASIENTO CONTABLE", "Asiento Nro. 77", "ACTIVO CORRIENTE", "Compra de insumos", "Totales", D(1500)});

    // The reservation coupon from the room board.
    const QString id = Reserva();
    EsperaVistaPrevia();
    // Room 101 has no name in this test, so the coupon shows its code, whereas the test of each
    // form gives it the name Azul. Room 102 is finished and must be left out.
    rooms::ImprimeReserva(id);
    Contiene(Previsualizado(), {"Hotel Demo del Lago", "CUPÓN DE RESERVA", "Marta <Ruiz>", "10/03/2026 14:00", "101", "Cuna en la habitacion"}, {"102"});

    // The cash closing sheet.
    Cierre5();
    auto& m = MotorReportes();
    // The two prints before this went to the screen, and the engine keeps its last destination.
    m.Destino = m.DestinoArchivo();
    m.ArchivoDestino = programa.path() + "/cierre.pdf";
    ASSERT_TRUE(m.ImprimeReporte(programa.path() + "/RP_CIERRECAJA.rpt", {""}, "{V_MV_CIERRECAJA.IDCIERRE} = 5", QString()));
    Contiene(testsupport::TextoPdf(m.ArchivoDestino), {"CIERRE DE CAJA", "Cierre Nro. 5", D(4500), D(3200), D(-10)});
}

TEST_P(ImprimirComprobante, CopiasArchivosYEntregas)
{
    // Five copies; the file of copy 2 is missing: the others still print,
    // copies after the fourth with the fourth's file.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET CANTCOPIAS = 5 WHERE TC = 'FC' AND LETRA = 'B'");
    // Copy by copy the files are FC, the missing one, FC, TK and TK again for the fifth, so four
    // copies print and the last one uses TK.rpt.
    Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = 'FC.rpt', ARCHIVO2 = 'NOEXISTE.rpt', ARCHIVO3 = 'FC.rpt', ARCHIVO4 = 'TK.rpt' "
            "WHERE NOMBRE = 'FC-B'");
    // The missing file brings up two messages, and both answers have to be ready before printing
    // starts.
    op.Responde(vbOK, "NOEXISTE").Responde(vbOK, "No se encuentra el Formulario");
    auto& m = MotorReportes();
    Imprime(Pedido("FC", "000100000012B"));
    EXPECT_EQ(m.Impresos(), 4);
    EXPECT_TRUE(m.UltimoPedido().Archivo.endsWith("TK.rpt"));

    // The screen shows one copy whatever the configured number.
    EsperaVistaPrevia();
    printing::ImpresionComprobante p = Pedido("FC", "000100000012B");
    p.CodigoDestino = m.DestinoPantalla();
    // Gives copy 2 a file that exists; no answer is prepared for a missing one in this step.
    Ejecuta("UPDATE TA_REPORTES SET ARCHIVO2 = 'FC.rpt' WHERE NOMBRE = 'FC-B'");
    printing::ImprimirComprobante(p);
    // The count runs on through the test: four copies before, plus the one on the screen.
    EXPECT_EQ(m.Impresos(), 5);

    // An electronic voucher: its copies and their captions.
    Ejecuta("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000100000012B')");
    // Removed first so that there is one value for the key, whether or not the demo data brings
    // its own.
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'COPIAS_EFACTURA'");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('COPIAS_EFACTURA', '3', 'DATOS', 0)");
    // The three copies go to the same path, and the text read back is that of the third. They
    // replace the five copies configured for the type, which takes the count from 5 to 8.
    Contiene(Imprime(Pedido("FC", "000100000012B")), {"TRIPLICADO"});
    EXPECT_EQ(m.Impresos(), 8);
    printing::ImpresionComprobante una = Pedido("FC", "000100000012B");
    // Asking for a single copy wins over the configured three, and that copy is the original.
    una.UnaCopia = true;
    Contiene(Imprime(una), {"ORIGINAL"});
    EXPECT_EQ(m.Impresos(), 9);

    // "Selectivo" and exactly "Controlador Fiscal:" print nothing.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Selectivo' WHERE TC = 'TK' AND LETRA = 'B'");
    // Imprime asks for a file explicitly, and the configured destination still stops the print.
    EXPECT_EQ(Imprime(Pedido("TK", "000200000044B")).toStdString(), "<sin impresion>");
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Controlador Fiscal:' WHERE TC = 'TK' AND LETRA = 'B'");
    EXPECT_EQ(Imprime(Pedido("TK", "000200000044B")).toStdString(), "<sin impresion>");
    // Any text after the colon makes it a different destination, so this one goes through the
    // report engine and the count reaches 10.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Controlador Fiscal:X' WHERE TC = 'TK' AND LETRA = 'B'");
    Contiene(Imprime(Pedido("TK", "000200000044B")), {"TIQUE"});
    EXPECT_EQ(m.Impresos(), 10);

    // A kitchen-printer destination goes to the station's kitchen printer.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Comandera : COCINA' WHERE TC = 'PECO'");
    // No kitchen printer is configured for this station, so the slip ends in this message and the
    // engine's count stays the same.
    op.Responde(vbOK, "No se ha configurado una comandera");
    EXPECT_EQ(Imprime(Pedido("PECO", "999900000007X", "PE")).toStdString(), "<sin impresion>");
    EXPECT_EQ(m.Impresos(), 10);
}

TEST_P(ImprimirComprobante, DestinoPorDefectoDelTipo)
{
    auto& m = MotorReportes();
    const struct {
        const char* destino;
        int codigo;
    } casos[] = {{"Pantalla", 0}, {"Ninguno", 0}, {"Impresora", 1}, {"E-M@ail", 3}, {"", 0}, {"otro", 0}};
    // The order brings no destination of its own, so the configured text decides it: "Impresora"
    // gives 1, "E-M@ail" gives 3, and the rest, empty or unknown, end as the screen, 0.
    for (const auto& c : casos) {
        Ejecuta(QString("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = '%1', IMPRESORA = 'Cola Bar | usb1' WHERE TC = 'FC' AND LETRA = 'B'")
                    .arg(c.destino));
        // Nothing is sent: the one form asked for is missing.
        op.Responde(vbOK, "No se encuentra el Formulario /no/existe.rpt");
        printing::ImpresionComprobante p = Pedido("FC", "000100000012B");
        // The missing form stops the job after the destination has been worked out, so no preview
        // opens and nothing reaches a printer or a mail.
        p.Formulario = "/no/existe.rpt";
        // The engine keeps the name from the case before: after "Impresora" it would still read
        // "Cola Bar" and the next cases would fail.
        m.NombreImpresora.clear();
        printing::ImprimirComprobante(p);
        EXPECT_EQ(p.CodigoDestino, c.codigo) << c.destino;
        EXPECT_EQ(m.Destino, c.codigo) << c.destino;
        // The configured value is split at the bar and trimmed: "Cola Bar | usb1" gives the name
        // "Cola Bar" and the port "usb1". Other destinations must leave the name alone.
        EXPECT_EQ(m.NombreImpresora.toStdString(), c.codigo == 1 ? "Cola Bar" : "") << c.destino;
        if (c.codigo == 1) { EXPECT_EQ(m.PuertoImpresora.toStdString(), "usb1"); }
    }
}

TEST_P(ImprimirComprobante, SeleccionConValoresAjenos)
{
    // A voucher id that carries apostrophes stays one value of one condition:
    // it can neither end its text nor add conditions.
    const QString id = "0001' AND {V_MV_CPTE.TC} = 'FC";
    printing::ImpresionComprobante q = Pedido("FC", id);
    q.CodigoDestino = 2;
    MotorReportes().ArchivoDestino = programa.path() + "/x.pdf";
    printing::ImprimirComprobante(q);
    // The selection that printing built is parsed again, which shows how the engine will
    // understand it and not just how it is written.
    const auto s = platform::report::Seleccion::Lee(q.Seleccion);
    ASSERT_TRUE(s) << q.Seleccion.toStdString();
    // The apostrophes must not add a fourth condition. The next check makes sure that the id comes
    // back whole from its quoted form.
    EXPECT_EQ(s->De("V_MV_CPTE").size(), 3);
    EXPECT_EQ(s->Valor("V_MV_CPTE", "IDCOMPROBANTE").value_or("").toStdString(), id.toStdString());
    // No voucher has this id, so the document must say so; finding one would mean that part of the
    // id had acted as a condition.
    EXPECT_TRUE(MotorReportes().UltimoDocumento().Html.contains("No hay comprobante"))
        << MotorReportes().UltimoDocumento().Html.toStdString() << MotorReportes().UltimoError().toStdString();
}

// The test defined after this line runs for each engine too, because GoogleTest pairs tests and
// parameters when the program starts.
INSTANTIATE_TEST_SUITE_P(Motores, ImprimirComprobante, ::testing::ValuesIn(testsupport::Engines()));

// Sub-reports: the cost centres of an entry under each of its rows (only
// the rows that have some), and the cash closing's messages and balances
// after the sheet, each of its own closing only.
TEST_P(ImprimirComprobante, SubreportesDelAsientoYDelCierre)
{
    Asiento77();
    // Two cost centres belong to the first row of entry 77, and their 1000 and 500 add up to its
    // 1500. The third is for account 11 but in entry 78, so it must not show under the row of
    // account 11 in entry 77.
    Ejecuta("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO], SECUENCIA, CUENTA, IDCCOSTO, IMPORTE, "
            "[DEBE-HABER], FECHA) VALUES ('3', '2026', 'EC', 77, 1, '1', 'ADM', 1000, 'D', '2026-03-05 00:00:00'), "
            "('3', '2026', 'EC', 77, 1, '1', 'COC', 500, 'D', '2026-03-05 00:00:00'), "
            "('3', '2026', 'EC', 78, 2, '11', 'OTR', 9, 'H', '2026-03-05 00:00:00')");
    auto& m = MotorReportes();
    m.Destino = m.DestinoArchivo();
    m.ArchivoDestino = programa.path() + "/asiento.pdf";
    // Builds the formulas, the selection and the sub-report name that belong together. The
    // formulas are loaded into the engine before the report is printed, since they are not among
    // its arguments.
    const auto pedido = ast::ArmaPedidoAsiento(gDB(), "EC", "0001", "00000005", "X", "3", "77", "2026", true, false);
    m.CargaFormulas(pedido.Formulas, 0);
    ASSERT_TRUE(m.ImprimeReporte(programa.path() + "/AsientoCCosto.rpt", {""}, pedido.Seleccion, QString(), QString(), QString(),
                                 QString(), QString(), QString(), pedido.SubReporte));
    auto pdf = testsupport::LeePdf(m.ArchivoDestino);
    // Searching a list with a regular expression needs the whole line to match, hence the ".*" at
    // the end.
    const qsizetype fila1 = pdf.Lineas.indexOf(QRegularExpression("^1 ACTIVO Compra.*"));
    ASSERT_GE(fila1, 0) << pdf.Lineas.join("\n").toStdString();
    // Takes the caption, the two cost centres and the line after them. That last one is compared
    // with itself here, and the next check is the one that says what it must be.
    EXPECT_EQ(pdf.Lineas.mid(fila1 + 1, 4).join("|").toStdString(),
              ("Centro de costo Importe D/H|ADM " + D(1000) + " D|COC " + D(500) + " D").toStdString() + "|" + pdf.Lineas.value(fila1 + 4).toStdString());
    EXPECT_TRUE(pdf.Lineas.value(fila1 + 4).startsWith("11 ")) << pdf.Lineas.join("\n").toStdString();
    // Once only: the second row has no cost centres, so its sub-report must not leave even a
    // caption behind.
    EXPECT_EQ(pdf.Lineas.count("Centro de costo Importe D/H"), 1);
    EXPECT_FALSE(pdf.Lineas.join("\n").contains("OTR"));

    Cierre5();
    // The message of closing 6 is there to be left out: a sub-report that ignored the closing
    // number would print it.
    Ejecuta("INSERT INTO V_MV_CIERRECAJA01 (IDCIERRE, TIPOMENSAJE, MENSAJE) VALUES (5, 'AVISO', 'Faltan $10 en la caja'), "
            "(6, 'AVISO', 'Mensaje de otro cierre')");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA02 (IDCIERRE, CUENTA, IMPORTE, TIPO, MONEDA, TRANSFERENCIA) VALUES "
            "(5, '1111001', 3190, 'EF', '   1', 3190)");
    m.ArchivoDestino = programa.path() + "/cierre.pdf";
    // The selection has no blank before the equals sign, unlike the one in the earlier test, and
    // must be read the same way. The last two arguments name the sub-reports, messages first and
    // then balances.
    ASSERT_TRUE(m.ImprimeReporte(programa.path() + "/RP_CIERRECAJA.rpt", {""}, "{V_MV_CIERRECAJA.IDCIERRE}= 5", QString(),
                                 QString(), QString(), QString(), QString(), QString(), "rp_cierrecajasr", "rp_cierrecajasrc"));
    pdf = testsupport::LeePdf(m.ArchivoDestino);
    const QString todo = pdf.Lineas.join("\n");
    const qsizetype mensajes = pdf.Lineas.indexOf("Mensajes del cierre");
    // The messages must come after the sheet's own "Cambio final" line. The position found is used
    // just below, so the test stops if it is wrong.
    ASSERT_GT(mensajes, pdf.Lineas.indexOf(QRegularExpression("^Cambio final.*"))) << todo.toStdString();
    // Six lines in a row, so nothing may print between the two sub-reports. The currency is stored
    // as "   1" and appears without its blanks.
    EXPECT_EQ(pdf.Lineas.mid(mensajes, 6).join("|").toStdString(),
              ("Mensajes del cierre|Tipo Mensaje|AVISO Faltan $10 en la caja|Saldos a transferir|Cuenta Tipo Moneda Importe Transferencia|1111001 EF 1 "
               + D(3190) + " " + D(3190)).toStdString());
    EXPECT_FALSE(todo.contains("otro cierre"));
}

}  // namespace
