/*
 * Drives TfrmSelectVorgangsart as a user would, with real keys and mouse clicks. init makes a
 * sandbox, points the program location into it, opens a Tdm and builds the dialog on its
 * tblVorgangsArt. chooseWith schedules the user's part on a zero timer and then enters choose();
 * the timer runs once choose's modal loop is going, so act works on the open window, and
 * chooseWith returns what choose returns. cleanup tears down in reverse order.
 */
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "documents/unitSelectVorgangsart.h"
#include "support/AppLocation.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// The window that asks for the target type of a carry-forward, used as a user does.
class TestSelectVorgangsart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offersTheNextStage_data();
    void offersTheNextStage();
    void cancelGivesZero();

private:
    // Runs choose(selected) while act() plays the user's part in the open window.
    int chooseWith(int selected, const std::function<void(TfrmSelectVorgangsart &)> &act);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TfrmSelectVorgangsart> m_dialog;
};

void TestSelectVorgangsart::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // Set before the Tdm is constructed, because DataModuleCreate runs right after and must work
    // in the sandbox folder.
    SetLocationOverridesForTesting(m_sandbox->folder(QStringLiteral("programm")) + u'/', QString());
    m_dm = std::make_unique<Tdm>(false);
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    m_dialog = std::make_unique<TfrmSelectVorgangsart>(m_dm->tblVorgangsArt);
}

void TestSelectVorgangsart::cleanup()
{
    // The dialog was built on the Tdm's table, so it goes first. The Tdm goes before the location
    // overrides are cleared and the sandbox is removed.
    m_dialog.reset();
    m_dm.reset();
    ClearLocationOverridesForTesting();
    m_sandbox.reset();
}

int TestSelectVorgangsart::chooseWith(int selected, const std::function<void(TfrmSelectVorgangsart &)> &act)
{
    // The zero timer fires only inside choose's event loop. qWaitForWindowExposed makes sure input
    // reaches a shown window. A failing QVERIFY here leaves only the lambda, and the following
    // QCOMPAREs then fail.
    QTimer::singleShot(0, m_dialog.get(), [this, act] {
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        act(*m_dialog);
    });
    return m_dialog->choose(selected);
}

void TestSelectVorgangsart::offersTheNextStage_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("preselected");
    // The preselected entry is the stage after the source. Source 0 (a copy) preselects the first
    // type.
    QTest::addRow("quote") << 1 << QStringLiteral("Auftragsbestätigung");
    QTest::addRow("invoice") << 4 << QStringLiteral("Mahnung");
    QTest::addRow("copy") << 0 << QStringLiteral("Angebot");
}

void TestSelectVorgangsart::offersTheNextStage()
{
    QFETCH(int, source);
    QFETCH(QString, preselected);
    QString shown;
    QString caption;
    QStringList types;
    // The captured values are read while the window is open and compared only after choose has
    // returned.
    const int chosen = chooseWith(source, [&](TfrmSelectVorgangsart &dialog) {
        caption = dialog.windowTitle();
        shown = dialog.list()->currentItem() ? dialog.list()->currentItem()->text() : QString();
        for (int i = 0; i < dialog.list()->count(); ++i)
            types.append(dialog.list()->item(i)->text());
        // The list must hold focus, so that Return reaches the dialog's default button.
        QVERIFY(dialog.list()->hasFocus());
        QTest::keyClick(dialog.list(), Qt::Key_Return); // "&OK" is the default button
    });
    QCOMPARE(caption, QStringLiteral("Auswahl Vorgangsart"));
    QCOMPARE(shown, preselected);
    QCOMPARE(types, QStringList({QStringLiteral("Angebot"), QStringLiteral("Auftragsbestätigung"),
                                 QStringLiteral("Lieferschein"), QStringLiteral("Rechnung"), QStringLiteral("Mahnung"),
                                 QStringLiteral("Gutschrift")}));
    // Ids are the list position plus one. The preselected entry at index source, accepted with
    // Return, returns source + 1, so a quote (1) gives 2.
    QCOMPARE(chosen, source + 1);

    // A double click on another type chooses that one.
    const int clicked = chooseWith(source, [](TfrmSelectVorgangsart &dialog) {
        // Index 5 is the sixth entry, Gutschrift, so 6 is expected. The single click selects it
        // and the double click accepts it.
        QListWidgetItem *item = dialog.list()->item(5);
        const QRect rect = dialog.list()->visualItemRect(item);
        QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(dialog.list()->viewport(), Qt::LeftButton, {}, rect.center());
    });
    QCOMPARE(clicked, 6);
}

void TestSelectVorgangsart::cancelGivesZero()
{
    auto *group = m_dialog->findChild<QGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Bitte wählen Sie eine Vorgangsart aus"));
    // Escape and the cancel button both make choose return 0, and SelectedVorgangsart is 0
    // afterwards.
    QCOMPARE(chooseWith(2, [](TfrmSelectVorgangsart &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }), 0);
    QCOMPARE(chooseWith(2,
                        [](TfrmSelectVorgangsart &dialog) {
                            auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                            QCOMPARE(cancel->text(), QStringLiteral("Ab&brechen"));
                            QTest::mouseClick(cancel, Qt::LeftButton);
                        }),
             0);
    QCOMPARE(m_dialog->SelectedVorgangsart, 0);
}

QTEST_MAIN(TestSelectVorgangsart)
#include "tst_selectvorgangsart.moc"
