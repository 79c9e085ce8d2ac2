/*
 * Writes the checked copy of the open database file; if the result is anything but Written, it
 * appends a sentence saying no backup was made to the message.
 */
#include "BackupJob.h"

#include "DatabaseBackup.h"
#include "Tdm.h"

namespace BackupJob {

bool run(Tdm &dm, const QString &file, QString *error)
{
    if (DatabaseBackup::Write(dm.databasePath(), file, nullptr, error) == DatabaseBackup::Result::Written)
        return true;
    *error += QStringLiteral(" Es wurde KEINE Sicherheitskopie der Datenbank angelegt.");
    return false;
}

} // namespace BackupJob
