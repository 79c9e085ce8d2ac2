/*
 * Checks the dialog layer in two ways. The free functions and dialogs() forward to whatever
 * service setDialogService installed, and with no service they fall back to a silent one that
 * answers No. The message-box service is also driven as a real modal box. For those real boxes,
 * seeAndPress must be armed before the blocking call, because its timer can only fire inside the
 * box's own event loop; it records caption, text, icon, default button and the stays-on-top flag
 * into a SeenBox, then presses a key. The scripted tests use ScriptedDialogScope, which queues
 * answers and records every call in order.
 */
#include "app/MessageBoxDialogService.h"
#include "support/DialogService.h"

#include "ScriptedDialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `handle` on the message box as soon as it is open; the box is driven like a user would.
void whenBoxOpens(std::function<void(QMessageBox *)> handle)
{
    // The timer has no parent, so it is freed only through deleteLater, either after the handler
    // runs or after giving up.
    auto *timer = new QTimer;
    // A plain int captured by value could not be incremented inside this non-mutable lambda; the
    // shared counter can.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, handle] {
        // Polls every 10 ms, because the box only becomes the active modal widget once the
        // caller's blocking call has opened it.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // 500 tries of 10 ms means giving up after about five seconds, which leaves the
            // caller's record untouched.
            if (++*tries > 500) {
                qWarning("no message box appeared");
                timer->deleteLater();
            }
            return;
        }
        timer->deleteLater();
        // The timer is already scheduled for deletion, so each arm handles exactly one box; a
        // second box needs a second arm.
        handle(box);
    });
    timer->start(10);
}

// Holds what a box showed so the test can compare it after the blocking call returns; the defaults
// stay if no box appeared.
struct SeenBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    bool onTop = false;
};

// Turns a button into a short name for comparison: a missing default button gives "none", and any
// standard button other than Yes, No or Ok gives "other".
QString buttonName(QMessageBox *box, QAbstractButton *button)
{
    if (!button)
        return u"none"_s;
    switch (box->standardButton(button)) {
    case QMessageBox::Yes:
        return u"yes"_s;
    case QMessageBox::No:
        return u"no"_s;
    case QMessageBox::Ok:
        return u"ok"_s;
    default:
        return u"other"_s;
    }
}

// Records what the box shows, then presses `key` on it.
void seeAndPress(SeenBox &seen, Qt::Key key)
{
    // seen is captured by reference, so the caller's SeenBox must live until the box is handled.
    whenBoxOpens([&seen, key](QMessageBox *box) {
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.defaultButton = buttonName(box, box->defaultButton());
        // All values are read before the key press, because the press closes the box.
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        QTest::keyClick(box, key);
    });
}

} // namespace

class TestDialogService : public QObject
{
    Q_OBJECT

private slots:
    void silentDefaultDeclines();
    void freeFunctionsForwardToTheInstalledService();
    void scopeRestoresTheSilentDefault();

    void askBox_data();
    void askBox();
    void infoBoxStaysOnTop();
    void messageAndErrorCarryTheProgramTitle();
};

// With no service installed, questions answer No, opening an address fails, and the show calls
// return without a box; if they opened one, this test would block.
void TestDialogService::silentDefaultDeclines()
{
    setDialogService(nullptr);
    QCOMPARE(AskBox(u"Wirklich löschen?"_s, u"Sicherheitsabfrage"_s, AskYesNo), int(AnswerNo));
    QVERIFY(!dialogs().openUrl(QUrl(u"http://127.0.0.1/"_s)));
    ShowInfoBox(u"Hinweis"_s, u"Belvaro"_s);
    dialogs().showMessage(u"Nachricht"_s);
    dialogs().showError(u"Fehler"_s);
}

void TestDialogService::freeFunctionsForwardToTheInstalledService()
{
    // The scope installs a scripted service for its lifetime, and only one answer is queued.
    ScriptedDialogScope scripted;
    scripted->queueAnswer(AnswerYes);

    ShowInfoBox(u"Import beendet"_s, u"Hinweis"_s);
    QCOMPARE(AskBox(u"Vorgang buchen?"_s, u"Sicherheitsabfrage"_s, AskYesNoDefaultNo), int(AnswerYes));
    // The queue is empty by now, so this question falls back to No and counts as unscripted.
    QCOMPARE(AskBox(u"Noch einmal?"_s, u"Belvaro"_s, AskYesNo), int(AnswerNo));

    const QList<ScriptedDialogService::Call> &calls = scripted->calls();
    QCOMPARE(calls.size(), 3);
    // The info call is recorded too, so three calls sit in order: info, scripted question,
    // unscripted question.
    QCOMPARE(calls.at(0).kind, ScriptedDialogService::Kind::Info);
    // ShowInfoBox takes the text first and the caption second.
    QCOMPARE(calls.at(0).caption, u"Hinweis"_s);
    QCOMPARE(calls.at(1).text, u"Vorgang buchen?"_s);
    QCOMPARE(calls.at(1).buttons, int(AskYesNoDefaultNo));
    QVERIFY(calls.at(1).scripted);
    QVERIFY(!calls.at(2).scripted);
    QCOMPARE(scripted->unscriptedQuestions(), 1);
}

