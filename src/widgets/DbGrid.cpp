#include "DbGrid.h"

#include "DbGridCellDelegate.h"
#include "ShownCursor.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"
#include "datastore/ErrorReporting.h"
#include "support/DialogService.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <limits>

DbGrid::DbGrid(Dataset *dataset, const QList<GridColumn> &columns, QWidget *parent)
    : QTableView(parent)
    , m_dataset(dataset)
{
    m_model = new DatasetTableModel(dataset, columns, this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setSortingEnabled(false); // the screens sort the dataset when a title is clicked
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(true);

    // The row the dataset stands on stays as visible when the focus is elsewhere.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    applyDesignedWidths();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::onSectionClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked();
    });
    // The model follows the dataset first; then the selection follows the model.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        showCurrentRow();
        showSortMark();
    });
    if (m_dataset) {
        connect(m_dataset, &Dataset::afterScroll, this, &DbGrid::showCurrentRow);
        connect(m_dataset, &Dataset::stateChanged, this, &DbGrid::showCurrentRow);
    }
    showCurrentRow();
    showSortMark();
}

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    applyDesignedWidths();
}

void DbGrid::applyDesignedWidths()
{
    QHeaderView *header = horizontalHeader();
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // A new column list starts in its own order, whatever the user moved before.
        header->moveSection(header->visualIndex(i), i);
        header->setSectionHidden(i, false);
        header->resizeSection(i, cols.at(i).width > 0 ? cols.at(i).width : header->defaultSectionSize());
    }
    showSortMark();
}

QList<DbGrid::ColumnState> DbGrid::columnLayout() const
{
    const QHeaderView *header = horizontalHeader();
    QList<ColumnState> layout;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            layout.append({m_model->fieldOfColumn(logical), header->sectionSize(logical)});
    }
    return layout;
}

void DbGrid::setColumnLayout(const QList<ColumnState> &layout)
{
    QList<GridColumn> designed = m_model->columns();
    QList<GridColumn> arranged;
    QStringList taken;
    for (const ColumnState &state : layout) {
        if (taken.contains(state.field, Qt::CaseInsensitive))
            continue;
        const auto it = std::find_if(designed.cbegin(), designed.cend(), [&](const GridColumn &c) {
            return c.field.compare(state.field, Qt::CaseInsensitive) == 0;
        });
        GridColumn column;
        if (it != designed.cend()) {
            column = *it;
        } else {
            const FieldInfo *info = m_dataset ? m_dataset->field(state.field) : nullptr;
            if (!info)
                continue;
            column.field = info->name;
            column.title = info->name;
            if (info->kind == FieldInfo::Kind::Real || info->kind == FieldInfo::Kind::Integer)
                column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        if (state.width > 0)
            column.width = state.width;
        taken.append(column.field);
        arranged.append(column);
    }
    if (!arranged.isEmpty()) {
        setColumns(arranged);
        m_fitted = true;
    }
}

void DbGrid::showEvent(QShowEvent *event)
{
    OpenShownCursor(m_dataset);
    QTableView::showEvent(event);
    if (m_fitted)
        return;
    // Once the layout gave the grid its width.
    QTimer::singleShot(0, this, [this] {
        if (!m_fitted && isVisible())
            fitColumnsToContent();
    });
}

void DbGrid::fitColumnsToContent()
{
    m_fitted = true;
    QHeaderView *header = horizontalHeader();
    const int available = viewport()->width();
    const int columns = m_model->columnCount();
    if (available <= 0 || columns == 0)
        return;
    QList<int> least(columns);
    QList<int> wanted(columns);
    int wantedSum = 0;
    for (int i = 0; i < columns; ++i) {
        if (header->isSectionHidden(i))
            continue;
        // The title with the room of the sort mark; the rows in view (the rest are not read).
        least[i] = header->sectionSizeHint(i);
        const int content = sizeHintForColumn(i);
        wanted[i] = std::max(least[i], std::min(content, std::max(available / 3, least[i])));
        wantedSum += wanted[i];
    }
    // Too wide for the grid: the widest columns give up room first, down to one common width (but
    // never below their titles), so short columns such as postcodes and places stay whole.
    int cap = std::numeric_limits<int>::max();
    if (wantedSum > available) {
        int low = 0;
        int high = *std::max_element(wanted.cbegin(), wanted.cend());
        const auto widthAt = [&](int c) {
            int sum = 0;
            for (int i = 0; i < columns; ++i)
                sum += std::min(wanted[i], std::max(c, least[i]));
            return sum;
        };
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (widthAt(mid) <= available)
                low = mid;
            else
                high = mid - 1;
        }
        cap = low;
    }
    for (int i = 0; i < columns; ++i) {
        if (!header->isSectionHidden(i))
            header->resizeSection(i, std::min(wanted[i], std::max(cap, least[i])));
    }
}

