/*
 * Passes demo rows to the program's own document rules and back. Each function copies the fields
 * of a DemoLine, DemoDocument or DemoCustomer into the structure those rules take, calls the rule,
 * and writes only the computed values back. Run calcLine on every line before calcTotals, because
 * the totals add up the amounts the lines already hold.
 */
#include "DemoRules.h"

#include "documents/Amounts.h"
#include "documents/DocumentNumber.h"
#include "masterdata/PostalAddress.h"

#include <cmath>

namespace {

LineAmounts amountsOf(const DemoLine &line)
{
    LineAmounts amounts;
    amounts.menge = line.menge;
    amounts.ep = line.ep;
    amounts.ustSatz = line.ustSatz;
    amounts.gbNetto = line.gbNetto;
    amounts.ust = line.ust;
    amounts.gbBrutto = line.gbBrutto;
    return amounts;
}

} // namespace

namespace DemoRules {

double lineVat(double net, double rate)
{
    return LineVat(net, rate);
}

void calcLine(DemoLine &line, bool exempt, double defaultRate)
{
    LineAmounts amounts = amountsOf(line);
    // Example: menge 2, ep 10, ustSatz 0, not exempt, defaultRate 19 gives rate 19, net 20, VAT
    // 3.8 and gross 23.8; menge and ep are never written back.
    RecalcLineAmounts(amounts, exempt, defaultRate);
    line.ustSatz = amounts.ustSatz;
    line.gbNetto = amounts.gbNetto;
    line.ust = amounts.ust;
    line.gbBrutto = amounts.gbBrutto;
}

void calcTotals(DemoDocument &document, const std::vector<DemoLine> &lines)
{
    std::vector<LineAmounts> amounts;
    amounts.reserve(lines.size());
    for (const DemoLine &line : lines)
        amounts.push_back(amountsOf(line));
    const DocumentTotals totals = TotalsWithReminderFee(SumLineAmounts(amounts), document.mahngebuehr);
    document.netto = totals.netto;
    document.ust = totals.ust;
    document.brutto = totals.brutto;
}

double typedAmount(double value)
{
    // 0.125 becomes 12.5 cents, rounds to 13 and gives 0.13; -0.125 gives -0.13.
    return std::round(value * 100.0) / 100.0;
}

QString numberPrefix(const QString &typeName)
{
    return DocumentNumberPrefix(typeName);
}

QString documentNumber(const QString &typeName, int year, qint64 counter)
{
    return DocumentNumberText(typeName, year, counter);
}

QString carriedForwardNumber(const QString &typeName, const QString &oldNumber)
{
    // With type "Rechnung", "AN-2024-0042" becomes "RE-2024-0042", the same text a carry-forward
    // that is not a copy builds.
    return numberPrefix(typeName) + oldNumber.mid(2);
}

QString postalAddress(const DemoCustomer &customer, const QString &anrede)
{
    PostalAddress address;
    address.firma = customer.firma;
    address.abteilung = customer.abteilung;
    address.anrede = anrede;
    address.vorname = customer.vorname;
    address.name = customer.name;
    address.strasse = customer.strasse;
    address.land = customer.land;
    address.plz = customer.plz;
    address.ort = customer.ort;
    return PostanschriftText(address);
}

} // namespace DemoRules
