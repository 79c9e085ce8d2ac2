/*
 * Drives the documents screen of the main window through a MainWindowHarness and checks the
 * results against the dataset and against SQL run directly on the database. Each test starts its
 * own harness, moves the list to a document, acts on widgets with QTest key and mouse events or
 * with ScreenTestKit helpers, and then compares the table's state, filter and counts, the stored
 * columns and the messages the scripted dialog service has collected. The private helpers hold the
 * repeated lookups: moving to an id, reading the stored document counter, reading one stored
 * column and counting rows under a WHERE clause. Number checks read the counter before acting, so
 * an expected number is built from that value plus one.
 */
#include "MainWindowHarness.h"
#include "documents/DocumentCounter.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/VorgangFilter.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "widgets/DbCheckBox.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// The documents screen used as a user does: the list's filter bar and sorting,
// the tabs of the current document and what happens on leaving its fields.
class TestDocumentsScreen : public QObject
{
    Q_OBJECT
private slots:
    void searchFiltersAtEveryChange();
    void yearFilterStaysWhenTheTextGoes();
    void titleClicksToggleTheSort();
    void searchTextIsALiteral_data();
    void searchTextIsALiteral();
    void newDocumentOffersTheTypesAndGetsItsNumberOnLeaving();
    void createNumberReplacesTheNumber_data();
    void createNumberReplacesTheNumber();
    void detailControlsFollowTheEditingState();
    void bookedDocumentShowsTheLockOnce();
    void newDocumentStaysCurrentUnderAFilter();
    void carriedForwardDocumentIsShownUnderAFilter();
    void leavingAnExemptionBoxRecalculates();
    void lineItemsOpenOnlyForEditableDocuments();
    void addressIsMadeFromTheCustomerFields();

private:
    // Stands the document list on the document with this id.
    static void goTo(MainWindowHarness &h, int id)
    {
        // QVERIFY returns only from this helper, so a failed locate is reported but the calling
        // test goes on with whatever record is current.
        QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), id));
    }
    // Reads the counter as stored in the database, so number tests compare it before and after an
    // action.
    static int counter(MainWindowHarness &h) { return StoredDocumentCounter(h.dm().db); }
    static QVariant stored(MainWindowHarness &h, const QString &field, int id)
    {
        // The field name is pasted into the SQL text and only the id is bound, so callers pass
        // plain column names only.
        return h.dm().db.scalar(
            QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblVorgang WHERE IDVorgang = ?"), {id});
    }
    // Reads the id of the dataset's current record, not the stored row, so it follows moves,
    // inserts and filter changes.
    static int currentId(MainWindowHarness &h) { return h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt(); }

    int count(MainWindowHarness &h, const QString &where, const QVariantList &values = {})
    {
        // The WHERE text is appended as given and its '?' placeholders are bound from values in
        // order.
        return h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE ") + where, values).toInt();
    }
};

