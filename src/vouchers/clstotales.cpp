/*
 * Works out the money figures of a voucher and writes them into its service, article and
 * other-concept grids, one line at a time. The amount rules add or take out VAT, apply discounts,
 * share perceptions and convert currency; the line methods read a row's cells, apply such rules
 * and write the prices and the total back. The default VAT rates and the final-prices flag are
 * shared state that decides most branches, so Inicializa should run before a new voucher is
 * totalled. Several methods also hand results back through reference parameters, such as the
 * letter or the exchange rate, which callers must expect to change.
 */
#include "vouchers/clstotales.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"
#include "vouchers/pasoslinea.h"
#include "vouchers/calculototales.h"
#include "vouchers/columnas.h"
#include "vouchers/formatoimporte.h"
#include "vouchers/grillas.h"
#include "vouchers/panelesestado.h"
#include "vouchers/pasos.h"
#include "vouchers/redondeo.h"
#include "vouchers/valores.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {


Importe ImporteDeCfg(const char* clave)
{
    return FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QString::fromLatin1(clave)));
}

QString Celda(const Grilla* g, long fila, int col) { return g->TextMatrix(static_cast<int>(fila), col); }
// The qualified name is needed: unqualified, the lookup would stop at this pointer version and
// never reach the one in vouchers that takes a reference. The pointer is dereferenced without a
// test, so callers check for nullptr first.
Importe ImporteCelda(const Grilla* g, long fila, int col) { return vouchers::ImporteCelda(*g, static_cast<int>(fila), col); }
double NumeroCelda(const Grilla* g, long fila, int col) { return vouchers::NumeroCelda(*g, static_cast<int>(fila), col); }
void Escribe(Grilla* g, long fila, int col, const QString& texto) { g->SetTextMatrix(static_cast<int>(fila), col, texto); }

}  // namespace

// An amount laid out with `decimales` (FmtMoneda's count, -3 unchanged) and
// no thousands separators.
QString Formato(const QString& texto, int decimales)
{
    if (decimales == ModGlobal::SinFormato)
        return texto;
    // The station's currency digits are asked for only when the count needs them.
    const QString& configurados = startup::ctx().gCantidadDecimales;
    // n only decides whether the regional currency digits are looked up. FmtMoneda still receives
    // the count as it was asked for, together with the configured text.
    const int n = decimales == ModGlobal::DecimalesConfigurados ? static_cast<int>(ModGlobal::NumeroInicial(configurados))
                                                                : decimales;
    return ModGlobal::FmtMoneda(texto, decimales, false, platform::lib::Regional::Locale(),
                                n == 0 ? platform::lib::Regional::DigitosMoneda() : 0, configurados);
}

// The flags are copied into members here and the methods work from those copies, while the VAT
// rates are read again by each LeeAlicuotasIVA call.
clsTotales::clsTotales()
{
    clasePrecioOferta_ = static_cast<int>(ModGlobal::RedondeoPar(
        ModGlobal::NumeroInicial(ModGlobal::Cfg(QStringLiteral("ClasePrecioOferta")))));
    // No caller can have set mEsProveedores yet, so the rates read here follow its initial value.
    // A purchase total gets its own rates from a later call, for instance through Inicializa.
    LeeAlicuotasIVA();
    usaMultiplesDescuentosCompras_ = EsSI(ModGlobal::Cfg(QStringLiteral("UsaMultiplesDescuentosCompras")));
    clase2ConIVA_ = EsSI(ModGlobal::Cfg(QStringLiteral("Clase2ConIVA")));
    maestroArticuloConIVA_ = EsSI(ModGlobal::Cfg(QStringLiteral("MaestroArticuloConIVA")));
    compraSoloLoDeLista_ = EsSI(ModGlobal::Cfg(QStringLiteral("CompraSoloLoDeLista")));
    preciosFinales_ = EsSI(ModGlobal::Cfg(QStringLiteral("PreciosFinales")));
    compraImporteListaBruto_ = EsSI(ModGlobal::Cfg(QStringLiteral("CompraImporteListaBruto")));
    MpNombreEfectivo.clear();
    MpNombreTarjeta.clear();
}

