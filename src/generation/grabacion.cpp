// What a save, a close or a charge writes, built before any numbering series
// is locked: the validation, the account's number, the voucher's header and
// lines, the pending voucher and its room row, the account's check under its
// lock, the close's stock and entry, the charge, the check-out.
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "generation/corrida.h"
#include "generation/pendientefiscal.h"
#include "generation/claves.h"

#include "database/db_dll.h"
#include "numbering/asientos.h"
#include "numbering/comun.h"
#include "numbering/numeracion.h"
#include "platform/sql/anticipada.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/execoptions.h"
#include "platform/ui/operador.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/habitacion.h"
#include "stock/escritorstock.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/loteslinea.h"
#include "vouchers/unidadeslinea.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace ColArt = vouchers::ColArt;
using namespace corrida;

// ---------------------------------------------------------------------------
// Validation

bool GeneracionComprobante::Valida(Corrida& c)
{
    c.motivo = Clave(Cuenta.Campo(QStringLiteral("IDMOTIVOVTA")), 4);
    if (c.motivo.trimmed().isEmpty())
        c.motivo.clear();
    const QString cuenta = Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    const auto info = [&](const QString& m) {
        Rechazo(m, kTituloAtencion, ui::vbInformation);
        return false;
    };
    if (cuenta.isEmpty())
        return info(QStringLiteral("Debe informar el codigo del cliente"));
    if (!LeeCliente()) {
        if (clienteNoLeido_) {
            database::VerificaConexion(db_);
            return FallaTrasDeshacer(QStringLiteral("No se pudo leer el cliente ") + cuenta
                                     + QStringLiteral(": no se grabó nada."));
        }
        return info(QStringLiteral("El codigo del cliente informado es inexistente"));
    }
    if (Cuenta.Cliente.CondicionIva.trimmed().isEmpty())
        Cuenta.Cliente.CondicionIva = ivaCliente_;
    if (Cuenta.Cliente.DocumentoTipo.trimmed().isEmpty())
        Cuenta.Cliente.DocumentoTipo = docTipoCliente_;
    const QString deposito = Cuenta.Campo(QStringLiteral("IdDeposito")).trimmed();
    if (deposito.isEmpty())
        return info(QStringLiteral("Debe configurar el Deposito por Omision"));
    const QString motivoStock = Cfg(QStringLiteral("MOTIVOSTOCKDEFAULT")).trimmed();
    if (motivoStock.isEmpty())
        return info(QStringLiteral("Debe configurar el Motivo de Stock por Omision"));
    // Whether the table holds the code; nothing when it could not be read.
    const auto hay = [&](const QString& tabla, const QString& campo, const QString& codigo) -> std::optional<bool> {
        adodb::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + campo
                         + QStringLiteral(" = ") + Lit(Clave(codigo, 4)),
                     &db_.gCnn)
                 .ok()
            || rs.State() != adodb::adStateOpen || rs.EOF())
            return std::nullopt;
        return rs.Value(0L).toLongLong() > 0;
    };
    const auto noLeido = [&](const QString& que) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer ") + que + QStringLiteral(": no se grabó nada."));
    };
    const auto hayDeposito = hay(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IdDeposito"), deposito);
    if (!hayDeposito)
        return noLeido(QStringLiteral("el depósito ") + deposito);
    if (!*hayDeposito)
        return info(QStringLiteral("Debe dar de Alta el Deposito ") + deposito + QStringLiteral(" Desde Tablas"));
    const auto hayMotivo = hay(QStringLiteral("V_TA_MOTIVOSTOCK"), QStringLiteral("IdMotivoStock"), motivoStock);
    if (!hayMotivo)
        return noLeido(QStringLiteral("el motivo de stock ") + motivoStock);
    if (!*hayMotivo)
        return info(QStringLiteral("Debe dar de Alta el Motivo de Stock ") + motivoStock + QStringLiteral(" Desde Tablas"));

    // Currency of the voucher.
    c.cotiza = Importe(1);
    monedaCpte_ = QStringLiteral("   1");
    if (startup::ctx().gUsaMultilesMonedas) {
        if (Cuenta.CotizacionCpte.EsCero())
            Cuenta.CotizacionCpte = Importe(1);
        c.cotiza = Cuenta.CotizacionCpte;
        if (!Cuenta.MonedaCpte.trimmed().isEmpty())
            monedaCpte_ = Clave(Cuenta.MonedaCpte, 4);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Condition of sale and numbering

void GeneracionComprobante::ConfirmaCondicionVenta()
{
    mVentaCtaCte = false;
    // Each voucher starts from the customer's own condition: a credit
    // condition chosen for an earlier voucher never carries over.
    mIdCondCpraVta.clear();
    const QString tipo = Cuenta.TipoComprobante.trimmed();
    if (!FuncionesGenerales::EstaEnLista(tipo.toUpper(), {QStringLiteral("NC"), QStringLiteral("FC"),
                                                           QStringLiteral("FP"), QStringLiteral("TKFC")}))
        return;
    if (Cuenta.Campo(QStringLiteral("FhOperativa")).isEmpty())
        return;
    if (Cuenta.Campo(QStringLiteral("CUENTA")).trimmed() == Cfg(QStringLiteral("CuentaConsunmidorFinal")).trimmed())
        return;
    const QString contado = QStringLiteral("C O N T A D O ");
    const QString ctaCte = QStringLiteral("C U E N T A   C O R R I E N T E ");
    const QString r = MenuOpciones(QStringLiteral("CONDICION DE VENTA"), {contado, ctaCte, QStringLiteral("Cancelar")});
    QString sql;
    if (r.compare(contado, Qt::CaseInsensitive) == 0) {
        sql = QStringLiteral("SELECT top 1 IDCOND_CPRA_VTA,cantidaddias FROM V_TA_CPRA_VTA WHERE CANTIDADDIAS = 0");
    } else if (r.compare(ctaCte, Qt::CaseInsensitive) == 0) {
        mVentaCtaCte = true;
        sql = QStringLiteral("SELECT top 1 IDCOND_CPRA_VTA,cantidaddias FROM V_TA_CPRA_VTA WHERE CANTIDADDIAS > 0 "
                             "ORDER BY CantidadDias");
    } else {
        return;
    }
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs, &db_.gCnn);
    if (rs.State() != adodb::adStateOpen || rs.EOF())
        return;
    mIdCondCpraVta = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("IdCOND_CPRA_VTA")));
    db_.CierraRecordset(rs);
}

// A ticket for a registered taxpayer (VAT condition 1 or 5) is issued as a
// ticket-invoice; every other type stays as chosen.
QString GeneracionComprobante::TipoSegunCliente(const QString& tipo) const
{
    return TipoParaCondicion(tipo, CondicionIvaCliente());
}

QString GeneracionComprobante::CondicionIvaCliente() const
{
    const QString propia = Cuenta.Cliente.CondicionIva.trimmed();
    return propia.isEmpty() ? ivaCliente_.trimmed() : propia;
}

QString GeneracionComprobante::TipoParaCondicion(const QString& tipo, const QString& condicionIva)
{
    if (tipo.trimmed().compare(QLatin1String("TK"), Qt::CaseInsensitive) != 0)
        return tipo;
    const QString iva = condicionIva.trimmed();
    return iva == QLatin1String("1") || iva == QLatin1String("5") ? QStringLiteral("TKFC") : tipo;
}

