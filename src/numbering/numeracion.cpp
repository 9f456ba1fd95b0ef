/*
 * Proposes the next number for a voucher type, branch and letter, and records a number once it is
 * used. Obtener_Nro_Comprobante is the full way: it locks the series, lets
 * Obtener_Nro_Comprobante_Contable choose the receipt book and then moves the proposal past
 * numbers already taken. TomaNumeroDirecto and NumeroDirectoEnServidor cover the plain case of a
 * single book in fewer messages and decline when a check does not hold, which sends the caller to
 * the full way. The chosen book is kept in talonario_, which the recording uses to find the row to
 * update. Despite its name, a book's _ULTIMO_NRO counter holds the next number to give.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/numeracion.h"

#include "database/db_dll.h"
#include "numbering/asientos.h"
#include "numbering/comun.h"
#include "platform/sql/execoptions.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "database/conexion.h"

#include <algorithm>

#include <QStringList>

#include <cmath>

namespace ast {

using platform::lib::FuncionesGenerales;
using namespace detalle;

namespace {

const QString kCrLfNumeracion = QStringLiteral("\r\n");



// Numbers of vouchers compared as amounts: leading zeros and blanks do not
// count.
qint64 NumeroDe(const QString& texto)
{
    // The amount's raw value divided by its scale leaves the whole part, so "00000012" and " 12"
    // both give 12.
    return FuncionesGenerales::TextoAImporte(texto.trimmed()).Crudo() / platform::lib::Importe::kEscala;
}

QString Clave4(const QString& tc)
{
    return FuncionesGenerales::FormateaClave(tc.trimmed(), 4);
}

// A voucher number as SinAsiento compares it.
QString ClaveSinAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra)
{
    // The zero character between the parts keeps different keys apart: "1" and "23" would
    // otherwise join into the same text as "12" and "3".
    return QStringList{tc, sucursal, numero, letra}.join(QChar(0));
}

// The statement that records a used number in a book's counter. The
// counter moves forward only: a writer that commits after a later number
// was recorded leaves it as it is.
// `numero` is the number's text, or an expression the server works out.
QString Avance(const QString& tabla, const QString& donde, const QString& colUltimo, const QString& numero,
               bool conFecha)
{
    // The number's text goes in twice, as the new value and in the condition, so an expression
    // must give the same result in both places. With the counter at 15, recording 12 or 15 changes
    // no row and recording 16 does; an empty counter takes any number.
    QString sql = QStringLiteral(" UPDATE ") + tabla + QStringLiteral(" SET ") + colUltimo + QStringLiteral(" = ")
        + numero;
    if (conFecha)
        sql += QStringLiteral(", fechahora_modificacion = ") + adodb::IsoDateLiteral(QDateTime::currentDateTime());
    return sql + QStringLiteral(" WHERE ") + donde + QStringLiteral(" AND (") + colUltimo + QStringLiteral(" IS NULL OR ")
        + colUltimo + QStringLiteral(" < ") + numero + QStringLiteral(")");
}

QString Avance(const QString& tabla, const QString& donde, const QString& colUltimo, qint64 numero, bool conFecha)
{
    return Avance(tabla, donde, colUltimo, QString::number(numero), conFecha);
}

// The types whose receipt book's proposal stands once no entry holds it.
bool PropuestaDelLibro(const QString& tc)
{
    return EsUno(tc, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI", "TRP"});
}


}  // namespace

int& gTalonario()
{
    static int talonario = 0;
    return talonario;
}

Numeracion::Numeracion() : db_(gDB()), talonario_(gTalonario()) {}
Numeracion::Numeracion(DB_Dll& db, int& talonario) : db_(db), talonario_(talonario) {}

QString Numeracion::Cfg(const QString& clave)
{
    // Without a connection every setting reads as empty, and callers go on with their defaults.
    if (!database::HayConexion(db_))
        return QString();
    return ModGlobal::CfgEn(db_, clave, nullptr, QStringLiteral("Cfg"));
}

QString Numeracion::ObtieneTCNumeracion(const QString& TC)
{
    // A NUM_ setting makes one type draw from another type's books: if NUM_NC holds FC, an NC is
    // numbered in the FC series. Without the setting the type numbers itself.
    const QString v = Cfg(QStringLiteral("NUM_") + TC.trimmed()).trimmed();
    return v.isEmpty() ? TC : v;
}

// ---------------------------------------------------------------------------
// Next number

void Numeracion::Obtener_Nro_Comprobante(QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                         bool& ModificaNumeracion, bool VerificaUsados, const QString& /*Fecha*/,
                                         const QString& UNegocio)
{
    // Clears what an earlier proposal left behind, so that after an early return neither the
    // failure flag nor SinAsiento speaks for the previous voucher.
    fallo_ = false;
    sinAsiento_.clear();
    if (TC.trimmed().isEmpty())
        return;
    // The lock key is built from the numbering type, not from the voucher's own, so types that
    // share a series also wait for each other. Outside a transaction a failed lock is tolerated:
    // the number is then just a suggestion.
    const QString tcNumeracion = ObtieneTCNumeracion(TC);
    const bool enTransaccion = db_.gCnn.TransactionLevel() > 0;
    // Inside the writer's transaction a number is proposed only under its
    // series' lock.
    if (!BloqueaSerie(db_, QStringLiteral("CPTE|") + tcNumeracion.trimmed().toUpper()) && enTransaccion) {
        fallo_ = true;
        return;
    }

    QString hasta;
    Obtener_Nro_Comprobante_Contable(tcNumeracion, Sucursal, Numero, Letra, ModificaNumeracion, QString(), UNegocio,
                                     hasta);
    if (!VerificaUsados)
        return;

    // The checks below look under the voucher's own type, since types that share a series still
    // keep their entries and vouchers apart. The literals are built after the book choice because
    // that call may have rewritten branch and letter.
    const QString tc = TC.trimmed();
    const QString tcLit = Lit(db_, tc);
    const QString sucLit = Lit(db_, Sucursal);
    const QString letLit = Lit(db_, Letra);
    adodb::Recordset rs;

    // The highest key of the branch and letter in a table searched by the
    // whole key moves the proposal past it. The highest values here are
    // read as the last in index order: an aggregate would read every
    // voucher or entry of the type.
    auto pasaMaximoClave = [&](const QString& tabla) {
        if (!Abre(db_,
                  LecturaDelMayor(QStringLiteral("IDCOMPROBANTE"), tabla,
                                  QStringLiteral("TC = ") + tcLit + RangoDeSucursal(db_, Sucursal)
                                      + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + sucLit
                                      + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + letLit,
                                  QStringLiteral("ULTIMO")),
                  rs))
            return;
        // The key is 4 characters of branch, 8 of number and 1 of letter. From "000100000042A",
        // mid(4, 8) takes "00000042", so a proposal of 40 becomes 00000043, while one of 50 stays.
        // A series without vouchers gives null and changes nothing.
        if (HayFila(rs) && !rs.Value(QStringLiteral("ULTIMO")).isNull()) {
            const QString ultimo = rs.Text(QStringLiteral("ULTIMO")).mid(4, 8);
            if (NumeroDe(Numero) <= NumeroDe(ultimo))
                Numero = Ceros(NumeroDe(ultimo) + 1, 8);
        }
    };
    auto existeClave = [&](const QString& tabla) {
        return Abre(db_, QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock)  WHERE TC = ")
                             + tcLit + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(db_, Sucursal + Numero + Letra),
                    rs)
            && HayFila(rs);
    };
    // The highest number of a split-key table plus 1 ("00000001" for none);
    // true when there was a highest number.
    auto siguienteDe = [&](const QString& sql) {
        // A failed read leaves the proposal as it was; only a successful read that finds no number
        // starts the series at 1.
        if (!Abre(db_, sql, rs))
            return false;
        if (!HayFila(rs) || rs.Value(QStringLiteral("ULTIMO")).isNull()) {
            Numero = QStringLiteral("00000001");
            return false;
        }
        Numero = Ceros(NumeroDe(rs.Text(QStringLiteral("ULTIMO"))) + 1, 8);
        return true;
    };

    // The proposal's own entries: a number that has some moves past the
    // highest one that has, in the same read.
    auto pasaAsientos = [&] {
        // An empty answer means the read failed, an equal one that the proposal is free. Both
        // return false, which lets the branches after this one in the chain below have their turn.
        const QString libre = NumeroSinAsiento(tc, Sucursal, Numero, Letra);
        if (libre.isEmpty() || libre == Numero)
            return false;
        Numero = libre;
        return true;
    };

    // The order of this chain matters. pasaAsientos does its work as a condition, so it runs for
    // every type that the first two branches did not take, and on the way leaves the number that
    // SinAsiento later confirms. The branches after it are reached only when the entries did not
    // move the number.
    if (EsUno(tc, {"VJ"})) {
        if (existeClave(QStringLiteral("MV_VIAJES")))
            pasaMaximoClave(QStringLiteral("MV_VIAJES"));
    } else if (EsUno(tc, {"AJP", "AJN", "VS", "IR"})) {
        if (existeClave(QStringLiteral("V_MV_STOCK")))
            pasaMaximoClave(QStringLiteral("V_MV_STOCK"));
    } else if (pasaAsientos()) {
        // The entries moved the number, yet a voucher of this type may sit further on still, so
        // the voucher table gets its say as well.
        if (EsUno(tc, {"CBFP"}))
            pasaMaximoClave(QStringLiteral("V_MV_CPTE"));
    } else if (PropuestaDelLibro(tc)) {
        // The receipt book's proposal stands.
    } else if (EsUno(tc, {"OC"})) {
        // The number jumps to the highest plus one only if the proposed key is taken. 99999999 is
        // kept out of the maximum because one more would need nine digits.
        if (existeClave(QStringLiteral("C_MV_CPTE")))
            siguienteDe(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = ") + tcLit
                        + QStringLiteral(" AND SUCURSAL = ") + sucLit
                        + QStringLiteral(" AND NUMERO < '99999999' AND LETRA = ") + letLit);
    } else if (enTransaccion) {
        // A control row left behind for the proposed number (its voucher has
        // no entry) is removed in the writer's own transaction, so that the
        // recording can add it again.
        QString borra = QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = ") + tcLit + QStringLiteral(" AND SUCURSAL = ")
            + sucLit + QStringLiteral(" AND NUMERO = ") + Lit(db_, Numero) + QStringLiteral(" AND LETRA = ") + letLit;
        db_.EjecutaConsultaSQL(borra);
    }
    db_.CierraRecordset(rs);
}

