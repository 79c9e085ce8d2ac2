/*
 * Checks DbGrid over a customer Dataset. The tests cover cell texts and titles from the model, the
 * titleClicked and rowDoubleClicked signals, the current row following the dataset and moving it
 * by mouse and keys, and a pending edit being stored or refused when its row is left. They also
 * cover the selection colours and the column layout read and set by field name. init() adds four
 * customers and opens m_ds before every test; most tests call makeGrid(), while the fitting and
 * early-layout tests build their own window. cleanup() drops the tester, window, dataset and
 * database in that order, so the tester and the grid go before the dataset they read.
 */
#include "datastore/Dataset.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"

#include "ScreenTestKit.h"
#include "ScriptedDialogService.h"
#include "WidgetTestDatabase.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using ScreenTestKit::replaceText;
using ScreenTestKit::showActive;

// The list grid over the customers: titles, double click, the current row both ways,
// storing a row that is left, and the column layout.
class TestDbGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useGermanLocale(); }
    void init();
    void cleanup();

    void showsTheRowsFormatted();
    void titleClickReportsTheField_data();
    void titleClickReportsTheField();
    void doubleClickReportsTheRow();
    void selectionFollowsTheDataset();
    void clickAndKeysMoveTheDataset();
    void leavingARowInTheGridStoresIt();
    void refusedRowStaysCurrent();
    void selectionStaysVisibleWithoutFocus();
    void columnLayoutIsSavedAndRestoredByField();
    void columnsFitTitlesAndRowsInTheWidthThereIs_data();
    void columnsFitTitlesAndRowsInTheWidthThereIs();
    void aLayoutSetBeforeShowingIsKept();

private:
    // Makes the grid in a shown, active window with an edit on Firma beside it.
    void makeGrid();
    // Centre of a cell in viewport coordinates, where the mouse clicks on the grid are sent.
    QPoint cellCentre(int row, int column) const
    {
        return m_grid->visualRect(m_grid->model()->index(row, column)).center();
    }
    QStringList column(int column) const;

    std::unique_ptr<WidgetTestDatabase> m_data;
    std::unique_ptr<Dataset> m_ds;
    // Owns the grid and the edit as Qt children; m_grid and m_firma point into it and are valid
    // only while it lives.
    std::unique_ptr<QWidget> m_window;
    // Checks the grid's model for consistent indexes and change signals for the whole test,
    // reporting any breach as a QtTest failure.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    DbGrid *m_grid = nullptr;
    DbEdit *m_firma = nullptr;
};

// Field, title, starting width and alignment for three columns; the starting width of Firma, 120,
// is what the fitting tests wait to see change.
const QList<GridColumn> kundenColumns = {
    {u"IDKunden"_s, u"KdNr."_s, 40, Qt::AlignLeft | Qt::AlignVCenter, false},
    {u"Firma"_s, u"Firma"_s, 120, Qt::AlignLeft | Qt::AlignVCenter, false},
    {u"Ort"_s, u"Ort"_s, 90, Qt::AlignLeft | Qt::AlignVCenter, false},
};

// Four customers in name and town order, so rows 0 to 3 are known to every test.
void TestDbGrid::init()
{
    m_data = std::make_unique<WidgetTestDatabase>();
    m_data->addCustomer(u"Anton KG"_s, u"Aachen"_s);
    m_data->addCustomer(u"Berta AG"_s, u"Bonn"_s);
    m_data->addCustomer(u"Cäsar GmbH"_s, u"Celle"_s);
    m_data->addCustomer(u"Dora OHG"_s, u"Dresden"_s);
    m_ds = std::make_unique<Dataset>(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    m_ds->open();
}

void TestDbGrid::cleanup()
{
    // The tester goes first while the model it watches still exists; the window goes next, taking
    // the grid with it before the dataset it shows.
    m_tester.reset();
    m_window.reset();
    m_ds.reset();
    m_data.reset();
}

// A wide and a narrow window, to check fitting with and without enough room.
void TestDbGrid::columnsFitTitlesAndRowsInTheWidthThereIs_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addRow("room for everything") << 1400;
    QTest::addRow("too narrow") << 220;
}

