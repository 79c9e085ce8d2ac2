/*
 * Drives the bound controls with real key and mouse events in a shown window and checks three
 * things: the text the control shows, the dataset's state and values, and what a post wrote to the
 * table. Each test opens Dataset objects on its tables, puts controls into a BoundWindow with
 * add(), makes the window active, and only then types, so focus and keystrokes behave as on a
 * screen. init() builds a new WidgetTestDatabase before every test and cleanup() drops it, so no
 * test sees another's rows. The German locale from initTestCase() fixes the decimal comma, the
 * group dot and the dd.MM.yyyy dates expected below.
 */
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"
#include "widgets/DbCheckBox.h"
#include "widgets/DbDateEdit.h"
#include "widgets/DbEdit.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"

#include "ScreenTestKit.h"
#include "ScriptedDialogService.h"
#include "WidgetTestDatabase.h"

#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using ScreenTestKit::leave;
using ScreenTestKit::replaceText;

namespace {

// A shown, active window holding bound controls one below the other, as a screen holds them.
class BoundWindow : public QWidget
{
public:
    // The layout gets this window as its parent and is owned by it, so only the raw pointer is
    // kept.
    BoundWindow()
        : m_layout(new QVBoxLayout(this))
    {}
    // Makes a control with these arguments and this window as its parent.
    template <typename Control, typename... Args> Control *add(Args &&...args)
    {
        // The window is passed after the control's own arguments, so every control class used with
        // add() must take its parent as the last constructor argument; Qt then deletes the control
        // together with the window.
        auto *control = new Control(std::forward<Args>(args)..., this);
        m_layout->addWidget(control);
        return control;
    }
    // Returns false when the window could not be shown and activated; callers wrap it in QVERIFY
    // so a test stops before sending keys to a window without focus.
    bool showActive() { return ScreenTestKit::showActive(this); }

private:
    QVBoxLayout *m_layout;
};

} // namespace

// The bound edits, memo, check box, date field and drop-down lists, driven by keyboard
// and mouse, checked in the dataset and in the database.
class TestDbControls : public QObject
{
    Q_OBJECT
private slots:
    // All number and date texts expected below assume the German locale: comma decimals, dot
    // groups, dd.MM.yyyy.
    void initTestCase() { useGermanLocale(); }
    // QtTest calls init() before each test function and each data row, so every run starts with a
    // database of its own.
    void init() { m_data = std::make_unique<WidgetTestDatabase>(); }
    // The window and datasets are locals of the test function and are already gone when the
    // database is dropped here.
    void cleanup() { m_data.reset(); }

    void typingEditsAtOnceAndPostStores();
    void typingIntoEmptyDatasetStartsInsert();
    void controlFollowsTheDataset();
    void fieldLengthLimitsTyping();
    void amountsShowFormattedAndParseBack_data();
    void amountsShowFormattedAndParseBack();
    void invalidInputIsKeptAndRefused_data();
    void invalidInputIsKeptAndRefused();
    void dateFieldAcceptsShortFormsAndEmpty_data();
    void dateFieldAcceptsShortFormsAndEmpty();
    void emptyDateStaysNull();
    void calendarHandsOverThePickedDay();
    void memoStoresLinesWithCrLf();
    void checkBoxWritesAtOnce();
    void lookupWritesKeyOfChosenRow_data();
    void lookupWritesKeyOfChosenRow();
    void lookupWritesTextWhenKeyIsShownField_data();
    void lookupWritesTextWhenKeyIsShownField();
    void lookupFollowsListChanges();
    void disabledControlTakesNoInput_data();
    void disabledControlTakesNoInput();

private:
    // Reads one field of one row straight from the database, bypassing the dataset, so a check
    // sees what a post really wrote. For example, stored("tblKunden", "Firma", "IDKunden", 7) runs
    // "SELECT Firma FROM tblKunden WHERE IDKunden = ?" with 7 bound. Table and field names are
    // pasted into the SQL text, so they must be fixed names like those passed here.
    QVariant stored(const QString &table, const QString &field, const QString &keyField, int key) const
    {
        return m_data->scalar(u"SELECT "_s + field + u" FROM "_s + table + u" WHERE "_s + keyField + u" = ?"_s, {key});
    }

