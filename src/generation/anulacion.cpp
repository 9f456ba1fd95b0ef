// Complete annulment of a stored voucher and statements run in a
// transaction of their own.
#include <cstdio>
#undef EOF
#include "generation/anulacion.h"
#include "generation/claves.h"
#include "generation/decisionfiscal.h"
#include "generation/pendientefiscal.h"

#include "database/db_dll.h"
#include "numbering/asientos.h"
#include "numbering/fechaoperativa.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "stock/escritorstock.h"

#include <functional>

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

// "TC = 'x' AND SUCURSAL = 'x' AND NUMERO = 'x' AND LETRA = 'x'" with the
// given TC column and suffix of the other three ("" or "_ORIGEN").
QString ClaveAplicacion(DB_Dll& db, const QString& tc, const QString& columnaTC, const QString& sufijo,
                        const QString& suc, const QString& num, const QString& letra)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    return columnaTC + QStringLiteral(" = ") + lit(tc) + QStringLiteral(" AND SUCURSAL") + sufijo + QStringLiteral(" = ")
        + lit(suc) + QStringLiteral(" AND NUMERO") + sufijo + QStringLiteral(" = ") + lit(num)
        + QStringLiteral(" AND LETRA") + sufijo + QStringLiteral(" = ") + lit(letra);
}

}  // namespace

