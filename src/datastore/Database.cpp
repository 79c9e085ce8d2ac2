#include "Database.h"

#include "CrashPoints.h"
#include "DatabaseError.h"
#include "EngineMessages.h"
#include "PreparedStatements.h"
#include "SchemaSql.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

QString engineText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return known ? EngineFailureText(code, text) : text;
}

sqlite3 *rawHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

Database::Database(QString connectionName)
    : m_connectionName(std::move(connectionName))
    , m_dialect(std::make_unique<SqlDialect>())
{}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::open(const QString &path)
{
    close();
    const QFileInfo info(path);
    const bool isNew = !info.exists() || (info.isFile() && info.size() == 0);
    if (info.exists() && !info.isFile())
        throw DatabaseError(QStringLiteral("Die Datenbank \"") + path +
                            QStringLiteral("\" kann nicht geöffnet werden: Es ist keine Datei."));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        // Wait a while for another program that holds the write lock, then say so.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open()) {
            const QString text = engineText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DatabaseError(QStringLiteral("Die Datenbank \"") + path +
                                QStringLiteral("\" kann nicht geöffnet werden: ") + text);
        }
    }
    m_path = path;
    try {
        sqlite3 *handle = rawHandle(connection());
        if (!handle || !registerBelvaroFunctions(handle))
            throw DatabaseError(QStringLiteral("Die Suchfunktion der Datenbank konnte nicht eingerichtet werden."));
        WatchStatementsForCrashTest(handle);
        if (isNew)
            createSchema();
        else
            checkIsProgramDatabase();
        upgradeSchema();
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Lists and searches read the same pages again and again: keep up to
        // 48 MB of them in the program's own cache, which bounds what a large
        // file costs in memory.
        execute(QStringLiteral("PRAGMA cache_size=-49152"));
        // No memory map: a page read through it brings its neighbours along,
        // which in a large file belong to other tables, and the process ends
        // up holding most of the file. Read pages come from the system's file
        // cache into the bounded cache above.
        execute(QStringLiteral("PRAGMA mmap_size=0"));
    } catch (const DatabaseError &error) {
        close();
        throw DatabaseError(QStringLiteral("Die Datenbank \"") + path +
                            QStringLiteral("\" kann nicht geöffnet werden: ") + error.text());
    }
}

void Database::close()
{
    // Finalized before the connection goes, which would otherwise stay busy.
    m_statements.reset();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_transactionDepth = 0;
}

void Database::createSchema()
{
    const QByteArray script(BelvaroSchemaSql);
    sqlite3 *handle = rawHandle(connection());
    char *message = nullptr;
    // The whole schema or nothing: a half-created file must not look like a database.
    const QByteArray wrapped = "BEGIN;\n" + script + "\nCOMMIT;";
    if (sqlite3_exec(handle, wrapped.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text =
            EngineFailureText(sqlite3_errcode(handle), QString::fromUtf8(message ? message : "unbekannter Fehler"));
        sqlite3_free(message);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DatabaseError(text);
    }
}

void Database::checkIsProgramDatabase()
{
    // Reading the schema is the first real access; a file that is no SQLite
    // database fails here with the engine's own text.
    const QVariant version = scalar(QStringLiteral("PRAGMA user_version"));
    const QVariant settings = scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                       "('tblVorgang', 'tblVorgangsArtikel', 'tblKunden', 'tblArtikel', 'tblSettings', 'tblStatus', "
                       "'tblVorgangsart', 'tblZahlung', 'tblAnrede', 'tblEinheit', 'tblUSt')"));
    if (version.toInt() < 1 || settings.toInt() != 11)
        throw DatabaseError(QStringLiteral("Die Datei ist keine Belvaro-Datenbank."));
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(engineText(query.lastError()));
    return query;
}

void Database::exec(QSqlQuery &query, const QVariantList &values) const
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DatabaseError(engineText(query.lastError()));
}

int Database::execute(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = prepare(sql);
    exec(query, values);
    return query.numRowsAffected();
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = prepare(sql);
    exec(query, values);
    if (!query.next())
        return {};
    return query.value(0);
}

PreparedStatements &Database::statements() const
{
    if (!m_statements) {
        sqlite3 *handle = isOpen() ? rawHandle(connection()) : nullptr;
        if (!handle)
            throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        m_statements = std::make_unique<PreparedStatements>(handle);
    }
    return *m_statements;
}

QVector<qint64> Database::fetchKeys(const QString &sql, const QVariantList &values) const
{
    QVector<qint64> keys;
    statements().run(sql, values, [&keys](sqlite3_stmt *row) { keys.append(sqlite3_column_int64(row, 0)); });
    return keys;
}

