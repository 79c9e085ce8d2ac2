/*
 * Keeps grid layouts, sort orders and the year-filter index as text values under one user settings
 * key, opened through OpenUserSettings when the store is made. Each grid is a group with values
 * Column0, Column1, … holding "field,width"; sort orders and the year index are plain values. Each
 * reader validates what it finds and gives nothing or a fallback for bad data, and each public
 * reader and writer returns early when the settings could not be opened.
 */
#include "ViewSettingsStore.h"

#include "support/SettingsAccess.h"

#include <QSettings>

namespace {

const QString YearFilterValue = QStringLiteral("VorgangJahrFilterIndex");

// E.g. position 3 gives "Column3".
QString columnName(int position)
{
    return QStringLiteral("Column") + QString::number(position);
}

} // namespace

ViewSettingsStore::ViewSettingsStore()
    : m_settings(OpenUserSettings(settingsKey()))
{}

ViewSettingsStore::~ViewSettingsStore() = default;

QString ViewSettingsStore::settingsKey()
{
    return QStringLiteral("\\Software\\Korvent-Software\\Belvaro\\Settings");
}

QString ViewSettingsStore::value(const QString &name) const
{
    const QVariant stored = m_settings->value(name);
    // A hand-edited "Firma,120" without quotes reads as a list; the text is what counts.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(u',');
    return stored.toString();
}

std::optional<StoredColumn> ViewSettingsStore::parseColumn(const QString &value, const FieldCheck &hasField)
{
    // A comma at index 0 leaves no field name, so ",120" is refused.
    const qsizetype comma = value.indexOf(u',');
    if (comma <= 0)
        return std::nullopt;
    const QString field = value.left(comma).trimmed();
    bool isNumber = false;
    // At most 20 characters after the comma are read; e.g. "Firma, 120" gives field "Firma" with
    // width 120, while "Firma,abc" or "Firma,0" is refused.
    const int width = value.mid(comma + 1, 20).trimmed().toInt(&isNumber);
    // A column whose field the table no longer has is dropped; the others keep their order.
    if (!isNumber || width < 1 || width > MaxWidth || field.isEmpty() || !hasField(field))
        return std::nullopt;
    return StoredColumn{field, width};
}

std::optional<QList<StoredColumn>> ViewSettingsStore::gridLayout(const QString &gridName,
                                                                 const FieldCheck &hasField) const
{
    // Checking the groups first tells a grid never saved (nullopt) from one saved without readable
    // columns (an empty list).
    if (!m_settings || !m_settings->childGroups().contains(gridName))
        return std::nullopt;
    m_settings->beginGroup(gridName);
    QList<StoredColumn> columns;
    // Reading stops at the first missing or empty ColumnN, so a gap hides all later columns, while
    // a present but invalid value is only skipped.
    for (int position = 0; position <= MaxColumns; ++position) {
        const QString text = value(columnName(position));
        if (text.isEmpty())
            break;
        if (const std::optional<StoredColumn> column = parseColumn(text, hasField))
            columns.append(*column);
    }
    m_settings->endGroup();
    return columns;
}

void ViewSettingsStore::setGridLayout(const QString &gridName, const QList<StoredColumn> &columns)
{
    if (!m_settings)
        return;
    m_settings->beginGroup(gridName);
    // At most MaxColumns columns are written; any beyond are lost.
    const int count = static_cast<int>(std::min<qsizetype>(columns.size(), MaxColumns));
    for (int position = 0; position < count; ++position) {
        const StoredColumn &column = columns.at(position);
        m_settings->setValue(columnName(position), QString(column.field + u',' + QString::number(column.width)));
    }
    // Removing the rest keeps a longer earlier layout from leaving stale columns; e.g. three
    // columns written after five removes Column3 and Column4.
    for (int position = count; position <= MaxColumns; ++position)
        m_settings->remove(columnName(position));
    m_settings->endGroup();
}

std::optional<SortList> ViewSettingsStore::sortOrder(const QString &valueName, const FieldCheck &hasField) const
{
    if (!m_settings || !m_settings->contains(valueName))
        return std::nullopt;
    bool wellFormed = false;
    // A malformed text, or any term naming a field the table lacks, discards the whole order, not
    // just that term.
    const SortList sort = SortList::parse(value(valueName), &wellFormed);
    if (!wellFormed)
        return std::nullopt;
    for (const SortTerm &term : sort.terms()) {
        if (!hasField(term.field))
            return std::nullopt;
    }
    return sort;
}

void ViewSettingsStore::setSortOrder(const QString &valueName, const SortList &sort)
{
    if (!m_settings)
        return;
    // One term a line, each line ended by CR LF.
    QString text = sort.toText();
    // An empty order is stored as an empty text without the line end.
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    m_settings->setValue(valueName, text);
}

int ViewSettingsStore::parseYearIndex(const QString &value, int count)
{
    bool isNumber = false;
    const int index = value.trimmed().toInt(&isNumber);
    // A non-numeric or out-of-range value falls back to 0, the first entry, while -1 passes; e.g.
    // with count 3, "5" gives 0 and "2" gives 2.
    if (!isNumber || index < -1 || index >= count)
        return 0;
    return index;
}

int ViewSettingsStore::yearFilterIndex(int count) const
{
    return m_settings ? parseYearIndex(value(YearFilterValue), count) : 0;
}

void ViewSettingsStore::setYearFilterIndex(int index)
{
    if (m_settings)
        m_settings->setValue(YearFilterValue, QString::number(index));
}

void ViewSettingsStore::sync()
{
    if (m_settings)
        m_settings->sync();
}
