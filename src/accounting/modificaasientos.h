// The correction of stored accounting entries ("Modificación de Imputación
// de Asientos"): the lines of MV_ASIENTOS of a period, an account range, a
// voucher, a user or a business unit, one header row per voucher; the
// account of a line saved the moment it is confirmed; debit and credit
// amounts written together once the entry balances (when another window
// opened the correction on one voucher); one account replaced by another
// in entries and vouchers; the grid written as a control sheet.
//
// accounting::ModificaAsientos holds the state of the window and every
// rule; FrmModificaAsientos shows its grid and boxes and hands it the
// operator's keys, so a test drives a whole correction without a window:
//
//   accounting::ModificaAsientos m;            // main database object, working context
//   m.gLlamadoInterno = true;                  // opened on one voucher
//   m.Form_Load();
//   m.SetCampo("TC", "CB"); m.SetCampo("SUCURSAL", "0009"); ...
//   m.CmdEjecutar_Click();                     // the grid of that voucher's entry
//   m.MSFlexGrid1.MueveA(2, kColCuenta);
//   QString t = "111040002";
//   m.TxtEdit_KeyDown(13, t);                  // checked, saved, moved on
//   if (m.UtilBel1_click("GRABAR")) ...        // balanced and written: the window closes
//
// Every write runs in one transaction of its own, after the working user's
// administrator right was checked, and leaves an audit row of the voucher
// (V_MV_CPTEACCIONES). Typed values enter SQL only as escaped literals;
// amounts as SQL numbers whatever the station's locale.
#pragma once

#include "platform/lib/importe.h"
#include "platform/ui/grilla.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace database {
class MarcaDeGrabacion;
}

class DB_Dll;

namespace accounting {

// The grid's columns (GrillaAsientos).
enum ColumnaAsiento : int {
    kColLinea = 0,        // line number within its voucher
    kColCuenta = 1,       // account code; on a header row the voucher
    kColDescripcion = 2,  // account description; on a header row the detail and unit
    kColDebe = 3,
    kColHaber = 4,
    kColClave = 5,        // hidden: the condition that names the line's row
    kColLibro = 6,
    kColNetoGravado = 7,
    kColNoGravado = 8,
    kColImporteIva = 9,
    kColIvaRecargo = 10,
    kColTotal = 11,
    kColCuentaPrincipal = 12,  // the main account's data, or the payment method of a confirmed account
    kColProvincia = 13,
};

// A box of the filter frame and of the replacement frame: its data field,
// the lookup it offers (Tag) and its length.
struct CampoFiltro {
    const char* DataField;
    const char* Tag;
    int MaxLength;
};
// The twelve boxes in index order: CuentaDesde, CuentaHasta, FechaDesde,
// FechaHasta, SUCURSAL, USUARIO, TC, NUMERO, LETRA, UNEGOCIO, CTAORIGEN,
// CTADESTINO.
extern const std::array<CampoFiltro, 12> kCamposFiltro;

// The suite's entries consultation program ("Ver Asiento").
inline constexpr char kConsultaAsientos[] = "SHELL:CONSULTAASIENTOS";
// The additional parameter by which the control pages start this window on
// one voucher: the marker, the type, "|" and the 13-character voucher id.
inline constexpr char kMarcaDesdeComanda[] = "@DESDECOMANDA";

class ModificaAsientos {
public:
    ModificaAsientos();  // main database object
    explicit ModificaAsientos(DB_Dll& db);

    // --- window state ---------------------------------------------------------
    bool gLlamadoInterno = false;    // opened by another window on one voucher
    bool ChkDatosCabecera = false;   // "&Obtener datos de la cuenta principal"
    platform::ui::Grilla MSFlexGrid1;
    QString LblSuma;                 // the debit and credit totals and their difference
    bool SumaConDiferencia = false;  // the difference is not zero: shown red on white
    bool ErrorCampo = false;         // the last check refused its value
    std::array<bool, 9> ColumnaEditable{};  // columns "Repetir" works on (none marked)
    bool DesdeComanda = false;       // the loading read the voucher of the additional parameter

    // The filter boxes by data field (ignoring case).
    QString Campo(const QString& dataField) const;
    void SetCampo(const QString& dataField, const QString& texto);
    // Called when a rule writes a box (the window shows the new text).
    std::function<void(const QString& dataField, const QString& texto)> CampoCambiado;
    // Draws the progress strip (percentage 0-100 and a text; below 0 clears it).
    std::function<void(double porcentaje, const QString& texto)> Progreso;
    // Called when the totals label changed.
    std::function<void()> SumaCambiada;

    // --- loading ---------------------------------------------------------------
    // The empty grid and, when the additional parameter carries the marker,
    // the voucher it names loaded at once (the marker is used up).
    void Form_Load();
    void InicializaGrids();
    // The condition of the filters: " And ..." pieces, every value an escaped
    // literal. Completo adds the user, branch, number and letter; `tabla`
    // qualifies the columns (the loading's join).
    QString ArmaFiltroAsientos(bool Completo, const QString& tabla = QString()) const;
    void CmdEjecutar_Click() { CargaAsientos(); }
    void CargaAsientos();
    // The totals label: from the grid (DesdFlex) or from MV_ASIENTOS with
    // the condition.
    void CalculaDiferenciaDH(QString& where, bool DesdFlex);
    static QString EliminaResto(QString& Campo);
    int IndiceFG(const QString& Nombre) const;

