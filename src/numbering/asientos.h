// Accounting entries: the key of an entry (posting type, registration
// type, next entry number), whether a voucher already has one, and the
// accounts of taxes, perceptions, retentions and discounts of a posting.
//
// The next entry number is shared by MV_ASIENTOS and MV_ASIENTOSCCOSTO.
// Called inside the writer's transaction, ObtieneProximoNroAsiento first
// locks the series (period, month, registration type) until that
// transaction ends, so that two stations posting in the same series never
// get the same number; the writer then adds its rows in that transaction.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class DB_Dll;

namespace ast {

// The accounts of a sales posting (CuentaIVADF). Leidas is false when they
// could not be read (the database object told the operator): the accounts
// are then no accounts, not "not configured".
struct CuentasVentas {
    QString Iva, IvaRecargo, PercepcionIva, PercepcionIB, ImpuestosInternos, Descuentos, Itc;
    bool Leidas = true;
};

// The accounts of a receipt or payment (CuentasRetenciones), Leidas as above.
struct CuentasRetencion {
    QString RetencionIva, RetencionIB, RetencionGanancias, Descuentos;
    bool Leidas = true;
};

class Asientos {
public:
    Asientos();                  // on the main database object
    explicit Asientos(DB_Dll& db);

    // The voucher type under which a voucher is posted; empty: not posted.
    QString ObtieneTCEquivalente(const QString& TC);
    // The registration type of a voucher type: four blanks when it has
    // none, empty after a failed read.
    QString ObtieneTipoRegCont(const QString& TC);
    // The next free entry number of the month, period and registration
    // type; nothing when it could not be read (never 0).
    std::optional<long> ObtieneProximoNroAsiento(const QVariant& Mes, const QVariant& Periodo,
                                                 const QString& TipoReg);
    // The same number's lock and reads, to go in the message of another
    // series' lock taken just before (a close's voucher number): the
    // statement that locks the entry series and the columns that read its
    // highest numbers under that lock. Nothing when the month is not a
    // number.
    struct LecturaAsiento {
        QString bloqueo;
        QStringList columnas;
    };
    std::optional<LecturaAsiento> LecturaProximoNroAsiento(const QVariant& Mes, const QVariant& Periodo,
                                                          const QString& TipoReg);
    // The number the values of those columns settle; nothing when they do
    // not (the series had no lock row yet, a cost-centre entry may hold the
    // next number), for ObtieneProximoNroAsiento to take it.
    static std::optional<long> ProximoNroAsientoDe(const QVariantList& valores);
    // The same number as the server gives it from those reads (`columnas`,
    // the expressions that hold them): NULL where ProximoNroAsientoDe gives
    // none. Numbers read as whole numbers with tsql_entero.
    static QString ProximoNroAsientoEnServidor(const QStringList& columnas);
    // Whether MV_ASIENTOS holds rows of the voucher (of that account when
    // given); Referencia gets "MM - NNNNNN" of the first row. Always false
    // for "OC".
    bool ExisteAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       QString* Referencia = nullptr, const QString& Cuenta = QString(), bool SinBloqueo = true);

    // The accounts of a sales posting by the customer's VAT condition and
    // the sales reason (empty for none).
    CuentasVentas CuentaIVADF(int CondicionIva, const QString& MotivoVenta);
    // Retentions and discounts of a receipt (Cobranza) or a payment.
    CuentasRetencion CuentasRetenciones(bool Cobranza);

private:
    QString Cfg(const QString& clave);
    DB_Dll& db_;
};

// The reference text of an entry: month "MM", " - ", entry "NNNNNN".
QString ReferenciaAsiento(const QVariant& Mes, const QVariant& NumeroAsiento);

// The highest value of `columna` among the rows of `tabla` that `condicion`
// keeps, as a subquery: the last of them in the column's order, which an
// index that leads with the condition's columns and then `columna` answers
// at once, whatever the server knows of the table's size.
QString MayorDeLaSerie(const QString& columna, const QString& tabla, const QString& condicion);
// The same value read on its own, in the column `alias`.
QString LecturaDelMayor(const QString& columna, const QString& tabla, const QString& condicion, const QString& alias);
// The keys of a branch's vouchers (its four digits, eight digits and a
// letter) as a range of IDCOMPROBANTE, to go with a condition on the
// branch: the highest key of the branch is then read from the end of that
// range of the key's index, not by passing over every voucher of the type
// of other branches (or of none yet known to the server's statistics).
// Empty for no branch.
QString RangoDeSucursal(DB_Dll& db, const QString& sucursal);

}  // namespace ast
