// A pro-forma converted into a fiscal voucher not yet printed.
#include <cstdio>
#undef EOF
#include "generation/conversionfiscal.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "generation/anulacion.h"
#include "generation/claves.h"
#include "generation/pendientefiscal.h"
#include "numbering/asientos.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"
#include "stock/escritorstock.h"

namespace generation {

using database::Literal;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

QString Texto(adodb::Recordset& rs, long i) { return FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed(); }

// "TC='x' AND SUCURSAL='x' AND NUMERO='x' AND LETRA='x'": the voucher's key
// in the tables that keep it split.
QString ClavePartida(const QString& tc, const QString& id)
{
    // The id is cut by position: 4 characters of branch, 8 of number, 1 of letter, so
    // 000100001234B gives 0001, 00001234 and B. It is not trimmed here, so a leading space would
    // shift all three pieces and the condition would match nothing.
    return QStringLiteral("TC=") + Literal(tc) + QStringLiteral(" AND SUCURSAL=") + Literal(id.left(4))
        + QStringLiteral(" AND NUMERO=") + Literal(id.mid(4, 8)) + QStringLiteral(" AND LETRA=")
        + Literal(id.mid(12, 1));
}

// The part of an application's UPDATE that makes it pay another voucher.
QString SetTrasladaCobro(const QString& tcDestino, const QString& idDestino)
{
    // Trimmed before it is cut, so that the pieces fall in their places. Both forms of the key are
    // written, the split columns and the whole id, because CondicionAplicadasA finds a row by
    // either one. The text stops before any WHERE: the caller may still add ", IMPORTE=..." and
    // must add the condition, or every application in the table would be moved.
    const QString destino = idDestino.trimmed();
    return QStringLiteral("UPDATE MV_APLICACION SET TCO_ORIGEN=") + Literal(tcDestino.trimmed())
        + QStringLiteral(", SUCURSAL_ORIGEN=") + Literal(destino.left(4)) + QStringLiteral(", NUMERO_ORIGEN=")
        + Literal(destino.mid(4, 8)) + QStringLiteral(", LETRA_ORIGEN=") + Literal(destino.mid(12, 1))
        + QStringLiteral(", IDCOMPROBANTE_ORIGEN=") + Literal(destino);
}

// The voucher's types its rows are kept under: its own, and its accounting
// equivalent when that is another.
QStringList TiposDelComprobante(DB_Dll& db, const QString& tc)
{
    // The voucher's own type is always in the list. The equivalent is compared without regard to
    // case, so the same type written differently does not produce a second DELETE.
    QStringList tipos{tc};
    const QString contable = ast::Asientos(db).ObtieneTCEquivalente(tc).trimmed();
    if (!contable.isEmpty() && contable.compare(tc, Qt::CaseInsensitive) != 0)
        tipos << contable;
    return tipos;
}

}  // namespace

QString CondicionAplicadasA(const QString& tc, const QString& id)
{
    // The outer brackets hold the OR together: callers append further AND terms, which would
    // otherwise bind to the split-key half alone. Neither argument is trimmed here.
    return QStringLiteral("TCO_ORIGEN=") + Literal(tc) + QStringLiteral(" AND (IDCOMPROBANTE_ORIGEN=") + Literal(id)
        + QStringLiteral(" OR (SUCURSAL_ORIGEN=") + Literal(id.left(4)) + QStringLiteral(" AND NUMERO_ORIGEN=")
        + Literal(id.mid(4, 8)) + QStringLiteral(" AND LETRA_ORIGEN=") + Literal(id.mid(12, 1)) + QStringLiteral("))");
}

ConversionFiscal LeeConversionFiscal(DB_Dll& db, const QString& TC, const QString& Id)
{
    ConversionFiscal c;
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
             QStringLiteral("SELECT ") + QString::fromLatin1(kColumnaTCConvertido) + QStringLiteral(", ")
                 + QString::fromLatin1(kColumnaIdConvertido) + QStringLiteral(", IMPORTE FROM V_MV_CPTE WHERE TC = ")
                 + Literal(Clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(Id.trimmed())
                 + QStringLiteral(" AND IDCOMPLEMENTO = 0"))) {
        // Kept apart from "no conversion": Hay() is false in both cases, so a caller that looked
        // only at Hay() would take a failed read for a voucher without a conversion.
        c.Fallo = true;
        return c;
    }
    // A header that is not found is no failure: the result keeps its defaults, with Hay() false.
    if (!rs.EOF()) {
        c.TCOrigen = Texto(rs, 0);
        c.IdOrigen = Texto(rs, 1);
        c.Total = FuncionesGenerales::TextoAImporte(Texto(rs, 2));
        // An id without its type names no voucher, so it is dropped and Hay() answers false.
        if (c.TCOrigen.isEmpty())
            c.IdOrigen.clear();
    }
    rs.Close();
    return c;
}

