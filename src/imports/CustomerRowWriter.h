#pragma once

#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class Database;
struct CsvError;

// Stores new customers many rows to a statement. The customers' search index is kept in step by
// triggers, and its full-text part writes out what it has gathered at the end of every statement:
// one statement a row would make that a write per customer, which costs more than everything else
// of an import together.
class CustomerRowWriter
{
public:
    // Rows a statement stores; the values bound stay far below the engine's limit.
    static constexpr int BatchRows = 250;

    // Rows go into tblKunden, the values in the order of `columns`.
    CustomerRowWriter(Database &db, const QStringList &columns);

    // Queues a row read from `line` and stores the queue once it is full. False when the database
    // refuses a row: `fault` names its line and carries the engine's text.
    bool add(int line, const QVariantList &values, CsvError *fault);
    // Stores what is queued.
    bool flush(CsvError *fault);

private:
    bool storeEach(CsvError *fault);

    Database &m_db;
    QSqlQuery m_batch;
    QSqlQuery m_single;
    int m_columns = 0;
    QList<int> m_lines;
    QList<QVariantList> m_rows;
};
