/*
 * Runs a two-request update check on Qt's network manager and reports the end through the finished
 * signal. CheckForUpdate resets all per-check state and sends a probe. The probe's handlers only
 * record the HTTP status, cutting off a success body or an oversized error body, and probeFinished
 * either ends the check or starts the download. The download handlers collect the body up to
 * MaxUpdateDescriptionSize, and downloadFinished hands it to EvaluateUpdateDescription. One
 * single-shot timer covers both requests: timedOut only sets a flag and aborts, leaving the
 * reply's finished handler to report, and every path ends in finish.
 */
#include "UpdateCheck.h"

#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s);
}

// Gives 0 while the reply carries no HTTP status, since an empty QVariant converts to 0.
int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

UpdateCheck::UpdateCheck(QObject *parent)
    : QObject(parent)
{
    // A redirect from https to plain http is not followed.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &UpdateCheck::timedOut);
}

UpdateCheck::~UpdateCheck()
{
    discardReply();
}

void UpdateCheck::CheckForUpdate(const QUrl &updateAddress, const QString &currentVersion)
{
    discardReply();
    ++m_generation;
    m_address = updateAddress;
    m_currentVersion = currentVersion;
    m_result = {};
    m_probeStatus = 0;
    m_probeBodySize = 0;
    m_timedOut = false;
    m_oversized = false;
    m_body.clear();
    m_step = Step::Probe;
    if (!isWebAddress(updateAddress)) {
        // Not reachable; reported like every other answer, after the caller has returned.
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation] {
                // A later CheckForUpdate has raised m_generation in the meantime, so this queued
                // report belongs to an abandoned check and is dropped.
                if (generation == m_generation)
                    finish({});
            },
            Qt::QueuedConnection);
        return;
    }
    // The deadline starts with the probe and is not restarted for the download, so it bounds the
    // whole check.
    m_deadline.start(m_timeoutMs);
    // The probe sends the application title as user agent and may be answered from a cache; the
    // download at the next step sends the executable's file name and forces a network load.
    m_reply = get(ApplicationTitle(), false);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateCheck::probeAnswered);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::probeReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::probeFinished);
}

QNetworkReply *UpdateCheck::get(const QString &agent, bool fresh)
{
    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    if (fresh) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
    }
    return m_manager.get(request);
}

void UpdateCheck::probeAnswered()
{
    const int status = statusOf(m_reply);
    if (status >= 300 && status < 400)
        return; // a redirect that the manager follows
    m_probeStatus = status;
    // The status is all the probe wants. A success is stopped before its body; an error status the
    // manager reports by itself, and stopping that reply as well would report it twice.
    if (status < 400)
        m_reply->abort();
}

void UpdateCheck::probeReadyRead()
{
    // The body of an error answer is not wanted; a large one is not waited for.
    m_probeBodySize += m_reply->readAll().size();
    // The bytes are counted, not kept; e.g. a 70,000-byte error page passes the limit of 65,536
    // and is aborted.
    if (m_probeBodySize > MaxUpdateDescriptionSize)
        m_reply->abort();
}

void UpdateCheck::probeFinished()
{
    // When metaDataChanged gave no usable status (only redirects, or a network error), it is read
    // once more here; m_reply is a QPointer and may already be null.
    if (m_probeStatus == 0 && m_reply)
        m_probeStatus = statusOf(m_reply);
    discardReply();
    if (m_timedOut) {
        finish({UpdateOutcome::ServerTimedOut, {}, {}});
        return;
    }
    // A probe aborted after its status keeps that status, so the abort does not hide a 200; 401
    // goes on like 200.
    if (m_probeStatus != 200 && m_probeStatus != 401) {
        finish({});
        return;
    }
    m_step = Step::Download;
    m_reply = get(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), true);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateCheck::downloadAnswered);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::downloadReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::downloadFinished);
}

void UpdateCheck::downloadAnswered()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A declared length above the limit stops the download before any body arrives; without the
    // header only downloadReadyRead catches an oversized body.
    if (length.isValid() && length.toLongLong() > MaxUpdateDescriptionSize) {
        m_oversized = true;
        m_reply->abort();
    }
}

void UpdateCheck::downloadReadyRead()
{
    if (m_oversized)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > MaxUpdateDescriptionSize) {
        m_oversized = true;
        m_reply->abort();
    }
}

void UpdateCheck::downloadFinished()
{
    // Picks up bytes still buffered when finished arrives without a last readyRead; skipped after
    // an abort for time or size.
    if (!m_oversized && !m_timedOut && m_reply)
        downloadReadyRead();
    discardReply();
    if (m_timedOut)
        finish({UpdateOutcome::ServerTimedOut, {}, {}});
    else if (m_oversized)
        finish({}); // not a description file: ignored
    else
        finish(EvaluateUpdateDescription(m_body, m_address, m_currentVersion));
}

void UpdateCheck::timedOut()
{
    m_timedOut = true;
    if (m_reply)
        m_reply->abort(); // finishes the reply, which reports the time-out
}

void UpdateCheck::finish(UpdateCheckResult result)
{
    // Stopping the timer keeps a timeout from firing after this check has ended.
    m_deadline.stop();
    m_body.clear();
    m_result = std::move(result);
    // Idle is set before the signal, so isRunning is already false in the handlers of finished.
    m_step = Step::Idle;
    emit finished();
}

void UpdateCheck::discardReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnecting first keeps the abort below from running probeFinished or downloadFinished
    // again; deleteLater is used because the reply may be the sender of the slot now running.
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}
