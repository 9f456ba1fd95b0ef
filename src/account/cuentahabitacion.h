// The room account's order entry without the window: the validation of
// every confirmed field (CampoValida), the article-line cells (code,
// unit, quantity, discount, price), the line recomputation, the quick
// total, the walk over all lines, the grid keys and the cell editor's
// opening and moving rules.
//
//   account::CuentaHabitacion cuenta(grilla, cajas, estado);   // grid, header boxes, window state
//   cuenta.Enlaces().MuestraTotal = [&](const QString& t) { lblTotal->setText(t); };
//   cuenta.Enlaces().GrabaCuenta = [&] { ...save the pending voucher... };
//   editor.setProperty("DataField", "IdArticulo");  editor.setText("BAR001");
//   grilla.MueveA(1, 0);
//   cuenta.CampoValida(&editor);                    // fills line 1, prices and totals it
//   if (cuenta.mError) ...the field was refused (the operator has been told)...
//
// The control validated is any QObject with a "text" property and the
// "DataField" and "Tag" properties (a QLineEdit of the window, or the grid's
// cell editor prepared by ClsCmnCptes::TextPropiedades).
//
// Column FechaCarga (AuxNroLote) of an article line holds the lots picked
// for the line only when its article asks for lots or serial numbers
// (AuxPideSerie or AuxPideLote hold "-1"); any other line carries there the
// date and time it was entered, which the stock writer does not read as lots
// (vouchers/columnas.h).
//
// What other subsystems give is reached through Servicios() (season of a
// day, operating-date window, units and equivalences, the lots-and-serials
// pick, the voucher total); each has a working default.
#pragma once

#include "platform/lib/importe.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QHash>
#include <functional>
#include <memory>

class QObject;

namespace platform::ui { class ConjuntoCampos; }
namespace adodb { class Recordset; }
namespace controlwindow { class ControlHotel; }
namespace vouchers {
class ClsCmnCptes;
class GrillaArticulos;
class clsTotales;
}

namespace account {

class ModeloCuenta;

// What the window shows or runs for the account's rules.
struct EnlacesCuenta {
    // The quick total under the grid (LblTotalCm).
    std::function<void(const QString& texto)> MuestraTotal;
    // The operating date in large type (LblFhOperativa).
    std::function<void(const QString& texto)> MuestraFechaOperativa;
    // The account tab and the menu "Habitaciones" on or off.
    std::function<void(bool on)> HabilitaCuenta;
    // The board's load ("Cargar  >>"); true when it refused the date.
    std::function<bool()> CmdSearch_Click;
    // Refreshes the description labels; false when a code was refused (it
    // has told the operator).
    std::function<bool()> VerRelacion;
    // Accounts still open for an operating date: true and that date.
    std::function<bool(QString& fecha)> MesasAbiertas2;
    // The automatic save of the open account after an edit (the toolbar
    // key "GRABAR_MODI"); the save after a deleted line ("GRABAR").
    std::function<void()> GrabaCuenta;
    std::function<void()> GrabaCuentaCompleta;
    // The sector grid: its current cell receives a typed range; the ranges
    // are checked (warnings only).
    std::function<void(const QString& valor)> CeldaSector;
    std::function<void()> ValidaRangosSectores;
    // The End key on the grid: the focus goes to the next control.
    std::function<void()> SiguienteControl;
    // The cell editor's text confirmed as the Enter key does (validated,
    // stored, the cursor moved on); a refused text stays in the open editor.
    std::function<void()> ConfirmaEditor;
    // The cell editor's refused text dropped when the keyboard leaves it:
    // the editor closes and its line shows what is stored.
    std::function<void()> DescartaEditor;
};

// The neighbours' services the account uses.
struct ServiciosCuenta {
    // Season code of a day ("BA" when the day has none).
    std::function<QString(const QDate& dia)> Temporada;
    // The operating date lies inside the permitted window.
    std::function<bool(const QDateTime& fecha)> ValidaFechaOperativa;
    // The article's base unit, trimmed.
    std::function<QString(const QString& articulo)> UnidadArticulo;
    // The equivalence between the base unit and another unit: operator and
    // coefficient; false when there is none.
    std::function<bool(const QString& articulo, const QString& unidad, const QString& base, QString& operador,
                       double& coeficiente)>
        Equivalencia;
    // The lots and serial numbers that leave stock for a line (pick list,
    // quantity list); may change the quantity. True when the operator
    // accepted the picks; false when he cancelled (the lists and quantity
    // then come back as given). The account installs the stock pick dialog.
    std::function<bool(const QString& articulo, const QString& descripcion, double& cantidad,
                       const QString& lotesAnt, const QString& seriesAnt, QString& lotes, QString& series,
                       bool porLote, bool porSerie)>
        PideSerieLote_Salidas;
    // The server's date and time.
    std::function<QDateTime()> FechaServidor;

