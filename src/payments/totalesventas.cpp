/*
 * Keeps the state of a voucher's totals window without drawing it: amounts come in through the p
 * fields, are worked out into named text boxes, and go back to the p fields on acceptance. Loading
 * runs once, on first use, and copies the incoming amounts into Base fields so that repeated
 * calculations start from undiscounted figures. CalcularTotales applies discounts and advance,
 * recomputes the VAT lines whose flags are raised, writes the boxes and adds up the total from
 * their texts. Writes made through Escribe are remembered, which lets acceptance tell a typed
 * figure from a calculated one. Accepting validates the boxes and the payment rows before reading
 * anything back, and may move to the payment tab before hiding the window.
 */
#include <cstdio>
#undef EOF

#include "payments/totalesventas.h"

#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "lookup/percepciones.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

// One row of the box table below. The position of a row is the box's index, and Resalta switches
// on those numbers, so rows cannot be reordered or inserted in the middle without changing it too.
struct DefCaja {
    // The key IndiceCampo searches for; the search ignores case and outer blanks.
    const char* campo;
    // The starting lock; loading and PasoTotalManual change it later for some boxes.
    bool bloqueada;
    quint32 fondo;
};

// The boxes of the totals tab by index.
constexpr DefCaja kDefCajas[TotalesVentas::kCajas] = {
    {"Parcial", true, kBlanco},           {"PorcentDescuento", false, kBlanco}, {"ImpDescuento", false, kBlanco},
    {"AlicIva", false, kBlanco},          {"ImporteIVA", true, kBlanco},       {"AlicIVARec", false, kBlanco},
    {"ImpIVARec", true, kBlanco},         {"PercepIVA", true, kBlanco},        {"PercepIb", true, kBlanco},
    {"ImpuestoInt", true, kBlanco},       {"NetoGravado", true, kBlanco},      {"NetoNoGravado", true, kBlanco},
    {"TOTAL", true, kAmarilloClaro},      {"SubTOTAL", true, kBlanco},         {"SubServicios", true, kAmarilloClaro},
    {"SubArticulos", true, kAmarilloClaro}, {"SubOtrosConceptos", true, kAmarilloClaro},
    {"ImpMDescuento1", true, kBlanco},    {"ImpMDescuento2", true, kBlanco},   {"ImpMDescuento3", true, kBlanco},
    {"ImpMDescuento4", true, kBlanco},    {"ImpMDescuento5", true, kBlanco},   {"PorcMDescuento1", false, kBlanco},
    {"PorcMDescuento2", false, kBlanco},  {"PorcMDescuento3", false, kBlanco}, {"PorcMDescuento4", false, kBlanco},
    {"PorcMDescuento5", false, kBlanco},  {"AlicIVA2", false, kBlanco},        {"ImpIVA2", true, kBlanco},
    {"PorcentDescuento1", false, kBlanco}, {"PorcentDescuento2", false, kBlanco},
    {"PorcentDescuento3", false, kBlanco}, {"ImpDescuento1", true, kBlanco},   {"ImpDescuento2", true, kBlanco},
    {"ImpDescuento3", true, kBlanco},     {"AlicIVA3", false, kBlanco},        {"ImpIVA3", true, kBlanco},
    {"ITC", true, kBlanco},
};

// The fields whose last text the validation remembers.
const char* const kConUltimoValor[] = {"PorcentDescuento", "PorcentDescuento1", "PorcentDescuento2",
                                       "PorcentDescuento3", "AlicIva", "AlicIVARec", "AlicIVA2", "AlicIVA3",
                                       "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3", "ImpuestoInt",
                                       "PercepIVA", "PercepIb"};

// Any text other than SI, the empty one included, reads as no.
bool EsSI(const QString& v) { return v.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// Each word with a capital first letter and the rest in lower case.
QString NombrePropio(const QString& texto)
{
    // Lower case comes first, so a setting stored all in capitals loses them before the initials
    // are raised.
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        // inicio is true at the start and after any character that is neither letter nor digit. A
        // digit counts as part of the word: "2DA LINEA" becomes "2da Linea".
        if (c.isLetter() && inicio)
            c = c.toUpper();
        inicio = !c.isLetterOrNumber();
    }
    return r;
}

}  // namespace

// Leaves a window with its boxes and captions in their starting state but no amounts; those appear
// when Carga runs, after the caller has filled the p fields.
TotalesVentas::TotalesVentas()
{
    for (int i = 0; i < kCajas; ++i) {
        TxtFields[i].campo = QString::fromLatin1(kDefCajas[i].campo);
        TxtFields[i].bloqueada = kDefCajas[i].bloqueada;
        // fondo changes with the focus, while fondoNormal keeps the table's colour.
        TxtFields[i].fondo = TxtFields[i].fondoNormal = kDefCajas[i].fondo;
    }
    // Captions are keyed by control name, with the index as part of the key. Code elsewhere asks
    // for them by these exact texts.
    const char* const captions[][2] = {
        {"lblTotales(0)", "Parcial"},
        {"lblTotales(1)", "Descuento %"},
        {"lblTotales(2)", "Alicuota IVA Adicional %"},
        {"lblTotales(3)", "Alicuota IVA %"},
        {"lblTotales(4)", "Alicuota IVA Recargo (R.No Insc.)  % "},
        {"lblTotales(5)", "Percepción IVA ........................"},
        {"lblTotales(6)", "Percepción Ingresos Brutos ........"},
        {"lblTotales(7)", "Impuestos Internos ......................"},
        {"lblTotales(8)", "Total Neto Gravado"},
        {"lblTotales(9)", "Neto No Gravado"},
        {"lblTotales(10)", "TOTAL"},
        {"lblTotales(11)", "% Dto 1"},
        {"lblTotales(12)", "% Dto 2"},
        {"lblTotales(13)", "% Dto 3"},
        {"lblTotales(14)", "% Dto 4"},
        {"lblTotales(15)", "% Dto 5"},
        {"lblTotales(16)", "Subtotal"},
        {"lblTotales(17)", "Subtotal"},
        {"lblTotales(18)", "Subtotal"},
        {"lblTotales(19)", "Subtotal"},
        {"lblTotales(20)", "Subtotal"},
        {"lblTotales(21)", "Alicuota IVA Adicional %"},
        {"lbldescServicios", "Servicios"},
        {"lbldescArticulos", "Artículos"},
        {"LblOtrosConceptos", "Otros Conceptos"},
        {"lblPorcDto(0)", "% Dto"},
        {"lblPorcDto(1)", "% Dto"},
        {"lblPorcDto(2)", "% Dto"},
        {"lblTotalDescontado", ""},
        {"Label2", "Medios de Pago"},
        {"lblDescuentoNeto", "Neto, sin IVA"},
    };
    // The keys are plain ASCII, but the captions hold accented letters and must be read as UTF-8.
    for (const auto& c : captions)
        rotulos_.insert(QString::fromLatin1(c[0]), Etiqueta{QString::fromUtf8(c[1])});
    // Shown only while the discount's box holds the net part of a discount
    // on a voucher that carries VAT.
    rotulos_["lblDescuentoNeto"].visible = false;
}

TotalesVentas::~TotalesVentas() = default;

// --- model ----------------------------------------------------------------------

