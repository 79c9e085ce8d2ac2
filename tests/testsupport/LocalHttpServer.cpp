/*
 * Serves canned HTTP answers on a free loopback port. For each connection, serve collects bytes
 * until the blank line that ends the headers. It then parses the request line and the headers,
 * records them in the counters and the log, picks the answer with nextAnswer and writes a response
 * before closing. Answers and counters live in the object and are shared by all connections.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

#include <memory>

using namespace Qt::StringLiterals;

LocalHttpServer::LocalHttpServer()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    // Port 0 lets the system pick a free port. A failed listen shows only through isListening.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
}

QUrl LocalHttpServer::closedPortUrl(const QString &path)
{
    // The system hands out a free port, and closing the probe leaves nothing listening on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path));
}

int LocalHttpServer::requestCount(const QString &path, const QByteArray &name, const QByteArray &value) const
{
    int count = 0;
    for (const auto &[requestPath, headers] : m_log) {
        if (requestPath == path && headers.value(name) == value)
            ++count;
    }
    return count;
}

LocalHttpServer::Answer LocalHttpServer::nextAnswer(const QString &path)
{
    const auto found = m_answers.find(path);
    if (found == m_answers.end() || found->isEmpty())
        return Answer(404, "nicht gefunden");
    // A path's answers are used like a queue that keeps its last entry. With [A, B], the first
    // request gets A, the second B, and every later one B again.
    return found->size() > 1 ? found->takeFirst() : found->first();
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    // The shared buffer outlives each readyRead call, so headers that arrive in several pieces are
    // joined before they are parsed.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        // Anything after the blank line, such as a request body, is dropped.
        buffer->clear();
        ++m_requests;
        // The request line splits into method, path and protocol.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        m_lastHeaders.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            // Lines without a name before the colon are skipped. Names are lower-cased, and a
            // repeated header keeps its last value.
            if (colon > 0)
                m_lastHeaders.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const QString path = QString::fromLatin1(requestLine.value(1));
        ++m_requestsPerPath[path];
        m_log.append({path, m_lastHeaders});
        const Answer answer = nextAnswer(path);
        // A silent answer is still counted and logged, because that happens above.
        if (answer.silent)
            return; // the connection stays open until the server goes away
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n" +
                              "Content-Type: text/plain\r\nConnection: close\r\n";
        if (!answer.lengthUnknown)
            response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += answer.extraHeaders + "\r\n";
        // A HEAD request gets the same headers, including Content-Length, but no body.
        if (requestLine.value(0) != "HEAD")
            response += answer.body;
        socket->write(response);
        socket->disconnectFromHost();
    });
}
