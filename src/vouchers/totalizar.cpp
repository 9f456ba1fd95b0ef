// clsTotales::Totalizar: the voucher's lines and the customer's perceptions
// handed to the totals calculation (calculototales.h), and the exchange of
// its result with the totals and payment window.
#include "startup/condicioniva.h"
#include "vouchers/clstotales.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/calculototales.h"
#include "vouchers/columnas.h"
#include "vouchers/dinerocomprobante.h"
#include "vouchers/formatoimporte.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"
#include "vouchers/redondeo.h"
#include "vouchers/valores.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;
namespace ui = platform::ui;

namespace {

QString CeldaTotalizar(const Grilla* g, int fila, int col) { return g->TextMatrix(fila, col); }
// A cell's text, looked at without a copy.
QStringView Vista(const Grilla* g, int fila, int col) { return g->VistaTexto(fila, col); }

// Whether a cell's text is empty or blanks only (read without a copy).
bool EnBlanco(QStringView texto)
{
    for (const QChar ch : texto)
        if (!ch.isSpace())
            return false;
    return true;
}

// Whether a cell holds nothing but blanks. A figure kept as a number
// always reads as digits: its text is not made to tell.
bool CeldaEnBlanco(const Grilla* g, int fila, int col)
{
    return !g->ValorEn(fila, col) && EnBlanco(Vista(g, fila, col));
}

// A figure kept as a number as it is; a text as it reads, blanks around it
// ignored (an empty or blank cell reads as 0).
Importe ImporteCeldaTotalizar(const Grilla* g, int fila, int col) { return vouchers::ImporteCelda(*g, fila, col); }
double NumeroCeldaTotalizar(const Grilla* g, int fila, int col) { return vouchers::NumeroCelda(*g, fila, col); }

// An amount rounded as it is shown with `decimales`.
Importe Redondea(Importe importe, int decimales) { return RedondeoDeFormato(importe, decimales); }
Importe RedondeaTexto(const QString& texto, int decimales)
{
    return FuncionesGenerales::TextoAImporte(Formato(texto.trimmed(), decimales));
}
// A VAT rate as the window shows it (single precision, configured decimals).
QString TextoTasa(float tasa) { return Formato(Importe::DeDouble(static_cast<double>(tasa)), ModGlobal::DecimalesConfigurados); }

// The texts of the first `n` of the money's rate slots; a rate that
// repeats (the free slots' zero) is laid out once.
std::array<QString, kTasasDinero> TextosTasas(const double (&tasas)[kTasasDinero], size_t n = kTasasDinero)
{
    std::array<QString, kTasasDinero> textos;
    for (size_t i = 0; i < n && i < textos.size(); ++i) {
        const float tasa = static_cast<float>(tasas[i]);
        size_t j = 0;
        while (j < i && static_cast<float>(tasas[j]) != tasa)
            ++j;
        textos[i] = j < i ? textos[j] : TextoTasa(tasa);
    }
    return textos;
}

// A branch or point of sale written with four digits when it is a number.
QString CuatroDigitos(const QString& texto)
{
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : texto;
}

using Acumulados = ResultadoTotales;
enum { Servicios = ResultadoTotales::Servicios, Articulos = ResultadoTotales::Articulos,
       Otros = ResultadoTotales::Otros };

bool HayFilaTotalizar(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen && !rs.EOF(); }

// Whether an article line's cell marks it VAT-exempt: a figure other than
// 0 at its start (a blank cell does not).
bool MarcaExento(const Grilla* g, int f)
{
    const QStringView exento = Vista(g, f, ColArt::AuxEsExento);
    return !EnBlanco(exento) && ModGlobal::NumeroInicial(exento.trimmed().toString()) != 0;
}

// An article line's quantities in the reference units the voucher keeps.
void LeeUnidades(const Grilla* g, int f, const PeticionTotales& p, LineaArticuloTotal& l)
{
    if (p.unidadM3)
        l.m3 = ImporteCeldaTotalizar(g, f, ColArt::CantidadM3);
    if (p.unidadBL)
        l.bultos = ImporteCeldaTotalizar(g, f, ColArt::CantidadBultos);
    if (p.unidadKG)
        l.kg = ImporteCeldaTotalizar(g, f, ColArt::CantidadKG);
}

// Whether a grid holds a line: a row whose `columna` is not blank.
bool HayLineas(const Grilla* g, int columna)
{
    for (int f = 1; g && f < g->Rows(); ++f)
        if (!EnBlanco(Vista(g, f, columna)))
            return true;
    return false;
}

// The lines of the three grids as numbers, into `p` in place of any it
// held (a grid may be nullptr); rows without a code (or a detail) are not
// lines.
void LeeLineas(const Grilla* servicios, const Grilla* articulos, const Grilla* otros, PeticionTotales& p)
{
    p.servicios.clear();
    p.articulos.clear();
    p.otros.clear();
    for (int f = 1; servicios && f < servicios->Rows(); ++f) {
        const Grilla* g = servicios;
        if (EnBlanco(Vista(g, f, ColSrv::Codigo)))
            continue;
        LineaServicioTotal l;
        l.tasa = NumeroCeldaTotalizar(g, f, ColSrv::AuxTasaIVA);
        l.importeHora = ImporteCeldaTotalizar(g, f, ColSrv::ImporteSinIVA);
        l.minutos = ModGlobal::HoraAMinutos(CeldaTotalizar(g, f, ColSrv::Cantidad), QStringLiteral("HHHH"), QStringLiteral("MM"),
                                            true);
        l.exento = CeldaTotalizar(g, f, ColSrv::AuxEsExento).trimmed() == QLatin1String("1");
        p.servicios.push_back(l);
    }
    if (articulos) {
        p.articulos.reserve(static_cast<size_t>(articulos->Rows()));
        for (int f = 1; f < articulos->Rows(); ++f) {
            const Grilla* g = articulos;
            if (EnBlanco(Vista(g, f, ColArt::Codigo)))
                continue;
            LineaArticuloTotal& l = p.articulos.emplace_back();
            l.exento = MarcaExento(g, f);
            LeeUnidades(g, f, p, l);
            l.precioSinIva = ImporteCeldaTotalizar(g, f, ColArt::AuxPrecioSinIVA);
            // The line's percentage as the line stores it (four decimals).
            l.porcDto = ImporteCeldaTotalizar(g, f, ColArt::PorcDto).ADouble();
            l.cantidad = ImporteCeldaTotalizar(g, f, ColArt::Cantidad);
            l.impuestos = ImporteCeldaTotalizar(g, f, ColArt::Impuestos);
            l.itc = ImporteCeldaTotalizar(g, f, ColArt::ITC);
            l.tasa = NumeroCeldaTotalizar(g, f, ColArt::AuxTasaIVA);
            // The unit price and discount with VAT as shown.
            if (!l.exento) {
                l.precioConIva = ImporteCeldaTotalizar(g, f, ColArt::AuxPrecioConIVA);
                l.dtoConIva = ImporteCeldaTotalizar(g, f, ColArt::AuxImporteDescuentoArticulo);
            }
        }
    }
    for (int f = 1; otros && f < otros->Rows(); ++f) {
        const Grilla* g = otros;
        if (EnBlanco(Vista(g, f, ColOC::Detalle)))
            continue;
        LineaOtroTotal l;
        const QString codigo = CeldaTotalizar(g, f, ColOC::Codigo);
        l.clase = Igual(codigo, "RB")   ? LineaOtroTotal::Clase::PercepcionIB
                  : Igual(codigo, "RI") ? LineaOtroTotal::Clase::PercepcionIVA
                                        : LineaOtroTotal::Clase::Concepto;
        l.importe = ImporteCeldaTotalizar(g, f, ColOC::ImporteSinIva);
        l.exento = CeldaTotalizar(g, f, ColOC::Exento) == QLatin1String("-1");
        l.tasa = NumeroCeldaTotalizar(g, f, ColOC::Exento);
        p.otros.push_back(l);
    }
}

// A perception of the customer from the perception table; `importe`: its
// percentage read as an amount (four decimals).
PercepcionTotal LeePercepcion(const QString& id, bool importe)
{
    PercepcionTotal c;
    if (id.trimmed().isEmpty())
        return c;
    c.informada = true;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select * from V_Ta_Percepcion  with(nolock)  where IdPercepcion = ")
                          + db.SQLValue(FuncionesGenerales::FormateaClave(id.trimmed(), 4), QStringLiteral("'")),
                      rs);
    c.hallada = HayFilaTotalizar(rs);
    if (c.hallada) {
        const QVariant v = rs.Value(QStringLiteral("Percepcion"));
        c.porcentaje = importe ? ImporteDeValor(v).ADouble() : NumeroDeValor(v);
        c.minimoNoImponible = ImporteDeValor(rs.Value(QStringLiteral("MinimoNoImponible")));
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return c;
}

// The article lines of a sale as the fiscal printer is sent them, or why
// the voucher cannot go to it as the one computation works it out. A
// voucher printed through the reports (`impresoraFiscal` false) is refused
// nothing the printer could not take: the computation works it out too.
struct DineroDeGrilla {
    std::optional<PeticionDinero> peticion;
    QString rechazo;  // why, and what the operator can do
};

const QString kDesdeFacturacion = QStringLiteral(" o emita el comprobante desde el programa de facturación.");

// The article lines are read from the grid straight into the printer's
// request, line after line, up to the first the printer cannot take.
// `condiciones`: the voucher's conditions (its lines are not read here);
// `condicionCliente`: the customer's VAT condition, which a refusal names.
// `unidades`, when given, gets the lines' quantities in the reference units
// (SumaUnidades), for a total that takes nothing else from the totals.
DineroDeGrilla PeticionDineroDeGrilla(const Grilla* servicios, const Grilla* articulos, const Grilla* otros,
                                      const PeticionTotales& condiciones, const QString& condicionCliente,
                                      const QString& letra, bool preciosFinales, bool impresoraFiscal,
                                      ResultadoTotales* unidades)
{
    DineroDeGrilla r;
    const auto rechaza = [&r](const QString& texto) {
        r.rechazo = texto;
        return r;
    };
    // A supplier's voucher is no sale: it is neither printed nor worked out
    // as the printer works it out, and keeps the purchases' accumulation.
    if (condiciones.proveedores)
        return r;
    if (HayLineas(servicios, ColSrv::Codigo) || HayLineas(otros, ColOC::Detalle))
        return rechaza(QStringLiteral("El comprobante tiene servicios u otros conceptos, que la recepción no envía "
                                      "al controlador fiscal. Quite esas líneas")
                       + kDesdeFacturacion);
    // A letter A goes to the printer at net prices (the fiscal printer
    // numbers it by the customer), and a letter E is sold at them untaxed; a
    // company whose sales carry no VAT sells every line untaxed, at the
    // price it shows.
    const PreciosDeLetra precios = PreciosSegunLetra(letra, startup::CondicionIvaHotel());
    const bool sinIva = precios.sinIva;
    const bool netos = precios.netos;
    PeticionDinero d;
    d.preciosSinIva = netos;
    d.impresoraFiscal = impresoraFiscal;
    LineaArticuloTotal enUnidades;  // a line's figures the reference units take
    for (int f = 1; articulos && f < articulos->Rows(); ++f) {
        const Grilla* g = articulos;
        if (EnBlanco(Vista(g, f, ColArt::Codigo)))
            continue;
        if (d.lineas.empty())
            d.lineas.reserve(static_cast<size_t>(g->Rows() - f));
        // The article's name in a refusal, made only for one.
        const auto articulo = [g, f] { return QStringLiteral("El artículo ") + CeldaTotalizar(g, f, ColArt::Codigo).trimmed(); };
        if (CeldaEnBlanco(g, f, ColArt::Importe))
            return rechaza(articulo() + QStringLiteral(" no tiene precio. Ingrese su precio o quite la línea."));
        const Importe itc = ImporteCeldaTotalizar(g, f, ColArt::ITC);
        if (!itc.EsCero() && impresoraFiscal)
            return rechaza(articulo() + QStringLiteral(" lleva impuesto a los combustibles, que la recepción no envía "
                                                     "al controlador fiscal. Quite la línea")
                           + kDesdeFacturacion);
        LineaDinero& x = d.lineas.emplace_back();
        x.cantidad = ImporteCeldaTotalizar(g, f, ColArt::Cantidad);
        x.internos = ImporteCeldaTotalizar(g, f, ColArt::Impuestos);
        x.itc = itc;
        const double tasa = NumeroCeldaTotalizar(g, f, ColArt::AuxTasaIVA);
        const bool exento = sinIva || MarcaExento(g, f) || condiciones.exentoArticulos;
        x.tasa = exento ? 0 : (tasa > 0 ? tasa : condiciones.alicIva);
        // Surcharge VAT: half the line's own rate, or the default
        // surcharge rate on a line at the default rate.
        if (condiciones.conRecargo && !exento)
            x.tasaRecargo = tasa > 0 ? tasa / 2.0 : condiciones.alicIvaRec;
        // The line's percentage as the line stores it (four decimals), which
        // the printer's unit price is worked out from; a letter A or E starts
        // from the price without VAT, any other from the price shown.
        const double porcDto = ImporteCeldaTotalizar(g, f, ColArt::PorcDto).ADouble();
        x.precio = netos ? PrecioFiscalArticulo(Importe(), ImporteCeldaTotalizar(g, f, ColArt::AuxPrecioSinIVA), porcDto, true,
                                                 preciosFinales, x.internos)
                          : PrecioFiscalArticulo(ImporteCeldaTotalizar(g, f, ColArt::Importe), Importe(), porcDto, false,
                                                 preciosFinales, x.internos);
        if (unidades) {
            enUnidades.cantidad = x.cantidad;
            LeeUnidades(g, f, condiciones, enUnidades);
            SumaUnidades(condiciones, enUnidades, *unidades);
        }
        if (!impresoraFiscal)
            continue;
        if (!x.internos.EsCero() && x.cantidad < Importe())
            return rechaza(articulo() + QStringLiteral(" se devuelve con impuestos internos, que el controlador fiscal "
                                                     "no descuenta en una devolución. Quite la línea y emita una "
                                                     "nota de crédito desde el programa de facturación."));
        if (!x.internos.EsCero() && (x.internos < Importe() || x.precio <= Importe()))
            return rechaza(articulo() + QStringLiteral(" tiene impuestos internos sin un precio del que el "
                                                     "controlador fiscal pueda calcularlos. Corrija su precio o "
                                                     "quite la línea."));
    }
    // The printer works out no surcharge VAT: a customer who bears it is
    // refused only when a line of this voucher carries it (none does when
    // the hotel's sales carry no VAT, nor on exempt lines).
    if (impresoraFiscal
        && std::any_of(d.lineas.begin(), d.lineas.end(), [](const LineaDinero& l) { return l.tasaRecargo > 0; }))
        return rechaza(QStringLiteral("El cliente está en la ") + startup::NombreCondicionIva(condicionCliente)
                       + QStringLiteral(", que paga IVA con recargo: el controlador fiscal no liquida el IVA con "
                                        "recargo y lo imprimiría sin él. Corrija la condición de IVA del cliente")
                       + kDesdeFacturacion);
    r.peticion = std::move(d);
    return r;
}

}  // namespace