// The letter by the company's and the customer's VAT conditions; the types
// numbered by their own letters take the first one their type lists.
QString GeneracionComprobante::LetraDeTipo(const QString& tipoNumeracion)
{
    QString letra = ast::LetraDeVenta(CondicionIvaCliente());
    if (FuncionesGenerales::EstaEnLista(tipoNumeracion.toUpper(), {QStringLiteral("RM"), QStringLiteral("NP"),
                                                                   QStringLiteral("TK"), QStringLiteral("FP")})) {
        const QString letras = db_.DatosTabla(QStringLiteral("V_TA_CPTE"), tipoNumeracion, QStringLiteral("LETRAS"),
                                              QStringLiteral("CODIGO"), 8, QString(), true)
                                   .trimmed();
        const QString propia = letras.isEmpty() ? QStringLiteral("X") : letras.left(1);
        // A hotel not registered for VAT issues no letter A or B, whatever
        // letter its type lists first.
        const bool soloRegistrado = propia == QLatin1String("A") || propia == QLatin1String("B");
        letra = letra == QLatin1String("C") && soloRegistrado ? letra : propia;
    }
    return letra;
}

QString GeneracionComprobante::LetraPedida(const QString& tipoCuenta, QString& tipo)
{
    if (!enCorrida_ || !clienteLeido_)
        LeeCliente();
    tipo = ast::Numeracion(db_, talonario_).ObtieneTCNumeracion(tipoCuenta.trimmed()).trimmed();
    const QString T = tipo.toUpper();
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna)
        return QStringLiteral("X");
    return LetraDeTipo(tipo);
}

void GeneracionComprobante::SucursalYLetra(const QString& tipoCuenta, QString& sucursal, QString& letra,
                                           QString* pedida)
{
    QString tipo;
    letra = LetraPedida(tipoCuenta, tipo);
    if (pedida)
        *pedida = letra;
    const QString T = tipo.toUpper();
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna) {
        sucursal = QStringLiteral("9999");
        return;
    }
    // The receipt book may serve other letters only: it says which.
    QString numero;
    bool modifica = false;
    ast::Numeracion num(db_, talonario_);
    num.Obtener_Nro_Comprobante(tipo, sucursal, numero, letra, modifica, false, QString(), startup::ctx().gUNegocio);
}

QString GeneracionComprobante::RechazoDelTalonario(const QString& pedida, const QString& dada)
{
    if (dada == pedida)
        return {};
    const QString tipo =
        ast::Numeracion(db_, talonario_).ObtieneTCNumeracion(Cuenta.TipoComprobante.trimmed().toUpper()).trimmed();
    return QStringLiteral("Ningún talonario del comprobante ") + tipo + QStringLiteral(" tiene la letra ") + pedida
        + QStringLiteral(", la de este comprobante: no se grabó nada.\r\n") + QStringLiteral("Agregue la letra ")
        + pedida + QStringLiteral(" a un talonario del comprobante y vuelva a intentarlo.");
}

QString GeneracionComprobante::RechazoDeConfiguracion()
{
    // The voucher as the close issues it: a ticket to a registered
    // taxpayer is a ticket-invoice.
    if (!enCorrida_ || !clienteLeido_)
        LeeCliente();
    const QString tipoCuenta = Cuenta.TipoComprobante;
    Cuenta.TipoComprobante = TipoSegunCliente(tipoCuenta);
    const auto vuelve = qScopeGuard([&] { Cuenta.TipoComprobante = tipoCuenta; });
    QString sucursal = mSucursal, letra, pedida;
    SucursalYLetra(Cuenta.TipoComprobante, sucursal, letra, &pedida);
    return fases_->ImprimeEnFiscal(*this) ? fases_->RechazoDeLaImpresora(*this, letra)
                                          : RechazoDelTalonario(pedida, letra);
}

QString GeneracionComprobante::LetraComprobante()
{
    // The letter asked for is the one the voucher is issued with: a station
    // that prints it on its fiscal printer takes the printer's, and a
    // receipt book that does not hold it refuses the close. A fiscal ticket
    // carries no letter ("X"): its prices are worked out with its type's.
    QString tipo;
    QString letra = LetraPedida(TipoSegunCliente(Cuenta.TipoComprobante), tipo);
    if (QString fiscal = letra; fases_->LetraFiscal(*this, fiscal) && fiscal != QLatin1String("X"))
        letra = fiscal;
    return letra;
}

void GeneracionComprobante::AsignarNumeroComprobante(bool Reasignar, bool Pregunta)
{
    // Outside a save the customer may have changed since the last read.
    if (!enCorrida_ || !clienteLeido_)
        LeeCliente();
    QString tipo = Cuenta.TipoComprobante.trimmed();
    ast::Numeracion num(db_, talonario_);
    tipo = num.ObtieneTCNumeracion(tipo).trimmed();
    const QString T = tipo.toUpper();
    // A plain save's proposal, where the close takes its own number on the
    // server, is the receipt book's as it stands: checked against the
    // vouchers and entries on file it would only meet, under load, numbers
    // other stations took since, and the close never uses it.
    const bool soloPropuesta = !Pregunta && db_.gCnn.TransactionLevel() == 0 && adodb::NumerosEnElServidor(db_.gCnn);
    mLetra = LetraDeTipo(tipo);
    // Next number of a branch: the highest id of the branch, any letter
    // (the last in index order, without reading every voucher of the type).
    const auto proximoDeSucursal = [&]() {
        adodb::Recordset rs;
        QString ultimo;
        if (rs.Open(ast::LecturaDelMayor(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("V_MV_CPTE"),
                                         QStringLiteral("TC = ") + Lit(tipo) + ast::RangoDeSucursal(db_, mSucursal)
                                             + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") + Lit(mSucursal),
                                         QStringLiteral("ULTIMO")),
                    &db_.gCnn)
                .ok()
            && !rs.EOF())
            ultimo = FuncionesGenerales::ValorTexto(rs.Value(0L));
        return ultimo.isEmpty() ? QStringLiteral("00000001") : Ocho(ultimo.mid(4, 8).toLongLong() + 1);
    };
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna) {
        mSucursal = QStringLiteral("9999");
        mLetra = QStringLiteral("X");
        mNumero = proximoDeSucursal();
    } else {
        bool modifica = false;
        QString t = tipo;
        // (The numbering reads no date: the book choice never skips an
        // expired book.)
        num.Obtener_Nro_Comprobante(t, mSucursal, mNumero, mLetra, modifica, !soloPropuesta, QString(),
                                    startup::ctx().gUNegocio);
        if (num.Fallo()) {
            database::VerificaConexion(db_);
            throw std::runtime_error("No se pudo tomar el número del comprobante: no se grabó nada.");
        }
        if (Reasignar && !soloPropuesta
            && db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), mSucursal + mNumero + mLetra,
                                   QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                   QStringLiteral("IDCOMPROBANTE = ") + Lit(mSucursal + mNumero + mLetra)
                                       + QStringLiteral(" AND TC = ") + Lit(tipo)))
            mNumero = proximoDeSucursal();
    }
    {
        adodb::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT MODIFICANUMERACION FROM V_TA_CPTE WHERE CODIGO = ") + Lit(tipo), &db_.gCnn)
                 .ok()
            || rs.EOF()) {
            database::VerificaConexion(db_);
            ui::MsgBox(QStringLiteral("Error Grabe, el comprobante seleccionado es inexistente"), ui::vbOKOnly);
        }
    }
    if (mNumero.toLongLong() == 0)
        mNumero = QStringLiteral("00000001");
    // The proposal has just read that its number has no entry, and only
    // reads ran since: that answer serves. In the writer's transaction the
    // series' lock it took holds off every other writer of the number;
    // outside one the number is a proposal only, taken again under that
    // lock by the close that stores it.
    // Otherwise a number that has entries moves past the highest one that
    // has, found in one read (never one number per round trip).
    if (soloPropuesta || num.SinAsiento(tipo, mSucursal, mNumero, mLetra))
        return;
    const QString libre = num.NumeroSinAsiento(tipo, mSucursal, mNumero, mLetra);
    if (libre.isEmpty() || libre == mNumero)
        return;
    if (Pregunta
        && ui::MsgBox(QStringLiteral("El Numero informado en Tabla de Comprobantes ya se encuentra registrado, el "
                                     "sistema intentará reasignar un nuevo numero"),
                      ui::vbYesNo + ui::vbInformation, kTituloAtencion)
            == ui::vbNo)
        return;
    mNumero = libre;
}

