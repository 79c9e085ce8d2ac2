/*
 * Computes line and document amounts from plain doubles. A line's net, VAT and gross follow from
 * quantity, price and rate, the sums add the lines in the order given, and the reminder fee goes
 * onto the gross total only. The one rounding step is the halves-to-even rounding inside the VAT.
 */
#include "Amounts.h"

#include <cmath>

namespace {

// Rounds to the nearest whole number, halves to the even neighbour, whatever rounding mode is set.
double roundHalfToEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5)
        return lower;
    if (fraction > 0.5)
        return lower + 1.0;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, fmod
    // -1) gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

} // namespace

double LineVat(double net, double ratePercent)
{
    const double product = net * ratePercent;
    // The product is net × percent, so four decimals here are six decimals of the VAT: net 20 at
    // 19 gives 380, and then 3.8.
    const double fixedPoint = roundHalfToEven(product * 10000.0);
    return (fixedPoint / 10000.0) / 100.0;
}

bool IsVatExempt(bool ustFreiEU, bool ustFreiAusland)
{
    return ustFreiEU || ustFreiAusland;
}

void CalcLineAmounts(LineAmounts &line, bool exempt)
{
    line.gbNetto = line.menge * line.ep;
    line.ust = exempt ? 0.0 : LineVat(line.gbNetto, line.ustSatz);
    line.gbBrutto = line.gbNetto + line.ust;
}

void RecalcLineAmounts(LineAmounts &line, bool exempt, double defaultRate)
{
    if (exempt)
        line.ustSatz = 0.0;
    else if (line.ustSatz == 0.0)
        line.ustSatz = defaultRate;
    CalcLineAmounts(line, exempt);
}

DocumentTotals SumLineAmounts(const std::vector<LineAmounts> &lines)
{
    DocumentTotals sums;
    for (const LineAmounts &line : lines) {
        sums.netto += line.gbNetto;
        sums.ust += line.ust;
        sums.brutto += line.gbBrutto;
    }
    return sums;
}

DocumentTotals TotalsWithReminderFee(const DocumentTotals &lineSums, std::optional<double> mahngebuehr)
{
    DocumentTotals totals = lineSums;
    totals.brutto += mahngebuehr.value_or(0.0);
    return totals;
}

QString UStInfoText(bool ustFreiEU, bool ustFreiAusland, const QString &current, const QString &euText,
                    const QString &auslandText)
{
    if (ustFreiAusland)
        return auslandText;
    if (ustFreiEU)
        return euText;
    return current;
}
