// The fiscal printer control: the one object through which the program
// drives a station's fiscal printer.
//
// Each operation of the control has a number (the fiscal code cites them by
// number: "operation 58", "field 3 of the answer") and one named method here;
// the enum Operacion pairs them. A failing operation throws ErrorFiscal; a
// command the printer receives but refuses does not throw: the printer then
// answers with its status flags raised, which the caller reads right after
// (ErrorComando 23, ErrorImpresora 22, FaltaPapel 21).
//
// Getting the station's printer (subsystem fiscal/, prnfiscal.h):
//
//   #include "fiscal/prnfiscal.h"
//   bool hallada = false;
//   ModGlobal::LeeImpresoraFiscal(hallada);        // the station's Printers.Fis record
//   if (hallada) Rt_PrnFiscalH::AsignarCom();      // port, model, start, cancel
//   if (fiscal::gFiscalConectado != 0) ...         // no usable printer
//   platform::fiscal::ImpresoraFiscal& p = fiscal::PRNFiscal::HASAR1();
//   p.AbrirComprobanteNoFiscal();                  // operation 15
//   p.ImprimirTextoNoFiscal("HABITACION 101");     // operation 17
//   p.CerrarComprobanteNoFiscal();                 // operation 16
//   if (p.ErrorComando() || p.ErrorImpresora() || p.FaltaPapel()) ...
//   p.ConsultarEstado();  QString ultimo = p.Respuesta(3);   // operation 58, field 3
//
// Which device answers: the control's port (operation 1, "COMn") names a
// device through the station's setting, section [ImpresoraFiscal] of
// CN000pr.INI (platform/lib/archivoini.h), key "COMn":
//
//   [ImpresoraFiscal]
//   COM1=MODELO:fiscal-COM1.txt
//
// "MODELO" is the device model (ModeloImpresoraFiscal, modeloimpresorafiscal.h)
// and the text after ":" its journal file (relative: in the data folder;
// without it, "fiscal-COMn.txt"). A port without a setting, or with a device
// kind this program does not know, does not answer: starting the connection
// (operation 28) throws kErrorSinRespuesta.
//
// Making the model fail (tests, or an operator trying the failure paths):
// see ModeloImpresoraFiscal: Apagada (not answering), SinPapel (paper out),
// ConErrorImpresora (printer error), FallaOperacion (the next calls of an
// operation throw), RechazaOperacion (the next calls are refused with the
// command-error flag).
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace platform::fiscal {

// Operation numbers of the control.
enum class Operacion : int {
    Puerto = 1,
    Modelo = 3,
    EnviarComando = 4,
    AbrirComprobanteFiscal = 8,
    CerrarComprobanteFiscal = 9,
    ImprimirItem = 10,
    DescripcionesLargas = 11,
    ImprimirTextoFiscal = 12,
    ImprimirPago = 14,
    AbrirComprobanteNoFiscal = 15,
    CerrarComprobanteNoFiscal = 16,
    ImprimirTextoNoFiscal = 17,
    ReporteZ = 19,
    ReporteX = 20,
    FaltaPapel = 21,
    ErrorImpresora = 22,
    ErrorComando = 23,
    PreciosSinIva = 26,
    DatosAdicionales = 27,
    Comenzar = 28,
    Finalizar = 29,
    DatosCliente = 30,
    Percepcion = 32,
    CancelarComprobante = 36,
    DescuentoGeneral = 43,
    Respuesta = 44,
    DescripcionEstado = 46,
    ObtenerDatosInicializacion = 48,
    DevolucionRecargo = 50,
    AbrirCajon = 51,
    FechaHoraFiscal = 55,
    Encabezado = 57,
    ConsultarEstado = 58,
    Subtotal = 59,
    PrimerIva = 60,
    SiguienteIva = 61,
    AbrirNotaCredito = 72,
    ImprimirItemRemito = 73,
    Capacidad = 79,
    Baudios = 84,
    AutodetectarModelo = 85,
    ConsultarNumeros = 90,
    IvaDocumento = 121,
    // The three members called by name.
    AbrirComprobanteNoFiscalHomologado = 1001,
    CerrarComprobanteNoFiscalHomologado = 1002,
    InformacionRemito = 1003,
};

// Error numbers the control raises.
inline constexpr std::int32_t kErrorSinRespuesta = static_cast<std::int32_t>(0x80040201u);  // port or printer silent
inline constexpr std::int32_t kErrorSinConexion = static_cast<std::int32_t>(0x80040202u);   // connection not started
inline constexpr std::int32_t kErrorNoSoportado = static_cast<std::int32_t>(0x80040203u);   // operation not supported
inline constexpr std::int32_t kErrorValor = static_cast<std::int32_t>(0x80040204u);         // a value the control cannot send

// A failing operation of the control.
class ErrorFiscal : public std::runtime_error {
public:
    ErrorFiscal(std::int32_t numero, const QString& descripcion)
        : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion) {}
    std::int32_t Numero() const { return numero_; }
    const QString& Descripcion() const { return descripcion_; }

private:
    std::int32_t numero_;
    QString descripcion_;
};

