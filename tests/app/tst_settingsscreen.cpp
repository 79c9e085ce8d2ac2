/*
 * Tests the settings screen of the main window by driving it with real mouse and key events
 * through a MainWindowHarness, then checking both the widgets and the rows read straight from the
 * database. Each slot builds its own harness and first calls openSettings, which sets the German
 * default locale that the expected texts such as "19,00" rely on, starts the program and switches
 * to the screen. Dialogs go through a scripted service: answers and file paths must be queued
 * before the click that raises the dialog, and its recorded calls are compared afterwards. Some
 * slots stop and restart the harness to check what is stored across a restart.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/ViewSettingsStore.h"
#include "documents/DocumentNumbering.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameArtikel.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "masterdata/unitFrameKunden.h"
#include "support/SettingsAccess.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using ScreenTestKit::leave;
using ScreenTestKit::replaceText;
using ScreenTestKit::typeText;
using Kind = ScriptedDialogService::Kind;

// The settings screen and the maintenance items of its action group, used as a user does, and the
// view settings across a restart of the program.
class TestSettingsScreen : public QObject
{
    Q_OBJECT
private slots:
    // Each slot starts its own harness; every _data slot supplies the QFETCH rows for the slot of
    // the same name.
    void layout();
    void templateByDoubleClick_data();
    void templateByDoubleClick();
    void usedRowsAreKept_data();
    void usedRowsAreKept();
    void unusedRowAsksOkCancel();
    void rateTypedWithAComma();
    void insertThrownAwayLeavesNoEmptyRow();
    void typedCounterIsStoredBeforeTheNextNumber();
    void pendingEditNeverSetsTheCounterBack();
    void viewSettingsSurviveARestart();
    void damagedViewSettingsDoNotStopTheStart();
    void backupCancelled();
    void backupWhileADocumentIsEdited();
    void compaction();
    void deleteAll_data();
    void deleteAll();

private:
    // Returns false when the start fails or the click does not leave the settings frame as the
    // visible screen, so callers wrap it in QVERIFY; demo is passed through to start, and slots
    // that then need existing documents pass true.
    bool openSettings(MainWindowHarness &h, bool demo = false);
    TframeEinstellungen *screen(MainWindowHarness &h) { return h.window().frameEinstellungen(); }
    DbGrid *grid(MainWindowHarness &h, const QString &name) { return screen(h)->findChild<DbGrid *>(name); }
    void clickButton(MainWindowHarness &h, const QString &navigator, NavigatorButton which)
    {
        // A failed QVERIFY here returns only from this helper: the test is marked failed, but the
        // calling slot goes on running.
        auto *nav = screen(h)->findChild<DbNavigator *>(navigator);
        QVERIFY2(nav, qPrintable(navigator));
        // The button must be enabled, so a click that a disabled button would ignore fails here
        // instead of passing silently.
        QVERIFY(nav->button(which)->isEnabled());
        QTest::mouseClick(nav->button(which), Qt::LeftButton);
    }
    // Clicks, or double-clicks, the row of a grid as a user does.
    static void clickRow(DbGrid *grid, int row, bool twice = false)
    {
        // Aims at the centre of column 0 of the row; the double-click follows a full single click,
        // as a real one does, so the row is current first.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The cell editor the user types into.
    static QLineEdit *openCell(DbGrid *grid)
    {
        // Only a visible editor counts, so an editor that is still a child but closed is skipped;
        // null means no cell is open, which callers check.
        for (QLineEdit *cell : grid->findChildren<QLineEdit *>(QStringLiteral("cellEditor"))) {
            if (cell->isVisible())
                return cell;
        }
        return nullptr;
    }
    // Linear search over the loaded records by QVariant equality; returns -1 when no record has
    // the key. Searching by key keeps tests independent of the grid's sort order.
    static int rowOf(const Dataset &cursor, const QString &keyField, const QVariant &key)
    {
        for (int row = 0; row < cursor.recordCount(); ++row) {
            if (cursor.valueAt(row, cursor.fieldIndex(keyField)) == key)
                return row;
        }
        return -1;
    }
    // Reads the database directly, bypassing the datasets, so checks see what is stored rather
    // than what a grid shows.
    QVariant scalar(MainWindowHarness &h, const QString &sql, const QVariantList &values = {})
    {
        return h.dm().db.scalar(sql, values);
    }
};

bool TestSettingsScreen::openSettings(MainWindowHarness &h, bool demo)
{
    // Set before the start, so numbers are shown and parsed with a decimal comma: 19 appears as
    // "19,00" and typed "7,5" reads as 7.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!h.start(demo))
        return false;
    // A fixed window size gives every test the same geometry for clicks at cell centres and for
    // the size checks in layout.
    h.window().resize(1200, 900);
    return h.click(QStringLiteral("&Einstellungen")) && h.window().visibleScreen() == screen(h);
}

void TestSettingsScreen::layout()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    TframeEinstellungen *s = screen(h);
    // On this screen only these three action groups are shown, in this order.
    QCOMPARE(h.visibleGroups(), (QStringList{QStringLiteral("barActionAnsicht"), QStringLiteral("barActionSettings"),
                                             QStringLiteral("barActionInfo")}));
    const QList<std::pair<QString, QString>> groups{
        {QStringLiteral("grpEinheiten"), QStringLiteral("Einheiten")},
        {QStringLiteral("grpAnrede"), QStringLiteral("Anrede")},
        {QStringLiteral("grpUSt"), QStringLiteral("Umsatzsteuer")},
        {QStringLiteral("grpVorgangsart"), QStringLiteral("Vorgangsarten (Doppelklick zur Dateiauswahl) ")},
        {QStringLiteral("grpFirmendaten"), QStringLiteral("Firmendaten")}};
    // Each group must exist, carry exactly this caption, including the trailing space of the types
    // caption, and be visible.
    for (const auto &[name, caption] : groups) {
        FIND_CHILD(QGroupBox, group, s, name);
        QCOMPARE(group->title(), caption);
        QVERIFY2(group->isVisible(), qPrintable(name));
    }
    // Statuses are fixed: their group exists and is never shown.
    FIND_CHILD(QGroupBox, stati, s, QStringLiteral("grpStati"));
    QVERIFY(!stati->isVisible());
    // Each record bar has the four buttons insert, delete, store and throw away.
    for (const QString &name :
         {QStringLiteral("dbnavEinheit"), QStringLiteral("dbnavAnrede"), QStringLiteral("dbnavUSt")}) {
        FIND_CHILD(DbNavigator, nav, s, name);
        QList<NavigatorButton> shown;
        // Buttons are collected in the order allButtons gives them, so the comparison checks that
        // order as well as the set.
        for (NavigatorButton which : DbNavigator::allButtons()) {
            if (nav->button(which)->isVisible())
                shown.append(which);
        }
        QCOMPARE(shown, (QList<NavigatorButton>{NavigatorButton::Insert, NavigatorButton::Delete, NavigatorButton::Post,
                                                NavigatorButton::Cancel}));
    }
    // The fields of the settings row and the data directory, with their captions.
    FIND_CHILD(QWidget, fields, s, QStringLiteral("pnlSettingsFields"));
    auto *form = qobject_cast<QFormLayout *>(fields->layout());
    QVERIFY(form);
    QStringList captions;
    // Captions are read row by row, so the comparison fixes their order as well as their text.
    for (int row = 0; row < form->rowCount(); ++row)
        captions.append(qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text());
    QCOMPARE(captions,
             (QStringList{QStringLiteral("Letzte Vorgangsnummer"), QStringLiteral("Infotext USt-freie Lieferung EU"),
                          QStringLiteral("Infotext USt-freie Lieferung Ausland"),
                          QStringLiteral("Verwendetes Datenverzeichnis")}));
    FIND_CHILD(QLineEdit, dataDir, s, QStringLiteral("edDataDir"));
    // The data directory field mirrors the window's value and cannot be edited.
    QCOMPARE(dataDir->text(), h.window().dataDirectory());
    QVERIFY(dataDir->isReadOnly());
    FIND_CHILD(QLineEdit, eu, s, QStringLiteral("dbedUStFreiEUInfotext"));
    QCOMPARE(eu->text(), QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung gemäß § 4 Nr. 1b UStG"));

    // The screen scrolls: it asks the window for no more room than the other screens do.
    int widest = 0;
    // Only the other screens count; the settings screen's minimum width must not exceed the widest
    // of them.
    for (QWidget *other : h.window().screens()) {
        if (other != s)
            widest = std::max(widest, other->minimumSizeHint().width());
    }
    QVERIFY2(s->minimumSizeHint().width() <= widest,
             qPrintable(QStringLiteral("%1 > %2").arg(s->minimumSizeHint().width()).arg(widest)));
}

void TestSettingsScreen::templateByDoubleClick_data()
{
    QTest::addColumn<QString>("file"); // "data:" for the data folder; empty: the dialog is cancelled
    QTest::addColumn<QString>("stored");
    // A template directly in the data folder is stored as its bare name; one in a subfolder of it
    // or elsewhere is stored with its full path, which resolve builds. In the cancelled row
    // nothing is queued and the type keeps its template.
    QTest::addRow("in the data folder: the bare name")
        << QStringLiteral("data:Rechnung neu.html") << QStringLiteral("Rechnung neu.html");
    QTest::addRow("in a subfolder: the full path")
        << QStringLiteral("data:vorlagen/Rechnung neu.html") << QStringLiteral("data:vorlagen/Rechnung neu.html");
    QTest::addRow("elsewhere: the full path")
        << QStringLiteral("woanders/Rechnung neu.html") << QStringLiteral("woanders/Rechnung neu.html");
    QTest::addRow("cancelled: unchanged") << QString() << QStringLiteral("Rechnung.html");
}

void TestSettingsScreen::templateByDoubleClick()
{
    QFETCH(QString, file);
    QFETCH(QString, stored);
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    // "data:" is replaced by the data directory, so "data:Rechnung neu.html" becomes
    // dataDirectory() + "Rechnung neu.html"; other paths with a slash go under the sandbox, and a
    // bare name such as "Rechnung.html" stays as it is.
    const auto resolve = [&h](const QString &path) -> QString {
        if (path.startsWith(u"data:"))
            return h.window().dataDirectory() + path.mid(5);
        return path.contains(u'/') ? h.sandbox().path() + u'/' + path : path;
    };
    // The file is created on disk and queued for the file dialog only when a row names one; with
    // nothing queued, the dialog comes back cancelled.
    if (!file.isEmpty()) {
        const QString path = resolve(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile created(path);
        QVERIFY(created.open(QIODevice::WriteOnly));
        h.dialogs().queueFile(path);
    }
    DbGrid *types = grid(h, QStringLiteral("dbgridVorgangsart"));
    QVERIFY(types);
    // The type with key 4 is found by key, since its grid row need not match its key.
    const int row = rowOf(h.dm().tblVorgangsArt, QStringLiteral("IDVorgangsart"), 4);
    // The names and templates cannot be typed into.
    clickRow(types, row);
    // A key typed after a single click must not start an edit: the dataset stays in Browse.
    QTest::keyClicks(types, QStringLiteral("x"));
    QCOMPARE(h.dm().tblVorgangsArt.state(), Dataset::State::Browse);
    clickRow(types, row, true);

    // The double-click raises exactly one file dialog, in the cancelled row as well.
    QCOMPARE(h.dialogs().fileRequests().size(), 1);
    QCOMPARE(scalar(h, QStringLiteral("SELECT VorgangsartDruckvorlage FROM tblVorgangsart WHERE IDVorgangsart = 4"))
                 .toString(),
             resolve(stored));
    QCOMPARE(types->model()->index(row, 1).data().toString(), resolve(stored));
    // Choosing a template changes the existing row and adds none, so the type count stays at 6.
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblVorgangsart")).toInt(), 6);
}

void TestSettingsScreen::usedRowsAreKept_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QString>("navigator");
    QTest::addColumn<QString>("message");
    // Each row adds one reference to the row with key 3, and the message names that row and counts
    // the reference. The rate row refers by value 19 rather than by key, which matches because the
    // key 3 rate shows "19,00".
    QTest::addRow("unit of an article") << QStringLiteral("INSERT INTO tblArtikel (IDEinheit) VALUES (3)")
                                        << QStringLiteral("tblEinheit") << QStringLiteral("IDEinheit")
                                        << QStringLiteral("dbgridEinheit") << QStringLiteral("dbnavEinheit")
                                        << QStringLiteral("Die Einheit „Pauschal“ wird noch verwendet (1 Artikel) und "
                                                          "kann nicht gelöscht werden.");
    QTest::addRow("salutation of a customer")
        << QStringLiteral("INSERT INTO tblKunden (IDAnrede) VALUES (3)") << QStringLiteral("tblAnrede")
        << QStringLiteral("IDAnrede") << QStringLiteral("dbgridAnrede") << QStringLiteral("dbnavAnrede")
        << QStringLiteral("Die Anrede „Firma“ wird noch verwendet (1 Kunde) und "
                          "kann nicht gelöscht werden.");
    QTest::addRow("rate of a line item") << QStringLiteral("INSERT INTO tblVorgangsArtikel (ArtUstSatz) VALUES (19)")
                                         << QStringLiteral("tblUSt") << QStringLiteral("IDUST")
                                         << QStringLiteral("dbgridUSt") << QStringLiteral("dbnavUSt")
                                         << QStringLiteral("Der Umsatzsteuersatz „19,00“ wird noch verwendet (1 "
                                                           "Vorgangsartikel) und kann nicht gelöscht werden.");
}

void TestSettingsScreen::usedRowsAreKept()
{
    QFETCH(QString, use);
    QFETCH(QString, table);
    QFETCH(QString, keyField);
    QFETCH(QString, gridName);
    QFETCH(QString, navigator);
    QFETCH(QString, message);
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    // The reference is written straight into the database before the delete, so the screen has to
    // find it there.
    h.dm().db.execute(use);
    const qint64 key = 3;
    DbGrid *list = grid(h, gridName);
    clickRow(list, rowOf(*list->dataset(), keyField, key));
    // Confirms the click selected the key 3 row, so the delete aims at it.
    QCOMPARE(list->dataset()->currentKey(), key);
    clickButton(h, navigator, NavigatorButton::Delete);
    // A used row is refused with a message alone, before any confirmation question is asked.
    QCOMPARE(h.dialogs().texts(Kind::Message), QStringList{message});
    QCOMPARE(h.dialogs().texts(Kind::Ask), QStringList());
    // The row is still stored: exactly one row with key 3.
    QCOMPARE(scalar(h,
                    QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + keyField +
                        QStringLiteral(" = ?"),
                    {key})
                 .toInt(),
             1);
}

void TestSettingsScreen::unusedRowAsksOkCancel()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    DbGrid *units = grid(h, QStringLiteral("dbgridEinheit"));
    clickRow(units, rowOf(h.dm().tblEinheit, QStringLiteral("IDEinheit"), 5));
    // No is queued first, so the first delete is answered No and nothing is removed.
    h.dialogs().queueAnswer(AnswerNo);
    clickButton(h, QStringLiteral("dbnavEinheit"), NavigatorButton::Delete);
    // The last dialog is the confirmation, with OK and Cancel buttons.
    QCOMPARE(h.dialogs().calls().constLast().text, QStringLiteral("Datensatz löschen?"));
    QCOMPARE(h.dialogs().calls().constLast().buttons, int(AskOkCancel));
    // All five units are still there after the No.
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblEinheit")).toInt(), 5);
    // The second delete is answered Yes and removes unit 5 from the table and from the grid, which
    // drops to four rows without a reopen.
    h.dialogs().queueAnswer(AnswerYes);
    clickButton(h, QStringLiteral("dbnavEinheit"), NavigatorButton::Delete);
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblEinheit WHERE IDEinheit = 5")).toInt(), 0);
    QCOMPARE(units->model()->rowCount(), 4);
}

void TestSettingsScreen::rateTypedWithAComma()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    DbGrid *rates = grid(h, QStringLiteral("dbgridUSt"));
    clickButton(h, QStringLiteral("dbnavUSt"), NavigatorButton::Insert);
    // The new row is stored and its first cell is open for typing.
    auto *cell = openCell(rates);
    QVERIFY(cell);
    // Typed with a decimal comma, as the German locale expects.
    typeText(cell, QStringLiteral("7,5"));
    // Tab leaves the rate cell and opens the next column's editor, which the second openCell
    // finds.
    QTest::keyClick(cell, Qt::Key_Tab);
    cell = openCell(rates);
    QVERIFY(cell);
    typeText(cell, QStringLiteral("halber Satz"));
    clickButton(h, QStringLiteral("dbnavUSt"), NavigatorButton::Post);

    // Any error texts are joined into the failure message, so a refused post shows why.
    QVERIFY2(h.dialogs().texts(Kind::Error).isEmpty(), qPrintable(h.dialogs().texts(Kind::Error).join(u'\n')));
    QCOMPARE(h.dm().tblUst.state(), Dataset::State::Browse);
    // The new rate is taken as the one with the highest key.
    const qint64 id = scalar(h, QStringLiteral("SELECT max(IDUST) FROM tblUSt")).toLongLong();
    QCOMPARE(scalar(h, QStringLiteral("SELECT UStSatz FROM tblUSt WHERE IDUST = ?"), {id}).toDouble(), 7.5);
    QCOMPARE(scalar(h, QStringLiteral("SELECT UStBezeichnung FROM tblUSt WHERE IDUST = ?"), {id}).toString(),
             QStringLiteral("halber Satz"));
    const int row = rowOf(h.dm().tblUst, QStringLiteral("IDUST"), id);
    // The stored 7.5 is shown with two decimals as "7,50", the same way as the existing rate with
    // key 3.
    QCOMPARE(rates->model()->index(row, 0).data().toString(), QStringLiteral("7,50"));
    QCOMPARE(rates->model()->index(rowOf(h.dm().tblUst, QStringLiteral("IDUST"), 3), 0).data().toString(),
             QStringLiteral("19,00"));

    // Text that is no number is refused and stores nothing.
    clickRow(rates, row);
    // F2 opens the current cell, which shows the value as the list formats it.
    QTest::keyClick(rates, Qt::Key_F2);
    cell = openCell(rates);
    QVERIFY(cell);
    QCOMPARE(cell->text(), QStringLiteral("7,50"));
    replaceText(cell, QStringLiteral("sieben"));
    QTest::keyClick(cell, Qt::Key_Return);
    // QTRY_COMPARE waits until the error arrives, since it may come only after further events are
    // processed.
    QTRY_COMPARE(h.dialogs().texts(Kind::Error), QStringList{QStringLiteral("„sieben“ ist keine gültige Zahl.")});
    // Throwing the edit away leaves the stored 7.5 unchanged.
    clickButton(h, QStringLiteral("dbnavUSt"), NavigatorButton::Cancel);
    QCOMPARE(scalar(h, QStringLiteral("SELECT UStSatz FROM tblUSt WHERE IDUST = ?"), {id}).toDouble(), 7.5);

    // The articles screen offers the new rate as the lists show it.
    QVERIFY(h.click(QStringLiteral("&Artikel")));
    // The combo lists the rates with the same two-decimal text as the settings grid.
    FIND_CHILD(QComboBox, rate, h.window().frameArtikel(), QStringLiteral("comboUST"));
    QVERIFY(rate->findText(QStringLiteral("7,50")) >= 0);
    QVERIFY(rate->findText(QStringLiteral("19,00")) >= 0);
}

void TestSettingsScreen::insertThrownAwayLeavesNoEmptyRow()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    clickButton(h, QStringLiteral("dbnavAnrede"), NavigatorButton::Insert);
    auto *cell = openCell(grid(h, QStringLiteral("dbgridAnrede")));
    QVERIFY(cell);
    typeText(cell, QStringLiteral("Prof."));
    // Throwing away an insert that already has typed text asks no question and leaves no row
    // behind.
    clickButton(h, QStringLiteral("dbnavAnrede"), NavigatorButton::Cancel);
    // Both the table and the dataset still hold five salutations.
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblAnrede")).toInt(), 5);
    QCOMPARE(h.dm().tblAnrede.recordCount(), 5);
    QCOMPARE(h.dialogs().texts(Kind::Ask), QStringList());
}

void TestSettingsScreen::typedCounterIsStoredBeforeTheNextNumber()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    // Today is fixed, so the year part of the drawn number is known.
    h.dm().today = [] {
        return QDate(2024, 5, 2);
    };
    FIND_CHILD(QLineEdit, counter, screen(h), QStringLiteral("dbedLetzteRechnungsnummer"));
    // The counter is typed but the field is not left, so the value is still a pending edit when
    // the number is drawn.
    replaceText(counter, QStringLiteral("499"));
    // Still in the field: the next number drawn continues from what was typed.
    QCOMPARE(NewDocumentNumber(h.dm(), 4), QStringLiteral("RE-2024-0500"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 500);
    // And the field shows the counter as it now is.
    QCOMPARE(counter->text(), QStringLiteral("500"));
    // After drawing, the settings dataset is back in Browse; the typed value is stored, not merely
    // held in the field.
    QCOMPARE(h.dm().tblSettings.state(), Dataset::State::Browse);
    // A counter is a whole number from 0 up.
    replaceText(counter, QStringLiteral("-3"));
    QCOMPARE(counter->text(), QStringLiteral("3"));
}

void TestSettingsScreen::pendingEditNeverSetsTheCounterBack()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    h.dm().today = [] {
        return QDate(2024, 5, 2);
    };
    FIND_CHILD(QLineEdit, eu, screen(h), QStringLiteral("dbedUStFreiEUInfotext"));
    // Leaving the field keeps the settings dataset in Edit: the text is not posted yet.
    replaceText(eu, QStringLiteral("Innergemeinschaftliche Lieferung"));
    leave(eu);
    QCOMPARE(h.dm().tblSettings.state(), Dataset::State::Edit);
    // Another program draws numbers meanwhile.
    {
        // A second SQLite connection under its own name writes the counter directly into the same
        // file; the block ends the handle's life before removeDatabase, which Qt expects so the
        // connection is not still in use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(h.dm().databasePath());
        QVERIFY(other.open());
        QSqlQuery(other).exec(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 42"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Type 1 draws from the stored 42, giving 43 with its own prefix; the older counter held by
    // the pending edit is not used.
    QCOMPARE(NewDocumentNumber(h.dm(), 1), QStringLiteral("AN-2024-0043"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 43);
    // The pending text edit is stored as well when the number is drawn.
    QCOMPARE(scalar(h, QStringLiteral("SELECT UStFreiEUInfotext FROM tblSettings")).toString(),
             QStringLiteral("Innergemeinschaftliche Lieferung"));
    // Closing stores nothing older over it.
    h.window().close();
    QCOMPARE(scalar(h, QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 43);
}

void TestSettingsScreen::viewSettingsSurviveARestart()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h, true));
    TfrmMain &window = h.window();
    // The customers sorted by name; a column widened and moved first.
    QVERIFY(h.click(QStringLiteral("&Kunden")));
    auto *customers = window.frameKunden()->findChild<DbGrid *>(QStringLiteral("dbgridKunden"));
    QHeaderView *header = customers->horizontalHeader();
    int nameColumn = -1;
    // Finds the grid column bound to the Name field; nameColumn stays -1 if there is none.
    for (int column = 0; column < customers->columns().size(); ++column) {
        if (customers->columns().at(column).field == u"Name")
            nameColumn = column;
    }
    QVERIFY(nameColumn >= 0);
    // Clicking 5 pixels into the Name section of the header sorts by Name; only the leading
    // "[Name] " is checked, not the direction.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
    const QString sorted = h.dm().tblKunden.sort().toText();
    QVERIFY2(sorted.startsWith(QStringLiteral("[Name] ")), qPrintable(sorted));
    // Width 222 and the move to the first visual position are what Column0 must later hold as
    // "Name,222".
    header->resizeSection(nameColumn, 222);
    header->moveSection(header->visualIndex(nameColumn), 0);
    const QList<DbGrid::ColumnState> layout = customers->columnLayout();
    // The documents of the year before last.
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QComboBox *years = window.frameVorgang()->yearList();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would.
    years->setCurrentIndex(3);
    emit years->activated(3);
    // Queued before the close, so a question the close asks is answered Yes.
    h.dialogs().queueAnswer(AnswerYes);

    // Closing writes the view settings; after stop and start a new window reads them.
    window.close();
    h.stop();
    QVERIFY(h.start());
    // The grid is looked up again because the restart created a new window.
    customers = h.window().frameKunden()->findChild<DbGrid *>(QStringLiteral("dbgridKunden"));
    QCOMPARE(customers->columnLayout(), layout);
    QCOMPARE(customers->columnLayout().constFirst(), (DbGrid::ColumnState{QStringLiteral("Name"), 222}));
    QCOMPARE(h.dm().tblKunden.sort().toText(), sorted);
    // After the restart the customers are on their first record in the restored order.
    QCOMPARE(h.dm().tblKunden.currentIndex(), 0);
    QCOMPARE(h.window().frameVorgang()->yearList()->currentIndex(), 3);
    QVERIFY(h.dm().tblVorgang.isFiltered());
    // Saving again changes nothing; a layout with fewer columns removes the values left over.
    const QString key = ViewSettingsStore::settingsKey() + QStringLiteral("\\tblKunden");
    const int columns = int(layout.size());
    // Each column is stored as "field,width", numbered by position.
    QCOMPARE(RegReadString(key, QStringLiteral("Column0")), QStringLiteral("Name,222"));
    QVERIFY(!RegReadString(key, QStringLiteral("Column%1").arg(columns - 1)).isEmpty());
    // Hiding the last visual column leaves one column fewer, so the next close must remove the
    // leftover value at the old last position.
    customers->horizontalHeader()->hideSection(customers->horizontalHeader()->logicalIndex(columns - 1));
    h.window().close();
    QCOMPARE(RegReadString(key, QStringLiteral("Column%1").arg(columns - 1)), QString());
    QVERIFY(!RegReadString(key, QStringLiteral("Column%1").arg(columns - 2)).isEmpty());
}

void TestSettingsScreen::damagedViewSettingsDoNotStopTheStart()
{
    MainWindowHarness h;
    const QString settings = ViewSettingsStore::settingsKey();
    // Every stored value is unusable except Column2: an unknown sort field, a text that is no sort
    // order, a year index that is no number, a width that is no number, an unknown column and an
    // entry without a width.
    RegWriteString(settings, QStringLiteral("KundenSortOrder"), QStringLiteral("[Gibtsnicht] ASC"));
    RegWriteString(settings, QStringLiteral("ArtikelSortOrder"), QStringLiteral("kaputt"));
    RegWriteString(settings, QStringLiteral("VorgangJahrFilterIndex"), QStringLiteral("zwei"));
    RegWriteString(settings + QStringLiteral("\\tblKunden"), QStringLiteral("Column0"), QStringLiteral("Firma,abc"));
    RegWriteString(settings + QStringLiteral("\\tblKunden"), QStringLiteral("Column1"), QStringLiteral("Unbekannt,50"));
    RegWriteString(settings + QStringLiteral("\\tblKunden"), QStringLiteral("Column2"), QStringLiteral("Name,77"));
    RegWriteString(settings + QStringLiteral("\\tblArtikel"), QStringLiteral("Column0"), QStringLiteral("nichts"));
    QVERIFY(openSettings(h));
    // Damaged settings are ignored without showing any dialog.
    QVERIFY(h.dialogs().calls().isEmpty());
    // The start order stays where the stored one cannot be used; the usable column is shown.
    QCOMPARE(h.dm().tblKunden.sort().toText(), QStringLiteral("[Firma] ASC"));
    QCOMPARE(h.dm().tblArtikel.sort().toText(), QStringLiteral("[Artikelnummer] ASC"));
    QCOMPARE(h.window().frameVorgang()->yearList()->currentIndex(), 0);
    auto *customers = h.window().frameKunden()->findChild<DbGrid *>(QStringLiteral("dbgridKunden"));
    // Only the usable column, Name with width 77, remains in the customers' layout.
    QCOMPARE(customers->columnLayout(), (QList<DbGrid::ColumnState>{{QStringLiteral("Name"), 77}}));
    // A layout without one usable column keeps the designed columns.
    auto *articles = h.window().frameArtikel()->findChild<DbGrid *>(QStringLiteral("dbgridArtikel"));
    // The articles' only entry is unusable, so all designed columns are kept.
    QCOMPARE(articles->columnLayout().size(), articles->columns().size());
}

void TestSettingsScreen::backupCancelled()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h));
    // No file is queued, so the save dialog comes back cancelled.
    QVERIFY(h.click(QStringLiteral("Datenbank&sicherung erstellen")));
    QCOMPARE(h.dialogs().fileRequests().size(), 1);
    // The last dialog is an information box saying no copy was made.
    QCOMPARE(h.dialogs().calls().constLast().kind, Kind::Info);
    QCOMPARE(h.dialogs().calls().constLast().text,
             QStringLiteral("Es wurde KEINE Sicherheitskopie der Datenbank angelegt."));
    QCOMPARE(h.dialogs().calls().constLast().caption, QStringLiteral("Belvaro"));
    // All table datasets are active again after the cancelled backup.
    for (Dataset *cursor : h.dm().tableCursors())
        QVERIFY(cursor->isActive());
}

void TestSettingsScreen::backupWhileADocumentIsEdited()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h, true));
    const int documents = scalar(h, QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt();
    QVERIFY(documents > 0);
    // A document is being edited: its change is not stored yet.
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    // The first document whose status is null or 0 is picked to be edited.
    const qint64 id =
        scalar(h, QStringLiteral("SELECT min(IDVorgang) FROM tblVorgang WHERE coalesce(VorgangsIDStatus, 0) = 0"))
            .toLongLong();
    QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), id));
    const QString firma = h.dm().tblVorgang.value(QStringLiteral("VorgangsKdFirma")).toString();
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    FIND_CHILD(QLineEdit, firmaEdit, h.window().frameVorgang(), QStringLiteral("dbedVorgangsKdFirma"));
    // The company is changed in the field but not stored, so the dataset is in Edit.
    replaceText(firmaEdit, QStringLiteral("Noch nicht gespeichert"));
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    QVERIFY(h.window().ShowScreen(screen(h), true));

    // The copy goes into a sandbox folder so it can be opened once the program has stopped.
    const QString target = h.sandbox().folder(QStringLiteral("sicherung")) + QStringLiteral("/Belvaro_heute.db");
    h.dialogs().queueFile(target);
    QVERIFY(h.click(QStringLiteral("Datenbank&sicherung erstellen")));
    // The success message quotes the target path.
    QCOMPARE(h.dialogs().texts(Kind::Info),
             QStringList{QStringLiteral("Eine Sicherheitskopie der Datenbank wurde erfolgreich in \"") + target +
                         QStringLiteral("\" angelegt.")});
    // The edit goes on as it was.
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    QCOMPARE(firmaEdit->text(), QStringLiteral("Noch nicht gespeichert"));

    // The copy opens as a database of the program with the same rows, as stored.
    h.window().close();
    // Customers are counted after the close and before the stop, so the comparison uses the stored
    // count.
    const int customers = scalar(h, QStringLiteral("SELECT count(*) FROM tblKunden")).toInt();
    h.stop();
    // The copy is opened on its own connection named "copy".
    Database copy(QStringLiteral("copy"));
    copy.open(target);
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt(), documents);
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), customers);
    // The copy holds the stored company, not the text that was still being edited.
    QCOMPARE(copy.scalar(QStringLiteral("SELECT VorgangsKdFirma FROM tblVorgang WHERE IDVorgang = ?"), {id}).toString(),
             firma);
}

void TestSettingsScreen::compaction()
{
    MainWindowHarness h;
    QVERIFY(openSettings(h, true));
    FIND_CHILD(QLineEdit, abroad, screen(h), QStringLiteral("dbedUStFreiAuslandInfotext"));
    // Typed but not posted; compacting must store it rather than lose it.
    replaceText(abroad, QStringLiteral("Ausfuhr"));
    QVERIFY(h.click(QStringLiteral("Datenbank ko&mprimieren")));
    // Compacting shows exactly one dialog, its success message.
    QCOMPARE(h.dialogs().calls().size(), 1);
    QCOMPARE(h.dialogs().calls().constFirst().text,
             QStringLiteral("Das Komprimieren der Datenbank wurde erfolgreich abgeschlossen."));
    QCOMPARE(h.dialogs().calls().constFirst().caption, QStringLiteral("Belvaro"));
    // The pending text reaches the database and the field still shows it.
    QCOMPARE(scalar(h, QStringLiteral("SELECT UStFreiAuslandInfotext FROM tblSettings")).toString(),
             QStringLiteral("Ausfuhr"));
    QCOMPARE(abroad->text(), QStringLiteral("Ausfuhr"));
    // The documents dataset holds rows again after compacting.
    QVERIFY(h.dm().tblVorgang.recordCount() > 0);
}

void TestSettingsScreen::deleteAll_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("deleted");
    // Three questions are asked in turn; a No at the third keeps everything, and only three Yes
    // answers delete.
    QTest::addRow("no at the third question") << QList<int>{AnswerYes, AnswerYes, AnswerNo} << false;
    QTest::addRow("yes three times") << QList<int>{AnswerYes, AnswerYes, AnswerYes} << true;
}

void TestSettingsScreen::deleteAll()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, deleted);
    MainWindowHarness h;
    QVERIFY(openSettings(h, true));
    h.dm().today = [] {
        return QDate(2024, 5, 2);
    };
    const int documents = scalar(h, QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt();
    const int customers = scalar(h, QStringLiteral("SELECT count(*) FROM tblKunden")).toInt();
    const int articles = scalar(h, QStringLiteral("SELECT count(*) FROM tblArtikel")).toInt();
    // The counter is read before deleting, so numbering can be checked against it afterwards.
    const int counter = scalar(h, QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt();
    QVERIFY(documents > 0 && customers > 0);
    for (int answer : answers)
        h.dialogs().queueAnswer(answer);
    QVERIFY(h.click(QStringLiteral("Alle Vorgänge/Zahlungen &löschen")));

    // In both rows all three questions are asked; only the answer to the last decides.
    QCOMPARE(h.dialogs().texts(Kind::Ask).size(), 3);
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt(), deleted ? 0 : documents);
    // Payments are empty exactly when the documents were deleted; in the No row some must remain.
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblZahlung")).toInt() == 0, deleted);
    QCOMPARE(h.dm().tblVorgang.recordCount() == 0, deleted);
    // The dataset and the documents grid show the deletion without a restart.
    QCOMPARE(h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"))->model()->rowCount() == 0,
             deleted);
    // Customers and articles are not touched by the deletion.
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), customers);
    QCOMPARE(scalar(h, QStringLiteral("SELECT count(*) FROM tblArtikel")).toInt(), articles);
    QCOMPARE(h.dm().tblKunden.recordCount(), customers);
    // Numbering goes on after the last number drawn.
    QCOMPARE(NewDocumentNumber(h.dm(), 4),
             QStringLiteral("RE-2024-") + QStringLiteral("%1").arg(counter + 1, 4, 10, QLatin1Char('0')));
}

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
