// GrillaMediosDePago: the payment grid of the totals window. 18 columns
// numbered from 0, row 0 the titles, rows 1 and below the payment rows;
// every cell is text. Voucher generation reads the rows of a charge from
// this grid after the window has closed:
//
//   const platform::ui::Grilla* g = ventana.GrillaMediosDePago();
//   for (int r = 1; g && r < g->Rows(); ++r) {
//       if (g->TextMatrix(r, ColPago::Cuenta).trimmed().isEmpty()) continue;
//       Importe monto = FuncionesGenerales::TextoAImporte(g->TextMatrix(r, ColPago::Importe));
//       ...
//   }
//
// Amounts in column 7 are plain amount texts (no thousands separators).
// Column 9 (the card number) holds at most the last four digits of a card
// read from its stripe, the rest masked.
#pragma once

#include <QString>

namespace platform::ui { class Grilla; }

namespace payments {

namespace ColPago {
enum : int {
    Cuenta = 0,          // "Cpte": optional code of the payment account, or NC/CB/PG/NCC
    Descripcion = 1,     // the account's description
    Banco = 2,           // "Cod.Bco."
    NombreBanco = 3,     // "Banco"
    Serie = 4,
    Numero = 5,          // cheque number or applied voucher number
    Vencimiento = 6,
    Importe = 7,
    Clearing = 8,
    SocioNro = 9,        // card number (masked when read from the stripe)
    CuponNro = 10,
    Cuotas = 11,
    Autorizacion = 12,
    Observaciones = 13,  // "@" and an amount: the row's card surcharge
    CuentaOrigen = 14,   // the account a portfolio cheque came from
    MedioDePago = 15,    // EF, CH, TJ, DB, RI, RG, RB
    Moneda = 16,
    Cotizacion = 17,
};
inline constexpr int kColumnas = 18;
}  // namespace ColPago

// A payment account of the account master, found by its optional code.
struct CuentaPago {
    bool hallada = false;
    QString codigo, descripcion;
    QString medio;              // MedioDePago, trimmed
    QString vista;              // TipoVista, trimmed ("BC" a bank account)
    bool noPideInformado = false;  // NoPideDatosTarjeta holds a value
    bool noPide = false;           // ... and it is true
    QString moneda;             // currency number as text, "" when none
};
CuentaPago BuscaCuentaPago(const QString& opcional);

// Lays out a payment grid: two rows (titles and one empty payment row),
// 18 columns with their titles and widths; columns 9 to 17 hidden. `ancho`
// picks the wide widths (a grid wider than 8000 twips).
void InicializaGridsMP(platform::ui::Grilla& grilla, bool ancho);

// A card number as it may be kept: every character but the last four
// replaced by "*". Texts of four characters or fewer come back unchanged.
QString EnmascaraTarjeta(const QString& numero);

// Reads a card stripe as the card reader types it: "%B" (or "%b"), the
// card number, "&", the holder's name, "&" and further data. True when it
// is a stripe with a card number of at least two characters; `numero` and
// `titular` get the number and the name (the name runs to the end when
// the second "&" is missing). Anything after the name is dropped.
bool LeeBandaTarjeta(const QString& lectura, QString& numero, QString& titular);
// Whether a text is a stripe reading (begins with "%B", any case).
bool EsLecturaBanda(const QString& texto);

}  // namespace payments
