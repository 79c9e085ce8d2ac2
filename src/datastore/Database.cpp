#include "Database.h"

#include "CrashPoints.h"
#include "DatabaseError.h"
#include "EngineMessages.h"
#include "SchemaSql.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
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

QString engineText(sqlite3 *handle)
{
    return EngineFailureText(sqlite3_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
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
        // 64 MB of them in the program's own cache.
        execute(QStringLiteral("PRAGMA cache_size=-65536"));
        // Pages are read straight from the mapped file rather than copied by a
        // system call each: re-sorts and short searches read whole indexes.
        // Writes still go through the journal as before.
        execute(QStringLiteral("PRAGMA mmap_size=1073741824"));
    } catch (const DatabaseError &error) {
        close();
        throw DatabaseError(QStringLiteral("Die Datenbank \"") + path +
                            QStringLiteral("\" kann nicht geöffnet werden: ") + error.text());
    }
}

void Database::close()
{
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

QVector<qint64> Database::fetchKeys(const QString &sql, const QVariantList &values) const
{
    sqlite3 *handle = rawHandle(connection());
    if (!handle)
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw DatabaseError(engineText(handle));
    const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc = SQLITE_OK;
        switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw DatabaseError(engineText(handle));
    }
    QVector<qint64> keys;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        keys.append(sqlite3_column_int64(statement, 0));
    if (rc != SQLITE_DONE)
        throw DatabaseError(engineText(handle));
    return keys;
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
