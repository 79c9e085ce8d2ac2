/*
 * Builds the settings screen inside a frameless scroll area: one row of lookup lists, then the
 * document types, then the settings fields, then the company data, stacked top to bottom. Each
 * lookup list gets a cell-editing grid and a reduced record bar. The bar's insert and cancel
 * operations go through insertRow and cancelRow, which share m_insertedKey so that a row inserted
 * and then cancelled while still empty is removed again. The settings row is refreshed each time
 * the screen is shown, unless it is being edited.
 */
#include "unitFrameEinstellungen.h"

#include "CompanyDataGroup.h"
#include "TemplateChoice.h"
#include "datastore/ErrorReporting.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// How many rows a lookup list shows before it scrolls.
constexpr int ListRows = 6;

// Fixes the grid to the header plus the given number of default-height rows plus the frame on both
// sides. For example, with a 24-pixel header, 30-pixel rows and a 1-pixel frame, six rows give 24
// + 180 + 2 = 206 pixels.
void fitHeight(DbGrid *grid, int rows)
{
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + rows * rowHeight + 2 * grid->frameWidth());
}

// The width the columns need, with room for the vertical scroll bar.
void fitWidth(DbGrid *grid)
{
    // Starts with both frame edges and the scroll bar's width from the style, so the last column
    // is not covered when the list scrolls.
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (const GridColumn &column : grid->columns())
        width += column.width;
    // Capped at 360 pixels. For example, the units list needs 120 + 110 = 230 pixels plus a
    // 16-pixel bar and 2 pixels of frame, which is 248, so the cap does not apply to it.
    grid->setMinimumWidth(std::min(width, 360));
}

} // namespace

TframeEinstellungen::TframeEinstellungen(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameEinstellungen"), QStringLiteral("Einstellungen"), parent)
    , m_dm(dm)
{
    // The content widget follows the viewport's size, so the groups stretch horizontally and a
    // scroll bar appears only when the window is lower than the content.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollEinstellungen"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(createContent());
    // Zero margins, so the scroll area reaches the frame's edges.
    contentLayout()->setContentsMargins(0, 0, 0, 0);
    contentLayout()->addWidget(scroll, 1);
}

QWidget *TframeEinstellungen::createContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pnlEinstellungen"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto *lists = new QHBoxLayout;
    // A unit carries the UN/ECE code an electronic invoice names it by; without one it counts as a piece.
    lists->addWidget(createLookupGroup(QStringLiteral("grpEinheiten"), QStringLiteral("Einheiten"), m_dm.tblEinheit,
                                       {{QStringLiteral("Einheit"), QStringLiteral("Einheit"), 120},
                                        {QStringLiteral("EinheitCode"), QStringLiteral("Code (E-Rechnung)"), 110}},
                                       QStringLiteral("dbgridEinheit"), QStringLiteral("dbnavEinheit"),
                                       LookupUsage::LookupList::Einheit));
    // The group just added is the last item of the row; its grid is found among its children and
    // carries the tooltip that explains the code column.
    lists->itemAt(lists->count() - 1)
        ->widget()
        ->findChild<DbGrid *>()
        ->setToolTip(QStringLiteral("Code (E-Rechnung): die Einheit nach UN/ECE-Empfehlung 20, z. B. C62 für Stück, "
                                    "HUR für Stunde, KGM für Kilogramm; ohne Code gilt C62."));
    lists->addWidget(createLookupGroup(QStringLiteral("grpAnrede"), QStringLiteral("Anrede"), m_dm.tblAnrede,
                                       {{QStringLiteral("Anrede"), QStringLiteral("Anrede"), 188}},
                                       QStringLiteral("dbgridAnrede"), QStringLiteral("dbnavAnrede"),
                                       LookupUsage::LookupList::Anrede));
    lists->addWidget(createLookupGroup(
        QStringLiteral("grpUSt"), QStringLiteral("Umsatzsteuer"), m_dm.tblUst,
        {{QStringLiteral("UStSatz"), QStringLiteral("Satz (%)"), 65, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("UStBezeichnung"), QStringLiteral("Bezeichnung"), 216}},
        QStringLiteral("dbgridUSt"), QStringLiteral("dbnavUSt"), LookupUsage::LookupList::USt));
    // Document statuses are fixed: their group exists but is never shown.
    QGroupBox *stati = createLookupGroup(QStringLiteral("grpStati"), QStringLiteral("Stati"), m_dm.tblStatus,
                                         {{QStringLiteral("Status"), QStringLiteral("Status"), 202}},
                                         QStringLiteral("dbgridStatus"), QStringLiteral("dbnavStatus"), std::nullopt);
    // It is hidden before it is added, so the row never shows it; its grid and record bar are
    // still built and bound to the status table.
    stati->hide();
    lists->addWidget(stati);
    // The stretch keeps the lists at their minimum widths on the left instead of spreading them
    // across the row.
    lists->addStretch();
    layout->addLayout(lists);
    layout->addWidget(createTypeGroup());
    layout->addWidget(createSettingsFields());
    layout->addWidget(new CompanyDataGroup(m_dm, content));
    layout->addStretch();
    return content;
}

