/*
 * Tests the record navigator against a three-row customer table. init builds a fresh database and
 * an open dataset before every test, and makeNavigator puts a navigator and a company-name edit,
 * both bound to that dataset, on one shown window. Tests press the buttons with the mouse through
 * click, which fails first if the button is disabled, then check the dataset's state and current
 * row, the edit's text and the table itself. enabledButtons turns the enabled set into one
 * space-separated string so a data row can compare it in one step. Delete tests queue an answer in
 * a scripted dialog service and read back the question it recorded, and two tests add a hook or a
 * table of screen operations to show which buttons still do their own work.
 */
#include "datastore/Dataset.h"
#include "widgets/DbEdit.h"
#include "widgets/DbNavigator.h"

#include "ScreenTestKit.h"
#include "ScriptedDialogService.h"
#include "WidgetTestDatabase.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using ScreenTestKit::replaceText;
using ScreenTestKit::showActive;

// The record navigator over the customers: which buttons a user can press, what
// they do, the question before deleting and the screen's hook.
class TestDbNavigator : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, so every test in this class works with the German locale.
    void initTestCase() { useGermanLocale(); }
    void init();
    void cleanup();

    void buttonsFollowTheDataset_data();
    void buttonsFollowTheDataset();
    void buttonsMoveTheDataset();
    void postAndCancelTakeTheTypedText();
    void deleteAsksAndDeletesOnlyOnYes_data();
    void deleteAsksAndDeletesOnlyOnYes();
    void hookRunsTheScreensOperation();
    void operationsTableRunsTheScreensOperations();

private:
    void makeNavigator();
    void click(const QString &buttonName);
    QString enabledButtons() const;
    // Counts rows in the table itself rather than in the dataset, so it shows only what has really
    // been stored.
    int customers() const { return m_data->scalar(u"SELECT count(*) FROM tblKunden"_s).toInt(); }

    // Each test gets a new database from init and loses it in cleanup, so no test sees another
    // test's rows.
    std::unique_ptr<WidgetTestDatabase> m_data;
    std::unique_ptr<Dataset> m_ds;
    std::unique_ptr<QWidget> m_window;
    // Both widgets are owned by m_window, so these pointers are usable only between makeNavigator
    // and cleanup.
    DbNavigator *m_nav = nullptr;
    DbEdit *m_firma = nullptr;
};

void TestDbNavigator::init()
{
    // Three customers give a first, a middle and a last row, which the button cases depend on.
    m_data = std::make_unique<WidgetTestDatabase>();
    m_data->addCustomer(u"Anton KG"_s);
    m_data->addCustomer(u"Berta AG"_s);
    m_data->addCustomer(u"Cäsar GmbH"_s);
    m_ds = std::make_unique<Dataset>(m_data->db, u"tblKunden"_s, u"tblKunden"_s);
    m_ds->open();
}

void TestDbNavigator::cleanup()
{
    // Torn down in reverse order of building: the window and its bound widgets go before the
    // dataset they use, and the dataset goes before its database.
    m_window.reset();
    m_ds.reset();
    m_data.reset();
}

void TestDbNavigator::makeNavigator()
{
    m_window = std::make_unique<QWidget>();
    // Children of the window, so resetting m_window deletes them.
    m_nav = new DbNavigator(m_ds.get(), m_window.get());
    m_firma = new DbEdit(m_ds.get(), u"Firma"_s, m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_nav);
    layout->addWidget(m_firma);
    QVERIFY(showActive(m_window.get()));
}

void TestDbNavigator::click(const QString &buttonName)
{
    // Buttons are looked up by object name, for example navNext.
    FIND_CHILD(QToolButton, button, m_nav, buttonName);
    // A disabled button would ignore the click without a sign; this check turns that into a
    // failure that names the button.
    QVERIFY2(button->isEnabled(), qPrintable(buttonName + u" is disabled"_s));
    QTest::mouseClick(button, Qt::LeftButton);
}

QString TestDbNavigator::enabledButtons() const
{
    QStringList names;
    for (const NavigatorButton b : DbNavigator::allButtons()) {
        if (m_nav->button(b)->isEnabled())
            names.append(DbNavigator::buttonName(b).mid(3));
    }
    // Names come in the order allButtons gives; with no enabled button the result is an empty
    // string, which the closed row expects.
    return names.join(u' ');
}

void TestDbNavigator::buttonsFollowTheDataset_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("enabled");

    // On the first row First and Prior are off, and Post and Cancel stay off while browsing.
    QTest::addRow("first row") << u"first"_s << u"Next Last Insert Delete Edit Refresh"_s;
    QTest::addRow("middle row") << u"middle"_s << u"First Prior Next Last Insert Delete Edit Refresh"_s;
    QTest::addRow("last row") << u"last"_s << u"First Prior Insert Delete Edit Refresh"_s;
    // Typing keeps the first row current, so First and Prior stay off; Edit goes off, and Post and
    // Cancel come on.
    QTest::addRow("editing") << u"edit"_s << u"Next Last Insert Delete Post Cancel Refresh"_s;
    // While a row is being appended all four move buttons are on, but Edit is off.
    QTest::addRow("adding") << u"insert"_s << u"First Prior Next Last Insert Delete Post Cancel Refresh"_s;
    // With no rows only Insert, Edit and Refresh remain enabled.
    QTest::addRow("empty list") << u"empty"_s << u"Insert Edit Refresh"_s;
    QTest::addRow("closed") << u"closed"_s << QString();
}

