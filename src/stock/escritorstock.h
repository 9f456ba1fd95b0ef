// The stock ledger writer: turns the article lines of one voucher into rows
// of V_MV_STOCK (one per line, or one per lot or serial number of it), the
// rows of the inputs of articles with a recipe under a stock voucher "PE",
// and the stock accounting entry. Voucher generation appends what it writes
// to the voucher's batch, so every row is stored in the voucher's own
// transaction or not at all.
//
//   stock::EscritorStock esc;                       // on gDB(); EscritorStock(db) on another
//   stock::ParametrosStock p;
//   p.TC = "TK";  p.SucNroLetra = "000100000012B";  p.Fecha = "14/12/2026";
//   p.IdDeposito = "1";  p.IdMotivoStock = Cfg("MOTIVOSTOCKDEFAULT");  p.Cuenta = cuenta;
//   QString sql;
//   if (!esc.ActualizaStock(grilla, p, sql)) ...refuse the save (the operator was told)...
//   sentencias << sql;
//
// Call it inside the voucher's transaction: the stock voucher of the input
// discharge and the accounting entry number are reserved there.
//
// Refusals (ActualizaStock returns false and HayError is set): no business
// unit, a voucher type without stock direction, a line of a lot article
// whose lots do not add up to its quantity or that leaves any of it without
// a lot (checked before anything is written), a lot or serial number
// longer than its column, a stock voucher that could not be numbered, an
// accounting entry that could not be numbered. Every value enters the
// statements as an escaped literal; dates as ISO literals.
#pragma once

#include "platform/lib/importe.h"

#include <QList>
#include <QString>
#include <QStringList>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace stock {

// What the caller tells the writer about the voucher. Markers: "ELDELGRID"
// in IdDeposito, IdMotivoStock, TcOrigen or ComprobanteOrigen means each
// line's own value from the grid.
struct ParametrosStock {
    QString TC;
    QString SucNroLetra;              // branch 4, number 8, letter 1
    QString IdComplemento = QStringLiteral("0");
    QString Fecha;                    // "dd/MM/yyyy"
    QString IdDeposito;               // blank: DepositoDefault
    QString IdDepositoDestino;        // of a transfer
    QString IdMotivoStock;            // blank: MotivoStockDefault
    QString TcOrigen;
    QString ComprobanteOrigen;
    bool EsTransferencia = false;
    QString Cuenta;                   // "PorDefault": each article's supplier
    bool GeneraSentenciaSQL = true;   // false: each row runs at once
    QString IdTecnico = QStringLiteral("Null");
    QString LoteFijo;                 // lot of the entries without one (in and out)
    QString Aduana;
    QString LoteOrigen;
    int SignoRemota = 0;              // 1 or -1 forces the sign
    QString IdVendedor;
    double SecuenciaFija = 0;
    QString ArtMoneda = QStringLiteral("1");
    platform::lib::Importe ArtCotizacion = platform::lib::Importe(1);
    // The grid is a room account's: its PideTalle column holds the quantity
    // already sent to the kitchen or bar, so no line carries the flag of
    // lot items with their own quantities, and the writer leaves that column
    // as it is.
    bool CuentaHabitacion = false;
};

// What the rows of one line move in one lot's balance, as ActualizaStock
// wrote them: the row's literals of its article, deposit, lot and serial
// (NULL: none), and the quantity the balance counts (the row's stock-unit
// quantity where it names that unit, else its own; negative: it leaves).
struct MovimientoLote {
    QString Articulo, Deposito, Lote, Serie;
    platform::lib::Importe Cantidad;
    int Fila = 0;  // the grid row of the line
    // A recipe's input the line's dish takes, not a pick of the line itself.
    bool Insumo = false;
};

// A lot that holds less than a voucher takes from it: its article,
// deposit, lot and serial as the operator reads them, what it holds and
// what the voucher takes, and the first line that takes from it. A recipe's
// input taken by lot (Insumo) has no lot window of its own; one with no lot
// holding stock in the deposit has an empty Lote.
struct LoteSinStock {
    QString Articulo, Deposito, Lote, Serie;
    platform::lib::Importe Tiene, Toma;
    int Fila = 0;
    bool Insumo = false;
    // A return's lot the article has no row of in the deposit (Toma is
    // what the line gives back to it): no lot to go back to.
    bool Desconocido = false;
};

// One entry of a line: its lot, serial and quantity (before the sign).
struct EntradaLinea {
    QString Lote;
    QString Serie;
    double Cantidad = 0;
    bool Omitida = false;
};

class EscritorStock {
public:
    EscritorStock();
    explicit EscritorStock(DB_Dll& db);

    // Appends the voucher's stock statements to SqlTemp (each preceded by a
    // carriage return) or, with GeneraSentenciaSQL false, runs them. False
    // (HayError) when the voucher must not be saved.
    bool ActualizaStock(platform::ui::Grilla& Grilla, ParametrosStock& p, QString& SqlTemp);
    bool HayError = false;

