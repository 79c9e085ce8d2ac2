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

// What the program knows of a table: its fields in column order, its key and
// the search index over it, when there is one.
struct TableSchema
{
    QList<FieldInfo> fields;
    int keyIndex = -1;
    QString searchTable;       // empty: no search index
    QStringList searchColumns; // the fields the search index holds
};
