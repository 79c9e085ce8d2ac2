/*
 * Tests an update check that fetches an INI-style update description over HTTP and decides whether
 * a newer version is offered. The pure helpers are tested directly: version comparison, the text
 * test that accepts or refuses a description, and the decision that filters download addresses.
 * The remaining tests run the check against a local HTTP server that init creates afresh together
 * with a sandbox, through runCheck, which demands that the check run in the background and emit
 * finished exactly once. The server counts requests by header, which separates the status probe
 * from the no-cache download.
 */
#include "app/UpdateCheck.h"
#include "app/UpdateDescription.h"
#include "support/VersionInfo.h"

#include "LocalHttpServer.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Registers UpdateOutcome so it can serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(UpdateOutcome)

namespace {

// How the check asks for the description, told apart from its status probe.
int downloads(const LocalHttpServer &server, const QString &path)
{
    return server.requestCount(path, "cache-control", "no-cache");
}

const QString DescriptionPath = u"/files/belvaro.update"_s;

// Builds a comment line and the [UpdateInfos] section with CRLF line ends; a null newVersion or
// downloadUrl leaves that key out entirely, and more is appended unchanged after the section.
QByteArray description(const QByteArray &newVersion, const QByteArray &downloadUrl, const QByteArray &more = {})
{
    QByteArray text = "; Belvaro\r\n[UpdateInfos]\r\n";
    if (!newVersion.isNull())
        text += "NewVersion=" + newVersion + "\r\n";
    if (!downloadUrl.isNull())
        text += "DownloadURL=" + downloadUrl + "\r\n";
    return text + more;
}

// A valid description padded with comment lines to exactly `size` bytes.
QByteArray descriptionOfSize(qsizetype size)
{
    QByteArray text = description("9.0.0.0", "https://download.example/belvaro-9.tar.gz");
    while (text.size() < size) {
        const qsizetype room = size - text.size();
        // Each pass adds min(room, 81) bytes: ";" plus up to 78 x's plus CRLF; when fewer than 3
        // bytes remain, bare newlines fill them. For example room 5 adds ";xx\r\n" and room 2 adds
        // "\n\n", so the result ends exactly at size.
        text += room >= 3 ? QByteArray(";") + QByteArray(qMin<qsizetype>(room - 3, 78), 'x') + "\r\n"
                          : QByteArray(room, '\n');
    }
    return text;
}

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionsCompareAsSignedNumbers_data();
    void versionsCompareAsSignedNumbers();
    void descriptionMustBeSmallIniText_data();
    void descriptionMustBeSmallIniText();
    void decision_data();
    void decision();

    void checkAgainstServer_data();
    void checkAgainstServer();
    void descriptionKeysAreRead();
    void notFoundIsNotDownloaded();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void unwritableTemporaryFolderIsAFileError();

private:
    UpdateCheckResult runCheck(const QString &currentVersion, int timeoutMs = 10000);

    // Both are created anew in init, which QtTest runs before each test function and each data
    // row, so no answers or request counts carry over.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestUpdateCheck::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
}

void TestUpdateCheck::cleanup()
{
    m_server.reset();
    m_sandbox.reset();
}

// Runs one check against the server's description path and waits for it; when the background rules
// are broken it returns FileError with a short message, so the caller's comparisons fail.
UpdateCheckResult TestUpdateCheck::runCheck(const QString &currentVersion, int timeoutMs)
{
    UpdateCheck check;
    check.setTimeout(timeoutMs);
    QSignalSpy finished(&check, &UpdateCheck::finished);
    check.CheckForUpdate(m_server->url(DescriptionPath), currentVersion);
    // The check runs on while the caller goes on.
    if (!check.isRunning() || finished.count() != 0) {
        qWarning("the update check did not run in the background");
        return {UpdateOutcome::FileError, {}, u"blockiert"_s};
    }
    // The wait allows five seconds beyond the check's own timeout, so a check that times out still
    // reports before the spy gives up; a second emission also counts as failure.
    if (!finished.wait(timeoutMs + 5000) || finished.count() != 1) {
        qWarning("the update check did not finish exactly once");
        return {UpdateOutcome::FileError, {}, u"nicht beendet"_s};
    }
    return check.result();
}

