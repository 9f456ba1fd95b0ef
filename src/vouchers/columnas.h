// Column numbers of the voucher line grids.
//
// Every part of the program that reads or writes a line grid (pricing, line
// and voucher totals, order entry, stock, generation, voucher copy) uses
// these numbers; they are the grids' layout (ClsCmnCptes::InicializaGrids).
// Row 0 of each grid is the header row; the lines are rows 1 to Rows()-1,
// and a row whose column 0, trimmed, is empty is not a line.
//
//   using namespace vouchers;
//   QString cant = articulos.TextMatrix(fila, ColArt::Cantidad);
//   articulos.SetTextMatrix(fila, ColArt::Importe, "121");
//
// Columns named "Aux..." are hidden working columns of the line.
//
// A few columns hold something else on the room account's grid, which order
// entry, its loading and its save share: they carry a second name below
// (FechaCarga, CantidadPreparada, PrecioOld), and the readers that serve both
// kinds of grid (the stock writer) are told which one they read
// (stock::ParametrosStock::CuentaHabitacion). Names that the stock writer
// gives a column for what it does with it are aliases of the column's own
// name, so one column keeps one meaning.
//
// This is the only map of these columns: code and test fixtures use these
// names, never bare numbers.
#pragma once

namespace vouchers {

// GrillaArticulos: the article lines (97 columns).
namespace ColArt {
inline constexpr int Codigo = 0;                 // article code (header: the article word)
inline constexpr int Descripcion = 1;            // "Descripción"
inline constexpr int Lista = 2;                  // "Lista": price list of the line
inline constexpr int Espesor = 3;                // thickness (lumber trade)
inline constexpr int Ancho = 4;                  // width (lumber trade)
inline constexpr int UD = 5;                     // "UD": unit of measure
inline constexpr int Deposito = 6;               // "Dep.": deposit
inline constexpr int Cantidad = 7;               // "Cant.": quantity
inline constexpr int AuxCoeficiente = 8;         // coefficient of the line's unit to its base unit; the length in the lumber trade ("Largo")
inline constexpr int Largo = 8;
inline constexpr int UDEquiv = 9;                // "UDEquiv": equivalent unit
inline constexpr int CantEquiv = 10;             // "Cant. Equiv": quantity in the equivalent unit
inline constexpr int PorcDto = 11;               // "% Dto.": discount percentage of the line
inline constexpr int UDPrecio = 12;              // unit of the price (lumber trade)
inline constexpr int ImportePorUD = 13;          // amount per unit of the price (lumber trade)
inline constexpr int Importe = 14;               // "Importe": unit price shown
inline constexpr int Total = 15;                 // "Total": line total, hidden
inline constexpr int AuxEsExento = 16;           // the line is VAT-exempt (not 0)
inline constexpr int AuxPrecioSinIVA = 17;       // unit price without VAT
inline constexpr int TotalMostrado = 18;         // "TOTAL": line total shown, taxes included
inline constexpr int AuxPideSerie = 19;          // the article asks for serial numbers
inline constexpr int AuxPideLote = 20;           // the article asks for lots
inline constexpr int AuxNroLote = 21;            // lot numbers, separated by "|" (room account: see FechaCarga)
inline constexpr int AuxNroSerie = 22;           // serial numbers, separated by "|"
inline constexpr int AuxRestoPorAplicar = 23;    // remainder still to apply
inline constexpr int AuxTipoArticulo = 24;
inline constexpr int AuxRubroArticulo = 25;
inline constexpr int AuxListaConIVA = 26;        // "-1" when the price came from a list with VAT
inline constexpr int AuxPrecioConIVA = 27;       // unit price with VAT
inline constexpr int AuxCantidadInsumo = 28;     // quantity of the supply
inline constexpr int AuxImporteDescuentoArticulo = 29;  // discount amount of the line
inline constexpr int AuxTipoCoeficiente = 30;
inline constexpr int AuxStockDisponible = 31;    // stock available
inline constexpr int AuxStockMinimo = 32;
inline constexpr int AuxTasaIVA = 33;            // VAT rate of the line (empty or 0: default rate)
inline constexpr int AuxCpteOrigen = 34;         // origin voucher
inline constexpr int AuxIdCpteOrigen = 35;       // origin voucher id
inline constexpr int LoteOrigen = 36;            // "Lote_Origen"
inline constexpr int LoteAduana = 37;            // "Lote_Aduana"
inline constexpr int Costo = 38;                 // unit cost of the line
inline constexpr int CuentaContable = 39;        // the article's ledger account
inline constexpr int Impuestos = 40;             // "Impuestos": internal taxes per unit
inline constexpr int UnidadBase = 41;            // the line's base unit
inline constexpr int IVARNI = 45;                // recorded with the stock row as IVARNI
inline constexpr int Perecedero = 46;            // the article is perishable: its lot cell is one whole lot
inline constexpr int LoteEntero = Perecedero;    // the stock writer: column 21 as one lot, not a list
inline constexpr int DtoLinea1 = 47;             // purchases: three cascaded line discounts
inline constexpr int DtoLinea2 = 48;
inline constexpr int DtoLinea3 = 49;
inline constexpr int ListaDto4 = 50;             // purchases: the list's Dto4 .. Dto9, Rec1 .. Rec3
inline constexpr int ListaDto5 = 51;
inline constexpr int ListaDto6 = 52;
inline constexpr int ListaDto7 = 53;
inline constexpr int ListaDto8 = 54;
inline constexpr int ListaDto9 = 55;
inline constexpr int ListaRec1 = 56;
inline constexpr int ListaRec2 = 57;
inline constexpr int ListaRec3 = 58;
inline constexpr int TipoArticulo = 59;          // description of the article's type
inline constexpr int Presentacion = 60;          // presentation of the article or line
inline constexpr int PideTalle = 61;             // the article asks for a size: its lot items (size, colour)
                                                 // carry their own quantities in column 22 (room account: see CantidadPreparada)
inline constexpr int CantidadesPropias = PideTalle;  // the stock writer: the lot items carry their own quantities
inline constexpr int CantidadM3 = 62;            // quantity in cubic metres
inline constexpr int CantidadBultos = 63;        // "Bl/Pq": bundles or packs
inline constexpr int CantidadKG = 64;            // quantity in kilograms
inline constexpr int UnidadOculta = 67;          // the line's unit, kept hidden
inline constexpr int InsumosPorPorcentaje = 68;  // supplies counted by percentage
inline constexpr int IdCpteCopiado = 69;         // id of the voucher the line was copied from
inline constexpr int PuntoPedido = 71;           // the article's reorder point
inline constexpr int PuntoMaximo = 72;           // the article's maximum stock
inline constexpr int DepositoArticulo = 73;      // the deposit the article's stock points refer to
inline constexpr int CantidadBase = 74;          // the line quantity in its base unit (written by the stock writer)
inline constexpr int CodigoArtProveedor = 75;    // the supplier's code of the article
inline constexpr int Pesable = 76;               // the article is weighed: column 74 holds the base-unit quantity to record
inline constexpr int UsaCantidadBase = Pesable;  // the stock writer: record column 74 as the base-unit quantity
inline constexpr int CodigoBarra = 77;           // the article's bar code
inline constexpr int PrecioLista = 79;           // list price of a purchase line
inline constexpr int IdInsert = 80;              // recorded with the stock row as IDINSERT
inline constexpr int IdCompulsa = 81;            // recorded with the stock row as IDCOMPULSA
inline constexpr int IdFamilia = 82;             // the article's family
inline constexpr int PideMedidas = 83;           // "PideMedidas"
inline constexpr int LargoAnt = 84;              // "LargoAnt": previous length
inline constexpr int Oferta = 85;                // recorded with the stock row as Oferta
inline constexpr int MotivoStock = 86;           // stock reason
inline constexpr int ControladoPor = 87;         // the article's ControladoPor; "ML/M2" in the lumber trade
inline constexpr int EnComodato = 88;            // "EnComodato": the article is on loan
inline constexpr int MKBaseFamilia = 89;         // "MKBaseFamilia" of the article's family
inline constexpr int CodError = 90;              // "CodError": error code of the line
inline constexpr int Moneda = 91;                // "Moneda": currency of the price
inline constexpr int Cotizacion = 92;            // "Cotizacion": rate of that currency
inline constexpr int ITC = 93;                   // "ITC": fuel tax per unit
inline constexpr int PideEquivalencia = 94;      // the article asks for an equivalence
inline constexpr int AuxSecuenciaOrigen = 95;    // line sequence in the origin voucher
inline constexpr int AuxCodigoPercepcion = 96;   // perception code of the line
inline constexpr int Columnas = 97;

// The room account's grid: what these columns hold there instead.
inline constexpr int FechaCarga = 21;            // "Fecha Carga": when the line was entered (stored as
                                                 // Sustituto_de); the lots, when its article uses lots or serials
inline constexpr int CantidadPreparada = 61;     // quantity already sent to the kitchen or bar (stored as
                                                 // CantidadPreparada and CantidadAFacturar)
inline constexpr int PrecioOld = 78;             // the list price when the line was entered (stored as PrecioOld);
                                                 // a typed price below it needs the right
}  // namespace ColArt

// GrillaServicios: the service (task) lines (24 columns).
namespace ColSrv {
inline constexpr int Codigo = 0;                 // "Código": task code
inline constexpr int Descripcion = 1;            // "Descripción"
inline constexpr int Cantidad = 2;               // "Cantidad": duration ("h:mm" or hours)
inline constexpr int Importe = 3;                // "Importe": amount per hour
inline constexpr int Total = 4;                  // "Total": line total
inline constexpr int AuxEsExento = 5;            // "1" when the task is VAT-exempt
inline constexpr int ImporteSinIVA = 6;          // amount per hour without VAT
inline constexpr int AuxObservAdic = 7;
inline constexpr int AuxFechaInicio = 8;
inline constexpr int AuxFechaFin = 9;
inline constexpr int AuxIdTecnico = 10;
inline constexpr int CodigoOriginal = 11;
inline constexpr int AuxFechaREALInicio = 12;
inline constexpr int AuxFechaREALFin = 13;
inline constexpr int AuxCuentaContable = 14;
inline constexpr int Prioridad = 15;
inline constexpr int Usuario = 16;
inline constexpr int AuxFhPresentacion = 17;
inline constexpr int AuxFhEmision = 18;
inline constexpr int AuxNroExp = 19;
inline constexpr int AuxFhEntrega = 20;
inline constexpr int AuxTasaIVA = 23;            // VAT rate of the line
inline constexpr int Columnas = 24;
}  // namespace ColSrv

// GrillaOtrosConceptos: other concepts (7 columns).
namespace ColOC {
inline constexpr int Detalle = 0;                // "Detalle": text of the concept
inline constexpr int ImporteSinIva = 1;          // "Importe S/Iva"
inline constexpr int Importe = 2;                // "Importe"
inline constexpr int Cuenta = 3;                 // "Cuenta": ledger account
inline constexpr int Codigo = 4;                 // code of the concept ("RB" ...)
inline constexpr int Exento = 6;                 // "-1" marks a VAT-exempt concept
inline constexpr int Columnas = 7;
}  // namespace ColOC

// GrillaItems: control totals (3 columns, 4 lines).
namespace ColItems {
inline constexpr int Descripcion = 0;            // "Descripcion"
inline constexpr int CantidadItems = 1;          // "Cantidad ITEM'S"
inline constexpr int Cantidad = 2;               // "Cantidad"
inline constexpr int Columnas = 3;
inline constexpr int Filas = 5;
}  // namespace ColItems

}  // namespace vouchers
