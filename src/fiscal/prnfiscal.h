// The station's fiscal printer: its record in Printers.Fis, the one control
// that drives it, and the failure code every caller tests.
//
// At load, the control window:
//
//   bool hallada = false;
//   ModGlobal::LeeImpresoraFiscal(hallada);   // fills fiscal::gImpresoraFiscal()
//   if (hallada) {
//       Rt_PrnFiscalH::AsignarCom();          // port, model, start, cancel (rt_prnfiscalh.h)
//       if (fiscal::gFiscalConectado != 0) ...  // tell the operator, no fiscal options
//   }
//
// Later: Rt_PrnFiscalH::AbrirCajonFiscal() after a charge, CierreZFiscal /
// CierreXFiscal from the cash closing, ObtenerNumeroFiscal before a fiscal
// voucher, LiberaImpresoraFiscal at the end of the run. Fiscal printing
// sends its operations to fiscal::PRNFiscal::HASAR1() (the control
// interface: platform/fiscal/impresorafiscal.h, one method per numbered
// operation).
//
// Which printer answers: by default the control is the device model
// (platform/fiscal/modeloimpresorafiscal.h), reached through the port's
// setting in CN000pr.INI ([ImpresoraFiscal] COM1=MODELO:fiscal-COM1.txt, its
// journal in the data folder). Tests install their own model:
//
//   auto* m = new platform::fiscal::ModeloImpresoraFiscal(rutaDiario);
//   fiscal::PRNFiscal::Instala(std::unique_ptr<platform::fiscal::ImpresoraFiscal>(m));
//   m->SinPapel(true);  ...  fiscal::PRNFiscal::Instala(nullptr);   // back to the default
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace platform::fiscal {
class ImpresoraFiscal;
}

namespace fiscal {

// The printer's failure code: 0 while no failure is known, -1 after a failed
// preparation or number query, otherwise the status value the control
// reported through its status event. Other subsystems test it for 0.
extern std::int32_t gFiscalConectado;

// The station's fiscal printer record, each field as stored (padded to its
// width). Blank after a search that found no record of this station.
struct RegistroImpresoraFiscal {
    QString Estacion;           // computer name, "|", user
    QString Modelo;             // e.g. "HASAR SMH/P-615F"
    QString Puerto;             // "COM" and the port number
    QString Velocidad;          // serial speed in digits
    QString LargoDatosCliente;  // longest customer name/address; 0 or no number: 40
    QString AnchoDescripcion;   // width of a line description; not above 1: 21
    QString ImprimeCodigo;      // "S": the code goes before the description
    QString DescripcionLarga;   // "S": descriptions may run past the width
};
// The program-wide copy, which every fiscal routine reads.
RegistroImpresoraFiscal& gImpresoraFiscal();

// The hidden holder of the one fiscal printer control (caption "Utilidades
// para Controlador Fiscal"); created on first use, lives for the run.
class PRNFiscal {
public:
    // The control. Its status event stores the status value in
    // gFiscalConectado.
    static platform::fiscal::ImpresoraFiscal& HASAR1();
    // Replaces the control (tests, embedding); nullptr goes back to the
    // device model behind the port's setting.
    static void Instala(std::unique_ptr<platform::fiscal::ImpresoraFiscal> control);
    static QString Caption() { return QStringLiteral("Utilidades para Controlador Fiscal"); }
};

}  // namespace fiscal

namespace ModGlobal {

// Finds this station's record in Printers.Fis (data folder) and keeps it as
// the current record; sets `Encontrada` when found (never clears it). A
// missing file is created empty. Records whose model is blank do not count.
void LeeImpresoraFiscal(bool& Encontrada);

// A fixed-length text without NUL, Chr(255) and line feeds, trimmed.
QString LimpiaCadena(const QString& Texto);

}  // namespace ModGlobal
