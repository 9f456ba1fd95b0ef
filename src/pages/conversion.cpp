#include <cstdio>
#undef EOF
#include "pages/conversion.h"

#include "account/modelocuenta.h"
#include "database/db_dll.h"
#include "database/textosql.h"
#include "generation/anulacion.h"
#include "generation/claves.h"
#include "generation/conversionfiscal.h"
#include "generation/fasescierre.h"
#include "numbering/asientos.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/loteslinea.h"
#include "vouchers/unidadeslinea.h"

#include <QObject>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace pages {

namespace {

using database::Literal;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace Col = vouchers::ColArt;
namespace ui = platform::ui;

using generation::CondicionAplicadasA;

QString MensajeSinOrigen(const QString& tc, const QString& id)
{
    return QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id
        + QStringLiteral(" ya no existe: no se puede convertir.");
}

// Why tc id is not converted while `c` (what EnConversion read of it) says
// it is being converted, or could not say; empty when it is not.
QString MensajeEnConversion(const QString& tc, const QString& id, const generation::ConversionEnCurso& c)
{
    if (c.Fallo)
        return QStringLiteral("No se pudo verificar si el comprobante ") + tc + QLatin1Char(' ') + id
            + QStringLiteral(" se esta convirtiendo: no se convierte.");
    if (!c.Hay())
        return QString();
    return QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id + QStringLiteral(" se esta convirtiendo en ")
        + c.Destino + QStringLiteral(", que espera su impresion fiscal: no se puede convertir de nuevo.");
}

QString TextoConversion(adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo))).trimmed();
}

// An amount as the line grid shows it: the configured decimals, no grouping.
QString Monto(const QString& texto)
{
    return ModGlobal::FmtMoneda(FuncionesGenerales::TextoAImporte(texto).TextoPlano(), -1, false);
}

}  // namespace

QString CobranzaAplicada(const QString& tc, const QString& id)
{
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE (TC='CB' OR TC='CBCT') AND ")
                             + CondicionAplicadasA(tc.trimmed(), id) + QStringLiteral(" ORDER BY ID"),
                         rs);
    QString r;
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        QString recibo = TextoConversion(rs, "IdComprobante");
        if (recibo.isEmpty())
            recibo = TextoConversion(rs, "SUCURSAL") + TextoConversion(rs, "NUMERO") + TextoConversion(rs, "LETRA");
        r = TextoConversion(rs, "TC") + QLatin1Char(' ') + recibo;
    }
    gDB().CierraRecordset(rs);
    return r;
}