void TestDbGrid::columnsFitTitlesAndRowsInTheWidthThereIs()
{
    QFETCH(int, windowWidth);
    // A very long company name makes Firma the one column that cannot fit in the narrow window.
    m_data->addCustomer(u"Zimmerei und Holzbau Meisterbetrieb Johannes Müller"_s, u"Ulm"_s);
    // refresh() reads the new row into the already open dataset.
    m_ds->refresh();
    m_window = std::make_unique<QWidget>();
    m_window->resize(windowWidth, 300);
    m_grid = new DbGrid(m_ds.get(), kundenColumns, m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_grid);
    QVERIFY(showActive(m_window.get()));
    QHeaderView *header = m_grid->horizontalHeader();
    // Waits until the grid has moved Firma away from its starting width of 120, which happens only
    // some time after showing.
    QTRY_VERIFY(header->sectionSize(1) != 120);

    int total = 0;
    for (int i = 0; i < 3; ++i) {
        // No title is cut, the sort mark included.
        QVERIFY2(header->sectionSize(i) >= header->sectionSizeHint(i), qPrintable(QString::number(i)));
        total += header->sectionSize(i);
    }
    // Largest size hint over all rows of a column: the width needed to show every cell whole.
    const auto widest = [this](int column) {
        int width = 0;
        for (int row = 0; row < m_grid->model()->rowCount(); ++row)
            width = std::max(width, m_grid->sizeHintForIndex(m_grid->model()->index(row, column)).width());
        return width;
    };
    if (windowWidth >= 1400) {
        QVERIFY(header->sectionSize(1) >= widest(1)); // the whole company name
    } else {
        // Narrow: the long column gives up room; the short places keep theirs.
        QVERIFY(header->sectionSize(1) < widest(1));
        QVERIFY(header->sectionSize(2) >= widest(2));
        QVERIFY(total <= m_grid->viewport()->width());
    }
}

void TestDbGrid::aLayoutSetBeforeShowingIsKept()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 300);
    m_grid = new DbGrid(m_ds.get(), kundenColumns, m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_grid);
    // The user's widths of an earlier run.
    m_grid->setColumnLayout({{u"Firma"_s, 77}, {u"Ort"_s, 66}});
    QVERIFY(showActive(m_window.get()));
    // A short wait, so that a fit run after showing would have had its chance to overwrite the
    // widths set.
    QTest::qWait(50);
    using State = DbGrid::ColumnState;
    // Only the two named columns remain, at the given widths and in the given order.
    QCOMPARE(m_grid->columnLayout(), (QList<State>{{u"Firma"_s, 77}, {u"Ort"_s, 66}}));
}

void TestDbGrid::makeGrid()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(500, 400);
    m_grid = new DbGrid(m_ds.get(), kundenColumns, m_window.get());
    // The tester is attached before the window is shown, so it sees every model change from the
    // start.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_grid->model(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_firma = new DbEdit(m_ds.get(), u"Firma"_s, m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_grid);
    layout->addWidget(m_firma);
    QVERIFY(showActive(m_window.get()));
}

// Texts of one column for every model row from top to bottom, read as display data.
QStringList TestDbGrid::column(int col) const
{
    QStringList texts;
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        texts.append(m_grid->model()->index(row, col).data().toString());
    return texts;
}

void TestDbGrid::showsTheRowsFormatted()
{
    makeGrid();
    QCOMPARE(column(1), (QStringList{u"Anton KG"_s, u"Berta AG"_s, u"Cäsar GmbH"_s, u"Dora OHG"_s}));
    QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), u"KdNr."_s);
    QVERIFY(m_grid->alternatingRowColors());
    // No edit triggers: cells are never edited in place, so changes go through bound controls and
    // the dataset.
    QCOMPARE(m_grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Rows written elsewhere through the dataset appear; removed ones go.
    m_ds->append();
    m_ds->setValue(u"Firma"_s, u"Emil e.K."_s);
    m_ds->post();
    m_ds->first();
    // Removing the current first row leaves the next row current at grid row 0.
    m_ds->remove();
    QCOMPARE(column(1), (QStringList{u"Berta AG"_s, u"Cäsar GmbH"_s, u"Dora OHG"_s, u"Emil e.K."_s}));
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void TestDbGrid::titleClickReportsTheField_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("field");
    QTest::addRow("first column") << 0 << u"IDKunden"_s;
    QTest::addRow("last column") << 2 << u"Ort"_s;
}