// Builds the list and runs none of it, but it does read the database while building: the
// conversion and the receipts are taken as they stand at the call. It must therefore be called
// before the first of its statements runs, because they delete the MV_APLICACION rows it reads.
QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra, bool* Fallo)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString tc = TC.trimmed();
    // The type is kept in two forms: `tipo`, formatted to the four-character key, is compared with
    // TCO_ORIGEN, and the trimmed `tc` with TC and in the calls that take a voucher's type.
    const QString tipo = FuncionesGenerales::FormateaClave(tc, 4);
    const QString id = Sucursal + Numero + Letra;
    // `aplicadas` picks the applications made to this voucher, where it stands in the _ORIGEN
    // columns. `propia` picks the rows the voucher owns, and the same text serves MV_APLICACION,
    // MV_ASIENTOS and V_MV_CTROL_CPTE because the key columns have the same names in the three.
    const QString aplicadas =
        ClaveAplicacion(db, tipo, QStringLiteral("TCO_ORIGEN"), QStringLiteral("_ORIGEN"), Sucursal, Numero, Letra);
    const QString propia = ClaveAplicacion(db, tc, QStringLiteral("TC"), QString(), Sucursal, Numero, Letra);
    QStringList s;
    if (Fallo)
        *Fallo = false;

    // A pro-forma converted into this voucher stays as it is: the room
    // account's row names it again.
    const ConversionFiscal conversion = LeeConversionFiscal(db, tc, id);
    // A failed read does not stop the building: a list still comes back, so the flag is what tells
    // a caller that it must not be run.
    if (conversion.Fallo && Fallo)
        *Fallo = true;
    if (conversion.Hay())
        s << SentenciasCuentaAlConvertido(conversion, tc, id);

    // Cash-collection receipts that paid this voucher: a receipt that paid
    // nothing else goes whole (its entry and its applications); one that
    // also paid other vouchers stays, and only its application to this
    // voucher goes below.
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE ") + aplicadas, rs);
    // A receipt can have several application rows to the same voucher. Remembering its key keeps
    // it to one check and one pair of deletes: two rows of receipt 0001|00000012|X give two
    // statements, not four.
    QStringList vistos;
    if (rs.State() == adodb::adStateOpen) {
        for (; !rs.EOF(); rs.MoveNext()) {
            // Documents of other types applied to the voucher keep their own entry; they lose just
            // their application to it, in the delete by `aplicadas` further down.
            if (rs.Text(QStringLiteral("TC")).trimmed().compare(QLatin1String("CBCT"), Qt::CaseInsensitive) != 0)
                continue;
            const QString suc = rs.Text(QStringLiteral("SUCURSAL"));
            const QString num = rs.Text(QStringLiteral("NUMERO"));
            const QString letra = rs.Text(QStringLiteral("LETRA"));
            const QString recibo = suc + QLatin1Char('|') + num + QLatin1Char('|') + letra;
            if (vistos.contains(recibo))
                continue;
            vistos << recibo;
            const QString delRecibo =
                ClaveAplicacion(db, QStringLiteral("CBCT"), QStringLiteral("TC"), QString(), suc, num, letra);
            adodb::Recordset otros;
            // Looks for one application of the receipt that is not to this voucher. Existence is
            // the whole question, so one row is enough.
            db.AbrirRecordset(QStringLiteral("SELECT TOP 1 ID FROM MV_APLICACION WHERE ") + delRecibo
                                  + QStringLiteral(" AND NOT (") + aplicadas + QStringLiteral(")"),
                              otros);
            const bool pagaOtros = otros.State() == adodb::adStateOpen && !otros.EOF();
            if (otros.State() == adodb::adStateOpen)
                db.CierraRecordset(otros);
            if (pagaOtros)
                continue;
            // The receipt's entry goes together with its applications, so that no cash entry stays
            // behind for a voucher that is gone.
            s << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + delRecibo;
            s << QStringLiteral("DELETE MV_APLICACION WHERE ") + delRecibo;
        }
        db.CierraRecordset(rs);
    }

    // This filter serves the tables that hold the voucher's id in one column, branch, number and
    // letter run together, instead of in three.
    const QString delId = QStringLiteral(" WHERE TC = ") + lit(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(id);
    s << QStringLiteral("DELETE V_MV_STOCK WHERE ") + stock::FilasDeStockDelComprobante(tc, id)
            + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTEINSUMOS") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTETAREAS") + delId + QStringLiteral(" AND IdComplemento = 0");
    s << QStringLiteral("DELETE V_MV_CPTE_OBSERV") + delId + QStringLiteral(" AND IdComplemento = 0 AND TIPO_OBS = 'OC'");
    s << QStringLiteral("DELETE V_MV_CPTE") + delId + QStringLiteral(" AND IdComplemento = 0");
    // With the voucher gone, the pro-forma it was converted from counts in
    // the stock again (its rows stopped counting while it waited for its
    // print; a voucher printed had it removed already).
    if (conversion.Hay())
        s << SentenciaStockDelConvertido(conversion.TCOrigen, conversion.IdOrigen, true);
    // Also takes the application of a receipt that was kept above because it paid other vouchers;
    // its rows for those vouchers do not match and stay.
    s << QStringLiteral("DELETE MV_APLICACION WHERE ") + aplicadas;
    s << QStringLiteral("DELETE MV_APLICACION WHERE ") + propia;
    // The entry is found under the voucher's type and under its accounting
    // type, where the two differ.
    s << QStringLiteral("DELETE MV_ASIENTOS WHERE ") + propia;
    ast::Asientos asientos(db);
    const QString contable = asientos.ObtieneTCEquivalente(tc).trimmed();
    // The second delete is added when the accounting type exists and differs from the voucher's
    // own; with equal types, whatever their case, it would repeat the delete above.
    if (!contable.isEmpty() && contable.compare(tc, Qt::CaseInsensitive) != 0)
        s << QStringLiteral("DELETE MV_ASIENTOS WHERE ")
                + ClaveAplicacion(db, FuncionesGenerales::FormateaClave(contable, 4), QStringLiteral("TC"), QString(),
                                  Sucursal, Numero, Letra);
    s << QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE ") + propia;
    s << QStringLiteral("DELETE V_MV_RESERVAS") + delId;
    // Rows that outlive the voucher but name it are released instead of deleted: the bonus details
    // a credit note settled and, below, the V_MV_MUTUALES rows an invoice was noted on.
    if (tc.compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0)
        s << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = ") + lit(id);
    if (tc.compare(QLatin1String("FC"), Qt::CaseInsensitive) == 0)
        s << QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= ") + lit(id);
    return s;
}

