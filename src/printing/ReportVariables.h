#pragma once

#include <QString>
#include <QVariant>

class Tdm;
struct FieldInfo;

// The report variables and the way report fields are written, as the screens show them.
namespace ReportVariables {

// The names a template asks for (compared exactly, case included).
inline const QString ArtikelEinheit = QStringLiteral("frfArtikelEinheit");
inline const QString ArtikelUStSatz = QStringLiteral("frfArtikelUStSatz");
inline const QString OffenerBetrag = QStringLiteral("frfOffenerBetrag");

bool isVariable(const QString &name);
// The value of a variable on the data store's current rows; an empty text for any other name.
QString value(Tdm &dm, const QString &name);

// The open amount of the current open item: its gross amount minus the sum of its payments.
double CalcOffenerBetrag(Tdm &dm);
// "%10.2n": two decimals, thousands grouped with the user's separators, padded on the left to ten characters.
QString formatAmountField(double amount);

// A field value as the screens show it: amounts "#,##0.00", dates in the short date with the
// full year, whole numbers without grouping; Null is the empty text.
QString displayText(const QVariant &value, const FieldInfo &field);
// The raw value beside it: numbers with a point, dates as YYYY-MM-DD, yes/no as 1 or 0.
QString rawText(const QVariant &value);

} // namespace ReportVariables
