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

// The applications whose origin is the voucher. Rows written with the
// origin's branch, number and letter but no id are found as well.
QString AplicadasA(const QString& tc, const QString& id)
{
    return QStringLiteral("TCO_ORIGEN=") + Literal(tc) + QStringLiteral(" AND (IDCOMPROBANTE_ORIGEN=") + Literal(id)
        + QStringLiteral(" OR (SUCURSAL_ORIGEN=") + Literal(id.left(4)) + QStringLiteral(" AND NUMERO_ORIGEN=")
        + Literal(id.mid(4, 8)) + QStringLiteral(" AND LETRA_ORIGEN=") + Literal(id.mid(12, 1)) + QStringLiteral("))");
}

// "TC='x' AND SUCURSAL='x' AND NUMERO='x' AND LETRA='x'": the voucher's key
// in the tables that keep it split.
QString ClavePartida(const QString& tc, const QString& id)
{
    return QStringLiteral("TC=") + Literal(tc) + QStringLiteral(" AND SUCURSAL=") + Literal(id.left(4))
        + QStringLiteral(" AND NUMERO=") + Literal(id.mid(4, 8)) + QStringLiteral(" AND LETRA=")
        + Literal(id.mid(12, 1));
}

QString MensajeSinOrigen(const QString& tc, const QString& id)
{
    return QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id
        + QStringLiteral(" ya no existe: no se puede convertir.");
}

QString Texto(adodb::Recordset& rs, const char* campo)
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
                             + AplicadasA(tc.trimmed(), id) + QStringLiteral(" ORDER BY ID"),
                         rs);
    QString r;
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        QString recibo = Texto(rs, "IdComprobante");
        if (recibo.isEmpty())
            recibo = Texto(rs, "SUCURSAL") + Texto(rs, "NUMERO") + Texto(rs, "LETRA");
        r = Texto(rs, "TC") + QLatin1Char(' ') + recibo;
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

namespace {

// The part of an application's UPDATE that makes it pay another voucher.
QString SetTrasladaCobro(const QString& tcDestino, const QString& idDestino)
{
    const QString destino = idDestino.trimmed();
    return QStringLiteral("UPDATE MV_APLICACION SET TCO_ORIGEN=") + Literal(tcDestino.trimmed())
        + QStringLiteral(", SUCURSAL_ORIGEN=") + Literal(destino.left(4)) + QStringLiteral(", NUMERO_ORIGEN=")
        + Literal(destino.mid(4, 8)) + QStringLiteral(", LETRA_ORIGEN=") + Literal(destino.mid(12, 1))
        + QStringLiteral(", IDCOMPROBANTE_ORIGEN=") + Literal(destino);
}

// Moves the applications of the receipts that paid a voucher to another one.
QString SentenciaTrasladaCobros(const QString& tc0, const QString& id, const QString& tcDestino,
                                const QString& idDestino)
{
    return SetTrasladaCobro(tcDestino, idDestino) + QStringLiteral(" WHERE ") + AplicadasA(tc0.trimmed(), id);
}

// One application (row `fila`, of `importe`) moved to the new voucher
// (`set`, as SetTrasladaCobro gives it), paying at most `resto`, which it
// lowers; one left to pay nothing goes. True when it pays.
bool TrasladaHasta(const QString& set, qint64 fila, Importe importe, Importe& resto, QString& sentencia)
{
    const Importe aplica = importe < resto ? importe : resto;
    resto -= aplica;
    const QString porId = QStringLiteral(" WHERE ID = ") + QString::number(fila);
    if (aplica <= Importe()) {
        sentencia = QStringLiteral("DELETE FROM MV_APLICACION") + porId;
        return false;
    }
    sentencia = set + (aplica == importe ? QString() : QStringLiteral(", IMPORTE=") + aplica.TextoPlano()) + porId;
    return true;
}

// The voucher's types its rows are kept under: its own, and its accounting
// equivalent when that is another.
QStringList TiposDelComprobante(DB_Dll& db, const QString& tc)
{
    QStringList tipos{tc};
    const QString contable = ast::Asientos(db).ObtieneTCEquivalente(tc).trimmed();
    if (!contable.isEmpty() && contable.compare(tc, Qt::CaseInsensitive) != 0)
        tipos << contable;
    return tipos;
}

// The removal of a voucher whole: lines, header, stock rows and entry.
QStringList SentenciasBorraComprobante(const QString& delId, const QStringList& tipos, const QString& id)
{
    QStringList s{QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + delId, QStringLiteral("DELETE FROM V_MV_CPTE") + delId,
                  QStringLiteral("DELETE FROM V_MV_STOCK") + delId};
    for (const QString& t : tipos)
        s << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE ") + ClavePartida(t, id);
    return s;
}

}  // namespace

