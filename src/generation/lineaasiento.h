// The accounting entry of a close or a charge, one MV_ASIENTOS row per
// account line. The entry's key and running totals live in EstadoAsiento;
// each line is set and handed to AgregarLineaAsiento, which appends one
// INSERT to the run's statement list.
//
//   generation::EstadoAsiento a;                 // per entry: key, date, header flag
//   a.TCContable = "TK"; a.SucursalCpte = "0001"; ...
//   a.CuentaLinea = "112010001"; a.DebeHaberLinea = "D"; a.ImporteLinea = total;
//   generation::AgregarLineaAsiento(gen, a, sentencias);
//   if (a.TotalDebe != a.TotalHaber) ...         // the caller checks the balance
#pragma once

#include "platform/lib/importe.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace generation {

using platform::lib::Importe;
class GeneracionComprobante;

struct EstadoAsiento {
    // --- per line ---
    QString CuentaLinea, DebeHaberLinea;
    Importe ImporteLinea;
    QString BancoLinea, ChequeLinea;
    int ClearingLinea = 0;
    bool ChequePropio = false;
    QDate VencimientoLinea;
    bool EsTarjeta = false;
    QString SocioTarjeta, CuponTarjeta, CuotasTarjeta, AutorizacionTarjeta, ObservacionesTarjeta;
    QString MonedaLinea = QStringLiteral("   1");
    Importe CotizacionLinea = Importe(1);
    QString MotivoVentaCpte;   // the line's sale reason in key form
    // --- per entry ---
    int SecuenciaLinea = 0;
    QString FechaContable;     // "dd/MM/yyyy"
    long NumeroDeAsiento = 0;
    // The rows' stand-in for the entry number while a close waits to take
    // it (GeneracionComprobante::NumeroAlFinal); empty once it is known.
    QString MarcaNumeroAsiento;
    QString PeriodoContable, TCContable, SucursalCpte, NumeroCpte, LetraCpte, TipoRegistro;
    bool CabeceraEscrita = false;  // false: the next row carries the header and VAT-book columns
    int SignoLibroIva = 1;          // sign of the VAT-book columns of the voucher type
    Importe TotalDebe, TotalHaber;
    // Rows written, for the caller's trace.
    int Filas = 0;

    // Starts the lines of a new entry: counters and totals at zero.
    void NuevaEntrada(bool cabeceraEscrita)
    {
        SecuenciaLinea = 0;
        TotalDebe = TotalHaber = Importe();
        CabeceraEscrita = cabeceraEscrita;
    }
    // Sets the next line's account, side and amount (bank and card data cleared).
    void Linea(const QString& cuenta, const QString& lado, Importe importe)
    {
        CuentaLinea = cuenta;
        DebeHaberLinea = lado;
        ImporteLinea = importe;
    }
    void LimpiaPago()
    {
        BancoLinea.clear();
        ChequeLinea.clear();
        ClearingLinea = 0;
        ChequePropio = false;
        VencimientoLinea = QDate();
        EsTarjeta = false;
        SocioTarjeta.clear();
        CuponTarjeta.clear();
        CuotasTarjeta.clear();
        AutorizacionTarjeta.clear();
        ObservacionesTarjeta.clear();
    }
};

// Appends the INSERT of the current line to Sentencias (nothing for a blank
// account or an amount of 0) and adds the amount to the entry's debit or
// credit total. Every value reaches SQL as a literal.
void AgregarLineaAsiento(GeneracionComprobante& gen, EstadoAsiento& a, QStringList& Sentencias);

}  // namespace generation