void TestUpdateCheck::versionsCompareAsSignedNumbers_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");

    // Parts compare as numbers rather than text, so 10 beats 6, and missing parts count as zero,
    // so 2.1 equals 2.1.0.0.
    QTest::addRow("2.0.10.0 against 2.0.6.0") << u"2.0.10.0"_s << u"2.0.6.0"_s << true;
    QTest::addRow("equal versions") << u"2.0.6.0"_s << u"2.0.6.0"_s << false;
    QTest::addRow("older version") << u"2.0.5.9"_s << u"2.0.6.0"_s << false;
    QTest::addRow("2.1 against 2.0.9.9") << u"2.1"_s << u"2.0.9.9"_s << true;
    QTest::addRow("2.1 equals 2.1.0.0") << u"2.1"_s << u"2.1.0.0"_s << false;
    QTest::addRow("last part counts") << u"3.0.0.1"_s << u"3.0.0.0"_s << true;
    QTest::addRow("text is version 0") << u"neu"_s << u"2.0.6.0"_s << false;
    // The sign bit: a first number of 32768 or more reads as a negative number.
    QTest::addRow("first number 32768") << u"32768.0"_s << u"2.0.6.0"_s << false;
    QTest::addRow("first number 32767") << u"32767.0"_s << u"2.0.6.0"_s << true;
}

void TestUpdateCheck::versionsCompareAsSignedNumbers()
{
    QFETCH(QString, offered);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(offered, current), newer);
}

void TestUpdateCheck::descriptionMustBeSmallIniText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");

    QTest::addRow("description") << description("2.0.10.0", "https://x.example/a") << true;
    // An empty file is accepted; the rows below refuse anything over 64 KiB, markup around the
    // keys, control bytes, an unclosed section header and a line with no key.
    QTest::addRow("empty file") << QByteArray() << true;
    QTest::addRow("byte order mark, LF, blanks, comments")
        << QByteArray("\xEF\xBB\xBF# Kommentar\n\n  [UpdateInfos]  \n\tNewVersion = 2.1\n") << true;
    // descriptionOfSize makes the boundary exact: 65536 bytes passes, 65537 does not.
    QTest::addRow("exactly 64 KiB") << descriptionOfSize(64 * 1024) << true;
    QTest::addRow("one byte more") << descriptionOfSize(64 * 1024 + 1) << false;
    QTest::addRow("HTML page with the keys")
        << QByteArray("<html><body>\n[UpdateInfos]\nNewVersion=9.0\nDownloadURL=https://x.example/a\n</body></html>\n")
        << false;
    QTest::addRow("binary") << QByteArray("[UpdateInfos]\nNewVersion=9.0\x00\x01\x02", 23) << false;
    QTest::addRow("unclosed section") << QByteArray("[UpdateInfos\nNewVersion=9.0\n") << false;
    QTest::addRow("value without key") << QByteArray("[UpdateInfos]\n=9.0\n") << false;
}

void TestUpdateCheck::descriptionMustBeSmallIniText()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QCOMPARE(IsUpdateDescriptionText(content), accepted);
}

