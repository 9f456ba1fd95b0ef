// An INSERT written in one piece from its columns and their literals, in
// order: "INSERT INTO T (A,B) VALUES (1,'x')" (without the blank before the
// column list when `blanco` is false).
#pragma once

#include <QStringList>

#include <cstring>
#include <iterator>

namespace database {

inline QString SentenciaInsert(const QString& tabla, const QStringList& campos, const QStringList& valores,
                               bool blanco = true)
{
    static constexpr char16_t kInicio[] = u"INSERT INTO ";
    static constexpr char16_t kValores[] = u") VALUES (";
    constexpr qsizetype largoInicio = std::size(kInicio) - 1, largoValores = std::size(kValores) - 1;
    qsizetype largo = largoInicio + tabla.size() + (blanco ? 2 : 1) + largoValores + 1;
    for (const QString& c : campos)
        largo += c.size() + 1;
    for (const QString& v : valores)
        largo += v.size() + 1;
    // Written straight into the text's storage: a voucher header has a
    // hundred columns, and every append would check and grow the text.
    QString sql(largo, Qt::Uninitialized);
    QChar* const inicio = sql.data();
    QChar* p = inicio;
    const auto pon = [&p](const void* t, qsizetype n) {
        std::memcpy(static_cast<void*>(p), t, static_cast<size_t>(n) * sizeof(QChar));
        p += n;
    };
    const auto lista = [&](const QStringList& l) {
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                *p++ = u',';
            pon(l[i].constData(), l[i].size());
        }
    };
    pon(kInicio, largoInicio);
    pon(tabla.constData(), tabla.size());
    if (blanco)
        *p++ = u' ';
    *p++ = u'(';
    lista(campos);
    pon(kValores, largoValores);
    lista(valores);
    *p++ = u')';
    sql.truncate(p - inicio);
    return sql;
}

}  // namespace database