void TestDialogService::scopeRestoresTheSilentDefault()
{
    {
        ScriptedDialogScope scripted;
        scripted->queueAnswer(AnswerYes);
        scripted->queueAnswer(AnswerYes);
        QCOMPARE(AskBox(u"?"_s, u"Belvaro"_s, AskYesNo), int(AnswerYes));
        // Two answers were queued and one was used, so one is still pending when the scope ends.
        QCOMPARE(scripted->pendingAnswers(), 1);
    }
    // A fresh scope starts with no script and no record.
    ScriptedDialogScope next;
    // The answer left over from the previous scope does not carry over, so this unscripted
    // question gives No.
    QCOMPARE(AskBox(u"?"_s, u"Belvaro"_s, AskYesNo), int(AnswerNo));
    QCOMPARE(next->calls().size(), 1);
}

void TestDialogService::askBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expectedDefault");
    QTest::addColumn<int>("expectedAnswer");

    QTest::addRow("Yes/No, Enter takes Yes") << int(AskYesNo) << int(Qt::Key_Return) << u"yes"_s << int(AnswerYes);
    QTest::addRow("No preselected, Enter takes No")
        << int(AskYesNoDefaultNo) << int(Qt::Key_Return) << u"no"_s << int(AnswerNo);
    // Escape answers No even though Yes is the default button.
    QTest::addRow("Escape answers No") << int(AskYesNo) << int(Qt::Key_Escape) << u"yes"_s << int(AnswerNo);
}

void TestDialogService::askBox()
{
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(QString, expectedDefault);
    QFETCH(int, expectedAnswer);

    // The service lives on the stack, so it is uninstalled below before it goes out of scope.
    MessageBoxDialogService service;
    setDialogService(&service);
    SeenBox seen;
    // Armed before AskBox because AskBox blocks until the box closes.
    seeAndPress(seen, Qt::Key(key));
    const int answer = AskBox(u"Soll der Kunde gelöscht werden?"_s, u"Sicherheitsabfrage"_s, buttons);
    // Resetting before the compares means the destroyed service is never left installed, even when
    // a compare returns early.
    setDialogService(nullptr);

    QCOMPARE(answer, expectedAnswer);
    QCOMPARE(seen.defaultButton, expectedDefault);
    QCOMPARE(seen.caption, u"Sicherheitsabfrage"_s);
    QCOMPARE(seen.text, u"Soll der Kunde gelöscht werden?"_s);
    QVERIFY(seen.onTop);
}

void TestDialogService::infoBoxStaysOnTop()
{
    MessageBoxDialogService service;
    SeenBox seen;
    seeAndPress(seen, Qt::Key_Return);
    service.showInfo(u"3 Kunden importiert"_s, u"Hinweis"_s);
    QCOMPARE(seen.caption, u"Hinweis"_s);
    QCOMPARE(seen.text, u"3 Kunden importiert"_s);
    QCOMPARE(seen.defaultButton, u"ok"_s);
    QVERIFY(seen.onTop);
}

void TestDialogService::messageAndErrorCarryTheProgramTitle()
{
    MessageBoxDialogService service;
    SeenBox message;
    // Each box needs its own arm, since the first timer deletes itself after handling one box.
    seeAndPress(message, Qt::Key_Return);
    service.showMessage(u"Sie haben die aktuellste Version installiert."_s);
    QCOMPARE(message.caption, u"Belvaro"_s);
    QCOMPARE(message.text, u"Sie haben die aktuellste Version installiert."_s);

    SeenBox error;
    seeAndPress(error, Qt::Key_Return);
    service.showError(u"Datenbank gesperrt"_s);
    // Message and error boxes both carry the program title as caption; only the error box is
    // checked for the critical icon.
    QCOMPARE(error.caption, u"Belvaro"_s);
    QCOMPARE(error.icon, QMessageBox::Critical);
}

// QTEST_MAIN creates a full QApplication, which the message boxes need.
QTEST_MAIN(TestDialogService)
#include "tst_dialogservice.moc"
