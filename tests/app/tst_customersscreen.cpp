/*
 * Drives the customers screen through a MainWindowHarness, clicking menus, buttons and grid rows
 * as a user would and answering dialogs from a script. Each test fills an empty database through
 * startWith, which inserts the rows directly, refreshes the customers dataset and opens the
 * screen. Results are checked in three places: the dataset's state and values, the widgets, and
 * the stored rows read back with plain SQL. The take-over tests enter the screen from a new
 * document through chooseFromDocument, pick a customer and check what is copied into the document,
 * first in memory and then after saving.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameKunden.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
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
// Lets Fields serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(Fields)

namespace {

// The one message expected after the last typed key of a search that finds no customer.
const QString NotFound = QStringLiteral("Es wurden keine Kunden gefunden.");

// The customer fields a document receives, with the document field each goes to.
const QList<std::pair<QString, QString>> CopiedFields = {
    {QStringLiteral("Firma"), QStringLiteral("VorgangsKdFirma")},
    {QStringLiteral("Abteilung"), QStringLiteral("VorgangsKdAbteilung")},
    {QStringLiteral("Vorname"), QStringLiteral("VorgangsKdVorname")},
    {QStringLiteral("Name"), QStringLiteral("VorgangsKdName")},
    {QStringLiteral("Strasse"), QStringLiteral("VorgangsKdStrasse")},
    {QStringLiteral("Land"), QStringLiteral("VorgangsKdLand")},
    {QStringLiteral("PLZ"), QStringLiteral("VorgangsKdPLZ")},
    {QStringLiteral("Ort"), QStringLiteral("VorgangsKdOrt")},
    {QStringLiteral("Postfach"), QStringLiteral("VorgangsKdPostfach")},
    {QStringLiteral("Telefon"), QStringLiteral("VorgangsKdTelefon")},
    {QStringLiteral("Fax"), QStringLiteral("VorgangsKdFax")},
    {QStringLiteral("Email"), QStringLiteral("VorgangsKdEmail")},
    {QStringLiteral("Internet"), QStringLiteral("VorgangsKdInternet")},
    {QStringLiteral("Postanschrift"), QStringLiteral("VorgangsKdPostanschrift")},
    {QStringLiteral("Freifeld1"), QStringLiteral("VorgangsKdFreifeld1")},
    {QStringLiteral("Freifeld2"), QStringLiteral("VorgangsKdFreifeld2")},
    {QStringLiteral("Freifeld3"), QStringLiteral("VorgangsKdFreifeld3")},
    {QStringLiteral("Freifeld4"), QStringLiteral("VorgangsKdFreifeld4")},
    {QStringLiteral("Freifeld5"), QStringLiteral("VorgangsKdFreifeld5")},
    {QStringLiteral("KdUstID"), QStringLiteral("VorgangsKdUstID")},
    {QStringLiteral("KdLeitwegID"), QStringLiteral("VorgangsKdLeitwegID")},
};

} // namespace

// The customers screen used as a user does: searching, sorting, editing and
// taking a customer over into a document.
class TestCustomersScreen : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndTakeOverMode();
    void search_data();
    void search();
    void clearingTheFilter();
    void titleClicksAlternateTheDirection();
    void detailFieldsFollowTheEditingState();
    void newCustomerIsStoredAndGetsItsAddress();
    void saveKeepsAFilledAddress_data();
    void saveKeepsAFilledAddress();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void doubleClick_data();
    void doubleClick();
    void takeOverCopiesTheCustomerIntoTheDocument_data();
    void takeOverCopiesTheCustomerIntoTheDocument();
    void chooserLeftThroughTheNavigationWritesNothingElsewhere();

private:
    // Starts the program on an empty database holding these customers, with the customers screen shown.
    bool startWith(MainWindowHarness &h, const QList<Fields> &customers);
    // Returns the new row's key from insertRow; startWith ignores it.
    qint64 addKunde(MainWindowHarness &h, const Fields &fields);
    // The Firma values of the customers dataset in its current row order, so the result reflects
    // both the filter and the sort.
    QStringList firmsListed(MainWindowHarness &h);
    TframeKunden *screen(MainWindowHarness &h) { return h.window().frameKunden(); }
    // Looked up by object name, so it is null if the screen has no grid with that name.
    DbGrid *grid(MainWindowHarness &h) { return screen(h)->findChild<DbGrid *>(QStringLiteral("dbgridKunden")); }
    // Clicks the grid row that shows this company, as the user picks a customer.
    void pick(MainWindowHarness &h, const QString &firma);
    void clickTitle(MainWindowHarness &h, int column);
    // Starts the choice as the documents screen does: take-over mode, then the screen forced.
    void chooseFromDocument(MainWindowHarness &h);
    // Reads the stored value straight from the database, bypassing the dataset, so it shows what
    // was actually stored. The field name is pasted into the SQL and the id is bound as a
    // parameter.
    QVariant stored(MainWindowHarness &h, const QString &field, qint64 id)
    {
        return h.dm().db.scalar(
            QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblKunden WHERE IDKunden = ?"), {id});
    }
};

// The window is resized before the screen is shown, so the grid has room for its columns. The rows
// are inserted directly, so tblKunden must be refreshed to see them, and first() gives it a
// defined current row. Returns false if the start fails, the menu click fails or a different
// screen ends up visible.
bool TestCustomersScreen::startWith(MainWindowHarness &h, const QList<Fields> &customers)
{
    if (!h.start())
        return false;
    h.window().resize(1280, 1000);
    for (const Fields &customer : customers)
        addKunde(h, customer);
    h.dm().tblKunden.refresh();
    h.dm().tblKunden.first();
    return h.click(QStringLiteral("&Kunden")) && h.window().visibleScreen() == screen(h);
}

qint64 TestCustomersScreen::addKunde(MainWindowHarness &h, const Fields &fields)
{
    return h.insertRow(QStringLiteral("tblKunden"), fields);
}

QStringList TestCustomersScreen::firmsListed(MainWindowHarness &h)
{
    return MainWindowHarness::listed(h.dm().tblKunden, QStringLiteral("Firma"));
}

// Fails the calling test with the company name as its message if no grid row shows that name.
void TestCustomersScreen::pick(MainWindowHarness &h, const QString &firma)
{
    QVERIFY2(MainWindowHarness::pick(grid(h), QStringLiteral("Firma"), firma), qPrintable(firma));
}

void TestCustomersScreen::clickTitle(MainWindowHarness &h, int column)
{
    MainWindowHarness::clickTitle(grid(h), column);
}

// Index 1 of the documents screen's page control is the page this helper switches to before it
// looks up cmdAuswahlKunde, and the button must be found there to be clicked with the mouse.
void TestCustomersScreen::chooseFromDocument(MainWindowHarness &h)
{
    // The type list a new document opens with is closed first.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    TframeVorgang *documents = h.window().frameVorgang();
    documents->pageControl()->setCurrentIndex(1);
    FIND_CHILD(QPushButton, choose, documents, QStringLiteral("cmdAuswahlKunde"));
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(h.window().visibleScreen(), screen(h));
    QVERIFY(screen(h)->takeMode());
}

void TestCustomersScreen::layoutAndTakeOverMode()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Muster GmbH")}}}));
    TframeKunden *frame = screen(h);
    // The first half checks the screen's normal layout, and the second half checks take-over mode
    // entered from a new document and then left again.
    QCOMPARE(frame->header()->caption(), QStringLiteral("Kunden"));

    DbGrid *list = grid(h);
    QVERIFY(list);
    QStringList titles;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        titles.append(list->model()->headerData(c, Qt::Horizontal).toString());
    // Fourteen list columns in this order; index 1 is Firma and index 8 is Ort, which the sorting
    // test relies on.
    QCOMPARE(titles, QStringList({QStringLiteral("KdNr."), QStringLiteral("Firma"), QStringLiteral("Abteilung"),
                                  QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Strasse"),
                                  QStringLiteral("Land"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                                  QStringLiteral("Postfach"), QStringLiteral("Telefon"), QStringLiteral("Fax"),
                                  QStringLiteral("Email"), QStringLiteral("Internet")}));
    // Fitted to titles and rows once shown: no title is cut.
    QTRY_VERIFY(list->horizontalHeader()->sectionSize(1) != 100);
    // No column may be narrower than its header's size hint, so that no title is cut.
    for (int c = 0; c < list->model()->columnCount(); ++c)
        QVERIFY2(list->horizontalHeader()->sectionSize(c) >= list->horizontalHeader()->sectionSizeHint(c),
                 qPrintable(titles.at(c)));

    FIND_CHILD(QWidget, panel, frame, QStringLiteral("panelKunden"));
    FIND_CHILD(QGroupBox, details, frame, QStringLiteral("grpKunden"));
    FIND_CHILD(QGroupBox, takeGroup, frame, QStringLiteral("grpTakeKunde"));
    FIND_CHILD(DbNavigator, navigator, frame, QStringLiteral("dbnavKunden"));
    FIND_CHILD(QSplitter, splitter, frame, QStringLiteral("splitterKunden"));
    FIND_CHILD(QPushButton, take, takeGroup, QStringLiteral("cmdTakeKunde"));
    QCOMPARE(take->text(), QStringLiteral("Kunden übernehmen"));
    // Normal mode: detail fields and navigator shown, take-over group hidden, panel at the
    // screen's detail height.
    QVERIFY(details->isVisible() && navigator->isVisible() && !takeGroup->isVisible());
    QCOMPARE(panel->height(), screen(h)->detailPanelHeight());
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionKunden")));

    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    chooseFromDocument(h);
    QVERIFY(frame->takeMode());
    QVERIFY(!details->isVisible() && !navigator->isVisible() && takeGroup->isVisible());
    // QTRY retries until the heights settle, because the panel shrinks to the take-over group only
    // once the layout has run.
    QTRY_COMPARE(panel->height(), takeGroup->height());
    // The list takes the room the detail fields leave, and the handle stays hidden after the layout ran.
    FIND_CHILD(QGroupBox, listGroup, frame, QStringLiteral("grpKundenListe"));
    QTRY_COMPARE(listGroup->height() + panel->height(), splitter->height());
    QVERIFY(!splitter->handle(1)->isVisible());
    QVERIFY(!h.visibleGroups().contains(QStringLiteral("barActionKunden")));
    // The button stays centred in its group.
    QTRY_VERIFY(qAbs(take->geometry().center().x() - takeGroup->width() / 2) <= 1);

    // Switching the mode back directly restores the fields, the navigator and the splitter handle
    // without leaving the screen.
    frame->SetTakeKundeMode(false);
    QVERIFY(details->isVisible() && navigator->isVisible() && !takeGroup->isVisible());
    QVERIFY(splitter->handle(1)->isVisible());
    QTRY_COMPARE(panel->height(), screen(h)->detailPanelHeight());
}

void TestCustomersScreen::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    // The ten companies startWith stores in search(); rows that match everything expect this whole
    // list.
    const QStringList all = {QStringLiteral("100% Bio"),         QStringLiteral("1000 Teile"),
                             QStringLiteral("a_b Werk"),         QStringLiteral("axb Werk"),
                             QStringLiteral("Bäckerei Schmidt"), QStringLiteral("Gasthof \"Zum Löwen\""),
                             QStringLiteral("Müller GmbH"),      QStringLiteral("O'Brien Ltd"),
                             QStringLiteral("Stern*Haus"),       QStringLiteral("Sternhaus KG")};
    QTest::addRow("blanks only: the whole list") << QStringLiteral("   ") << all;
    QTest::addRow("star alone: the whole list") << QStringLiteral("*") << all;
    QTest::addRow("surrounding blanks, other case")
        << QStringLiteral("  MÜLLER  ") << QStringList{QStringLiteral("Müller GmbH")};
    // The search is case-insensitive for umlauts too: "ÜL" finds "Müller GmbH".
    QTest::addRow("short text, other case") << QStringLiteral("ÜL") << QStringList{QStringLiteral("Müller GmbH")};
    QTest::addRow("telephone is searched") << QStringLiteral("12345") << QStringList{QStringLiteral("Müller GmbH")};
    QTest::addRow("department is searched")
        << QStringLiteral("Einkauf") << QStringList{QStringLiteral("Bäckerei Schmidt")};
    // Land, the free fields and the VAT id are not searched, even though the second customer has
    // matching values in all three.
    QTest::addRow("match only in Land") << QStringLiteral("Österreich") << QStringList();
    QTest::addRow("match only in a free field") << QStringLiteral("Stammkunde") << QStringList();
    QTest::addRow("match only in the VAT id") << QStringLiteral("ATU999") << QStringList();
    QTest::addRow("apostrophe") << QStringLiteral("O'Br") << QStringList{QStringLiteral("O'Brien Ltd")};
    QTest::addRow("double quote") << QStringLiteral("\"Zum") << QStringList{QStringLiteral("Gasthof \"Zum Löwen\"")};
    // '%' and '_' are matched literally: "100%" does not find "1000 Teile", and "_" finds "a_b
    // Werk" but not "axb Werk".
    QTest::addRow("percent") << QStringLiteral("100%") << QStringList{QStringLiteral("100% Bio")};
    QTest::addRow("percent alone") << QStringLiteral("%") << QStringList{QStringLiteral("100% Bio")};
    QTest::addRow("underscore") << QStringLiteral("a_b") << QStringList{QStringLiteral("a_b Werk")};
    QTest::addRow("underscore alone") << QStringLiteral("_") << QStringList{QStringLiteral("a_b Werk")};
    // A star inside the text is also literal, so "Stern*" finds "Stern*Haus" but not "Sternhaus
    // KG".
    QTest::addRow("star inside") << QStringLiteral("Stern*") << QStringList{QStringLiteral("Stern*Haus")};
    QTest::addRow("star and quote together") << QStringLiteral("*\"") << QStringList();
}

void TestCustomersScreen::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);

    MainWindowHarness h;
    auto firm = [](const QString &firma) {
        return Fields{{QStringLiteral("Firma"), firma}};
    };
    // The first two customers carry extra fields so that matches found only through Telefon,
    // Abteilung, Land, Freifeld1 or KdUstID can be told apart.
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Müller GmbH")},
                           {QStringLiteral("Name"), QStringLiteral("Müller")},
                           {QStringLiteral("Land"), QStringLiteral("D")},
                           {QStringLiteral("Ort"), QStringLiteral("Köln")},
                           {QStringLiteral("Telefon"), QStringLiteral("0221 12345")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Bäckerei Schmidt")},
                           {QStringLiteral("Abteilung"), QStringLiteral("Einkauf")},
                           {QStringLiteral("Land"), QStringLiteral("Österreich")},
                           {QStringLiteral("Ort"), QStringLiteral("Wien")},
                           {QStringLiteral("Freifeld1"), QStringLiteral("Stammkunde")},
                           {QStringLiteral("KdUstID"), QStringLiteral("ATU999")}},
                          firm(QStringLiteral("O'Brien Ltd")),
                          firm(QStringLiteral("100% Bio")),
                          firm(QStringLiteral("1000 Teile")),
                          firm(QStringLiteral("a_b Werk")),
                          firm(QStringLiteral("axb Werk")),
                          firm(QStringLiteral("Stern*Haus")),
                          firm(QStringLiteral("Sternhaus KG")),
                          firm(QStringLiteral("Gasthof \"Zum Löwen\""))}));
    QLineEdit *search = screen(h)->searchEdit();
    QCOMPARE(search->objectName(), QStringLiteral("edSearch"));

    // Typed key by key; the last key decides what the list shows and whether the user is told.
    search->setFocus();
    // All keys but the last are typed first. Messages are counted before the last key, so only
    // what the final key causes is compared. Example: for "*", nothing is typed first, then "*".
    ScreenTestKit::typeText(search, typed.chopped(1));
    const qsizetype messagesBefore = h.dialogs().texts(ScriptedDialogService::Kind::Message).size();
    ScreenTestKit::typeText(search, typed.right(1));
    const QStringList messages = h.dialogs().texts(ScriptedDialogService::Kind::Message).mid(messagesBefore);

    QStringList listed = firmsListed(h);
    listed.sort();
    found.sort();
    QCOMPARE(listed, found);
    // Exactly one not-found message when nothing matches, otherwise none.
    QCOMPARE(messages, found.isEmpty() ? QStringList{NotFound} : QStringList());
    const QString trimmed = typed.trimmed();
    // A filter is set only when the trimmed text is neither empty nor "*"; for "  MÜLLER  " the
    // trimmed text is "MÜLLER", so a filter is set.
    QCOMPARE(h.dm().tblKunden.isFiltered(), !trimmed.isEmpty() && trimmed != u"*");
}

void TestCustomersScreen::clearingTheFilter()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Beta")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Gamma")}}}));
    FIND_CHILD(QPushButton, clear, screen(h), QStringLiteral("cmdClearFilter"));
    QCOMPARE(clear->text(), QStringLiteral("Filter aufheben"));

    // With nothing to clear, the list stays as it is, on the same customer.
    pick(h, QStringLiteral("Gamma"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(h.dm().tblKunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("Gamma"));
    QVERIFY(h.dialogs().calls().isEmpty());

    // No company contains "xyz", so the list is empty before the filter is cleared.
    QTest::keyClicks(screen(h)->searchEdit(), QStringLiteral("xyz"));
    QCOMPARE(h.dm().tblKunden.recordCount(), 0);
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(screen(h)->searchEdit()->text().isEmpty());
    QVERIFY(!h.dm().tblKunden.isFiltered());
    // After clearing, the search box is empty, no filter remains and all three rows return in
    // Firma order.
    QCOMPARE(firmsListed(h), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
}

void TestCustomersScreen::titleClicksAlternateTheDirection()
{
    MainWindowHarness h;
    QVERIFY(startWith(
        h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}, {QStringLiteral("Ort"), QStringLiteral("Bonn")}},
            {{QStringLiteral("Firma"), QStringLiteral("Beta")}, {QStringLiteral("Ort"), QStringLiteral("Aachen")}},
            {{QStringLiteral("Firma"), QStringLiteral("Gamma")}, {QStringLiteral("Ort"), QStringLiteral("Celle")}}}));
    Dataset &kunden = h.dm().tblKunden;
    // The default sort is ascending by Firma.
    QCOMPARE(kunden.sort().toText(), QStringLiteral("[Firma] ASC"));
    pick(h, QStringLiteral("Beta"));

    // The list starts sorted ascending, so the first click on its column turns it round.
    clickTitle(h, 1);
    QCOMPARE(kunden.sort().toText(), QStringLiteral("[Firma] DESC"));
    QCOMPARE(firmsListed(h), QStringList({QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    // After the re-sort the current row is the first one, Gamma, and not the Beta that was picked
    // earlier.
    QCOMPARE(kunden.currentIndex(), 0);
    clickTitle(h, 1);
    QCOMPARE(kunden.sort().toText(), QStringLiteral("[Firma] ASC"));
    QCOMPARE(firmsListed(h), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // Another column continues the alternation instead of starting ascending.
    clickTitle(h, 8);
    QCOMPARE(kunden.sort().toText(), QStringLiteral("[Ort] DESC"));
    QCOMPARE(firmsListed(h), QStringList({QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("Celle"));
}

void TestCustomersScreen::detailFieldsFollowTheEditingState()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Beta")}}}));
    TframeKunden *frame = screen(h);
    FIND_CHILD(QGroupBox, details, frame, QStringLiteral("grpKunden"));
    FIND_CHILD(QLineEdit, firma, details, QStringLiteral("edFirma"));
    FIND_CHILD(QLineEdit, id, details, QStringLiteral("edIDKunden"));
    FIND_CHILD(DbLookupCombo, anrede, details, QStringLiteral("comboAnrede"));
    FIND_CHILD(DbMemo, memo, details, QStringLiteral("memoPostanschrift"));
    FIND_CHILD(QPushButton, makeAddress, details, QStringLiteral("cmdMachPostanschrift"));
    FIND_CHILD(DbNavigator, navigator, frame, QStringLiteral("dbnavKunden"));
    // The fields that open for editing; the number field edIDKunden is checked on its own because
    // it stays disabled in every state.
    const QList<QWidget *> editable = {firma, anrede, memo, makeAddress};
    auto allEnabled = [&](bool enabled) {
        for (QWidget *w : editable) {
            if (w->isEnabled() != enabled)
                return false;
        }
        return true;
    };
    // In browse state every editing widget is disabled.
    QVERIFY(allEnabled(false));
    QVERIFY(!id->isEnabled());

    pick(h, QStringLiteral("Alpha"));
    QVERIFY(h.click(QStringLiteral("Kunden bear&beiten")));
    QVERIFY(allEnabled(true));
    QVERIFY(!id->isEnabled());
    QVERIFY(details->isEnabled());
    // Entering edit state puts the focus on the company field.
    QCOMPARE(QApplication::focusWidget(), firma);

    // Cancel drops what was typed and leaves the editing state.
    ScreenTestKit::typeText(firma, QStringLiteral(" und Söhne"));
    QTest::mouseClick(navigator->button(NavigatorButton::Cancel), Qt::LeftButton);
    QVERIFY(allEnabled(false));
    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Browse);
    QCOMPARE(firma->text(), QStringLiteral("Alpha"));
    // The database still holds "Alpha" once and nothing typed was stored.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblKunden WHERE Firma = 'Alpha'")).toInt(), 1);

    // Moving to another row stores a changed row and leaves the editing state.
    QVERIFY(h.click(QStringLiteral("Kunden bear&beiten")));
    ScreenTestKit::replaceText(firma, QStringLiteral("Alpha AG"));
    pick(h, QStringLiteral("Beta"));
    QVERIFY(allEnabled(false));
    // Picking Beta while editing stored "Alpha AG" and left the editing state.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblKunden WHERE Firma = 'Alpha AG'")).toInt(), 1);
}

void TestCustomersScreen::newCustomerIsStoredAndGetsItsAddress()
{
    MainWindowHarness h;
    // Starts with no customers, so the single row counted below can only be the new one.
    QVERIFY(startWith(h, {}));
    TframeKunden *frame = screen(h);
    QVERIFY(h.click(QStringLiteral("&Neuen Kunden anlegen")));
    // Stored at once, so it has its number while the user types.
    QCOMPARE(h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 1);
    // The key is read from the database, and the number field must already show it while the
    // record is still in edit.
    const qint64 id = h.dm().db.scalar(QStringLiteral("SELECT IDKunden FROM tblKunden")).toLongLong();
    FIND_CHILD(QLineEdit, number, frame, QStringLiteral("edIDKunden"));
    QCOMPARE(number->text(), QString::number(id));
    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Edit);

    FIND_CHILD(QLineEdit, firma, frame, QStringLiteral("edFirma"));
    QCOMPARE(QApplication::focusWidget(), firma);
    ScreenTestKit::typeText(firma, QStringLiteral("Muster GmbH"));
    // The focus leaves the company field before the salutation combo takes it.
    ScreenTestKit::leave(firma);
    FIND_CHILD(DbLookupCombo, anrede, frame, QStringLiteral("comboAnrede"));
    anrede->setFocus();
    QTest::keyClick(anrede, Qt::Key_Down); // the first salutation, "Herr"
    QCOMPARE(anrede->currentText(), QStringLiteral("Herr"));
    const QList<std::pair<QString, QString>> typed = {{QStringLiteral("edVorname"), QStringLiteral("Max")},
                                                      {QStringLiteral("edName"), QStringLiteral("Muster")},
                                                      {QStringLiteral("edStrasse"), QStringLiteral("Hauptstr. 1")},
                                                      {QStringLiteral("edLand"), QStringLiteral("D")},
                                                      {QStringLiteral("edPLZ"), QStringLiteral("12345")},
                                                      {QStringLiteral("edOrt"), QStringLiteral("Musterstadt")}};
    for (const auto &[name, text] : typed) {
        FIND_CHILD(QLineEdit, field, frame, name);
        ScreenTestKit::replaceText(field, text);
    }
    QVERIFY(h.click(QStringLiteral("Kunden &speichern")));

    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Browse);
    QVERIFY(!firma->isEnabled());
    QCOMPARE(stored(h, QStringLiteral("Firma"), id).toString(), QStringLiteral("Muster GmbH"));
    QCOMPARE(stored(h, QStringLiteral("IDAnrede"), id).toInt(), 1);
    QCOMPARE(stored(h, QStringLiteral("Ort"), id).toString(), QStringLiteral("Musterstadt"));
    // The generated address, traced from the typed values: company, "Z.Hd. Herrn" with first name
    // and name, street, a line holding one blank, then Land, "-", PLZ and Ort, each line ending in
    // CR LF.
    QCOMPARE(stored(h, QStringLiteral("Postanschrift"), id).toString(),
             QStringLiteral("Muster GmbH\r\nZ.Hd. Herrn Max Muster\r\nHauptstr. 1\r\n \r\nD-12345 Musterstadt\r\n"));
}

void TestCustomersScreen::saveKeepsAFilledAddress_data()
{
    QTest::addColumn<QVariant>("address");
    QTest::addColumn<QString>("expected");
    // With no stored address, saving builds one from the new street; a filled address is stored
    // unchanged even though the street changed.
    QTest::addRow("empty address is generated") << QVariant() << QStringLiteral("Alpha\r\nHöhenweg 2\r\n \r\n \r\n");
    QTest::addRow("filled address is kept")
        << QVariant(QStringLiteral("Alpha\r\nAlter Weg 1\r\n")) << QStringLiteral("Alpha\r\nAlter Weg 1\r\n");
}

void TestCustomersScreen::saveKeepsAFilledAddress()
{
    QFETCH(QVariant, address);
    QFETCH(QString, expected);
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")},
                           {QStringLiteral("Strasse"), QStringLiteral("Alter Weg 1")},
                           {QStringLiteral("Postanschrift"), address}}}));
    // The key of the current row, which startWith moved to the only customer.
    const qint64 id = h.dm().tblKunden.currentKey();
    QVERIFY(h.click(QStringLiteral("Kunden bear&beiten")));
    FIND_CHILD(QLineEdit, strasse, screen(h), QStringLiteral("edStrasse"));
    ScreenTestKit::replaceText(strasse, QStringLiteral("Höhenweg 2"));
    QVERIFY(h.click(QStringLiteral("Kunden &speichern")));

    QCOMPARE(stored(h, QStringLiteral("Strasse"), id).toString(), QStringLiteral("Höhenweg 2"));
    QCOMPARE(stored(h, QStringLiteral("Postanschrift"), id).toString(), expected);
    FIND_CHILD(DbMemo, memo, screen(h), QStringLiteral("memoPostanschrift"));
    // The memo shows the stored text with LF in place of CR LF.
    QCOMPARE(memo->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestCustomersScreen::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addRow("no keeps the customer")
        << int(AnswerNo) << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QTest::addRow("yes deletes it") << int(AnswerYes) << QStringList{QStringLiteral("Alpha")};
}

void TestCustomersScreen::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Beta")}}}));
    pick(h, QStringLiteral("Beta"));
    // The answer is queued before the click so that the question the delete asks takes it.
    h.dialogs().queueAnswer(answer);
    // The navigator's delete runs the screen's own question, not its generic one.
    FIND_CHILD(DbNavigator, navigator, screen(h), QStringLiteral("dbnavKunden"));
    QTest::mouseClick(navigator->button(NavigatorButton::Delete), Qt::LeftButton);

    // Exactly one dialog: a yes/no question with No as its default.
    QCOMPARE(h.dialogs().calls().size(), 1);
    const ScriptedDialogService::Call &question = h.dialogs().calls().first();
    QCOMPARE(question.kind, ScriptedDialogService::Kind::Ask);
    QCOMPARE(question.text, QStringLiteral("Aktuellen Kunden wirklich löschen?"));
    QCOMPARE(question.caption, QStringLiteral("Sicherheitsabfrage"));
    QCOMPARE(question.buttons, int(AskYesNoDefaultNo));
    // group_concat returns the stored companies joined by '|' in no guaranteed order, so they are
    // sorted before the comparison.
    QStringList inFile =
        h.dm().db.scalar(QStringLiteral("SELECT group_concat(Firma, '|') FROM tblKunden")).toString().split(u'|');
    inFile.sort();
    QCOMPARE(inFile, remaining);
}

void TestCustomersScreen::doubleClick_data()
{
    QTest::addColumn<bool>("takeMode");
    QTest::addRow("outside take-over mode: edit") << false;
    QTest::addRow("in take-over mode: take over") << true;
}

void TestCustomersScreen::doubleClick()
{
    QFETCH(bool, takeMode);
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Beta")}}}));
    if (takeMode) {
        QVERIFY(h.click(QStringLiteral("&Vorgänge")));
        QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
        chooseFromDocument(h);
    }
    DbGrid *list = grid(h);
    // The cell is in Beta's row and in column 2, Abteilung, so it is not on the company column.
    const QModelIndex cell = list->model()->index(firmsListed(h).indexOf(QStringLiteral("Beta")), 2);
    // A double click arrives as a click followed by the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());

    if (takeMode) {
        // In take-over mode the double click returns to the documents screen with Beta copied into
        // the document and the customers dataset still in browse state.
        QCOMPARE(h.window().visibleScreen(), h.window().frameVorgang());
        QVERIFY(!screen(h)->takeMode());
        QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsKdFirma")).toString(), QStringLiteral("Beta"));
        QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Browse);
    } else {
        // Outside take-over mode the double click stays on the screen and opens Beta for editing.
        QCOMPARE(h.window().visibleScreen(), screen(h));
        QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Edit);
        QCOMPARE(h.dm().tblKunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("Beta"));
        QVERIFY(screen(h)->findChild<QLineEdit *>(QStringLiteral("edFirma"))->isEnabled());
    }
}

void TestCustomersScreen::takeOverCopiesTheCustomerIntoTheDocument_data()
{
    QTest::addColumn<Fields>("customer");
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<QString>("savedAddress");

    Fields full;
    // Nineteen text fields, each filled with its own name followed by " von Zöllner", so that a
    // field copied to the wrong target would show up.
    const QStringList textFields = {
        QStringLiteral("Firma"),     QStringLiteral("Abteilung"), QStringLiteral("Vorname"),
        QStringLiteral("Name"),      QStringLiteral("Strasse"),   QStringLiteral("Land"),
        QStringLiteral("PLZ"),       QStringLiteral("Ort"),       QStringLiteral("Postfach"),
        QStringLiteral("Telefon"),   QStringLiteral("Fax"),       QStringLiteral("Email"),
        QStringLiteral("Internet"),  QStringLiteral("Freifeld1"), QStringLiteral("Freifeld2"),
        QStringLiteral("Freifeld3"), QStringLiteral("Freifeld4"), QStringLiteral("Freifeld5"),
        QStringLiteral("KdUstID")};
    for (const QString &field : textFields)
        full.insert(field, QString(field + QStringLiteral(" von Zöllner")));
    // Firma is overwritten so the search on its first four letters finds only this customer.
    full.insert(QStringLiteral("Firma"), QStringLiteral("Zöllner & Co."));
    full.insert(QStringLiteral("KdLeitwegID"), QStringLiteral("991-01234-44"));
    // Salutation key 2 is expected to come out as "Frau".
    full.insert(QStringLiteral("IDAnrede"), 2);
    full.insert(QStringLiteral("Postanschrift"), QStringLiteral("Zöllner & Co.\r\nPostfach 12\r\n"));
    QTest::addRow("every field, salutation looked up")
        << full << QStringLiteral("Frau") << QStringLiteral("Zöllner & Co.\r\nPostfach 12\r\n");

    Fields noSalutation = full;
    // A key with no salutation row gives an empty salutation while every other field is still
    // copied.
    noSalutation.insert(QStringLiteral("IDAnrede"), 99);
    QTest::addRow("salutation key without a row")
        << noSalutation << QString() << QStringLiteral("Zöllner & Co.\r\nPostfach 12\r\n");

    // Nulls arrive as empty texts; the empty address is made when the document is saved.
    const Fields sparse = {{QStringLiteral("Firma"), QStringLiteral("Klein")},
                           {QStringLiteral("IDAnrede"), 1},
                           {QStringLiteral("Name"), QStringLiteral("Kurz")},
                           {QStringLiteral("Ort"), QStringLiteral("Ulm")}};
    // The sparse customer has no Vorname, Strasse, Land or PLZ, so its generated address has a
    // double blank after "Herrn", an empty street line and " Ulm" without a "-".
    QTest::addRow("empty fields and no address")
        << sparse << QStringLiteral("Herr") << QStringLiteral("Klein\r\nZ.Hd. Herrn  Kurz\r\n\r\n \r\n Ulm\r\n");
}

void TestCustomersScreen::takeOverCopiesTheCustomerIntoTheDocument()
{
    QFETCH(Fields, customer);
    QFETCH(QString, anrede);
    QFETCH(QString, savedAddress);

    MainWindowHarness h;
    // The second customer, "Anderer Kunde", shares no first four letters with either test
    // customer, so the search must leave exactly one row.
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Anderer Kunde")}}, customer}));
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    Dataset &vorgang = h.dm().tblVorgang;
    const qint64 idVorgang = vorgang.currentKey();
    // A new document starts in edit with its key already assigned; the test keeps the key to check
    // that the same document is still current after the take-over.
    QCOMPARE(vorgang.state(), Dataset::State::Edit);

    chooseFromDocument(h);
    QCOMPARE(h.window().visibleScreen(), screen(h));
    // The search and the list work while choosing.
    ScreenTestKit::typeText(screen(h)->searchEdit(), customer.value(QStringLiteral("Firma")).toString().left(4));
    QCOMPARE(h.dm().tblKunden.recordCount(), 1);
    pick(h, customer.value(QStringLiteral("Firma")).toString());
    FIND_CHILD(QPushButton, take, screen(h), QStringLiteral("cmdTakeKunde"));
    QTest::mouseClick(take, Qt::LeftButton);

    // Back on the documents screen, out of take-over mode, the document still in edit and not stored yet.
    QCOMPARE(h.window().visibleScreen(), h.window().frameVorgang());
    QVERIFY(!screen(h)->takeMode());
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionVorgang")));
    QVERIFY(!h.visibleGroups().contains(QStringLiteral("barActionKunden")));
    QCOMPARE(vorgang.state(), Dataset::State::Edit);
    QCOMPARE(vorgang.currentKey(), idVorgang);
    // The copied values exist only in the dataset until the document is saved, so the stored
    // column is still null.
    QVERIFY(h.dm()
                .db.scalar(QStringLiteral("SELECT VorgangsKdFirma FROM tblVorgang WHERE IDVorgang = ?"), {idVorgang})
                .isNull());
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsKdAnrede")).toString(), anrede);
    // Every field in CopiedFields, Postanschrift included, is copied into the document before
    // saving.
    for (const auto &[from, to] : CopiedFields)
        QCOMPARE(vorgang.value(to).toString(), customer.value(from).toString());

    QVERIFY(h.click(QStringLiteral("Vorgang &speichern")));
    auto saved = [&](const QString &field) {
        return h.dm()
            .db
            .scalar(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblVorgang WHERE IDVorgang = ?"),
                    {idVorgang})
            .toString();
    };
    QCOMPARE(saved(QStringLiteral("VorgangsKdAnrede")), anrede);
    // Postanschrift is skipped here because it may be generated on save; savedAddress checks it
    // instead.
    for (const auto &[from, to] : CopiedFields) {
        if (from != u"Postanschrift")
            QCOMPARE(saved(to), customer.value(from).toString());
    }
    QCOMPARE(saved(QStringLiteral("VorgangsKdPostanschrift")), savedAddress);

    // Back on the customers screen the detail fields and their panel height return.
    QVERIFY(h.click(QStringLiteral("&Kunden")));
    FIND_CHILD(QWidget, panel, screen(h), QStringLiteral("panelKunden"));
    QVERIFY(screen(h)->findChild<QGroupBox *>(QStringLiteral("grpKunden"))->isVisible());
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionKunden")));
    QTRY_COMPARE(panel->height(), screen(h)->detailPanelHeight());
}

void TestCustomersScreen::chooserLeftThroughTheNavigationWritesNothingElsewhere()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{{QStringLiteral("Firma"), QStringLiteral("Alpha")}},
                          {{QStringLiteral("Firma"), QStringLiteral("Beta")}}}));
    // A second document, inserted directly, that becomes current later; its company must stay
    // "Gebucht GmbH".
    h.dm().db.execute(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, VorgangsStatus, "
                                     "Vorgangsnummer, VorgangsKdFirma) VALUES (4, 1, 'Gebucht', 'RE-2024-0001', ?)"),
                      {QStringLiteral("Gebucht GmbH")});
    const qint64 booked = h.dm().db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toLongLong();
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QVERIFY(h.click(QStringLiteral("&Neuen Vorgang anlegen")));
    chooseFromDocument(h);
    // Taken while the choice is open, so it refers to the new document being chosen for.
    const TakeOverTarget target = KundeTakeOverTarget(h.dm());

    // The document being chosen for is in edit: the navigation keeps the chooser, with the usual message.
    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    QCOMPARE(h.window().visibleScreen(), screen(h));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList{QStringLiteral("Bitte speichern Sie zuerst den aktuellen Datensatz.")});

    // Left another way, the screen is a chooser no more: shown again, it has its actions and fields.
    QVERIFY(h.window().ShowScreen(h.window().frameVorgang(), true));
    QVERIFY(!screen(h)->takeMode());
    // The new document is dropped and the booked one is made current, so the stored target no
    // longer matches the current document.
    h.dm().tblVorgang.cancel();
    QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), booked));
    QVERIFY(h.click(QStringLiteral("&Kunden")));
    QVERIFY(h.visibleGroups().contains(QStringLiteral("barActionKunden")));
    QVERIFY(screen(h)->findChild<QGroupBox *>(QStringLiteral("grpKunden"))->isVisible());
    QVERIFY(!screen(h)->findChild<QGroupBox *>(QStringLiteral("grpTakeKunde"))->isVisible());

    // A take-over for the first document never writes into the booked one that is current now.
    h.dm().tblVorgang.edit();
    // The stale target is refused with TargetGone and leaves the booked document's company
    // unchanged in the dataset and in the database.
    QCOMPARE(CopyKundeToVorgang(h.dm(), target), TakeOverResult::TargetGone);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsKdFirma")).toString(), QStringLiteral("Gebucht GmbH"));
    h.dm().tblVorgang.cancel();
    QCOMPARE(h.dm()
                 .db.scalar(QStringLiteral("SELECT VorgangsKdFirma FROM tblVorgang WHERE IDVorgang = ?"), {booked})
                 .toString(),
             QStringLiteral("Gebucht GmbH"));
}

int main(int argc, char *argv[])
{
    // The program's own application object is built first, then the test object runs through
    // QTest::qExec with the same arguments.
    BelvaroApplication app(argc, argv);
    TestCustomersScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customersscreen.moc"
