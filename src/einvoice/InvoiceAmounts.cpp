/*
 * Turns stored line amounts and rates into the cent figures of an invoice. Each line net is
 * rounded to cents the way the program displays it. Lines are grouped by rate, all at zero when
 * the document is exempt, and VAT is computed once per group on the group's summed cents. The
 * stored gross minus net, VAT and fee becomes the rounding amount. LoadInvoiceAmounts feeds
 * database rows into ComputeInvoiceAmounts, and CentsText formats the resulting cents.
 */
#include "InvoiceAmounts.h"

#include "datastore/Database.h"
#include "documents/Amounts.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rates are compared to a ten-thousandth of a percent, so 7 and 7.000000001 are one rate.
qint64 rateKey(double ratePercent)
{
    // 19 % gives the key 190000; rounding to a whole key is what lets nearly equal doubles fall
    // into one group.
    return std::llround(ratePercent * 10000.0);
}

} // namespace

Cents CentsShown(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // The same conversion the screens and reports use, so a cent here is the cent shown there.
    QByteArray text = QByteArray::number(amount, 'f', 2);
    // Drops the decimal point, which sits three characters from the end after two fixed decimals:
    // 12.5 gives "12.50", then "1250", read as 1250 cents; a leading minus sign stays in front.
    text.remove(text.size() - 3, 1);
    return text.toLongLong();
}

Cents VatOfCents(Cents taxable, double ratePercent)
{
    // taxable (cents) × rate (ten-thousandths of a percent) gives the VAT in millionths of a cent.
    const qint64 product = std::llabs(taxable) * std::llabs(rateKey(ratePercent));
    // Adding half the divisor before dividing rounds the magnitude half up, and putting the sign
    // back afterwards makes halves go away from zero. For 1050 cents at 19 %: 1050 × 190000 =
    // 199500000, plus 500000, divided by 1000000 gives 200.
    const qint64 tax = (product + 500000) / 1000000;
    return (taxable < 0) != (ratePercent < 0) ? -tax : tax;
}

bool InvoiceAmounts::matchesStoredTotal() const
{
    // Half a cent per line net, per VAT amount and for the gross total, rounded up to whole cents.
    const qint64 slack = qint64(lineNets.size() + rates.size()) + 1;
    return std::llabs(rounding) <= slack;
}

InvoiceAmounts ComputeInvoiceAmounts(const std::vector<AmountLine> &lines, bool exempt, double storedGross, double fee)
{
    InvoiceAmounts amounts;
    amounts.lineNets.reserve(lines.size());
    for (const AmountLine &line : lines) {
        const Cents net = CentsShown(line.net);
        amounts.lineNets.push_back(net);
        const double rate = exempt ? 0.0 : line.ratePercent;
        auto group = std::find_if(amounts.rates.begin(), amounts.rates.end(),
                                  [rate](const RateAmounts &r) { return rateKey(r.ratePercent) == rateKey(rate); });
        if (group == amounts.rates.end()) {
            amounts.rates.push_back({rate, 0, 0});
            group = amounts.rates.end() - 1;
        }
        group->taxable += net;
    }
    std::sort(amounts.rates.begin(), amounts.rates.end(), [](const RateAmounts &a, const RateAmounts &b) {
        return rateKey(a.ratePercent) < rateKey(b.ratePercent);
    });
    for (RateAmounts &group : amounts.rates) {
        group.tax = VatOfCents(group.taxable, group.ratePercent);
        amounts.net += group.taxable;
        amounts.tax += group.tax;
    }
    amounts.fee = CentsShown(fee);
    amounts.payable = CentsShown(storedGross);
    // Example: nets of 1000 and 1000 cents at 19 % give 2000 + 380, and a stored gross of 23.81
    // with no fee leaves a rounding of 1 cent.
    amounts.rounding = amounts.payable - amounts.totalWithTax() - amounts.fee;
    return amounts;
}

InvoiceAmounts LoadInvoiceAmounts(const Database &db, qint64 idVorgang)
{
    QSqlQuery document = db.prepare(QStringLiteral(
        "SELECT VorgangsUstFreiEU, VorgangsUstFreiAusland, VorgangsBrutto, VorgangsMahngebuehr FROM tblVorgang "
        "WHERE IDVorgang = ?"));
    db.exec(document, {idVorgang});
    if (!document.next())
        return {};
    const bool exempt = IsVatExempt(document.value(0).toBool(), document.value(1).toBool());
    const double gross = document.value(2).toDouble();
    const double fee = document.value(3).toDouble();

    // IDVorgangsArtikel breaks ties between equal position numbers, so the line order is
    // repeatable.
    QSqlQuery items =
        db.prepare(QStringLiteral("SELECT ArtGBNetto, ArtUstSatz FROM tblVorgangsArtikel WHERE IDVorgang = ? "
                                  "ORDER BY ArtPosNr, IDVorgangsArtikel"));
    db.exec(items, {idVorgang});
    std::vector<AmountLine> lines;
    while (items.next())
        lines.push_back({items.value(0).toDouble(), items.value(1).toDouble()});
    return ComputeInvoiceAmounts(lines, exempt, gross, fee);
}

QString CentsText(Cents amount)
{
    // -5 cents gives whole 0 and cents 5, printed "-0.05"; the sign comes from the amount because
    // both parts are built from its magnitude.
    const qint64 whole = std::llabs(amount) / 100;
    const qint64 cents = std::llabs(amount) % 100;
    return (amount < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.' +
           QString::number(cents).rightJustified(2, u'0');
}
