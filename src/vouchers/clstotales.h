// clsTotales: the totals engine of a voucher, without a window.
//
// One engine per voucher window. Its settings (offer price class, the
// VAT-inclusive master and list flags, final prices ...) and the default
// VAT rates are read from configuration when it is created; Inicializa
// starts a new voucher (rates read again, accumulated amounts cleared).
// Public variables carry the inputs and results; amounts are fixed-point
// (platform::lib::Importe), percentages and rates doubles.
//
//   vouchers::clsTotales tot;
//   tot.Inicializa();
//   int clase = 1; bool conIva = false; Importe conIvaImp; QString fecha, codPro; Importe lista;
//   Importe precio = tot.ImporteLista("   1", clase, "BAR001", conIva, conIvaImp, "V", 21, fecha, 0, "1",
//                                     codPro, lista, false, nullptr, false, 0);
//   art.SetImporte(fila, ColArt::AuxPrecioSinIVA, precio);
//   QString letra = "B";
//   tot.TotalizaLineaArticulos(&art, fila, letra, "BAR001", false, false, false, true);
//   Importe total = art.ImporteEn(fila, ColArt::Total);
//
// Amount rules: ImporteConIva, ImporteSinAlicIva, ImporteIVA, ImporteIVAREC,
// ImporteSinIvaSegunLetra, ImporteConIvaSegunLetra, ImportePorcentajeDto,
// ImporteMenosPorcDto, ImporteMoneda, ImporteProporcionalPercep; display:
// MuestraImporte. Line totals: TotalizaLineaArticulos, TotalizaLineaTareas,
// TotalizaLineaOtrosConceptos (they write the line's cells; an article
// line's arithmetic is CalculaLineaArticulo, calculolinea.h). Article price:
// ImporteLista. The voucher total (Totalizar, ObtieneImporte) and the
// exchange with the totals window live in totalizar.cpp.
//
// The totals window is reached through VentanaTotales (ventanatotales.h):
// the payments window implements it; the engine creates it on first use
// through the program's FabricaVentanaTotales(), else as a plain holder of
// its values.
#pragma once

#include "platform/lib/importe.h"
#include "vouchers/ventanatotales.h"

#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace platform::ui { class Grilla; }

namespace vouchers {

class PanelesEstado;

class clsTotales {
public:
    using Importe = platform::lib::Importe;
    using Grilla = platform::ui::Grilla;

    clsTotales();
    ~clsTotales();
    clsTotales(const clsTotales&) = delete;
    clsTotales& operator=(const clsTotales&) = delete;

    // --- public variables, in declaration order -------------------------------
    Importe mTotalCobrarComanda;
    double mDescuento = 0, mDescuento1 = 0, mDescuento2 = 0, mDescuento3 = 0;
    // The general discount typed as an amount (zero: typed as a percentage,
    // mDescuento): it rules over mDescuento, which is then its percentage.
    // Off the total with VAT when mDescuentoConIva, else off the net. The
    // voucher stores it, and every later working of the voucher (a reload,
    // the close, a conversion, the print) takes it as it is.
    Importe mDescuentoTecleado;
    bool mDescuentoConIva = false;
    Importe mImporteFCAnticipo;
    Importe mImporteDescuento, mImporteDescuento1, mImporteDescuento2, mImporteDescuento3;
    bool mNoTrasladarDtoACosto = false;
    Importe mSubtotal;
    QString mAlicIVA, mAlicIVARec, mAlicIVA2, mAlicIVA3;
    Importe mImporteIVA, mImporteIVARec, mImporteIVA2, mImporteIVA3;
    // A fourth VAT rate, which the voucher stores apart (ALICIVA4, IMPIVA4)
    // and the totals window shows on the third rate's line.
    QString mAlicIVA4;
    Importe mImporteIVA4;
    Importe mImporteIVAInsumos;
    Importe mPercepcionIVA, mPercepcionIBrutos, mRetencionGanancias;
    Importe mImpuestoInterno, mImpuestoITC;
    Importe mNetoGravado, mNetoNoGravado, mTotal;
    Importe mServiciosSinIVA, mRepuestosSinIVA, mOtrosSinIVA;
    Importe mTotalM3, mTotalBL, mTotalKG;
    bool Aceptar = false;
    // Why the last totals could not be worked out as the fiscal printer
    // works them out, and what the operator can do; empty when they were.
    // The totals window refuses such a voucher before anything is stored.
    QString mRechazoDinero;
    // The voucher goes to the fiscal printer: what the printer cannot take
    // is refused. A station that prints it through the reports sets it off,
    // and the computation works out those cases too.
    bool mDestinoFiscal = true;
    bool NoCalculaDescuentos = false;
    std::shared_ptr<VentanaTotales> FrmMvVTotales;
    bool mNoMostrarMediosDePago = false;
    bool mEsProveedores = false;
    bool mEsFacturaContado = false;
    Importe mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalDescuentos;
    Importe mTotalRetGan, mTotalRetIB, mTotalRetIVA, mTotalAnticipo;
    bool mTienePagos = false;
    bool mImprimirRecibo = false;
    Importe mPorcentajeRetGan, mPorcentajeRetIB, mPorcentajeRetIVA;
    double MPorcRecargo = 0;
    double MPorcMDescuento1 = 0, MPorcMDescuento2 = 0, MPorcMDescuento3 = 0, MPorcMDescuento4 = 0,
           MPorcMDescuento5 = 0;
    Importe MImpMDescuento1, MImpMDescuento2, MImpMDescuento3, MImpMDescuento4, MImpMDescuento5;
    bool mOcultarTotales = false;
    QString mFechaCpte;
    double gAlicIVA = 0;       // default VAT rate, percent
    double gAlicIvaRec = 0;    // default surcharge VAT rate, percent
    bool gDevolucionProveedor = false;
    QString MpNombreEfectivo, MpNombreTarjeta;
    Importe mCotizacion;

