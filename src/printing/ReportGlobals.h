#pragma once

#include "ReportContext.h"

#include <QChar>
#include <QHash>
#include <QString>

class Tdm;
struct CompanyData;

// Markers the renderer writes for the page number and the page count; the
// layout puts in the numbers once it knows on which page each one stands.
namespace ReportPageMarker {
inline constexpr QChar Number = QChar(0xE000);
inline constexpr QChar Count = QChar(0xE001);
} // namespace ReportPageMarker

// The values every template can use besides the data sets and variables.
namespace ReportGlobals {

// The logo's address inside a report; no other address loads anything.
inline const QString LogoUrl = QStringLiteral("firmenlogo:logo");

// Today's date ("Datum"), the page markers ("Seite", "Seiten"), the company data by its column
// names (the IBAN grouped, its raw value with "_roh"; "FirmaLogo" when there is a logo) and the
// reminder's deadline ("MahnfristDatum", the reminder date plus its days) and the customer number
// ("KundenNr", when exactly one customer has the document's name and postcode) of the current document.
QHash<QString, QString> make(Tdm &dm, const CompanyData &company);

// The amounts below the line items, as the electronic invoice states them too (InvoiceAmounts):
// "SummeNetto", "SummeUSt", "Rundungsbetrag" (only when the stored gross total differs from their
// sum by its fractions of a cent) and "GiroCode", the address of the payment code for the amount
// still open (only with a valid company IBAN and something to pay).
void addAmounts(QHash<QString, QString> &values, Tdm &dm, const CompanyData &company);

// "UStSaetze": the VAT of the current document per rate, each item with "UStSatz" (19 or 7,5),
// "UStNetto" (the line amounts at that rate, as printed, added up) and "UStBetrag" (the VAT on
// that, to the cent), rates in ascending order.
MustacheData vatRates(Tdm &dm);

} // namespace ReportGlobals
