// ClsCmnCptes: the operations the voucher windows share, without a window.
//
// Grid layout and cell editor:
//   InicializaGrids   lays out (and empties) the services, article,
//                     other-concepts and items grids for a voucher type;
//                     widths come from a text-width function (twips).
//   TextPropiedades   prepares a cell editor (any QObject with the
//                     properties objectName, DataField, Tag and maxLength,
//                     e.g. a QLineEdit) for a grid column.
//   ReglaEditor       the same rule as data (DataField, Tag, MaxLength).
// Line utilities (grids passed as pointers; nullptr means "not given"):
//   ValidaCantidadLineasCpte, CuentaItems, ExisteEnGrid, TareaRepetida,
//   ArticuloRepetido, OtrosConceptosRepetidos, NumeroEsFraccion,
//   PintarFila, PintarColuma, MuestraDetalle* (on PanelesEstado).
//
//   vouchers::ClsCmnCptes cmn;                      // reads its settings once
//   vouchers::GrillaArticulos art;
//   cmn.InicializaGrids(nullptr, &art, nullptr, nullptr, &editor, nullptr,
//                       vouchers::AnchoTextoFijo(), "FC");
//   cmn.TextPropiedades(&editor, art.Col());        // DataField "IdArticulo" on column 0
//   int fila = 0;
//   if (cmn.ArticuloRepetido(&art, "BAR001", art.Row(), fila)) ...
//
// Stock movements, the voucher copy and the control totals are members of
// this class too; they live in their own source files.
#pragma once

#include "platform/lib/importe.h"

#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace adodb { class Recordset; }
namespace platform::ui { class Grilla; }

namespace vouchers {

class PanelesEstado;

// What the control totals read of a voucher window's three tabs
// (0 services, 1 articles, 2 other concepts).
struct SolapasCpte {
    bool visible[3] = {true, true, true};
    QString titulo[3];
};

// The real-charges control dialog of an account, as the caller gives it.
class DialogoCargosReales {
public:
    virtual ~DialogoCargosReales() = default;
    QString Cliente, Matricula;
    virtual void MuestraModal() = 0;
};

// One extra condition on the task lines of a voucher copy: the column
// (a column of the task table, checked by name) equals the value.
struct CondicionTarea {
    QString Campo;
    QString Valor;
};

// The width in twips of a text in the window's font.
using AnchoTexto = std::function<int(const QString& texto)>;
// A fixed-pitch measure: 120 twips per character (used when no window
// gives its font, and by tests).
AnchoTexto AnchoTextoFijo();

// What a cell editor gets for a column.
struct PropiedadesEditor {
    QString DataField;
    QString Tag;         // lookup table of F5; empty when none
    int MaxLength = 0;   // 0: no limit
};

class ClsCmnCptes {
public:
    // Reads "PIVA", "PIVARec", "AsientosXStock" and "LenDescripcion".
    ClsCmnCptes();

    // --- public values ------------------------------------------------------
    bool DebitoProveedor = false;   // a debit note gets the VAT-book sign -1
    short gLenDesc = 100;           // longest description written with stock rows
    QString NPP_Cliente;            // order being copied into an invoice: account
    QString NPP_IDCpte;             //   and its 13-character id
    bool esElectronica = false;     // electronic voucher: no lines-per-sheet limit

    // --- grid layout and cell editor ----------------------------------------
    static PropiedadesEditor ReglaEditor(const QString& nombreEditor, long Columna);
    // Sets the editor's DataField and Tag properties and its maxLength (0,
    // no limit, becomes 32767 on an editor that has a maxLength property).
    void TextPropiedades(QObject* texto, long Columna) const;

    // Any grid may be nullptr. The editors (nullptr allowed) are hidden
    // through their "visible" property; txtEdit3's "text" is emptied.
    void InicializaGrids(platform::ui::Grilla* MSFlexGrid1, platform::ui::Grilla* MSFlexGrid2,
                         platform::ui::Grilla* MSFlexGrid3, QObject* TxtEdit, QObject* txtEdit2,
                         QObject* txtEdit3, const AnchoTexto& obj, const QString& TC,
                         platform::ui::Grilla* MSFlexGrid4 = nullptr) const;

    // --- line utilities -----------------------------------------------------
    // Do the lines (plus Agragarle more) fit on one printed sheet of the type
    // and letter? CantLineas receives the limit (0: none); with
    // LineasAnteriores the limit passed in is used instead of being read.
    bool ValidaCantidadLineasCpte(const QString& TC, const QString& letra, const platform::ui::Grilla* MSFlexGrid1,
                                  const platform::ui::Grilla* MSFlexGrid2, const platform::ui::Grilla* MSFlexGrid3,
                                  int& CantLineas, int& CantLineasUsadas, long Agragarle,
                                  bool LineasAnteriores) const;
    // Lines in use of the three grids, and the article units (column 7,
    // summed and rounded to whole units line by line, halves to even).
    long CuentaItems(const platform::ui::Grilla* MSFlexGrid1, const platform::ui::Grilla* MSFlexGrid2,
                     const platform::ui::Grilla* MSFlexGrid3, long& CantTareas, long& CantArticulos,
                     long& CantOtrosConceptos, long& TotUnidades) const;

    void MuestraDetalleTareas(const platform::ui::Grilla* MSFlexGrid1, PanelesEstado* StatB) const;
    void MuestraDetalleArticulos(const platform::ui::Grilla* MSFlexGrid2, PanelesEstado* StatB, long Columna) const;
    void MuestraDetalleOtrosConceptos(const platform::ui::Grilla* MSFlexGrid3, PanelesEstado* StatB) const;
    void MuestraDetalle(const QString& Detalle, PanelesEstado* StatB, long Columna) const;

