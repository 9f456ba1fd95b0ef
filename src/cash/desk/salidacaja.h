// A manual cash movement ("Egresos/Ingresos de caja - Carga manual"): money
// taken out of the cash register or put into it through one payment-method
// account, booked against one counter account.
//
// cash::SalidaCaja holds the window's values and every rule: the defaults of
// the load, the check of each box, the business units, the numbering, the
// commands and the posting. The window FrmSalidaCaja shows the values and
// hands it the operator's keys, so a test drives it without a window:
//
//   cash::SalidaCaja s;
//   s.TC_DEFAULT = "EC"; s.CUENTA_DEFAULT = "111010001";
//   s.Inicializa();                        // defaults, units, number
//   s.SetCampo("Fecha", "05/03/2026");
//   s.SetCampo("Importe", "100");
//   s.ProcesaComando("GRABAR");            // Aceptar once posted
//
// The posting itself (PosteaMovimiento) takes its voucher and entry numbers
// inside its own transaction, after locking their series, so that two
// stations never share a number.
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <QStringList>
#include <array>

class DB_Dll;

namespace cash {

// One movement ready to be posted: the checked boxes of the window.
struct MovimientoCaja {
    QString TC, Sucursal, Numero, Letra;  // voucher key (the number may be replaced by the posting)
    bool NumeroEditable = false;          // the operator may type the number: it is kept
    QString Cuenta;                       // payment-method account
    QString CuentaContra;                 // counter account
    QString Fecha;                        // dd/mm/yyyy
    QString Importe;                      // amount as typed (regional form)
    QString Tipo;                         // "Egresos", "INGRESOS" or a typed text
    QString Detalle;                      // the concept, stored as typed
    QString UNegocio;                     // four-character unit code
    QString IdCaja;                       // cash register
    QString Usuario;                      // working user
};

// What a posting came to.
struct ResultadoPosteo {
    enum Estado { Grabado, Duplicado, FaltanCuentas, FechaCerrada, Error } estado = Error;
    QString Descripcion;  // the database's first error (Error), the refusal (FechaCerrada)
    long Asiento = 0;     // entry number (Grabado)
};

// The side of the payment-method line: "D" for an income or a negative
// amount, else "H". The counter line takes the other side.
QString LadoMedioDePago(const QString& tipo, platform::lib::Importe importe);

// Posts the movement as a two-line entry of MV_ASIENTOS together with the
// records of its voucher number, in one transaction on `db`, once the date
// is found open under the cash closing's lock. Unless the
// number may be edited, the voucher number is taken again after the type's
// series is locked and written back into `m`. Shows no message.
ResultadoPosteo PosteaMovimiento(DB_Dll& db, int& talonario, MovimientoCaja& m);

class SalidaCaja {
public:
    // Box indices and their data fields.
    enum Campo : int {
        TC = 0, SUCURSAL, NUMERO, LETRA, CuentaContra, Fecha, Importe, Cuenta, Observaciones, CantidadCampos
    };
    static QString DataField(int indice);
    static int IndiceCampo(const QString& dataField);  // -1 when none
    static QString TagDe(int indice);                   // lookup table of the box ("" when none)

    SalidaCaja();                       // on the main database object
    SalidaCaja(DB_Dll& db, int& talonario);

    // --- public values -------------------------------------------------------
    QString TC_DEFAULT;
    QString CUENTA_DEFAULT;
    QString ImporteCaller;  // emptied by the callers; not read
    bool Aceptar = false;

    // --- window state ----------------------------------------------------------
    bool ErrorCampo = false;
    bool NumeroDuplicado = false;
    QString NumeroAsignado;
    std::array<QString, CantidadCampos> Textos;
    bool NumeroEditable = false;     // branch, number and letter boxes enabled
    QString lblTC = QStringLiteral("...");
    QString lblcuenta = QStringLiteral("...");
    QString lblCuentaContra = QStringLiteral("...");
    QString TipoMovimiento = QStringLiteral("Egresos");
    QStringList UnidadesNegocio;     // "CODE description"
    int UnidadElegida = -1;
    bool ImprimirTestigo = false;
    int CampoRechazado = -1;         // the box a refusal puts the focus on
    bool Oculta = false;             // a command hid the window

    QString Campo(const QString& dataField) const;
    void SetCampo(const QString& dataField, const QString& texto);

    // --- operations --------------------------------------------------------------
    // The load's defaults, the business units (which number the movement)
    // and the witness-printout preference.
    void Inicializa();
    void CargaUnidadesNegocio(const QString& codigo = QString());
    // Choosing a unit numbers the movement again.
    void EligeUnidad(int indice);
    // The check of one box; sets ErrorCampo and CampoRechazado on a refusal.
    bool CampoValida(int indice);
    // Every box in index order, stopping at the first refusal.
    bool ValidaCampos();
    // The lookup of a box (accounts), then the box checked as on Enter.
    void ConsultaCampo(int indice);
    // "GRABAR", "CONSULTAR" or "SALIR"; `actual` is the box that last had the focus.
    void ProcesaComando(const QString& key, int actual = -1);
    void AsignaNumeroComprobante();
    // One posting; its outcome in ErrorCampo and NumeroDuplicado.
    void GrabaAsiento();
    // Saves the witness-printout preference.
    void GrabaPreferenciaTestigo();

private:
    void Rechaza(int indice, const QString& mensaje);
    QString UnidadActual() const;

    DB_Dll& db_;
    int& talonario_;
};

}  // namespace cash
