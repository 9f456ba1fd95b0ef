// The voucher line grids as models: cells as text, read and written by the
// column numbers of columnas.h, shown by a VistaGrilla (QTableView) when a
// window wants them, read directly by logic (totals, generation, copy).
//
//   vouchers::GrillaArticulos art;               // 2 rows, 97 columns
//   cmn.InicializaGrids(nullptr, &art, nullptr, nullptr, nullptr, nullptr, ancho, "FC");
//   art.SetTextMatrix(1, ColArt::Codigo, "BAR001");
//   for (int f = 1; f < art.Rows(); ++f)
//       if (art.EsLinea(f)) total += art.ImporteEn(f, ColArt::Total);
//
// Row 0 is the header row (FixedRows 1); no column is fixed. Amounts stand
// in cells as text in the station's regional form and read back as amounts
// (an empty or non-numeric cell reads as 0). Logic keeps its figures as
// numbers (SetImporte, SetNumero, and the functions below on any grid): a
// cell's text is made only when something reads it, and reading such a cell
// as an amount or a number gives exactly what its text would read as.
#pragma once

#include "platform/lib/importe.h"
#include "platform/ui/grilla.h"

namespace vouchers {

class GrillaLineas : public platform::ui::Grilla {
public:
    GrillaLineas(int filas, int columnas, QObject* parent = nullptr);

    // The row is a line in use: its column 0, trimmed, is not empty.
    bool EsLinea(int fila) const;
    // The lines in use among rows 1 to Rows()-1.
    int CantidadLineas() const;
    // A cell read as an amount / a number (empty gives 0).
    platform::lib::Importe ImporteEn(int fila, int columna) const;
    double NumeroEn(int fila, int columna) const;
    // A cell written as an amount in plain regional form ("1234,5").
    void SetImporte(int fila, int columna, platform::lib::Importe importe);

    // A cell written as a number in plain regional form (TextoNumero).
    void SetNumero(int fila, int columna, double numero);
};

// Figures in the cells of any grid, kept as numbers (see above).
// A cell as an amount / a number, as its text reads (empty gives 0).
platform::lib::Importe ImporteCelda(const platform::ui::Grilla& g, int fila, int columna);
double NumeroCelda(const platform::ui::Grilla& g, int fila, int columna);
// An amount whose text is TextoImporte's.
void PonImporte(platform::ui::Grilla& g, int fila, int columna, platform::lib::Importe importe);
// An amount whose text is Formato(importe, decimales) (formatoimporte.h).
void PonImporteFormato(platform::ui::Grilla& g, int fila, int columna, platform::lib::Importe importe,
                       int decimales);
// The cell's amount laid out again as Formato(text, decimales) does.
void FormateaImporteCelda(platform::ui::Grilla& g, int fila, int columna, int decimales);
// An amount already rounded to `decimales` decimals, laid out with them as
// Formato lays it out for that count (DecimalesDeFormato, redondeo.h); in
// plain form for -1.
void PonImporteDecimales(platform::ui::Grilla& g, int fila, int columna, platform::lib::Importe importe,
                         int decimales);
// A number whose text is TextoNumero's.
void PonNumero(platform::ui::Grilla& g, int fila, int columna, double numero);
// The cell of `desde` written into `hacia` as it stands (number or text).
void CopiaCelda(platform::ui::Grilla& g, int fila, int desde, int hacia);

class GrillaArticulos : public GrillaLineas {
public:
    explicit GrillaArticulos(QObject* parent = nullptr);
};

class GrillaServicios : public GrillaLineas {
public:
    explicit GrillaServicios(QObject* parent = nullptr);
};

class GrillaOtrosConceptos : public GrillaLineas {
public:
    explicit GrillaOtrosConceptos(QObject* parent = nullptr);
};

class GrillaItems : public GrillaLineas {
public:
    explicit GrillaItems(QObject* parent = nullptr);
};

// What a cell holding the number (PonNumero) reads as an amount.
platform::lib::Importe ImporteDeNumero(double numero);

// Texts of amounts and numbers as the line cells hold them.
// An amount in plain regional form: no thousands separators, no trailing
// zeros ("121", "24,2", "-0,0001").
QString TextoImporte(platform::lib::Importe importe);
// A number in plain regional form, unrounded (15 significant digits).
QString TextoNumero(double numero);

// The range of every discount percentage, on a voucher's totals and on an
// account's line alike: from 0 to 100. The operator's message; empty when
// it is in range.
QString RangoDescuento(platform::lib::Importe porcentaje);
// A customer's discount on the whole voucher: in range and, above 0, at most
// the configured maximum (`maximo`, MaxDto); a full discount of 100 (a
// complimentary stay) is always allowed. The operator's message; empty when
// it is allowed.
QString LimiteDescuento(platform::lib::Importe porcentaje, platform::lib::Importe maximo);

}  // namespace vouchers