bool RechazaConversion(const QString& tc, const QString& id)
{
    const QString cobranza = CobranzaAplicada(tc, id);
    if (cobranza.isEmpty())
        return false;
    ui::MsgBox(QStringLiteral("El comprobante seleccionado tiene la siguiente cobranza aplicada: \r\n") + cobranza
                   + QStringLiteral("\r\nNo se puede convertir!!!"),
               ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    return true;
}

QStringList SentenciasBajaOrigen(const QString& tc, const QString& id, const QString& tcDestino,
                                 const QString& idDestino, std::optional<Importe> aplicarHasta)
{
    bool fallo = false;
    QStringList s = generation::SentenciasBajaConvertido(gDB(), tc, id, tcDestino, idDestino, aplicarHasta, fallo);
    if (fallo)
        throw std::runtime_error("No se pudieron leer los cobros del comprobante a convertir: no se grabó nada.");
    return s;
}

bool RechazaEnConversion(const QString& tc, const QString& id)
{
    const QString mensaje = MensajeEnConversion(tc, id, generation::EnConversion(gDB(), tc, id));
    if (mensaje.isEmpty())
        return false;
    ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    return true;
}

// ---------------------------------------------------------------------------
// The close's phases

FasesConversion::FasesConversion(std::shared_ptr<generation::FasesGeneracion> base) : base_(std::move(base)) {}

void FasesConversion::Origen(const QString& tc, const QString& id)
{
    tc_ = tc.trimmed();
    id_ = id.trimmed();
}

bool FasesConversion::AntesDeLaTransaccion(generation::GeneracionComprobante& gen)
{
    return base_->AntesDeLaTransaccion(gen);
}

bool FasesConversion::DestinoYNumeroFiscal(generation::GeneracionComprobante& gen)
{
    if (Activa() && gen.ConvirtiendoCpte && gen.CerrandoMesa && !OrigenVigente(gen))
        return false;
    return base_->DestinoYNumeroFiscal(gen);
}

// Where the voucher is printed is the close's to say, in conversion mode or
// not: the totals window refuses what the fiscal printer cannot take by it.
bool FasesConversion::ImprimeEnFiscal(const generation::GeneracionComprobante& gen)
{
    return base_->ImprimeEnFiscal(gen);
}

// The source, locked inside the close's transaction before the voucher is
// numbered, must still be stored and in force: of two stations converting
// it at once, the second finds it gone and issues nothing. One being
// converted into a fiscal voucher not yet printed is not converted again
// (read under the lock, after the other station's commit).
bool FasesConversion::OrigenVigente(generation::GeneracionComprobante& gen)
{
    long filas = 0;
    const adodb::Status st = gen.db().gCnn.Execute(QStringLiteral("UPDATE V_MV_CPTE SET TC = TC WHERE TC=") + Literal(tc_)
                                                       + QStringLiteral(" AND IDCOMPROBANTE=") + Literal(id_)
                                                       + QStringLiteral(" AND (ANULADA IS NULL OR ANULADA = 0)"),
                                                   &filas);
    QString mensaje = MensajeSinOrigen(tc_, id_);
    if (st.ok() && filas > 0) {
        mensaje = MensajeEnConversion(tc_, id_, generation::EnConversion(gen.db(), tc_, id_));
        if (mensaje.isEmpty())
            return true;
    }
    gen.TrasDeshacer.push_back([mensaje] { ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Usuario")); });
    return false;
}

bool FasesConversion::ComprobanteExistente(generation::GeneracionComprobante& gen, const QString& TC,
                                           const QString& Id)
{
    return base_->ComprobanteExistente(gen, TC, Id);
}

bool FasesConversion::AgregaStock(generation::GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                                  const QString& Id)
{
    if (!base_->AgregaStock(gen, Sentencias, TC, Id))
        return false;
    // The goods leave once: the source that a voucher for the fiscal printer
    // keeps until its print stops counting in the stock as the new
    // voucher's rows are stored, beside them.
    if (Activa() && gen.ConvirtiendoCpte && gen.CerrandoMesa && gen.DestinoFiscal)
        generation::GeneracionComprobante::Agrega(Sentencias,
                                                  generation::SentenciaStockDelConvertido(tc_, id_, false));
    return true;
}

std::pair<QString, QString> FasesConversion::StockDevuelto(const generation::GeneracionComprobante& gen)
{
    if (Activa() && gen.ConvirtiendoCpte && gen.CerrandoMesa)
        return {tc_, id_};
    return base_->StockDevuelto(gen);
}

bool FasesConversion::AgregaAsientoVentas(generation::GeneracionComprobante& gen, QStringList& Sentencias,
                                          const QString& TC, const QString& Id)
{
    if (!base_->AgregaAsientoVentas(gen, Sentencias, TC, Id))
        return false;
    if (!Activa() || !gen.ConvirtiendoCpte || !gen.CerrandoMesa)
        return true;
    // A voucher for the fiscal printer is only a sale once it is printed:
    // until then the source stays (its stock rows out of force), named on
    // the new voucher, whose print's confirmation removes it.
    const QStringList sentencias = gen.DestinoFiscal
        ? QStringList{generation::SentenciaRegistraConversion(gen.db(), TC, Id, tc_, id_)}
        : SentenciasBajaOrigen(tc_, id_, TC, Id,
                               gen.Totales ? std::optional<Importe>(gen.Totales->mTotal) : std::nullopt);
    for (const QString& st : sentencias)
        generation::GeneracionComprobante::Agrega(Sentencias, st);
    return true;
}

bool FasesConversion::AgregaRecibo(generation::GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                                   const QString& Id, QStringList& Reservados)
{
    return base_->AgregaRecibo(gen, Sentencias, TC, Id, Reservados);
}

void FasesConversion::DespuesDelCommit(generation::GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    base_->DespuesDelCommit(gen, TC, Id);
}

std::shared_ptr<FasesConversion> InstalaFasesConversion(generation::GeneracionComprobante& gen)
{
    auto fases = std::make_shared<FasesConversion>(std::make_shared<generation::FasesCierre>());
    gen.EstableceFases(fases);
    std::weak_ptr<FasesConversion> debil = fases;
    auto previo = gen.FinalizarReservaHabitacion;
    gen.FinalizarReservaHabitacion = [previo, debil, &gen](const QString& reserva, const QString& habitacion) {
        const auto f = debil.lock();
        if (f && f->Activa() && gen.ConvirtiendoCpte)
            return std::optional<QString>(QString());
        return previo ? previo(reserva, habitacion) : std::optional<QString>(QString());
    };
    return fases;
}

// ---------------------------------------------------------------------------
// The conversion

ConversionComprobante::ConversionComprobante(Entorno entorno) : e_(std::move(entorno))
{
    if (!e_.NuevaCuenta)
        e_.NuevaCuenta = [this] {
            account::ModeloCuenta& c = *e_.Cuenta;
            const QString fecha = c.FechaOperativa();
            for (const QString& campo : c.Campos().keys())
                c.SetCampo(campo, QString());
            c.SetCampo(QLatin1String(account::campo::FechaOperativa), fecha);
            c.Cliente = {};
            vouchers::ClsCmnCptes cmn;
            cmn.InicializaGrids(nullptr, &c.Lineas(), nullptr, nullptr, nullptr, nullptr, vouchers::AnchoTextoFijo(),
                                QStringLiteral("FC"));
        };
    if (!e_.Totales)
        e_.Totales = [this]() -> vouchers::clsTotales& {
            totales_ = std::make_unique<vouchers::clsTotales>();
            return *totales_;
        };
}

ConversionComprobante::~ConversionComprobante() = default;

bool ConversionComprobante::CargaComprobante(const QString& tc, const QString& id)
{
    DB_Dll& db = gDB();
    adodb::Recordset cab;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC=") + Literal(tc) + QStringLiteral(" AND IDCOMPROBANTE=")
                          + Literal(id),
                      cab);
    if (cab.State() != adodb::adStateOpen || cab.EOF()) {
        db.CierraRecordset(cab);
        return false;
    }
    e_.NuevaCuenta();
    if (e_.Descuento)
        e_.Descuento(cab.Value(QStringLiteral("PORCDESCUENTO1")).toDouble(),
                     FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(cab.Value(QStringLiteral("DESCUENTOTECLEADO")))),
                     cab.Value(QStringLiteral("DESCUENTOCONIVA")).toBool());
    account::ModeloCuenta& c = *e_.Cuenta;
    namespace campo = account::campo;
    c.SetCampo(QLatin1String(campo::Mesa), TextoConversion(cab, "Transporte"));
    c.SetCampo(QLatin1String(campo::MotivoVenta), TextoConversion(cab, "IdMotivocpraVta"));
    c.SetCampo(QLatin1String(campo::Mozo), TextoConversion(cab, "IdVendedor"));
    const QString comanda =
        FuncionesGenerales::ValorTexto(cab.Value(QStringLiteral("ComprobanteOrigen"))).mid(4, 8).trimmed();
    c.SetCampo(QLatin1String(campo::Comanda), comanda);
    // The new voucher is made out to the source's customer.
    const QString cuenta = TextoConversion(cab, "Cuenta");
    c.SetCampo(QLatin1String(campo::Cuenta), cuenta);
    c.Cliente = {cuenta,
                 TextoConversion(cab, "Nombre"),
                 TextoConversion(cab, "DOMICILIO"),
                 TextoConversion(cab, "Localidad"),
                 TextoConversion(cab, "CodigoPostal"),
                 TextoConversion(cab, "IDPROVINCIA"),
                 TextoConversion(cab, "DOCUMENTOTIPO"),
                 TextoConversion(cab, "DOCUMENTONUMERO"),
                 TextoConversion(cab, "CondicionIva")};
    // The room row the source's close left names the account's
    // reservation: the close of the conversion replaces that row.
    adodb::Recordset fila;
    db.AbrirRecordset(QStringLiteral("SELECT IDRESERVA FROM H_MV_HABITACION WHERE TCG=") + Literal(tc)
                          + QStringLiteral(" AND IDCOMPROBANTEG=") + Literal(id),
                      fila);
    QString reserva;
    if (fila.State() == adodb::adStateOpen && !fila.EOF())
        reserva = FuncionesGenerales::ValorTexto(fila.Value(0L)).trimmed();
    db.CierraRecordset(fila);
    c.SetCampo(QLatin1String(campo::Reserva), reserva);
    c.Cargada.reset();

    const QString letra = ast::LetraDeVenta(TextoConversion(cab, "CondicionIva"));
    // A line stored without a deposit of its own moved its stock in the
    // source's deposit.
    const QString depositoOrigen = TextoConversion(cab, "IdDeposito");
    const QString idCab = FuncionesGenerales::ValorTexto(cab.Value(QStringLiteral("IdComprobante")));
    adodb::Recordset lin;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = ") + Literal(tc)
                          + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(idCab) + QStringLiteral(" ORDER BY ID"),
                      lin);
    vouchers::GrillaArticulos& g = c.Lineas();
    const QString decimal = platform::lib::Regional::SeparadorDecimal();
    bool primera = true;
    const int desde = g.Rows() - 1;
    for (; lin.State() == adodb::adStateOpen && !lin.EOF(); lin.MoveNext()) {
        if (!primera)
            g.SetRows(g.Rows() + 1);
        primera = false;
        const int f = g.Rows() - 1;
        const auto pon = [&](int col, const QString& valor) { g.SetTextMatrix(f, col, valor); };
        const auto t = [&](const char* campo) { return TextoConversion(lin, campo); };
        const QVariant exento = lin.Value(QStringLiteral("Exento"));
        const bool esExento = !exento.isNull() && exento.toBool();
        pon(Col::Codigo, t("Idarticulo"));
        pon(Col::Descripcion, t("Descripcion"));
        pon(Col::UD, t("IdUnidad"));
        pon(Col::UnidadOculta, t("IdUnidad"));
        // The new voucher moves the stock where the source's line did.
        pon(Col::Deposito, t("IdDeposito").isEmpty() ? depositoOrigen : t("IdDeposito"));
        pon(Col::Cantidad, t("Cantidad"));
        pon(Col::UDEquiv, t("IdUnidadBase"));
        pon(Col::CantEquiv, t("CantidadUD"));
        // A line sold in another unit than its article's (a box of bottles)
        // gets its base unit and coefficient back, so that the new voucher
        // bills and moves the goods the source did.
        vouchers::RestauraUnidades(g, f, t("IdUnidadBase"), lin.Value(QStringLiteral("Equiv_UDBase")).toDouble(),
                                   lin.Value(QStringLiteral("CantidadUD")).toDouble(),
                                   lin.Value(QStringLiteral("Cantidad")).toDouble());
        pon(Col::Importe, Monto(t("Importe")));
        pon(Col::PrecioOld, Monto(t("precioold")));
        if (!exento.isNull() && !esExento && letra == QLatin1String("B"))
            pon(Col::AuxPrecioConIVA, Monto(t("Importe")));
        pon(Col::PorcDto, Monto(t("PorcDto")));
        pon(Col::ControladoPor, t("ControladoPor"));
        pon(Col::AuxPrecioSinIVA, t("Importe_S_IVA"));
        pon(Col::Impuestos, Monto(t("Impuestos")));
        pon(Col::Total, Monto(t("Total")));
        vouchers::RestauraLotes(g, f, t("Nro_Lote"), t("Nro_Serie"), t("Sustituto_de"));
        pon(Col::AuxEsExento, esExento ? QStringLiteral("-1") : QStringLiteral("0"));
        // The total with its internal and fuel taxes.
        const double cantidad = FuncionesGenerales::TextoADoble(g.TextMatrix(f, Col::Cantidad));
        const Importe total = FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Total))
            + FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Impuestos)).Por(cantidad)
            + FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::ITC)).Por(cantidad);
        pon(Col::TotalMostrado, total.TextoPlano().replace(QStringLiteral("."), decimal));
        pon(Col::Costo, t("Costo"));
        pon(Col::AuxTasaIVA, t("AlicIVA"));
        pon(Col::AuxRestoPorAplicar, t("Cantidad"));
    }
    db.CierraRecordset(lin);
    // The lines whose articles ask for lots or serial numbers, as order
    // entry marks them: the close's stock rows carry their lots.
    vouchers::MarcaArticulosConLotes(db, g, desde, g.Rows() - 1);

    // The quick total of the loaded lines.
    vouchers::clsTotales& totales = e_.Totales();
    totales.Inicializa();
    const Importe importe = totales.ObtieneImporte(nullptr, &g, nullptr, QStringLiteral("3"), QStringLiteral("B"),
                                                   QString(), QString(), false, false, false);
    QObject etiqueta;
    totales.MuestraImporte(importe.TextoPlano(), nullptr, &etiqueta);
    if (e_.MuestraTotal)
        e_.MuestraTotal(etiqueta.property("text").toString());
    db.CierraRecordset(cab);
    return true;
}

