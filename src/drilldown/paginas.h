// The pages of the voucher drill-down windows: a sales or purchase voucher,
// a receipt or payment, a stock voucher and an accounting entry, each
// written whole into its page file of the station's private temporary
// folder by one generator.
//
//   drilldown::Comprobante c{"FC", "0001", "00001234", "A"};
//   drilldown::GeneraDetalle(pages::CarpetaPaginas() +
//   "QelvarCBTEdetalles.htm", c, true, QString(),
//                            drilldown::FormaDetalle::Ventas);
//
// Every page shares one skeleton: the page head and style sheet of the
// control pages, the company strip with today's date, the title over
// "(Detallado)", the page's own sections (a section whose query gives no
// row is left out whole), the action history, the business unit and the
// link to the voucher's entry. A voucher that is not found gives the head,
// the strip, the title and the entry link.
//
// Values are written in their plain text form (Plano()) and escaped; every
// key enters SQL as a literal; links are quoted. A failure while a page is
// written ends that page (the error dialog may write it again from the
// start).
#pragma once

#include <QString>
#include <QVariant>

namespace adodb {
class Recordset;
}

namespace drilldown {

inline constexpr char kPaginaDetalle[] = "QelvarCBTEdetalles.htm";
inline constexpr char kPaginaAsiento[] = "QelvarCBTEctable.htm";
inline constexpr char kPaginaRecibo[] = "QelvarRECIBOdetalles.htm";
inline constexpr char kPaginaCuenta[] = "QelvarPopUp.htm";

// A voucher as a link or a caller names it: type, branch (4), number (8)
// and letter.
struct Comprobante {
    QString TC, Sucursal, Numero, Letra;
    // The 13-character id: branch, number and letter joined.
    QString Id() const { return Sucursal + Numero + Letra; }
    // Type, a blank, then branch, number and letter joined.
    QString Nombre() const { return TC + QLatin1Char(' ') + Id(); }
};

// The plain text form of a value: text as stored, numbers with the
// regional decimal separator and no grouping or fixed decimals, dates
// "dd/mm/yyyy" with the time when it is not midnight, Null as "".
// `tipo` is the column's type when known (an exact number read as text).
QString Plano(const QVariant& valor, int tipo = 0);
// A field of the current row in plain text form ("" when missing).
QString Plano(const adodb::Recordset& rs, const char* campo);

// The history's action word: "ALTA", "BAJA", "MODIFICACION" for A, B, M
// (any case), the stored code itself otherwise.
QString AccionHistorial(const QString& tipoAccion);
// A task's hours: the stored minutes over 60 with two decimals in the
// regional form ("" for a task without minutes).
QString HorasTarea(const QVariant& minutos);

// The two forms of the voucher page: the voucher-detail window's (a header
// account narrows a purchase voucher, its applications and its entry link)
// and the sales-voucher window's.
enum class FormaDetalle { Cuenta, Ventas };

// The voucher page: sales tables with `esVenta`, purchase tables without.
bool GeneraDetalle(const QString& ruta, const Comprobante& c, bool esVenta, const QString& cuenta, FormaDetalle forma);
// The accounting-entry page; a header account picks that account's entry.
bool GeneraAsiento(const QString& ruta, const Comprobante& c, const QString& cabCuenta);
// The receipt or payment page.
bool GeneraRecibo(const QString& ruta, const Comprobante& c, bool esVenta);
// The stock voucher page; with `esVenta` the history is narrowed to the
// complement of the voucher's first stock row.
bool GeneraStock(const QString& ruta, const Comprobante& c, bool esVenta);

}  // namespace drilldown
