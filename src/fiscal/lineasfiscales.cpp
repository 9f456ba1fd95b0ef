// Fiscal voucher printing: the task, article and other-concept lines of the
// open document.
#include "fiscal/impresionfiscal.h"

#include "database/db_dll.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "vouchers/dinerocomprobante.h"

#include <cmath>
#include <stdexcept>

namespace fiscal::detalle {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// Each pass reads one view for the current voucher, fills the shared member linea from a row
// inside Paso and hands it to EnviaLineaFiscal, which picks the printer command from TipoDocumento
// and linea.Signo. Quantities, prices and rates are first written as fixed-width texts and turned
// back into numbers only when sent, so the printer gets the figures already cut to its fields.
// CondicionComprobante, TipoDocumento, AlicIVA and, for articles, LetraComprobante and
// PreciosFinales have to be set before a pass starts. What the operator goes on without, in
// preparing or in sending, is added to Omitidos.
enum class Pasada { Tarea, Articulo, OtroConcepto };

QString Texto(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(campo)));
}
Importe ImporteDe(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::TextoAImporte(Texto(rs, campo));
}
QString Formateado(const QString& texto, short enteros, short decimales)
{
    // FormatoNumeroFiscal rewrites the text it is given, so it works on a copy. For example "0000"
    // with 2 and 2 keeps its first two digits and gets two decimals: "00.00".
    QString t = texto;
    return Rt_PrnFiscalH::FormatoNumeroFiscal(t, enteros, decimales);
}

// The description cut to the station's width.
QString AnchoDescripcion(const QString& descripcion, Pasada pasada, const QString& codigoTarea)
{
    const RegistroImpresoraFiscal& reg = gImpresoraFiscal();
    int ancho = int(FuncionesGenerales::TextoALargo(reg.AnchoDescripcion.trimmed()));
    // A configured width of 1 or less is taken as not set, and 21 is used.
    if (ancho <= 1) ancho = 21;
    const int n = int(descripcion.size());
    if (n <= ancho) return descripcion;
    // Unless long descriptions are switched on with "S", every pass cuts at the configured width;
    // the rules below apply only to texts longer than that.
    if (reg.DescripcionLarga.trimmed().toUpper() != QLatin1String("S")) return descripcion.left(ancho);
    switch (pasada) {
    case Pasada::Articulo:
        return n > 50 ? descripcion.left(50) : descripcion;
    case Pasada::OtroConcepto: {
        // With a width of 21, a text of 31 characters gives 1.48, rounded to 1, and is cut to 21;
        // one of 32 gives 1.52, rounded to 2, and goes out whole. Only texts of about one and a
        // half widths or more reach the limit of 50.
        const long k = std::lrint(double(n) / ancho);  // half to even
        if (k <= 1) return descripcion.left(ancho);
        return n > 50 ? descripcion.left(50) : descripcion;
    }
    case Pasada::Tarea:
        // A task that does not fit is sent as its code alone, not as a cut description.
        return codigoTarea.trimmed();
    }
    return descripcion;
}

bool ImprimeCodigo() { return gImpresoraFiscal().ImprimeCodigo.trimmed().toUpper() == QLatin1String("S"); }

}  // namespace

// The VAT rate of a task or article line, in the printer's format.
static QString TasaLinea(const adodb::Recordset& rs, const QString& alicuotaComprobante)
{
    const QVariant exento = rs.Value(QStringLiteral("Exento"));
    // The column may arrive as a boolean or as a number, so both are handled; any number other
    // than 0 means exempt, and null means not exempt.
    const bool esExento = !exento.isNull()
                          && (exento.metaType().id() == QMetaType::Bool ? exento.toBool() : exento.toLongLong() != 0);
    // This test comes before the rates, so an exempt row goes out at 00.00 even when it holds a
    // rate of its own.
    if (esExento || startup::VentasSinIva()) return Formateado(QStringLiteral("0000"), 2, 2);
    const QString tasa = Texto(rs, "AlicIVA").trimmed();
    // Only a rate above zero counts as the row's own. A null or zero rate on a row that is not
    // exempt falls through to the voucher's rate.
    if (!rs.Value(QStringLiteral("AlicIVA")).isNull() && FuncionesGenerales::TextoAImporte(tasa) > Importe())
        return Formateado(tasa, 2, 2);
    return Formateado(alicuotaComprobante, 2, 2);
}

