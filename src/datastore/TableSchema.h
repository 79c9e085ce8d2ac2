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

// The trigram search index over some fields of a table.
struct SearchIndex
{
    QString table;       // empty: the table has none
    QStringList columns; // the fields it holds, in its column order
    // The position of the column that holds all those fields joined, or -1.
    int combinedColumn = -1;
};

// What the program knows of a table: its fields in column order, its key and
// the search index over it, when there is one.
struct TableSchema
{
    QList<FieldInfo> fields;
    int keyIndex = -1;
    SearchIndex search;
};