qint64 GeneracionComprobante::UltimaComanda()
{
    adodb::Recordset rs;
    qint64 n = 0;
    if (rs.Open(QStringLiteral("SELECT MAX(SUBSTRING(IDCOMPROBANTE,5,8)) FROM V_MV_CPTE WHERE TC = 'PE' AND "
                               "SUBSTRING(IDCOMPROBANTE,1,4) = '9999'"),
                &db_.gCnn)
            .ok()
        && !rs.EOF())
        n = FuncionesGenerales::ValorTexto(rs.Value(0L)).toLongLong();
    return n + 1;
}

qint64 GeneracionComprobante::ReservaComanda()
{
    adodb::Connection& cn = db_.gCnn;
    const bool propia = cn.TransactionLevel() == 0;
    const QString clave = QStringLiteral("COMANDA-HABITACION");
    const QString donde = QStringLiteral(" WHERE CLAVE = ") + Lit(clave);
    // Inside its own transaction the number is taken in one message: the
    // series' lock with its count moved on, the count raised past the
    // highest pending number, its read and the COMMIT; the series is then
    // held only while the server runs them. Inside a caller's transaction
    // each statement keeps the caller's rules (a failure undoes that
    // statement alone) and the caller commits.
    const long juntas = propia ? long{adodb::adExecuteAllOrNothing} : long{adodb::adOptionUnspecified};
    // The highest pending number is that of the series' last key in index
    // order (a key is the branch 9999, eight digits and a letter): read at
    // once under the lock, where the highest of every key's digits would
    // read each pending voucher, and the deleted ones with them.
    const QString siguiente = QStringLiteral("COALESCE(CAST(SUBSTRING(")
        + ast::MayorDeLaSerie(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("V_MV_CPTE"),
                              QStringLiteral("TC = 'PE' AND IDCOMPROBANTE >= '999900000000' "
                                             "AND IDCOMPROBANTE <= '999999999999Z'"))
        + QStringLiteral(", 5, 8) AS INT), 0) + 1");
    // The number handed out is the higher of the count after the lock's
    // increment and the highest pending number plus one; the count is left
    // at it.
    const QString toma = QStringLiteral("UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = ") + siguiente + donde
        + QStringLiteral(" AND USOS < ") + siguiente + QStringLiteral("\r\nSELECT USOS FROM AUX_BLOQUEOS_NUMERACION")
        + donde;
    // A number is handed out only under its series' lock, from reads that
    // answered: a failed lock, read or COMMIT reserves nothing.
    adodb::Recordset rs;
    const auto lee = [&](const QString& texto) {
        return cn.Execute(texto, nullptr, juntas, &rs).ok() && rs.State() == adodb::adStateOpen;
    };
    const QString inicio = propia ? QStringLiteral("BEGIN TRANSACTION\r\n") : QString();
    const QString fin = propia ? QStringLiteral("\r\nCOMMIT TRANSACTION") : QString();
    bool ok = lee(inicio + ast::detalle::SentenciaBloqueo(db_, clave) + QStringLiteral("\r\n") + toma + fin);
    // The series' first number creates its row, as any series' first lock
    // does, and is taken again.
    if (ok && rs.EOF()) {
        ok = (!propia || cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) && ast::detalle::BloqueaSerie(db_, clave)
            && lee(toma + fin);
    }
    const qint64 n = ok && !rs.EOF() ? rs.Value(0L).toLongLong() : 0;
    // A COMMIT that failed has already ended the transaction.
    if (propia && n <= 0 && cn.TransactionLevel() > 0)
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    return n;
}

QString GeneracionComprobante::codificaTC(const QString& Tcg)
{
    const QString tipo = Tcg.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CBFP")
                                                                                     : QStringLiteral("CBCT");
    ast::Numeracion num(db_, talonario_);
    return Clave(num.ObtieneTCNumeracion(tipo).trimmed(), 4);
}

// ---------------------------------------------------------------------------
// Totals check, header and lines

