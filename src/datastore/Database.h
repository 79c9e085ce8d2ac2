#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

class SqlDialect;

// The one connection to the program's database file. Opening a file that does
// not exist yet creates it with the full schema and the rows every database
// starts with. Every statement is prepared with bound values; a failure throws
// DatabaseError with the engine's text.
class Database
{
public:
    explicit Database(QString connectionName = QStringLiteral("belvaro"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and when needed creates) the database at path. Throws DatabaseError
    // when the file cannot be opened or is not a database of this program.
    void open(const QString &path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString connectionName() const { return m_connectionName; }
    QSqlDatabase connection() const;
    const SqlDialect &dialect() const { return *m_dialect; }

    // Prepares sql; throws when the statement is malformed.
    QSqlQuery prepare(const QString &sql) const;
    // Binds values in order and executes; throws on failure.
    void exec(QSqlQuery &query, const QVariantList &values = {}) const;
    // Runs one statement and returns the number of rows it changed.
    int execute(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // The first column of every row as a key. Lists of keys can be long, so
    // this reads them straight from the engine.
    QVector<qint64> fetchKeys(const QString &sql, const QVariantList &values = {}) const;
    // Changes whenever anything was written to the file, by this program or another.
    qint64 changeCounter() const;

    void beginTransaction();
    void commit();
    void rollback();

    // Version of the schema this program creates and understands. A new file is
    // created at version 1 and brought up to this one by the steps of SchemaUpgrade.cpp.
    static constexpr int SchemaVersion = 2;

private:
    void createSchema();
    void checkIsProgramDatabase();
    // Brings an older file up to SchemaVersion, one step a transaction; refuses a newer one.
    void upgradeSchema();
    void registerFunctions();

    QString m_connectionName;
    QString m_path;
    std::unique_ptr<SqlDialect> m_dialect;
    int m_transactionDepth = 0;
};

// Holds a transaction for one business operation: begun on construction,
// rolled back on destruction unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_open = true;
};