clsTotales::~clsTotales() = default;

// The window is made on first use and then kept, so every call gives the same object while
// FrmMvVTotales holds it. An installed factory is preferred; without one a plain VentanaTotales is
// built.
VentanaTotales& clsTotales::Ventana()
{
    if (!FrmMvVTotales)
        FrmMvVTotales = FabricaVentanaTotales() ? FabricaVentanaTotales()() : std::make_shared<VentanaTotales>();
    // Covers a factory that returned no window; without this the dereference below would fail.
    if (!FrmMvVTotales)
        FrmMvVTotales = std::make_shared<VentanaTotales>();
    return *FrmMvVTotales;
}

// Leaves both default rates at 0 when VentasSinIva() holds and mEsProveedores is false, and at the
// configured values otherwise. These defaults stand in wherever a line or a caller gives a rate of
// 0, so zeroing them also takes VAT off those lines.
void clsTotales::LeeAlicuotasIVA()
{
    gAlicIVA = ImporteDeCfg("PIVA").ADouble();
    gAlicIvaRec = ImporteDeCfg("PIVARec").ADouble();
    if (startup::VentasSinIva()) {
        // A company that does not charge VAT: no default rates, except when
        // it totals its purchases.
        gAlicIVA = gAlicIvaRec = 0;
        if (!mEsProveedores)
            return;
    }
    // The supplier case needs this second reading, because the branch above has just set both
    // rates to zero.
    gAlicIVA = ImporteDeCfg("PIVA").ADouble();
    gAlicIvaRec = ImporteDeCfg("PIVAREC").ADouble();
}

// Clears the figures of the previous voucher but keeps the settings flags and the window.
// mEsProveedores is not reset, and LeeAlicuotasIVA depends on it, so it must be set before this
// call.
void clsTotales::Inicializa()
{
    LeeAlicuotasIVA();
    mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
    mDescuentoTecleado = Importe();
    mDescuentoConIva = false;
    mImporteFCAnticipo = mImporteDescuento = mImporteDescuento1 = mImporteDescuento2 = mImporteDescuento3 = Importe();
    mSubtotal = mImporteIVA = mImporteIVARec = mImporteIVA2 = mImporteIVA3 = mImporteIVA4 = mImporteIVAInsumos = Importe();
    mPercepcionIVA = mPercepcionIBrutos = mRetencionGanancias = mImpuestoInterno = mImpuestoITC = Importe();
    mNetoGravado = mNetoNoGravado = mTotal = Importe();
    mServiciosSinIVA = mRepuestosSinIVA = mOtrosSinIVA = Importe();
    mTotalM3 = mTotalBL = mTotalKG = Importe();
}

// ---------------------------------------------------------------------------
// Amount rules

Importe clsTotales::ImporteConIva(Importe importe, double Alic)
{
    // Only the tax passes through a double; the base is added as it came. For example, 200 at 21
    // gives 200 + 42 = 242.
    return importe + Importe::DeDouble(importe.ADouble() * Alic / 100.0);
}

// The inverse of ImporteConIva: it divides by one plus the rate, so 121 at 21 gives 121 / 1.21 =
// 100. Subtracting 21 percent of 121 would take out too much.
Importe clsTotales::ImporteSinAlicIva(Importe importe, double Alic)
{
    return Importe::DeDouble(importe.ADouble() / (Alic / 100.0 + 1.0));
}

// Returns the discount itself, not the reduced amount: 200 with 15 gives 30.
Importe clsTotales::ImportePorcentajeDto(Importe importe, double PorcDto)
{
    if (PorcDto == 0 || importe.EsCero())
        return Importe();
    return Importe::DeDouble(importe.ADouble() * PorcDto / 100.0);
}

// Returns what is left after the discount: 200 with 15 gives 170. A negative percentage acts as a
// surcharge, so 200 with -10 gives 220. With a zero percentage the amount comes back without a
// round trip through double.
Importe clsTotales::ImporteMenosPorcDto(Importe importe, double PorcDto)
{
    if (PorcDto == 0 || importe.EsCero())
        return importe;
    return importe - Importe::DeDouble(importe.ADouble() * PorcDto / 100.0);
}

