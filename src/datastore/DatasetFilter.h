#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A filter of a dataset as a value: conditions joined by "and". A search text
// is always held as data and matched as a literal substring; nothing here is
// ever pasted into SQL.
class DatasetFilter
{
public:
    struct Condition
    {
        enum class Kind { Equals, ContainsAny, DateRange };
        Kind kind = Kind::Equals;
        QStringList fields; // one field, or the fields searched by ContainsAny
        QVariant value;     // the value compared with, or the search text
        QDate from;         // DateRange, inclusive
        QDate to;           // DateRange, inclusive
        bool operator==(const Condition &) const = default;
    };

    static DatasetFilter equals(const QString &field, const QVariant &value);
    static DatasetFilter containsAny(const QStringList &fields, const QString &text);
    static DatasetFilter dateRange(const QString &field, const QDate &from, const QDate &to);

    // Conjunction of both filters.
    DatasetFilter operator&&(const DatasetFilter &other) const;

    bool isEmpty() const { return m_conditions.isEmpty(); }
    const QList<Condition> &conditions() const { return m_conditions; }
    bool operator==(const DatasetFilter &) const = default;

private:
    QList<Condition> m_conditions;
};

// A sort order in its stored text form: one term a line, "[Field] ASC" or
// "[Field] DESC".
struct SortTerm
{
    QString field;
    bool descending = false;
    bool operator==(const SortTerm &) const = default;
};

class SortList
{
public:
    // Parses the text form. Returns an empty list, and ok false, when any line is malformed.
    static SortList parse(const QString &text, bool *ok = nullptr);
    QString toText() const;
    // What a click on a column title makes of the sort text current: the
    // clicked field, descending when current holds "ASC", else ascending.
    static QString toggledText(const QString &current, const QString &field);

    bool isEmpty() const { return m_terms.isEmpty(); }
    const QList<SortTerm> &terms() const { return m_terms; }
    void append(const SortTerm &term) { m_terms.append(term); }
    bool operator==(const SortList &) const = default;

private:
    QList<SortTerm> m_terms;
};