void TestDocumentsScreen::searchFiltersAtEveryChange()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    QLineEdit *search = screen->searchEdit();
    // Taken before any filter, so the clear button can later be checked to bring back exactly this
    // many rows.
    const int all = h.dm().tblVorgang.recordCount();

    QTest::keyClicks(search, QStringLiteral("Gr"));
    // The same search written as LIKE over the fourteen fields (ASCII letters fold alike).
    QStringList anyField;
    // The date is compared in its dd.mm.yyyy form, so typed text is matched against the date as it
    // is displayed rather than as stored.
    for (const QString &field : VorgangSearchFields())
        anyField.append((field == u"Vorgangsdatum" ? QStringLiteral("strftime('%d.%m.%Y', Vorgangsdatum)") : field) +
                        QStringLiteral(" LIKE '%gr%'"));
    // Each key click is a change, so the filter is already applied after "Gr" without any confirm
    // step.
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, anyField.join(QStringLiteral(" OR "))));
    QVERIFY(h.dm().tblVorgang.recordCount() > 0);
    // The search now reads "Grünwerk"; the expected count looks only at VorgangsKdFirma, so it
    // holds only while no other search field in the data contains that text.
    ScreenTestKit::typeText(search, QStringLiteral("ünwerk")); // umlauts, which key clicks cannot type
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, QStringLiteral("VorgangsKdFirma LIKE '%Grünwerk%'")));

    // A text that matches nothing says so at every change and leaves the list empty.
    QTest::keyClicks(search, QStringLiteral("xy"));
    // Two key clicks give the texts "Grünwerkx" and "Grünwerkxy", each a change matching nothing,
    // hence exactly two identical messages.
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList({QStringLiteral("Es wurde kein Vorgang gefunden."),
                          QStringLiteral("Es wurde kein Vorgang gefunden.")}));
    QCOMPARE(h.dm().tblVorgang.recordCount(), 0);

    // The clear button must empty the text, bring back every row and leave the table unfiltered,
    // not merely filtered by an empty text.
    auto *clear = screen->findChild<QPushButton *>(QStringLiteral("cmdClearFilter"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(search->text().isEmpty());
    QCOMPARE(h.dm().tblVorgang.recordCount(), all);
    QVERIFY(!h.dm().tblVorgang.isFiltered());
}

void TestDocumentsScreen::yearFilterStaysWhenTheTextGoes()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    QComboBox *years = screen->yearList();
    // The list holds 22 entries, the first being "Alle Vorgänge"; the tests below use only indexes
    // 0 to 2.
    QCOMPARE(years->count(), 22);
    QCOMPARE(years->currentText(), QStringLiteral("Alle Vorgänge"));
    const int thisYear = h.dm().today().year();

    years->setCurrentIndex(1); // "Aktuelles Jahr"
    // Setting the index alone does not filter; the filter is applied on the activated signal,
    // which a user's choice would emit.
    emit years->activated(1);
    const QString range = QStringLiteral("Vorgangsdatum BETWEEN ? AND ?");
    // A whole calendar year is compared as ISO date strings, which works for dates stored as
    // 'YYYY-MM-DD' text.
    const QVariantList current = {QStringLiteral("%1-01-01").arg(thisYear), QStringLiteral("%1-12-31").arg(thisYear)};
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, range, current));

    QTest::keyClicks(screen->searchEdit(), QStringLiteral("RE-"));
    // Text and year combine with AND: with "RE-" typed, only numbers starting with it within the
    // current year remain.
    QCOMPARE(h.dm().tblVorgang.recordCount(),
             count(h, range + QStringLiteral(" AND Vorgangsnummer LIKE 'RE-%'"), current));
    screen->searchEdit()->clear();
    // Clearing the text drops only the text part; the year range stays in force.
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, range, current));

    years->setCurrentIndex(2); // last year, as a number
    QCOMPARE(years->currentText(), QString::number(thisYear - 1));
    emit years->activated(2);
    QCOMPARE(
        h.dm().tblVorgang.recordCount(),
        count(h, range, {QStringLiteral("%1-01-01").arg(thisYear - 1), QStringLiteral("%1-12-31").arg(thisYear - 1)}));
}

void TestDocumentsScreen::titleClicksToggleTheSort()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    auto *grid = h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    QHeaderView *header = grid->horizontalHeader();
    // Clicks the middle of a header section in viewport coordinates; sectionViewportPosition
    // already allows for horizontal scrolling.
    auto clickTitle = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    };
    clickTitle(2); // "Vorgangsnummer"
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[Vorgangsnummer] ASC"));
    // A new sort moves the current record to the first row, which must hold the smallest number.
    QCOMPARE(h.dm().tblVorgang.currentIndex(), 0);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString(),
             h.dm().db.scalar(QStringLiteral("SELECT min(Vorgangsnummer) FROM tblVorgang")).toString());
    clickTitle(2);
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[Vorgangsnummer] DESC"));
    // The previous sort was DESC, so the click on another column gives ASC.
    clickTitle(10); // "Name": the direction goes on toggling across columns
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[VorgangsKdName] ASC"));
}