void TestUpdateCheck::decision_data()
{
    QTest::addColumn<QString>("updateAddress");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<QString>("downloadUrl");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("handedBack");

    const QString server = u"https://update.example/files/belvaro.update"_s;
    const QString testServer = u"http://127.0.0.1:8080/files/belvaro.update"_s;
    const QString https = u"https://download.example/belvaro-2.0.10.tar.gz"_s;
    const QString http = u"http://download.example/belvaro-2.0.10.tar.gz"_s;

    // The update address decides which schemes pass: from an https server only https is handed
    // back, from the http test server both http and https; other schemes, a missing host or no
    // scheme at all are refused and emptied.
    QTest::addRow("newer, https") << server << u"2.0.10.0"_s << https << true << https;
    // A version that is not newer still hands the address back unchanged; only a refused address
    // is emptied.
    QTest::addRow("equal version") << server << u"2.0.6.0"_s << https << false << https;
    QTest::addRow("no version") << server << QString() << https << false << https;
    QTest::addRow("no download address") << server << u"2.0.10.0"_s << QString() << false << QString();
    QTest::addRow("http from an https server") << server << u"2.0.10.0"_s << http << false << QString();
    QTest::addRow("http from an http test server") << testServer << u"2.0.10.0"_s << http << true << http;
    QTest::addRow("https from an http test server") << testServer << u"2.0.10.0"_s << https << true << https;
    QTest::addRow("ftp") << testServer << u"2.0.10.0"_s << u"ftp://download.example/b.tar.gz"_s << false << QString();
    QTest::addRow("local file") << testServer << u"2.0.10.0"_s << u"file:///tmp/setup.sh"_s << false << QString();
    QTest::addRow("no host") << server << u"2.0.10.0"_s << u"https:///setup"_s << false << QString();
    QTest::addRow("no address at all") << server << u"2.0.10.0"_s << u"belvaro-setup"_s << false << QString();
}

void TestUpdateCheck::decision()
{
    QFETCH(QString, updateAddress);
    QFETCH(QString, newVersion);
    QFETCH(QString, downloadUrl);
    QFETCH(bool, offered);
    QFETCH(QString, handedBack);

    UpdateDescription read;
    read.newVersion = newVersion;
    read.downloadUrl = downloadUrl;
    // webUrl gets the same address so that one expected value checks both fields.
    read.webUrl = downloadUrl;
    read.progName = u"Belvaro"_s;
    const UpdateCheckResult result = DecideUpdate(read, QUrl(updateAddress), u"2.0.6.0"_s);
    QCOMPARE(result.newerVersion(), offered);
    QCOMPARE(result.description.newVersion, newVersion);
    QCOMPARE(result.description.downloadUrl, handedBack);
    QCOMPARE(result.description.webUrl, handedBack); // the same rule for the web address
}

void TestUpdateCheck::checkAgainstServer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<UpdateOutcome>("outcome");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<bool>("lengthUnknown");

    const QByteArray download = "http://127.0.0.1/belvaro-2.0.10.tar.gz";
    QTest::addRow("2.0.10.0 offered") << 200 << description("2.0.10.0", download) << UpdateOutcome::NewerVersion
                                      << u"2.0.10.0"_s << false;
    QTest::addRow("equal version") << 200 << description("2.0.6.0", download) << UpdateOutcome::NoNewerVersion
                                   << u"2.0.6.0"_s << false;
    QTest::addRow("2.1 offered") << 200 << description("2.1", download) << UpdateOutcome::NewerVersion << u"2.1"_s
                                 << false;
    // A 401 answer is still read as a description, while a 500 answer is never downloaded, so its
    // version stays empty.
    QTest::addRow("401 body read") << 401 << description("2.0.10.0", download) << UpdateOutcome::NewerVersion
                                   << u"2.0.10.0"_s << false;
    QTest::addRow("401 without the keys")
        << 401 << QByteArray("[UpdateInfos]\r\n") << UpdateOutcome::NoNewerVersion << QString() << false;
    QTest::addRow("no download address") << 200 << description("2.0.10.0", {}) << UpdateOutcome::NoNewerVersion
                                         << u"2.0.10.0"_s << false;
    QTest::addRow("ftp download refused") << 200 << description("2.0.10.0", "ftp://127.0.0.1/b.tar.gz")
                                          << UpdateOutcome::NoNewerVersion << u"2.0.10.0"_s << false;
    QTest::addRow("server error") << 500 << description("2.0.10.0", download) << UpdateOutcome::NoNewerVersion
                                  << QString() << false;
    // The size limit holds whether or not the server announces the body length.
    QTest::addRow("exactly 64 KiB") << 200 << descriptionOfSize(64 * 1024) << UpdateOutcome::NewerVersion
                                    << u"9.0.0.0"_s << false;
    QTest::addRow("over 64 KiB ignored") << 200 << descriptionOfSize(64 * 1024 + 1) << UpdateOutcome::NoNewerVersion
                                         << QString() << false;
    QTest::addRow("very large body ignored")
        << 200 << descriptionOfSize(5 * 1024 * 1024) << UpdateOutcome::NoNewerVersion << QString() << false;
    QTest::addRow("over 64 KiB, length not announced")
        << 200 << descriptionOfSize(64 * 1024 + 1) << UpdateOutcome::NoNewerVersion << QString() << true;
    QTest::addRow("description, length not announced")
        << 200 << description("2.0.10.0", download) << UpdateOutcome::NewerVersion << u"2.0.10.0"_s << true;
    QTest::addRow("HTML page ignored") << 200
                                       << QByteArray("<html>\n[UpdateInfos]\nNewVersion=9.0\nDownloadURL=" + download +
                                                     "\n</html>\n")
                                       << UpdateOutcome::NoNewerVersion << QString() << false;
}