// The control. Comments give the operation number, what is passed and what
// the program relies on. "The answer" is the printer's answer to the last
// command, read field by field with Respuesta.
class ImpresoraFiscal {
public:
    virtual ~ImpresoraFiscal() = default;

    // --- settings ---------------------------------------------------------
    virtual void Puerto(int numero) = 0;                       // 1: serial port number
    virtual void Modelo(int codigo) = 0;                       // 3: model code (2, 8, 9)
    virtual int Modelo() const = 0;                            // 3: read back (32 or 2 select operation 121)
    virtual void Baudios(int velocidad) = 0;                   // 84: serial speed
    virtual void AutodetectarModelo() = 0;                     // 85: detects the model
    virtual void DescripcionesLargas(bool valor) = 0;          // 11: set per voucher
    virtual void DatosAdicionales(bool valor) = 0;             // 27: set per voucher
    virtual void PreciosSinIva(bool valor) = 0;                // 26: prices given without VAT
    virtual bool PreciosSinIva() const = 0;                    // 26

    // --- connection -------------------------------------------------------
    virtual void Comenzar() = 0;                               // 28: starts the connection
    virtual void Finalizar() = 0;                              // 29: ends it

    // --- fiscal documents -------------------------------------------------
    virtual void EnviarComando(const QString& comando) = 0;    // 4: raw command text
    virtual void AbrirComprobanteFiscal(int codigo) = 0;       // 8: document code ('T' ticket, 'A'/'B' ticket-invoice ...)
    virtual void CerrarComprobanteFiscal() = 0;                // 9
    // 10: item line; a coefficient k above 0 adds the line's internal taxes,
    // its amount / k less its amount, outside the VAT base.
    virtual void ImprimirItem(const QString& texto, double cantidad, double precio, double iva,
                              double coeficienteImpuestos) = 0;
    virtual void ImprimirTextoFiscal(const QString& texto) = 0;  // 12: text line in the document
    virtual void ImprimirPago(const QString& texto, double monto) = 0;  // 14: payment
    virtual void DatosCliente(const QString& nombre, const QString& documento, int tipoDocumento,
                              int responsabilidadIva, const QString& domicilio = QString()) = 0;  // 30
    virtual void Percepcion(const QString& texto, double monto) = 0;       // 32
    virtual void CancelarComprobante() = 0;                                // 36: cancels the open document
    // 43: a discount on the whole document; with `neto` the amount is net of
    // VAT and each rate's part of it is taken off with its VAT.
    virtual void DescuentoGeneral(const QString& texto, double monto, bool neto) = 0;
    // 50: return line: the amount (in the document's prices, with or without
    // VAT as operation 26 set them) taken back with its VAT at rate `iva`.
    virtual void DevolucionRecargo(const QString& texto, double monto, bool conIva, double iva) = 0;
    virtual void Encabezado(int linea, const QString& texto) = 0;          // 57: header or trailer line
    virtual void Subtotal(bool imprime) = 0;                               // 59: field 4 = total
    virtual void PrimerIva() = 0;                                          // 60: first VAT group into the answer
    virtual void SiguienteIva() = 0;                                       // 61: next VAT group
    virtual void AbrirNotaCredito(int codigo) = 0;                         // 72: 'R' letter A, 'S' letter B/C
    virtual void ImprimirItemRemito(const QString& texto, double cantidad) = 0;  // 73: delivery-note item
    virtual QString Capacidad(int consulta) = 0;                           // 79
    // 121: of the last document of `codigo`: out 1, 2 = first VAT rate and amount.
    virtual void IvaDocumento(int codigo, double& v1, double& v2, double& v3, double& v4, double& v5) = 0;
    virtual void AbrirComprobanteNoFiscalHomologado(int codigo, int copias = 1) = 0;
    virtual void CerrarComprobanteNoFiscalHomologado() = 0;
    virtual void InformacionRemito(int linea, const QString& texto) = 0;

