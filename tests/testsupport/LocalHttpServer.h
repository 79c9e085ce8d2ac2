#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: it answers each path with a fixed status and body
// (or not at all), counts the requests per path and remembers the headers of the last request.
class LocalHttpServer
{
public:
    struct Answer
    {
        Answer(int status = 200, QByteArray body = {}, QByteArray extraHeaders = {})
            : status(status)
            , body(std::move(body))
            , extraHeaders(std::move(extraHeaders))
        {}
        // An answer that never comes: the request is read and the connection left open.
        static Answer never()
        {
            Answer answer;
            answer.silent = true;
            return answer;
        }
        // The same answer without Content-Length: the body ends when the connection closes.
        Answer withoutLength() const
        {
            Answer answer = *this;
            answer.lengthUnknown = true;
            return answer;
        }

        int status;
        QByteArray body;
        QByteArray extraHeaders;
        bool silent = false;
        bool lengthUnknown = false;
    };

    LocalHttpServer();

    bool isListening() const { return m_server.isListening(); }
    // Every request for `path` gets this answer; a path without one gets 404.
    void answer(const QString &path, Answer answer) { m_answers.insert(path, {std::move(answer)}); }
    // The requests for `path` get these answers in turn; the last one is repeated.
    void answerInTurn(const QString &path, QList<Answer> answers) { m_answers.insert(path, std::move(answers)); }
    QUrl url(const QString &path) const;
    // The value of one header in the most recent request, lower-case name.
    QByteArray lastHeader(const QByteArray &name) const { return m_lastHeaders.value(name); }
    int requestCount() const { return m_requests; }
    int requestCount(const QString &path) const { return m_requestsPerPath.value(path); }
    // The requests for `path` that carried the header `name` (lower case) with `value`. Qt may send a
    // request again when the server closes the connection early, so tests count kinds of requests.
    int requestCount(const QString &path, const QByteArray &name, const QByteArray &value) const;

    // An address on which nobody listens: a port taken and freed again.
    static QUrl closedPortUrl(const QString &path);

private:
    void serve(QTcpSocket *socket);
    Answer nextAnswer(const QString &path);

    QTcpServer m_server;
    QHash<QString, QList<Answer>> m_answers;
    QHash<QByteArray, QByteArray> m_lastHeaders;
    QHash<QString, int> m_requestsPerPath;
    QList<QPair<QString, QHash<QByteArray, QByteArray>>> m_log;
    int m_requests = 0;
};
