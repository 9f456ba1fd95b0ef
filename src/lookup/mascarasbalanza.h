// Labels of weighing scales: EAN-13 codes beginning with 2 (or written
// "-2..." for negative values) that carry an article code together with a
// weighed quantity, a unit price or a total.
//
//   lookup::AjustesBalanza::gMascaraBalanza = "0CCCCCQQQQQ";
//   lookup::AjustesBalanza::gDecimalesBalanza = "3";
//   QString codigo = "2012345012507"; double cant = 0; Importe imp;
//   lookup::DecodificaEtiquetaBalanza(codigo, cant, imp);   // codigo "12345", cant 1.25
//
// The layout letters: C a digit of the article code, Q quantity, P unit
// price, T total, 0 a fixed digit. The value field is always layout
// positions 7 to 11, divided by 10 to the number of decimals.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

namespace lookup {

// The label layout and its decimals; empty by default (labels are then
// recognised but searched as scanned).
struct AjustesBalanza {
    static inline QString gMascaraBalanza;
    static inline QString gDecimalesBalanza;
};

// +1 for a positive label (13 digits beginning with "2"), -1 for a negative
// one ("-2" and 12 more digits), 0 for any other code.
int SignoEtiquetaBalanza(const QString& codigo);

// Decodes a label with the layout and decimals given. Returns true when the
// code was a label and the layout one of the known twelve (the code was
// replaced); otherwise nothing changes. `Cantidad` and `Importe` are set only
// where the layout carries them.
bool DecodificaEtiquetaBalanza(QString& Codigo, double& Cantidad, platform::lib::Importe& Importe,
                               const QString& mascara, const QString& decimales);
// The same with the settings of AjustesBalanza.
bool DecodificaEtiquetaBalanza(QString& Codigo, double& Cantidad, platform::lib::Importe& Importe);

}  // namespace lookup