QString SentenciaRegistraConversion(DB_Dll& /*db*/, const QString& TC, const QString& Id, const QString& TCOrigen,
                                    const QString& IdOrigen)
{
    // An UPDATE of the header row with complement 0, so in the close's batch it has to come after
    // the statement that stores that header; before it, it would match no row and the conversion
    // would go unrecorded.
    return QStringLiteral("UPDATE V_MV_CPTE SET ") + QString::fromLatin1(kColumnaTCConvertido) + QStringLiteral(" = ")
        + Literal(TCOrigen.trimmed()) + QStringLiteral(", ") + QString::fromLatin1(kColumnaIdConvertido)
        + QStringLiteral(" = ") + Literal(IdOrigen.trimmed()) + QStringLiteral(" WHERE TC = ") + Literal(Clave(TC, 4))
        + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(Id.trimmed()) + QStringLiteral(" AND IDCOMPLEMENTO = 0");
}

QString SentenciaStockDelConvertido(const QString& TCOrigen, const QString& IdOrigen, bool EnVigor)
{
    const QString tc = Literal(TCOrigen.trimmed()), id = Literal(IdOrigen.trimmed());
    const QString filas = QStringLiteral(" WHERE ") + stock::FilasDeStockDelComprobante(TCOrigen, IdOrigen);
    // A row with a null ANULADO counts as not annulled and needs its own test, since "ANULADO = 0"
    // does not match null. Rows already annulled are left out of the update.
    if (!EnVigor)
        return QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1") + filas
            + QStringLiteral(" AND (ANULADO IS NULL OR ANULADO = 0)");
    return QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 0") + filas
        + QStringLiteral(" AND ANULADO = 1 AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE WHERE ")
        + QString::fromLatin1(kColumnaTCConvertido) + QStringLiteral(" = ") + tc + QStringLiteral(" AND ")
        + QString::fromLatin1(kColumnaIdConvertido) + QStringLiteral(" = ") + id + QStringLiteral(" AND ")
        + CondicionMarcadoEnVigor() + QStringLiteral(")");
}

QStringList SentenciasCuentaAlConvertido(const ConversionFiscal& c, const QString& TC, const QString& Id)
{
    // Both statements find the room row by the new voucher's key, so the order matters: the UPDATE
    // changes that key, and a DELETE after it would find nothing. With a pro-forma of 1000 and
    // receipts of 600 and 400, the DELETE takes the row and the UPDATE has nothing left to do;
    // with receipts of 600 alone, the DELETE passes and the UPDATE names the pro-forma again.
    // Without receipts the sum is 0, not null.
    const QString delNuevo = QStringLiteral(" WHERE TCG = ") + Literal(TC.trimmed()) + QStringLiteral(" AND IDCOMPROBANTEG = ")
        + Literal(Id.trimmed());
    // A pro-forma its receipts pay whole was charged: its account was done.
    const QString pagado = QStringLiteral(" AND (SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE ")
        + CondicionAplicadasA(c.TCOrigen, c.IdOrigen)
        + QStringLiteral(") >= (SELECT MAX(IMPORTE) FROM V_MV_CPTE WHERE TC = ") + Literal(c.TCOrigen)
        + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(c.IdOrigen) + QStringLiteral(" AND IDCOMPLEMENTO = 0)");
    return {QStringLiteral("DELETE FROM H_MV_HABITACION") + delNuevo + pagado,
            QStringLiteral("UPDATE H_MV_HABITACION SET TCG = ") + Literal(c.TCOrigen) + QStringLiteral(", IDCOMPROBANTEG = ")
                + Literal(c.IdOrigen) + delNuevo};
}

ConversionEnCurso EnConversion(DB_Dll& db, const QString& TCOrigen, const QString& IdOrigen)
{
    ConversionEnCurso c;
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
             QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE ") + QString::fromLatin1(kColumnaTCConvertido)
                 + QStringLiteral(" = ") + Literal(TCOrigen.trimmed()) + QStringLiteral(" AND ")
                 + QString::fromLatin1(kColumnaIdConvertido) + QStringLiteral(" = ") + Literal(IdOrigen.trimmed())
                 + QStringLiteral(" AND ") + CondicionMarcadoEnVigor() + QStringLiteral(" ORDER BY ID"))) {
        c.Fallo = true;
        return c;
    }
    // Only the first voucher by ID is reported, even if several hold the conversion. The space
    // between the two parts also keeps Destino from being empty once a row was found, so Hay() is
    // true.
    if (!rs.EOF())
        c.Destino = Texto(rs, 0) + QLatin1Char(' ') + Texto(rs, 1);
    rs.Close();
    return c;
}