void DbGrid::enableCellEditing()
{
    if (hasCellEditing())
        return;
    m_model->setEditable(true);
    m_cellDelegate = new DbGridCellDelegate(m_dataset, this);
    setItemDelegate(m_cellDelegate);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    if (m_dataset) {
        connect(m_dataset, &Dataset::beforePost, this, &DbGrid::commitCellEditor);
        connect(m_dataset, &Dataset::stateChanged, this, [this](Dataset::State state) {
            // Posted or thrown away: what a cell still shows is no edit any more.
            if (state != Dataset::State::Edit && state != Dataset::State::Insert)
                closeCellEditor();
        });
    }
}

void DbGrid::commitCellEditor()
{
    if (!m_cellDelegate || state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex index = currentIndex();
    if (QWidget *editor = indexWidget(index)) {
        m_cellDelegate->write(editor, index);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DbGrid::closeCellEditor()
{
    if (!m_cellDelegate || state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DbGrid::showCurrentRow()
{
    if (!selectionModel() || (m_dataset && m_dataset->isWaitingToOpen()))
        return;
    const QScopedValueRollback following(m_following, true);
    const int row = m_dataset ? m_dataset->currentIndex() : -1;
    // A row being inserted is not in the list yet; no listed row is the one being edited.
    if (!m_dataset || row < 0 || row >= m_model->rowCount() || m_dataset->state() == Dataset::State::Insert) {
        selectionModel()->clear();
        return;
    }
    const int column = std::max(0, currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    if (currentIndex() != index || !selectionModel()->isRowSelected(row, {}))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DbGrid::showSortMark()
{
    QHeaderView *header = horizontalHeader();
    int section = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    if (m_dataset && !m_dataset->sort().isEmpty()) {
        const SortTerm &term = m_dataset->sort().terms().first();
        for (int i = 0; i < m_model->columnCount() && section < 0; ++i) {
            if (m_model->fieldOfColumn(i).compare(term.field, Qt::CaseInsensitive) == 0)
                section = i;
        }
        order = term.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    header->setSortIndicator(section, order);
}

void DbGrid::onSectionClicked(int section)
{
    const QString field = m_model->fieldOfColumn(section);
    if (field.isEmpty())
        return;
    if (m_sortOnTitleClick && m_dataset) {
        RunReportingErrors(
            [this, &field] { m_dataset->setSortText(SortList::toggledText(m_dataset->sort().toText(), field)); });
    }
    emit titleClicked(field);
    // The header turned its mark on the click; the dataset's sort decides.
    showSortMark();
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !m_dataset || !current.isValid())
        return;
    // Leaving a row being inserted stores it, even for the row that was current before.
    if (current.row() == m_dataset->currentIndex() && m_dataset->state() != Dataset::State::Insert)
        return;
    try {
        m_dataset->moveTo(current.row());
    } catch (const DatabaseError &error) {
        // The row that was left could not be stored; it stays current and in edit.
        // The error must not run through the selection model, which is midway.
        dialogs().showError(error.text());
        showCurrentRow();
    }
}

void DbGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QTableView::setSelection(rect, command);
    // A click selects after it has moved the current row; when the dataset refused
    // to leave its row, that row stays the selected one.
    if (!m_following)
        showCurrentRow();
}
