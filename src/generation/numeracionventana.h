// The numbering of a voucher window that shows the voucher's branch, number
// and letter in boxes of its own (data fields "SUCURSAL", "NUMERO", "LETRA";
// the customer's VAT condition in "CONDICIONIVA", the date in "FECHA", the
// deposit in "IdDeposito", the seller in "IdVendedor"): the letter of the
// type and the customer, the branch and number of the type's receipt book
// (or the internal numbering), the boxes on or off as the type lets the
// number be edited, and an empty deposit box filled.
//
//   generation::VentanaNumerada v{"FC"};
//   generation::AsignarNumeroComprobante2(gDB(), cajas, v, true);
//   // cajas: SUCURSAL "0001", NUMERO "00000043", LETRA "B"
#pragma once

#include <QString>

class DB_Dll;
namespace platform::ui { class ConjuntoCampos; }

namespace generation {

struct VentanaNumerada {
    QString TC;                       // the voucher type as chosen (not its numbering type)
    bool NumeracionInterna = false;   // pro-forma invoices and remittances numbered in branch 9999
    bool Revalidando = false;         // the window is validating all its fields at once
    bool FiscalRespondio = false;     // the station's fiscal printer answered when the window loaded
};

// Reasignar: a number a stored voucher of the type already has moves to the
// next free one of the branch.
void AsignarNumeroComprobante2(DB_Dll& db, platform::ui::ConjuntoCampos& cajas, const VentanaNumerada& ventana,
                               bool Reasignar);

}  // namespace generation