bool GeneracionComprobante::TotalesValidos()
{
    if (!Totales)
        return true;
    const vouchers::clsTotales& t = *Totales;
    const auto falla = [](const QString& m) {
        ui::MsgBox(m + QStringLiteral("\r\nVerifique los totales y vuelva a intentarlo"), ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
        return false;
    };
    const Importe medio = Importe::DeCrudo(5000);
    const auto abs = [](Importe i) { return i < Importe() ? -i : i; };
    const Importe d = Importe::DeDouble(t.mDescuento);
    const Importe dto = t.mImporteDescuento;
    if ((d + dto).EsCero())
        return true;
    // The voucher's discount comes off what the groups' discounts leave.
    const Importe s = t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA - t.mImporteDescuento1
        - t.mImporteDescuento2 - t.mImporteDescuento3;
    // The percentage as the engine holds it: that of an amount typed is
    // unrounded, and only its stored copy has four decimals.
    if (abs(Importe::DeDouble(s.ADouble() * t.mDescuento / 100.0) - dto) > medio)
        return falla(QStringLiteral("Error A1001 en Calculo de descuentos"));
    if (abs(s - dto - (t.mNetoGravado + t.mNetoNoGravado)) > medio)
        return falla(QStringLiteral("Error A1002 en Calculo del Neto"));
    // Every amount the total is made of, the fourth rate's VAT and the
    // surcharge VAT included.
    const Importe suma = t.mNetoGravado + t.mNetoNoGravado + t.mImporteIVA + t.mImporteIVA2 + t.mImporteIVA3
        + t.mImporteIVA4 + t.mImporteIVARec + t.mImpuestoInterno + t.mImpuestoITC + t.mPercepcionIBrutos + t.mPercepcionIVA + t.mPorcentajeRetGan;
    if (abs(suma - t.mTotal) > medio)
        return falla(QStringLiteral("Error A1003 en Calculo del TotalFinal"));
    return true;
}

void GeneracionComprobante::ActualizaDetalleComprobante(QStringList& Lista, const QString& TC,
                                                        const QString& SucNroLetra, Importe Cotiza,
                                                        const QString& Adicional, const QString& MotVenta,
                                                        bool DetalleCobranza, const QString& Comanda)
{
    const auto campo = [&](const char* n) { return Cuenta.Campo(QString::fromLatin1(n)); };
    const auto claveONull = [&](const QString& v) {
        return v.trimmed().isEmpty() ? QStringLiteral("NULL") : Lit(Clave(v, 4));
    };
    const auto numTexto = [&](const QString& v) { return Num(FuncionesGenerales::TextoAImporte(v)); };
    if (!clienteLeido_)
        LeeCliente();
    const QString provincia = Cuenta.Cliente.IdProvincia.isEmpty() ? QStringLiteral("1") : Cuenta.Cliente.IdProvincia;
    Fila f;
    f.Pon(QStringLiteral("Fecha"), FuncionesGenerales::FechaSQL(campo("FhOperativa").trimmed()));
    f.Pon(QStringLiteral("FechaEstInicio"), FuncionesGenerales::FechaSQL(campo("FhAlta").trimmed()));
    f.Pon(QStringLiteral("FechaEstFin"), FuncionesGenerales::FechaSQL(campo("FhCierre").trimmed()));
    f.Pon(QStringLiteral("TC"), Lit(TC));
    f.Pon(QStringLiteral("AdicionalDMD"), Lit(Adicional));
    f.Pon(QStringLiteral("IdComprobante"), Lit(SucNroLetra));
    f.Pon(QStringLiteral("IdComplemento"), QStringLiteral("0"));
    f.Pon(QStringLiteral("Cuenta"), Lit(campo("CUENTA").trimmed()));
    f.Pon(QStringLiteral("Nombre"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Nombre, 50).trimmed()));
    f.Pon(QStringLiteral("DOMICILIO"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Domicilio, 50)));
    f.Pon(QStringLiteral("Localidad"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Localidad, 50).trimmed()));
    f.Pon(QStringLiteral("CodigoPostal"), Lit(Cuenta.Cliente.CodigoPostal.trimmed()));
    f.Pon(QStringLiteral("IDPROVINCIA"), Lit(Clave(provincia, 4)));
    f.Pon(QStringLiteral("Observaciones"), Lit(campo("Observaciones").trimmed()));
    f.Pon(QStringLiteral("TELEFONO"), Lit(telefonoCliente_));
    f.Pon(QStringLiteral("DOCUMENTOTIPO"), Lit(Clave(Cuenta.Cliente.DocumentoTipo, 4)));
    f.Pon(QStringLiteral("DOCUMENTONUMERO"), Lit(Cuenta.Cliente.DocumentoNumero.trimmed()));
    f.Pon(QStringLiteral("CondicionIva"), Lit(Clave(CondicionIvaCliente(), 4)));
    f.Pon(QStringLiteral("IDCOND_CPRA_VTA"),
          !mIdCondCpraVta.trimmed().isEmpty() ? Lit(Clave(mIdCondCpraVta, 4))
          : !condVtaCliente_.isEmpty()         ? Lit(Clave(condVtaCliente_, 4))
                                               : Lit(QStringLiteral("   1")));
    f.Pon(QStringLiteral("ClasePrecio"), QString::number(Entero(campo("CLASEPR"))));
    f.Pon(QStringLiteral("idmotivocpravta"), MotVenta.trimmed().isEmpty() ? QStringLiteral("NULL") : Lit(MotVenta));
    f.Pon(QStringLiteral("IdVendedor"), claveONull(campo("MOZO")));
    f.Pon(QStringLiteral("TRANSPORTE"), Lit(campo("MESA").trimmed()));
    f.Pon(QStringLiteral("IdDeposito"), claveONull(campo("IdDeposito")));
    if (DetalleCobranza) {
        f.Pon(QStringLiteral("TCOrigen"), Lit(Cuenta.mTCG));
        f.Pon(QStringLiteral("ComprobanteOrigen"), Lit(Cuenta.mIdComprobanteG));
    } else {
        // The origin is the room account's pending voucher.
        f.Pon(QStringLiteral("TCOrigen"), Lit(QStringLiteral("PE")));
        f.Pon(QStringLiteral("ComprobanteOrigen"), Lit(QStringLiteral("9999") + Comanda + QStringLiteral("X")));
    }
    const vouchers::clsTotales* t = Totales;
    const auto imp = [&](Importe vouchers::clsTotales::*m) { return Num(t ? t->*m : Importe()); };
    if (!DetalleCobranza) {
        using T = vouchers::clsTotales;
        f.Pon(QStringLiteral("ImporteServicios"), imp(&T::mServiciosSinIVA));
        f.Pon(QStringLiteral("ImporteInsumos"), imp(&T::mRepuestosSinIVA));
        f.Pon(QStringLiteral("ImporteOtrosConceptos"), imp(&T::mOtrosSinIVA));
        f.Pon(QStringLiteral("Importe"), imp(&T::mTotal));
        // A charge keeps the charged voucher's own; otherwise the totals'
        // three category nets.
        f.Pon(QStringLiteral("Importe_S_IVA"),
              Num(sinIvaDelCobrado_ ? *sinIvaDelCobrado_
                  : t               ? t->mServiciosSinIVA + t->mRepuestosSinIVA + t->mOtrosSinIVA
                                    : Importe()));
        f.Pon(QStringLiteral("AlicIva"), numTexto(t ? t->mAlicIVA : QString()));
        f.Pon(QStringLiteral("ImporteIVA"), imp(&T::mImporteIVA));
        f.Pon(QStringLiteral("AlicIvaRec"), numTexto(t ? t->mAlicIVARec : QString()));
        f.Pon(QStringLiteral("ImporteIVARec"), imp(&T::mImporteIVARec));
        f.Pon(QStringLiteral("AlicIva2"), numTexto(t ? t->mAlicIVA2 : QString()));
        f.Pon(QStringLiteral("ImporteIVA2"), imp(&T::mImporteIVA2));
        // The third and fourth rates, each in its own slot.
        f.Pon(QStringLiteral("AlicIva3"), numTexto(t ? t->mAlicIVA3 : QString()));
        f.Pon(QStringLiteral("ImpIVA3"), imp(&T::mImporteIVA3));
        f.Pon(QStringLiteral("AlicIva4"), numTexto(t ? t->mAlicIVA4 : QString()));
        f.Pon(QStringLiteral("ImpIVA4"), imp(&T::mImporteIVA4));
        f.Pon(QStringLiteral("importeImpuestosInternos"), imp(&T::mImpuestoInterno));
        f.Pon(QStringLiteral("NetoGravado"), imp(&T::mNetoGravado));
        f.Pon(QStringLiteral("NetoNoGravado"), imp(&T::mNetoNoGravado));
        f.Pon(QStringLiteral("PorcRecargo"), Num(Importe::DeDouble(t ? t->MPorcRecargo : 0)));
        if (t) {
            const std::pair<double, Importe> descuentos[] = {{t->mDescuento, t->mImporteDescuento},
                                                             {t->mDescuento1, t->mImporteDescuento1},
                                                             {t->mDescuento2, t->mImporteDescuento2},
                                                             {t->mDescuento3, t->mImporteDescuento3}};
            for (int i = 0; i < 4; ++i) {
                if (descuentos[i].first == 0)
                    continue;
                f.Pon(QStringLiteral("PorcDescuento%1").arg(i + 1), Num(Importe::DeDouble(descuentos[i].first)));
                f.Pon(QStringLiteral("ImpDescuento%1").arg(i + 1), Num(descuentos[i].second));
            }
            // A discount typed as an amount is stored as typed.
            if (!t->mDescuentoTecleado.EsCero()) {
                f.Pon(QStringLiteral("DescuentoTecleado"), Num(t->mDescuentoTecleado));
                f.Pon(QStringLiteral("DescuentoConIva"), t->mDescuentoConIva ? QStringLiteral("1") : QStringLiteral("0"));
            }
        }
        f.Pon(QStringLiteral("RETGAN_Importe"), QStringLiteral("0"));
        f.Pon(QStringLiteral("RETIBR_Importe"), imp(&T::mPercepcionIBrutos));
        f.Pon(QStringLiteral("RETIVA_Importe"), imp(&T::mPercepcionIVA));
    } else {
        f.Pon(QStringLiteral("Importe"), imp(&vouchers::clsTotales::mTotalCobrado));
    }
    f.Pon(QStringLiteral("Moneda"), Lit(monedaCpte_));
    f.Pon(QStringLiteral("Cotizacion"), Num(Cotiza));
    f.Pon(QStringLiteral("Unegocio"), Lit(Clave(startup::ctx().gUNegocio, 4)));
    f.Pon(QStringLiteral("idreparto"), QStringLiteral("0"));
    f.Pon(QStringLiteral("sucursal"), Lit(SucNroLetra.mid(0, 4)));
    f.Pon(QStringLiteral("Numero"), Lit(SucNroLetra.mid(4, 8)));
    f.Pon(QStringLiteral("Letra"), Lit(SucNroLetra.mid(12, 1)));
    f.Pon(QStringLiteral("UNEGOCIO_DESTINO"), Lit(startup::ctx().gUNegocio));
    f.Pon(QStringLiteral("Usuario"), Lit(db_.gUsuario));
    // A voucher the fiscal printer is to print is stored as not printed yet,
    // and as this station's to print; its print clears the mark.
    if (CerrandoMesa && DestinoFiscal && !DetalleCobranza && TC.trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) != 0) {
        f.Pon(QString::fromLatin1(kColumnaPendienteFiscal), QStringLiteral("1"));
        f.Pon(QString::fromLatin1(kColumnaImprimeFiscal), Lit(EstacionFiscal(db_)));
        const QString impresora = ImpresoraFiscalDeEstacion().left(20);
        if (!impresora.isEmpty())
            f.Pon(QString::fromLatin1(kColumnaImpresoraFiscal), Lit(impresora));
    }
    mSucNroLetra = SucNroLetra;
    if (Lista.isEmpty())
        Lista << QString();
    Lista.last() = QString();
    Lista << f.Insert(QStringLiteral("V_MV_CPTE")) << QString();
}

