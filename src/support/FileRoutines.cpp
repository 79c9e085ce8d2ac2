#include "FileRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

QString MakeTempFileName()
{
    QTemporaryFile file(QDir::tempPath() + u"/$KVXXXXXX.tmp"_s);
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

bool DeleteFileRetry(const QString &fileName)
{
    // A folder of that name is not a file and is left alone.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    QFile::remove(fileName);
    if (QFileInfo::exists(fileName))
        QFile::remove(fileName);
    return !QFileInfo::exists(fileName);
}