    // --- checks and lookups ----------------------------------------------------
    // Checks the confirmed text of a box or of the grid editor by its data
    // field; the text may come back changed (padded number, account code).
    // False (ErrorCampo) after a refusal, told to the operator.
    bool CampoValida(const QString& dataField, QString& texto);
    // The lookup a Tag offers; the chosen value (trimmed, except dates), or
    // no value when the Tag writes nothing back ("COMPROBANTES").
    std::optional<QString> Consulta(const QString& tag);
    // The accounts the lookup offers.
    QString CondicionCuentas() const;

    // --- grid editing ----------------------------------------------------------
    // A cell the operator may change: an account or amount cell of a line
    // whose account is neither a customer, a supplier nor a cheque account.
    bool Editable(int fila, int columna) const;
    struct PropiedadesEditor {
        QString DataField, Tag;
        int MaxLength = 0;
    };
    // The editor's data field, lookup and length over a cell.
    PropiedadesEditor TextPropiedades(int fila, int columna) const;
    // The confirmation of the editor's text over the current cell: the
    // check, the save of an account, the cell. False when the check refused
    // it (nothing saved; `texto` holds the cell's text again).
    bool ConfirmaCelda(QString& texto);
    // Then the move after the key and the totals of the voucher.
    void TrasConfirmar(int keyCode);
    // Both, as Enter in the editor does.
    bool TxtEdit_KeyDown(int keyCode, QString& texto);
    // Saves the confirmed account of the current row; false when refused or
    // failed (told to the operator; the row shows what it really holds).
    bool UpdateaCampo(const QString& campo, const QString& valor);
    void EditKeyCode(int keyCode);
    // A click on a column's caption sorts the rows by that column's text.
    void MSFlexGrid1_Click();
    // "Ver Asiento": the voucher of a row, as the consultation program takes it.
    QString ParametroVerAsiento(int fila) const;
    void VerAsiento(int fila);
    // "Repetir": the current cell's text confirmed down the selection.
    void CmdCompletar_Click();

    // --- commands ----------------------------------------------------------------
    // A toolbar key other than CONSULTAR (the window's lookup); true when
    // the window must close.
    bool UtilBel1_click(QString key);
    // GRABAR of a window opened on a voucher: the balance of the amounts as
    // they will be stored, then the amounts in one transaction, each line
    // only while it still holds the amount this window loaded (a line
    // another station corrected meanwhile refuses the save, names the entry
    // and the grid is loaded again). True when written.
    bool GrabaImportes();
    // Whether the grid's debits and credits, as they would be stored, add
    // up to the same amount.
    bool Balancea() const;
    // A row's amount as it would be stored (rounded to the configured decimals).
    platform::lib::Importe ValorAGrabar(int fila) const;
    // CERRAR with amounts edited and not saved asks first; true when the
    // window may close.
    bool DescartaImportes();
    // "Reemplazar": one account by another in entries, sales and purchase
    // vouchers of the filters, in one transaction. True when written.
    bool CmdReemplazar_Click();

    // --- control sheet -------------------------------------------------------------
    // The sheet's file: "pcc2.xls" in the private temporary folder.
    static QString ArchivoPlanilla();
    // Writes the grid as the control sheet; Titulo comes back as its title.
    bool GeneraHTML(const QString& Archivo, QString& Titulo);
    static QString EspaciosHTML(int Cantidad);

    // The voucher's condition on MV_ASIENTOS by the filter boxes.
    QString CondicionComprobante() const;
    // The working user may correct entries (administrator).
    bool TieneDerecho() const;

private:
    struct Cuenta {
        QString Codigo, Descripcion, TipoVista, MedioDePago;
        bool Titulo = false;
    };
    std::optional<Cuenta> BuscaCuenta(const QString& codigo) const;
    // The refusal of an account that takes no correction ("" when it may).
    static QString RechazoCuenta(const Cuenta& c);
    QString Lit(const QString& s) const;
    QString ClaveLinea(const std::function<QVariant(const char*)>& v) const;
    void EscribeCabecera(const std::function<QVariant(const char*)>& v, bool primera);
    void EscribeLinea(const std::function<QVariant(const char*)>& v, int linea, QString& principal);
    void DatosCuentaPrincipal(int fila, const std::function<QVariant(const char*)>& v, QString& principal);
    // The voucher (type, branch, number, letter) a row belongs to.
    QStringList ComprobanteDeFila(int fila) const;
    bool RehusaSinDerecho() const;
    // After a refused or failed save: the row shows the account it holds.
    void RestauraFila(int fila, const QString& clave);
    // Runs the statements and the audit row in one transaction; false after
    // the operator was shown the database's error. `marca` finds out a
    // COMMIT lost with the connection.
    bool Escribe(const QStringList& sentencias, const QStringList& unaFila, const database::MarcaDeGrabacion& marca);
    void Avisa(const QString& texto) const;

    DB_Dll& db_;
    QHash<QString, QString> campos_;  // upper-cased data field -> text
    QString cuentaConfirmada_;        // the account code the last check found
    QHash<QString, platform::lib::Importe> cargados_;  // line condition -> amount as loaded
    bool importesEditados_ = false;   // an amount was changed and GRABAR has not written it
    struct Respaldo {
        int fila = -1;
        QString descripcion, principal;  // the cells the account check wrote over
    } respaldo_;
};

// The regional plain text of an amount: the decimal separator of the
// station, no grouping, no trailing zeros ("1500", "12,5").
QString TextoImporte(const platform::lib::Importe& i);

}  // namespace accounting