namespace {

// Writes one row of the error table on the main database object (the trail
// of the program's own station).
void Rastro(DB_Dll& db, const QString& sql, const QString& proceso, long numero, const QString& descripcion)
{
    // The objects are compared by address: a call made on another database object leaves no
    // error-table row, and the annulment itself goes on as usual.
    if (&db != &gDB())
        return;
    QString p = proceso;
    ModGlobal::GrabaErrorAuxiliar(sql, p, numero, descripcion);
}

// The complete annulment with its trail: the deletion row of the voucher
// audit and the error-table row that opens it, the statements (in the
// transaction already open, or in one of their own), and the error-table
// row with the statements run. In an open transaction the operator is not
// told here: the error goes back to the caller.
bool AnulacionConRastro(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                        const QString& Letra, bool enTransaccionAbierta, QString* errorSalida)
{
    adodb::Connection& cn = db.gCnn;
    const QString id = Sucursal + Numero + Letra;
    // Errors left by earlier work on the connection are dropped before the audit row, and the
    // audit's own are dropped after it, so neither is taken for a failure of the annulment.
    cn.errors().Clear();
    // The audit never stops the annulment.
    cn.Execute(ModGlobal::SentenciaAccionComprobante(TC.trimmed(), id, QStringLiteral("0"), false, false,
                                                     ModGlobal::NombrePrograma()));
    cn.errors().Clear();
    Rastro(db, TC + QLatin1Char(' ') + id, QStringLiteral("Inicia Anulacion Automatica"), 0, QString());

    bool fallo = false;
    // `sentencias` is kept apart from the running because the closing trail row lists it whole,
    // also when nothing was run or the run stopped half way.
    const QStringList sentencias = SentenciasAnulacionCompleta(db, TC, Sucursal, Numero, Letra, &fallo);
    QString error;
    // From here on `error` carries the outcome: empty means annulled. Each failing branch must
    // leave a text in it, or the failure would be reported as success.
    if (fallo) {
        error = QStringLiteral("No se pudo leer lo que depende del comprobante ") + TC.trimmed() + QLatin1Char(' ') + id
            + QStringLiteral(": no se anuló.");
    } else if (enTransaccionAbierta) {
        // The first failure ends the loop without a rollback. The statements already run stay
        // pending in the caller's transaction, and the caller has to roll it back when it gets
        // false.
        for (const QString& st : sentencias) {
            cn.errors().Clear();
            if (!cn.Execute(st).ok() || cn.errors().Count() > 0) {
                // When the connection gives no description, the statement's own text stands in for
                // it, so that the error is not left empty.
                error = cn.errors().Count() ? cn.errors().Item(0).Description : st;
                cn.errors().Clear();
                break;
            }
        }
    } else {
        EjecutaEnTransaccion(db, sentencias, error);
    }
    // The row is written whether the annulment succeeded or not; a failure is told by the \"No se
    // anuló\" text in its description.
    Rastro(db, sentencias.join(QLatin1Char('\r')) + QLatin1Char('\r'), QStringLiteral("Eliminacion Automatica"), 0,
           error.isEmpty() ? QString() : QStringLiteral("No se anuló: ") + error);
    if (error.isEmpty())
        return true;
    // The pointer decides who tells the operator: with it the message goes back to the caller,
    // without it the box is shown here. A caller that holds a transaction open should pass it, so
    // that no box waits for an answer while its locks are held.
    if (errorSalida)
        *errorSalida = error;
    else
        platform::ui::MsgBox(error, platform::ui::vbCritical + platform::ui::vbOKOnly,
                             QStringLiteral("Aviso al Operador!"));
    return false;
}

}  // namespace

// Opens and ends no transaction: committing, or rolling back after false, stays with the caller.
bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra, QString* Error)
{
    return AnulacionConRastro(db, TC, Sucursal, Numero, Letra, true, Error);
}

