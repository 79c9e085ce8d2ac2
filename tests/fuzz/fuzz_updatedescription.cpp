#include "FuzzEnvironment.h"
#include "app/UpdateDescription.h"

#include <QUrl>
#include <cstdlib>

// The description file the update server sends: checked as text, read as INI and decided on against
// the running version.

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QUrl address(QStringLiteral("https://update.korvent-software.example/files/belvaro.update"));
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const UpdateCheckResult result = EvaluateUpdateDescription(content, address, QStringLiteral("3.0.0.0"));
    if (result.outcome == UpdateOutcome::FileError)
        std::abort();
    // A newer version is only ever offered with a version above ours and a permitted https link.
    if (result.newerVersion() &&
        (!IsNewerVersion(result.description.newVersion, QStringLiteral("3.0.0.0")) ||
         !IsPermittedUpdateLink(result.description.downloadUrl, address) ||
         !result.description.downloadUrl.trimmed().startsWith(u"https://", Qt::CaseInsensitive)))
        std::abort();
    return 0;
}
