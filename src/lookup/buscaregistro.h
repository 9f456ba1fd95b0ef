// Lookups by code that show no window: whether a typed code exists in a
// table, a customer or branch account, or an account of the chart.
//
//   adodb::Recordset rs;
//   if (ModGlobal::BuscaRegistro("V_TA_DEPOSITO", dep, "IdDeposito", &rs, 8, "", true)) ... rs.Text("Descripcion")
//   QString cuenta = typed;
//   if (ModGlobal::BuscaCuentaSucursal("VT_Clientes", cuenta, rs, true, 0)) ...   // cuenta now the stored code
//   bool opcional = false;
//   if (ModGlobal::BuscaCuentaContable(cuenta, rs, true, opcional)) ...
//
// Every typed value enters the statement as an escaped literal; table,
// column and condition texts are the caller's own constants.
#pragma once

#include <QString>
#include <QVariant>

namespace adodb { class Recordset; }

namespace ModGlobal {

// True when a row exists. With a condition the statement is the table with
// that condition; otherwise `Campo` is compared with `Valor` in the form of
// `TipoDato` (8 text: the column trimmed; 7 date: `Valor` is a complete SQL
// date literal; 3, 5, 4 numbers: the number the text begins with). With
// `Lrcs` the recordset stays open on the row found; without it a private
// one is used and released. Errors ask Abort, Retry or Ignore.
bool BuscaRegistro(const QString& Tabla, const QString& Valor, const QString& Campo,
                   adodb::Recordset* Lrcs = nullptr, const QVariant& TipoDato = QVariant(),
                   const QString& Condicion = QString(), bool SoloLectura = false);

// A customer account by code or optional code (Sucursal <= 0), or a
// branch's account (Sucursal >= 1). A hit through the optional code
// replaces `Codigo` by the account's stored code. False with `Lrcs` closed:
// the read failed (the database object told the operator).
bool BuscaCuentaSucursal(QString Tabla, QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, long Sucursal);

// An account of MA_CUENTAS by its code or optional code. On a hit `Codigo`
// becomes the account's code; a hit through the optional code when the
// code was asked for sets `PorCodigoOpcional`.
bool BuscaCuentaContable(QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional);

// Opens a lookup statement on the caller's recordset through the database
// object (forward-only read-only, or dynamic optimistic). True when it
// stands on a row.
bool AbreConsultaCodigo(const QString& sql, adodb::Recordset& Lrcs, bool SoloLectura);

}  // namespace ModGlobal
