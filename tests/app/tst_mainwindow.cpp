/*
 * Drives the main window through a harness that starts the program fresh in each test, clicks
 * navigation items by their visible caption and sends key presses as a user would. Every message,
 * question and opened link goes to a scripted dialog service that records it instead of showing
 * it. An empty `h.dialogs().calls()` therefore proves that no prompt appeared. Tests that need
 * existing documents start with `start(true)`. The tests cover the screens and action groups tied
 * to each navigation item, accelerator routing, lazy opening of lists, posting at close, where the
 * data directory goes, and how database errors surface. `main` builds the program's own
 * application object before running the tests, so its error display and translations are the ones
 * exercised.
 */
#include "MainWindowHarness.h"
#include "app/BelvaroApplication.h"
#include "app/unitFrameInfo.h"
#include "app/unitSplash.h"
#include "datastore/DatabaseError.h"
#include "datastore/ErrorReporting.h"
#include "documents/DocumentKinds.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameArtikel.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "masterdata/unitFrameKunden.h"
#include "openitems/unitFrameOffenePosten.h"
#include "support/SettingsAccess.h"
#include "support/VersionInfo.h"
#include "widgets/DbGrid.h"
#include "widgets/HeaderBand.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The main window driven as a user drives it.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startupEndsOnDocumentsScreen();
    void listsNotShownAreReadWhenShown();
    void navigationGroupsCarryTheirItems();
    void itemsShowScreensWithTheirActionGroup_data();
    void itemsShowScreensWithTheirActionGroup();
    void pendingEditHoldsTheSwitch_data();
    void pendingEditHoldsTheSwitch();
    void takeOverModeShowsNoActionGroup();
    void acceleratorsNeedAltAndAShownGroup();
    void sharedLetterGoesToTheScreensActions();
    void closingPostsPendingEdits();
    void failingPostAtCloseKeepsTheWindow();
    void useAppDirFlagMovesTheDataDirectory();
    void useAppDirFlagIsIgnoredWhenInstalled();
    void windowShowsTheProgramIcon();
    void failingVersionStampEndsTheStart();
    void databaseErrorEndsOnlyTheOperation();
    void navigationOperationErrorIsShown();
    void splashTextBlinks();
    void infoScreenShowsVersionAndLink();
    void standardDialogsSpeakGerman();
};

// Checks the state after a full start: the documents screen is shown, the splash has finished and
// is hidden, and the settings and database are in place.
void TestMainWindow::startupEndsOnDocumentsScreen()
{
    MainWindowHarness h;
    // `start` returns false when startup fails, as `failingVersionStampEndsTheStart` shows, so
    // `QVERIFY` stops the test here rather than letting it run against a half-built window.
    QVERIFY(h.start(true));
    TfrmMain &w = h.window();
    QCOMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameVorgang()));
    // Twelve counted steps before the window shows, the thirteenth when it is first shown.
    QCOMPARE(h.startup().splash().countedSteps(), TfrmSplash::StepCount - 1);
    QCOMPARE(h.startup().splash().progress(), TfrmSplash::StepCount);
    QVERIFY(!h.startup().splash().isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Belvaro"));
    // Unlike the sorted comparison in `itemsShowScreensWithTheirActionGroup`, this one pins the
    // on-screen order: the view group, then the documents actions, then the info group.
    QCOMPARE(h.visibleGroups(), QStringList({QStringLiteral("barActionAnsicht"), QStringLiteral("barActionVorgang"),
                                             QStringLiteral("barActionInfo")}));
    // `groups()` yields hidden action groups as well (the next test lists eight of them), so this
    // loop proves that every group starts expanded, not only the three that are shown.
    for (NavigationGroup *group : w.navigationBar()->groups())
        QVERIFY2(group->isExpanded(), qPrintable(group->objectName()));

    // Three values are read back from this settings key: the program directory, and the program
    // and database versions, which must both equal `ProgramVersion()` after a fresh start.
    const QString key = QStringLiteral("\\Software\\Korvent-Software\\Belvaro");
    QCOMPARE(RegReadString(key, QStringLiteral("Applikationsverzeichnis")), h.appDir());
    QCOMPARE(RegReadString(key, QStringLiteral("Version Applikation")), ProgramVersion());
    QCOMPARE(RegReadString(key, QStringLiteral("Version Datenbank")), ProgramVersion());

    // No INI file: the data folder holds the database, and the demo documents are listed.
    QCOMPARE(w.dataDirectory(), GetDataFolder());
    QVERIFY(QFileInfo::exists(GetDataFolder() + QStringLiteral("Belvaro.db")));
    // The grid is found by object name, so renaming the widget fails `QVERIFY(grid)` instead of
    // crashing on a null pointer.
    auto *grid = w.frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    QVERIFY(grid);
    QVERIFY(grid->model()->rowCount() > 0);
    // Equal counts mean the grid shows every row the documents cursor holds, not a subset of it.
    QCOMPARE(grid->model()->rowCount(), h.dm().tblVorgang.recordCount());
    QVERIFY(h.dialogs().calls().isEmpty());
}