    // Held through a pointer so init() and cleanup() can make and drop it around each test.
    std::unique_ptr<WidgetTestDatabase> m_data;
};

void TestDbControls::typingEditsAtOnceAndPostStores()
{
    const int id = m_data->addCustomer(u"Alt GmbH"_s, u"Köln"_s);
    Dataset ds(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    ds.open();
    BoundWindow window;
    auto *firma = window.add<DbEdit>(&ds, u"Firma"_s);
    auto *ort = window.add<DbEdit>(&ds, u"Ort"_s);
    QVERIFY(window.showActive());
    QCOMPARE(firma->text(), u"Alt GmbH"_s);

    // Focus first, then select all, so the first key replaces the whole text instead of being
    // inserted into it.
    firma->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(firma, QKeySequence::SelectAll);
    QTest::keyClick(firma, 'N');
    QCOMPARE(ds.state(), Dataset::State::Edit); // the first keystroke
    QTest::keyClicks(firma, u"eu AG"_s);
    leave(firma);
    QCOMPARE(ds.value(u"Firma"_s).toString(), u"Neu AG"_s); // handed over on leaving

    replaceText(ort, u"Düsseldorf"_s);
    // Still in the field: the post takes the text over.
    ds.post();
    // The post writes both fields: the one already left and the one still focused.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(stored(u"tblKunden"_s, u"Firma"_s, u"IDKunden"_s, id).toString(), u"Neu AG"_s);
    QCOMPARE(stored(u"tblKunden"_s, u"Ort"_s, u"IDKunden"_s, id).toString(), u"Düsseldorf"_s);
    QCOMPARE(ort->text(), u"Düsseldorf"_s);
}

void TestDbControls::typingIntoEmptyDatasetStartsInsert()
{
    // No customer is added, so the dataset opens with no current row.
    Dataset ds(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    ds.open();
    BoundWindow window;
    auto *firma = window.add<DbEdit>(&ds, u"Firma"_s);
    window.add<DbEdit>(&ds, u"Ort"_s);
    QVERIFY(window.showActive());

    // With no row to edit, the first keystroke must start Insert rather than Edit.
    replaceText(firma, u"Erste GmbH"_s);
    QCOMPARE(ds.state(), Dataset::State::Insert);
    QCOMPARE(firma->text(), u"Erste GmbH"_s); // the new row must not wipe what was typed
    leave(firma);
    ds.post();
    // Exactly one row: the insert started by typing was posted once.
    QCOMPARE(m_data->scalar(u"SELECT count(*) FROM tblKunden"_s).toInt(), 1);
    QCOMPARE(m_data->scalar(u"SELECT Firma FROM tblKunden"_s).toString(), u"Erste GmbH"_s);
    QCOMPARE(firma->text(), u"Erste GmbH"_s);
}

void TestDbControls::controlFollowsTheDataset()
{
    m_data->addCustomer(u"Anton"_s);
    m_data->addCustomer(u"Berta"_s);
    Dataset ds(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    ds.open();
    BoundWindow window;
    auto *firma = window.add<DbEdit>(&ds, u"Firma"_s);
    window.add<DbEdit>(&ds, u"Ort"_s);
    QVERIFY(window.showActive());

    // Moves to the second of the two customers; the edit must show the new row without any input.
    ds.next();
    QCOMPARE(firma->text(), u"Berta"_s);

    replaceText(firma, u"Xaver"_s);
    // Cancel while the typed text is still in the focused edit must throw it away and show the
    // row's value again.
    ds.cancel();
    QCOMPARE(firma->text(), u"Berta"_s);

    replaceText(firma, u"Yvonne"_s);
    // Escape in the edit undoes the typing the same way, and leaving afterwards must not hand the
    // old text to the dataset as a change.
    QTest::keyClick(firma, Qt::Key_Escape);
    QCOMPARE(firma->text(), u"Berta"_s);
    leave(firma);
    QCOMPARE(ds.value(u"Firma"_s).toString(), u"Berta"_s);

    // A value the program sets (a take-over, a calculation) shows at once.
    ds.setValue(u"Firma"_s, u"Zacharias"_s);
    QCOMPARE(firma->text(), u"Zacharias"_s);
    ds.post();
    // Navigating after the post shows the first row, so the edit follows moves as well as
    // setValue().
    ds.first();
    QCOMPARE(firma->text(), u"Anton"_s);
    // A closed dataset has no row, so the edit shows empty text.
    ds.close();
    QCOMPARE(firma->text(), QString());
}

void TestDbControls::fieldLengthLimitsTyping()
{
    const int id = m_data->addCustomer(u"Firma"_s);
    Dataset ds(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    BoundWindow window;
    // Made before the dataset knows its fields, as a screen may be.
    auto *plz = window.add<DbEdit>(&ds, u"PLZ"_s);
    window.add<DbEdit>(&ds, u"Ort"_s);
    // The dataset is opened only after the controls exist, and the edit must still learn the
    // field's length.
    ds.open();
    QVERIFY(window.showActive());

    // Sixty characters are typed and the edit keeps 50, so the limit comes from the field once the
    // dataset is open.
    replaceText(plz, QString(60, u'7'));
    QCOMPARE(plz->text().size(), 50);
    leave(plz);
    ds.post();
    // The stored text is exactly the 50 characters; nothing beyond the limit reached the post.
    QCOMPARE(stored(u"tblKunden"_s, u"PLZ"_s, u"IDKunden"_s, id).toString(), QString(50, u'7'));
}

void TestDbControls::amountsShowFormattedAndParseBack_data()
{
    // typed goes into the field; value is what the dataset must then hold; shown is the formatted
    // text after leaving; editForm is the text on entering the field again.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("editForm");

    QTest::addRow("decimal comma") << u"1234,5"_s << QVariant(1234.5) << u"1.234,50"_s << u"1234,50"_s;
    QTest::addRow("with group separator") << u"1.234,50"_s << QVariant(1234.5) << u"1.234,50"_s << u"1234,50"_s;
    // Three decimals stay in the dataset and in the edit form but are rounded in the shown form:
    // 1234567,891 shows as 1.234.567,89.
    QTest::addRow("millions, three decimals")
        << u"1234567,891"_s << QVariant(1234567.891) << u"1.234.567,89"_s << u"1234567,891"_s;
    QTest::addRow("negative whole") << u"-42"_s << QVariant(-42.0) << u"-42,00"_s << u"-42,00"_s;
    // Blanks around the number are ignored when parsing: " 7,1 " gives 7.1 and shows 7,10.
    QTest::addRow("blanks around") << u" 7,1 "_s << QVariant(7.1) << u"7,10"_s << u"7,10"_s;
    // An emptied amount becomes a null value, empty text and NULL in the database.
    QTest::addRow("emptied") << QString() << QVariant() << QString() << QString();
}

void TestDbControls::amountsShowFormattedAndParseBack()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QString, editForm);

    // The row starts with a fee of 5.0, shown with two decimals as 5,00.
    const int id = m_data->addVorgang(u"R-1"_s, {}, 5.0);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *gebuehr = window.add<DbEdit>(&ds, u"VorgangsMahngebuehr"_s);
    window.add<DbEdit>(&ds, u"Vorgangsnummer"_s);
    QVERIFY(window.showActive());
    QCOMPARE(gebuehr->text(), u"5,00"_s);

    replaceText(gebuehr, typed);
    leave(gebuehr);
    QCOMPARE(gebuehr->text(), shown);
    QCOMPARE(ds.value(u"VorgangsMahngebuehr"_s), value);
    ds.post();
    const QVariant inDb = stored(u"tblVorgang"_s, u"VorgangsMahngebuehr"_s, u"IDVorgang"_s, id);
    // Null-ness is compared first, because a null converts to 0.0 and would hide a wrong empty
    // value.
    QCOMPARE(inDb.isNull(), value.isNull());
    // The doubles are compared only for a real value; QCOMPARE on doubles allows for rounding.
    if (!value.isNull())
        QCOMPARE(inDb.toDouble(), value.toDouble());

    // Focusing shows the edit form without group separators; leaving again must restore the shown
    // form without starting an edit.
    gebuehr->setFocus(Qt::TabFocusReason);
    QCOMPARE(gebuehr->text(), editForm);
    leave(gebuehr);
    QCOMPARE(ds.state(), Dataset::State::Browse); // looking at a field changes nothing
    QCOMPARE(gebuehr->text(), shown);
}

void TestDbControls::invalidInputIsKeptAndRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Each row types text that cannot be read as the field's type; message is the exact error text
    // expected.
    QTest::addRow("amount") << u"VorgangsMahngebuehr"_s << u"abc"_s << u"„abc“ ist keine gültige Zahl."_s;
    QTest::addRow("whole number") << u"VorgangsZahlungsziel"_s << u"1,5"_s << u"„1,5“ ist keine gültige ganze Zahl."_s;
    QTest::addRow("date") << u"Vorgangsdatum"_s << u"31.02.2010"_s << u"„31.02.2010“ ist kein gültiges Datum."_s;
}

void TestDbControls::invalidInputIsKeptAndRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    // The test reads the reported error texts back from this scope below.
    ScriptedDialogScope dialogs;
    const int id = m_data->addVorgang(u"R-1"_s);
    // A second row lets the test try next() while the unreadable text is pending.
    m_data->addVorgang(u"R-2"_s);
    // The value before typing, to prove at the end that nothing reached the database.
    const QVariant before = stored(u"tblVorgang"_s, field, u"IDVorgang"_s, id);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *edit = window.add<DbEdit>(&ds, field);
    window.add<DbEdit>(&ds, u"Vorgangsnummer"_s);
    QVERIFY(window.showActive());

    replaceText(edit, typed);
    leave(edit);
    QCOMPARE(dialogs->texts(ScriptedDialogService::Kind::Error), QStringList{message});
    // The refused text stays in the field for correction, and the dataset stays in Edit.
    QCOMPARE(edit->text(), typed);
    QCOMPARE(ds.state(), Dataset::State::Edit);

    // Neither storing nor leaving the row may drop what the user typed.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.next());
    // Because next() threw, the row did not change: the current index is still the first row.
    QCOMPARE(ds.currentIndex(), 0);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(stored(u"tblVorgang"_s, field, u"IDVorgang"_s, id), before);

    // Emptying the field removes the unreadable text; the post then succeeds without leaving first
    // and returns to Browse.
    replaceText(edit, QString());
    ds.post();
    QCOMPARE(ds.state(), Dataset::State::Browse);
}

