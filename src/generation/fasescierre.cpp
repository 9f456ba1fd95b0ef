// The close's fiscal destination and number, a voucher already stored under
// the same key, and the sales accounting entry.
#include <cstdio>
#undef EOF
#include "generation/fasescierre.h"

#include "generation/claves.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "fiscal/clientefiscal.h"
#include "fiscal/prnfiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/ajusteasiento.h"
#include "generation/anulacion.h"
#include "generation/numerofiscal.h"
#include "generation/pendientefiscal.h"
#include "generation/servicioscierre.h"
#include "numbering/asientos.h"
#include "numbering/numeracion.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "printing/impresoracomprobante.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "stock/cmnstock.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <cmath>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

const QString kTituloRechazo = QStringLiteral("Atención!!!");

}  // namespace

// ---------------------------------------------------------------------------
// Services and payment rows

Servicios& ServiciosCierre()
{
    static Servicios s = [] {
        Servicios d;
        d.EstacionConFiscal = [] {
            bool hallada = false;
            ModGlobal::LeeImpresoraFiscal(hallada);
            return hallada;
        };
        d.ObtenerNumeroFiscal = [](const QString& tc, QString& letra, QString& suc, QString& num) {
            Rt_PrnFiscalH::ObtenerNumeroFiscal(tc, letra, suc, num);
            return fiscal::gFiscalConectado == 0;
        };
        d.RegistroImpresoraFiscal = [] { return Rt_PrnFiscalH::RegistroFiscal(); };
        d.LetraDelControlador = [](const QString& tc, const QString& letra) {
            return Rt_PrnFiscalH::LetraQueEmite(tc, letra);
        };
        d.ImporteMaximoTicket = [](const QString& tc) { return Rt_PrnFiscalH::ImporteMaximoTicket(tc); };
        // The station's printer settings, as every print of the station reads them.
        d.DestinoDefault = [](const QString& tc, const QString& letra) {
            printing::AjustesImpresion ajustes;
            QString estacion;
            printing::ObtieneImpresoraComprobante(tc, letra, ajustes, estacion);
            return ajustes.DestinoDefault;
        };
        return d;
    }();
    return s;
}

std::function<std::vector<FilaPago>(vouchers::clsTotales&)>& PagosDe()
{
    static std::function<std::vector<FilaPago>(vouchers::clsTotales&)> f;
    return f;
}

std::vector<FilaPago> FilasDeGrillaPagos(const platform::ui::Grilla& g)
{
    std::vector<FilaPago> filas;
    for (int r = 1; r < g.Rows(); ++r) {
        const auto c = [&](int col) { return col < g.Cols() ? g.TextMatrix(r, col) : QString(); };
        FilaPago f;
        f.Codigo = c(0);
        f.Descripcion = c(1);
        f.Banco = c(2);
        f.Serie = c(4);
        f.Cheque = c(5);
        f.Vencimiento = c(6);
        f.Importe = c(7);
        f.Clearing = c(8);
        f.Socio = c(9);
        f.Cupon = c(10);
        f.Cuotas = c(11);
        f.Autorizacion = c(12);
        f.Observaciones = c(13);
        f.Moneda = c(16);
        f.Cotizacion = c(17);
        filas.push_back(f);
    }
    return filas;
}

void InstalaFasesCierre(GeneracionComprobante& gen)
{
    gen.EstableceFases(std::make_shared<FasesCierre>());
}

// ---------------------------------------------------------------------------
// Small helpers

QString FasesCierre::Cfg(GeneracionComprobante& gen, const QString& clave)
{
    return CfgLote(gen.db(), clave);
}

QString FasesCierre::CuentasIvaNoLeidas()
{
    return QStringLiteral("No se pudieron leer las cuentas de IVA y retenciones en la base de datos: no se grabó nada.");
}

bool FasesCierre::Rechaza(GeneracionComprobante& gen, const QString& mensaje)
{
    // A refusal that a lost connection caused says so, once.
    database::VerificaConexion(gen.db());
    ui::MsgBox(mensaje, ui::vbCritical + ui::vbOKOnly, kTituloRechazo);
    return false;
}

// ---------------------------------------------------------------------------
// Fiscal destination and number

// The printer is asked before the close's transaction begins: its number,
// the operator's answer when it does not respond, and a voucher already
// stored under the key it gives. The close's own step then takes what was
// settled here.
bool FasesCierre::AntesDeLaTransaccion(GeneracionComprobante& gen)
{
    destinoPreparado_ = false;
    if (!DestinoYNumeroFiscal(gen))
        return false;
    if (gen.DestinoFiscal) {
        const QString tc = gen.Cuenta.TipoComprobante.trimmed().toUpper();
        const QString suc = QStringLiteral("%1").arg(gen.mSucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0'));
        if (!ComprobanteExistente(gen, tc, suc + gen.mNumero + gen.mLetra))
            return false;
    }
    destinoPreparado_ = true;
    return true;
}

// Whether the account's voucher goes to this station's fiscal printer: the
// station has one, the voucher is no pro-forma, and the station's print
// settings send its type and letter to it. `letra` takes the letter the
// printer numbers it with.
bool FasesCierre::DestinoFiscalDe(const GeneracionComprobante& gen, QString* letra)
{
    auto& s = ServiciosCierre();
    const QString tc = gen.Cuenta.TipoComprobante.trimmed().toUpper();
    if (tc == QLatin1String("FP") || !(s.EstacionConFiscal && s.EstacionConFiscal()))
        return false;
    const qint64 cond = static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.CondicionIvaCliente()).ADouble());
    if ((cond == 3 || cond == 4 || cond == 5) && tc != QLatin1String("TK"))
        *letra = QStringLiteral("B");
    else if (tc == QLatin1String("TKFC") || tc == QLatin1String("NC"))
        *letra = QStringLiteral("A");
    if (tc == QLatin1String("TK"))
        *letra = QStringLiteral("X");
    const QString rotulo = QStringLiteral("Destino: ") + (s.DestinoDefault ? s.DestinoDefault(tc, *letra) : QString());
    return rotulo.left(28).compare(QLatin1String("Destino: Controlador Fiscal:"), Qt::CaseInsensitive) == 0;
}

