// Non-fiscal documents on the fiscal printer: the three basic steps, and
// the room order and the cash movement printed from the database.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member

#include "fiscal/rt_prnfiscalh.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "fiscal/pasofiscal.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/habitacion.h"

namespace Rt_PrnFiscalH {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// Prints a room order or a cash movement as plain text lines laid out around this width.
// ImprimeNoFiscal opens the document, lets Comanda or Movimiento write it and closes it. Its
// printer commands go through Paso, which repeats a step until the printer takes it or throws
// Cancelado when the operator gives up; ImprimeNoFiscal catches that and ends the open document.
// AbreNoFiscal, ImprimeTextoNoFiscal and CierraNoFiscal stand apart from this path: each sends one
// command through SinErrores and returns nothing, so their caller has to keep the order of open,
// text and close.
constexpr int kAncho = 38;

// The number of a command the printer received but refused.
constexpr std::int32_t kRechazado = static_cast<std::int32_t>(0x80040211u);

// Leaves the document on the operator's Cancel.
struct Cancelado {};

QString Izquierda(const QString& t, int n) { return FuncionesGenerales::AlineaIzquierda(t, n); }
QString Derecha(const QString& t, int n) { return FuncionesGenerales::AlineaDerecha(t, n); }
QString Campo(const adodb::Recordset& rs, const char* nombre)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(nombre)));
}
Importe ImporteDe(const adodb::Recordset& rs, const char* nombre)
{
    return FuncionesGenerales::TextoAImporte(Campo(rs, nombre));
}

// One step with the printer: a failure, or a command the printer refuses,
// asks Retry or Cancel; Retry runs the step again.
void Paso(const std::function<void()>& paso)
{
    auto& p = fiscal::PRNFiscal::HASAR1();
    for (;;) {
        QString descripcion;
        try {
            // Retry repeats everything in the step, and the callers here pass a single printer
            // command each, so lines already printed are not sent again.
            paso();
            // A command can return without an exception and still leave an error flag, so the
            // flags are read after each step. Several causes are joined in one message, such as
            // "comando no válido, falta papel".
            QStringList causas;
            if (p.ErrorComando()) causas << QStringLiteral("comando no válido");
            if (p.ErrorImpresora()) causas << QStringLiteral("error de impresora");
            if (p.FaltaPapel()) causas << QStringLiteral("falta papel");
            if (causas.isEmpty()) return;
            // Thrown to be caught just below, so that a refusal and a failed call end in the same
            // dialog.
            throw platform::fiscal::ErrorFiscal(kRechazado, causas.join(QStringLiteral(", ")));
        } catch (const platform::fiscal::ErrorFiscal& e) {
            descripcion = e.Descripcion();
        } catch (const std::exception& e) {
            descripcion = QString::fromUtf8(e.what());
        }
        // Any reply but Retry gives up. The throw stands outside the try block, so the handlers
        // above cannot take it for another printer failure.
        if (ui::MsgBox(QStringLiteral("Error Impresora:") + descripcion, ui::vbRetryCancel, QStringLiteral("Errores"))
            != ui::vbRetry)
            throw Cancelado{};
    }
}

void Linea(const QString& texto)
{
    Paso([&] { fiscal::PRNFiscal::HASAR1().ImprimirTextoNoFiscal(texto); });
}