// Checks that cursors not needed by the first screen stay unopened until their screen or tab is
// shown, and that they then hold the right rows.
void TestMainWindow::listsNotShownAreReadWhenShown()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    Tdm &dm = h.dm();
    // The first screen shows neither the line items nor the open items: they wait.
    for (const Dataset *cursor : {&dm.tblVorgangsArtikel, &dm.tblOP, &dm.tblZahlung})
        QVERIFY2(cursor->isWaitingToOpen(), qPrintable(cursor->name()));
    QVERIFY(!dm.tblVorgang.isWaitingToOpen());

    // Shown, the open items list every booked invoice, with the payments and the open amount of the first.
    QVERIFY(h.click(QStringLiteral("&Offene Posten")));
    TframeOffenePosten *openItems = h.window().frameOffenePosten();
    // The expected count comes straight from SQL, independent of the open items cursor, so the
    // grid is measured against a number the screen did not compute.
    const int booked = dm.db
                           .scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus = ? AND "
                                                  "VorgangsIDVorgangsart = ?"),
                                   {DocumentStatus::Booked, DocumentType::Invoice})
                           .toInt();
    // Without this guard, an empty fixture would let the grid comparison pass as zero against
    // zero.
    QVERIFY(booked > 0);
    QCOMPARE(openItems->findChild<DbGrid *>(QStringLiteral("dbgridOP"))->model()->rowCount(), booked);
    // Nothing moved the open items cursor after the screen was shown, so its current key belongs
    // to the first listed invoice, and the payments grid should show that invoice's payments.
    const qint64 first = dm.tblOP.currentKey();
    QCOMPARE(openItems->findChild<DbGrid *>(QStringLiteral("dbgridZahlung"))->model()->rowCount(),
             dm.db.scalar(QStringLiteral("SELECT count(*) FROM tblZahlung WHERE IDVorgang = ?"), {first}).toInt());
    // `coalesce` turns a missing payment sum into 0, so an unpaid invoice yields its full gross.
    // For example, a gross of 119 with one payment of 100 leaves 19.
    const double open =
        dm.db
            .scalar(QStringLiteral("SELECT VorgangsBrutto - (SELECT coalesce(sum(Zahlungsbetrag), 0) FROM tblZahlung "
                                   "WHERE IDVorgang = ?) FROM tblVorgang WHERE IDVorgang = ?"),
                    {first, first})
            .toDouble();
    // Only the end of the label is compared because the text carries a caption and padding before
    // the amount; the amount is formatted with the current locale to two decimals.
    QVERIFY(openItems->findChild<QLabel *>(QStringLiteral("lbOffenerBetrag"))
                ->text()
                .endsWith(QLocale().toString(open, 'f', 2)));
    // Showing the open items does not open the line items; only their tab does, as the next steps
    // show.
    QVERIFY(dm.tblVorgangsArtikel.isWaitingToOpen());

    // The line items of the current document, when their tab is shown.
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    TframeVorgang *documents = h.window().frameVorgang();
    // Selecting the tab is what opens the line items, so the check that follows must come after
    // this line.
    documents->pageControl()->setCurrentWidget(documents->findChild<QWidget *>(QStringLiteral("tabArtikeldaten")));
    QVERIFY(!dm.tblVorgangsArtikel.isWaitingToOpen());
    const qint64 document = dm.tblVorgang.currentKey();
    QCOMPARE(documents->findChild<DbGrid *>(QStringLiteral("dbgridVorgangsartikel"))->model()->rowCount(),
             dm.db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {document})
                 .toInt());
    QVERIFY(h.dialogs().calls().isEmpty());
}