Importe clsTotales::ObtieneImporte(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                                   const QString& CondivaCliente, const QString& letra, const QString& IDPercIB,
                                   const QString& IDPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                                   bool ExIvaOtros)
{
    Totalizar(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CondivaCliente, letra, ExIvaServicios, ExIvaArticulos,
              ExIvaOtros, false, QStringLiteral("NOENVIADO"), QString(), true, IDPercIB, IDPercIVA, false, QString(),
              QString(), false);
    return mTotal;
}

void clsTotales::Totalizar(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                           const QString& CondivaCliente, const QString& letra, bool ExIvaServicios,
                           bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales, const QString& Proveedor,
                           const QString& CondicionCpra, bool SoloTotalizar, const QString& IDPercIB,
                           const QString& IDPercIVA, bool Totalmanual, const QString& TcCtrol,
                           const QString& Sucursal, bool TotalizaTarjeta)
{
    Pasos p(QStringLiteral("Totalizar"), Pasos::Dialogo::Biblioteca);
    const startup::Contexto& c = startup::ctx();
    const int D = ModGlobal::DecimalesConfigurados;
    Acumulados a;

    mTotalM3 = mTotalBL = mTotalKG = Importe();
    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = Importe();
    mImprimirRecibo = false;
    if (MuestraFormTotales)
        mTienePagos = false;
    // The surcharge VAT of every line reads the customer's condition from the window.
    Ventana().pCondicionIVA = CondivaCliente;

    // The voucher's conditions; its lines are read where a calculation
    // needs them.
    PeticionTotales pedido;
    if (!p.Corre([&] {
            pedido.conIvaSinDto = MSFlexGrid2 && LineaConIvaIncluido(letra);
            pedido.alicIva = gAlicIVA;
            pedido.alicIvaRec = gAlicIvaRec;
            pedido.proveedores = mEsProveedores;
            pedido.preciosFinales = PreciosFinales();
            pedido.exentoServicios = ExIvaServicios;
            pedido.exentoArticulos = ExIvaArticulos;
            pedido.exentoOtros = ExIvaOtros;
            pedido.conRecargo = Igual(CondivaCliente, "2") || Igual(CondivaCliente, "6");
            if (MSFlexGrid2) {
                pedido.unidadM3 = !c.gUnidadMedidaM3.trimmed().isEmpty();
                pedido.unidadBL = !c.gUnidadMedidaBL.trimmed().isEmpty();
                pedido.unidadKG = !c.gUnidadMedidaKG.trimmed().isEmpty();
            }
            if (!mEsProveedores) {
                pedido.percepcionIVA = LeePercepcion(IDPercIVA, false);
                pedido.percepcionIB = LeePercepcion(IDPercIB, true);
                if (PreciosFinales() && pedido.percepcionIB.hallada)
                    pedido.puntoVentaRentas =
                        CuatroDigitos(Sucursal).compare(CuatroDigitos(ModGlobal::Cfg(QStringLiteral("PuntoVentaRentas"))),
                                                        Qt::CaseInsensitive)
                        == 0;
            }
        }))
        return;
    // The voucher's money as the printer works it out; a voucher it cannot
    // be worked out for is refused before anything is stored. A silent
    // total of a sale without perceptions takes the money whole and only
    // the quantities in the reference units from the totals: they are
    // added up as the money's lines are read.
    const bool sinPercepciones = !pedido.percepcionIVA.informada && !pedido.percepcionIB.informada;
    std::function<ResultadoDinero(const DescuentoDinero&, Importe, Importe)> dinero;
    DineroDeGrilla deGrilla;
    if (!p.Corre([&] {
            a = Acumulados();  // a step repeated adds the units again
            deGrilla = PeticionDineroDeGrilla(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, pedido, CondivaCliente, letra,
                                              PreciosFinales(), mDestinoFiscal,
                                              SoloTotalizar && sinPercepciones ? &a : nullptr);
        }))
        return;
    mRechazoDinero = deGrilla.rechazo;
    if (auto& d = deGrilla.peticion)
        dinero = [d = std::move(*d)](const DescuentoDinero& descuento, Importe percepcionIB,
                                     Importe percepcionIVA) mutable {
            d.descuento = descuento;
            d.percepcionIB = percepcionIB;
            d.percepcionIVA = percepcionIVA;
            return CalculaDinero(d);
        };
    // The totals calculation, for what the money leaves to it: the window's
    // figures, a voucher the money is not worked out for, the perceptions'
    // base.
    const bool soloUnidades = SoloTotalizar && dinero && sinPercepciones;
    if (!soloUnidades && !p.Corre([&] {
            LeeLineas(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, pedido);
            a = CalculaTotales(pedido);
        }))
        return;
    // The printer adds a perception to the prices it is sent, final or
    // not: the perception is taken on the lines' own taxed net and goes on
    // top of their prices, never carved out of them.
    if (dinero && pedido.preciosFinales && (pedido.percepcionIVA.hallada || pedido.percepcionIB.hallada)) {
        PeticionTotales sinDesglose = pedido;
        sinDesglose.preciosFinales = false;
        if (!p.Corre([&] { a = CalculaTotales(sinDesglose); }))
            return;
    }
    // The figures of that money into the engine's members.
    const auto tomaDinero = [this](const ResultadoDinero& r) {
        mTotal = r.total;
        mSubtotal = r.parcial - r.DescuentoEnviado();
        // The discounts as they were worked out: the voucher's and the
        // articles' group's.
        mImporteDescuento = r.descuento;
        mImporteDescuento1 = mImporteDescuento3 = Importe();
        mImporteDescuento2 = r.descuentoArticulos;
        mServiciosSinIVA = mOtrosSinIVA = Importe();
        mRepuestosSinIVA = r.parcial;
        mNetoGravado = r.netoGravado;
        mNetoNoGravado = r.netoNoGravado;
        const std::array<QString, kTasasDinero> tasas = TextosTasas(r.tasa);
        mAlicIVA = tasas[0];
        mAlicIVA2 = tasas[1];
        mAlicIVA3 = tasas[2];
        mAlicIVA4 = tasas[3];
        mImporteIVA = r.iva[0];
        mImporteIVA2 = r.iva[1];
        mImporteIVA3 = r.iva[2];
        mImporteIVA4 = r.iva[3];
        mImporteIVARec = r.ivaRecargo;
        mPercepcionIBrutos = r.percepcionIB;
        mPercepcionIVA = r.percepcionIVA;
        // The voucher has no slot of its own for fuel tax: like the
        // internal taxes it lies outside the VAT base, and it is stored,
        // booked and printed with them.
        mImpuestoInterno = r.internos + r.itc;
        mImpuestoITC = Importe();
    };
    if (MSFlexGrid2) {
        mTotalM3 = a.totalM3;
        mTotalBL = a.totalBL;
        mTotalKG = a.totalKG;
    }
    mTotal = a.totalSinPercepciones;
    if (!mEsProveedores) {
        mPorcentajeRetIVA = a.porcentajeRetIVA;
        mPorcentajeRetIB = a.porcentajeRetIB;
        a.percIVA = Redondea(a.percIVA, D);
        a.percIB = Redondea(a.percIB, D);
    }

    auto resultadosSilenciosos = [&] {
        // A voucher whose money is worked out takes its figures from it
        // alone; the totals' figures serve the others.
        if (dinero) {
            // Without the window no discount is applied.
            tomaDinero(dinero(DescuentoDinero{}, a.percIB, a.percIVA));
            mTotalDebitos = mTotal;
            return;
        }
        mTotal = Redondea(a.iva + a.ivaRec + a.gravado + a.noGravado + a.percIB + a.percIVA + a.internos + a.itc, D);
        mServiciosSinIVA = Redondea(a.subtotal[Servicios], D);
        mRepuestosSinIVA = Redondea(a.subtotal[Articulos], D);
        mOtrosSinIVA = Redondea(a.subtotal[Otros], D);
        mAlicIVA = TextoTasa(a.tasas.tasa[0]);
        mTotalDebitos = mTotal;
        // The parts of that total, so that a voucher saved from them adds up.
        mSubtotal = Redondea(a.parcial, D);
        mNetoGravado = Redondea(a.gravado, D);
        mNetoNoGravado = Redondea(a.noGravado, D);
        mImporteIVA = Redondea(a.tasas.iva[0], D);
        mAlicIVA2 = TextoTasa(a.tasas.tasa[1]);
        mImporteIVA2 = Redondea(a.tasas.iva[1], D);
        mAlicIVA3 = TextoTasa(a.tasas.tasa[2]);
        mImporteIVA3 = Redondea(a.tasas.iva[2], D);
        mAlicIVA4.clear();
        mImporteIVA4 = Importe();
        mImporteIVARec = Redondea(a.ivaRec, D);
        mImpuestoInterno = Redondea(a.internos, D);
        mImpuestoITC = Redondea(a.itc, D);
        mPercepcionIVA = a.percIVA;
        mPercepcionIBrutos = a.percIB;
    };
    if (SoloTotalizar) {
        p.Corre(resultadosSilenciosos);
        return;
    }
    // A voucher the computation cannot work out as the printer does goes no
    // further: the operator is told why and what to do, nothing is accepted.
    if (!mRechazoDinero.isEmpty()) {
        Aceptar = false;
        ui::MsgBox(mRechazoDinero, ui::vbExclamation, QString());
        return;
    }
    if (TotalizaTarjeta && !p.Corre([&] {
            resultadosSilenciosos();
            mTotalCobrarComanda = mTotal;
        }))
        return;

    // --- the exchange with the totals window -----------------------------------
    const int d = Igual(letra, "B") ? 4 : D;
    VentanaTotales& w = Ventana();

    bool condicionesProveedor = false;
    if (!p.Corre([&] {
            if (!mEsProveedores || !UsaMultiplesDescuentosCompras() || Igual(Proveedor, "NOENVIADO")
                || CondicionCpra.trimmed().isEmpty())
                return;
            DB_Dll& db = gDB();
            adodb::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT * FROM C_PROVEEDORES_CCOMPRA  with(nolock)  WHERE IDPROVEEDOR = ")
                                  + db.SQLValue(Proveedor, QStringLiteral("'")) + QStringLiteral(" AND IDCOND_CPRA_VTA = ")
                                  + db.SQLValue(FuncionesGenerales::FormateaClave(CondicionCpra, 4), QStringLiteral("'")),
                              rs);
            if (HayFilaTotalizar(rs)) {
                double* m[5] = {&MPorcMDescuento1, &MPorcMDescuento2, &MPorcMDescuento3, &MPorcMDescuento4,
                                &MPorcMDescuento5};
                for (int i = 0; i < 5; ++i)
                    *m[i] = ImporteDeValor(rs.Value(QStringLiteral("PorDto%1").arg(i + 1))).ADouble();
            }
            if (rs.State() == adodb::adStateOpen)
                db.CierraRecordset(rs);
            condicionesProveedor = true;
        }))
        return;

    if (!p.Corre([&] {
            w.pTotalManual = Totalmanual;
            w.pParcial = Redondea(a.parcial, d);
            w.pImpuestoInterno = Redondea(a.internos, d);
            w.pimpuestoITC = Redondea(a.itc, d);
            w.pNetoGravado = Redondea(a.gravado, d);
            w.pNetoGravado1 = Redondea(a.tasas.neto[0], d);
            w.pNetoGravado2 = Redondea(a.tasas.neto[1], d);
            w.pNetoGravado3 = Redondea(a.tasas.neto[2], d);
            w.pNetoNoGravado = Redondea(a.noGravado, d);
            w.pCondicionIVA = CondivaCliente;
            w.pAlicIVA = TextoTasa(a.tasas.tasa[0]);
            w.pImporteIVA = Redondea(a.tasas.iva[0], d);
            w.pImporteIVARec = Redondea(a.ivaRec, d);
            w.pAlicIVA2 = TextoTasa(a.tasas.tasa[1]);
            w.pImporteIVA2 = Redondea(a.tasas.iva[1], d);
            w.pAlicIVA3 = TextoTasa(a.tasas.tasa[2]);
            w.pImporteIVA3 = Redondea(a.tasas.iva[2], d);
            w.pImporteFCAnticipo = Redondea(mImporteFCAnticipo, D);
            w.pDescuento = Redondea(Importe::DeDouble(mDescuento), d).ADouble();
            w.pDescuentoTecleado = mDescuentoTecleado;
            w.pDescuentoConIva = mDescuentoConIva;
            w.pDescuento1 = Redondea(Importe::DeDouble(mDescuento1), d).ADouble();
            w.pDescuento2 = Redondea(Importe::DeDouble(mDescuento2), d).ADouble();
            w.pDescuento3 = Redondea(Importe::DeDouble(mDescuento3), d).ADouble();
            w.pServiciosSinIVA = Redondea(a.subtotal[Servicios], D);
            w.pRepuestosSinIVA = Redondea(a.subtotal[Articulos], D);
            w.pOtrosSinIVA = Redondea(a.subtotal[Otros], D);
            w.pNoHabilitarMediosDePago = mNoMostrarMediosDePago;
            w.pEsProveedores = mEsProveedores;
            w.pEsFacturaContado = mEsFacturaContado;
            w.pTieneTasaIVADiferencial = a.diferencial;
            w.pImporteIvaServicios = a.ivaGrilla[Servicios];
            w.pNetoGravadoServicios = a.gravadoGrilla[Servicios];
            w.pNetoNOGravadoServicios = a.noGravadoGrilla[Servicios];
            w.pImporteIvaInsumos = a.ivaGrilla[Articulos];
            w.pNetoGravadoInsumos = a.gravadoGrilla[Articulos];
            w.pNetoNOGravadoInsumos = a.noGravadoGrilla[Articulos];
            w.pImporteIvaOtrosC = a.ivaGrilla[Otros];
            w.pNetoGravadoOtrosC = a.gravadoGrilla[Otros];
            w.pNetoNOGravadoOtrosC = a.noGravadoGrilla[Otros];
            w.pTotalCobrarComanda = mTotalCobrarComanda > Importe() ? mTotalCobrarComanda : Importe();
            w.pCotizacion = mCotizacion;
            w.pPercepcionIVA = a.percIVA;
            w.pPercepcionIBrutos = a.percIB;
            w.pDinero = dinero;
            if (dinero) {
                const ResultadoDinero r = dinero(DescuentoDinero{}, a.percIB, a.percIVA);
                w.pParcial = w.pRepuestosSinIVA = r.parcial;
                w.pServiciosSinIVA = w.pOtrosSinIVA = Importe();
                w.pNetoGravado = r.netoGravado;
                w.pNetoGravado1 = r.netoTasa[0];
                w.pNetoGravado2 = r.netoTasa[1];
                w.pNetoGravado3 = r.netoTasa[2] + r.netoTasa[3];
                w.pNetoNoGravado = r.netoNoGravado;
                const std::array<QString, kTasasDinero> tasas = TextosTasas(r.tasa, 3);
                w.pAlicIVA = tasas[0];
                w.pAlicIVA2 = tasas[1];
                w.pAlicIVA3 = tasas[2];
                w.pImporteIVA = r.iva[0];
                w.pImporteIVA2 = r.iva[1];
                // The window's third rate line carries a fourth rate too.
                w.pImporteIVA3 = r.iva[2] + r.iva[3];
                w.pImporteIVARec = r.ivaRecargo;
                w.pImpuestoInterno = r.internos;
                w.pimpuestoITC = r.itc;
            }
            if (condicionesProveedor) {
                w.PorcMDescuento1 = MPorcMDescuento1;
                w.PorcMDescuento2 = MPorcMDescuento2;
                w.PorcMDescuento3 = MPorcMDescuento3;
                w.PorcMDescuento4 = MPorcMDescuento4;
                w.PorcMDescuento5 = MPorcMDescuento5;
            }
        }))
        return;

    bool aceptar = false;
    if (MuestraFormTotales) {
        if (!p.Corre([&] {
                // The discount and VAT fields are open only to a user whose
                // row grants discounts; without a row or a grant they are locked.
                if (!mEsProveedores) {
                    bool derecho = false;
                    const QString usuario = c.gUsuarioLogeado.trimmed();
                    if (!usuario.isEmpty()) {
                        DB_Dll& db = gDB();
                        adodb::Recordset rs;
                        db.AbrirRecordset(QStringLiteral("SELECT V_Descuentos FROM TA_Usuarios  with(nolock)  WHERE Nombre = ")
                                              + db.SQLValue(usuario, QStringLiteral("'")),
                                          rs);
                        if (HayFilaTotalizar(rs)) {
                            const QVariant v = rs.Value(QStringLiteral("V_Descuentos"));
                            derecho = !v.isNull() && v.toInt() != 0;
                        }
                        if (rs.State() == adodb::adStateOpen)
                            db.CierraRecordset(rs);
                    }
                    for (const char* campo :
                         {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2", "AlicIva3"})
                        w.HabilitaCampo(QString::fromLatin1(campo), derecho);
                }
            }))
            return;
        if (!p.Corre([&] {
                if (mEsProveedores) {
                    w.pAlicIVA = QString::number(static_cast<double>(a.tasas.tasa[0]));
                    w.SetTextoCampo(QStringLiteral("AlicIVA"), w.pAlicIVA);
                }
            }))
            return;
        if (!p.Corre([&] {
                if (mOcultarTotales) {
                    w.SolapaTotalesVisible(false);
                    w.CalcularTotales(true, true);
                    w.InicializaGrids();
                    w.MediosPagoDefault();
                    w.SolapaTotalesVisible(false);
                }
            }))
            return;
        if (!p.Corre([&] {
                w.pTotalCobrarComanda = mTotalCobrarComanda;
                w.pTotal = mTotalCobrarComanda;
                w.YaPaso = true;
                w.TcCtrol = TcCtrol;
            }))
            return;
        if (!p.Corre([&] { aceptar = TotalizaTarjeta ? true : w.MuestraModal(); }))
            return;
    } else {
        if (!p.Corre([&] {
                w.ObtieneTotales();
                aceptar = true;
            }))
            return;
    }
    Aceptar = aceptar;

    if (Aceptar && !p.Corre([&] {
            mDescuento = w.pDescuento;
            // An amount typed stands where the voucher's money is worked out
            // from it; elsewhere the window worked with its percentage.
            mDescuentoTecleado = w.DineroAplica() ? w.pDescuentoTecleado : Importe();
            mDescuentoConIva = w.pDescuentoConIva && !mDescuentoTecleado.EsCero();
            mDescuento1 = w.pDescuento1;
            mDescuento2 = w.pDescuento2;
            mDescuento3 = w.pDescuento3;
            mNoTrasladarDtoACosto = w.ChkNoPasarACosto;
            mImporteFCAnticipo = Redondea(w.pImporteFCAnticipo, d);
            mImporteDescuento = Redondea(w.pImporteDescuento, d);
            mImporteDescuento1 = Redondea(w.pImporteDescuento1, d);
            mImporteDescuento2 = Redondea(w.pImporteDescuento2, d);
            mImporteDescuento3 = Redondea(w.pImporteDescuento3, d);
            mSubtotal = Redondea(w.pSubtotal, d);
            mAlicIVA = w.pAlicIVA;
            mAlicIVARec = w.pAlicIVARec;
            mAlicIVA2 = w.pAlicIVA2;
            mAlicIVA3 = w.pAlicIVA3;
            mImporteIVA = Redondea(w.pImporteIVA, d);
            mImporteIVARec = Redondea(w.pImporteIVARec, d);
            mImporteIVA2 = Redondea(w.pImporteIVA2, d);
            mImporteIVA3 = Redondea(w.pImporteIVA3, d);
            mAlicIVA4.clear();
            mImporteIVA4 = Importe();
            mPercepcionIVA = Redondea(w.pPercepcionIVA, d);
            mPercepcionIBrutos = Redondea(Redondea(w.pPercepcionIBrutos, D), d);
            mImpuestoInterno = Redondea(w.pImpuestoInterno, d);
            mImpuestoITC = Redondea(w.pimpuestoITC, d);
            mNetoGravado = Redondea(w.pNetoGravado, d);
            mNetoNoGravado = Redondea(w.pNetoNoGravado, d);
            mTotal = Redondea(w.pTotal, D);
            mServiciosSinIVA = Redondea(w.pServiciosSinIVA, D);
            mRepuestosSinIVA = Redondea(w.pRepuestosSinIVA, D);
            mOtrosSinIVA = Redondea(w.pOtrosSinIVA, D);
            mTotalDebitos = RedondeaTexto(w.TxtTot_Debitos, D);
            mTotalCobrado = RedondeaTexto(w.TxtTot_Cobrado, D);
            mTotalCreditos = RedondeaTexto(w.TxtTot_Creditos, D);
            if (w.TxtTot_Descuentos.isEmpty())
                w.TxtTot_Descuentos = QStringLiteral("0");
            mTotalDescuentos = RedondeaTexto(w.TxtTot_Descuentos, D);
            mTotalRetGan = Redondea(w.mTotalRetGan, D);
            mTotalRetIB = Redondea(w.mTotalRetIB, D);
            mTotalRetIVA = Redondea(w.mTotalRetIVA, D);
            mTotalAnticipo = RedondeaTexto(w.TxtAnticipo, D);
            mTienePagos = w.pCargoMediosDePago;
            mImprimirRecibo = w.pImprimirRecibo;
            MPorcMDescuento1 = w.PorcMDescuento1;
            MPorcMDescuento2 = w.PorcMDescuento2;
            MPorcMDescuento3 = w.PorcMDescuento3;
            MPorcMDescuento4 = w.PorcMDescuento4;
            MPorcMDescuento5 = w.PorcMDescuento5;
            MImpMDescuento1 = w.ImpMDescuento1;
            MImpMDescuento2 = w.ImpMDescuento2;
            MImpMDescuento3 = w.ImpMDescuento3;
            MImpMDescuento4 = w.ImpMDescuento4;
            MImpMDescuento5 = w.ImpMDescuento5;
            MpNombreEfectivo = w.MpNombreEfectivo;
            MpNombreTarjeta = w.MpNombreTarjeta;
            // The accepted money is the printer's: the window showed it; a
            // charge of a stored voucher keeps the stored figures.
            if (w.DineroAplica() && w.pTotalFijo.EsCero()) {
                const ResultadoDinero r = w.pDinero(w.DescuentoAceptado(), mPercepcionIBrutos, mPercepcionIVA);
                tomaDinero(r);
                mDescuento = r.porcDescuento;
            }
        }))
        return;

    // A stored total a charge asked for holds for that show only.
    w.pTotalFijo = Importe();
    // The window stays (hidden) only while its payments are still to be read.
    if (!MuestraFormTotales || !mTienePagos)
        FrmMvVTotales.reset();
}

}  // namespace vouchers
