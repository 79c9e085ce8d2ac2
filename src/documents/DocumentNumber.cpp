#include "DocumentNumber.h"

#include "support/NumberText.h"

QString DocumentNumberPrefix(const QString &typeName)
{
    QString prefix = typeName.left(2);
    // Only the letters a to z: an umlaut in a type name is kept as the user wrote it.
    for (QChar &c : prefix) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return prefix;
}

QString DocumentNumberText(const QString &typeName, int year, qint64 counter)
{
    return DocumentNumberPrefix(typeName) + u'-' + PadNumber(4, year, QStringLiteral("0"), true) + u'-' +
           PadNumber(4, counter, QStringLiteral("0"), true);
}