// Compares each group's object name, header and item captions, accelerator ampersands included, in
// the order `groups()` returns them. Changing any caption, letter or group order breaks this test
// on purpose.
void TestMainWindow::navigationGroupsCarryTheirItems()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    QStringList seen;
    for (NavigationGroup *group : h.window().navigationBar()->groups()) {
        QStringList captions;
        for (QAbstractButton *item : group->items())
            captions.append(item->text());
        // Each group becomes one line such as `name "header": caption | caption`, so a mismatch in
        // the failure output names the group.
        seen.append(group->objectName() + QStringLiteral(" \"") + group->header() + QStringLiteral("\": ") +
                    captions.join(QStringLiteral(" | ")));
    }
    const QStringList expected = {
        QStringLiteral(
            "barActionAnsicht \"Ansicht\": &Kunden | &Artikel | &Vorgänge | &Offene Posten | &Einstellungen"),
        QStringLiteral("barActionSettings \"Aktionen\": Datenbank ko&mprimieren | Datenbank&sicherung erstellen | "
                       "Alle Vorgänge/Zahlungen &löschen"),
        QStringLiteral("barActionEditVorgangsartikel \"Aktionen\": &Neuen Artikel hinzufügen | Artikel bear&beiten | "
                       "Artikel &speichern | Artikel &löschen | &Zurück zur Vorgangsliste"),
        QStringLiteral("barActionArtikel \"Aktionen\": &Neuen Artikel anlegen | Artikel bear&beiten | Artikel "
                       "&speichern | Artikel &löschen | Artikelliste &drucken | Druckdes&igner für Artikelliste"),
        QStringLiteral("barActionZahlung \"Aktionen\": &Neue Zahlung anlegen | Zahlung bear&beiten | Zahlung "
                       "&speichern | Zahlung &löschen | Offene Postenliste &drucken | Druckdes&igner Offene "
                       "Postenliste"),
        QStringLiteral("barActionKunden \"Aktionen\": &Neuen Kunden anlegen | Kunden bear&beiten | Kunden &speichern "
                       "| Kunden &löschen | Kundenliste &drucken | Druckdes&igner Kundenliste | &CSV-Import"),
        QStringLiteral("barActionVorgang \"Aktionen\": &Neuen Vorgang anlegen | Vorgang bear&beiten | Vorgang "
                       "&speichern | Vorgang &löschen | Vorgang &verbuchen | Vorgangsbuchung a&ufheben | Vorgang "
                       "&fortschreiben | Vo&rgangsartikel bearbeiten | Vorgang &drucken | Druckdes&igner akt. "
                       "Vorgangsart | E-Rechnung speichern (XRechnung) … | PDF mit E-Rechnung speichern (ZUGFeRD) …"),
        QStringLiteral("barActionInfo \"Info\": Info über &Belvaro | &Hilfe zu Belvaro | Auf Update prüfen")};
    QCOMPARE(seen, expected);
    // The navigation column is at least 186 pixels wide and shows its longest item whole; the "Info"
    // group stands below all others.
    QVERIFY(h.window().navigationBar()->width() >= NavigationBar::Width);
    for (NavigationGroup *group : h.window().navigationBar()->groups()) {
        // The hint must be strictly narrower than the viewport, so no caption is cut off. Hidden
        // groups are included.
        for (const QAbstractButton *item : group->items())
            QVERIFY2(item->sizeHint().width() < h.window().navigationBar()->viewport()->width(),
                     qPrintable(item->text()));
    }
    const NavigationGroup *info = h.window().group(QStringLiteral("barActionInfo"));
    const NavigationGroup *ansicht = h.window().group(QStringLiteral("barActionAnsicht"));
    // Top-versus-bottom geometry proves that the info group lies wholly below the view group, not
    // just later in the layout.
    QVERIFY(info->geometry().top() > ansicht->geometry().bottom());
}