void TestDbNavigator::buttonsFollowTheDataset()
{
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    makeNavigator();
    // Filtering is switched on only for the empty case, together with the filter below that
    // matches no company.
    m_ds->setFiltered(situation == u"empty");
    if (situation == u"middle")
        m_ds->next();
    else if (situation == u"last")
        m_ds->last();
    else if (situation == u"edit")
        replaceText(m_firma, u"Anders"_s); // typing, not the program, starts the edit
    else if (situation == u"insert")
        m_ds->append();
    else if (situation == u"empty")
        m_ds->setFilter(DatasetFilter::equals(u"Firma"_s, u"niemand"_s));
    else if (situation == u"closed")
        m_ds->close();
    QCOMPARE(enabledButtons(), enabled);
}

void TestDbNavigator::buttonsMoveTheDataset()
{
    makeNavigator();
    click(u"navNext"_s);
    // Indices count from zero, so after one Next the second of three rows is current.
    QCOMPARE(m_ds->currentIndex(), 1);
    click(u"navLast"_s);
    QCOMPARE(m_ds->currentIndex(), 2);
    // The edit follows the moves: after Last it shows the third customer.
    QCOMPARE(m_firma->text(), u"Cäsar GmbH"_s);
    click(u"navPrior"_s);
    QCOMPARE(m_ds->currentIndex(), 1);
    click(u"navFirst"_s);
    QCOMPARE(m_ds->currentIndex(), 0);

    click(u"navInsert"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Insert);
    // A new row starts with an empty company name.
    QCOMPARE(m_firma->text(), QString());
    replaceText(m_firma, u"Dora OHG"_s);
    click(u"navNext"_s); // leaving the new row stores it
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    // The new row is in the table: three customers plus one.
    QCOMPARE(customers(), 4);

    // Written past the dataset, so only Refresh brings the fifth row in: four rows plus this one.
    m_data->db.execute(u"INSERT INTO tblKunden (Firma) VALUES ('Emil e.K.')"_s);
    click(u"navRefresh"_s);
    QCOMPARE(m_ds->recordCount(), 5);
}

void TestDbNavigator::postAndCancelTakeTheTypedText()
{
    makeNavigator();
    click(u"navEdit"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Edit);
    replaceText(m_firma, u"Anton & Co. KG"_s);
    click(u"navPost"_s); // the buttons leave the focus in the edit
    QVERIFY(m_firma->hasFocus());
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    // The first row by key is the edited one, since the dataset starts there.
    QCOMPARE(m_data->scalar(u"SELECT Firma FROM tblKunden ORDER BY IDKunden LIMIT 1"_s).toString(),
             u"Anton & Co. KG"_s);

    // Typing starts a new edit on the same row without pressing Edit.
    replaceText(m_firma, u"Verworfen"_s);
    click(u"navCancel"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    // Cancel restores the stored text in the edit and writes nothing to the table.
    QCOMPARE(m_firma->text(), u"Anton & Co. KG"_s);
    QCOMPARE(m_data->scalar(u"SELECT count(*) FROM tblKunden WHERE Firma = 'Verworfen'"_s).toInt(), 0);
}

void TestDbNavigator::deleteAsksAndDeletesOnlyOnYes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("remaining");
    // Yes removes one of the three customers, leaving two; No leaves all three.
    QTest::addRow("yes") << int(AnswerYes) << 2;
    QTest::addRow("no") << int(AnswerNo) << 3;
}

void TestDbNavigator::deleteAsksAndDeletesOnlyOnYes()
{
    QFETCH(int, answer);
    QFETCH(int, remaining);
    // The answer must be queued before the click, because the question is asked during it.
    ScriptedDialogScope dialogs;
    dialogs->queueAnswer(answer);
    makeNavigator();
    // The middle row is the one deleted, so after a Yes the row that followed it becomes current.
    m_ds->next();

    click(u"navDelete"_s);
    QCOMPARE(dialogs->calls().size(), 1);
    const ScriptedDialogService::Call &question = dialogs->calls().first();
    QCOMPARE(question.kind, ScriptedDialogService::Kind::Ask);
    // Text, caption and Yes/No buttons of the question come from the navigator, not from the
    // screen.
    QCOMPARE(question.text, u"Datensatz löschen?"_s);
    QCOMPARE(question.caption, u"Belvaro"_s);
    QCOMPARE(question.buttons, int(AskYesNo));
    QCOMPARE(customers(), remaining);
    QCOMPARE(m_data->scalar(u"SELECT count(*) FROM tblKunden WHERE Firma = 'Berta AG'"_s).toInt(),
             answer == AnswerYes ? 0 : 1);
    // After deleting row 2 of 3 the edit shows what was row 3; after No it still shows row 2.
    QCOMPARE(m_firma->text(), answer == AnswerYes ? u"Cäsar GmbH"_s : u"Berta AG"_s);
}