bool FasesCierre::ImprimeEnFiscal(const GeneracionComprobante& gen)
{
    QString letra = gen.mLetra;
    return DestinoFiscalDe(gen, &letra);
}

QString FasesCierre::LetraDeLaImpresora(const QString& letra)
{
    return startup::VentasSinIva() && (letra == QLatin1String("A") || letra == QLatin1String("B")) ? QStringLiteral("C")
                                                                                                    : letra;
}

bool FasesCierre::LetraFiscal(const GeneracionComprobante& gen, QString& letra)
{
    QString fiscal = letra;
    if (!DestinoFiscalDe(gen, &fiscal))
        return false;
    letra = LetraDeLaImpresora(fiscal);
    return true;
}

QString FasesCierre::RechazoDeLetra(const QString& esperada, const QString& emitida)
{
    const auto conPrecios = [](const QString& l) {
        return l == QLatin1String("A") || l == QLatin1String("B") || l == QLatin1String("C");
    };
    if (!conPrecios(esperada) || !conPrecios(emitida) || emitida == esperada)
        return {};
    const QString puerto = fiscal::gImpresoraFiscal().Puerto.trimmed().toUpper();
    return QStringLiteral("El controlador fiscal emite este comprobante con la letra ") + emitida
        + QStringLiteral(", y la condición de IVA del hotel le da la letra ") + esperada
        + QStringLiteral(": no se grabó nada.\r\nEl controlador fiscal de ") + puerto
        + QStringLiteral(" está habilitado para otra responsabilidad de IVA que la del hotel: cambie su clave ")
        + platform::fiscal::ClaveResponsabilidad(puerto) + QStringLiteral(" (sección ")
        + platform::fiscal::SeccionPuertos() + QStringLiteral(" de ") + platform::lib::ArchivoIni::ArchivoEstacion()
        + QStringLiteral(") a ")
        + QString(platform::fiscal::ResponsabilidadDeCondicion(startup::ctx().gCondIvaEmpresa))
        + QStringLiteral(", o la condición de IVA del hotel, y vuelva a intentarlo.");
}

QString FasesCierre::RechazoDeLaImpresora(const GeneracionComprobante& gen, const QString& letra)
{
    QString fiscal = letra;
    if (!DestinoFiscalDe(gen, &fiscal))
        return {};
    const auto& s = ServiciosCierre();
    const QString tc = gen.Cuenta.TipoComprobante.trimmed().toUpper();
    return RechazoDeLetra(LetraDeLaImpresora(fiscal), s.LetraDelControlador ? s.LetraDelControlador(tc, fiscal) : QString());
}