QGroupBox *TframeEinstellungen::createLookupGroup(const QString &objectName, const QString &caption, Dataset &table,
                                                  const QList<GridColumn> &columns, const QString &gridName,
                                                  const QString &navigatorName,
                                                  std::optional<LookupUsage::LookupList> list)
{
    // The group, grid and record bar have object names passed in by the caller.
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(objectName);
    auto *grid = new DbGrid(&table, columns, group);
    grid->setObjectName(gridName);
    // Rows are edited directly in their cells, so the record bar needs no edit button.
    grid->enableCellEditing();
    grid->horizontalHeader()->setStretchLastSection(true);
    fitHeight(grid, ListRows);
    fitWidth(grid);

    auto *navigator = new DbNavigator(&table, group);
    navigator->setObjectName(navigatorName);
    // Exactly four buttons: insert, delete, store, throw away.
    for (NavigatorButton which : DbNavigator::allButtons()) {
        // Every other button the record bar has is hidden, not removed.
        if (which != NavigatorButton::Insert && which != NavigatorButton::Delete && which != NavigatorButton::Post &&
            which != NavigatorButton::Cancel)
            navigator->button(which)->hide();
    }
    DbNavigator::Operations operations;
    operations.insert = [this, grid] {
        insertRow(grid);
    };
    // A list that has a usage kind is deleted through LookupUsage, which decides whether the row
    // may go. Without one (the hidden status list), the user is asked, and the row is removed only
    // on Yes.
    operations.remove = [this, &table, list] {
        if (list)
            LookupUsage::DeleteCurrentRow(m_dm.db, table, *list);
        else if (AskBox(QStringLiteral("Datensatz löschen?"), QStringLiteral("Belvaro"), AskOkCancel) == AnswerYes)
            table.remove();
    };
    // Storing goes straight to the table, with no check of its own on this screen.
    operations.post = [&table] {
        table.post();
    };
    operations.cancelled = [this, grid] {
        cancelRow(grid);
    };
    navigator->setOperations(operations);

    auto *layout = new QVBoxLayout(group);
    layout->addWidget(grid);
    layout->addWidget(navigator);
    return group;
}

QGroupBox *TframeEinstellungen::createTypeGroup()
{
    // Unlike the lookup lists, this grid has no cell editing and no record bar; its only action is
    // the double click.
    auto *group = new QGroupBox(QStringLiteral("Vorgangsarten (Doppelklick zur Dateiauswahl) "), this);
    group->setObjectName(QStringLiteral("grpVorgangsart"));
    auto *grid = new DbGrid(&m_dm.tblVorgangsArt,
                            {{QStringLiteral("Vorgangsart"), QStringLiteral("Vorgangsart"), 151},
                             {QStringLiteral("VorgangsartDruckvorlage"), QStringLiteral("Druckvorlage"), 594}},
                            group);
    grid->setObjectName(QStringLiteral("dbgridVorgangsart"));
    grid->horizontalHeader()->setStretchLastSection(true);
    fitHeight(grid, ListRows);
    // Every double click opens the template choice for the type in the current row.
    connect(grid, &DbGrid::rowDoubleClicked, this, &TframeEinstellungen::dbgridVorgangsartDblClick);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(grid);
    return group;
}

