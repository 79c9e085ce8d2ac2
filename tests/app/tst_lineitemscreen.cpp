/*
 * Drives the line-item screen of a new document through the real main window, the way a user does:
 * clicks on named items, typed text, focus changes and picks from combo lists. Each test builds
 * its own MainWindowHarness, opens a fresh document with openNewDocument and then checks two
 * things. Values the user sees or the open line-item dataset holds are read through position or
 * the widgets. Rows actually stored are read with SQL through h.dm().db. The difference matters
 * because several rules under test are about what is stored at once, what is stored only on the
 * next store, and what is only held in the open record.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/Amounts.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameArtikel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"
#include "widgets/HeaderBand.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using ScreenTestKit::leave;
using ScreenTestKit::replaceText;

// The line items of a document, added, edited, computed and removed as a user does on the line-item
// screen, reached from a new document on the documents screen.
class TestLineItemScreen : public QObject
{
    Q_OBJECT
private slots:
    void screenShowsListDetailsAndWayBack();
    void positionsContinueFromTheHighest();
    // QtTest runs each _data function first and then the matching test once per row it adds, so
    // each row gets its own harness and document.
    void leavingTheQuantityComputesTheLine_data();
    void leavingTheQuantityComputesTheLine();
    void vatListsFollowEachOther();
    void backWritesTotalsWithoutTheFee_data();
    void backWritesTotalsWithoutTheFee();
    void cancelAfterNewKeepsTheStoredLineItem();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deletingAnUnstoredLineItemDiscardsOnlyIt();
    void wayBackIsClosedWhileEditing();
    void titleClicksToggleTheSort();
    void articleChoiceAndQuantityFocus();
    void closingDuringAnEditStoresTheLineWithItsAmounts();
    void invalidQuantityIsReportedOnceAndKeepsTheFocus();

private:
    // A fixed day, installed as the data module's clock by openNewDocument, so the stored and
    // shown dates of new line items can be compared with constant text.
    static QDate today() { return QDate(2024, 5, 17); }

    // Starts the program on an empty database, creates a document on the documents screen and opens
    // its line items; the document is left in edit, as the documents screen leaves it.
    static bool openNewDocument(MainWindowHarness &h)
    {
        // Each step returns false at the first failure, so the caller's QVERIFY stops the test
        // before any screen lookups run on a window that is not in the expected state.
        if (!h.start())
            return false;
        // The clock is replaced after start and before the document is created, so every line item
        // the test adds is dated with today() rather than the machine's date.
        h.dm().today = [] {
            return today();
        };
        // Waiting for the window to be active first lets the click and the focus changes that
        // follow reach the window instead of being lost.
        if (!QTest::qWaitForWindowActive(&h.window()) || !h.click(QStringLiteral("&Neuen Vorgang anlegen")))
            return false;
        // A list the documents screen may have opened for the new document is closed first.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // Success also requires that the line-item screen is the one now visible, not just that
        // the click was accepted.
        return h.click(QStringLiteral("Vo&rgangsartikel bearbeiten")) &&
               h.window().visibleScreen() == h.window().frameEditVorgangsartikel();
    }

    // The line-item screen is owned by the main window; the tests only borrow the pointer.
    static TframeEditVorgangsartikel *screen(MainWindowHarness &h) { return h.window().frameEditVorgangsartikel(); }
    // Reads the current record of the document dataset, so it is meaningful only after
    // openNewDocument has created and positioned the document.
    static int documentId(MainWindowHarness &h) { return h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt(); }
    // The stored position numbers of the current document, in order: "10,30,40".
    static QString storedPositions(MainWindowHarness &h)
    {
        // The ordered inner query feeds group_concat, so three stored items numbered 10, 30 and 40
        // come back as the text "10,30,40" whatever order they were inserted in.
        return h.dm()
            .db
            .scalar(QStringLiteral("SELECT group_concat(ArtPosNr) FROM (SELECT ArtPosNr FROM tblVorgangsArtikel "
                                   "WHERE IDVorgang = ? ORDER BY ArtPosNr)"),
                    {documentId(h)})
            .toString();
    }
    // Counts stored rows for the current document only, so rows of other documents, as inserted in
    // deletingAnUnstoredLineItemDiscardsOnlyIt, do not affect it.
    static int storedLineItems(MainWindowHarness &h)
    {
        return h.dm()
            .db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {documentId(h)})
            .toInt();
    }
    // Reads the open record of the line-item dataset, including values not stored yet. The SQL
    // helpers above see only what has reached the database.
    static QVariant position(MainWindowHarness &h, const QString &field)
    {
        return h.dm().tblVorgangsArtikel.value(field);
    }
    // Opens the list of combo and clicks the entry with this text, as a user picks it.
    static void pick(QComboBox *combo, const QString &text)
    {
        // The row is looked up before the list opens, so an unknown text fails here with the text
        // in the message instead of clicking the wrong entry.
        const int row = combo->findText(text);
        QVERIFY2(row >= 0, qPrintable(text));
        // A mouse focus reason gives the combo the same focus a click would, so its focus-out
        // handling later runs as it would for a user.
        combo->setFocus(Qt::MouseFocusReason);
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // The popup opens asynchronously, so the view is polled until it is visible before its
        // geometry is used.
        QTRY_VERIFY(view->isVisible());
        // The index uses the combo's model column, which may differ from zero when the list shows
        // another column of its model.
        const QModelIndex index = view->model()->index(row, combo->modelColumn());
        // Scrolling first keeps the entry inside the viewport, so the centre of its visual rect
        // lies on the entry and the click hits it.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        // The popup closes only after the click has been handled, so the current text is compared
        // only once that has happened.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), text);
    }
    // Types a number into an amount field the way the user's language writes it.
    static void typeNumber(QWidget *control, double value) { replaceText(control, QLocale().toString(value)); }
};

void TestLineItemScreen::screenShowsListDetailsAndWayBack()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    // The screen pointer is the parent for all widget lookups below.
    TframeEditVorgangsartikel *s = screen(h);

    FIND_CHILD(HeaderBand, header, s, QStringLiteral("headerVorgangsartikel"));
    // A new document has no number yet, so the quotes in the caption are empty.
    QCOMPARE(header->caption(), QStringLiteral("Vorgangsartikel zu Vorgang \"\""));

    FIND_CHILD(DbGrid, grid, s, QStringLiteral("dbgridEditVorgangsartikel"));
    QStringList titles;
    QStringList rightAligned;
    // Every column of the grid is collected with its header text and horizontal alignment, so the
    // check covers order, the exact text and alignment together.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        titles.append(title);
        const auto alignment = grid->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // Only the right-align flag is tested, so a header that also carries vertical alignment
        // bits still counts as right-aligned.
        if (alignment & Qt::AlignRight)
            rightAligned.append(title);
    }
    // The trailing spaces in the amount titles are part of the expected text.
    QCOMPARE(titles, QStringList({QStringLiteral("Pos."), QStringLiteral("Pos.-Datum"), QStringLiteral("Art.-Nr."),
                                  QStringLiteral("Bezeichnung"), QStringLiteral("Einheit"), QStringLiteral("Menge "),
                                  QStringLiteral("EP "), QStringLiteral("GB-Netto "), QStringLiteral("USt-Satz "),
                                  QStringLiteral("USt. "), QStringLiteral("GB-Brutto ")}));
    // The first five columns are text and date columns and must not be right-aligned; every column
    // from "Menge " onward must be.
    QCOMPARE(rightAligned, titles.mid(5));

    // List and details share a movable border; the way back lies below both.
    FIND_CHILD(QSplitter, splitter, s, QStringLiteral("splitterVorgangsartikel"));
    FIND_CHILD(QGroupBox, list, s, QStringLiteral("grpVorgangsartikelListe"));
    FIND_CHILD(QGroupBox, details, s, QStringLiteral("grpVorgangsArtikel"));
    // Index 0 of the splitter is the upper or left pane and index 1 the other, so this fixes the
    // list before the details.
    QCOMPARE(splitter->widget(0), static_cast<QWidget *>(list));
    QCOMPARE(splitter->widget(1), static_cast<QWidget *>(details));
    QVERIFY(list->isAncestorOf(grid));
    FIND_CHILD(DbNavigator, navigator, list, QStringLiteral("dbnavVorgangsArtikel"));
    // The navigator must be bound to the same dataset object the data module holds, not to a copy.
    QCOMPARE(navigator->dataset(), &h.dm().tblVorgangsArtikel);
    for (const QString &name :
         {QStringLiteral("edArtPosNr"), QStringLiteral("datepickerArtPosDatum"), QStringLiteral("edArtNr"),
          QStringLiteral("edArtMenge"), QStringLiteral("edArtEP"), QStringLiteral("edArtGBNetto"),
          QStringLiteral("edArtUSt"), QStringLiteral("edArtGBBrutto"), QStringLiteral("edArtBez"),
          QStringLiteral("edArtFreifeld1"), QStringLiteral("edArtFreifeld5")}) {
        // Only direct children of the details group are searched, so each control must sit in that
        // group itself and not inside a nested container.
        auto *edit = details->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(edit, qPrintable(name));
    }
    for (const QString &name :
         {QStringLiteral("comboEinheit"), QStringLiteral("comboUST"), QStringLiteral("comboUSTBezeichnung")})
        QVERIFY2(details->findChild<QComboBox *>(name, Qt::FindDirectChildrenOnly), qPrintable(name));
    QVERIFY(details->findChild<QPlainTextEdit *>(QStringLiteral("memoArtBeschr"), Qt::FindDirectChildrenOnly));
    FIND_CHILD(QPushButton, choose, details, QStringLiteral("cmdAuswahlArtikel"));
    QCOMPARE(choose->text(), QStringLiteral("Auswahl Artikel"));

    FIND_CHILD(QGroupBox, backGroup, s, QStringLiteral("grpBackToVorgang"));
    FIND_CHILD(QPushButton, back, backGroup, QStringLiteral("cmdBackToVorgang"));
    QCOMPARE(back->text(), QStringLiteral("Zurück zur Vorgangsliste"));
    // The button stays in the middle of its group as the window changes its width.
    for (int width : {1000, 1400}) {
        h.window().resize(width, 800);
        // Resizing and the layout that follows are asynchronous, so both checks poll. The
        // one-pixel tolerance allows for rounding when the free space is odd.
        QTRY_COMPARE(h.window().width(), width);
        QTRY_VERIFY(qAbs(back->geometry().center().x() - backGroup->rect().center().x()) <= 1);
    }
}

void TestLineItemScreen::positionsContinueFromTheHighest()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QLineEdit, posNr, s, QStringLiteral("edArtPosNr"));
    FIND_CHILD(QLineEdit, datum, s, QStringLiteral("datepickerArtPosDatum"));

    // A document without line items gets exactly one: position 10, dated today, stored at once.
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // Rows are counted straight after the click, which shows the new line item is stored without
    // any save click.
    QCOMPARE(storedLineItems(h), 1);
    QCOMPARE(storedPositions(h), QStringLiteral("10"));
    QCOMPARE(
        h.dm()
            .db
            .scalar(QStringLiteral("SELECT ArtPosDatum FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {documentId(h)})
            .toString(),
        QStringLiteral("2024-05-17"));
    // The date field shows the stored day in the locale's date format.
    QCOMPARE(datum->text(), QStringLiteral("17.05.2024"));
    // The dataset is in Edit rather than Insert because the row already exists in the database
    // when editing starts.
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Edit);
    QVERIFY(posNr->hasFocus());

    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The second new item gets 20: the highest stored position, 10, plus 10.
    QCOMPARE(storedPositions(h), QStringLiteral("10,20"));

    // The user renumbers the second one to 30; the next continues behind it.
    replaceText(posNr, QStringLiteral("30"));
    QVERIFY(h.click(QStringLiteral("Artikel &speichern")));
    // Saving stores the renumbered value, so the highest stored position is now 30.
    QCOMPARE(storedPositions(h), QStringLiteral("10,30"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The next one is 30 + 10 = 40, not 30: numbering follows the highest stored number, not the
    // count of items.
    QCOMPARE(storedPositions(h), QStringLiteral("10,30,40"));
    QCOMPARE(position(h, QStringLiteral("ArtPosNr")).toInt(), 40);
    QCOMPARE(h.dm().tblVorgangsArtikel.recordCount(), 3);
    // This counts over the whole table, which on the empty start database holds only this
    // document's three items, all dated with the fixed day.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(DISTINCT ArtPosDatum) FROM tblVorgangsArtikel")).toInt(), 1);
}

void TestLineItemScreen::leavingTheQuantityComputesTheLine_data()
{
    QTest::addColumn<double>("menge");
    QTest::addColumn<double>("ep");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("exempt");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("ust");

    // Standard rate 19 %: 3 × 12.5 = 37.5 net, and 37.5 × 19 / 100 = 7.125 VAT.
    QTest::addRow("standard rate") << 3.0 << 12.5 << QStringLiteral("Regelsteuersatz") << false << 37.5 << 7.125;
    // The VAT is rounded once, to four decimals of net times rate.
    QTest::addRow("reduced rate, fractions of a cent")
        << 2.0 << 0.123456 << QStringLiteral("ermäßigter Steuersatz") << false << 0.246912 << 0.017284;
    // 1.5 × 10 = 15 net; with the document marked as exempt the VAT is 0 although the line keeps
    // its rate.
    QTest::addRow("exempt document keeps the rate")
        << 1.5 << 10.0 << QStringLiteral("Regelsteuersatz") << true << 15.0 << 0.0;
}

void TestLineItemScreen::leavingTheQuantityComputesTheLine()
{
    QFETCH(double, menge);
    QFETCH(double, ep);
    QFETCH(QString, rate);
    QFETCH(bool, exempt);
    QFETCH(double, netto);
    QFETCH(double, ust);

    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    // The exemption is set on the document before the line item exists, so it is in place when the
    // line is first computed.
    if (exempt)
        h.dm().tblVorgang.setValue(QStringLiteral("VorgangsUstFreiEU"), true);
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QComboBox, rateName, s, QStringLiteral("comboUSTBezeichnung"));
    FIND_CHILD(QLineEdit, epEdit, s, QStringLiteral("edArtEP"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));
    FIND_CHILD(QLineEdit, bruttoEdit, s, QStringLiteral("edArtGBBrutto"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));

    // The rate is chosen and left before the unit price, so a rate is already set on the line when
    // the quantity triggers the computation.
    pick(rateName, rate);
    leave(rateName);
    typeNumber(epEdit, ep);
    leave(epEdit);
    // Without a quantity the line is worth nothing yet.
    QCOMPARE(position(h, QStringLiteral("ArtGBNetto")).toDouble(), 0.0);

    typeNumber(mengeEdit, menge);
    // Typing alone changes nothing; only leaving the field computes the amounts.
    QCOMPARE(position(h, QStringLiteral("ArtGBNetto")).toDouble(), 0.0);
    leave(mengeEdit);
    QCOMPARE(position(h, QStringLiteral("ArtGBNetto")).toDouble(), netto);
    QCOMPARE(position(h, QStringLiteral("ArtUst")).toDouble(), ust);
    // Gross is compared exactly to net + VAT, so the gross must carry the unrounded VAT and not a
    // value rounded to cents.
    QCOMPARE(position(h, QStringLiteral("ArtGBBrutto")).toDouble(), netto + ust);
    // The field shows the gross rounded to two decimals in locale format, while the record keeps
    // full precision, for example 7.125 + 37.5 shown as "44,63".
    QCOMPARE(bruttoEdit->text(), QLocale().toString(netto + ust, 'f', 2));
    // In the exempt row this proves the rate is kept on the line while the VAT is 0.
    QVERIFY(position(h, QStringLiteral("ArtUstSatz")).toDouble() > 0);
    // The line stays open; the quantity is already stored, the amounts with the next store.
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Edit);
    // The stored row already holds the quantity, while the amounts checked above live only in the
    // open record.
    QCOMPARE(
        h.dm()
            .db.scalar(QStringLiteral("SELECT ArtMenge FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {documentId(h)})
            .toDouble(),
        menge);
}

void TestLineItemScreen::closingDuringAnEditStoresTheLineWithItsAmounts()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QComboBox, rateName, s, QStringLiteral("comboUSTBezeichnung"));
    FIND_CHILD(QLineEdit, epEdit, s, QStringLiteral("edArtEP"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The first entry of the description list is chosen whatever it is, and the rate it sets is
    // read back, so the expected VAT does not rely on a particular rate.
    pick(rateName, rateName->itemText(0));
    leave(rateName);
    const double rate = position(h, QStringLiteral("ArtUstSatz")).toDouble();
    typeNumber(epEdit, 1.29);
    leave(epEdit);
    // A first quantity of 1 is computed and left, so the line has amounts before the unleft 30
    // replaces it.
    typeNumber(mengeEdit, 1);
    leave(mengeEdit);
    // 30 typed, the field not left: the window is closed.
    typeNumber(mengeEdit, 30);
    // The id is read before close, while the document dataset still sits on the document.
    const int id = documentId(h);
    // close() returning true means the window accepted the close despite the open edit.
    QVERIFY(h.window().close());

    QSqlQuery q = h.dm().db.prepare(
        QStringLiteral("SELECT ArtMenge, ArtGBNetto, ArtUst, ArtGBBrutto FROM tblVorgangsArtikel WHERE IDVorgang = ?"));
    h.dm().db.exec(q, {id});
    QVERIFY(q.next());
    // Net 30 × 1.29 = 38.7, so the stored amounts must come from the 30 still in the field, not
    // from the 1 last left.
    const double netto = 30 * 1.29;
    // The expected VAT is computed with LineVat from Amounts.h, applied to this net and the rate
    // the chosen entry stored.
    const double ust = LineVat(netto, rate);
    QCOMPARE(q.value(0).toDouble(), 30.0);
    QCOMPARE(q.value(1).toDouble(), netto);
    QCOMPARE(q.value(2).toDouble(), ust);
    QCOMPARE(q.value(3).toDouble(), netto + ust);
    // The document counts the line as it was stored.
    QCOMPARE(
        h.dm().db.scalar(QStringLiteral("SELECT VorgangsBrutto FROM tblVorgang WHERE IDVorgang = ?"), {id}).toDouble(),
        netto + ust);
}

void TestLineItemScreen::invalidQuantityIsReportedOnceAndKeepsTheFocus()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    FIND_CHILD(QLineEdit, mengeEdit, screen(h), QStringLiteral("edArtMenge"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The window has the focus again after the type list the new document offered.
    h.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window()));
    // The shown quantity is remembered so Escape can be checked to restore it.
    const QString before = mengeEdit->text();

    replaceText(mengeEdit, QStringLiteral("abc"));
    leave(mengeEdit);
    // The message quotes the typed text with German quotation marks, exactly as the screen words
    // it.
    const QStringList once{QStringLiteral("„abc“ ist keine gültige Zahl.")};
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Error), once);
    // Back in the field with the text selected, and nothing else asks again meanwhile.
    QTRY_VERIFY(mengeEdit->hasFocus());
    QCOMPARE(mengeEdit->selectedText(), QStringLiteral("abc"));
    // A short wait lets queued events run, so a repeated focus-out or a second message would show
    // up before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Error), once);

    // Escape brings the stored value back; then the field is left like any other.
    QTest::keyClick(mengeEdit, Qt::Key_Escape);
    // Escape restores the text that was shown before "abc" was typed.
    QCOMPARE(mengeEdit->text(), before);
    leave(mengeEdit);
    QTRY_VERIFY(!mengeEdit->hasFocus());
    // After the restore, leaving the field does not report "abc" again; the list still holds the
    // one message.
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Error), once);
}

void TestLineItemScreen::vatListsFollowEachOther()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QComboBox, rate, s, QStringLiteral("comboUST"));
    FIND_CHILD(QComboBox, rateName, s, QStringLiteral("comboUSTBezeichnung"));
    FIND_CHILD(QLineEdit, epEdit, s, QStringLiteral("edArtEP"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The quantity is only typed, not left; leaving the unit price afterwards still computes from
    // it, but with no rate chosen the VAT is 0.
    typeNumber(mengeEdit, 1);
    typeNumber(epEdit, 100);
    leave(epEdit);
    QCOMPARE(position(h, QStringLiteral("ArtUst")).toDouble(), 0.0);

    // The description sets the rate shown beside it; leaving the list computes the VAT.
    pick(rateName, QStringLiteral("ermäßigter Steuersatz"));
    // Picking a description fills the rate combo at once, shown with two decimals in locale
    // format.
    QCOMPARE(rate->currentText(), QStringLiteral("7,00"));
    QCOMPARE(position(h, QStringLiteral("ArtUstSatz")).toDouble(), 7.0);
    // The rate is in the record immediately, but the VAT waits until the list is left: 100 net × 7
    // % = 7.
    QCOMPARE(position(h, QStringLiteral("ArtUst")).toDouble(), 0.0);
    leave(rateName);
    QCOMPARE(position(h, QStringLiteral("ArtUst")).toDouble(), 7.0);

    // And the rate chosen as a number names its description.
    pick(rate, QStringLiteral("19,00"));
    QCOMPARE(rateName->currentText(), QStringLiteral("Regelsteuersatz"));
    leave(rate);
    QCOMPARE(position(h, QStringLiteral("ArtUstSatz")).toDouble(), 19.0);
    QCOMPARE(position(h, QStringLiteral("ArtUst")).toDouble(), 19.0);
    // 100 net + 19 VAT = 119 gross.
    QCOMPARE(position(h, QStringLiteral("ArtGBBrutto")).toDouble(), 119.0);

    // A rate typed in the user's format is taken, also one the list does not offer, and shown as the list shows rates.
    replaceText(rate, QStringLiteral("7,5"));
    leave(rate);
    QVERIFY(h.dialogs().texts(ScriptedDialogService::Kind::Error).isEmpty());
    QCOMPARE(position(h, QStringLiteral("ArtUstSatz")).toDouble(), 7.5);
    QCOMPARE(rate->currentText(), QStringLiteral("7,50"));
}

void TestLineItemScreen::backWritesTotalsWithoutTheFee_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addRow("navigation item clicked") << false;
    // Alt+Z leaves the focus in the quantity: what it holds still counts.
    QTest::addRow("Alt+Z from the quantity") << true;
}

void TestLineItemScreen::backWritesTotalsWithoutTheFee()
{
    QFETCH(bool, byKeyboard);
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    const int id = documentId(h);
    // A reminder fee of 5 is put on the document so the totals can show it is left out when coming
    // back and added when saving.
    h.dm().tblVorgang.setValue(QStringLiteral("VorgangsMahngebuehr"), 5.0);
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QComboBox, rateName, s, QStringLiteral("comboUSTBezeichnung"));
    FIND_CHILD(QLineEdit, epEdit, s, QStringLiteral("edArtEP"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));

    // 2 × 50.00 at 19 % and 4 × 25.00 at 7 %.
    const QList<std::tuple<double, double, QString>> lines = {{2, 50, QStringLiteral("Regelsteuersatz")},
                                                              {4, 25, QStringLiteral("ermäßigter Steuersatz")}};
    // Each line is added with its rate and unit price, and its quantity typed but not left. The
    // second new item stores the first, so only the last quantity is still unleft when the way
    // back is taken.
    for (const auto &[menge, ep, rate] : lines) {
        QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
        pick(rateName, rate);
        typeNumber(epEdit, ep);
        leave(epEdit);
        typeNumber(mengeEdit, menge);
    }
    // In the keyboard case the focus must still be in the quantity, so the shortcut fires from
    // there and the unleft text still counts.
    if (byKeyboard) {
        QVERIFY(mengeEdit->hasFocus());
        QTest::keyClick(mengeEdit, Qt::Key_Z, Qt::AltModifier);
    } else {
        QVERIFY(h.click(QStringLiteral("&Zurück zur Vorgangsliste")));
    }

    TfrmMain &w = h.window();
    // An accelerator clicks its item a moment later.
    QTRY_COMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameVorgang()));
    Dataset &vorgang = h.dm().tblVorgang;
    // The document stays in edit; the totals are written into its open record, not stored.
    QCOMPARE(vorgang.state(), Dataset::State::Edit);
    // 2 × 50 + 4 × 25 = 200 net; 19 + 7 = 26 VAT; 226 gross, without the 5 fee.
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsNettosumme")).toDouble(), 200.0);
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsUSt")).toDouble(), 26.0);
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsBrutto")).toDouble(), 226.0);
    // Both line items are stored and the line-item dataset is back in Browse; the stored gross
    // values also sum to 226.
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Browse);
    QCOMPARE(h.dm()
                 .db
                 .scalar(QStringLiteral("SELECT sum(ArtGBBrutto) FROM tblVorgangsArtikel WHERE IDVorgang = ?"),
                         {documentId(h)})
                 .toDouble(),
             226.0);

    // Saving the document recalculates it and adds the reminder fee.
    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    // Saving recomputes the document and adds the fee: 226 + 5 = 231.
    QCOMPARE(
        h.dm().db.scalar(QStringLiteral("SELECT VorgangsBrutto FROM tblVorgang WHERE IDVorgang = ?"), {id}).toDouble(),
        231.0);
}

void TestLineItemScreen::cancelAfterNewKeepsTheStoredLineItem()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QLineEdit, bez, s, QStringLiteral("edArtBez"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));
    FIND_CHILD(QPushButton, back, s, QStringLiteral("cmdBackToVorgang"));
    FIND_CHILD(DbNavigator, navigator, s, QStringLiteral("dbnavVorgangsArtikel"));

    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    replaceText(bez, QStringLiteral("Wartung"));
    leave(bez);
    // The navigator click below does not move the focus, so the quantity field is never left
    // before the cancel.
    typeNumber(mengeEdit, 3); // the focus stays here while the navigator is clicked
    // Cancel runs with the quantity field still focused and holding 3.
    QTest::mouseClick(navigator->button(NavigatorButton::Cancel), Qt::LeftButton);

    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Browse);
    // The new line item was stored when it was created, so cancel keeps that row and only drops
    // the unstored edits.
    QCOMPARE(storedPositions(h), QStringLiteral("10"));
    // The kept row has the fixed day but neither the description nor the quantity: leaving the
    // description did not store it, and the typed 3 was never stored.
    QCOMPARE(h.dm()
                 .db
                 .scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = ? AND "
                                        "ArtPosDatum = '2024-05-17' AND ArtBez IS NULL AND ArtMenge IS NULL"),
                         {documentId(h)})
                 .toInt(),
             1);
    // Cancel also clears and closes the detail fields and opens the way back again.
    QVERIFY(bez->text().isEmpty());
    QVERIFY(mengeEdit->text().isEmpty());
    QVERIFY(!bez->isEnabled());
    QVERIFY(back->isEnabled());
}

void TestLineItemScreen::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("remaining");
    // Two items are stored as 10 and 20 and the current one is 20, so yes leaves "10" and no
    // leaves "10,20".
    QTest::addRow("yes removes the current line item") << int(AnswerYes) << QStringLiteral("10");
    QTest::addRow("no keeps it") << int(AnswerNo) << QStringLiteral("10,20");
}

void TestLineItemScreen::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QString, remaining);
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    // The save stores the second item so both are stored rows before deleting.
    QVERIFY(h.click(QStringLiteral("Artikel &speichern")));

    // The scripted dialog service returns the queued answer to the next question instead of
    // showing a dialog.
    h.dialogs().queueAnswer(answer);
    QVERIFY(h.click(QStringLiteral("Artikel &löschen")));
    // Exactly one question is asked per delete, with a yes/no choice whose default is no.
    QCOMPARE(h.dialogs().calls().size(), 1);
    const ScriptedDialogService::Call &question = h.dialogs().calls().constFirst();
    QCOMPARE(question.kind, ScriptedDialogService::Kind::Ask);
    QCOMPARE(question.text, QStringLiteral("Aktuellen Artikel wirklich entfernen?"));
    QCOMPARE(question.caption, QStringLiteral("Sicherheitsabfrage"));
    QCOMPARE(question.buttons, int(AskYesNoDefaultNo));
    QCOMPARE(storedPositions(h), remaining);
    // The dataset and the stored rows stay in step after either answer.
    QCOMPARE(h.dm().tblVorgangsArtikel.recordCount(), storedLineItems(h));
}

void TestLineItemScreen::deletingAnUnstoredLineItemDiscardsOnlyIt()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    // A line item of another document, which nothing here may touch.
    h.dm().db.execute(
        QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtBez) VALUES (?, 10, 'Fremd')"),
        {documentId(h) + 1});

    // Editing in a document without line items opens a new one that is not stored yet.
    QVERIFY(h.click(QStringLiteral("Artikel bear&beiten")));
    // Insert state shows the item does not exist as a row yet, unlike a new item added by the add
    // button.
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Insert);
    FIND_CHILD(QLineEdit, bez, screen(h), QStringLiteral("edArtBez"));
    replaceText(bez, QStringLiteral("Entwurf"));

    h.dialogs().queueAnswer(AnswerYes);
    // Deleting still asks first, although nothing is stored.
    QVERIFY(h.click(QStringLiteral("Artikel &löschen")));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Ask),
             QStringList(QStringLiteral("Aktuellen Artikel wirklich entfernen?")));
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Browse);
    // The discarded item leaves the dataset empty and nothing is stored for this document.
    QVERIFY(h.dm().tblVorgangsArtikel.isEmpty());
    QCOMPARE(storedLineItems(h), 0);
    // With one row left in the whole table, this reads the foreign row, which must be unchanged.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT ArtBez FROM tblVorgangsArtikel")).toString(),
             QStringLiteral("Fremd"));
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel")).toInt(), 1);
}

void TestLineItemScreen::wayBackIsClosedWhileEditing()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QPushButton, back, s, QStringLiteral("cmdBackToVorgang"));
    FIND_CHILD(QLineEdit, bez, s, QStringLiteral("edArtBez"));
    FIND_CHILD(QLineEdit, netto, s, QStringLiteral("edArtGBNetto"));
    FIND_CHILD(QPushButton, choose, s, QStringLiteral("cmdAuswahlArtikel"));
    FIND_CHILD(QComboBox, unit, s, QStringLiteral("comboEinheit"));

    // Browsing: details closed, the way back open.
    QVERIFY(!bez->isEnabled());
    QVERIFY(!choose->isEnabled());
    QVERIFY(back->isEnabled());

    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    QVERIFY(bez->isEnabled());
    QVERIFY(choose->isEnabled());
    // The net amount is computed, so its field stays disabled even in edit.
    QVERIFY(!netto->isEnabled()); // computed, never open
    QVERIFY(!back->isEnabled());

    // The unit list stores the unit's text itself.
    pick(unit, QStringLiteral("Stunde"));
    QVERIFY(h.click(QStringLiteral("Artikel &speichern")));
    // The stored unit is the text picked from the list.
    QCOMPARE(
        h.dm()
            .db.scalar(QStringLiteral("SELECT ArtEinh FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {documentId(h)})
            .toString(),
        QStringLiteral("Stunde"));
    QVERIFY(!bez->isEnabled());
    QVERIFY(back->isEnabled());

    // The navigation item still leads back while a line item is open, storing it first.
    QVERIFY(h.click(QStringLiteral("Artikel bear&beiten")));
    QVERIFY(!back->isEnabled());
    replaceText(bez, QStringLiteral("Beratung"));
    // The navigation item works while the item is in edit, stores it first and then changes
    // screens.
    QVERIFY(h.click(QStringLiteral("&Zurück zur Vorgangsliste")));
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameVorgang()));
    QCOMPARE(h.dm().tblVorgangsArtikel.state(), Dataset::State::Browse);
    QCOMPARE(
        h.dm()
            .db.scalar(QStringLiteral("SELECT ArtBez FROM tblVorgangsArtikel WHERE IDVorgang = ?"), {documentId(h)})
            .toString(),
        QStringLiteral("Beratung"));
    QVERIFY(back->isEnabled());

    // Back on the documents screen, the button returns as well.
    QVERIFY(h.click(QStringLiteral("Vo&rgangsartikel bearbeiten")));
    // The number is set on the document's open record while the line-item screen is shown.
    h.dm().tblVorgang.setValue(QStringLiteral("Vorgangsnummer"), QStringLiteral("AN-2024-0003"));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameVorgang()));
    // The header caption follows the document number set on the dataset.
    QCOMPARE(s->header()->caption(), QStringLiteral("Vorgangsartikel zu Vorgang \"AN-2024-0003\""));
}

void TestLineItemScreen::titleClicksToggleTheSort()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    // Three new items give positions 10, 20 and 30; the save stores the last one, so the dataset
    // is in Browse and the grid can be sorted.
    for (int i = 0; i < 3; ++i)
        QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    QVERIFY(h.click(QStringLiteral("Artikel &speichern")));
    FIND_CHILD(DbGrid, grid, screen(h), QStringLiteral("dbgridEditVorgangsartikel"));
    QHeaderView *header = grid->horizontalHeader();
    // The click point is the middle of a header section in viewport coordinates: its position plus
    // half its width, at half the header height.
    auto clickTitle = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    };
    Dataset &positions = h.dm().tblVorgangsArtikel;
    clickTitle(0); // "Pos."
    QCOMPARE(positions.sort().toText(), QStringLiteral("[ArtPosNr] ASC"));
    clickTitle(0);
    QCOMPARE(positions.sort().toText(), QStringLiteral("[ArtPosNr] DESC"));
    // After a descending sort the first record is the highest position, 30, in the dataset and in
    // row 0 of the grid.
    positions.first();
    QCOMPARE(position(h, QStringLiteral("ArtPosNr")).toInt(), 30);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("30"));
    // After the descending sort this click gives ascending, although it is a different column.
    clickTitle(5); // "Menge ": the direction goes on toggling across columns
    QCOMPARE(positions.sort().toText(), QStringLiteral("[ArtMenge] ASC"));
}

void TestLineItemScreen::articleChoiceAndQuantityFocus()
{
    MainWindowHarness h;
    QVERIFY(openNewDocument(h));
    TframeEditVorgangsartikel *s = screen(h);
    FIND_CHILD(QPushButton, choose, s, QStringLiteral("cmdAuswahlArtikel"));
    FIND_CHILD(QLineEdit, mengeEdit, s, QStringLiteral("edArtMenge"));
    QVERIFY(h.click(QStringLiteral("&Neuen Artikel hinzufügen")));
    typeNumber(mengeEdit, 12);
    // The quantity 12 is left, so it is stored before switching screens.
    leave(mengeEdit);

    // The articles screen serves as the chooser, although the line item is open.
    QTest::mouseClick(choose, Qt::LeftButton);
    TfrmMain &w = h.window();
    // The articles screen opens in take mode over the line-item screen.
    QCOMPARE(w.visibleScreen(), static_cast<QWidget *>(w.frameArtikel()));
    QVERIFY(w.frameArtikel()->takeMode());

    // Coming back, the quantity takes the focus with its text selected, ready to be typed over.
    w.frameArtikel()->SetTakeArtikelMode(false);
    QVERIFY(w.ShowScreen(s, true));
    s->focusQuantity();
    QVERIFY(mengeEdit->hasFocus());
    // The selected text is parsed with the locale, so "12" gives 12, and it covers the whole
    // field, so typing replaces it.
    QCOMPARE(QLocale().toDouble(mengeEdit->selectedText()), 12.0);
    QCOMPARE(mengeEdit->selectedText(), mengeEdit->text());
}

int main(int argc, char *argv[])
{
    // The program's own application class is built before any widget is created.
    BelvaroApplication app(argc, argv);
    TestLineItemScreen test;
    // qExec runs every private slot in declaration order and returns the number of failures as the
    // exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lineitemscreen.moc"
