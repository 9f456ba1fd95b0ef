// CampoValida of the payment grid's cells: the account, bank, cheque
// number, due date, amount and clearing of a payment row.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "payments/totalesventas.h"

#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "lookup/mediospago.h"
#include "numbering/bancos.h"
#include "numbering/cuentasmediospago.h"
#include "payments/dialogospago.h"
#include "payments/grillamediosdepago.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/pasos.h"

#include <QDate>
#include <QDateTime>

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {

const QString kCrLfValidacion = QStringLiteral("\r\n");

// Trims and folds the case of `a` alone, so " mp_banco " matches "MP_Banco"; `b` has to be written
// without surrounding spaces.
bool EsValidacionPagos(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A blank account answers no without a lookup. `d` just receives the description the call returns,
// which is dropped here.
bool EsCheque(const QString& cuenta)
{
    QString d;
    return !cuenta.trimmed().isEmpty() && ast::CuentasMediosDePago().EsCuentaCheque(cuenta.trimmed(), d, QString());
}

// A flag that reads as false: "Falso", "False" or "0".
bool LeeFalso(const QString& t)
{
    // An empty text does not count as false, so a flag that comes back blank sends
    // DatosTarjetaFila down its branch without the dialog.
    const QString v = t.trimmed();
    return v.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0");
}

}  // namespace

// Hands the open editor's field name and text to ValidaPago through CorreValidacion. Text that
// ValidaPago changes comes back to the editor through PonPago, not through a return value.
void TotalesVentas::CampoValidaPago()
{
    Carga();
    CorreValidacion([&](QString& mensaje) { return ValidaPago(txtEdit2.DataField, txtEdit2.texto, mensaje); });
}

// Checks one field of the grid's current row, so the cursor must already stand on the row being
// edited. False refuses the value, with the reason in `mensaje`, except when the currency dialog
// is cancelled. Besides checking, it fills related cells of the row and may open dialogs; a field
// name it does not know is accepted.
bool TotalesVentas::ValidaPago(const QString& campo, const QString& texto, QString& mensaje)
{
    Grilla& g = MSFlexGrid2();
    const int fila = g.Row();
    const QString t = texto.trimmed();
    // The account already stored in the row, which the bank, cheque number, due date and amount
    // checks depend on. The MP_Cuenta branch works on the typed text `t` instead, as the cell may
    // still hold the earlier account.
    const QString cuentaFila = g.TextMatrix(fila, ColPago::Cuenta).trimmed();
    auto celda = [&](int col) { return g.TextMatrix(fila, col); };
    auto pon = [&](int col, const QString& v) { PonPago(fila, col, v); };
    ast::CuentasMediosDePago cm;

    if (EsValidacionPagos(campo, "MP_Cuenta")) {
        QString lista, codigos;
        if (t.isEmpty()) {
            cm.ListaCuentasMediosDePago(lista, codigos);
            mensaje = QStringLiteral("Debe informar el Medio de Pago") + kCrLfValidacion + lista;
            return false;
        }
        const CuentaPago c = BuscaCuentaPago(t);
        if (!c.hallada) {
            // The returned text just tells whether there are accounts to choose from; the message
            // shows `lista`. With none defined the operator is told so, instead of being offered
            // an empty list of possible values.
            const QString hay = cm.ListaCuentasMediosDePago(lista, codigos);
            mensaje = hay.trimmed().isEmpty()
                          ? QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago")
                          : QStringLiteral("Tipo de Movimiento Incorrecto!!!") + kCrLfValidacion + kCrLfValidacion
                                + QStringLiteral("Posibles Valores:") + kCrLfValidacion + lista;
            return false;
        }
        QString cuenta = t;
        if (!ModGlobal::ValidaCuentaUsuario(cuenta)) {
            mensaje = QStringLiteral("No esta Autorizado para utilizar este Medio de Pago");
            return false;
        }
        // While Aceptando is set the account is checked but nothing is filled in. Going on would
        // open the instalment and currency dialogs again and overwrite amounts already entered in
        // the row.
        if (Aceptando)
            return true;
        pon(ColPago::Descripcion, c.descripcion);
        pon(ColPago::MedioDePago, c.medio);
        if (EsValidacionPagos(c.vista, "BC"))
            pon(ColPago::Banco, ast::Bancos().ObtieneIdBanco(c.codigo));
        // Three outcomes for the amount of such a card row: a surcharge takes the plan's amount,
        // instalments and a marked remark; surcharges on offer but none applied take the accepted
        // amount, or what is left to pay; with neither, the amount cell is left alone.
        if (c.vista.isEmpty() && EsValidacionPagos(c.medio, "TJ") && c.noPideInformado) {
            // This row's own plan: a previous card row's choice never carries
            // over (a cancelled dialog leaves them empty).
            const Importe resto = RestoSinFila(fila);
            CuotasTarjeta = 0;
            ImporteTarjeta = RecargoTarjeta = Importe();
            bool hayRecargos = false;
            VerCuotas(c.codigo, CuotasTarjeta, ImporteTarjeta, RecargoTarjeta, hayRecargos, resto, c.descripcion);
            // Zero means no plan was chosen, and it counts as a single payment.
            if (CuotasTarjeta == 0)
                CuotasTarjeta = 1;
            // The "1" values fill the cells that FaltanDatosTarjeta requires, so the row does not
            // count as incomplete. This must come before the surcharge step, which replaces the
            // "1" in the remarks with its own text.
            if (c.noPide)
                for (int col : {ColPago::SocioNro, ColPago::CuponNro, ColPago::Autorizacion, ColPago::Observaciones})
                    pon(col, QStringLiteral("1"));
            if (RecargoTarjeta > Importe()) {
                // The leading "@" marks a surcharge. DatosTarjetaFila looks for it later to decide
                // whether the remarks and the instalments must be kept.
                pon(ColPago::Observaciones, QStringLiteral("@") + TextoPlano(RecargoTarjeta));
                pon(ColPago::Cuotas, QString::number(CuotasTarjeta));
                pon(ColPago::Importe, TextoPlano(ImporteTarjeta));
            } else if (hayRecargos) {
                // A plan without surcharge keeps the amount the operator
                // accepted; otherwise the row takes what is left to pay.
                pon(ColPago::Importe, TextoPlano(ImporteTarjeta > Importe() ? ImporteTarjeta : resto));
            }
        }
        // Defaults for a row that needs no conversion: rate 1 and the account's own currency. The
        // dialog below replaces both when it is accepted.
        pon(ColPago::Cotizacion, QStringLiteral("1"));
        pon(ColPago::Moneda, c.moneda);
        // An account with no currency, or with one numbered 1 or less, keeps the rate of 1;
        // currency 2, for example, opens the dialog for rate and amount.
        if (!c.moneda.isEmpty() && ModGlobal::NumeroInicial(c.moneda) > 1) {
            QString moneda = c.moneda, cotizacion, cantidad, importe;
            QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            if (!PideMonedaCotizacion(moneda, cotizacion, cantidad, importe, fecha)) {
                // Cancelled: the account is not taken; the row keeps nothing of it.
                for (int col = ColPago::Descripcion; col < ColPago::kColumnas; ++col)
                    pon(col, QString());
                // Refused with `mensaje` left as it was: the operator cancelled, so there is no
                // error text to give.
                return false;
            }
            pon(ColPago::Moneda, moneda);
            pon(ColPago::Cotizacion, cotizacion);
            pon(ColPago::Importe, importe);
            MediosPagoDefault();
        }
        return true;
    }

    if (EsValidacionPagos(campo, "MP_Banco")) {
        if (!t.isEmpty()) {
            DB_Dll& db = gDB();
            const QString nombre = db.DatosTabla(QStringLiteral("V_TA_BANCOS"), t, QStringLiteral("DESCRIPCION"),
                                                 QStringLiteral("IDBANCO"), 8, QString(), true, false);
            // Written before the test, so a code that is not found also blanks the name left by
            // the previous bank. A bank whose description is blank is refused in the same way.
            pon(ColPago::NombreBanco, nombre);
            if (nombre.trimmed().isEmpty()) {
                mensaje = QStringLiteral("Codigo de Banco Inexistente!!1");
                return false;
            }
            // With pEsProveedores set, and when the row's account is a bank account, the bank must
            // also have an account of its own that exists in MA_CUENTAS. Other rows need no more
            // than a known bank code.
            if (pEsProveedores) {
                QString codigo, d;
                if (cm.EsCuentaBanco(cuentaFila, codigo, d)) {
                    const QString cuentaBanco = ast::Bancos().ObtieneCuentaBanco(t, false, false);
                    if (cuentaBanco.trimmed().isEmpty()
                        || !ModGlobal::BuscaRegistro(QStringLiteral("MA_CUENTAS"), cuentaBanco, QStringLiteral("Codigo"),
                                                     nullptr, 8, QString(), true)) {
                        mensaje = QStringLiteral("El Banco Informado no es correcto!!");
                        return false;
                    }
                }
            }
            return true;
        }
        // A blank bank is refused just for cheque accounts; other means of payment may leave it
        // empty.
        if (EsCheque(cuentaFila)) {
            mensaje = QStringLiteral("Codigo de Banco: Se requiere un valor");
            return false;
        }
        return true;
    }

    if (EsValidacionPagos(campo, "MP_Comprobante")) {
        if (!t.isEmpty()) {
            if (!FuncionesGenerales::EsNumerico(t)) {
                mensaje = QStringLiteral("Numero Comprobante: Se requiere un valor numerico");
                return false;
            }
            // Without pEsProveedores a numeric value is enough; the cheque checks below do not
            // run.
            if (!pEsProveedores)
                return true;
            const CuentaPago c = BuscaCuentaPago(cuentaFila);
            // An account that is not found, or whose medium is neither CH nor DB, has no cheque to
            // verify, so its number is accepted as typed.
            if (!c.hallada || !(EsValidacionPagos(c.medio, "CH") || EsValidacionPagos(c.medio, "DB")))
                return true;
            const QString banco = celda(ColPago::Banco).trimmed();
            const QString serie = celda(ColPago::Serie).trimmed();
            ast::Bancos bancos;
            // For a "BC" account the number must pass the chequebook check, not be registered yet
            // and not repeat in another row of this grid. For other accounts the cheque must
            // already exist, and is then handed to AgregaCheque.
            if (EsValidacionPagos(c.vista, "BC")) {
                if (!bancos.ValidaNumeroChequera(banco, serie, FuncionesGenerales::TextoADoble(t), true)) {
                    mensaje = QStringLiteral("El Numero informado no es valido, verifique el control de Chequeras");
                    return false;
                }
                // Cheques are looked up as series, hyphen and number: series "A" with number "123"
                // gives "A-123". A blank series still leaves the hyphen, "-123".
                if (bancos.ExisteChequeFirmado(bancos.ObtieneCuentaBanco(banco, true, false),
                                               serie + QLatin1Char('-') + t)) {
                    mensaje = QStringLiteral("El Numero de Cheque ya se encuentra registrado");
                    return false;
                }
                int otra = 0;
                // Catches a cheque entered twice in the same payment, which the lookup of
                // registered cheques above is not asked about. `otra` receives the row named in
                // the message.
                if (PagoCpteMPDuplicado(banco, serie, t, otra)) {
                    mensaje = QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(otra);
                    return false;
                }
                return true;
            }
            adodb::Recordset rs;
            const bool existe = bancos.ExisteChequeEnCartera(banco, serie + QLatin1Char('-') + t, rs, Importe());
            // Closed before the result is examined, so the refusal below does not return with the
            // recordset still open.
            if (rs.State() == adodb::adStateOpen)
                gDB().CierraRecordset(rs);
            if (!existe) {
                mensaje = QStringLiteral("El Cheque Informado es Inexistente!!");
                return false;
            }
            AgregaCheque(banco, serie + QLatin1Char('-') + t);
            return true;
        }
        if (EsCheque(cuentaFila)) {
            mensaje = QStringLiteral("Numero Comprobante: Se requiere un valor");
            return false;
        }
        return true;
    }

    if (EsValidacionPagos(campo, "MP_Vencimiento")) {
        if (!t.isEmpty()) {
            const QDateTime vence = FuncionesGenerales::LeeFecha(t);
            if (!vence.isValid()) {
                mensaje = QStringLiteral("Campo Vencimiento: Se requiere una Fecha");
                return false;
            }
            const QDateTime fechaCpte = FuncionesGenerales::LeeFecha(pFechaCpte.trimmed());
            // Compares dates without their time, and an equal date passes: for a voucher of
            // 10/05/2024, a due date of 10/05/2024 is accepted and 09/05/2024 refused. A blank or
            // unreadable voucher date skips the comparison.
            if (!pFechaCpte.trimmed().isEmpty() && fechaCpte.isValid() && fechaCpte.date() > vence.date()) {
                mensaje = QStringLiteral("Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (")
                          + pFechaCpte + QLatin1Char(')');
                return false;
            }
            return true;
        }
        if (EsCheque(cuentaFila)) {
            mensaje = QStringLiteral("Campo Vencimiento: Se requiere una Fecha");
            return false;
        }
        return true;
    }

    if (EsValidacionPagos(campo, "MP_Importe")) {
        if (t.isEmpty()) {
            mensaje = QStringLiteral("Debe informar el Importe");
            return false;
        }
        // Without pEsProveedores the minus sign is taken out before the test, so "-150" is judged
        // as "150". The cell still receives the text with its sign.
        const bool numerico = pEsProveedores
                                  ? FuncionesGenerales::EsNumerico(t)
                                  : FuncionesGenerales::EsNumerico(FuncionesGenerales::QuitaCaracteres(t, QStringLiteral("-")));
        if (!numerico) {
            mensaje = QStringLiteral("Campo Importe: Se requiere un valor numerico");
            return false;
        }
        pon(ColPago::Importe, t);
        QString d;
        // Card details are asked for once the amount is valid. Not while Aceptando is set, so that
        // accepting the payment does not reopen the dialog.
        if (!Aceptando && !cuentaFila.isEmpty() && cm.EsCuentaTarjeta(cuentaFila, d, QString()))
            DatosTarjetaFila(fila);
        // The column is kept because repainting the amounts may move the grid's cursor; MueveA
        // puts it back on the cell being validated.
        const int col = g.Col();
        PintarImportes();
        g.MueveA(fila, col);
        return true;
    }

    if (EsValidacionPagos(campo, "MP_CLEARING")) {
        if (!t.isEmpty()) {
            if (!FuncionesGenerales::EsNumerico(t)) {
                mensaje = QStringLiteral("Campo Clearing: Se requiere un valor numerico");
                return false;
            }
            const double n = ModGlobal::NumeroInicial(t);
            // Whole multiples of 24 from 24 to 168: 48 passes, while 36, 0 and 192 are refused.
            const bool valido = n == 24 || n == 48 || n == 72 || n == 96 || n == 120 || n == 144 || n == 168;
            if (!valido) {
                mensaje = QStringLiteral("Campo Clearing: Valor incorrecto");
                return false;
            }
            return true;
        }
        // A blank clearing becomes 48 when the row has a bank, and stays blank otherwise.
        if (!celda(ColPago::Banco).trimmed().isEmpty())
            pon(ColPago::Clearing, QStringLiteral("48"));
        return true;
    }
    return true;
}

// Writes a cell for ValidaPago and DatosTarjetaFila. A direct SetTextMatrix on the cell under edit
// would be lost when the editor closes. Both row and column must match, so filling the amount
// while the account is being edited leaves the editor's text alone.
void TotalesVentas::PonPago(int fila, int columna, const QString& valor)
{
    MSFlexGrid2().SetTextMatrix(fila, columna, valor);
    // The open editor writes its text into its cell afterwards: it carries
    // the value too.
    if (txtEdit2.fila == fila && txtEdit2.columna == columna)
        txtEdit2.texto = valor;
}

// Reads the row's five card cells, completes them from the dialog or with "1", and writes them
// back trimmed. ValidaPago calls it after storing a card row's amount.
void TotalesVentas::DatosTarjetaFila(int fila)
{
    Grilla& g = MSFlexGrid2();
    const QString cuentaFila = g.TextMatrix(fila, ColPago::Cuenta).trimmed();
    auto celda = [&](int col) { return g.TextMatrix(fila, col); };
    auto pon = [&](int col, const QString& v) { PonPago(fila, col, v); };
    const CuentaPago c = BuscaCuentaPago(cuentaFila);
    QString socio = celda(ColPago::SocioNro).trimmed(), cupon = celda(ColPago::CuponNro).trimmed(),
            cuotas = celda(ColPago::Cuotas).trimmed(), autorizacion = celda(ColPago::Autorizacion).trimmed(),
            observaciones = celda(ColPago::Observaciones).trimmed();
    // The account's flag is read afresh from MA_CUENTAS. Only a value that reads as false opens
    // the dialog; a blank one takes the other branch.
    const QString noPide = gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuentaFila, QStringLiteral("NoPideDatosTarjeta"),
                                            QStringLiteral("CodigoOpcional"), 8, QString(), true, false);
    if (LeeFalso(noPide)) {
        // Copied before the dialog runs, because the call may replace `observaciones`.
        const QString recargo = celda(ColPago::Observaciones).trimmed();
        PideDatosTarjetaCredito(c.codigo, c.descripcion, socio, cupon, cuotas, autorizacion, observaciones);
        // The remarks carry the row's card surcharge: a text typed or
        // read from the stripe must not drop it from the charge.
        if (recargo.startsWith(QLatin1Char('@')) && !observaciones.trimmed().startsWith(QLatin1Char('@')))
            observaciones = recargo;
    } else {
        // With a remark such as "@50" and 3 instalments, both stay and just the other three cells
        // become "1". Without the mark all five become "1".
        const bool conRecargo = celda(ColPago::Observaciones).startsWith(QLatin1Char('@'));
        socio = cupon = autorizacion = QStringLiteral("1");
        if (!conRecargo)
            cuotas = observaciones = QStringLiteral("1");
    }
    pon(ColPago::SocioNro, socio.trimmed());
    pon(ColPago::CuponNro, cupon.trimmed());
    pon(ColPago::Cuotas, cuotas.trimmed());
    pon(ColPago::Autorizacion, autorizacion.trimmed());
    pon(ColPago::Observaciones, observaciones.trimmed());
}

// True when a card row lacks its member number, coupon or authorization. A blank account or one
// that is not a card has nothing missing. The "1" values written by the other methods count as
// filled, and blank instalments or remarks are not reported.
bool TotalesVentas::FaltanDatosTarjeta(int fila)
{
    const Grilla& g = MSFlexGrid2();
    const QString cuenta = g.TextMatrix(fila, ColPago::Cuenta).trimmed();
    QString d;
    if (cuenta.isEmpty() || !ast::CuentasMediosDePago().EsCuentaTarjeta(cuenta, d, QString()))
        return false;
    for (int col : {ColPago::SocioNro, ColPago::CuponNro, ColPago::Autorizacion})
        if (g.TextMatrix(fila, col).trimmed().isEmpty())
            return true;
    return false;
}

}  // namespace payments
