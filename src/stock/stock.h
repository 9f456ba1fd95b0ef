// The stock module's routines: units and equivalences of an article, the
// stock of an article in one unit, the identifier of a new stock voucher,
// recipe inputs and the spreading of a quantity over lots.
//
//   stock::Stock st;                                   // on gDB(); Stock(db) on another
//   double enCajas = st.CantidadEnUnidad("BAR002", ud = "UN", 24, "CJ");   // 2
//   double disponible = 0;  st.ControlStock("   1", "BAR001", "UN", disponible);
//   QList<stock::RegistroInsumo> receta;
//   if (st.IdArticuloTieneInsumos("RES002", receta, false)) ...  // last element empty
//   QList<stock::RegistroInsumo> lotes;
//   if (st.ArticuloTieneLotes("INS003", "3", lotes, 0.7)) ...     // lowest lot first
//
// Stock-voucher numbers inside the voucher's transaction:
//
//   db.gCnn.Execute("BEGIN TRANSACTION");              // the writer's transaction
//   QString id = st.AsignarNumeroComprobante("AJN", "0001", "X");   // series locked
//   if (id.isEmpty()) ...refuse the save...
//   sentencias << "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, ...) VALUES ('AJN', '" + id + "', ...)";
//   ModGlobal::GActualizarDatoScript(sentencias, ...); // nested batch
//   db.gCnn.Execute("COMMIT TRANSACTION");             // ends the lock too
//
// Called inside a transaction, AsignarNumeroComprobante first locks the
// numbering series of the type (a row of AUX_BLOQUEOS_NUMERACION, the same
// series key the receipt books use), so a second station waits there until
// the first commits and then finds that number used. Outside a transaction
// it only proposes a number. The number is the receipt book's next one
// (ast::Numeracion, which also steps past stored stock vouchers); when that
// one is taken or there is none, the one after the highest stored stock
// voucher of the branch and letter.
//
// Zero coefficients are never divided by: a conversion whose equivalence
// has coefficient 0 is treated as having no equivalence.
#pragma once

#include "platform/lib/importe.h"

#include <QList>
#include <QString>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace stock {

// One input of a recipe (code, unit, quantity per unit) or one lot of an
// allocation (lot in Codigo, blank unit). A filled element has Codigo of
// 25 characters and IdUnidad of 4, padded with blanks on the right; the
// elements that close or pad a list are empty (Vacio).
struct RegistroInsumo {
    QString Codigo;
    QString IdUnidad;
    double Cantidad = 0;
    static RegistroInsumo Vacio();
    bool operator==(const RegistroInsumo&) const = default;
};

class Stock {
public:
    Stock();
    explicit Stock(DB_Dll& db);

    // --- units and equivalences -------------------------------------------
    // The article's base unit, trimmed ("" for an unknown article).
    QString ObtieneUnidadArticulo(const QString& IdArticulo);
    // Whether the two units of the article are related: the row with the
    // base unit as IDUNIDAD gives "/", the inverse row "*" (the direct one
    // wins). UdBase blank means the article's base unit and comes back
    // holding the unit used; SinUdBase when there is none.
    bool IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& UdEquiv, QString& Operador,
                                      QString& UdBase, double& Coeficiente, bool& SinUdBase);
    // A quantity in UdBase expressed in UdEquiv (0 without equivalence).
    double CantidadEnUnidad(const QString& IdArticulo, QString& UdBase, double Cantidad, const QString& UdEquiv);
    // A quantity in UdEquiv expressed in UdBase (unchanged without equivalence).
    double CantidadEnUnidadBase(const QString& IdArticulo, QString& UdBase, double Cantidad, const QString& UdEquiv);
    // "*" multiplies, "/" divides, rounded to four decimals half to even; a
    // zero coefficient or amount returns the amount, another operator 0.
    static platform::lib::Importe AplicaCoeficienteEquivalencia(platform::lib::Importe Cantidad,
                                                                const QString& Operador, double Coeficiente);
    // The current row's quantities in the three reference units (columns
    // 62 m3, 63 bundles, 64 kg) from its unit (5), quantity (7), equivalence
    // unit (9) and quantity (10); column 63 only when column 94 is not "-1".
    void CalculaCantidadesUnidadesReferencia(platform::ui::Grilla& Grilla);

    // --- stock on hand -----------------------------------------------------
    // The stock of the article in the unit, in the deposit or (blank) over
    // all deposits; with the units-and-kilograms balances the stock counted
    // in units. A blank article leaves Stock as it was.
    void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& Equivalencia,
                      double& Stock);

    // --- stock vouchers, recipes and lots ---------------------------------
    // The 13-character id (branch, 8 digits, letter) of a new stock voucher
    // of TC, never one already stored; "" when the stored vouchers could not
    // be read (the caller must not write then).
    QString AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra);
    // Whether the article has a recipe; unless SoloVerificar the inputs in
    // ListaInsumos, followed by one empty element.
    bool IdArticuloTieneInsumos(const QString& IdArticulo, QList<RegistroInsumo>& ListaInsumos,
                                bool SoloVerificar);
    // Whether the article has lots in stock in the deposit; spreads Cantidad
    // over them, lowest lot first, with any shortfall on a last element
    // without lot. The deposit "ELDELGRID" answers false at once.
    bool ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, QList<RegistroInsumo>& ListaLotes,
                            double Cantidad);


private:
    DB_Dll& db_;
};

}  // namespace stock
