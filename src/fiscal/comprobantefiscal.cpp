// Fiscal voucher printing: the selection of the vouchers, the loop over
// them, the status check and the ways the call ends.
#include "fiscal/impresionfiscal.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QLocale>
#include <QRegularExpression>
#include <exception>

namespace fiscal::detalle {

using platform::lib::FuncionesGenerales;
using Rt_PrnFiscalH::FinImpresionFiscal;
namespace ui = platform::ui;

namespace {

// Selects the requested vouchers with one query and prints them row by row, carrying each through
// opening, tasks, supplies, other items and close. Printer commands run inside Paso, which turns a
// failure into a retry, a skipped step or an end. Two exceptions steer the ends: FinComprobante
// leaves the current voucher and lets the loop go on, FinLlamada leaves the whole call, with the
// outcome already stored in r. EstadoOk, Omitidos, ErrorTardio and DocumentoCerrado are shared by
// the stages and must be reset for each row.
const QString kRutina = QStringLiteral("IMPRIMIRCPTEFISCAL");

// The complement as a number ("0" for anything that is not one).
qint64 Complemento(const QString& texto) { return texto.trimmed().toLongLong(); }

// A list of voucher ids, each between apostrophes or bare, as SQL literals;
// empty when the list holds nothing usable.
QString ListaLiterales(const QString& lista)
{
    // Blank entries are dropped and the rest kept, so the list '0001', 0002,, yields the two ids
    // 0001 and 0002.
    QStringList literales;
    for (QString id : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        id = id.trimmed();
        // The length test keeps a lone apostrophe from counting as both the opening and the
        // closing one.
        if (id.size() >= 2 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
            id = id.mid(1, id.size() - 2);
        if (!id.trimmed().isEmpty()) literales << database::Literal(id);
    }
    return literales.join(QLatin1Char(','));
}

// A list of row ids: whole numbers only; empty when one is not a number.
QString ListaNumeros(const QString& lista)
{
    // One bad entry empties the whole list, unlike ListaLiterales: "12, 13" gives 12,13 but "12,x"
    // gives nothing, and Ejecuta then selects no row.
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,10}$"));
    QStringList ids;
    for (const QString& id : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!numero.match(id.trimmed()).hasMatch()) return QString();
        ids << id.trimmed();
    }
    return ids.join(QLatin1Char(','));
}

}  // namespace

ImpresionFiscal::ImpresionFiscal(const Rt_PrnFiscalH::PedidoFiscal& pedido_, vouchers::clsTotales* totales_)
    : pedido(pedido_), totales(totales_), p(PRNFiscal::HASAR1())
{
}

QString ImpresionFiscal::Campo(const char* nombre) const
{
    // Reads the row rs stands on, so it must be called before Ejecuta moves to the next voucher.
    return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(nombre)));
}

QString ImpresionFiscal::Formato(Importe valor, short enteros, short decimales)
{
    QString texto = valor.TextoPlano();
    return Rt_PrnFiscalH::FormatoNumeroFiscal(texto, enteros, decimales);
}

// Reads with the C locale, so the decimal separator is a point whatever the station's regional
// settings; text that cannot be read counts as zero.
double ImpresionFiscal::Numero(const QString& formateado)
{
    return Importe::Lee(formateado, QLocale::c()).value_or(Importe()).ADouble();
}

// An answer that cannot be read becomes zero, not an error. For the printer's total that means
// AjusteRedondeoFiscal returns at once and leaves the voucher's figures alone.
Importe ImpresionFiscal::ImporteRespuesta(const QString& campo)
{
    return Importe::Lee(campo.trimmed(), QLocale::c()).value_or(Importe());
}

QString ImpresionFiscal::ModeloImpresora() const { return gImpresoraFiscal().Modelo.trimmed().toUpper(); }

QString ImpresionFiscal::TextoEstado()
{
    QString texto;
    Paso([&] { texto = p.DescripcionEstado(gFiscalConectado); });
    return texto;
}

