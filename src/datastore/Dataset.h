#pragma once

#include "Database.h"
#include "DatasetFilter.h"
#include "RowReader.h"
#include "TableSchema.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <optional>

// A cursor over one table: a current row, the states browse, edit and insert
// with an edit buffer, a structured filter, a sort list and an optional
// master-detail link. It holds only the keys of the visible rows, in order,
// and fetches rows by key as they are needed, so a table of a few hundred
// thousand rows opens and scrolls like a small one.
//
// When a transaction in which it wrote is rolled back, the cursor reads its
// rows again, keeping the current one, so it never shows what the file does not
// hold; an edit the user had pending before that transaction stays pending.
class Dataset : public QObject, public RowReader, private TransactionObserver
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    Dataset(Database &db, const QString &name, const QString &table, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    QString table() const { return m_table; }
    QString keyField() const;

    // Fields of the table that this cursor does not show.
    void setHiddenFields(const QStringList &fields);

    // Shows only the rows whose detailField equals the master's masterField.
    void setMasterLink(Dataset *master, const QString &detailField, const QString &masterField);
    Dataset *master() const { return m_master; }

    void setFilter(const DatasetFilter &filter);
    const DatasetFilter &filter() const { return m_filter; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // Replaces the sort order. A list that names a field the table does not
    // have is refused (false) and the cursor falls back to the natural order.
    bool setSort(const SortList &sort);
    bool setSortText(const QString &text);
    const SortList &sort() const { return m_sort; }

    void open();
    // Opens the cursor the first time anything asks for its rows or its position, or a list of it is
    // shown; until then it counts as open, browsing, and reads nothing. A cursor that was opened once
    // opens at once when this is called again (after the data store was closed and opened).
    void openWhenAsked();
    // Still waiting to be asked: a list that is not shown leaves it so.
    bool isWaitingToOpen() const { return m_waitingToOpen; }
    // Opens a cursor that waits to be asked; does nothing to any other.
    void openIfWaiting() const;
    void close();
    bool isActive() const { return m_waitingToOpen || m_state != State::Inactive; }
    // Reads the rows again; the current row stays when it is still there. A cursor
    // waiting to be asked stays waiting: it reads them fresh when it opens.
    void refresh();

    int recordCount() const
    {
        openIfWaiting();
        return static_cast<int>(m_keys.size());
    }
    bool isEmpty() const
    {
        openIfWaiting();
        return m_keys.isEmpty();
    }
    int currentIndex() const
    {
        openIfWaiting();
        return m_pos;
    }
    qint64 currentKey() const;
    bool eof() const
    {
        openIfWaiting();
        return m_eof;
    }
    bool bof() const
    {
        openIfWaiting();
        return m_bof;
    }

    void first();
    void prior();
    void next();
    void last();
    void moveTo(int index);
    // Moves to the first row (in the cursor's order) whose field equals value.
    bool locate(const QString &field, const QVariant &value);
    // The result field of the first visible row whose key field equals keyValue,
    // without moving; an invalid QVariant when there is none.
    QVariant lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const;

    const QList<FieldInfo> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    const FieldInfo *field(const QString &name) const;

    // The field of the current row (of the edit buffer while editing).
    QVariant value(const QString &name) const;
    // Changes a field of the current row; in browse state the row goes into edit first.
    void setValue(const QString &name, const QVariant &value);
    // A field of any visible row, for lists.
    QVariant valueAt(int row, int fieldIndex) const;

    State state() const { return m_waitingToOpen ? State::Browse : m_state; }
    // In edit or insert state: a row is being changed.
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // Posts a changed row and drops an unchanged one; called before every move.
    void checkBrowseMode();

    // RowReader
    bool hasCurrentRow() const override;
    bool hasField(const QString &name) const override;
    QVariant fieldValue(const QString &name) const override;

signals:
    // Before the row is written: bound controls hand over what the user typed.
    void beforePost();
    // After the controls handed over their input, just before the row is
    // written: values that follow from the others are brought up to date.
    void beforeWrite();
    // The current row changed, including when the cursor is opened.
    void afterScroll();
    void stateChanged(Dataset::State state);
    // A field of the current row changed while editing.
    void fieldChanged(const QString &field);
    // The visible rows are about to be replaced, and were read again or changed in number.
    void rowsAboutToBeReset();
    void rowsReset();
    // One visible row changed its values.
    void rowChanged(int row);

private:
    // TransactionObserver
    void dropRolledBack(int level) override;
    void transactionRolledBack(int level) override;
    void transactionCommitted(int level) override;
    // Remembers when the current edit began, to tell the user's edits from an operation's own.
    void markEditStart();
    // Notes a row posted inside an open transaction, to take it back with a rollback.
    void rememberPosted(qint64 key, bool inserted);

    // Opened for real (not waiting to be asked).
    bool isOpen() const { return m_state != State::Inactive; }
    void loadFields();
    void loadFieldsAndCheckSort();
    void loadKeys();
    // The update of a post found the row's change counter moved since the edit
    // began. Puts the stored values of the fields the user did not change into
    // the edit buffer; returns when the change was this program's own, so the
    // update can be tried again, and throws with a message naming the row when
    // another program made it. The user's input stays in the buffer either way.
    void takeStoredChanges(const QString &failure);
    void setPosition(int index, bool notify = true);
    void setState(State s);
    void fetchAround(int row) const;
    // The values of a row of the keyset, read with the rows around it when not cached.
    const QVector<QVariant> *cachedRow(int row) const;
    // A search that the table's search index answers.
    struct IndexedSearch
    {
        QString needle;
    };
    // The conditions of the link and the filter. Searches the index can answer
    // go to indexedSearches when given, else into the clause as a subquery.
    QString whereClause(QVariantList &binds, QList<IndexedSearch> *indexedSearches = nullptr) const;
    QString orderClause() const;
    QString selectList() const;
    QVariant fromStorage(const FieldInfo &f, const QVariant &raw) const;
    QVariant toStorage(const FieldInfo &f, const QVariant &value) const;
    int indexOfKey(qint64 key) const;
    void onMasterScrolled();
    void onMasterStateChanged();
    QString quoted(const QString &field) const;

    Database &m_db;
    QString m_table;
    QStringList m_hidden;
    QList<FieldInfo> m_fields;
    QHash<QString, int> m_fieldByLowerName;
    int m_keyIndex = -1;
    SearchIndex m_search;

    QPointer<Dataset> m_master;
    QString m_detailField;
    QString m_masterField;

    DatasetFilter m_filter;
    bool m_filtered = false;
    SortList m_sort;

    State m_state = State::Inactive;
    bool m_waitingToOpen = false;
    bool m_openedBefore = false;
    QVector<qint64> m_keys;
    mutable QHash<qint64, int> m_indexOfKey; // built when first needed
    mutable int m_keyScans = 0;              // look-ups by scanning since the keys were read
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    mutable QHash<qint64, QVector<QVariant>> m_cache;
    mutable QString m_pageSql; // reads a page of rows by key
    // The keys without the search conditions, kept while nothing is written.
    QVector<qint64> m_baseKeys;
    QString m_baseSql;
    QVariantList m_baseBinds;
    qint64 m_baseCounter = -1;
    QVector<QVariant> m_buffer;
    bool m_modified = false;
    // The table counts the changes of each row. A row read from it then carries
    // two values behind its fields: the counter, and the file's data version
    // read just before (it moves only with other programs' writes).
    bool m_hasChangeCounter = false;
    // The row as it was when the current edit began, to tell the user's changes from others'.
    QVector<QVariant> m_editOrigin;

    // The transaction (serial and depth) inside which the current edit began;
    // serial 0: outside of any.
    quint64 m_editSerial = 0;
    int m_editDepth = 0;
    // A row posted inside a transaction that is still open.
    struct PostedEdit
    {
        QVector<QVariant> buffer;
        qint64 key = -1;
        bool inserted = false;
        int depth = 0;          // the transaction depth of the post
        quint64 editSerial = 0; // where the edit began
        int editDepth = 0;
    };
    QVector<PostedEdit> m_posted;
    // Between the two steps of a rollback: the state before it, and the user's edit to open again.
    std::optional<State> m_stateBeforeRollback;
    std::optional<PostedEdit> m_reopen;
};
