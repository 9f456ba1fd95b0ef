// The rules of the control window "Control de Habitaciones" that need no
// window: what its loading reads and creates, the working user's rights,
// the lists it offers, the business unit and cash register of the run.
//
// The window (FrmCrtolHotel) keeps one ControlHotel for its lifetime; the
// subsystems that plug into the window read the same object through
// FrmCrtolHotel::Estado():
//
//   auto& e = ventana.Estado();
//   if (!e.mModificaPrecio) ...             // the user may not change prices
//   if (e.mUsaFiscal) ...                    // the station prints fiscal vouchers
//   e.mRecargarCuadro = true;                // the board is stale after a save
//
// Rights fail closed: a user without a TA_USUARIOS row, or a right stored
// as Null, has no right.
#pragma once

#include "platform/lib/importe.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace controlwindow {

// One room state of the legends: its configuration key, caption and colour
// (0x00BBGGRR).
struct EstadoLeyenda {
    QString Clave;
    QString Caption;
    quint32 Color = 0;
};

// A legend has one slot per room state.
inline constexpr int kSlotsLeyenda = 11;

// A voucher-type list item: description, 30 blanks, the code.
QString ItemTipoComprobante(const QString& descripcion, const QString& codigo);
// The code at the tail of such an item.
QString CodigoTipoComprobante(const QString& item);
// A room-type list item: trimmed description, 100 blanks, the type code.
QString ItemTipoHabitacion(const QString& descripcion, const QString& idTipo);
// A colour literal "&H00BBGGRR&" as a number (0 when it is none).
quint32 ColorLiteral(const QString& literal);

// The name of the suite's fiscal table-orders program; only that program
// offers the fiscal credit note in the voucher-type list.
inline constexpr char kProgramaComandasFiscal[] = "comandasfiscal";

class ControlHotel {
public:
    // --- loading --------------------------------------------------------------
    // Waiter mode: ESMOZO_<user> is "SI".
    static bool EsMozo(const QString& usuario);
    // Creates the article "*" when missing (unit "UD" when the unit table
    // has it, else "   1").
    static void AseguraArticuloAsterisco();
    // The configuration flags of the window (the keys read by the loading).
    void LeeConfiguracionGeneral();
    // The flags that the room-control configuration window may change and
    // that take effect at once (table data, waiter, kitchen tickets).
    void LeeConfiguracionComandas();
    // The working user's rights from TA_USUARIOS. False when the user has
    // no row.
    bool DatosUsuario(const QString& usuario);
    // The administrator flags of the database login and the working user.
    void LeeAdministradores(const QString& loginBase, const QString& usuario);
    // The voucher-type list, in order, by the station's printer and the
    // pro-forma setting; `programa` is the running executable's name.
    static QStringList TiposComprobante(bool usaFiscal, bool usaProforma, const QString& programa);
    // Pro-forma invoices in use ("UsaFacturaProforma").
    static bool UsaFacturaProforma();
    // "Todas" and the room types.
    static QStringList TiposHabitacion();
    // The room states of the legends, as the configuration holds them (at
    // most one per slot).
    static QList<EstadoLeyenda> LeyendaEstados();
    // Default VAT rate: 0 for VAT conditions 5 and 7, else the key PIVA.
    static platform::lib::Importe PIVA(int condIvaEmpresa);
    // The count of saved vouchers after which the program restarts itself.
    static int LimiteMemFac();
    // The voucher defaults of a new account (TRUF_ keys, trimmed).
    void AsignarConfig();
    // The touch mode of this computer (TRUF_USATOUCH_<computer>).
    static bool UsaTouch();

    // --- what the working user may open ----------------------------------------
    bool PuedeConfigurar() const { return mEsAdminUsuario; }      // tabs 3, 4 and their menus
    bool PuedeCambiarCaja() const { return mEsAdminCentral; }     // any unit; the menu "U. Negocio y Caja"
    bool PuedeElegirCaja() const { return mUsuarioExiste; }       // tab 5: a register of the current unit

    // --- window state ----------------------------------------------------------
    bool gEsMozo = false;
    bool mUsaFiscal = false;
    bool mImprimeFiscal = false;
    bool mConsultaPorCodigo = false;
    bool mEsAdministrador = false;   // the database login
    bool mEsAdminUsuario = false;    // the working user
    bool mEsAdminCentral = false;    // the working user
    QString mTablaClientes = QStringLiteral("VT_Clientes");
    QString mTablaActiva = QStringLiteral("V_MV_Comanda");
    platform::lib::Importe mPIVA;

    // Rights of the working user.
    bool mUsuarioExiste = false;
    bool mModificaPrecio = false;
    bool mCantidadNegativa = false;
    bool mDescuentos = false;
    bool mRecargos = false;

    // Configuration flags.
    bool mUsaTipoArtEnDescripcion = false;
    bool mProformaSinRegistracion = false;
    bool mConsultaNoSelectiva = false;
    bool mVentasModificaPrecio = false;
    bool mPideDeposito = false;
    bool mListaPorItem = false;
    QString mNombreClases = QStringLiteral("Clase Precio");
    bool mPideDatosMesas = false;
    bool mRequiereMozo = false;
    bool mComandasAImpresora = false;
    bool mComandasAFiscal = false;
    bool mCerrarYCobrar = false;

    // Board and account.
    bool mRecargarCuadro = false;
    // The last command that reports through the window failed (a board
    // load, a save of the room account, a field's validation): the
    // subsystems that run one another's commands read it after the command.
    bool mHayError = false;
    bool mConfigLeida = false;       // AsignarConfig has run once
    QString mArtCubiertos, mListaPrConfig, mSinDetalle, mIdDeposito, mClasePr, mCuenta;
    QString mListaPr;
    // The account's discount percentage (the customer's, or the one its
    // pending voucher carries); each account on the tab starts without one.
    double mPorcDescuento = 0;
    // The same discount typed as an amount (zero: typed as the percentage),
    // which rules over the percentage; off the total with VAT when
    // mDescuentoConIva, else off the net.
    platform::lib::Importe mDescuentoTecleado;
    bool mDescuentoConIva = false;
    QString mIdPercIB, mIdPercIVA;
    QString mSectorActual;
};

// The business unit and cash register of the run (working context
// gUNegocio, gIdCaja): the caption of the window and the two lists of the
// tab "Conf. Caja". A list item is the code in 4 characters, a blank and
// the description.
class UnidadCaja {
public:
    // "Control de Habitaciones               (UNeg: 1 Hotel  - Caja: 2 Caja)"
    static QString Titulo();
    // The unit list: the current unit first (gUNegocio takes its stored
    // form), then, with `todas`, every other unit by code.
    static QStringList UnidadesNegocio(bool todas);
    // The register list: with `todas`, the registers of the unit whose item
    // is `itemUnidad`, the current register first when it is one of them;
    // otherwise the current register alone.
    static QStringList Cajas(bool todas, const QString& itemUnidad);
    // Makes the pair of the two items the run's unit and register. Refused
    // (false, nothing changed) when either item is empty.
    static bool Aplica(const QString& itemUnidad, const QString& itemCaja);
    // The stored code at the head of an item.
    static QString CodigoItem(const QString& item);
    static QString Item(const QString& codigo, const QString& descripcion);
};

}  // namespace controlwindow
