// The query of the tax agency's taxpayer register (AFIP): the name, document,
// fiscal address and the suite's VAT-condition code of a tax id (CUIT) or of
// an identity-document number.
//
//   QString cuit = "20123456786", nombre, tipoDoc, nroDoc, dir, loc, cp, prov, iva;
//   bool hayError = false, porDocumento = false;  QString mensaje;
//   JSON::ConsultaPadronAfip(cuit, nombre, tipoDoc, nroDoc, dir, loc, cp, prov,
//                            iva, hayError, mensaje, porDocumento);
//   if (hayError) status->setText(mensaje);
//
// By tax id it asks "/sr-padron/v2/persona/<cuit>", by document
// "/sr-padron/v1/personas/<documento>"; a document that leads to a tax id is
// asked again by that tax id (Cuit then comes back as the tax id and
// PorDocumento as false). CondicionIva is left as given when the answer
// settles nothing (callers then use "3"). HayError is only ever set true,
// with the reason in Mensaje. The request runs off the window's thread; the
// window keeps painting meanwhile.
//
// The register's address is the configuration key PADRONAFIP_SERVIDOR
// (default ServidorPadronPredeterminado); EstableceServidorPadron overrides it.
#pragma once

#include <QString>

namespace JSON {

void ConsultaPadronAfip(QString& Cuit, QString& Nombre, QString& TipoDocumento, QString& NumeroDocumento,
                        QString& Direccion, QString& Localidad, QString& CodPostal, QString& IdProvincia,
                        QString& CondicionIva, bool& HayError, QString& Mensaje, bool& PorDocumento);

}  // namespace JSON

namespace taxpayer {

inline constexpr const char* ServidorPadronPredeterminado = "https://soa.afip.gob.ar";

// The register's address in use: the override, else the configuration key,
// else the default.
QString ServidorPadron();
// Overrides the address ("" goes back to the configuration).
void EstableceServidorPadron(const QString& servidor);
// The time-out of each request, in milliseconds (15 seconds by default).
int TiempoMaximoPadronMs();
void EstableceTiempoMaximoPadronMs(int ms);

// The VAT-condition code that the list of the taxpayer's taxes gives
// ("impuestos" as written back to JSON text): "" when the text is blank,
// else "1", "2", "4" or "5".
QString CondicionIvaDeImpuestos(const QString& impuestos);

// Whether the text is one or more digits 0-9 and nothing else.
bool SoloDigitos(const QString& texto);

}  // namespace taxpayer
