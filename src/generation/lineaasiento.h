// The accounting entry of a close or a charge, one MV_ASIENTOS row per
// account line. The entry's key and running totals live in EstadoAsiento;
// each line is set and handed to AgregarLineaAsiento, which adds its row to
// the entry's INSERT in the run's statement list (one statement for all the
// rows written one after another).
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

#include <utility>
#include <vector>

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
    // The entry's INSERT as it stands: its place in the statement list, its
    // text there, and each row's columns and values.
    qsizetype IndiceInsercion = -1;
    QString TextoInsercion;
    std::vector<std::pair<QStringList, QStringList>> FilasInsercion;

    // Starts the lines of a new entry: counters and totals at zero.
    void NuevaEntrada(bool cabeceraEscrita)
    {
        SecuenciaLinea = 0;
        TotalDebe = TotalHaber = Importe();
        IndiceInsercion = -1;
        TextoInsercion.clear();
        FilasInsercion.clear();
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

// Adds the current line's row to Sentencias (nothing for a blank account or
// an amount of 0) and its amount to the entry's debit or credit total. A row
// that follows the entry's last INSERT with nothing between joins it: one
// INSERT of several rows, each column a row does not set NULL (the table's
// columns have no other default). Every value reaches SQL as a literal.
void AgregarLineaAsiento(GeneracionComprobante& gen, EstadoAsiento& a, QStringList& Sentencias);

}  // namespace generation