void GeneracionComprobante::AgregaLineas(QStringList& Lista, const QString& TC, const QString& Id,
                                         QStringList* escritas)
{
    const ui::Grilla& g = Cuenta.Lineas();
    const bool sinDetalle = TC.trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) != 0
        && Cuenta.SinDetallarVenta;
    const auto num = [&](int r, int col) {
        return Num(FuncionesGenerales::TextoAImporte(g.TextMatrix(r, col)));
    };
    const auto claveONull = [&](int r, int col) {
        const QString v = g.TextMatrix(r, col).trimmed();
        return v.isEmpty() ? QStringLiteral("NULL") : Lit(Clave(v, 4));
    };
    // Every line carries the same voucher key.
    const QString tc = Lit(Clave(TC, 4)), id = Lit(Id);
    // The voucher's letter is the id's last character. An export (letter
    // E) sells each line at its price without VAT: the line is stored at
    // it, its total in the same proportion.
    const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(Id.mid(12, 1), startup::CondicionIvaHotel());
    const bool sinIva = precios.sinIva;
    const bool exportacion = precios.sinIva && precios.netos;
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        if (g.TextMatrix(r, ColArt::Codigo).isEmpty())
            continue;
        Fila f(32);
        f.Pon(QStringLiteral("TC"), tc);
        f.Pon(QStringLiteral("IdComprobante"), id);
        f.Pon(QStringLiteral("IdComplemento"), QStringLiteral("0"));
        const QString descripcion =
            sinDetalle ? Cuenta.TextoSinDetalle.trimmed() : g.TextMatrix(r, ColArt::Descripcion).trimmed();
        const Importe cantidad = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::Cantidad));
        f.Pon(QStringLiteral("IdArticulo"), Lit(Clave(g.TextMatrix(r, ColArt::Codigo), 25)));
        f.Pon(QStringLiteral("Descripcion"), Lit(descripcion));
        f.Pon(QStringLiteral("IdUnidad"), claveONull(r, ColArt::UD));
        f.Pon(QStringLiteral("Cantidad"), Num(cantidad));
        // A line in another unit than its article's keeps the base unit, the
        // coefficient and the quantity it stands for in the base unit.
        const vouchers::UnidadesDeLinea unidades = vouchers::UnidadesLinea(g, r);
        f.Pon(QStringLiteral("IdUnidadBase"),
              unidades.base.isEmpty() ? QStringLiteral("NULL") : Lit(Clave(unidades.base, 4)));
        f.Pon(QStringLiteral("CantidadUD"), Num(unidades.cantidadBase));
        f.Pon(QStringLiteral("Equiv_UDBase"), Num(FuncionesGenerales::TextoAImporte(unidades.equivalencia)));
        // The deposit the line leaves stock from, when it has one of its own.
        f.Pon(QStringLiteral("IdDeposito"), claveONull(r, ColArt::Deposito));
        f.Pon(QStringLiteral("CantidadPreparada"), num(r, ColArt::CantidadPreparada));
        f.Pon(QStringLiteral("CantidadAFacturar"), num(r, ColArt::CantidadPreparada));
        f.Pon(QStringLiteral("Costo"), num(r, ColArt::Costo));
        const Importe precio = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::Importe));
        const Importe precioSinIva = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::AuxPrecioSinIVA));
        const Importe total = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::Total));
        const bool aNeto = exportacion && !precio.EsCero();
        const Importe vendido = aNeto ? precioSinIva : precio;
        f.Pon(QStringLiteral("Importe"), Num(vendido));
        // A line sold untaxed is its own price without VAT.
        f.Pon(QStringLiteral("Importe_S_IVA"), Num(sinIva ? vendido : precioSinIva));
        f.Pon(QStringLiteral("Impuestos"), num(r, ColArt::Impuestos));
        const Importe totalEscrito = aNeto ? total.Por(precioSinIva.ADouble() / precio.ADouble()) : total;
        f.Pon(QStringLiteral("Total"), Num(totalEscrito));
        if (escritas)
            *escritas << LineaParaElOperador(g.TextMatrix(r, ColArt::Codigo), descripcion, cantidad, totalEscrito);
        f.Pon(QStringLiteral("Exento"),
              std::abs(FuncionesGenerales::TextoADoble(g.TextMatrix(r, ColArt::AuxEsExento))) != 0 ? QStringLiteral("1")
                                                                                                     : QStringLiteral("0"));
        f.Pon(QStringLiteral("IdLista"), claveONull(r, ColArt::Lista));
        f.Pon(QStringLiteral("PorcDto"),
              Num(Importe::DeDouble(FuncionesGenerales::TextoADoble(g.TextMatrix(r, ColArt::PorcDto)))));
        f.Pon(QStringLiteral("ControladoPor"), Lit(g.TextMatrix(r, ColArt::ControladoPor)));
        f.Pon(QStringLiteral("ImporteDto"), num(r, ColArt::AuxImporteDescuentoArticulo));
        f.Pon(QStringLiteral("PrecioOld"), num(r, ColArt::PrecioOld));
        // A hotel whose sales carry no VAT, or an export, sells the line
        // untaxed.
        f.Pon(QStringLiteral("AlicIVA"), sinIva ? Num(Importe()) : num(r, ColArt::AuxTasaIVA));
        // What was picked on a line with lots goes with its row; any other
        // line keeps its entry date.
        const vouchers::LotesDeLinea lotes = vouchers::LotesParaGuardar(g, r);
        f.Pon(QStringLiteral("Sustituto_de"), Lit(lotes.sustituto));
        f.Pon(QStringLiteral("Nro_Lote"), Lit(lotes.lotes));
        f.Pon(QStringLiteral("Nro_Serie"), Lit(lotes.series));
        Agrega(Lista, f.Insert(QStringLiteral("V_MV_CPTEINSUMOS")));
    }
}

// ---------------------------------------------------------------------------
// Pending voucher and room row

