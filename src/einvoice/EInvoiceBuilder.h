#pragma once

#include "EInvoice.h"

#include <QString>
#include <optional>

class Database;

// Fills the e-invoice of a stored invoice (type 4) or credit note (type 6) from the document, its
// line items and the company data, or refuses with a German message that says what is missing.
// It writes nothing. The refusals that only XRechnung makes (the seller's telephone and e-mail,
// an electronic address of the buyer) come from CheckProfile.
namespace EInvoiceBuilder {

std::optional<EInvoice> build(const Database &db, qint64 idVorgang, QString *error);

// Empty when the invoice has what the profile demands beyond EN 16931, else the German refusal.
QString checkProfile(const EInvoice &invoice, EInvoiceProfile profile);

// The shape of a Leitweg-ID: coarse address, optional fine address, two check digits.
bool looksLikeLeitwegId(const QString &text);

} // namespace EInvoiceBuilder