namespace {

// The statements in one transaction of their own; `antes` runs first inside
// it (a lock and the check it allows) and stops it with its answer.
EnFecha EnTransaccionPropia(DB_Dll& db, const QStringList& sentencias, QString& Error, const QStringList& UnaFila,
                            const std::function<EnFecha(QString& Error)>& antes,
                            const database::MarcaDeGrabacion& marca = {})
{
    // The order is BEGIN, `antes`, the statements, the mark and the COMMIT. `Error` is also the
    // running test of success, so `antes` must leave it empty when it answers Hecho.
    adodb::Connection& cn = db.gCnn;
    Error.clear();
    cn.errors().Clear();
    // Without a transaction there is nothing to undo, so this failure returns before any rollback.
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
        Error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("BEGIN TRANSACTION");
        cn.errors().Clear();
        return EnFecha::Fallo;
    }
    // Clears the connection's errors on both sides of the rollback, so the cause of the failure
    // must already be copied to `Error` when this is called.
    const auto deshace = [&] {
        cn.errors().Clear();
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
    };
    // Its answer is returned unchanged, which is how a closed date reaches the caller as
    // FechaCerrada and not as a plain failure. What it locks inside this transaction is released
    // by the rollback.
    if (antes) {
        const EnFecha previo = antes(Error);
        if (previo != EnFecha::Hecho) {
            deshace();
            return previo;
        }
    }
    QStringList todas = sentencias;
    // The mark goes last and in the same transaction, so it is stored if, and only if, the
    // statements are. That is what lets a lost COMMIT be looked up afterwards.
    todas << marca.Sentencia();
    for (const QString& st : todas) {
        if (st.trimmed().isEmpty())
            continue;
        long filas = 0;
        // A call that returns well but leaves entries in the connection's error list counts as
        // failed too.
        const bool ok = cn.Execute(st, &filas).ok() && cn.errors().Count() == 0;
        // UnaFila is matched by the statement's full text, so a caller must pass exactly the
        // string that is in the list. An UPDATE named there that finds no row gives filas = 0 and
        // undoes everything. The message ends with the statement, and AnulaNoImpreso relies on
        // that ending; the count is filled in before the statement is joined, so a % inside the
        // SQL is left alone.
        if (!ok)
            Error = cn.errors().Count() ? cn.errors().Item(0).Description : st;
        else if (UnaFila.contains(st) && filas != 1)
            Error = QStringLiteral("Se esperaba modificar una fila y se modificaron %1: ").arg(filas) + st;
        if (!Error.isEmpty()) {
            deshace();
            return EnFecha::Fallo;
        }
    }
    // Only a COMMIT the server accepts has stored the statements; with a
    // mark, one whose answer was lost with the connection is found out.
    if (!marca.Vacia()) {
        // Grabada is success and Rechazada falls through to the common failure path below. Any
        // other answer means the outcome was not settled on this session, so it returns with its
        // own message and tries no rollback.
        const database::Confirmacion c = database::ConfirmaGrabacion(db, marca);
        if (c == database::Confirmacion::Grabada)
            return EnFecha::Hecho;
        if (c != database::Confirmacion::Rechazada) {
            Error = database::MensajeTrasPerdida(c, marca.Que());
            return EnFecha::Fallo;
        }
    } else if (cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok() && cn.errors().Count() == 0) {
        return EnFecha::Hecho;
    }
    Error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("COMMIT TRANSACTION");
    cn.errors().Clear();
    // A refused COMMIT may already have ended the transaction, and a ROLLBACK with none open is
    // itself an error, so the level is asked first.
    if (cn.TransactionLevel() > 0)
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    cn.errors().Clear();
    return EnFecha::Fallo;
}

}  // namespace

bool EjecutaEnTransaccion(DB_Dll& db, const QStringList& sentencias, QString& Error, const QStringList& UnaFila,
                          const database::MarcaDeGrabacion& Marca)
{
    // FechaCerrada cannot come back here, since no previous check is given; anything but Hecho is
    // a failure described in Error.
    return EnTransaccionPropia(db, sentencias, Error, UnaFila, {}, Marca) == EnFecha::Hecho;
}