void TestDocumentsScreen::searchTextIsALiteral_data()
{
    QTest::addColumn<QString>("search");
    // Each row types text with a quote or a LIKE or glob wildcard; read as a pattern, it would
    // also match the similar second company, e.g. "100%" would match "1000".
    QTest::newRow("quote") << QStringLiteral("Max's");
    QTest::newRow("double quote") << QStringLiteral("\"Stern\"");
    QTest::newRow("percent") << QStringLiteral("100%");
    QTest::newRow("star") << QStringLiteral("*Stern");
    QTest::newRow("underscore") << QStringLiteral("%_");
    QTest::newRow("brackets") << QStringLiteral("[Ab]");
}

void TestDocumentsScreen::searchTextIsALiteral()
{
    QFETCH(QString, search);
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // One document whose company holds every special character; a similar one without them.
    h.dm().ExecSql(QStringLiteral("INSERT INTO tblVorgang (VorgangsKdFirma, Vorgangsdatum) VALUES (?, ?), (?, ?)"),
                   {QStringLiteral("Max's 100%_\"Stern\" *Stern [Ab]"), QStringLiteral("2026-01-05"),
                    QStringLiteral("Maxs 1000 Stern Ab"), QStringLiteral("2026-01-06")});
    // The inserted rows reach the dataset only after this refresh.
    h.dm().tblVorgang.refresh();
    TframeVorgang *screen = h.window().frameVorgang();
    QTest::keyClicks(screen->searchEdit(), search);
    // Exactly one match and no "not found" message, for every row of the data table.
    QCOMPARE(h.dm().tblVorgang.recordCount(), 1);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsKdFirma")).toString(),
             QStringLiteral("Max's 100%_\"Stern\" *Stern [Ab]"));
    QVERIFY(h.dialogs().texts(ScriptedDialogService::Kind::Message).isEmpty());
}

void TestDocumentsScreen::newDocumentOffersTheTypesAndGetsItsNumberOnLeaving()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    // Tab 1 is chosen first so the check below shows that a new document brings the screen back to
    // tab 0.
    screen->pageControl()->setCurrentIndex(1);
    const int before = counter(h);

    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    Dataset &vorgang = h.dm().tblVorgang;
    QCOMPARE(vorgang.state(), Dataset::State::Edit);
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsdatum")).toDate(), h.dm().today());
    QCOMPARE(screen->pageControl()->currentIndex(), 0);
    const int id = currentId(h);
    // The new document is already stored with today's date while it is still being edited.
    QCOMPARE(stored(h, QStringLiteral("Vorgangsdatum"), id).toString(), h.dm().today().toString(Qt::ISODate));

    // The type list is open with its first entry highlighted; Return chooses it.
    FIND_CHILD(DbLookupCombo, type, screen, QStringLiteral("lookupcomboVorgangsart"));
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    // In these tests list row n gives type id n+1: row 1 gives id 2, and in a later test row 4
    // gives id 5.
    QCOMPARE(type->view()->currentIndex().row(), 0);
    QTest::keyClick(type->view(), Qt::Key_Down); // the second type, "Auftragsbestätigung"
    QTest::keyClick(type->view(), Qt::Key_Return);
    // QTRY_VERIFY waits, because the popup closes through the event loop after Return.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(type->hasFocus());
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsIDVorgangsart")).toInt(), 2);
    // Choosing the type alone does not draw a number or touch the counter.
    QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), id).toString(), QString()); // nothing drawn before leaving

    ScreenTestKit::leave(type);
    // Built from the type prefix, the year and the counter plus one padded to four digits; with a
    // counter of 41 the suffix is "-0042".
    const QString number = QStringLiteral("AU-%1-%2").arg(h.dm().today().year()).arg(before + 1, 4, 10, QChar(u'0'));
    QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), id).toString(), number);
    QCOMPARE(counter(h), before + 1);
    FIND_CHILD(QLineEdit, numberEdit, screen, QStringLiteral("dbedVorgangsnummer"));
    QCOMPARE(numberEdit->text(), number);

    // Leaving the type or the date again keeps the number and the counter.
    type->setFocus(Qt::TabFocusReason);
    // Leaving again must not draw a second number, so the stored number and the counter stay as
    // they were.
    ScreenTestKit::leave(type);
    FIND_CHILD(QLineEdit, date, screen, QStringLiteral("datepickerVorgangsdatum"));
    date->setFocus(Qt::TabFocusReason);
    ScreenTestKit::leave(date);
    QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), id).toString(), number);
    QCOMPARE(counter(h), before + 1);

    // Without a date the number is not drawn either.
    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    // Escape closes the type list that a new document opens, leaving the type unchosen for now.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ScreenTestKit::replaceText(date, QString());
    ScreenTestKit::leave(date);
    type->setFocus(Qt::TabFocusReason);
    // The type is set and activated only after the date was emptied, so leaving the type finds no
    // date to draw a number from.
    type->setCurrentIndex(3);
    emit type->activated(3);
    ScreenTestKit::leave(type);
    QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), currentId(h)).toString(), QString());
    QCOMPARE(counter(h), before + 1);
}