QStringList SentenciasBajaOrigen(const QString& tc0, const QString& id, const QString& tcDestino,
                                 const QString& idDestino, std::optional<Importe> aplicarHasta)
{
    const QString tc = tc0.trimmed();
    const QString delId = QStringLiteral(" WHERE TC=") + Literal(tc) + QStringLiteral(" AND IDCOMPROBANTE=") + Literal(id);
    // The entry may be booked under the type's accounting equivalent.
    QStringList s = SentenciasBorraComprobante(delId, TiposDelComprobante(gDB(), tc), id);
    // The receipts that paid it pay the new voucher, up to the new voucher's
    // total (a discount on the conversion leaves the rest on the customer's
    // account); its own applications (as a credit) go with it.
    if (!idDestino.trimmed().isEmpty() && aplicarHasta) {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT ID, IMPORTE FROM MV_APLICACION WHERE ") + AplicadasA(tc, id)
                                 + QStringLiteral(" ORDER BY ID"),
                             rs);
        if (rs.State() != adodb::adStateOpen)
            throw std::runtime_error("No se pudieron leer los cobros del comprobante a convertir: no se grabó nada.");
        Importe resto = *aplicarHasta;
        const QString set = SetTrasladaCobro(tcDestino, idDestino);
        for (; !rs.EOF(); rs.MoveNext()) {
            const qint64 fila = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toLongLong();
            const Importe importe = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(1L)));
            QString sentencia;
            TrasladaHasta(set, fila, importe, resto, sentencia);
            s << sentencia;
        }
        gDB().CierraRecordset(rs);
    } else if (!idDestino.trimmed().isEmpty())
        s << SentenciaTrasladaCobros(tc, id, tcDestino, idDestino);
    else
        s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ") + AplicadasA(tc, id);
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ") + ClavePartida(tc, id);
    return s;
}