    // --- non-fiscal documents ---------------------------------------------
    virtual void AbrirComprobanteNoFiscal() = 0;                 // 15
    virtual void CerrarComprobanteNoFiscal() = 0;                // 16
    virtual void ImprimirTextoNoFiscal(const QString& texto) = 0;  // 17

    // --- reports, drawer ----------------------------------------------------
    virtual void ReporteZ() = 0;                                 // 19: daily closing
    virtual void ReporteX() = 0;                                 // 20: interim report
    virtual void AbrirCajon() = 0;                               // 51

    // --- status and queries ---------------------------------------------------
    virtual bool FaltaPapel() = 0;                               // 21
    virtual bool ErrorImpresora() = 0;                           // 22
    virtual bool ErrorComando() = 0;                             // 23: command or fiscal error
    virtual QString Respuesta(int campo) = 0;                    // 44: field of the answer; 0: all, joined by Chr(28)
    virtual QString DescripcionEstado(std::int32_t& estado) = 0; // 46: the state as text
    virtual void ObtenerDatosInicializacion() = 0;               // 48: field 7 = point of sale
    virtual QDateTime FechaHoraFiscal() = 0;                     // 55: the printer's date
    virtual void ConsultarEstado() = 0;                          // 58: fields 3, 5 = last numbers (B/C, A)
    virtual void ConsultarNumeros() = 0;                         // 90: fields 13, 14, 20 = last numbers

    // Event 14: the printer's status value, raised while an operation runs
    // when the printer reports a fault. One handler; an empty one drops it.
    virtual void AlEventoEstado(std::function<void(std::int32_t)> manejador) = 0;
};

// What the setting of a port names. Empty `tipo`: nothing.
struct DestinoPuerto {
    QString tipo;     // "MODELO" (upper case) or the unknown kind as written
    QString diario;   // MODELO: full path of the journal file
    int puntoVenta = 0;  // MODELO: its point of sale (0: the model's own, 2)
    // MODELO: the VAT responsibility it was set up for (null: the model's
    // own, 'I', a registered taxpayer).
    QChar responsabilidad;
};
// The setting of port "COMn" (CN000pr.INI, [ImpresoraFiscal]), with the
// model's point of sale from the key "PuntoVentaCOMn" of the same section.
DestinoPuerto DestinoDelPuerto(const QString& puerto);
// The key of a port's point of sale.
QString ClavePuntoVenta(const QString& puerto);
// The key of the VAT responsibility the port's printer was set up for
// ("ResponsabilidadIvaCOMn": I registered, M monotributo, E exempt, ...).
QString ClaveResponsabilidad(const QString& puerto);
// The responsibility a printer is set up with for a taxpayer in VAT
// condition `condicionIva` (1 registered, 2 not registered, 4 exempt, 5
// monotributo, 6 not responsible; any other, exempt).
QChar ResponsabilidadDeCondicion(int condicionIva);
// The setting's section, and the value that maps a port to the model.
QString SeccionPuertos();
QString ValorModelo(const QString& diario = QString());

}  // namespace platform::fiscal