QVector<QVector<QVariant>> Database::fetchRows(const QString &sql, const QVariantList &values) const
{
    QVector<QVector<QVariant>> rows;
    statements().run(sql, values, [&rows](sqlite3_stmt *row) {
        const int count = sqlite3_column_count(row);
        QVector<QVariant> fields(count);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(row, i)) {
            case SQLITE_INTEGER:
                fields[i] = QVariant(qint64(sqlite3_column_int64(row, i)));
                break;
            case SQLITE_FLOAT:
                fields[i] = QVariant(sqlite3_column_double(row, i));
                break;
            case SQLITE_TEXT:
                fields[i] = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, i)),
                                                       sqlite3_column_bytes(row, i)));
                break;
            case SQLITE_BLOB:
                fields[i] = QVariant(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(row, i)), sqlite3_column_bytes(row, i)));
                break;
            default:
                break; // null
            }
        }
        rows.append(std::move(fields));
    });
    return rows;
}

qint64 Database::changeCounter() const
{
    // Own writes count in total_changes; data_version moves when another
    // connection has written. Both only grow.
    sqlite3 *handle = rawHandle(connection());
    if (!handle)
        return -1;
    const qint64 others = scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    return (others << 40) + sqlite3_total_changes64(handle);
}

void Database::beginTransaction()
{
    // Nested business operations share the outer transaction through savepoints.
    // The outer one takes the write lock at once, so two programs on one file
    // never interleave their read-and-advance steps.
    if (m_transactionDepth == 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
        ++m_transactionSerial;
    } else {
        execute(QStringLiteral("SAVEPOINT belvaro_%1").arg(m_transactionDepth));
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth <= 0)
        return;
    const int level = m_transactionDepth;
    if (level == 1) {
        try {
            execute(QStringLiteral("COMMIT"));
        } catch (const DatabaseError &error) {
            // A full disk, an I/O error or a busy file: nothing of the
            // transaction is stored, and the connection must not stay inside it.
            abandonTransaction();
            throw DatabaseError(QStringLiteral("Die Änderungen wurden nicht gespeichert: ") + error.text());
        }
        m_transactionDepth = 0;
    } else {
        execute(QStringLiteral("RELEASE SAVEPOINT belvaro_%1").arg(level - 1));
        m_transactionDepth = level - 1;
    }
    notifyCommitted(level);
}

void Database::rollback()
{
    if (m_transactionDepth <= 0)
        return;
    const int level = m_transactionDepth;
    if (level == 1) {
        abandonTransaction();
        return;
    }
    execute(QStringLiteral("ROLLBACK TO SAVEPOINT belvaro_%1").arg(level - 1));
    execute(QStringLiteral("RELEASE SAVEPOINT belvaro_%1").arg(level - 1));
    m_transactionDepth = level - 1;
    notifyRolledBack(level);
}

void Database::abandonTransaction()
{
    m_transactionDepth = 0;
    sqlite3 *handle = rawHandle(connection());
    // A refused COMMIT may have ended the transaction already (a commit hook, some I/O errors).
    if (handle && !sqlite3_get_autocommit(handle)) {
        try {
            execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError &) {
            // The engine rolls back when the connection closes; the cursors still read the file again.
        }
    }
    notifyRolledBack(1);
}

void Database::addObserver(TransactionObserver *observer)
{
    if (!m_observers.contains(observer))
        m_observers.append(observer);
}

void Database::removeObserver(TransactionObserver *observer)
{
    m_observers.removeAll(observer);
}

void Database::notifyRolledBack(int level)
{
    const QScopedValueRollback rollingBack(m_rollingBack, true);
    // A copy: an observer may go away while it is told.
    const QVector<TransactionObserver *> observers = m_observers;
    for (TransactionObserver *observer : observers)
        observer->dropRolledBack(level);
    for (TransactionObserver *observer : observers) {
        if (m_observers.contains(observer))
            observer->transactionRolledBack(level);
    }
}

void Database::notifyCommitted(int level)
{
    const QVector<TransactionObserver *> observers = m_observers;
    for (TransactionObserver *observer : observers) {
        if (m_observers.contains(observer))
            observer->transactionCommitted(level);
    }
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_db.rollback();
    } catch (const DatabaseError &) {
        // A failed rollback leaves the engine to roll back when the connection closes.
    }
}

void Transaction::commit()
{
    m_db.commit();
    m_open = false;
}