void TestDocumentsScreen::createNumberReplacesTheNumber_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QString>("prefix");
    // Type 4 draws an "RE-" number; a NULL type gives no prefix, which the test takes to mean no
    // number at all.
    QTest::newRow("invoice") << QVariant(4) << QStringLiteral("RE-");
    QTest::newRow("no type") << QVariant() << QString();
}

void TestDocumentsScreen::createNumberReplacesTheNumber()
{
    QFETCH(QVariant, type);
    QFETCH(QString, prefix);
    MainWindowHarness h;
    QVERIFY(h.start(true));
    // The type of document 17 is changed in the database, and the refresh makes the dataset see it
    // before moving there.
    h.dm().ExecSql(QStringLiteral("UPDATE tblVorgang SET VorgangsIDVorgangsart = ? WHERE IDVorgang = 17"), {type});
    h.dm().tblVorgang.refresh();
    goTo(h, 17);
    const QString old = h.dm().tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString();
    // Document 17 must start with a number so that the test can see the button replace it, both by
    // a new one and by an empty one.
    QVERIFY(!old.isEmpty());
    const int before = counter(h);

    FIND_CHILD(QPushButton, create, h.window().frameVorgang(), QStringLiteral("cmdCreateVorgangsNr"));
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    // The button is pressed only after edit mode has been entered by the click above.
    QTest::mouseClick(create, Qt::LeftButton);
    if (prefix.isEmpty()) {
        // Without a type the old number is cleared and the counter stays where it was.
        QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), 17).toString(), QString());
        QCOMPARE(counter(h), before);
    } else {
        const QString number =
            prefix + QStringLiteral("%1-%2").arg(h.dm().today().year()).arg(before + 1, 4, 10, QChar(u'0'));
        QCOMPARE(stored(h, QStringLiteral("Vorgangsnummer"), 17).toString(), number);
        QCOMPARE(counter(h), before + 1);
    }
}

void TestDocumentsScreen::detailControlsFollowTheEditingState()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    FIND_CHILD(QWidget, type, screen, QStringLiteral("lookupcomboVorgangsart"));
    FIND_CHILD(QWidget, firma, screen, QStringLiteral("dbedVorgangsKdFirma"));
    FIND_CHILD(QWidget, reminderFee, screen, QStringLiteral("dbedMahngebuehr"));
    FIND_CHILD(QWidget, net, screen, QStringLiteral("dbedNetto"));
    FIND_CHILD(QWidget, topGross, screen, QStringLiteral("dbedArtikelBrutto"));
    FIND_CHILD(QWidget, openItems, screen, QStringLiteral("cmdEditVorgangsartikel"));
    FIND_CHILD(QWidget, search, screen, QStringLiteral("edSearch"));
    // Order of the flags: type, company, reminder fee, net, gross of the items, line items button.
    auto state = [&] {
        return QList<bool>{type->isEnabled(), firma->isEnabled(),    reminderFee->isEnabled(),
                           net->isEnabled(),  topGross->isEnabled(), openItems->isEnabled()};
    };
    // In browse every detail control is closed, while the search field stays usable.
    QCOMPARE(state(), QList<bool>({false, false, false, false, false, false}));
    QVERIFY(search->isEnabled());

    goTo(h, 19); // a reminder: its reminder fields open as well
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    // Editing a reminder opens its reminder fee as well; the net and gross totals stay closed even
    // while editing.
    QCOMPARE(state(), QList<bool>({true, true, true, false, false, true}));

    // Moving on stores the change and closes the fields.
    ScreenTestKit::replaceText(firma, QStringLiteral("Grünwerk Nord"));
    // Moving to another record posts the pending change, which the stored value then shows.
    h.dm().tblVorgang.moveTo(0);
    QCOMPARE(stored(h, QStringLiteral("VorgangsKdFirma"), 19).toString(), QStringLiteral("Grünwerk Nord"));
    QCOMPARE(state(), QList<bool>({false, false, false, false, false, false}));

    goTo(h, 18); // an offer: no reminder fields, until it becomes a reminder
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    QCOMPARE(state(), QList<bool>({true, true, false, false, false, true}));
    auto *typeList = static_cast<QComboBox *>(type);
    typeList->setCurrentIndex(4);
    emit typeList->activated(4);
    // Row 4 gives type id 5, and choosing it opens the reminder fee right away, before saving.
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsIDVorgangsart")).toInt(), 5);
    QVERIFY(reminderFee->isEnabled());

    // Saving returns to browse and closes every field again.
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    QCOMPARE(state(), QList<bool>({false, false, false, false, false, false}));
}

