/*
 * Sends GET requests with a fixed transfer timeout and waits for each in a local QEventLoop that
 * the reply's finished signal ends. UrlReachable aborts the reply as soon as a final status
 * arrives. DownloadFile streams the body into the file as it comes and writes whatever is left
 * once the reply has finished. Each call owns its manager and deletes its reply before returning,
 * so no state is shared between calls.
 */
#include "HttpRoutines.h"

#include "VersionInfo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int TimeoutMs = 15000;

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s);
}

QNetworkRequest makeRequest(const QUrl &url, const QString &agent)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    // Qt aborts the transfer when no data moves for this long, and the abort ends the wait loop
    // through finished.
    request.setTransferTimeout(TimeoutMs);
    return request;
}

} // namespace

bool UrlReachable(const QUrl &url)
{
    if (!isWebAddress(url))
        return false;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(makeRequest(url, ApplicationTitle()));
    int status = 0;
    QEventLoop loop;
    // The status is all we want: stop as soon as the final answer's headers are in, before the body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code >= 300 && code < 400)
            return; // a redirect that the manager follows
        status = code;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only while the reply is still open, because a finished signal that was already
    // sent cannot end it.
    if (!reply->isFinished())
        loop.exec();
    // No final status was taken from the headers, for example after an error; the reply's
    // attribute then supplies it, and it is 0 when no answer came.
    if (status == 0)
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    // 401 means the server answered but asks for a login, so it still counts as reachable.
    return status == 200 || status == 401;
}

bool DownloadFile(const QUrl &url, const QString &fileName, QString *errorMessage)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return false;
    }
    if (!isWebAddress(url))
        return true;

    QNetworkAccessManager manager;
    // Unlike UrlReachable, this request names the executable's file name, with its extension, as
    // the agent.
    QNetworkRequest request = makeRequest(url, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    QNetworkReply *reply = manager.get(request);

    bool writeFailed = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (writeFailed)
            return;
        while (reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(1024);
            if (file.write(block) != block.size()) {
                writeFailed = true;
                if (errorMessage)
                    *errorMessage = file.errorString();
                reply->abort();
                return;
            }
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!writeFailed && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (file.write(rest) != rest.size()) {
            writeFailed = true;
            if (errorMessage)
                *errorMessage = file.errorString();
        }
    }
    delete reply;
    // A flush failure is recorded only when nothing failed before, so the first reason stays in
    // errorMessage.
    if (!file.flush() && !writeFailed) {
        writeFailed = true;
        if (errorMessage)
            *errorMessage = file.errorString();
    }
    file.close();
    return !writeFailed;
}
