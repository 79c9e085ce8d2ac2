/*
 * Runs the HTTP helpers against a local server that has a canned answer per path; init builds a
 * fresh server and sandbox for each test, and cleanup tears them down. UrlReachable is checked on
 * status codes, redirects and refused schemes. DownloadFile is checked to write whatever body
 * arrives regardless of status and to truncate old content. It must also send no-cache with the
 * executable's name as user agent, and fail without sending a request when the target cannot be
 * written.
 */
#include "support/HttpRoutines.h"

#include "LocalHttpServer.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Uses CRLF line ends, as a server would send them.
const QByteArray updateFile = "[UpdateInfos]\r\nNewVersion=2.0.10.0\r\nDownloadURL=http://127.0.0.1/x\r\n";

// Grows line by line until it holds at least 300 KiB, so a body of several hundred KiB is
// transferred.
QByteArray bigBody()
{
    QByteArray body;
    for (int i = 0; body.size() < 300 * 1024; ++i)
        body += "Zeile " + QByteArray::number(i) + "\n";
    return body;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing file reads as a marker, so it cannot be confused with an existing empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QUrl closedPortUrl()
{
    // Points at a port nothing listens on, for the no-answer cases.
    return LocalHttpServer::closedPortUrl(u"/files/belvaro.update"_s);
}

} // namespace

class TestHttp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void urlReachable_data();
    void urlReachable();
    void urlReachableRefusesOtherSchemes();

    void downloadKeepsBodyWhateverTheStatus_data();
    void downloadKeepsBodyWhateverTheStatus();
    void downloadAsksTheServerNotTheCache();
    void downloadWithoutAnswerLeavesEmptyFile();
    void downloadIntoUnwritableFileFails_data();
    void downloadIntoUnwritableFileFails();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestHttp::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    // The rows below expect /missing, which has no answer here, to come back as a 404 with a short
    // page.
    m_server->answer(u"/ok"_s, {200, updateFile, {}});
    m_server->answer(u"/auth"_s, {401, updateFile, "WWW-Authenticate: Basic realm=\"Update\"\r\n"});
    m_server->answer(u"/auth-plain"_s, {401, updateFile, {}});
    m_server->answer(u"/error"_s, {500, "Serverfehler", {}});
    // The redirects carry no body, only the target in the Location header.
    m_server->answer(u"/moved"_s, {302, {}, "Location: /ok\r\n"});
    m_server->answer(u"/moved-missing"_s, {302, {}, "Location: /missing\r\n"});
    m_server->answer(u"/big"_s, {200, bigBody(), {}});
}

void TestHttp::cleanup()
{
    m_server.reset();
    m_sandbox.reset();
}

void TestHttp::urlReachable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    QTest::addRow("200") << u"/ok"_s << true;
    // A 401 counts as reachable, with or without an authentication challenge.
    QTest::addRow("401 with a challenge") << u"/auth"_s << true;
    QTest::addRow("401 without a challenge") << u"/auth-plain"_s << true;
    QTest::addRow("404") << u"/missing"_s << false;
    QTest::addRow("500") << u"/error"_s << false;
    QTest::addRow("redirect to 200") << u"/moved"_s << true;
    // A redirect is followed and judged by its target, so a redirect to a 404 is unreachable.
    QTest::addRow("redirect to 404") << u"/moved-missing"_s << false;
    QTest::addRow("large body") << u"/big"_s << true;
    // An empty path selects the closed port.
    QTest::addRow("nobody listening") << QString() << false;
}

void TestHttp::urlReachable()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    const QUrl url = path.isEmpty() ? closedPortUrl() : m_server->url(path);
    QCOMPARE(UrlReachable(url), expected);
    if (!path.isEmpty())
        QCOMPARE(m_server->lastHeader("user-agent"), QByteArray("Belvaro"));
}

void TestHttp::urlReachableRefusesOtherSchemes()
{
    const QString local = m_sandbox->writeFile(u"belvaro.update"_s, updateFile);
    QVERIFY(!UrlReachable(QUrl::fromLocalFile(local)));
    QVERIFY(!UrlReachable(QUrl()));
    // Neither the file URL nor the empty URL leads to any request.
    QCOMPARE(m_server->requestCount(), 0);
}

void TestHttp::downloadKeepsBodyWhateverTheStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("200") << u"/ok"_s << updateFile;
    QTest::addRow("401 body is the update file") << u"/auth"_s << updateFile;
    // Even an error page is kept as the downloaded body.
    QTest::addRow("404 page") << u"/missing"_s << QByteArray("nicht gefunden");
    QTest::addRow("redirect followed") << u"/moved"_s << updateFile;
    QTest::addRow("body larger than the blocks") << u"/big"_s << bigBody();
}

void TestHttp::downloadKeepsBodyWhateverTheStatus()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    // The old content is longer than any expected body, so a download that did not truncate would
    // leave its tail behind.
    const QString file = m_sandbox->writeFile(u"tmp/$KV1234.tmp"_s, "ein viel längerer alter Inhalt, der weg muss");
    // Preset to a marker, so the check below shows that a successful download leaves the error
    // text alone.
    QString error = u"unverändert"_s;
    QVERIFY(DownloadFile(m_server->url(path), file, &error));
    QCOMPARE(contentOf(file), expected);
    QCOMPARE(error, u"unverändert"_s);
}

void TestHttp::downloadAsksTheServerNotTheCache()
{
    const QString file = m_sandbox->path() + u"/download.tmp"_s;
    // The error argument is optional and left out here.
    QVERIFY(DownloadFile(m_server->url(u"/ok"_s), file));
    QCOMPARE(m_server->lastHeader("cache-control"), QByteArray("no-cache"));
    // For downloads, the user agent is the file name of the running executable.
    QCOMPARE(m_server->lastHeader("user-agent"),
             QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
}

void TestHttp::downloadWithoutAnswerLeavesEmptyFile()
{
    const QString file = m_sandbox->writeFile(u"download.tmp"_s, "alt");
    // With no server answering, the call still returns true, and the old content is gone.
    QVERIFY(DownloadFile(closedPortUrl(), file));
    QCOMPARE(contentOf(file), QByteArray());
}

void TestHttp::downloadIntoUnwritableFileFails_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addRow("folder missing") << u"fehlt/download.tmp"_s;
    QTest::addRow("name is a folder") << u"ordner"_s;
}

void TestHttp::downloadIntoUnwritableFileFails()
{
    QFETCH(QString, relative);
    // Created in every row, so that in the second row the target is an existing folder.
    m_sandbox->folder(u"ordner"_s);
    QString error;
    QVERIFY(!DownloadFile(m_server->url(u"/ok"_s), m_sandbox->path() + u'/' + relative, &error));
    QVERIFY(!error.isEmpty());
    // No request is sent, so the target is opened before the network is used.
    QCOMPARE(m_server->requestCount(), 0);
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
