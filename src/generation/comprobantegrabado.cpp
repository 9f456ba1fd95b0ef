// A stored fiscal voucher as the account that closed into it.
#include <cstdio>
#undef EOF
#include "generation/comprobantegrabado.h"

#include "account/modelocuenta.h"
#include "database/db_dll.h"
#include "database/textosql.h"
#include "generation/claves.h"
#include "generation/fasescierre.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QDate>

namespace generation {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

// Opens `sql` on `db`; false (and `error`) when the read failed.
bool Abre(DB_Dll& db, const QString& sql, adodb::Recordset& rs, QString& error)
{
    // Starts empty because LeeFilas leaves it alone when the connection said nothing. That silence
    // becomes "sin respuesta", so after a false return the caller has some text to show in
    // `error`. On success `error` is not touched.
    QString dijo;
    if (LeeFilas(db, rs, sql, &dijo))
        return true;
    error = dijo.isEmpty() ? QStringLiteral("sin respuesta") : dijo;
    return false;
}

// The voucher header's money columns, as ImportesDeLaCabecera reads them.
const QString kColumnasImportes = QStringLiteral(
    "IMPORTE, NETOGRAVADO, NETONOGRAVADO, ALICIVA, ALICIVA2, ALICIVA3, ALICIVA4, ALICIVAREC, IMPORTEIVA, IMPORTEIVA2, "
    "IMPIVA3, IMPIVA4, "
    "IMPORTEIVAREC, IMPORTEIMPUESTOSINTERNOS, IMPORTESERVICIOS, IMPORTEINSUMOS, IMPORTEOTROSCONCEPTOS, "
    "PORCDESCUENTO1, IMPDESCUENTO1, PORCDESCUENTO2, IMPDESCUENTO2, PORCDESCUENTO3, IMPDESCUENTO3, PORCDESCUENTO4, "
    "IMPDESCUENTO4, DESCUENTOTECLEADO, DESCUENTOCONIVA, RETIBR_IMPORTE, RETIVA_IMPORTE, IMPORTE_S_IVA");

// The money figures of a voucher header (read with kColumnasImportes) into `t`.
void ImportesDeLaCabecera(adodb::Recordset& rs, vouchers::clsTotales& t)
{
    // Each value is fetched by column name, so the order of kColumnasImportes does not matter, but
    // a column read here has to stay in that list. The recordset must already stand on a row: both
    // callers test EOF first.
    const auto texto = [&](const char* campo) { return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo))); };
    const auto importe = [&](const char* campo) { return FuncionesGenerales::TextoAImporte(texto(campo)); };
    t.mTotal = importe("IMPORTE");
    t.mNetoGravado = importe("NETOGRAVADO");
    t.mNetoNoGravado = importe("NETONOGRAVADO");
    t.mAlicIVA = texto("ALICIVA").trimmed();
    t.mAlicIVA2 = texto("ALICIVA2").trimmed();
    t.mAlicIVA3 = texto("ALICIVA3").trimmed();
    t.mAlicIVARec = texto("ALICIVAREC").trimmed();
    t.mImporteIVA = importe("IMPORTEIVA");
    t.mImporteIVA2 = importe("IMPORTEIVA2");
    t.mImporteIVA3 = importe("IMPIVA3");
    t.mAlicIVA4 = texto("ALICIVA4").trimmed();
    t.mImporteIVA4 = importe("IMPIVA4");
    t.mImporteIVARec = importe("IMPORTEIVAREC");
    t.mImpuestoInterno = importe("IMPORTEIMPUESTOSINTERNOS");
    t.mServiciosSinIVA = importe("IMPORTESERVICIOS");
    t.mRepuestosSinIVA = importe("IMPORTEINSUMOS");
    t.mOtrosSinIVA = importe("IMPORTEOTROSCONCEPTOS");
    // The columns count the discounts from 1 and the fields count from none: PORCDESCUENTO1 goes
    // to mDescuento, PORCDESCUENTO2 to mDescuento1, and so on up to PORCDESCUENTO4 in mDescuento3.
    // The amounts follow the same shift. Percentages are read as doubles, amounts as Importe.
    t.mDescuento = FuncionesGenerales::TextoADoble(texto("PORCDESCUENTO1"));
    t.mImporteDescuento = importe("IMPDESCUENTO1");
    t.mDescuentoTecleado = importe("DESCUENTOTECLEADO");
    // The stored flag counts only beside a typed discount that is not zero; with a zero one the
    // result is false whatever the column holds. mDescuentoTecleado must therefore be assigned
    // before this line.
    t.mDescuentoConIva = !t.mDescuentoTecleado.EsCero() && rs.Value(QStringLiteral("DESCUENTOCONIVA")).toBool();
    t.mDescuento1 = FuncionesGenerales::TextoADoble(texto("PORCDESCUENTO2"));
    t.mImporteDescuento1 = importe("IMPDESCUENTO2");
    t.mDescuento2 = FuncionesGenerales::TextoADoble(texto("PORCDESCUENTO3"));
    t.mImporteDescuento2 = importe("IMPDESCUENTO3");
    t.mDescuento3 = FuncionesGenerales::TextoADoble(texto("PORCDESCUENTO4"));
    t.mImporteDescuento3 = importe("IMPDESCUENTO4");
    t.mPercepcionIBrutos = importe("RETIBR_IMPORTE");
    t.mPercepcionIVA = importe("RETIVA_IMPORTE");
}

}  // namespace

