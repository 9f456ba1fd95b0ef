// What a close and a charge need from the fiscal printer and the printing
// subsystems, as small replaceable services. The program installs the real
// ones at start (src/app/subsistemas.cpp); tests install their own.
//
//   auto& s = generation::ServiciosCierre();
//   s.ImprimeComprobanteFiscal = [](generation::DocumentoFiscal& d) { ...; return !huboError; };
//   s.ImprimirComprobante = [](const generation::Impresion& i) { ... };
//
// Defaults: the station's fiscal printer record and the printer's numbers
// come from the fiscal printer routines; a fiscal document cannot be printed
// until a fiscal print routine is installed (the voucher is then annulled as
// after any fiscal failure); the printed copy, the print rows and the
// non-fiscal order do nothing.
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vouchers { class clsTotales; }

namespace generation {

using platform::lib::Importe;

// A voucher stored and committed, to be printed as a fiscal document.
struct DocumentoFiscal {
    QString TC, Sucursal, Numero, Letra, Complemento = QStringLiteral("0");
    // The totals engine of the voucher: after a print whose total differs
    // from the stored one, the routine writes the printer's figures here.
    vouchers::clsTotales* Totales = nullptr;
    Importe Efectivo, Cheques, Tarjetas, Descuento;
    QString CpteOrigen;  // the voucher a credit note corrects
    QString RotuloTarjeta = QStringLiteral("Tarjeta ");
    QString RotuloEfectivo = QStringLiteral("Efectivo ");
    // A rewrite of the stored voucher to the printer's figures goes only
    // onto an open operating date: the date's lock and the condition.
    QStringList BloqueoFecha;
    QString CondicionFecha;
    // Set by the routine: "AJUSTARIMPORTES" when the printer's total differs
    // from the stored voucher's and the engine now holds the printer's figures.
    QString Respuesta;
};

// Where the report engine sends a print.
enum class DestinoImpresion { Configurado, Impresora, Pantalla };

// One print through the report engine.
struct Impresion {
    QString Tipo;          // the print type ("TK", "PEC" ...)
    QString IdComprobante;
    QString Complemento = QStringLiteral("0");
    QString Seleccion;     // takes part in the choice of the report ("PE" for an order)
    DestinoImpresion Destino = DestinoImpresion::Configurado;
};

struct Servicios {
    // Whether this station has a fiscal printer (its record in the station file).
    std::function<bool()> EstacionConFiscal;
    // The next fiscal number of TC: fills branch and number and may change
    // the letter. False when the printer could not be asked.
    std::function<bool(const QString& TC, QString& Letra, QString& Sucursal, QString& Numero)> ObtenerNumeroFiscal;
    // The registration number of the printer that gave the last number
    // (ObtenerNumeroFiscal): the device, beyond its point of sale. Empty
    // when not known.
    std::function<QString()> RegistroImpresoraFiscal;
    // The letter the station's fiscal printer issues a voucher of TC asked
    // for with Letra, by the VAT responsibility it was set up for; empty
    // when the printer could not be asked.
    std::function<QString(const QString& TC, const QString& Letra)> LetraDelControlador;
    // The greatest total of a fiscal ticket of type TC.
    std::function<Importe(const QString& TC)> ImporteMaximoTicket;
    // Prints the stored voucher as a fiscal document; false on any failure
    // of the printer or the document (after the routine's own messages).
    std::function<bool(DocumentoFiscal&)> ImprimeComprobanteFiscal;
    // Prints the order of a pending voucher as a non-fiscal document.
    std::function<void(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)>
        ImprimeNoFiscal;
    // Writes the user's print rows of one voucher.
    std::function<void(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       const QString& Complemento, int LineasSeparacion)>
        GeneraAuxiliarComprobantes;
    // Prints through the report engine.
    std::function<void(const Impresion&)> ImprimirComprobante;
    // The destination configured for a voucher type and letter ("Controlador
    // Fiscal:...", "Ninguno", "Pantalla" ...). Default: this station's
    // printer settings (TA_CONFIG_IMP_CPTE by station, else for every station).
    std::function<QString(const QString& TC, const QString& Letra)> DestinoDefault;
};

// The program's services (one set, installed at start).
Servicios& ServiciosCierre();

}  // namespace generation
