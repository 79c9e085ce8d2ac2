/*
 * Moves each grid listed in Grids between its DbGrid and ViewSettingsStore. Load finds every grid
 * by object name across the main window's screens, applies a stored column layout and sort order
 * after checking each field against the grid's table, and for the documents grid also restores the
 * year filter. Save writes the same values back and syncs once at the end. A grid that is not
 * found is skipped in both directions.
 */
#include "ViewSettings.h"

#include "ViewSettingsStore.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"
#include "documents/unitFrameVorgang.h"
#include "support/DialogService.h"
#include "unitMain.h"
#include "widgets/DbGrid.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ViewSettings {

namespace {

// A list grid: the name of its key, its control, the value holding its table's sort order (none for
// the line-item screen, whose grid shows the same table as the documents screen's), and whether the
// year filter follows it.
struct GridView
{
    const char16_t *registryName;
    const char16_t *gridName;
    const char16_t *sortValue;
    bool yearFilter = false;
};

// Load and Save visit the entries in this order; the documents entry is the only one with the year
// filter.
const GridView Grids[] = {
    {u"tblKunden", u"dbgridKunden", u"KundenSortOrder"},
    {u"tblArtikel", u"dbgridArtikel", u"ArtikelSortOrder"},
    {u"tblVorgang", u"dbgridVorgang", u"VorgangSortOrder", true},
    {u"tblVorgangsartikel", u"dbgridVorgangsartikel", u"VorgangsartikelSortOrder"},
    {u"tblEditVorgangsartikel", u"dbgridEditVorgangsartikel", nullptr},
    {u"tblOP", u"dbgridOP", u"OPSortOrder"},
    {u"tblZahlung", u"dbgridZahlung", u"ZahlungSortOrder"},
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

DbGrid *findGrid(TfrmMain &window, const GridView &view)
{
    // The first screen holding a child of that object name wins.
    for (QWidget *screen : window.screens()) {
        if (auto *grid = screen->findChild<DbGrid *>(s(view.gridName)))
            return grid;
    }
    return nullptr;
}

ViewSettingsStore::FieldCheck fieldsOf(const Dataset *table)
{
    // Without a table every field is refused, so nothing stored is accepted for that grid.
    return [table](const QString &field) {
        return table && table->field(field) != nullptr;
    };
}

void loadGrid(ViewSettingsStore &store, DbGrid *grid, const GridView &view)
{
    Dataset *table = grid->dataset();
    // An empty layout, e.g. when every stored field is gone from the table, leaves the grid's own
    // columns unchanged.
    if (const auto layout = store.gridLayout(s(view.registryName), fieldsOf(table)); layout && !layout->isEmpty()) {
        QList<DbGrid::ColumnState> columns;
        for (const StoredColumn &column : *layout)
            columns.append({column.field, column.width});
        grid->setColumnLayout(columns);
    }
    // A stored order equal to the current one is skipped below, so the table is not read again for
    // nothing.
    if (!view.sortValue || !table)
        return;
    // Setting the order reads the table again in it.
    if (const auto sort = store.sortOrder(s(view.sortValue), fieldsOf(table)); sort && *sort != table->sort())
        table->setSort(*sort);
}

void loadYearFilter(ViewSettingsStore &store, TframeVorgang *documents)
{
    QComboBox *years = documents->yearList();
    const int index = store.yearFilterIndex(years->count());
    {
        // The blocker keeps the combo box from emitting its change signals while the stored index
        // is set; the filter is applied explicitly afterwards.
        const QSignalBlocker quiet(years);
        years->setCurrentIndex(index);
    }
    // An index of -1, which the store accepts, means no selection and leaves the filter as it is.
    if (index >= 0)
        documents->ApplyVorgangFilter(QStringLiteral("*"), index);
}

} // namespace

void Load(TfrmMain &window)
{
    ViewSettingsStore store;
    for (const GridView &view : Grids) {
        DbGrid *grid = findGrid(window, view);
        if (!grid)
            continue;
        // Each grid has its own try, so a DatabaseError on one grid does not keep later grids from
        // loading.
        try {
            loadGrid(store, grid, view);
            if (view.yearFilter)
                loadYearFilter(store, window.frameVorgang());
        } catch (const DatabaseError &error) {
            // A list that cannot be read in its stored order is shown as it is; the start goes on.
            dialogs().showError(error.text());
        }
    }
}

void Save(TfrmMain &window)
{
    ViewSettingsStore store;
    for (const GridView &view : Grids) {
        DbGrid *grid = findGrid(window, view);
        if (!grid)
            continue;
        QList<StoredColumn> columns;
        for (const DbGrid::ColumnState &column : grid->columnLayout())
            columns.append({column.field, column.width});
        store.setGridLayout(s(view.registryName), columns);
        if (view.sortValue && grid->dataset())
            store.setSortOrder(s(view.sortValue), grid->dataset()->sort());
        // The index is stored as shown, -1 included when nothing is selected.
        if (view.yearFilter)
            store.setYearFilterIndex(window.frameVorgang()->yearList()->currentIndex());
    }
    // One sync after all grids writes everything at once.
    store.sync();
}

} // namespace ViewSettings