EnFecha EjecutaEnFechaAbierta(DB_Dll& db, const QDate& fecha, const QStringList& sentencias, QString& Error,
                              const QStringList& UnaFila)
{
    // The check runs after BEGIN and before the first statement, so the lock on the date lasts
    // until the COMMIT or the rollback and the date cannot be closed between the check and the
    // changes.
    return EnTransaccionPropia(db, sentencias, Error, UnaFila, [&](QString& error) {
        const ast::EstadoFecha e = ast::FechaOperativaBloqueada(db, fecha);
        if (e.estado == ast::EstadoFecha::Abierta)
            return EnFecha::Hecho;
        if (e.estado == ast::EstadoFecha::Cerrada) {
            error = ast::MensajeFechaCerrada(fecha, e);
            return EnFecha::FechaCerrada;
        }
        // Reached when the date's state could not be told. It stops the run just as a closed date
        // does, but as Fallo, with a fixed text if no description came.
        error = e.Descripcion.isEmpty() ? QStringLiteral("No se pudo verificar la fecha operativa") : e.Descripcion;
        return EnFecha::Fallo;
    });
}

bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra)
{
    // With no place for the error, a failure is shown to the operator here; by then the
    // transaction has ended.
    return AnulacionConRastro(db, TC, Sucursal, Numero, Letra, false, nullptr);
}

// The entry's rows are kept and updated, not deleted, so the annulled number still has its entry.
// The total survives in the detail, the one place it can be read once the amounts are zero.
QString SentenciaAsientoEnCero(DB_Dll& db, const QString& tcContable, const QString& Id, const QString& Nombre,
                               Importe Total)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString id = Id.trimmed();
    // The prefix takes 11 of the 50 characters, which leaves 39 for the name; a longer name loses
    // its end. With no name the outer trim leaves \"Anulado **\".
    QString nombre = (QStringLiteral("Anulado ** ") + Nombre.trimmed()).trimmed();
    if (nombre.size() > 50)
        nombre = nombre.left(50);
    // The two leading characters of code 255 are not blanks, so the trim takes just the space at
    // the end.
    const QString detalle =
        (QString(2, QChar(255)) + QStringLiteral("Anulado ** Importe (") + Total.TextoPlano() + QStringLiteral(") ** "))
            .trimmed();
    // The id is cut by position, 4 + 8 + 1 characters: 000100000123A gives branch 0001, number
    // 00000123 and letter A. A shorter id would shift the pieces and match no entry or the wrong
    // one.
    return QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 0, CABIMPORTE = 0, LIVA_ImpNetoGrav = 0, "
                          "LIVA_ImpNetoNGrav = 0, LIVA_EXENTO = 0, LIVA_ImpIVA = 0, LIVA_ImpIVARec = 0, "
                          "LIVA_Ret_Perc = 0, LIVA_Ret_IBtos = 0, LIVA_Ret_Ganancias = 0, LIVA_TOTAL = 0, CabNombre = ")
        + lit(nombre) + QStringLiteral(", DETALLE = ") + lit(detalle) + QStringLiteral(" WHERE TC = ")
        + lit(FuncionesGenerales::FormateaClave(tcContable.trimmed(), 4)) + QStringLiteral(" AND SUCURSAL = ")
        + lit(id.left(4)) + QStringLiteral(" AND NUMERO = ") + lit(id.mid(4, 8)) + QStringLiteral(" AND LETRA = ")
        + lit(id.mid(12, 1));
}

