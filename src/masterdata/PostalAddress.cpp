#include "PostalAddress.h"

#include <QStringList>

namespace {

// Only the letters a to z change case, as in the rest of the program's text rules.
QString upperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

} // namespace

QString PostanschriftText(const PostalAddress &address)
{
    QStringList lines;
    QString namePrefix;
    if (!address.firma.isEmpty()) {
        lines.append(address.firma);
        namePrefix = QStringLiteral("Z.Hd. ");
    }
    if (!address.abteilung.isEmpty())
        lines.append(address.abteilung);

    // "Herr" becomes the accusative "Herrn"; the "n" goes behind the whole salutation as written.
    QString anrede = address.anrede;
    if (upperAsciiLetters(anrede).contains(QStringLiteral("HERR")))
        anrede += u'n';
    if (!address.name.isEmpty())
        lines.append(namePrefix + anrede + u' ' + address.vorname + u' ' + address.name);

    lines.append(address.strasse);
    lines.append(QStringLiteral(" "));
    const QString land = address.land.isEmpty() ? QString() : address.land + u'-';
    lines.append(land + address.plz + u' ' + address.ort);

    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}
