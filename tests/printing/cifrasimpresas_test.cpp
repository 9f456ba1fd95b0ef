// What a printed sales voucher shows of its money, on a station without a
// fiscal printer: vouchers stored with the money the close works out
// (vouchers::CalculaDinero), their print rows written, printed through the
// report engine to a PDF and read back. On every page the lines, the rows
// under them and the total add up, every figure is the stored one, and
// each case's rows are the figures worked out by hand from its lines, their
// rates and the letter's rule (the table says how each letter prices).
#include "printing/impresion_fixture.h"

#include "printing/auxiliarcomprobantes.h"
#include "printing/cifrasimpresas.h"
#include "printing/imprimircomprobante.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "support/paginacomprobante.h"
#include "support/textopdf.h"
#include "vouchers/dinerocomprobante.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <vector>

namespace {

using platform::lib::Importe;
using platform::report::MotorReportes;

Importe I(const char* texto) { return *Importe::Lee(QString::fromLatin1(texto), QLocale::c()); }
std::string TCifrasImpresas(Importe i) { return i.TextoPlano().toStdString(); }

struct LineaCaso {
    const char* articulo;
    const char* descripcion;
    const char* cantidad;
    const char* precio;     // the list's unit price with VAT, its internal taxes out
    double tasa;
    const char* internos;   // internal taxes per unit
    double porcDto = 0;
};

// How a letter prices its lines, by the rule: a registered hotel's letter
// A at the prices without VAT, breaking the VAT down; its B with VAT; its E
// (a customer abroad) without VAT and carrying none; a hotel not registered
// (any condition but 1) issues C, its lines untaxed at the price shown.
struct Letra {
    bool netos;   // lines priced without VAT
    bool sinIva;  // the voucher carries no VAT
};
constexpr Letra kA{true, false}, kB{false, false}, kC{false, true}, kE{true, true};

struct Caso {
    const char* nombre;
    const char* tc;
    const char* id;               // its letter last
    int condicionEmpresa;         // the hotel's VAT condition
    const char* condicionCliente;
    Letra letra;
    bool preciosFinales;
    std::vector<LineaCaso> lineas;
    vouchers::DescuentoDinero descuento;
    const char* percepcionIB;
    std::vector<const char*> filas;  // rows the page must hold, as printed ("!" and a start: none such)
};

class CifrasImpresas : public printingtest::ImpresionConDemo {
protected:
    void TearDown() override
    {
        startup::ctx().gCondIvaEmpresa = 1;
        printingtest::ImpresionConDemo::TearDown();
    }

