// The stock side of the shared voucher operations: the sign of a voucher
// type, stock by lot, serial and position, and the two pick dialogs.
//
//   stock::CmnStock cmn;                              // on gDB()
//   int signo = cmn.ObtieneSignoComprobante("FC", false);   // -1: stock leaves
//   if (signo == 0) ...the type is unknown: refuse, never guess a direction...
//   double enLote = cmn.ObtieneStockLOTE("INS003", "   3", "T-0105");
//
//   // the quantity of an outgoing line that asks for lots or serials:
//   double cant = 3;  QString dep;                    // "" takes DepositoDefault
//   QString picks, cants;
//   cmn.PideSerieLote_Salidas(grilla, art, desc, cant, fila21, fila22, picks, cants,
//                             usaLote, usaSerie, talle, dep, true);
//   grilla.SetTextMatrix(fila, 21, picks); grilla.SetTextMatrix(fila, 22, cants);
//   grilla.SetTextMatrix(fila, 7, stock::TextoCantidad(cant));
//
// The dialogs FrmCargaLotesySeries and FrmLoteyPosicion open through the
// operator seam (platform::ui::operador().Ventana); a scripted operator
// drives them in tests. Their rules live in CargaLotesySeries and
// LoteyPosicion, which a test drives without a window.
#pragma once

#include <QString>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace stock {

class CmnStock {
public:
    CmnStock();
    explicit CmnStock(DB_Dll& db);

    // A debit note counts as the supplier's in the VAT book (sign -1).
    bool DebitoProveedor = false;
    // The stock sign of the voucher a picked line goes on (as
    // ObtieneSignoComprobante gives it): -1 where its lines leave stock,
    // +1 where they come back (a credit note). A line whose quantity comes
    // back is a return, whose window offers every lot of the article in
    // the deposit.
    int SignoStock = -1;

    // +1 or -1 for the type, in the VAT book (LibroIVA) or in stock. 0 when
    // the type is not in the voucher types (the operator is told) or could
    // not be read: the caller must refuse, never move stock on a guess.
    // `Sistema`, when given, receives the type's system (its SISTEMA), read
    // with the sign.
    int ObtieneSignoComprobante(const QString& TC, bool LibroIVA, QString* Sistema = nullptr);

    // Stock by lot, serial and position; "Ignorar" leaves a filter out.
    // Lot and serial both "Ignorar": the unit stock (IdDeposito "Ignorar"
    // becomes DepositoDefault and IdUnidad "Ignorar" the article's unit,
    // both handed back).
    double ObtieneStock(const QString& Idarticulo, QString& IdDeposito, const QString& NroLote,
                        const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad);
    // The stock of one lot in the deposit; an empty lot gives the stock
    // without lot.
    double ObtieneStockLOTE(const QString& Idarticulo, const QString& IdDeposito, const QString& NroLote);
    // The unit stock in UdBase and in udEquivBuscada (0 when empty).
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& Idarticulo, QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    // Whether a stock voucher "spnl" names the voucher as its origin.
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep);

    // The pick dialog of an outgoing line (see above), and of a return. A
    // zero quantity asks nothing and leaves the lists; Cancel gives back the
    // earlier lists and quantity. True when the operator accepted the picks
    // (or nothing was asked); false when the window was cancelled or closed,
    // or when a sale finds no lot with stock for it in the deposit, or a
    // return no lot of the article there (the operator is told, and the
    // window does not open).
    // `Fila`, the line's row in `Grilla` (0: none), gives the line's unit:
    // a line in another unit than the article's (a box) sees and picks the
    // lots in its own unit.
    bool PideSerieLote_Salidas(const platform::ui::Grilla& Grilla, const QString& Articulo, const QString& Descripcion,
                               double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                               QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString& Deposito, bool MostrarForm, int Fila = 0);
    // The entry dialog of an incoming line: one serial or lot per unit. A
    // zero quantity or Cancel gives two empty lists.
    void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                       QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle);
    // The positions dialog: spreads the quantity over the deposit's
    // positions (and lots); a zero quantity or Cancel gives two empty lists.
    void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                          const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                          bool Posicion, bool Lote);

private:
    DB_Dll& db_;
};

}  // namespace stock
