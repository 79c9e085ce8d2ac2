/*
 * Reads the whole result of the cursor's SELECT into memory on open and serves every field from
 * that copy, so no statement stays open while rows are read. Fields are looked up by name without
 * regard to case, through an index of lower-case column names.
 */
#include "QueryCursor.h"

#include "Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

void QueryCursor::open(const QVariantList &values)
{
    close();
    QSqlQuery q = m_db.prepare(m_sql);
    m_db.exec(q, values);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        m_columns.insert(record.fieldName(i).toLower(), i);
    while (q.next()) {
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = q.value(i);
        m_rows.append(row);
    }
    m_active = true;
    m_pos = 0;
}

void QueryCursor::close()
{
    m_active = false;
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
}

void QueryCursor::next()
{
    // Stops at the end, so m_pos never passes the row count and eof stays true.
    if (m_pos < m_rows.size())
        ++m_pos;
}

bool QueryCursor::hasCurrentRow() const
{
    return m_active && m_pos < m_rows.size();
}

bool QueryCursor::hasField(const QString &name) const
{
    return !name.isEmpty() && m_columns.contains(name.toLower());
}

QVariant QueryCursor::fieldValue(const QString &name) const
{
    if (!hasCurrentRow())
        return {};
    const int i = m_columns.value(name.toLower(), -1);
    // An unknown name gives an invalid QVariant, the same as a Null field.
    return i < 0 ? QVariant() : m_rows.at(m_pos).at(i);
}
