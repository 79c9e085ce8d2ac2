#pragma once

#include <QString>
#include <optional>
#include <vector>

// Every money rule of a document in one place: the VAT of a line, the amounts of a line item as the
// line-item screen and the full recalculation compute them, the totals with the reminder fee and the
// VAT info text of exempt documents. Amounts are doubles, as they have always been stored; the only
// rounding is the four-decimal step inside the VAT of a line. Empty values reach these rules as 0.

// The key of the VAT row (19 %) that a new article gets, and whose rate the full recalculation
// gives a line item without a rate.
constexpr int DefaultUstId = 3;

// The amounts of one line item (quantity, net unit price and rate in percent, and what follows from them).
struct LineAmounts
{
    double menge = 0.0;
    double ep = 0.0;
    double ustSatz = 0.0;
    double gbNetto = 0.0;
    double ust = 0.0;
    double gbBrutto = 0.0;
};

// The three totals of a document.
struct DocumentTotals
{
    double netto = 0.0;
    double ust = 0.0;
    double brutto = 0.0;
};

// VAT of a net amount at a rate in percent: net × rate held as a fixed-point number with four
// decimals (halves to even), then divided by 100 and left unrounded. 0.123456 at 19 gives 0.023457.
double LineVat(double net, double ratePercent);

// A document is exempt from VAT when it is delivered VAT-free within the EU or abroad.
bool IsVatExempt(bool ustFreiEU, bool ustFreiAusland);

// The line as the line-item screen computes it: net = quantity × price; VAT 0 in an exempt document,
// where the rate stays as shown; otherwise the VAT of the line's own rate; gross = net + VAT.
void CalcLineAmounts(LineAmounts &line, bool exempt);

// The line as the full recalculation computes it: in an exempt document rate and VAT become 0;
// otherwise a line without rate (0) gets defaultRate before its VAT is computed.
void RecalcLineAmounts(LineAmounts &line, bool exempt, double defaultRate);

// The sums of the lines' net, VAT and gross amounts, added up in the order given.
DocumentTotals SumLineAmounts(const std::vector<LineAmounts> &lines);

// The totals after a full recalculation: the line sums with the reminder fee added to the gross
// total. A document without a fee adds nothing.
DocumentTotals TotalsWithReminderFee(const DocumentTotals &lineSums, std::optional<double> mahngebuehr);

// The VAT info text after a full recalculation: the EU text for a delivery within the EU, the abroad
// text for one abroad (it wins when both are set); a document that is not exempt keeps its text.
QString UStInfoText(bool ustFreiEU, bool ustFreiAusland, const QString &current, const QString &euText,
                    const QString &auslandText);