void TestDocumentsScreen::bookedDocumentShowsTheLockOnce()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    auto *grid = h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    goTo(h, 9); // booked
    // Scrolling first makes the row's visual rect valid, so the clicks below land on that row.
    grid->scrollTo(grid->model()->index(h.dm().tblVorgang.currentIndex(), 1));
    const QRect row = grid->visualRect(grid->model()->index(h.dm().tblVorgang.currentIndex(), 1));
    // A double click arrives as a click followed by the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    // Despite the click plus double click, the lock message appears exactly once and editing does
    // not start.
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList({QStringLiteral("Der aktuelle Vorgang kann nicht mehr bearbeitet werden.")}));
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Browse);
    QCOMPARE(currentId(h), 9);
}

void TestDocumentsScreen::newDocumentStaysCurrentUnderAFilter()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    // Last year plus the "RE-" text gives a filter that today's new document would not pass.
    screen->yearList()->setCurrentIndex(2); // last year: today's new document does not belong
    emit screen->yearList()->activated(2);
    QTest::keyClicks(screen->searchEdit(), QStringLiteral("RE-"));
    QVERIFY(h.dm().tblVorgang.isFiltered());
    // Counted before the insert, so the list must grow by one once the filter is removed.
    const int all = h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang")).toInt();

    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    const int newest = h.dm().db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QCOMPARE(currentId(h), newest);
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    // The filter is dropped entirely rather than bent: every stored row plus the new one is
    // listed, with text and year reset.
    QCOMPARE(h.dm().tblVorgang.recordCount(), all + 1);
    QVERIFY(screen->searchEdit()->text().isEmpty());
    QCOMPARE(screen->yearList()->currentIndex(), 0);
    QVERIFY(!screen->searchEdit()->placeholderText().isEmpty()); // the user is told the filter is gone
}

void TestDocumentsScreen::carriedForwardDocumentIsShownUnderAFilter()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    // The source is the lowest id of type 1 whose status is NULL or 0.
    const int source = h.dm()
                           .db
                           .scalar(QStringLiteral("SELECT min(IDVorgang) FROM tblVorgang WHERE VorgangsIDVorgangsart = 1 "
                                                  "AND coalesce(VorgangsIDStatus, 0) = 0"))
                           .toInt();
    QVERIFY(source > 0);
    const QString number = stored(h, QStringLiteral("Vorgangsnummer"), source).toString();
    // The search finds the quote by its number, which the order confirmation will not have.
    QTest::keyClicks(screen->searchEdit(), number);
    goTo(h, source);

    // The type window takes the type it offers.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    QVERIFY(h.click(QStringLiteral("Vorgang &fortschreiben")));
    const int newest = h.dm().db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    QVERIFY(newest > source);
    // The accepted choice gives the new document type 2.
    QCOMPARE(stored(h, QStringLiteral("VorgangsIDVorgangsart"), newest).toInt(), 2);
    QCOMPARE(currentId(h), newest);
    // The search on the source's number is cleared so that the new document, which lacks that
    // number, stays visible.
    QVERIFY(screen->searchEdit()->text().isEmpty());
    QVERIFY(!screen->searchEdit()->placeholderText().isEmpty());
}