// One row per navigation item. The info item shows its screen without any action group of its own.
void TestMainWindow::itemsShowScreensWithTheirActionGroup_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("group"); // empty: no action group
    QTest::addRow("customers") << QStringLiteral("&Kunden") << QStringLiteral("frameKunden")
                               << QStringLiteral("barActionKunden");
    QTest::addRow("articles") << QStringLiteral("&Artikel") << QStringLiteral("frameArtikel")
                              << QStringLiteral("barActionArtikel");
    QTest::addRow("open items") << QStringLiteral("&Offene Posten") << QStringLiteral("frameOffenePosten")
                                << QStringLiteral("barActionZahlung");
    QTest::addRow("settings") << QStringLiteral("&Einstellungen") << QStringLiteral("frameEinstellungen")
                              << QStringLiteral("barActionSettings");
    QTest::addRow("info") << QStringLiteral("Info über &Belvaro") << QStringLiteral("frameInfo") << QString();
    QTest::addRow("documents") << QStringLiteral("&Vorgänge") << QStringLiteral("frameVorgang")
                               << QStringLiteral("barActionVorgang");
}

void TestMainWindow::itemsShowScreensWithTheirActionGroup()
{
    QFETCH(QString, caption);
    QFETCH(QString, screen);
    QFETCH(QString, group);
    MainWindowHarness h;
    QVERIFY(h.start());
    // The result is not checked. Starting from settings makes each row a real switch, including
    // the documents row, whose screen is the start screen; the settings row clicks an already
    // shown screen.
    h.click(QStringLiteral("&Einstellungen")); // start from another screen than the one wanted
    QVERIFY(h.click(caption));
    QCOMPARE(h.window().visibleScreen()->objectName(), screen);
    // Exactly one screen is visible: the chosen one.
    for (QWidget *other : h.window().screens())
        QCOMPARE(other->isVisible(), other->objectName() == screen);
    QStringList expected = {QStringLiteral("barActionAnsicht")};
    if (!group.isEmpty())
        expected.append(group);
    expected.append(QStringLiteral("barActionInfo"));
    // Both lists are sorted because this test checks only which groups are shown;
    // `startupEndsOnDocumentsScreen` checks their order.
    QStringList shown = h.visibleGroups();
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);
}

// One row per cursor. An unsaved edit in any of the first four blocks a screen switch; an edit on
// a payment does not.
void TestMainWindow::pendingEditHoldsTheSwitch_data()
{
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("holds");
    QTest::addRow("customer") << QStringLiteral("tblKunden") << QStringLiteral("Ort") << true;
    QTest::addRow("article") << QStringLiteral("tblArtikel") << QStringLiteral("Artikelbezeichnung") << true;
    QTest::addRow("document") << QStringLiteral("tblVorgang") << QStringLiteral("VorgangsBemerkung") << true;
    QTest::addRow("line item") << QStringLiteral("tblVorgangsArtikel") << QStringLiteral("ArtBez") << true;
    QTest::addRow("payment does not hold")
        << QStringLiteral("tblZahlung") << QStringLiteral("Zahlungsbemerkung") << false;
}

