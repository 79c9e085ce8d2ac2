#pragma once

#include "InvoiceAmounts.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

// The GiroCode (EPC069-12, "SEPA credit transfer" QR code) printed on invoices and reminders:
// a banking app reads the payee, the IBAN, the amount and the reference from it.
namespace GiroCode {

// The text the code carries: service tag BCD, version 002, UTF-8, SCT, the BIC (may be empty),
// the payee's name (at most 70 characters), the IBAN, "EUR" and the amount, and the document
// number as the reference text (at most 140 characters). Empty when there is nothing to pay
// (an amount of 0 or less, or above 999,999,999.99) or no valid IBAN.
QByteArray payload(const QString &name, const QString &iban, const QString &bic, Cents amount,
                   const QString &reference);

// The address a report template shows the code under; it carries the payload itself.
QString imageUrl(const QByteArray &payload);
// True for an address made by imageUrl.
bool isImageUrl(const QUrl &url);
// The code for such an address as a black-and-white image with a quiet zone of four modules,
// `moduleSize` pixels a module; a null image when the address holds no payload.
QImage image(const QUrl &url, int moduleSize = 8);
// The code of a payload.
QImage image(const QByteArray &payload, int moduleSize = 8);

} // namespace GiroCode