// True only for the exact key that the last NumeroSinAsiento search found without entries, and at
// the same transaction level. Once the transaction has ended the level differs, and the remembered
// number no longer counts.
bool Numeracion::SinAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                            const QString& Letra) const
{
    return !sinAsiento_.isEmpty() && nivelSinAsiento_ == db_.gCnn.TransactionLevel()
        && sinAsiento_ == ClaveSinAsiento(TC.trimmed(), Sucursal, Numero, Letra);
}

// One read answers two questions: whether the number has entries, and which is the highest number
// of the series. A free number comes back unchanged; a taken one gives the number after the higher
// of the two, so 12 with a highest of 15 gives 00000016. Empty means that the read failed.
QString Numeracion::NumeroSinAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                                     const QString& Letra)
{
    const QString tc = TC.trimmed();
    // A purchase order keeps no entry.
    if (EsUno(tc, {"OC"}))
        return Numero;
    const QString donde = QStringLiteral("TC = ") + Lit(db_, Clave4(tc)) + QStringLiteral(" AND SUCURSAL = ")
        + Lit(db_, Sucursal) + QStringLiteral(" AND LETRA = ") + Lit(db_, Letra);
    adodb::Recordset rs;
    if (!Abre(db_,
              QStringLiteral("SELECT (SELECT COUNT(*) FROM MV_ASIENTOS WHERE ") + donde + QStringLiteral(" AND NUMERO = ")
                  + Lit(db_, Numero) + QStringLiteral(") AS USADO, ")
                  + MayorDeLaSerie(QStringLiteral("NUMERO"), QStringLiteral("MV_ASIENTOS"), donde)
                  + QStringLiteral(" AS ULTIMO"),
              rs)
        || !HayFila(rs))
        return {};
    QString libre = Numero;
    if (EnteroDe(rs.Value(QStringLiteral("USADO"))).value_or(0) > 0)
        libre = Ceros(std::max(NumeroDe(rs.Text(QStringLiteral("ULTIMO"))), NumeroDe(Numero)) + 1, 8);
    db_.CierraRecordset(rs);
    // Remembered whether or not the number moved, together with the transaction level at which it
    // was read. The early returns above do not get here and leave the memory as it was.
    sinAsiento_ = ClaveSinAsiento(tc, Sucursal, libre, Letra);
    nivelSinAsiento_ = db_.gCnn.TransactionLevel();
    return libre;
}