void TestDocumentsScreen::leavingAnExemptionBoxRecalculates()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    goTo(h, 21);
    QVERIFY(stored(h, QStringLiteral("VorgangsUSt"), 21).toDouble() > 0);
    FIND_CHILD(DbCheckBox, exempt, h.window().frameVorgang(), QStringLiteral("dbchkUstEU"));

    // In browse the box is closed; leaving it changes nothing.
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    // Space toggles the exemption box while the document is in edit mode.
    exempt->setFocus(Qt::TabFocusReason);
    QTest::keyClick(exempt, Qt::Key_Space);
    ScreenTestKit::leave(exempt);
    // The exemption, the VAT of 0 and the gross equal to the net are read from the stored row
    // before any save, so leaving the box has already recalculated and written them.
    QCOMPARE(stored(h, QStringLiteral("VorgangsUstFreiEU"), 21).toInt(), 1);
    QCOMPARE(stored(h, QStringLiteral("VorgangsUSt"), 21).toDouble(), 0.0);
    QCOMPARE(stored(h, QStringLiteral("VorgangsBrutto"), 21).toDouble(),
             stored(h, QStringLiteral("VorgangsNettosumme"), 21).toDouble());
    QVERIFY(exempt->isEnabled()); // still editing
}

void TestDocumentsScreen::lineItemsOpenOnlyForEditableDocuments()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    goTo(h, 9); // booked
    // A booked document keeps the documents screen visible and produces one message.
    QVERIFY(h.click(QStringLiteral("Vo&rgangsartikel bearbeiten")));
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(screen));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message).size(), 1);

    goTo(h, 17);
    QVERIFY(h.click(QStringLiteral("Vo&rgangsartikel bearbeiten")));
    // An editable document switches to the line items screen, puts the document into edit mode and
    // selects tab 2.
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameEditVorgangsartikel()));
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    QCOMPARE(screen->pageControl()->currentIndex(), 2);
    // The line items dataset then holds the two items of document 17.
    QCOMPARE(h.dm().tblVorgangsArtikel.recordCount(), 2);
}

void TestDocumentsScreen::addressIsMadeFromTheCustomerFields()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    goTo(h, 18);
    QVERIFY(h.click(QStringLiteral("Vorgang bear&beiten")));
    screen->pageControl()->setCurrentIndex(1);
    FIND_CHILD(QLineEdit, firma, screen, QStringLiteral("dbedVorgangsKdFirma"));
    // The company edit lies on tab 1, which is selected above before typing.
    ScreenTestKit::replaceText(firma, QStringLiteral("Gärtnerei Sonnenhof"));
    ScreenTestKit::leave(firma);
    FIND_CHILD(QPushButton, make, screen, QStringLiteral("cmdMachPostanschrift"));
    // The button builds the postal address from the customer fields and leaves the document in
    // edit mode.
    QTest::mouseClick(make, Qt::LeftButton);
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    const QString address = h.dm().tblVorgang.value(QStringLiteral("VorgangsKdPostanschrift")).toString();
    // The address starts with the company followed by CRLF; on failure the whole address is
    // printed.
    QVERIFY2(address.startsWith(QStringLiteral("Gärtnerei Sonnenhof\r\n")), qPrintable(address));
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    // Saving stores exactly the address that was built.
    QCOMPARE(stored(h, QStringLiteral("VorgangsKdPostanschrift"), 18).toString(), address);
}

int main(int argc, char *argv[])
{
    // The application's own class is created instead of using QTEST_MAIN, so the tests run under
    // that application object.
    BelvaroApplication app(argc, argv);
    TestDocumentsScreen test;
    // The command line is passed on, so QtTest options such as picking a single test or data row
    // still work.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentsscreen.moc"
