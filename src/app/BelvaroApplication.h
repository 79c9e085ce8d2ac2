#pragma once

#include <QApplication>

// The application object. The user interface runs its operations through
// RunReportingErrors; a database error that still escapes an event handler
// ends up in notify(), is shown in the error box, and the program keeps running.
class BelvaroApplication : public QApplication
{
    Q_OBJECT
public:
    BelvaroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
