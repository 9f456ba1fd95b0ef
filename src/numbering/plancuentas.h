// The levels of the chart of accounts (six nested levels of configured
// widths) and the open balance of a sales voucher.
//
//   ast::PlanCuentas plan;
//   plan.CargaDigitosPlanCuentas();
//   plan.CargaNivelesPlanCuentas();
//   int nivel = ast::NivelDeCodigo(codigo.size());   // 1..6, 0 when longer than a code
#pragma once

#include <QString>
#include <array>

#include "platform/lib/importe.h"

class DB_Dll;

namespace ast {

// Widths of the six levels, outermost first, and their total.
struct DigitosPlanCuentas {
    std::array<int, 6> Digitos{};
    int Total = 0;
};
// End positions of the six levels (e1 = w1, ek = e(k-1) + wk) and the full
// length of an account code.
struct NivelesPlanCuentas {
    std::array<int, 6> Fin{};
    int Largo = 0;
};

// Loaded by the two loaders below; they live as long as the program.
DigitosPlanCuentas& gDigitosPlanCuentas();
NivelesPlanCuentas& gNivelesPlanCuentas();

// The level (1..6) of a code of the given length: the first whose end
// position reaches it; 0 when no level does.
int NivelDeCodigo(int largo);

class PlanCuentas {
public:
    PlanCuentas();
    explicit PlanCuentas(DB_Dll& db);

    void CargaDigitosPlanCuentas();
    void CargaNivelesPlanCuentas();

    // What is still open on the voucher of the account: still to be applied
    // for a credit-side type, still to be collected for a debit-side one.
    // A read that failed gives 0 and, when asked for, sets *Fallo.
    platform::lib::Importe ObtieneSaldoComprobante(const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                                   const QString& Numero, const QString& Letra,
                                                   bool* Fallo = nullptr);

private:
    int Ancho(const QString& clave);
    DB_Dll& db_;
};

}  // namespace ast