void GeneracionComprobante::PreparaPendiente(Corrida& c)
{
    ErrorGrabacion = false;
    c.total = Totales ? Totales->mTotal : Importe();
    if (Cuenta.Campo(QStringLiteral("FhAlta")).trimmed().isEmpty())
        Cuenta.SetCampo(QStringLiteral("FhAlta"), FechaServidor().date().toString(QStringLiteral("dd/MM/yyyy"))
                                                      + QLatin1Char(' ')
                                                      + QTime::currentTime().toString(QStringLiteral("hh:mm")));
    c.estado = (CerrandoMesa || Cobrando || mVentaCtaCte) ? QStringLiteral("C") : QStringLiteral("A");
    c.comanda = Ocho(Entero(Cuenta.Campo(QStringLiteral("COMANDA"))));
    c.idPendiente = QStringLiteral("9999") + c.comanda + QStringLiteral("X");
    c.id = c.idPendiente;
    c.tc = QStringLiteral("PE");
    c.cliente = Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    // The pending voucher's id fills its column: it is read by its key.
    c.adicional = db_.DatosTabla(QStringLiteral("V_MV_CPTE"), c.id, QStringLiteral("AdicionalDMD"),
                                 QStringLiteral("IdComprobante"), 8, QStringLiteral(" TC='PE'"), false);
    Cuenta.TipoComprobante = TipoSegunCliente(Cuenta.TipoComprobante);
    c.reserva = QString::number(Entero(Cuenta.Campo(QStringLiteral("IdReserva"))));
    c.habitacion = Clave(Cuenta.Campo(QStringLiteral("Mesa")), 4);
    const auto& cargada = Cuenta.Cargada;
    c.referencia = cargada && cargada->Habitacion == c.habitacion && cargada->Reserva == c.reserva
        ? *cargada
        : CuentaGuardada::Lee(db_, c.habitacion, c.reserva);
    c.s = QStringList{QString()};
    NumeroDuplicado = false;

    // The old rows that this save writes again.
    const QString borraFila = QStringLiteral("DELETE H_MV_HABITACION WHERE IDHABITACION=") + Lit(c.habitacion)
        + QStringLiteral(" AND IDRESERVA = ") + c.reserva;
    const QString borraLineas = QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ")
        + Lit(c.id) + QStringLiteral(" AND IdComplemento = 0");
    const QString borraCabecera = QStringLiteral("DELETE V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(c.id)
        + QStringLiteral(" AND IdComplemento = 0");
    const QString las3 = kCR + borraFila + kCR + borraLineas + kCR + borraCabecera + kCR;
    const QString las2 = kCR + borraLineas + kCR + borraCabecera;
    const auto trasVacio = [&](const QString& st) {
        c.s << QString();
        Agrega(c.s, st);
    };
    if (ConvirtiendoCpte)
        trasVacio(las3);
    // The room row of this room and reservation: rooms typed without a
    // reservation all share the reservation 0, and the rooms of one
    // reservation share its number, so the reservation alone would find
    // another room's row and leave this account without its own.
    c.tieneFila = db_.ExisteEnTablaST(QStringLiteral("H_MV_HABITACION"), c.reserva, QStringLiteral("IdReserva"),
                                      nullptr, 3,
                                      QStringLiteral("IDRESERVA = ") + c.reserva + QStringLiteral(" AND IDHABITACION = ")
                                          + Lit(c.habitacion));
    if (c.tieneFila)
        trasVacio(GrabandoModificacion ? las2 : las3);
    else if (GrabandoModificacion
             && db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), c.id, QStringLiteral("IDCOMPROBANTE"), nullptr, 8))
        trasVacio(las2);
}

void GeneracionComprobante::AgregaFilaHabitacion(Corrida& c)
{
    Fila f;
    f.Pon(QStringLiteral("FhOperativa"), FuncionesGenerales::FechaSQL(Cuenta.Campo(QStringLiteral("FhOperativa")).trimmed()));
    f.Pon(QStringLiteral("FhAlta"), FuncionesGenerales::FechaSQL(Cuenta.Campo(QStringLiteral("FhAlta")).trimmed()));
    f.Pon(QStringLiteral("Estado"), Lit(c.estado));
    if (c.estado == QLatin1String("C")) {
        const QDateTime cierre = FechaServidor();
        f.Pon(QStringLiteral("FhCierre"), FuncionesGenerales::FechaSQL(cierre));
        Cuenta.SetCampo(QStringLiteral("FHCIERRE"), cierre.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    }
    f.Pon(QStringLiteral("Cobrado"), QStringLiteral("0"));
    f.Pon(QStringLiteral("IdReserva"), c.reserva);
    f.Pon(QStringLiteral("Comanda"), QString::number(c.comanda.toLongLong()));
    f.Pon(QStringLiteral("Cuenta"), Lit(c.cliente));
    f.Pon(QStringLiteral("idHabitacion"), Lit(c.habitacion));
    f.Pon(QStringLiteral("Mozo"), Lit(Clave(Cuenta.Campo(QStringLiteral("Mozo")), 4)));
    f.Pon(QStringLiteral("Observaciones"), Lit(Cuenta.Campo(QStringLiteral("Observaciones")).trimmed()));
    f.Pon(QStringLiteral("TOTAL"), Num(c.total));
    f.Pon(QStringLiteral("ClasePR"), Lit(QString::number(Entero(Cuenta.Campo(QStringLiteral("ClasePR"))))));
    f.Pon(QStringLiteral("IdDeposito"), Lit(Clave(Cuenta.Campo(QStringLiteral("IdDeposito")), 4)));
    f.Pon(QStringLiteral("IdComprobante"), Lit(c.idPendiente));
    c.s << QString();
    Agrega(c.s, f.Insert(QStringLiteral("H_MV_HABITACION")));
}

// The stored account, locked inside the save's transaction, must still be the
// one this save was prepared on: the room's row is taken first (as a
// reservation and a move take it), then the account's, and the account is
// read again. A save, a close or a charge of an account that another station
// changed meanwhile is refused, and so is any save or close of a closed
// account (only a charge pays it, and a conversion turns its pending voucher
// into another): the operator is told what changed once the transaction has
// been rolled back, and the tab is loaded again. The batch bumps the
// account's version.
bool GeneracionComprobante::CuentaVigente(Corrida& c)
{
    adodb::Connection& cn = db_.gCnn;
    const auto falla = [&] {
        database::VerificaConexion(db_);
        const QString motivo = cn.errors().Count() ? cn.errors().Item(0).Description : QString();
        cn.errors().Clear();
        ErrorGrabacion = true;
        TrasDeshacer.push_back([motivo] {
            ui::MsgBox(motivo, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        });
        return false;
    };
    cn.errors().Clear();
    if (!abrioTransaccion_) {
        if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok())
            return falla();
        abrioTransaccion_ = true;
    }
    const QString donde = QStringLiteral(" WHERE IDHABITACION=") + Lit(c.habitacion);
    const QString dondeCuenta = donde + QStringLiteral(" AND IDRESERVA = ") + c.reserva;
    // A save of the lines alone reads the lines it replaces with them, in
    // the same round trip where the engine allows.
    QStringList lecturas = std::exchange(c.trasLaCuenta, {});
    const QString lineasGuardadas = c.deLineas
        ? QStringLiteral("SELECT IdArticulo, Descripcion, Cantidad, Total FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND "
                         "IDCOMPROBANTE = ")
            + Lit(c.idPendiente) + QStringLiteral(" AND IdComplemento = 0")
        : QString();
    if (c.deLineas)
        lecturas << lineasGuardadas;
    // The room's row and the account's are locked by the reads that read
    // them, written by none (a row version and a page write fewer per save
    // and close), in one text: the room's, then the account's read, which
    // runs as a statement of its own once the room is its station's and so
    // sees an account another station created meanwhile.
    adodb::Recordset rs;
    if (!adodb::EjecutaYAnticipa(cn,
                                 QStringLiteral("SELECT IDESTADO FROM H_MA_HABITACIONES WITH (UPDLOCK)") + donde
                                     + QStringLiteral("\r\n")
                                     + CuentaGuardada::Consulta(db_, c.habitacion, c.reserva, true),
                                 &rs, lecturas)
             .ok()
        || cn.errors().Count() > 0)
        return falla();
    const CuentaGuardada ahora = CuentaGuardada::DeFila(c.habitacion, c.reserva, true, rs);
    if (c.deLineas) {
        c.lineasAntes.reset();
        adodb::Recordset lineas;
        if (lineas.Open(lineasGuardadas, &cn).ok() && cn.errors().Count() == 0) {
            QStringList antes;
            for (; !lineas.EOF(); lineas.MoveNext())
                antes << LineaParaElOperador(
                    FuncionesGenerales::ValorTexto(lineas.Value(0L)), FuncionesGenerales::ValorTexto(lineas.Value(1L)),
                    FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(lineas.Value(2L))),
                    FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(lineas.Value(3L))));
            c.lineasAntes = antes;
        } else {
            // Unknown: the save is told with every line it wrote.
            database::VerificaConexion(db_);
            cn.errors().Clear();
        }
    }
    QString cambio = ahora.Cambio(c.referencia, &db_);
    if (cambio.isEmpty() && ahora.Cerrada && !Cobrando && !ConvirtiendoCpte)
        cambio = QStringLiteral("La cuenta de la habitación ") + ModGlobal::NumeroHabitacion(db_, c.habitacion)
            + QStringLiteral(" ya se encuentra cerrada")
            + (ahora.TCG.isEmpty() ? QString()
                                   : QStringLiteral(" (comprobante ") + ahora.TCG + QLatin1Char(' ') + ahora.IdComprobanteG
                       + QLatin1Char(')'))
            + QLatin1Char('.');
    if (!cambio.isEmpty()) {
        ErrorGrabacion = true;
        CuentaDesactualizada = true;
        TrasDeshacer.push_back([cambio] {
            ui::MsgBox(cambio + QStringLiteral("\r\nNo se grabaron los cambios de esta terminal: la cuenta se vuelve a "
                                               "cargar."),
                       ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        });
        return false;
    }
    c.versionNueva = ahora.Version + 1;
    c.version = QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = ") + QString::number(c.versionNueva)
        + dondeCuenta;
    return true;
}