void TestDbGrid::titleClickReportsTheField()
{
    QFETCH(int, section);
    QFETCH(QString, field);
    makeGrid();
    // Sorts as a screen does: [Field] DESC after ASC, and the other way round.
    connect(m_grid, &DbGrid::titleClicked, m_ds.get(), [this](const QString &f) {
        // With no ASC in the sort text the click sorts ascending, otherwise descending; for Ort
        // the first click sets "[Ort] ASC" and the second "[Ort] DESC".
        const bool asc = m_ds->sort().toText().contains(u"ASC"_s);
        m_ds->setSortText(u"["_s + f + (asc ? u"] DESC"_s : u"] ASC"_s));
    });
    QSignalSpy spy(m_grid, &DbGrid::titleClicked);
    QHeaderView *header = m_grid->horizontalHeader();
    // The middle of the title, in the header viewport's coordinates.
    const QPoint title(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), field);
    QCOMPARE(header->sortIndicatorSection(), section);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Sorting again moves to the first row, and the grid follows.
    QCOMPARE(m_ds->currentIndex(), 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(column(1).first(), u"Dora OHG"_s); // last by number and by town
}

void TestDbGrid::doubleClickReportsTheRow()
{
    makeGrid();
    QSignalSpy spy(m_grid, &DbGrid::rowDoubleClicked);
    // A double click arrives as a click followed by the double click.
    const auto doubleClick = [this](const QPoint &pos) {
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, pos);
    };
    doubleClick(cellCentre(2, 1));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_ds->currentIndex(), 2); // the row double-clicked is the current one

    // Below the last row there is no row to open.
    doubleClick(QPoint(10, m_grid->viewport()->height() - 3));
    // Still one: the signal needs a row under the pointer.
    QCOMPARE(spy.count(), 1);
}

void TestDbGrid::selectionFollowsTheDataset()
{
    makeGrid();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    m_ds->last();
    QCOMPARE(m_grid->currentIndex().row(), 3);
    // Only the current row is selected, never more than one.
    QVERIFY(m_grid->selectionModel()->isRowSelected(3, {}));
    QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 1);
    m_ds->locate(u"Firma"_s, u"Berta AG"_s);
    QCOMPARE(m_grid->currentIndex().row(), 1);

    // A row being added is not listed yet: no listed row looks like the one in edit.
    m_ds->append();
    QVERIFY(m_grid->selectionModel()->selectedRows().isEmpty());
    m_ds->cancel();
    // Cancel returns to the row that was current before the append.
    QCOMPARE(m_grid->currentIndex().row(), 1);

    // Refresh keeps the current row.
    m_ds->refresh();
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // Keeps the towns containing "en": of the four, Aachen and Dresden match, and the grid moves
    // to the first filtered row.
    m_ds->setFilter(DatasetFilter::containsAny({u"Ort"_s}, u"en"_s));
    m_ds->setFiltered(true);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(column(1), (QStringList{u"Anton KG"_s, u"Dora OHG"_s}));
}

void TestDbGrid::clickAndKeysMoveTheDataset()
{
    makeGrid();
    // A click on a cell moves the dataset to that row, and the bound edit shows it.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    QCOMPARE(m_ds->currentIndex(), 2);
    QCOMPARE(m_firma->text(), u"Cäsar GmbH"_s);
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_ds->currentIndex(), 3);
    QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_ds->currentIndex(), 0);
    // Up on the first row stays there.
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(m_ds->currentIndex(), 0);
    QCOMPARE(m_firma->text(), u"Anton KG"_s);
}

void TestDbGrid::leavingARowInTheGridStoresIt()
{
    makeGrid();
    replaceText(m_firma, u"Anton & Söhne KG"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Edit);
    // The click takes the focus from the edit, then moves the row.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 1));
    // The pending edit was posted before the move.
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    QCOMPARE(m_ds->currentIndex(), 3);
    QCOMPARE(m_firma->text(), u"Dora OHG"_s);
    QCOMPARE(m_data->scalar(u"SELECT Firma FROM tblKunden WHERE Ort = 'Aachen'"_s).toString(), u"Anton & Söhne KG"_s);
    // The grid shows the stored text without a refresh.
    QCOMPARE(column(1).first(), u"Anton & Söhne KG"_s);

    // A new row typed into and left by the keyboard is stored too.
    m_ds->append();
    replaceText(m_firma, u"Neu GmbH"_s);
    m_grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    QCOMPARE(m_ds->currentIndex(), 0);
    QCOMPARE(m_data->scalar(u"SELECT count(*) FROM tblKunden WHERE Firma = 'Neu GmbH'"_s).toInt(), 1);
    QCOMPARE(m_grid->model()->rowCount(), 5);
}

