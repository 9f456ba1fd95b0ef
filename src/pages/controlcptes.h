// The voucher-control page "Control de Comprobantes": the vouchers of
// V_MV_CPTE that pass the Control tab's filters, one row each, with the
// links that open a voucher, convert a pro-forma invoice or hand a voucher's
// entry to the entries editor; optionally the settling application and the
// article lines; a highlight of what was not settled on its own date; then
// a summary per business unit and voucher type with the settlement totals.
//
//   pages::clsCtrolCptesHotel w;
//   w.Encolumnar = [&] { return chk->isChecked(); };   // "&Mostrar Aplicación"
//   pages::FiltrosControl f; f.Fecha_Desde = f.Fecha_Hasta = "15/03/2026";
//   w.writeHTML(pages::CarpetaPaginas() + "Truf_CtrolCptes.htm", "Control de Comprobantes", f);
//
// Filter values enter SQL only as literals (apostrophes doubled) or through
// the date-literal helper; every stored text written into the page is
// escaped and every link value is quoted.
#pragma once

#include "pages/escritorhtml.h"
#include "platform/lib/importe.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace pages {

inline constexpr char kArchivoControl[] = "Truf_CtrolCptes.htm";

// The Control tab's filters, as the page run passes them.
using FiltrosControl = FiltrosPagina;

// The settlement totals of one page run.
struct TotalesLiquidacion {
    platform::lib::Importe VentaCtaCte, CobranzaCtaCte, VentasContado, Cobranzas, DevolucionNC;
};

// One row of MV_APLICACION as the page shows it.
struct FilaAplicacion {
    QString TC, IdComprobante;              // the applying voucher
    QString TcoOrigen, IdComprobanteOrigen; // the applied voucher
    QString Sucursal, Numero, Letra;
    QString SucursalOrigen, NumeroOrigen, LetraOrigen;
    QVariant Importe;
};

// What the classification of one voucher gives.
struct Clasificacion {
    QString ClaseFila = QStringLiteral("TableRow2");  // "TableRow" highlights
    bool DevueltaPorNC = false;
    // The first related application row, when there is one.
    bool HayAplicacion = false;
    FilaAplicacion Aplicacion;
};

// The voucher groups of the classification.
bool EsVenta(const QString& tc);
bool EsCobranza(const QString& tc);

class clsCtrolCptesHotel : public EscritorHTML {
public:
    // State of "&Mostrar Aplicación", read for the caption row and for
    // every voucher row. Unset: not ticked.
    std::function<bool()> Encolumnar;
    // Runs pending window events once per row. Unset: nothing.
    std::function<void()> Cede;

    // Writes the whole page into `archivo` (replaced). A failure closes the
    // file and goes to the error dialog ("Generar": retry writes the page
    // again, anything else leaves what was written). False when it failed.
    bool writeHTML(const QString& archivo, const QString& Titulo, const FiltrosControl& f);

    // The WHERE text of the list (always begins with " WHERE ").
    static QString FiltroSQL(const FiltrosControl& f);
    // The list statement for a WHERE text.
    static QString SentenciaLista(const QString& filtro);

    // Classifies one listed voucher and adds its amount to at most one
    // total. `fecha` is the voucher's date; `importe` its amount (Null adds
    // nothing).
    Clasificacion ClasificarComprobante(const QString& tc, const QString& id, const QVariant& fecha,
                                        const QVariant& importe, TotalesLiquidacion& totales) const;

    // The date of the first entry line of a voucher; invalid when none.
    static QDate FechaAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                              const QString& letra);

private:
    bool Genera(ArchivoPagina& f, const QString& Titulo, const FiltrosControl& filtros);
    bool EscribirResumen(ArchivoPagina& f, const QString& filtro, const TotalesLiquidacion& t);
    bool Encolumna() const { return Encolumnar && Encolumnar(); }
    void CedeTurno() const { if (Cede) Cede(); }
};

}  // namespace pages
