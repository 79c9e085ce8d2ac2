#pragma once

#include "datastore/DatasetFilter.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

// One column of a stored grid layout: the field it shows and its width in pixels.
struct StoredColumn
{
    QString field;
    int width = 0;
    bool operator==(const StoredColumn &) const = default;
};

// The per-user view settings under "\Software\Korvent-Software\Belvaro\Settings": the layout of each
// list grid (one key per grid, "Column0", "Column1" … = field + "," + width), the sort orders of the
// tables and the documents screen's year filter. Everything read is checked: a value that is not a
// number, names a field the table lacks or is malformed is left out, so a damaged settings file never
// stops the start.
class ViewSettingsStore
{
public:
    using FieldCheck = std::function<bool(const QString &field)>;

    ViewSettingsStore();
    ~ViewSettingsStore();
    ViewSettingsStore(const ViewSettingsStore &) = delete;
    ViewSettingsStore &operator=(const ViewSettingsStore &) = delete;

    static QString settingsKey();
    // How many "Column" values a grid may have; those above its columns are removed when it is saved.
    static constexpr int MaxColumns = 100;
    // Widths above this are no widths a screen shows.
    static constexpr int MaxWidth = 10000;

    // The stored layout of a grid ("tblKunden"): its columns in display order. Nothing when the grid
    // has no key. Reading stops at the first missing or empty value; a value without a comma, with a
    // width that is no number from 1 to MaxWidth, or with a field that hasField refuses is skipped.
    std::optional<QList<StoredColumn>> gridLayout(const QString &gridName, const FieldCheck &hasField) const;
    // Stores a grid's columns and removes the values left from a layout with more columns.
    void setGridLayout(const QString &gridName, const QList<StoredColumn> &columns);

    // A stored sort order ("KundenSortOrder"); an empty one means the table's own order. Nothing when
    // the value is missing, malformed or names a field that hasField refuses.
    std::optional<SortList> sortOrder(const QString &valueName, const FieldCheck &hasField) const;
    void setSortOrder(const QString &valueName, const SortList &sort);

    // "VorgangJahrFilterIndex": the stored entry of a year list with count entries; -1 for none
    // selected, 0 ("Alle Vorgänge") when the value is missing, no number or not in the list.
    int yearFilterIndex(int count) const;
    void setYearFilterIndex(int index);

    // Writes what was set.
    void sync();

    // One "Column" value read: nothing when it is malformed or names an unknown field.
    static std::optional<StoredColumn> parseColumn(const QString &value, const FieldCheck &hasField);
    static int parseYearIndex(const QString &value, int count);

private:
    QString value(const QString &name) const;

    std::unique_ptr<QSettings> m_settings;
};
