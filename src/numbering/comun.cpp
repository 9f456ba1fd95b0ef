/*
 * Turns texts and column values into SQL literals, numbers and flags for the numbering code, and
 * takes the lock that makes writers of one series wait for each other. The readings return nothing
 * or a fixed default instead of failing. BloqueaSerie runs the statement of SentenciaBloqueo and
 * adds the series row when that statement finds none; it needs an open transaction, whose end
 * releases the lock.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/comun.h"

#include "database/db_dll.h"
#include "platform/sql/capacidades.h"
#include "startup/modglobal.h"

namespace ast::detalle {

QString Lit(DB_Dll& db, const QString& texto)
{
    // A null text is swapped for an empty one first, so both give the same literal.
    return db.SQLValue(QVariant(texto.isNull() ? QStringLiteral("") : texto), QStringLiteral("'"));
}

std::optional<qint64> Entero(const QString& texto)
{
    bool ok = false;
    // A number too large for 64 bits gives nothing, as does "12A" or an empty text.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

qint64 EnteroOCero(const QString& texto)
{
    // An unreadable text and a real "0" look alike here; Entero tells them apart.
    return Entero(texto).value_or(0);
}

std::optional<qint64> EnteroDe(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The fraction is dropped towards zero, so 42.9 gives 42. Passing through a double keeps whole
    // numbers exact only up to 2^53.
    return static_cast<qint64>(d);
}

bool Verdadero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    // Must come before EsVerdadero, which in this mode takes an empty text as true, as
    // VerdaderoSalvoNegado relies on.
    if (t.isEmpty())
        return false;
    return ModGlobal::EsVerdadero(t, true);
}

bool VerdaderoSalvoNegado(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return true;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return ModGlobal::EsVerdadero(v.toString().trimmed(), true);
}

QString Ceros(qint64 n, int ancho)
{
    // The width is a minimum: 12345 with a width of 4 stays "12345".
    return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0'));
}

QString LetraValida(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    if (l.size() != 1)
        return QString();
    // The list is split before the search so that a lone comma, also one character long, is not
    // taken for a letter.
    return QString::fromLatin1(kLetras).split(QLatin1Char(',')).contains(l) ? l : QString();
}

bool Abre(DB_Dll& db, const QString& sql, adodb::Recordset& rs)
{
    db.AbrirRecordset(sql, rs, &db.gCnn);
    return rs.State() == adodb::adStateOpen;
}

bool HayFila(const adodb::Recordset& rs)
{
    // The state is tested first, so EOF is not asked of a closed recordset.
    return rs.State() == adodb::adStateOpen && !rs.EOF();
}

bool EsUno(const QString& tc, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SentenciaBloqueo(DB_Dll& db, const QString& clave)
{
    // Where the engine queues writers, the series' row is taken in turn.
    const QString turno = adodb::SentenciaDeTurno(db.gCnn, QStringLiteral("AUX_BLOQUEOS_NUMERACION|") + clave.left(100));
    // The key is cut to 100 characters here and in BloqueaSerie alike, so that UPDATE and INSERT
    // name the same row. Keys equal in their first 100 characters share one lock.
    return (turno.isEmpty() ? QString() : turno + QStringLiteral("\r\n"))
        + QStringLiteral("UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = ") + Lit(db, clave.left(100));
}

bool BloqueaSerie(DB_Dll& db, const QString& clave)
{
    adodb::Connection& cn = db.gCnn;
    // Without a transaction the UPDATE would commit by itself and its lock would be gone before
    // the number is used.
    if (cn.State() != adodb::adStateOpen || cn.TransactionLevel() <= 0)
        return false;
    const QString lit = Lit(db, clave.left(100));
    const QString actualiza = SentenciaBloqueo(db, clave);
    // The row is created by the first writer of the series; a writer that
    // meets a row created meanwhile by another station finds it on the next
    // round and waits there for that station's commit.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        long filas = 0;
        adodb::Status st = cn.Execute(actualiza, &filas);
        if (!st.ok())
            return false;
        // A row was updated, so this transaction now holds it; 0 rows means the series has no row
        // yet.
        if (filas > 0)
            return true;
        st = cn.Execute(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES (") + lit
                        + QStringLiteral(", 1)"));
        // The new row is held by this transaction as well, so no further UPDATE is needed.
        if (st.ok())
            return true;
        // Only a duplicate key leads to another round: the UPDATE found 0 rows, the INSERT met
        // another station's row, and the next UPDATE finds it.
        const bool duplicado = cn.errors().Count() > 0
            && cn.errors().Item(cn.errors().Count() - 1).NativeError == adodb::nativeDuplicateKey;
        cn.errors().Clear();
        if (!duplicado)
            return false;
    }
    // Three rounds passed without getting the row; the caller holds no lock on the series.
    return false;
}

}  // namespace ast::detalle