// The header update has to stay first in the list: AnulaNoImpreso adds its condition to that
// statement and requires it to change one row, and this guards all the others.
QStringList SentenciasAnulacionFiscal(DB_Dll& db, const AnulacionFiscal& a)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString tipo = FuncionesGenerales::FormateaClave(a.TC.trimmed(), 4);
    const QString suc = a.Id.left(4), num = a.Id.mid(4, 8), letra = a.Id.mid(12, 1);
    ast::Asientos asientos(db);
    // A type with no accounting equivalent has its entry under its own type.
    QString tcContable = asientos.ObtieneTCEquivalente(a.TC).trimmed();
    if (tcContable.isEmpty())
        tcContable = a.TC.trimmed();
    // Used for the voucher's entry and for the receipt's: the receipt made with the close is
    // looked up under the voucher's own id, with a different type.
    const auto ceros = [&](const QString& tc, Importe total) {
        return SentenciaAsientoEnCero(db, tc, a.Id, a.Nombre, total);
    };
    QStringList s;
    // Only a voucher still marked, in force and this station's to print.
    s << QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1, PENDIENTEFISCAL = 0, ")
            + QString::fromLatin1(kColumnaImprimeFiscal) + QStringLiteral(" = NULL WHERE ")
            + CondicionImprimiendo(db, a.TC, a.Id);
    // Who decided it, and when, goes with it.
    if (!a.Decision.isEmpty())
        s << ModGlobal::SentenciaAccionComprobante(a.TC.trimmed(), a.Id, QStringLiteral("0"), false, true,
                                                   a.Decision.left(1000));
    const bool conversion = a.Conversion.Hay();
    s << ceros(tcContable, a.Total);
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ") + ClaveAplicacion(db, tipo, QStringLiteral("TC"), QString(), suc, num, letra);
    s << QStringLiteral("DELETE FROM MV_APLICACION WHERE ")
            + ClaveAplicacion(db, tipo, QStringLiteral("TCO_ORIGEN"), QStringLiteral("_ORIGEN"), suc, num, letra);
    // The stock rows are marked and not deleted, unlike in the complete annulment, because here
    // the voucher stays on file as an annulled document.
    s << QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1 WHERE ") + stock::FilasDeStockDelComprobante(a.TC, a.Id);
    if (a.CobroDelCierre) {
        const QString cb = asientos.ObtieneTCEquivalente(QStringLiteral("CBCT")).trimmed();
        s << ceros(cb.isEmpty() ? QStringLiteral("CBCT") : cb, *a.CobroDelCierre);
    }
    // The pro-forma the voucher was converted from stays as it is, its
    // stock rows counting again, and the room account's row names it again.
    if (conversion) {
        s << SentenciaStockDelConvertido(a.Conversion.TCOrigen, a.Conversion.IdOrigen, true);
        s << SentenciasCuentaAlConvertido(a.Conversion, a.TC, a.Id);
        // Leaves before the room is opened again: a conversion closed no account and checked
        // nobody out, so neither that update nor CheckOut applies.
        return s;
    }
    // Besides opening the account, it clears the voucher's type and id from the row, so the
    // account no longer points to the annulled document.
    const QString abre = QStringLiteral("UPDATE H_MV_HABITACION SET FhCierre = NULL, ESTADO = 'A', TCG = '', IDCOMPROBANTEG = '' WHERE ");
    // Either value being filled in selects the row by both, so a caller gives the two or neither.
    // The reservation goes in without quotes and must be a number.
    if (!a.Habitacion.isEmpty() || !a.Reserva.isEmpty())
        s << abre + QStringLiteral("IDHABITACION=") + lit(a.Habitacion) + QStringLiteral(" AND IDRESERVA=") + a.Reserva;
    else
        s << abre + QStringLiteral("TCG = ") + lit(a.TC.trimmed()) + QStringLiteral(" AND IDCOMPROBANTEG = ") + lit(a.Id);
    s << a.CheckOut;
    return s;
}

