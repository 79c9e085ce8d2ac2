#pragma once

#include "datastore/DatasetTableModel.h"

#include <QList>
#include <QPointer>
#include <QTableView>

class Dataset;
class DbGridCellDelegate;

// The read-only list of a dataset's rows. The selected row is the dataset's current
// row both ways: moving the dataset selects its row, and clicking or moving to a row
// with the keyboard moves the dataset (which stores a changed row it leaves). Rows
// alternate in colour and the selection stays highlighted without the focus. A click
// on a column title reports the column's field; the dataset's sort shows as the
// title's sort mark.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    // One visible column of the layout a user arranged: its field and width.
    struct ColumnState
    {
        QString field;
        int width = 0;
        bool operator==(const ColumnState &) const = default;
    };

    DbGrid(Dataset *dataset, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    DatasetTableModel *datasetModel() const { return m_model; }
    const QList<GridColumn> &columns() const { return m_model->columns(); }
    // Replaces the columns; each gets its designed width.
    void setColumns(const QList<GridColumn> &columns);

    // Sizes every column to its title (with room for the sort mark) and to the rows
    // in view, within the width the grid has: when that is too narrow, the widest
    // columns give up room first, none below its title. Done by itself once, when
    // the grid is first shown, unless a layout was set before; the user's widths win.
    void fitColumnsToContent();

    // A click on a column title sorts the dataset by that column, the direction
    // toggling whatever was sorted before. Off by default.
    void setSortOnTitleClick(bool on) { m_sortOnTitleClick = on; }

    // The visible columns in the order the user sees them, with their widths.
    QList<ColumnState> columnLayout() const;
    // Shows the named columns in this order and width. A field the dataset lacks is
    // skipped; a field without a designed column gets its name as its title; a width
    // of 0 or less keeps the designed width. A layout that names no known field
    // leaves the columns as they are.
    void setColumnLayout(const QList<ColumnState> &layout);

    // Lets the user edit the cells, for small lists kept in place; every other list stays read-only.
    // An open cell hands its text over before the row is stored, and closes when the edit is thrown away.
    void enableCellEditing();
    bool hasCellEditing() const { return m_cellDelegate != nullptr; }
    // Hands the text of an open cell to the dataset. Throws DatabaseError when it is no value of the
    // field; the cell then stays open.
    void commitCellEditor();

signals:
    void titleClicked(const QString &field);
    void rowDoubleClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

private:
    void applyDesignedWidths();
    void showCurrentRow();
    void showSortMark();
    void onSectionClicked(int section);

    void closeCellEditor();

    QPointer<Dataset> m_dataset;
    DatasetTableModel *m_model = nullptr;
    DbGridCellDelegate *m_cellDelegate = nullptr;
    bool m_following = false; // selecting the dataset's row; not a move of the user
    bool m_sortOnTitleClick = false;
    bool m_fitted = false; // the columns were fitted, or the user's layout was set
};
