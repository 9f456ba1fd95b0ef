// What a printed sales voucher shows of its money, on a station without a
// fiscal printer: vouchers stored with the money the close works out
// (vouchers::CalculaDinero), their print rows written, printed through the
// report engine to a PDF and read back. On every page the lines, the rows
// under them and the total add up, and every figure is the stored one.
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
std::string T(Importe i) { return i.TextoPlano().toStdString(); }

struct LineaCaso {
    const char* articulo;
    const char* descripcion;
    const char* cantidad;
    const char* precio;     // the list's unit price with VAT, its internal taxes out
    double tasa;
    const char* internos;   // internal taxes per unit
    double porcDto = 0;
};

struct Caso {
    const char* nombre;
    const char* tc;
    const char* id;               // its letter last
    int condicionEmpresa;         // the hotel's VAT condition
    const char* condicionCliente;
    bool preciosFinales;
    std::vector<LineaCaso> lineas;
    vouchers::DescuentoDinero descuento;
    const char* percepcionIB;
    std::vector<const char*> filas;  // rows the page must hold, as printed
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
        const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(letra, c.condicionEmpresa);
        const bool sinIva = precios.sinIva;
        const bool recargo = QString(c.condicionCliente) == "2" || QString(c.condicionCliente) == "6";
        vouchers::PeticionDinero p;
        p.preciosSinIva = precios.netos;
        p.impresoraFiscal = false;
        p.descuento = c.descuento;
        p.percepcionIB = I(c.percepcionIB);
        for (const LineaCaso& l : c.lineas) {
            const double tasa = sinIva ? 0 : l.tasa;
            // A hotel whose sales carry no VAT sells at the price shown; an
            // export at the price without the line's VAT, stored at it.
            const double tasaDelPrecio = vouchers::VentasSinIva(c.condicionEmpresa) ? 0 : l.tasa;
            const Importe internos = I(l.internos), cantidad = I(l.cantidad);
            const Importe sinIvaLinea = I(l.precio).Entre(1.0 + tasaDelPrecio / 100.0);
            const Importe precio = sinIva && precios.netos ? sinIvaLinea : I(l.precio);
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
            x.precio = vouchers::PrecioFiscalArticulo(importe, sinIvaLinea, l.porcDto, precios.netos, c.preciosFinales,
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
        const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(QString(c.id).right(1), c.condicionEmpresa);
        return testsupport::LeeCifrasGuardadas(
            [&](const QString& columna) {
                return Valor(QString("SELECT %1 FROM V_MV_CPTE WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                                 .arg(columna, c.tc, c.id));
            },
            QString(c.id).endsWith('A') && !precios.sinIva, precios.netos);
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
    const Caso casos[] = {
        // The wine's internal taxes are out of its line on every letter and
        // a row of their own under the lines.
        {"impuestos internos, letra A", "FC", "000100000101A", 1, "1", true, {vino, cafe}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 14.049,59 14.049,59", "Impuestos internos 1.000,00", "TOTAL 20.420,00"}},
        {"impuestos internos, letra B", "FC", "000100000102B", 1, "3", true, {vino, cafe}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 17.000,00 17.000,00", "Impuestos internos 1.000,00", "TOTAL 20.420,00"}},
        {"impuestos internos sin precios finales", "FC", "000100000103B", 1, "3", false, {vino}, {}, "0",
         {"BAR007 Vino tinto malbec botella 1 17.000,00 17.000,00", "TOTAL 18.000,00"}},
        // A letter-B customer who bears surcharge VAT sees it.
        {"IVA con recargo, letra B", "FC", "000100000104B", 1, "6", false,
         {{"HAB_2", "Alojamiento habitacion doble", "1", "56000", 21, "0"}}, {}, "0",
         {"IVA recargo 4.859,50", "TOTAL 60.859,50"}},
        {"IVA con recargo, letra A", "FC", "000100000105A", 1, "2", false, {cafe, cena}, {}, "0", {"IVA recargo"}},
        {"cuatro tasas", "FC", "000100000106A", 1, "1", false, {cafe, cena, llamada, agua}, {}, "0",
         {"IVA 21%", "IVA 10.5%", "IVA 27%", "IVA 5%"}},
        {"descuento, letra A", "FC", "000100000107A", 1, "1", false, {cafe, cena}, porcentaje, "0", {"Subtotal", "Descuento"}},
        {"descuento con IVA, letra B, tique", "TK", "000100000108B", 1, "5", true, {vino, cena}, importeConIva, "0",
         {"Descuento -1.000,00"}},
        {"percepcion y descuento de linea", "FC", "000100000109A", 1, "1", false,
         {cafe, {"RES002", "Milanesa con papas fritas", "2", "9876.54", 21, "0", 12.5}}, {}, "321.09",
         {"Percepción Ingresos Brutos 321,09"}},
        // A hotel whose sales carry no VAT: letter C, lines untaxed.
        {"letra C", "FC", "000100000110C", 5, "3", false, {cafe, cena}, porcentaje, "0", {"Descuento"}},
        {"devolucion con impuestos internos", "FC", "000100000111A", 1, "1", true,
         {vino, {"BAR007", "Vino tinto malbec botella", "-1", "17000", 21, "1000"}, cafe}, {}, "0", {}},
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
        EXPECT_EQ(pie.contains("Descuento"), !Guardado(c, "IMPDESCUENTO1").EsCero()) << todo;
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
        {"letra A", "FC", "000100000201A", 1, "1", false, {cafe, cena}, importeConIva, "0", {}},
        {"letra B", "FC", "000100000202B", 1, "3", false, {cafe, cena}, importeConIva, "0", {}},
        {"letra C", "FC", "000100000203C", 6, "3", false, {cafe, cena}, importeConIva, "0", {}},
        {"letra E", "FC", "000100000204E", 1, "7", false, {cafe, cena}, importeConIva, "0", {}},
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
    const QStringList pagina{"BAR001 Cafe 2 1.210,00 2.420,00", "Subtotal 2.420,00", "Descuento -121,00",
                             "TOTAL 2.299,00"};
    const testsupport::PaginaComprobante leida = testsupport::LeePaginaComprobante(pagina, {"BAR001"});
    ASSERT_EQ(leida.NoSuma().toStdString(), "");
    const auto guardadas = [](const char* descuento) {
        const QMap<QString, QString> v{{"IMPORTE", "2299"},        {"NETOGRAVADO", "1900"},
                                       {"IMPORTE_S_IVA", "2000"},  {"IMPDESCUENTO1", descuento},
                                       {"ALICIVA", "21"},          {"IMPORTEIVA", "399"}};
        return testsupport::LeeCifrasGuardadas([&](const QString& c) { return v.value(c); }, false, false);
    };
    // 100 net off 2000 is 121 off the 2420 the lines come to with VAT.
    EXPECT_EQ(leida.Difiere(guardadas("100")).toStdString(), "");
    EXPECT_NE(leida.Difiere(guardadas("101")).toStdString(), "");
    EXPECT_NE(leida.Difiere(guardadas("0")).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, CifrasImpresas, ::testing::ValuesIn(testsupport::Engines()));

// The lines' cents go where the rounding moved them furthest, so that
// they add up to what the stored figures leave for them.
TEST(RedondeaASuma, LosCentavosVanDondeElRedondeoMasMovio)
{
    struct Caso {
        const char* nombre;
        std::vector<const char*> exactos;
        const char* suma;
        std::vector<const char*> esperados;
    };
    const Caso casos[] = {
        {"ya suma", {"1.004", "2.004"}, "3.00", {"1", "2"}},
        {"falta un centavo", {"1.004", "2.0049"}, "3.01", {"1", "2.01"}},
        {"sobra un centavo", {"1.005", "2.0051"}, "3.00", {"1", "2"}},
        {"una devolucion", {"10.0049", "-3.3351"}, "6.68", {"10.01", "-3.33"}},
        {"mas de lo que explica el redondeo", {"1", "2"}, "3.50", {"1", "2"}},
        {"una linea", {"14049.5868"}, "14049.60", {"14049.6"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<Importe> exactos;
        for (const char* e : c.exactos)
            exactos.push_back(I(e));
        const std::vector<Importe> r = printing::RedondeaASuma(exactos, I(c.suma));
        ASSERT_EQ(r.size(), c.esperados.size());
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(T(r[i]), T(I(c.esperados[i]))) << i;
    }
}

}  // namespace
