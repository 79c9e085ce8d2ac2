// The editing half of the dataset engine: the edit buffer, storing and removing
// rows, and what a transaction's end means for them.

#include "Dataset.h"

#include "ChangedElsewhere.h"
#include "Database.h"
#include "DatabaseError.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

// Stores a value in the edit buffer; an unknown field or the key field throws, and a dataset in
// Browse first starts an edit, which turns into append() when there are no rows.
void Dataset::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Das Feld \"") + name + QStringLiteral("\" gibt es in \"") + objectName() +
                            QStringLiteral("\" nicht."));
    if (i == m_keyIndex)
        throw DatabaseError(QStringLiteral("Das Feld \"") + name +
                            QStringLiteral("\" wird von der Datenbank vergeben."));
    openIfWaiting();
    if (m_state == State::Inactive)
        throw DatabaseError(QStringLiteral("\"") + objectName() + QStringLiteral("\" ist nicht geöffnet."));
    if (m_state == State::Browse)
        edit();
    // The value goes to the storage form and back, so the buffer holds what reading the row again
    // would give, and the comparison below sees equal values as equal.
    const QVariant normalized = fromStorage(m_fields.at(i), toStorage(m_fields.at(i), value));
    // Both equality and null-ness must match: a null and a value that compares equal to it still
    // count as a change. An unchanged value neither marks the row modified nor emits fieldChanged.
    if (m_buffer.at(i) == normalized && m_buffer.at(i).isNull() == normalized.isNull())
        return;
    m_buffer[i] = normalized;
    m_modified = true;
    emit fieldChanged(m_fields.at(i).name);
}

// Emits stateChanged only on a real change, so listeners never see the same state twice in a row.
void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

// Starts a new row in the edit buffer; nothing is written until post().
void Dataset::append()
{
    openIfWaiting();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("\"") + objectName() + QStringLiteral("\" ist nicht geöffnet."));
    // A pending edit is posted or cancelled first, since its buffer is replaced next.
    checkBrowseMode();
    m_buffer = QVector<QVariant>(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        // Bool fields start as false, not null, so post() always writes them.
        if (m_fields.at(i).kind == FieldInfo::Kind::Bool)
            m_buffer[i] = false;
    }
    // In a detail dataset the link field takes the master's current value; with no master row it
    // stays null.
    if (m_master) {
        const int link = fieldIndex(m_detailField);
        if (link >= 0 && m_master->hasCurrentRow())
            m_buffer[link] = fromStorage(m_fields.at(link), m_master->value(m_masterField));
    }
    // Unmodified, so checkBrowseMode() cancels an untouched new row instead of storing it.
    m_modified = false;
    markEditStart();
    setState(State::Insert);
    emit afterScroll();
}

// Copies the cached current row into the buffer and into m_editOrigin; takeStoredChanges later
// compares against that origin.
void Dataset::edit()
{
    openIfWaiting();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("\"") + objectName() + QStringLiteral("\" ist nicht geöffnet."));
    if (isEditing())
        return;
    if (m_keys.isEmpty()) {
        append();
        return;
    }
    const QVector<QVariant> *values = cachedRow(m_pos);
    if (!values)
        throw DatabaseError(QStringLiteral("Der Datensatz wurde inzwischen gelöscht."));
    m_buffer = *values;
    m_editOrigin = *values;
    m_modified = false;
    markEditStart();
    setState(State::Edit);
}

// Records where the edit began: the transaction's serial and depth, or 0 and 0 outside a
// transaction. dropRolledBack uses them to tell edits begun inside a rolled-back level.
void Dataset::markEditStart()
{
    const bool inside = m_db.transactionDepth() > 0;
    m_editSerial = inside ? m_db.transactionSerial() : 0;
    m_editDepth = inside ? m_db.transactionDepth() : 0;
}

