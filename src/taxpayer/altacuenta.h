// The account of an occasional customer or supplier: found by document
// number, or created with the next free code under the configured title
// account (TituloClientes / TituloProveedores), with its row in MA_CUENTAS
// and its additional row in MA_CUENTASADIC.
//
//   taxpayer::DatosCuenta d;  d.CONTACTO = "Perez Juan";  d.NUMERO_DOCUMENTO = "20-12345678-6"; ...
//   QString codigo = taxpayer::AgregarCliente(gDB(), d, false);  // "" when nothing was found or written
//   QString cf = taxpayer::AgregarCliente(gDB(), d, true);       // the shared "Consumidor Final"
//
// The lookup, the numbering and both rows run in one transaction, after the
// numbering series of the title account is locked: two stations never get
// the same code, and a person's account is never created twice.
#pragma once

#include <QString>

class DB_Dll;

namespace taxpayer {

// The boxes of the occasional-customer window, by data field, as typed.
struct DatosCuenta {
    QString CONTACTO, FANTASIA, CALLE, CPOSTAL, LOCALIDAD, PROVINCIA, IVA, DOCUMENTOTIPO, NUMERO_DOCUMENTO;
};

// Finds the customer account of the document number, or creates it; with
// ConsFinal, the shared final-consumer account "Consumidor Final". The code,
// or "" when none was found and none could be written (the operator has
// been told why).
QString AgregarCliente(DB_Dll& db, const DatosCuenta& datos, bool ConsFinal);
// The same for suppliers; with ProveedoresVarios, "Proveedores Varios".
QString AgregarProveedor(DB_Dll& db, const DatosCuenta& datos, bool ProveedoresVarios);

// The next free account code under the prefix: the prefix followed by the
// greatest number that follows it among the existing account codes (of any
// kind: a code is free only when no account holds it), plus one,
// zero-padded to the length of an account code of the chart (a longer
// number is not cut). "" when the chart's length cannot hold the prefix.
QString UltimoClienteProveedor(DB_Dll& db, const QString& prefijo);

// The other written form of a document number: a 13-character number
// loses its dashes, slashes and points; any other gets the dashed form of a
// tax id ("20123456786" gives "20-12345678-6").
QString OtraFormaDocumento(const QString& numero);

}  // namespace taxpayer
