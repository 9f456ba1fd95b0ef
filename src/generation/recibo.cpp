// The receipt of a charge: its number, its entry (customer against the
// payments, discounts and retentions), its application to the charged
// voucher and its header.
#include <cstdio>
#undef EOF
#include "generation/fasescierre.h"

#include "generation/ajusteasiento.h"
#include "generation/claves.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "numbering/asientos.h"
#include "numbering/cuentasmediospago.h"
#include "numbering/numeracion.h"
#include "numbering/plancuentas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "vouchers/clstotales.h"

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// The code of the first payment account in cash of the local currency.
// The optional code of the cash account in the local currency: empty when
// there is none, nothing when it could not be read.
std::optional<QString> CodigoEfectivo(DB_Dll& db)
{
    // Takes the lowest CODIGO among cash accounts that have an optional code. MONEDA is compared
    // as a four-character key, so the local currency is '   1' with its leading blanks. A
    // statement that succeeds without leaving an open recordset counts as not read, the same as
    // one that fails.
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT CODIGOOPCIONAL FROM MA_CUENTAS WHERE MEDIODEPAGO = 'EF' AND MONEDA = '   1' AND "
                                "CODIGOOPCIONAL IS NOT NULL ORDER BY CODIGO"),
                 &db.gCnn)
             .ok()
        || rs.State() != adodb::adStateOpen)
        return std::nullopt;
    // An empty result is not a failure here. AgregaRecibo skips a payment with an empty code, so
    // the customer's line then lacks its counterpart, and the balance check refuses the receipt
    // unless other lines make up the amount.
    return rs.EOF() ? QString() : FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
}

// What a charge says when a payment account could not be read.
QString MedioNoLeido(const QString& codigo)
{
    return QStringLiteral("No se pudo leer el medio de pago ") + codigo
        + QStringLiteral(" en la base de datos: no se cobró.");
}

}  // namespace