// Reads only the header's money figures, without building an account as Lee does. The three
// results keep a failed read apart from a voucher that is not stored. `t` and `SinIVA` are written
// only on Leidos, and `Error` only on Fallo, so on the other results they keep what the caller had
// in them.
LecturaImportes LeeImportesGrabados(DB_Dll& db, const QString& TC, const QString& Id, vouchers::clsTotales& t,
                                    QString* Error, Importe* SinIVA)
{
    adodb::Recordset rs;
    QString error;
    // The type is compared in its stored form, formatted by Clave to a width of 4, while the
    // number is only trimmed. Lee builds its key the same way, so both find the same header row.
    if (!Abre(db,
              QStringLiteral("SELECT ") + kColumnasImportes + QStringLiteral(" FROM V_MV_CPTE WHERE TC = ")
                  + database::Literal(Clave(TC.trimmed(), 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") + database::Literal(Id.trimmed())
                  + QStringLiteral(" AND IDCOMPLEMENTO = 0"),
              rs, error)) {
        if (Error)
            *Error = error;
        return LecturaImportes::Fallo;
    }
    if (rs.EOF())
        return LecturaImportes::NoEsta;
    ImportesDeLaCabecera(rs, t);
    // This column travels in kColumnasImportes but has no field in clsTotales that
    // ImportesDeLaCabecera fills, so it is handed back separately to the caller that asks for it.
    if (SinIVA)
        *SinIVA = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("IMPORTE_S_IVA"))));
    return LecturaImportes::Leidos;
}

