// The article lookup: whatever was typed or scanned into an article field
// turned into one row of V_MA_ARTICULOS.
//
//   QString codigo = "3*1234", desc, udBase, lote; double cant = 0;
//   platform::lib::Importe imp; bool porBarra = false; int aviso = 0;
//   adodb::Recordset rs;
//   if (ModGlobal::BuscaArticulo(codigo, rs, true, porBarra, desc, "", udBase, "", cant, imp, lote, "", aviso))
//       ...   // codigo is the stored IDARTICULO, cant 3, rs on the row
//
// Accepted: the code, the main bar code, the DUN and four further bar
// codes, and for a supplier its own article code (through a purchase price
// list or the article's supplier columns). A quantity written before "*",
// with a lot flag of the working context a lot written before the letter A,
// and a scale label (mascarasbalanza.h) are taken off first. Nothing is
// shown and nothing written; every searched text is an escaped literal.
// AvisoUnidad 1 asks quietly whether the article belongs to the station's
// business unit: a found article of another unit sets it to 2. False with
// the recordset closed: a read failed (the database object told the
// operator), which is no missing article.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

namespace adodb { class Recordset; }

namespace ModGlobal {

bool BuscaArticulo(QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoBarra,
                   QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                   double& Cantidad, platform::lib::Importe& Importe, QString& Lote, const QString& TC,
                   int& AvisoUnidad);

// The prefix steps alone (quantity before "*", lot before "A" when
// `conLote`), as BuscaArticulo applies them before searching.
void QuitaPrefijosArticulo(QString& Codigo, double& Cantidad, QString& Lote, bool conLote);

}  // namespace ModGlobal
