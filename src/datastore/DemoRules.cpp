/*
 * Invoice arithmetic and text formatting. calcLine fills a line's net, VAT and gross from
 * quantity, unit price and rate, and calcTotals sums finished lines into a document, adding any
 * dunning fee to the gross only. The text functions build document numbers from a type name's
 * first two letters, and build a postal address block.
 */
#include "DemoRules.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Only the letters a to z change case; umlauts and everything else stay as they are.
QString asciiUpper(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

} // namespace

namespace DemoRules {

double lineVat(double net, double rate)
{
    // The rate is in percent. The product is rounded to four decimals, then divided by 100, so the
    // VAT is not rounded to cents. Example: net 12.34 at 19 gives 234.46, so the VAT is 2.3446.
    const double product = net * rate;
    // std::nearbyint rounds halves to even in the default rounding mode.
    const double fixedPoint = std::nearbyint(product * 10000.0);
    return (fixedPoint / 10000.0) / 100.0;
}

void calcLine(DemoLine &line, bool exempt, double defaultRate)
{
    line.gbNetto = line.menge * line.ep;
    if (exempt) {
        line.ust = 0.0;
        line.ustSatz = 0.0;
    } else {
        // A zero rate counts as unset and takes the default; an exempt line keeps rate and VAT at
        // zero. Example: 3 × 10 at default 19 gives 30, 5.7, 35.7.
        if (line.ustSatz == 0.0)
            line.ustSatz = defaultRate;
        line.ust = lineVat(line.gbNetto, line.ustSatz);
    }
    line.gbBrutto = line.gbNetto + line.ust;
}

void calcTotals(DemoDocument &document, const std::vector<DemoLine> &lines)
{
    double netto = 0.0;
    double ust = 0.0;
    double brutto = 0.0;
    for (const DemoLine &line : lines) {
        netto += line.gbNetto;
        ust += line.ust;
        brutto += line.gbBrutto;
    }
    document.netto = netto;
    document.ust = ust;
    // The sums are taken unrounded.
    document.brutto = brutto + document.mahngebuehr.value_or(0.0);
}

double typedAmount(double value)
{
    // Rounds to cents, halves away from zero: 12.3456 gives 12.35.
    return std::round(value * 100.0) / 100.0;
}

QString numberPrefix(const QString &typeName)
{
    return asciiUpper(typeName.left(2));
}

QString documentNumber(const QString &typeName, int year, qint64 counter)
{
    // The counter is padded to four digits but never cut: 7 gives "0007", 12345 stays "12345".
    return numberPrefix(typeName) + u'-' + QString::number(year) + u'-' +
           QString::number(counter).rightJustified(4, u'0');
}

QString carriedForwardNumber(const QString &typeName, const QString &oldNumber)
{
    // Only the first two characters are swapped: an old number "AN-…" under type "Rechnung"
    // becomes "RE-…".
    return numberPrefix(typeName) + oldNumber.mid(2);
}

QString postalAddress(const DemoCustomer &customer, const QString &anrede)
{
    QStringList lines;
    QString namePrefix;
    if (!customer.firma.isEmpty()) {
        lines << customer.firma;
        namePrefix = u"Z.Hd. "_s;
    }
    if (!customer.abteilung.isEmpty())
        lines << customer.abteilung;
    QString salutation = anrede;
    // Any case of "Herr" takes the accusative: "Herr" becomes "Herrn".
    if (asciiUpper(salutation).contains(u"HERR"_s))
        salutation += u'n';
    if (!customer.name.isEmpty())
        lines << namePrefix + salutation + u' ' + customer.vorname + u' ' + customer.name;
    lines << customer.strasse;
    // A line holding one blank keeps the gap before the city line.
    lines << u" "_s;
    const QString country = customer.land.isEmpty() ? QString() : customer.land + u'-';
    lines << country + customer.plz + u' ' + customer.ort;

    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + u"\r\n"_s;
    return text;
}

} // namespace DemoRules