void Comanda(const QString& TC, const QString& id)
{
    DB_Dll& db = gDB();
    adodb::Recordset cpte, lineas;
    // Both queries share this condition; its closing space lets ORDER BY be appended directly.
    const QString donde = QStringLiteral(" WHERE TC = ") + database::Literal(TC) + QStringLiteral(" and idcomprobante = ")
                          + database::Literal(id) + QLatin1Char(' ');
    db.AbrirRecordset(QStringLiteral("SELECT * FROM v_mv_cpte") + donde, cpte);
    // Without a voucher nothing is written, but the caller still closes the empty document and
    // returns true.
    if (cpte.State() != adodb::adStateOpen || cpte.EOF()) return;
    Linea(Campo(cpte, "Fecha") + QStringLiteral(" Cpte: ") + Campo(cpte, "TC") + QLatin1Char(' ') + Campo(cpte, "IdComprobante"));
    Linea(Izquierda(QStringLiteral("COMANDA"), kAncho));
    Linea(QStringLiteral("Mesa : ") + ModGlobal::NumeroHabitacion(Campo(cpte, "Transporte")) + QStringLiteral(" Mozo: ")
          + Campo(cpte, "IdVendedor").trimmed());
    Linea(QString(kAncho, QLatin1Char('-')));
    db.AbrirRecordset(QStringLiteral("SELECT * FROM v_mv_cpteINSUMOS") + donde + QStringLiteral("ORDER BY ID"), lineas);
    Importe subtotal;
    // If the lines cannot be read the loop does not run, and the order still prints its heading
    // and its total.
    for (; lineas.State() == adodb::adStateOpen && !lineas.EOF(); lineas.MoveNext()) {
        const Importe cantidad = ImporteDe(lineas, "Cantidad");
        const Importe importe = cantidad * ImporteDe(lineas, "Importe");
        Linea(Derecha(cantidad.TextoPlano(), 6) + QLatin1Char(' ')
              + Izquierda(Campo(lineas, "Descripcion").trimmed(), kAncho - 17) + QLatin1Char(' ')
              + Derecha(importe.TextoPlano(), 10));
        // The sum takes the unrounded amounts and is rounded once below: 10.004 + 10.004 = 20.008
        // gives 20.01, where rounding each line first would give 20.00.
        subtotal += importe;
    }
    // The discount row: an amount typed off the total with VAT is what the
    // total fell by, as stored; any other discount is what the lines lost.
    // Its percentage, kept four decimals deep, only stands beside it: an
    // amount too small to reach a ten-thousandth of a percent has its row
    // as well.
    const Importe total = ImporteDe(cpte, "Importe");
    const Importe porcentaje = ImporteDe(cpte, "PORCDESCUENTO1");
    const Importe tecleado = ImporteDe(cpte, "DESCUENTOTECLEADO");
    // The flag counts only together with a typed amount above zero; otherwise the discount is
    // worked out from the lines.
    const bool conIva = tecleado > Importe() && cpte.Value(QStringLiteral("DESCUENTOCONIVA")).toBool();
    const Importe alCentavo = subtotal.Redondeado(2);
    if (porcentaje > Importe() || tecleado > Importe()) {
        // The row shows a reduction as a negative figure. Lines adding up to 100.00 with a stored
        // total of 90.00 give -10; a typed 12 with VAT gives -12 whatever the lines add up to.
        const Importe descuento = conIva ? -tecleado : total - alCentavo;
        Linea(QStringLiteral("SubTotal :......") + Derecha(alCentavo.TextoPlano(), 10) + QLatin1Char(' '));
        Linea(QStringLiteral("Descuento:......") + Derecha(descuento.TextoPlano(), 10) + QStringLiteral("  ")
              + Derecha(porcentaje.TextoPlano(), 10) + QStringLiteral(" % )"));
    }
    Linea(QStringLiteral("TOTAL:.........") + Derecha(total.TextoPlano(), 10));
    db.CierraRecordset(lineas);
    db.CierraRecordset(cpte);
}

void Movimiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                const QString& Texto)
{
    DB_Dll& db = gDB();
    adodb::Recordset filas;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + database::Literal(TC)
                          + QStringLiteral(" and SUCURSAL = ") + database::Literal(Sucursal)
                          + QStringLiteral(" AND NUMERO = ") + database::Literal(Numero) + QStringLiteral(" AND LETRA = ")
                          + database::Literal(Letra) + QStringLiteral(" ORDER BY SECUENCIA "),
                      filas);
    // As in Comanda, no rows means an empty document that the caller still closes.
    if (filas.State() != adodb::adStateOpen || filas.EOF()) return;
    if (!Texto.isEmpty()) Linea(Izquierda(Texto.trimmed(), kAncho));
    // The heading and the detail come from the first entry, so they have to be printed before the
    // loop moves the recordset on.
    Linea(Campo(filas, "Fecha") + QStringLiteral(" Cpte: ") + Campo(filas, "TC") + QLatin1Char(' ')
          + Campo(filas, "Sucursal") + QLatin1Char('-') + Campo(filas, "Numero") + QLatin1Char(' ') + Campo(filas, "letra"));
    const QString detalle = Campo(filas, "Detalle").trimmed();
    Linea(Izquierda(detalle, kAncho));
    // The second line starts at the 39th character of the detail; there is no third one, whatever
    // the length.
    if (detalle.size() > kAncho) Linea(Izquierda(detalle.mid(kAncho), kAncho));
    Linea(QString(kAncho, QLatin1Char('-')));
    QString usuario;
    // The loop starts on the row already used for the heading, so the first entry is listed too.
    for (; !filas.EOF(); filas.MoveNext()) {
        const QString cuenta = Campo(filas, "Cuenta").trimmed();
        const QString nombre = db.DatosTabla(QStringLiteral("ma_cuentas"), cuenta, QStringLiteral("Descripcion"),
                                             QStringLiteral("Codigo"), 8, QString(), true, false);
        Linea(Izquierda(cuenta + QLatin1Char('-') + nombre, kAncho - 10) + QLatin1Char(' ')
              + Derecha(ImporteDe(filas, "Importe").TextoPlano(), 10));
        // Overwritten on each row, so the user printed at the foot is the one of the last entry by
        // SECUENCIA.
        usuario = Campo(filas, "usuario_logeado");
    }
    Linea(QString(kAncho, QLatin1Char('-')));
    Linea(QStringLiteral("Usuario: ") + Izquierda(usuario, 30));
    db.CierraRecordset(filas);
}

}  // namespace

void AbreNoFiscal()
{
    fiscal::SinErrores([] { fiscal::PRNFiscal::HASAR1().AbrirComprobanteNoFiscal(); });
}

void ImprimeTextoNoFiscal(const QString& Texto)
{
    fiscal::SinErrores([&] { fiscal::PRNFiscal::HASAR1().ImprimirTextoNoFiscal(Texto); });
}

void CierraNoFiscal()
{
    fiscal::SinErrores([] { fiscal::PRNFiscal::HASAR1().CerrarComprobanteNoFiscal(); });
}

bool ImprimeNoFiscal(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& Texto)
{
    // In test mode the printer is not touched, so false does not always mean that the operator
    // cancelled.
    if (EnModoPrueba())
        return false;
    auto& p = fiscal::PRNFiscal::HASAR1();
    bool abierto = false;
    try {
        Paso([&] { p.AbrirComprobanteNoFiscal(); });
        // Set only once the opening step has passed; a cancel during the opening therefore sends
        // neither a close nor a cancel command.
        abierto = true;
        // For PE, in upper or lower case, the three parts are joined without separators into the
        // idcomprobante: "0001", "00000123" and "X" look up "000100000123X". They must arrive
        // padded as they are stored. Texto is printed only by Movimiento.
        if (TC.trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0)
            Comanda(TC, Sucursal + Numero + Letra);
        else
            Movimiento(TC, Sucursal, Numero, Letra, Texto);
        // Giving up on this step also lands in the handler below with abierto set, so the close is
        // tried once more there.
        Paso([&] { p.CerrarComprobanteNoFiscal(); });
        return true;
    } catch (const Cancelado&) {
        // A document left open would block every later one: close it, or
        // cancel it when the printer does not take the close.
        if (abierto) {
            // It stays false when the close throws before the flags are read, so both a failed
            // call and a refused one lead to the cancel command.
            bool cerrado = false;
            fiscal::SinErrores([&] {
                p.CerrarComprobanteNoFiscal();
                cerrado = !p.ErrorComando() && !p.ErrorImpresora() && !p.FaltaPapel();
            });
            // This runs outside Paso, so an operator who has already given up is not asked to
            // retry again.
            if (!cerrado) fiscal::SinErrores([&] { p.CancelarComprobante(); });
        }
        return false;
    }
}

}  // namespace Rt_PrnFiscalH