// Returns the tax alone, as a double not yet turned into an Importe. A rate of 0 means "use the
// default", not "no tax": with gAlicIVA at 21, an amount of 100 and a rate of 0 give 21.
double clsTotales::ImporteIVA(Importe importe, double TasaIVA) const
{
    const double tasa = TasaIVA == 0 ? gAlicIVA : TasaIVA;
    return importe.ADouble() * tasa / 100.0;
}

// The VAT condition is taken from the totals window, so a call made before that window exists
// creates it.
Importe clsTotales::ImporteIVAREC(Importe importe, Importe AlicuotaIREC)
{
    const QString condicion = Ventana().pCondicionIVA;
    return IvaRecargo(importe, AlicuotaIREC, Igual(condicion, "2") || Igual(condicion, "6"), gAlicIvaRec);
}

// Takes VAT out of a price that includes it. The letter is also a result: with final prices, any
// letter other than B or C comes back as B. With final prices, letter A, 121 and a default rate of
// 21, the caller gets 100 and letter B; without final prices, 121 and A come back unchanged.
Importe clsTotales::ImporteSinIvaSegunLetra(Importe importe, QString& letra, bool Exento, bool ClienteExento,
                                            double Alic)
{
    LeeAlicuotasIVA();
    const double tasa = Alic == 0 ? gAlicIVA : Alic;
    const bool esB = Igual(letra, "B") || Igual(letra, "C");
    if (!esB && preciosFinales_)
        letra = QStringLiteral("B");
    // An exempt customer normally keeps the amount as it is, but with final prices the VAT is
    // taken out for that customer too. Exento prevents the division in either case.
    if ((Igual(letra, "B") || Igual(letra, "C")) && !Exento && (!ClienteExento || preciosFinales_))
        return ImporteSinAlicIva(importe, tasa);
    return importe;
}

// Adds VAT for letter B only: 100 at 21 becomes 121, while letters A and C return 100. Unlike
// ImporteSinIvaSegunLetra, it neither looks at final prices nor reads the rates again, so it uses
// those last loaded.
Importe clsTotales::ImporteConIvaSegunLetra(Importe importe, const QString& letra, bool /*Exento*/,
                                            bool ClienteExentoIVA, double Alic) const
{
    const double tasa = Alic == 0 ? gAlicIVA : Alic;
    if (Igual(letra, "B") && !ClienteExentoIVA)
        return ImporteConIva(importe, tasa);
    return importe;
}

// Splits the perceptions and the withholding into equal shares per line, whatever each line is
// worth. A sum of 90 with two article lines and one service line above zero gives 30. Lines with a
// zero or negative total are not counted.
Importe clsTotales::ImporteProporcionalPercep(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2,
                                              const Grilla* MSFlexGrid3) const
{
    const Importe suma = mPercepcionIVA + mPercepcionIBrutos + mRetencionGanancias;
    if (suma.EsCero())
        return Importe();
    long lineas = 0;
    auto cuenta = [&](const Grilla* g, int col) {
        // Starts at 1 to pass over the header row; the test on g lets a grid that was not given
        // count as no lines.
        for (int f = 1; g && f < g->Rows(); ++f)
            if (FuncionesGenerales::TextoAImporte(g->TextMatrix(f, col)) > Importe())
                ++lineas;
    };
    cuenta(MSFlexGrid1, ColSrv::Total);
    cuenta(MSFlexGrid2, ColArt::Total);
    cuenta(MSFlexGrid3, ColOC::Importe);
    // Without a counted line there is nothing to share among, and the division below would be by
    // zero.
    if (lineas == 0)
        return Importe();
    return Importe::DeDouble(suma.ADouble() / static_cast<double>(lineas));
}

