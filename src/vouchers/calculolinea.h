// One article line as arithmetic: the unit price shown for the voucher's
// letter, the line's discount, its total and the total shown with its
// taxes, from the line's figures. No grid, no database and no window
// inside: the totals engine (TotalizaLineaArticulos) fills the request from
// the line's cells and writes the result back into them.
//
//   vouchers::PeticionLineaArticulo p;
//   p.base = Importe(100);  p.porcDto = 10;  p.cantidad = 2;  p.tasa = 21;
//   p.letraB = true;  p.decimales = 2;  p.decimalesPrecio = 2;  p.decimalesFinal = 2;
//   const vouchers::ResultadoLineaArticulo r = vouchers::CalculaLineaArticulo(p);
//   r.importe.Valor(p.importe);   // 121: the unit price with VAT
//   r.total.Valor(p.total);       // 217.8: twice 121 less the discount with VAT
//
// The steps run in order, each on what the earlier ones left; the engine
// runs them one by one, so that a step that fails (an amount out of range)
// can be repeated or passed over by the operator.
#pragma once

#include "platform/lib/importe.h"

namespace vouchers {

struct PeticionLineaArticulo {
    using Importe = platform::lib::Importe;

    Importe base;             // the unit price without VAT
    double porcDto = 0;       // the line's discount, percent
    double cantidad = 0;
    bool exento = false;      // the line's own exempt flag
    double tasa = 0;          // the VAT rate: the line's, else the default rate
    double tasaLinea = 0;     // the line's rate cell as a number (0 when empty)
    Importe tasaLineaImporte; // the same cell as an amount
    bool listaConIva = false; // the price came from a list that includes VAT
    Importe precioConIva;     // the line's unit price with VAT as it stands
    Importe importe;          // the unit price shown as it stands
    Importe total;            // the line total as it stands
    Importe impuestos, itc;   // internal and fuel taxes per unit

    // The voucher's conditions.
    bool letraB = false;          // prices are shown with VAT (letters B and C)
    bool exentoArticulos = false; // every article line is exempt
    bool totalFinal = false;      // the total alone, on the unit price as it stands
    bool formatea = true;         // the prices are laid out again with their decimals
    bool preciosFinales = false;  // the unit price shown includes the taxes per unit

    // Decimals the amounts are laid out with (-1: as they stand): the
    // line's amounts, its prices when laid out again, and the unit price
    // with its taxes.
    int decimales = -1, decimalesPrecio = -1, decimalesFinal = -1;
};

// A cell of the line as the calculation leaves it.
struct CeldaLinea {
    enum class Forma {
        Igual,         // not written: as it stands
        Importe,       // an amount in plain form
        Decimales,     // an amount laid out with `decimales` decimals (rounded to them)
        Numero,        // a number in plain form
        PrecioConIva,  // the line's unit price with VAT, copied as it stands
    };
    Forma forma = Forma::Igual;
    int decimales = 0;
    platform::lib::Importe importe;
    double numero = 0;

    // What the cell reads as an amount, given what it held before.
    platform::lib::Importe Valor(platform::lib::Importe antes, platform::lib::Importe precioConIva = {}) const
    {
        switch (forma) {
        case Forma::Igual:
            return antes;
        case Forma::Importe:
        case Forma::Decimales:
            return importe;
        case Forma::Numero:
            return ValorDeNumero();
        case Forma::PrecioConIva:
            return precioConIva;
        }
        return antes;
    }

private:
    platform::lib::Importe ValorDeNumero() const;  // what the number's text reads as
};

struct ResultadoLineaArticulo {
    CeldaLinea importe;        // the unit price shown
    CeldaLinea precioSinIva;   // the unit price without VAT, laid out again
    CeldaLinea descuento;      // the line's discount
    CeldaLinea total;          // the line total
    CeldaLinea precioConIva;   // the unit price with VAT after the discount
    CeldaLinea totalMostrado;  // the line total with its taxes
};

class CalculoLineaArticulo {
public:
    using Importe = platform::lib::Importe;
    explicit CalculoLineaArticulo(const PeticionLineaArticulo& peticion) : p_(peticion) {}

    // The steps, defined in line (pasoslinea.h) where they run.
    // The unit discount (with it the line's discount, as a first figure).
    inline void Descuento();
    // The unit price shown for the letter.
    inline void Precio();
    // The prices laid out with their decimals.
    inline void FormateaPrecios();
    // The line's discount and total.
    inline void Total();
    // The total shown, taxes included.
    inline void TotalMostrado();
    // With final prices: the unit price shown with its taxes.
    inline void PrecioFinal();

    const ResultadoLineaArticulo& Resultado() const { return r_; }

private:
    // The unit price shown, as the earlier steps left it.
    platform::lib::Importe PrecioMostrado() const { return r_.importe.Valor(p_.importe, p_.precioConIva); }

    const PeticionLineaArticulo& p_;
    ResultadoLineaArticulo r_;
    platform::lib::Importe dto_;  // the unit discount
};

// Every step in order.
ResultadoLineaArticulo CalculaLineaArticulo(const PeticionLineaArticulo& p);

}  // namespace vouchers
