/*
 * Runs SQL text over one named Qt connection and turns the driver's answers into rows, counts and
 * mapped errors. The connection and its name are the shared state: opening closes the old pair
 * first, then sets both, and closing drops both. A statement passes through one query object,
 * whose current answer a helper reads, once or per result.
 */
#include "platform/sql/qtsqlbackend.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace adodb {

QSqlDatabase AddQtDatabase(const char* driver, QString& name)
{
    name = NextConnectionName("adodb");
    return QSqlDatabase::addDatabase(QLatin1String(driver), name);
}

void RemoveQtDatabase(QSqlDatabase& db, QString& name)
{
    if (db.isValid())
        db.close();
    // The handle is let go before the name is removed, because Qt warns of a connection still in
    // use while a QSqlDatabase refers to it.
    db = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
    name.clear();
}

QSqlDatabase& QtSqlBackend::addDatabase(const char* driver)
{
    closeDatabase();
    db_ = AddQtDatabase(driver, name_);
    return db_;
}

void QtSqlBackend::closeDatabase()
{
    RemoveQtDatabase(db_, name_);
}

bool QtSqlBackend::execQt(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds,
                          bool cadaResultado)
{
    QSqlQuery q(db_);
    // Must be set before the statement runs; the rows are then read with next() alone.
    q.setForwardOnly(true);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        // A failed prepare skips exec(), so lastError() still holds the prepare's error.
        ok = ok && q.exec();
    }
    if (!ok) {
        *err = mapError(q.lastError());
        return false;
    }
    leeResultado(q, rows, affected);
    if (!cadaResultado)
        return true;
    while (q.nextResult())
        leeResultado(q, rows, affected);
    // nextResult() answers false both after the last result and on a failure; the error type tells
    // them apart.
    if (q.lastError().type() != QSqlError::NoError) {
        *err = mapError(q.lastError());
        return false;
    }
    return true;
}

void QtSqlBackend::leeResultado(QSqlQuery& q, RowSet* rows, long* affected)
{
    if (q.isSelect()) {
        if (rows) {
            rows->hasRows = true;
            rows->fields.clear();
            rows->rows.clear();
            const QSqlRecord rec = q.record();
            for (int c = 0; c < rec.count(); ++c) {
                Field f;
                f.Name = rec.fieldName(c);
                f.Type = rec.field(c).metaType().id();
                f.DefinedSize = rec.field(c).length() > 0 ? rec.field(c).length() : 0;
                rows->fields.push_back(f);
            }
            while (q.next()) {
                std::vector<QVariant> r(static_cast<size_t>(rec.count()));
                for (int c = 0; c < rec.count(); ++c) {
                    QVariant v = q.value(c);
                    // A typed null becomes an invalid QVariant, so nulls of different column types
                    // look alike.
                    if (v.isNull())
                        v = QVariant();
                    r[static_cast<size_t>(c)] = std::move(v);
                }
                rows->rows.push_back(std::move(r));
            }
        }
    } else if (affected) {
        *affected = q.numRowsAffected();
    }
}

// Reads by position, so the query must answer six columns in the declared order. A failed query
// gives the same empty list as one without rows.
std::vector<ColumnMeta> QtSqlBackend::columnsOf(const QString& sql)
{
    std::vector<ColumnMeta> cols;
    RowSet rs;
    Error err;
    if (!exec(sql, &rs, nullptr, &err))
        return cols;
    for (const auto& r : rs.rows) {
        ColumnMeta c;
        c.name = r[0].toString();
        c.type = r[1].toString();
        c.nullable = r[2].toBool();
        c.identity = r[3].toBool();
        c.width = r[4].toLongLong();
        c.key = r[5].toBool();
        // "character varying" with width 30 becomes VARCHAR(30); a type matched by no branch keeps
        // its name.
        if (c.type == u"character")
            c.type = QStringLiteral("CHAR(%1)").arg(c.width);
        else if (c.type == u"character varying")
            c.type = QStringLiteral("VARCHAR(%1)").arg(c.width);
        else if (c.type.startsWith(QLatin1String("timestamp")))
            c.type = QStringLiteral("DATETIME");
        else if (c.type == u"double precision")
            c.type = QStringLiteral("FLOAT");
        else if (c.type == u"numeric(19,4)")
            c.type = QStringLiteral("MONEY");
        cols.push_back(c);
    }
    return cols;
}

}  // namespace adodb