// Claims the voucher, reads what depends on it, builds the statements and runs them under the
// date's lock. `a` is taken by value because the conversion and the check-out are completed in it
// without touching the caller's copy.
AnulacionNoImpreso AnulaNoImpreso(DB_Dll& db, AnulacionFiscal a, const QDate& fecha, const QString& Condicion)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    AnulacionNoImpreso r;
    // The claim comes before any read, so that what is read next belongs to a voucher this station
    // already holds.
    switch (ReclamaNoImpreso(db, a.TC, a.Id, &r.Error)) {
    case Reclamo::Propio:
        break;
    case Reclamo::Ajeno:
        r.NoCorresponde = true;
        r.Error = MensajeNoPendiente(db, a.TC, a.Id);
        return r;
    case Reclamo::Fallo:
    // Resultado still has its initial Fallo and NoCorresponde is false, so the caller sees a
    // failure to explain with Error, not a voucher that belongs to another station.
    case Reclamo::SinBloqueo:
        return r;
    }
    a.Conversion = LeeConversionFiscal(db, a.TC, a.Id);
    r.Conversion = a.Conversion;
    if (a.Conversion.Fallo) {
        r.Error = QStringLiteral("No se pudo leer la conversión del comprobante ") + a.TC.trimmed() + QLatin1Char(' ')
            + a.Id.trimmed() + QStringLiteral(": no se anuló.");
        return r;
    }
    // The room account that closed into the voucher: its room occupied
    // again and its reservation's line unfinished, when the caller does not
    // know the check-out better. A conversion checked nothing out.
    if (!a.Conversion.Hay() && a.Habitacion.isEmpty() && a.Reserva.isEmpty() && a.CheckOut.isEmpty()) {
        adodb::Recordset rs;
        db.gCnn.errors().Clear();
        // Opened directly on the connection so that a failed read can be told from an empty one: a
        // failure stops the annulment, while no row means that no room account closed into the
        // voucher and there is no check-out to undo.
        if (!rs.Open(QStringLiteral("SELECT IDHABITACION, IDRESERVA FROM H_MV_HABITACION WHERE TCG = ") + lit(a.TC.trimmed())
                         + QStringLiteral(" AND IDCOMPROBANTEG = ") + lit(a.Id.trimmed()),
                     &db.gCnn)
                 .ok()) {
            db.gCnn.errors().Clear();
            r.Error = QStringLiteral("No se pudo leer la cuenta de la habitacion del comprobante ") + a.TC.trimmed()
                + QLatin1Char(' ') + a.Id.trimmed() + QStringLiteral(": no se anuló.");
            return r;
        }
        if (!rs.EOF()) {
            const QString hab = lit(FuncionesGenerales::ValorTexto(rs.Value(0L)));
            // Passing through a number leaves clean digits for the unquoted use below. An empty or
            // non-numeric value becomes 0, and with 0 no check-out is undone.
            const QString reserva =
                QString::number(FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed().toLongLong());
            if (reserva != QLatin1String("0")) {
                // The updates of the room and of the reservation ask for the state the check-out
                // left (OPLI, CE), so one that has since moved to another state is not pulled
                // back.
                a.CheckOut << QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO = 'OC' WHERE IDHABITACION = ")
                        + hab + QStringLiteral(" AND IDESTADO = 'OPLI'");
                a.CheckOut << QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA = 0 WHERE IDRESERVA = ") + reserva
                        + QStringLiteral(" AND IDHABITACION = ") + hab;
                a.CheckOut << QStringLiteral("UPDATE H_RESERVAS SET ESTADO = 'RP' WHERE IDRESERVA = ") + reserva
                        + QStringLiteral(" AND ESTADO = 'CE'");
            }
        }
    }
    // This must come after the conversion and the check-out are complete, since it copies them
    // into the statements.
    r.Sentencias = SentenciasAnulacionFiscal(db, a);
    if (!Condicion.isEmpty())
        r.Sentencias.first() += QStringLiteral(" AND ") + Condicion;
    // The first statement is passed again as the one that must change a row, after the condition
    // was added to it: the match is by text, and the earlier text would no longer be found in the
    // list.
    r.Resultado = EjecutaEnFechaAbierta(db, fecha, r.Sentencias, r.Error, {r.Sentencias.first()});
    // The header no longer met the conditions once locked.
    if (r.Resultado == EnFecha::Fallo && r.Error.endsWith(r.Sentencias.first())) {
        // The row-count message ends with the statement's text, which tells it apart from a
        // database description. It is replaced by one the operator can understand, and Resultado
        // stays Fallo, so a caller has to look at NoCorresponde to tell the two cases.
        r.NoCorresponde = true;
        r.Error = MensajeNoPendiente(db, a.TC, a.Id);
    }
    return r;
}

