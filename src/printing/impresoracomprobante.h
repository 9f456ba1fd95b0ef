// Printer settings of a voucher type (TA_CONFIG_IMP_CPTE): the printer, the
// copies, the lines and the default destination, per voucher type, letter
// and station, with a row for every station (USUARIO NULL) as fallback.
//
//   printing::AjustesImpresion a;  QString estacion;   // blank: this station
//   printing::ObtieneImpresoraComprobante("FC", "B", a, estacion);
//   if (a.DestinoDefault.compare("Pantalla", Qt::CaseInsensitive) == 0) ...
#pragma once

#include <QString>
#include <optional>

namespace printing {

struct AjustesImpresion {
    QString Impresora;        // the printer's name, "|" and its port
    int CantCopias = 0;
    int CantLineas = 0;       // kept as the caller set it when no row exists
    QString DestinoDefault;   // kept as the caller set it when no row exists
};

// Reads the settings of a type and letter for a station: its own row as a
// whole, else the row for every station; without either, the printer is
// empty and the copies 0. A blank `usuario` means this station, whose
// computer name, "|" and login user are written back into it.
void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, AjustesImpresion& ajustes,
                                 QString& usuario);

// The whole number a copies or lines column states: the number its text
// begins with, rounded half to even; 0 when it begins with none.
// Nothing when the number does not fit a 16-bit integer.
std::optional<int> CantidadAjuste(const QString& texto);

// The check made right before a fiscal print: reads the station's fiscal
// printer record and answers true.
bool VerificaImpresoraCpte(const QString& TC, const QString& Letra);

}  // namespace printing
