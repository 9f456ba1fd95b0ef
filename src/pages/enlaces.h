// Page links (EnlaceComprobante): the HREF of every link of the program's
// pages is a command text that names a voucher, the entry of a voucher, an
// article or an account, and what to do with it. The window that shows the
// page reads the link before the view moves (its router) and acts.
//
// Forms:
//   origin reference   prefix + type + "_CpteOrigen_" + 13-character id
//                      (prefix "_TCorigen_", "ACCION_", "ACCIONTK_",
//                      "ACCIONTKFC_" or "ACCIONFC_")
//   keyed voucher      "_TC_" type "_SUCURSAL_" b "_NUMERO_" n "_LETRA_" l
//                      [ "_CUENTA_" account ]
//   keyed entry        "_VER_ASIENTOTC_" type "_SUCURSAL_" ... "_LETRA_" l
//                      [ "_CABCUENTA_" account ]
//   article, account   "ARTICULO_" code, "CUENTA_" code
//
// Markers are found without regard to case, each at its first occurrence in
// the whole URL (the view reports a link resolved against the page's folder;
// only the markers and the link's tail matter). A field between two markers
// runs up to the second marker; the id of a command link is the 13
// characters after "_CpteOrigen_"; other last fields are the rest of the URL.
//
// Writing: Href() quotes and escapes the link text, so no stored value can
// end the attribute or plant markup. Reading: a router uses a link's type
// and id only after TipoConocido() and IdValido() accept them.
#pragma once

#include <QString>

namespace pages {

inline constexpr char kAccion[] = "ACCION_";
inline constexpr char kAccionTK[] = "ACCIONTK_";
inline constexpr char kAccionTKFC[] = "ACCIONTKFC_";
inline constexpr char kAccionFC[] = "ACCIONFC_";
inline constexpr char kTCorigen[] = "_TCorigen_";
inline constexpr char kCpteOrigen[] = "_CpteOrigen_";
inline constexpr char kTC[] = "_TC_";
inline constexpr char kVerAsientoTC[] = "_VER_ASIENTOTC_";
inline constexpr char kSucursal[] = "_SUCURSAL_";
inline constexpr char kNumero[] = "_NUMERO_";
inline constexpr char kLetra[] = "_LETRA_";
inline constexpr char kCuenta[] = "_CUENTA_";
inline constexpr char kCabCuenta[] = "_CABCUENTA_";
inline constexpr char kArticulo[] = "ARTICULO_";
inline constexpr char kCuentaRef[] = "CUENTA_";

// Voucher type groups of a keyed voucher reference.
enum class GrupoTipo { Ninguno, Ventas, Compras, Cobranzas, Pagos, IngresoStock, SoloAsiento };
GrupoTipo GrupoDe(const QString& tc);
// The type belongs to one of the groups (compared trimmed, ignoring case).
bool TipoConocido(const QString& tc);
// A voucher id: branch (4 digits), number (8 digits) and letter.
bool IdValido(const QString& id);

// --- writing -------------------------------------------------------------------
QString EnlaceOrigen(const char* prefijo, const QString& tc, const QString& id);
QString EnlaceVoucher(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
QString EnlaceVoucherCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta);
QString EnlaceAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);
QString EnlaceAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta);
// The HREF attribute's value: quoted and HTML-escaped ("\"" + link + "\"").
QString Href(const QString& enlace);
// An anchor: "<A HREF=" + Href(link) + ">" + escaped caption + "</A>".
QString Ancla(const QString& enlace, const QString& rotulo);

// --- reading -------------------------------------------------------------------
// Position just after the marker's first occurrence, -1 when absent.
qsizetype TrasMarcador(const QString& url, const char* marcador);
bool Tiene(const QString& url, const char* marcador);
// The field between two markers (empty when either is missing).
QString CampoEntre(const QString& url, const char* desde, const char* hasta);
// The rest of the URL after the marker (empty when missing).
QString CampoResto(const QString& url, const char* marcador);
// `largo` characters after the marker.
QString CampoFijo(const QString& url, const char* marcador, int largo);

// A link of the voucher-control page, as the control window routes it.
struct EnlaceControl {
    enum Accion { Ninguna, EditarAsiento, Convertir, Abrir };
    Accion accion = Ninguna;
    QString TC, IdComprobante;
    QString TCDestino;                  // "TK", "FC" or "TKFC" for Convertir
    QString Sucursal, Numero, Letra;    // cut from the id for Abrir
    // The link held a marker but its type or id has not the known shape:
    // the navigation is cancelled and nothing runs.
    bool rechazado = false;
    bool Cancela() const { return accion != Ninguna || rechazado; }
};
// Markers tested in this order: "ACCION_", "ACCIONTK_", "ACCIONFC_",
// "ACCIONTKFC_", "_TCorigen_"; the first found decides.
EnlaceControl LeeEnlaceControl(const QString& url);

// A keyed voucher or entry reference of the drill-down pages.
struct EnlaceClave {
    QString TC, Sucursal, Numero, Letra, Cuenta;
};
// "_TC_" / "_VER_ASIENTOTC_" reference; `letraFija` cuts the letter at one
// character, otherwise the letter (or the account) is the rest of the URL.
EnlaceClave LeeEnlaceClave(const QString& url, const char* inicio, bool letraFija);

}  // namespace pages
