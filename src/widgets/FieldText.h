#pragma once

#include "datastore/Dataset.h"

#include <QDate>
#include <QString>
#include <QVariant>

// How the bound controls write a field's value as text and read the user's text
// back, in the user's locale: amounts "#,,0.00" (German 1.234,50), dates as the
// short date with the year in full.
namespace FieldText {

// The text a control shows while the user is not editing it.
QString display(const QVariant &value, FieldInfo::Kind kind);
// The text offered for editing: numbers without group separators and with every
// decimal they have, so that leaving a field unchanged never rounds an amount.
QString edit(const QVariant &value, FieldInfo::Kind kind);
// Reads the user's text as a value of the kind; empty text is Null. When the text
// is not such a value, returns Null and sets error to a German message.
QVariant parse(const QString &text, FieldInfo::Kind kind, QString *error);
// Reads "24.12.2010", "24.12.10", "24.12." (this year), "2010-12-24" and the
// locale's short date; a two-digit year lands within 80 years before and 19
// years after today. Invalid when the text is no date.
QDate parseDate(const QString &text, const QDate &today = QDate::currentDate());

} // namespace FieldText
