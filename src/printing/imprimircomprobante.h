// Printing a stored voucher, a room order or a kitchen or bar ticket
// through the report engine, with the report files, copies, printer and
// default destination configured for its type, letter and station.
//
//   printing::ImprimirComprobante("FC", "000100000012B");             // its type's default destination
//   printing::ImprimirComprobante("PECO", idCuenta, -1, "PE",
//       " {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'C' + '*' ");       // kitchen ticket
//
// Accounting types print the voucher's entries instead; a kitchen-printer
// destination ("Comandera :NAME") hands the document to that printer; the
// destinations "Selectivo" and "Controlador Fiscal:" print nothing here.
#pragma once

#include <QString>
#include <QStringList>

namespace printing {

// Everything one print takes and gives back, as its callers set it.
struct ImpresionComprobante {
    QString TC;                          // voucher type, or "PEC", "PECO", "PEBA"
    QString IdComprobante;               // branch 4, number 8, letter 1
    QString IdComplemento = QStringLiteral("0");
    QString Reporte;                     // a report name some families test
    QStringList Orden{QString()};        // sort fields; some families set element 0
    QString Seleccion;                   // extended with the voucher's clauses
    QStringList FormulasAdicionales{QString()};
    int CodigoDestino = -1;              // -1: the type's default; on return the code used
    bool SinSeleccionComprobante = false;
    QString FechaAsiento;                // accounting types: the entries' date (dd/MM/yyyy)
    QString Formulario;                  // "Todos"/"": every copy; else that one report file
    bool EsAsiento = false;              // set when the type is an accounting type
    bool UnaCopia = false;
    // On return: the print reached its destination (every report made and
    // sent, or handed to the kitchen printer), or the destination configured
    // prints nothing at this station ("Selectivo", the fiscal printer).
    bool Enviado = false;
};

void ImprimirComprobante(ImpresionComprobante& p);

// The common call: a voucher with the type's default destination (or the
// code given), its report name and a caller's selection.
void ImprimirComprobante(const QString& TC, const QString& IdComprobante, int CodigoDestino = -1,
                         const QString& Reporte = QString(), const QString& Seleccion = QString());

// Prints (previews) the accounting entries of a voucher of a date.
void ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha,
                                bool ConCentroCosto);

// The owner of this station's print rows: the same form the print-row
// writer stores, so that the rows it writes are the rows selected here.
QString ClaveFilasImpresion();

}  // namespace printing