    static ServiciosCuenta PorDefecto();
};

class CuentaHabitacion {
public:
    CuentaHabitacion(vouchers::GrillaArticulos& grilla, platform::ui::ConjuntoCampos& cajas,
                     controlwindow::ControlHotel& estado);
    ~CuentaHabitacion();
    CuentaHabitacion(const CuentaHabitacion&) = delete;
    CuentaHabitacion& operator=(const CuentaHabitacion&) = delete;

    // The account itself: header fields, voucher type, customer, lines (on
    // the grid given here) and the pending voucher's state.
    ModeloCuenta& Modelo() { return *modelo_; }
    const ModeloCuenta& Modelo() const { return *modelo_; }
    EnlacesCuenta& Enlaces() { return enlaces_; }
    ServiciosCuenta& Servicios() { return servicios_; }
    vouchers::GrillaArticulos& Grilla() { return grilla_; }
    vouchers::ClsCmnCptes& Cmn() { return *cmn_; }
    // The totals engine, created on first use; released after each charge.
    vouchers::clsTotales& Totales();
    void LiberaTotales();

    // --- field validation -----------------------------------------------------
    // Validates the control's value by its DataField; true when accepted
    // (mError false). Refusals are told to the operator. A header box's
    // value is the model's while it is validated, and stays the model's
    // when it is accepted.
    bool CampoValida(QObject* texto);

    // The case of a header field that another part of the account owns
    // (waiter, room, customer ...): it gets the trimmed value and the
    // control, and refuses through Rechaza.
    using CasoCampo = std::function<void(const QString& valor, QObject* texto)>;
    void RegistraCaso(const QString& campo, CasoCampo caso);
    bool TieneCaso(const QString& campo) const { return casos_.contains(campo.toUpper()); }
    // Refuses the field being validated with a message for the operator.
    void Rechaza(const QString& mensaje);
    // The operator cancelled a question the field asked: the field is
    // refused without a message, and its edit is dropped (mCancelada).
    void Cancela();

    // --- totals -----------------------------------------------------------------
    // Quantity times unit price over all lines, shown under the grid; a
    // closed account shows the total it was closed with.
    platform::lib::Importe TotalizarRapido();
    // What the account shows as its total for a computed one: a closed
    // account's own.
    platform::lib::Importe TotalAMostrar(platform::lib::Importe calculado) const;
    // Every line's code validated again (re-priced first with Calcular),
    // then the voucher total shown.
    void TotalizarDetalleArticulos(bool Calcular, int& ClasePrecio, QObject* editor);

    // The account's updatable recordset on the first row of a table (one of
    // the program's own table names).
    void AbrirRecordset(const QString& tablaActiva);
    adodb::Recordset& Recordset() { return *rs_; }

    // --- grid keys and the cell editor ------------------------------------------
    // Delete, End and Insert on the line grid (the suite's key codes).
    void MsflexKey(int keyCode);
    // Whether the cell editor may open on the grid's current cell.
    bool PuedeEditar(int col) const;
    // After an accepted cell (key code 13, 38 or 40): where the cursor goes.
    void EditKeyCode(int keyCode);
    // The automatic save after an edit.
    void GrabarModificacion();
    // Leaving the cell editor for another control, and the close commands,
    // confirm a pending edit as Enter does; the edit is no longer pending
    // afterwards: a refused value is dropped.
    void txtEdit2_Validate();
    // The cursor on an empty last line, in its code column, ready for the
    // next article (a line is added when the last one holds an article).
    void ListaParaTeclear();

