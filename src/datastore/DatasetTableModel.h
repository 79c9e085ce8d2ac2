#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

// A grid column: the field it shows, its title, width and alignment.
struct GridColumn
{
    QString field;
    QString title;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Shows an integer field like an amount, "#,,0.00".
    bool numberFormat = false;
};

// Shows the rows of a dataset in a grid, read-only unless the grid lets its cells be edited. Rows are fetched from the
// dataset by key as the view asks for them; numbers appear with two decimals
// and the user's separators, dates as the short date.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetTableModel(Dataset *dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    // The field of a column, as a title click reports it.
    QString fieldOfColumn(int column) const;
    // Whether the view may open an editor on a cell; the editor writes through the dataset.
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a value shows with in lists and fields.
    static QString displayText(const QVariant &value, bool numberFormat = false);

private:
    void resolveColumns();

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes;
    bool m_resetting = false; // between the dataset's two reset signals
    bool m_editable = false;
};
