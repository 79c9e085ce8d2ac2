#include "DesktopIdentity.h"

#include "InstallLayout.h"

#include <QDir>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

QIcon ProgramIcon()
{
    // One picture per size, each drawn for its size: Qt picks the nearest instead of scaling one.
    QIcon icon;
    const QDir pictures(u":/icons"_s);
    for (const QString &name : pictures.entryList({u"belvaro-*.png"_s}, QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}

void ApplyDesktopIdentity()
{
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(BELVARO_APP_ID));
}