QWidget *TframeEinstellungen::createSettingsFields()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlSettingsFields"));
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    // All three edits write into the single settings row of tblSettings.
    auto *counter = new DbEdit(&m_dm.tblSettings, QStringLiteral("LetzteRechnungsnummer"), panel);
    counter->setObjectName(QStringLiteral("dbedLetzteRechnungsnummer"));
    // A counter is a whole number from 0 up; numbering continues after it.
    counter->setValidator(new QIntValidator(0, std::numeric_limits<int>::max() - 1, counter));
    counter->setMaximumWidth(120);
    form->addRow(QStringLiteral("Letzte Vorgangsnummer"), counter);
    auto *eu = new DbEdit(&m_dm.tblSettings, QStringLiteral("UStFreiEUInfotext"), panel);
    eu->setObjectName(QStringLiteral("dbedUStFreiEUInfotext"));
    form->addRow(QStringLiteral("Infotext USt-freie Lieferung EU"), eu);
    auto *abroad = new DbEdit(&m_dm.tblSettings, QStringLiteral("UStFreiAuslandInfotext"), panel);
    abroad->setObjectName(QStringLiteral("dbedUStFreiAuslandInfotext"));
    form->addRow(QStringLiteral("Infotext USt-freie Lieferung Ausland"), abroad);
    m_dataDirectory = new QLineEdit(panel);
    m_dataDirectory->setObjectName(QStringLiteral("edDataDir"));
    // The field only displays the folder; setDataDirectory is the only place that sets it.
    m_dataDirectory->setReadOnly(true);
    form->addRow(QStringLiteral("Verwendetes Datenverzeichnis"), m_dataDirectory);
    return panel;
}

void TframeEinstellungen::setDataDirectory(const QString &folder)
{
    // The path is also kept apart from the edit, because the template choice uses it as the folder
    // for templates named without one.
    m_dataDirectoryPath = folder;
    m_dataDirectory->setText(folder);
}

void TframeEinstellungen::showEvent(QShowEvent *event)
{
    ScreenFrame::showEvent(event);
    // The counter moves with every number drawn elsewhere; an edit in progress stays as it is.
    Dataset &settings = m_dm.tblSettings;
    // The refresh is skipped when the table is closed, and also during an edit so that typed
    // values are not overwritten; a failing refresh is reported and does not stop the screen from
    // showing.
    if (settings.isActive() && !settings.isEditing())
        RunReportingErrors([&settings] { settings.refresh(); });
}

void TframeEinstellungen::dbgridVorgangsartDblClick()
{
    TemplateChoice::ChooseTemplateForType(m_dm, m_dataDirectoryPath);
}

void TframeEinstellungen::insertRow(DbGrid *grid)
{
    // A new row is stored at once and then edited in its first cell, as every list does.
    Dataset *table = grid->dataset();
    // Append and post together store an empty row at once, so it has its key before anything is
    // typed into it.
    table->append();
    table->post();
    // Only the newest inserted row per table is remembered; a second insert replaces the first
    // one's key.
    m_insertedKey.insert(table, table->currentKey());
    grid->setFocus(Qt::OtherFocusReason);
    // Opens the editor in column 0 of the new current row.
    grid->edit(grid->model()->index(table->currentIndex(), 0));
}

void TframeEinstellungen::cancelRow(DbGrid *grid)
{
    // A row made by "insert" that is still empty when the edit is thrown away goes again: nobody
    // wants an empty unit in the lists.
    Dataset *table = grid->dataset();
    // The key is taken and forgotten in one step, so a row can be thrown away only on the first
    // cancel after its insert. The value -1 stands for "nothing inserted".
    const qint64 inserted = m_insertedKey.value(table, -1);
    m_insertedKey.remove(table);
    // Nothing happens if the cursor has moved away from the inserted row, for example to an older
    // row.
    if (inserted < 0 || table->currentKey() != inserted)
        return;
    // Any non-null field other than the key means something was typed, and the row stays. The key
    // is compared ignoring case.
    for (const FieldInfo &field : table->fields()) {
        if (field.name.compare(table->keyField(), Qt::CaseInsensitive) != 0 && !table->value(field.name).isNull())
            return;
    }
    table->remove();
}