void TestDbControls::dateFieldAcceptsShortFormsAndEmpty_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::addRow("full year") << u"24.12.2010"_s << QDate(2010, 12, 24) << u"24.12.2010"_s;
    // A two-digit year 10 is read as 2010 and shown with four digits.
    QTest::addRow("two-digit year") << u"24.12.10"_s << QDate(2010, 12, 24) << u"24.12.2010"_s;
    // Single-digit day and month are padded on display: 1.2.2011 shows as 01.02.2011.
    QTest::addRow("single digits") << u"1.2.2011"_s << QDate(2011, 2, 1) << u"01.02.2011"_s;
    // An emptied date must be stored as NULL, not as an empty text or some date.
    QTest::addRow("emptied") << QString() << QDate() << QString();
}

void TestDbControls::dateFieldAcceptsShortFormsAndEmpty()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    // The row starts on 5 May 2009, given in ISO form and shown as 05.05.2009.
    const int id = m_data->addVorgang(u"R-1"_s, u"2009-05-05"_s);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *datum = window.add<DbDateEdit>(&ds, u"Vorgangsdatum"_s);
    window.add<DbEdit>(&ds, u"Vorgangsnummer"_s);
    QVERIFY(window.showActive());
    QCOMPARE(datum->text(), u"05.05.2009"_s);

    replaceText(datum, typed);
    leave(datum);
    QCOMPARE(datum->text(), shown);
    ds.post();
    const QVariant inDb = stored(u"tblVorgang"_s, u"Vorgangsdatum"_s, u"IDVorgang"_s, id);
    // A valid date is compared as ISO text, the form the row was created with; for an empty one
    // the stored text is printed on failure.
    if (date.isValid())
        QCOMPARE(inDb.toString(), date.toString(Qt::ISODate));
    else
        QVERIFY2(inDb.isNull(), qPrintable(inDb.toString()));
}

