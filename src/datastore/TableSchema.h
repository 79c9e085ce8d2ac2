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

// What the program knows of a table: its fields in column order, its key and
// the search index over it, when there is one.
struct TableSchema
{
    QList<FieldInfo> fields;
    int keyIndex = -1;
    SearchIndex search;
};
