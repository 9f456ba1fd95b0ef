/*
 * Loads the six configured level widths of an account code into two program-wide tables, widths
 * and running end positions, and reads the open balance of a voucher. NivelDeCodigo answers from
 * the end positions alone, so CargaNivelesPlanCuentas has to run first; until then every positive
 * length gives 0. Both loaders get their widths from Ancho, which turns an unusable setting into
 * 0. The balance lookup first reads the side of the voucher type and lets that choose the view to
 * query.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/plancuentas.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/modglobal.h"
#include "database/conexion.h"

#include <cmath>
#include <limits>

namespace ast {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using namespace detalle;

DigitosPlanCuentas& gDigitosPlanCuentas()
{
    static DigitosPlanCuentas d;
    return d;
}

NivelesPlanCuentas& gNivelesPlanCuentas()
{
    static NivelesPlanCuentas n;
    return n;
}

int NivelDeCodigo(int largo)
{
    const auto& n = gNivelesPlanCuentas();
    // With ends 1, 2, 4, 6, 9, 12 a length of 5 gives level 4, as 6 is the first end that reaches
    // it, and 13 gives 0. A length of 0 gives level 1.
    for (int k = 0; k < 6; ++k)
        if (n.Fin[static_cast<size_t>(k)] >= largo)
            return k + 1;
    return 0;
}

PlanCuentas::PlanCuentas() : db_(gDB()) {}
PlanCuentas::PlanCuentas(DB_Dll& db) : db_(db) {}

// The width of a level: the number of the key, rounded half to even to a
// 16-bit integer; 0 for a missing key or a text that is no number.
int PlanCuentas::Ancho(const QString& clave)
{
    if (!database::HayConexion(db_))
        return 0;
    const QString v = ModGlobal::CfgEn(db_, clave, nullptr, QStringLiteral("Cfg")).trimmed();
    if (!FuncionesGenerales::EsNumerico(v))
        return 0;
    const double d = std::nearbyint(FuncionesGenerales::TextoADoble(v));
    // The range is tested while the value is still a double, because casting one that does not fit
    // an int is undefined.
    if (d > std::numeric_limits<qint16>::max() || d < std::numeric_limits<qint16>::min())
        return 0;
    return static_cast<int>(d);
}

void PlanCuentas::CargaDigitosPlanCuentas()
{
    static const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                   "Digitos_SubRubro", "Digitos_Cuenta", "Digitos_SubCuenta"};
    auto& d = gDigitosPlanCuentas();
    // The table outlives the call, so without this reset a second load would add to the old total.
    d.Total = 0;
    for (size_t k = 0; k < 6; ++k) {
        d.Digitos[k] = Ancho(QLatin1String(claves[k]));
        d.Total += d.Digitos[k];
    }
}

void PlanCuentas::CargaNivelesPlanCuentas()
{
    static const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                   "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA", "DIGITOS_SUBCUENTA"};
    auto& n = gNivelesPlanCuentas();
    int fin = 0;
    for (size_t k = 0; k < 6; ++k) {
        // Widths 1, 1, 2, 2, 3, 3 give ends 1, 2, 4, 6, 9, 12. A width of 0 repeats the end before
        // it, and NivelDeCodigo then returns the earlier level.
        fin += Ancho(QLatin1String(claves[k]));
        n.Fin[k] = fin;
    }
    n.Largo = fin;
}

Importe PlanCuentas::ObtieneSaldoComprobante(const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                             const QString& Numero, const QString& Letra, bool* Fallo)
{
    if (Fallo)
        *Fallo = false;
    const auto falla = [&] {
        if (Fallo)
            *Fallo = true;
    };
    const QString clave = FuncionesGenerales::FormateaClave(TC.trimmed(), 4);
    QString lado;
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT TOP 1 DebeHaber FROM V_TA_CPTE with(nolock)  WHERE CODIGO = ")
                               + Lit(db_, clave) + QStringLiteral(" AND SISTEMA = 'VENTAS'"),
                           rs, &db_.gCnn);
        // A failed read leaves the side empty, so the method goes on as for a type of unknown
        // side, with *Fallo already set.
        if (rs.State() != adodb::adStateOpen)
            falla();
        else if (!rs.EOF())
            lado = rs.Text(QStringLiteral("DebeHaber")).trimmed();
        db_.CierraRecordset(rs);
    }
    auto saldo = [&](const QString& vista, bool recorta) {
        auto valor = [&](const QString& v) { return Lit(db_, recorta ? v.trimmed() : v); };
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("Select * from ") + vista + QStringLiteral(" where Cuenta = ")
                               + Lit(db_, Cuenta.trimmed()) + QStringLiteral("  AND TC = ") + Lit(db_, clave)
                               + QStringLiteral(" AND SUCURSAL = ") + valor(Sucursal) + QStringLiteral("  AND NUMERO = ")
                               + valor(Numero) + QStringLiteral("  AND LETRA = ") + valor(Letra),
                           rs, &db_.gCnn);
        Importe r;
        // Only a failed read sets *Fallo; a voucher without a row or with a null Saldo just
        // returns the initial amount.
        if (rs.State() != adodb::adStateOpen)
            falla();
        else if (!rs.EOF()) {
            const QVariant v = rs.Value(QStringLiteral("Saldo"));
            if (!v.isNull())
                r = Importe::DeDouble(v.toDouble());
        }
        db_.CierraRecordset(rs);
        return r;
    };
    auto creditos = [&] { return saldo(QStringLiteral("ve_Cptes_Creditos_Pendientes"), true); };
    auto debitos = [&] { return saldo(QStringLiteral("ve_Cptes_Impagos"), false); };

    if (lado.compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0) {
        const Importe c = creditos();
        // CBCT is the one credit-side type that also looks among the unpaid vouchers when it has
        // no pending credit.
        if (c.EsCero() && TC.trimmed().compare(QStringLiteral("CBCT"), Qt::CaseInsensitive) == 0)
            return debitos();
        return c;
    }
    if (lado.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
        return debitos();
    // With no known side the credits are tried first: credits 0 and unpaid 150 give 150.
    const Importe c = creditos();
    return c.EsCero() ? debitos() : c;
}

}  // namespace ast
