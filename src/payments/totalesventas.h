// The rules of the totals and payment window "Totales": its loading, the
// totals computation, the validation of every totals field, the focus and
// highlight of the totals tab, acceptance and cancel, and the numbering
// helpers of the window.
//
// TotalesVentas is the object the totals engine holds as its window
// (clsTotales::FrmMvVTotales): the engine writes the public variables of
// vouchers::VentanaTotales, calls CalcularTotales / InicializaGrids /
// MediosPagoDefault / ObtieneTotales, shows it with MuestraModal and reads
// the variables and the payment tab's totals back. The boxes, labels and
// tabs are a model here (Caja, Etiqueta); the Qt window FrmMvVentasTotales
// (frmmvventastotales.h) only shows that model and hands every key and
// focus change to these rules, so a test drives them without a window:
//
//   payments::TotalesVentas t;
//   t.pParcial = Importe(1000); t.pNetoGravado = Importe(1000); t.pAlicIVA = "21";
//   t.Carga();                                   // the loading step (also run by any operation)
//   t.Campo("PorcentDescuento").texto = "10";
//   t.CampoValida(t.IndiceCampo("PorcentDescuento"));
//   t.CmdAceptar_Click();                        // t.Oculta / t.pAcepto tell the outcome
//
// Entry point for the close and charge of a room account (the totals
// engine does this in Totalizar; code that closes or charges calls the
// engine, or does the same on the window it gets):
//
//   vouchers::clsTotales& engine = ...;            // the control window's engine
//   vouchers::VentanaTotales& w = engine.Ventana(); // this window once InstalaVentanaTotales ran
//   w.pParcial = ...; w.pNetoGravado = ...; w.pAlicIVA = ...; w.pImporteIVA = ...;   // the engine's values
//   w.pNoHabilitarMediosDePago = !cobra; w.pTotalCobrarComanda = w.pTotal = aCobrar; w.YaPaso = true;
//   if (w.MuestraModal()) {                         // modal; true = accepted, false = cancelled
//       ... read pTotal, pDescuento, pImporteIVA ..., TxtTot_Debitos, TxtTot_Cobrado ...
//       if (w.pCargoMediosDePago) ... keep engine.FrmMvVTotales until the payments are written
//   }
//
// The payment tab's grid and its dialogs are built on top of this class:
// the operations marked "payment tab" below are its place (solapapagos.cpp
// holds their behaviour for a tab without payment rows).
#pragma once

#include "platform/ui/grilla.h"
#include "vouchers/ventanatotales.h"

#include <QHash>
#include <QString>
#include <functional>
#include <QStringList>
#include <array>

namespace payments {

// Colours as 0x00BBGGRR.
inline constexpr quint32 kBlanco = 0xFFFFFF;
inline constexpr quint32 kNegro = 0x000000;
inline constexpr quint32 kAmarilloClaro = 0xC0FFFF;  // red 255, green 255, blue 192
inline constexpr quint32 kAzul = 0xFF0000;           // pure blue
inline constexpr quint32 kRojo = 0x0000FF;
inline constexpr quint32 kCian = 0xFFFF00;
inline constexpr quint32 kAmarillo = 0x00FFFF;       // the advance caption
inline constexpr quint32 kVerdeClaro = 0xC0FFC0;     // frame of the supplier discounts

// A text box of the totals tab.
struct Caja {
    QString campo;                        // data field
    QString texto = QStringLiteral("0.00");
    bool bloqueada = false;               // read-only
    bool habilitada = true;
    bool visible = true;
    quint32 fondo = kBlanco;
    quint32 letra = kNegro;
    quint32 fondoNormal = kBlanco;        // ground when the box has no focus
};

// A label (caption) of the window.
struct Etiqueta {
    QString texto;
    bool visible = true;
    bool resaltada = false;               // bold and blue
    quint32 color = kNegro;
    int tamano = 0;                       // font size; 0 the window's
    bool cursiva = false;
};

// The tabs of the window.
enum Solapa : int { SolapaTotales = 0, SolapaPagos = 1 };

class TotalesVentas : public vouchers::VentanaTotales {
public:
    static constexpr int kCajas = 38;

    TotalesVentas();
    ~TotalesVentas() override;

    // --- the model the window shows --------------------------------------------
    std::array<Caja, kCajas> TxtFields;
    // The box of a data field (ignoring case); -1 when none.
    int IndiceCampo(const QString& campo) const;
    Caja& Campo(const QString& campo);
    const Caja& Campo(const QString& campo) const;
    // Labels by name: "lblTotales(0)".."lblTotales(21)", "lbldescServicios",
    // "lbldescArticulos", "LblOtrosConceptos", "lblPorcDto(0)".."(2)",
    // "lblTotalDescontado", "Label2" (title of the payment tab).
    Etiqueta& Rotulo(const QString& nombre);
    const QHash<QString, Etiqueta>& Rotulos() const { return rotulos_; }

