/*
 * Judges a downloaded update description in stages. IsUpdateDescriptionText rejects anything that
 * is not small, INI-like text; EvaluateUpdateDescription writes accepted bytes to a temporary
 * file, because the keys are read through the file-based IniReadString and IniReadBool;
 * DecideUpdate drops links that are not permitted before comparing versions. The temporary file is
 * deleted both after a failed write and after reading.
 */
#include "UpdateDescription.h"

#include "support/FileRoutines.h"
#include "support/NumberText.h"
#include "support/SettingsAccess.h"
#include "support/VersionInfo.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"UpdateInfos"_s;

// A line passes when it is blank, a comment, a header with at least one character between the
// brackets, or has an '=' after position 0; e.g. "[]" and "=x" fail, "[UpdateInfos]" and
// "NewVersion=2.1" pass.
bool isIniLine(QByteArrayView line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return true;
    if (line.startsWith('['))
        return line.size() > 2 && line.endsWith(']');
    return line.indexOf('=') > 0; // a key before the '='
}

} // namespace

bool IsNewerVersion(const QString &offered, const QString &current)
{
    return static_cast<qint64>(ParseVersion(offered)) > static_cast<qint64>(ParseVersion(current));
}

bool IsUpdateDescriptionText(const QByteArray &content)
{
    if (content.size() > MaxUpdateDescriptionSize)
        return false;
    QByteArrayView text(content);
    // A UTF-8 byte-order mark is skipped, so files saved with one still pass.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes other than tab, CR and LF, and DEL, mark binary data; bytes from 0x80 up
        // pass, so UTF-8 text is allowed.
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F)
            return false;
    }
    // Splits at LF; a CR left at a line's end is removed by trimmed in isIniLine, and a final LF
    // ends the loop without checking an empty rest.
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        if (!isIniLine(end < 0 ? text : text.first(end)))
            return false;
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    }
    return true;
}

bool IsPermittedUpdateLink(const QString &link, const QUrl &updateAddress)
{
    // StrictMode refuses addresses with invalid characters instead of correcting them; a relative
    // link has no host and fails.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    // Plain http is allowed only when the update address uses http too, so a check over https
    // never yields an http link.
    return scheme == u"http"_s && updateAddress.scheme().toLower() == u"http"_s;
}

UpdateDescription ReadUpdateDescription(const QString &iniFile, const QString &internalName)
{
    UpdateDescription description;
    description.newVersion = IniReadString(iniFile, Section, u"NewVersion"_s, {});
    description.downloadUrl = IniReadString(iniFile, Section, u"DownloadURL"_s, {});
    description.webUrl = IniReadString(iniFile, Section, u"WebURL"_s, {});
    description.progName = IniReadString(iniFile, Section, u"ProgName"_s, internalName);
    description.forceCloseApp = IniReadBool(iniFile, Section, u"ForceCloseApp"_s, false);
    return description;
}

UpdateCheckResult DecideUpdate(UpdateDescription description, const QUrl &updateAddress, const QString &currentVersion)
{
    // Refused links are cleared rather than kept, so the result carries only permitted addresses.
    if (!IsPermittedUpdateLink(description.downloadUrl, updateAddress))
        description.downloadUrl.clear();
    if (!IsPermittedUpdateLink(description.webUrl, updateAddress))
        description.webUrl.clear();
    UpdateCheckResult result;
    result.description = std::move(description);
    const UpdateDescription &read = result.description;
    // Without a permitted download address there is nothing to offer, so even a newer version
    // stays NoNewerVersion.
    if (!read.newVersion.isEmpty() && !read.downloadUrl.isEmpty() && IsNewerVersion(read.newVersion, currentVersion))
        result.outcome = UpdateOutcome::NewerVersion;
    return result;
}

UpdateCheckResult EvaluateUpdateDescription(const QByteArray &content, const QUrl &updateAddress,
                                            const QString &currentVersion)
{
    UpdateCheckResult result;
    // Text that fails the check is ignored silently, keeping the default NoNewerVersion.
    if (!IsUpdateDescriptionText(content))
        return result;

    const QString tempFile = MakeTempFileName();
    if (tempFile.isEmpty()) {
        result.outcome = UpdateOutcome::FileError;
        result.errorMessage = u"Im Ordner für temporäre Dateien \"%1\" kann keine Datei angelegt werden."_s.arg(
            QDir::toNativeSeparators(QDir::tempPath()));
        return result;
    }
    QFile file(tempFile);
    // A short write counts as a failure, as do a failed open or flush; the partial file is then
    // removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size() ||
        !file.flush()) {
        result.outcome = UpdateOutcome::FileError;
        result.errorMessage = u"Die Datei \"%1\" kann nicht geschrieben werden: %2"_s.arg(
            QDir::toNativeSeparators(tempFile), file.errorString());
        file.close();
        DeleteFileRetry(tempFile);
        return result;
    }
    file.close();
    const UpdateDescription description = ReadUpdateDescription(
        tempFile, GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionInternalName));
    DeleteFileRetry(tempFile);
    return DecideUpdate(description, updateAddress, currentVersion);
}