void TestMainWindow::pendingEditHoldsTheSwitch()
{
    QFETCH(QString, cursor);
    QFETCH(QString, field);
    QFETCH(bool, holds);
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // The dataset is looked up by object name, so the `cursor` column must match a dataset's
    // object name or `QVERIFY` fails.
    Dataset *dataset = h.dm().findChild<Dataset *>(cursor);
    QVERIFY(dataset);
    // `setValue` leaves the dataset in a non-browse state, which the final check relies on in both
    // branches.
    dataset->setValue(field, QStringLiteral("geändert"));
    QVERIFY(h.click(QStringLiteral("&Artikel")));
    if (holds) {
        // The refused switch raises exactly one message, and the documents screen stays shown with
        // its action group.
        QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
                 QStringList{QStringLiteral("Bitte speichern Sie zuerst den aktuellen Datensatz.")});
        QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameVorgang()));
        QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionVorgang")));
        // The flows that move the user on while editing force the switch.
        QVERIFY(h.window().ShowScreen(h.window().frameArtikel(), true));
        QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameArtikel()));
    } else {
        QVERIFY(h.dialogs().calls().isEmpty());
        QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameArtikel()));
    }
    QVERIFY(dataset->state() != Dataset::State::Browse); // nothing was posted or dropped
}

// In take-over mode a screen shows only the view and info groups, whether it is reached by
// `ShowScreen` or by a click. After the mode is cleared, the screen's own group returns.
void TestMainWindow::takeOverModeShowsNoActionGroup()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    h.window().frameArtikel()->SetTakeArtikelMode(true);
    QVERIFY(h.window().ShowScreen(h.window().frameArtikel(), true));
    QCOMPARE(h.visibleGroups(), QStringList({QStringLiteral("barActionAnsicht"), QStringLiteral("barActionInfo")}));
    h.window().frameArtikel()->SetTakeArtikelMode(false);
    // Leaving and re-entering the screen makes the group check follow a real screen change, not
    // only the flag change.
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QVERIFY(h.click(QStringLiteral("&Artikel")));
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionArtikel")));

    h.window().frameKunden()->SetTakeKundeMode(true);
    QVERIFY(h.click(QStringLiteral("&Kunden")));
    QCOMPARE(h.visibleGroups(), QStringList({QStringLiteral("barActionAnsicht"), QStringLiteral("barActionInfo")}));
}

// Checks that a plain letter triggers nothing, that Alt with a letter triggers the matching item
// of an expanded, shown group, and that collapsed or hidden groups do not react.
void TestMainWindow::acceleratorsNeedAltAndAShownGroup()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    auto *grid = h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    grid->setFocus();
    const int rowsBefore = h.dm().tblVorgang.recordCount();

    QTest::keyClick(grid, Qt::Key_N);
    // A negative result cannot wait with `QTRY`, so a fixed pause gives any queued reaction time
    // to happen before the count is compared.
    QTest::qWait(300);
    QCOMPARE(h.dm().tblVorgang.recordCount(), rowsBefore);

    // Alt+N is "&Neuen Vorgang anlegen": a new document, stored and in edit.
    QTest::keyClick(grid, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(h.dm().tblVorgang.recordCount(), rowsBefore + 1);
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    // The new document offers its type list; Escape closes it.
    QWidget *typeList = QApplication::activePopupWidget();
    QVERIFY(typeList);
    QTest::keyClick(typeList, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // `cancel` only ends the edit: the new document was already stored, which is why the count
    // stays at `rowsBefore + 1` below.
    h.dm().tblVorgang.cancel();

    // A collapsed group and a hidden group do not react.
    h.window().group(QStringLiteral("barActionVorgang"))->setExpanded(false);
    QTest::keyClick(grid, Qt::Key_N, Qt::AltModifier);
    // The customers group is hidden on the documents screen, so its accelerator must be ignored.
    QTest::keyClick(grid, Qt::Key_C, Qt::AltModifier); // "&CSV-Import" of the customers group
    QTest::qWait(300);
    QCOMPARE(h.dm().tblVorgang.recordCount(), rowsBefore + 1);
    QVERIFY(h.dialogs().calls().isEmpty()); // the CSV import would have shown its notice

    // Alt with the letter of a shown item of "Ansicht" switches the screen.
    QTest::keyClick(grid, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameKunden()));
}