void TestDbControls::emptyDateStaysNull()
{
    // A Vorgang made with only its number has an empty date, as the first check shows.
    const int id = m_data->addVorgang(u"R-1"_s);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *nummer = window.add<DbEdit>(&ds, u"Vorgangsnummer"_s);
    auto *datum = window.add<DbDateEdit>(&ds, u"Vorgangsdatum"_s);
    auto *mahnung = window.add<DbDateEdit>(&ds, u"VorgangsMahnungsdatum"_s);
    QVERIFY(window.showActive());
    QCOMPARE(datum->text(), QString());

    replaceText(nummer, u"R-100"_s);
    leave(nummer); // through the empty date fields without typing
    leave(datum);
    leave(mahnung);
    // Tabbing through empty date fields must not turn their empty text into a value.
    ds.post();
    QCOMPARE(stored(u"tblVorgang"_s, u"Vorgangsnummer"_s, u"IDVorgang"_s, id).toString(), u"R-100"_s);
    QVERIFY(stored(u"tblVorgang"_s, u"Vorgangsdatum"_s, u"IDVorgang"_s, id).isNull());
    QVERIFY(stored(u"tblVorgang"_s, u"VorgangsMahnungsdatum"_s, u"IDVorgang"_s, id).isNull());
    QCOMPARE(datum->text(), QString());
}

