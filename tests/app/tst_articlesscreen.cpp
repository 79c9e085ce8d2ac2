/*
 * Drives the articles screen of the running program as a user would, through MainWindowHarness.
 * Each test starts a fresh harness, inserts articles straight into tblArtikel, opens the screen
 * from the navigation bar, and then clicks grid cells, column titles, navigator buttons and
 * navigation items. The checks cover both the widgets and the rows read back with SQL. The
 * take-over tests first build a document with one line item in edit through startLineItem, then
 * put the articles screen into take-over mode with chooseFromLineItem, so that choosing an article
 * copies it into that line item.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "masterdata/unitFrameArtikel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbNavigator.h"
#include "widgets/HeaderBand.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

using Fields = QVariantMap;
Q_DECLARE_METATYPE(Fields)

namespace {

// The message the search shows when no article matches; search expects it exactly once for an
// empty result.
const QString NotFound = QStringLiteral("Es wurden keine Artikel gefunden.");

// Builds the column map for one tblArtikel row; a price or description that is not given is left
// out of the insert altogether.
Fields article(const QString &nummer, const QString &bezeichnung, const QVariant &vk1 = {},
               const QString &beschreibung = {})
{
    Fields fields{{QStringLiteral("Artikelnummer"), nummer}, {QStringLiteral("Artikelbezeichnung"), bezeichnung}};
    if (vk1.isValid())
        fields.insert(QStringLiteral("VK1"), vk1);
    if (!beschreibung.isEmpty())
        fields.insert(QStringLiteral("Artikelbeschreibung"), beschreibung);
    return fields;
}

// Null or the same number: a column read back from the file against what a test expects.
bool sameNumber(const QVariant &actual, const QVariant &expected)
{
    if (actual.isNull() || expected.isNull())
        return actual.isNull() == expected.isNull();
    return qFuzzyCompare(actual.toDouble(), expected.toDouble());
}

} // namespace

// The articles screen used as a user does: searching, sorting, editing and
// taking an article over into a line item.
class TestArticlesScreen : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndTakeOverMode();
    void search_data();
    void search();
    void titleClicksAlternateTheDirection();
    void detailAreaFollowsTheEditingState();
    void saveSetsTheDefaultRate_data();
    void saveSetsTheDefaultRate();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void doubleClick_data();
    void doubleClick();
    void takeOverFillsTheLineItem_data();
    void takeOverFillsTheLineItem();
    void takeOverWritesOnlyIntoItsLineItem();

private:
    bool startWith(MainWindowHarness &h, const QList<Fields> &articles);
    qint64 addArtikel(MainWindowHarness &h, const Fields &fields);
    QStringList numbersListed(MainWindowHarness &h);
    TframeArtikel *screen(MainWindowHarness &h) { return h.window().frameArtikel(); }
    DbGrid *grid(MainWindowHarness &h) { return screen(h)->findChild<DbGrid *>(QStringLiteral("dbgridArtikel")); }
    void pick(MainWindowHarness &h, const QString &nummer);
    void clickTitle(MainWindowHarness &h, int column);
    // A new document with one line item in edit, on the line-item screen; the item's quantity is given.
    qint64 startLineItem(MainWindowHarness &h, double menge);
    // Starts the choice as the line-item screen does: take-over mode, then the screen forced.
    void chooseFromLineItem(MainWindowHarness &h);
    QVariant stored(MainWindowHarness &h, const QString &field, qint64 id)
    {
        return h.dm().db.scalar(
            QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblArtikel WHERE IDArtikel = ?"), {id});
    }
};

// Rows can only be inserted after start, since dm() needs the start-up sequence; the result feeds
// the caller's QVERIFY.
bool TestArticlesScreen::startWith(MainWindowHarness &h, const QList<Fields> &articles)
{
    if (!h.start())
        return false;
    // A fixed size keeps the grid and panel geometry checked below independent of the default
    // window size.
    h.window().resize(1280, 1000);
    for (const Fields &fields : articles)
        addArtikel(h, fields);
    // The cursor does not see rows inserted straight into the file until it is refreshed; first
    // then puts it on the first article in its sort order.
    h.dm().tblArtikel.refresh();
    h.dm().tblArtikel.first();
    // Succeeds only if the navigation item exists, is visible and actually brings up the articles
    // screen.
    return h.click(QStringLiteral("&Artikel")) && h.window().visibleScreen() == screen(h);
}

qint64 TestArticlesScreen::addArtikel(MainWindowHarness &h, const Fields &fields)
{
    return h.insertRow(QStringLiteral("tblArtikel"), fields);
}

QStringList TestArticlesScreen::numbersListed(MainWindowHarness &h)
{
    return MainWindowHarness::listed(h.dm().tblArtikel, QStringLiteral("Artikelnummer"));
}

void TestArticlesScreen::pick(MainWindowHarness &h, const QString &nummer)
{
    QVERIFY2(MainWindowHarness::pick(grid(h), QStringLiteral("Artikelnummer"), nummer), qPrintable(nummer));
}

void TestArticlesScreen::clickTitle(MainWindowHarness &h, int column)
{
    MainWindowHarness::clickTitle(grid(h), column);
}

qint64 TestArticlesScreen::startLineItem(MainWindowHarness &h, double menge)
{
    // 0 is the failure value; callers check that the key is above 0.
    if (!h.click(QStringLiteral("&Vorgänge")) || !h.click(QStringLiteral("&Neuen Vorgang anlegen")))
        return 0;
    Dataset &position = h.dm().tblVorgangsArtikel;
    // Posting and then editing again gives the row its key while leaving it in edit, as a line
    // item being worked on would be.
    position.append();
    position.setValue(QStringLiteral("ArtPosNr"), 1);
    position.setValue(QStringLiteral("ArtMenge"), menge);
    position.post();
    position.edit();
    // Forced, so the pending edit of the line item does not keep the current screen.
    if (!h.window().ShowScreen(h.window().frameEditVorgangsartikel(), true))
        return 0;
    return position.currentKey();
}

void TestArticlesScreen::chooseFromLineItem(MainWindowHarness &h)
{
    screen(h)->SetTakeArtikelMode(true);
    QVERIFY(h.window().ShowScreen(screen(h), true));
}

void TestArticlesScreen::layoutAndTakeOverMode()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A-1"), QStringLiteral("Schraube"), 1.5)}));
    TframeArtikel *frame = screen(h);
    QCOMPARE(frame->header()->caption(), QStringLiteral("Artikel"));

    DbGrid *list = grid(h);
    QVERIFY(list);
    QStringList titles;
    QList<int> widths;
    // Collects every column's title and pixel width, so that order and sizes are each checked in
    // one comparison.
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        titles.append(list->model()->headerData(c, Qt::Horizontal).toString());
        widths.append(list->horizontalHeader()->sectionSize(c));
    }
    QCOMPARE(titles, QStringList({QStringLiteral("Artikelnummer"), QStringLiteral("Artikelbezeichnung"),
                                  QStringLiteral("Artikelbeschreibung"), QStringLiteral("VK1")}));
    QCOMPARE(widths, QList<int>({100, 200, 400, 100}));
    const auto priceAlignment =
        list->model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    QVERIFY(priceAlignment & Qt::AlignRight);
    // The price cell of the only row shows 1.5 with two decimals in the test locale, for example
    // 1,50 under a German locale.
    QCOMPARE(list->model()->index(0, 3).data().toString(), QLocale().toString(1.5, 'f', 2));

    FIND_CHILD(QWidget, panel, frame, QStringLiteral("panelArtikel"));
    FIND_CHILD(QGroupBox, details, frame, QStringLiteral("grpArtikel"));
    FIND_CHILD(QGroupBox, takeGroup, frame, QStringLiteral("grpTakeArtikel"));
    FIND_CHILD(DbNavigator, navigator, frame, QStringLiteral("dbnavArtikel"));
    FIND_CHILD(QSplitter, splitter, frame, QStringLiteral("splitterArtikel"));
    FIND_CHILD(QPushButton, take, takeGroup, QStringLiteral("cmdTakeArtikel"));
    QCOMPARE(take->text(), QStringLiteral("Artikel übernehmen"));
    QVERIFY(details->isVisible() && navigator->isVisible() && !takeGroup->isVisible());
    // QTRY_COMPARE waits, since the panel only reaches its height after the layout has run.
    QTRY_COMPARE(panel->height(), screen(h)->detailPanelHeight());
    // In normal mode the article actions group is shown in the navigation bar.
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionArtikel")));

    chooseFromLineItem(h);
    QVERIFY(frame->takeMode());
    // Take-over mode replaces the detail fields and the navigator with the take-over button group.
    QVERIFY(!details->isVisible() && !navigator->isVisible() && takeGroup->isVisible());
    // The panel then shrinks to the height of that group alone.
    QTRY_COMPARE(panel->height(), takeGroup->height());
    // The list takes the room the detail fields leave, and the handle stays hidden after the layout ran.
    FIND_CHILD(QGroupBox, listGroup, frame, QStringLiteral("grpArtikelList"));
    QTRY_COMPARE(listGroup->height() + panel->height(), splitter->height());
    QVERIFY(!splitter->handle(1)->isVisible());
    QVERIFY(!h.visibleGroups().contains(QStringLiteral("barActionArtikel")));
    // The take-over button sits horizontally centred in its group, allowing one pixel for integer
    // halving.
    QTRY_VERIFY(qAbs(take->geometry().center().x() - takeGroup->width() / 2) <= 1);

    // Leaving the mode directly brings back the details, the navigator, the splitter handle and
    // the detail panel height.
    frame->SetTakeArtikelMode(false);
    QVERIFY(details->isVisible() && navigator->isVisible() && !takeGroup->isVisible());
    QVERIFY(splitter->handle(1)->isVisible());
    QTRY_COMPARE(panel->height(), screen(h)->detailPanelHeight());
}

void TestArticlesScreen::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    const QStringList all = {QStringLiteral("A-100"), QStringLiteral("B_1"),  QStringLiteral("BX1"),
                             QStringLiteral("C*D"),   QStringLiteral("M-50"), QStringLiteral("O'Neil")};
    // These rows are read against the six articles inserted in search. Matching ignores case,
    // umlauts included, and covers number, name and description, but not the price or the free
    // fields.
    QTest::addRow("blanks only: the whole list") << QStringLiteral("  ") << all;
    QTest::addRow("star alone: the whole list") << QStringLiteral("*") << all;
    QTest::addRow("long text, other case") << QStringLiteral(" BETON ") << QStringList{QStringLiteral("B_1")};
    QTest::addRow("short text in the name, other case") << QStringLiteral("DÜ") << QStringList{QStringLiteral("B_1")};
    // 12,50 is only the price of A-100, and Lager only its Freifeld1, so both searches find
    // nothing.
    QTest::addRow("match only in the price") << QStringLiteral("12,50") << QStringList();
    QTest::addRow("match only in a free field") << QStringLiteral("Lager") << QStringList();
    QTest::addRow("underscore") << QStringLiteral("B_1") << QStringList{QStringLiteral("B_1")};
    // Underscore, star, percent and quotes are matched as literal characters. _ alone finds only
    // B_1, not BX1, which a single-character wildcard would also match.
    QTest::addRow("underscore alone") << QStringLiteral("_") << QStringList{QStringLiteral("B_1")};
    QTest::addRow("star") << QStringLiteral("*D") << QStringList{QStringLiteral("C*D")};
    // Only the name of M-50, Mutter 50% Rabatt, holds a percent sign.
    QTest::addRow("percent") << QStringLiteral("%") << QStringList{QStringLiteral("M-50")};
    QTest::addRow("apostrophe") << QStringLiteral("'N") << QStringList{QStringLiteral("O'Neil")};
    QTest::addRow("double quotes") << QStringLiteral("\"XL\"") << QStringList{QStringLiteral("O'Neil")};
}

void TestArticlesScreen::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);

    MainWindowHarness h;
    Fields schraube = article(QStringLiteral("A-100"), QStringLiteral("Schraube M8"), 12.5, QStringLiteral("verzinkt"));
    schraube.insert(QStringLiteral("Freifeld1"), QStringLiteral("Lager Nord"));
    QVERIFY(startWith(
        h, {schraube, article(QStringLiteral("B_1"), QStringLiteral("Dübel"), 0.1, QStringLiteral("für Beton")),
            article(QStringLiteral("BX1"), QStringLiteral("Winkel")),
            article(QStringLiteral("C*D"), QStringLiteral("Stern")),
            article(QStringLiteral("M-50"), QStringLiteral("Mutter 50% Rabatt")),
            article(QStringLiteral("O'Neil"), QStringLiteral("Haken"), {}, QStringLiteral("Größe \"XL\""))}));
    QLineEdit *search = screen(h)->searchEdit();
    QCOMPARE(search->objectName(), QStringLiteral("edSearch"));

    search->setFocus();
    // All but the last character are typed first and the messages counted, so only messages caused
    // by the complete search text are compared; shorter prefixes may find nothing on their own.
    ScreenTestKit::typeText(search, typed.chopped(1));
    const qsizetype messagesBefore = h.dialogs().texts(ScriptedDialogService::Kind::Message).size();
    ScreenTestKit::typeText(search, typed.right(1));
    const QStringList messages = h.dialogs().texts(ScriptedDialogService::Kind::Message).mid(messagesBefore);

    QStringList listed = numbersListed(h);
    listed.sort();
    found.sort();
    QCOMPARE(listed, found);
    // An empty result must show the not-found message exactly once; any other result shows none.
    QCOMPARE(messages, found.isEmpty() ? QStringList{NotFound} : QStringList());
}

void TestArticlesScreen::titleClicksAlternateTheDirection()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A"), QStringLiteral("Eins"), 30.0),
                          article(QStringLiteral("B"), QStringLiteral("Zwei"), 10.0),
                          article(QStringLiteral("C"), QStringLiteral("Drei"), 20.0)}));
    Dataset &artikel = h.dm().tblArtikel;
    QCOMPARE(artikel.sort().toText(), QStringLiteral("[Artikelnummer] ASC"));
    // B is picked first to show that the resort below does not keep the picked row.
    pick(h, QStringLiteral("B"));

    clickTitle(h, 0);
    QCOMPARE(artikel.sort().toText(), QStringLiteral("[Artikelnummer] DESC"));
    QCOMPARE(numbersListed(h), QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    // After the resort the cursor is on the first row, C, not on the picked B, which would be at
    // index 1.
    QCOMPARE(artikel.currentIndex(), 0);
    clickTitle(h, 3); // the price, continuing the alternation
    QCOMPARE(artikel.sort().toText(), QStringLiteral("[VK1] ASC"));
    // The prices are A 30, B 10 and C 20, so ascending gives B, C, A and descending gives A, C, B.
    QCOMPARE(numbersListed(h), QStringList({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    clickTitle(h, 3);
    QCOMPARE(artikel.sort().toText(), QStringLiteral("[VK1] DESC"));
    QCOMPARE(numbersListed(h), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
}

void TestArticlesScreen::detailAreaFollowsTheEditingState()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A"), QStringLiteral("Eins"), 30.0),
                          article(QStringLiteral("B"), QStringLiteral("Zwei"), 10.0)}));
    TframeArtikel *frame = screen(h);
    FIND_CHILD(QGroupBox, details, frame, QStringLiteral("grpArtikel"));
    FIND_CHILD(QLineEdit, nummer, details, QStringLiteral("edArtikelnummer"));
    FIND_CHILD(QLineEdit, id, details, QStringLiteral("edIDArtikel"));
    FIND_CHILD(QLineEdit, price, details, QStringLiteral("edVK1"));
    FIND_CHILD(DbNavigator, navigator, frame, QStringLiteral("dbnavArtikel"));
    QVERIFY(!details->isEnabled());
    QVERIFY(!price->isEnabled());

    pick(h, QStringLiteral("A"));
    QTest::mouseClick(navigator->button(NavigatorButton::Edit), Qt::LeftButton);
    QCOMPARE(h.dm().tblArtikel.state(), Dataset::State::Edit);
    QVERIFY(details->isEnabled());
    QVERIFY(nummer->isEnabled() && price->isEnabled());
    QVERIFY(!id->isEnabled());
    QCOMPARE(QApplication::focusWidget(), nummer);

    // Cancel drops what was typed and leaves the editing state.
    ScreenTestKit::replaceText(price, QStringLiteral("99,95"));
    QTest::mouseClick(navigator->button(NavigatorButton::Cancel), Qt::LeftButton);
    QVERIFY(!details->isEnabled());
    QCOMPARE(h.dm().tblArtikel.state(), Dataset::State::Browse);
    // The typed 99,95 never reached the file: the stored price is still 30.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT VK1 FROM tblArtikel WHERE Artikelnummer = 'A'")).toDouble(), 30.0);

    // Moving to another row leaves the editing state.
    QVERIFY(h.click(QStringLiteral("Artikel bear&beiten")));
    QVERIFY(details->isEnabled());
    pick(h, QStringLiteral("B"));
    QVERIFY(!details->isEnabled());
}

void TestArticlesScreen::saveSetsTheDefaultRate_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("downKeys"); // key presses in the rate list
    QTest::addColumn<QVariant>("idUst");
    QTest::addColumn<QString>("shownDescription");
    // downKeys presses of the down key in the rate list choose a rate. With none, the save stores
    // key 3; with two, key 2; without an edit nothing is stored and IDUst stays Null.
    QTest::addRow("no rate chosen: the standard key 3")
        << true << 0 << QVariant(3) << QStringLiteral("Regelsteuersatz");
    QTest::addRow("a chosen rate stays") << true << 2 << QVariant(2) << QStringLiteral("ermäßigter Steuersatz");
    QTest::addRow("not editing: nothing is stored") << false << 0 << QVariant() << QString();
}

void TestArticlesScreen::saveSetsTheDefaultRate()
{
    QFETCH(bool, edit);
    QFETCH(int, downKeys);
    QFETCH(QVariant, idUst);
    QFETCH(QString, shownDescription);

    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A"), QStringLiteral("Eins"), 30.0)}));
    const qint64 id = h.dm().tblArtikel.currentKey();
    TframeArtikel *frame = screen(h);
    FIND_CHILD(DbLookupCombo, rate, frame, QStringLiteral("comboUST"));
    FIND_CHILD(DbLookupCombo, description, frame, QStringLiteral("comboUSTBezeichnung"));
    FIND_CHILD(QLineEdit, bezeichnung, frame, QStringLiteral("edArtikelbezeichnung"));
    if (edit) {
        QVERIFY(h.click(QStringLiteral("Artikel bear&beiten")));
        ScreenTestKit::replaceText(bezeichnung, QStringLiteral("Eins neu"));
        rate->setFocus();
        for (int i = 0; i < downKeys; ++i)
            QTest::keyClick(rate, Qt::Key_Down);
    }
    // Saving posts the article when it is in edit; in browse it must leave the row untouched.
    QVERIFY(h.click(QStringLiteral("Artikel &speichern")));

    QCOMPARE(h.dm().tblArtikel.state(), Dataset::State::Browse);
    QVERIFY(!bezeichnung->isEnabled());
    // IDUst is compared through sameNumber because it is Null in the row that was not edited.
    QVERIFY(sameNumber(stored(h, QStringLiteral("IDUst"), id), idUst));
    QCOMPARE(stored(h, QStringLiteral("Artikelbezeichnung"), id).toString(),
             edit ? QStringLiteral("Eins neu") : QStringLiteral("Eins"));
    // Both lists show the key's row: the rate in one, its description in the other.
    QCOMPARE(description->currentText(), shownDescription);
    // Rates show with two decimals, as every list of rates shows them.
    QCOMPARE(
        rate->currentText(),
        idUst.isNull()
            ? QString()
            : QLocale().toString(
                  h.dm().db.scalar(QStringLiteral("SELECT UStSatz FROM tblUSt WHERE IDUST = ?"), {idUst}).toDouble(),
                  'f', 2));
}

void TestArticlesScreen::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("remaining");
    QTest::addRow("no keeps the article") << int(AnswerNo) << 2;
    QTest::addRow("yes deletes it") << int(AnswerYes) << 1;
}

void TestArticlesScreen::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, remaining);
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A"), QStringLiteral("Eins")),
                          article(QStringLiteral("B"), QStringLiteral("Zwei"))}));
    pick(h, QStringLiteral("B"));
    // The answer is queued before the click, since the question comes up while the click is
    // handled.
    h.dialogs().queueAnswer(answer);
    QVERIFY(h.click(QStringLiteral("Artikel &löschen")));

    // There is exactly one dialog call, the confirmation, whatever the answer.
    QCOMPARE(h.dialogs().calls().size(), 1);
    const ScriptedDialogService::Call &question = h.dialogs().calls().first();
    QCOMPARE(question.text, QStringLiteral("Aktuellen Artikel wirklich löschen?"));
    QCOMPARE(question.caption, QStringLiteral("Sicherheitsabfrage"));
    QCOMPARE(question.buttons, int(AskYesNoDefaultNo));
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblArtikel")).toInt(), remaining);
    // A always survives, so a yes removed only the picked row B.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblArtikel WHERE Artikelnummer = 'A'")).toInt(), 1);
}

void TestArticlesScreen::doubleClick_data()
{
    QTest::addColumn<bool>("takeMode");
    QTest::addRow("outside take-over mode: edit") << false;
    QTest::addRow("in take-over mode: take over") << true;
}

void TestArticlesScreen::doubleClick()
{
    QFETCH(bool, takeMode);
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A"), QStringLiteral("Eins"), 2.0),
                          article(QStringLiteral("B"), QStringLiteral("Zwei"), 3.0)}));
    if (takeMode) {
        QVERIFY(startLineItem(h, 1.0) > 0);
        chooseFromLineItem(h);
    }
    DbGrid *list = grid(h);
    // Column 1 is the name column; the row is found by the position of the article number in the
    // listed order.
    const QModelIndex cell = list->model()->index(numbersListed(h).indexOf(QStringLiteral("B")), 1);
    // A double click arrives as a click followed by the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());

    // In take-over mode the double click chooses B for the line item and returns to the line-item
    // screen, leaving the article in browse. Otherwise it opens B for editing on the same screen.
    if (takeMode) {
        QCOMPARE(h.window().visibleScreen(), h.window().frameEditVorgangsartikel());
        QVERIFY(!screen(h)->takeMode());
        QCOMPARE(h.dm().tblVorgangsArtikel.value(QStringLiteral("ArtNr")).toString(), QStringLiteral("B"));
        QCOMPARE(h.dm().tblArtikel.state(), Dataset::State::Browse);
    } else {
        QCOMPARE(h.window().visibleScreen(), screen(h));
        QCOMPARE(h.dm().tblArtikel.state(), Dataset::State::Edit);
        QCOMPARE(h.dm().tblArtikel.value(QStringLiteral("Artikelnummer")).toString(), QStringLiteral("B"));
    }
}

void TestArticlesScreen::takeOverFillsTheLineItem_data()
{
    QTest::addColumn<Fields>("source");
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<QVariant>("ep");
    QTest::addColumn<QVariant>("ustSatz");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("ust");

    Fields full = article(QStringLiteral("ST-4"), QStringLiteral("Montage"), 12.5,
                          QStringLiteral("Montage vor Ort\r\nje Stunde"));
    full.insert(QStringLiteral("IDEinheit"), 2);
    full.insert(QStringLiteral("IDUst"), 3);
    for (int i = 1; i <= 5; ++i)
        full.insert(QStringLiteral("Freifeld%1").arg(i), QStringLiteral("frei %1").arg(i));
    // Four at 12.50 and 19 %.
    QTest::addRow("every field, unit and rate looked up")
        << full << QStringLiteral("Stunde") << QVariant(12.5) << QVariant(19.0) << 50.0 << 9.5;

    // Changes both lookups. Unit key 99 has no unit row, so the unit stays empty, and rate key 2
    // gives 7 %, which is 3.5 on the same net of 50.
    Fields reduced = full;
    reduced.insert(QStringLiteral("IDUst"), 2);
    reduced.insert(QStringLiteral("IDEinheit"), 99);
    QTest::addRow("unit key without a row, reduced rate")
        << reduced << QString() << QVariant(12.5) << QVariant(7.0) << 50.0 << 3.5;

    Fields noPrice = full;
    noPrice.remove(QStringLiteral("VK1"));
    // Without VK1 the unit price stays Null and both amounts are 0.
    QTest::addRow("no price") << noPrice << QStringLiteral("Stunde") << QVariant() << QVariant(19.0) << 0.0 << 0.0;

    Fields unknownRate = full;
    unknownRate.insert(QStringLiteral("IDUst"), 99);
    // Rate key 99 has no row, so the rate stays Null and no VAT is computed, while the net of 50
    // stands.
    QTest::addRow("VAT key without a row")
        << unknownRate << QStringLiteral("Stunde") << QVariant(12.5) << QVariant() << 50.0 << 0.0;
}

void TestArticlesScreen::takeOverFillsTheLineItem()
{
    QFETCH(Fields, source);
    QFETCH(QString, einheit);
    QFETCH(QVariant, ep);
    QFETCH(QVariant, ustSatz);
    QFETCH(double, netto);
    QFETCH(double, ust);

    MainWindowHarness h;
    // X-1 is a second article, so the search below must narrow the list to the source alone.
    QVERIFY(startWith(h, {article(QStringLiteral("X-1"), QStringLiteral("Anderer Artikel"), 1.0), source}));
    const qint64 idPosition = startLineItem(h, 4.0);
    QVERIFY(idPosition > 0);
    Dataset &position = h.dm().tblVorgangsArtikel;
    // Kept to check that taking over does not move the line item to another document.
    const int idVorgang = h.dm().tblVorgang.value(QStringLiteral("IDVorgang")).toInt();

    chooseFromLineItem(h);
    // The article actions leave the navigation bar during take-over.
    QVERIFY(!h.visibleGroups().contains(QStringLiteral("barActionArtikel")));
    const QString nummer = source.value(QStringLiteral("Artikelnummer")).toString();
    // Typing the number filters the grid; picking it then makes it the current article.
    ScreenTestKit::typeText(screen(h)->searchEdit(), nummer);
    QCOMPARE(numbersListed(h), QStringList{nummer});
    pick(h, nummer);
    FIND_CHILD(QPushButton, take, screen(h), QStringLiteral("cmdTakeArtikel"));
    QTest::mouseClick(take, Qt::LeftButton);

    QCOMPARE(h.window().visibleScreen(), h.window().frameEditVorgangsartikel());
    QVERIFY(!screen(h)->takeMode());
    QCOMPARE(h.dm().tblVorgang.state(), Dataset::State::Edit);
    // The same line item is still current and in edit: the take-over filled it rather than adding
    // a new one.
    QCOMPARE(position.currentKey(), idPosition);
    QCOMPARE(position.state(), Dataset::State::Edit);

    // The copied values are stored; the amounts follow with the line item's next store.
    auto storedPosition = [&](const QString &field) {
        return h.dm().db.scalar(QStringLiteral("SELECT ") + field +
                                    QStringLiteral(" FROM tblVorgangsArtikel WHERE IDVorgangsArtikel = ?"),
                                {idPosition});
    };
    QCOMPARE(storedPosition(QStringLiteral("ArtNr")).toString(), nummer);
    QCOMPARE(storedPosition(QStringLiteral("ArtBez")).toString(),
             source.value(QStringLiteral("Artikelbezeichnung")).toString());
    QCOMPARE(storedPosition(QStringLiteral("ArtBeschr")).toString(),
             source.value(QStringLiteral("Artikelbeschreibung")).toString());
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(storedPosition(QStringLiteral("ArtFreifeld%1").arg(i)).toString(),
                 source.value(QStringLiteral("Freifeld%1").arg(i)).toString());
    QCOMPARE(storedPosition(QStringLiteral("ArtEinh")).toString(), einheit);
    QVERIFY(sameNumber(storedPosition(QStringLiteral("ArtEP")), ep));
    QVERIFY(sameNumber(storedPosition(QStringLiteral("ArtUstSatz")), ustSatz));
    // The line item's own fields stay.
    QCOMPARE(storedPosition(QStringLiteral("ArtPosNr")).toInt(), 1);
    QCOMPARE(storedPosition(QStringLiteral("ArtMenge")).toDouble(), 4.0);
    QCOMPARE(storedPosition(QStringLiteral("IDVorgang")).toInt(), idVorgang);

    // The amounts are already computed in the cursor. The net is the quantity times the unit
    // price, and the VAT is the net times the rate, for example 4 × 12.5 = 50 and 19 % of that is
    // 9.5.
    QCOMPARE(position.value(QStringLiteral("ArtGBNetto")).toDouble(), netto);
    QCOMPARE(position.value(QStringLiteral("ArtUst")).toDouble(), ust);
    QCOMPARE(position.value(QStringLiteral("ArtGBBrutto")).toDouble(), netto + ust);
    // Only this post writes the gross amount to the file.
    position.post();
    QCOMPARE(storedPosition(QStringLiteral("ArtGBBrutto")).toDouble(), netto + ust);
}

void TestArticlesScreen::takeOverWritesOnlyIntoItsLineItem()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {article(QStringLiteral("A-1"), QStringLiteral("Schraube"), 1.5)}));
    QVERIFY(startLineItem(h, 2.0) > 0);
    chooseFromLineItem(h);
    // The target is captured while the first line item is being edited.
    const TakeOverTarget target = ArtikelTakeOverTarget(h.dm());

    // Left for another screen, the chooser is the articles screen again.
    QVERIFY(h.window().ShowScreen(h.window().frameEditVorgangsartikel(), true));
    // Showing another screen ends take-over mode.
    QVERIFY(!screen(h)->takeMode());

    // Another line item is being edited now: the choice made for the first one writes nothing.
    Dataset &position = h.dm().tblVorgangsArtikel;
    // A second line item, numbered 2, is appended, posted and put into edit, so it is the current
    // line item when the old target is used.
    position.append();
    position.setValue(QStringLiteral("ArtPosNr"), 2);
    position.post();
    position.edit();
    // The old target no longer matches the line item in edit, so the copy reports TargetGone and
    // writes nothing.
    QCOMPARE(CopyArtikelToPosition(h.dm(), target), TakeOverResult::TargetGone);
    QVERIFY(position.value(QStringLiteral("ArtNr")).isNull());
    // No line item in the file has an article number, so neither the first nor the second was
    // written.
    QCOMPARE(
        h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE ArtNr IS NOT NULL")).toInt(), 0);
}

int main(int argc, char *argv[])
{
    // The tests run under the program's own application class rather than a plain QApplication.
    BelvaroApplication app(argc, argv);
    TestArticlesScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_articlesscreen.moc"