void ImpresionFiscal::ImprimeTareasFiscal()
{
    adodb::Recordset filas;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS ") + CondicionComprobante + QStringLiteral(" ORDER BY ID "),
                         filas);
    // A query that leaves no open recordset ends the pass without lines and without a message.
    if (filas.State() != adodb::adStateOpen) return;
    for (; !filas.EOF(); filas.MoveNext()) {
        // Retry runs this whole block again for the same row, so it only builds linea and sends
        // nothing to the printer.
        const bool preparada = Paso([&] {
            const QString codigo = Texto(filas, "IDTAREA").trimmed();
            QString d = Texto(filas, "Descripcion").trimmed();
            if (ImprimeCodigo()) d = codigo + QLatin1Char(' ') + d;
            // Starting from a blank line keeps values of the previous row, or of a failed attempt,
            // out of this one.
            linea = LineaFiscal{};
            linea.Descripcion = AnchoDescripcion(d, Pasada::Tarea, codigo);
            // A task is sent as one unit, "00001.000", with its price as the full amount.
            linea.Cantidad = Formateado(QStringLiteral("1"), 5, 3);
            const Importe precio = p.PreciosSinIva() ? ImporteDe(filas, "valorHora_S_Iva") : ImporteDe(filas, "ValorHora");
            linea.PrecioUnitario = Formato(precio, 7, 2);
            linea.TasaIVA = TasaLinea(filas, AlicIVA);
            linea.Signo = QStringLiteral("M");
            linea.ImpuestosInternos = Formateado(QStringLiteral("0"), 9, 8);
        });
        // After a failed preparation linea may be half filled, so it is not sent; the row's own
        // description is noted instead.
        if (preparada)
            EnviaLineaFiscal();
        else
            Omitidos << Texto(filas, "Descripcion").trimmed();
    }
}

void ImpresionFiscal::ImprimeInsumosFiscal()
{
    adodb::Recordset filas;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + CondicionComprobante + QStringLiteral(" ORDER BY ID"),
                         filas);
    if (filas.State() != adodb::adStateOpen) return;
    // Lines go out at their net price on a letter A, as the voucher's money
    // was worked out; a hotel whose sales carry no VAT sends the price its
    // lines show, untaxed.
    const bool letraA =
        LetraComprobante == QLatin1String("A") && !startup::VentasSinIva();
    for (; !filas.EOF(); filas.MoveNext()) {
        const bool preparada = Paso([&] {
            QString d = Texto(filas, "Descripcion").trimmed();
            if (ImprimeCodigo()) d = Texto(filas, "Idarticulo").trimmed() + QLatin1Char(' ') + d;
            // The unit goes in front of the code added above: unit KG, code 15 and PAN give "KG
            // -15 PAN". Both prefixes are added before the cut, so they take up part of the
            // description's width.
            const QString unidad = ModGlobal::Cfg(QStringLiteral("PFIncluyeUnidad")).trimmed().toUpper();
            if (unidad == QLatin1String("S") || unidad == QLatin1String("SI"))
                d = Texto(filas, "IdUnidad").trimmed() + QStringLiteral(" -") + d;
            linea = LineaFiscal{};
            linea.Descripcion = AnchoDescripcion(d, Pasada::Articulo, QString());
            const Importe cantidad = ImporteDe(filas, "Cantidad");
            // The printer gets the direction from Signo and the quantity without its sign: -2
            // becomes "R" with "00002.000".
            linea.Signo = cantidad < Importe() ? QStringLiteral("R") : QStringLiteral("M");
            linea.Cantidad = Formato(cantidad < Importe() ? -cantidad : cantidad, 5, 3);
            // The unit price the voucher's money was worked out with.
            linea.PrecioUnitario = Formato(vouchers::PrecioFiscalArticulo(ImporteDe(filas, "Importe"),
                                                                          ImporteDe(filas, "Importe_S_IVA"),
                                                                          ImporteDe(filas, "PorcDto").ADouble(),
                                                                          letraA, PreciosFinales,
                                                                          ImporteDe(filas, "Impuestos")),
                                           7, 4);
            linea.TasaIVA = TasaLinea(filas, AlicIVA);
            // Internal taxes per unit with all their integer digits: one digit
            // would send 300 as 3.
            linea.ImpuestosInternos = Formato(ImporteDe(filas, "Impuestos"), 9, 8);
        });
        if (preparada)
            EnviaLineaFiscal();
        else
            Omitidos << Texto(filas, "Descripcion").trimmed();
    }
}

