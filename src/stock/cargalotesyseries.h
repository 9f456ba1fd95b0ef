// The rules of the serial and lot dialog FrmCargaLotesySeries, without the
// window: the grid it shows, its loading, the checks of a typed quantity,
// the quantity proposal and the lists it returns.
//
// Pick mode (EsConsultaDeSerieLote): one row per stock row of the article in
// the deposit (LOTE, SERIE, CANT. STOCK less what the voucher's other lines
// took, CANT. taken), rows for earlier picks no longer in stock, and a
// closing blank row. Accepting returns the pick list in Lotes and the
// quantity list in Series (see serieslotes.h).
// Entry mode: one row per unit; the operator types a serial or lot in
// column 1; accepting returns a serial list (Series) or a lot list (Lotes).
//
//   stock::CargaLotesySeries d;                 // on gDB()
//   d.EsConsultaDeSerieLote = true;  d.EsLote = true;
//   d.Deposito = "   1";  d.Articulo = "BAR007";  d.Cantidad = 3;
//   d.CargaDatos();                             // rows, earlier picks, proposal
//   if (d.CampoValida("2", "Cantidad", fila)) d.grilla.SetTextMatrix(fila, 3, "2");
//   if (d.Acepta()) ...d.Lotes, d.Series, d.Cantidad...
//
// Messages go through the operator seam.
#pragma once

#include "platform/ui/grilla.h"

#include <QString>

class DB_Dll;

namespace stock {

class CargaLotesySeries {
public:
    CargaLotesySeries();
    explicit CargaLotesySeries(DB_Dll& db);

    // --- values set by the caller and read back -----------------------------
    QString Deposito;                 // stored form of width 4
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;        // worked out on loading
    bool EsTalle = false;
    double Cantidad = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores, LotesAnteriores;
    QString Series, Lotes;
    QString SeriesExistentes, LotesExistentes;  // their quantities in the base unit
    // How many base units one unit of the line stands for (12 for a line in
    // boxes of 12 bottles). The lots hold base units; the window shows and
    // checks each lot's stock in the line's unit, in which the line's
    // quantity and its picks (Cantidad, Series) are.
    double BasePorUnidad = 1;
    // The stock sign of the voucher the line goes on: -1 where its lines
    // leave stock (a sale), +1 where they come back (a credit note). A line
    // whose quantity comes back into stock is a return (EsDevolucion).
    int SignoStock = -1;

    // --- what the window shows ----------------------------------------------
    platform::ui::Grilla grilla;      // MSFlexGrid1
    QString Caption = QStringLiteral("Numeros de Serie");
    QString TextoArticulo;            // the label over the grid
    bool Rechazado = false;           // the last typed value was refused
    bool Asterisco = false;           // serials typed as "serial*quantity"
    bool Aceptado = false;            // the dialog hid itself with its lists

    // --- operations ---------------------------------------------------------
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    void CompletaTodoIgual();
    void CompletaCantidades();
    // Checks a typed value for the cell (row, DataField of its column);
    // false (with its message) when refused.
    bool CampoValida(const QString& texto, const QString& DataField, int fila);
    // The editor's DataField of a column: in pick mode "NroLote" and
    // "NroSerie" for columns 0 and 1, "Cantidad" for columns 2 and 3; ""
    // otherwise.
    QString CampoDeColumna(int columna) const;
    // Whether the operator may type into the column.
    bool ColumnaEditable(int columna) const;
    // Whether the operator may type into the cell: the column's rule and, for
    // a return (a negative line quantity) in pick mode, the lot of the
    // closing blank row, where the returned lot is typed when it is not
    // listed (a lot with no stock left).
    bool CeldaEditable(int fila, int columna) const;
    // A return: the line's quantity comes back into stock (a ticket's
    // negative line, a credit note's line). Its window lists every lot the
    // article has in the deposit, those at 0 included, and its picks carry
    // the line's sign.
    bool EsDevolucion() const { return SignoStock * Cantidad > 0; }
    // Whether the lot (and serial) of a row is one the article has in the
    // deposit (a row of its stock, whatever it holds): a return goes back
    // only to such a lot.
    bool LoteConocido(int fila) const;
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    // Pick mode, a sale: the message that says no lot (or serial) of the
    // article has stock left for the line in the deposit, neither listed
    // nor left by the voucher's other lines; a return: the message that
    // says the article has no lot in the deposit to come back to. Empty
    // when the window has something to offer.
    QString SinStock() const;
    // The accept key: checks the rows and the total and builds the lists;
    // true when the dialog may hide.
    bool Acepta();
    // Pick mode: every row taking a quantity of a lot article names its lot
    // (a sale's from a listed lot that holds it, a return's listed or typed),
    // and no lot or serial holds a separator of the lists. False (with its
    // message) at the first row that does not.
    bool FilasConLote();
    // A return's lot typed into the closing row that the window also lists:
    // its quantity joins that row's, so the pick list names each lot once
    // (the stock writer counts a line's distinct picks).
    void JuntaLoteTecleado();
    // Toolbar: copy the cell's text to the rows below / empty them.
    void LlenarDemas(int fila, int columna);
    void Blanquear(int fila, int columna);
    // Widths by content, as many "X" as the longest text (twips per "X").
    void AjustaColumnas(int twipsPorX);
    // The pick key of a row.
    QString ClaveFila(int fila) const;

private:
    void ProponerAutomaticamente();
    // What the window picks, as its messages name it: "lote", "número de
    // serie" or "talle".
    QString QueSeElige() const;
    // The message that refuses a return's lot the article does not have in
    // the deposit.
    QString LoteDesconocido(const QString& codigo) const;
    // A sale retyped lower than its earlier picks: the picks taken back
    // from the last row up until they add up to the quantity.
    void AjustaAnteriores();
    QString TextoDeposito() const;
    DB_Dll& db_;
    int twipsPorX_ = 120;
    int filasStock_ = 0;  // rows the stock query listed
};

}  // namespace stock