    // Colours as 0x00BBGGRR numbers.
    void PintarFila(long Fila, platform::ui::Grilla* MsFlexGrid, qint64 Color) const;
    void PintarColuma(long Columna, platform::ui::Grilla* MsFlexGrid, long FilaDesde, long FilaHasta,
                      qint64 Color) const;

    // Is the code in column 0 of a line (rows 1 on; the header row is not a line)?
    bool ExisteEnGrid(const platform::ui::Grilla* MsFlexGrid, const QString& idArt) const;
    // The first line other than FilaIgnorar whose column 0 holds the code
    // (trimmed, ignoring case); FilaEncontrada is left alone when none.
    bool TareaRepetida(const platform::ui::Grilla* MSFlexGrid1, const QString& Tarea, long FilaIgnorar,
                       long& FilaEncontrada) const;
    bool ArticuloRepetido(const platform::ui::Grilla* MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                          long& FilaEncontrada) const;
    bool OtrosConceptosRepetidos(const platform::ui::Grilla* MSFlexGrid3, const QString& OtroConcepto,
                                 long FilaIgnorar, long& FilaEncontrada) const;
    // Has the number (as text or number) a fractional part? Any size.
    static bool NumeroEsFraccion(const QString& Numero);

    // --- control totals and related vouchers --------------------------------
    // Writes into the items grid a row per visible tab (lines and quantities)
    // and, under the articles row, the article quantities by category
    // (AbiertoPorRubro), by type (AbiertoPorTipo) or by article. The groups
    // stay in ModGlobal::gListaTotales().
    void TotalizadorControl(const platform::ui::Grilla* MSFlexGrid1, const platform::ui::Grilla* MSFlexGrid2,
                            const platform::ui::Grilla* MSFlexGrid3, platform::ui::Grilla* MSFlexGrid4,
                            const SolapasCpte& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo) const;
    // The audit row of an action on a voucher: added (lEsAlta), modified
    // (lEsModificacion) or deleted. With GeneraSentencia it is only returned
    // in SentenciaSQL for the caller's batch.
    void ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                         const QString& NroAsiento) const;
    // The voucher lookup window for a type; Respuesta empty when none was chosen.
    void ConsultaComprobante(const QString& TC, QString& Respuesta, const QString& Filtro, QString& IdComplemento,
                             QString& Proveedor) const;
    // What is still pending of the account's real charges.
    platform::lib::Importe ImporteCargosReales(const QString& Cuenta) const;
    void ControlDeCargosReales(DialogoCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                               const QString& Matricula) const;
    // Was another voucher issued from this one (this complement)?
    bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                         bool TenerEnCuentaAnulados) const;
    // The total of the vouchers issued from this one (any complement, not annulled).
    platform::lib::Importe ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra) const;

    // --- voucher copy (library vouchercopy) ------------------------------------
    // Loads a stored voucher (the origin: type TC, 13-character id, and its
    // complement for a sales voucher or its supplier account for a purchase
    // one) into the three entry grids, converted to the destination type:
    // task lines into MSFlexGrid1, article lines into MSFlexGrid2 with what
    // later vouchers have not taken yet, other concepts ("OC") into
    // MSFlexGrid3. Each grid must come laid out by InicializaGrids (its
    // header row and one empty line). A complement that is not a whole
    // number is refused before anything is read.
    //
    //   vouchers::GrillaServicios srv; vouchers::GrillaArticulos art; vouchers::GrillaOtrosConceptos oc;
    //   cmn.InicializaGrids(&srv, &art, &oc, nullptr, nullptr, nullptr, vouchers::AnchoTextoFijo(), "FC");
    //   QString letra;                       // "A" comes back for an invoice
    //   short reparto = 0;
    //   cmn.AsignarDatosComprobante("RM", "0001000000012", "0", srv, art, oc, false, nullptr, false, "",
    //                               &reparto, false, {}, "FC", &letra);
    //
    // LrcsCpte, when given, is left open on the origin's header row.
    // IdRepartoRM: -98 coming in negates the quantities; a sales origin's
    // distribution (IdReparto) goes out. Errors reach the operator's error
    // dialog (retry, ignore, leave).
    void AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                 platform::ui::Grilla& MSFlexGrid1, platform::ui::Grilla& MSFlexGrid2,
                                 platform::ui::Grilla& MSFlexGrid3, bool Inicializar = false,
                                 adodb::Recordset* LrcsCpte = nullptr, bool Compras = false,
                                 const QString& Proveedor = QString(), short* IdRepartoRM = nullptr,
                                 bool ConvertirMoneda = false, const QList<CondicionTarea>& WhrTareas = {},
                                 const QString& CpteDestino = QString(), QString* LetraDestino = nullptr);
    // What is still pending of one article of a voucher: its lines' quantity
    // less what its stock rows moved, never below 0; Aplicado gets the
    // quantity moved.
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& Idarticulo,
                           double* Aplicado = nullptr) const;

    // --- settings read at creation -------------------------------------------
    double AlicuotaIVA() const { return alicIVA_; }
    double AlicuotaIVARec() const { return alicIVARec_; }
    bool AsientosXStock() const { return asientosXStock_; }

private:
    static bool Repetido(const platform::ui::Grilla* g, const QString& codigo, long FilaIgnorar, long& FilaEncontrada);

    double alicIVA_ = 0;
    double alicIVARec_ = 0;
    bool asientosXStock_ = false;
    double ultimoAsientoStock_ = 0;   // kept by the stock entries
};

}  // namespace vouchers
