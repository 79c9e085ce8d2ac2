#pragma once

#include "UpdateCheck.h"

#include <QObject>

// "Auf Update prüfen": runs the update check in the background and then tells the user the outcome,
// asks whether to fetch a newer version and opens its download address in the browser. The program
// never downloads or runs the update itself.
class UpdateCheckAction : public QObject
{
    Q_OBJECT
public:
    explicit UpdateCheckAction(QObject *parent = nullptr);

    // Starts a check; ignored while one is running.
    void run();
    bool isRunning() const { return m_check.isRunning(); }

signals:
    // The check has started (true) or its outcome has been handled (false).
    void runningChanged(bool running);

private:
    void checkFinished();
    void offerUpdate(const UpdateDescription &update);

    UpdateCheck m_check;
};