// Writes the buffer: Insert runs an INSERT and puts the new key at the end of the key list; Edit
// writes only the changed fields. Failures throw DatabaseError with the failure prefix and leave
// the edit open.
void Dataset::post()
{
    if (!isEditing())
        return;
    emit beforePost();
    // A beforePost handler may itself have posted or cancelled the edit.
    if (!isEditing())
        return;
    emit beforeWrite();
    const QString failure = QStringLiteral("Der Datensatz kann nicht gespeichert werden: ");
    if (m_state == State::Insert) {
        QStringList cols;
        QVariantList binds;
        for (int i = 0; i < m_fields.size(); ++i) {
            // The key and null fields are left out so the database fills them. Example: key id,
            // name "A", note null gives an INSERT of the one column name with one ? mark.
            if (i == m_keyIndex || m_buffer.at(i).isNull())
                continue;
            cols.append(quoted(m_fields.at(i).name));
            binds.append(toStorage(m_fields.at(i), m_buffer.at(i)));
        }
        QString sql = QStringLiteral("INSERT INTO ") + quoted(m_table);
        if (cols.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + u')';
        }
        QSqlQuery q = m_db.prepare(sql);
        try {
            m_db.exec(q, binds);
        } catch (const DatabaseError &e) {
            throw DatabaseError(failure + e.text());
        }
        // A new row stands at the end until the rows are read again, also
        // when the filter would not show it.
        const qint64 key = q.lastInsertId().toLongLong();
        // Called before the buffer is cleared, since it copies the buffer.
        rememberPosted(key, true);
        emit rowsAboutToBeReset();
        m_keys.append(key);
        // An empty key index stays empty; a filled one gets the new position so it matches m_keys.
        if (!m_indexOfKey.isEmpty())
            m_indexOfKey.insert(key, static_cast<int>(m_keys.size()) - 1);
        m_buffer.clear();
        m_modified = false;
        m_pos = static_cast<int>(m_keys.size()) - 1;
        // The new row is always last, so eof is set; bof only when it is the only row.
        m_bof = m_pos == 0;
        m_eof = true;
        setState(State::Browse);
        emit rowsReset();
        emit afterScroll();
        return;
    }

    // Edit: write the changed fields of the row.
    QStringList sets;
    QVariantList binds;
    // Collects "field = ?" terms for fields that differ from the cached row, or for all fields
    // when the row is not cached; it runs again after takeStoredChanges has refreshed the cache.
    const auto changedFields = [&] {
        const QVector<QVariant> *before = cachedRow(m_pos);
        sets.clear();
        binds.clear();
        for (int i = 0; i < m_fields.size(); ++i) {
            if (i == m_keyIndex)
                continue;
            const QVariant &now = m_buffer.at(i);
            if (before && before->at(i) == now && before->at(i).isNull() == now.isNull())
                continue;
            sets.append(quoted(m_fields.at(i).name) + QStringLiteral(" = ?"));
            binds.append(toStorage(m_fields.at(i), now));
        }
    };
    changedFields();
    if (!sets.isEmpty() && m_hasChangeCounter) {
        // Only where the row is still as this edit found it: a row changed by another program is
        // never overwritten unseen.
        const QString counter = quoted(QString::fromUtf16(ChangeCounterField));
        for (int attempt = 0;; ++attempt) {
            // The counter goes up by one with each write, so an edit that read the old value no
            // longer matches.
            sets.append(counter + QStringLiteral(" = ") + counter + QStringLiteral(" + 1"));
            // Binds follow the WHERE clause: the key, then the counter value read with the row,
            // which sits just past the last field.
            binds << m_keys.at(m_pos) << m_buffer.value(m_fields.size());
            QSqlQuery q =
                m_db.prepare(QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ") +
                             sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + quoted(keyField()) +
                             QStringLiteral(" = ? AND ") + counter + QStringLiteral(" = ?"));
            try {
                m_db.exec(q, binds);
            } catch (const DatabaseError &e) {
                throw DatabaseError(failure + e.text());
            }
            if (q.numRowsAffected() > 0)
                break;
            // A second mismatch in one post gives up rather than looping.
            if (attempt > 0)
                throw DatabaseError(failure + QStringLiteral("Der Datensatz wird gerade mehrfach geändert."));
            takeStoredChanges(failure); // returns for a change of this program's own
            // Against the row as stored now only the user's own changes are left to write.
            changedFields();
            // Nothing of the user's own is left to write.
            if (sets.isEmpty())
                break;
        }
    } else if (!sets.isEmpty()) {
        binds.append(m_keys.at(m_pos));
        QSqlQuery q = m_db.prepare(QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ") +
                                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + quoted(keyField()) +
                                   QStringLiteral(" = ?"));
        try {
            m_db.exec(q, binds);
        } catch (const DatabaseError &e) {
            throw DatabaseError(failure + e.text());
        }
        // Without a counter, no affected row can only mean the row is gone.
        if (q.numRowsAffected() == 0)
            throw DatabaseError(failure + QStringLiteral("Der Datensatz wurde inzwischen gelöscht."));
    }
    // Reached also when nothing changed: no statement runs, but the edit ends the same way.
    rememberPosted(m_keys.at(m_pos), false);
    // The stored row now differs, for instance in its counter, so it is read fresh the next time.
    m_cache.remove(m_keys.at(m_pos));
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    emit rowChanged(m_pos);
}

