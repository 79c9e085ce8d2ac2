/*
 * Wraps one raw SQLite connection for whole-file jobs, opened and closed through open and close
 * and released by the destructor. exec and text run statements and turn engine failures into text
 * through EngineFailureText. While either runs, a scoped ProgressWatch installs the engine's
 * progress callback and calls the handler given to setProgressHandler, at most about every 50 ms.
 * The callback is removed again when the statement ends.
 */
#include "MaintenanceConnection.h"

#include "CrashPoints.h"
#include "EngineMessages.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace {

// How many engine steps pass between two looks at the clock, and how often the window is repainted.
constexpr int StepsBetweenLooks = 50000;
constexpr qint64 RepaintMilliseconds = 50;

// Calls the handler now and then while a statement of the connection runs, for as long as it lives.
class ProgressWatch
{
public:
    ProgressWatch(sqlite3 *db, const std::function<void()> &handler)
        : m_db(db)
        , m_handler(handler)
    {
        if (!m_handler)
            return;
        m_clock.start();
        // The engine calls look after every 50000 steps, and look then checks the clock; a
        // statement running 2 s calls the handler about 40 times.
        sqlite3_progress_handler(m_db, StepsBetweenLooks, &ProgressWatch::look, this);
    }
    // Cleared even when no handler was set, so no callback pointing at this destroyed watch stays
    // on the connection.
    ~ProgressWatch() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ProgressWatch(const ProgressWatch &) = delete;
    ProgressWatch &operator=(const ProgressWatch &) = delete;

private:
    static int look(void *context)
    {
        auto *watch = static_cast<ProgressWatch *>(context);
        if (watch->m_clock.elapsed() >= RepaintMilliseconds) {
            watch->m_handler();
            watch->m_clock.restart();
        }
        return 0; // never interrupts: a statement runs to its end or fails on its own
    }

    sqlite3 *m_db;
    // A reference to the connection's own handler; it stays valid because each watch lives only
    // inside one exec or text call.
    const std::function<void()> &m_handler;
    QElapsedTimer m_clock;
};

} // namespace

MaintenanceConnection::~MaintenanceConnection()
{
    close();
}

bool MaintenanceConnection::open(const QString &path, bool readOnly, bool create, QString *error, const char *vfs)
{
    // Opening again first releases the file held so far, so one object never holds two handles.
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, flags, vfs) != SQLITE_OK) {
        *error = m_db ? engineText() : QStringLiteral("Die Datei kann nicht geöffnet werden.");
        close();
        return false;
    }
    // Another program that holds the write lock is waited for, as the data store does.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    WatchStatementsForCrashTest(m_db);
    return true;
}

void MaintenanceConnection::close()
{
    if (!m_db)
        return;
    // The _v2 close lets the engine finish closing once any unfinished statements are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString MaintenanceConnection::engineText() const
{
    return EngineFailureText(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool MaintenanceConnection::exec(const QString &sql, QString *error)
{
    if (!m_db) {
        *error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return false;
    }
    const ProgressWatch watch(m_db, m_progress);
    char *message = nullptr;
    // sqlite3_exec runs the statements of the text in turn and stops at the first that fails; it
    // allocates message, which is freed below.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *error = message ? EngineFailureText(rc, QString::fromUtf8(message)) : engineText();
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool MaintenanceConnection::text(const QString &sql, QString *result, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (!m_db || sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK) {
        *error = m_db ? engineText() : QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return false;
    }
    const ProgressWatch watch(m_db, m_progress);
    // Stepped once only: later rows are never read, and the finalize below ends the statement
    // either way.
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        *result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    else
        result->clear();
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        *error = engineText();
        return false;
    }
    return true;
}

void MaintenanceConnection::setProgressHandler(std::function<void()> handler)
{
    m_progress = std::move(handler);
}