void TestDbControls::calendarHandsOverThePickedDay()
{
    m_data->addVorgang(u"R-1"_s);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *datum = window.add<DbDateEdit>(&ds, u"Vorgangsdatum"_s);
    QVERIFY(window.showActive());

    datum->setFocus(Qt::MouseFocusReason);
    // F4 opens the calendar pop-up; calendar() returns it only while it is open, as the later
    // check for null shows.
    QTest::keyClick(datum, Qt::Key_F4);
    QCalendarWidget *calendar = datum->calendar();
    QVERIFY(calendar);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate::currentDate()); // an empty field opens on today
    // Opening the calendar alone is not an edit.
    QCOMPARE(ds.state(), Dataset::State::Browse);

    calendar->setSelectedDate(QDate(2011, 3, 15));
    // Return is sent to the day table inside the calendar, as a user confirming the selected day.
    auto *days = calendar->findChild<QTableView *>();
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_Return);
    // QTRY_VERIFY retries while events are processed, since the pop-up may close only after the
    // event loop runs.
    QTRY_VERIFY(!datum->calendar());
    // Picking a day starts Edit and writes the date into the dataset at once, without leaving the
    // field.
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value(u"Vorgangsdatum"_s).toDate(), QDate(2011, 3, 15));
    QCOMPARE(datum->text(), u"15.03.2011"_s);
}

