// A stored fiscal voucher as the account that closed into it, for a print
// made after its close: the settlement of a voucher a stop left unprinted.
// Its totals take the printer's figures during the print, as the close's
// totals do; a print with figures of the printer's own (a rounding of its
// own) then brings the entry, the room row and the pending voucher to the
// printed total through the close's own rewrite (FasesCierre::AjustaAlFiscal).
//
//   generation::ComprobanteGrabado grabado(db);
//   QString error;
//   if (!grabado.Lee("TK", id, &error))
//       ...not read: nothing is printed, the voucher stays as it is...
//   d.Totales = &grabado.Totales();
//   if (ServiciosCierre().ImprimeComprobanteFiscal(d) && d.Respuesta == "AJUSTARIMPORTES")
//       grabado.AjustaImportes();
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <memory>

class DB_Dll;
namespace vouchers { class clsTotales; }

namespace generation {

class FasesCierre;
class GeneracionComprobante;

// The money figures (total, nets, VAT by rate, internal taxes, discounts,
// perceptions) of the stored voucher TC Id (complement 0) into `t`; its net
// without VAT (IMPORTE_S_IVA) into `SinIVA` when given.
enum class LecturaImportes { Leidos, NoEsta, Fallo };
LecturaImportes LeeImportesGrabados(DB_Dll& db, const QString& TC, const QString& Id, vouchers::clsTotales& t,
                                    QString* Error = nullptr, platform::lib::Importe* SinIVA = nullptr);

class ComprobanteGrabado {
public:
    explicit ComprobanteGrabado(DB_Dll& db);
    ~ComprobanteGrabado();
    ComprobanteGrabado(const ComprobanteGrabado&) = delete;
    ComprobanteGrabado& operator=(const ComprobanteGrabado&) = delete;

    // Reads the voucher TC Id (complement 0): its header's customer, sale
    // reason, pending voucher, operating date and figures, its lines
    // with their articles' accounts, and the reservation of the room row
    // that closed into it (or into the voucher it was converted from).
    // False (and Error) when any of it could not be read.
    bool Lee(const QString& TC, const QString& Id, QString* Error = nullptr);
    // The voucher's figures as stored; the print writes the printer's here.
    vouchers::clsTotales& Totales();
    // After a print that answered "AJUSTARIMPORTES": the close's rewrite of
    // the stored figures to the printer's, told as the close tells it.
    void AjustaImportes();
    // The rewrite was printed but could not be stored (the operator was told).
    bool ErrorAjuste() const;

private:
    DB_Dll& db_;
    QString tc_, id_;
    platform::lib::Importe grabado_;
    std::unique_ptr<vouchers::clsTotales> totales_;
    std::unique_ptr<GeneracionComprobante> gen_;
    std::shared_ptr<FasesCierre> fases_;
};

}  // namespace generation
