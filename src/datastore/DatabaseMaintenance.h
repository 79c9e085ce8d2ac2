#pragma once

#include <QDate>
#include <QString>
#include <functional>

class MaintenanceConnection;
class MaintenanceProgress;
class Tdm;

// The data store's work on the database file as a whole: compacting it, copying it to a backup
// chosen by the user, and deleting every document with its line items and payments. Questions and the
// file choice go through the dialog service; the outcome messages of compaction and backup are the
// caller's (the main window's).
class DatabaseMaintenance
{
public:
    explicit DatabaseMaintenance(Tdm &dm, MaintenanceProgress *progress = nullptr);

    // Compacts the file in use: pending edits are stored, the cursors closed, the file compacted and
    // every cursor opened again. A failure shows the engine's message; the file stays as it was.
    bool CompactDataFile();
    // Asks for a target file and writes a checked copy of the database there. Returns the copy's full
    // name, or an empty string when no copy was made (cancelled, or failed with a message). The cursors
    // stay open and what is being edited stays pending: the copy holds what is stored.
    QString BackupDatabase();
    // Asks three times, then deletes all documents, line items and payments in one transaction and
    // compacts the file. Customers, articles, the lookup lists and the settings row (with the document
    // counter) stay. False when an answer was not Yes or the deletion failed; nothing is deleted then.
    bool DeleteAllDocuments();

    // The name the save dialog proposes: "Belvaro_2024-03-15.db".
    static QString ProposedBackupName(const QDate &day);

private:
    // Runs work on a connection of its own to the file, whose cursors the caller closed, while the
    // progress window shows text.
    bool onClosedFile(const QString &text, const std::function<bool(MaintenanceConnection &, QString *)> &work,
                      QString *error);
    // Compacts the file with the cursors already closed; false with the engine's text.
    bool compactClosedFile(QString *error);
    // Deletes the documents, line items and payments in one transaction with the cursors closed.
    bool deleteDocumentsInClosedFile(QString *error);
    bool storePendingEdits();

    Tdm &m_dm;
    MaintenanceProgress *m_progress;
};