// Builds the text of the check that LibroDirecto makes before the lock, so that a caller can send
// it along with other reads and pass the open result back in. Empty means that the direct way is
// not for this voucher. The branch must already have its four characters: "0001" passes, "1" does
// not.
QString Numeracion::LecturaComprobacionDirecta(const QString& TC, const QString& Sucursal, const QString& Letra)
{
    const QString tc = TC.trimmed();
    const QString letra = LetraValida(Letra);
    const auto sucursal = Entero(Sucursal);
    // The full procedure's own cases: a branch or letter to look up, a
    // type numbered by another type, the types checked elsewhere.
    if (tc.isEmpty() || letra.isEmpty() || !sucursal || Sucursal.trimmed().size() != 4 || !PropuestaDelLibro(tc)
        || ObtieneTCNumeracion(tc).trimmed().compare(tc, Qt::CaseInsensitive) != 0)
        return {};
    const QString claveLit = Lit(db_, Clave4(tc));
    // LibroDirecto reads some of these columns by position: 0 the book, 4 the letter's default
    // branch, 5 the count of the type's books, 6 the count of its lock rows. Keep the order when
    // adding to the list.
    return QStringLiteral("SELECT TALONARIO, LETRAS, EXTERNO, SISTEMA, ") + letra
        + QStringLiteral("_SUC_DEFAULT, (SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = ") + claveLit
        + QStringLiteral("), (SELECT COUNT(*) FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = ")
        + Lit(db_, QStringLiteral("CPTE|") + tc.toUpper()) + QStringLiteral(") FROM V_TA_CPTE WHERE CODIGO = ")
        + claveLit;
}

// Gives the book's number as text when every check holds. With no value, *fallo tells the two
// reasons apart: true when the check could not be read, false when the voucher has to go the full
// way.
std::optional<QString> Numeracion::LibroDirecto(const QString& TC, const QString& Sucursal, const QString& Letra,
                                                adodb::Recordset* comprobacion, bool* fallo)
{
    adodb::Connection& cn = db_.gCnn;
    *fallo = false;
    const QString letra = LetraValida(Letra);
    const auto sucursal = Entero(Sucursal);
    // The number is settled under a lock that lasts as long as the transaction, so without one the
    // direct way does not apply.
    if (cn.TransactionLevel() <= 0)
        return std::nullopt;
    const QString lectura = LecturaComprobacionDirecta(TC, Sucursal, Letra);
    if (lectura.isEmpty())
        return std::nullopt;
    // Before the lock: the book is the type's only one, of this branch and
    // letter, numbered here and recorded in its own row, and the series has
    // its lock row.
    adodb::Recordset propia;
    // A result already opened by the caller replaces the read; it must come from
    // LecturaComprobacionDirecta for the same voucher, as its columns are taken by position.
    adodb::Recordset& rs = comprobacion && comprobacion->State() == adodb::adStateOpen ? *comprobacion : propia;
    if (&rs == &propia && !propia.Open(lectura, &cn).ok()) {
        *fallo = true;
        return std::nullopt;
    }
    // Exactly one book and one lock row must exist, so there is nothing to choose and a row to
    // lock. A "Contable" book is turned away because its recording also writes a control row,
    // which the direct way does not do. An empty branch becomes -1 and so does not match a real
    // one.
    if (rs.EOF() || rs.Value(5L).toLongLong() != 1 || rs.Value(6L).toLongLong() != 1
        || !rs.Text(QStringLiteral("LETRAS")).contains(letra, Qt::CaseInsensitive)
        || Verdadero(rs.Value(QStringLiteral("EXTERNO")))
        || rs.Text(QStringLiteral("SISTEMA")).trimmed().compare(QStringLiteral("Contable"), Qt::CaseInsensitive) == 0
        || EnteroDe(rs.Value(4L)).value_or(-1) != *sucursal || !EnteroDe(rs.Value(0L)))
        return std::nullopt;
    return QString::number(*EnteroDe(rs.Value(0L)));
}

