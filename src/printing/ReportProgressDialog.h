#pragma once

#include "ReportProgress.h"

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress dialog of a long report step: it appears when the step takes a
// moment, shows the step and how far it has come (updated a few times a
// second, so that the step is not slowed by it) and has "Abbrechen" to stop it.
class ReportProgressDialog
{
public:
    ReportProgressDialog(QWidget *parent, const QString &title);
    ~ReportProgressDialog();

    // The callback to hand to the step; it returns false once "Abbrechen" was pressed.
    ReportProgress callback();
    bool wasCancelled() const;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
};