    // --- entries of a line --------------------------------------------------
    // `cuentaHabitacion`: the grid is a room account's (ParametrosStock).
    static int CuentaEntradasLinea(const platform::ui::Grilla& g, int r, int signo, bool transferencia,
                                   bool cuentaHabitacion = false);
    static EntradaLinea ObtieneEntradaLinea(platform::ui::Grilla& g, int r, int signo, bool transferencia,
                                            const QString& LoteFijo, int n, const QString& loteAnterior,
                                            bool cuentaHabitacion = false);
    static bool HayOtraEntradaLinea(const platform::ui::Grilla& g, int r, int signo, int n, int cuenta,
                                    bool cuentaHabitacion = false);
    // The message that refuses the voucher when a line of a lot article,
    // read with `signo` as its rows would be written, does not move its
    // whole quantity through named lots; empty when every such line does.
    static QString LineaSinSusLotes(platform::ui::Grilla& g, int signo, const ParametrosStock& p);
    // What the last ActualizaStock moves in the lots of lot articles, one
    // entry per row (a recipe's inputs taken by lot among them).
    QList<MovimientoLote> MovimientosDeLotes;
    // The stored voucher TC Id whose stock rows the same transaction gives
    // back (removed or put out of force with the voucher that replaces it):
    // what its rows in force (its recipe's inputs' among them) took from
    // each lot counts as back in the lot when TomaStockDeLotes takes the
    // voucher's lots. Call it after ActualizaStock, inside the transaction
    // that holds the voucher. False when its rows could not be read.
    bool DevuelveComprobante(const QString& TC, const QString& Id);
    // Takes what the last ActualizaStock takes from lots against what each
    // lot holds now, inside the voucher's open transaction: each lot the
    // voucher takes from (its net leaving, a return on the same lot counted
    // against it) first takes its turn on the lot, in the order of the
    // balances' key (article, deposit, lot, serial), where the engine queues
    // writers, so that two stations never sell the same bottles and none
    // waits on another crosswise; on a database file, whose writer holds
    // everything from its first write, the read alone does. Every lot that
    // holds less than the voucher takes goes into `faltan`, and so does
    // every lot a line gives back to that the article has no row of in the
    // deposit (Desconocido). Asks nothing.
    enum class StockDeLotes { Alcanza, Falta, Fallo };
    StockDeLotes TomaStockDeLotes(QList<LoteSinStock>& faltan);
    // The operator's message for lots that hold less than the voucher takes
    // and for returns to lots the article does not have. `lineasConDeposito`:
    // the station's lines show their deposit (column "Dep."), where a
    // recipe's inputs are taken from another deposit by changing the line's;
    // otherwise the lines take the account's deposit, and the account is
    // what moves (the caller offers DepositoConInsumos).
    static QString MensajeLotesSinStock(const QList<LoteSinStock>& faltan, bool lineasConDeposito = true);
    // The first deposit, other than the one each input was looked for in,
    // whose lots hold all that the voucher takes of every recipe input in
    // `faltan` (the others are left out); empty when none does, or when
    // the lots could not be read.
    QString DepositoConInsumos(const QList<LoteSinStock>& faltan);
    // The next automatic lot: one more than the highest numeric lot stored.
    QString ObtieneLoteAutomatico();

    // --- the stock accounting entry -------------------------------------------
    // The statements of the entry, each preceded by CR LF; empty when none is
    // made. Sets Error when the entry should be made but could not be
    // numbered. SoloRegistro 0: the whole grid; n: grid row n only.
    QString GeneraAsientoStock(const platform::ui::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc,
                               QString& Nro, QString& letra, const QString& Fecha, bool& EsDebito, int TipoMov,
                               long SoloRegistro, int& Secuencia, bool GrillaDiferencias = false);
    bool ErrorAsiento = false;

    // A flag cell: true unless it reads FALSE, FALSO, 0, NO or N (blank is true).
    static bool EsVerdadero(const QString& celda);

private:
    struct Estado;
    QString ArmaFilaStock(platform::ui::Grilla& g, int r, Estado& e, const EntradaLinea& ent);
    bool DescargaInsumos(platform::ui::Grilla& g, Estado& e);
    // Notes the row just built (e.fila) among MovimientosDeLotes when it
    // names a lot: a line's when the line's article is kept by lot, an
    // input's (`insumo`) always.
    void AnotaLote(const platform::ui::Grilla& g, int r, const Estado& e, bool insumo = false);
    // The deposit literal an input's row of grid row r goes to: the line's.
    QString DepositoInsumo(const platform::ui::Grilla& g, int r, const Estado& e);
    QString ArmaFilaInsumo(platform::ui::Grilla& g, int r, Estado& e, bool filaPropia, const QString& codigoReceta,
                           const QString& unidadReceta, const QString& codigoInsumo, const QString& lote, bool conLote,
                           double cantidad, bool porcentaje);
    bool Escribe(Estado& e, const QString& sentencia);
    QString Valor(const QString& sql);
    QString CfgV(const QString& clave);
    void Rechaza(const QString& mensaje);

    DB_Dll& db_;
};

// The stock rows voucher TC Id stored, as a condition on V_MV_STOCK: its own
// and its recipe's inputs' (written under their stock voucher "PE", naming
// it as their origin). Whatever takes a voucher's rows out of the stock or
// puts them back names them all through it.
QString FilasDeStockDelComprobante(const QString& TC, const QString& Id);

}  // namespace stock
