/*
 * Tests the "Info" items "Auf Update prüfen" and "&Hilfe zu Belvaro" against a LocalHttpServer
 * created for each test. init points the update check at that server; each test scripts the
 * server's answer for the description file, starts the main window harness, and clicks the item.
 * The checks read the dialogs and opened URLs recorded by the scripted dialog service, and the
 * requests the server saw. checkForUpdate waits for the item to be re-enabled. runUntilHandled
 * runs the real message loop instead, to see whether the program asks to end.
 */
#include "LocalHttpServer.h"
#include "MainWindowHarness.h"
#include "app/BelvaroApplication.h"
#include "app/UpdateCheckAction.h"
#include "app/UpdateServer.h"
#include "masterdata/unitFrameKunden.h"
#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Expected message texts, compared exactly with what the dialog service recorded.
const QString UpToDate = u"Sie haben die aktuellste Version installiert."_s;
const QString NoAnswer = u"Der Update-Server antwortet nicht. Bitte prüfen Sie Ihre Internetverbindung und "
                         "versuchen Sie es später noch einmal."_s;
// Written into every description and compared with the URL the program opens.
const QString Download = u"http://127.0.0.1/belvaro-9.0.tar.gz"_s;

// The description file's path on the server: the running program's name, as the check builds it.
QString descriptionPath()
{
    return u"/files/"_s + GetExeBaseName().toLower() + u".update"_s;
}

// Builds an INI-style body with an [UpdateInfos] section and CRLF line ends. more appends further
// keys such as ProgName or ForceCloseApp.
QByteArray description(const QByteArray &newVersion, const QByteArray &more = {})
{
    return "[UpdateInfos]\r\nNewVersion=" + newVersion + "\r\nDownloadURL=" + Download.toUtf8() + "\r\n" + more;
}

// The expected question. version and program are spliced into the fixed text.
QString question(const QString &version, const QString &program)
{
    return u"Es liegt ein Update der Version "_s + version + u" für "_s + program +
           u" vor. Sie können nun das Update downloaden und installieren. Hierzu muss das Hauptprogramm "
           "geschlossen werden. Speichern Sie ggf. vorher Ihre Daten. Wollen Sie das Update nun downloaden und "
           "installieren?"_s;
}

} // namespace

// "Auf Update prüfen" and "&Hilfe zu Belvaro" as the user chooses them in the "Info" group.
class TestInfoActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void updateIsOffered_data();
    void updateIsOffered();
    void noNewerVersion_data();
    void noNewerVersion();
    void forceCloseAppEndsTheProgram();
    void browserMissingKeepsTheProgram();
    void slowServerLeavesTheWindowUsable();
    void helpOpensTheManual();

private:
    // Clicks "Auf Update prüfen" and waits until its outcome was handled.
    bool checkForUpdate(MainWindowHarness &h);
    // Clicks "Auf Update prüfen" and runs the program's message loop: 0 when the program was told to
    // end, 7 when it was not and the check's outcome has been handled.
    int runUntilHandled(MainWindowHarness &h);

    // Created anew in init and destroyed in cleanup, so every test starts with a server that has
    // no answers or counted requests.
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestInfoActions::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    // The second argument is the check's time limit. slowServerLeavesTheWindowUsable overrides it
    // with a shorter one.
    SetUpdateServerForTesting(m_server->url(QString()), 10000);
}

void TestInfoActions::cleanup()
{
    // The update server setting is cleared before the server it points to is destroyed.
    ClearUpdateServerForTesting();
    m_server.reset();
}

bool TestInfoActions::checkForUpdate(MainWindowHarness &h)
{
    // Returns false when the item is missing, the click fails, or the item is still enabled right
    // after the click. Without that last test, the wait below would succeed at once even if no
    // check started.
    QAbstractButton *item = h.item(u"Auf Update prüfen"_s);
    if (!item || !h.click(u"Auf Update prüfen"_s))
        return false;
    // The item rests while the server is asked and comes back with the outcome.
    if (item->isEnabled())
        return false;
    return QTest::qWaitFor([item] { return item->isEnabled(); }, 15000);
}

