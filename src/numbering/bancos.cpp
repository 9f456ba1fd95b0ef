/*
 * Looks up cheques, chequebook ranges and bank accounts with SELECT statements built from quoted
 * literals and run on the database object's main connection. Two configured titles and the digit
 * widths of the chart of accounts turn a bank code into an account: Cfg gives the title,
 * AnchoBanco the width of the part after it, and ObtieneCuentaBanco joins them when no chequebook
 * row names the account. ObtieneIdBanco goes the other way, through the chequebook rows. An object
 * holds only a reference to its database object, which must outlive it; the chart's levels and
 * digits are globals.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/bancos.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "numbering/plancuentas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "database/conexion.h"

namespace ast {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using namespace detalle;
namespace ui = platform::ui;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lookups by bank code build their key here, so that the same code gives the same literal in
// each of them.
QString ClaveBanco(const QString& banco)
{
    return FuncionesGenerales::FormateaClave(banco.trimmed(), 4);
}

}  // namespace

Bancos::Bancos() : db_(gDB()) {}
Bancos::Bancos(DB_Dll& db) : db_(db) {}

QString Bancos::Cfg(const QString& clave)
{
    // Without a connection a setting reads as empty, so callers must cope with an empty title.
    if (!database::HayConexion(db_))
        return QString();
    return ModGlobal::CfgEn(db_, clave, nullptr, QStringLiteral("Cfg"));
}

// The width of the bank part of a bank account: the width of the level
// after the one the title ends.
int Bancos::AnchoBanco(const QString& titulo)
{
    // Both loads run before the two globals are read, because the widths below must be those of
    // the chart of this database object.
    PlanCuentas plan(db_);
    plan.CargaDigitosPlanCuentas();
    plan.CargaNivelesPlanCuentas();
    const auto& fin = gNivelesPlanCuentas().Fin;
    const auto& digitos = gDigitosPlanCuentas().Digitos;
    // The title's length is matched untrimmed against the end position of each level. If the
    // levels end at 1, 2 and 4, a title of 4 characters matches k = 2 and the bank part has
    // digitos[3] digits. k stops at 4, so the highest index read is 5.
    for (size_t k = 0; k < 5; ++k)
        if (titulo.size() == fin[k])
            return digitos[k + 1];
    ui::MsgBox(QStringLiteral("Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al "
                              "intentar asignar la cuenta Banco"),
               ui::vbCritical + ui::vbOKOnly, QStringLiteral("Atención"));
    // With 0 ObtieneCuentaBanco adds no bank part, and ObtieneIdBanco takes no account to be
    // short.
    return 0;
}

bool Bancos::ExisteChequeEnCartera(const QString& IdBanco, const QVariant& NroCheque, adodb::Recordset& Rs,
                                   Importe Importe)
{
    // The cursor is static because the rows are counted and may be walked twice below. Rs belongs
    // to the caller and is left open for reading the cheque found.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_ChequesEnCartera Where IdBanco = ") + Lit(db_, ClaveBanco(IdBanco))
                           + QStringLiteral(" and NroComprobanteBancario = ")
                           + Lit(db_, NroCheque.toString().trimmed()),
                       Rs, &db_.gCnn, adodb::adOpenStatic);
    if (Rs.State() != adodb::adStateOpen || Rs.EOF())
        return false;
    // Several banks' rows can share a cheque number, so the amount only picks among them; a single
    // row is accepted whatever its amount. The parameter hides the type of the same name, hence
    // the qualified name.
    if (Importe > platform::lib::Importe() && Rs.RecordCount() > 1) {
        for (; !Rs.EOF(); Rs.MoveNext())
            if (platform::lib::Importe::DeDouble(Rs.Value(QStringLiteral("Importe")).toDouble()) == Importe)
                return true;
        // The loop has run past the last row, so the cursor goes back to the first for the caller
        // to have a row to read.
        Rs.MoveFirst();
    }
    return true;
}

bool Bancos::ValidaNumeroChequera(const QString& IdBanco, const QString& Serie, double NroCheque, bool Muestra)
{
    const QString banco = Lit(db_, ClaveBanco(IdBanco));
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS  with(nolock)  Where IDBANCO = ") + banco
                           + QStringLiteral(" and SERIE = ") + Lit(db_, Serie.trimmed()),
                       rs, &db_.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return false;
    // The bank has chequebooks of this series, so the answer is settled here and its other series
    // are not looked at.
    if (!rs.EOF()) {
        QString desde, hasta;
        for (; !rs.EOF(); rs.MoveNext()) {
            desde = rs.Text(QStringLiteral("Numero_Desde"));
            hasta = rs.Text(QStringLiteral("Numero_Hasta"));
            // Both ends belong to the range: with 100 to 150, the numbers 100 and 150 are accepted
            // and 151 is not.
            if (rs.Value(QStringLiteral("Numero_Desde")).toDouble() <= NroCheque
                && rs.Value(QStringLiteral("Numero_Hasta")).toDouble() >= NroCheque) {
                db_.CierraRecordset(rs);
                return true;
            }
        }
        if (Muestra)
            ui::MsgBox(QStringLiteral("Rangos Habilitados: ") + kCrLf + QStringLiteral("Serie: ") + Serie
                           + QStringLiteral(" Desde: ") + desde + QStringLiteral(" Hasta: ") + hasta,
                       ui::vbInformation, QStringLiteral("Atención!"));
        db_.CierraRecordset(rs);
        return false;
    }
    // No chequebook has this series, so the number is refused in any case; this second read,
    // without the series, only tells the operator what the bank does have.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS  with(nolock)  Where IDBANCO = ") + banco, rs,
                       &db_.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return false;
    if (rs.EOF()) {
        ui::MsgBox(QStringLiteral("No hay Chequeras Habilitadas "), ui::vbInformation, QStringLiteral("Atención!"));
    } else {
        QString lineas;
        // Each row goes in front of the text gathered so far, so the last row read is shown first.
        for (; !rs.EOF(); rs.MoveNext())
            lineas = QStringLiteral("Serie: ") + rs.Text(QStringLiteral("Serie")) + QStringLiteral(" Desde: ")
                + rs.Text(QStringLiteral("Numero_Desde")) + QStringLiteral(" Hasta: ")
                + rs.Text(QStringLiteral("Numero_Hasta")) + kCrLf + lineas;
        ui::MsgBox(QStringLiteral("Chequeras Habilitadas:") + kCrLf + lineas, ui::vbInformation,
                   QStringLiteral("Atención!"));
    }
    db_.CierraRecordset(rs);
    return false;
}

QString Bancos::ObtieneCuentaBanco(const QString& BancoOCuenta, bool Diferido, bool EsCuenta)
{
    QString titulo = Cfg(QStringLiteral("TituloBancos"));
    adodb::Recordset rs;
    // The length is compared with the ordinary title even when Diferido is set. With a title of 5
    // characters, "007" is a bank code and "11102007" an account.
    if (EsCuenta || BancoOCuenta.trimmed().size() > titulo.trimmed().size()) {
        const QString cuenta = Lit(db_, BancoOCuenta);
        db_.AbrirRecordset(QStringLiteral("Select * from V_TA_CTRL_CHEQUERAS  with(nolock)  Where CuentaBanco  = ") + cuenta
                               + QStringLiteral(" or CuentaBancoDiferido  = ") + cuenta,
                           rs, &db_.gCnn);
        const bool existe = rs.State() == adodb::adStateOpen && !rs.EOF();
        db_.CierraRecordset(rs);
        // The account is handed back as it came in, not as the chequebook row writes it.
        return existe ? BancoOCuenta : QString();
    }
    // From here on the title, and so the width, are those of deferred cheques.
    if (Diferido)
        titulo = Cfg(QStringLiteral("TITULOBANCOSDIFERIDO"));
    const int ancho = AnchoBanco(titulo);
    const QString codigo = BancoOCuenta.trimmed();
    QString relleno;
    // With a width of 3, "7" becomes "007" and "A1" becomes "0A1". A longer code is cut to its
    // last 3 characters when it has letters, but kept whole when it has none, since rightJustified
    // does not cut.
    if (ancho <= 0)
        relleno.clear();   // no bank part without a coherent chart
    else if (FuncionesGenerales::ContieneLetras(codigo))
        relleno = (QString(ancho, QLatin1Char('0')) + codigo).right(ancho);
    else
        relleno = codigo.rightJustified(ancho, QLatin1Char('0'));
    db_.AbrirRecordset(QStringLiteral("Select * from V_TA_CTRL_CHEQUERAS  with(nolock)  Where IdBanco  = ")
                           + Lit(db_, ClaveBanco(codigo)),
                       rs, &db_.gCnn);
    // An account written in the chequebook goes before the one composed from title and code.
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const QString cuenta = rs.Text(Diferido ? QStringLiteral("CuentaBancoDiferido") : QStringLiteral("CuentaBanco"));
        db_.CierraRecordset(rs);
        return cuenta;
    }
    db_.CierraRecordset(rs);
    // For example, title "11102" and bank "7" with a width of 3 give "11102007".
    return titulo + relleno;
}

bool Bancos::ExisteChequeFirmado(const QString& Cuenta, const QVariant& NroCheque)
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_ChequesFirmados  with(nolock)  Where CUENTA = ")
                           + Lit(db_, Cuenta.trimmed()) + QStringLiteral(" and NroComprobanteBancario = ")
                           + Lit(db_, NroCheque.toString().trimmed()),
                       rs, &db_.gCnn);
    // False also covers a read that could not be opened.
    const bool existe = rs.State() == adodb::adStateOpen && !rs.EOF();
    db_.CierraRecordset(rs);
    return existe;
}

QString Bancos::ObtieneIdBanco(const QString& Cuenta)
{
    const int ancho = AnchoBanco(Cfg(QStringLiteral("TituloBancos")));
    // Only the length decides: with a width of 3, "07" comes back unchanged, while "007" is looked
    // up as an account.
    if (Cuenta.trimmed().size() < ancho)
        return Cuenta;
    const QString cuenta = Lit(db_, Cuenta);
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select * from V_TA_CTRL_CHEQUERAS Where CuentaBanco = ") + cuenta
                           + QStringLiteral(" or CuentaBancoDiferido =  ") + cuenta,
                       rs, &db_.gCnn);
    // Stays empty when no chequebook has the account in either of its two account columns.
    QString id;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        id = rs.Text(QStringLiteral("IdBanco"));
    db_.CierraRecordset(rs);
    return id;
}

}  // namespace ast