// Call it only after LibroDirecto has accepted the same type, branch and letter: the branch is
// used as a number without a further test. The result has five columns in a fixed order, and both
// callers append their own after them, from position 5 on.
QStringList Numeracion::LecturaBajoBloqueo(const QString& TC, const QString& Sucursal, const QString& Letra)
{
    const QString tc = TC.trimmed();
    const QString letra = LetraValida(Letra);
    const qint64 sucursal = *Entero(Sucursal);
    const QString claveLit = Lit(db_, Clave4(tc));
    const QString sucLit = Lit(db_, Ceros(sucursal, 4));
    const QString letLit = Lit(db_, letra);
    // The book's counter and range, the highest entry and voucher numbers
    // of the branch and letter.
    return {letra + QStringLiteral("_ULTIMO_NRO"), letra + QStringLiteral("_NRO_HASTA"),
            letra + QStringLiteral("_SUC_DEFAULT"),
            MayorDeLaSerie(QStringLiteral("NUMERO"), QStringLiteral("MV_ASIENTOS"),
                           QStringLiteral("TC = ") + claveLit + QStringLiteral(" AND SUCURSAL = ") + sucLit
                               + QStringLiteral(" AND LETRA = ") + letLit),
            MayorDeLaSerie(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("V_MV_CPTE"),
                           QStringLiteral("TC = ") + claveLit + RangoDeSucursal(db_, Ceros(sucursal, 4))
                               + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1) = ") + letLit)};
}

// Tomado means that Numero is settled and SentenciaSQL holds the counter's update, which is not
// run here: the caller has to run it in the same transaction. Completo means that nothing was
// settled and the full procedure must be used; Fallo means that a read or the message itself
// failed.
Numeracion::Toma Numeracion::TomaNumeroDirecto(const QString& TC, const QString& Sucursal, const QString& Letra,
                                               QString& Numero, QString& SentenciaSQL, LecturaAdjunta* adjunta,
                                               adodb::Recordset* comprobacion)
{
    adodb::Connection& cn = db_.gCnn;
    bool fallo = false;
    const std::optional<QString> libroLeido = LibroDirecto(TC, Sucursal, Letra, comprobacion, &fallo);
    if (!libroLeido)
        return fallo ? Toma::Fallo : Toma::Completo;
    const QString& libro = *libroLeido;
    const QString tc = TC.trimmed();
    const QString letra = LetraValida(Letra);
    const qint64 sucursal = *Entero(Sucursal);
    const QString claveLit = Lit(db_, Clave4(tc));

    // Under the lock, read by a statement of its own after it.
    QString texto = SentenciaBloqueo(db_, QStringLiteral("CPTE|") + tc.toUpper());
    // Order inside the message: the lock, then the caller's statements, then the read. Placed
    // before the lock, the read could miss a number that another writer was just committing.
    if (adjunta && !adjunta->sentencias.isEmpty())
        texto += QStringLiteral("\r\n") + adjunta->sentencias;
    QStringList columnas = LecturaBajoBloqueo(TC, Sucursal, Letra);
    if (adjunta)
        columnas << adjunta->columnas;
    texto += QStringLiteral("\r\nSELECT ") + columnas.join(QStringLiteral(", "));
    texto += QStringLiteral(" FROM V_TA_CPTE WHERE CODIGO = ") + claveLit + QStringLiteral(" AND TALONARIO = ") + libro;
    adodb::Recordset rs;
    if (!cn.Execute(texto, nullptr, adodb::adExecuteAllOrNothing, &rs).ok())
        return Toma::Fallo;
    // From here on Completo no longer means that nothing happened: the lock is held and the
    // attached statements have already been carried out in the transaction.
    if (rs.State() != adodb::adStateOpen || rs.EOF())
        return Toma::Completo;
    const auto ultimo = EnteroDe(rs.Value(0L));
    const auto hasta = EnteroDe(rs.Value(1L));
    // An empty counter or range end, a used-up book or a default branch changed since the first
    // check all go to the full way, which can look for another book.
    if (!ultimo || !hasta || *ultimo >= *hasta || EnteroDe(rs.Value(2L)).value_or(-1) != sucursal)
        return Toma::Completo;
    // A counter of 0 is a book not used yet, which starts at 1; otherwise the counter is itself
    // the number to give.
    const qint64 numero = *ultimo == 0 ? 1 : *ultimo;
    const QVariant asiento = rs.Value(3L), comprobante = rs.Value(4L);
    // An entry or voucher at or past the proposal means that the counter lags behind. With a
    // proposal of 15 and a highest entry of 15 the number is taken, and moving past it is left to
    // the full procedure.
    if ((!asiento.isNull() && NumeroDe(asiento.toString()) >= numero)
        || (!comprobante.isNull() && NumeroDe(comprobante.toString().mid(4, 8)) >= numero))
        return Toma::Completo;
    if (adjunta) {
        adjunta->valores.clear();
        // The 5 is the number of columns LecturaBajoBloqueo puts before the caller's own; another
        // column there shifts this offset.
        for (long i = 0; i < adjunta->columnas.size(); ++i)
            adjunta->valores << rs.Value(5 + i);
    }
    // The outputs are set after the last check, so any other outcome leaves the book, Numero and
    // SentenciaSQL as they were.
    talonario_ = libro.toInt();
    Numero = Ceros(numero, 8);
    // The counter moves to the number after the one taken: taking 15 leaves 16 for the next
    // voucher.
    SentenciaSQL = Avance(QStringLiteral("V_TA_CPTE"), QStringLiteral("CODIGO = ") + claveLit + QStringLiteral(" AND TALONARIO=") + libro,
                          letra + QStringLiteral("_ULTIMO_NRO"), numero + 1, false);
    return Toma::Tomado;
}

// Makes the checks before the lock, then returns SQL pieces instead of a number, so that the
// server works the number out inside the caller's own script. The caller sends bloqueo first and
// reads from lectura after it, where numero can be evaluated. The book comes back in the result;
// talonario_ is not changed here.
std::optional<Numeracion::NumeroEnServidor> Numeracion::NumeroDirectoEnServidor(
    const QString& TC, const QString& Sucursal, const QString& Letra, const QString& adjuntas,
    const QStringList& columnas, adodb::Recordset* comprobacion, bool* fallo)
{
    const std::optional<QString> libro = LibroDirecto(TC, Sucursal, Letra, comprobacion, fallo);
    if (!libro)
        return std::nullopt;
    const QString tc = TC.trimmed();
    const qint64 sucursal = *Entero(Sucursal);
    NumeroEnServidor n;
    n.talonario = libro->toInt();
    n.libro = QStringLiteral("CODIGO = ") + Lit(db_, Clave4(tc)) + QStringLiteral(" AND TALONARIO=") + *libro;
    n.letra = LetraValida(Letra);
    n.bloqueo = SentenciaBloqueo(db_, QStringLiteral("CPTE|") + tc.toUpper());
    if (!adjuntas.isEmpty())
        n.bloqueo += QStringLiteral("\r\n") + adjuntas;
    // The read's columns named C0, C1... for the expressions over its row.
    QStringList todas = LecturaBajoBloqueo(TC, Sucursal, Letra);
    // A column the read already has is not added twice. posiciones gets one index for each
    // requested column, in the order asked: the first new one gets 5 and is named C5.
    for (const QString& columna : columnas) {
        qsizetype i = todas.indexOf(columna);
        if (i < 0) {
            i = todas.size();
            todas << columna;
        }
        n.posiciones << i;
    }
    QString cols;
    for (qsizetype i = 0; i < todas.size(); ++i)
        cols += (i ? QStringLiteral(", ") : QString()) + todas[i] + QStringLiteral(" AS C") + QString::number(i);
    // One row whether the book's row is there or not: without it the
    // number is not settled. (TOP 1: the read is worked out once, not in
    // every expression that names its columns.)
    n.lectura = QStringLiteral("(SELECT 1 AS UNO) D LEFT JOIN (SELECT TOP 1 ") + cols
        + QStringLiteral(" FROM V_TA_CPTE WHERE CODIGO = ") + Lit(db_, Clave4(tc)) + QStringLiteral(" AND TALONARIO = ")
        + *libro + QStringLiteral(") L ON 1 = 1");
    // TomaNumeroDirecto's checks: a counter below the range's end, this
    // branch the book's, and no entry or voucher of the branch and letter
    // at or past the proposal (numbers read as whole numbers, else not
    // settled).
    const QString e = QStringLiteral("tsql_entero(L.C%1)");
    // The same rule as in TomaNumeroDirecto: a counter of 0 proposes 1, a counter of 15 proposes
    // 15.
    const QString propuesta = QStringLiteral("(CASE WHEN %1 = 0 THEN 1 ELSE %1 END)").arg(e.arg(0));
    // There is no ELSE, so the expression is NULL as soon as one condition is not true, including
    // a comparison with a NULL. The caller has to take NULL as "use the full procedure". SUBSTRING
    // counts from 1, so position 5 here is the offset 4 of mid(4, 8) elsewhere.
    n.numero = QStringLiteral("CASE WHEN %1 < %2 AND %3 = %4 AND (L.C3 IS NULL OR %5 < %6) "
                              "AND (L.C4 IS NULL OR tsql_entero(SUBSTRING(L.C4, 5, 8)) < %6) THEN %6 END")
                   .arg(e.arg(0), e.arg(1), e.arg(2), QString::number(sucursal), e.arg(3), propuesta);
    return n;
}

QString Numeracion::NumeroEnServidor::Avance(const QString& siguiente) const
{
    // The ast:: prefix is needed: inside this member its own name hides the free function of the
    // same name.
    return ast::Avance(QStringLiteral("V_TA_CPTE"), libro, letra + QStringLiteral("_ULTIMO_NRO"), siguiente, false);
}

// ---------------------------------------------------------------------------
// Receipt-book choice

void Numeracion::Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero,
                                                  QString& Letra, bool& ModificaNumeracion,
                                                  const QString& FechaVence, const QString& UNegocio,
                                                  QString& NroHasta)
{
    // Ends up true when a used-up book was met and no book was chosen. Books passed over just for
    // their expiry date do not set it, so they alone bring no message.
    bool agotado = false;
    adodb::Recordset rs;

    // A user bound to a branch (and letter) for work orders and invoices.
    if (EsUno(TC.trimmed(), {"OT", "FC", "NC", "ND"}) && Sucursal.trimmed().isEmpty()) {
        if (Abre(db_,
                 QStringLiteral("SELECT * FROM TA_Usuarios  with(nolock)  WHERE LTRIM(RTRIM(Nombre)) =")
                     + Lit(db_, startup::ctx().gUsuarioLogeado),
                 rs)
            && HayFila(rs)) {
            const QString sucot = rs.Text(QStringLiteral("sucot")).trimmed();
            if (!sucot.isEmpty() && sucot != QStringLiteral("0000")) {
                // The leading asterisk marks a branch to filter the books by; it is taken off
                // again further down, where the filter is built.
                Sucursal = QStringLiteral("*") + sucot;
                const QString letot = rs.Text(QStringLiteral("letot")).trimmed();
                if (!letot.isEmpty())
                    Letra = letot;
            }
        }
    }

    if (Letra.trimmed().isEmpty())
        Letra = QStringLiteral("X");
    QString filtro;
    // "*B" asks for a book whose Letras contain B. An asterisk on the branch as well replaces this
    // filter with its own.
    if (Letra.trimmed().size() > 1 && Letra.startsWith(QLatin1Char('*'))) {
        Letra = Letra.mid(1);
        filtro = QStringLiteral(" AND (Letras LIKE ") + Lit(db_, QLatin1Char('%') + Letra.trimmed() + QLatin1Char('%'))
            + QStringLiteral(") ");
    }
    const QString clave = Clave4(TC);
    const QString claveLit = Lit(db_, clave);
    if (Sucursal.trimmed().size() > 1 && Sucursal.startsWith(QLatin1Char('*'))) {
        Sucursal = Sucursal.mid(1);
        // The branch of the letter asked for; without a book letter or a
        // numeric branch there is nothing to filter on.
        const QString letra = LetraValida(Letra);
        const auto sucursal = Entero(Sucursal);
        filtro.clear();
        if (!letra.isEmpty() && sucursal) {
            filtro = QStringLiteral(" AND ") + letra + QStringLiteral("_SUC_DEFAULT = ") + QString::number(*sucursal);
            // A trial read: if no book has that branch for the letter, the filter is dropped, and
            // the book found without it decides the branch.
            if (!Abre(db_, QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + claveLit + filtro, rs)
                || !HayFila(rs))
                filtro.clear();
        }
    }

    const bool conUnidad = !UNegocio.trimmed().isEmpty();
    bool leido;
    // With a business unit given, its own books and those assigned to no unit compete on equal
    // terms, in book order.
    if (!conUnidad)
        leido = Abre(db_,
                     QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = ") + claveLit + filtro
                         + QStringLiteral(" ORDER BY TALONARIO"),
                     rs);
    else
        leido = Abre(db_,
                     QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = ") + claveLit + QStringLiteral(" AND (UNEGOCIO = ")
                         + Lit(db_, FuncionesGenerales::FormateaClave(UNegocio, 4))
                         + QStringLiteral(" OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro
                         + QStringLiteral("  ORDER BY TALONARIO"),
                     rs);
    if (!leido)
        return;
    // The second try drops the branch or letter filter along with the unit, so that any book of
    // the type may serve.
    if (!HayFila(rs) && conUnidad) {
        if (!Abre(db_, QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + claveLit + QStringLiteral(" ORDER BY TALONARIO"),
                  rs))
            return;
    }
    // For a type without books the caller gets 1, 1 and X, without zero padding; the book number
    // and ModificaNumeracion keep their earlier values.
    if (!HayFila(rs)) {
        Sucursal = QStringLiteral("1");
        Numero = QStringLiteral("1");
        Letra = QStringLiteral("X");
        db_.CierraRecordset(rs);
        return;
    }

    // An empty date switches the expiry test off, which is how Obtener_Nro_Comprobante calls it.
    const QDateTime vence = FechaVence.trimmed().isEmpty() ? QDateTime() : FuncionesGenerales::LeeFecha(FechaVence);
    // The first usable book in book order wins and ends the loop.
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString letras = rs.Text(QStringLiteral("Letras"));
        // A letter the book does not have gives way to the book's first one: B with a book of "AC"
        // becomes A. The change stays for the books that follow.
        if (!letras.contains(Letra.trimmed(), Qt::CaseInsensitive) || Letra.trimmed().isEmpty()) {
            Letra = letras.trimmed().isEmpty() ? QStringLiteral("X") : letras.trimmed().left(1);
        }
        const QString l = LetraValida(Letra);
        const auto ultimo = l.isEmpty() ? std::nullopt : EnteroDe(rs.Value(l + QStringLiteral("_ULTIMO_NRO")));
        const auto nroHasta = l.isEmpty() ? std::nullopt : EnteroDe(rs.Value(l + QStringLiteral("_NRO_HASTA")));
        // A counter or range end that cannot be read counts as used up, so the search goes on to
        // the next book.
        if (!ultimo || !nroHasta || *ultimo >= *nroHasta) {
            agotado = true;
            continue;
        }
        if (vence.isValid()) {
            const QVariant v = rs.Value(l + QStringLiteral("Vence"));
            const QDateTime venceLibro = v.isNull() ? QDateTime() : v.toDateTime();
            if (venceLibro.isValid() && venceLibro < vence)
                continue;
        }
        // The book's own branch replaces the requested one, so callers must read Sucursal and
        // Letra again after this call.
        Sucursal = Ceros(EnteroDe(rs.Value(l + QStringLiteral("_SUC_DEFAULT"))).value_or(0), 4);
        Numero = Ceros(*ultimo == 0 ? 1 : *ultimo, 8);
        NroHasta = Ceros(*nroHasta, 8);
        talonario_ = static_cast<int>(EnteroDe(rs.Value(QStringLiteral("Talonario"))).value_or(0));
        ModificaNumeracion = VerdaderoSalvoNegado(rs.Value(QStringLiteral("Modificanumeracion")));
        agotado = false;
        break;
    }
    Letra = Letra.trimmed();
    db_.CierraRecordset(rs);
    if (agotado)
        platform::ui::MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + TC
                                 + QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ")
                                 + TC,
                             platform::ui::vbOKOnly, QString());
}

