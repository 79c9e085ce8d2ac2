#pragma once

#include "TableSchema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Everything the program writes in the SQL of one database engine, so that a
// second engine only needs a dialect of its own. The search conditions here
// match the user's text as a literal, without regard to case.
class Database;

class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // Reads the fields, key and search index of a table from the database's catalogue.
    virtual TableSchema readTableSchema(const Database &db, const QString &table) const;

    virtual QString quoteIdentifier(const QString &name) const;
    // The text a date column shows when searched: the short German date, 24.12.2010.
    virtual QString dateSearchText(const QString &quotedColumn) const;
    // A condition that is true when any of columns (already quoted expressions)
    // contains needle. Appends its bound values to binds.
    virtual QString containsAny(const QStringList &columnExpressions, const QString &needle, QVariantList &binds) const;
    // A query for the keys (ascending) of the rows in which any of the fields
    // of the search index contains needle: the trigram index for three
    // characters or more, a scan of the joined texts below that.
    virtual QString searchIndexKeys(const SearchIndex &index, const QString &needle, QVariantList &binds) const;
    // The shortest needle the trigram index can answer.
    static constexpr int MinIndexedNeedle = 3;

    // The key by which lists sort a text column (quotedColumn, already quoted):
    // Ä, Ö and Ü with A, O and U, ß as ss (DIN 5007-1), a few other accented
    // Latin letters with their base letter, then without regard to case. It is
    // made of SQLite's own functions only, so that every tool that writes to the
    // file keeps the indexes on it up to date. An index on exactly this
    // expression gives a list sorted by it without sorting.
    virtual QString sortKey(const QString &quotedColumn) const;
    // A schema script with the sort key written where it says SORTKEY(column).
    QString expandSortKeys(const QString &script) const;
};