// ---------------------------------------------------------------------------
// Close and charge

bool GeneracionComprobante::Cierre(Corrida& c)
{
    if (!fases_->DestinoYNumeroFiscal(*this)) {
        ErrorGrabacion = true;
        return false;
    }
    if (DestinoFiscal) {
        mSucursal = QStringLiteral("%1").arg(Entero(mSucursal), 4, 10, QLatin1Char('0'));
    } else {
        // The voucher's number is taken last (TomaNumeros).
        if (mVentaCtaCte) {
            mSucursal = sucursalPropuesta_;
            mLetra = letraPropuesta_;
        }
        marcaNumero_ = NuevaMarca(0);
        mNumero = marcaNumero_;
    }
    difiriendo_ = true;
    c.tc = Cuenta.TipoComprobante.trimmed().toUpper();
    c.id = mSucursal + mNumero + mLetra;
    if (DestinoFiscal && !fases_->ComprobanteExistente(*this, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
    AgregaLineas(c.s, c.tc, c.id);
    if (!fases_->AgregaStock(*this, c.s, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    if (Cuenta.Campo(QStringLiteral("Observaciones")).trimmed().isEmpty())
        Cuenta.SetCampo(QStringLiteral("Observaciones"), QStringLiteral("."));
    if (!fases_->AgregaAsientoVentas(*this, c.s, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    Agrega(c.s, QStringLiteral("UPDATE H_MV_HABITACION SET TCG = ") + Lit(c.tc) + QStringLiteral(", IDCOMPROBANTEG = ")
                    + Lit(c.id) + QStringLiteral(" WHERE IDHABITACION=") + Lit(c.habitacion)
                    + QStringLiteral(" AND IDRESERVA = ") + c.reserva);
    return true;
}

// Every lot the close takes from is taken against what it holds now, inside
// the close's transaction (another account or station may have sold it
// since its lines were picked): a lot that holds less refuses the close,
// told once it has rolled back, and the line to pick again is noted.
// `devueltoLeido` false: what the batch gives back could not be read.
static bool LotesConStock(GeneracionComprobante& gen, stock::EscritorStock& escritor, bool devueltoLeido)
{
    QList<stock::LoteSinStock> faltan;
    QString aviso;
    switch (devueltoLeido ? escritor.TomaStockDeLotes(faltan) : stock::EscritorStock::StockDeLotes::Fallo) {
    case stock::EscritorStock::StockDeLotes::Alcanza:
        return true;
    case stock::EscritorStock::StockDeLotes::Fallo: {
        database::VerificaConexion(gen.db());
        adodb::Connection& cn = gen.db().gCnn;
        aviso = QStringLiteral("No se pudo leer el stock de los lotes: no se grabó nada.")
            + (cn.errors().Count() ? QStringLiteral("\r\n") + cn.errors().Item(0).Description : QString());
        cn.errors().Clear();
        break;
    }
    case stock::EscritorStock::StockDeLotes::Falta: {
        aviso = stock::EscritorStock::MensajeLotesSinStock(faltan, gen.LineasConDeposito);
        // The first line whose own picks fall short opens its lot window
        // again; a recipe's inputs take their lots by themselves.
        for (const stock::LoteSinStock& f : faltan)
            if (!f.Insumo && f.Fila > 0 && (gen.LineaLoteSinStock == 0 || f.Fila < gen.LineaLoteSinStock))
                gen.LineaLoteSinStock = f.Fila;
        // Lines without a deposit of their own take the inputs from the
        // account's: the account is offered the deposit that holds them.
        const QString deposito = gen.LineasConDeposito ? QString() : escritor.DepositoConInsumos(faltan);
        if (!deposito.isEmpty()) {
            gen.TrasDeshacer.push_back([&gen, aviso, deposito] {
                if (ui::MsgBox(aviso + QStringLiteral("\r\n¿Pasa la cuenta al depósito ") + deposito
                                   + QStringLiteral(", que tiene el stock de los insumos? Sus líneas toman entonces su "
                                                    "stock de ese depósito."),
                               ui::vbQuestion + ui::vbYesNo, QStringLiteral("Aviso al Operador"))
                    == ui::vbYes)
                    gen.DepositoConInsumos = deposito;
            });
            return false;
        }
        break;
    }
    }
    gen.TrasDeshacer.push_back([aviso] {
        ui::MsgBox(aviso, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    });
    return false;
}

bool FasesGeneracion::AgregaStock(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                                  const QString& Id)
{
    auto cfg = [&](const QString& clave) { return CfgLote(gen.db(), clave).trimmed(); };
    stock::ParametrosStock p;
    p.TC = TC;
    p.SucNroLetra = Id;
    p.Fecha = gen.Cuenta.Campo(QStringLiteral("FhOperativa"));
    p.IdDeposito = gen.Cuenta.Campo(QStringLiteral("iddeposito")).trimmed();
    if (p.IdDeposito.isEmpty())
        p.IdDeposito = cfg(QStringLiteral("DEPOSITODEFAULT"));
    p.IdMotivoStock = cfg(QStringLiteral("MOTIVOSTOCKDEFAULT"));
    p.Cuenta = gen.Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    // The grid is the room account's: its kitchen quantities are no stock flags.
    p.CuentaHabitacion = true;
    // Every line leaves stock in its article's base unit: a box of 12 moves
    // 12 of what the stock counts, as the line's row stores it.
    auto& lineas = gen.Cuenta.Lineas();
    for (int r = 1; r < lineas.Rows(); ++r)
        if (!lineas.TextMatrix(r, ColArt::Codigo).isEmpty())
            vouchers::PoneCantidadBase(lineas, r);
    QString sql;
    stock::EscritorStock escritor(gen.db());
    if (!escritor.ActualizaStock(lineas, p, sql))
        return false;
    // A voucher that replaces another in the same batch (a pro-forma's
    // conversion) takes its lots with what the other gives back.
    const auto [tcDevuelto, idDevuelto] = gen.Fases().StockDevuelto(gen);
    const bool devueltoLeido = tcDevuelto.isEmpty() || escritor.DevuelveComprobante(tcDevuelto, idDevuelto);
    if (!LotesConStock(gen, escritor, devueltoLeido))
        return false;
    GeneracionComprobante::Agrega(Sentencias, sql);
    return true;
}

bool GeneracionComprobante::Cobro(Corrida& c)
{
    // The voucher charged is the one this account's own room row names: a
    // window that charged another account before keeps nothing of it.
    if (c.referencia.Fallo)
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer la cuenta a cobrar: no se cobró."));
    Cuenta.mTCG = c.referencia.TCG;
    Cuenta.mIdComprobanteG = c.referencia.IdComprobanteG;
    if (!CobrableSinPendienteFiscal())
        return false;
    c.tc = codificaTC(Cuenta.mTCG);
    Cuenta.SetCampo(QStringLiteral("Observaciones"), QStringLiteral("Cob.") + Cuenta.mTCG + QLatin1Char(' ')
                                                          + Cuenta.mIdComprobanteG + QStringLiteral(" (") + c.id
                                                          + QLatin1Char(')'));
    // The receipt's number and its entry's are taken last (TomaNumeros).
    difiriendo_ = true;
    const bool ok = fases_->AgregaRecibo(*this, c.s, c.tc, c.id, c.reservados);
    Cuenta.SetCampo(QStringLiteral("Observaciones"), QString());
    if (!ok)
        ErrorGrabacion = true;
    return ok;
}

// A charge keeps the money figures of the voucher it charges, as that
// voucher was stored (and printed): the pending voucher it writes again
// carries them, whatever a new totalling of the account's lines gives. The
// charge's own figures (what is collected and how) stay as accepted. False
// (told) when the voucher could not be read.
bool GeneracionComprobante::ImportesDelCobrado(const Corrida& c)
{
    const QString tc = c.referencia.TCG.trimmed(), id = c.referencia.IdComprobanteG.trimmed();
    if (!Totales || c.referencia.Fallo || tc.isEmpty() || id.isEmpty())
        return true;  // nothing stored to keep, or a failed read Cobro tells
    // Only the money figures are read over the engine's: what the charge
    // collects stays as it was accepted.
    QString error;
    Importe sinIva;
    switch (LeeImportesGrabados(db_, tc, id, *Totales, &error, &sinIva)) {
    case LecturaImportes::Fallo:
        Rechazo(QStringLiteral("No se pudo leer el comprobante a cobrar: no se cobró.\r\n") + error,
                QStringLiteral("Aviso al operador"), ui::vbCritical);
        return false;
    case LecturaImportes::Leidos:
        sinIvaDelCobrado_ = sinIva;
        break;
    case LecturaImportes::NoEsta:
        break;
    }
    return true;
}

// A fiscal voucher the printer has not printed is not charged: once the
// charge is rolled back, the operator is told and the voucher is settled
// against the printer (printed now, or annulled and its account opened
// again).
bool GeneracionComprobante::CobrableSinPendienteFiscal()
{
    const QString tc = Cuenta.mTCG.trimmed(), id = Cuenta.mIdComprobanteG.trimmed();
    if (tc.isEmpty() || id.isEmpty())
        return true;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ") + QString::fromLatin1(kColumnaPendienteFiscal)
                     + QStringLiteral(" FROM V_MV_CPTE WHERE TC = ") + Lit(Clave(tc, 4))
                     + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(id) + QStringLiteral(" AND IDCOMPLEMENTO = 0"),
                 &db_.gCnn)
             .ok()) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer el comprobante a cobrar: no se cobró."));
    }
    if (rs.EOF() || FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toLongLong() == 0)
        return true;
    rs.Close();
    ErrorGrabacion = true;
    DB_Dll* db = &db_;
    TrasDeshacer.push_back([db, tc, id] {
        ui::MsgBox(QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id
                       + QStringLiteral(" se grabó pero el controlador fiscal no lo imprimió: no se cobró."),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        ResuelvePendientesFiscales(*db, tc, id);
    });
    return false;
}

// The check-out of the room's reservation: the reservation's row is locked
// first, so that the closes of its rooms check out one after another (the
// last one finishes the reservation), and the states it changes are read in
// the same text, to be put back by an annulment of the voucher. Then its
// line is finished and the room left "OPLI". False when it failed.
bool GeneracionComprobante::CheckOutDeLaReserva(Corrida& c)
{
    if (c.reserva == QLatin1String("0"))
        return true;
    adodb::Connection& cn = db_.gCnn;
    cn.errors().Clear();
    const std::optional<QString> finaliza = FinalizarReservaHabitacion(c.reserva, c.habitacion);
    if (!finaliza) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo finalizar la reserva"));
    }
    // The reservation is locked, the states the check-out changes are read
    // as they stand, and the check-out's statements run after them: one
    // message, all of it or none. The close goes on building its batch
    // while the server runs it; its answer is read before anything else
    // is sent (RecogeCheckOut).
    const QString hab = Lit(c.habitacion);
    adodb::EnviaSinEsperar(cn, QStringLiteral("SELECT ESTADO FROM H_RESERVAS WITH (UPDLOCK) WHERE IDRESERVA = ")
                                   + c.reserva
                                   + QStringLiteral("\r\nSELECT (SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = ")
                                   + hab + QStringLiteral("), (SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = ")
                                   + c.reserva
                                   + QStringLiteral("), (SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = ")
                                   + c.reserva + QStringLiteral(" AND IDHABITACION = ") + hab + QStringLiteral(")")
                                   + (finaliza->trimmed().isEmpty() ? QString() : QStringLiteral("\r\n") + *finaliza));
    c.checkOutEnviado = true;
    return true;
}

// The answer of the check-out sent by CheckOutDeLaReserva, if one is still
// to be read: the states it read, kept for an annulment. False when it
// failed.
bool GeneracionComprobante::RecogeCheckOut(Corrida& c)
{
    if (!std::exchange(c.checkOutEnviado, false))
        return true;
    adodb::Connection& cn = db_.gCnn;
    adodb::Recordset rs;
    if (!adodb::RecogeEnviado(cn, &rs).ok() || cn.errors().Count() > 0 || rs.State() != adodb::adStateOpen
        || rs.EOF()) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo finalizar la reserva"));
    }
    CheckOut.Hecho = true;
    CheckOut.Habitacion = c.habitacion;
    CheckOut.Reserva = c.reserva;
    CheckOut.EstadoHabitacion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    CheckOut.EstadoReserva = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    CheckOut.Finalizada = rs.Value(2L);
    return true;
}

}  // namespace generation
