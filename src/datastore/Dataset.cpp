/*
 * Holds a cursor over one table that keeps only the keys of its rows in memory and reads the rows
 * themselves in pages when they are asked for. open, and every change of filter, sort order or
 * master row, runs loadKeys. loadKeys builds one SELECT of the key column from the master link,
 * the filter and the sort order, then swaps in the new key list. valueAt and value read rows
 * around the requested position through fetchAround into a cache keyed by the row key. loadFields
 * reads the field layout once from the table schema, and fromStorage and toStorage convert between
 * the engine's values and the program's. A detail cursor follows its master through the
 * afterScroll and stateChanged signals. openWhenAsked defers the real open until the first read,
 * which openIfWaiting then performs.
 */
#include "Dataset.h"

#include "Database.h"
#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace {

// Rows fetched together when a list needs a row that is not cached yet.
constexpr int PageBefore = 10;
// Example: a request for row 100 covers rows 90 to 139, fifty rows in all.
constexpr int PageAfter = 40;
// The cache is dropped and refilled when it grows past this many rows.
constexpr int CacheLimit = 4000;

// Puts keys read from an index in ascending order. They come in a few ascending
// runs, one for each value of the index's columns, which are merged in a few
// linear passes; keys in any other order are sorted.
void sortKeys(QVector<qint64> &keys)
{
    const auto begin = keys.begin();
    const auto end = keys.end();
    auto sortedUntil = std::is_sorted_until(begin, end);
    // Each pass merges the next ascending run into the sorted prefix. For example, 1,5,9,2,3,7
    // stops being sorted at the 2; the run 2,3,7 reaches the end, and one merge gives 1,2,3,5,7,9.
    // After 16 merges, whatever tail is left makes std::sort handle the whole vector, which bounds
    // the cost of many short runs.
    for (int merges = 0; sortedUntil != end && merges < 16; ++merges) {
        const auto runEnd = std::is_sorted_until(sortedUntil, end);
        std::inplace_merge(begin, sortedUntil, runEnd);
        sortedUntil = runEnd;
    }
    if (sortedUntil != end)
        std::sort(begin, end);
}

} // namespace

Dataset::Dataset(Database &db, const QString &name, const QString &table, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_table(table)
{
    setObjectName(name);
    // The destructor removes this registration, so the database never calls an observer that has
    // been destroyed.
    m_db.addObserver(this);
}

Dataset::~Dataset()
{
    m_db.removeObserver(this);
}

QString Dataset::keyField() const
{
    // Empty whenever m_keyIndex is negative.
    return m_keyIndex >= 0 ? m_fields.at(m_keyIndex).name : QString();
}

QString Dataset::quoted(const QString &field) const
{
    return m_db.dialect().quoteIdentifier(field);
}

void Dataset::setHiddenFields(const QStringList &fields)
{
    m_hidden = fields;
    // With the fields cleared, the next loadFields reads the schema again with the new hidden
    // list. The page statement is rebuilt for the changed column list.
    m_fields.clear();
    m_pageSql.clear();
}

void Dataset::setMasterLink(Dataset *master, const QString &detailField, const QString &masterField)
{
    // Removes every connection from the old master to this cursor, so the old master's scrolling
    // no longer reloads it.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_detailField = detailField;
    m_masterField = masterField;
    if (m_master) {
        connect(m_master, &Dataset::afterScroll, this, &Dataset::onMasterScrolled);
        connect(m_master, &Dataset::stateChanged, this, &Dataset::onMasterStateChanged);
    }
}

void Dataset::loadFields()
{
    // The schema is read only once; setHiddenFields clears m_fields to force a new read.
    if (!m_fields.isEmpty())
        return;
    TableSchema schema = m_db.dialect().readTableSchema(m_db, m_table);
    if (schema.fields.isEmpty())
        throw DatabaseError(QStringLiteral("Die Tabelle \"") + m_table + QStringLiteral("\" gibt es nicht."));
    if (schema.keyIndex < 0)
        throw DatabaseError(QStringLiteral("Die Tabelle \"") + m_table + QStringLiteral("\" hat keinen Schlüssel."));
    const QString key = schema.fields.at(schema.keyIndex).name;
    m_fields.clear();
    m_pageSql.clear();
    // The key column is kept even when it is listed as hidden, because every read goes by the key.
    // Example: fields id, name and note with note hidden give m_fields id and name, with
    // m_keyIndex 0.
    for (const FieldInfo &f : std::as_const(schema.fields)) {
        if (f.name == key)
            m_keyIndex = static_cast<int>(m_fields.size());
        else if (m_hidden.contains(f.name, Qt::CaseInsensitive))
            continue;
        m_fields.append(f);
    }
    // Looking up a name through this map ignores case: "NAME" and "name" find the same index.
    m_fieldByLowerName.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldByLowerName.insert(m_fields.at(i).name.toLower(), i);
    m_search = schema.search;
    m_hasChangeCounter = schema.hasChangeCounter;
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_fieldByLowerName.value(name.toLower(), -1);
}

const FieldInfo *Dataset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields.at(i);
}

