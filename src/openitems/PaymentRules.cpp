/*
 * Pure functions of their arguments, with no state and no call order. OpenItemsWorkflow uses
 * JudgePayment and ReadPaymentAmount when it saves or checks a payment, and its screen uses
 * OpenAmountText for the open-amount label. German texts are fixed, while numbers follow the
 * locale passed in.
 */
#include "PaymentRules.h"

#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "support/NumberText.h"

#include <cmath>

using namespace Qt::StringLiterals;

PaymentVerdict JudgePayment(double gross, double others, double amount)
{
    // Worked case: gross 238.00, others 119.00, amount 119.00. The remainder rounds to 119.00,
    // which is not exceeded, and both totals round to 238.00, so the verdict is Settles. An amount
    // of 119.01 is TooHigh.
    if (amount > RoundHalfAway(2, gross - others))
        return PaymentVerdict::TooHigh;
    if (RoundHalfAway(2, gross) == RoundHalfAway(2, others + amount))
        return PaymentVerdict::Settles;
    return PaymentVerdict::LeavesOpen;
}

std::optional<double> ReadPaymentAmount(const QString &text, QString *error, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (error)
            *error = u"Bitte geben Sie im Feld „Zahlungsbetrag“ den gezahlten Betrag ein."_s;
        return std::nullopt;
    }
    bool ok = false;
    // Read with the caller's locale, so the same text can mean different amounts under different
    // locales.
    const double amount = locale.toDouble(trimmed, &ok);
    // "inf" and "nan" read as numbers, but no payment is made of them.
    if (!ok || !std::isfinite(amount)) {
        if (error)
            *error = u"Im Feld „Zahlungsbetrag“ steht „"_s + trimmed + u"“; das ist kein gültiger Betrag."_s;
        return std::nullopt;
    }
    return amount;
}

QString FormatOpenAmount(double amount, const QLocale &locale)
{
    // rightJustified only pads; a longer text stays whole and is not cut to ten characters.
    return locale.toString(amount, 'f', 2).rightJustified(10, u' ');
}

QString OpenAmountText(double amount, const QLocale &locale)
{
    return u"Noch offener Restbetrag: "_s + FormatOpenAmount(amount, locale);
}

DatasetFilter OpenItemsListFilter(bool allInvoices)
{
    return allInvoices ? DatasetFilter::equals(u"VorgangsIDVorgangsart"_s, DocumentType::Invoice)
                       : Tdm::openItemsFilter();
}