    // The totals window, created when empty.
    VentanaTotales& Ventana();

    // --- methods --------------------------------------------------------------
    void Inicializa();
    double ImporteIVA(Importe importe, double TasaIVA) const;
    Importe ImporteProporcionalPercep(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2,
                                      const Grilla* MSFlexGrid3) const;
    Importe ImporteIVAREC(Importe importe, Importe AlicuotaIREC);

    void TotalizaLineaTareas(Grilla* MSFlexGrid1, long Linea, const QString& letra, const QString& IDTAREA,
                             bool TotalFinal, bool EsExentoDeIvaServicios);
    // `letra` may come back as "B" (letter C, or any letter with final prices).
    void TotalizaLineaArticulos(Grilla* MSFlexGrid2, long Linea, QString& letra, const QString& Idarticulo,
                                bool TotalFinal, bool Compras, bool EsExentoDeIvaArticulos, bool Redondear);
    void TotalizaLineaOtrosConceptos(Grilla* MSFlexGrid3, long Linea, const QString& letra, bool TotalFinal,
                                     bool Compras, bool ExentoIva);

    // `letra` may come back as "B" (final prices).
    Importe ImporteSinIvaSegunLetra(Importe importe, QString& letra, bool Exento, bool ClienteExento, double Alic);
    Importe ImporteConIvaSegunLetra(Importe importe, const QString& letra, bool Exento, bool ClienteExentoIVA,
                                    double Alic) const;

    // The unit price of an article for a price class (0: cost), from the
    // article master (IdLista empty) or a price list. ClasePR comes back as
    // the class priced (offer class, 9 or 10 for packs); FechaCPte, when
    // empty, as the server's date and time.
    Importe ImporteLista(const QString& IdLista, int& ClasePR, const QString& CodArticulo, bool& TieneIVA,
                         Importe& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                         double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro, Importe& Precio_Lista,
                         bool esproveedores, Grilla* MsFlexGrid, bool SinMensajeError, double CantidadOferta);
    // Whether the last ImporteLista could not read the price list or the
    // article's row (the database object told the operator): its price is
    // no price, and the line must not take it. "No row" is no failure.
    bool PrecioNoLeido() const { return precioNoLeido_; }
    // What the pricing says when it stops on a failed read.
    static QString TextoPrecioNoLeido();

    // The amount at an exchange rate. Cotizacion -1 means "look the rate up"
    // for the currency at Fecha (empty: the server's date and time).
    Importe ImporteMoneda(Importe importe, bool& lHayError, const QString& Moneda, Importe& Cotizacion,
                          long& IdCotizacion, QString& Fecha);

    // The voucher's totals from its three line grids (any may be nullptr):
    // nets, VAT in three rate slots, surcharge VAT, internal and fuel taxes
    // and the perceptions of the customer's perception ids, computed by
    // CalculaTotales on the lines read from the grids. SoloTotalizar
    // stores the rounded results in the members and ends there; otherwise
    // the totals window gets them (shown when MuestraFormTotales, not in card
    // mode TotalizaTarjeta) and the accepted values are read back.
    void Totalizar(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                   const QString& CondivaCliente, const QString& letra, bool ExIvaServicios, bool ExIvaArticulos,
                   bool ExIvaOtros, bool MuestraFormTotales, const QString& Proveedor, const QString& CondicionCpra,
                   bool SoloTotalizar, const QString& IDPercIB, const QString& IDPercIVA, bool Totalmanual,
                   const QString& TcCtrol, const QString& Sucursal, bool TotalizaTarjeta);
    // The voucher's total, computed silently (the totals window is never shown).
    Importe ObtieneImporte(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                           const QString& CondivaCliente, const QString& letra, const QString& IDPercIB,
                           const QString& IDPercIVA, bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros);

    static Importe ImporteConIva(Importe importe, double Alic);
    static Importe ImporteSinAlicIva(Importe importe, double Alic);
    // Shows the amount (configured decimals) in the last panel of StatB (and
    // the M3, BL and KG totals in the panels with those keys) and in the
    // "text" property of LblBlack (a label). Either may be nullptr.
    void MuestraImporte(const QString& importe, PanelesEstado* StatB, QObject* LblBlack) const;
    static Importe ImportePorcentajeDto(Importe importe, double PorcDto);
    static Importe ImporteMenosPorcDto(Importe importe, double PorcDto);

    // --- settings read at creation (read-only) ---------------------------------
    int ClasePrecioOferta() const { return clasePrecioOferta_; }
    bool UsaMultiplesDescuentosCompras() const { return usaMultiplesDescuentosCompras_; }
    bool Clase2ConIVA() const { return clase2ConIVA_; }
    bool MaestroArticuloConIVA() const { return maestroArticuloConIVA_; }
    bool CompraSoloLoDeLista() const { return compraSoloLoDeLista_; }
    bool PreciosFinales() const { return preciosFinales_; }
    bool CompraImporteListaBruto() const { return compraImporteListaBruto_; }

private:
    void LeeAlicuotasIVA();
    // Whether an article line of this letter shows its price with VAT: the
    // line step then keeps the price with VAT as it stands and writes the
    // line's discount, with VAT, apart.
    bool LineaConIvaIncluido(const QString& letra) const;

    int clasePrecioOferta_ = 0;
    bool usaMultiplesDescuentosCompras_ = false;
    bool clase2ConIVA_ = false;
    bool maestroArticuloConIVA_ = false;
    bool compraSoloLoDeLista_ = false;
    bool preciosFinales_ = false;
    bool compraImporteListaBruto_ = false;
    bool precioNoLeido_ = false;
};

}  // namespace vouchers
