// A station without a fiscal printer: the print settings that send its
// sales vouchers to a printer of the computer, through the report engine.
//
//   adodb::Connection cn;  cn.Open("Server=SQLITE;Database=/tmp/demo.db");
//   tools::ImpresionSinFiscal(cn, platform::lib::Estacion::EquipoUsuario(), "PDF");
#pragma once

#include <QString>

namespace adodb {
class Connection;
struct Status;
}  // namespace adodb

namespace tools {

// The CUPS queue a station without a fiscal printer prints on unless told
// otherwise: the CUPS-PDF driver's queue, which writes each print as a PDF.
inline constexpr char kColaSinFiscal[] = "PDF";

// Whether `cola` can name a CUPS queue (no blanks, "/", "#" or "|", the
// last of which separates the queue from its port in the settings).
bool ColaValida(const QString& cola);

// Gives the station `estacion` (its computer's name, "|", its user) print
// settings of its own (TA_CONFIG_IMP_CPTE, USUARIO the station) for every
// voucher type and letter that the settings for every station send to the
// fiscal printer: destination "Impresora" on the CUPS queue `cola`, with the
// copies and lines of those settings. A station's setting for such a type
// and letter that still sends it to the fiscal printer, or to a printer,
// takes the queue; one with another destination (the screen, the mail)
// stays. One transaction: all or nothing.
adodb::Status ImpresionSinFiscal(adodb::Connection& cn, const QString& estacion, const QString& cola);

}  // namespace tools