ComprobanteGrabado::ComprobanteGrabado(DB_Dll& db)
    : db_(db), totales_(std::make_unique<vouchers::clsTotales>()),
      gen_(std::make_unique<GeneracionComprobante>(db)), fases_(std::make_shared<FasesCierre>())
{
    // gen_ works on the totals this object owns: what Lee reads into *totales_ is at once what
    // gen_ sees, and so is a change made through Totales().
    gen_->Totales = totales_.get();
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
ComprobanteGrabado::~ComprobanteGrabado() = default;

vouchers::clsTotales& ComprobanteGrabado::Totales()
{
    return *totales_;
}

bool ComprobanteGrabado::ErrorAjuste() const
{
    return fases_->ErrorAjusteFiscal;
}

// Rebuilds the account in four steps: header, room row, lines, and the parts of the number. A
// failure in a later step returns false with the earlier ones already loaded, and tc_ and id_ are
// set from the start, so the contents are to be used only after a true result.
bool ComprobanteGrabado::Lee(const QString& TC, const QString& Id, QString* Error)
{
    using database::Literal;
    tc_ = TC.trimmed();
    id_ = Id.trimmed();
    const QString nombre = tc_ + QLatin1Char(' ') + id_;
    QString error;
    // Takes `error` by reference, so it reports what the last Abre left there. It returns false so
    // that each failed read can end Lee in one statement.
    const auto falla = [&](const QString& que) {
        if (Error)
            *Error = QStringLiteral("No se pudo leer ") + que + QStringLiteral(" del comprobante ") + nombre
                + (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        return false;
    };
    const auto texto = [](adodb::Recordset& rs, const char* campo) {
        return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo)));
    };
    const auto importe = [&](adodb::Recordset& rs, const char* campo) {
        return FuncionesGenerales::TextoAImporte(texto(rs, campo));
    };
    const QString clave = QStringLiteral(" WHERE TC = ") + Literal(Clave(tc_, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
        + Literal(id_) + QStringLiteral(" AND IDCOMPLEMENTO = 0");

    account::ModeloCuenta& c = gen_->Cuenta;
    vouchers::clsTotales& t = *totales_;
    QString convertido;
    {
        adodb::Recordset rs;
        if (!Abre(db_,
                  QStringLiteral("SELECT FECHA, CUENTA, NOMBRE, DOCUMENTONUMERO, CONDICIONIVA, IDMOTIVOCPRAVTA, "
                                 "IDVENDEDOR, OBSERVACIONES, MONEDA, COTIZACION, TCORIGEN, "
                                 "COMPROBANTEORIGEN, COMANDA, TCCONVERTIDO, IDCOMPROBANTECONVERTIDO, ")
                      + kColumnasImportes + QStringLiteral(" FROM V_MV_CPTE")
                      + clave,
                  rs, error))
            return falla(QStringLiteral("la cabecera"));
        // The read itself went well here, so the message is its own and not the one `falla` builds
        // for a failed read.
        if (rs.EOF()) {
            if (Error)
                *Error = QStringLiteral("El comprobante ") + nombre + QStringLiteral(" no esta grabado.");
            return false;
        }
        // The account keeps the date as day/month/year text. A date that could not be read gives
        // an invalid QDate, whose text is empty.
        const QDate fecha = FuncionesGenerales::LeeFecha(texto(rs, "FECHA")).date();
        c.SetCampo(QLatin1String(account::campo::FechaOperativa), fecha.toString(QStringLiteral("dd/MM/yyyy")), false);
        c.SetCampo(QLatin1String(account::campo::Cuenta), texto(rs, "CUENTA").trimmed(), false);
        c.SetCampo(QLatin1String(account::campo::MotivoVenta), texto(rs, "IDMOTIVOCPRAVTA").trimmed(), false);
        c.SetCampo(QLatin1String(account::campo::Mozo), texto(rs, "IDVENDEDOR").trimmed(), false);
        c.SetCampo(QLatin1String(account::campo::Observaciones), texto(rs, "OBSERVACIONES").trimmed(), false);
        c.Cliente.Cuenta = texto(rs, "CUENTA").trimmed();
        c.Cliente.Nombre = texto(rs, "NOMBRE").trimmed();
        c.Cliente.DocumentoNumero = texto(rs, "DOCUMENTONUMERO").trimmed();
        c.Cliente.CondicionIva = texto(rs, "CONDICIONIVA");
        c.MonedaCpte = texto(rs, "MONEDA");
        c.CotizacionCpte = importe(rs, "COTIZACION");
        // The account's pending voucher is the voucher's origin.
        const QString origen = texto(rs, "COMPROBANTEORIGEN").trimmed();
        // With an origin of type PE and exactly 13 characters, the order number is the eight
        // digits after the first four: "000100000123X" gives "00000123", stored as 123. Any other
        // origin falls back to the COMANDA column. Text that is not a number gives 0 either way.
        const qint64 comanda = texto(rs, "TCORIGEN").trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0
                && origen.size() == 13
            ? origen.mid(4, 8).toLongLong()
            : texto(rs, "COMANDA").trimmed().toLongLong();
        c.SetCampo(QLatin1String(account::campo::Comanda), QString::number(comanda), false);
        // Left empty when the voucher was not converted from another one, and the search for the
        // room row then skips it.
        if (!texto(rs, "TCCONVERTIDO").trimmed().isEmpty())
            convertido = QStringLiteral("TCG = ") + Literal(texto(rs, "TCCONVERTIDO").trimmed())
                + QStringLiteral(" AND IDCOMPROBANTEG = ") + Literal(texto(rs, "IDCOMPROBANTECONVERTIDO").trimmed());

        ImportesDeLaCabecera(rs, t);
        // The total as stored is kept apart from `t`, which callers can change through Totales();
        // AjustaImportes passes this figure on as the recorded one.
        grabado_ = t.mTotal;
    }
    {
        // The room row that closed into the voucher (or into the one it was
        // converted from) names its room and reservation; without one, no
        // room row is rewritten (another account of the room may be open).
        for (const QString& cerrada : {QStringLiteral("TCG = ") + Literal(Clave(tc_, 4))
                                           + QStringLiteral(" AND IDCOMPROBANTEG = ") + Literal(id_),
                                       convertido}) {
            if (cerrada.isEmpty())
                continue;
            adodb::Recordset rs;
            if (!Abre(db_, QStringLiteral("SELECT IDHABITACION, IDRESERVA FROM H_MV_HABITACION WHERE ") + cerrada, rs,
                      error))
                return falla(QStringLiteral("la cuenta de la habitacion"));
            // The voucher's own key is tried first and the one it was converted from second; the
            // first row found ends the search. Finding none is no failure: Lee goes on without
            // setting room or reservation.
            if (!rs.EOF()) {
                c.SetCampo(QLatin1String(account::campo::Mesa), texto(rs, "IDHABITACION").trimmed(), false);
                // Passed through a number, so a blank reservation is stored as "0" and not as
                // empty text.
                c.SetCampo(QLatin1String(account::campo::Reserva),
                           QString::number(texto(rs, "IDRESERVA").trimmed().toLongLong()), false);
                break;
            }
        }
    }
    {
        // The lines, with the ledger account each article carries.
        adodb::Recordset rs;
        // The LEFT JOIN keeps a line whose article is not in V_MA_ARTICULOS; it comes without a
        // ledger account instead of dropping out of the voucher. Ordering by ID makes the grid's
        // order repeatable.
        if (!Abre(db_,
                  QStringLiteral("SELECT i.IDARTICULO, i.CANTIDAD, i.IMPORTE_S_IVA, a.CUENTACONTABLE FROM "
                                 "V_MV_CPTEINSUMOS i LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = i.IDARTICULO "
                                 "WHERE i.TC = ")
                      + Literal(Clave(tc_, 4)) + QStringLiteral(" AND i.IDCOMPROBANTE = ") + Literal(id_)
                      + QStringLiteral(" AND i.IDCOMPLEMENTO = 0 ORDER BY i.ID"),
                  rs, error))
            return falla(QStringLiteral("las lineas"));
        namespace Col = vouchers::ColArt;
        vouchers::GrillaArticulos& g = c.Lineas();
        // Cuts the grid down to row 0, which this loop never writes, so lines of an earlier read
        // do not remain. Each line then adds one row and fills the last: three lines end with
        // Rows() at 4, in rows 1 to 3.
        g.SetRows(1);
        for (; !rs.EOF(); rs.MoveNext()) {
            g.SetRows(g.Rows() + 1);
            const int f = g.Rows() - 1;
            g.SetTextMatrix(f, Col::Codigo, texto(rs, "IDARTICULO").trimmed());
            g.SetTextMatrix(f, Col::Cantidad, texto(rs, "CANTIDAD").trimmed());
            g.SetTextMatrix(f, Col::AuxPrecioSinIVA, texto(rs, "IMPORTE_S_IVA").trimmed());
            g.SetTextMatrix(f, Col::CuentaContable, texto(rs, "CUENTACONTABLE").trimmed());
        }
    }
    // The number is cut by position: "000100000123B" gives "0001", "00000123" and "B". A shorter
    // one leaves the later parts short or empty, since mid past the end gives an empty string.
    gen_->mSucursal = id_.left(4);
    gen_->mNumero = id_.mid(4, 8);
    gen_->mLetra = id_.mid(12, 1);
    // Success empties `Error`, so text from an earlier call does not linger.
    if (Error)
        Error->clear();
    return true;
}

// Needs a Lee that returned true: it hands over the account, the key and the stored total that Lee
// left. It returns nothing itself; ErrorAjuste reads its flag from the same fases_ object.
void ComprobanteGrabado::AjustaImportes()
{
    fases_->AjustaAlFiscal(*gen_, tc_, id_, grabado_);
}

}  // namespace generation
