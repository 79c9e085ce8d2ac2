#pragma once

#include "InvoiceAmounts.h"

#include <QDate>
#include <QString>
#include <QXmlStreamWriter>

// What both writers share: the XML writer as they set it up, and the forms numbers, dates and
// texts take in an e-invoice (a decimal point, no grouping; amounts with two decimals).
namespace EInvoiceXml {

// A text as an XML 1.0 document may hold it: line breaks as LF, characters XML does not allow
// (control characters other than tab and line feed, lone surrogates) left out.
QString text(const QString &value);

// A number with a decimal point and between minDecimals and maxDecimals decimals: 1.5, 19, 0.125.
QString decimal(double value, int minDecimals, int maxDecimals);

// A quantity (up to four decimals), a unit price (two to four) and a VAT rate (up to two).
QString quantity(double value);
QString price(double value);
QString rate(double value);

// Writes into bytes: UTF-8, indented by two blanks.
class Writer : public QXmlStreamWriter
{
public:
    explicit Writer(QByteArray *bytes);

    // An element with text, escaped; nothing when the text is empty and optional is true.
    void element(const QString &name, const QString &value, bool optional = false);
    // An element with text and one attribute.
    void element(const QString &name, const QString &value, const QString &attribute, const QString &attributeValue);
};

} // namespace EInvoiceXml
