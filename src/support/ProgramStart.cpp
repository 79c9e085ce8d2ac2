/*
 * Every entry point first runs resolve, which checks the folder, expands %NAME% variables and
 * sorts the request into a Target kind. Programs are started with QProcess, either detached or
 * awaited in a local event loop. Documents, folders and allowed addresses go to the installed
 * DialogService's openUrl, and every other kind maps to a ShellRunResult error. ShellRunWait turns
 * these outcomes into exit codes, and RunProgram folds ShellRun's success value into 0.
 */
#include "ProgramStart.h"

#include "DialogService.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int StillActive = 259;

// What ShellRun was asked to open, once names and addresses are resolved.
struct Target
{
    // Missing covers an empty name and a path that does not exist, BadFolder a given folder that
    // is not a directory, and Refused an address whose scheme is not allowed.
    enum Kind { Missing, BadFolder, Program, Document, Address, Refused } kind = Missing;
    QString path;
    QUrl url;
};

QString expandEnvironment(const QString &text)
{
    // A name needs at least one character between the signs, so "%%" and a lone "%" pass through
    // unchanged.
    static const QRegularExpression variable(u"%([^%]+)%"_s);
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = variable.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        const QByteArray name = match.captured(1).toLocal8Bit();
        // Unknown names stay as written, as the Windows shell leaves them.
        result +=
            qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : match.captured(0);
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

bool isAddress(const QString &file, QUrl &url)
{
    url = QUrl(file, QUrl::StrictMode);
    // A single letter before the colon is a Windows drive, not a scheme.
    return url.isValid() && url.scheme().size() > 1;
}

Target resolve(const QString &file, const QString &folder)
{
    Target target;
    // The folder is checked before the name, so a bad folder is reported even when the file is
    // missing as well.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        target.kind = Target::BadFolder;
        return target;
    }
    const QString name = expandEnvironment(file);
    if (name.isEmpty())
        return target;

    QUrl url;
    if (isAddress(name, url)) {
        // Only addresses a browser or mail program handles; other schemes can start anything.
        static const QStringList allowed{u"http"_s, u"https"_s, u"mailto"_s, u"file"_s};
        target.kind = allowed.contains(url.scheme().toLower()) ? Target::Address : Target::Refused;
        target.url = url;
        return target;
    }

    QString path = name;
    if (QFileInfo(name).isRelative()) {
        // A relative name is tried in the folder, or in the current directory when none is given.
        // Only a bare name without '/' is then searched on the PATH, and a name found in neither
        // place leaves the path empty.
        const QString inFolder = QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(name);
        if (QFileInfo::exists(inFolder))
            path = inFolder;
        else if (!name.contains(u'/'))
            path = QStandardPaths::findExecutable(name);
    }
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return target;
    target.path = info.absoluteFilePath();
    // A folder, or a file without execute permission, becomes a Document and is handed to the
    // desktop.
    target.kind = (info.isFile() && info.isExecutable()) ? Target::Program : Target::Document;
    return target;
}

int openWithDesktop(const Target &target)
{
    const QUrl url = target.kind == Target::Address ? target.url : QUrl::fromLocalFile(target.path);
    return dialogs().openUrl(url) ? ShellRunSucceeded : ShellRunNoAssociation;
}

int errorFor(const Target &target)
{
    switch (target.kind) {
    case Target::BadFolder:
        return ShellRunPathNotFound;
    case Target::Refused:
        return ShellRunNoAssociation;
    default:
        return ShellRunFileNotFound;
    }
}

} // namespace

int ShellRun(const QString &file, const QStringList &arguments, const QString &folder, int showMode)
{
    Q_UNUSED(showMode)
    const Target target = resolve(file, folder);
    switch (target.kind) {
    case Target::Program:
        // Every start failure is reported as access denied, whatever its cause.
        return QProcess::startDetached(target.path, arguments, folder) ? ShellRunSucceeded : ShellRunAccessDenied;
    case Target::Document:
    case Target::Address:
        return openWithDesktop(target);
    default:
        return errorFor(target);
    }
}

int ShellRunWait(const QString &file, const QStringList &arguments, const QString &folder, int showMode)
{
    Q_UNUSED(showMode)
    const Target target = resolve(file, folder);
    if (target.kind == Target::Document || target.kind == Target::Address)
        return openWithDesktop(target) == ShellRunSucceeded ? 0 : -1;
    if (target.kind != Target::Program)
        return -1;

    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    process->start(target.path, arguments);
    if (!process->waitForStarted())
        return -1;

    // QCoreApplication::quit() ends this loop as well; the program may then still be running.
    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    // When the program has already ended, finished was sent before the loop existed and would
    // never end it.
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    if (process->state() != QProcess::NotRunning) {
        // Deleting the QProcess would end the program; the application is going away, so let it run.
        process.release();
        return StillActive;
    }
    if (process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

int RunProgram(const QString &file, const QString &folder, const QStringList &arguments, bool wait, int showMode)
{
    if (wait)
        return ShellRunWait(file, arguments, folder, showMode);
    const int result = ShellRun(file, arguments, folder, showMode);
    // Example: success gives 42 and so 0, while a missing file keeps its 2.
    return result >= 32 ? 0 : result;
}