// A Cotizacion of -1 asks for the rate to be looked up; any other value is used as given. With an
// amount of 10, currency "2", Cotizacion at -1 and a stored rate of 350, the result is 3500 and
// Cotizacion comes back as 350, so a second call with the same variables does not query again.
// lHayError is only ever set to true here, so the caller must clear it beforehand.
Importe clsTotales::ImporteMoneda(Importe importe, bool& lHayError, const QString& Moneda, Importe& Cotizacion,
                                  long& IdCotizacion, QString& Fecha)
{
    if (Fecha.trimmed().isEmpty())
        Fecha = ModGlobal::FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString moneda = Moneda.trimmed();
    // Currency "1" is the base: its rate is forced to 1 over whatever came in, and no lookup
    // follows.
    if (moneda == QLatin1String("1"))
        Cotizacion = Importe(1);
    if (Cotizacion == Importe(-1) && moneda != QLatin1String("1")) {
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        // The date enters the statement only as a date literal; a text that
        // is no date matches no row.
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION  with(nolock)  WHERE FECHA_HORA = ")
                              + FuncionesGenerales::FechaSQL(Fecha) + QStringLiteral(" "),
                          rs);
        // Each currency has its own column in the rate row, named from its code, so currency "2"
        // is read from MONEDA2.
        const bool hayFila = rs.State() == adodb::adStateOpen && !rs.EOF();
        // A currency without its column, or with an empty rate, has no rate.
        const QVariant tasa = hayFila ? rs.Value(QStringLiteral("MONEDA") + moneda) : QVariant();
        if (!hayFila || tasa.isNull()) {
            IdCotizacion = 0;
            // The currency's code is a number: it is looked up as one.
            const QString nombre = db.DatosTabla(QStringLiteral("TA_MONEDAS"), moneda, QStringLiteral("DESCRIPCION"),
                                                 QStringLiteral("CODIGO"), 3, QString(), true, false);
            platform::ui::MsgBox(QStringLiteral("No se ha informado la cotización de ") + nombre
                                     + QStringLiteral(", para el dia ") + Fecha
                                     + QStringLiteral(" por favor carguelo y vuelvalo a intentar!!!"),
                                 platform::ui::vbCritical + platform::ui::vbOKOnly,
                                 QStringLiteral("Aviso al operador!!!"));
            lHayError = true;
            // Zero is also a valid result, so only lHayError tells the failure apart. Cotizacion
            // is still -1, which makes a retry look the rate up again.
            return Importe();
        }
        Cotizacion = ImporteDeValor(tasa);
        // A stored rate of zero is taken as 1, so the amount passes unchanged instead of becoming
        // zero.
        if (Cotizacion.EsCero())
            Cotizacion = Importe(1);
        IdCotizacion = static_cast<long>(FuncionesGenerales::TextoALargo(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Id")))));
        return importe * Cotizacion;
    }
    return importe * Cotizacion;
}

// Shows the amount in the last panel and in the label, and refreshes the panels keyed M3, BL and
// KG from the totals held in this object. Panels are numbered from 1.
void clsTotales::MuestraImporte(const QString& importe, PanelesEstado* StatB, QObject* LblBlack) const
{
    const QString texto = Formato(importe, ModGlobal::DecimalesConfigurados);
    if (StatB) {
        const int n = StatB->Cantidad();
        StatB->SetTexto(n, texto);
        for (int p = 1; p <= n; ++p) {
            const QString clave = StatB->Clave(p);
            if (Igual(clave, "M3"))
                StatB->SetTexto(p, QStringLiteral("M3: ") + Formato(mTotalM3, ModGlobal::DecimalesConfigurados));
            else if (Igual(clave, "BL"))
                StatB->SetTexto(p, QStringLiteral("BL: ") + Formato(mTotalBL, ModGlobal::DecimalesConfigurados));
            else if (Igual(clave, "KG"))
                StatB->SetTexto(p, QStringLiteral("KG: ") + Formato(mTotalKG, ModGlobal::DecimalesConfigurados));
        }
        // Written again because the last panel may itself carry one of the three keys, in which
        // case the loop has just replaced the amount.
        StatB->SetTexto(n, texto);
    }
    if (LblBlack)
        LblBlack->setProperty("text", texto);
}

// ---------------------------------------------------------------------------
// Line totals

bool clsTotales::LineaConIvaIncluido(const QString& letra) const
{
    // A letter of one character has no blanks to trim (a blank alone reads
    // as no letter either way); every line asks this.
    const QStringView l = letra.size() == 1 ? QStringView(letra) : QStringView(letra).trimmed();
    return Igual(l, "B") || Igual(l, "C") || preciosFinales_;
}

namespace {

// Whether a cell holds nothing (no figure, no text): what NumeroCelda and
// ImporteCelda read as zero without looking further. Most lines leave the
// cells of the rarer figures (exempt flag, fuel tax, equivalent quantity)
// empty, and every line reads them.
[[gnu::always_inline]] inline bool CeldaVacia(const Grilla& g, int fila, int columna)
{
    return !g.ValorEn(fila, columna) && g.VistaTexto(fila, columna).isEmpty();
}

[[gnu::always_inline]] inline double NumeroSiHay(const Grilla& g, int fila, int columna)
{
    return CeldaVacia(g, fila, columna) ? 0.0 : vouchers::NumeroCelda(g, fila, columna);
}

[[gnu::always_inline]] inline Importe ImporteSiHay(const Grilla& g, int fila, int columna)
{
    return CeldaVacia(g, fila, columna) ? Importe() : vouchers::ImporteCelda(g, fila, columna);
}

// An empty request, never written, which every line's request starts as: a
// copy of an object the compiler cannot see through takes a few wide moves,
// where a request built in place is cleared on every line by a string
// instruction slow to start.
PeticionLineaArticulo peticionVacia;

}  // namespace

// Collects the row's figures into one request, lets CalculoLineaArticulo work on it in steps, and
// touches the cells only afterwards. The letter is a result too: C, or any letter under final
// prices, comes back to the caller as B.
void clsTotales::TotalizaLineaArticulos(Grilla* g, long Linea, QString& letra, const QString& /*Idarticulo*/,
                                        bool TotalFinal, bool /*Compras*/, bool EsExentoDeIvaArticulos,
                                        bool Redondear)
{
    if (!g)
        return;
    // Letter C, and any letter with final prices, is priced as letter B.
    const bool letraB = Igual(letra, "B");
    const bool comoB = !letraB && (Igual(letra, "C") || preciosFinales_);
    if (comoB)
        letra = QStringLiteral("B");
    const int fila = static_cast<int>(Linea);

    // The line's figures and the voucher's conditions; a figure only some
    // cases use is read where one of them applies.
    PeticionLineaArticulo p = peticionVacia;
    // LineaConIvaIncluido also accepts a letter with blanks around it, which the comparisons above
    // receive untrimmed.
    p.letraB = letraB || comoB || LineaConIvaIncluido(letra);
    p.exentoArticulos = EsExentoDeIvaArticulos;
    p.totalFinal = TotalFinal;
    p.formatea = !startup::ctx().gMaderera;
    p.preciosFinales = preciosFinales_;
    p.tasaLinea = NumeroCelda(g, Linea, ColArt::AuxTasaIVA);
    // A line without its own rate takes the default; tasaLinea keeps the cell's figure, so the
    // calculation can still tell the two apart.
    p.tasa = p.tasaLinea == 0 ? gAlicIVA : p.tasaLinea;
    p.base = ImporteCelda(g, Linea, ColArt::AuxPrecioSinIVA);
    p.porcDto = NumeroCelda(g, Linea, ColArt::PorcDto);
    p.cantidad = NumeroCelda(g, Linea, ColArt::Cantidad);
    p.exento = NumeroSiHay(*g, fila, ColArt::AuxEsExento) != 0;
    // Only the exact text "-1" marks a list price that includes VAT; "1" or an empty cell does
    // not.
    p.listaConIva = g->VistaTexto(fila, ColArt::AuxListaConIVA) == QLatin1String("-1");
    if (p.listaConIva)
        p.precioConIva = ImporteCelda(g, Linea, ColArt::AuxPrecioConIVA);
    else if (!p.letraB || p.exentoArticulos)
        p.tasaLineaImporte = ImporteCelda(g, Linea, ColArt::AuxTasaIVA);
    p.impuestos = ImporteCelda(g, Linea, ColArt::Impuestos);
    p.itc = ImporteSiHay(*g, fila, ColArt::ITC);
    const bool masDeUnaEquiv = NumeroSiHay(*g, fila, ColArt::CantEquiv) > 1;
    p.decimales = DecimalesDeFormato(Redondear ? ModGlobal::DecimalesConfigurados : ModGlobal::SinFormato);
    // An equivalent quantity above 1 calls for three decimals, but rounding takes precedence for
    // the unit price. With 12 and Redondear, the price uses the configured decimals and the final
    // figure three; with 12 and no rounding, both use three.
    p.decimalesPrecio = masDeUnaEquiv && !Redondear ? 3 : p.decimales;
    p.decimalesFinal = masDeUnaEquiv ? 3 : p.decimales;

    // The calculation, step by step; the cells show what the steps that ran
    // left, also when the operator leaves at a failed step.
    CalculoLineaArticulo calculo(p);
    const ResultadoLineaArticulo& r = calculo.Resultado();
    Pasos pasos(QStringLiteral("TotalizarLineaArticulos"), Pasos::Dialogo::Biblioteca);
    bool sigue = pasos.Corre([&] { calculo.Descuento(); }) && pasos.Corre([&] { calculo.Precio(); });
    // The line's unit price and total as they stand count where no step
    // gave them (the total alone, a step passed over).
    if (sigue && r.importe.forma == CeldaLinea::Forma::Igual)
        p.importe = ImporteCelda(g, Linea, ColArt::Importe);
    // The fallback for p.importe must be in place before these steps, just as the one for p.total
    // must be before TotalMostrado.
    sigue = sigue && pasos.Corre([&] { calculo.FormateaPrecios(); }) && pasos.Corre([&] { calculo.Total(); });
    if (sigue && r.total.forma == CeldaLinea::Forma::Igual)
        p.total = ImporteCelda(g, Linea, ColArt::Total);
    if (sigue && pasos.Corre([&] { calculo.TotalMostrado(); }))
        pasos.Corre([&] { calculo.PrecioFinal(); });

    // Turns each result into the matching kind of cell write. Forma::Igual writes nothing, so a
    // figure that no step produced keeps its earlier content.
    const auto escribe = [&](int columna, const CeldaLinea& c) {
        switch (c.forma) {
        case CeldaLinea::Forma::Igual:
            break;
        case CeldaLinea::Forma::Importe:
            PonImporte(*g, fila, columna, c.importe);
            break;
        case CeldaLinea::Forma::Decimales:
            PonImporteDecimales(*g, fila, columna, c.importe, c.decimales);
            break;
        case CeldaLinea::Forma::Numero:
            PonNumero(*g, fila, columna, c.numero);
            break;
        case CeldaLinea::Forma::PrecioConIva:
            CopiaCelda(*g, fila, ColArt::AuxPrecioConIVA, columna);
            break;
        }
    };
    // The unit price first: it may copy the price with VAT as it stood.
    escribe(ColArt::Importe, r.importe);
    escribe(ColArt::AuxPrecioSinIVA, r.precioSinIva);
    escribe(ColArt::AuxImporteDescuentoArticulo, r.descuento);
    escribe(ColArt::Total, r.total);
    escribe(ColArt::AuxPrecioConIVA, r.precioConIva);
    escribe(ColArt::TotalMostrado, r.totalMostrado);
}

// Prices a service line and multiplies it by its time. With TotalFinal the task lookup and the
// pricing are skipped, and only the total is recalculated from the price already in the row.
void clsTotales::TotalizaLineaTareas(Grilla* g, long Linea, const QString& letra, const QString& IDTAREA,
                                     bool TotalFinal, bool EsExentoDeIvaServicios)
{
    if (!g)
        return;
    Pasos pasos(QStringLiteral("TotalizarLineaArticulos"), Pasos::Dialogo::Biblioteca);
    double tasa = NumeroCelda(g, Linea, ColSrv::AuxTasaIVA);
    if (tasa == 0)
        tasa = gAlicIVA;
    if (!TotalFinal) {
        const Importe monto = ImporteCelda(g, Linea, ColSrv::ImporteSinIVA);
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = ")
                              + db.SQLValue(FuncionesGenerales::FormateaClave(IDTAREA.trimmed(), 4), QStringLiteral("'")),
                          rs);
        // Declared outside the step so that its value survives the lambda. While nothing has been
        // read into it, it stays null, which means no VAT is added below.
        QVariant exentoCampo;
        if (!pasos.Corre([&] {
                // A missing task is raised as an error inside the step so that Pasos deals with
                // it; if the step ends in false, the method returns before any cell has been
                // written.
                if (rs.State() != adodb::adStateOpen || rs.EOF())
                    throw std::runtime_error("La tarea no existe: " + IDTAREA.trimmed().toStdString());
                exentoCampo = rs.Value(QStringLiteral("Exento"));
            }))
            return;
        Escribe(g, Linea, ColSrv::ImporteSinIVA, TextoImporte(monto));
        const bool exentoVerdadero = !exentoCampo.isNull() && ModGlobal::TextoAVerdad(exentoCampo.toString());
        const bool exentoFalso = !exentoCampo.isNull() && !exentoVerdadero;  // Null counts as exempt
        // A null Exento writes "0" here although the price below gets no VAT, so this cell alone
        // does not tell whether VAT was added.
        Escribe(g, Linea, ColSrv::AuxEsExento, exentoVerdadero ? QStringLiteral("1") : QStringLiteral("0"));
        if (!pasos.Corre([&] {
                // VAT goes into the price only when the letter is B, the task is explicitly not
                // exempt and the services are not exempt for this voucher.
                const bool conIva = letra.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 && exentoFalso
                    && !EsExentoDeIvaServicios;
                Escribe(g, Linea, ColSrv::Importe,
                        Formato(conIva ? ImporteConIva(monto, tasa) : monto, ModGlobal::DecimalesConfigurados));
            }))
            return;
    }
    pasos.Corre([&] {
        // The quantity is a time and the price is per hour. A time of 90 minutes at 100 gives 9000
        // / 60 = 150; dividing last avoids rounding a price per minute. The price is read back
        // from its cell, so the total follows the formatted figure shown there.
        const double minutos = ModGlobal::HoraAMinutos(Celda(g, Linea, ColSrv::Cantidad).trimmed(), QString(), QString(), true);
        const Importe producto = ImporteCelda(g, Linea, ColSrv::Importe) * Importe::DeDouble(minutos);
        Escribe(g, Linea, ColSrv::Total,
                Formato(Importe::DeDouble(producto.ADouble() / 60.0), ModGlobal::DecimalesConfigurados));
    });
}

// Works only on lines still being entered; with TotalFinal the row stays as it is. VAT is added at
// the default rate whatever the letter, since these lines have no rate of their own: 200 at 21
// gives 242, or 200 when exempt.
void clsTotales::TotalizaLineaOtrosConceptos(Grilla* g, long Linea, const QString& /*letra*/, bool TotalFinal,
                                             bool /*Compras*/, bool ExentoIva)
{
    if (!g || TotalFinal)
        return;
    Pasos pasos(QStringLiteral("TotalizarLineaArticulos"), Pasos::Dialogo::Biblioteca);
    pasos.Corre([&] {
        const Importe monto = ImporteCelda(g, Linea, ColOC::ImporteSinIva);
        // The cell receives the formatted amount, but the price below is calculated from monto as
        // it was read, before that formatting.
        Escribe(g, Linea, ColOC::ImporteSinIva, Formato(monto, ModGlobal::DecimalesConfigurados));
        const bool exento = ExentoIva || Celda(g, Linea, ColOC::Exento).trimmed() == QLatin1String("-1");
        Escribe(g, Linea, ColOC::Importe,
                Formato(exento ? monto : ImporteConIva(monto, gAlicIVA), ModGlobal::DecimalesConfigurados));
    });
}

}  // namespace vouchers
