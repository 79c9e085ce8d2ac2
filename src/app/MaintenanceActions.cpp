/*
 * Runs three DatabaseMaintenance operations and serves as their progress reporter through the
 * private MaintenanceProgress interface, passing itself in as that reporter. start creates the
 * progress dialog on first use and reuses it afterwards, advance moves the bar and keeps the
 * windows responsive, and finish hides the dialog without destroying it. The dialog is deleted
 * together with this object.
 */
#include "MaintenanceActions.h"

#include "datastore/DatabaseMaintenance.h"
#include "support/DialogService.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

const QString Caption = QStringLiteral("Belvaro");

// A window that appears only for work that takes a while.
constexpr int ShowAfterMilliseconds = 400;

} // namespace

MaintenanceActions::MaintenanceActions(Tdm &dm, QWidget *window)
    : QObject(window)
    , m_dm(dm)
    , m_window(window)
{}

MaintenanceActions::~MaintenanceActions()
{
    // m_progress stays null when start never ran, and deleting a null pointer does nothing.
    delete m_progress;
}

void MaintenanceActions::CompactDatabase()
{
    if (DatabaseMaintenance(m_dm, this).CompactDataFile())
        ShowInfoBox(QStringLiteral("Das Komprimieren der Datenbank wurde erfolgreich abgeschlossen."), Caption);
}

void MaintenanceActions::BackupDatabase()
{
    const QString file = DatabaseMaintenance(m_dm, this).BackupDatabase();
    if (file.isEmpty())
        ShowInfoBox(QStringLiteral("Es wurde KEINE Sicherheitskopie der Datenbank angelegt."), Caption);
    else
        ShowInfoBox(QStringLiteral("Eine Sicherheitskopie der Datenbank wurde erfolgreich in \"") + file +
                        QStringLiteral("\" angelegt."),
                    Caption);
}

void MaintenanceActions::DeleteAllDocuments()
{
    DatabaseMaintenance(m_dm, this).DeleteAllDocuments();
}

void MaintenanceActions::start(const QString &text, bool cancellable)
{
    if (!m_progress) {
        m_progress = new QProgressDialog(m_window);
        m_progress->setObjectName(QStringLiteral("progressMaintenance"));
        m_progress->setWindowTitle(Caption);
        m_progress->setWindowModality(Qt::WindowModal);
        // The dialog appears only once the work has taken 400 ms. With auto reset and auto close
        // turned off, it stays up across several advance calls until finish.
        m_progress->setMinimumDuration(ShowAfterMilliseconds);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    m_progress->setLabelText(text);
    m_progress->setCancelButtonText(cancellable ? QStringLiteral("Abbrechen") : QString());
    // A range of 0 to 0 shows a busy bar until advance is given a total.
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
}

bool MaintenanceActions::advance(qint64 done, qint64 total)
{
    if (!m_progress)
        return true;
    // The bar counts in thousandths, so that files of any size fit its range.
    if (total > 0) {
        m_progress->setRange(0, 1000);
        // For example, done 3 of a total of 7 gives 3*1000/7 = 428. The product is computed in
        // qint64, so large byte counts cannot overflow int before the division.
        m_progress->setValue(int(done * 1000 / total));
    } else {
        m_progress->setRange(0, 0);
        // Without a total the value is bumped by one so that the busy bar keeps moving.
        m_progress->setValue(m_progress->value() + 1);
    }
    // processEvents repaints the windows and delivers a click on Abbrechen, which wasCanceled then
    // reports; a false return tells the caller to stop.
    QCoreApplication::processEvents();
    return !m_progress->wasCanceled();
}

void MaintenanceActions::finish()
{
    if (m_progress) {
        m_progress->reset();
        m_progress->hide();
    }
}
