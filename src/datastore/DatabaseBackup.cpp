#include "DatabaseBackup.h"

#include "CombinedWrites.h"
#include "CrashPoints.h"
#include "MaintenanceConnection.h"
#include "MaintenanceProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <filesystem>
#include <sqlite3.h>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace DatabaseBackup {

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// Writes what the system still holds of a file to the disk, so that the copy survives a power cut
// once it carries the target's name. It runs on a thread of its own beside the check of the copy,
// which only reads. The file stays open until the copy's connection is closed: on some systems,
// closing one handle of a file drops the locks that another handle of the same process holds.
class SyncToDisk
{
public:
    explicit SyncToDisk(const QString &path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadWrite))
            return;
        m_thread = std::thread([this] {
#ifdef Q_OS_WIN
            m_synced = _commit(m_file.handle()) == 0;
#else
            m_synced = ::fsync(m_file.handle()) == 0;
#endif
        });
    }
    ~SyncToDisk()
    {
        wait();
    }
    SyncToDisk(const SyncToDisk &) = delete;
    SyncToDisk &operator=(const SyncToDisk &) = delete;

    // Whether everything reached the disk; waits for the thread.
    bool wait()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_synced;
    }
    void close()
    {
        wait();
        m_file.close();
    }

private:
    QFile m_file;
    std::thread m_thread;
    bool m_synced = false;
};

// The copy under its temporary name and what the engine may leave beside it.
void removeTemporary(const QString &path)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

Result fail(QString *error, const QString &text)
{
    *error = text;
    return Result::Failed;
}

// Copies the pages of source into the open copy, step by step, inside one read transaction of the
// source: every step sees the same moment of the file, and a program writing meanwhile never makes
// the copy start again.
Result copyPages(MaintenanceConnection &source, MaintenanceConnection &copy, MaintenanceProgress *progress,
                 QString *error)
{
    QString engine;
    if (!source.exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"), &engine))
        return fail(error, QStringLiteral("Die Datenbank kann nicht gelesen werden: ") + engine);
    const auto endRead = qScopeGuard([&source] {
        QString ignored;
        source.exec(QStringLiteral("COMMIT"), &ignored);
    });
    sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(copy.handle())));
    int rc = SQLITE_OK;
    bool cancelled = false;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(backup, PagesPerStep);
        CrashPointReached();
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
        if (progress && rc != SQLITE_DONE) {
            const int total = sqlite3_backup_pagecount(backup);
            if (!progress->advance(total - sqlite3_backup_remaining(backup), total)) {
                cancelled = true;
                break;
            }
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (cancelled)
        return Result::Cancelled;
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        return fail(error, QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished)));
    return Result::Written;
}

} // namespace

Result Write(const QString &source, const QString &target, MaintenanceProgress *progress, QString *error)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.isFile())
        return fail(error, QStringLiteral("Es gibt keine Datenbank ") + quoted(source) + u'.');
    const QFileInfo targetInfo(target);
    const QString cannotWrite = QStringLiteral("Die Sicherheitskopie kann nicht nach ") +
                                quoted(targetInfo.absoluteFilePath()) + QStringLiteral(" geschrieben werden: ");
    if (target.isEmpty() || targetInfo.isDir())
        return fail(error, cannotWrite + QStringLiteral("Es ist keine Datei angegeben."));
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        return fail(error, cannotWrite + QStringLiteral("Das ist die Datenbank selbst."));
    if (!targetInfo.absoluteDir().exists())
        return fail(error, cannotWrite + QStringLiteral("Den Ordner gibt es nicht."));

    // The temporary name lies in the target's folder, so that taking the target's name is a rename.
    QString temporary;
    {
        QTemporaryFile reserved(targetInfo.absoluteDir().filePath(targetInfo.fileName() + QStringLiteral(".XXXXXX")));
        reserved.setAutoRemove(false);
        if (!reserved.open())
            return fail(error, cannotWrite + reserved.errorString());
        temporary = reserved.fileName();
    }
    auto cleanUp = qScopeGuard([&temporary] { removeTemporary(temporary); });

    if (progress)
        progress->start(QStringLiteral("Die Sicherheitskopie der Datenbank wird erstellt …"), true);
    const auto done = qScopeGuard([progress] {
        if (progress)
            progress->finish();
    });

    QString engine;
    MaintenanceConnection from;
    if (!from.open(source, true, false, &engine))
        return fail(error, QStringLiteral("Die Datenbank kann nicht gelesen werden: ") + engine);
    // Pages are read from the mapped file rather than copied by a system call each.
    from.exec(QStringLiteral("PRAGMA mmap_size=1073741824"), &engine);
    // The copy's pages go to the file in blocks rather than one system call each.
    MaintenanceConnection copy;
    if (!copy.open(temporary, false, true, &engine, CombinedWrites::vfsName()))
        return fail(error, cannotWrite + engine);
    // The copy needs no journal while it is written: until it is renamed nobody else knows it, and
    // a copy cut short is thrown away. It goes to the disk in one piece below.
    if (!copy.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"), &engine))
        return fail(error, cannotWrite + engine);

    const Result copied = copyPages(from, copy, progress, error);
    from.close();
    if (copied == Result::Failed)
        *error = cannotWrite + *error;
    if (copied != Result::Written)
        return copied;
    if (const int rc = CombinedWrites::finish(copy.handle()); rc != SQLITE_OK)
        return fail(error, cannotWrite + QString::fromUtf8(sqlite3_errstr(rc)));

    // The copy is a file of its own: without the journal flag of the running database it opens
    // anywhere, also from a read-only medium.
    if (!copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE;"), &engine))
        return fail(error, cannotWrite + engine);
    // From here on the copy is only read: it goes to the disk while it is checked.
    SyncToDisk flush(temporary);
    // The structure of every table and index is checked page by page. The value rules of the
    // columns are not evaluated again: every write checked them, and a copy of pages cannot change them.
    if (progress) {
        progress->start(QStringLiteral("Die Sicherheitskopie wird geprüft …"), false);
        copy.setProgressHandler([progress] { progress->advance(0, 0); });
    }
    QString check;
    if (!copy.exec(QStringLiteral("PRAGMA mmap_size=1073741824; PRAGMA ignore_check_constraints=ON;"), &engine) ||
        !copy.text(QStringLiteral("PRAGMA quick_check"), &check, &engine))
        return fail(error, QStringLiteral("Die Sicherheitskopie konnte nicht geprüft werden: ") + engine);
    if (check != u"ok")
        return fail(error, QStringLiteral("Die Sicherheitskopie ist fehlerhaft und wurde nicht angelegt: ") + check);
    QString version;
    QString settings;
    if (!copy.text(QStringLiteral("PRAGMA user_version"), &version, &engine) ||
        !copy.text(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'tblSettings'"),
                   &settings, &engine) ||
        version.toInt() < 1 || settings.toInt() != 1)
        return fail(error,
                    QStringLiteral("Die Datei ") + quoted(source) + QStringLiteral(" ist keine Belvaro-Datenbank."));
    copy.close();

    const bool synced = flush.wait();
    flush.close();
    if (!synced)
        return fail(error, cannotWrite + QStringLiteral("Die Datei konnte nicht vollständig gespeichert werden."));
    CrashPointReached();
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(targetInfo.absoluteFilePath().toStdU16String()), renamed);
    if (renamed)
        return fail(error, cannotWrite + QString::fromLocal8Bit(renamed.message()));
    cleanUp.dismiss();
    CrashPointReached();
    return Result::Written;
}

} // namespace DatabaseBackup