void TestUpdateCheck::checkAgainstServer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(UpdateOutcome, outcome);
    QFETCH(QString, newVersion);
    QFETCH(bool, lengthUnknown);

    const LocalHttpServer::Answer answer(status, body);
    // withoutLength serves the same status and body without an announced length, as the
    // lengthUnknown rows require.
    m_server->answer(DescriptionPath, lengthUnknown ? answer.withoutLength() : answer);
    const UpdateCheckResult result = runCheck(u"2.0.6.0"_s);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.description.newVersion, newVersion);
    // The program name is only checked when a version is actually offered.
    if (outcome == UpdateOutcome::NewerVersion)
        QCOMPARE(result.description.progName, u"Belvaro"_s);
    // A status probe, then (unless the status refuses) the download, past every cache.
    QCOMPARE(downloads(*m_server, DescriptionPath) > 0, status != 500);
    // At least one request must carry the user agent Belvaro.
    QVERIFY(m_server->requestCount(DescriptionPath, "user-agent", "Belvaro") > 0);
    // Nothing is left in the temporary folder.
    QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestUpdateCheck::descriptionKeysAreRead()
{
    // Key names are matched regardless of case, so newversion and DOWNLOADURL are read like
    // NewVersion and DownloadURL, and ForceCloseApp=1 sets forceCloseApp.
    m_server->answer(DescriptionPath, {200,
                                       "[UpdateInfos]\nnewversion=3.1\nDOWNLOADURL=https://download.example/b.tar.gz\n"
                                       "WebURL=https://www.example/belvaro\nProgName=Belvaro Büro\nForceCloseApp=1\n",
                                       {}});
    UpdateCheckResult result = runCheck(u"3.0.0.0"_s);
    QCOMPARE(result.outcome, UpdateOutcome::NewerVersion);
    QCOMPARE(result.description.newVersion, u"3.1"_s);
    QCOMPARE(result.description.downloadUrl, u"https://download.example/b.tar.gz"_s);
    QCOMPARE(result.description.webUrl, u"https://www.example/belvaro"_s);
    QCOMPARE(result.description.progName, u"Belvaro Büro"_s);
    QVERIFY(result.description.forceCloseApp);

    // Without "ProgName" and "ForceCloseApp": the program's internal name, and the program stays.
    m_server->answer(DescriptionPath, {200, description("3.1", "https://download.example/b.tar.gz")});
    result = runCheck(u"3.0.0.0"_s);
    QCOMPARE(result.outcome, UpdateOutcome::NewerVersion);
    // The fallback name comes from the executable's version info, which for this test binary must
    // read Belvaro.
    QCOMPARE(result.description.progName,
             GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionInternalName));
    QCOMPARE(result.description.progName, u"Belvaro"_s);
    QVERIFY(!result.description.forceCloseApp);
}

