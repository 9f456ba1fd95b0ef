// The rules of the lot positions dialog FrmLoteyPosicion, without the
// window: the positions of a deposit that hold the article (and their lots),
// the deposit's stock without a position, the automatic proposal in lot and
// entry order, the checks of a typed quantity and the two lists it returns.
//
// Grid: POSICION, LOTE (position-and-lot mode), UNIDAD, DISPONIBLE (in the
// line's unit IUNIDAD), CANT. (the only column typed); the deposit row
// ("DEPOSITO " and the deposit) is last. Accepting sets Posiciones
// ("|position*quantity|...", the deposit row with an empty position) and, in
// position-and-lot mode, Lotes (parallel lot list).
//
//   stock::LoteyPosicion d;                     // on gDB()
//   d.EsPosicion = true;  d.Deposito = "1";  d.Articulo = "INS003";
//   d.IUNIDAD = "KG";  d.Cantidad1 = 4;
//   d.CargaDatos();                             // rows and the proposal
//   if (d.Acepta()) ...d.Posiciones, d.Lotes...
#pragma once

#include "platform/ui/grilla.h"

#include <QString>

class DB_Dll;

namespace stock {

class LoteyPosicion {
public:
    LoteyPosicion();
    explicit LoteyPosicion(DB_Dll& db);

    // --- values set by the caller and read back -----------------------------
    QString Deposito;
    QString IUNIDAD;
    bool MostrarForm = false;
    bool EsConsultaDePosicionLote = false;
    bool EsPosicion = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;
    double Cantidad1 = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores, LotesAnteriores;
    QString Posiciones, Lotes;

    // --- what the window shows ----------------------------------------------
    platform::ui::Grilla grilla;      // MSFlexGrid1
    QString Caption = QStringLiteral("Posiciones");
    QString TextoArticulo = QStringLiteral("Artículo-Descripción");
    bool Rechazado = false;
    bool Aceptado = false;
    bool HayFilaDeposito = false;     // the last row is the deposit's stock without position

    // --- operations ---------------------------------------------------------
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void CompletaTodoIgual();
    // Checks a typed value for the row; false (with its message) when refused.
    bool CampoValida(const QString& texto, const QString& DataField, int fila);
    QString CampoDeColumna(int columna) const;
    bool ColumnaEditable(int columna) const { return columna == 4; }
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    bool Acepta();
    // Toolbar: copy the quantity to the rows below, zero them, propose.
    void LlenarDemas(int fila, int columna);
    void Blanquear(int fila, int columna);
    void Proponer();
    void AjustaColumnas(int twipsPorX);

private:
    void CargaFilas(bool conLote);
    void Restaura();
    void ProponerAutomaticamente();
    DB_Dll& db_;
};

}  // namespace stock