void TestDbControls::memoStoresLinesWithCrLf()
{
    const int id = m_data->addCustomer(u"Firma"_s);
    // The address is written with CR LF line ends straight into the database.
    m_data->db.execute(u"UPDATE tblKunden SET Postanschrift = ? WHERE IDKunden = ?"_s, {u"Firma\r\nMusterweg 1"_s, id});
    Dataset ds(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    ds.open();
    BoundWindow window;
    auto *memo = window.add<DbMemo>(&ds, u"Postanschrift"_s);
    auto *ort = window.add<DbEdit>(&ds, u"Ort"_s);
    QVERIFY(window.showActive());
    // Two blocks and plain \n in the text: CR LF is read as one line break, not two.
    QCOMPARE(memo->document()->blockCount(), 2);
    QCOMPARE(memo->toPlainText(), u"Firma\nMusterweg 1"_s);

    memo->setFocus(Qt::MouseFocusReason);
    // Ctrl+End moves to the end of the text, so Return starts a third line.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QTest::keyClicks(memo, u"12345 Musterstadt"_s);
    leave(memo); // Tab moves on rather than into the text
    QVERIFY(ort->hasFocus());
    // The dataset gets CR LF between all three lines again, including the line just added with
    // Return.
    QCOMPARE(ds.value(u"Postanschrift"_s).toString(), u"Firma\r\nMusterweg 1\r\n12345 Musterstadt"_s);
    ds.post();
    QCOMPARE(stored(u"tblKunden"_s, u"Postanschrift"_s, u"IDKunden"_s, id).toString(),
             u"Firma\r\nMusterweg 1\r\n12345 Musterstadt"_s);
}

void TestDbControls::checkBoxWritesAtOnce()
{
    const int id = m_data->addVorgang(u"R-1"_s);
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    ds.open();
    BoundWindow window;
    auto *eu = window.add<DbCheckBox>(&ds, u"VorgangsUstFreiEU"_s, u"Umsatzsteuerfreie Lieferung innerhalb der EU"_s);
    QVERIFY(window.showActive());
    QVERIFY(!eu->isChecked());

    // Space toggles the box, starts Edit and writes true into the dataset at once, without leaving
    // the control.
    QTest::keyClick(eu, Qt::Key_Space);
    QVERIFY(eu->isChecked());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value(u"VorgangsUstFreiEU"_s), QVariant(true));
    ds.post();
    // The database holds the checked value as 1.
    QCOMPARE(stored(u"tblVorgang"_s, u"VorgangsUstFreiEU"_s, u"IDVorgang"_s, id).toInt(), 1);

    QTest::keyClick(eu, Qt::Key_Space);
    // The second toggle was never posted, so cancel brings back the stored checked state.
    ds.cancel();
    QVERIFY(eu->isChecked()); // the stored value shows again
}

void TestDbControls::lookupWritesKeyOfChosenRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("idAnrede");
    QTest::addColumn<QString>("shown");

    // The customer starts on key 2, so Down must select key 3, Home key 1 and End key 5, the last
    // of the five entries; shown is the salutation text expected for that key.
    QTest::addRow("next entry") << int(Qt::Key_Down) << 3 << u"Firma"_s;
    QTest::addRow("first entry") << int(Qt::Key_Home) << 1 << u"Herr"_s;
    QTest::addRow("last entry") << int(Qt::Key_End) << 5 << u"Frau Dr."_s;
}

