// An INSERT written in one piece from its columns and their literals, in
// order: "INSERT INTO T (A,B) VALUES (1,'x')" (without the blank before the
// column list when `blanco` is false).
#pragma once

#include <QStringList>

namespace database {

inline QString SentenciaInsert(const QString& tabla, const QStringList& campos, const QStringList& valores,
                               bool blanco = true)
{
    qsizetype largo = tabla.size() + 24 + 2 * campos.size();
    for (const QString& c : campos)
        largo += c.size();
    for (const QString& v : valores)
        largo += v.size();
    QString sql;
    sql.reserve(largo);
    sql += QLatin1String("INSERT INTO ");
    sql += tabla;
    sql += blanco ? QLatin1String(" (") : QLatin1String("(");
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += campos[i];
    }
    sql += QLatin1String(") VALUES (");
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += valores[i];
    }
    sql += QLatin1Char(')');
    return sql;
}

}  // namespace database
