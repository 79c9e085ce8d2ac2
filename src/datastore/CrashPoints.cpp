#include "CrashPoints.h"

#include <QString>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// 0: no kill point set.
long long killAfter()
{
    static const long long limit = [] {
        bool ok = false;
        const long long n = qEnvironmentVariable("BELVARO_KILL_AFTER_STATEMENT").toLongLong(&ok);
        return ok && n > 0 ? n : 0;
    }();
    return limit;
}

std::atomic<long long> reached{0};

void countAndMaybeKill()
{
    if (++reached <= killAfter())
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137); // where there is no SIGKILL: ends as abruptly, without flushing or clean-up
}

int onStatement(unsigned type, void *, void *, void *text)
{
    // A trigger's program reports itself as a statement too ("-- TRIGGER ..."); it is part of the
    // statement that fired it.
    const char *sql = static_cast<const char *>(text);
    if (type == SQLITE_TRACE_STMT && !(sql && sql[0] == '-' && sql[1] == '-'))
        countAndMaybeKill();
    return 0;
}

} // namespace

void WatchStatementsForCrashTest(sqlite3 *handle)
{
    if (handle && killAfter() > 0)
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, onStatement, nullptr);
}

void CrashPointReached()
{
    if (killAfter() > 0)
        countAndMaybeKill();
}

void RestartCrashPointCount()
{
    reached = 0;
}