void TestDbControls::lookupWritesKeyOfChosenRow()
{
    QFETCH(int, key);
    QFETCH(int, idAnrede);
    QFETCH(QString, shown);

    // The first customer has salutation key 2; the second has none, which the check after next()
    // relies on.
    const int id = m_data->addCustomer(u"Firma"_s, {}, 2);
    m_data->addCustomer(u"Ohne Anrede"_s);
    Dataset kunden(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    Dataset anrede(m_data->db, u"tblAnrede"_s, u"tblAnrede"_s);
    // Both datasets are open before the combo is made, and the combo fills its five entries from
    // the list dataset.
    anrede.open();
    kunden.open();
    BoundWindow window;
    auto *combo = window.add<DbLookupCombo>(&kunden, u"IDAnrede"_s, &anrede, u"IDAnrede"_s, u"Anrede"_s);
    QVERIFY(window.showActive());
    // The key field IDAnrede differs from the shown field Anrede, so the combo writes keys, not
    // text.
    QVERIFY(!combo->storesText());
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->currentText(), u"Frau"_s);

    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key(key));
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(kunden.state(), Dataset::State::Edit);
    QCOMPARE(kunden.value(u"IDAnrede"_s), QVariant(idAnrede));
    kunden.next();                       // leaving the row stores it
    QCOMPARE(combo->currentIndex(), -1); // a customer without salutation
    // next() posted the row, as the stored key proves.
    QCOMPARE(stored(u"tblKunden"_s, u"IDAnrede"_s, u"IDKunden"_s, id).toInt(), idAnrede);
}

void TestDbControls::lookupWritesTextWhenKeyIsShownField_data()
{
    QTest::addColumn<QString>("typed"); // empty: the next entry is chosen with the arrow key
    QTest::addColumn<QString>("unit");

    // Down from the stored entry selects the next unit in the list.
    QTest::addRow("chosen from the list") << QString() << u"Stunde"_s;
    // Free text that is not in the list is kept as typed.
    QTest::addRow("typed freely") << u"Std."_s << u"Std."_s;
}

void TestDbControls::lookupWritesTextWhenKeyIsShownField()
{
    QFETCH(QString, typed);
    QFETCH(QString, unit);

    // A row whose unit is stored as text is inserted directly, without the dataset.
    m_data->db.execute(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtEinh) VALUES (1, 1, 'Stück')"_s);
    Dataset artikel(m_data->db, u"tblVorgangsArtikel"_s, u"tblVorgangsArtikel"_s);
    Dataset einheit(m_data->db, u"tblEinheit"_s, u"tblEinheit"_s);
    einheit.open();
    artikel.open();
    BoundWindow window;
    // Key field and shown field are both Einheit, so storesText() is true and the chosen text
    // itself is written.
    auto *combo = window.add<DbLookupCombo>(&artikel, u"ArtEinh"_s, &einheit, u"Einheit"_s, u"Einheit"_s);
    window.add<DbEdit>(&artikel, u"ArtBez"_s);
    QVERIFY(window.showActive());
    QVERIFY(combo->storesText());
    QCOMPARE(combo->currentText(), u"Stück"_s);

    if (typed.isEmpty()) {
        combo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        replaceText(combo, typed);
    }
    // Either way the dataset is in Edit before the combo is left.
    QCOMPARE(artikel.state(), Dataset::State::Edit);
    leave(combo);
    QCOMPARE(artikel.value(u"ArtEinh"_s).toString(), unit);
    artikel.post();
    QCOMPARE(m_data->scalar(u"SELECT ArtEinh FROM tblVorgangsArtikel"_s).toString(), unit);
    QCOMPARE(combo->currentText(), unit);
}