// Re-reads the stored row and merges it into the buffer: fields the user left unchanged since
// m_editOrigin take the stored values. Example: origin name A, price 1; the user set price 2 and
// the store now has name B; the buffer becomes B and 2, and name is reported as changed elsewhere.
void Dataset::takeStoredChanges(const QString &failure)
{
    const qint64 key = m_keys.at(m_pos);
    const int fieldCount = static_cast<int>(m_fields.size());
    m_cache.remove(key);
    const QVector<QVariant> *stored = cachedRow(m_pos);
    if (!stored)
        throw DatabaseError(failure + QStringLiteral("Der Datensatz wurde inzwischen gelöscht."));
    const QVector<QVariant> now = *stored;
    // A buffer restored after a rollback may be shorter than a stored row.
    if (m_buffer.size() < now.size())
        m_buffer.resize(now.size());
    // After a reopen with no readable row the origin is empty; then every field counts as the
    // user's, nothing is listed, and the method always throws.
    const bool knowOrigin = m_editOrigin.size() == now.size();
    const auto same = [](const QVariant &a, const QVariant &b) {
        return a == b && a.isNull() == b.isNull();
    };
    QStringList changedElsewhere;
    for (int i = 0; i < fieldCount; ++i) {
        if (i == m_keyIndex)
            continue;
        const bool userChanged = !knowOrigin || !same(m_buffer.at(i), m_editOrigin.at(i));
        if (knowOrigin && !same(now.at(i), m_editOrigin.at(i)))
            changedElsewhere.append(m_fields.at(i).name);
        if (!userChanged)
            m_buffer[i] = now.at(i);
    }
    // The fresh counter value, so the next UPDATE matches the stored row.
    m_buffer[fieldCount] = now.at(fieldCount);
    // The file's data version moves only when another connection writes: unchanged since the row
    // was read, the change came from this program (a statement of one of its own operations).
    const bool ownChange = knowOrigin && m_editOrigin.at(fieldCount + 1) == now.at(fieldCount + 1);
    m_editOrigin = now;
    // Returns for the program's own change, or when only the counter moved. Otherwise the edit
    // stays open with the merged buffer.
    if (ownChange || (knowOrigin && changedElsewhere.isEmpty()))
        return;
    // Views show the merged values before the error is raised.
    emit rowChanged(m_pos);
    throw DatabaseError(ChangedElsewhereMessage(
        m_table, [this, &now](const QString &name) { return now.value(fieldIndex(name)); }, changedElsewhere));
}

// Discards the buffer. A cancelled insert was shown as the current row, so afterScroll makes views
// move back; a cancelled edit only redraws its row.
void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool wasInsert = m_state == State::Insert;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    if (wasInsert)
        emit afterScroll();
    else
        emit rowChanged(m_pos);
}

// Deletes the current row at once. In Insert there is no stored row, so only the buffer is
// dropped.
void Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    openIfWaiting();
    if (!isOpen() || m_keys.isEmpty() || m_pos < 0)
        return;
    // Any open edit of this row is dropped before the DELETE.
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    const qint64 key = m_keys.at(m_pos);
    m_db.execute(QStringLiteral("DELETE FROM ") + quoted(m_table) + QStringLiteral(" WHERE ") + quoted(keyField()) +
                     QStringLiteral(" = ?"),
                 {key});
    emit rowsAboutToBeReset();
    m_keys.removeAt(m_pos);
    // Positions after the removed row shift by one, so the whole key index is dropped.
    m_indexOfKey.clear();
    m_cache.remove(key);
    emit rowsReset();
    // Keeps the same index, or the new last row. Example: three rows, removing index 2 gives
    // min(2, 1) = 1; removing the only row gives -1.
    setPosition(std::min(m_pos, static_cast<int>(m_keys.size()) - 1));
}

// Ends any edit before a move: posted when modified, cancelled when not.
void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    emit beforePost(); // what a control still holds counts as a change
    if (m_modified)
        post();
    else
        cancel();
}

// Only inside a transaction: keeps a copy of what post() wrote, at the current depth, so a
// rollback can reopen the edit.
void Dataset::rememberPosted(qint64 key, bool inserted)
{
    if (m_db.transactionDepth() == 0)
        return;
    PostedEdit posted;
    posted.buffer = m_buffer;
    posted.key = key;
    posted.inserted = inserted;
    posted.depth = m_db.transactionDepth();
    posted.editSerial = m_editSerial;
    posted.editDepth = m_editDepth;
    m_posted.append(std::move(posted));
}