// ---------------------------------------------------------------------------
// Ends

void ImpresionFiscal::Termina(FinImpresionFiscal fin)
{
    // Does not return: the throw unwinds to Ejecuta, so r must be complete before it. Callers rely
    // on this and have no return of their own after it.
    r.HuboError = true;
    r.Fin = fin;
    EstadoOk = false;
    throw FinLlamada{};
}

void ImpresionFiscal::SalidaImpresoraApagada()
{
    Rt_PrnFiscalH::SolicitaApagarFiscal();
    ui::MsgBox(QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... "),
               ui::vbInformation, QStringLiteral("Aviso al operador"));
    r.ImpresoraApagada = true;
    Termina(FinImpresionFiscal::ImpresoraApagada);
}

void ImpresionFiscal::SalidaCancelada()
{
    // The flag is set for a cancelled document too, so r.Fin is what tells it from a printer that
    // is off.
    r.ImpresoraApagada = true;
    Termina(FinImpresionFiscal::Cancelado);
}

// ---------------------------------------------------------------------------
// The error handler of the call

bool ImpresionFiscal::Paso(const std::function<void()>& paso)
{
    // Returns true when the step ran and false when the operator chose to ignore its error;
    // otherwise it throws. A retry runs the whole step again, so a step should hold only what may
    // be repeated: the close asks for the subtotal in one step and reads its answers in another,
    // and a failed read does not request it twice.
    for (;;) {
        long numero = 0;
        QString descripcion;
        try {
            paso();
            return true;
        } catch (const FinLlamada&) {
            throw;
        } catch (const FinComprobante&) {
            throw;
        } catch (const platform::fiscal::ErrorFiscal& e) {
            numero = e.Numero();
            descripcion = e.Descripcion();
        } catch (const std::exception& e) {
            // These errors carry no printer number, so they take a general one to go through the
            // same handling.
            numero = platform::fiscal::kErrorValor;
            descripcion = QString::fromUtf8(e.what());
        }
        // CierraDocumentoFiscal sets ErrorTardio once the subtotal is checked, and
        // DocumentoCerrado after the close. A failure in a payment therefore ends the call, while
        // one reading the VAT groups ends only this voucher, before GrabaTotalesImpresora could
        // write half-read totals.
        if (ErrorTardio) {
            // After the subtotal the operator is not asked.
            r.AjusteImportes.clear();
            if (DocumentoCerrado) {
                // The document is printed; only its totals could not come back.
                r.TotalesGrabados = false;
                ui::MsgBox(QStringLiteral("No se pudieron obtener los totales del controlador fiscal: ") + descripcion,
                           ui::vbExclamation, QStringLiteral("Aviso al operador"));
                throw FinComprobante{};
            }
            // Whether the printer closed the document is not known: it is
            // not taken as printed.
            SalidaImpresoraApagada();
        }
        const int respuesta = FuncionesGenerales::TrataError(numero, descripcion, -1, kRutina);
        if (respuesta == ui::vbRetry) continue;
        // The caller decides what a skipped step means: the close notes a refused discount or
        // perception in Omitidos, which later cancels the document.
        if (respuesta == ui::vbIgnore) return false;
        Rt_PrnFiscalH::SolicitaApagarFiscal();
        ui::MsgBox(QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... "),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        r.ImpresoraApagada = true;
        Termina(FinImpresionFiscal::ErrorImpresora);
    }
}

void ImpresionFiscal::CancelaSiHayOmitidos()
{
    // Has to run before the close command is sent; when something was left out, the call below
    // does not return.
    if (Omitidos.isEmpty()) return;
    CancelaDocumento(QStringLiteral("El controlador fiscal no imprimio: ") + Omitidos.join(QStringLiteral(", "))
                     + QStringLiteral("\r\nEl comprobante se cancela: no puede cerrarse sin lo que vende."));
}

void ImpresionFiscal::CancelaDocumento(const QString& aviso)
{
    ui::MsgBox(aviso, ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    // If the cancel fails and the operator ignores it, the call still ends as cancelled; if the
    // operator gives up instead, Paso ends it as a printer error.
    Paso([&] { p.CancelarComprobante(); });
    SalidaCancelada();
}

bool ImpresionFiscal::VerificaEstadoFiscal()
{
    // Starting from false makes an ignored status read count as a bad state. When the state is
    // bad, the answer of VerificaPapelFiscal decides the result, which is also left in EstadoOk
    // for the next stage.
    bool bueno = false;
    Paso([&] { bueno = !p.ErrorComando() && !p.ErrorImpresora() && !p.FaltaPapel(); });
    if (!bueno) {
        bool cargado = false;
        Paso([&] { cargado = Rt_PrnFiscalH::VerificaPapelFiscal(p.FaltaPapel()); });
        bueno = cargado;
    }
    EstadoOk = bueno;
    return bueno;
}

// ---------------------------------------------------------------------------
// The call

Rt_PrnFiscalH::ResultadoFiscal ImpresionFiscal::Ejecuta()
{
    DB_Dll& db = gDB();
    PreciosFinales = ModGlobal::Cfg(QStringLiteral("preciosfinales")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    gFiscalConectado = 0;
    r.HuboError = false;
    r.AjusteImportes = pedido.AjusteImportes;
    bool hallada = false;
    ModGlobal::LeeImpresoraFiscal(hallada);
    const QString tc = FuncionesGenerales::FormateaClave(pedido.TC.trimmed(), 4);
    r.TC = tc;

    // The selection.
    QString seleccion;
    const QString tcLiteral = database::Literal(tc);
    const QString listaCptes = ListaLiterales(pedido.ListaIdComprobante);
    // The voucher ids win over the row ids, and those over the range. The test looks at the text
    // received, not at the cleaned list: a list with nothing usable becomes IN (NULL), which
    // matches no row, instead of falling through to the range.
    if (!pedido.ListaIdComprobante.trimmed().isEmpty()) {
        seleccion = QStringLiteral(" WHERE TC = ") + tcLiteral + QStringLiteral(" AND IdComprobante IN ( ")
                    + (listaCptes.isEmpty() ? QStringLiteral("NULL") : listaCptes) + QStringLiteral(")");
    } else if (!pedido.ListaId.trimmed().isEmpty()) {
        const QString ids = ListaNumeros(pedido.ListaId);
        seleccion = QStringLiteral(" WHERE TC = ") + tcLiteral + QStringLiteral(" AND ID IN(")
                    + (ids.isEmpty() ? QStringLiteral("NULL") : ids) + QStringLiteral(")");
    } else {
        const QString desde = (pedido.Sucursal + pedido.Numero + pedido.Letra).trimmed();
        const QString hasta = (pedido.SucursalHasta + pedido.NumeroHasta + pedido.LetraHasta).trimmed();
        seleccion = QStringLiteral(" WHERE TC = ") + tcLiteral + QStringLiteral(" AND IDCOMPROBANTE >= ")
                    + database::Literal(desde) + QStringLiteral(" AND IDCOMPLEMENTO >= ")
                    + QString::number(Complemento(pedido.IdComplemento));
        if (desde.isEmpty() && hasta.isEmpty()) {
        } else if (hasta.isEmpty()) {
            // Without an end the upper limit equals the lower one, so only the voucher asked for
            // is selected.
            seleccion += QStringLiteral(" AND IDCOMPROBANTE <= ") + database::Literal(desde)
                         + QStringLiteral(" AND IDCOMPLEMENTO <= ") + QString::number(Complemento(pedido.IdComplemento));
        } else {
            // The complement limits apply to each row on their own, not as a pair with the id:
            // from 0 to 2, a voucher in the middle of the range with complement 3 is left out.
            seleccion += QStringLiteral(" AND IDCOMPROBANTE <= ") + database::Literal(hasta)
                         + QStringLiteral(" AND IDCOMPLEMENTO <= ")
                         + QString::number(Complemento(pedido.IdComplementoHasta));
        }
    }
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE ") + seleccion, rs);
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        ui::MsgBox(QStringLiteral("No se pudo encontrar el Documento que Intenta Imprimir: ") + tc + pedido.Sucursal
                       + pedido.Numero + pedido.Letra,
                   ui::vbOKOnly, QString());
        // Filled in by hand because Termina throws, and the handler for that exception starts only
        // below.
        r.HuboError = true;
        r.Fin = FinImpresionFiscal::SinComprobante;
        return r;
    }

    try {
        while (!rs.EOF()) {
            // An error late in one voucher says nothing about the next one.
            ErrorTardio = false;
            DocumentoCerrado = false;
            Omitidos.clear();
            RETIBR_Importe = FuncionesGenerales::TextoAImporte(Campo("RETIBR_Importe")).ADouble();
            RETIVA_Importe = FuncionesGenerales::TextoAImporte(Campo("RETIVA_Importe")).ADouble();
            const QString id = Campo("IdComprobante").trimmed();
            // The id is cut by position: 000100000012B gives branch 0001, number 00000012 and
            // letter B. A shorter id leaves the last parts empty.
            SucursalCpte = id.mid(0, 4);
            NumeroCpte = id.mid(4, 8);
            LetraComprobante = id.mid(12, 1);
            IdComplementoCpte = QString::number(Complemento(Campo("IdComplemento")));
            // GrabaTotalesImpresora ends its update with this condition, so the adjusted figures
            // reach this voucher's row only.
            CondicionComprobante = QStringLiteral(" WHERE TC = ") + tcLiteral + QStringLiteral(" AND IDCOMPROBANTE = ")
                                   + database::Literal(id) + QStringLiteral(" AND IDCOMPLEMENTO = ") + IdComplementoCpte;
            // The opening has to turn this true, or the later stages are skipped and the check
            // after them ends the call.
            EstadoOk = false;
            Paso([&] {
                QString t = Campo("AlicIVA");
                AlicIVA = Rt_PrnFiscalH::FormatoNumeroFiscal(t, 2, 2);
            });
            Paso([&] {
                QString t = Campo("AlicIvaRec");
                AlicIvaRec = Rt_PrnFiscalH::FormatoNumeroFiscal(t, 2, 2);
            });
            PFHeaderTrailer = ModGlobal::Cfg(QStringLiteral("PFHeaderTrailer")).trimmed().toUpper();

            try {
                AperturaDocumento();
                if (EstadoOk) ImprimeTareasFiscal();
                if (EstadoOk) ImprimeInsumosFiscal();
                if (EstadoOk) ImprimeOtrosConceptosFiscal();
                if (EstadoOk) CierraDocumentoFiscal();
            } catch (const FinComprobante&) {
            }
            // A closed ticket may still leave EstadoOk false, when its last lines used up the
            // paper but the printer gave its number. It counts as printed, and the loop goes on to
            // the next voucher.
            if (!EstadoOk && !DocumentoCerrado) SalidaImpresoraApagada();
            rs.MoveNext();
        }
    } catch (const FinLlamada&) {
    }
    // After an early end the remaining rows are not printed, and r keeps what the end stored.
    return r;
}

}  // namespace fiscal::detalle

namespace Rt_PrnFiscalH {

// Each call builds its own object, so no voucher state passes from one call to the next. Totales
// may be null: adjusted totals then go only to the database.
ResultadoFiscal ImprimeComprobanteFiscal(const PedidoFiscal& Pedido, vouchers::clsTotales* Totales)
{
    fiscal::detalle::ImpresionFiscal impresion(Pedido, Totales);
    return impresion.Ejecuta();
}

}  // namespace Rt_PrnFiscalH