// When an action item of the shown screen shares its accelerator letter with a view or info item,
// the action item wins; otherwise the letter falls through to the other item.
void TestMainWindow::sharedLetterGoesToTheScreensActions()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TfrmMain &w = h.window();
    Dataset &vorgang = h.dm().tblVorgang;
    // `coalesce` counts a NULL status as 0, so documents without a status also qualify as
    // unbooked; the smallest such key is chosen.
    const int unbooked =
        h.dm()
            .db.scalar(QStringLiteral("SELECT min(IDVorgang) FROM tblVorgang WHERE coalesce(VorgangsIDStatus, 0) = 0"))
            .toInt();
    // Booking asks its question only for an unbooked document, so the cursor must stand on one.
    // `locate` fails when the fixture has none.
    QVERIFY(vorgang.locate(QStringLiteral("IDVorgang"), unbooked));

    // "Vorgang &verbuchen" wins over "&Vorgänge", "Vorgang bear&beiten" over "Info über &Belvaro".
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    // The question text proves that Alt+V reached the booking action and not the documents view
    // item.
    QTRY_COMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Ask),
                 QStringList{QStringLiteral("Soll der Vorgang verbucht werden?")});
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(vorgang.state(), Dataset::State::Edit);
    QCOMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameVorgang()));
    // Ending the edit and resetting the screen's controls first keeps the pending edit from
    // holding the switch below, as `pendingEditHoldsTheSwitch` shows it would.
    vorgang.cancel();
    w.frameVorgang()->EnableVorgangControls(false);

    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameKunden()));
    // On the customers screen, B belongs to "Kunden bear&beiten", so the customers cursor goes
    // into edit.
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(h.dm().tblKunden.state(), Dataset::State::Edit);
    h.dm().tblKunden.cancel();

    // Where the screen's actions have no B, the letter is the info screen's again.
    QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameEinstellungen()));
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameInfo()));
}

// Closing the window posts unsaved edits on two cursors without asking, and both values reach the
// database.
void TestMainWindow::closingPostsPendingEdits()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    h.dm().tblKunden.setValue(QStringLiteral("Ort"), QStringLiteral("Neustadt"));
    // Both keys are taken while the cursors stand on the edited rows, so the stored values can be
    // read back by SQL after closing.
    const int id = h.dm().tblKunden.value(QStringLiteral("IDKunden")).toInt();
    h.dm().tblVorgang.setValue(QStringLiteral("VorgangsBemerkung"), QStringLiteral("Bitte liefern"));
    const int doc = h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt();
    QVERIFY(h.window().close());
    QVERIFY(h.dialogs().calls().isEmpty()); // no question asked
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT Ort FROM tblKunden WHERE IDKunden = ?"), {id}).toString(),
             QStringLiteral("Neustadt"));
    QCOMPARE(h.dm()
                 .db.scalar(QStringLiteral("SELECT VorgangsBemerkung FROM tblVorgang WHERE IDVorgang = ?"), {doc})
                 .toString(),
             QStringLiteral("Bitte liefern"));
}

// When a pending edit fails to post at close, the window stays open, shows one error naming the
// field, and keeps the edit.
void TestMainWindow::failingPostAtCloseKeepsTheWindow()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // A 60-character postcode is a value the database refuses, as the error naming `PLZ` shows.
    h.dm().tblKunden.setValue(QStringLiteral("PLZ"), QString(60, u'9'));
    QVERIFY(!h.window().close());
    QVERIFY(h.window().isVisible());
    const QStringList errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("PLZ")), qPrintable(errors.first()));
    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Edit); // what was typed is still there
}