void TestInfoActions::updateIsOffered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QString>("program");

    // The answer is stored as an int. Without ProgName the question names "Belvaro"; with it, the
    // given name is used.
    QTest::addRow("yes opens the download address") << int(AnswerYes) << QByteArray() << u"Belvaro"_s;
    QTest::addRow("no opens nothing") << int(AnswerNo) << QByteArray() << u"Belvaro"_s;
    QTest::addRow("named program") << int(AnswerYes) << QByteArray("ProgName=Belvaro Büro\r\n") << u"Belvaro Büro"_s;
}

void TestInfoActions::updateIsOffered()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, more);
    QFETCH(QString, program);

    m_server->answer(descriptionPath(), {200, description("9.0.0.0", more)});
    MainWindowHarness h;
    QVERIFY(h.start());
    h.dialogs().queueAnswer(answer);
    QVERIFY(checkForUpdate(h));

    QCOMPARE(h.dialogs().calls().size(), 1);
    const ScriptedDialogService::Call call = h.dialogs().calls().constFirst();
    QCOMPARE(call.kind, ScriptedDialogService::Kind::Ask);
    QCOMPARE(call.caption, u"Update verfügbar"_s);
    QCOMPARE(call.text, question(u"9.0.0.0"_s, program));
    QCOMPARE(call.buttons, int(AskYesNo));
    // Only a Yes opens the download address.
    QCOMPARE(h.dialogs().openedUrls(), answer == AnswerYes ? QList<QUrl>{QUrl(Download)} : QList<QUrl>());
    QVERIFY(h.window().isVisible()); // the program goes on
}

void TestInfoActions::noNewerVersion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("downloaded");

    // downloaded tells whether a request for the description carrying "Cache-Control: no-cache" is
    // expected. The binary body is eleven bytes including NULs, so its length is passed
    // explicitly.
    QTest::addRow("404") << 404 << QByteArray("nicht gefunden") << false;
    QTest::addRow("running version") << 200 << description("3.0.0.0") << true;
    QTest::addRow("garbage") << 200 << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << true;
}

void TestInfoActions::noNewerVersion()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, downloaded);

    m_server->answer(descriptionPath(), {status, body});
    MainWindowHarness h;
    QVERIFY(h.start());
    // The running version is checked first, since the "running version" row depends on it.
    QCOMPARE(GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionFileVersion), u"3.0.0.0"_s);
    QVERIFY(checkForUpdate(h));
    // Every row ends in the same single up-to-date message and opens nothing.
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message), QStringList{UpToDate});
    QCOMPARE(h.dialogs().calls().size(), 1);
    QVERIFY(h.dialogs().openedUrls().isEmpty());
    QCOMPARE(m_server->requestCount(descriptionPath(), "cache-control", "no-cache") > 0, downloaded);
}

int TestInfoActions::runUntilHandled(MainWindowHarness &h)
{
    // Returns -1 when the action cannot be found or the click fails. The loop's exit code tells
    // the outcome: 1 from the guard after 15000 ms without an outcome, 7 from the handled timer,
    // or 0 when the program itself ends the loop.
    auto *action = h.window().findChild<UpdateCheckAction *>();
    if (!action)
        return -1;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    QTimer handled;
    handled.setSingleShot(true);
    QObject::connect(&handled, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    // handled starts 200 ms after the check stops running. A request to end that follows right
    // after the check therefore ends the loop with 0 before 7 arrives. The connection uses handled
    // as its context, so it goes away when the function returns.
    QObject::connect(action, &UpdateCheckAction::runningChanged, &handled, [&handled](bool running) {
        if (!running)
            handled.start(200);
    });
    if (!h.click(u"Auf Update prüfen"_s))
        return -1;
    guard.start(15000);
    return QCoreApplication::exec();
}

void TestInfoActions::forceCloseAppEndsTheProgram()
{
    // ForceCloseApp=1 makes a Yes end the program once the download address is open.
    m_server->answer(descriptionPath(), {200, description("9.0.0.0", "ForceCloseApp=1\r\n")});
    MainWindowHarness h;
    QVERIFY(h.start());
    h.dialogs().queueAnswer(AnswerYes);
    // The message loop ends as soon as the browser has the address.
    QCOMPARE(runUntilHandled(h), 0);
    QCOMPARE(h.dialogs().openedUrls(), QList<QUrl>{QUrl(Download)});
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Ask).size(), 1);
}

