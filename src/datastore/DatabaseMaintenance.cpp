/*
 * Carries out work on the whole database file for the user interface: compacting it, writing a
 * backup copy, and deleting every document with its line items and payments. Work that rewrites
 * the file follows one order. storePendingEdits posts what is being edited. SetAllActive(false)
 * closes the Tdm cursors. onClosedFile runs the SQL on a separate MaintenanceConnection while the
 * progress window shows. SetAllActive(true) reopens the cursors whatever the outcome. A backup
 * leaves the cursors open and hands the copying to DatabaseBackup::Write. Failures reach the user
 * through the dialog service, and each public method returns whether its work was done.
 */
#include "DatabaseMaintenance.h"

#include "DatabaseBackup.h"
#include "DatabaseError.h"
#include "MaintenanceConnection.h"
#include "MaintenanceProgress.h"
#include "Tdm.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Title of each of the three confirmation questions in DeleteAllDocuments.
const QString Sicherheitsabfrage = QStringLiteral("Sicherheitsabfrage");

} // namespace

DatabaseMaintenance::DatabaseMaintenance(Tdm &dm, MaintenanceProgress *progress)
    : m_dm(dm)
    , m_progress(progress)
{}

QString DatabaseMaintenance::ProposedBackupName(const QDate &day)
{
    // The zero-padded yyyy-MM-dd form makes backup names sort in date order when sorted as text.
    return QStringLiteral("Belvaro_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db");
}

// Returns false, after telling the user, when the file is closed or posting fails; callers then
// stop before any cursor is closed.
bool DatabaseMaintenance::storePendingEdits()
{
    // Closing the cursors would throw away what the user typed on the screen.
    if (!m_dm.db.isOpen()) {
        dialogs().showMessage(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        return false;
    }
    try {
        // A DatabaseError from posting is shown here and ends the operation with the cursors still
        // open.
        m_dm.PostAllPending();
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
        return false;
    }
    return true;
}

bool DatabaseMaintenance::onClosedFile(const QString &text,
                                       const std::function<bool(MaintenanceConnection &, QString *)> &work,
                                       QString *error)
{
    if (m_progress)
        m_progress->start(text, false);
    // The guard closes the progress window on every way out, including a failed open and an
    // exception thrown by work.
    const auto done = qScopeGuard([this] {
        if (m_progress)
            m_progress->finish();
    });
    MaintenanceConnection connection;
    // A failed open leaves the engine's text in error and skips work entirely.
    if (!connection.open(m_dm.databasePath(), false, false, error))
        return false;
    if (m_progress)
        connection.setProgressHandler([this] { m_progress->advance(0, 0); });
    return work(connection, error);
}

bool DatabaseMaintenance::compactClosedFile(QString *error)
{
    return onClosedFile(
        QStringLiteral("Die Datenbank wird komprimiert …"),
        [](MaintenanceConnection &connection, QString *failure) {
            // VACUUM rewrites the whole file, which is why callers close every cursor before this
            // runs.
            return connection.exec(QStringLiteral("VACUUM"), failure);
        },
        error);
}

bool DatabaseMaintenance::CompactDataFile()
{
    if (!storePendingEdits())
        return false;
    m_dm.SetAllActive(false);
    QString error;
    const bool compacted = compactClosedFile(&error);
    // The cursors open again in every case, standing on their first rows.
    m_dm.SetAllActive(true);
    // The message is shown only after the cursors are open again.
    if (!compacted)
        dialogs().showMessage(error);
    return compacted;
}

QString DatabaseMaintenance::BackupDatabase()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Datenbanksicherung erstellen");
    // The data folder, also when the database lies next to the program.
    request.folder = GetDataFolder();
    request.fileName = ProposedBackupName(m_dm.today());
    request.filter = QStringLiteral("Datenbankdateien (*.db);;Alle Dateien (*)");
    request.defaultSuffix = QStringLiteral("db");
    const QString target = dialogs().chooseSaveFile(request);
    // An empty name ends the backup with no copy and no message.
    if (target.isEmpty())
        return {};
    QString error;
    // Write opens the database file through its own connection, so the cursors and pending edits
    // here are not touched.
    switch (DatabaseBackup::Write(m_dm.databasePath(), target, m_progress, &error)) {
    case DatabaseBackup::Result::Written:
        return QFileInfo(target).absoluteFilePath();
    case DatabaseBackup::Result::Cancelled:
        return {};
    case DatabaseBackup::Result::Failed:
        dialogs().showMessage(error);
        return {};
    }
    // Covers a Result outside the three named values.
    return {};
}

bool DatabaseMaintenance::DeleteAllDocuments()
{
    const QString questions[] = {
        QStringLiteral("Sollen wirklich alle Vorgänge und Zahlungen gelöscht werden (Artikel- und Kundendaten bleiben "
                       "erhalten)?"),
        QStringLiteral("Sind Sie wirklich sicher und haben Sie eine Sicherheitskopie der Datenbank erstellt?"),
        QStringLiteral("Es werden jetzt alle Vorgänge und Zahlungen gelöscht !?!?"),
    };
    for (const QString &question : questions) {
        // Any answer but Yes, at any of the three questions, ends the operation before anything is
        // posted or closed.
        if (AskBox(question, Sicherheitsabfrage, AskYesNoDefaultNo) != AnswerYes)
            return false;
    }
    if (!storePendingEdits())
        return false;

    m_dm.SetAllActive(false);
    QString error;
    const bool deleted = deleteDocumentsInClosedFile(&error);
    // Compaction runs only after a successful deletion; when the deletion fails, error keeps its
    // text.
    const bool compacted = deleted && compactClosedFile(&error);
    // Every list shows the emptied tables from here on.
    m_dm.SetAllActive(true);
    // The deletion's transaction did not commit, so the documents are still there.
    if (!deleted) {
        dialogs().showError(QStringLiteral("Die Vorgänge und Zahlungen wurden nicht gelöscht: ") + error);
        return false;
    }
    // The documents are gone even though compaction failed, so both messages are shown and the
    // result is still true.
    if (!compacted) {
        dialogs().showMessage(error);
        dialogs().showMessage(QStringLiteral("Es wurden alle Vorgänge und Zahlungen in der Datenbank gelöscht; die "
                                             "Datenbank konnte jedoch nicht komprimiert werden."));
        return true;
    }
    dialogs().showMessage(QStringLiteral(
        "Es wurden alle Vorgänge und Zahlungen in der Datenbank gelöscht und die Datenbank komprimiert."));
    return true;
}

bool DatabaseMaintenance::deleteDocumentsInClosedFile(QString *error)
{
    // BEGIN IMMEDIATE takes the write lock before the first DELETE, so the three deletions run as
    // one unit on this connection.
    return onClosedFile(
        QStringLiteral("Alle Vorgänge und Zahlungen werden gelöscht …"),
        [](MaintenanceConnection &connection, QString *failure) {
            // All three or none.
            if (connection.exec(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM tblVorgangsArtikel; DELETE FROM "
                                               "tblZahlung; DELETE FROM tblVorgang; COMMIT;"),
                                failure))
                return true;
            // A failed DELETE or COMMIT can leave the transaction open on this connection; the
            // rollback's own failure is of no use to the caller and is dropped.
            QString ignored;
            connection.exec(QStringLiteral("ROLLBACK"), &ignored);
            return false;
        },
        error);
}