QStringList SentenciasBajaConvertido(DB_Dll& db, const QString& tc0, const QString& id, const QString& tcDestino,
                                     const QString& idDestino, std::optional<Importe> aplicarHasta, bool& Fallo,
                                     QStringList* UnaFila)
{
    // Only builds the list: the one thing done at once is reading the receipts (and the accounting
    // type), and the caller runs the statements later. That gap is why the receipts' moves can be
    // tied to the values read here.
    Fallo = false;
    const QString tc = tc0.trimmed();
    const QString delId = QStringLiteral(" WHERE TC=") + Literal(tc) + QStringLiteral(" AND IDCOMPROBANTE=") + Literal(id);
    // There is no filter on IDCOMPLEMENTO, so the lines and headers of every complement of the
    // voucher go, not just complement 0.
    QStringList s{QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + delId, QStringLiteral("DELETE FROM V_MV_CPTE") + delId,
                  QStringLiteral("DELETE FROM V_MV_STOCK WHERE ") + stock::FilasDeStockDelComprobante(tc, id)};
    // The entry may be booked under the type's accounting equivalent.
    for (const QString& t : TiposDelComprobante(db, tc))
        s << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE ") + ClavePartida(t, id);
    // The receipts that paid it pay the new voucher, up to the new voucher's
    // total (a discount on the conversion leaves the rest on the customer's
    // account); its own applications (as a credit) go with it.
    if (!idDestino.trimmed().isEmpty() && aplicarHasta) {
        adodb::Recordset rs;
        if (!LeeFilas(db, rs,
                 QStringLiteral("SELECT ID, IMPORTE FROM MV_APLICACION WHERE ") + CondicionAplicadasA(tc, id)
                     + QStringLiteral(" ORDER BY ID"))) {
            // The list goes back empty, without the deletions already built, so a partial removal
            // cannot be run.
            Fallo = true;
            return {};
        }
        // What the new voucher can still take. With a total of 900 and receipts of 500, 300, 200
        // and 50, the first two move whole and leave 100, the third moves cut to 100, and the
        // fourth finds 0 left and its application is deleted.
        Importe resto = *aplicarHasta;
        const QString set = SetTrasladaCobro(tcDestino, idDestino);
        for (; !rs.EOF(); rs.MoveNext()) {
            QString porId = QStringLiteral(" WHERE ID = ") + QString::number(Texto(rs, 0).toLongLong());
            const Importe importe = FuncionesGenerales::TextoAImporte(Texto(rs, 1));
            // Moved as it was read: a row changed since is not overwritten
            // (the statement changes nothing, and the caller refuses that).
            if (UnaFila)
                porId += QStringLiteral(" AND ") + CondicionAplicadasA(tc, id) + QStringLiteral(" AND IMPORTE = ")
                    + importe.TextoPlano();
            const Importe aplica = importe < resto ? importe : resto;
            resto -= aplica;
            // With nothing left to pay, the application row is deleted and that amount stays on
            // account. A receipt that fits whole keeps its IMPORTE; only one that is cut gets a
            // new amount, placed between the SET part and the WHERE.
            QString st = aplica <= Importe()
                ? QStringLiteral("DELETE FROM MV_APLICACION") + porId
                : set + (aplica == importe ? QString() : QStringLiteral(", IMPORTE=") + aplica.TextoPlano()) + porId;
            // The same text goes into both lists, since a refused statement is later recognised by
            // its text in MensajeConfirmacionRechazada.
            if (UnaFila)
                *UnaFila << st;
            s << st;
        }
        rs.Close();
        // Nothing applied to it since it was read is left naming a voucher
        // that goes: one more application stops the whole removal.
        if (UnaFila) {
            // Sets a column to its own value: it alters no data and serves only for its row count,
            // one when no application names the old voucher any more and none when one does. It
            // has to follow the moves above, which until they run would themselves make the NOT
            // EXISTS fail.
            const QString resta = QStringLiteral("UPDATE V_MV_CPTE SET ") + QString::fromLatin1(kColumnaIdConvertido)
                + QStringLiteral(" = ") + QString::fromLatin1(kColumnaIdConvertido) + QStringLiteral(" WHERE TC = ")
                + Literal(Clave(tcDestino, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") + Literal(idDestino.trimmed())
                + QStringLiteral(" AND IDCOMPLEMENTO = 0 AND NOT EXISTS (SELECT 1 FROM MV_APLICACION WHERE ")
                + CondicionAplicadasA(tc, id) + QStringLiteral(")");
            *UnaFila << resta;
            s << resta;
        }
    } else if (!idDestino.trimmed().isEmpty()) {
        // Without a cap no amounts need reading: one UPDATE moves all the applications, and
        // nothing is added to UnaFila because it may change several rows or none.
        s << SetTrasladaCobro(tcDestino, idDestino) + QStringLiteral(" WHERE ") + CondicionAplicadasA(tc, id);
    } else {
        s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ") + CondicionAplicadasA(tc, id);
    }
    // Here the voucher is matched by the columns without _ORIGEN, the paying side of an
    // application, while CondicionAplicadasA matches the paid side.
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ") + ClavePartida(tc, id);
    return s;
}

bool SentenciasImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, Importe total, QStringList& Sentencias,
                             QString& Error, QStringList* UnaFila)
{
    // Placed before any check, so the list has its first statement even when this returns false. A
    // caller must therefore go by the returned value and not by whether the list is empty.
    Sentencias = QStringList{SentenciaImpresoFiscal(db, TC, Id)};
    QStringList unaFila{Sentencias.first()};
    // A claim is confirmed only by a station that holds its lock.
    if (!RetieneEstacionFiscal(db, &Error)) {
        if (UnaFila)
            *UnaFila = unaFila;
        return false;
    }
    const ConversionFiscal c = LeeConversionFiscal(db, TC, Id);
    bool fallo = c.Fallo;
    // `fallo` is passed by reference, so a failure to read the receipts ends in the same error
    // below as a failure to read the header.
    if (!fallo && c.Hay())
        Sentencias << SentenciasBajaConvertido(db, c.TCOrigen, c.IdOrigen, TC, Id, total, fallo, &unaFila);
    if (UnaFila)
        *UnaFila = unaFila;
    if (fallo)
        Error = QStringLiteral("No se pudo leer la conversión del comprobante ") + TC.trimmed() + QLatin1Char(' ')
            + Id.trimmed();
    return !fallo;
}

QString MensajeNoPendiente(DB_Dll& db, const QString& TC, const QString& Id)
{
    return QStringLiteral("El comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id.trimmed()
        + QStringLiteral(" ya no esta pendiente de impresion a cargo de esta estacion, y esta estacion no cambio nada: ")
        + MotivoNoAnulado(db, TC, Id);
}

QString MensajeConfirmacionRechazada(DB_Dll& db, const QString& TC, const QString& Id, const QStringList& Sentencias,
                                     const QStringList& UnaFila, const QString& Error)
{
    // The refused statement is recognised by the error text ending with it. The first one is the
    // clearing of the mark, which means the voucher is no longer this station's.
    if (!Sentencias.isEmpty() && Error.endsWith(Sentencias.first()))
        return MensajeNoPendiente(db, TC, Id);
    // Starts at 1 because element 0 is the mark's statement, already dealt with above; the rest
    // are the receipts' moves and the check that none is left.
    for (qsizetype i = 1; i < UnaFila.size(); ++i)
        if (Error.endsWith(UnaFila[i]))
            return QStringLiteral("Los cobros del comprobante que se convirtio en ") + TC.trimmed() + QLatin1Char(' ')
                + Id.trimmed()
                + QStringLiteral(" cambiaron mientras se confirmaba su impresion: no se cambio nada y el comprobante "
                                 "sigue pendiente de confirmar; la estacion lo confirma de nuevo al iniciar.");
    return Error;
}

bool ConfirmaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, QString* Error,
                           const QString& Decision, bool* NoCorresponde)
{
    QString error;
    if (NoCorresponde)
        *NoCorresponde = false;
    // Read here for the stored total, which becomes the cap for the receipts;
    // SentenciasImpresoFiscal reads the conversion itself again.
    const ConversionFiscal c = LeeConversionFiscal(db, TC, Id);
    QStringList s;
    if (c.Fallo) {
        error = QStringLiteral("No se pudo leer el comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id.trimmed();
    } else if (QStringList unaFila; SentenciasImpresoFiscal(db, TC, Id, c.Total, s, error, &unaFila)) {
        // Who decided it, and when, goes with it.
        if (!Decision.isEmpty())
            s << ModGlobal::SentenciaAccionComprobante(TC.trimmed(), Id.trimmed(), QStringLiteral("0"), false, true,
                                                       Decision.left(1000));
        // The decision's audit row was appended at the end, so the mark's statement is still
        // s.first(), on which the tests below depend.
        if (!EjecutaEnTransaccion(db, s, error, unaFila)) {
            // Judged on the error as the transaction gave it, before the next statement replaces
            // it with the operator's message, which no longer ends with the SQL.
            if (NoCorresponde)
                *NoCorresponde = error.endsWith(s.first());
            error = MensajeConfirmacionRechazada(db, TC, Id, s, unaFila, error);
        }
    }
    // Written on success too, as an empty text, so an old message in the caller's variable does
    // not survive.
    if (Error)
        *Error = error;
    // The text is the only sign of failure here, so any new failing path must leave a message in
    // `error`, or it would be reported as confirmed.
    return error.isEmpty();
}

}  // namespace generation
