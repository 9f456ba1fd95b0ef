// CampoValida: the validation of the boxes of the totals tab.
#include "payments/totalesventas.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/cortetecleado.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"

#include <stdexcept>

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

const QString kNumerico = QStringLiteral("El Campo debe ser numerico");
const QString kNumericoIva = QStringLiteral("El campo debe ser numerico!!!");
const QString kRangoPorcentaje = QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");

bool EnRango(const QString& texto)
{
    const double n = ModGlobal::NumeroInicial(texto);
    return n >= 0 && n <= 100;
}

QString Formato(const QString& texto)
{
    return ModGlobal::FmtMoneda(texto, ModGlobal::DecimalesConfigurados, false);
}

}  // namespace

void TotalesVentas::Refusa(const QString& mensaje)
{
    ErrorEnCampo = true;
    platform::ui::MsgBox(mensaje, platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al operador!!"));
}

void TotalesVentas::CorreValidacion(const std::function<bool(QString& mensaje)>& valida)
{
    ErrorEnCampo = false;
    ValidacionAbandonada = false;
    vouchers::Pasos pasos(QStringLiteral("CampoValida"), vouchers::Pasos::Dialogo::BaseDeDatos);
    QString mensaje;
    bool refusado = false;
    const bool siguio = pasos.Corre([&] {
        mensaje.clear();
        refusado = !valida(mensaje);
    });
    if (!siguio) {
        // The operator left the routine on an error: the value was not
        // checked, so it counts as refused and an acceptance stops.
        ErrorEnCampo = true;
        ValidacionAbandonada = true;
        return;
    }
    if (refusado && !mensaje.isEmpty())
        Refusa(mensaje);
    else if (refusado)
        ErrorEnCampo = true;
}

void TotalesVentas::CampoValida(int indice)
{
    Carga();
    if (indice < 0 || indice >= kCajas)
        return;
    const QString campo = TxtFields[indice].campo;
    CorreValidacion([&](QString& mensaje) { return Valida(indice, campo, TxtFields[indice].texto.trimmed(), mensaje); });
}

// The case of one data field; false with `mensaje` when the text is refused
// (an empty message: refused by a nested validation that already spoke).
bool TotalesVentas::Valida(int indice, const QString& campo, const QString& texto, QString& mensaje)
{
    // The nets were typed over: they no longer add up to the subtotal.
    const bool netosEditados = ImporteCampo(QStringLiteral("NetoGravado")) + ImporteCampo(QStringLiteral("NetoNoGravado"))
                                   + ImporteCampo(QStringLiteral("ImpuestoInt"))
                               != ImporteCampo(QStringLiteral("SubTOTAL"));
    Caja& caja = TxtFields[indice];
    const QString f = campo.toUpper();
    const Importe importe = ImporteDe(texto);
    const bool numerico = FuncionesGenerales::EsNumerico(texto);
    auto cambio = [&](const QString& c) { return importe != ImporteDe(UltimoValor(c)); };
    auto marcaTres = [&] { RecalcularIVA = RecalcularIVARec = RecalcularIVA2 = true; };

    if (f == "ALICIVA" || f == "ALICIVAREC" || f == "ALICIVA2" || f == "ALICIVA3") {
        if (f == "ALICIVAREC" && !numerico) {
            mensaje = kNumericoIva;
            return false;
        }
        if (!EnRango(texto)) {
            mensaje = QStringLiteral("La Alicuota de Iva debe ser mayor a cero y menor o igual a 100");
            return false;
        }
        const bool cambiada = cambio(campo);
        if (f == "ALICIVA")
            pAlicIVA = Formato(texto);
        else if (f == "ALICIVAREC")
            pAlicIVARec = Formato(texto);
        else if (f == "ALICIVA3")
            pAlicIVA3 = Formato(texto);
        else if (cambiada)
            pAlicIVA2 = Formato(texto);
        if (cambiada) {
            if (f == "ALICIVA")
                RecalcularIVA = true;
            else if (f == "ALICIVAREC")
                RecalcularIVARec = true;
            else if (f == "ALICIVA2")
                RecalcularIVA2 = true;
            else
                RecalcularIVA3 = true;
            UltimoValor(campo) = texto;
            if (!Aceptando)
                CalcularTotales(f == "ALICIVA", false);
        }
        return true;
    }

    if (f == "IMPORTEIVA" || f == "IMPIVAREC" || f == "IMPIVA2" || f == "IMPIVA3" || f == "IMPUESTOINT") {
        if (!numerico) {
            mensaje = kNumericoIva;
            return false;
        }
        Importe* destino = f == "IMPORTEIVA"  ? &pImporteIVA
                           : f == "IMPIVAREC" ? &pImporteIVARec
                           : f == "IMPIVA2"   ? &pImporteIVA2
                           : f == "IMPIVA3"   ? &pImporteIVA3
                                              : &pImpuestoInterno;
        *destino = importe;
        if (pEsProveedores && !Aceptando && cambio(campo))
            CalcularTotales(false, false);
        return true;
    }

    if (f == "TOTAL") {
        if (!numerico) {
            mensaje = QStringLiteral("Debe Ingresar un valor numérico.");
            return false;
        }
        if (!caja.bloqueada && importe < Importe()) {
            mensaje = QStringLiteral("Debe ingresar un positivo.");
            return false;
        }
        caja.texto = Formato(texto);
        return true;
    }

    if (f == "IMPDESCUENTO") {
        if (texto.isEmpty())
            return true;
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        // The figure the window wrote stands: only one the operator typed
        // becomes a percentage, once.
        if (Aceptando || !Tecleado(campo, texto))
            return true;
        if (DineroAplica()) {
            // A sale the printer prices keeps the amount as typed: off the
            // total with VAT (the total falls by exactly that amount), or,
            // with "Descuento sobre el Neto", off the net. The window, the
            // printer, the voucher and the charge work from that amount; its
            // percentage, unrounded, is only shown, and the box shows the
            // net discount it gives.
            vouchers::DescuentoDinero d = DescuentoAceptado();
            d.porcentaje = 0;
            d.importe = importe > Importe() ? importe : Importe();
            d.importeConIva = !ChkDtoParcial;
            const vouchers::ResultadoDinero r = pDinero(d, pPercepcionIBrutos, pPercepcionIVA);
            if (importe < Importe() || r.descuento > r.parcial - r.descuentoArticulos) {
                mensaje = kRangoPorcentaje;
                return false;
            }
            mensaje = vouchers::LimiteDescuento(Importe::DeDouble(vouchers::PorcentajeRedondeado(r.porcDescuento)),
                                                startup::ctx().gMaxDto);
            if (!mensaje.isEmpty())
                return false;
            pDescuento = d.importe.EsCero() ? 0 : r.porcDescuento;
            pDescuentoTecleado = d.importe;
            pDescuentoConIva = d.importeConIva;
            marcaTres();
            CalcularTotales(true, true);
            UltimoValor(QStringLiteral("PorcentDescuento")) = Campo("PorcentDescuento").texto;
            return true;
        }
        const Importe base = ImporteCampo(ChkDtoParcial ? QStringLiteral("Parcial") : QStringLiteral("TOTAL"));
        if (base.EsCero())
            throw std::overflow_error("División por cero");
        const double porcentaje = 100.0 * importe.ADouble() / base.ADouble();
        Campo("PorcentDescuento").texto = TextoPlano(ImporteDe(vouchers::TextoNumero(porcentaje)));
        CampoValida(IndiceCampo("PorcentDescuento"));
        // The percentage box spoke for itself.
        return !ErrorEnCampo;
    }

    if (f == "PORCENTDESCUENTO") {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        if (!EnRango(texto)) {
            mensaje = kRangoPorcentaje;
            return false;
        }
        // A percentage typed is cut to its box; one the window wrote (that
        // of an amount typed) stays as the window holds it.
        if (Tecleado(campo, texto)) {
            pDescuento = PorcentajeTecleado(texto);
            pDescuentoTecleado = Importe();
        }
        if (cambio(campo)) {
            marcaTres();
            UltimoValor(campo) = texto;
        }
        // A customer's discount within the configured maximum; a supplier's
        // is not held to it. Who may change it at all is settled by the
        // box's lock when the window opens.
        if (!pEsProveedores) {
            mensaje = vouchers::LimiteDescuento(importe, startup::ctx().gMaxDto);
            if (!mensaje.isEmpty())
                return false;
        }
        if (!Aceptando)
            CalcularTotales(true, true);
        return true;
    }

    if (f == "PORCENTDESCUENTO1" || f == "PORCENTDESCUENTO2" || f == "PORCENTDESCUENTO3") {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        if (!EnRango(texto)) {
            mensaje = kRangoPorcentaje;
            return false;
        }
        const int g = f.right(1).toInt();
        const Importe base = g == 1 ? BaseServicios : g == 2 ? BaseArticulos : BaseOtrosConceptos;
        if (ModGlobal::NumeroInicial(texto) > 0 && base.EsCero()) {
            caja.texto = Formato(QStringLiteral("0"));
            const char* grupo = g == 1 ? "Servicios" : g == 2 ? "Articulos" : "Otros Conceptos";
            mensaje = QStringLiteral("No puede descontar %1 porque el Importe es 0.00").arg(QLatin1String(grupo));
            return false;
        }
        double& porcentaje = g == 1 ? pDescuento1 : g == 2 ? pDescuento2 : pDescuento3;
        if (Tecleado(campo, texto))
            porcentaje = PorcentajeTecleado(texto);
        if (cambio(campo)) {
            marcaTres();
            UltimoValor(campo) = texto;
        }
        if (!Aceptando)
            CalcularTotales(false, false);
        return true;
    }

    if (f == "NETOGRAVADO") {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        if (!netosEditados || caja.bloqueada)
            return true;
        if (importe != ImporteDe(TextoMoneda(pNetoGravado))) {
            marcaTres();
            pNetoGravado = BaseNetoGravado = importe;
            BaseNetoGravado2 = pNetoGravado2;
            BaseNetoGravado3 = pNetoGravado3;
        }
        CalcularTotales(false, false);
        return true;
    }

    if (f == "NETONOGRAVADO") {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        if (!netosEditados || caja.bloqueada)
            return true;
        if (importe != pNetoNoGravado)
            marcaTres();
        pNetoNoGravado = BaseNetoNoGravado = importe;
        if (!Aceptando)
            CalcularTotales(false, false);
        return true;
    }

    if (f == "PARCIAL") {
        if (!caja.habilitada)
            return true;
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        if (importe != pParcial)
            marcaTres();
        pParcial = BaseParcial = importe;
        if (!Aceptando)
            CalcularTotales(false, false);
        return true;
    }

    if (f == "PERCEPIVA" || f == "PERCEPIB") {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        // A supplier's perception is also a retention of the payment; a
        // sale's is part of the voucher's total, which its customer pays:
        // the sale's retentions stay those of its payment grid.
        if (f == "PERCEPIVA")
            pPercepcionIVA = importe;
        else
            pPercepcionIBrutos = importe;
        if (pEsProveedores)
            (f == "PERCEPIVA" ? mTotalRetIVA : mTotalRetIB) = importe;
        if (pEsProveedores && !Aceptando && cambio(campo))
            CalcularTotales(false, false);
        return true;
    }

    if (f.startsWith(QLatin1String("PORCMDESCUENTO"))) {
        if (!numerico) {
            mensaje = kNumerico;
            return false;
        }
        const int i = f.right(1).toInt();
        double* porc[5] = {&PorcMDescuento1, &PorcMDescuento2, &PorcMDescuento3, &PorcMDescuento4, &PorcMDescuento5};
        if (i < 1 || i > 5)
            return true;
        *porc[i - 1] = FuncionesGenerales::TextoADoble(texto);
        // A cascaded discount above 100 % would turn the total negative.
        if (importe > Importe()) {
            mensaje = vouchers::RangoDescuento(importe);
            if (!mensaje.isEmpty())
                return false;
        }
        if (!Aceptando)
            CalcularTotales(true, false);
        return true;
    }

    if (f == "SUBSERVICIOS" || f == "SUBARTICULOS" || f == "SUBOTROSCONCEPTOS") {
        if (pEsProveedores)
            (f == "SUBSERVICIOS" ? pServiciosSinIVA : f == "SUBARTICULOS" ? pRepuestosSinIVA : pOtrosSinIVA) = importe;
        return true;
    }

    return true;
}

}  // namespace payments
