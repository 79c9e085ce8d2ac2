#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

class Database;

// Money as the printed invoice and the electronic invoice state it: whole cents.
using Cents = qint64;

// The cents of an amount as the program shows it ("#,,0.00": the stored double rounded
// correctly to two places, exact halves away from zero). 5.00745 gives 501.
Cents CentsShown(double amount);

// The VAT of a net amount in cents at a rate in percent, to the cent, halves away from zero.
// It is the VAT rule of a line applied to the amount (a whole number of cents times a rate of
// up to two decimals leaves nothing for its four-decimal step to round) and equals the check
// of the electronic invoice's rules: taxable × rate ÷ 100, rounded to two decimals.
Cents VatOfCents(Cents taxable, double ratePercent);

// One line item as the amounts see it: its stored net amount and rate.
struct AmountLine
{
    double net = 0.0;
    double ratePercent = 0.0;
};

// The VAT of one rate: the net amounts of its lines and the VAT on them.
struct RateAmounts
{
    double ratePercent = 0.0;
    Cents taxable = 0;
    Cents tax = 0;
};

// What a document shows below its line items, to the cent, and what its electronic twin
// carries: each line's net amount as printed, per rate the sum of those and the VAT on the
// sum, the total net and VAT, the reminder fee, and the amount to pay, which is the stored
// gross total as the program shows it everywhere (document list, open items, payments).
// Whatever the stored gross differs from net + VAT + fee, because stored line amounts keep
// their fractions of a cent, is the rounding amount, printed as such.
struct InvoiceAmounts
{
    std::vector<Cents> lineNets;
    std::vector<RateAmounts> rates; // ascending by rate
    Cents net = 0;
    Cents tax = 0;
    Cents fee = 0;
    Cents rounding = 0;
    Cents payable = 0;

    // Net plus VAT, before the fee and the rounding.
    Cents totalWithTax() const { return net + tax; }
    // Whether the stored gross total belongs to these lines: each rounding to the cent may
    // move the payable amount by half a cent, no more.
    bool matchesStoredTotal() const;
};

// The amounts of the lines in the order given. In an exempt document every line counts at 0 %,
// whatever rate it still shows.
InvoiceAmounts ComputeInvoiceAmounts(const std::vector<AmountLine> &lines, bool exempt, double storedGross, double fee);

// The amounts of a stored document, its lines in the order of their position numbers.
InvoiceAmounts LoadInvoiceAmounts(const Database &db, qint64 idVorgang);

// The text of cents with a decimal point and two decimals, "-12.50": the form of the electronic invoice.
QString CentsText(Cents amount);