// ---------------------------------------------------------------------------
// Recording a used number

bool Numeracion::ActualizaUltimoNroComprobante(QString& TC, const QString& Sistema, const QString& Sucursal,
                                               const QString& Numero, QString& Letra, bool ComoSentencia,
                                               QString& SentenciaSQL, bool ForzarControl, bool NoActualizaUltimo)
{
    // Numero is the counter's new value, one past the number used: after voucher 41 the caller
    // passes 42, the counter goes to 42 and the control row is written for 00000041. With
    // ComoSentencia nothing is updated here; the text comes back in SentenciaSQL for the caller to
    // run.
    fallo_ = false;
    const QString tcOriginal = TC;
    // Puts the caller's type back on every return path, since TC holds the numbering type from the
    // next step on.
    struct Devuelve {
        QString& tc;
        QString original;
        ~Devuelve() { tc = original; }
    } devuelve{TC, tcOriginal};
    TC = ObtieneTCNumeracion(TC);
    if (Letra.trimmed().isEmpty())
        Letra = QStringLiteral("X");

    QString mensaje;
    // Called for its effect on talonario_, which it points at the book whose range holds the
    // number. Its verdict and message are not used here.
    ValidaTalonario(TC, Sucursal, Numero, Letra, mensaje, QString());

    const QString letra = LetraValida(Letra);
    const qint64 numero = NumeroDe(Numero);
    if (letra.isEmpty() || numero <= 0)
        return false;
    const QString clave = Clave4(TC);
    const QString claveLit = Lit(db_, clave);
    const QString talonario = QString::number(talonario_);
    const QString colUltimo = letra + QStringLiteral("_ULTIMO_NRO");
    const qint64 sucursal = NumeroDe(Sucursal);
    adodb::Recordset rs;

    // Appends to SentenciaSQL, so it has to come after the counter's update has been assigned.
    // Where that update is left out, the row goes after whatever text the caller passed in.
    auto filaControl = [&](const QString& sistema) {
        if (sistema.trimmed().compare(QStringLiteral("Contable"), Qt::CaseInsensitive) == 0 || ForzarControl
            || TC.trimmed().compare(QStringLiteral("OC"), Qt::CaseInsensitive) == 0)
            SentenciaSQL += kCrLfNumeracion + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (")
                + claveLit + QLatin1Char(',') + Lit(db_, Ceros(sucursal, 4)) + QLatin1Char(',')
                + Lit(db_, Ceros(numero - 1, 8)) + QLatin1Char(',') + Lit(db_, letra) + QStringLiteral(")") + kCrLfNumeracion;
    };
    auto avance = [&](const QString& tabla, const QString& donde, bool conFecha) {
        return Avance(tabla, donde, colUltimo, numero, conFecha);
    };

    // Three places are tried in turn: the book in V_TA_CPTE, the same book with its system in
    // TA_Comprobantes, and at last any book of the type, just to learn whether it is external.
    if (!Abre(db_,
              QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + claveLit
                  + QStringLiteral(" AND TALONARIO =") + talonario,
              rs)) {
        fallo_ = true;
        return false;
    }
    if (HayFila(rs)) {
        if (EnteroDe(rs.Value(letra + QStringLiteral("_SUC_DEFAULT"))).value_or(0) != sucursal)
            return false;
        const auto ultimo = EnteroDe(rs.Value(colUltimo));
        // An empty counter is advanced too; a number equal to the counter or below it is not.
        const bool avanza = !(ultimo && numero <= *ultimo);
        const QString sistema = rs.Text(QStringLiteral("Sistema"));
        db_.CierraRecordset(rs);
        const QString donde = QStringLiteral("CODIGO = ") + claveLit + QStringLiteral(" AND TALONARIO=") + talonario;
        // NoActualizaUltimo keeps the counter out of the script, while the control row is still
        // added where the book calls for one.
        if (ComoSentencia) {
            if (avanza && !NoActualizaUltimo)
                SentenciaSQL = avance(QStringLiteral("V_TA_CPTE"), donde, false);
            filaControl(sistema);
        } else if (avanza) {
            // Run at once, the update also stamps fechahora_modificacion, which the script form
            // leaves out.
            db_.EjecutaConsultaSQL(avance(QStringLiteral("V_TA_CPTE"), donde, true));
        }
        return true;
    }

    if (!Abre(db_,
              QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") + claveLit + QStringLiteral(" AND SISTEMA = ")
                  + Lit(db_, Sistema.trimmed()) + QStringLiteral(" AND TALONARIO = ") + talonario,
              rs)) {
        fallo_ = true;
        return false;
    }
    if (HayFila(rs)) {
        if (EnteroDe(rs.Value(letra + QStringLiteral("_SUC_DEFAULT"))).value_or(0) != sucursal)
            return false;
        const QString sistema = rs.Text(QStringLiteral("Sistema"));
        db_.CierraRecordset(rs);
        // The number goes back to the table it was read from.
        const QString donde = QStringLiteral("CODIGO = ") + claveLit + QStringLiteral(" AND SISTEMA = ")
            + Lit(db_, Sistema.trimmed()) + QStringLiteral(" AND TALONARIO = ") + talonario;
        if (ComoSentencia) {
            // No comparison with the counter is made first, as it is above; the condition inside
            // Avance is what keeps it from going back.
            SentenciaSQL = avance(QStringLiteral("TA_Comprobantes"), donde, false);
            filaControl(sistema);
        } else {
            db_.EjecutaConsultaSQL(avance(QStringLiteral("TA_Comprobantes"), donde, true));
        }
        return true;
    }

    if (!Abre(db_, QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + claveLit, rs)) {
        fallo_ = true;
        return false;
    }
    if (HayFila(rs)) {
        const bool externo = Verdadero(rs.Value(QStringLiteral("Externo")));
        db_.CierraRecordset(rs);
        // An external type has no counter to advance here, so this counts as done, with an empty
        // statement.
        if (externo) {
            SentenciaSQL.clear();
            return true;
        }
        return false;
    }
    db_.CierraRecordset(rs);
    platform::ui::MsgBox(QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado"),
                         platform::ui::vbCritical, QStringLiteral("ATENCION"));
    return false;
}

// ---------------------------------------------------------------------------
// Book validation

bool Numeracion::ValidaTalonario(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                                 QString& Mensaje, const QString& Fecha)
{
    // Besides its verdict, this sets talonario_ to the book found for the number, which the
    // recording relies on. Mensaje is filled only when the answer is false.
    Mensaje.clear();
    const qint64 numero = NumeroDe(Numero);
    bool valido = numero > 0;
    if (!Letra.trimmed().isEmpty() && LetraValida(Letra).isEmpty()) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + QLatin1String(kLetras);
        return false;
    }
    if (Letra.trimmed().isEmpty())
        Letra = QStringLiteral("X");
    const QString letra = LetraValida(Letra);

    adodb::Recordset rs;
    // An external type is accepted before its number or range is looked at, and the book chosen
    // earlier stays.
    if (Abre(db_,
             QStringLiteral("SELECT TOP 1 EXTERNO FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) =")
                 + Lit(db_, TC.trimmed()),
             rs)
        && HayFila(rs) && Verdadero(rs.Value(QStringLiteral("EXTERNO")))) {
        db_.CierraRecordset(rs);
        return true;
    }

    const QString claveLit = Lit(db_, Clave4(TC));
    bool ultimoExterno = false;
    if (Abre(db_,
             QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = ") + claveLit + QStringLiteral(" and ")
                 + letra + QStringLiteral("_SUC_DEFAULT = ") + QString::number(NumeroDe(Sucursal)),
             rs)) {
        // Goes through the books of this branch and letter. With ranges 1-100 in book 1 and
        // 101-200 in book 2, number 150 picks book 2. If no range holds the number, talonario_
        // stays as it was, and the tests below then judge that book.
        for (; !rs.EOF(); rs.MoveNext()) {
            const auto desde = EnteroDe(rs.Value(letra + QStringLiteral("_NRO_DESDE"))).value_or(0);
            const auto hasta = EnteroDe(rs.Value(letra + QStringLiteral("_NRO_HASTA"))).value_or(0);
            ultimoExterno = Verdadero(rs.Value(QStringLiteral("Externo")));
            // An external book, or one with Modificanumeracion and an empty 0 to 0 range, sets no
            // limits, so the search can stop.
            if (ultimoExterno || (Verdadero(rs.Value(QStringLiteral("Modificanumeracion"))) && desde == 0 && hasta == 0))
                break;
            if (desde <= numero && hasta >= numero)
                talonario_ = static_cast<int>(EnteroDe(rs.Value(QStringLiteral("Talonario"))).value_or(0));
        }
    }
    if (!Abre(db_,
              QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + claveLit
                  + QStringLiteral(" and Talonario = ") + QString::number(talonario_),
              rs)
        || !HayFila(rs)) {
        db_.CierraRecordset(rs);
        Mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    const auto desde = EnteroDe(rs.Value(letra + QStringLiteral("_NRO_DESDE"))).value_or(0);
    const auto hasta = EnteroDe(rs.Value(letra + QStringLiteral("_NRO_HASTA"))).value_or(0);
    if (ultimoExterno || (Verdadero(rs.Value(QStringLiteral("Modificanumeracion"))) && desde == 0 && hasta == 0)) {
        db_.CierraRecordset(rs);
        return true;
    }
    const QString libro = QString::number(talonario_);
    // The expiry is tested only when a date was passed and both dates can be read; a book without
    // an expiry date does not expire.
    if (!Fecha.trimmed().isEmpty()) {
        const QVariant v = rs.Value(letra + QStringLiteral("Vence"));
        const QDateTime vence = v.isNull() ? QDateTime() : v.toDateTime();
        const QDateTime fecha = FuncionesGenerales::LeeFecha(Fecha);
        if (vence.isValid() && fecha.isValid() && vence < fecha) {
            valido = false;
            Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ")
                + libro
                + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") + TC;
        }
    }
    // Testing valido first means that one reason is reported at a time: an expired book is not
    // checked for its range as well.
    if (valido && numero < desde) {
        valido = false;
        Mensaje += QStringLiteral("\rEl Número de comprobante (") + QString::number(numero)
            + QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + QString::number(desde)
            + QStringLiteral(") , Nro de Control: ") + libro;
    }
    if (valido && numero > hasta) {
        valido = false;
        Mensaje += QStringLiteral("\rEl Número de comprobante (") + QString::number(numero)
            + QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + QString::number(hasta)
            + QStringLiteral(") , Nro de Control: ") + libro;
    }
    db_.CierraRecordset(rs);
    // The closing advice is added in any case and wiped again when the number is valid. Number 0
    // skips both range tests, so without an expiry message this advice is all the operator gets.
    Mensaje += QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    if (valido)
        Mensaje.clear();
    return valido;
}

// ---------------------------------------------------------------------------
// Letter and operating-date window

QString ObtieneLetraComprobante(int CondIvaEmpresa, const QString& CondIvaCliente)
{
    // A hotel that sells without VAT issues C to every customer.
    if (startup::VentasSinIva(CondIvaEmpresa))
        return QStringLiteral("C");
    // Conditions 1 and 2 give A and higher ones B, so "5" gives B.
    return FuncionesGenerales::TextoADoble(CondIvaCliente.trimmed()) > 2 ? QStringLiteral("B") : QStringLiteral("A");
}

// Refines the plain letter: condition 7 first comes out as B and then becomes E. A hotel that
// sells without VAT keeps its C even for condition 7, because just the B is replaced.
QString LetraDeVenta(const QString& CondIvaCliente)
{
    const QString letra = ObtieneLetraComprobante(startup::CondicionIvaHotel(), CondIvaCliente);
    if (letra == QLatin1String("B") && FuncionesGenerales::TextoADoble(CondIvaCliente.trimmed()) == 7)
        return QStringLiteral("E");
    return letra;
}

Numeracion::RangoFechas Numeracion::FechasOperativasPosibles()
{
    // The zero date of OLE automation stands in for a limit that cannot be read. A missing start
    // thus leaves the lower end practically open, while a missing end puts every present-day date
    // outside the range. The operator is warned, but the call still returns.
    const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime desde = FuncionesGenerales::LeeFecha(Cfg(QStringLiteral("FECHAOPERDESDE")));
    const QDateTime hasta = FuncionesGenerales::LeeFecha(Cfg(QStringLiteral("FECHAOPERHASTA")));
    if (!desde.isValid())
        platform::ui::MsgBox(QStringLiteral("Verifique la configuración FECHA DESDE en Fechas Operativas Posibles"),
                             platform::ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    if (!hasta.isValid())
        platform::ui::MsgBox(QStringLiteral("Verifique la configuración FECHA HASTA en Fechas Operativas Posibles"),
                             platform::ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    return {desde.isValid() ? desde : cero, hasta.isValid() ? hasta : cero, desde.isValid() && hasta.isValid()};
}

bool Numeracion::ValidaFechaOperativa(const QDateTime& Fecha)
{
    // Both ends belong to the range, and the time of day takes part in the comparison. The
    // settings are read again on every call, so a wrong one brings its message each time.
    const RangoFechas rango = FechasOperativasPosibles();
    return Fecha >= rango.desde && Fecha <= rango.hasta;
}

}  // namespace ast
