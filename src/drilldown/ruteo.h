// The routers of the drill-down windows: what a link of a window's page
// opens. A router reads the link (pages/enlaces.h), checks every field
// against its known shape (type, 4-digit branch, 8-digit number, one
// letter, an account or article code of at most 25 letters, digits, ".", "_",
// "/" or "-") and answers where it leads; a link whose fields fail the check is
// cancelled and opens nothing. The window then opens what the answer names.
//
//   const drilldown::Destino d = drilldown::Rutea(drilldown::Ventana::Ventas,
//   url); if (d.tipo == drilldown::Destino::NuevoDetalle) ... return
//   d.Cancela();
#pragma once

#include "drilldown/paginas.h"

#include <QString>

namespace drilldown {

// The window whose page holds the link.
enum class Ventana {
    Detalle,  // voucher detail (FrmTruf_CtrolCptesDetalle)
    Asiento,  // accounting entry (FrmTruf_CtrolCptes)
    Recibo,  // receipt (FrmTruf_CtrolCptesRECIBODetalle)
    Stock,  // stock voucher (FrmTruf_CtrolCptesTCSTOCK)
    Ventas,  // sales voucher (FrmTruf_CtrolConsCpteVtasDetalle)
    Cuenta,  // account (FrmTruf_CtrolCptesPopUp)
};

struct Destino {
    enum Tipo {
        Dejar,  // not a link: the view loads it
        Nada,  // a link that opens nothing
        NuevoDetalle,  // a new voucher-detail window
        NuevoRecibo,  // a new receipt window
        NuevoStock,  // a new stock voucher window
        AsientoCompartido,  // the one accounting-entry window
        DetalleCompartido,  // the one voucher-detail window
        ReciboCompartido,  // the one receipt window
        Articulo,  // the suite's articles program on an article
        RecargaCuenta,  // the account window's own page again, for a known account
    };
    Tipo tipo = Dejar;
    Comprobante c;
    bool esVenta = true;
    QString cuenta;  // the account of a voucher-detail or entry window, or of an
                     // account link
    QString articulo;  // the article code of an article link
    bool Cancela() const { return tipo != Dejar; }
};

Destino Rutea(Ventana ventana, const QString& url);

// The shapes the routers accept.
bool TipoValido(const QString& tc);
bool CodigoValido(const QString& codigo);  // an account or article code

}  // namespace drilldown
