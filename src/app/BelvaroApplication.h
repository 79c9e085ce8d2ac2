#pragma once

#include <QApplication>

// The application object. A database error that ends an operation started by
// the user (a click, a key, a timer) reaches notify(); it is shown in the error
// box and the program keeps running. What was stored before stays stored.
class BelvaroApplication : public QApplication
{
    Q_OBJECT
public:
    BelvaroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