// An INI file next to the program with `UseAllwaysAppDir=1` moves the database into the program
// directory, and the settings screen shows that directory.
void TestMainWindow::useAppDirFlagMovesTheDataDirectory()
{
    MainWindowHarness h;
    // The file is written before `start`, because the flag only takes effect when it exists at
    // startup.
    h.sandbox().writeFile(QStringLiteral("programm/Belvaro.ini"), "[Einstellungen]\nUseAllwaysAppDir=1\n");
    QVERIFY(h.start());
    QCOMPARE(h.window().dataDirectory(), h.appDir());
    QVERIFY(QFileInfo::exists(h.appDir() + QStringLiteral("Belvaro.db")));
    QVERIFY(!QFileInfo::exists(GetDataFolder() + QStringLiteral("Belvaro.db")));
    auto *field = h.window().frameEinstellungen()->findChild<QLineEdit *>(QStringLiteral("edDataDir"));
    QVERIFY(field);
    QCOMPARE(field->text(), h.appDir());
}

// With the program located in a system folder, the flag in the shared INI is not honoured, and
// nothing is written beside the program or in the shared folder.
void TestMainWindow::useAppDirFlagIsIgnoredWhenInstalled()
{
    // Installed, the program lies in /usr/bin and its Belvaro.ini in /usr/share/belvaro: folders of
    // the system that no user may write to.
    MainWindowHarness h;
    const QString bin = h.sandbox().folder(QStringLiteral("usr/bin")) + u'/';
    // This points the program location at the sandbox's bin folder for this test.
    SetLocationOverridesForTesting(bin, QString());
    h.sandbox().writeFile(QStringLiteral("usr/share/belvaro/Belvaro.ini"), "[Einstellungen]\nUseAllwaysAppDir=1\n");
    QVERIFY(h.start());
    QCOMPARE(h.window().dataDirectory(), GetDataFolder());
    QVERIFY(QFileInfo::exists(GetDataFolder() + QStringLiteral("Belvaro.db")));
    // An empty folder proves that neither the database nor anything else was written next to the
    // program.
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo::exists(GetShareDir() + QStringLiteral("Belvaro.db")));
}

// The window icon carries a separate picture at each listed size, and the application reports the
// desktop file name of its menu entry.
void TestMainWindow::windowShowsTheProgramIcon()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    // Every size the menu entry installs, each its own picture rather than one scaled.
    const QIcon icon = h.window().windowIcon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        // `pixmap(size)` returning exactly that size confirms an entry at each size, alongside
        // `availableSizes`.
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    }
    // The windows belong to the installed menu entry.
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
             QStringLiteral("example.korvent_software.Belvaro.desktop"));
}

// After the settings rows are deleted, the next start fails with one message whose text begins
// with the `UpdateDB` error prefix.
void TestMainWindow::failingVersionStampEndsTheStart()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    h.dm().ExecSql(QStringLiteral("DELETE FROM tblSettings"));
    // The harness is stopped before the second `start`, so the program starts again against the
    // altered database.
    h.stop();
    QVERIFY(!h.start());
    const QStringList messages = h.dialogs().texts(ScriptedDialogService::Kind::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().startsWith(QStringLiteral("Fehler bei UpdateDB: ")),
             qPrintable(messages.constFirst()));
}

// An error inside an operation run through `RunReportingErrors` shows one error dialog and stops
// the rest of that operation. Work done before the failing step stays in the database.
void TestMainWindow::databaseErrorEndsOnlyTheOperation()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // An operation that stores one row and then fails on the next, started by a click and run, like
    // every entry point of the program, through RunReportingErrors: the error never travels through
    // the widgets' own code, which is built without exception cleanups.
    QPushButton button(QStringLiteral("Los"));
    // The receiver context `&h.dm()` ties the connection's lifetime to the data module.
    connect(&button, &QPushButton::clicked, &h.dm(), [&h] {
        RunReportingErrors([&h] {
            h.dm().ExecSql(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 77 WHERE ID = 1"));
            // The value is refused, and the error text must name the `DBVersion` column.
            h.dm().ExecSql(QStringLiteral("UPDATE tblSettings SET DBVersion = '12345678901' WHERE ID = 1"));
            h.dm().ExecSql(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 99 WHERE ID = 1"));
        });
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QStringList errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("DBVersion")), qPrintable(errors.first()));
    // 77, not 99, proves both that the first update was kept and that the third never ran.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 77);

    // The last safety net: an error that escapes an event handler all the same is shown by the
    // application instead of ending the program.
    class FailingReceiver : public QObject
    {
    public:
        // Throws for user events only, so every other event reaches the base class as usual.
        bool event(QEvent *event) override
        {
            if (event->type() == QEvent::User)
                throw DatabaseError(QStringLiteral("Fehler im Ereignis"));
            return QObject::event(event);
        }
    } receiver;
    QEvent event(QEvent::User);
    // The throw does not escape `sendEvent`: the application reports it as the second error, with
    // the exception's own text, and the send returns false.
    QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
    errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.last(), QStringLiteral("Fehler im Ereignis"));

    // The program goes on.
    QVERIFY(h.click(QStringLiteral("&Kunden")));
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameKunden()));
}