    // The voucher as the close stores it: its lines as the room account
    // holds them (prices with VAT, with their internal taxes when prices
    // are final), its money as the computation works it out.
    void Guarda(const Caso& c)
    {
        const QString tc = c.tc, id = c.id, letra = id.right(1);
        const bool sinIva = c.letra.sinIva;
        // A hotel whose sales carry no VAT: no VAT in the price either.
        const bool hotelSinIva = c.letra.sinIva && !c.letra.netos;
        const bool recargo = QString(c.condicionCliente) == "2" || QString(c.condicionCliente) == "6";
        vouchers::PeticionDinero p;
        p.preciosSinIva = c.letra.netos;
        p.impresoraFiscal = false;
        p.descuento = c.descuento;
        p.percepcionIB = I(c.percepcionIB);
        for (const LineaCaso& l : c.lineas) {
            const double tasa = sinIva ? 0 : l.tasa;
            // A hotel whose sales carry no VAT sells at the price shown; an
            // export at the price without the line's VAT, stored at it.
            const double tasaDelPrecio = hotelSinIva ? 0 : l.tasa;
            const Importe internos = I(l.internos), cantidad = I(l.cantidad);
            const Importe sinIvaLinea = I(l.precio).Entre(1.0 + tasaDelPrecio / 100.0);
            const Importe precio = sinIva && c.letra.netos ? sinIvaLinea : I(l.precio);
            const Importe importe = precio + (c.preciosFinales ? internos : Importe());
            Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, "
                            "IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, ALICIVA, EXENTO) VALUES ('%1', '%2', 0, '%3', '%4', "
                            "%5, %6, %7, %8, %9, %10, %11, 0)")
                        .arg(tc, id, l.articulo, l.descripcion, cantidad.TextoPlano(), importe.TextoPlano(),
                             sinIvaLinea.TextoPlano(), internos.TextoPlano())
                        .arg(precio.Por(cantidad.ADouble() * (1 - l.porcDto / 100)).TextoPlano())
                        .arg(l.porcDto)
                        .arg(tasa));
            vouchers::LineaDinero& x = p.lineas.emplace_back();
            x.cantidad = cantidad;
            x.internos = internos;
            x.tasa = tasa;
            x.tasaRecargo = recargo && tasa > 0 ? tasa / 2 : 0;
            x.precio = vouchers::PrecioFiscalArticulo(importe, sinIvaLinea, l.porcDto, c.letra.netos, c.preciosFinales,
                                                      internos);
        }
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        const auto n = [](Importe i) { return i.TextoPlano(); };
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                        "CONDICIONIVA, UNEGOCIO, MONEDA, IMPORTE, IMPORTE_S_IVA, NETOGRAVADO, NETONOGRAVADO, ALICIVA, IMPORTEIVA, "
                        "ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, ALICIVA4, IMPIVA4, IMPORTEIVAREC, IMPORTEIMPUESTOSINTERNOS, "
                        "PORCDESCUENTO1, IMPDESCUENTO1, RETIBR_IMPORTE, RETIVA_IMPORTE) VALUES ('%1', '%2', 0, '%3', '%4', '%5', "
                        "'2026-03-05 00:00:00', '112010001', 'Cliente de prueba', '   %6', '   1', '1', ")
                    .arg(tc, id, id.left(4), id.mid(4, 8), letra, c.condicionCliente)
                + QStringList{n(r.total), n(r.parcial), n(r.netoGravado), n(r.netoNoGravado),
                              n(Importe::DeDouble(r.tasa[0])), n(r.iva[0]), n(Importe::DeDouble(r.tasa[1])), n(r.iva[1]),
                              n(Importe::DeDouble(r.tasa[2])), n(r.iva[2]), n(Importe::DeDouble(r.tasa[3])), n(r.iva[3]),
                              n(r.ivaRecargo), n(r.internos + r.itc), n(Importe::DeDouble(r.porcDescuento)), n(r.descuento),
                              n(r.percepcionIB), n(r.percepcionIVA)}
                      .join(", ")
                + ")");
    }
    // What the voucher stores of what its page prints.
    testsupport::CifrasGuardadas Guardadas(const Caso& c)
    {
        return testsupport::LeeCifrasGuardadas(
            [&](const QString& columna) {
                return Valor(QString("SELECT %1 FROM V_MV_CPTE WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                                 .arg(columna, c.tc, c.id));
            },
            c.letra.netos && !c.letra.sinIva, c.letra.netos);
    }
    // A stored figure of the voucher.
    Importe Guardado(const Caso& c, const char* campo)
    {
        const QString v = Valor(QString("SELECT %1 FROM V_MV_CPTE WHERE TC = '%2' AND IDCOMPROBANTE = '%3'").arg(campo, c.tc, c.id));
        return v == "<null>" ? Importe() : *Importe::Lee(v, QLocale::c());
    }
    QStringList Imprime(const Caso& c)
    {
        QString tc = c.tc;
        printing::GeneraAuxiliarComprobante(tc, c.id);
        auto& m = MotorReportes();
        m.ArchivoDestino = programa.path() + "/" + c.tc + ".pdf";
        QFile::remove(m.ArchivoDestino);
        printing::ImpresionComprobante p;
        p.TC = c.tc;
        p.IdComprobante = c.id;
        p.CodigoDestino = m.DestinoArchivo();
        printing::ImprimirComprobante(p);
        return testsupport::LeePdf(m.ArchivoDestino).Lineas;
    }
};

TEST_P(CifrasImpresas, CadaComprobanteSumaYMuestraLoGuardado)
{
    const LineaCaso vino{"BAR007", "Vino tinto malbec botella", "1", "17000", 21, "1000"};
    const LineaCaso cafe{"BAR001", "Cafe", "2", "1210", 21, "0"};
    const LineaCaso cena{"RES001", "Menu del dia", "3", "12345.67", 10.5, "0"};
    const LineaCaso llamada{"MIN001", "Snack del minibar", "1", "999.99", 27, "0"};
    const LineaCaso agua{"BAR002", "Agua mineral 500 cc", "7", "333.33", 5, "0"};
    vouchers::DescuentoDinero porcentaje;
    porcentaje.porcentaje = 7.5;
    vouchers::DescuentoDinero importeConIva;
    importeConIva.importe = I("1000");
    importeConIva.importeConIva = true;
    const LineaCaso single{"HAB_1", "Alojamiento habitacion single", "1", "42000", 21, "0"};
    vouchers::DescuentoDinero diez;
    diez.porcentaje = 10;
    const LineaCaso doble{"HAB_2", "Alojamiento habitacion doble", "1", "56000", 21, "0"};
    const LineaCaso menu{"RES001", "Menu del dia", "1", "14000", 10.5, "0"};
    // Each line prints its unit price to the cent and the quantity at that
    // price; the rows are the stored figures worked out from the lines:
    //   a letter A line at its price over 1 + rate, to four decimals
    //   (17000 / 1.21 = 14049.5868, 12345.67 / 1.105 = 11172.5520,
    //   999.99 / 1.27 = 787.3937, 333.33 / 1.05 = 317.4571,
    //   42000 / 1.21 = 34710.7438, 9876.54 / 1.21 = 8162.4298, less its
    //   12.5 % = 7142.1251); each rate's VAT on its net, to the cent; the
    //   discount on the net, to the cent; the total to the cent.
    const Caso casos[] = {
        // The wine's internal taxes are out of its line on every letter and
        // a row of their own under the lines: 14049.5868 + 2000 at 21 % is
        // 3370.41 of VAT.
        {"impuestos internos, letra A", "FC", "000100000101A", 1, "1", kA, true, {vino, cafe}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 14.049,59 14.049,59", "BAR001 Cafe 2 1.000,00 2.000,00",
          "Neto gravado 16.049,59", "IVA 21% 3.370,41", "Impuestos internos 1.000,00", "TOTAL 20.420,00"}},
        {"impuestos internos, letra B", "FC", "000100000102B", 1, "3", kB, true, {vino, cafe}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 17.000,00 17.000,00", "BAR001 Cafe 2 1.210,00 2.420,00",
          "Impuestos internos 1.000,00", "TOTAL 20.420,00"}},
        {"impuestos internos sin precios finales", "FC", "000100000103B", 1, "3", kB, false, {vino}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 17.000,00 17.000,00", "Impuestos internos 1.000,00", "TOTAL 18.000,00"}},
        // A letter-B customer who bears surcharge VAT sees it: 10.5 % of
        // 56000 / 1.21 = 46280.9917.
        {"IVA con recargo, letra B", "FC", "000100000104B", 1, "6", kB, false,
         {{"HAB_2", "Alojamiento habitacion doble", "1", "56000", 21, "0"}}, {}, "0",
         {"HAB_2 Alojamiento habitacion doble 1 56.000,00 56.000,00", "IVA recargo 4.859,50", "TOTAL 60.859,50"}},
        {"IVA con recargo, letra A", "FC", "000100000105A", 1, "2", kA, false, {cafe, cena}, {}, "0",
         {"RES001 Menu del dia 3 11.172,55 33.517,65", "IVA 21% 420,00", "IVA 10.5% 3.519,35", "IVA recargo"}},
        {"cuatro tasas", "FC", "000100000106A", 1, "1", kA, false, {cafe, cena, llamada, agua}, {}, "0",
         {"MIN001 Snack del minibar 1 787,39 787,39", "BAR002 Agua mineral 500 cc 7 317,46 2.222,22", "IVA 21% 420,00",
          "IVA 10.5% 3.519,35", "IVA 27% 212,60", "IVA 5% 111,11"}},
        // 7.5 % of 2000 + 33517.656.
        {"descuento, letra A", "FC", "000100000107A", 1, "1", kA, false, {cafe, cena}, porcentaje, "0",
         {"Subtotal", "Descuento -2.663,82"}},
        // The discount a B page prints is the net one the voucher stores,
        // and beside it the VAT it takes off the lines: 10 % of 2000 is
        // 200 net, 42 of VAT; the surcharge is 10.5 % of the 1800 left.
        {"descuento, letra B", "FC", "000100000112B", 1, "3", kB, false, {cafe}, diez, "0",
         {"BAR001 Cafe 2 1.210,00 2.420,00", "Subtotal 2.420,00", "Descuento neto -200,00", "IVA del descuento -42,00",
          "TOTAL 2.178,00"}},
        {"descuento, letra B con recargo", "FC", "000100000113B", 1, "6", kB, false, {cafe}, diez, "0",
         {"Subtotal 2.420,00", "Descuento neto -200,00", "IVA del descuento -42,00", "IVA recargo 189,00",
          "TOTAL 2.367,00"}},
        {"descuento con IVA, letra B, tique", "TK", "000100000108B", 1, "5", kB, true, {vino, cena}, importeConIva, "0",
         {"Descuento neto", "IVA del descuento"}},
        // The VAT of the discount is what the stored VAT fell by: the lines
        // (60000 exactly) carry 7983.47 at 21 % and 1330.32 at 10.5 %;
        // 1000 off the total takes exactly 1000 off it, 844.77 of it net and
        // 155.23 of VAT, and leaves no rounding.
        {"descuento con IVA, letra B, sin redondeo", "FC", "000100000117B", 1, "3", kB, false,
         {single, {"BAR001", "Cafe", "2", "2000", 21, "0"}, {"RES001", "Menu del dia", "1", "14000", 10.5, "0"}},
         importeConIva, "0",
         {"Subtotal 60.000,00", "Descuento neto -844,77", "IVA del descuento -155,23", "TOTAL 59.000,00"}},
        // A line with a discount of its own prints the price it leaves.
        {"percepcion y descuento de linea", "FC", "000100000109A", 1, "1", kA, false,
         {cafe, {"RES002", "Milanesa con papas fritas", "2", "9876.54", 21, "0", 12.5}}, {}, "321.09",
         {"RES002 Milanesa con papas fritas 2 7.142,13 14.284,26", "Percepción Ingresos Brutos 321,09"}},
        // A hotel whose sales carry no VAT: letter C, lines untaxed at the
        // price shown; 7.5 % of 2420 + 37037.01.
        {"letra C", "FC", "000100000110C", 5, "3", kC, false, {cafe, cena}, porcentaje, "0",
         {"BAR001 Cafe 2 1.210,00 2.420,00", "RES001 Menu del dia 3 12.345,67 37.037,01", "Subtotal 39.457,01",
          "Descuento -2.959,28", "TOTAL 36.497,73"}},
        // An export: the lines without VAT, none on top.
        {"letra E", "FC", "000100000114E", 1, "7", kE, false, {cafe}, {}, "0",
         {"BAR001 Cafe 2 1.000,00 2.000,00", "TOTAL 2.000,00"}},
        {"devolucion con impuestos internos", "FC", "000100000111A", 1, "1", kA, true,
         {vino, {"BAR007", "Vino tinto malbec botella", "-1", "17000", 21, "1000"}, cafe}, {}, "0",
         {"BAR007 Vino tinto malbec botella -1 14.049,59 -14.049,59", "TOTAL 2.420,00"}},
        // A price of four decimals prints to the cent, and so does the
        // quantity at it: 1 x 34710.74, never 34710.75.
        {"precio de cuatro decimales", "FC", "000100000115A", 1, "1", kA, false, {single}, {}, "0",
         {"HAB_1 Alojamiento habitacion single 1 34.710,74 34.710,74", "Neto gravado 34.710,74", "IVA 21% 7.289,26",
          "TOTAL 42.000,00"}},
        // The cents the lines' rounding leaves are a row of their own: 7 x
        // 317.46 is 2222.22, the net 7 x 317.4571 = 2222.1997 with its VAT
        // (111.11) comes to 2333.31, which leaves 2222.20 of net.
        {"redondeo de las lineas", "FC", "000100000116A", 1, "1", kA, false, {agua}, {}, "0",
         {"BAR002 Agua mineral 500 cc 7 317,46 2.222,22", "Subtotal 2.222,22", "Redondeo -0,02", "Neto gravado 2.222,20",
          "IVA 5% 111,11", "TOTAL 2.333,31"}},
        // Lines at two rates that leave no cent (56000 at 21 %, 14000 at
        // 10.5 %: 46280.9917 and 12669.6833 net, 9719.01 and 1330.32 of
        // VAT), 10 % off: the net before the discount is the one the same
        // lines have without it (70000 less their VAT, 58950.67), the net
        // discount 10 % of the lines' net (5895.07), and the VAT the
        // discount takes what the total fell by beyond it (1104.93): no
        // rounding row, on an invoice, a credit note and a pro-forma alike.
        // Their stored VAT is the fiscal printer's by rate.
        {"dos tasas con descuento, factura", "FC", "000100000118B", 1, "3", kB, false, {doble, menu}, diez, "0",
         {"Subtotal 70.000,00", "Descuento neto -5.895,07", "IVA del descuento -1.104,93", "TOTAL 63.000,00",
          "!Redondeo"}},
        {"dos tasas con descuento, nota de credito", "NC", "000100000119B", 1, "3", kB, false, {doble, menu}, diez, "0",
         {"Subtotal 70.000,00", "Descuento neto -5.895,07", "IVA del descuento -1.104,93", "TOTAL 63.000,00",
          "!Redondeo"}},
        {"dos tasas con descuento, proforma", "FP", "000100000120X", 1, "3", kB, false, {doble, menu}, diez, "0",
         {"Subtotal 70.000,00", "Descuento neto -5.895,07", "IVA del descuento -1.104,93", "TOTAL 63.000,00",
          "!Redondeo"}},
        // A letter A breaks its VAT down by rate as the fiscal printer
        // does, each rate's on the net the discount leaves (8747.11 and
        // 1197.28): the cent that leaves against the net before the
        // discount is a rounding row of its own.
        {"dos tasas con descuento, letra A", "FC", "000100000121A", 1, "1", kA, false, {doble, menu}, diez, "0",
         {"Subtotal 58.950,67", "Redondeo 0,01", "Descuento -5.895,07", "Neto gravado 53.055,61", "IVA 21% 8.747,11",
          "IVA 10.5% 1.197,28", "TOTAL 63.000,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        startup::ctx().gCondIvaEmpresa = c.condicionEmpresa;
        ModGlobal::GrabaCfg("PreciosFinales", c.preciosFinales ? "SI" : "NO");
        Guarda(c);
        const QStringList pagina = Imprime(c);
        const std::string todo = pagina.join("\n").toStdString();
        ASSERT_FALSE(pagina.isEmpty());
        for (const char* f : c.filas) {
            // "!" and a row's start: no such row.
            if (f[0] == '!') {
                EXPECT_FALSE(std::any_of(pagina.begin(), pagina.end(), [&](const QString& l) { return l.startsWith(f + 1); }))
                    << f << "\n" << todo;
                continue;
            }
            const bool entera = QRegularExpression(" -?[0-9.]+,[0-9]{2}$").match(f).hasMatch();
            const bool esta = entera ? pagina.contains(f)
                                     : std::any_of(pagina.begin(), pagina.end(), [&](const QString& l) { return l.startsWith(f); });
            EXPECT_TRUE(esta) << f << "\n" << todo;
        }
        // The lines and the rows under them add up on the page.
        QStringList articulos;
        for (const LineaCaso& x : c.lineas)
            articulos << x.articulo;
        const testsupport::PaginaComprobante leida = testsupport::LeePaginaComprobante(pagina, articulos);
        const QMap<QString, Importe>& pie = leida.Pie;
        EXPECT_EQ(leida.CantidadLineas, int(c.lineas.size())) << todo;
        EXPECT_EQ(leida.NoSuma().toStdString(), "") << todo;
        // And they are the stored voucher's.
        EXPECT_EQ(leida.Difiere(Guardadas(c)).toStdString(), "") << todo;
        EXPECT_EQ(pie.contains("Descuento") || pie.contains("Descuento neto"), !Guardado(c, "IMPDESCUENTO1").EsCero())
            << todo;
    }
}

// The printed discount is the stored one: a voucher whose stored discount
// its total does not reflect prints a page that does not add up, or whose
// discount is not the stored one, and the page check says so; on a letter
// A, B, C and E alike.
TEST_P(CifrasImpresas, UnDescuentoQueNoEsElGuardadoNoPasaLaPagina)
{
    const LineaCaso cafe{"BAR001", "Cafe", "2", "1210", 21, "0"};
    const LineaCaso cena{"RES001", "Menu del dia", "3", "12345.67", 10.5, "0"};
    vouchers::DescuentoDinero importeConIva;
    importeConIva.importe = I("1000");
    importeConIva.importeConIva = true;
    const Caso casos[] = {
        {"letra A", "FC", "000100000201A", 1, "1", kA, false, {cafe, cena}, importeConIva, "0", {}},
        {"letra B", "FC", "000100000202B", 1, "3", kB, false, {cafe, cena}, importeConIva, "0", {}},
        {"letra C", "FC", "000100000203C", 6, "3", kC, false, {cafe, cena}, importeConIva, "0", {}},
        {"letra E", "FC", "000100000204E", 1, "7", kE, false, {cafe, cena}, importeConIva, "0", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        startup::ctx().gCondIvaEmpresa = c.condicionEmpresa;
        ModGlobal::GrabaCfg("PreciosFinales", "NO");
        Guarda(c);
        const QStringList articulos{cafe.articulo, cena.articulo};
        // As stored: it adds up and shows the stored discount.
        {
            const QStringList pagina = Imprime(c);
            const testsupport::PaginaComprobante leida = testsupport::LeePaginaComprobante(pagina, articulos);
            EXPECT_EQ(leida.NoSuma().toStdString() + leida.Difiere(Guardadas(c)).toStdString(), "")
                << pagina.join("\n").toStdString();
        }
        // A stored discount five cents, or a peso, off what the total
        // reflects: more than the lines' rounding explains.
        for (const char* mas : {"0.05", "1"}) {
            SCOPED_TRACE(mas);
            Ejecuta(QString("UPDATE V_MV_CPTE SET IMPDESCUENTO1 = IMPDESCUENTO1 + %1 WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                        .arg(mas, c.tc, c.id));
            const QStringList pagina = Imprime(c);
            const testsupport::PaginaComprobante leida = testsupport::LeePaginaComprobante(pagina, articulos);
            EXPECT_NE(leida.NoSuma().toStdString() + leida.Difiere(Guardadas(c)).toStdString(), "")
                << pagina.join("\n").toStdString();
            Ejecuta(QString("UPDATE V_MV_CPTE SET IMPDESCUENTO1 = IMPDESCUENTO1 - %1 WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                        .arg(mas, c.tc, c.id));
        }
    }
}

// A page whose printed discount is not the stored one fails the check even
// when it adds up.
TEST(PaginaComprobante, UnDescuentoImpresoDistintoDelGuardadoNoPasa)
{
    const QStringList pagina{"BAR001 Cafe 2 1.210,00 2.420,00", "Subtotal 2.420,00", "Descuento neto -100,00",
                             "IVA del descuento -21,00", "TOTAL 2.299,00"};
    const testsupport::PaginaComprobante leida = testsupport::LeePaginaComprobante(pagina, {"BAR001"});
    ASSERT_EQ(leida.NoSuma().toStdString(), "");
    const auto guardadas = [](const char* descuento) {
        const QMap<QString, QString> v{{"IMPORTE", "2299"},        {"NETOGRAVADO", "1900"},
                                       {"IMPORTE_S_IVA", "2000"},  {"IMPDESCUENTO1", descuento},
                                       {"ALICIVA", "21"},          {"IMPORTEIVA", "399"}};
        return testsupport::LeeCifrasGuardadas([&](const QString& c) { return v.value(c); }, false, false);
    };
    // 100 net off 2000 takes 21 of VAT off the 2420 the lines come to.
    EXPECT_EQ(leida.Difiere(guardadas("100")).toStdString(), "");
    EXPECT_NE(leida.Difiere(guardadas("101")).toStdString(), "");
    EXPECT_NE(leida.Difiere(guardadas("0")).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, CifrasImpresas, ::testing::ValuesIn(testsupport::Engines()));

// A page whose line does not multiply out fails the check even when it
// adds up.
TEST(PaginaComprobante, UnaLineaQueNoEsLaCantidadPorElPrecioNoPasa)
{
    const auto noSuma = [](const char* linea, const char* total) {
        return testsupport::LeePaginaComprobante({linea, total}, {"HAB_1"}).NoSuma().toStdString();
    };
    EXPECT_EQ(noSuma("HAB_1 Alojamiento 1 34.710,74 34.710,74", "TOTAL 34.710,74"), "");
    EXPECT_NE(noSuma("HAB_1 Alojamiento 1 34.710,74 34.710,75", "TOTAL 34.710,75"), "");
    EXPECT_EQ(noSuma("0,333 x 10,01 3,33", "TOTAL 3,33"), "");
    EXPECT_NE(noSuma("0,333 x 10,01 3,34", "TOTAL 3,34"), "");
}

// Each line's printed amount is its quantity at its printed price, to the
// cent; what the stored figures leave beyond that is the rounding row.
TEST(CifrasComprobante, CadaLineaEsLaCantidadPorElPrecioImpreso)
{
    struct Caso {
        const char* nombre;
        bool netos;
        printing::LineaCifras linea;
        const char* total;        // the stored total
        const char* netoGravado;  // and net (letter A), VAT at 21 %
        const char* iva;
        const char* precio;       // printed
        const char* importe;
        const char* redondeo;     // the rounding row, "0": none
    };
    const auto L = [](const char* cantidad, const char* importe, const char* sinIva, double dto) {
        printing::LineaCifras l;
        l.cantidad = I(cantidad);
        l.importe = I(importe);
        l.importeSinIva = I(sinIva);
        l.porcDto = dto;
        l.tasa = 21;
        return l;
    };
    const Caso casos[] = {
        // 42000 / 1.21: the price prints 34710.74, and so does its amount.
        {"precio de cuatro decimales", true, L("1", "42000", "34710.7438", 0), "42000", "34710.74", "7289.26",
         "34710.74", "34710.74", "0"},
        // 3 x 10.005 is stored 30.02; 10.005 prints 10.00 (half to even).
        {"tres a medio centavo", false, L("3", "10.005", "8.2686", 0), "30.02", "0", "0", "10.00", "30.00", "0.02"},
        // A line discount: 100 less 12.5 % is 87.50 a unit.
        {"descuento de la linea", false, L("3", "100", "82.6446", 12.5), "262.50", "0", "0", "87.50", "262.50", "0"},
        // A returned item takes its amount back.
        {"devolucion", false, L("-2", "1210", "1000", 0), "-2420", "0", "0", "1210.00", "-2420.00", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::PedidoCifras p;
        p.discriminaIva = c.netos;
        p.lineas.push_back(c.linea);
        p.total = I(c.total);
        p.netoGravado = I(c.netoGravado);
        p.tasa[0] = 21;
        p.iva[0] = I(c.iva);
        const printing::CifrasImpresas r = printing::CifrasComprobante(p);
        ASSERT_EQ(r.lineas.size(), 1u);
        EXPECT_EQ(TCifrasImpresas(r.lineas[0].precio), TCifrasImpresas(I(c.precio)));
        EXPECT_EQ(TCifrasImpresas(r.lineas[0].importe), TCifrasImpresas(I(c.importe)));
        Importe redondeo;
        for (const printing::FilaPie& f : r.pie)
            if (f.rotulo == "Redondeo")
                redondeo = f.importe;
        EXPECT_EQ(TCifrasImpresas(redondeo), TCifrasImpresas(I(c.redondeo)));
    }
}

}  // namespace
