#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One field of a table, with the kind the program reads it as.
struct FieldInfo
{
    enum class Kind { Integer, Real, Text, Date, Bool };
    QString name;
    Kind kind = Kind::Text;
    int maxLength = 0; // 0: no limit
};

// The search index over some fields of a table: a table with the fields of
// each row joined into one text, and a trigram index over that text.
struct SearchIndex
{
    QString table;       // the trigram index; empty: the table has none
    QString textTable;   // the joined texts, one row per key
    QStringList columns; // the fields joined, in order
};

// The column in which a table counts the changes of each row. It is the
// engine's own business: cursors, lists, reports and copies never see it.
inline constexpr char16_t ChangeCounterField[] = u"Aenderungszaehler";

// What the program knows of a table: its fields in column order, its key,
// the search index over it and its change counter, when it has them.
struct TableSchema
{
    QList<FieldInfo> fields;
    int keyIndex = -1;
    SearchIndex search;
    bool hasChangeCounter = false;
};
