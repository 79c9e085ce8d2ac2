// Measures the backup and the compaction of a generated database beside the sqlite3 shell on the
// same file, in one run, alternating who goes first:
//   bench_maintenance <folder holding Belvaro.db> [rounds]
// The folder's file is not changed: everything runs on copies in a temporary folder.
// Backup: `sqlite3 FILE ".backup COPY"` against the program's checked backup (online copy, check,
// rename) of the same file while the program holds it open. Compaction: `sqlite3 FILE VACUUM`
// against "Datenbank komprimieren" (pending edits stored, cursors closed, VACUUM, cursors reopened).
// Prints the median seconds of each and the ratio.

#include "datastore/DatabaseBackup.h"
#include "datastore/DatabaseMaintenance.h"
#include "datastore/MaintenanceProgress.h"
#include "datastore/Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void removeDatabase(const QString &path)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

void copyFile(const QString &from, const QString &to)
{
    removeDatabase(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
}

void shell(const QString &sqlite3, const QStringList &arguments)
{
    QProcess process;
    process.start(sqlite3, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("sqlite3 failed: %s", process.readAllStandardError().constData());
}

// Notes when the backup turns from copying to checking, to tell the two apart.
class PhaseClock final : public MaintenanceProgress
{
public:
    void start(const QString &, bool cancellable) override
    {
        if (!cancellable)
            checkBegan = timer.nsecsElapsed() / 1e9;
    }
    bool advance(qint64, qint64) override { return true; }
    void finish() override {}
    QElapsedTimer timer;
    double checkBegan = 0;
};

// Who goes first changes from round to round, so that neither profits from what the other left in the caches.
void inTurn(int round, const std::function<void()> &theirs, const std::function<void()> &ours)
{
    (round % 2 == 0 ? theirs : ours)();
    (round % 2 == 0 ? ours : theirs)();
}

void report(const char *what, const std::vector<double> &theirs, const std::vector<double> &ours)
{
    const double shellTime = median(theirs);
    const double ourTime = median(ours);
    out << what << ": sqlite3 " << QString::number(shellTime, 'f', 3) << " s, Belvaro "
        << QString::number(ourTime, 'f', 3) << " s, ratio " << QString::number(ourTime / shellTime, 'f', 2) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo::exists(args.at(1) + QStringLiteral("/Belvaro.db"))) {
        QTextStream(stderr) << "usage: bench_maintenance <folder with Belvaro.db> [rounds]\n";
        return 2;
    }
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        QTextStream(stderr) << "the sqlite3 shell is needed (apt-get install sqlite3)\n";
        return 2;
    }
    const int rounds = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    QTemporaryDir temporary;
    if (!temporary.isValid())
        qFatal("no temporary folder");
    const QString work = temporary.path() + u'/';
    const QString dataDir = work + QStringLiteral("program/");
    QDir().mkpath(dataDir);
    const QString database = dataDir + QStringLiteral("Belvaro.db");
    copyFile(args.at(1) + QStringLiteral("/Belvaro.db"), database);
    qputenv("BELVARO_DATA_DIR", QFile::encodeName(dataDir));

    // The program holds its database open, with every cursor, as while the user works.
    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
        qFatal("the database cannot be opened");
    out << "database " << QString::number(QFileInfo(database).size() / 1048576.0, 'f', 1) << " MB, " << rounds
        << " rounds" << Qt::endl;

    std::vector<double> shellBackup;
    std::vector<double> ourBackup;
    std::vector<double> ourCopyPhase; // the copy up to its check
    const QString shellCopy = work + QStringLiteral("shell-backup.db");
    const QString ourCopy = work + QStringLiteral("belvaro-backup.db");
    for (int round = 0; round < rounds; ++round) {
        removeDatabase(shellCopy);
        removeDatabase(ourCopy);
        const auto theirs = [&] {
            shellBackup.push_back(seconds([&] { shell(sqlite3, {database, QStringLiteral(".backup ") + shellCopy}); }));
        };
        const auto ours = [&] {
            PhaseClock phases;
            phases.timer.start();
            ourBackup.push_back(seconds([&] {
                QString error;
                if (DatabaseBackup::Write(database, ourCopy, &phases, &error) != DatabaseBackup::Result::Written)
                    qFatal("backup failed: %s", qPrintable(error));
            }));
            ourCopyPhase.push_back(phases.checkBegan);
        };
        inTurn(round, theirs, ours);
    }
    removeDatabase(shellCopy);
    removeDatabase(ourCopy);
    report("backup", shellBackup, ourBackup);
    out << "  of which the copy " << QString::number(median(ourCopyPhase), 'f', 3) << " s (ratio "
        << QString::number(median(ourCopyPhase) / median(shellBackup), 'f', 2)
        << "), the check and the flush to the disk the rest" << Qt::endl;

    // The shell compacts a copy of the same file; the program compacts its own.
    std::vector<double> shellVacuum;
    std::vector<double> ourVacuum;
    const QString shellFile = work + QStringLiteral("shell-vacuum.db");
    dm.SetAllActive(false);
    copyFile(database, shellFile);
    dm.SetAllActive(true);
    DatabaseMaintenance maintenance(dm);
    for (int round = 0; round < rounds; ++round) {
        const auto theirs = [&] {
            shellVacuum.push_back(seconds([&] { shell(sqlite3, {shellFile, QStringLiteral("VACUUM")}); }));
        };
        const auto ours = [&] {
            ourVacuum.push_back(seconds([&] {
                if (!maintenance.CompactDataFile())
                    qFatal("compaction failed");
            }));
        };
        inTurn(round, theirs, ours);
    }
    removeDatabase(shellFile);
    report("compaction", shellVacuum, ourVacuum);
    return 0;
}
