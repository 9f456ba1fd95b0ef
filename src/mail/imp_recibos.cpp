/*
 * Fills AUX_MV_CPTE with the rows of a printed receipt or payment and hands back the formula
 * values of the report. GeneraAuxiliarRecibo_PagoCobranza creates an Imagen and runs Genera, which
 * clears the rows of the print key, walks applied vouchers and ledger lines side by side, adds the
 * other vouchers, pads, copies and turns the running totals into formulas. The steps share one
 * writing recordset, two reading cursors and the totals, so their order matters. Problems leave as
 * exceptions: Fallo ends with the rows deleted and false, Detenida keeps the saved rows and gives
 * true.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "mail/imp_recibos.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "numbering/asientos.h"
#include "numbering/cuentasmediospago.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "printing/imprimircomprobante.h"
#include "printing/importeenletras.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/valores.h"

#include <memory>

namespace IMP_Recibos {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using database::Literal;

// Trims valor and ignores case, so " cb " matches "CB"; the list entries are taken as they are.
bool En(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* e : lista)
        if (valor.trimmed().compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Unlike En, it trims nothing: "11" and "11 " differ, while two empty strings match.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A step that could not be done: the image is then incomplete.
struct Fallo {
    // Ends up in the message to the operator. It is the error text of the database or, where none
    // is at hand, the SQL or the table name.
    QString descripcion;
};
// The operator stopped the image at a row it could not take: the rows
// already written stay and are printed.
struct Detenida {};

// Serves both as the routine name passed to TrataError and as the title of the failure message.
const QString kRutina = QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza");

// An amount as the print rows and formulas show it: the configured decimals,
// no thousands separator, the regional decimal separator.
QString TextoImporte(const Importe& i) { return ModGlobal::FmtMoneda(i.Texto(4, false), ModGlobal::DecimalesConfigurados, false); }
// Turns the database value into an Importe first and then takes the path above, so both overloads
// give the same format.
QString TextoImporte(const QVariant& v) { return TextoImporte(vouchers::ImporteDeValor(v)); }

// A column of the row being written read back as an amount (Null as 0).
Importe Leido(const QVariant& v) { return FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(v)); }

// The first letter of every word upper-cased, the rest lower-cased.
QString PalabrasCapitalizadas(const QString& texto)
{
    // Only white space starts a new word: "CIENTO treinta-DOS" becomes "Ciento Treinta-dos".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

// Serves for a single call of Genera: the totals start at zero and are added to, not reset, by the
// walk.
class Imagen {
public:
    // TC_ stays as given and is what the print rows carry, while tipo_, its formatted form, is
    // used to search the stored tables. id_ is plain concatenation: "0001", "00000123" and "A"
    // give "000100000123A".
    Imagen(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra, const QString& Cuenta)
        : TC_(TC), suc_(Sucursal), num_(Numero), letra_(Letra), cuenta_(Cuenta),
          tipo_(FuncionesGenerales::FormateaClave(TC.trimmed(), 4)), id_(Sucursal + Numero + Letra),
          clave_(printing::ClaveFilasImpresion())
    {
    }

    // False when the receipt has nothing to print (the rows are reset).
    bool Genera(QStringList& formulas, int copias, int items)
    {
        incluirCuit_ = ModGlobal::Cfg(QStringLiteral("IncluirCuitLibrador")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        // The accounts depend on whether the type is a collection. MedioDePago compares each
        // ledger line with them to tell retentions and discounts from means of payment.
        const ast::CuentasRetencion r = ast::Asientos(db_).CuentasRetenciones(EsCobranza(TC_));
        retIva_ = r.RetencionIva;
        retIB_ = r.RetencionIB;
        retGan_ = r.RetencionGanancias;
        descuento_ = r.Descuentos;

        // Removes what an earlier image left under the same key. It runs before the test for an
        // empty receipt, so old rows go in that case too.
        Ejecuta(QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = ") + Literal(clave_));
        // The row read here is not used; the recordset is opened updatable so that NuevaFila can
        // add rows through it.
        Abre(QStringLiteral("SELECT TOP 1 * FROM AUX_MV_CPTE "), escritor_, adodb::adOpenDynamic, adodb::adLockOptimistic);

        // The applications of this payment: those marked as printed with it,
        // and those it made itself when nothing marks them.
        Abre(QStringLiteral("SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT, "
                            "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION  WHERE ")
                 + DeEstePago()
                 + QStringLiteral(" GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, "
                                  "NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN"),
             apl_);
        Abre(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + Literal(tipo_) + QStringLiteral(" AND SUCURSAL = ")
                 + Literal(suc_) + QStringLiteral(" AND NUMERO = ") + Literal(num_) + QStringLiteral(" AND LETRA = ")
                 + Literal(letra_) + QStringLiteral(" ORDER BY ID"),
             pag_);
        const long nA = apl_.RecordCount(), nP = pag_.RecordCount();
        if (nA == 0 && nP == 0) return false;

        // The longer list leads the walk and a tie goes to the applications: 3 applications and 5
        // lines let the ledger lines lead. The choice also decides how Aplicada looks up its
        // voucher.
        aplicacionesGuian_ = nA >= nP;
        // Keep this order: padding counts the rows that both passes wrote, the copies duplicate
        // the padded set, and the formulas need the finished totals.
        RecorreFilas();
        SegundaPasada();
        Relleno(items);
        Copias(copias);
        // Without ledger lines MedioDePago never ran, so retentions and discounts have to come
        // from the voucher header.
        if (nP == 0) RetencionesDeCabecera();
        Formulas(formulas);
        return true;
    }

private:
    // ---- a row the image cannot take --------------------------------------
    // An applied voucher found nowhere, or a balance the view gives as Null:
    // the operator is told and reads it again (4), goes on without the value
    // (5) or stops the image there (any other reply). True: read it again.
    bool OtraVez(const QString& descripcion)
    {
        const int r = FuncionesGenerales::TrataError(0, descripcion, -1, kRutina);
        if (r == 4)
            return true;
        if (r == 5)
            return false;
        // Discards the half-filled row before leaving, so only complete rows remain. The exception
        // ends Genera at once and the steps after the walk do not run.
        escritor_.CancelUpdate();
        throw Detenida{};
    }

    // ---- database steps: any failure ends the image ----------------------
    void Ejecuta(const QString& sql)
    {
        const adodb::Status st = db_.gCnn.Execute(sql, nullptr, adodb::adOptionUnspecified);
        if (!st.ok()) throw Fallo{st.Description};
    }
    void Abre(const QString& sql, adodb::Recordset& rs, long cursor = adodb::adOpenForwardOnly,
              long bloqueo = adodb::adLockReadOnly)
    {
        db_.AbrirRecordset(sql, rs, nullptr, cursor, bloqueo, adodb::adOptionUnspecified, true);
        // Success is judged by the state of the recordset. The message takes the first error of
        // the connection, or the SQL itself if there is none.
        if (rs.State() != adodb::adStateOpen) {
            const auto& e = db_.gCnn.errors();
            throw Fallo{e.Count() > 0 ? e.Item(0).Description : sql};
        }
    }
    // A single-row lookup run straight on the connection.
    void Consulta(const QString& sql, adodb::Recordset& rs)
    {
        const adodb::Status st = db_.gCnn.Execute(sql, nullptr, adodb::adOptionUnspecified, &rs);
        if (!st.ok()) throw Fallo{st.Description};
    }
    // Writes into the pending row, so NuevaFila must have been called and GrabaFila not yet.
    void Pon(const char* columna, const QVariant& valor)
    {
        const adodb::Status st = escritor_.SetValue(QLatin1String(columna), valor);
        if (!st.ok()) throw Fallo{st.Description};
    }
    // Sets the three columns that DeEstaImagen filters on, and TIPO '1', by which Copias
    // recognises the original rows.
    void NuevaFila()
    {
        if (!escritor_.AddNew().ok()) throw Fallo{QStringLiteral("AUX_MV_CPTE")};
        Pon("USUARIO", clave_);
        Pon("TC", TC_);
        Pon("IDCOMPROBANTE", id_);
        Pon("IDCOMPLEMENTO", 0);
        Pon("TIPO", QStringLiteral("1"));
    }
    void GrabaFila()
    {
        const adodb::Status st = escritor_.Update();
        if (!st.ok()) throw Fallo{st.Description};
    }

    // The rows of MV_APLICACION that belong to this payment.
    QString DeEstePago() const
    {
        // An application already marked as printed with another payment is left out, even if this
        // payment made it; the second branch takes only rows without a mark.
        return QStringLiteral("((TC_PRINT = ") + Literal(tipo_) + QStringLiteral(" AND IDCOMPROBANTE_PRINT = ") + Literal(id_)
            + QStringLiteral(") OR (TC_PRINT IS NULL AND ") + EsteComprobante() + QStringLiteral("))");
    }
    QString EsteComprobante() const
    {
        return QStringLiteral("TC = ") + Literal(tipo_) + QStringLiteral(" AND SUCURSAL = ") + Literal(suc_)
            + QStringLiteral(" AND NUMERO = ") + Literal(num_) + QStringLiteral(" AND LETRA = ") + Literal(letra_);
    }
    // Begins with AND, so it can only follow another condition. An empty account gives an empty
    // string and thus no filter.
    QString ClausulaCuenta() const
    {
        const QString c = cuenta_.trimmed();
        return c.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + Literal(c) + QLatin1Char(' ');
    }

    // ---- the row walk ----------------------------------------------------
    void RecorreFilas()
    {
        // Each turn writes one row with the current record of both lists. With 3 applications and
        // 2 payment lines, rows 1 and 2 carry a pair and row 3 an application alone.
        adodb::Recordset& guia = aplicacionesGuian_ ? apl_ : pag_;
        adodb::Recordset& pareja = aplicacionesGuian_ ? pag_ : apl_;
        while (!guia.EOF()) {
            NuevaFila();
            if (!apl_.EOF()) Aplicada();
            Totales();
            if (!pag_.EOF()) MedioDePago();
            GrabaFila();
            // Tested again because MedioDePago moves pag_ past lines it does not recognise and may
            // have reached the end.
            if (!guia.EOF()) guia.MoveNext();
            if (!guia.EOF() && !pareja.EOF()) pareja.MoveNext();
        }
        // Vouchers this payment settled that no row has shown yet (the means
        // of payment ran out first because some were passed over).
        while (!apl_.EOF()) {
            NuevaFila();
            Aplicada();
            Totales();
            GrabaFila();
            apl_.MoveNext();
        }
    }

    // The applied voucher of the current application.
    void Aplicada()
    {
        const auto v = [&](const char* c) { return apl_.Value(QLatin1String(c)); };
        const QVariant tco = v("TCO_ORIGEN"), s = v("SUCURSAL_ORIGEN"), n = v("NUMERO_ORIGEN"), l = v("LETRA_ORIGEN");
        // Written only if all four parts have a value: "FC", "0001", "00000123" and "A" give
        // "FC-000100000123A".
        if (!tco.isNull() && !s.isNull() && !n.isNull() && !l.isNull())
            Pon("COLUMNA2", tco.toString() + QLatin1Char('-') + s.toString() + n.toString() + l.toString());
        const QString tipo = FuncionesGenerales::FormateaClave(FuncionesGenerales::ValorTexto(tco), 4);
        const QString suc = s.toString(), num = n.toString(), let = l.toString();
        const QString cuenta = ClausulaCuenta();
        adodb::Recordset rs;
        if (aplicacionesGuian_) {
            const QString sistema = db_.DatosTabla(QStringLiteral("V_TA_CPTE"), FuncionesGenerales::ValorTexto(tco),
                                                   QStringLiteral("SISTEMA"), QStringLiteral("Codigo"), 8, QString(), true, false);
            // A voucher type whose SISTEMA is COMPRAS is searched in the purchase table, any other
            // in the sales table.
            const QString tabla = sistema.trimmed().compare(QLatin1String("COMPRAS"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
            Consulta(QStringLiteral("SELECT FECHA,IMPORTE FROM ") + tabla + QStringLiteral(" WHERE TC = ") + Literal(tipo)
                         + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(suc + num + let) + QLatin1Char(' ') + cuenta,
                     rs);
            // The ledger is the second place to look, for vouchers that have no header row.
            if (rs.EOF())
                Consulta(QStringLiteral("SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = ") + Literal(tipo)
                             + QStringLiteral(" AND SUCURSAL = ") + Literal(suc) + QStringLiteral(" AND NUMERO = ") + Literal(num)
                             + QStringLiteral(" AND LETRA = ") + Literal(let) + QLatin1Char(' ') + cuenta,
                         rs);
            // A voucher found nowhere shows no date and a zero amount.
            Pon("COLUMNA1", rs.EOF() ? QString() : FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("FECHA"))));
            Pon("COLUMNA9", TextoImporte(rs.EOF() ? QVariant() : rs.Value(QStringLiteral("IMPORTE"))));
        } else {
            // Each turn tries the sales headers and then the ledger. It repeats only while the
            // operator asks to read again, so a voucher entered meanwhile is found.
            for (;;) {
                Consulta(QStringLiteral("SELECT FECHA,IMPORTE FROM V_MV_CPTE WHERE TC = ") + Literal(tipo)
                             + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(suc + num + let) + QLatin1Char(' ') + cuenta,
                         rs);
                if (!rs.EOF()) {
                    Pon("COLUMNA1", FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("FECHA"))));
                    Pon("COLUMNA9", TextoImporte(rs.Value(QStringLiteral("IMPORTE"))));
                    break;
                }
                Consulta(QStringLiteral("SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ") + Literal(tipo)
                             + QStringLiteral(" AND SUCURSAL = ") + Literal(suc) + QStringLiteral(" AND NUMERO = ") + Literal(num)
                             + QStringLiteral(" AND LETRA = ") + Literal(let) + QLatin1Char(' ') + cuenta,
                         rs);
                if (!rs.EOF()) {
                    const QVariant sub = rs.Value(QStringLiteral("FECHASUBDIARIO"));
                    // The subledger date has precedence; the entry date stands in when it is Null.
                    Pon("COLUMNA1", FuncionesGenerales::ValorTexto(sub.isNull() ? rs.Value(QStringLiteral("FECHA")) : sub));
                    Pon("COLUMNA9", TextoImporte(rs.Value(QStringLiteral("CABIMPORTE"))));
                    break;
                }
                // Without it the row shows no date and no amount.
                if (!OtraVez(QStringLiteral("No se encuentra el comprobante aplicado ") + tipo.trimmed() + QLatin1Char(' ') + suc + num
                             + let))
                    break;
            }
        }
        for (;;) {
            Consulta(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ") + Literal(tipo)
                         + QStringLiteral(" AND SUCURSAL_ORIGEN = ") + Literal(suc) + QStringLiteral(" AND NUMERO_ORIGEN = ")
                         + Literal(num) + QStringLiteral(" AND LETRA_ORIGEN = ") + Literal(let) + QLatin1Char(' ') + cuenta,
                     rs);
            // No balance row means nothing is pending and shows "0". That differs from a row whose
            // balance is Null, for which the operator is asked.
            if (rs.EOF()) {
                Pon("COLUMNA11", QStringLiteral("0"));
                break;
            }
            const QVariant saldo = rs.Value(QStringLiteral("SALDO"));
            if (!saldo.isNull()) {
                Pon("COLUMNA11", TextoImporte(saldo));
                break;
            }
            // Without it the row shows no balance.
            if (!OtraVez(QStringLiteral("Saldo nulo del comprobante ") + tipo.trimmed() + QLatin1Char(' ') + suc + num + let))
                break;
        }
        // This is the SUM of the grouped query, so several applications to the same voucher appear
        // as one amount.
        Pon("COLUMNA3", TextoImporte(apl_.Value(QStringLiteral("IMPORTE"))));
    }

    // Reads the pending row back, so it must run after Aplicada and before GrabaFila. It adds the
    // amounts as printed: with two decimals, 10.004 twice shows 10.00 twice and adds up to 20.00.
    // Rows without an application add zero.
    void Totales()
    {
        totalComprobantes_ += Leido(escritor_.Value(QStringLiteral("COLUMNA9")));
        totalAplicado_ += Leido(escritor_.Value(QStringLiteral("COLUMNA3")));
        totalSaldos_ += Leido(escritor_.Value(QStringLiteral("COLUMNA11")));
    }

    // The means of payment of the current line; lines that are none are
    // passed over within the same row.
    void MedioDePago()
    {
        ast::CuentasMediosDePago medios(db_);
        // A recognised line returns with pag_ still on it and RecorreFilas moves on from there.
        // Only unrecognised lines are skipped inside the loop.
        while (!pag_.EOF()) {
            const auto t = [&](const char* c) { return FuncionesGenerales::ValorTexto(pag_.Value(QLatin1String(c))); };
            const QString cuentaLinea = t("CUENTA");
            // True when the line is on the account of the receipt itself and either the current
            // application has that account too or it is a cash account. Such a line is kept out of
            // the cash, debit and card branches but can still count as cheque or bank.
            bool propia = false;
            QString descripcion;
            if (!cuenta_.trimmed().isEmpty() && !apl_.EOF() && Igual(cuenta_, cuentaLinea)
                && Igual(cuenta_, FuncionesGenerales::ValorTexto(apl_.Value(QStringLiteral("CUENTA")))))
                propia = true;
            else if (medios.EsCuentaEfectivo(QString(), descripcion, cuentaLinea) && Igual(cuenta_, cuentaLinea))
                propia = true;
            // If the receipt's own account is also set up for a retention or discount, that
            // setting is emptied, and it stays empty for the lines that follow.
            if (!propia)
                for (QString* r : {&retIva_, &retIB_, &retGan_, &descuento_})
                    if (Igual(*r, cuenta_)) r->clear();
            // The first line with a non-blank DETALLE supplies the concept; later ones do not
            // change it, and a line that is skipped afterwards can still supply it.
            if (concepto_.trimmed().isEmpty()) concepto_ = t("DETALLE").trimmed();

            const Importe importe = FuncionesGenerales::TextoAImporte(t("IMPORTE"));
            // Common ending of the branches that print a means of payment. Whatever passes here
            // also enters the total that Formulas spells out in words, so a new branch has to call
            // it.
            const auto imprime = [&] {
                Pon("COLUMNA8", importe.Texto(2, false));
                Pon("COLUMNA10", QStringLiteral("   1"));
                totalMediosPago_ += importe;
            };
            QString codigo = cuentaLinea;
            descripcion.clear();
            if (!propia && medios.EsCuentaEfectivo(QString(), descripcion, cuentaLinea)) {
                Pon("COLUMNA4", descripcion);
                imprime();
                return;
            }
            QString dCheque, dBanco, dDebito;
            bool cheque = medios.EsCuentaCheque(QString(), dCheque, cuentaLinea);
            // codigo is set back to the account of the line before each test, so no test starts
            // from what an earlier one left in it.
            codigo = cuentaLinea;
            const bool banco = medios.EsCuentaBanco(QString(), codigo, dBanco);
            codigo = cuentaLinea;
            const bool debito = !propia && medios.EsCuentaDebito(QString(), codigo, dDebito);
            if (cheque || banco || debito) {
                // An account that answers to several tests takes the first description in the
                // order cheque, bank, debit.
                descripcion = cheque ? dCheque : banco ? dBanco : dDebito;
                const QVariant chPropio = pag_.Value(QStringLiteral("CHPROPIO"));
                // The suffix needs a CHPROPIO that is true; a Null counts as not own.
                Pon("COLUMNA4", descripcion + (!chPropio.isNull() && chPropio.toBool() ? QStringLiteral("(Propio)") : QString()));
                QString numero = t("NROCOMPROBANTEBANCARIO").toUpper();
                const QString cuit = t("TJ_OBSERVACIONES").trimmed();
                // With the option on and TJ_OBSERVACIONES filled, its text follows the number:
                // "a123" with "X1" prints "A123 (X1)". Otherwise only the number appears.
                if (incluirCuit_ && !cuit.isEmpty())
                    numero += QStringLiteral(" (") + FuncionesGenerales::QuitaCaracteres(cuit, QStringLiteral("-"), QStringLiteral("/"))
                        + QLatin1Char(')');
                Pon("COLUMNA5", numero);
                const QString idBanco = t("IDBANCO");
                Pon("COLUMNA6", idBanco + QLatin1Char('-')
                                    + db_.DatosTabla(QStringLiteral("V_TA_BANCOS"), idBanco, QStringLiteral("DESCRIPCION"),
                                                     QStringLiteral("IDBANCO"), 8, QString(), true, false));
                Pon("COLUMNA7", t("VENCIMIENTO"));
                imprime();
                return;
            }
            descripcion.clear();
            if (!propia && medios.EsCuentaTarjeta(QString(), descripcion, cuentaLinea)) {
                Pon("COLUMNA4", descripcion + QStringLiteral("(Propio)"));
                Pon("COLUMNA5", t("TJ_NROCUPON").toUpper());
                const QVariant socio = pag_.Value(QStringLiteral("TJ_NROSOCIO"));
                // A Null member number leaves the column Null instead of printing the label
                // "Socio: " with nothing after it.
                Pon("COLUMNA6", socio.isNull() ? QVariant() : QVariant(QStringLiteral("Socio: ") + socio.toString()));
                Pon("COLUMNA7", QStringLiteral(" Nº Cuotas ") + t("TJ_CUOTAS"));
                imprime();
                return;
            }
            // Retentions and discounts go only into their totals. The return still ends the row,
            // so its payment columns stay empty and the amount does not enter the total of means
            // of payment. If two settings share an account, the first match wins.
            if (Igual(cuentaLinea, retIva_)) { totalRetIva_ += importe; return; }
            if (Igual(cuentaLinea, retIB_)) { totalRetIB_ += importe; return; }
            if (Igual(cuentaLinea, retGan_)) { totalRetGan_ += importe; return; }
            if (Igual(cuentaLinea, descuento_)) { totalDescuentos_ += importe; return; }
            // Reached only by a line that no test recognised; the next line is tried for the same
            // print row.
            pag_.MoveNext();
        }
    }

    // The other vouchers that took part in the payment.
    void SegundaPasada()
    {
        // Collections and payments accept different voucher types here. The query also leaves out
        // the payment itself, whose own lines the row walk has already handled.
        const bool cobranza = EsCobranza(TC_);
        const QString tipos = cobranza ? QStringLiteral("(TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP')")
                                       : QStringLiteral("(TC = 'NCC' OR TC = 'ND' OR TC = 'FC'  OR TC = 'PG' OR TC = 'OPG' OR TC = 'CJA' "
                                                        "OR TC = 'CC' OR TC = 'RC')");
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM MV_APLICACION WHERE TC_PRINT = ") + Literal(tipo_) + QStringLiteral(" AND IDCOMPROBANTE_PRINT = ")
                 + Literal(id_) + QStringLiteral(" AND ") + tipos + ClausulaCuenta() + QStringLiteral(" AND NOT (") + EsteComprobante()
                 + QStringLiteral(") ORDER BY IDCOMPROBANTE_PRINT, ID"),
             rs);
        for (; !rs.EOF(); rs.MoveNext()) {
            NuevaFila();
            const QString tc = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("TC")));
            Pon("COLUMNA4", tc);
            QString id = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("IDCOMPROBANTE")));
            // A blank IDCOMPROBANTE is rebuilt from branch, number and letter, in the same order
            // as id_.
            if (id.trimmed().isEmpty())
                id = rs.Text(QStringLiteral("SUCURSAL")) + rs.Text(QStringLiteral("NUMERO")) + rs.Text(QStringLiteral("LETRA"));
            Pon("COLUMNA6", tc + QLatin1Char(' ') + id);
            const Importe importe = vouchers::ImporteDeValor(rs.Value(QStringLiteral("IMPORTE")));
            Pon("COLUMNA8", TextoImporte(importe));
            // These vouchers count as means of payment, so this pass has to finish before Formulas
            // reads the total.
            totalMediosPago_ += importe;
            Pon("COLUMNA10", QStringLiteral("   1"));
            GrabaFila();
        }
        db_.CierraRecordset(rs);
    }

    // Matches the values that NuevaFila and Relleno write. Callers may append further conditions
    // with AND.
    QString DeEstaImagen() const
    {
        return QStringLiteral(" WHERE USUARIO = ") + Literal(clave_) + QStringLiteral(" AND TC = ") + Literal(TC_)
            + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(id_);
    }

    void Relleno(int items)
    {
        // -1 turns padding off.
        if (items == -1) return;
        adodb::Recordset rs;
        Consulta(QStringLiteral("SELECT COUNT(*) AS N FROM AUX_MV_CPTE") + DeEstaImagen(), rs);
        const long k = rs.EOF() ? 0 : rs.Value(QStringLiteral("N")).toLongLong();
        // An image without rows is not padded, and one that already fills the page is left as it
        // is. With 3 rows and 10 items, the loop below adds 7, for i from 3 to 9.
        if (k == 0 || k >= items) return;
        for (long i = k; i < items; ++i)
            Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO, COLUMNA4, TIPO) VALUES (")
                    + Literal(TC_) + QLatin1Char(',') + Literal(id_) + QStringLiteral(", 0, ") + Literal(clave_)
                    + QStringLiteral(", '  ', '1')"));
    }

    void Copias(int copias)
    {
        static const QString columnas = QStringLiteral(
            "TC, USUARIO, SECCION, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, "
            "COLUMNA7, COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11, ENCABEZADO, PIEDEPAGINA");
        // The original rows are copy 1, so counting starts at 2: copias = 3 adds the sets '2' and
        // '3', and 1 or less adds none. Without the TIPO = '1' filter, the third set would also
        // duplicate the second.
        for (int c = 2; c <= copias; ++c)
            Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (TIPO, ") + columnas + QStringLiteral(") SELECT ")
                    + Literal(QString::number(c)) + QStringLiteral(", ") + columnas + QStringLiteral(" FROM AUX_MV_CPTE")
                    + DeEstaImagen() + QStringLiteral(" AND TIPO = '1' ORDER BY ID"));
    }

    void RetencionesDeCabecera()
    {
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * From V_MV_CPTE  WHERE TC = ") + Literal(tipo_) + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(id_), rs);
        // Without a header the four totals keep their zero.
        if (!rs.EOF()) {
            const auto i = [&](const char* c) { return Leido(rs.Value(QLatin1String(c))); };
            totalRetGan_ = i("RETGAN_IMPORTE");
            totalRetIva_ = i("RETIVA_IMPORTE");
            totalRetIB_ = i("RETIBR_IMPORTE");
            totalDescuentos_ = i("IMPDESCUENTO1");
        }
        db_.CierraRecordset(rs);
    }

    void Formulas(QStringList& f) const
    {
        // The first entry belongs to the caller and is kept, or created empty if the list has
        // none. The rest is dropped, so a list used for an earlier receipt does not pile up
        // formulas.
        if (f.isEmpty()) f << QString();
        while (f.size() > 1) f.removeLast();
        // Gives entries such as Prm_ImporteMP = '150,00', with the value between single quotes.
        const auto a = [&](const char* nombre, const QString& valor) {
            f << QLatin1String(nombre) + QStringLiteral(" = '") + valor + QLatin1Char('\'');
        };
        a("Prm_ImporteCpte", TextoImporte(totalComprobantes_));
        // This value alone gets a decimal point. The plain replacement works because TextoImporte
        // puts in no thousands separators: "1234,50" becomes "1234.50".
        a("Prm_ImporteAplicado", TextoImporte(totalAplicado_).replace(QLatin1Char(','), QLatin1Char('.')));
        a("Prm_ImporteSaldo", TextoImporte(totalSaldos_));
        // Spells out the total of the means of payment, without the retentions and discounts,
        // which have totals of their own.
        a("Prm_ImporteEnLetras", PalabrasCapitalizadas(printing::ImporteEnLetras(totalMediosPago_, 0, QStringLiteral(" Pesos "))));
        a("Prm_ImporteMP", TextoImporte(totalMediosPago_));
        a("Prm_RetGanancias", TextoImporte(totalRetGan_));
        a("Prm_RetIVA", TextoImporte(totalRetIva_));
        a("Prm_RetIBrtos", TextoImporte(totalRetIB_));
        a("Prm_DescuentosOtorgados", TextoImporte(totalDescuentos_));
        a("Prm_Concepto", concepto_);
    }

    DB_Dll& db_ = gDB();
    const QString TC_, suc_, num_, letra_, cuenta_, tipo_, id_, clave_;
    bool incluirCuit_ = false;
    bool aplicacionesGuian_ = true;
    // The four accounts can be emptied by MedioDePago during the walk, so they hold the configured
    // values only at its start.
    QString retIva_, retIB_, retGan_, descuento_, concepto_;
    // The first three totals grow in Totales; the means of payment grow in MedioDePago and again
    // in SegundaPasada.
    Importe totalComprobantes_, totalAplicado_, totalSaldos_, totalMediosPago_;
    Importe totalRetIva_, totalRetIB_, totalRetGan_, totalDescuentos_;
    // escritor_ carries at most one pending row. apl_ and pag_ are the positions of the walk, and
    // MedioDePago moves pag_ as well.
    adodb::Recordset escritor_, apl_, pag_;
};

}  // namespace

// Imagen consults only this test, so a type found in neither list is treated as a payment.
bool EsCobranza(const QString& TC) { return En(TC, {"CB", "CBFP", "CBCT"}); }
bool EsOrdenDePago(const QString& TC) { return En(TC, {"PG", "OPG", "PGFP"}); }

// The result says whether the rows may be printed, not whether there are any: a receipt with
// nothing to print also gives true, with no rows under the key and ArrFormulas left as it came.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString& TC, const QString& Sucursal, const QString& Numero,
                                       const QString& Letra, const QString& Cuenta, QStringList& ArrFormulas,
                                       int CopiasPorPagina, int Items)
{
    Imagen imagen(TC, Sucursal, Numero, Letra, Cuenta);
    try {
        imagen.Genera(ArrFormulas, CopiasPorPagina, Items);
        return true;
    } catch (const Detenida&) {
        // Stopped by the operator at a row it could not take: the receipt
        // prints with the rows written so far.
        return true;
    } catch (const Fallo& f) {
        // An image cut short is never printed: the station's rows go.
        gDB().gCnn.Execute(QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = ") + Literal(printing::ClaveFilasImpresion()));
        platform::ui::MsgBox(QStringLiteral("No se pudo armar la impresión del comprobante ") + TC.trimmed() + QLatin1Char(' ')
                                 + Sucursal + Numero + Letra + QStringLiteral(":\r\n") + f.descripcion,
                             platform::ui::vbCritical | platform::ui::vbOKOnly, kRutina);
        return false;
    }
}

}  // namespace IMP_Recibos
