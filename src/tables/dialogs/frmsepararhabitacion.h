// The account split window "Dividir Mesas": the lines of an account's
// pending voucher, on each of which the operator types a destination and
// the quantity to move there. A destination is a room, by the number on its
// door (the lines go to its open account), or else a table of the salon
// (its open order of the date, or a target order created for it).
// Accepting moves the quantities in one transaction, each moved part with
// its share of the line's stored amounts and its own lot picks, and moves
// the share of the stored totals (the vouchers' headers, the room's or the
// table's total) from the origin to each destination.
//
//   tables::SeparaMesa s;                       // the rules, on their own grid
//   s.CargaCpteAPasar("PE", "999900000001X", "5");
//   s.Grilla().SetTextMatrix(1, SeparaMesa::ColMesa, "33");
//   s.Grilla().SetTextMatrix(1, SeparaMesa::ColCantidad, "1");
//   if (s.Aceptar()) ...                        // written, grid emptied
//
//   tables::FrmSepararHabitacion::Abre("PE", id, "5");   // the window, modeless
#pragma once

#include "platform/lib/importe.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>

class QPushButton;

namespace platform::ui {
class Grilla;
class VistaGrilla;
class EditorCelda;
}

namespace tables {

struct DatosComanda;

class SeparaMesa {
public:
    // The grid's columns.
    enum Col : int {
        ColArticulo = 0, ColDescripcion = 1, ColUnidad = 2, ColTC = 3, ColIdCpte = 4, ColComplemento = 5,
        ColCosto = 6, ColImporte = 7, ColImporteSinIva = 8, ColImpuestos = 9, ColTotal = 10, ColExento = 11,
        ColClase = 12, ColLista = 13, ColAlicIva = 14, ColPrecioOld = 15, ColCantOrigen = 16, ColMesaOrigen = 17,
        ColMesa = 18, ColCantidad = 19, ColIdLinea = 20, Columnas = 21,
    };

    SeparaMesa();
    ~SeparaMesa();
    platform::ui::Grilla& Grilla() { return *grilla_; }

    void IniciaGrid();
    // Lists the lines of voucher TC/IdCpte as lines of the origin table
    // Mesa; false (nothing loaded) when TC or IdCpte is empty.
    bool CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa);
    // Judges a typed cell of row `fila` by its data field ("Cantidad",
    // "Mesa"); false after telling the operator. A quantity comes back in
    // `texto` as the cell takes it: cut to the printer's three decimals.
    bool CampoValida(int fila, const QString& dataField, QString& texto);
    // Moves the typed quantities; true when written (the grid is then
    // emptied). Nothing is written when any part fails.
    bool Aceptar();

    // The table's open order of the date (empty when none): a destination
    // with one is not free.
    static QString OrdenAbierta(const QString& mesa, const QString& fecha);
    // The pending voucher of the open account of the room with code `mesa`
    // on the date (empty when none); `ocupada` tells whether the room has an
    // active reservation.
    static QString CuentaAbierta(const QString& mesa, const QString& fecha, bool& ocupada);
    // The origin order's data: its table order, else the room account whose
    // pending voucher is `id`; false when neither exists.
    static bool DatosOrigen(const QString& id, DatosComanda& d);

    // A line's lot picks ("|L1|L2|") and their quantities ("|2|1|") split
    // for moving `movida` of its `total`: the moved part takes the last
    // picks, the origin keeps the first ones; a pick may be shared. False
    // when the quantities are not numbers or do not add up to `total`.
    struct Lotes {
        QString lotes, cantidades;
    };
    static bool PartirLotes(const QString& lotes, const QString& cantidades, platform::lib::Importe total,
                            platform::lib::Importe movida, Lotes& movidos, Lotes& restantes);

    bool lHayError = false;

private:
    // Appends the moves of the stored totals: each destination voucher takes
    // the share that its moved lines' totals make of the origin's lines.
    bool Totales(const QStringList& cuentas, const QHash<QString, platform::lib::Importe>& movido,
                 QStringList& sentencias);

    std::unique_ptr<platform::ui::Grilla> grilla_;
    QString tc_, idOrigen_;
};

class FrmSepararHabitacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmSepararHabitacion(QWidget* padre = nullptr);
    ~FrmSepararHabitacion() override;

    // Loads the voucher's lines and shows the one window, modeless;
    // `aceptada` is told once its split is written.
    static void CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa,
                                std::function<void()> aceptada = {});
    // The window shown by the command (nullptr before the first opening).
    static FrmSepararHabitacion* Ventana();

    SeparaMesa Reglas;
    platform::ui::VistaGrilla* MSFlexGrid2 = nullptr;
    platform::ui::EditorCelda* txtEdit2 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void cmdCancelar_Click();

private:
    // The open editor's text judged and, when accepted, written into its
    // cell as the rules leave it; false when refused (the editor stays open).
    bool ConfirmaEditor();

    std::function<void()> aceptada_;
};

}  // namespace tables