void TestInfoActions::browserMissingKeepsTheProgram()
{
    m_server->answer(descriptionPath(), {200, description("9.0.0.0", "ForceCloseApp=1\r\n")});
    MainWindowHarness h;
    QVERIFY(h.start());
    // The browser fails to open, so the program must report it and stay open despite
    // ForceCloseApp.
    h.dialogs().setOpenUrlSucceeds(false);
    h.dialogs().queueAnswer(AnswerYes);
    QCOMPARE(runUntilHandled(h), 7); // the program was not told to end
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList{u"Die Download-Adresse \"%1\" konnte nicht im Browser geöffnet werden. Bitte laden Sie das "
                         "Update dort selbst herunter."_s.arg(Download)});
    QVERIFY(h.window().isVisible());
}

void TestInfoActions::slowServerLeavesTheWindowUsable()
{
    // A shorter time limit and a server that never answers make the check run out of time within
    // the wait below.
    SetUpdateServerForTesting(m_server->url(QString()), 1500);
    m_server->answer(descriptionPath(), LocalHttpServer::Answer::never());
    MainWindowHarness h;
    QVERIFY(h.start());
    QAbstractButton *item = h.item(u"Auf Update prüfen"_s);
    QVERIFY(h.click(u"Auf Update prüfen"_s));
    QVERIFY(!item->isEnabled());

    // While the server keeps silent, the user works on.
    QVERIFY(h.click(u"&Kunden"_s));
    // While the check is pending, another screen still opens and no dialog appears.
    QCOMPARE(h.window().visibleScreen(), static_cast<QWidget *>(h.window().frameKunden()));
    QVERIFY(h.dialogs().calls().isEmpty());
    QVERIFY(!item->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(item->isEnabled(), 15000);
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message), QStringList{NoAnswer});
    // After running out of time, the check has asked the server only once.
    QCOMPARE(m_server->requestCount(descriptionPath()), 1);
}

void TestInfoActions::helpOpensTheManual()
{
    MainWindowHarness h;
    QVERIFY(h.start());
    // The harness's program folder has no manual yet, so the first click only shows the not-found
    // message with its expected path.
    QVERIFY(h.click(u"&Hilfe zu Belvaro"_s));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList{u"Die Hilfe zu Belvaro wurde nicht gefunden. Sie wird in der Datei \"%1help/index.html\" "
                         "erwartet. Bitte installieren Sie Belvaro erneut."_s.arg(h.appDir())});
    QVERIFY(h.dialogs().openedUrls().isEmpty());

    // Writing programm/help/index.html places the manual where the program looks for it, so the
    // second click opens it. The call count of 1 is the earlier message alone.
    const QString manual = h.sandbox().writeFile(u"programm/help/index.html"_s, "<html/>");
    QVERIFY(h.click(u"&Hilfe zu Belvaro"_s));
    QCOMPARE(h.dialogs().openedUrls(), QList<QUrl>{QUrl::fromLocalFile(manual)});
    QCOMPARE(h.dialogs().calls().size(), 1); // nothing more was said
}

int main(int argc, char *argv[])
{
    // Creates the program's own application object before the tests run, since the main window
    // needs it.
    BelvaroApplication app(argc, argv);
    TestInfoActions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_infoactions.moc"
