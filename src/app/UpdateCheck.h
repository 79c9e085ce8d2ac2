#pragma once

#include "UpdateDescription.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

// Asks the update server whether a newer version exists. Both requests run while the event loop goes
// on, so the window stays usable: first a probe of the description file's address (only status 200 or
// 401 goes on), then its download, fresh from the server. The whole check gives up after the time-out.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit UpdateCheck(QObject *parent = nullptr);
    ~UpdateCheck() override;

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Starts a check of the description file at `updateAddress` against `currentVersion` and returns at
    // once; `finished` follows, always after this call has returned. A check still running is abandoned.
    void CheckForUpdate(const QUrl &updateAddress, const QString &currentVersion);
    bool isRunning() const { return m_step != Step::Idle; }
    // The outcome of the last finished check.
    const UpdateCheckResult &result() const { return m_result; }

signals:
    void finished();

private:
    enum class Step { Idle, Probe, Download };

    QNetworkReply *get(const QString &agent, bool fresh);
    void probeAnswered();
    void probeReadyRead();
    void probeFinished();
    void downloadAnswered();
    void downloadReadyRead();
    void downloadFinished();
    void timedOut();
    void finish(UpdateCheckResult result);
    void discardReply();

    QNetworkAccessManager m_manager;
    QTimer m_deadline;
    QPointer<QNetworkReply> m_reply;
    Step m_step = Step::Idle;
    QUrl m_address;
    QString m_currentVersion;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_generation = 0; // tells a check that was abandoned from the current one
    int m_probeStatus = 0;
    qint64 m_probeBodySize = 0;
    bool m_timedOut = false;
    bool m_oversized = false;
    QByteArray m_body;
    UpdateCheckResult m_result;
};
