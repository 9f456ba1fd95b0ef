/*
 * Finds a person's account, or the shared one, by document number and creates it under the
 * configured title account when there is none. Customers and suppliers take the same path through
 * Agrega, and a Tipo record supplies most of what differs between them. Inside one transaction
 * Agrega locks the numbering series, looks the document up, takes the next code from
 * UltimoClienteProveedor and inserts the rows. The lock has to come before the lookup and the
 * numbering, since both rely on other stations waiting. Failures in Agrega leave through one exit
 * that rolls back and returns an empty code.
 */
#include "taxpayer/altacuenta.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "numbering/comun.h"
#include "numbering/plancuentas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <optional>

#undef EOF

namespace taxpayer {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// What sets a customer apart from a supplier.
struct Tipo {
    // Chooses the title account, the substitutes for blank fields and the extra FCC_Sin_OC column.
    bool proveedor;
    const char* vista;        // where a person's account is looked up
    const char* tipoVista;    // MA_CUENTAS.TipoVista
    const char* descripcionComun;
    const char* documentoComun;  // the document number of the shared account's row
};
// documentoComun is both what the lookup searches for and what the new row stores. Changing it
// here would stop an existing shared account from being found, and the next request would create a
// second one.
constexpr Tipo kCliente{false, "VT_CLIENTES", "CL", "Consumidor Final", "111111"};
constexpr Tipo kProveedor{true, "VT_PROVEEDORES", "PR", "Proveedores Varios", "11111"};

// The key 1 at four characters, the width Clave4 asks for; the leading blanks are part of the
// value written.
const QString kUno = QStringLiteral("   1");

QString Lit(DB_Dll& db, const QString& t) { return ast::detalle::Lit(db, t); }
bool EnBlanco(const QString& t) { return t.trimmed().isEmpty(); }
QString Clave4(const QString& t) { return FuncionesGenerales::FormateaClave(t, 4); }
// Only a text without characters gets the substitute; unlike in EnBlanco, one made of blanks
// counts as filled.
QString O(const QString& t, const QString& siVacio) { return t.isEmpty() ? siVacio : t; }

// The code of the account whose document number is `numero`, "" when none,
// nothing when it could not be read.
std::optional<QString> PorDocumento(DB_Dll& db, const Tipo& tipo, const QString& numero)
{
    adodb::Recordset rs;
    // A false result has two meanings, told apart by the recordset: open means that no row was
    // found, not open that the table could not be read. Agrega creates an account only in the
    // first case, so mixing them up could duplicate a person.
    if (!db.ExisteEnTabla(QString::fromLatin1(tipo.vista), numero, QStringLiteral("NUMERO_DOCUMENTO"), &rs, 8))
        return rs.State() == adodb::adStateOpen ? std::optional<QString>(QString()) : std::nullopt;
    return FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("CODIGO"))).trimmed();
}

// The person's account, by the number as typed and in its other form. An
// empty number names nobody; nothing when it could not be read.
std::optional<QString> CuentaDeLaPersona(DB_Dll& db, const Tipo& tipo, const QString& numero)
{
    if (numero.isEmpty())
        return QString();
    std::optional<QString> codigo = PorDocumento(db, tipo, numero);
    // The other form is tried only after a read that worked and found nothing; a failed first read
    // is passed on as it is. An account stored as "20-12345678-6" is thus also found when
    // "20123456786" was typed.
    if (codigo && codigo->isEmpty())
        codigo = PorDocumento(db, tipo, OtraFormaDocumento(numero));
    return codigo;
}

