/*
 * Shows a dataset's rows as a flat table, one column per GridColumn. Each column is mapped to a
 * field index in the dataset; cell values come from the dataset by row and that index, and text
 * comes from displayText. The dataset's signals drive the view: the two reset signals become one
 * model reset, and row or field changes redraw a whole row.
 */
#include "DatasetTableModel.h"

#include "Dataset.h"

#include <QDate>
#include <QLocale>

DatasetTableModel::DatasetTableModel(Dataset *dataset, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(std::move(columns))
{
    resolveColumns();
    // The views let go of the old rows before the dataset replaces them.
    connect(m_dataset, &Dataset::rowsAboutToBeReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // Also handles a rowsReset with no signal before it, so begin and end always pair. Columns are
    // resolved again because the fields may have changed.
    connect(m_dataset, &Dataset::rowsReset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        m_resetting = false;
        resolveColumns();
        endResetModel();
    });
    // A row outside the current count is ignored.
    connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // A field change always concerns the current row, whose buffer is being edited.
    connect(m_dataset, &Dataset::fieldChanged, this, [this] {
        const int row = m_dataset->currentIndex();
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveColumns();
    endResetModel();
}

// An unknown field, or no dataset, maps to -1; such a column can never be edited.
void DatasetTableModel::resolveColumns()
{
    m_fieldIndexes.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_fieldIndexes.append(m_dataset ? m_dataset->fieldIndex(c.field) : -1);
}

QString DatasetTableModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    // A cursor waiting to be asked stays so until its list is shown.
    return parent.isValid() || !m_dataset || m_dataset->isWaitingToOpen() ? 0 : m_dataset->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString DatasetTableModel::displayText(const QVariant &value, bool numberFormat)
{
    if (value.isNull() || !value.isValid())
        return {};
    // The default locale, so numbers and dates follow the user's settings.
    const QLocale locale;
    switch (value.metaType().id()) {
    case QMetaType::Double:
        // Doubles always get two decimals and group separators, e.g. 1234.5 gives "1.234,50" in a
        // German locale.
        return locale.toString(value.toDouble(), 'f', 2);
    case QMetaType::QDate: {
        // The short date of the user's locale, with the year in full.
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // Only a two-digit year is widened: "dd.MM.yy" becomes "dd.MM.yyyy".
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        return value.toDate().toString(format);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Plain integers lose the group separator: 1234567 shows as "1234567"; with numberFormat
        // it shows as "1.234.567,00" in a German locale.
        return numberFormat ? locale.toString(value.toDouble(), 'f', 2)
                            : locale.toString(value.toLongLong()).remove(locale.groupSeparator());
    default:
        return value.toString();
    }
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.column() >= m_columns.size())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_dataset->valueAt(index.row(), m_fieldIndexes.at(index.column()));
        // Bool cells show no text; they appear as a check box through CheckStateRole.
        if (v.metaType().id() == QMetaType::Bool)
            return {};
        return displayText(v, column.numberFormat);
    }
    case Qt::CheckStateRole: {
        const QVariant v = m_dataset->valueAt(index.row(), m_fieldIndexes.at(index.column()));
        if (v.metaType().id() != QMetaType::Bool)
            return {};
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::EditRole:
        // The raw value, for an editor to work on.
        return m_dataset->valueAt(index.row(), m_fieldIndexes.at(index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(section).alignment);
    case Qt::UserRole:
        // The field name, for a sort on a title click.
        return m_columns.at(section).field;
    default:
        return {};
    }
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Editable only when the model allows it and the column resolves to a field.
    if (m_editable && index.isValid() && index.column() < m_fieldIndexes.size() &&
        m_fieldIndexes.at(index.column()) >= 0)
        result |= Qt::ItemIsEditable;
    return result;
}
