#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

class PreparedStatements;
class SqlDialect;

// Told when a transaction of the database ends, so that what a cursor holds of
// the rows never differs from what the file holds. level is the nesting depth
// that ended: 1 for the outer transaction, more for a savepoint inside it.
class TransactionObserver
{
public:
    virtual ~TransactionObserver() = default;
    // Everything written since the transaction or savepoint of this level began
    // was taken back. Every observer is first asked to drop what it holds of it
    // without telling anyone, then told to read again; so no observer acts on
    // another one's values that are about to go.
    virtual void dropRolledBack(int level) = 0;
    virtual void transactionRolledBack(int level) = 0;
    // The outer transaction was committed (level 1) or a savepoint became part of its parent.
    virtual void transactionCommitted(int level) = 0;
};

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
    // Every row of a query, its fields as the engine holds them (integer,
    // real, text, blob or null). Read straight from the engine as well; a
    // statement run again is prepared only once.
    QVector<QVector<QVariant>> fetchRows(const QString &sql, const QVariantList &values = {}) const;
    // Changes whenever anything was written to the file, by this program or another.
    qint64 changeCounter() const;

    // Transactions nest: the outer one is a write transaction, the inner ones
    // savepoints. A failed COMMIT rolls the transaction back and throws, so a
    // later write never joins a transaction that will not be committed.
    void beginTransaction();
    void commit();
    void rollback();
    // How many transactions are open (0: every statement commits on its own).
    int transactionDepth() const { return m_transactionDepth; }
    // Numbers the outer transactions: the one open now, or the last one.
    quint64 transactionSerial() const { return m_transactionSerial; }

    // True while the observers are told of a rollback.
    bool isRollingBack() const { return m_rollingBack; }
    void addObserver(TransactionObserver *observer);
    void removeObserver(TransactionObserver *observer);

    // Version of the schema this program creates and understands. A new file is
    // created at version 1 and brought up to this one by the steps of SchemaUpgrade.cpp.
    static constexpr int SchemaVersion = 5;

private:
    void createSchema();
    void checkIsProgramDatabase();
    // Brings an older file up to SchemaVersion, one step a transaction; refuses a newer one.
    void upgradeSchema();
    void registerFunctions();

    QString m_connectionName;
    QString m_path;
    std::unique_ptr<SqlDialect> m_dialect;
    // The statements of fetchKeys and fetchRows, while the connection is open.
    mutable std::unique_ptr<PreparedStatements> m_statements;
    PreparedStatements &statements() const;
    void notifyRolledBack(int level);
    void notifyCommitted(int level);
    // Ends a transaction whose COMMIT failed; the engine may have ended it already.
    void abandonTransaction();

    int m_transactionDepth = 0;
    quint64 m_transactionSerial = 0;
    bool m_rollingBack = false;
    QVector<TransactionObserver *> m_observers;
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
