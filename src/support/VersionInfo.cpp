/*
 * Answers version-table queries from values compiled into the program, not from the file on disk.
 * GetVersionInfoItem first checks that the file asked about is the running executable, then maps
 * each index to a fixed string, the build's version string, the application title or the
 * executable's file name.
 */
#include "VersionInfo.h"

#include "BelvaroVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool isRunningExecutable(const QString &file)
{
    if (file.isEmpty())
        return false;
    // canonicalFilePath resolves links and relative parts and is empty for a file that does not
    // exist, so a missing file never matches.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
#ifdef Q_OS_WIN
    // Windows paths ignore case, so "APP.EXE" and "app.exe" name the same file there.
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return !canonical.isEmpty() && canonical.compare(running, cs) == 0;
}

} // namespace

QString ProgramVersion()
{
    return QStringLiteral(BELVARO_VERSION_STRING);
}

QString ApplicationTitle()
{
    return u"Belvaro"_s;
}

QString GetVersionInfoItem(const QString &exeFile, int index)
{
    // The range check comes before the cast, so -1 or 10 returns empty instead of reaching the
    // switch with an undeclared enum value.
    if (index < VersionCompanyName || index > VersionComments || !isRunningExecutable(exeFile))
        return {};
    switch (static_cast<VersionInfoItem>(index)) {
    case VersionCompanyName:
        return u"Korvent-Software"_s;
    case VersionFileDescription:
        return u"Belvaro Auftragsbearbeitung"_s;
    case VersionFileVersion:
    case VersionProductVersion:
        return ProgramVersion();
    case VersionInternalName:
    case VersionProductName:
        return ApplicationTitle();
    case VersionLegalCopyright:
        return u"Copyright © Korvent-Software"_s;
    case VersionOriginalFileName:
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    case VersionLegalTradeMarks:
    case VersionComments:
        return {};
    }
    return {};
}
