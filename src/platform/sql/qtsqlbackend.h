// What the backends on Qt Sql's drivers share (PostgreSQL, SQL Server
// through ODBC): one QSqlDatabase, statements run through QSqlQuery.
#pragma once

#include "platform/sql/backend.h"

#include <QSqlDatabase>

class QSqlError;
class QSqlQuery;

namespace adodb {

// A new QSqlDatabase of `driver` under a name of its own (kept in `name`),
// and its closing, which removes the name.
QSqlDatabase AddQtDatabase(const char* driver, QString& name);
void RemoveQtDatabase(QSqlDatabase& db, QString& name);

class QtSqlBackend : public Backend {
public:
    ~QtSqlBackend() override { closeDatabase(); }
    bool close() override
    {
        closeDatabase();
        return true;
    }

protected:
    // The engine's error in SQL Server's numbers.
    virtual Error mapError(const QSqlError& e) = 0;
    // Runs sql (with binds, prepared); rows of a SELECT into rows. With
    // `cadaResultado`, the answer of every statement of a text of several is
    // read: the rows are the last that returns some, and a later statement's
    // failure fails the text.
    bool execQt(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds,
                bool cadaResultado = false);
    // The rows (or the count of rows changed) of the query's current answer.
    static void leeResultado(QSqlQuery& q, RowSet* rows, long* affected);
    // A new QSqlDatabase of `driver` under a name of its own.
    QSqlDatabase& addDatabase(const char* driver);
    void closeDatabase();
    // A table's columns from a catalogue query answering, per column: name,
    // data type, nullable, identity, maximum length, part of the primary key.
    std::vector<ColumnMeta> columnsOf(const QString& sql);

    QString name_;
    QSqlDatabase db_;
};

}  // namespace adodb
