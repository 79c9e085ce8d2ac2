/*
 * Decides how a chosen report template file is stored for a document type, and runs the dialog
 * that chooses it. StoredTemplateName compares the file's folder with the data directory through
 * SameFolderText. SameFolderText first normalises both folders with folderText and then compares
 * them letter by letter. ChooseTemplateForType asks for the file and writes the stored name into
 * tblVorgangsArt with edit and post.
 */
#include "TemplateChoice.h"

#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"

#include <QDir>
#include <QFileInfo>

namespace TemplateChoice {

namespace {

// A folder as text: '/' between the parts, no "." or "..", one '/' at the end.
QString folderText(const QString &folder)
{
    // Example: "/data/sub/../" and "/data//" both become "/data", then "/data/", so redundant
    // parts and a missing trailing slash never make two folders differ.
    QString text = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!text.endsWith(u'/'))
        text += u'/';
    return text;
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

bool SameFolderText(const QString &a, const QString &b)
{
    const QString left = folderText(a);
    const QString right = folderText(b);
    // Folder texts of different lengths differ at once; the loop folds only A to Z, so "Ä" and "ä"
    // still count as different.
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (lowerAscii(left.at(i).unicode()) != lowerAscii(right.at(i).unicode()))
            return false;
    }
    return true;
}

QString StoredTemplateName(const QString &chosenFile, const QString &dataDirectory)
{
    const QFileInfo chosen(chosenFile);
    const QString full = QDir::fromNativeSeparators(chosen.absoluteFilePath());
    if (dataDirectory.isEmpty() || !SameFolderText(chosen.absolutePath(), dataDirectory))
        return full;
    // Two folders whose names differ only in case are two folders on such a file system; the bare
    // name would then lead to the other one's file.
    const QFileInfo inDataDirectory(QDir(dataDirectory).filePath(chosen.fileName()));
    // Only an existing file is checked; for a missing one the bare name is kept.
    if (chosen.exists() && inDataDirectory.canonicalFilePath() != chosen.canonicalFilePath())
        return full;
    return chosen.fileName();
}

bool ChooseTemplateForType(Tdm &dm, const QString &dataDirectory)
{
    Dataset &types = dm.tblVorgangsArt;
    if (!types.isActive() || !types.hasCurrentRow())
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Druckvorlage für ") +
                    Tdm::ReadFieldValue(types, QStringLiteral("Vorgangsart"), ResultType::String).toString();
    request.folder = dataDirectory;
    request.filter = QStringLiteral("Belvaro-Druckvorlagen (*.html *.htm);;Alle Dateien (*)");
    const QString chosen = dialogs().chooseOpenFile(request);
    if (chosen.isEmpty())
        return false;
    try {
        types.edit();
        types.setValue(QStringLiteral("VorgangsartDruckvorlage"), StoredTemplateName(chosen, dataDirectory));
        types.post();
    } catch (const DatabaseError &error) {
        // Cancel discards the edit, so the row keeps its former template.
        types.cancel();
        dialogs().showError(error.text());
        return false;
    }
    return true;
}

} // namespace TemplateChoice