// The values of the additional row after CODIGO, in the column order of
// the statement, as SQL literals.
QStringList ValoresAdicionales(DB_Dll& db, const Tipo& tipo, const DatosCuenta& d, bool comun)
{
    const QString rutina = tipo.proveedor ? QStringLiteral("AgregarProveedor") : QStringLiteral("AgregarCliente");
    const auto cfg = [&](const char* clave) { return ModGlobal::CfgEn(db, QString::fromLatin1(clave), nullptr, rutina); };
    const QString condicion = Clave4(cfg("CondicionVentaDefault"));
    const QString motivo = Clave4(cfg("MotivoVentasDefault"));
    QString lista, clase;
    // Price list and class are read for customers only; a supplier's row gets an empty list and a
    // NULL class.
    if (!tipo.proveedor) {
        lista = cfg("TRUF_LISTAPR");
        clase = cfg("ClaseDePrecioDefault");
    }
    const QString provincia = EnBlanco(d.PROVINCIA) ? kUno : Clave4(d.PROVINCIA);
    QString contacto, calle, cpostal, localidad, prov = provincia, docTipo, numero, iva;
    if (comun && !tipo.proveedor) {
        contacto = QString(), calle = QStringLiteral("."), cpostal = QStringLiteral("1"), localidad = QStringLiteral(".");
        docTipo = QStringLiteral("3"), numero = QString::fromLatin1(tipo.documentoComun), iva = QStringLiteral("3");
    } else if (comun) {
        contacto = QStringLiteral("."), calle = QStringLiteral("."), cpostal = QStringLiteral("1");
        localidad = QStringLiteral("."), prov = kUno, docTipo = kUno;
        numero = QString::fromLatin1(tipo.documentoComun), iva = kUno;
    } else {
        // A customer's empty boxes stay empty, except province, document type and IVA, which fall
        // back to kUno. A supplier's remaining boxes also get the fillers below.
        contacto = d.FANTASIA, calle = d.CALLE.left(50), cpostal = d.CPOSTAL, localidad = d.LOCALIDAD;
        docTipo = EnBlanco(d.DOCUMENTOTIPO) ? kUno : d.DOCUMENTOTIPO;
        numero = d.NUMERO_DOCUMENTO;
        iva = EnBlanco(d.IVA) ? kUno : d.IVA;
        if (tipo.proveedor) {
            contacto = O(contacto, QStringLiteral(".")), calle = O(calle, QStringLiteral("."));
            cpostal = O(cpostal, QStringLiteral("1")), localidad = O(localidad, QStringLiteral("."));
            numero = O(numero, QStringLiteral("111"));
        }
    }
    // The price class is a number: a blank key leaves it unset.
    const QString claseSql = EnBlanco(clase) ? QStringLiteral("NULL") : Lit(db, clase);
    // SQL pairs these thirteen values by position with the columns from CONTACTO to IVA in
    // Agrega's INSERT, so a column added there needs its value at the same place here.
    return {Lit(db, contacto), Lit(db, condicion), Lit(db, lista), claseSql, Lit(db, motivo), Lit(db, calle),
            Lit(db, cpostal), Lit(db, localidad), Lit(db, prov), Lit(db, kUno), Lit(db, docTipo), Lit(db, numero),
            Lit(db, iva)};
}

void Avisa(const QString& error) { ui::MsgBox(error, ui::vbOKOnly, QString()); }