QStringList SentenciasApartaOrigen(const QString& tc0, const QString& id, const QString& tcDestino,
                                   const QString& idDestino, Importe aplicarHasta, const QString& habitacion,
                                   const QString& reserva)
{
    DB_Dll& db = gDB();
    const QString tc = tc0.trimmed();
    const QString destino = idDestino.trimmed();
    const QString delId = QStringLiteral(" WHERE TC=") + Literal(tc) + QStringLiteral(" AND IDCOMPROBANTE=") + Literal(id);
    QStringList aparta, vuelta;
    const auto porId = [](adodb::Recordset& rs) {
        return QStringLiteral(" WHERE ID = ")
            + QString::number(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("ID"))).trimmed().toLongLong());
    };
    // Each read row gives the statement that writes it back as it is now.
    const auto lee = [&](const QString& sql, const std::function<void(adodb::Recordset&)>& fila) {
        adodb::Recordset rs;
        db.gCnn.errors().Clear();
        if (!rs.Open(sql, &db.gCnn).ok() || db.gCnn.errors().Count() > 0) {
            db.gCnn.errors().Clear();
            throw std::runtime_error("No se pudo leer el comprobante a convertir: no se grabó nada.");
        }
        for (; !rs.EOF(); rs.MoveNext())
            fila(rs);
    };

    // The header, annulled: its name and total head its zeroed entry.
    QString nombre;
    Importe total;
    lee(QStringLiteral("SELECT ID, ANULADA, NOMBRE, IMPORTE FROM V_MV_CPTE") + delId, [&](adodb::Recordset& rs) {
        nombre = Texto(rs, "NOMBRE");
        total = Importe::DeDouble(rs.Value(QStringLiteral("IMPORTE")).toDouble());
        vuelta << QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = ")
                + generation::LiteralDeCampo(rs.FieldAt(1)) + porId(rs);
    });
    aparta << QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1") + delId;
    // Its stock rows, annulled.
    lee(QStringLiteral("SELECT ID, ANULADO FROM V_MV_STOCK") + delId, [&](adodb::Recordset& rs) {
        vuelta << QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = ") + generation::LiteralDeCampo(rs.FieldAt(1))
                + porId(rs);
    });
    aparta << QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1") + delId;
    // Its entry, zeroed as an annulment leaves it, under its type and its
    // accounting type.
    const QStringList tipos = TiposDelComprobante(db, tc);
    for (const QString& t : tipos) {
        lee(QStringLiteral("SELECT ID, IMPORTE, CABIMPORTE, CABNOMBRE, DETALLE, LIVA_IMPNETOGRAV, LIVA_IMPNETONGRAV, "
                           "LIVA_EXENTO, LIVA_IMPIVA, LIVA_IMPIVAREC, LIVA_RET_PERC, LIVA_RET_IBTOS, "
                           "LIVA_RET_GANANCIAS, LIVA_TOTAL FROM MV_ASIENTOS WHERE ")
                + ClavePartida(t, id),
            [&](adodb::Recordset& rs) {
                vuelta << QStringLiteral("UPDATE MV_ASIENTOS SET ")
                        + generation::AsignacionesDeFila(rs, {QStringLiteral("ID")}) + porId(rs);
            });
        aparta << generation::SentenciaAsientoEnCero(db, t, id, nombre, total);
    }
    // The receipts that paid it pay the new voucher, up to its total, in the
    // order they were applied; what is over stays on the customer's account.
    // Its own applications (as a credit) go.
    QList<qint64> vistas;
    Importe resto = aplicarHasta;
    const QString set = SetTrasladaCobro(tcDestino, destino);
    const auto aplicacion = [&](adodb::Recordset& rs, bool paga) {
        const qint64 fila = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("ID"))).trimmed().toLongLong();
        if (vistas.contains(fila))
            return;
        vistas << fila;
        const Importe importe = Importe::DeDouble(rs.Value(QStringLiteral("IMPORTE")).toDouble());
        // Its own applications pay nothing: they go.
        Importe ninguno;
        QString sentencia;
        if (TrasladaHasta(set, fila, importe, paga ? resto : ninguno, sentencia))
            vuelta << QStringLiteral("UPDATE MV_APLICACION SET ")
                    + generation::AsignacionesDeFila(rs, {QStringLiteral("ID")}) + porId(rs);
        else
            vuelta << generation::InsercionDeFila(QStringLiteral("MV_APLICACION"), rs, {QStringLiteral("ID")});
        aparta << sentencia;
    };
    lee(QStringLiteral("SELECT * FROM MV_APLICACION WHERE ") + AplicadasA(tc, id) + QStringLiteral(" ORDER BY ID"),
        [&](adodb::Recordset& rs) { aplicacion(rs, true); });
    lee(QStringLiteral("SELECT * FROM MV_APLICACION WHERE ") + ClavePartida(tc, id) + QStringLiteral(" ORDER BY ID"),
        [&](adodb::Recordset& rs) { aplicacion(rs, false); });
    // The room account's row that the close writes again: as it is now, or
    // none.
    const QString fila = QStringLiteral(" WHERE IDHABITACION = ") + Literal(habitacion)
        + QStringLiteral(" AND IDRESERVA = ") + reserva;
    const QString delNuevo = QStringLiteral(" AND TCG = ") + Literal(tcDestino.trimmed())
        + QStringLiteral(" AND IDCOMPROBANTEG = ") + Literal(destino);
    QString cuenta;
    lee(QStringLiteral("SELECT * FROM H_MV_HABITACION") + fila + QStringLiteral(" ORDER BY ID"), [&](adodb::Recordset& rs) {
        if (cuenta.isEmpty())
            cuenta = QStringLiteral("UPDATE H_MV_HABITACION SET ")
                + generation::AsignacionesDeFila(rs, {QStringLiteral("ID"), QStringLiteral("VERSION")})
                + QStringLiteral(", VERSION = VERSION + 1") + fila + delNuevo;
    });
    vuelta << (cuenta.isEmpty() ? QStringLiteral("DELETE FROM H_MV_HABITACION") + fila + delNuevo : cuenta);

    // Once the new voucher is printed, the converted one goes: its lines,
    // header, stock rows and entry.
    return aparta
        + generation::SentenciasRegistraConversion(db, tcDestino, destino, tc, id, vuelta,
                                                   SentenciasBorraComprobante(delId, tipos, id));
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

// The source, locked inside the close's transaction before the voucher is
// numbered, must still be stored and in force: of two stations converting
// it at once, the second finds it gone and issues nothing; one kept aside
// for a ticket not yet printed is not converted again.
bool FasesConversion::OrigenVigente(generation::GeneracionComprobante& gen)
{
    long filas = 0;
    const adodb::Status st = gen.db().gCnn.Execute(QStringLiteral("UPDATE V_MV_CPTE SET TC = TC WHERE TC=") + Literal(tc_)
                                                       + QStringLiteral(" AND IDCOMPROBANTE=") + Literal(id_)
                                                       + QStringLiteral(" AND (ANULADA IS NULL OR ANULADA = 0)"),
                                                   &filas);
    if (st.ok() && filas > 0)
        return true;
    gen.TrasDeshacer.push_back([mensaje = MensajeSinOrigen(tc_, id_)] {
        ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    });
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
    return base_->AgregaStock(gen, Sentencias, TC, Id);
}

