// Fiscal voucher printing: general discount, perceptions, subtotal,
// payments and the close of each document, and the rounding adjustment that
// brings the printer's totals back into the voucher.
#include "fiscal/impresionfiscal.h"

#include "database/db_dll.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "vouchers/clstotales.h"

namespace fiscal::detalle {

using platform::lib::FuncionesGenerales;

namespace {
const QChar kFSCierre(28);
}

void ImpresionFiscal::CierraDocumentoFiscal()
{
    const QString& tipo = TipoDocumento;
    const Importe descuento = pedido.ImporteDescuento;

    if (tipo == QLatin1String("R")) {
        CancelaSiHayOmitidos();
        Paso([&] { p.CerrarComprobanteNoFiscalHomologado(); });
        r.HuboError = false;
        DocumentoCerrado = true;
        return;
    }

    if (tipo == QLatin1String("C")) {
        if (descuento > Importe()
            && !Paso([&] { p.DescuentoGeneral(QStringLiteral(" Descuento "), Numero(Formato(descuento, 9, 2)), true); }))
            Omitidos << QStringLiteral("Descuento");
        CancelaSiHayOmitidos();
        if (EsModelo("HASAR SMH/P-715F") || EsModelo("HASAR SMH/PT-272F")) {
            Paso([&] { p.EnviarComando(QString(QChar(129))); });
            bool bueno = false;
            Paso([&] { bueno = !p.ErrorComando() && !p.ErrorImpresora() && !p.FaltaPapel(); });
            EstadoOk = bueno;
        } else {
            Paso([&] { p.CerrarComprobanteNoFiscalHomologado(); });
            VerificaEstadoFiscal();
        }
        if (!EstadoOk) SalidaImpresoraApagada();
        r.HuboError = false;
        DocumentoCerrado = true;
        return;
    }

    if (tipo == QLatin1String("G") || tipo == QLatin1String("F") || tipo == QLatin1String("D")
        || tipo == QLatin1String("T")) {
        // A discount typed off the total with VAT goes as it is: the
        // printer takes it off the total, so that the total falls by that
        // amount; the groups' net discounts, if any, go net before it.
        const Importe tecleado = FuncionesGenerales::TextoAImporte(Campo("DESCUENTOTECLEADO"));
        const bool conIva = tecleado > Importe() && rs.Value(QStringLiteral("DESCUENTOCONIVA")).toBool();
        const Importe neto = conIva ? descuento - FuncionesGenerales::TextoAImporte(Campo("IMPDESCUENTO1")) : descuento;
        if (neto > Importe()
            && !Paso([&] { p.DescuentoGeneral(QStringLiteral(" Descuento "), Numero(Formato(neto, 9, 3)), true); }))
            Omitidos << QStringLiteral("Descuento");
        if (conIva
            && !Paso([&] { p.DescuentoGeneral(QStringLiteral(" Descuento "), Numero(Formato(tecleado, 9, 3)), false); }))
            Omitidos << QStringLiteral("Descuento");
        if (RETIBR_Importe > 0 && !Paso([&] { p.Percepcion(QStringLiteral("Perc.IB: "), RETIBR_Importe); }))
            Omitidos << QStringLiteral("Perc.IB");
        if (RETIVA_Importe > 0 && !Paso([&] { p.Percepcion(QStringLiteral("Perc.IVA: "), RETIVA_Importe); }))
            Omitidos << QStringLiteral("Perc.IVA");
        CancelaSiHayOmitidos();
        // The subtotal gives the printer's total, which the voucher takes
        // once the ticket is closed: without it the document is cancelled
        // rather than closed with a total the voucher cannot know.
        const bool subtotal = Paso([&] { p.Subtotal(false); }) && Paso([&] {
            TotalImpresora = ImporteRespuesta(p.Respuesta(4));
            SubtotalIva = ImporteRespuesta(p.Respuesta(5));
            SubtotalInternos = ImporteRespuesta(p.Respuesta(7));
            SubtotalNeto = ImporteRespuesta(p.Respuesta(8));
        });
        if (!subtotal)
            CancelaDocumento(QStringLiteral("El controlador fiscal no informo el subtotal del comprobante.\r\nEl "
                                            "comprobante se cancela: no puede cerrarse sin conocer su total."));
        ErrorTardio = false;
        VerificaEstadoFiscal();
        ErrorTardio = true;

        auto pago = [&](Importe monto, const QString& texto) {
            if (monto > Importe() && EstadoOk)
                Paso([&] { p.ImprimirPago(texto, Numero(Formato(monto, 9, 2))); });
        };
        pago(pedido.ImporteEfectivo,
             pedido.TextoEfectivo.isEmpty() ? QStringLiteral("Efectivo ") : pedido.TextoEfectivo);
        pago(pedido.ImporteCheques, QStringLiteral("Cheques "));
        pago(pedido.ImporteTarjeta, pedido.TextoTarjeta.isEmpty() ? QStringLiteral("Tarjeta ") : pedido.TextoTarjeta);

        Paso([&] { p.CerrarComprobanteFiscal(); });
        // The printer answers the close with the number it gave the ticket:
        // then the ticket is printed, even when its last lines used up the
        // paper and the operator loads no more.
        QString numero;
        Paso([&] { numero = p.Respuesta(3).trimmed(); });
        if (!VerificaEstadoFiscal() && numero.isEmpty()) SalidaImpresoraApagada();
        r.HuboError = false;
        DocumentoCerrado = true;
        AjusteRedondeoFiscal();
        return;
    }

    // A plain non-fiscal document closes as it was opened; a close the
    // printer refuses leaves it open, which is not a printed voucher.
    CancelaSiHayOmitidos();
    Paso([&] { p.CerrarComprobanteNoFiscal(); });
    if (!VerificaEstadoFiscal()) SalidaImpresoraApagada();
    r.HuboError = false;
    DocumentoCerrado = true;
}

void ImpresionFiscal::AjusteRedondeoFiscal()
{
    if (TotalImpresora == Importe()) return;
    if (FuncionesGenerales::TextoAImporte(Campo("Importe")) == TotalImpresora) {
        r.AjusteImportes.clear();
        return;
    }
    r.AjusteImportes = QStringLiteral("AJUSTARIMPORTES");
    NetoGravado = NetoNoGravado = ImpuestosInternos = Importe();

    int codigo = 0;
    Paso([&] { codigo = p.Modelo(); });
    if (codigo == 32 || codigo == 2) {
        // These printers give only the first rate and its VAT of the last
        // ticket; the nets and internal taxes come from the subtotal's
        // answer (the untaxed net is the voucher's own: rounding does not
        // touch it).
        int documento = 0;
        if (TipoDocumento == QLatin1String("G")) documento = 84;
        else if (TipoDocumento == QLatin1String("T") && LetraComprobante == QLatin1String("A")) documento = 65;
        else if (TipoDocumento == QLatin1String("T")
                 && (LetraComprobante == QLatin1String("B") || LetraComprobante == QLatin1String("C")))
            documento = 66;
        if (documento != 0) {
            double v[5] = {0, 0, 0, 0, 0};
            Paso([&] { p.IvaDocumento(documento, v[0], v[1], v[2], v[3], v[4]); });
            Tasa[0] = Importe::DeDouble(v[0]);
            Iva[0] = Importe::DeDouble(v[1]);
        } else {
            Tasa[0] = FuncionesGenerales::TextoAImporte(Campo("AlicIVA"));
            Iva[0] = SubtotalIva;
        }
        NetoNoGravado = FuncionesGenerales::TextoAImporte(Campo("NetoNoGravado"));
        NetoGravado = SubtotalNeto - NetoNoGravado;
        ImpuestosInternos = SubtotalInternos;
    } else {
        Paso([&] { p.PrimerIva(); });
        LeeGrupoIVAFiscal(0);
        for (int g = 1; g <= 3; ++g) {
            Paso([&] { p.SiguienteIva(); });
            LeeGrupoIVAFiscal(g);
        }
    }
    GrabaTotalesImpresora();
}

void ImpresionFiscal::LeeGrupoIVAFiscal(int grupo)
{
    Importe tasa, iva;
    QString todo;
    Paso([&] { todo = p.Respuesta(0); });
    const int f = int(todo.split(kFSCierre).size());
    auto campo = [&](int i) {
        Importe v;
        Paso([&] { v = ImporteRespuesta(p.Respuesta(i)); });
        return v;
    };
    if (f >= 5) tasa = campo(4);
    if (f >= 6) iva = campo(5);
    if (f >= 7) ImpuestosInternos += campo(6);
    if (f >= 8) ImporteIvaRec = campo(7);
    if (f >= 9) {
        const Importe neto = campo(8);
        if (tasa > Importe()) NetoGravado += neto;
        else NetoNoGravado += neto;
    }
    Tasa[grupo] = tasa;
    Iva[grupo] = iva;
}

void ImpresionFiscal::GrabaTotalesImpresora()
{
    if (totales) {
        vouchers::clsTotales& t = *totales;
        t.mTotal = TotalImpresora;
        t.mNetoGravado = NetoGravado;
        t.mNetoNoGravado = NetoNoGravado;
        t.mImporteIVA = Iva[0];
        t.mImporteIVARec = ImporteIvaRec;
        t.mImpuestoInterno = ImpuestosInternos;
        t.mAlicIVA = Tasa[0].Texto(2);
        t.mAlicIVA2 = Tasa[1].Texto(2);
        t.mAlicIVA3 = Tasa[2].Texto(2);
        t.mImporteIVA2 = Iva[1];
        t.mImporteIVA3 = Iva[2];
        t.mAlicIVA4 = Tasa[3].Texto(2);
        t.mImporteIVA4 = Iva[3];
    }

    // The audit row and the voucher's new figures are written together or
    // not at all; a failure is told and reported to the caller.
    const QString id = (SucursalCpte + NumeroCpte + LetraComprobante).trimmed();
    auto n = [](Importe v) { return v.TextoPlano(); };
    QStringList sentencias{
        ModGlobal::SentenciaAccionComprobante(r.TC, id, QStringLiteral("0"), false, true,
                                              QStringLiteral("ajuste x redondeo automatico")),
        QStringLiteral("Update  V_MV_CPTE SET Importe = ") + n(TotalImpresora) + QStringLiteral(", NetoGravado = ")
            + n(NetoGravado) + QStringLiteral(", NetoNoGravado = ") + n(NetoNoGravado)
            + QStringLiteral(", Importe_S_IVa = ") + n(NetoGravado + NetoNoGravado) + QStringLiteral(", ImporteIVA = ")
            + n(Iva[0]) + QStringLiteral(", ImporteIVArec = ") + n(ImporteIvaRec)
            + QStringLiteral(", ImporteImpuestosInternos = ") + n(ImpuestosInternos) + QStringLiteral(", AlicIVA = ")
            + n(Tasa[0]) + QStringLiteral(", AlicIVA2 = ") + n(Tasa[1]) + QStringLiteral(", AlicIVA3 = ") + n(Tasa[2])
            + QStringLiteral(", AlicIVA4 = ") + n(Tasa[3]) + QStringLiteral(", ImporteIVA2 = ") + n(Iva[1])
            + QStringLiteral(", IMPIVA3 = ") + n(Iva[2]) + QStringLiteral(", IMPIVA4 = ") + n(Iva[3])
            + CondicionComprobante + pedido.CondicionFecha,
    };
    sentencias = pedido.BloqueoFecha + sentencias;
    bool hayError = false;
    long numero = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, numero, false, false, texto, descripcion, true);
    if (hayError) r.TotalesGrabados = false;
}

}  // namespace fiscal::detalle
