/*
 * Keeps the prepared statements of one connection in a hash keyed by their SQL text, so run
 * prepares each text once and reuses it. statement looks up or prepares, bind fills the parameters
 * from a QVariantList, and run steps through the rows under a scope guard that resets the
 * statement however it ends. Every engine failure goes through fail, which throws DatabaseError
 * with the connection's message.
 */
#include "PreparedStatements.h"

#include "DatabaseError.h"
#include "EngineMessages.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

// Sorts and filters make a few dozen different statements at most; a program
// that makes more starts over rather than grow without end.
constexpr int MaxStatements = 64;

} // namespace

PreparedStatements::PreparedStatements(sqlite3 *handle)
    : m_handle(handle)
{}

PreparedStatements::~PreparedStatements()
{
    // The hash owns the statements it holds, so they are finalized here when the object goes away.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
}

void PreparedStatements::fail() const
{
    throw DatabaseError(EngineFailureText(sqlite3_errcode(m_handle), QString::fromUtf8(sqlite3_errmsg(m_handle))));
}

sqlite3_stmt *PreparedStatements::statement(const QString &sql)
{
    if (sqlite3_stmt *kept = m_statements.value(sql))
        return kept;
    // On the 65th distinct text all 64 kept statements are finalized and the cache starts empty,
    // instead of dropping just one.
    if (m_statements.size() >= MaxStatements) {
        for (sqlite3_stmt *statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        m_statements.clear();
    }
    sqlite3_stmt *prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    // PERSISTENT tells the engine the statement will be kept and run many times.
    if (sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                           nullptr) != SQLITE_OK) {
        // finalize on a null pointer does nothing, so this also works when prepare gave no
        // statement.
        sqlite3_finalize(prepared);
        fail();
    }
    m_statements.insert(sql, prepared);
    return prepared;
}

void PreparedStatements::bind(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc = SQLITE_OK;
        // A null QVariant binds NULL whatever its type, so a null int becomes NULL, not 0.
        switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
        case QMetaType::UnknownType:
            // Parameters are numbered from 1, hence i + 1.
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // A Bool binds as 0 or 1.
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            // TRANSIENT makes the engine copy the text, since utf8 goes out of scope at the end of
            // this case.
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

void PreparedStatements::run(const QString &sql, const QVariantList &values,
                             const std::function<void(sqlite3_stmt *)> &row)
{
    sqlite3_stmt *prepared = statement(sql);
    // Reset whatever way this ends: a statement left running would keep its
    // read transaction, and the next write of this connection would wait on it.
    const auto reset = qScopeGuard([prepared] {
        sqlite3_reset(prepared);
        // Clearing sets every parameter back to NULL, so values from this run never carry into a
        // later run that binds fewer.
        sqlite3_clear_bindings(prepared);
    });
    bind(prepared, values);
    int rc;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW)
        row(prepared);
    // Any end other than DONE is an engine error; the guard still resets the statement while fail
    // throws.
    if (rc != SQLITE_DONE)
        fail();
}
