#include "BackupJob.h"

#include "DatabaseBackup.h"
#include "Tdm.h"

#include <QFile>

namespace BackupJob {

bool run(Tdm &dm, const QString &file, QString *error)
{
    const QString database = dm.databasePath();
    if (dm.db.wasCreated()) {
        // Opening made an empty database where none was: that is nothing to back up, and a scheduled
        // backup of the wrong folder must not look like a success. The empty file goes again.
        dm.SetAllActive(false);
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(database + suffix);
        *error = QStringLiteral("Es gibt keine Datenbank „") + database +
                 QStringLiteral("“. Es wurde KEINE Sicherheitskopie der Datenbank angelegt.");
        return false;
    }
    if (DatabaseBackup::Write(database, file, nullptr, error) == DatabaseBackup::Result::Written)
        return true;
    *error += QStringLiteral(" Es wurde KEINE Sicherheitskopie der Datenbank angelegt.");
    return false;
}

} // namespace BackupJob