void ImpresionFiscal::ImprimeOtrosConceptosFiscal()
{
    adodb::Recordset filas;
    // The extra AND relies on CondicionComprobante already holding a WHERE clause.
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + CondicionComprobante
                             + QStringLiteral(" AND Tipo_Obs = 'OC' ") + QStringLiteral(" ORDER BY ID"),
                         filas);
    if (filas.State() != adodb::adStateOpen) return;
    for (; !filas.EOF(); filas.MoveNext()) {
        const bool preparada = Paso([&] {
            linea = LineaFiscal{};
            linea.Descripcion = AnchoDescripcion(Texto(filas, "Observacion").trimmed(), Pasada::OtroConcepto, QString());
            linea.Cantidad = Formateado(QStringLiteral("1"), 5, 3);
            // The net amount decides the sign even when the price with VAT is the one sent, and
            // the price goes out as its absolute value: -150 becomes 150 with "R".
            const Importe sinIva = ImporteDe(filas, "Importe_S_IVA");
            const Importe precio = p.PreciosSinIva() ? sinIva : ImporteDe(filas, "Importe");
            linea.PrecioUnitario = Formato(precio < Importe() ? -precio : precio, 7, 2);
            linea.TasaIVA = AlicIVA;
            linea.Signo = sinIva < Importe() ? QStringLiteral("R") : QStringLiteral("M");
            linea.ImpuestosInternos = Formateado(QStringLiteral("0"), 9, 8);
        });
        if (preparada)
            EnviaLineaFiscal();
        else
            Omitidos << Texto(filas, "Observacion").trimmed();
    }
}

double ImpresionFiscal::CoeficienteImpuestosInternos()
{
    const Importe precio = ImporteRespuesta(linea.PrecioUnitario);
    // The coefficient is relative to the price, so a price of zero has none. The exception is
    // raised inside the Paso step of EnviaLineaFiscal, before the item is sent.
    if (precio.EsCero()) throw std::domain_error("División por cero: impuestos internos con precio 0");
    // With all the field's eight decimals: the computation of the voucher's
    // money adds the internal taxes the printer adds from it.
    return vouchers::CoeficienteInternos(precio, ImporteRespuesta(linea.ImpuestosInternos));
}

void ImpresionFiscal::EnviaLineaFiscal()
{
    // The text is put in upper case and loses every character outside codes 32 to 90, so "Menú 2"
    // is sent as "MEN 2". From here on, messages and Omitidos carry this cleaned text.
    linea.Descripcion = Rt_PrnFiscalH::LimpiaTextoFiscal(linea.Descripcion);
    const QString& tipo = TipoDocumento;
    if (tipo == QLatin1String("G") || tipo == QLatin1String("F") || tipo == QLatin1String("D")
        || tipo == QLatin1String("T") || tipo == QLatin1String("C")) {
        if (linea.Signo == QLatin1String("R")) {
            if (!Paso([&] {
                    // The return command takes a single amount instead of quantity and price: 2
                    // units at 100 with internal taxes of 5 each give 2 * (100 + 5) = 210.
                    const double monto =
                        Numero(linea.Cantidad) * (Numero(linea.PrecioUnitario) + Numero(linea.ImpuestosInternos));
                    p.DevolucionRecargo(linea.Descripcion, monto, true, Numero(linea.TasaIVA));
                }))
                Omitidos << linea.Descripcion;
            // It starts as false, so when the operator goes on without the status query below, the
            // line does not count as refused.
            bool rechazada = false;
            Paso([&] { rechazada = p.ErrorComando(); });
            if (rechazada) {
                QString texto = TextoEstado();
                if (tipo != QLatin1String("G")) texto += QStringLiteral(" articulo ") + linea.Descripcion;
                ui::MsgBox(texto, ui::vbOKOnly, QString());
                Paso([&] { p.CancelarComprobante(); });
                // This throws, so after a refused return neither the status check below nor the
                // remaining lines are reached. The cancel command above has to come first.
                SalidaCancelada();
            }
        } else {
            if (!Paso([&] {
                    const double internos = Numero(linea.ImpuestosInternos);
                    // The coefficient is worked out only when there are internal taxes, so an
                    // article with price 0 and none of them does not run into the exception for a
                    // zero price.
                    const double coeficiente = internos > 0 ? CoeficienteImpuestosInternos() : 0.0;
                    p.ImprimirItem(linea.Descripcion, Numero(linea.Cantidad), Numero(linea.PrecioUnitario),
                                   Numero(linea.TasaIVA), coeficiente);
                }))
                Omitidos << linea.Descripcion;
        }
    } else if (tipo == QLatin1String("R")) {
        // This command carries only description and quantity; price, rate and Signo are left out.
        if (!Paso([&] { p.ImprimirItemRemito(linea.Descripcion, Numero(linea.Cantidad)); }))
            Omitidos << linea.Descripcion;
    } else {
        if (!Paso([&] {
                p.ImprimirTextoNoFiscal(linea.Descripcion + QLatin1Char(' ') + linea.Cantidad + QLatin1Char(' ')
                                        + linea.PrecioUnitario);
            }))
            Omitidos << linea.Descripcion;
    }
    // The check runs after each kind of line, also after one the operator went on without. A bad
    // status ends the whole call, not just this voucher.
    if (!VerificaEstadoFiscal()) {
        ui::MsgBox(QStringLiteral("Error en Formato registro ") + linea.Descripcion, ui::vbOKOnly, QString());
        SalidaImpresoraApagada();
    }
}

}  // namespace fiscal::detalle