    QString Caption = QStringLiteral("Totales");
    int SolapaActual = SolapaTotales;
    std::array<bool, 2> SolapaVisible{true, true};
    quint32 Label2Fondo = kCian;
    bool FrmDtoMultipleVisible = false;
    bool CmdCargaPercepcionesVisible = false;
    bool ChkNoPasarACostoVisible = false;
    bool ChkDtoParcial = false;           // "Descuento sobre el Neto"
    bool ChkImprimeCobranza = false;      // "&Imprimir Recibo"
    bool Oculta = false;                  // the window hid itself (accepted or cancelled)
    // Where the focus is to go next: a data field, "CmdAceptar",
    // "MSFlexGrid2" or "@siguiente" (the next control); empty: nowhere.
    // The window takes it and clears it.
    QString FocoPedido;

    // --- private state of the window, open for tests ---------------------------------
    int CampoActual = 0;
    bool ErrorEnCampo = false;
    // The last validation was left on an error by the operator (Abort).
    bool ValidacionAbandonada = false;
    bool RecalcularIVA = false, RecalcularIVARec = false, RecalcularIVA2 = false, RecalcularIVA3 = false;
    bool UsaMultiplesDescuentos = false;
    bool UsaDescuentoPorSolapa = false;
    Importe BaseParcial, BaseNetoGravado, BaseNetoGravado1, BaseNetoGravado2, BaseNetoGravado3, BaseNetoNoGravado;
    Importe BaseServicios, BaseArticulos, BaseOtrosConceptos;
    Importe BaseImporteIVA, BaseImporteIVARec, BaseImporteIVA2, BaseImporteIVA3;
    bool Aceptando = false;
    int IntentosAceptar = 0;
    QString MedioPagoContado;
    // The remembered text of a field (validation compares with it).
    QString& UltimoValor(const QString& campo);

    // --- loading, activation, keys, tabs -------------------------------------------
    // The loading step; runs once (every operation below runs it first).
    void Carga();
    bool Cargada() const { return cargada_; }
    void Form_Activate();
    // A key as the window sees it first (the suite's key code; shift as a mask:
    // 1 Shift, 2 Ctrl, 4 Alt). True when the key was consumed.
    bool Form_KeyDown(int keyCode, int shift);
    // Selects a tab as the operator would (runs the tab switch).
    void SeleccionaSolapa(int solapa);
    void SSTab1_Click();
    // "<<< Detalle por  provincias": the perceptions by province.
    void CmdCargaPercepciones_Click();

    // --- totals tab ------------------------------------------------------------------
    void CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) override;
    static Importe ImportePorcentajeDto(Importe importe, double PorcDto);
    static Importe ImporteMenosPorcDto(Importe importe, double PorcDto);
    // Validates the box (ErrorEnCampo tells a refusal).
    void CampoValida(int indice);
    void txtfields_GotFocus(int indice);
    void txtfields_LostFocus(int indice);
    // The focus leaves the box for another control of the window.
    void txtfields_Validate(int indice);
    // A key down in a box; the confirm key validates and moves on.
    void TxtFields_KeyDown(int indice, int keyCode);
    void Resalta(int lIndex, bool Resaltado);

    // --- accepting or cancelling --------------------------------------------------------
    void CmdAceptar_Click();
    void Aceptar();
    bool DatosValidos();
    void CargarValores();
    void cmdCancelar_Click();

    // --- payment tab ----------------------------------------------------------------------
    void InicializaGrids() override;
    bool MediosPagoDefault() override;
    void ObtieneTotales() override;
    void Tot_Retenciones();
    // At least one payment row.
    virtual bool CargoMediosDePago();
    // The final check of the payment rows; false at the first refusal.
    virtual bool ValidaFilasPagos();
    // Opens the grid's cell editor as if a blank had been typed.
    virtual void AbreEditorPagos();
    // F5: the lookup of the current payment cell.
    virtual void cmdConsultar();

