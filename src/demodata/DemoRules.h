#pragma once

#include "DemoRows.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// The document rules that the demo data and the benchmark data generator need: line amounts and
// totals, document numbers and the postal address block, in the shape of the demo rows. They hand
// over to the program's own rules (documents/Amounts, documents/DocumentNumber,
// masterdata/PostalAddress), so generated documents look as if the program had saved them.
namespace DemoRules {

// VAT of one line: net × rate held as a fixed-point value with four decimals (ties to even), then
// divided by 100 (LineVat).
double lineVat(double net, double rate);

// Fills gbNetto, ust and gbBrutto of a line from menge, ep and ustSatz, as a full recalculation does:
// an exempt document gets VAT 0 and rate 0; otherwise a line without rate gets defaultRate.
void calcLine(DemoLine &line, bool exempt, double defaultRate);

// Writes the three totals of a document from its lines, in position order, and adds the reminder fee
// to the gross total.
void calcTotals(DemoDocument &document, const std::vector<DemoLine> &lines);

// An amount as a user types it into a payment: whole cents, halves away from zero.
double typedAmount(double value);

// The first two characters of a document type's name, letters a to z in capitals.
QString numberPrefix(const QString &typeName);

// A drawn document number: prefix, year and counter filled to four digits (RE-2024-0042).
QString documentNumber(const QString &typeName, int year, qint64 counter);

// The number of a document carried forward into another type: the new prefix and the old number
// without its first two characters.
QString carriedForwardNumber(const QString &typeName, const QString &oldNumber);

// The postal address block of a customer, each line ended by CR LF; anrede is the salutation text.
QString postalAddress(const DemoCustomer &customer, const QString &anrede);

} // namespace DemoRules