// A failing save from a navigation item shows one error naming the field and keeps the edit, so
// correcting the value and saving again succeeds.
void TestMainWindow::navigationOperationErrorIsShown()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // A 51-character value is refused on save, as the error naming the field shows.
    h.dm().tblVorgang.setValue(QStringLiteral("VorgangsMahnungsNr"), QString(51, u'7'));
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    const QStringList errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("VorgangsMahnungsNr")), qPrintable(errors.first()));
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit); // the typed value is still there to correct
    h.dm().tblVorgang.setValue(QStringLiteral("VorgangsMahnungsNr"), QStringLiteral("M-1"));
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Browse);
}

// The splash status text blinks, hiding and showing again within five seconds each way. Calling
// `advance` more often than there are steps stops at `StepCount`.
void TestMainWindow::splashTextBlinks()
{
    TfrmSplash splash;
    splash.show();
    QVERIFY(splash.isStatusTextShown());
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isStatusTextShown(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(splash.isStatusTextShown(), 5000);
    for (int i = 0; i < 20; ++i)
        splash.advance();
    QCOMPARE(splash.progress(), TfrmSplash::StepCount); // never past its maximum
}

// The info screen shows the program version and its header, and activating its link hands the
// address to the dialog service, which records it instead of opening it.
void TestMainWindow::infoScreenShowsVersionAndLink()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    QVERIFY(h.click(QStringLiteral("Info über &Belvaro")));
    TframeInfo *info = h.window().frameInfo();
    QCOMPARE(info->versionLine(), QStringLiteral("Version ") + ProgramVersion());
    QCOMPARE(info->header()->caption(), QStringLiteral("Info über Belvaro"));
    auto *link = info->findChild<QLabel *>(QStringLiteral("lbLink"));
    QVERIFY(link);
    // The signal is emitted directly, so no click position inside the label text is needed.
    emit link->linkActivated(TframeInfo::MakerWebAddress);
    QCOMPARE(h.dialogs().openedUrls(), QList<QUrl>{QUrl(TframeInfo::MakerWebAddress)});
}

// Standard button texts come out in German. The message box is built before any harness starts, so
// the translations come from the application object created in `main`.
void TestMainWindow::standardDialogsSpeakGerman()
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("Sicherheitsabfrage"), QStringLiteral("Wirklich?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    QCOMPARE(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));

    // The file dialogs the program shares between its screens.
    MainWindowHarness h;
    QVERIFY(h.start());
    for (QFileDialog *dialog : {h.window().openDialog(), h.window().saveDialog()}) {
        // Qt's own dialog is forced so its buttons and labels exist as child widgets whose texts
        // can be read.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        QStringList captions;
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            captions.append(button->text());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            captions.append(label->text());
        QVERIFY2(captions.contains(QStringLiteral("Abbrechen")), qPrintable(captions.join(u'|')));
        QVERIFY2(captions.contains(QStringLiteral("Datei&name:")), qPrintable(captions.join(u'|')));
    }
}

int main(int argc, char *argv[])
{
    // The program's own application object, whose error display is under test.
    BelvaroApplication app(argc, argv);
    // The tests run with `BelvaroApplication` already alive, so every test shares that one
    // application object.
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
