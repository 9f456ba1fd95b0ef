// The conversion of a pro-forma invoice from the control page into a ticket,
// a ticket-invoice or an invoice: the source voucher is loaded into the room
// account (header fields, customer, lines, quick total), the target type is
// chosen, and the account tab's own close and charge issue the new voucher.
// The removal of the source rides in the close's batch, so the new voucher
// and the removal are one transaction: never a sale twice, never the source
// lost. A voucher for the fiscal printer is a sale only once it is printed:
// its close keeps the source, named on the new voucher, with only its stock
// rows out of force (the new voucher's rows count instead), and the print's
// confirmation removes it, or the voucher's annulment (its print failed)
// leaves it in force as it was, its stock rows counting again.
//
//   auto fases = pages::InstalaFasesConversion(generation::Generacion(ventana));
//   pages::ConversionComprobante::Entorno e;
//   e.Cuenta = &cuenta;               // the account tab's model
//   e.Fases = fases.get();
//   e.CerrarYCobrar = [&] { flujo.CmdCerrarMesa_Click(); return flujo.CierreRealizado; };
//   ...                               // voucher types, flags, page reload
//   pages::ConversionComprobante conv(e);
//   conv.ConvertirComprobante("FP", "000100000012X", "TK");
//
// A voucher with a collection of type CB or CBCT applied is not converted.
#pragma once

#include "generation/generacion.h"
#include "platform/lib/importe.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace account { class ModeloCuenta; }
namespace vouchers { class clsTotales; }

namespace pages {

// The first collection of type CB or CBCT applied to the voucher, as
// "TC id" (oldest first); empty when there is none.
QString CobranzaAplicada(const QString& tc, const QString& id);
// Tells the operator and returns true when the voucher has such a collection.
bool RechazaConversion(const QString& tc, const QString& id);

// The statements that remove a converted voucher, as
// generation::SentenciasBajaConvertido gives them on the main database
// (throws when its receipts could not be read).
QStringList SentenciasBajaOrigen(const QString& tc, const QString& id, const QString& tcDestino,
                                 const QString& idDestino,
                                 std::optional<platform::lib::Importe> aplicarHasta = std::nullopt);

// Tells the operator and returns true when the voucher is being converted
// into a fiscal voucher not yet printed (or that could not be read).
bool RechazaEnConversion(const QString& tc, const QString& id);

// The close's phases with the voucher being converted locked and checked
// before the new voucher is numbered, and its removal added to the batch
// (after the sales entry); every other step is the wrapped phases' own.
class FasesConversion final : public generation::FasesGeneracion {
public:
    explicit FasesConversion(std::shared_ptr<generation::FasesGeneracion> base);

    // The voucher the next close in conversion mode removes; empty: none.
    void Origen(const QString& tc, const QString& id);
    bool Activa() const { return !tc_.isEmpty(); }

    bool AntesDeLaTransaccion(generation::GeneracionComprobante& gen) override;
    bool DestinoYNumeroFiscal(generation::GeneracionComprobante& gen) override;
    bool ImprimeEnFiscal(const generation::GeneracionComprobante& gen) override;
    bool ComprobanteExistente(generation::GeneracionComprobante& gen, const QString& TC, const QString& Id) override;
    bool AgregaStock(generation::GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                     const QString& Id) override;
    // The source, whose stock rows the conversion's close gives back.
    std::pair<QString, QString> StockDevuelto(const generation::GeneracionComprobante& gen) override;
    bool AgregaAsientoVentas(generation::GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                             const QString& Id) override;
    bool AgregaRecibo(generation::GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                      const QString& Id, QStringList& Reservados) override;
    void DespuesDelCommit(generation::GeneracionComprobante& gen, const QString& TC, const QString& Id) override;

private:
    bool OrigenVigente(generation::GeneracionComprobante& gen);

    std::shared_ptr<generation::FasesGeneracion> base_;
    QString tc_, id_;
};

// Wraps the close phases of a generation object (a fresh FasesCierre) with
// the conversion's removal, and keeps the close of a conversion from
// checking the room out again: the account was checked out when it was
// first closed, and the room may hold another guest by now.
std::shared_ptr<FasesConversion> InstalaFasesConversion(generation::GeneracionComprobante& gen);

class ConversionComprobante {
public:
    struct Entorno {
        // The room account the source is loaded into.
        account::ModeloCuenta* Cuenta = nullptr;
        // Clears the account for a new voucher, its line grid laid out with
        // one empty line. Default: the model's fields emptied and its lines
        // laid out.
        std::function<void()> NuevaCuenta;
        // The account's discount, set to the source's: the new voucher keeps
        // the discount the source was accepted with, its percentage and, when
        // it was typed as an amount, that amount (off the total with VAT when
        // `conIva`), which rules. Default: none kept.
        std::function<void(double porcentaje, platform::lib::Importe tecleado, bool conIva)> Descuento;
        // The account's totals engine, released and created again. Default:
        // an engine of the conversion's own.
        std::function<vouchers::clsTotales&()> Totales;
        // Shows the quick total under the grid (as the totals engine lays
        // it out).
        std::function<void(const QString& texto)> MuestraTotal;
        // The voucher-type list: the codes of its items in order, the item
        // selected, and the selection of an item.
        std::function<QStringList()> Tipos;
        std::function<int()> TipoElegido;
        std::function<void(int)> EligeTipo;
        // Sets (true) or clears (false) the conversion mode of the close and
        // the batch validation of its first checks.
        std::function<void(bool)> ModoConversion;
        // The account tab's close and charge; true when the close was saved.
        std::function<bool()> CerrarYCobrar;
        // Whether the last close was refused because a lot held less than a
        // line took, and the operator picked that line's lots again (in the
        // lot window the close opened): the conversion's close is then made
        // again. Default: never.
        std::function<bool()> LotesElegidosDeNuevo;
        // The last save of the close or of its charge failed.
        std::function<bool()> HayError;
        // Writes and shows the control page again.
        std::function<void()> Recarga;
        // The phases of the account's generation (InstalaFasesConversion).
        FasesConversion* Fases = nullptr;
    };

    explicit ConversionComprobante(Entorno entorno);
    ~ConversionComprobante();

    void ConvertirComprobante(const QString& tc, const QString& id, const QString& tcDestino);
    // The source voucher into the account; false (nothing touched) when it
    // is not stored.
    bool CargaComprobante(const QString& tc, const QString& id);

private:
    bool ExisteComprobante(const QString& tc, const QString& id) const;
    void RemueveOrigen(const QString& tc, const QString& id);

    Entorno e_;
    std::unique_ptr<vouchers::clsTotales> totales_;
};

}  // namespace pages