    // --- payment grid GrillaMediosDePago (grillamediosdepago.h) -----------------------------
    // The cell editor over the grid, as a model: the window shows it over
    // the cell (fila, columna) while `visible`.
    struct EditorPago {
        bool visible = false;
        QString texto, DataField, Tag;
        int MaxLength = 0;
        int fila = -1, columna = -1;
    };
    platform::ui::Grilla& MSFlexGrid2();
    const platform::ui::Grilla* GrillaMediosDePago() const override { return grillaPagos_.get(); }
    EditorPago txtEdit2;
    QString ControlActivo;                // "txtEdit2" once a grid or editor event ran
    // The last instalment choice of a card row.
    int CuotasTarjeta = 0;
    Importe ImporteTarjeta, RecargoTarjeta;
    void PintarImportes();
    void TextPropiedades(int columna);
    // Opens the editor over the current cell for a typed character (32: as
    // a double click), or refuses, or moves on.
    void MsflexGridEdt(int keyAscii);
    void EditKeyCode(int keyCode);
    void txtEdit2_KeyDown(int keyCode);
    void MSFlexGrid2_KeyDown(int keyCode);
    void MSFlexGrid2_KeyPress(int keyAscii);
    void MSFlexGrid2_DblClick();
    // The grid takes the focus back: an open editor's text goes into its cell.
    void MSFlexGrid2_GotFocus();
    // Validates the editor's text as the cell of its column (ErrorEnCampo
    // tells a refusal).
    void CampoValidaPago();
    // Another row than the current one with the same bank, series and
    // number (compared part by part); Enfila gets it.
    bool PagoCpteMPDuplicado(const QString& Banco, const QString& Serie, const QString& Numero, int& Enfila);
    void PagoCpteMPVaciaLinea(int Enfila);
    // Empties the cells of row Fila from column Desde to the last one; a
    // row or column outside the grid changes nothing.
    static void BlanqueaFila(platform::ui::Grilla& grilla, int Fila, int Desde);
    // Fills the current row from the portfolio cheque "series-number" of the bank.
    void AgregaCheque(const QString& CodBanco, const QString& NroCheque);
    // The instalment plans of a card account; asks FrmCuotas when a plan
    // carries a surcharge. The three results change only on acceptance.
    // `aPagar` is what the card is to pay before its surcharge (zero: the
    // voucher total); `nombre` names the card to the operator.
    void VerCuotas(const QString& pCuenta, int& Cuotas, Importe& ImporteTJT, Importe& ImporteRecargoTJT,
                   bool& HayRecargos, Importe aPagar = Importe(), const QString& nombre = QString());
    // What is left to pay when payment row `fila` is filled anew: the debts
    // and the other rows' surcharges less what the other rows and the
    // discounts already cover.
    Importe RestoSinFila(int fila);

    // --- the engine's access to boxes, tabs and the show --------------------------------
    QString TextoCampo(const QString& campo) override;
    void SetTextoCampo(const QString& campo, const QString& texto) override;
    void HabilitaCampo(const QString& campo, bool habilitado) override;
    void SolapaTotalesVisible(bool visible) override;
    // Shows FrmMvVentasTotales modally through the operator.
    bool MuestraModal() override;

    // --- numbering helpers ------------------------------------------------------------------
    // The receipt's customer, and the branch, number and letter the
    // numbering gives it.
    QString CABCUENTA, SUCURSAL, NUMERO, LETRA;
    void AsignarNumeroComprobante();
    QString FNTC() const { return QStringLiteral("CB"); }
    QString ObtieneEQCpteCont(const QString& TC);
    QString ObtieneTipoRegCont();
    QString NumerarEnBaseA(const QString& TC);
    bool EsBiendeUso(const QString& QueCuenta, QString& CDAcum, QString& CdEjer);

    // Texts of amounts as the boxes hold them: with the configured decimals
    // (money text) and plain.
    static QString TextoMoneda(Importe importe);
    static QString TextoPlano(Importe importe);
    static Importe ImporteDe(const QString& texto);

private:
    struct Resultado;
    bool Valida(int indice, const QString& campo, const QString& texto, QString& mensaje);
    void PasoTotalManual();
    void Escribe(const QString& campo, const QString& texto);
    Importe ImporteCampo(const QString& campo) const;
    static Importe IvaDe(Importe neto, const QString& tasa);
    void Refusa(const QString& mensaje);
    // Runs one check of a box or a payment cell: refused (told when it says
    // why), or left on an error (the value counts as refused).
    void CorreValidacion(const std::function<bool(QString& mensaje)>& valida);

    // A discount percentage as typed, cut to the decimals its box shows: the
    // window works with the figure the box holds, and the acceptance reads
    // the same figure back from it.
    static double PorcentajeTecleado(const QString& texto);
    // A discount box holds a figure the operator typed, not one the window
    // wrote into it.
    bool Tecleado(const QString& campo, const QString& texto);

    bool ValidaPago(const QString& campo, const QString& texto, QString& mensaje);
    // A payment cell written by a check (and the open editor over it).
    void PonPago(int fila, int columna, const QString& valor);
    // The card voucher data of a card row: the card data window for an
    // account that asks for them, else the placeholder "1" values.
    void DatosTarjetaFila(int fila);
    // A card row without the card number, coupon or authorisation that its
    // receipt needs.
    bool FaltanDatosTarjeta(int fila);
    void SiguienteFila();
    int CeldaEditable(int fila, int columna);
    std::unique_ptr<platform::ui::Grilla> grillaPagos_;

    QHash<QString, Etiqueta> rotulos_;
    QHash<QString, QString> ultimoValor_;   // upper-cased data field -> text
    QHash<QString, QString> escrito_;       // upper-cased discount box -> the text the window wrote
    bool cargada_ = false;
    bool enCarga_ = false;
};

// Creates the totals window as the engine's FrmMvVTotales.
std::shared_ptr<vouchers::VentanaTotales> CreaVentanaTotales();
// Makes every totals engine of the program create this window
// (vouchers::FabricaVentanaTotales). The program calls it at start.
void InstalaVentanaTotales();

}  // namespace payments