// The outermost commit makes every recorded post final.
void Dataset::transactionCommitted(int level)
{
    if (level == 1) {
        m_posted.clear();
        return;
    }
    // A savepoint released: its posts now belong to the transaction around it.
    for (PostedEdit &posted : m_posted)
        posted.depth = std::min(posted.depth, level - 1);
}

// First half of a rollback, before the rows are read again: it keeps the state, drops the posts of
// the rolled-back levels and keeps at most one of them to reopen.
void Dataset::dropRolledBack(int level)
{
    m_stateBeforeRollback = m_state;
    m_reopen.reset();
    const quint64 serial = m_db.transactionSerial();
    // True for an edit begun in this transaction at the rolled-back level or deeper.
    const auto beganInside = [&](quint64 editSerial, int editDepth) {
        return editSerial == serial && editDepth >= level;
    };
    // The first row posted from an edit the user had begun before the
    // transaction: it opens again, so that storing again stores all of it.
    for (auto it = m_posted.begin(); it != m_posted.end();) {
        if (it->depth < level) {
            ++it;
            continue;
        }
        if (!m_reopen && !beganInside(it->editSerial, it->editDepth))
            m_reopen = *it;
        it = m_posted.erase(it);
    }
    // An edit the operation itself began holds values derived inside the
    // transaction: they go with it. Nobody is told yet.
    if (isEditing() && beganInside(m_editSerial, m_editDepth)) {
        m_buffer.clear();
        m_modified = false;
        // Set directly, without a signal; transactionRolledBack reports the change.
        m_state = State::Browse;
    }
}

// Second half of a rollback; without dropRolledBack before it, the state is unset and it does
// nothing. It reads the keys again, puts the position back on the same row, and reopens a kept
// post as an edit.
void Dataset::transactionRolledBack(int level)
{
    Q_UNUSED(level)
    const std::optional<State> before = std::exchange(m_stateBeforeRollback, std::nullopt);
    const std::optional<PostedEdit> reopen = std::exchange(m_reopen, std::nullopt);
    // Both values are consumed by the exchanges above, so a second call does nothing.
    if (!isOpen() || !before)
        return;
    // Every row may have changed back: read the keys and rows again.
    m_cache.clear();
    m_baseCounter = -1;
    const qint64 keyBefore = currentKey();
    // A reopened edit of a stored row stays on that row; a reopened insert keeps the old current
    // row.
    const qint64 key = (reopen && !reopen->inserted) ? reopen->key : keyBefore;
    try {
        // A failed read is dropped; the positioning below works on whatever keys are held.
        loadKeys();
    } catch (const DatabaseError &) {
        // The rows are read again when they are next needed.
    }
    // If the row is gone, the old position is clamped into the new range.
    int index = key >= 0 ? indexOfKey(key) : -1;
    if (index < 0 && !m_keys.isEmpty())
        index = std::clamp(m_pos, 0, static_cast<int>(m_keys.size()) - 1);

    // Reopens only when no edit survived dropRolledBack, and only for an insert or a row that
    // still exists.
    if (reopen && m_state == State::Browse && (reopen->inserted || index >= 0)) {
        m_buffer = reopen->buffer;
        const QVector<QVariant> *origin = index >= 0 && !reopen->inserted ? cachedRow(index) : nullptr;
        // Without a readable row the origin stays empty, so a later counter conflict is always
        // reported.
        m_editOrigin = origin ? *origin : QVector<QVariant>();
        // The rolled-back key is cleared, since post() lets the database assign a new one.
        if (reopen->inserted && m_keyIndex >= 0)
            m_buffer[m_keyIndex] = QVariant();
        // Modified, so checkBrowseMode() stores it again rather than discarding it.
        m_modified = true;
        m_editSerial = 0;
        m_editDepth = 0;
        m_state = reopen->inserted ? State::Insert : State::Edit;
    }
    m_pos = index;
    m_bof = m_eof = index < 0;
    // One stateChanged, against the state before the rollback.
    if (m_state != *before)
        emit stateChanged(m_state);
    // rowsReset without rowsAboutToBeReset; listeners must start and end their reset on this
    // signal alone.
    emit rowsReset();
    if (currentKey() != keyBefore)
        emit afterScroll();
}
