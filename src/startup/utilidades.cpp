// Truth texts, the date formats written into the database, exchange rates.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"

#include "startup/controlacceso.h"
#include "startup/cotizacion.h"

#include "database/db_dll.h"

#include <QLocale>

namespace ModGlobal {

using platform::lib::Importe;

// The mode decides what unlisted text means: "X" is false normally and true with ModoNegativo,
// where only the false words give false. Case is ignored but blanks are not trimmed, so " SI" is
// in neither list.
bool EsVerdadero(const QString& Texto, bool ModoNegativo)
{
    static const QStringList verdaderos = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("1"),
                                           QStringLiteral("SI"), QStringLiteral("S")};
    static const QStringList falsos = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                       QStringLiteral("NO"), QStringLiteral("N")};
    if (ModoNegativo)
        return !falsos.contains(Texto, Qt::CaseInsensitive);
    return verdaderos.contains(Texto, Qt::CaseInsensitive);
}

// One unambiguous form (ISO, four-digit year) for every date and time that
// goes into the database.
QString FormatoFechaHora() { return FormatoFecha() + QLatin1Char(' ') + FormatoHora(); }
QString FormatoFecha() { return QStringLiteral("yyyy-MM-dd"); }
QString FormatoHora() { return QStringLiteral("HH:mm"); }

QString FechaHoraSuite(const QDateTime& momento) { return momento.toString(QStringLiteral("dd/MM/yy HH:mm")); }

namespace {

// Tries the date-and-time forms before the plain dates; a plain date becomes the start of its day.
// Slashed dates are day first, so "03/04/2024" is 3 April. Text that fits no form gives an invalid
// QDateTime, which the caller must test.
QDateTime LeeFechaHora(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "dd/MM/yyyy HH:mm:ss",
                          "dd/MM/yyyy HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.startOfDay();
    }
    return {};
}

// Reads column "Moneda" plus the number, so 3 reads Moneda3. Null or unreadable text gives a
// default Importe.
Importe Tasa(const adodb::Recordset& rs, int moneda)
{
    const QVariant v = rs.Value(QStringLiteral("Moneda") + QString::number(moneda));
    if (v.isNull())
        return Importe();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Importe::DeDouble(v.toDouble());
    // The C locale makes '.' the decimal separator whatever the station's regional settings.
    return Importe::Lee(v.toString(), QLocale::c()).value_or(Importe());
}

}  // namespace

// Merges a failed reading with a default amount; a caller that must tell them apart uses
// CotizacionLeida.
Importe ObtieneCotizacion(QString& Moneda, QString& FechaHora)
{
    return CotizacionLeida(Moneda, FechaHora).value_or(Importe());
}

// Looks for a row at the exact moment, then for the latest earlier one. Both arguments may change:
// the currency is trimmed and a blank date becomes today's. nullopt means that a recordset did not
// open; an unreadable date gives a default Importe, a blank currency 1.
std::optional<Importe> CotizacionLeida(QString& Moneda, QString& FechaHora)
{
    const Importe kUno(1);
    Moneda = Moneda.trimmed();
    if (Moneda.isEmpty())
        return kUno;
    if (FechaHora.trimmed().isEmpty())
        FechaHora = QDate::currentDate().toString(FormatoFecha());
    const QDateTime momento = LeeFechaHora(FechaHora);
    if (!momento.isValid())
        return Importe();
    Importe tasa;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    try {
        const QString literal = adodb::IsoDateLiteral(momento);
        db.AbrirRecordset(QStringLiteral("select * from ta_cotizacion  with(nolock)  where fecha_hora = ") + literal,
                          rs, &db.gCnn);
        if (rs.State() != adodb::adStateOpen)
            return std::nullopt;
        if (!rs.EOF()) {
            const QString m = Moneda;
            // On an exact match only currencies 2 to 5 have their column read; any other code
            // counts as 1.
            if (m == QLatin1String("2") || m == QLatin1String("3") || m == QLatin1String("4")
                || m == QLatin1String("5"))
                tasa = Tasa(rs, m.toInt());
            else
                tasa = kUno;
        } else {
            db.AbrirRecordset(QStringLiteral("select top 1 * from ta_cotizacion  with(nolock)  where fecha_hora < ")
                                  + literal + QStringLiteral(" order by fecha_hora desc"),
                              rs, &db.gCnn);
            if (rs.State() != adodb::adStateOpen)
                return std::nullopt;
            if (rs.EOF()) {
                tasa = kUno;
            } else {
                bool ok = false;
                const double n = Moneda.toDouble(&ok);
                // Only a whole number from 1 to 5 picks a column: "2.0" gives 2, while "2.5" or a
                // word gives 0 and so a default Importe.
                const int m = ok && n == static_cast<int>(n) ? static_cast<int>(n) : 0;
                tasa = m >= 1 && m <= 5 ? Tasa(rs, m) : Importe();
            }
        }
        db.CierraRecordset(rs);
    } catch (const std::exception&) {
        // The rate stays at the last value it got.
    }
    return tasa;
}

}  // namespace ModGlobal
