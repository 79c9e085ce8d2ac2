#pragma once

#include "InvoiceAmounts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// An electronic invoice after EN 16931, as the writers of both syntaxes read it: filled from one
// invoice or credit note and the company data by EInvoiceBuilder. Texts are as the user typed them
// (the writers escape them); amounts are cents; the comments name the business terms (BT, BG).

// What the file claims to follow (BT-24): XRechnung 3.0, or EN 16931 itself (the profile of the
// hybrid PDF). Both carry the same content.
enum class EInvoiceProfile { XRechnung, En16931 };

// The identifier an invoice of this profile carries in BT-24.
QString ProfileIdentifier(EInvoiceProfile profile);

// UNTDID 1001: 380 commercial invoice, 381 credit note.
enum class EInvoiceType { Invoice, CreditNote };

// VAT category codes (UNTDID 5305 as EN 16931 restricts it).
enum class VatCategory { Standard, ZeroRated, Exempt, IntraCommunity, Export };

// The letter of a category: S, Z, E, K, G.
QString VatCategoryCode(VatCategory category);

struct EInvoiceAddress
{
    QString street;      // BT-35 / BT-50 / BT-75
    QString postcode;    // BT-38 / BT-53 / BT-78
    QString city;        // BT-37 / BT-52 / BT-77
    QString countryCode; // BT-40 / BT-55 / BT-80, ISO 3166-1 alpha-2
};

struct EInvoiceParty
{
    QString name;           // BT-27 / BT-44
    QString legalInfo;      // BT-33, the seller's register and management
    QString registrationId; // BT-30 / BT-47
    EInvoiceAddress address;
    QString vatId;     // BT-31 / BT-48, with its country prefix
    QString taxNumber; // BT-32, the seller's tax number
    // BG-6 / BG-9: the contact point, its telephone and e-mail.
    QString contactName;
    QString contactPhone;
    QString contactEmail;
    // BT-34 / BT-49 with its scheme: "EM" for an e-mail address, "0204" for a Leitweg-ID.
    QString electronicAddress;
    QString electronicAddressScheme;
};

struct EInvoicePayment
{
    QString meansCode;            // BT-81: 58 SEPA credit transfer; 1 for a credit note, which the seller pays
    QString iban;                 // BT-84
    QString bic;                  // BT-86
    QString accountName;          // BT-85
    QString remittance;           // BT-83
    QString terms;                // BT-20
    std::optional<QDate> dueDate; // BT-9
};

struct EInvoiceLine
{
    QString id;                                   // BT-126
    QString name;                                 // BT-153
    QString description;                          // BT-154
    QString sellerItemId;                         // BT-155
    double quantity = 0.0;                        // BT-129; negative for a line that takes something off
    QString unitCode;                             // BT-130, UN/ECE Recommendation 20
    double netPrice = 0.0;                        // BT-146, never negative
    Cents netAmount = 0;                          // BT-131
    VatCategory category = VatCategory::Standard; // BT-151
    double ratePercent = 0.0;                     // BT-152
};

struct EInvoiceVatGroup
{
    VatCategory category = VatCategory::Standard; // BT-118
    double ratePercent = 0.0;                     // BT-119
    Cents taxable = 0;                            // BT-116
    Cents tax = 0;                                // BT-117
    QString exemptionReason;                      // BT-120
    QString exemptionCode;                        // BT-121
};

struct EInvoiceTotals
{
    Cents lineTotal = 0;    // BT-106
    Cents taxExclusive = 0; // BT-109
    Cents tax = 0;          // BT-110
    Cents taxInclusive = 0; // BT-112
    Cents rounding = 0;     // BT-114
    Cents payable = 0;      // BT-115
};

struct EInvoice
{
    EInvoiceType type = EInvoiceType::Invoice;
    QString number;                           // BT-1
    QDate issueDate;                          // BT-2
    QDate deliveryDate;                       // BT-72
    QString buyerReference;                   // BT-10
    QString currency = QStringLiteral("EUR"); // BT-5
    QStringList notes;                        // BT-22
    EInvoiceParty seller;
    EInvoiceParty buyer;
    EInvoiceAddress deliverTo; // BG-15, the buyer's address
    EInvoicePayment payment;
    std::vector<EInvoiceLine> lines;
    std::vector<EInvoiceVatGroup> vat;
    EInvoiceTotals totals;
};