// The header is read here just for the texts of the zeroed entry. Whether the voucher may be
// annulled is settled later, by the claim and by the conditions on the first statement.
AnulacionNoImpreso AnulaNoImpresoDecidido(DB_Dll& db, const QString& TC, const QString& Id, const QDate& fecha,
                                          const QString& Decision)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString id = Id.trimmed();
    const QString tipo = FuncionesGenerales::FormateaClave(TC.trimmed(), 4);
    // The customer and total, for the zeroed entry's heading.
    AnulacionFiscal a;
    a.TC = TC.trimmed();
    a.Id = id;
    a.Decision = Decision;
    AnulacionNoImpreso r;
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT NOMBRE, IMPORTE FROM V_MV_CPTE WHERE TC = ") + lit(tipo)
                      + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(id) + QStringLiteral(" AND IDCOMPLEMENTO = 0"),
                  &r.Error)) {
        // The operator's sentence goes first and the database's description, if there is one,
        // follows on a line of its own.
        r.Error = QStringLiteral("No se pudo leer el comprobante ") + a.TC + QLatin1Char(' ') + id
            + QStringLiteral(": no se anuló.") + (r.Error.isEmpty() ? QString() : QStringLiteral("\r\n") + r.Error);
        return r;
    }
    // With no header row the name and the total keep their initial values, and it is left to
    // AnulaNoImpreso to refuse.
    if (!rs.EOF()) {
        a.Nombre = FuncionesGenerales::ValorTexto(rs.Value(0L));
        a.Total = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(1L)));
    }
    // The recordset is closed before the annulment starts its transaction on the same connection.
    rs.Close();
    // Not charged: no receipt applied to it.
    return AnulaNoImpreso(db, a, fecha,
                          QStringLiteral("NOT EXISTS (SELECT 1 FROM MV_APLICACION WHERE ")
                              + ClaveAplicacion(db, tipo, QStringLiteral("TCO_ORIGEN"), QStringLiteral("_ORIGEN"),
                                                id.left(4), id.mid(4, 8), id.mid(12, 1))
                              + QStringLiteral(")"));
}

// Writes the two trail rows around AnulaNoImpresoDecidido and turns its outcome into one answer.
// The audit row and the first trail row come before its transaction, so a rollback in there does
// not take them away.
Automatica AnulacionAutomaticaFiscal(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                                     const QString& Letra, const QDate& fecha, QString& Error)
{
    adodb::Connection& cn = db.gCnn;
    const QString id = Sucursal + Numero + Letra;
    const QString nombre = TC.trimmed() + QLatin1Char(' ') + id;
    cn.errors().Clear();
    cn.Execute(ModGlobal::SentenciaAccionComprobante(TC.trimmed(), id, QStringLiteral("0"), false, false,
                                                     ModGlobal::NombrePrograma()));
    cn.errors().Clear();
    Rastro(db, nombre, QStringLiteral("Inicia Anulacion Automatica"), 0, QString());
    const AnulacionNoImpreso r = AnulaNoImpresoDecidido(
        db, TC, id, fecha,
        QString::fromLatin1(kDecisionNoImpreso)
            + QStringLiteral(": el controlador fiscal de la estacion volvio a proponer su numero"));
    // Starts as Fallo. NoCorresponde is asked last because it comes with Resultado in Fallo: the
    // flag is what separates a voucher that does not qualify from a real failure.
    Automatica resultado = Automatica::Fallo;
    if (r.Resultado == EnFecha::Hecho)
        resultado = Automatica::Anulada;
    else if (r.Resultado == EnFecha::FechaCerrada)
        resultado = Automatica::FechaCerrada;
    else if (r.NoCorresponde)
        resultado = Automatica::NoCorresponde;
    Error = r.Error;
    // The list is empty when the claim or a read stopped the annulment before the statements were
    // built; the description then carries the reason by itself.
    Rastro(db, r.Sentencias.join(QLatin1Char('\r')) + QLatin1Char('\r'), QStringLiteral("Eliminacion Automatica"), 0,
           resultado == Automatica::Anulada ? QString()
           : resultado == Automatica::NoCorresponde
               ? QStringLiteral("No se anuló: el comprobante ya no es un documento fiscal pendiente sin cobrar a cargo "
                                "de esta estacion")
               : QStringLiteral("No se anuló: ") + Error);
    return resultado;
}

}  // namespace generation
