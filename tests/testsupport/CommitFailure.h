#pragma once

class Database;
struct sqlite3;

// Makes the next COMMITs of a database connection fail, as a full disk or a
// busy file would: the engine rolls the transaction back and reports an error.
// A statement outside a transaction commits on its own and fails the same way.
class CommitFailure
{
public:
    explicit CommitFailure(Database &db, int count = 1);
    ~CommitFailure();
    CommitFailure(const CommitFailure &) = delete;
    CommitFailure &operator=(const CommitFailure &) = delete;

    // Commits still to fail.
    int remaining() const { return m_remaining; }

private:
    static int refuse(void *self);
    sqlite3 *m_handle = nullptr;
    int m_remaining;
};
