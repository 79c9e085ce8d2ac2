/*
 * Wraps a window-modal QProgressDialog that neither resets nor closes when it reaches its maximum,
 * so one dialog serves several steps in a row. callback starts the throttling timer and returns a
 * lambda that holds this, so the callback must not outlive the object. The destructor resets the
 * dialog, which hides it.
 */
#include "ReportProgressDialog.h"

#include <QProgressDialog>

ReportProgressDialog::ReportProgressDialog(QWidget *parent, const QString &title)
    : m_dialog(std::make_unique<QProgressDialog>(ReportStep::Reading, QStringLiteral("Abbrechen"), 0, 100, parent))
{
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

ReportProgressDialog::~ReportProgressDialog()
{
    m_dialog->reset();
}

ReportProgress ReportProgressDialog::callback()
{
    m_sinceUpdate.start();
    return [this](const QString &step, int done, int total) {
        // A few updates a second: each one lets the window answer, which costs time.
        if (m_sinceUpdate.elapsed() >= 100 || done == total) {
            m_sinceUpdate.restart();
            if (m_dialog->labelText() != step)
                m_dialog->setLabelText(step);
            // The maximum is at least 1, so a step with a total of 0 still gets a valid range, and
            // done is clamped into it.
            m_dialog->setMaximum(std::max(1, total));
            m_dialog->setValue(std::clamp(done, 0, std::max(1, total)));
        }
        return !m_dialog->wasCanceled();
    };
}

bool ReportProgressDialog::wasCancelled() const
{
    return m_dialog->wasCanceled();
}