bool FasesConversion::AgregaAsientoVentas(generation::GeneracionComprobante& gen, QStringList& Sentencias,
                                          const QString& TC, const QString& Id)
{
    if (!base_->AgregaAsientoVentas(gen, Sentencias, TC, Id))
        return false;
    if (!Activa() || !gen.ConvirtiendoCpte || !gen.CerrandoMesa)
        return true;
    // A voucher for the fiscal printer is only a sale once it is printed:
    // until then the source is kept aside, to be put back if the print
    // fails, and removed once it is printed.
    const QStringList sentencias = gen.DestinoFiscal
        ? SentenciasApartaOrigen(tc_, id_, TC, Id, gen.Totales ? gen.Totales->mTotal : Importe(),
                                 generation::Clave(gen.Cuenta.Campo(QStringLiteral("Mesa")), 4),
                                 QString::number(static_cast<qint64>(
                                     FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("IdReserva")))
                                         .ADouble())))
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

std::pair<QString, QString> FasesConversion::ReciboAgregado() const { return base_->ReciboAgregado(); }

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
        e_.Descuento(cab.Value(QStringLiteral("PORCDESCUENTO1")).toDouble());
    account::ModeloCuenta& c = *e_.Cuenta;
    namespace campo = account::campo;
    c.SetCampo(QLatin1String(campo::Mesa), Texto(cab, "Transporte"));
    c.SetCampo(QLatin1String(campo::MotivoVenta), Texto(cab, "IdMotivocpraVta"));
    c.SetCampo(QLatin1String(campo::Mozo), Texto(cab, "IdVendedor"));
    const QString comanda =
        FuncionesGenerales::ValorTexto(cab.Value(QStringLiteral("ComprobanteOrigen"))).mid(4, 8).trimmed();
    c.SetCampo(QLatin1String(campo::Comanda), comanda);
    // The new voucher is made out to the source's customer.
    const QString cuenta = Texto(cab, "Cuenta");
    c.SetCampo(QLatin1String(campo::Cuenta), cuenta);
    c.Cliente = {cuenta,
                 Texto(cab, "Nombre"),
                 Texto(cab, "DOMICILIO"),
                 Texto(cab, "Localidad"),
                 Texto(cab, "CodigoPostal"),
                 Texto(cab, "IDPROVINCIA"),
                 Texto(cab, "DOCUMENTOTIPO"),
                 Texto(cab, "DOCUMENTONUMERO"),
                 Texto(cab, "CondicionIva")};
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

    const QString letra =
        ast::ObtieneLetraComprobante(ModGlobal::Cfg(QStringLiteral("CONDIVA")), Texto(cab, "CondicionIva"));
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
        const auto t = [&](const char* campo) { return Texto(lin, campo); };
        const QVariant exento = lin.Value(QStringLiteral("Exento"));
        const bool esExento = !exento.isNull() && exento.toBool();
        pon(Col::Codigo, t("Idarticulo"));
        pon(Col::Descripcion, t("Descripcion"));
        pon(Col::UD, t("IdUnidad"));
        pon(Col::UnidadOculta, t("IdUnidad"));
        pon(Col::Cantidad, t("Cantidad"));
        pon(Col::UDEquiv, t("IdUnidadBase"));
        pon(Col::CantEquiv, t("CantidadUD"));
        pon(Col::AuxCoeficiente, QStringLiteral("1"));
        pon(Col::AuxTipoCoeficiente, QStringLiteral("*"));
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
        if (RechazaConversion(tc, id))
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
        const bool cerrada = e_.CerrarYCobrar && e_.CerrarYCobrar();
        modo.Quita();
        if (!cerrada)
            return;

        const int vuelta = previo.isEmpty() ? -1 : indice(e_.Tipos ? e_.Tipos() : QStringList(), previo);
        if (vuelta >= 0 && e_.EligeTipo)
            e_.EligeTipo(vuelta);
        if (e_.HayError && e_.HayError())
            return;
        if (ExisteComprobante(tc, id))
            RemueveOrigen(tc, id);
        if (e_.Recarga)
            e_.Recarga();
    } catch (const std::exception& ex) {
        modo.Quita();
        FuncionesGenerales::TrataError(0, QString::fromUtf8(ex.what()), -1, QStringLiteral("ConvertirComprobante"));
    }
}

}  // namespace pages
