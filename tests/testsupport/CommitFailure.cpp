/*
 * Makes commits on a Database's SQLite connection fail by installing a commit hook that refuses
 * the next `count` commits. The constructor installs the hook and the destructor removes it.
 */
#include "CommitFailure.h"

#include "datastore/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

CommitFailure::CommitFailure(Database &db, int count)
    : m_remaining(count)
{
    const QVariant handle = db.connection().driver()->handle();
    // Only the SQLite driver exposes a "sqlite3*" handle. With any other driver m_handle stays
    // null, no hook is installed and commits go through.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (m_handle)
        sqlite3_commit_hook(m_handle, &CommitFailure::refuse, this);
}

CommitFailure::~CommitFailure()
{
    if (m_handle)
        sqlite3_commit_hook(m_handle, nullptr, nullptr);
}

int CommitFailure::refuse(void *self)
{
    auto *failure = static_cast<CommitFailure *>(self);
    // A non-zero return makes SQLite turn the COMMIT into a rollback.
    if (failure->m_remaining <= 0)
        return 0;
    --failure->m_remaining;
    return 1;
}
