/*
 * Prepares texts and numbers for the two XML writers and wraps QXmlStreamWriter so that element
 * text always passes through text(). text filters in one pass, decimal formats with the most
 * decimals and trims zeros back.
 */
#include "EInvoiceXml.h"

#include <cmath>

namespace EInvoiceXml {

QString text(const QString &value)
{
    QString result;
    result.reserve(value.size());
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = value.at(i);
        // CR and CRLF both become one LF; the LF after a CR is skipped by advancing i.
        if (c == u'\r') {
            result.append(u'\n');
            if (i + 1 < size && value.at(i + 1) == u'\n')
                ++i;
        } else if (c.isHighSurrogate() && i + 1 < size && value.at(i + 1).isLowSurrogate()) {
            result.append(c);
            result.append(value.at(++i));
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE ||
                   c.unicode() == 0xFFFF) {
            continue;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString decimal(double value, int minDecimals, int maxDecimals)
{
    // decimal(1.5, 2, 4) prints "1.5000" and trims it to "1.50"; decimal(19, 0, 2) goes "19.00",
    // "19." and ends as "19".
    QString number = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        const qsizetype point = number.indexOf(u'.');
        qsizetype end = number.size();
        while (end > point + 1 + minDecimals && number.at(end - 1) == u'0')
            --end;
        if (end == point + 1)
            --end; // no decimals left: no point either
        number.truncate(end);
    }
    // Rounding may leave "-0": zero has no sign.
    if (number.startsWith(u'-') && number.mid(1).toDouble() == 0.0)
        number.remove(0, 1);
    return number;
}

QString quantity(double value)
{
    return decimal(value, 0, 4);
}

QString price(double value)
{
    return decimal(value, 2, 4);
}

QString rate(double value)
{
    return decimal(value, 0, 2);
}

Writer::Writer(QByteArray *bytes)
    : QXmlStreamWriter(bytes)
{
    setAutoFormatting(true);
    setAutoFormattingIndent(2);
}

void Writer::element(const QString &name, const QString &value, bool optional)
{
    // Only optional elements are skipped when empty; a required one is written even without text.
    if (optional && value.isEmpty())
        return;
    writeTextElement(name, text(value));
}

void Writer::element(const QString &name, const QString &value, const QString &attribute, const QString &attributeValue)
{
    writeStartElement(name);
    writeAttribute(attribute, attributeValue);
    writeCharacters(text(value));
    writeEndElement();
}

} // namespace EInvoiceXml