void TestUpdateCheck::notFoundIsNotDownloaded()
{
    const UpdateCheckResult result = runCheck(u"2.0.6.0"_s); // no answer set: 404
    QCOMPARE(result.outcome, UpdateOutcome::NoNewerVersion);
    // The probe is sent, but the no-cache download never follows it.
    QVERIFY(m_server->requestCount(DescriptionPath) > 0);
    QCOMPARE(downloads(*m_server, DescriptionPath), 0);

    // Nobody listening at all is the same outcome.
    UpdateCheck check;
    // One spy serves both remaining checks, so its count goes from one to two.
    QSignalSpy finished(&check, &UpdateCheck::finished);
    check.CheckForUpdate(LocalHttpServer::closedPortUrl(DescriptionPath), u"2.0.6.0"_s);
    QVERIFY(finished.wait());
    QCOMPARE(check.result().outcome, UpdateOutcome::NoNewerVersion);

    // Nor is an address that is not a web address ever asked.
    check.CheckForUpdate(QUrl::fromLocalFile(m_sandbox->writeFile(u"b.update"_s, description("9.0", "https://x/"))),
                         u"2.0.6.0"_s);
    QCOMPARE(finished.count(), 1); // reported later, not inside the call
    // The second emission arrives from the event loop while the spy waits.
    QVERIFY(finished.wait());
    QCOMPARE(check.result().outcome, UpdateOutcome::NoNewerVersion);
}

void TestUpdateCheck::silentServerTimesOut_data()
{
    QTest::addColumn<bool>("probeAnswered");
    QTest::addRow("no answer to the probe") << false;
    QTest::addRow("no answer to the download") << true;
}

void TestUpdateCheck::silentServerTimesOut()
{
    QFETCH(bool, probeAnswered);
    // answerInTurn gives the first request the description and the next one silence, so the probe
    // succeeds and only the download hangs.
    const LocalHttpServer::Answer silent = LocalHttpServer::Answer::never();
    if (probeAnswered)
        m_server->answerInTurn(DescriptionPath, {{200, description("9.0", "https://x.example/a")}, silent});
    else
        m_server->answer(DescriptionPath, silent);

    // With a 300 ms timeout, runCheck waits at most 5.3 seconds for finished.
    const UpdateCheckResult result = runCheck(u"2.0.6.0"_s, 300);
    QCOMPARE(result.outcome, UpdateOutcome::ServerTimedOut);
    QCOMPARE(result.description.newVersion, QString());
    // A download request is counted only when the probe was answered.
    QCOMPARE(downloads(*m_server, DescriptionPath), probeAnswered ? 1 : 0);
}

void TestUpdateCheck::unwritableTemporaryFolderIsAFileError()
{
    // The temporary folder is a file, so no file can be created in it.
    const QString notAFolder = m_sandbox->writeFile(u"kein-ordner"_s, "x");
    // QDir::tempPath reads TMPDIR on Unix, so the temporary folder now points at a plain file.
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    m_server->answer(DescriptionPath, {200, description("2.0.10.0", "https://x.example/a")});

    const UpdateCheckResult result = runCheck(u"2.0.6.0"_s);
    QCOMPARE(result.outcome, UpdateOutcome::FileError);
    // The message names the folder with native separators.
    QCOMPARE(result.errorMessage, u"Im Ordner für temporäre Dateien \"%1\" kann keine Datei angelegt werden."_s.arg(
                                      QDir::toNativeSeparators(notAFolder)));
    QVERIFY(!result.newerVersion());
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, since these tests show no widgets.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