void TestDbNavigator::hookRunsTheScreensOperation()
{
    ScriptedDialogScope dialogs;
    makeNavigator();
    QList<NavigatorButton> seen;
    // As the screens do: insert, delete, edit and post run their own operation;
    // cancel and moving are left to the navigator.
    m_nav->setBeforeAction([&](NavigatorButton b) {
        // Every pressed button reaches the hook, whatever the hook then returns.
        seen.append(b);
        switch (b) {
        case NavigatorButton::Edit:
            m_ds->edit();
            m_ds->setValue(u"Ort"_s, u"vom Bildschirm"_s);
            // True tells the navigator that the screen has handled the button, so the navigator
            // does nothing more.
            return true;
        case NavigatorButton::Delete:
        case NavigatorButton::Insert:
        case NavigatorButton::Post:
            return true;
        default:
            // False lets the navigator do its own work for the button.
            return false;
        }
    });

    click(u"navDelete"_s);
    click(u"navInsert"_s);
    // Delete went to the hook, so no question was asked and no row was removed.
    QCOMPARE(dialogs->calls().size(), 0);
    QCOMPARE(customers(), 3);
    // Insert likewise appended nothing, so the dataset is still browsing.
    QCOMPARE(m_ds->state(), Dataset::State::Browse);

    click(u"navEdit"_s);
    // The value set inside the hook shows that the hook started this edit.
    QCOMPARE(m_ds->value(u"Ort"_s).toString(), u"vom Bildschirm"_s);
    click(u"navPost"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Edit); // suppressed: the screen's save decides
    click(u"navCancel"_s);
    // Cancel was left to the navigator, which ends the edit.
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    click(u"navNext"_s);
    QCOMPARE(m_ds->currentIndex(), 1);
    // One entry per click, in click order.
    QCOMPARE(seen, (QList<NavigatorButton>{NavigatorButton::Delete, NavigatorButton::Insert, NavigatorButton::Edit,
                                           NavigatorButton::Post, NavigatorButton::Cancel, NavigatorButton::Next}));
    // Post was suppressed and Cancel threw the change away, so no row has a place stored.
    QVERIFY(m_data->scalar(u"SELECT count(*) FROM tblKunden WHERE Ort IS NOT NULL"_s).toInt() == 0);
}

void TestDbNavigator::operationsTableRunsTheScreensOperations()
{
    ScriptedDialogScope dialogs;
    makeNavigator();
    QStringList ran;
    // Starts as Inactive so that a callback that never ran would fail the compare below.
    Dataset::State stateWhenCancelled = Dataset::State::Inactive;
    QString firmaWhenCancelled;
    // Each operation takes the place of the navigator's own action for its button, with Delete
    // going to remove; cancelled instead runs after the navigator's own cancel, as the checks
    // below show.
    m_nav->setOperations({.insert = [&] { ran.append(u"insert"_s); },
                          .remove = [&] { ran.append(u"remove"_s); },
                          .edit =
                              [&] {
                                  ran.append(u"edit"_s);
                                  // The operation has to start the edit itself, or Post and Cancel
                                  // would stay disabled and click would fail.
                                  m_ds->edit();
                              },
                          .post = [&] { ran.append(u"post"_s); },
                          .cancelled =
                              [&] {
                                  ran.append(u"cancelled"_s);
                                  stateWhenCancelled = m_ds->state();
                                  firmaWhenCancelled = m_ds->value(u"Firma"_s).toString();
                              }});
    click(u"navInsert"_s);
    click(u"navDelete"_s);
    QCOMPARE(customers(), 3); // neither appended nor asked nor deleted
    QCOMPARE(dialogs->calls().size(), 0);

    click(u"navEdit"_s);
    // Set through the dataset rather than typed, so the change lives only in the current record.
    m_ds->setValue(u"Firma"_s, u"Verworfen GmbH"_s);
    click(u"navPost"_s);
    QCOMPARE(m_ds->state(), Dataset::State::Edit); // the screen's save decides
    // Cancel throws the change away before the screen hears of it.
    click(u"navCancel"_s);
    // The callback saw the dataset already browsing and the old company name, so cancel had run
    // before it.
    QCOMPARE(stateWhenCancelled, Dataset::State::Browse);
    QCOMPARE(firmaWhenCancelled, u"Anton KG"_s);
    QCOMPARE(ran, QStringList({u"insert"_s, u"remove"_s, u"edit"_s, u"post"_s, u"cancelled"_s}));

    // Without an operation a button does its own work.
    click(u"navNext"_s);
    QCOMPARE(m_ds->currentIndex(), 1);
    m_data->db.execute(u"INSERT INTO tblKunden (Firma) VALUES ('Dora OHG')"_s);
    click(u"navRefresh"_s);
    // Three rows plus the one inserted past the dataset give four.
    QCOMPARE(m_ds->recordCount(), 4);
}

QTEST_MAIN(TestDbNavigator)
#include "tst_dbnavigator.moc"
