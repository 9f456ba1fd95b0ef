// Kitchen and bar orders, and whole priced vouchers, on the station's serial
// order printers.
//
// The station's order printers are the records of Comanderas.cfg in the data
// folder (layout: stationfiles::RegistroComandera), each naming a printer and
// the port it hangs on; the port reaches a device through the station's
// setting (platform/serial). The order is plain text in the printer's code
// page (Windows-1252) with ESC/POS sequences for print mode, alignment and
// the paper cut; every line ends in a single line feed.
//
// How the room account's kitchen-ticket command uses it: after saving the
// account it calls
//
//   ImprimeEnComandera("PE", idComprobante, "Comandera :COCINA", true, false)   // kitchen ("PECO")
//   ImprimeEnComandera("PE", idComprobante, "Comandera :BAR", false, true)      // bar ("PEBA")
//
// with the voucher type's destination text, and marks the lines as sent
// (CANTIDADPREPARADA for the kitchen, CANTIDADAFACTURAR for the bar) only
// when the call returns true. A false return means the order did not reach
// the printer whole; the operator has already been told why, and the lines
// stay unsent so that the order can be asked for again. Voucher printing
// calls it the same way for any voucher type whose destination names an
// order printer, with both flags false: the whole voucher with its prices.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform::lib {
class Importe;
}

namespace tables {

// The loaded record of an order printer: the fields of
// stationfiles::RegistroComandera, each with its fill.
struct Comandera {
    QStringList campos;
    QString Campo(int campo) const;       // trimmed text of a field
    bool Marca(int campo) const;          // a flag: "S" in either case
};

// The station's order printer named `nombre` (empty: its first one): the
// first record, in file order, of this station (computer name, "|", user,
// without regard to case) with a printer name that, when one is asked for,
// equals `nombre` without regard to case. A missing file holds none, and is
// created empty where the folder allows it. False when there is no such
// printer.
bool ExisteComanderaConfigurada(const QString& nombre, Comandera& comandera);

// Prints one voucher on the order printer that the destination text names
// ("Comandera :" followed by the printer's name):
//  - cocina: the kitchen order, the kitchen articles' quantities not yet
//    sent (CANTIDAD less CANTIDADPREPARADA; no prepared quantity: nothing
//    sent yet);
//  - barra: the bar order, the same with CANTIDADAFACTURAR;
//  - neither: the whole voucher with its prices and total.
// Reads the voucher and writes nothing to the database. Returns true when
// the whole order reached the printer; false when it did not (no printer,
// a port that does not open, a voucher that cannot be read, a failed
// write), after telling the operator.
bool ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& Texto, bool Cocina,
                        bool Barra);

// A priced line of `ancho` characters: the description cut or filled to
// ancho - 9, "$ " and the amount with two decimals right-aligned in 7.
QString FormateaLineaImporte(const QString& descripcion, const platform::lib::Importe& importe, int ancho);

// The moment an order is stamped with; an invalid value goes back to the
// clock (tests fix it).
void EstableceMomentoImpresion(const QDateTime& momento);

}  // namespace tables
