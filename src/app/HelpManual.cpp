/*
 * Finds the manual's start page among a fixed list of candidate paths and opens it through the
 * dialog service, telling the user in German when it is missing or cannot be opened.
 * HelpManualPath tries the candidates in order and takes the first file that exists.
 */
#include "HelpManual.h"

#include "InstallLayout.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

QStringList HelpManualCandidates()
{
    // The parts are joined to GetAppDir's result without a separator, so that result is expected
    // to end with one; cleanPath resolves the ".." segments of the install-relative part.
    const QString appDir = GetAppDir();
    return {QDir::cleanPath(appDir + u"help/index.html"_s),
            QDir::cleanPath(appDir + QStringLiteral(BELVARO_BIN_TO_DOCDIR) + u"/index.html"_s)};
}

QString HelpManualPath()
{
    for (const QString &candidate : HelpManualCandidates()) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void OpenHelpManual()
{
    const QString path = HelpManualPath();
    if (path.isEmpty()) {
        // The message names the first candidate, the place beside the program, as where the manual
        // is expected.
        dialogs().showMessage(u"Die Hilfe zu Belvaro wurde nicht gefunden. Sie wird in der Datei \"%1\" erwartet. "
                              "Bitte installieren Sie Belvaro erneut."_s.arg(
                                  QDir::toNativeSeparators(HelpManualCandidates().constFirst())));
        return;
    }
    if (!dialogs().openUrl(QUrl::fromLocalFile(path))) {
        dialogs().showMessage(u"Die Hilfe zu Belvaro konnte nicht geöffnet werden, weil kein Programm zum "
                              "Anzeigen von HTML-Seiten eingerichtet ist. Sie können die Datei \"%1\" "
                              "selbst in einem Browser öffnen."_s.arg(QDir::toNativeSeparators(path)));
    }
}