// With comun the description and the number searched are the fixed ones of tipo, not those in d.
// The result is the code found or created.
QString Agrega(DB_Dll& db, const Tipo& tipo, const DatosCuenta& d, bool comun)
{
    const QString descripcion = comun ? QString::fromLatin1(tipo.descripcionComun) : d.CONTACTO;
    const auto& c = startup::ctx();
    const QString prefijo = (tipo.proveedor ? c.gTituloProveedores : c.gTituloClientes).trimmed();
    // The shared account is found by the document number its own row
    // carries, never by the number of the person in the window.
    const QString numero = comun ? QString::fromLatin1(tipo.documentoComun) : d.NUMERO_DOCUMENTO.trimmed();

    adodb::Connection& cn = db.gCnn;
    // The way out for a failure from BEGIN onwards. The level is checked because BEGIN itself may
    // have failed, and a ROLLBACK without a transaction is an error of its own. An empty text
    // rolls back without a message.
    const auto falla = [&](const QString& error) {
        cn.errors().Clear();
        if (cn.TransactionLevel() > 0)
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
        if (!error.isEmpty())
            Avisa(error);
        return QString();
    };
    // Has to be evaluated before falla clears the list, which holds while it is called in falla's
    // argument. siNo is used when the connection recorded no error.
    const auto primerError = [&cn](const QString& siNo) {
        return cn.errors().Count() ? cn.errors().Item(0).Description : siNo;
    };
    // Errors left by earlier work on this connection could otherwise be reported as this
    // operation's.
    cn.errors().Clear();
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok())
        return falla(primerError(QStringLiteral("BEGIN TRANSACTION")));
    // Until the end of the transaction no other station numbers under this
    // title account nor looks for a person to create.
    if (!ast::detalle::BloqueaSerie(db, QStringLiteral("CUENTA-") + prefijo))
        return falla(primerError(QStringLiteral("No se pudo reservar la numeración de cuentas ") + prefijo));

    // A person that could not be looked up is no person to create.
    const std::optional<QString> dePersona = CuentaDeLaPersona(db, tipo, numero);
    if (!dePersona)
        return falla(QStringLiteral("No se pudo leer la cuenta del documento ") + numero
                     + QStringLiteral(" en la base de datos: no se grabó nada."));
    QString codigo = *dePersona;
    if (!codigo.isEmpty()) {
        // Nothing was written, but the transaction still has to end so that the series is released
        // for the other stations.
        if (!cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok())
            return falla(primerError(QStringLiteral("COMMIT TRANSACTION")));
        return codigo;
    }
    // An empty code has already been reported by UltimoClienteProveedor, so falla gets no text for
    // it.
    codigo = UltimoClienteProveedor(db, prefijo);
    if (codigo.isEmpty()
        || db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("Codigo"), nullptr, 8))
        return falla(QString());

    QStringList sentencias;
    // The eight constants after the description fill TITULO to DADA_DE_BAJA in order; the single 1
    // falls on LIBRO_IVA_VENTAS.
    sentencias << QStringLiteral("INSERT INTO MA_CUENTAS(CODIGO,DV,DESCRIPCION,TITULO,AJUSTE,INDICE,BLOQUEO,"
                                 "LIBRO_IVA_COMPRAS,LIBRO_IVA_VENTAS,BIENES,DADA_DE_BAJA,TIPOVISTA,CAJAYBANCO) VALUES (")
            + Lit(db, codigo) + QStringLiteral(",0,") + Lit(db, descripcion) + QStringLiteral(",0,0,0,0,0,1,0,0,")
            + Lit(db, QString::fromLatin1(tipo.tipoVista)) + QStringLiteral(",0)");
    // An additional row already stored under this code is kept as it is, and only the main row is
    // inserted.
    if (!db.ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), codigo, QStringLiteral("CODIGO"), nullptr, 8)) {
        const QStringList valores = ValoresAdicionales(db, tipo, d, comun);
        // FCC_Sin_OC joins the column list and its 1 joins the values under the same test on
        // proveedor; the two must change together.
        sentencias << QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,"
                                     "IDMOTIVOVTA,CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,"
                                     "NUMERO_DOCUMENTO,IVA")
                + (tipo.proveedor ? QStringLiteral(",FCC_Sin_OC") : QString()) + QStringLiteral(") VALUES (")
                + Lit(db, codigo) + QLatin1Char(',') + valores.join(QLatin1Char(','))
                + (tipo.proveedor ? QStringLiteral(",1") : QString()) + QLatin1Char(')');
    }
    QString error;
    if (!generation::EjecutaEnTransaccion(db, sentencias, error))
        return falla(error);
    // An error recorded on the connection counts as a failure even when the call itself reports
    // success.
    if (!cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok() || cn.errors().Count() > 0)
        return falla(primerError(QStringLiteral("COMMIT TRANSACTION")));
    return codigo;
}