bool FasesCierre::DestinoYNumeroFiscal(GeneracionComprobante& gen)
{
    if (destinoPreparado_) {
        destinoPreparado_ = false;
        return true;
    }
    auto& s = ServiciosCierre();
    const QString tc = gen.Cuenta.TipoComprobante.trimmed().toUpper();
    libroIva_ = EsTipo(tc, {"FC", "TK", "TKFC", "NC"});
    if (!DestinoFiscalDe(gen, &gen.mLetra)) {
        gen.DestinoFiscal = false;
        return true;
    }
    // A customer the printer cannot issue this voucher to is refused
    // before the printer is asked or anything is stored.
    if (const QString rechazo = fiscal::RechazoDelCliente(tc, gen.CondicionIvaCliente()); !rechazo.isEmpty())
        return Rechaza(gen, rechazo);
    // The close stores its voucher as this station's to print: a station
    // that lost the lock its claims are judged by (and could not take it
    // again) stores nothing.
    if (QString sinBloqueo; !RetieneEstacionFiscal(gen.db(), &sinBloqueo))
        return Rechaza(gen, sinBloqueo);
    // A voucher a stop of this station left stored and not printed is
    // settled first: printed now it takes the number it was stored with.
    // A printer whose counter went back was told of there: the close stops
    // without telling it again.
    if (gen.db().gCnn.TransactionLevel() == 0) {
        bool detenida = false;
        ResuelvePendientesFiscales(gen.db(), {}, {}, &detenida);
        if (detenida)
            return false;
    }
    // The letter the voucher's totals were worked out for: a printer that
    // issues another of the letters A, B and C (one set up for another VAT
    // condition than the hotel's) would print other prices and VAT.
    const QString esperada = LetraDeLaImpresora(gen.mLetra);
    for (;;) {
        QString letra = gen.mLetra, suc, num;
        const NumeroFiscal leido = SiguienteNumeroFiscal(gen.db(), tc, letra, suc, num);
        if (leido == NumeroFiscal::Detenido)
            return false;
        if (leido == NumeroFiscal::Leido && !num.trimmed().isEmpty()) {
            if (const QString rechazo = RechazoDeLetra(esperada, letra.trimmed()); !rechazo.isEmpty())
                return Rechaza(gen, rechazo);
        }
        if (leido == NumeroFiscal::Leido) {
            gen.mLetra = letra;
            gen.mSucursal = suc;
            gen.mNumero = num;
            break;
        }
        if (ui::MsgBox(QStringLiteral("Se detecto un error en la impresora fiscal\r\n-Desea reintentar conectarse?"),
                       ui::vbYesNo, QStringLiteral("Aviso al operador!"))
            != ui::vbYes)
            return false;
    }
    if (gen.mNumero.trimmed().isEmpty())
        return Rechaza(gen, QStringLiteral("No se puede conectar al controlador Fiscal"));
    if (tc == QLatin1String("TK") && gen.mLetra != QLatin1String("X") && gen.mLetra != QLatin1String("C")) {
        ui::MsgBox(QStringLiteral("No puede emitirse un TK con Letra: ") + gen.mLetra
                       + QStringLiteral("\r\n\r\nVerifique la configuración del Controlador Fiscal y vuelva a intentarlo"),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("ATENCIÓN"));
        return false;
    }
    gen.DestinoFiscal = true;
    if (EsTipo(tc, {"TK", "TKFC", "NC"}) && s.ImporteMaximoTicket && gen.Totales) {
        const Importe limite = s.ImporteMaximoTicket(tc);
        const Importe total = gen.Totales->mTotal;
        if (limite > Importe() && total > limite) {
            ui::MsgBox(QStringLiteral("El total del comprobante supera el maximo permitido\r\nTotal = ")
                           + total.TextoPlano() + QStringLiteral(" Maximo permitido ") + limite.TextoPlano(),
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Atencion"));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// A voucher already stored under the key

// Before the close's transaction a voucher found under the printer's key is
// either one the printer never completed (marked, not charged), which the
// operator may have annulled automatically, or one the close must not
// touch: it is refused, named, with the printer's point of sale to be
// checked. The question is asked once the close has ended; a voucher
// annulled then clears the key (true) and the close is made again. Inside
// the transaction no question is asked: an annulled voucher gives way to
// the new one, and any other (stored meanwhile by another station) refuses
// the close once it is rolled back.
bool FasesCierre::ComprobanteExistente(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    DB_Dll& db = gen.db();
    const bool enTransaccion = db.gCnn.TransactionLevel() > 0;
    const QString suc = Id.left(4), num = Id.mid(4, 8), letra = Id.mid(12, 1);
    const QString tipo = Clave(TC, 4);
    const QString comprobante = TC.trimmed() + QLatin1Char(' ') + suc + QLatin1Char('-') + num + QLatin1Char(' ') + letra;
    const auto avisa = [&](const QString& mensaje, int icono) {
        if (enTransaccion)
            gen.TrasDeshacer.push_back([mensaje, icono] {
                ui::MsgBox(mensaje, icono + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            });
        else
            ui::MsgBox(mensaje, icono + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return false;
    };
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ANULADA, ") + QString::fromLatin1(kColumnaPendienteFiscal)
                     + QStringLiteral(", FECHA, ") + QString::fromLatin1(kColumnaImpresoraFiscal)
                     + QStringLiteral(", (SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = ")
                     + db.SQLValue(tipo, QStringLiteral("'")) + QStringLiteral(" AND SUCURSAL_ORIGEN = ")
                     + db.SQLValue(suc, QStringLiteral("'")) + QStringLiteral(" AND NUMERO_ORIGEN = ")
                     + db.SQLValue(num, QStringLiteral("'")) + QStringLiteral(" AND LETRA_ORIGEN = ")
                     + db.SQLValue(letra, QStringLiteral("'"))
                     + QStringLiteral(") FROM V_MV_CPTE WHERE IDCOMPROBANTE = ") + db.SQLValue(Id.trimmed(), QStringLiteral("'"))
                     + QStringLiteral(" AND IDCOMPLEMENTO = 0 AND TC = ") + db.SQLValue(tipo, QStringLiteral("'")),
                 &db.gCnn)
             .ok()) {
        database::VerificaConexion(db);
        return avisa(QStringLiteral("No se pudo verificar si el comprobante ") + comprobante
                         + QStringLiteral(" ya esta registrado: no se grabó nada."),
                     ui::vbCritical);
    }
    if (rs.EOF())
        return true;
    const auto si = [](const QVariant& v) {
        const QString t = FuncionesGenerales::ValorTexto(v).trimmed().toUpper();
        return !v.isNull() && !(t.isEmpty() || t == QLatin1String("FALSE") || t == QLatin1String("FALSO")
                                || t == QLatin1String("0") || t == QLatin1String("NO") || t == QLatin1String("N")
                                || v == QVariant(false));
    };
    const bool esAnulada = si(rs.Value(0L));
    const bool pendiente = si(rs.Value(1L));
    const QDate fecha = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(2L))).date();
    const QString impresora = FuncionesGenerales::ValorTexto(rs.Value(3L)).trimmed();
    const bool cobrado = FuncionesGenerales::ValorTexto(rs.Value(4L)).trimmed().toLongLong() != 0;
    rs.Close();
    if (esAnulada) {
        if (!enTransaccion)
            return true;
        if (gen.DestinoFiscal && EsTipo(TC, {"FC", "TK", "TKFC", "NC"})) {
            // The annulled voucher gives way to this one, in this transaction.
            QString error;
            if (EjecutaAnulacionCompleta(db, TC, suc, num, letra, &error))
                return true;
            return avisa(error, ui::vbCritical);
        }
        // Writing over an annulled voucher would fail on its key: stop here.
        return avisa(QStringLiteral("El Comprobante Fue Anulado Previamente "), ui::vbCritical);
    }
    if (!gen.DestinoFiscal)
        return true;
    const QString puntoDeVenta = QStringLiteral("\r\nVerifique el punto de venta configurado en el controlador fiscal de "
                                                "esta estacion: no se grabó nada.");
    const QString proceso0 = ModGlobal::NombrePrograma();
    const auto rechaza = [&](const QString& motivo, bool verificaPuntoDeVenta = true) {
        const QString mensaje = QStringLiteral("El comprobante ") + comprobante
            + QStringLiteral(" ya se encuentra registrado y no puede anularse automaticamente: ") + motivo
            + (verificaPuntoDeVenta ? puntoDeVenta : QStringLiteral("\r\nNo se grabó nada."));
        // The error table records it (after the rollback, inside a close).
        if (&db == &gDB()) {
            auto registra = [proceso = proceso0, mensaje, comprobante]() mutable {
                ModGlobal::GrabaErrorAuxiliar(comprobante, proceso, 0, mensaje);
            };
            if (enTransaccion)
                gen.TrasDeshacer.push_back(registra);
            else
                registra();
        }
        return avisa(mensaje, ui::vbCritical);
    };
    if (enTransaccion)
        return rechaza(QStringLiteral("otra estacion lo grabo mientras se cerraba esta cuenta."));
    if (!EsTipo(TC, {"FC", "TK", "TKFC"}))
        return rechaza(QStringLiteral("su tipo no se anula automaticamente."));
    if (!pendiente)
        return rechaza(QStringLiteral("el controlador fiscal ya lo imprimio."));
    if (cobrado)
        return rechaza(QStringLiteral("ya fue cobrado."));
    // A voucher another station that still runs holds is that station's to
    // settle: it is not offered.
    bool ilegible = false;
    const Tenencia retiene = QuienLoRetiene(db, TC, Id, &ilegible);
    if (ilegible)
        return avisa(QStringLiteral("No se pudo saber si otra estacion tiene a cargo el comprobante ") + comprobante
                         + QStringLiteral(": no se grabó nada."),
                     ui::vbCritical);
    // Another station's voucher under this printer's number tells of a
    // point of sale two stations share; this station's own, taken before its
    // program stopped, tells nothing of it.
    if (retiene.Activa)
        return rechaza(MotivoNoAnulado(db, TC, Id), !retiene.Anterior);
    // The question waits for the operator where the station keeps its
    // session and claim: once the close has ended. Asked there, on what the
    // database holds then, a voucher annulled clears the way and the close
    // is made again.
    if (database::EnLoteProtegido(db)) {
        gen.FueraDeLaCorrida = [this, &gen, TC, Id] { return ComprobanteExistente(gen, TC, Id); };
        return false;
    }
    // Numbered by another device of the same point of sale, which may have
    // printed it: this printer's number tells nothing of it. Only the
    // operator, from that device's journal or daily report, can tell that it
    // was not printed.
    if (NumeradoPorOtraImpresora(impresora)) {
        QString mensaje;
        switch (OfreceAnularNoImpreso(db, TC, Id, mensaje)) {
        case Ofrecimiento::Anulado:
            return true;
        case Ofrecimiento::Declinado:
            return false;
        case Ofrecimiento::Impreso:
            return rechaza(QStringLiteral("el operador confirmo que el controlador fiscal que lo numero lo imprimio, y "
                                          "queda vigente como impreso."));
        case Ofrecimiento::Retenido:
        case Ofrecimiento::NoCorresponde:
            return rechaza(mensaje);
        case Ofrecimiento::FechaCerrada:
            return rechaza(QStringLiteral("su fecha esta cerrada.\r\n") + mensaje);
        case Ofrecimiento::Fallo:
            break;
        }
        database::VerificaConexion(db);
        return avisa(mensaje, ui::vbCritical);
    }
    const int r = ui::MsgBox(QStringLiteral("Atención, el comprobante ") + TC + QLatin1Char(' ') + suc + QLatin1Char(' ')
                                 + num + letra
                                 + QStringLiteral(" ya se encuentra registrado,-Desea que el Sistema anule "
                                                  "automaticamente el comprobante registradopara volver a cargarlo...?"),
                             ui::vbYesNo + ui::vbQuestion, QStringLiteral("AVISO AL OPERADOR!"));
    if (r != ui::vbYes)
        return false;
    // A server restarted while the box was open: the session is opened
    // again (and the station's lock taken) as the heartbeat would.
    adodb::MantieneSesion(db.gCnn);
    QString error;
    switch (AnulacionAutomaticaFiscal(db, TC, suc, num, letra, fecha, error)) {
    case Automatica::Anulada:
        return true;
    case Automatica::FechaCerrada:
        return rechaza(QStringLiteral("su fecha esta cerrada.\r\n") + error);
    case Automatica::NoCorresponde:
        return rechaza(MotivoTrasPerder(db, TC, Id));
    case Automatica::Fallo:
        break;
    }
    database::VerificaConexion(db);
    return avisa(QStringLiteral("No se pudo anular el comprobante ") + comprobante + QStringLiteral(":\r\n") + error,
                 ui::vbCritical);
}

// ---------------------------------------------------------------------------
// Sales accounting entry

QString FasesCierre::FilaAjusteFiscal(GeneracionComprobante& gen, Importe importe)
{
    DB_Dll& db = gen.db();
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString comanda = QStringLiteral("%1").arg(
        static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("comanda"))).ADouble()), 8,
        10, QLatin1Char('0'));
    const QString monto = importe.TextoPlano();
    return QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, "
                          "IdUnidad, Cantidad, Costo, Importe, Importe_S_IVA, Impuestos, Total, Exento, IdLista, "
                          "PorcDto, ControladoPor, ImporteDto, PrecioOld) VALUES (")
        + lit(Clave(QStringLiteral("PE"), 4)) + QLatin1Char(',') + lit(QStringLiteral("9999") + comanda + QLatin1Char('X'))
        + QStringLiteral(",0,") + lit(Clave(QStringLiteral("*"), 25))
        + QStringLiteral(",'Ajuste por diferencia Fiscal',NULL,1,0,") + monto + QLatin1Char(',') + monto
        + QStringLiteral(",0,") + monto + QStringLiteral(",1,NULL,0,NULL,0,0)");
}

