#pragma once

#include "RowReader.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>

class Database;

// A read-only cursor over the result of one SELECT whose text is replaced for
// each query. The data store keeps one of them for scalar queries.
class QueryCursor : public RowReader
{
public:
    explicit QueryCursor(Database &db)
        : m_db(db)
    {}

    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    // Runs the statement with values bound in order; the cursor stands on the first row.
    void open(const QVariantList &values = {});
    void close();
    bool isActive() const { return m_active; }

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next();

    bool hasCurrentRow() const override;
    bool hasField(const QString &name) const override;
    QVariant fieldValue(const QString &name) const override;

private:
    Database &m_db;
    QString m_sql;
    bool m_active = false;
    QHash<QString, int> m_columns; // lower-case name -> index
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};
