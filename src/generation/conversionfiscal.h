// A pro-forma converted into a fiscal voucher that the printer has not
// printed yet. The close of the conversion does not remove the pro-forma:
// it keeps it aside as an annulled voucher (its receipts pay the new one)
// and records, in V_MV_CPTECONVERSION, the statements that settle it later:
// those that put it back as it was, run with the annulment of the new
// voucher (its print failed, or the settlement of unprinted vouchers
// annulled it), and those that remove it, run with the confirmation of the
// print. Either set runs in that same transaction and takes the records
// with it, so the pro-forma is put back or removed exactly once.
//
//   // in the close's batch (the conversion's step):
//   for (const QString& s : generation::SentenciasRegistraConversion(db, "TK", tk, "FP", fp, vuelta, baja)) ...
//   // with the annulment, or the print's confirmation:
//   const generation::ConversionFiscal c = generation::LeeConversionFiscal(db, "TK", tk);
//   if (c.Fallo) ...               // not read: neither annul nor confirm now
//   s << c.AlAnular;               // or c.AlImprimir
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;
namespace adodb {
struct Field;
class Recordset;
}  // namespace adodb

namespace generation {

// The table of the records.
inline constexpr const char* kTablaConversion = "V_MV_CPTECONVERSION";

struct ConversionFiscal {
    // The records could not be read: nothing is known of the conversion.
    bool Fallo = false;
    // The converted voucher; empty when the voucher holds no conversion.
    QString TCOrigen, IdOrigen;
    // Put the converted voucher back (the records' removal last).
    QStringList AlAnular;
    // Remove the converted voucher (the records' removal last).
    QStringList AlImprimir;
    bool Hay() const { return !IdOrigen.isEmpty(); }
};

// The conversion the fiscal voucher TC Id holds, on `db`'s connection.
ConversionFiscal LeeConversionFiscal(DB_Dll& db, const QString& TC, const QString& Id);

// The statements that record the conversion of TCOrigen IdOrigen into the
// fiscal voucher TC Id: `alAnular` and `alImprimir` as above.
QStringList SentenciasRegistraConversion(DB_Dll& db, const QString& TC, const QString& Id, const QString& TCOrigen,
                                         const QString& IdOrigen, const QStringList& alAnular,
                                         const QStringList& alImprimir);

// Clears the mark of the printed fiscal voucher TC Id and, when it holds a
// conversion, removes the converted voucher in the same transaction. A
// failure (or a conversion that could not be read) leaves the mark, which
// the next look at the station's pending vouchers settles; `Error` says why.
bool ConfirmaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, QString* Error = nullptr);

// A stored value as a T-SQL literal that writes it back: NULL, a number, a
// date, or a quoted text.
QString LiteralDeCampo(const adodb::Field& campo);
// "COLUMNA = literal, ..." of the current row's fields, those named in
// `salvo` left out (names in any case).
QString AsignacionesDeFila(const adodb::Recordset& rs, const QStringList& salvo = {});
// "INSERT INTO tabla (COLUMNAS) VALUES (literales)" of the current row, those
// named in `salvo` left out.
QString InsercionDeFila(const QString& tabla, const adodb::Recordset& rs, const QStringList& salvo = {});

}  // namespace generation