bool FasesCierre::AgregaAsientoVentas(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                                      const QString&)
{
    return AsientoVentas(gen, Sentencias, TC, false);
}

bool FasesCierre::CuentasVentas(GeneracionComprobante& gen, const QString& motivo, bool anticipo,
                                std::vector<std::pair<QString, Importe>>& lista)
{
    DB_Dll& db = gen.db();
    const vouchers::clsTotales& t = *gen.Totales;
    lista.clear();
    Importe totalArticulos;
    if (!anticipo) {
        const auto& g = gen.Cuenta.Lineas();
        for (int r = 1; r < g.Rows(); ++r) {
            namespace Col = vouchers::ColArt;
            const QString cuenta =
                g.Cols() > Col::CuentaContable ? g.TextMatrix(r, Col::CuentaContable).trimmed() : QString();
            if (g.TextMatrix(r, Col::Codigo).isEmpty() || cuenta.isEmpty())
                continue;
            const Importe linea =
                Importe::DeDouble(FuncionesGenerales::TextoADoble(g.TextMatrix(r, Col::Cantidad))
                                  * FuncionesGenerales::TextoADoble(g.TextMatrix(r, Col::AuxPrecioSinIVA)));
            auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& e) {
                return e.first.compare(cuenta, Qt::CaseInsensitive) == 0;
            });
            if (it != lista.end())
                it->second += linea;
            else
                lista.emplace_back(cuenta, linea);
            totalArticulos += linea;
        }
    }
    const Importe suma = t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA;
    // The accounts of the sale reason and the customer's VAT condition.
    QString servicios, repuestos, otros;
    bool hayFila = false;
    {
        adodb::Recordset rs;
        if (rs.Open(QStringLiteral("SELECT SERVICIOS, REPUESTOS, OTROS FROM V_TA_INPUT_VENTAS WHERE IdMotivoVta = ")
                        + db.SQLValue(Clave(motivo, 4), QStringLiteral("'")) + QStringLiteral(" and CondIva = ")
                        + db.SQLValue(Clave(gen.CondicionIvaCliente(), 4), QStringLiteral("'")),
                    &db.gCnn)
                .ok()
            && !rs.EOF()) {
            hayFila = true;
            servicios = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
            repuestos = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
            otros = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
        }
    }
    // The customer's own sales account, when its record names one.
    QString imputacion;
    {
        adodb::Recordset rs;
        if (rs.Open(QStringLiteral("SELECT CODIGOIMPUTACION FROM MA_CUENTASADIC WHERE CODIGO = ")
                        + db.SQLValue(gen.Cuenta.Campo(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("'")),
                    &db.gCnn)
                .ok()
            && !rs.EOF())
            imputacion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    }
    const auto sinCuentas = [] {
        ui::MsgBox(QStringLiteral("No se han informado cuentas para este Motivo de Venta y/o la condicion de IVA del "
                                  "Cliente"),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador!!!"));
        return false;
    };
    if (anticipo) {
        // The advance is posted once, on the account of the advance reason.
        if (!hayFila)
            return sinCuentas();
        lista.emplace_back(otros, t.mImporteFCAnticipo);
        return true;
    }
    if (totalArticulos > Importe()) {
        if (totalArticulos < suma && (!imputacion.isEmpty() || hayFila))
            lista.emplace_back(imputacion.isEmpty() ? repuestos : imputacion, suma - totalArticulos);
        return true;
    }
    if (!imputacion.isEmpty()) {
        servicios = repuestos = otros = imputacion;
    } else if (!hayFila) {
        return sinCuentas();
    }
    lista.clear();
    lista.emplace_back(servicios, t.mServiciosSinIVA);
    lista.emplace_back(repuestos, t.mRepuestosSinIVA);
    // Other concepts reach the entry on their own account.
    lista.emplace_back(otros, t.mOtrosSinIVA);
    return true;
}

bool FasesCierre::NumeroDeAsiento(GeneracionComprobante& gen, const QDate& fecha, std::function<bool()> antes,
                                  const QString& columnaAntes, std::function<bool(const QVariant&)> antesLeido,
                                  bool comprueba)
{
    auto toma = [this, &gen, antes = std::move(antes), mes = QString::number(fecha.month()),
                 periodo = asiento_.PeriodoContable, tipo = asiento_.TipoRegistro](QString& numero) {
        if (antes && !antes())
            return false;
        const auto n = ast::Asientos(gen.db()).ObtieneProximoNroAsiento(mes, periodo, tipo);
        if (!n)
            return Rechaza(gen, QStringLiteral("No se pudo obtener el número del asiento, intentelo nuevamente..."));
        asiento_.NumeroDeAsiento = *n;
        asiento_.MarcaNumeroAsiento.clear();
        numero = QString::number(*n);
        return true;
    };
    if (gen.DifiereNumeros()) {
        // The entry series' lock and reads go with the voucher's, where the
        // voucher's number is taken in one message.
        const auto lectura = ast::Asientos(gen.db()).LecturaProximoNroAsiento(
            QString::number(fecha.month()), asiento_.PeriodoContable, asiento_.TipoRegistro);
        if (!lectura || (antes && !antesLeido)) {
            asiento_.MarcaNumeroAsiento = gen.NumeroAlFinal(std::move(toma));
            return true;
        }
        GeneracionComprobante::LecturaConElNumero conElNumero;
        conElNumero.sentencias = lectura->bloqueo;
        conElNumero.columnas = lectura->columnas;
        if (antesLeido)
            conElNumero.columnas << columnaAntes;
        conElNumero.tomaLeida = [this, antesLeido = std::move(antesLeido)](const QVariantList& valores, QString& numero,
                                                                         bool& tomado) {
            // Values that do not settle the check or the number leave both
            // to the full way.
            tomado = false;
            const auto n = ast::Asientos::ProximoNroAsientoDe(valores.mid(0, 3));
            if (!n || (antesLeido && !antesLeido(valores.value(3))))
                return true;
            asiento_.NumeroDeAsiento = *n;
            asiento_.MarcaNumeroAsiento.clear();
            numero = QString::number(*n);
            tomado = true;
            return true;
        };
        // The same, taken by the server: the entry's number, and the check
        // of the voucher's number against the highest entry number of its
        // branch and letter.
        conElNumero.enServidor = [comprueba, conAntes = static_cast<bool>(antesLeido)](const QStringList& columnas,
                                                                                    const QString& numeroCpte) {
            const QString numero = ast::Asientos::ProximoNroAsientoEnServidor(columnas.mid(0, 3));
            if (!conAntes || !comprueba || columnas.size() < 4)
                return numero;
            return QStringLiteral("CASE WHEN ") + columnas[3] + QStringLiteral(" IS NULL OR tsql_entero(")
                + columnas[3] + QStringLiteral(") < ") + numeroCpte + QStringLiteral(" THEN ") + numero
                + QStringLiteral(" END");
        };
        conElNumero.tomadoEnServidor = [this, &gen](const QString& numero) {
            asiento_.NumeroDeAsiento = numero.toLong();
            asiento_.MarcaNumeroAsiento.clear();
            asiento_.NumeroCpte = gen.mNumero;
        };
        asiento_.MarcaNumeroAsiento = gen.NumeroAlFinal(std::move(toma), std::move(conElNumero));
        return true;
    }
    QString numero;
    return toma(numero);
}

bool FasesCierre::AsientoVentas(GeneracionComprobante& gen, QStringList& s, const QString& TC, bool reconstruye)
{
    if (!gen.Totales)
        return true;
    DB_Dll& db = gen.db();
    const vouchers::clsTotales& t = *gen.Totales;
    const QString tc = TC.trimmed().toUpper();
    EstadoAsiento& a = asiento_;
    const long numeroPrevio = a.NumeroDeAsiento;
    a = EstadoAsiento{};
    libroIva_ = EsTipo(tc, {"FC", "TK", "TKFC", "NC"});

    // Accounts that must be configured when their amount is not zero.
    const QString ctaImpInt = Cfg(gen, QStringLiteral("CuentaImpuestoInterno"));
    const QString ctaDto = Cfg(gen, QStringLiteral("CuentaDesCuentosOtorgados")).trimmed();
    const QString ctaDtoServ = Cfg(gen, QStringLiteral("CuentaDesCuentosOtorgados-servicios")).trimmed();
    const QString ctaDtoIns = Cfg(gen, QStringLiteral("CuentaDesCuentosOtorgados-insumos")).trimmed();
    const QString ctaDtoOtr = Cfg(gen, QStringLiteral("CuentaDesCuentosOtorgados-otrosc")).trimmed();
    const QString falta = QStringLiteral("No se ha informado la cuenta para imputar ");
    const QString corrija = QStringLiteral(", corrija esto desde configuración y vuelva a intentarlo");
    if (ctaImpInt.isEmpty() && !t.mImpuestoInterno.EsCero())
        return Rechaza(gen, falta + QStringLiteral("los impuestos internos") + corrija);
    if (ctaDto.isEmpty() && !t.mImporteDescuento.EsCero())
        return Rechaza(gen, falta + QStringLiteral("los Descuentos") + corrija);
    if (ctaDtoServ.isEmpty() && !t.mImporteDescuento1.EsCero())
        return Rechaza(gen, falta + QStringLiteral("los Descuentos a los Servicios") + corrija);
    if (ctaDtoIns.isEmpty() && !t.mImporteDescuento2.EsCero())
        return Rechaza(gen, falta + QStringLiteral("los Descuentos a los Insumos") + corrija);
    if (ctaDtoOtr.isEmpty() && !t.mImporteDescuento3.EsCero())
        return Rechaza(gen, falta + QStringLiteral("los Descuentos a Otros Conceptos") + corrija);

    const bool normal = EsTipo(tc, {"FC", "ND", "FP", "TK", "TKFC"});
    const QString ladoCliente = normal ? QStringLiteral("D") : QStringLiteral("H");
    const QString ladoVentas = normal ? QStringLiteral("H") : QStringLiteral("D");
    const int condIva =
        static_cast<int>(std::lround(FuncionesGenerales::TextoADoble(gen.CondicionIvaCliente())));
    ast::Asientos asientos(db);
    const ast::CuentasVentas cuentas = asientos.CuentaIVADF(condIva, QString());
    if (!cuentas.Leidas)
        return Rechaza(gen, CuentasIvaNoLeidas());
    for (const QString& cuenta : {cuentas.Iva, cuentas.IvaRecargo}) {
        if (!cuenta.trimmed().isEmpty()
            && !db.ExisteEnTablaST(QStringLiteral("ma_cuentas"), cuenta.trimmed(), QStringLiteral("Codigo"), nullptr, 8))
            return Rechaza(gen, QStringLiteral("No existe la cuenta ") + cuenta + QStringLiteral(" Informada en la Configuracion de IVA"));
    }
    a.TCContable = asientos.ObtieneTCEquivalente(tc).trimmed();
    if (a.TCContable.isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado la equivalencia del Tipo de comprobante al sistema contable"));
    a.FechaContable = gen.Cuenta.Campo(QStringLiteral("FhOperativa")).trimmed();
    const QDate fecha = FuncionesGenerales::LeeFecha(a.FechaContable).date();
    a.PeriodoContable = QString::number(ModGlobal::ObtienePeriodoEjercicio(db, fecha));
    a.SucursalCpte = gen.mSucursal.trimmed().isEmpty()
        ? QString()
        : QStringLiteral("%1").arg(gen.mSucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0'));
    a.NumeroCpte = gen.mNumero;
    a.LetraCpte = gen.mLetra;
    if (a.SucursalCpte.isEmpty())
        return Rechaza(gen, QStringLiteral(" No se pudo obtener el campo sucursal (punto de venta), intentelo nuevamente..."));
    QString referencia;
    // A voucher number still to be taken is checked once it is (below).
    if (!reconstruye && !gen.NumeroPendiente()
        && asientos.ExisteAsiento(a.TCContable, a.SucursalCpte, a.NumeroCpte, a.LetraCpte, &referencia)) {
        const QString mensaje = QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + referencia;
        // Nothing is said or asked while the close's transaction is open.
        // Once it is rolled back, a fiscal voucher stored under the key is
        // looked at as before a close: offered for the automatic annulment
        // only when the printer never completed it, it is not charged and
        // its date is open; refused and named otherwise.
        gen.TrasDeshacer.push_back([this, &gen, mensaje] { Rechaza(gen, mensaje); });
        if (gen.DestinoFiscal && EsTipo(tc, {"FC", "TK", "TKFC", "RM", "NC"})) {
            const QString id = a.SucursalCpte + a.NumeroCpte + a.LetraCpte;
            gen.TrasDeshacer.push_back([this, &gen, tc, id] { ComprobanteExistente(gen, tc, id); });
        }
        return false;
    }
    a.TipoRegistro = asientos.ObtieneTipoRegCont(a.TCContable);
    if (a.TipoRegistro.isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto "
                                           "desde configuración y vuelva a intentarlo"));
    if (reconstruye && numeroPrevio > 0) {
        // The rebuilt entry keeps its number.
        a.NumeroDeAsiento = numeroPrevio;
    } else {
        // A voucher number taken in the same last step is checked there,
        // before the entry's own.
        const bool comprueba = !reconstruye && gen.NumeroPendiente();
        auto antes = [this, &gen, comprueba, tcContable = a.TCContable, sucursal = a.SucursalCpte,
                      letra = a.LetraCpte] {
            QString referencia;
            if (comprueba
                && ast::Asientos(gen.db()).ExisteAsiento(tcContable, sucursal, gen.mNumero, letra, &referencia))
                return Rechaza(gen, QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + referencia);
            asiento_.NumeroCpte = gen.mNumero;
            return true;
        };
        // The same check on the highest entry number of the voucher's
        // branch and letter, read with the voucher's lock: below the
        // voucher's number, none of its entries is stored.
        const QString columnaAntes = ast::MayorDeLaSerie(
            QStringLiteral("NUMERO"), QStringLiteral("MV_ASIENTOS"),
            QStringLiteral("TC = ")
                + db.SQLValue(FuncionesGenerales::FormateaClave(a.TCContable.trimmed(), 4), QStringLiteral("'"))
                + QStringLiteral(" AND SUCURSAL = ") + db.SQLValue(a.SucursalCpte, QStringLiteral("'"))
                + QStringLiteral(" AND LETRA = ") + db.SQLValue(a.LetraCpte, QStringLiteral("'")));
        auto antesLeido = [this, &gen, comprueba](const QVariant& maximo) {
            if (comprueba && !maximo.isNull()) {
                bool ok = false;
                const qint64 usado = maximo.toString().trimmed().toLongLong(&ok);
                if (!ok || usado >= gen.mNumero.toLongLong())
                    return false;
            }
            asiento_.NumeroCpte = gen.mNumero;
            return true;
        };
        if (!NumeroDeAsiento(gen, fecha, std::move(antes), columnaAntes, std::move(antesLeido), comprueba))
            return false;
    }

    const QString motivo = Clave(gen.Cuenta.Campo(QStringLiteral("IDMOTIVOVTA")), 4);
    a.MotivoVentaCpte = motivo;
    a.MonedaLinea = gen.Cuenta.MonedaCpte.trimmed().isEmpty() ? QStringLiteral("   1") : gen.Cuenta.MonedaCpte;
    a.CotizacionLinea = gen.Cuenta.CotizacionCpte;
    stock::CmnStock cmn(db);
    a.SignoLibroIva = cmn.ObtieneSignoComprobante(tc, true) < 0 ? -1 : 1;
    std::vector<std::pair<QString, Importe>> ventas;
    if (!CuentasVentas(gen, motivo, false, ventas))
        return false;
    a.CabeceraEscrita = !libroIva_;
    const auto linea = [&](const QString& cuenta, const QString& lado, Importe importe) {
        a.Linea(cuenta.trimmed(), lado, importe);
        AgregarLineaAsiento(gen, a, s);
    };

    linea(gen.Cuenta.Campo(QStringLiteral("CUENTA")).trimmed(), ladoCliente, t.mTotal);
    if (t.mImporteFCAnticipo > Importe()) {
        const QString motivoAnticipo = Clave(Cfg(gen, QStringLiteral("MotivoVentasAnticipo")), 4);
        std::vector<std::pair<QString, Importe>> anticipo;
        if (!CuentasVentas(gen, motivoAnticipo, true, anticipo))
            return false;
        if (anticipo.empty() || anticipo.front().first.trimmed().isEmpty())
            return Rechaza(gen, falta + QStringLiteral("los Anticipos") + corrija);
        a.MotivoVentaCpte = motivoAnticipo;
        for (const auto& [cuenta, importe] : anticipo)
            linea(cuenta, ladoCliente, importe);
        a.MotivoVentaCpte = motivo;
    }
    // The VAT of every rate the voucher carries, whatever the customer's
    // condition (a voucher without VAT, a letter C or E, has none to book);
    // the surcharge VAT of a customer who bears it on its own account.
    const Importe iva = t.mImporteIVA + t.mImporteIVA2 + t.mImporteIVA3 + t.mImporteIVA4;
    linea(cuentas.Iva, ladoVentas, iva);
    linea(cuentas.IvaRecargo, ladoVentas, t.mImporteIVARec);
    for (const auto& [cuenta, importe] : ventas)
        linea(cuenta, ladoVentas, importe);
    linea(cuentas.Descuentos.trimmed().isEmpty() ? ctaDto : cuentas.Descuentos, ladoCliente, t.mImporteDescuento);
    linea(ctaDtoServ, ladoCliente, t.mImporteDescuento1);
    linea(ctaDtoIns, ladoCliente, t.mImporteDescuento2);
    linea(ctaDtoOtr, ladoCliente, t.mImporteDescuento3);
    linea(cuentas.ImpuestosInternos.trimmed().isEmpty() ? ctaImpInt : cuentas.ImpuestosInternos, ladoVentas,
          t.mImpuestoInterno);
    // Perceptions are part of the total: each goes to its own account.
    linea(cuentas.PercepcionIva, ladoVentas, t.mPercepcionIVA);
    linea(cuentas.PercepcionIB, ladoVentas, t.mPercepcionIBrutos);

    // The entry balances, or the voucher is not written. After the fiscal
    // print the printer's figures rule: the difference gets a balancing line;
    // one larger than rounding its lines explains is kept for the report to
    // the operator and the administrator. Before it, the rounding line
    // carries only what rounding the entry's lines explains, a cent a line,
    // and within the rounding tolerance: a larger difference is no rounding
    // (a rate's VAT, a line left out) and the voucher is not written. The
    // totals are passed as written, so the line's side is the short one.
    {
        QString cuenta, lado;
        Importe importe;
        bool ajusta = false, porFiscal = false;
        const Importe limite = LimiteDiferenciaAsiento(a.SecuenciaLinea);
        if (reconstruye && totalPrevioFiscal_ > Importe()) {
            ajusta = porFiscal = AjusteDiferenciaAsiento(db, a.TotalDebe, a.TotalHaber, cuenta, importe, lado, true);
            if (porFiscal && importe > limite)
                diferenciaFiscal_ = importe;
        }
        if (!ajusta) {
            ajusta = AjusteRedondeoAsiento(db, a.TotalDebe, a.TotalHaber, cuenta, importe, lado, true);
            if (ajusta && importe > limite)
                return Rechaza(gen, QStringLiteral("El asiento del comprobante no balancea por ") + importe.TextoPlano()
                                        + QStringLiteral(", mas de lo que el redondeo de sus lineas explica (")
                                        + limite.TextoPlano()
                                        + QStringLiteral("): el comprobante no se graba. Verifique los totales y "
                                                         "vuelva a intentarlo."));
        }
        if (ajusta && !cuenta.trimmed().isEmpty()) {
            a.LimpiaPago();
            a.Linea(cuenta.trimmed(), lado, importe);
            AgregarLineaAsiento(gen, a, s);
        }
        // The printer's difference also stands as a line of the room
        // account's own rows, in the same transaction as the rebuilt entry.
        if (porFiscal)
            GeneracionComprobante::Agrega(s, FilaAjusteFiscal(gen, t.mTotal - totalPrevioFiscal_));
    }
    if (a.TotalDebe != a.TotalHaber)
        return Rechaza(gen, QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!\rDebe ")
                                + a.TotalDebe.TextoPlano() + QStringLiteral("  Haber ") + a.TotalHaber.TextoPlano());
    return true;
}

}  // namespace generation