    // Copies the article row the recordset stands on into the current
    // line's hidden columns (flags, family, bar code, stock points, currency,
    // cost); the weighable flag goes to the grid's last row. No description,
    // unit, price, quantity or deposit, and the line is not computed.
    void AsignaRSArtic(adodb::Recordset& rs);

    // The stock on hand of the line's article in `unidad`, in `deposito`
    // (every deposit when blank), into the line's stock column; the column
    // keeps its value when the stock could not be read.
    void StockDisponible(int fila, const QString& deposito, const QString& unidad);
    // The line's deposit (its "Dep." cell) becomes `deposito`. A lot or
    // serial line whose picks were taken in another deposit takes its
    // quantity into the lots of the new one first (the lot window): false,
    // with the line as it was and the refusal or cancel set, when the
    // operator does not accept them or no lot there has stock.
    bool CambiaDepositoLinea(int fila, const QString& deposito);

    // The voucher letter the lines are priced with: "B" for a company of VAT
    // condition 1, "C" otherwise.
    QString LetraTrabajo() const;

    // --- state --------------------------------------------------------------------
    bool mError = false;
    // The last refusal was the operator's cancel of a question it asked.
    bool mCancelada = false;
    bool mRevalidando = false;
    bool mImprimiendoInforme = false;
    bool mMesaCerrada = false;
    // The total a closed account's voucher was closed with (its pending
    // voucher's amount): what its total shows, discount and all.
    platform::lib::Importe mTotalCerrado;
    bool mCondicionCredito = false;
    bool mEdicionPendiente = false;
    QObject* mCampoActual = nullptr;
    QString mTagVentana;            // the Tag of the control last validated
    double mTasaIvaDefecto = 0;     // "PIVA" as read when the account tab is set up

    // A line's picks taken again for its quantity, after its deposit or its
    // unit changed, or a close found a lot short of them: TomaLotes,
    // proposing afresh, on a lot or serial line that holds picks (any other
    // line passes); the quantity agreed written back and the line totalled.
    // False with the line's picks as they were.
    bool TomaLotesDeNuevo(int fila);

private:
    struct Campo;
    bool ValidaCaso(QObject* texto);
    void CasoFechaOperativa(Campo& c);
    void CasoSector(Campo& c);
    void CasoArticulo(Campo& c);
    void CasoUnidad(Campo& c);
    void CasoCantidad(Campo& c);
    // Takes `cantidad` of the line's lot or serial article into its lots
    // through the pick window: true when the operator accepted picks that
    // add up to it (`cantidad` then holds the quantity he agreed to, and the
    // line's lists the picks); false when he cancelled or the picks were
    // refused (told, and the line's quantity and lists left as they were).
    bool TomaLotes(int fila, QString& cantidad);
    void CasoDescuento(Campo& c);
    void CasoImporte(Campo& c);
    // The reason of a discount or of a price below the list price; false
    // when the operator cancelled it.
    bool MotivoDescuento(const QString& valor);
    void RecalculaLinea();
    void TotalizaLinea(int fila, const QString& articulo);
    QString DepositoPorDefecto() const;
    // The deposit a line leaves stock from (its own, else the account's).
    QString DepositoDeLinea(int fila) const;
    int ClaseTemporada();
    QString FechaOperativa() const;

    vouchers::GrillaArticulos& grilla_;
    std::unique_ptr<ModeloCuenta> modelo_;
    platform::ui::ConjuntoCampos& cajas_;
    controlwindow::ControlHotel& estado_;
    std::unique_ptr<vouchers::ClsCmnCptes> cmn_;
    std::unique_ptr<vouchers::clsTotales> totales_;
    std::unique_ptr<adodb::Recordset> rs_;
    EnlacesCuenta enlaces_;
    ServiciosCuenta servicios_;
    QString mensaje_;
    QHash<QString, CasoCampo> casos_;
};

}  // namespace account
