/*
 * Collects customer rows, each with the file line it came from, and stores BatchRows of them with
 * one multi-row INSERT. A smaller remainder, or a batch the database refuses, is stored row by
 * row, so the line of the refused row can be reported.
 */
#include "CustomerRowWriter.h"

#include "CsvReader.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

namespace {

QString insertStatement(const QStringList &columns, int rows)
{
    // For columns a, b, c and 2 rows this gives INSERT INTO tblKunden (a, b, c) VALUES (?, ?, ?),
    // (?, ?, ?).
    const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns.size() - 1) + u')';
    QStringList values(rows, row);
    return QStringLiteral("INSERT INTO tblKunden (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES ") + values.join(QStringLiteral(", "));
}

} // namespace

CustomerRowWriter::CustomerRowWriter(Database &db, const QStringList &columns)
    : m_db(db)
    , m_batch(db.prepare(insertStatement(columns, BatchRows)))
    , m_single(db.prepare(insertStatement(columns, 1)))
    , m_columns(int(columns.size()))
{
    m_lines.reserve(BatchRows);
    m_rows.reserve(BatchRows);
}

bool CustomerRowWriter::add(int line, const QVariantList &values, CsvError *fault)
{
    m_lines.append(line);
    m_rows.append(values);
    // The queue is stored as soon as it reaches BatchRows.
    return m_rows.size() < BatchRows || flush(fault);
}

bool CustomerRowWriter::flush(CsvError *fault)
{
    // A queue shorter than BatchRows, including an empty one, fits only the single-row statement.
    if (m_rows.size() < BatchRows)
        return storeEach(fault);
    int position = 0;
    for (const QVariantList &row : std::as_const(m_rows)) {
        for (const QVariant &value : row)
            m_batch.bindValue(position++, value);
    }
    try {
        m_db.exec(m_batch);
    } catch (const DatabaseError &) {
        // The refused statement stored none of its rows; one at a time they tell which one it was.
        return storeEach(fault);
    }
    m_lines.clear();
    m_rows.clear();
    return true;
}

bool CustomerRowWriter::storeEach(CsvError *fault)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        for (int column = 0; column < m_columns; ++column)
            m_single.bindValue(column, m_rows.at(i).at(column));
        try {
            m_db.exec(m_single);
        } catch (const DatabaseError &error) {
            *fault = {m_lines.at(i), 0, error.text()};
            return false;
        }
    }
    m_lines.clear();
    m_rows.clear();
    return true;
}