// The leading whole number of a text (blanks before it skipped), 0 when it
// starts with no digit.
qint64 NumeroInicial(const QString& texto)
{
    qint64 n = 0;
    int i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    // The limit is tested before each digit: with n below 2^58, ten times n plus 9 still fits in
    // 64 bits. Reading stops at the first character that is not a digit, so "0012-3" gives 12.
    for (; i < texto.size() && texto[i].isDigit() && n < (qint64(1) << 58); ++i)
        n = n * 10 + texto[i].digitValue();
    return n;
}

}  // namespace

QString AgregarCliente(DB_Dll& db, const DatosCuenta& datos, bool ConsFinal)
{
    return Agrega(db, kCliente, datos, ConsFinal);
}

QString AgregarProveedor(DB_Dll& db, const DatosCuenta& datos, bool ProveedoresVarios)
{
    return Agrega(db, kProveedor, datos, ProveedoresVarios);
}

// Reserves nothing: the code stays free only while the caller holds the lock on the series, as
// Agrega does.
QString UltimoClienteProveedor(DB_Dll& db, const QString& prefijo)
{
    ast::PlanCuentas plan(db);
    plan.CargaDigitosPlanCuentas();
    plan.CargaNivelesPlanCuentas();
    const auto& d = ast::gDigitosPlanCuentas().Digitos;
    const auto& n = ast::gNivelesPlanCuentas().Fin;
    // The length of a full account code is the end of the last level in use, counting levels up to
    // the first with zero digits. With digits 1, 2, 2, 4, 0 the test on d[4] decides and largo is
    // n[3]. A chart with fewer than two levels gives 0.
    int largo = 0;
    if (d[0] == 0 || d[1] == 0)
        largo = 0;
    else if (d[2] == 0)
        largo = n[1];
    else if (d[3] == 0)
        largo = n[2];
    else if (d[4] == 0)
        largo = n[3];
    else if (d[5] == 0)
        largo = n[4];
    else
        largo = n[5];
    const QString p = prefijo.trimmed();
    // With largo 0 any prefix that is not empty is refused. One exactly as long as the code
    // passes, and the number is then appended without padding.
    if (largo < p.size()) {
        FuncionesGenerales::TrataError(5, QStringLiteral("El código de cuenta del plan (%1 dígitos) no admite el "
                                                         "prefijo \"%2\"")
                                              .arg(largo)
                                              .arg(p),
                                       ui::vbOKOnly, QStringLiteral("UltimoClienteProveedor"));
        return QString();
    }
    // The greatest number is taken as a number: after ...999 comes ...1000,
    // which a comparison of texts would put before it.
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS  with(nolock) WHERE CODIGO LIKE ")
                          + Lit(db, p + QLatin1Char('%')),
                      rs);
    qint64 mayor = 0;
    if (rs.State() == adodb::adStateOpen)
        for (; !rs.EOF(); rs.MoveNext()) {
            // A code equal to the prefix also matches the LIKE; nothing follows the prefix in it,
            // so it counts as 0. With prefix 11201, the codes 112010007 and 112010012 leave mayor
            // at 12.
            const QString codigo = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
            if (codigo.startsWith(p, Qt::CaseInsensitive))
                mayor = std::max(mayor, NumeroInicial(codigo.mid(p.size())));
        }
    const int ancho = largo - int(p.size());
    // In that example, with largo 9, ancho is 4 and the result is 112010013; with no codes yet it
    // would be 112010001. After 112019999 comes 1120110000, one character longer.
    return p + QStringLiteral("%1").arg(mayor + 1, largo == 0 ? 0 : ancho, 10, QLatin1Char('0'));
}

QString OtraFormaDocumento(const QString& numero)
{
    // The length alone decides: 13 is the size of "20-12345678-6", which becomes "20123456786".
    if (numero.size() == 13)
        return FuncionesGenerales::QuitaCaracteres(numero, QStringLiteral("-"), QStringLiteral("/"),
                                                   QStringLiteral("."));
    return numero.left(2) + QLatin1Char('-') + numero.mid(2, 8) + QLatin1Char('-') + numero.right(1);
}

}  // namespace taxpayer