int TotalesVentas::IndiceCampo(const QString& campo) const
{
    // A linear search over the fixed table; an unknown name gives -1, which callers have to test
    // before using it as an index.
    const QString buscado = campo.trimmed();
    for (int i = 0; i < kCajas; ++i)
        if (TxtFields[i].campo.compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The name must exist. An unknown one stops a debug build at the assertion; where assertions are
// disabled it yields box 0, so a misspelt name would read or overwrite Parcial.
Caja& TotalesVentas::Campo(const QString& campo)
{
    const int i = IndiceCampo(campo);
    Q_ASSERT(i >= 0);
    return TxtFields[i < 0 ? 0 : i];
}

// Falls back to box 0 for an unknown name as the writable overload does, but without the
// assertion.
const Caja& TotalesVentas::Campo(const QString& campo) const
{
    const int i = IndiceCampo(campo);
    return TxtFields[i < 0 ? 0 : i];
}

// Asking for a name that is not in the map adds a default label under it, so a misspelling creates
// an entry instead of failing.
Etiqueta& TotalesVentas::Rotulo(const QString& nombre) { return rotulos_[nombre]; }

// Returns a reference so that callers can assign through it. The key is trimmed and upper-cased,
// and a field not recorded yet starts as an empty text.
QString& TotalesVentas::UltimoValor(const QString& campo) { return ultimoValor_[campo.trimmed().toUpper()]; }

// The format of the boxes. As the total is added up from box texts, the decimals kept here also
// decide the figures that enter the sum.
QString TotalesVentas::TextoMoneda(Importe importe)
{
    return ModGlobal::FmtMoneda(vouchers::TextoImporte(importe), ModGlobal::DecimalesConfigurados, false);
}

// The plain number text, without the configured money format.
QString TotalesVentas::TextoPlano(Importe importe) { return vouchers::TextoImporte(importe); }

Importe TotalesVentas::ImporteDe(const QString& texto) { return FuncionesGenerales::TextoAImporte(texto); }

Importe TotalesVentas::ImporteCampo(const QString& campo) const { return ImporteDe(Campo(campo).texto); }

// Sets the box and records the same text as the window's own. Writing to Campo(...).texto directly
// skips that record, and Tecleado then sees a different amount as typed.
void TotalesVentas::Escribe(const QString& campo, const QString& texto)
{
    Campo(campo).texto = texto;
    escrito_[campo.toUpper()] = texto;
}

// Brings a percentage to the decimals its box can show, so that the figure used in the calculation
// is the one the operator sees.
double TotalesVentas::PorcentajeTecleado(const QString& texto)
{
    // The boxes show the configured count of decimals, else the currency's.
    int decimales = static_cast<int>(ModGlobal::NumeroInicial(startup::ctx().gCantidadDecimales));
    // A setting of zero, or one with no leading number, means the regional count of currency
    // digits.
    if (decimales == 0)
        decimales = platform::lib::Regional::DigitosMoneda();
    // The lower limit of zero keeps a negative count of decimals from reaching the cut.
    return vouchers::CorteFiscal(FuncionesGenerales::TextoAImporte(texto.trimmed()), std::max(decimales, 0)).ADouble();
}

// Compares amounts, not characters: a box written as "10.00" and now holding "10" does not count
// as typed where both read as ten. A box the window has not written yet does count.
bool TotalesVentas::Tecleado(const QString& campo, const QString& texto)
{
    const auto escrito = escrito_.constFind(campo.trimmed().toUpper());
    return escrito == escrito_.constEnd() || ImporteDe(texto) != ImporteDe(*escrito);
}

// --- loading ----------------------------------------------------------------------

void TotalesVentas::Carga()
{
    // The second flag stops re-entry: steps below call CalcularTotales, which itself begins with
    // Carga. Without it the load would start again inside itself.
    if (cargada_ || enCarga_)
        return;
    enCarga_ = true;
    // The steps depend on their order: rates and bases come first, then the calculation, and after
    // it whatever reads the calculated boxes.
    vouchers::Pasos p(QStringLiteral("Form_Load"), vouchers::Pasos::Dialogo::BaseDeDatos);
    p.Corre([&] { IntentosAceptar = 0; });
    p.Corre([&] {
        // A rate handed in by the caller wins; the configured one fills in only when that rate is
        // empty or zero.
        if (ImporteDe(pAlicIVA).EsCero())
            pAlicIVA = ModGlobal::Cfg(QStringLiteral("PIVA"));
    });
    // Unlike the main rate, this one is taken from the settings whatever the caller passed in.
    p.Corre([&] { pAlicIVARec = ModGlobal::Cfg(QStringLiteral("PIVARec")); });
    p.Corre([&] {
        // Has to follow the reading of both rates, or the settings would overwrite the zeros.
        // Supplier vouchers keep their rates.
        if (startup::VentasSinIva() && !pEsProveedores) {
            pAlicIVA = QStringLiteral("0");
            pAlicIVARec = QStringLiteral("0");
        }
    });
    p.Corre([&] { MedioPagoContado = ModGlobal::Cfg(QStringLiteral("MedioDePagoContado")); });
    p.Corre([&] { UsaDescuentoPorSolapa = EsSI(ModGlobal::Cfg(QStringLiteral("UsaDescuentoDiferencialPorSolapa"))); });
    p.Corre([&] {
        Aceptando = false;
        YaPaso = false;
    });
    p.Corre([&] {
        // The surcharge rate survives for conditions 2 and 6 alone. With any other, recomputing
        // that line gives zero.
        const QString cond = pCondicionIVA.trimmed();
        if (cond != QLatin1String("2") && cond != QLatin1String("6"))
            pAlicIVARec = QStringLiteral("0");
    });
    p.Corre([&] {
        CmdCargaPercepcionesVisible = false;
        // On supplier vouchers the operator edits the nets, so the incoming ones are saved as
        // bases: the cascade of discounts restarts from them at each calculation instead of
        // discounting an already discounted net.
        if (pEsProveedores) {
            CmdCargaPercepcionesVisible = true;
            BaseParcial = pParcial;
            BaseNetoGravado = pNetoGravado;
            BaseNetoGravado1 = pNetoGravado1;
            BaseNetoGravado2 = pNetoGravado2;
            BaseNetoGravado3 = pNetoGravado3;
            BaseNetoNoGravado = pNetoNoGravado;
            ChkNoPasarACostoVisible = true;
            ChkNoPasarACosto = false;
        } else {
            // A rate whose lines are all returned items carries a negative
            // VAT: its line is shown, so that the net, the VAT and the total
            // shown add up.
            const bool ver2 = !pImporteIVA2.EsCero();
            Campo("AlicIVA2").visible = Campo("ImpIVA2").visible = Rotulo("lblTotales(21)").visible = ver2;
            const bool ver3 = !pImporteIVA3.EsCero();
            Campo("AlicIVA3").visible = Campo("ImpIVA3").visible = Rotulo("lblTotales(2)").visible = ver3;
        }
    });
    p.Corre([&] {
        // These bases serve both kinds of voucher. Group discounts are worked out on them, so
        // changing a discount from 10 to 5 replaces the first instead of adding to it.
        BaseParcial = pParcial;
        BaseServicios = pServiciosSinIVA;
        BaseArticulos = pRepuestosSinIVA;
        BaseOtrosConceptos = pOtrosSinIVA;
        BaseImporteIVA = pImporteIVA;
        BaseImporteIVARec = pImporteIVARec;
        BaseImporteIVA2 = pImporteIVA2;
        BaseImporteIVA3 = pImporteIVA3;
        // Asks the first calculation to work out the first and second VAT lines; the other two
        // flags are not touched here.
        RecalcularIVA = RecalcularIVA2 = true;
    });
    p.Corre([&] {
        // The discounts the window opens with count as typed: each is the
        // figure its box shows; none is an amount yet.
        for (double* porcentaje : {&pDescuento, &pDescuento1, &pDescuento2, &pDescuento3})
            *porcentaje = PorcentajeTecleado(vouchers::TextoNumero(*porcentaje));
    });
    // From here on the operations below may run: the window counts as loaded.
    cargada_ = true;
    // Both arguments are true: VAT may be recomputed, and discounts and advance are taken off the
    // delivered nets.
    p.Corre([&] { CalcularTotales(true, true); });
    p.Corre([&] {
        // The group captions follow the configured tab names, put into capitalised words.
        Rotulo("lbldescServicios").texto = NombrePropio(ModGlobal::Cfg(QStringLiteral("SolapaServicios")).trimmed());
        Rotulo("lbldescArticulos").texto = NombrePropio(ModGlobal::Cfg(QStringLiteral("SolapaArticulos")).trimmed());
        Rotulo("LblOtrosConceptos").texto = NombrePropio(ModGlobal::Cfg(QStringLiteral("SolapaOConceptos")).trimmed());
    });
    p.Corre([&] { SolapaVisible[SolapaPagos] = !pNoHabilitarMediosDePago; });
    // With the payment tab hidden the window opens on the totals. SeleccionaSolapa does not check
    // visibility itself, so the choice is made here.
    p.Corre([&] { SeleccionaSolapa(SolapaVisible[SolapaPagos] ? SolapaPagos : SolapaTotales); });
    p.Corre([&] { InicializaGrids(); });
    p.Corre([&] {
        // Runs the tab's handler again now that the grids exist, so the caption and the requested
        // focus match the selected tab.
        SSTab1_Click();
        pCargoMediosDePago = false;
    });
    p.Corre([&] {
        // Lines with rates of their own hide the rate boxes: the two lines
        // then show VAT amounts only, and their captions say so.
        Campo("AlicIva").visible = Campo("AlicIVARec").visible = !pTieneTasaIVADiferencial;
        // Only the caption changes; the amount box beside it stays visible in both cases.
        Rotulo("lblTotales(3)").texto =
            pTieneTasaIVADiferencial ? QStringLiteral("Importe IVA") : QStringLiteral("Alicuota IVA %");
        Rotulo("lblTotales(4)").texto = pTieneTasaIVADiferencial
                                            ? QStringLiteral("Importe IVA Recargo (R.No Insc.)")
                                            : QStringLiteral("Alicuota IVA Recargo (R.No Insc.)  % ");
    });
    p.Corre([&] {
        // Replaces the locks of the table for these boxes: open on a supplier voucher, where the
        // figures are copied from a received document, and locked on a sale, where they are
        // calculated.
        for (const char* f : {"ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpuestoInt", "NetoGravado", "NetoNoGravado",
                              "PercepIVA", "PercepIb", "SubServicios", "SubArticulos", "SubOtrosConceptos"})
            Campo(QString::fromLatin1(f)).bloqueada = !pEsProveedores;
    });
    p.Corre([&] {
        const bool ver = !pEsProveedores && UsaDescuentoPorSolapa;
        // Boxes count from 1 and their captions from 0, hence i - 1: PorcentDescuento1 goes with
        // lblPorcDto(0).
        for (int i = 1; i <= 3; ++i) {
            Campo(QStringLiteral("PorcentDescuento%1").arg(i)).visible = ver;
            Campo(QStringLiteral("ImpDescuento%1").arg(i)).visible = ver;
            Rotulo(QStringLiteral("lblPorcDto(%1)").arg(i - 1)).visible = ver;
        }
    });
    p.Corre([&] {
        // Has to come after CalcularTotales: the texts recorded here are the starting point
        // against which later edits are compared.
        for (const char* f : kConUltimoValor)
            UltimoValor(QString::fromLatin1(f)) = Campo(QString::fromLatin1(f)).texto;
    });
    p.Corre([&] { Campo("Parcial").habilitada = pEsProveedores; });
    p.Corre([&] {
        // A cash invoice gets its default payments even when the payment tab is hidden.
        if (SolapaVisible[SolapaPagos] || pEsFacturaContado)
            MediosPagoDefault();
    });
    p.Corre([&] {
        if (SolapaVisible[SolapaPagos] || pEsFacturaContado)
            AbreEditorPagos();
    });
    p.Corre([&] {
        Etiqueta& t = Rotulo("Label2");
        // A rate of 1 or less means no conversion to announce, so the plain caption on cyan is
        // kept; above 1 the rate is shown on red.
        if (pCotizacion > Importe(1)) {
            t.texto = QStringLiteral("Medios de Pago - Cotizacion Moneda: ") + TextoPlano(pCotizacion);
            Label2Fondo = kRojo;
        } else {
            t.texto = QStringLiteral("Medios de Pago");
            Label2Fondo = kCian;
        }
    });
    // Cleared last, so that calls to Carga made by the steps return at once during the whole load.
    enCarga_ = false;
}

// Loads on first activation and then asks for a starting box through FocoPedido. When both
// conditions hold, the second assignment wins.
void TotalesVentas::Form_Activate()
{
    Carga();
    if (pTotalManual)
        FocoPedido = QStringLiteral("SubArticulos");
    // A supplier voucher with no incoming partial has to be typed in, so it starts at the taxed
    // net.
    if (pEsProveedores && !SolapaVisible[SolapaPagos] && BaseParcial.EsCero())
        FocoPedido = QStringLiteral("NetoGravado");
}

// Returns true for Shift+Enter alone. The function keys and Escape do their work and still return
// false.
bool TotalesVentas::Form_KeyDown(int keyCode, int shift)
{
    Carga();
    switch (keyCode) {
    case 116:  // F5
        cmdConsultar();
        return false;
    case platform::ui::vbKeyEscape:
        cmdCancelar_Click();
        return false;
    case 113:  // F2
        CmdAceptar_Click();
        return false;
    case platform::ui::vbKeyReturn:
        if (shift == 1) {
            // With two tabs, numbered 0 and 1, the remainder switches between them: from 1, (1 +
            // 1) % 2 gives 0.
            int siguiente = (SolapaActual + 1) % 2;
            // A hidden tab cannot be selected: the window stays where it is.
            if (SolapaVisible[siguiente])
                SeleccionaSolapa(siguiente);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Ignores an index outside the two tabs. Visibility is left to the caller.
void TotalesVentas::SeleccionaSolapa(int solapa)
{
    if (solapa < 0 || solapa > 1)
        return;
    // Must be set before the handler runs, as the handler reads it to choose caption and focus.
    SolapaActual = solapa;
    SSTab1_Click();
}

// Brings the window in line with SolapaActual, which it does not change; it can therefore be
// called again without side effects on the selection.
void TotalesVentas::SSTab1_Click()
{
    FrmDtoMultipleVisible = false;
    UsaMultiplesDescuentos = EsSI(ModGlobal::Cfg(QStringLiteral("UsaMultiplesDescuentosCompras")));
    if (SolapaActual == SolapaPagos) {
        Caption = QStringLiteral("Totales - Carga de Medios de Pago");
        // The payments are collected in local money: a total of 100 at a rate of 1.5 asks for 150.
        // At 1 or less the amount is left untouched.
        if (pCotizacion > Importe(1))
            pTotalCobrarComanda = pTotal * pCotizacion;
        FocoPedido = QStringLiteral("MSFlexGrid2");
    } else {
        Caption = QStringLiteral("Totales");
        // The frame of cascade discounts needs both the setting and a supplier voucher, and is
        // hidden again on the payment tab by the reset above.
        FrmDtoMultipleVisible = UsaMultiplesDescuentos && pEsProveedores;
        FocoPedido = QStringLiteral("PorcentDescuento");
    }
}

void TotalesVentas::CmdCargaPercepciones_Click()
{
    Carga();
    auto& percepciones = lookup::gFrmCargaPercepciones();
    percepciones.Muestra();
    // Leaving the perceptions window without accepting keeps the present amount.
    if (!percepciones.pAcepto)
        return;
    // Written straight into the box, not through Escribe, so it stands as an entered amount; the
    // validation that follows then handles it like one typed by hand.
    Campo("PercepIb").texto = TextoMoneda(percepciones.pTotalPercepciones);
    CampoValida(IndiceCampo("PercepIb"));
}

// --- totals computation -----------------------------------------------------------

Importe TotalesVentas::ImportePorcentajeDto(Importe importe, double PorcDto)
{
    // The arithmetic stays in clsTotales, so the window has no discount rule of its own that could
    // drift from it.
    return vouchers::clsTotales::ImportePorcentajeDto(importe, PorcDto);
}

Importe TotalesVentas::ImporteMenosPorcDto(Importe importe, double PorcDto)
{
    return vouchers::clsTotales::ImporteMenosPorcDto(importe, PorcDto);
}

// The rate is a text holding a percentage: a net of 200 at "21" gives 200 * 21 / 100 = 42. An
// amount of zero on either side gives zero.
Importe TotalesVentas::IvaDe(Importe neto, const QString& tasa)
{
    const Importe producto = neto * ImporteDe(tasa);
    return Importe::DeDouble(producto.ADouble() / 100.0);
}

// CalcularIVA allows the VAT lines to be recomputed and ReCalcularNeto lets discounts and advance
// reduce the taxed net. The steps run in order because each uses what earlier ones left: discounts
// fix the nets, nets fix the VAT, and the boxes fix the total.
void TotalesVentas::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto)
{
    Carga();
    // 1. The advance still to apply.
    Importe anticipo = pImporteFCAnticipo;
    // Read again on each call, since the supplier cascade below depends on it.
    UsaMultiplesDescuentos = EsSI(ModGlobal::Cfg(QStringLiteral("UsaMultiplesDescuentosCompras")));

    // 2. Supplier discounts in cascade.
    if (pEsProveedores && UsaMultiplesDescuentos) {
        RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = true;
        double* porc[5] = {&PorcMDescuento1, &PorcMDescuento2, &PorcMDescuento3, &PorcMDescuento4, &PorcMDescuento5};
        Importe* imp[5] = {&ImpMDescuento1, &ImpMDescuento2, &ImpMDescuento3, &ImpMDescuento4, &ImpMDescuento5};
        for (int i = 0; i < 5; ++i)
            Escribe(QStringLiteral("PorcMDescuento%1").arg(i + 1), vouchers::TextoNumero(*porc[i]));
        // Starting from the bases makes the cascade repeatable: calling it twice with the same
        // percentages gives the same result.
        pParcial = BaseParcial;
        pNetoGravado = BaseNetoGravado;
        pNetoGravado2 = BaseNetoGravado2;
        pNetoGravado3 = BaseNetoGravado3;
        pNetoNoGravado = BaseNetoNoGravado;
        Importe descontado;
        // Each percentage applies to what the previous ones left. With 1000 and discounts of 10
        // and 5, the first takes 100, the second 5 % of 900, which is 45, and descontado ends at
        // 145 with 855 left.
        for (int i = 0; i < 5; ++i) {
            *imp[i] = ImporteDe(TextoMoneda(ImportePorcentajeDto(pParcial, *porc[i])));
            descontado += *imp[i];
            pParcial = BaseParcial - descontado;
            // Despite its name, this box receives the partial that remains after the step: 900 and
            // then 855 in that case. The discount itself is kept in *imp[i].
            Escribe(QStringLiteral("ImpMDescuento%1").arg(i + 1), TextoPlano(pParcial));
            // The nets go through the same chain of percentages, each on the result of the one
            // before.
            pNetoGravado = ImporteMenosPorcDto(pNetoGravado, *porc[i]);
            pNetoNoGravado = ImporteMenosPorcDto(pNetoNoGravado, *porc[i]);
        }
        Rotulo("lblTotalDescontado").texto = TextoPlano(descontado);
        if (PorcMDescuento1 + PorcMDescuento2 + PorcMDescuento3 + PorcMDescuento4 + PorcMDescuento5 > 0)
            RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = RecalcularIVA3 = true;
    }

    // 3. Discounts of the three groups.
    pParcial = BaseParcial;
    // Group discounts are independent, each on its own base. With 600 of services at 10 and 400 of
    // articles at 5, they take 60 and 20, and a partial of 1000 becomes 920.
    pImporteDescuento1 = ImportePorcentajeDto(BaseServicios, pDescuento1);
    pParcial -= pImporteDescuento1;
    pImporteDescuento2 = ImportePorcentajeDto(BaseArticulos, pDescuento2);
    pParcial -= pImporteDescuento2;
    pImporteDescuento3 = ImportePorcentajeDto(BaseOtrosConceptos, pDescuento3);
    pParcial -= pImporteDescuento3;
    // With rates per line there is no single rate to apply, so the VAT handed in for each group is
    // reduced by that group's discount. The general discount is taken from it in step 11.
    if (pTieneTasaIVADiferencial)
        pImporteIVA = ImporteMenosPorcDto(pImporteIvaServicios, pDescuento1)
                      + ImporteMenosPorcDto(pImporteIvaInsumos, pDescuento2)
                      + ImporteMenosPorcDto(pImporteIvaOtrosC, pDescuento3);

    // 4.
    if (pDescuento1 != 0 || pDescuento2 != 0 || pDescuento3 != 0 || pTotalManual)
        RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = RecalcularIVA3 = true;

    // 5.
    Escribe(QStringLiteral("Parcial"), TextoMoneda(pParcial));
    Escribe(QStringLiteral("PorcentDescuento"), TextoMoneda(ImporteDe(vouchers::TextoNumero(pDescuento))));

    // 6. General discount.
    pImporteDescuento = ImportePorcentajeDto(pParcial, pDescuento);
    // Both the general discount and an advance change the net, so VAT amounts worked out before no
    // longer match it.
    if (pDescuento != 0 || pImporteFCAnticipo > Importe())
        RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = RecalcularIVA3 = true;

    // 7.
    Escribe(QStringLiteral("ImpDescuento"), TextoMoneda(pImporteDescuento));
    Escribe(QStringLiteral("PorcentDescuento1"), TextoMoneda(ImporteDe(vouchers::TextoNumero(pDescuento1))));
    Escribe(QStringLiteral("PorcentDescuento2"), TextoMoneda(ImporteDe(vouchers::TextoNumero(pDescuento2))));
    Escribe(QStringLiteral("PorcentDescuento3"), TextoMoneda(ImporteDe(vouchers::TextoNumero(pDescuento3))));
    Escribe(QStringLiteral("ImpDescuento1"), TextoMoneda(pImporteDescuento1));
    Escribe(QStringLiteral("ImpDescuento2"), TextoMoneda(pImporteDescuento2));
    Escribe(QStringLiteral("ImpDescuento3"), TextoMoneda(pImporteDescuento3));
    // The general discount acts on the partial already reduced by the groups: 920 at 10 gives 92,
    // and with an advance of 100 the subtotal is 728.
    Escribe(QStringLiteral("SubTOTAL"), TextoMoneda(pParcial - pImporteDescuento - pImporteFCAnticipo));

    // 8. Taxed net.
    Importe neto = pNetoGravado;
    // Local copies: the reductions below do not reach the p fields, so the next call does not
    // discount them a second time.
    Importe netoTasa[3] = {pNetoGravado1, pNetoGravado2, pNetoGravado3};
    const double porcGrupo[3] = {pDescuento1, pDescuento2, pDescuento3};
    // With a total made by hand, or when the caller asks for no net recalculation, the nets go on
    // as they stand and the advance is not taken from them.
    if (!pTotalManual && ReCalcularNeto) {
        const Importe netoGrupo[3] = {pNetoGravadoServicios, pNetoGravadoInsumos, pNetoGravadoOtrosC};
        // Each group's percentage is applied to the net of that group and the result subtracted
        // from the whole net; a net of zero is left alone.
        for (int g = 0; g < 3; ++g)
            if (porcGrupo[g] != 0 && !neto.EsCero())
                neto -= ImportePorcentajeDto(netoGrupo[g], porcGrupo[g]);
        // The percentages are taken from the delivered net of the rate, not from the running one,
        // so they add up: 1000 with 10 and 5 leaves 850, not 855.
        const Importe entregado[3] = {pNetoGravado1, pNetoGravado2, pNetoGravado3};
        for (int t = 0; t < 3; ++t)
            for (int g = 0; g < 3; ++g)
                if (porcGrupo[g] != 0 && !netoTasa[t].EsCero())
                    netoTasa[t] -= ImportePorcentajeDto(entregado[t], porcGrupo[g]);
        // The general discount comes after the groups, on what they left, in the same order as for
        // the partial.
        neto = ImporteMenosPorcDto(neto, pDescuento);
        for (Importe& n : netoTasa)
            if (!n.EsCero())
                n = ImporteMenosPorcDto(n, pDescuento);
        // The advance uses up the taxed net first and carries the rest to the untaxed one. With an
        // advance of 300 and a taxed net of 200, the net becomes 0 and 100 stays pending for step
        // 10.
        if (!neto.EsCero() && !anticipo.EsCero()) {
            if (neto >= anticipo) {
                neto -= anticipo;
                anticipo = Importe();
            } else {
                anticipo -= neto;
                neto = Importe();
            }
        }
    }
    // 9.
    Escribe(QStringLiteral("NetoGravado"), TextoMoneda(neto));

    // 10. Untaxed net.
    Importe noGravado = pNetoNoGravado;
    // The untaxed net follows the same order as the taxed one: groups, general discount, then
    // whatever advance is left. Here it does not depend on ReCalcularNeto.
    const Importe noGravadoGrupo[3] = {pNetoNOGravadoServicios, pNetoNOGravadoInsumos, pNetoNOGravadoOtrosC};
    for (int g = 0; g < 3; ++g)
        if (porcGrupo[g] != 0 && !noGravado.EsCero())
            noGravado -= ImportePorcentajeDto(noGravadoGrupo[g], porcGrupo[g]);
    noGravado = ImporteMenosPorcDto(noGravado, pDescuento);
    if (!noGravado.EsCero() && !anticipo.EsCero()) {
        // Continuing with 100 pending, an untaxed net of 500 becomes 400. The net stops at zero
        // when the pending advance is larger.
        if (noGravado >= anticipo) {
            noGravado -= anticipo;
            anticipo = Importe();
        } else {
            anticipo -= noGravado;
            noGravado = Importe();
        }
    }
    Escribe(QStringLiteral("NetoNoGravado"), TextoMoneda(noGravado));

    // 11.
    if (pTieneTasaIVADiferencial && !pEsProveedores)
        pImporteIVA = ImporteMenosPorcDto(pImporteIVA, pDescuento);

    // 12. The four VAT lines.
    const bool recalcula = CalcularIVA || (!pTieneTasaIVADiferencial && !pEsProveedores);
    Escribe(QStringLiteral("AlicIva"), TextoMoneda(ImporteDe(pAlicIVA)));
    // Both conditions are needed: the line's own flag and leave to recompute. Sales without rates
    // per line have that leave even when CalcularIVA is false. Otherwise the amount already held,
    // perhaps a typed one, is shown again.
    if (RecalcularIVA && recalcula) {
        // The net of this rate is preferred when it is positive; otherwise the whole net is the
        // base, as on a voucher delivered without a split by rate.
        pImporteIVA = netoTasa[0] > Importe() ? IvaDe(netoTasa[0], pAlicIVA) : IvaDe(neto, pAlicIVA);
        // Recorded as the last value so that the validation compares later edits with the
        // recomputed amount, not with the one before it.
        UltimoValor(QStringLiteral("ImporteIVA")) = TextoPlano(pImporteIVA);
    }
    Escribe(QStringLiteral("ImporteIVA"), TextoMoneda(pImporteIVA));
    Escribe(QStringLiteral("AlicIVARec"), pAlicIVARec);
    if (RecalcularIVARec && recalcula) {
        // The surcharge has no net of its own and is worked out on the whole taxed net.
        pImporteIVARec = IvaDe(neto, pAlicIVARec);
        UltimoValor(QStringLiteral("ImpIVARec")) = TextoPlano(pImporteIVARec);
    }
    Escribe(QStringLiteral("ImpIVARec"), TextoMoneda(pImporteIVARec));
    Escribe(QStringLiteral("AlicIVA2"), pAlicIVA2);
    if (RecalcularIVA2 && recalcula) {
        // Tested against zero, not for being positive, so the negative net of returned items keeps
        // its sign: -100 at 10 gives -10.
        pImporteIVA2 = !netoTasa[1].EsCero() ? IvaDe(netoTasa[1], pAlicIVA2) : IvaDe(neto, pAlicIVA2);
        UltimoValor(QStringLiteral("ImpIVA2")) = TextoPlano(pImporteIVA2);
    }
    Escribe(QStringLiteral("ImpIVA2"), TextoMoneda(pImporteIVA2));
    Escribe(QStringLiteral("AlicIVA3"), pAlicIVA3);
    if (RecalcularIVA3 && recalcula) {
        pImporteIVA3 = !netoTasa[2].EsCero() ? IvaDe(netoTasa[2], pAlicIVA3) : IvaDe(neto, pAlicIVA3);
        UltimoValor(QStringLiteral("ImpIVA3")) = TextoPlano(pImporteIVA3);
    }
    Escribe(QStringLiteral("ImpIVA3"), TextoMoneda(pImporteIVA3));

    // 13.
    Escribe(QStringLiteral("PercepIVA"), TextoMoneda(pPercepcionIVA));
    Escribe(QStringLiteral("PercepIb"), TextoMoneda(pPercepcionIBrutos));
    Escribe(QStringLiteral("ImpuestoInt"), TextoMoneda(pImpuestoInterno));
    Escribe(QStringLiteral("ITC"), TextoMoneda(pimpuestoITC));
    Escribe(QStringLiteral("SubServicios"), TextoMoneda(pServiciosSinIVA));
    Escribe(QStringLiteral("SubArticulos"), TextoMoneda(pRepuestosSinIVA));
    Escribe(QStringLiteral("SubOtrosConceptos"), TextoMoneda(pOtrosSinIVA));

    // 13b. A sale the printer prices: its boxes show the voucher's money as
    // the printer works it out, so that the total below is the one it prints.
    if (DineroAplica()) {
        // Everything written from here replaces what the steps above put in the same boxes. The
        // perceptions are passed in because they belong to the voucher's money; their own boxes
        // keep the values of step 13.
        const vouchers::ResultadoDinero r = pDinero(DescuentoAceptado(), pPercepcionIBrutos, pPercepcionIVA);
        // The partial is what the articles' discount leaves: the base of the
        // voucher's discount.
        pParcial = r.parcial - r.descuentoArticulos;
        // The articles' net is the voucher's net before its discounts: the
        // voucher stores it and the entry books it as the sale.
        pRepuestosSinIVA = r.parcial;
        pImporteDescuento = r.descuento;
        pImporteDescuento2 = r.descuentoArticulos;
        pImporteIVA = r.iva[0];
        pImporteIVA2 = r.iva[1];
        // The third rate's line carries a fourth rate too.
        pImporteIVA3 = r.iva[2] + r.iva[3];
        pImporteIVARec = r.ivaRecargo;
        Escribe(QStringLiteral("Parcial"), TextoMoneda(pParcial));
        Escribe(QStringLiteral("SubArticulos"), TextoMoneda(r.parcial));
        // The discount's box shows the voucher's discount: the net one the
        // voucher stores and books and its print shows, however it was typed
        // (as a percentage, or an amount off the net or off the total). On a
        // voucher that carries VAT its caption says so.
        Escribe(QStringLiteral("ImpDescuento"), TextoMoneda(r.descuento));
        Rotulo("lblDescuentoNeto").visible = !r.Iva().EsCero();
        Escribe(QStringLiteral("ImpDescuento2"), TextoMoneda(r.descuentoArticulos));
        // Starts from the partial before any discount, because DescuentoEnviado is the discount to
        // take from that figure.
        Escribe(QStringLiteral("SubTOTAL"), TextoMoneda(r.parcial - r.DescuentoEnviado()));
        Escribe(QStringLiteral("NetoGravado"), TextoMoneda(r.netoGravado));
        Escribe(QStringLiteral("NetoNoGravado"), TextoMoneda(r.netoNoGravado));
        Escribe(QStringLiteral("ImporteIVA"), TextoMoneda(r.iva[0]));
        Escribe(QStringLiteral("ImpIVA2"), TextoMoneda(r.iva[1]));
        Escribe(QStringLiteral("ImpIVA3"), TextoMoneda(pImporteIVA3));
        if (r.tasa[3] != 0) {
            // The window has three VAT rows: the third holds a fourth rate's
            // VAT too. Its caption names both rates, and its rate box, which
            // holds one rate, gives way, so that no rate is shown for VAT
            // that is not its own.
            Campo("AlicIVA3").visible = false;
            Rotulo("lblTotales(2)").texto = QStringLiteral("Importe IVA %1 % + %2 %")
                                                .arg(TextoMoneda(Importe::DeDouble(r.tasa[2])),
                                                     TextoMoneda(Importe::DeDouble(r.tasa[3])));
        }
        Escribe(QStringLiteral("ImpIVARec"), TextoMoneda(r.ivaRecargo));
        // The boxes were overwritten after step 12 recorded its values, so the last values are
        // taken again from the texts now shown.
        for (const char* f : {"ImporteIVA", "ImpIVA2", "ImpIVA3", "ImpIVARec"})
            UltimoValor(QString::fromLatin1(f)) = Campo(QString::fromLatin1(f)).texto;
        // The internal taxes the printer adds to the lines, and the fuel tax
        // a voucher printed through the reports carries.
        pImpuestoInterno = r.internos;
        pimpuestoITC = r.itc;
        Escribe(QStringLiteral("ImpuestoInt"), TextoMoneda(r.internos));
        Escribe(QStringLiteral("ITC"), TextoMoneda(r.itc));
    }

    // 14. The total is the sum of the amounts shown; a charge of a stored
    // voucher asks for its stored total.
    pTotal = Importe();
    // Reading the boxes back makes the visible lines add up exactly. A net of 1000 with VAT of 210
    // and a perception of 30 gives 1240, with no hidden decimals.
    for (const char* f : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                          "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
        pTotal += ImporteCampo(QString::fromLatin1(f));
    if (!pTotalFijo.EsCero())
        pTotal = pTotalFijo;

    // 15.
    Escribe(QStringLiteral("TOTAL"), TextoMoneda(pTotal));
    // The payment side starts from this amount to be covered; Aceptar may add a surcharge to it.
    TxtTot_Debitos = TextoMoneda(pTotal);
    // The flags last for one calculation. Clearing them lets a VAT amount entered afterwards stand
    // until a discount, an advance or a manual total raises them again.
    RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = RecalcularIVA3 = false;

    // 16. The advance caption.
    if (pImporteFCAnticipo > Importe()) {
        Etiqueta& e = Rotulo("lblTotales(2)");
        e.color = kAmarillo;
        e.tamano = 9;
        e.cursiva = false;
        e.texto = QStringLiteral("(Incluye Anticipo: ") + TextoMoneda(pImporteFCAnticipo) + QStringLiteral(")  SUBTOTAL: ");
    }
}

// --- focus, highlight and navigation of the totals tab -------------------------------

void TotalesVentas::txtfields_GotFocus(int indice)
{
    if (indice < 0 || indice >= kCajas)
        return;
    // Remembered because CmdAceptar_Click looks at it to know whether the discount amount was
    // still being edited.
    CampoActual = indice;
    const auto& c = startup::ctx();
    TxtFields[indice].fondo = c.gColorFondo;
    TxtFields[indice].letra = c.gColorLetra;
    // More than a visual change: for some boxes it also stores nets or recalculates a manual
    // total.
    Resalta(indice, true);
}

void TotalesVentas::txtfields_LostFocus(int indice)
{
    if (indice < 0 || indice >= kCajas)
        return;
    Caja& caja = TxtFields[indice];
    const QString f = caja.campo.toUpper();
    // The colour is chosen again by name: the three group subtotals and the total return to light
    // yellow, the others to white.
    caja.fondo = (f == "SUBSERVICIOS" || f == "SUBARTICULOS" || f == "SUBOTROSCONCEPTOS" || f == "TOTAL")
                     ? kAmarilloClaro
                     : kBlanco;
    caja.letra = kNegro;
    Resalta(indice, false);
}

void TotalesVentas::txtfields_Validate(int indice) { CampoValida(indice); }

void TotalesVentas::TxtFields_KeyDown(int indice, int keyCode)
{
    if (!platform::ui::FuncionesFormulario::EsTeclaAceptar(keyCode) || indice < 0 || indice >= kCajas)
        return;
    // Validation goes first, since the focus moves on only if it left no error; on an error
    // FocoPedido is not changed.
    CampoValida(indice);
    const QString campo = TxtFields[indice].campo;
    if (!ErrorEnCampo) {
        // The exact name sends the focus to one control, while "@siguiente" asks for the next one
        // in order.
        if (campo.compare(QLatin1String("PercepIb"), Qt::CaseInsensitive) == 0 && !TxtFields[indice].bloqueada)
            FocoPedido = QStringLiteral("TOTAL");
        else if (campo.compare(QLatin1String("TOTAL"), Qt::CaseInsensitive) == 0)
            FocoPedido = QStringLiteral("CmdAceptar");
        else
            FocoPedido = QStringLiteral("@siguiente");
    }
    // The total can be typed only once PasoTotalManual has unlocked it, so this does not run for a
    // locked total.
    if (campo.compare(QLatin1String("TOTAL"), Qt::CaseInsensitive) == 0 && !TxtFields[indice].bloqueada) {
        // A total typed by hand: the taxed net is what the total leaves.
        Importe neto = ImporteCampo(QStringLiteral("TOTAL"));
        // Working backwards, a typed total of 1240 with VAT of 210 and a perception of 30 leaves a
        // net of 1000.
        for (const char* f : {"PercepIb", "PercepIVA", "ImpuestoInt", "ImpIVA3", "ImpIVA2", "ImpIVARec", "ImporteIVA",
                              "NetoNoGravado"})
            neto -= ImporteCampo(QString::fromLatin1(f));
        // A total smaller than its taxes gives a net of zero, not a negative one.
        if (neto < Importe())
            neto = Importe();
        Escribe(QStringLiteral("NetoGravado"), TextoMoneda(neto));
    }
}

// Lights or dims the caption that belongs to a box. The numbers are positions in kDefCajas, for
// instance 4 for ImporteIVA and 36 for ImpIVA3.
void TotalesVentas::Resalta(int lIndex, bool Resaltado)
{
    // While accepting, a focus change must not recalculate or store nets under the figures being
    // checked.
    if (Aceptando)
        return;
    QString rotulo;
    bool totalManual = false;
    switch (lIndex) {
    case 0: rotulo = "lblTotales(0)"; break;
    case 4: rotulo = "lblTotales(3)"; break;
    case 6: rotulo = "lblTotales(4)"; break;
    case 7: rotulo = "lblTotales(5)"; break;
    case 8: rotulo = "lblTotales(6)"; break;
    case 9: rotulo = "lblTotales(7)"; break;
    case 10:
        rotulo = "lblTotales(8)";
        // A typed supplier net is stored in the base too; stored only in pNetoGravado, the cascade
        // would replace it with the old base at the next calculation.
        if (pEsProveedores)
            pNetoGravado = BaseNetoGravado = ImporteDe(TxtFields[10].texto);
        break;
    case 11:
        rotulo = "lblTotales(9)";
        if (pEsProveedores)
            pNetoNoGravado = BaseNetoNoGravado = ImporteDe(TxtFields[11].texto);
        break;
    case 13: rotulo = "lblTotales(1)"; break;
    // Subtotal, percentage and discount amount of a group share one caption, and touching any of
    // them may change a manual total.
    case 14: case 29: case 32: rotulo = "lbldescServicios"; totalManual = true; break;
    case 15: case 30: case 33: rotulo = "lbldescArticulos"; totalManual = true; break;
    case 16: case 31: case 34: rotulo = "LblOtrosConceptos"; totalManual = true; break;
    case 28: rotulo = "lblTotales(21)"; break;
    case 36: rotulo = "lblTotales(2)"; break;
    default: return;
    }
    Etiqueta& e = Rotulo(rotulo);
    e.resaltada = Resaltado;
    // Runs both on entering and on leaving the box, so the bases pick up the text when the focus
    // goes away.
    if (totalManual)
        PasoTotalManual();
}

// For a voucher whose group subtotals are typed by hand: takes the boxes as the new bases and
// recalculates. It does nothing on other vouchers.
void TotalesVentas::PasoTotalManual()
{
    if (!pTotalManual)
        return;
    Campo("TOTAL").bloqueada = false;
    // The boxes are read before CalcularTotales, which rewrites the percentage boxes from these
    // fields and would lose what was typed.
    pDescuento1 = ImporteCampo(QStringLiteral("PorcentDescuento1")).ADouble();
    pDescuento2 = ImporteCampo(QStringLiteral("PorcentDescuento2")).ADouble();
    pDescuento3 = ImporteCampo(QStringLiteral("PorcentDescuento3")).ADouble();
    BaseServicios = ImporteCampo(QStringLiteral("SubServicios"));
    BaseArticulos = ImporteCampo(QStringLiteral("SubArticulos"));
    BaseOtrosConceptos = ImporteCampo(QStringLiteral("SubOtrosConceptos"));
    // The partial is rebuilt from the groups, so subtotals of 600, 400 and 0 give 1000 whatever
    // the Parcial box held.
    pParcial = BaseServicios + BaseArticulos + BaseOtrosConceptos;
    BaseParcial = pParcial;
    Escribe(QStringLiteral("Parcial"), TextoPlano(pParcial));
    Escribe(QStringLiteral("NetoGravado"), TextoPlano(pNetoGravado));
    // The second false keeps the net as it stands, without taking the discounts from it.
    CalcularTotales(false, false);
}

// --- accepting or cancelling ---------------------------------------------------------

void TotalesVentas::CmdAceptar_Click()
{
    Carga();
    if (!pEsProveedores) {
        // A refusal here does not stop the acceptance (the final check
        // refuses again), but a check the operator left on an error does:
        // the final check would not look at the discount amount again.
        CampoValida(IndiceCampo("PorcentDescuento"));
        if (ValidacionAbandonada)
            return;
        // Pressing the accept key may leave the focus in the amount box, so its text is validated
        // here before going on.
        if (CampoActual == IndiceCampo("ImpDescuento")) {
            CampoValida(CampoActual);
            if (ValidacionAbandonada)
                return;
        }
    }
    // Set before the final checks so that Resalta stays quiet; each refusal has to clear it again
    // or highlighting would stop working.
    Aceptando = true;
    // A net taxed amount needs a VAT rate, unless the company charges no VAT.
    Importe tasas;
    // One rate other than zero is enough to pass; the sum is used only to see whether all four are
    // empty or zero.
    for (const char* f : {"AlicIva", "AlicIVARec", "AlicIVA2", "AlicIVA3"})
        tasas += ImporteCampo(QString::fromLatin1(f));
    const bool netoSinAlicuota = tasas.EsCero() && !ImporteCampo(QStringLiteral("NetoGravado")).EsCero()
                                 && !startup::VentasSinIva();
    if (netoSinAlicuota) {
        // Refused: editing (and its recomputation) goes on as before.
        Aceptando = false;
        platform::ui::MsgBox(QStringLiteral("Datos no válidos, no puede haber neto gravado sin alícuotas de iva"),
                             platform::ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    Aceptar();
}

// Checks everything, copies the boxes to the p fields and then decides whether the window can
// close or should first show the payments.
void TotalesVentas::Aceptar()
{
    Carga();
    ObtieneTotales();
    if (!DatosValidos()) {
        // Refused: editing (and its recomputation) goes on as before, the
        // amounts shown as the grid shows them.
        Aceptando = false;
        ObtieneTotales();
        return;
    }
    // Reached only after the boxes and payment rows pass, so a refused acceptance does not get
    // this far.
    CargarValores();
    pImprimirRecibo = ChkImprimeCobranza;
    pAcepto = true;
    Aceptando = false;
    pCargoMediosDePago = CargoMediosDePago();
    const Importe recargo = ImporteDe(TxtImporteRecargo);
    // The surcharge is added once and its box emptied, so that a second acceptance does not add it
    // again: 1240 with a surcharge of 60 becomes 1300.
    if (pCargoMediosDePago && recargo > Importe()) {
        TxtTot_Debitos = TextoPlano(ImporteDe(TxtTot_Debitos) + recargo);
        TxtImporteRecargo.clear();
    }
    const bool hayPagos = CargoMediosDePago();
    // Accepting from the totals tab, or with no payments loaded, leaves nothing to print a receipt
    // for, so the receipt and the payment-side discounts and withholdings are reset.
    if (SolapaActual == SolapaTotales || !hayPagos) {
        pImprimirRecibo = false;
        mTotalDescuentos = mTotalRetGan = mTotalRetIB = mTotalRetIVA = Importe();
        if (SolapaVisible[SolapaPagos]) {
            SeleccionaSolapa(SolapaPagos);
            // Counts the times acceptance was sent to the payment tab. The first two return with
            // the window still open; the third goes on and closes it without insisting.
            ++IntentosAceptar;
            if (IntentosAceptar < 3)
                return;
        }
    }
    // Marks the end of the window; pAcepto tells acceptance from cancelling.
    Oculta = true;
}

// Goes through the boxes in index order and stops at the first error, so later boxes and the
// payment rows are not checked until it is corrected.
bool TotalesVentas::DatosValidos()
{
    // Cleared first, since an error left by an earlier edit would otherwise refuse a box that is
    // now right.
    ErrorEnCampo = false;
    for (int i = 0; i < kCajas; ++i) {
        CampoValida(i);
        if (ErrorEnCampo)
            return false;
    }
    return ValidaFilasPagos();
}

// Copies the shown texts back into the p fields, so the caller receives the figures the operator
// accepted, with the decimals of the boxes.
void TotalesVentas::CargarValores()
{
    auto doble = [this](const char* f) { return FuncionesGenerales::TextoADoble(Campo(QString::fromLatin1(f)).texto); };
    pParcial = ImporteCampo(QStringLiteral("Parcial"));
    // A percentage the window wrote (that of a discount typed as an amount)
    // keeps the decimals its box does not show.
    if (Tecleado(QStringLiteral("PorcentDescuento"), Campo("PorcentDescuento").texto))
        pDescuento = doble("PorcentDescuento");
    pDescuento1 = doble("PorcentDescuento1");
    pDescuento2 = doble("PorcentDescuento2");
    pDescuento3 = doble("PorcentDescuento3");
    // The discount amount the window wrote (on a sale the printer prices,
    // perhaps in terms of the total with VAT) keeps the window's own figure.
    if (Tecleado(QStringLiteral("ImpDescuento"), Campo("ImpDescuento").texto))
        pImporteDescuento = ImporteCampo(QStringLiteral("ImpDescuento"));
    pImporteDescuento1 = ImporteCampo(QStringLiteral("ImpDescuento1"));
    pImporteDescuento2 = ImporteCampo(QStringLiteral("ImpDescuento2"));
    pImporteDescuento3 = ImporteCampo(QStringLiteral("ImpDescuento3"));
    pSubtotal = ImporteCampo(QStringLiteral("SubTOTAL"));
    // The rates stay as texts, the form in which IvaDe takes them.
    pAlicIVA = Campo("AlicIva").texto;
    pAlicIVARec = Campo("AlicIVARec").texto;
    pImporteIVA = ImporteCampo(QStringLiteral("ImporteIVA"));
    pImporteIVARec = ImporteCampo(QStringLiteral("ImpIVARec"));
    pPercepcionIVA = ImporteCampo(QStringLiteral("PercepIVA"));
    pPercepcionIBrutos = ImporteCampo(QStringLiteral("PercepIb"));
    pImpuestoInterno = ImporteCampo(QStringLiteral("ImpuestoInt"));
    pNetoGravado = ImporteCampo(QStringLiteral("NetoGravado"));
    pNetoNoGravado = ImporteCampo(QStringLiteral("NetoNoGravado"));
    // Taken from the box, not added up again, so a fixed or typed total is kept.
    pTotal = ImporteCampo(QStringLiteral("TOTAL"));
}

// Only the flags change: amounts already recalculated are not restored, and the caller must look
// at pAcepto before using them.
void TotalesVentas::cmdCancelar_Click()
{
    Aceptando = false;
    pImprimirRecibo = false;
    pAcepto = false;
    Oculta = true;
}

// --- the engine's access --------------------------------------------------------------

QString TotalesVentas::TextoCampo(const QString& campo)
{
    // Loading first means a caller without a visible window still gets calculated texts. An
    // unknown name gives an empty text.
    Carga();
    const int i = IndiceCampo(campo);
    return i < 0 ? QString() : TxtFields[i].texto;
}

// Changes the text alone: no validation and no recalculation follow from here. As the write is not
// recorded, a different amount counts as typed for Tecleado. Unknown names are ignored.
void TotalesVentas::SetTextoCampo(const QString& campo, const QString& texto)
{
    Carga();
    const int i = IndiceCampo(campo);
    if (i >= 0)
        TxtFields[i].texto = texto;
}

void TotalesVentas::HabilitaCampo(const QString& campo, bool habilitado)
{
    Carga();
    const int i = IndiceCampo(campo);
    if (i >= 0)
        TxtFields[i].habilitada = habilitado;
}

void TotalesVentas::SolapaTotalesVisible(bool visible)
{
    // Needed before the test below, because loading sets the visibility of the payment tab.
    Carga();
    // The totals tab gives way only to the payment tab: a window without
    // payments (a close, a pre-invoice) shows its totals.
    SolapaVisible[SolapaTotales] = visible || !SolapaVisible[SolapaPagos];
    // Moves away from the tab being hidden, so that the selected tab is not one the operator
    // cannot see.
    if (!visible && SolapaActual == SolapaTotales && SolapaVisible[SolapaPagos])
        SeleccionaSolapa(SolapaPagos);
}

std::shared_ptr<vouchers::VentanaTotales> CreaVentanaTotales() { return std::make_shared<TotalesVentas>(); }

// Puts this class behind the factory held by the vouchers module, which can then create the window
// without naming the class. It has to run before the first window is requested through that
// factory.
void InstalaVentanaTotales() { vouchers::FabricaVentanaTotales() = [] { return CreaVentanaTotales(); }; }

}  // namespace payments
