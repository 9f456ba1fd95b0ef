// The steps that a close and a charge add to the save of a room account:
// where the voucher is issued and its fiscal number, a voucher already
// stored under the same key, the sales accounting entry, the receipt of a
// charge with its entry and application, and what follows the commit (the
// fiscal document with its amount rewrite or the annulment on failure, the
// printed copy, the kitchen order).
//
//   generation::InstalaFasesCierre(gen);        // keeps the stock step as it is
//   gen.Ejecuta("CERRARMESA");
//
// The printer and the report engine are reached through ServiciosCierre()
// (servicioscierre.h). The payment rows of a charge come from PagosDe (below).
#pragma once

#include "generation/generacion.h"
#include "generation/lineaasiento.h"

#include <functional>
#include <vector>

namespace platform::ui { class Grilla; }
namespace vouchers { class clsTotales; }

namespace generation {

// One payment of a charge, as the payment grid holds it (cells as text).
struct FilaPago {
    QString Codigo;        // column 0: the payment account's optional code
    QString Banco;         // 2
    QString Serie, Cheque; // 4, 5
    QString Vencimiento;   // 6
    QString Importe;       // 7
    QString Clearing;      // 8
    QString Socio, Cupon, Cuotas, Autorizacion, Observaciones;  // 9 to 13
    QString Moneda, Cotizacion;  // 16, 17
    QString Descripcion;   // 1: the account's description, as the grid shows it
};

// The payment rows of the totals engine's hidden totals window. Default:
// none (the charge then takes the collected amount in cash). The program
// installs the reader of the payment grid.
std::function<std::vector<FilaPago>(vouchers::clsTotales&)>& PagosDe();
// The rows 1 .. Rows - 1 of a payment grid model.
std::vector<FilaPago> FilasDeGrillaPagos(const platform::ui::Grilla& grilla);

class FasesCierre : public FasesGeneracion {
public:
    bool AntesDeLaTransaccion(GeneracionComprobante& gen) override;
    bool DestinoYNumeroFiscal(GeneracionComprobante& gen) override;
    bool ImprimeEnFiscal(const GeneracionComprobante& gen) override;
    bool LetraFiscal(const GeneracionComprobante& gen, QString& letra) override;
    QString RechazoDeLaImpresora(const GeneracionComprobante& gen, const QString& letra) override;
    bool ComprobanteExistente(GeneracionComprobante& gen, const QString& TC, const QString& Id) override;
    bool AgregaAsientoVentas(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                             const QString& Id) override;
    bool AgregaRecibo(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC, const QString& Id,
                      QStringList& Reservados) override;
    void DespuesDelCommit(GeneracionComprobante& gen, const QString& TC, const QString& Id) override;

    // --- outcome of the last run (read by the caller and tests) ---
    // The voucher was printed but the rewrite of its amounts to the
    // printer's failed (the operator was told).
    bool ErrorAjusteFiscal = false;
    // The voucher was annulled after a fiscal failure.
    bool AnuladoPorFiscal = false;
    // The printer's difference that was balanced and reported as larger
    // than rounding explains (zero when none was).
    Importe DiferenciaFiscalInformada;
    // The receipt written by the last charge.
    QString TCRecibo, IdRecibo;

    // The printer printed the stored voucher TC Id with figures of its own
    // (its answer "AJUSTARIMPORTES"), which it left in gen.Totales: the
    // voucher's entry is built again with them under its stored number, the
    // room row and the account's pending voucher take the printed total, and
    // the print is confirmed, in one transaction on the voucher's open date.
    // `previo` is the total stored before the print. The close's print and
    // the settlement of a voucher a stop left unprinted (ComprobanteGrabado)
    // both end here; the outcome is told as the close tells it.
    void AjustaAlFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id, Importe previo);

    // What the close and the charge say when the VAT and retention accounts
    // could not be read.
    static QString CuentasIvaNoLeidas();

private:
    static bool DestinoFiscalDe(const GeneracionComprobante& gen, QString* letra);
    // The letter a printer set up for the hotel's VAT condition issues a
    // voucher asked for with `letra`: C for A or B where the hotel is not
    // registered for VAT.
    static QString LetraDeLaImpresora(const QString& letra);
    // The refusal of a voucher the fiscal printer issues with letter
    // `emitida` where the hotel's VAT condition gives it `esperada`, naming
    // the printer's setting to change; empty when they agree (or either is
    // not one of A, B and C).
    static QString RechazoDeLetra(const QString& esperada, const QString& emitida);
    // The sales entry: false after its refusal message.
    bool AsientoVentas(GeneracionComprobante& gen, QStringList& s, const QString& TC, bool reconstruye);
    // The number of the entry being built (dated `fecha`, of its period and
    // kind of entry), from its series under the series' lock: while the save
    // builds its statements the rows carry a stand-in, and the number is
    // taken in the save's last step, after `antes` (a check that needs the
    // voucher's own number). Where the voucher's number is taken in one
    // message, the entry series' lock and reads go in it, and so does
    // `columnaAntes`, whose value `antesLeido` checks instead of `antes`
    // (false: only `antes` can tell; `comprueba`: whether it checks
    // anything, for the server's own form of that check). False after the
    // refusal message.
    bool NumeroDeAsiento(GeneracionComprobante& gen, const QDate& fecha, std::function<bool()> antes = {},
                         const QString& columnaAntes = {}, std::function<bool(const QVariant&)> antesLeido = {},
                         bool comprueba = false);
    // The row of the room account's lines that records the printer's
    // difference ("Ajuste por diferencia Fiscal" for `importe`), under the
    // account's pending voucher, whose total the rewrite sets to the
    // printer's: with it the account's lines add up to that total.
    static QString FilaAjusteFiscal(GeneracionComprobante& gen, Importe importe);
    bool CuentasVentas(GeneracionComprobante& gen, const QString& motivo, bool anticipo,
                       std::vector<std::pair<QString, Importe>>& lista);
    void ImprimeFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id);
    // The printed voucher takes the printer's figures; never annulled.
    void AjustaImportes(GeneracionComprobante& gen, const QString& TC, const QString& Id);
    // The annulment after a document the printer did not complete.
    void Anula(GeneracionComprobante& gen, const QString& TC, const QString& Id);
    // Clears the voucher's mark of a fiscal document not yet printed.
    void QuitaMarcaFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id);
    void CopiaYComanda(GeneracionComprobante& gen, const QString& TC, const QString& Id);
    bool Rechaza(GeneracionComprobante& gen, const QString& mensaje);
    QString Cfg(GeneracionComprobante& gen, const QString& clave);

    EstadoAsiento asiento_;
    bool libroIva_ = false;
    Importe totalPrevioFiscal_;
    // The printer's difference balanced in the rebuilt entry when it is
    // larger than rounding its lines explains (zero otherwise).
    Importe diferenciaFiscal_;
    bool reconstruyendo_ = false;
    // The fiscal destination and number were settled before the close's
    // transaction (AntesDeLaTransaccion): the close's own step takes them.
    bool destinoPreparado_ = false;
    int talonario_ = 0;
};

// Installs FasesCierre on a generation object; the stock step already there
// stays as it is.
void InstalaFasesCierre(GeneracionComprobante& gen);

}  // namespace generation
