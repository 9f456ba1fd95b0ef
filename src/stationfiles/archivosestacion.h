// The station's printer files in the data folder: fixed records written by
// the suite's configuration, read by the fiscal printer and the kitchen
// printing.
//
//   Printers.Fis    the station's fiscal printer, records of 585 bytes
//   Comanderas.cfg  the station's serial kitchen printers, records of 910 bytes
//
// Both are keyed by the station (computer name, "|", user; readers compare
// trimmed and without regard to case). Several Comanderas.cfg records may
// carry one station, one per kitchen printer. Flags are one character: "S"
// (either case) means yes.
//
//   platform::lib::ArchivoRegistros f(platform::lib::Estacion::ArchivoDatos(
//       QLatin1String(RegistroComandera::Archivo)), RegistroComandera::Largo);
//   QStringList campos = RegistroComandera::Formato().Separa(*f.LeeBytes(n));
//   QString puerto = platform::lib::TextoCampoFijo(campos[RegistroComandera::Puerto]);
#pragma once

#include <array>
#include <numeric>

namespace platform::lib {
class FormatoRegistro;
}

namespace stationfiles {

// Printers.Fis: the fiscal printer of a station.
struct RegistroImpresoraFiscal {
    static constexpr const char* Archivo = "Printers.Fis";
    enum Campo {
        Estacion,           // station key
        Modelo,             // model name, e.g. "HASAR SMH/P-615F"; blank: the record does not count
        NoUsado1,
        Puerto,             // "COM" and the port number
        Velocidad,          // serial speed in digits
        NoUsado2,
        NoUsado3,
        NoUsado4,
        NoUsado5,
        NoUsado6,
        NoUsado7,
        LargoDatosCliente,  // longest customer name/address sent; 0 or no number: 40
        AnchoDescripcion,   // width of a line description; not above 1: 21
        ImprimeCodigo,      // flag: the code goes before the description
        DescripcionLarga,   // flag: descriptions may run past the width
        NoUsado8,
        CantidadCampos
    };
    // Field widths in bytes, in the order above; the record then ends in CR LF.
    static constexpr std::array<int, CantidadCampos> Anchos{254, 150, 150, 5, 5, 3, 1, 1, 1, 3, 1, 3, 3, 1, 1, 1};
    static constexpr bool TerminaEnCrLf = true;
    static constexpr int Largo = 585;
    static const platform::lib::FormatoRegistro& Formato();
};
static_assert(std::accumulate(RegistroImpresoraFiscal::Anchos.begin(), RegistroImpresoraFiscal::Anchos.end(), 0) + 2
              == RegistroImpresoraFiscal::Largo);

// Comanderas.cfg: one serial kitchen printer of a station.
struct RegistroComandera {
    static constexpr const char* Archivo = "Comanderas.cfg";
    enum Campo {
        Estacion,            // station key
        NombreComandera,     // the name a voucher type's destination gives; blank: an empty record
        Puerto,              // "COM" and the port number
        Reservado1,
        ImprimeEncabezado1,  // flag
        Encabezado1,         // blank: the company's name
        ImprimeEncabezado2,  // flag
        Encabezado2,         // blank: the company's address
        ImprimeComprobante,  // flag: voucher type and id
        ImprimeCliente,      // flag: the voucher's customer
        ImprimePie,          // flag: the footer (never on kitchen or bar orders)
        Pie,
        Reservado2,
        Reservado3,
        Reservado4,
        DetalleSeparado,     // flag: normal left mode before each line, priced detail on its own line
        Reservado5,
        CantidadCampos
    };
    static constexpr std::array<int, CantidadCampos> Anchos{254, 150, 5, 2, 1, 150, 1, 150, 1, 1, 1, 150, 1, 20, 20, 1, 2};
    static constexpr bool TerminaEnCrLf = false;
    static constexpr int Largo = 910;
    static const platform::lib::FormatoRegistro& Formato();
};
static_assert(std::accumulate(RegistroComandera::Anchos.begin(), RegistroComandera::Anchos.end(), 0)
              == RegistroComandera::Largo);

}  // namespace stationfiles
