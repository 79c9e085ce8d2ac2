#pragma once

#include "datastore/DatasetFilter.h"

#include <QLocale>
#include <QString>
#include <optional>

// The rules of payments against an invoice, free of any window: the limit a
// payment must keep, when the payments settle the invoice, how the amount the
// user sees is read, and how the open amount is written.

// What one payment does to its invoice.
enum class PaymentVerdict {
    TooHigh,    // the payments would add up to more than the gross amount
    Settles,    // the payments reach the gross amount to the cent
    LeavesOpen, // something remains open
};

// gross: the invoice's gross amount; others: the stored payments of the invoice
// without this one; amount: this payment as the user sees it. The amount is
// compared unrounded with the remainder rounded to cents (halves away from
// zero), so 119.004 against a remainder of 119.00 is too high. The invoice is
// settled when gross and total, each rounded to cents, are equal.
PaymentVerdict JudgePayment(double gross, double others, double amount);

// Reads the text of the amount field in the user's locale, group separators
// allowed ("1.234,50" is 1234.5 in German). Empty text or text that is no
// finite number gives nothing and a German message naming the field.
std::optional<double> ReadPaymentAmount(const QString &text, QString *error, const QLocale &locale = QLocale());

// The open amount with two decimals and group separators, right-aligned in at
// least ten characters ("  1.234,50").
QString FormatOpenAmount(double amount, const QLocale &locale = QLocale());
// "Noch offener Restbetrag: " and the formatted open amount, as the screen and
// the printed list show it.
QString OpenAmountText(double amount, const QLocale &locale = QLocale());

// The open-items list: booked invoices, or every invoice whatever its status.
DatasetFilter OpenItemsListFilter(bool allInvoices);
