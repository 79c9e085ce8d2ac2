#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The statements the lists run again and again (their keys, a page of rows),
// prepared once on a connection and kept until it closes. Every run resets its
// statement, so none holds a read transaction open between two runs.
class PreparedStatements
{
public:
    explicit PreparedStatements(sqlite3 *handle);
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // Runs sql with values bound in order and calls row for each result row.
    // Throws DatabaseError when the statement is malformed or fails.
    void run(const QString &sql, const QVariantList &values, const std::function<void(sqlite3_stmt *)> &row);

private:
    sqlite3_stmt *statement(const QString &sql);
    void bind(sqlite3_stmt *statement, const QVariantList &values);
    [[noreturn]] void fail() const;

    sqlite3 *m_handle;
    QHash<QString, sqlite3_stmt *> m_statements;
};