QString Dataset::selectList() const
{
    QStringList cols;
    for (const FieldInfo &f : m_fields)
        cols.append(quoted(f.name));
    // The change counter column comes after every visible field; fetchAround reads it at index
    // fieldCount.
    if (m_hasChangeCounter)
        cols.append(quoted(QString::fromUtf16(ChangeCounterField)));
    return cols.join(QStringLiteral(", "));
}

QString Dataset::whereClause(QVariantList &binds, QList<IndexedSearch> *indexedSearches) const
{
    QStringList parts;
    auto requireField = [this](const QString &name) -> const FieldInfo & {
        const FieldInfo *f = field(name);
        if (!f)
            throw DatabaseError(QStringLiteral("Das Feld \"") + name + QStringLiteral("\" gibt es in \"") +
                                objectName() + QStringLiteral("\" nicht."));
        return *f;
    };

    // When the master has no current row, or its row is being inserted and has no key yet, the
    // condition "0" matches no row, so the detail shows nothing instead of every row.
    if (m_master) {
        const FieldInfo &detail = requireField(m_detailField);
        const QVariant key = m_master->hasCurrentRow() && m_master->state() != State::Insert
                                 ? m_master->value(m_masterField)
                                 : QVariant();
        if (key.isNull()) {
            parts.append(QStringLiteral("0"));
        } else {
            parts.append(quoted(detail.name) + QStringLiteral(" = ?"));
            binds.append(toStorage(detail, key));
        }
    }

    if (m_filtered) {
        for (const DatasetFilter::Condition &c : m_filter.conditions()) {
            switch (c.kind) {
            case DatasetFilter::Condition::Kind::Equals: {
                const FieldInfo &f = requireField(c.fields.value(0));
                const QVariant v = toStorage(f, c.value);
                // A null value becomes IS NULL, because a comparison with a bound null matches no
                // row in SQL.
                if (v.isNull()) {
                    parts.append(quoted(f.name) + QStringLiteral(" IS NULL"));
                } else {
                    parts.append(quoted(f.name) + QStringLiteral(" = ?"));
                    binds.append(v);
                }
                break;
            }
            case DatasetFilter::Condition::Kind::DateRange: {
                const FieldInfo &f = requireField(c.fields.value(0));
                parts.append(QStringLiteral("(") + quoted(f.name) + QStringLiteral(" >= ? AND ") + quoted(f.name) +
                             QStringLiteral(" <= ?)"));
                // Dates are stored as ISO text (see toStorage), so comparing the text orders them
                // like dates; both bounds are inclusive.
                binds.append(c.from.toString(Qt::ISODate));
                binds.append(c.to.toString(Qt::ISODate));
                break;
            }
            case DatasetFilter::Condition::Kind::ContainsAny: {
                const QString needle = c.value.toString();
                // An empty search text, or a search over no fields, adds no condition.
                if (needle.isEmpty() || c.fields.isEmpty())
                    break;
                // The search index answers a search over exactly its fields.
                QStringList exprs;
                QStringList names;
                for (const QString &name : c.fields) {
                    const FieldInfo &f = requireField(name);
                    exprs.append(f.kind == FieldInfo::Kind::Date ? m_db.dialect().dateSearchText(quoted(f.name))
                                                                 : quoted(f.name));
                    // Each field is counted once in lower case, so a search listing the same field
                    // twice in different case still compares as one column.
                    if (!names.contains(f.name, Qt::CaseInsensitive))
                        names.append(f.name.toLower());
                }
                QStringList indexNames;
                for (const QString &col : m_search.columns)
                    indexNames.append(col.toLower());
                names.sort();
                indexNames.sort();
                // Both lists are sorted and in lower case, so the search index is used for a
                // search over columns b and a when the index holds a and b. A search over a alone
                // falls back to containsAny.
                const bool indexed = !m_search.table.isEmpty() && names == indexNames;
                if (!indexed) {
                    parts.append(m_db.dialect().containsAny(exprs, needle, binds));
                } else if (indexedSearches) {
                    indexedSearches->append({needle});
                } else {
                    parts.append(quoted(keyField()) + QStringLiteral(" IN (") +
                                 m_db.dialect().searchIndexKeys(m_search, needle, binds) + u')');
                }
                break;
            }
            }
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString Dataset::orderClause() const
{
    QStringList terms;
    for (const SortTerm &t : m_sort.terms()) {
        // Text goes by its sort key, which the lists' indexes hold (Ä with A, ß as ss).
        const FieldInfo *f = field(t.field);
        const QString column = quoted(f->name);
        terms.append((f->kind == FieldInfo::Kind::Text ? m_db.dialect().sortKey(column) : column) +
                     (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }
    // Rows with equal values keep the key order, in the direction of the last
    // term: a descending sort then reads its index backwards instead of
    // sorting all rows again.
    const bool descending = !m_sort.terms().isEmpty() && m_sort.terms().constLast().descending;
    // Example: a sort on a text field, descending, gives the field's sort key DESC followed by the
    // key DESC.
    terms.append(quoted(keyField()) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

void Dataset::loadKeys()
{
    QVariantList binds;
    QList<IndexedSearch> searches;
    // In key order the engine would walk the whole table for its keys. Without
    // an ORDER BY it reads them from its narrowest index instead, and they are
    // put in order here.
    const bool keyOrder = m_sort.isEmpty();
    const QString sql = QStringLiteral("SELECT ") + quoted(keyField()) + QStringLiteral(" FROM ") + quoted(m_table) +
                        whereClause(binds, &searches) + (keyOrder ? QString() : orderClause());
    // A search narrows the rows the other conditions give. Those stay the same
    // while the user types, so they are kept and read again only after a write.
    const qint64 counter = m_db.changeCounter();
    // The base keys are reused only when the statement, its bound values and the change counter
    // are all unchanged. A write by any program changes the counter and forces a new read.
    if (sql != m_baseSql || binds != m_baseBinds || counter != m_baseCounter) {
        m_baseKeys = m_db.fetchKeys(sql, binds);
        if (keyOrder)
            sortKeys(m_baseKeys);
        m_baseSql = sql;
        m_baseBinds = binds;
        m_baseCounter = counter;
    }
    QVector<qint64> keys = m_baseKeys;
    for (const IndexedSearch &search : std::as_const(searches)) {
        QVariantList searchBinds;
        const QVector<qint64> found =
            m_db.fetchKeys(m_db.dialect().searchIndexKeys(m_search, search.needle, searchBinds), searchBinds);
        // The found keys become a table of flags indexed by key, sized by the last found key.
        // Example: found keys 3 and 7 give eight entries with 3 and 7 set, so base keys 2, 3 and 9
        // shrink to 3. Negative keys, and keys past the table's end, are removed.
        std::vector<bool> hit(found.isEmpty() ? 0 : size_t(std::max<qint64>(found.last(), 0)) + 1);
        for (qint64 k : found) {
            if (k >= 0)
                hit[size_t(k)] = true;
        }
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](qint64 k) { return k < 0 || size_t(k) >= hit.size() || !hit[size_t(k)]; }),
                   keys.end());
    }
    // Read first, then replaced: a failed read leaves the rows as they were.
    emit rowsAboutToBeReset();
    // The position table and the row cache belong to the old key list, so both are cleared, and
    // the count of linear look-ups starts again.
    m_keys = std::move(keys);
    m_indexOfKey.clear();
    m_keyScans = 0;
    m_cache.clear();
}

int Dataset::indexOfKey(qint64 key) const
{
    // A few look-ups scan the keys (fast on a contiguous array); the table of
    // positions pays off only when a keyset is asked again and again.
    if (m_indexOfKey.isEmpty() && m_keyScans < 8) {
        // The first eight look-ups after a load scan the list. The ninth builds the hash of key to
        // position, which later look-ups use until loadKeys clears it.
        ++m_keyScans;
        const auto it = std::find(m_keys.cbegin(), m_keys.cend(), key);
        return it == m_keys.cend() ? -1 : static_cast<int>(it - m_keys.cbegin());
    }
    if (m_indexOfKey.isEmpty() && !m_keys.isEmpty()) {
        m_indexOfKey.reserve(m_keys.size());
        for (int i = 0; i < m_keys.size(); ++i)
            m_indexOfKey.insert(m_keys.at(i), i);
    }
    return m_indexOfKey.value(key, -1);
}

void Dataset::setFilter(const DatasetFilter &filter)
{
    m_filter = filter;
    // A filter set while filtering is off, or while the cursor is closed, is only stored; a later
    // setFiltered(true) or open applies it.
    if (m_filtered && isOpen()) {
        checkBrowseMode();
        loadKeys();
        emit rowsReset();
        // After the reload the cursor stands on the first row, or at -1 with BOF and EOF both set
        // when no row matched.
        setPosition(m_keys.isEmpty() ? -1 : 0);
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen()) {
        checkBrowseMode();
        loadKeys();
        emit rowsReset();
        setPosition(m_keys.isEmpty() ? -1 : 0);
    }
}

bool Dataset::setSort(const SortList &sort)
{
    // Before the cursor knows its fields the order is kept and checked on open.
    bool valid = true;
    // One unknown field empties the whole order (plain key order) and makes the result false.
    // Until the fields are known, every order is accepted.
    if (!m_fields.isEmpty()) {
        for (const SortTerm &t : sort.terms())
            valid = valid && field(t.field) != nullptr;
    }
    m_sort = valid ? sort : SortList();
    if (isOpen()) {
        checkBrowseMode();
        loadKeys();
        emit rowsReset();
        setPosition(m_keys.isEmpty() ? -1 : 0);
        // BOF is set again on the first row, as first() leaves it.
        m_bof = true;
    }
    return valid;
}

bool Dataset::setSortText(const QString &text)
{
    bool ok = false;
    const SortList sort = SortList::parse(text, &ok);
    const bool valid = setSort(sort);
    // True only when the text parsed and every field it names exists.
    return ok && valid;
}

void Dataset::open()
{
    m_waitingToOpen = false;
    if (isOpen())
        return;
    // From now on openWhenAsked opens at once instead of waiting again.
    m_openedBefore = true;
    loadFieldsAndCheckSort();
    loadKeys();
    setState(State::Browse);
    emit rowsReset();
    setPosition(m_keys.isEmpty() ? -1 : 0);
    m_bof = true;
}

void Dataset::loadFieldsAndCheckSort()
{
    loadFields();
    if (!m_sort.isEmpty())
        setSort(SortList(m_sort)); // checks an order set before the fields were known
}

void Dataset::openWhenAsked()
{
    if (isActive())
        return;
    if (m_openedBefore) {
        open();
        return;
    }
    // The fields are known at once: lists lay out their columns and sort orders are checked.
    loadFieldsAndCheckSort();
    // Listeners see Browse, but no keys are loaded yet; the first read through openIfWaiting
    // performs the open.
    m_waitingToOpen = true;
    emit stateChanged(State::Browse);
}

void Dataset::openIfWaiting() const
{
    // The reading methods are const, but opening changes the cursor, hence the cast.
    if (m_waitingToOpen)
        const_cast<Dataset *>(this)->open();
}

void Dataset::close()
{
    // A cursor that was only waiting has loaded nothing, so forgetting the wait closes it.
    if (m_waitingToOpen) {
        m_waitingToOpen = false;
        emit stateChanged(State::Inactive);
        return;
    }
    if (!isOpen())
        return;
    // Values in the edit buffer are discarded, not posted.
    m_buffer.clear();
    m_modified = false;
    emit rowsAboutToBeReset();
    m_keys.clear();
    m_indexOfKey.clear();
    m_cache.clear();
    m_baseKeys.clear();
    m_baseSql.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
    emit rowsReset();
}

void Dataset::refresh()
{
    if (!isOpen())
        return;
    checkBrowseMode();
    // The key is taken before the reload, so the cursor can return to the same row wherever the
    // new order puts it. No afterScroll is sent then, so detail cursors are not reloaded. A row
    // that is gone sends the cursor to the first row.
    const qint64 key = currentKey();
    loadKeys();
    emit rowsReset();
    const int index = key >= 0 ? indexOfKey(key) : -1;
    if (index >= 0)
        setPosition(index, false);
    else
        setPosition(m_keys.isEmpty() ? -1 : 0);
}

qint64 Dataset::currentKey() const
{
    openIfWaiting();
    return (m_pos >= 0 && m_pos < m_keys.size()) ? m_keys.at(m_pos) : -1;
}

void Dataset::setPosition(int index, bool notify)
{
    m_pos = index;
    // A negative index marks both ends at once.
    m_bof = m_eof = index < 0;
    if (notify)
        emit afterScroll();
}

void Dataset::first()
{
    openIfWaiting();
    checkBrowseMode();
    setPosition(m_keys.isEmpty() ? -1 : 0);
    m_bof = true;
}

void Dataset::last()
{
    openIfWaiting();
    checkBrowseMode();
    setPosition(m_keys.isEmpty() ? -1 : static_cast<int>(m_keys.size()) - 1);
    // On a non-empty list BOF is cleared, since the last row is not the first unless the list has
    // one row.
    m_bof = m_keys.isEmpty();
    m_eof = true;
}

void Dataset::next()
{
    openIfWaiting();
    checkBrowseMode();
    if (m_pos >= 0 && m_pos < m_keys.size() - 1) {
        setPosition(m_pos + 1);
        m_bof = false;
        m_eof = false;
    } else {
        // On the last row the position stays and only EOF is set; prior does the same with BOF on
        // row 0.
        m_eof = true;
    }
}

void Dataset::prior()
{
    openIfWaiting();
    checkBrowseMode();
    if (m_pos > 0) {
        setPosition(m_pos - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int index)
{
    openIfWaiting();
    // An index outside the list is ignored without changing the position or the flags.
    if (index < 0 || index >= m_keys.size())
        return;
    checkBrowseMode();
    if (index != m_pos) {
        setPosition(index);
        m_bof = m_eof = false;
    }
}

bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    openIfWaiting();
    if (!isOpen() || m_keys.isEmpty())
        return false;
    const FieldInfo *f = field(fieldName);
    if (!f)
        return false;
    int index = -1;
    // A search on the key field needs no query: the value is looked up in the loaded key list.
    if (f == &m_fields.at(m_keyIndex)) {
        bool ok = false;
        const qint64 key = value.toLongLong(&ok);
        index = ok ? indexOfKey(key) : -1;
    } else {
        QVariantList binds;
        QString where = whereClause(binds);
        const QVariant v = toStorage(*f, value);
        const QString cond = quoted(f->name) + (v.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + cond;
        if (!v.isNull())
            binds.append(v);
        // The statement repeats the cursor's own conditions and order and adds the searched value,
        // so matches usually come in the cursor's order and the loop can stop at index 0.
        QSqlQuery q = m_db.prepare(QStringLiteral("SELECT ") + quoted(keyField()) + QStringLiteral(" FROM ") +
                                   quoted(m_table) + where + orderClause());
        m_db.exec(q, binds);
        // Rows appended since the last read stand at the end, so take the
        // match that comes first in this cursor's own order.
        while (q.next()) {
            const int i = indexOfKey(q.value(0).toLongLong());
            // Example: matches at cursor positions 12 and then 5 keep 5. A match missing from
            // m_keys, written since the last load, gives -1 and is skipped.
            if (i >= 0 && (index < 0 || i < index))
                index = i;
            if (index == 0)
                break;
        }
    }
    if (index < 0)
        return false;
    checkBrowseMode();
    if (index != m_pos)
        setPosition(index);
    m_bof = m_eof = false;
    return true;
}

QVariant Dataset::lookup(const QString &keyFieldName, const QVariant &keyValue, const QString &resultField) const
{
    openIfWaiting();
    if (!isOpen() || m_keys.isEmpty())
        return {};
    const FieldInfo *k = field(keyFieldName);
    const FieldInfo *r = field(resultField);
    if (!k || !r)
        return {};
    QVariantList binds;
    QString where = whereClause(binds);
    const QVariant v = toStorage(*k, keyValue);
    // A null key value returns no result, because a comparison with null matches no row.
    if (v.isNull())
        return {};
    const QString cond = quoted(k->name) + QStringLiteral(" = ?");
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + cond;
    binds.append(v);
    QSqlQuery q = m_db.prepare(QStringLiteral("SELECT ") + quoted(r->name) + QStringLiteral(" FROM ") +
                               quoted(m_table) + where + orderClause() + QStringLiteral(" LIMIT 1"));
    m_db.exec(q, binds);
    return q.next() ? fromStorage(*r, q.value(0)) : QVariant();
}

void Dataset::fetchAround(int row) const
{
    // Past the limit the whole cache is dropped rather than trimmed, and the page is read again.
    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    const int from = std::max(0, row - PageBefore);
    const int to = std::min(static_cast<int>(m_keys.size()), row + PageAfter);
    QVariantList keys;
    for (int i = from; i < to; ++i) {
        if (!m_cache.contains(m_keys.at(i)))
            keys.append(m_keys.at(i));
    }
    if (keys.isEmpty())
        return;
    // Always a page's number of keys, the gaps filled with a key again, so
    // that the statement is the same and is prepared once.
    constexpr int PageRows = PageBefore + PageAfter;
    // Example: in a 100-row list with nothing cached, row 99 gives keys for rows 89 to 99, eleven
    // keys. The first key is repeated 39 more times to fill the fifty placeholders, and IN still
    // returns each row once.
    while (keys.size() < PageRows)
        keys.append(keys.constFirst());
    if (m_pageSql.isEmpty()) {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < PageRows; ++i)
            marks += QStringLiteral(", ?");
        m_pageSql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + quoted(m_table) +
                    QStringLiteral(" WHERE ") + quoted(keyField()) + QStringLiteral(" IN (") + marks + u')';
    }
    // Read before the rows: a write of another program in between makes it older than they are,
    // never newer.
    const QVariant dataVersion = m_hasChangeCounter ? m_db.scalar(QStringLiteral("PRAGMA data_version")) : QVariant();
    const QVector<QVector<QVariant>> rows = m_db.fetchRows(m_pageSql, keys);
    const int fieldCount = static_cast<int>(m_fields.size());
    for (const QVector<QVariant> &raw : rows) {
        // Each cached row holds the visible fields; when the table has a change counter, they are
        // followed by the row's counter and the file's data version at the time of the read.
        QVector<QVariant> values(fieldCount + (m_hasChangeCounter ? 2 : 0));
        for (int i = 0; i < fieldCount; ++i)
            values[i] = fromStorage(m_fields.at(i), raw.at(i));
        if (m_hasChangeCounter) {
            values[fieldCount] = raw.at(fieldCount).toLongLong();
            values[fieldCount + 1] = dataVersion;
        }
        // Rows go into the cache by their own key value, so the order in which the engine returns
        // them does not matter.
        m_cache.insert(values.at(m_keyIndex).toLongLong(), std::move(values));
    }
}

const QVector<QVariant> *Dataset::cachedRow(int row) const
{
    const qint64 key = m_keys.at(row);
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        fetchAround(row);
        it = m_cache.constFind(key);
        if (it == m_cache.constEnd())
            return nullptr; // deleted behind this cursor's back
    }
    return &it.value();
}

QVariant Dataset::valueAt(int row, int index) const
{
    openIfWaiting();
    if (row < 0 || row >= m_keys.size() || index < 0 || index >= m_fields.size())
        return {};
    // In Edit state the current row shows the edit buffer instead of the stored row.
    if (row == m_pos && (m_state == State::Edit))
        return m_buffer.value(index);
    const QVector<QVariant> *values = cachedRow(row);
    return values ? values->at(index) : QVariant();
}

bool Dataset::hasCurrentRow() const
{
    openIfWaiting();
    // An inserting cursor has a current row even though the new row has no key in m_keys yet.
    return isOpen() && (m_state == State::Insert || (m_pos >= 0 && m_pos < m_keys.size()));
}

bool Dataset::hasField(const QString &name) const
{
    return !name.isEmpty() && fieldIndex(name) >= 0;
}

QVariant Dataset::fieldValue(const QString &name) const
{
    return value(name);
}

QVariant Dataset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0 || !hasCurrentRow())
        return {};
    if (isEditing())
        return m_buffer.value(i);
    const QVector<QVariant> *values = cachedRow(m_pos);
    return values ? values->at(i) : QVariant();
}

void Dataset::onMasterScrolled()
{
    // A rollback reads every cursor again, the details after their master.
    if (!isOpen() || m_db.isRollingBack())
        return;
    checkBrowseMode();
    loadKeys();
    emit rowsReset();
    setPosition(m_keys.isEmpty() ? -1 : 0);
}

void Dataset::onMasterStateChanged()
{
    // A new master row gets its key when it is posted; the details follow then.
    if (isOpen() && m_master && m_master->state() == State::Browse && !m_db.isRollingBack())
        onMasterScrolled();
}

QVariant Dataset::fromStorage(const FieldInfo &f, const QVariant &raw) const
{
    if (raw.isNull() || !raw.isValid())
        return {};
    switch (f.kind) {
    case FieldInfo::Kind::Integer:
        // Integers reach the program as int; a boolean is true for any nonzero stored value.
        return QVariant(static_cast<int>(raw.toLongLong()));
    case FieldInfo::Kind::Real:
        return QVariant(raw.toDouble());
    case FieldInfo::Kind::Bool:
        return QVariant(raw.toLongLong() != 0);
    case FieldInfo::Kind::Date: {
        if (raw.metaType().id() == QMetaType::QDate)
            return raw;
        // Stored text that does not parse as an ISO date reads as null.
        const QDate d = QDate::fromString(raw.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldInfo::Kind::Text:
        return QVariant(raw.toString());
    }
    return raw;
}

QVariant Dataset::toStorage(const FieldInfo &f, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    const auto invalid = [&]() {
        return DatabaseError(QStringLiteral("Der Wert \"") + value.toString() +
                             QStringLiteral("\" passt nicht in das Feld \"") + f.name + QStringLiteral("\"."));
    };
    switch (f.kind) {
    case FieldInfo::Kind::Integer: {
        // An empty or blank string in a number field is stored as null instead of failing.
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            throw invalid();
        return QVariant(v);
    }
    case FieldInfo::Kind::Real: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            throw invalid();
        return QVariant(v);
    }
    case FieldInfo::Kind::Bool:
        // Booleans are stored as 1 or 0.
        return QVariant(value.toBool() ? 1 : 0);
    case FieldInfo::Kind::Date: {
        QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate() : QDate();
        if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        if (value.metaType().id() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            // ISO form is tried first, then day, month and four-digit year separated by dots, with
            // or without leading zeros.
            d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
        }
        if (!d.isValid())
            throw invalid();
        // Every date is stored as ISO text, which the DateRange condition in whereClause depends
        // on.
        return QVariant(d.toString(Qt::ISODate));
    }
    case FieldInfo::Kind::Text:
        return QVariant(value.toString());
    }
    return value;
}
