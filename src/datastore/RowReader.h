#pragma once

#include <QString>
#include <QVariant>

// What the typed reads of the data store need from a cursor: its current row.
class RowReader
{
public:
    virtual ~RowReader() = default;
    // True when the cursor is open and stands on a row.
    virtual bool hasCurrentRow() const = 0;
    virtual bool hasField(const QString &name) const = 0;
    // The field of the current row; an invalid QVariant for Null.
    virtual QVariant fieldValue(const QString &name) const = 0;
};
