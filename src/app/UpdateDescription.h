#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// The description file of the update server ("/files/<program>.update", INI, section "UpdateInfos") and
// the rules by which the program decides from it whether a newer version is offered.

// What the description file says. The texts are empty when a key is missing.
struct UpdateDescription
{
    QString newVersion;
    QString downloadUrl;
    QString webUrl; // handed back with the others; the update check itself does not use it
    QString progName;
    bool forceCloseApp = false;
};

enum class UpdateOutcome {
    NoNewerVersion, // also: server not reachable, description ignored or incomplete
    NewerVersion,
    ServerTimedOut,
    FileError,
};

// The outcome of one update check with what was read; `errorMessage` only for FileError.
struct UpdateCheckResult
{
    UpdateOutcome outcome = UpdateOutcome::NoNewerVersion;
    UpdateDescription description;
    QString errorMessage;

    bool newerVersion() const { return outcome == UpdateOutcome::NewerVersion; }
};

// A larger description is not one: it is ignored, and the download stops there.
constexpr qsizetype MaxUpdateDescriptionSize = 64 * 1024;

// True when `offered` is a later version than `current`. Both are read with ParseVersion and compared
// as signed numbers, so a version whose first number is 32768 or more never counts as newer.
bool IsNewerVersion(const QString &offered, const QString &current);

// True when `content` can be a description file: at most MaxUpdateDescriptionSize bytes of text whose
// lines are empty, comments (";", "#"), section headers ("[...]") or "key=value". An HTML error page or
// binary data is not.
bool IsUpdateDescriptionText(const QByteArray &content);

// True when the description may send the user to `link`: an https address, or an http address when the
// update address itself is http (a test server). Anything else (other schemes, no host) is refused.
bool IsPermittedUpdateLink(const QString &link, const QUrl &updateAddress);

// Reads the keys of section "UpdateInfos" from a description file; an empty "ProgName" becomes
// `internalName`.
UpdateDescription ReadUpdateDescription(const QString &iniFile, const QString &internalName);

// The decision on a description read from `updateAddress`: NewerVersion when it names a newer version
// than `currentVersion` and a permitted download address. Links that are not permitted are not handed back.
UpdateCheckResult DecideUpdate(UpdateDescription description, const QUrl &updateAddress, const QString &currentVersion);

// The whole evaluation of a downloaded description: ignored unless IsUpdateDescriptionText, otherwise
// stored in a temporary file, read, the file deleted, and decided. A temporary file that cannot be
// written gives FileError with the reason.
UpdateCheckResult EvaluateUpdateDescription(const QByteArray &content, const QUrl &updateAddress,
                                            const QString &currentVersion);
