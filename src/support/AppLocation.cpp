#include "AppLocation.h"

#include "DialogService.h"
#include "InstallLayout.h"
#include "NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

struct LocationOverrides
{
    bool active = false;
    QString appDir;
    QString virtualStoreDir;
};

LocationOverrides overrides;

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Copies the bytes through a QSaveFile, which replaces the target only on commit.
bool copyReplacing(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    QFile::setPermissions(target, in.permissions());
    return true;
}

// Step 3 and 4 of LocateDataFile: take the file over, with a second message when that fails.
void takeOver(const QString &source, const QString &target)
{
    if (!CopyFileChecked(source, target)) {
        dialogs().showMessage(u"Fehler beim Kopieren von \""_s + source + u"\" nach \""_s + target + u"\""_s);
    }
}

} // namespace

QString WithTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString GetAppDir()
{
    if (overrides.active)
        return WithTrailingSeparator(overrides.appDir);
    return WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString GetShareDir()
{
    const QString appDir = GetAppDir();
    const QString installed = QDir::cleanPath(appDir + QStringLiteral(BELVARO_BIN_TO_SHAREDIR));
    return QFileInfo(installed).isDir() ? installed + u'/' : appDir;
}

bool IsInstalledProgram()
{
    return GetShareDir() != GetAppDir();
}

QString GetExeBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

namespace {

// The folder under which programs keep their data for the machine.
QString machineDataRoot()
{
#ifdef Q_OS_WIN
    // The common application-data folder, shared by every user of the machine.
    const QString programData = qEnvironmentVariable("ProgramData");
    if (!programData.isEmpty())
        return WithTrailingSeparator(QDir::fromNativeSeparators(programData));
#endif
    // Linux and macOS have no such shared folder by convention: the data lives with the user
    // (the XDG data home, or Application Support).
    return WithTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

} // namespace

QString GetDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("BELVARO_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return WithTrailingSeparator(QFileInfo(fromEnvironment).absoluteFilePath());
    return machineDataRoot() + u"Korvent-Software/"_s + GetExeBaseName() + u'/';
}

QString VirtualStoreDirFor(const QString &localAppDataDir, const QString &programFilesDir, const QString &appDir)
{
    // Without both Windows folders there is no place where an earlier copy could be.
    if (localAppDataDir.isEmpty() || programFilesDir.isEmpty())
        return {};
    const QString programFiles = WithTrailingSeparator(programFilesDir);
    const QString applicationDir = WithTrailingSeparator(appDir);
    if (!applicationDir.contains(programFiles, Qt::CaseInsensitive))
        return {};
    // Windows names this folder "Program Files" whatever the program-files folder is called.
    const QString store = WithTrailingSeparator(localAppDataDir) + u"VirtualStore/Program Files/"_s;
    return WithTrailingSeparator(store + ReplaceAllText(applicationDir, programFiles, QString()));
}

QString GetVirtualStoreDir()
{
    if (overrides.active)
        return WithTrailingSeparator(overrides.virtualStoreDir);
#ifdef Q_OS_WIN
    return VirtualStoreDirFor(QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")),
                              QDir::fromNativeSeparators(qEnvironmentVariable("ProgramFiles")), GetAppDir());
#else
    return {};
#endif
}

bool CopyFileChecked(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
    if (copyReplacing(source, target, error))
        return true;
    dialogs().showMessage(u"Beim Kopieren der Datei \""_s + source + u"\" nach \""_s + target +
                          u"\" ist ein Fehler aufgetreten ("_s + error + u")."_s);
    return false;
}

QString LocateDataFile(const QString &fileName)
{
    const QString dataFolder = GetDataFolder();
    // A folder that cannot be created shows up when the caller opens the file.
    QDir().mkpath(dataFolder);
    const QString target = dataFolder + fileName;
    if (isFile(target))
        return target;

    const QString virtualStoreDir = GetVirtualStoreDir();
    if (!virtualStoreDir.isEmpty() && isFile(virtualStoreDir + fileName)) {
        takeOver(virtualStoreDir + fileName, target);
        return target;
    }
    const QString shippedFile = GetShareDir() + fileName;
    if (isFile(shippedFile))
        takeOver(shippedFile, target);
    return target;
}

void SetLocationOverridesForTesting(const QString &appDir, const QString &virtualStoreDir)
{
    overrides = {true, appDir, virtualStoreDir};
}

void ClearLocationOverridesForTesting()
{
    overrides = {};
}
