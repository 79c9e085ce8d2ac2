#include "support/HttpRoutines.h"

#include "TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A minimal HTTP/1.1 server on 127.0.0.1 that answers each path with a fixed status and body and
// remembers the request headers it received.
class LocalHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders;
    };

    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    void answer(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }
    // The value of one header in the most recent request, lower-case name.
    QByteArray lastHeader(const QByteArray &name) const { return m_lastHeaders.value(name); }
    int requestCount() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            ++m_requests;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            m_lastHeaders.clear();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    m_lastHeaders.insert(lines.at(i).left(colon).trimmed().toLower(),
                                         lines.at(i).mid(colon + 1).trimmed());
            }
            const QString path = QString::fromLatin1(requestLine.value(1));
            const Answer answer = m_answers.value(path, Answer{404, "nicht gefunden", {}});
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n" +
                                  "Content-Type: text/plain\r\nConnection: close\r\n" +
                                  "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n" +
                                  answer.extraHeaders + "\r\n";
            if (requestLine.value(0) != "HEAD")
                response += answer.body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QByteArray, QByteArray> m_lastHeaders;
    int m_requests = 0;
};

const QByteArray updateFile = "[UpdateInfos]\r\nNewVersion=2.0.10.0\r\nDownloadURL=http://127.0.0.1/x\r\n";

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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An address on which nobody listens: a port taken and freed again.
QUrl closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1/files/belvaro.update"_s.arg(port));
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
    m_server->answer(u"/ok"_s, {200, updateFile, {}});
    m_server->answer(u"/auth"_s, {401, updateFile, "WWW-Authenticate: Basic realm=\"Update\"\r\n"});
    m_server->answer(u"/auth-plain"_s, {401, updateFile, {}});
    m_server->answer(u"/error"_s, {500, "Serverfehler", {}});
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
    QTest::addRow("401 with a challenge") << u"/auth"_s << true;
    QTest::addRow("401 without a challenge") << u"/auth-plain"_s << true;
    QTest::addRow("404") << u"/missing"_s << false;
    QTest::addRow("500") << u"/error"_s << false;
    QTest::addRow("redirect to 200") << u"/moved"_s << true;
    QTest::addRow("redirect to 404") << u"/moved-missing"_s << false;
    QTest::addRow("large body") << u"/big"_s << true;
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
    QCOMPARE(m_server->requestCount(), 0);
}

void TestHttp::downloadKeepsBodyWhateverTheStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("200") << u"/ok"_s << updateFile;
    QTest::addRow("401 body is the update file") << u"/auth"_s << updateFile;
    QTest::addRow("404 page") << u"/missing"_s << QByteArray("nicht gefunden");
    QTest::addRow("redirect followed") << u"/moved"_s << updateFile;
    QTest::addRow("body larger than the blocks") << u"/big"_s << bigBody();
}

void TestHttp::downloadKeepsBodyWhateverTheStatus()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    const QString file = m_sandbox->writeFile(u"tmp/$KV1234.tmp"_s, "ein viel längerer alter Inhalt, der weg muss");
    QString error = u"unverändert"_s;
    QVERIFY(DownloadFile(m_server->url(path), file, &error));
    QCOMPARE(contentOf(file), expected);
    QCOMPARE(error, u"unverändert"_s);
}

void TestHttp::downloadAsksTheServerNotTheCache()
{
    const QString file = m_sandbox->path() + u"/download.tmp"_s;
    QVERIFY(DownloadFile(m_server->url(u"/ok"_s), file));
    QCOMPARE(m_server->lastHeader("cache-control"), QByteArray("no-cache"));
    QCOMPARE(m_server->lastHeader("user-agent"),
             QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
}

void TestHttp::downloadWithoutAnswerLeavesEmptyFile()
{
    const QString file = m_sandbox->writeFile(u"download.tmp"_s, "alt");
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
    m_sandbox->folder(u"ordner"_s);
    QString error;
    QVERIFY(!DownloadFile(m_server->url(u"/ok"_s), m_sandbox->path() + u'/' + relative, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_server->requestCount(), 0);
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