void TestDbGrid::refusedRowStaysCurrent()
{
    ScriptedDialogScope dialogs;
    makeGrid();
    // Ort holds at most 255 characters; the database refuses a longer one.
    m_ds->setValue(u"Ort"_s, QString(300, u'x'));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    const QStringList errors = dialogs->texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"Der Datensatz kann nicht gespeichert werden"_s), qPrintable(errors.first()));
    // After the refused post both the dataset and the grid stay on row 0 in Edit, so the input is
    // kept.
    QCOMPARE(m_ds->currentIndex(), 0);
    QCOMPARE(m_ds->state(), Dataset::State::Edit);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QVERIFY(m_grid->selectionModel()->isRowSelected(0, {}));

    // After cancel the same click moves normally.
    m_ds->cancel();
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QCOMPARE(m_ds->currentIndex(), 2);
}

void TestDbGrid::selectionStaysVisibleWithoutFocus()
{
    makeGrid();
    const QPalette &p = m_grid->palette();
    // Inactive highlight colours equal the active ones, so the current row looks the same while
    // another widget has focus.
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), p.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::HighlightedText),
             p.color(QPalette::Active, QPalette::HighlightedText));
    m_firma->setFocus(Qt::MouseFocusReason);
    QVERIFY(!m_grid->hasFocus());
    QVERIFY(m_grid->selectionModel()->isRowSelected(0, {}));
}

void TestDbGrid::columnLayoutIsSavedAndRestoredByField()
{
    makeGrid();
    using State = DbGrid::ColumnState;
    QHeaderView *header = m_grid->horizontalHeader();
    QTRY_VERIFY(header->sectionSize(1) != 120); // fitted to its content once shown
    const int idWidth = header->sectionSize(0);
    const int ortWidth = header->sectionSize(2);
    QCOMPARE(m_grid->columnLayout(),
             (QList<State>{{u"IDKunden"_s, idWidth}, {u"Firma"_s, header->sectionSize(1)}, {u"Ort"_s, ortWidth}}));

    // A user drags Ort to the front and widens Firma.
    header->moveSection(2, 0);
    header->resizeSection(1, 200);
    const QList<State> arranged{{u"Ort"_s, ortWidth}, {u"IDKunden"_s, idWidth}, {u"Firma"_s, 200}};
    QCOMPARE(m_grid->columnLayout(), arranged);
    m_ds->refresh(); // reading the rows again keeps the layout
    m_ds->append();
    m_ds->setValue(u"Firma"_s, u"Neu"_s);
    m_ds->post();
    QCOMPARE(m_grid->columnLayout(), arranged);

    // A stored layout names its columns by field: a field of the table that the grid
    // did not show appears under its own name, an unknown one is skipped.
    m_grid->setColumnLayout({{u"plz"_s, 60}, {u"Gibtsnicht"_s, 80}, {u"Firma"_s, 150}, {u"Ort"_s, 0}});
    // Field names match regardless of case, so plz becomes PLZ; Ort with width 0 gets 90, its
    // width from kundenColumns; IDKunden, not named, is left out.
    QCOMPARE(m_grid->columnLayout(), (QList<State>{{u"PLZ"_s, 60}, {u"Firma"_s, 150}, {u"Ort"_s, 90}}));
    QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), u"PLZ"_s);
    QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), u"Firma"_s);
    QSignalSpy spy(m_grid, &DbGrid::titleClicked);
    // A click on the first title now reports PLZ, the field of the new column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(spy.value(0).value(0).toString(), u"PLZ"_s);

    // A layout without a single known field leaves the grid as it is.
    m_grid->setColumnLayout({{u"Gibtsnicht"_s, 80}});
    QCOMPARE(m_grid->columnLayout().size(), 3);
}

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
