// The room account as one value: the header fields of the account tab, the
// voucher type and the tab's options, the customer of the voucher, the
// article lines and the state of the account's pending voucher. Order entry
// fills it, voucher generation and the close-and-charge workflow read and
// write it; the account tab's boxes show it (account/enlacemodelo.h).
//
//   account::ModeloCuenta cuenta;                        // its own lines
//   cuenta.SetCampo(account::campo::Mesa, "5");          // a header field, by its data field
//   cuenta.TipoComprobante = "TK";
//   cuenta.Cliente.Nombre = "Gonzalo Perez";
//   cuenta.Lineas().SetTextMatrix(1, vouchers::ColArt::Codigo, "BAR001");
//   generation::GeneracionComprobante gen(cuenta);       // saves this account
//
// A header field is any data field of the tab's boxes (compared without
// regard to case); the ones the account's rules use are named in
// account::campo. Changing a field tells the listener (the tab's box).
#pragma once

#include "platform/lib/importe.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DB_Dll;
namespace adodb {
class Recordset;
}
namespace vouchers { class GrillaArticulos; }

namespace account {

// The data fields of the account's header.
namespace campo {
inline constexpr char FechaOperativa[] = "FHOPERATIVA";  // operating date "dd/MM/yyyy"
inline constexpr char FechaAlta[] = "FHALTA";            // opened "dd/MM/yyyy hh:mm"
inline constexpr char FechaCierre[] = "FHCIERRE";        // closed
inline constexpr char Comanda[] = "COMANDA";             // the account's internal number
inline constexpr char Cuenta[] = "CUENTA";               // the customer's account code
inline constexpr char Deposito[] = "IDDEPOSITO";         // the header deposit
inline constexpr char ClasePrecio[] = "CLASEPR";         // the price class
inline constexpr char Mesa[] = "MESA";                   // the room
inline constexpr char Mozo[] = "MOZO";                   // the waiter
inline constexpr char Observaciones[] = "OBSERVACIONES";
inline constexpr char Reserva[] = "IDRESERVA";           // the reservation number
inline constexpr char MotivoVenta[] = "IDMOTIVOVTA";     // the sales reason
// Every header field, as the room row stores it.
inline constexpr const char* Encabezado[] = {FechaOperativa, FechaAlta, FechaCierre, Comanda, Cuenta, Deposito,
                                             ClasePrecio, Mesa, Mozo, Observaciones, Reserva, MotivoVenta};
}  // namespace campo

// The room row of an account as a station saw it stored: whether it exists,
// whether it is closed, the voucher its close generated and the version that
// every save bumps. A save compares the row it finds, under lock, with the
// one the tab loaded, and refuses when another station changed it.
struct CuentaGuardada {
    QString Habitacion;   // the room key (4) and the reservation number read
    QString Reserva;
    bool Existe = false;
    bool Cerrada = false;
    // The read itself failed: nothing is known of the row.
    bool Fallo = false;
    QString TCG, IdComprobanteG;
    qint64 Version = 0;

    // The stored row of a room's reservation, on `db`'s connection.
    static CuentaGuardada Lee(DB_Dll& db, const QString& habitacion, const QString& reserva);
    // The same read as a query, for a caller that sends it with other
    // statements (`bloquea`: the row read is locked until the transaction
    // ends), and the row it answered (`leida`: whether it ran).
    static QString Consulta(DB_Dll& db, const QString& habitacion, const QString& reserva, bool bloquea = false);
    static CuentaGuardada DeFila(const QString& habitacion, const QString& reserva, bool leida,
                                 adodb::Recordset& rs);
    // What changed from `antes` to this row, for the operator; empty: nothing.
    // With `db`, an account moved to another room names the room it went to.
    QString Cambio(const CuentaGuardada& antes, DB_Dll* db = nullptr) const;
    // The room (its code) that holds this reservation's account now, when
    // another than this one; empty when none is found.
    QString Donde(DB_Dll& db) const;
};

// The customer the account's voucher is made out to, as the account field's
// lookup, the occasional-customer window or the loaded pending voucher gave it.
struct ClienteCuenta {
    QString Cuenta;      // the code the data below belongs to
    QString Nombre, Domicilio, Localidad, CodigoPostal, IdProvincia, DocumentoTipo, DocumentoNumero, CondicionIva;
};

class ModeloCuenta {
public:
    // With lines of its own.
    ModeloCuenta();
    // On the lines of a grid that lives elsewhere (the tab's article grid).
    explicit ModeloCuenta(vouchers::GrillaArticulos& lineas);
    ~ModeloCuenta();
    ModeloCuenta(const ModeloCuenta&) = delete;
    ModeloCuenta& operator=(const ModeloCuenta&) = delete;

