/*
 * Turns stored template names into file paths. A bare name, one with no slash or backslash, first
 * gets the shipped default written to its place when the file is missing. A name with a folder is
 * returned as it stands.
 */
#include "TemplatePaths.h"

#include "DefaultTemplates.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isBareName(const QString &stored)
{
    // An empty name is not bare, so forType installs nothing and forList returns it unchanged.
    return !stored.isEmpty() && !stored.contains(u'/') && !stored.contains(u'\\');
}

} // namespace

namespace TemplatePaths {

QString forType(Tdm &dm, int vorgangsart)
{
    // The stored value only decides whether a default is installed; the path returned always comes
    // from TemplatePathForType.
    const QString stored = Tdm::LookupFieldValue(dm.tblVorgangsArt, QStringLiteral("IDVorgangsart"), ResultType::String,
                                                 vorgangsart, QStringLiteral("VorgangsartDruckvorlage"))
                               .toString();
    const QString path = dm.TemplatePathForType(vorgangsart);
    if (isBareName(stored))
        DefaultTemplates::installIfMissing(path);
    return path;
}

QString forList(Tdm &dm, const QString &stored)
{
    // A bare name that exists in the current directory is returned unchanged.
    if (!isBareName(stored) || QFileInfo(QDir::current().filePath(stored)).isFile())
        return stored;
    // The process's directory is wherever the program was started from; the
    // program's own lists lie in the data directory.
    const QString inDataDirectory = (dm.useAppDir() ? GetAppDir() : GetDataFolder()) + stored;
    DefaultTemplates::installIfMissing(inDataDirectory);
    // When the default could not be written, the bare name is returned as stored.
    return QFileInfo(inDataDirectory).isFile() ? inDataDirectory : stored;
}

QString storedListTemplate(Tdm &dm, const QString &settingsField)
{
    return Tdm::ReadFieldValue(dm.tblSettings, settingsField, ResultType::String).toString();
}

} // namespace TemplatePaths