void TestDbControls::lookupFollowsListChanges()
{
    m_data->addCustomer(u"Firma"_s, {}, 2);
    Dataset kunden(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    Dataset anrede(m_data->db, u"tblAnrede"_s, u"tblAnrede"_s);
    anrede.open();
    kunden.open();
    // Made without a window: following changes in the list dataset must work while unshown.
    DbLookupCombo combo(&kunden, u"IDAnrede"_s, &anrede, u"IDAnrede"_s, u"Anrede"_s);
    QCOMPARE(combo.currentText(), u"Frau"_s);

    // Renames the entry the customer points at; after the post the combo must show the new text.
    QVERIFY(anrede.locate(u"IDAnrede"_s, 2));
    anrede.setValue(u"Anrede"_s, u"Frau Prof."_s);
    anrede.post();
    QCOMPARE(combo.currentText(), u"Frau Prof."_s);

    // A new list entry adds a sixth item without changing the current choice or editing the
    // customer.
    anrede.append();
    anrede.setValue(u"Anrede"_s, u"Divers"_s);
    anrede.post();
    QCOMPARE(combo.count(), 6);
    QVERIFY(combo.findText(u"Divers"_s) >= 0);
    QCOMPARE(combo.currentText(), u"Frau Prof."_s);
    QCOMPARE(kunden.state(), Dataset::State::Browse);
}

void TestDbControls::disabledControlTakesNoInput_data()
{
    // The name picks which control the test below builds.
    QTest::addColumn<QString>("control");
    QTest::newRow("edit") << u"edit"_s;
    QTest::newRow("date field") << u"date"_s;
    QTest::newRow("memo") << u"memo"_s;
    QTest::newRow("check box") << u"check"_s;
    QTest::newRow("key list") << u"keylist"_s;
    QTest::newRow("text list") << u"textlist"_s;
}

void TestDbControls::disabledControlTakesNoInput()
{
    QFETCH(QString, control);

    const int id = m_data->addVorgang(u"R-1"_s, u"2010-12-24"_s);
    // Gives the kind key and the salutation text values, so the key list and the text list each
    // have a value to keep.
    m_data->db.execute(u"UPDATE tblVorgang SET VorgangsIDVorgangsart = 1, VorgangsKdAnrede = 'Herr'"_s);
    // Joins every field the variants bind into one text, so one comparison proves none changed;
    // ifnull keeps a null remark from making the whole SQL concatenation null.
    const auto snapshot = [&] {
        return m_data
            ->scalar(u"SELECT Vorgangsnummer || Vorgangsdatum || VorgangsUstFreiEU || "
                     u"VorgangsIDVorgangsart || VorgangsKdAnrede || ifnull(VorgangsBemerkung, '-') "
                     u"FROM tblVorgang WHERE IDVorgang = ?"_s,
                     {id})
            .toString();
    };
    const QString before = snapshot();
    Dataset ds(m_data->db, u"tblVorgang"_s, u"tblVorgang"_s);
    Dataset arten(m_data->db, u"tblVorgangsart"_s, u"tblVorgangsart"_s);
    Dataset anrede(m_data->db, u"tblAnrede"_s, u"tblAnrede"_s);
    arten.open();
    anrede.open();
    ds.open();
    BoundWindow window;
    QWidget *w = nullptr;
    // Each control gets the window as parent directly and is not added to the window's layout.
    if (control == u"edit")
        w = new DbEdit(&ds, u"Vorgangsnummer"_s, &window);
    else if (control == u"date")
        w = new DbDateEdit(&ds, u"Vorgangsdatum"_s, &window);
    else if (control == u"memo")
        w = new DbMemo(&ds, u"VorgangsBemerkung"_s, &window);
    else if (control == u"check")
        w = new DbCheckBox(&ds, u"VorgangsUstFreiEU"_s, u"EU"_s, &window);
    else if (control == u"keylist")
        w = new DbLookupCombo(&ds, u"VorgangsIDVorgangsart"_s, &arten, u"IDVorgangsart"_s, u"Vorgangsart"_s, &window);
    else
        w = new DbLookupCombo(&ds, u"VorgangsKdAnrede"_s, &anrede, u"Anrede"_s, u"Anrede"_s, &window);
    QVERIFY(window.showActive());
    // Disabled only once the window is active. Then come typing, Space, Down, F4 and a click, the
    // inputs the different kinds of control react to.
    w->setEnabled(false);

    QTest::keyClicks(w, u"xyz"_s);
    QTest::keyClick(w, Qt::Key_Space);
    QTest::keyClick(w, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_F4);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    // None of the inputs may have started an edit.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    ds.checkBrowseMode();
    QCOMPARE(snapshot(), before);
    // For the date field, neither F4 nor the click may have opened the calendar.
    if (auto *date = qobject_cast<DbDateEdit *>(w))
        QVERIFY(!date->calendar());
}

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
