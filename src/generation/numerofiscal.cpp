/*
 * Takes the next number the fiscal printer proposes and compares it with the vouchers stored for
 * the same point of sale and the same printer counter. The service hook fills branch and number
 * first, since the query depends on them; the counter's types and letters then narrow the search.
 * The result tells apart a printer that gave no answer, a number that can be used, and a stop, of
 * which the operator is told here.
 */
#include <cstdio>
#undef EOF
#include "generation/numerofiscal.h"

#include "database/db_dll.h"
#include "generation/claves.h"
#include "generation/pendientefiscal.h"
#include "generation/servicioscierre.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/servicios.h"

#include <QStringList>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// The voucher types and letters the printer numbers with the same counter
// as TC and Letra: credit notes and delivery notes have their own; every
// other fiscal document shares the one of its letter A, or the one of
// letters B, C and X.
void MismoContador(const QString& TC, const QString& Letra, QStringList& tipos, QStringList& letras)
{
    const QString tc = TC.trimmed().toUpper(), letra = Letra.trimmed().toUpper();
    // The type itself goes in first, so one not named below is still searched for.
    tipos = QStringList{tc};
    // Delivery notes leave here with both their letters, whatever letter was asked for.
    if (tc == QLatin1String("RM")) {
        letras = QStringList{QStringLiteral("R"), QStringLiteral("X")};
        return;
    }
    // FC gives FC, TK, TKFC and ND, the test keeping FC from appearing twice; NC stays alone.
    if (tc != QLatin1String("NC"))
        for (const char* t : {"FC", "TK", "TKFC", "ND"})
            if (!tipos.contains(QLatin1String(t))) tipos << QString::fromLatin1(t);
    if (letra == QLatin1String("A"))
        letras = QStringList{letra};
    else
        letras = QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("X")};
}

}  // namespace

// Letra, Sucursal and Numero are handed to the service, which can change them. Nothing after that
// call alters them, so on a stop Numero still holds the printer's proposal.
NumeroFiscal SiguienteNumeroFiscal(DB_Dll& db, const QString& TC, QString& Letra, QString& Sucursal, QString& Numero)
{
    auto& s = ServiciosCierre();
    // An unset hook counts the same as a printer that does not answer. No message is given here
    // for either; that is left to the caller.
    if (!s.ObtenerNumeroFiscal || !s.ObtenerNumeroFiscal(TC, Letra, Sucursal, Numero))
        return NumeroFiscal::SinRespuesta;
    // Text that is not a number reads as 0, which fails the comparison below even when nothing is
    // stored.
    const qint64 siguiente = Numero.trimmed().toLongLong();
    if (Numero.trimmed().isEmpty())
        return NumeroFiscal::Leido;  // a document the printer does not number
    // The branch is put in four digits to match the stored column: "3" becomes "0003".
    const QString suc = QStringLiteral("%1").arg(Sucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0'));
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    QStringList tipos, letras;
    MismoContador(TC, Letra, tipos, letras);
    for (QString& t : tipos) t = lit(Clave(t, 4));
    for (QString& l : letras) l = lit(l);
    const QString pendiente = QString::fromLatin1(kColumnaPendienteFiscal);
    adodb::Connection& cn = db.gCnn;
    // Errors left by an earlier statement are dropped, so that the first one read after a failure
    // belongs to this query.
    cn.errors().Clear();
    adodb::Recordset rs;
    // One pass gives two maxima: printed vouchers and those waiting for their print. A NULL in the
    // pending column is not equal to 1, so that voucher counts as printed. Annulled vouchers are
    // left out of both.
    if (!rs.Open(QStringLiteral("SELECT MAX(CASE WHEN ") + pendiente + QStringLiteral(" = 1 THEN NULL ELSE NUMERO END), MAX(CASE WHEN ")
                     + pendiente + QStringLiteral(" = 1 THEN NUMERO ELSE NULL END) FROM V_MV_CPTE WHERE SUCURSAL = ")
                     + lit(suc) + QStringLiteral(" AND TC IN (") + tipos.join(QStringLiteral(", "))
                     + QStringLiteral(") AND LETRA IN (") + letras.join(QStringLiteral(", "))
                     + QStringLiteral(") AND IDCOMPLEMENTO = 0 AND (ANULADA IS NULL OR ANULADA = 0)"),
                 &cn)
             .ok()
        || rs.EOF()) {
        // The description is copied before Clear empties the collection. A failed comparison stops
        // the run instead of accepting the number, since nothing then shows that it is free.
        const QString error = cn.errors().Count() ? cn.errors().Item(0).Description : QString();
        cn.errors().Clear();
        InformaAlOperador(db, QString(),
                          QStringLiteral("No se pudo comparar el número del controlador fiscal con los comprobantes "
                                         "registrados de su punto de venta ")
                              + suc + QStringLiteral(": no se emite ningún comprobante fiscal.\r\n") + error,
                          ui::vbCritical);
        return NumeroFiscal::Detenido;
    }
    // A blank maximum counts as 0, so with nothing stored a proposed 1 is accepted. With 42
    // printed and 43 waiting, 43 and 44 are accepted and 42 is refused; with 45 waiting, 44 is
    // refused too.
    const QString impreso = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    const QString enEspera = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    rs.Close();
    // A voucher waiting for its print took the number the printer gave then:
    // the printer may propose that number again, never one below it.
    if (siguiente > impreso.toLongLong() && siguiente >= enEspera.toLongLong())
        return NumeroFiscal::Leido;
    // The higher of the two serves only the message, which names the last number stored, in the
    // form 0003-00000042.
    const qint64 ultimo = std::max(impreso.toLongLong(), enEspera.toLongLong());
    const auto numero = [&](qint64 n) { return suc + QLatin1Char('-') + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); };
    InformaAlOperador(db, QString(),
                      QStringLiteral("El controlador fiscal propone el número ") + numero(siguiente)
                          + QStringLiteral(" para ") + TC.trimmed() + QLatin1Char(' ') + Letra.trimmed()
                          + QStringLiteral(", pero el punto de venta ") + suc
                          + QStringLiteral(" ya tiene registrado hasta el ") + numero(ultimo)
                          + QStringLiteral(": el controlador fiscal perdió su memoria, o ese punto de venta es el de "
                                           "otro controlador.\r\nNo se emite ni se anula ningún comprobante fiscal "
                                           "hasta que el servicio técnico lo revise."),
                      ui::vbCritical);
    return NumeroFiscal::Detenido;
}

}  // namespace generation