// Builds the receipt as statements appended to s, which the caller's batch sends later; the
// locking UPDATE on the room row is executed at once. The order matters: lock, balance, branch and
// letter, entry lines, balance check, application, header. A false return means the charge must
// not go on, and s may already hold some of its statements by then.
bool FasesCierre::AgregaRecibo(GeneracionComprobante& gen, QStringList& s, const QString& TC, const QString&,
                               QStringList& Reservados)
{
    DB_Dll& db = gen.db();
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    // Cleared before any check, so a refused charge does not leave the previous receipt's type or
    // id behind. The last lines also rely on an empty IdRecibo to tell that the number has not
    // been taken yet.
    TCRecibo.clear();
    IdRecibo.clear();
    gen.Cobrado.clear();
    if (!gen.Totales)
        return Rechaza(gen, QStringLiteral("No se han informado los totales del cobro"));
    const vouchers::clsTotales& t = *gen.Totales;
    const QString tcg = gen.Cuenta.mTCG.trimmed();
    const QString idg = gen.Cuenta.mIdComprobanteG.trimmed();
    if (tcg.isEmpty() || idg.size() != 13)
        return Rechaza(gen, QStringLiteral("No se encontro el comprobante a cobrar"));
    // The 13 characters are branch (4), number (8) and letter (1): "000100000123B" gives "0001",
    // "00000123" and "B". The size test above is what makes these cuts valid.
    const QString sucG = idg.left(4), numG = idg.mid(4, 8), letG = idg.mid(12, 1);
    const QString cuentaCliente = gen.Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    // Zero-padded to eight digits, so order 57 becomes "00000057". The header takes this form,
    // while the DELETE below turns it back into a plain number.
    const QString comanda = QStringLiteral("%1").arg(
        static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("COMANDA"))).ADouble()), 8,
        10, QLatin1Char('0'));

    // Duplicate charge: the charged voucher's room row is locked first, so a
    // second station charging the same voucher waits here for this one and
    // then reads the balance this one leaves.
    db.gCnn.errors().Clear();
    if (!db.gCnn.Execute(QStringLiteral("UPDATE H_MV_HABITACION SET COBRADO = COBRADO WHERE TCG = ") + lit(tcg)
                         + QStringLiteral(" AND IDCOMPROBANTEG = ") + lit(idg))
             .ok()) {
        // The engine's message is copied before the list is cleared, otherwise the refusal would
        // carry no reason.
        const QString motivo = db.gCnn.errors().Count() ? db.gCnn.errors().Item(0).Description : QString();
        db.gCnn.errors().Clear();
        return Rechaza(gen, QStringLiteral("No se pudo reservar el comprobante a cobrar: no se cobró.\r\n") + motivo);
    }
    ast::PlanCuentas plan(db);
    bool falloSaldo = false;
    const Importe saldo = plan.ObtieneSaldoComprobante(cuentaCliente, tcg, sucG, numG, letG, &falloSaldo);
    // Without its balance the voucher cannot be charged, and nothing is
    // taken for paid.
    if (falloSaldo)
        return Rechaza(gen, QStringLiteral("No se pudo leer el saldo del comprobante ") + tcg + QLatin1Char(' ') + idg
                                + QStringLiteral(": no se cobró."));
    // A zero or negative balance means there is nothing left to collect. falloSaldo was tested
    // first, so a failed read does not end up here as a paid voucher.
    if (saldo <= Importe()) {
        database::VerificaConexion(db);
        ui::MsgBox(QStringLiteral("El comprobante que intenta cobrar ") + tcg + QLatin1Char(' ') + idg
                       + QStringLiteral(" ya fue cobrado\r\npudo ser cobrado desde otro modulo o el numero es incorrecto."),
                   ui::vbInformation + ui::vbOKOnly, QStringLiteral("Atención"));
        adodb::Recordset rs;
        // Stays empty when the row is missing or cannot be read, and then no clean-up is queued.
        QString estado;
        if (rs.Open(QStringLiteral("Select ESTADO from H_MV_HABITACION where tcg = ") + lit(tcg)
                        + QStringLiteral(" and idcomprobanteg = ") + lit(idg),
                    &db.gCnn)
                .ok()
            && !rs.EOF())
            estado = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        if (estado.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
            // After the rollback: the error row and the room row that no
            // longer waits for a charge.
            DB_Dll* pdb = &db;
            // The action runs after this function has returned, so it holds its texts by copy and
            // the database by pointer; a reference to a local would be dangling by then. Deleting
            // the row now instead would be undone by the rollback.
            gen.TrasDeshacer.push_back([pdb, comanda, tcg, idg] {
                QString proceso = ModGlobal::NombrePrograma();
                // The auxiliary error row is written only when the charge runs on the global
                // connection. The DELETE below runs on either.
                if (pdb == &gDB())
                    ModGlobal::GrabaErrorAuxiliar(QStringLiteral("comanda ") + comanda + QStringLiteral(" tcg ") + tcg
                                                      + QLatin1Char(' ') + idg,
                                                  proceso, 6001, QStringLiteral("Intento de grabar cobranza duplicada"));
                adodb::Connection& cn = pdb->gCnn;
                // Emptied first, so that the count tested after the DELETE speaks of that
                // statement alone.
                cn.errors().Clear();
                cn.Execute(QStringLiteral("Delete H_MV_HABITACION where comanda = ") + QString::number(comanda.toLongLong())
                           + QStringLiteral(" and tcg = ") + pdb->SQLValue(tcg, QStringLiteral("'"))
                           + QStringLiteral(" and idcomprobanteg = ") + pdb->SQLValue(idg, QStringLiteral("'")));
                if (cn.errors().Count() > 0) {
                    const QString d = cn.errors().Item(0).Description;
                    cn.errors().Clear();
                    ui::MsgBox(d, ui::vbOKOnly);
                } else {
                    ui::MsgBox(QStringLiteral("El comprobante dejara de estar pendiente de cobrar\r\nse genero un "
                                              "registro con la informacion"),
                               ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
                }
            });
        }
        // Returns false without Rechaza because the operator has already been told in the message
        // above.
        return false;
    }

    EstadoAsiento& a = asiento_;
    // The entry's state is a member that outlives one receipt, so it starts again from its
    // defaults; otherwise lines and totals of an earlier receipt would enter this one's balance.
    a = EstadoAsiento{};
    a.FechaContable = gen.Cuenta.Campo(QStringLiteral("FhOperativa")).trimmed();
    const QDate fecha = FuncionesGenerales::LeeFecha(a.FechaContable).date();
    a.PeriodoContable = QString::number(ModGlobal::ObtienePeriodoEjercicio(db, fecha));
    a.MotivoVentaCpte = Clave(gen.Cuenta.Campo(QStringLiteral("IDMOTIVOVTA")), 4);

    // The receipt's branch and letter as its book gives them now, without
    // taking a number: the statements carry a stand-in for the number,
    // which the charge takes in its last step, under the series' lock.
    const QString tcRecibo = TC.trimmed();
    QString suc, letra;
    {
        // Only the branch and the letter are kept from this read. The proposed number is dropped,
        // because another station may use it before this charge locks the series.
        ast::Numeracion numeracion(db, talonario_);
        QString propuesto, hasta;
        bool modifica = false;
        numeracion.Obtener_Nro_Comprobante_Contable(numeracion.ObtieneTCNumeracion(tcRecibo), suc, propuesto, letra,
                                                    modifica, QString(), startup::ctx().gUNegocio, hasta);
    }
    if (suc.trimmed().isEmpty())
        return Rechaza(gen, QStringLiteral("No se pudo obtener el numero del recibo ") + tcRecibo);
    // The statements are the charge's own list, which outlives the build.
    auto tomaRecibo = [this, &gen, &s, tcRecibo, suc, letra](QString& num) {
        DB_Dll& db = gen.db();
        ast::Numeracion numeracion(db, talonario_);
        QString tipo = tcRecibo, sucursal, l;
        bool modifica = false;
        numeracion.Obtener_Nro_Comprobante(tipo, sucursal, num, l, modifica, true, QString(), startup::ctx().gUNegocio);
        if (numeracion.Fallo() || num.trimmed().isEmpty() || sucursal.trimmed().isEmpty())
            return Rechaza(gen, QStringLiteral("No se pudo obtener el numero del recibo ") + tcRecibo);
        if (sucursal != suc || l != letra) {
            gen.NumeracionCambiada();
            return false;
        }
        {
            // The captured letter and type are const inside the lambda, so the call works on local
            // copies. The book is given the number after the one taken: for 00000041 it receives
            // 42.
            QString sql, lt = letra, t = tcRecibo;
            // The receipt is stored only with its book's record of its
            // number: a book that could not be read stops the charge.
            numeracion.ActualizaUltimoNroComprobante(t, QStringLiteral("Ventas"), suc,
                                                     QString::number(num.toLongLong() + 1), lt, true, sql, false);
            if (numeracion.Fallo())
                return Rechaza(gen, QStringLiteral("No se pudo registrar el numero del recibo ") + tcRecibo
                                        + QStringLiteral(" en su talonario: no se cobró."));
            // An empty text means the book has no statement to add. Otherwise it joins the same
            // batch, so the receipt and its book are stored or rolled back together.
            if (!sql.trimmed().isEmpty())
                GeneracionComprobante::Agrega(s, sql);
        }
        ast::Asientos asientos(db);
        // The book's number may already have an entry. The receipt then takes the number after the
        // highest id stored for its type, branch and letter.
        if (asientos.ExisteAsiento(tcRecibo, suc, num, letra)) {
            adodb::Recordset rs;
            QString ultimo;
            if (rs.Open(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_CPTE WHERE TC = ")
                            + db.SQLValue(Clave(tcRecibo, 4), QStringLiteral("'"))
                            + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ")
                            + db.SQLValue(suc, QStringLiteral("'")) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1) = ")
                            + db.SQLValue(letra, QStringLiteral("'")),
                        &db.gCnn)
                    .ok()
                && !rs.EOF())
                ultimo = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
            // Characters 5 to 12 of the id are its number: "000100000041A" gives 41, so the
            // receipt becomes "00000042". The zero padding keeps the id at 13 characters, and it
            // is also what lets MAX over text find the highest number. With no id the series
            // starts at "00000001".
            num = QStringLiteral("%1").arg(ultimo.isEmpty() ? 1 : ultimo.mid(4, 8).toLongLong() + 1, 8, 10,
                                           QLatin1Char('0'));
        }
        asiento_.NumeroCpte = num;
        IdRecibo = suc + num + letra;
        return true;
    };
    const QString num = gen.NumeroAlFinal(std::move(tomaRecibo));
    if (num.isEmpty())
        return false;
    a.SucursalCpte = suc;
    a.NumeroCpte = num;
    a.LetraCpte = letra;
    // Charging one of these credit types reverses the entry, so the customer and payment sides
    // chosen below are swapped.
    const bool cobroDeCredito = EsTipo(tcg, {"NC", "NCFP"});

    ast::Asientos asientos(db);
    const ast::CuentasRetencion ret = asientos.CuentasRetenciones(true);
    if (!ret.Leidas)
        return Rechaza(gen, CuentasIvaNoLeidas());
    // The three retention accounts are required even when this charge has no retentions: an unset
    // one refuses every receipt.
    if (ret.RetencionIva.trimmed().isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado la Cuenta Retenciones Percepciones"));
    if (ret.RetencionIB.trimmed().isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado la Cuenta Retención Ingresos Brutos"));
    if (ret.RetencionGanancias.trimmed().isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado la Cuenta Retención de Ganancias"));
    a.TCContable = asientos.ObtieneTCEquivalente(tcRecibo).trimmed();
    if (a.TCContable.isEmpty())
        return Rechaza(gen, QStringLiteral("No se ha informado la equivalencia del Tipo de comprobante al sistema contable"));
    a.TipoRegistro = asientos.ObtieneTipoRegCont(a.TCContable);

    // D and C serve only the question below; the entry is built from K, the payment rows, the
    // discounts and the retentions. With D = 150, K = 100 and C = 30 the operator is asked,
    // because 150 exceeds 130; with C = 50 nothing is asked.
    const Importe D = t.mTotalDebitos, C = t.mTotalCreditos, K = t.mTotalCobrado;
    if (D > K + C
        && ui::MsgBox(QStringLiteral("La suma de Debitos Supera el Total Cobrado, El sistema ajustará los Importes a "
                                     "Aplicar, - Confirma???"),
                      ui::vbInformation + ui::vbYesNo, QStringLiteral("Atención!"))
            != ui::vbYes)
        return Rechaza(gen, QStringLiteral("La suma de los Debitos supera el Total Cobrado!"));
    if (!NumeroDeAsiento(gen, fecha))
        return false;
    a.NuevaEntrada(true);

    // For an ordinary voucher charged 100 in cash, the customer gets H 100 and the cash account D
    // 100. For a credit type the customer gets D 100 and the cash account H 100.
    const QString ladoCliente = cobroDeCredito ? QStringLiteral("D") : QStringLiteral("H");
    const QString ladoPago = cobroDeCredito ? QStringLiteral("H") : QStringLiteral("D");
    // One customer line carries the whole collected amount, whatever the number of payments. The
    // lines that follow have to add up to it on the other side.
    if (K > Importe()) {
        a.Linea(cuentaCliente, ladoCliente, K);
        AgregarLineaAsiento(gen, a, s);
    }

    std::vector<FilaPago> pagos;
    // The payment reader is optional. Without one the list stays empty, and a positive collected
    // amount is treated as cash just below.
    if (PagosDe())
        pagos = PagosDe()(*gen.Totales);
    if (pagos.empty() && K > Importe()) {
        // No payment rows: the collected amount was taken in cash.
        FilaPago f;
        const std::optional<QString> efectivo = CodigoEfectivo(db);
        if (!efectivo)
            return Rechaza(gen, MedioNoLeido(QStringLiteral("en efectivo")));
        f.Codigo = *efectivo;
        f.Descripcion = QStringLiteral("Efectivo");
        // Payment rows carry their amounts as text, and the loop parses this one back like any
        // other. Its currency is left blank, which the loop turns into local currency at a rate of
        // 1.
        f.Importe = K.TextoPlano();
        pagos.push_back(f);
    }
    ast::CuentasMediosDePago medios(db);
    for (const FilaPago& p : pagos) {
        // Bank, cheque and card fields are filled only in their own branches, so each row starts
        // from cleared payment data; a cash row after a card row must not keep the card's.
        a.LimpiaPago();
        a.MonedaLinea = p.Moneda.trimmed();
        a.CotizacionLinea = FuncionesGenerales::TextoAImporte(p.Cotizacion.trimmed());
        // A row without a currency is local, and any rate it brought is replaced by 1.
        if (a.MonedaLinea.isEmpty()) {
            a.MonedaLinea = QStringLiteral("   1");
            a.CotizacionLinea = Importe(1);
        }
        const QString codigo = p.Codigo.trimmed();
        if (codigo.isEmpty())
            continue;
        // Gathers the text that DetalleDeLaCorrida later uses to tell the operator what was
        // collected. It is added before the account checks, so a row that gets no entry line
        // further down is still listed.
        if (const Importe monto = FuncionesGenerales::TextoAImporte(p.Importe.trimmed()); !monto.EsCero())
            gen.Cobrado << (p.Descripcion.trimmed().isEmpty() ? codigo : p.Descripcion.trimmed()) + QLatin1Char(' ')
                    + monto.Texto(2, true);
        // Two different outcomes: no value means the account could not be read and stops the
        // charge at once, while an empty text means there is no such account and is refused below
        // with the message for its kind.
        const std::optional<QString> leida = medios.CodigoDeOpcional(codigo);
        if (!leida)
            return Rechaza(gen, MedioNoLeido(codigo));
        const QString cuenta = *leida;
        QString descripcion;
        const QString blancos;
        // Stays false for a code that is neither cash, cheque nor card. Such a row adds no line to
        // the entry.
        bool conCuenta = false;
        // The kind of the account, read once per question: a read that failed
        // is no account of another kind.
        bool leido = true;
        // Asks one question about the account and remembers whether any read has failed. After a
        // failure the remaining questions are not sent and answer false, so the chain falls
        // through to the check of leido after it. The first kind that answers yes wins, in the
        // order cash, cheque, card.
        const auto es = [&](bool (ast::CuentasMediosDePago::*pregunta)(const QString&, QString&, const QString&)) {
            const bool r = leido && (medios.*pregunta)(codigo, descripcion, blancos);
            leido = leido && !medios.Fallo();
            return r && leido;
        };
        if (es(&ast::CuentasMediosDePago::EsCuentaEfectivo)) {
            if (cuenta.isEmpty())
                return Rechaza(gen, QStringLiteral("No se ha informado la Cuenta Caja Efectivo, corrija esto desde "
                                                   "configuración y vuelva a intentarlo"));
            conCuenta = true;
        } else if (es(&ast::CuentasMediosDePago::EsCuentaCheque)) {
            if (cuenta.isEmpty())
                return Rechaza(gen, QStringLiteral("No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto "
                                                   "desde configuración y vuelva a intentarlo"));
            a.BancoLinea = p.Banco.trimmed();
            a.ClearingLinea = static_cast<int>(FuncionesGenerales::TextoALargo(p.Clearing.trimmed()));
            // Only the exact code CH, in either case, marks the cheque as own; other cheque codes
            // leave it false.
            a.ChequePropio = codigo.compare(QLatin1String("CH"), Qt::CaseInsensitive) == 0;
            a.VencimientoLinea = FuncionesGenerales::LeeFecha(p.Vencimiento.trimmed()).date();
            // Series and number are joined with a hyphen: series "A" and cheque "1234" give
            // "A-1234".
            a.ChequeLinea = p.Serie.trimmed() + QLatin1Char('-') + p.Cheque.trimmed();
            if (a.BancoLinea.isEmpty())
                return Rechaza(gen, QStringLiteral("No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar"));
            conCuenta = true;
        } else if (es(&ast::CuentasMediosDePago::EsCuentaTarjeta)) {
            if (cuenta.isEmpty())
                return Rechaza(gen, QStringLiteral("La Cuenta de Tarjeta de Credito no existe corrija esto y vuelva a "
                                                   "intentarlo"));
            a.EsTarjeta = true;
            a.SocioTarjeta = p.Socio.trimmed();
            a.CuponTarjeta = p.Cupon.trimmed();
            // Blank instalments become "1", which is why the test below does not look at them
            // although its message names them.
            a.CuotasTarjeta = p.Cuotas.trimmed().isEmpty() ? QStringLiteral("1") : p.Cuotas.trimmed();
            a.AutorizacionTarjeta = p.Autorizacion.trimmed();
            a.ObservacionesTarjeta = p.Observaciones.trimmed();
            if (a.SocioTarjeta.isEmpty() || a.CuponTarjeta.isEmpty() || a.AutorizacionTarjeta.isEmpty())
                return Rechaza(gen, QStringLiteral("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y "
                                                   "Autorización son Obligatorios, completelos y vuelva a intentarlo"));
            // Card data never reaches the error row in the clear.
            Reservados << a.SocioTarjeta << a.CuponTarjeta << a.AutorizacionTarjeta;
            conCuenta = true;
        }
        // Must come before the test of conCuenta: a failed read also leaves that false, and the
        // payment would be skipped as if it were of another kind.
        if (!leido)
            return Rechaza(gen, MedioNoLeido(codigo));
        // Codes CB and NC get no line of their own even when their account is of a known kind. The
        // checks of that kind have already run, so a missing account or bank still refuses the
        // charge.
        if (!conCuenta || EsTipo(codigo, {"CB", "NC"}))
            continue;
        const Importe importe = FuncionesGenerales::TextoAImporte(p.Importe.trimmed());
        if (importe.EsCero())
            continue;
        a.CuentaLinea = cuenta;
        // A negative amount is booked as a positive one on the opposite side. On an ordinary
        // voucher, -50 becomes H 50 on the payment's account.
        if (importe > Importe()) {
            a.DebeHaberLinea = ladoPago;
            a.ImporteLinea = importe;
        } else {
            a.DebeHaberLinea = ladoCliente;
            a.ImporteLinea = -importe;
        }
        AgregarLineaAsiento(gen, a, s);
    }
    // The loop leaves the last payment's currency and details in the entry. They are reset so that
    // discounts and retentions are booked in local currency and without cheque or card data.
    a.LimpiaPago();
    a.MonedaLinea = QStringLiteral("   1");
    // Adds a debit line only for an amount above zero, so a total that does not apply leaves no
    // line.
    const auto linea = [&](const QString& cuenta, Importe importe) {
        if (importe > Importe()) {
            a.Linea(cuenta.trimmed(), QStringLiteral("D"), importe);
            AgregarLineaAsiento(gen, a, s);
        }
    };
    // These amounts are part of the collected total. With K = 1000, cash 900, a discount of 50 and
    // a retention of 50, the debits reach 1000 and match the customer's H 1000.
    linea(ret.Descuentos, t.mTotalDescuentos);
    linea(ret.RetencionGanancias, t.mTotalRetGan);
    linea(ret.RetencionIB, t.mTotalRetIB);
    linea(ret.RetencionIva, t.mTotalRetIVA);

    // Balance: a difference below the rounding tolerance the hotel
    // configured (none without one) is booked on the rounding account, as
    // large as the hotel allows; any difference left refuses the receipt,
    // which never stores an entry that does not balance. The totals are
    // passed as written, so the line goes on the short side.
    QString traza;
    {
        QString cuenta, lado;
        Importe importe;
        if (AjusteRedondeoAsiento(gen.db(), a.TotalDebe, a.TotalHaber, cuenta, importe, lado, true)) {
            cuenta = cuenta.trimmed();
            a.Linea(cuenta, lado, importe);
            AgregarLineaAsiento(gen, a, s);
            // This text is shown only if the entry still does not balance, so the operator can see
            // which adjustment was already tried.
            traza += QStringLiteral("Ajuste por Redondeo (") + cuenta + QStringLiteral(")  DebeHaber = ") + lado
                + QStringLiteral("  Importe  ") + importe.TextoPlano() + QChar(13);
        }
    }
    // The comparison is exact; tolerance is applied only through the adjustment line above. It
    // comes before the application and header statements are added.
    if (a.TotalDebe != a.TotalHaber)
        return Rechaza(gen, QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!") + QChar(13)
                                + traza);

    // Application to the charged voucher: never more than collected, than
    // its total or than its open balance.
    Importe aplicar = t.mTotal > K ? K : t.mTotal;
    // With a total of 1000, 800 collected and an open balance of 500, the first step gives 800 and
    // this one lowers it to 500. The balance was read under the room row's lock.
    if (aplicar > saldo)
        aplicar = saldo;
    if (aplicar > Importe()) {
        // Only a CBCT receipt against an NC swaps the roles: the credit note then goes in the
        // first group of columns and the receipt in the origin columns.
        const bool invertida = EsTipo(tcRecibo, {"CBCT"}) && EsTipo(tcg, {"NC"});
        const QString tipoR = Clave(tcRecibo, 4), tipoG = Clave(tcg, 4);
        QStringList v;
        v << lit(cuentaCliente);
        if (!invertida)
            v << lit(tipoR) << lit(suc) << lit(num) << lit(letra) << lit(tipoG) << lit(sucG) << lit(numG) << lit(letG);
        else
            v << lit(tipoG) << lit(sucG) << lit(numG) << lit(letG) << lit(tipoR) << lit(suc) << lit(num) << lit(letra);
        v << aplicar.TextoPlano();
        // The 13-character ids of both sides as well: the control page, the
        // drill-down windows and the voucher conversion find an application
        // by them.
        const QString idRecibo = suc + num + letra, idCargo = sucG + numG + letG;
        // The ids follow the same swap as the columns above; if only one of them changed, the row
        // would name each voucher in the other's place.
        v << lit(invertida ? idCargo : idRecibo) << lit(invertida ? idRecibo : idCargo);
        GeneracionComprobante::Agrega(
            s, QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,"
                              "NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE,IDCOMPROBANTE,IDCOMPROBANTE_ORIGEN) VALUES (")
                + v.join(QLatin1Char(',')) + QLatin1Char(')'));
    }

    // The receipt's own header.
    gen.ActualizaDetalleComprobante(s, tcRecibo, suc + num + letra, a.CotizacionLinea, QString(),
                                    a.MotivoVentaCpte.trimmed().isEmpty() ? QString() : a.MotivoVentaCpte, true, comanda);
    // Set only once everything has been built, so a non-empty TCRecibo means the receipt's
    // statements are complete. They are not stored until the batch commits.
    TCRecibo = tcRecibo;
    // Until the number is taken, the id carries its stand-in.
    if (IdRecibo.isEmpty())
        IdRecibo = suc + num + letra;
    return true;
}

}  // namespace generation