bool ConversionComprobante::ExisteComprobante(const QString& tc, const QString& id) const
{
    return gDB().ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                 QStringLiteral("IDCOMPROBANTE=") + Literal(id) + QStringLiteral(" AND TC=")
                                     + Literal(tc));
}

// The removal in a transaction of its own, for a source that the close left
// in place.
void ConversionComprobante::RemueveOrigen(const QString& tc, const QString& id)
{
    DB_Dll& db = gDB();
    // The charge that followed this close did not know of the source's
    // receipts: they stay as receipts on account, applied to nothing.
    QString lote = QStringLiteral("BEGIN TRANSACTION");
    for (const QString& st : SentenciasBajaOrigen(tc, id, QString(), QString()))
        lote += QStringLiteral("\r\n") + st;
    db.gCnn.errors().Clear();
    db.EjecutaConsultaSQL(lote);
    if (db.gCnn.errors().Count() > 0) {
        db.gCnn.errors().Clear();
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        ui::MsgBox(QStringLiteral("Se produjo un error inesperado\r\nDebe anular manualmente el comprobante: ") + tc
                       + QLatin1Char(' ') + id,
                   ui::vbCritical, QStringLiteral("ATENCIÓN"));
        return;
    }
    db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
}

void ConversionComprobante::ConvertirComprobante(const QString& tc0, const QString& id0, const QString& tcDestino0)
{
    const QString tc = tc0.trimmed(), id = id0.trimmed(), tcDestino = tcDestino0.trimmed();
    // The conversion mode and the source the close removes never outlive
    // the conversion, whatever ends it.
    struct Modo {
        Entorno& e;
        bool puesto = false;
        void Pon() { puesto = true; }
        void Quita()
        {
            if (!puesto)
                return;
            puesto = false;
            if (e.Fases)
                e.Fases->Origen(QString(), QString());
            if (e.ModoConversion)
                e.ModoConversion(false);
        }
        ~Modo() { Quita(); }
    } modo{e_};
    try {
        if (RechazaConversion(tc, id) || RechazaEnConversion(tc, id))
            return;
        const QStringList tipos = e_.Tipos ? e_.Tipos() : QStringList();
        const int elegido = e_.TipoElegido ? e_.TipoElegido() : -1;
        const QString previo = elegido >= 0 && elegido < tipos.size() ? tipos.at(elegido) : QString();
        if (!CargaComprobante(tc, id)) {
            ui::MsgBox(MensajeSinOrigen(tc, id), ui::vbInformation, QStringLiteral("Aviso al Usuario"));
            return;
        }
        const auto indice = [](const QStringList& lista, const QString& codigo) {
            for (int i = 0; i < lista.size(); ++i)
                if (lista.at(i).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int destino = indice(tipos, tcDestino);
        if (destino < 0) {
            ui::MsgBox(QStringLiteral("No esta configurado el comprobante al que intenta convertir (Comprobante buscado: ")
                           + tcDestino + QStringLiteral("))"),
                       ui::vbOKOnly);
            return;
        }
        if (e_.EligeTipo)
            e_.EligeTipo(destino);

        modo.Pon();
        if (e_.Fases)
            e_.Fases->Origen(tc, id);
        if (e_.ModoConversion)
            e_.ModoConversion(true);
        bool cerrada = e_.CerrarYCobrar && e_.CerrarYCobrar();
        // A lot that holds less than a line takes refused the close, and the
        // operator picked that line's lots again: the conversion is closed
        // again on them.
        while (!cerrada && e_.LotesElegidosDeNuevo && e_.LotesElegidosDeNuevo()) {
            // The close's validation of the fields ended the mode.
            if (e_.ModoConversion)
                e_.ModoConversion(true);
            cerrada = e_.CerrarYCobrar();
        }
        modo.Quita();
        if (!cerrada)
            return;

        const int vuelta = previo.isEmpty() ? -1 : indice(e_.Tipos ? e_.Tipos() : QStringList(), previo);
        if (vuelta >= 0 && e_.EligeTipo)
            e_.EligeTipo(vuelta);
        if (e_.HayError && e_.HayError())
            return;
        // A source whose new voucher still waits for its print stays: that
        // print's confirmation removes it.
        const generation::ConversionEnCurso enCurso = generation::EnConversion(gDB(), tc, id);
        if (!enCurso.Fallo && !enCurso.Hay() && ExisteComprobante(tc, id))
            RemueveOrigen(tc, id);
        if (e_.Recarga)
            e_.Recarga();
    } catch (const std::exception& ex) {
        modo.Quita();
        FuncionesGenerales::TrataError(0, QString::fromUtf8(ex.what()), -1, QStringLiteral("ConvertirComprobante"));
    }
}

}  // namespace pages
