// Two cash commands of the control window: the balance query
// "Consulta de Saldos de Caja" (the lookup window over the consolidated
// cash balances of the station's register on the operating date) and the
// start of the fiscal-printer utility, which ends this program.
#pragma once

#include <QString>
#include <functional>

namespace pages {

// The statement of the balance query for a register on a day ("dd/mm/yyyy").
QString SentenciaSaldosCaja(const QString& fechaOperativa, const QString& caja);
// Shows the balance query for the working context's register and the
// database server's date of today.
void mnu_ConsCaja_Click();

// The fiscal-printer utility's program (run from the program folder).
inline constexpr char kUtilitarioFiscal[] = "UTILITARIOFISCAL";

// Asks the operator; on Yes releases the fiscal printer (`liberaFiscal`),
// starts the utility and ends the program through `termina`.
void AbrirUtilitarioFiscal(const std::function<void()>& liberaFiscal, const std::function<void()>& termina);

}  // namespace pages