    // --- header fields ------------------------------------------------------------
    QString Campo(const QString& campo) const { return campos_.value(campo.trimmed().toUpper()); }
    // Writes a field; the listener hears of a change unless `avisa` is false
    // (the box that holds the value already shows it).
    void SetCampo(const QString& campo, const QString& valor, bool avisa = true);
    const QMap<QString, QString>& Campos() const { return campos_; }
    // Told of every changed field: its upper-cased data field and new value.
    std::function<void(const QString& campo, const QString& valor)> CampoCambiado;

    QString Mesa() const { return Campo(QLatin1String(campo::Mesa)); }
    QString Comanda() const { return Campo(QLatin1String(campo::Comanda)); }
    QString Reserva() const { return Campo(QLatin1String(campo::Reserva)); }
    QString FechaOperativa() const { return Campo(QLatin1String(campo::FechaOperativa)); }
    QString CuentaCliente() const { return Campo(QLatin1String(campo::Cuenta)); }
    QString Mozo() const { return Campo(QLatin1String(campo::Mozo)); }
    // The room as its stored key (4 characters).
    QString ClaveHabitacion() const;

    // --- voucher type and options -------------------------------------------------
    // The voucher type chosen for the account ("TK", "TKFC", "FC", "FP" ...).
    QString TipoComprobante;
    // The voucher-type item numbers internally (branch "9999").
    bool mNumeracionInterna = false;
    // "Sin detallar venta" ticked, and the configured description that then
    // replaces every line's description on the issued voucher.
    bool SinDetallarVenta = false;
    QString TextoSinDetalle;
    // "&Imprimir Comanda" ticked.
    bool ImprimirComanda = false;

    // --- customer and currency ------------------------------------------------------
    ClienteCuenta Cliente;
    // The customer came from the occasional-customer window.
    bool ClienteEventual = false;
    // The covers the operator gave with the table's data, while the room's
    // account opens (empty: the configured count).
    QString Cubiertos;
    QString MonedaCpte;
    platform::lib::Importe CotizacionCpte = platform::lib::Importe(1);

    // --- lines --------------------------------------------------------------------------
    vouchers::GrillaArticulos& Lineas() { return *lineas_; }
    const vouchers::GrillaArticulos& Lineas() const { return *lineas_; }

    // --- the pending voucher -------------------------------------------------------------
    // Type and id of the closed voucher that a charge pays.
    QString mTCG, mIdComprobanteG;
    // The account is closed as the conversion of a stored voucher (the
    // control page's link): its close replaces that voucher, also when the
    // room's account is already closed. A new account clears it.
    bool ConvirtiendoCpte = false;
    // The stored room row as the tab loaded it, and as this station's last
    // save left it. Unset (or of another room or reservation): the save takes
    // the row it finds when it starts.
    std::optional<CuentaGuardada> Cargada;
    // The tab started this account: it was not stored when the tab loaded
    // it (its table data are asked once, then).
    bool Nueva = false;

    // Expires when the model goes (what is bound to it checks it).
    std::weak_ptr<void> Vida() const { return vida_; }

private:
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);
    std::unique_ptr<vouchers::GrillaArticulos> propias_;
    vouchers::GrillaArticulos* lineas_;
    QMap<QString, QString> campos_;
};

}  // namespace account
