#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Small routines on numbers and text shared by the document numbering, the payments and the imports.

// The decimal digits of `number`, filled with `fill` up to `width` characters: before the digits when
// `fillLeft` is true, after them otherwise. Longer numbers are not cut.
QString PadNumber(int width, qint64 number, const QString &fill, bool fillLeft);

// Rounds to `decimals` places with halves away from zero. The scaled value is held as a double, so a
// value whose double lies just below a half rounds down (1.005 gives 1.00).
double RoundHalfAway(int decimals, double value);

// Splits `line` at every `separator` outside quotes into `fields` and returns their number. Quote
// characters stay part of their field. An empty line gives one empty field.
int SplitQuoted(const QString &line, QChar separator, QChar quote, QStringList &fields);

// Reads up to four numbers separated by one non-digit character each ("2.0.6.0") into one number
// that compares as versions do: the first in bits 48 to 63, then 32 to 47, 16 to 31 and 0 to 15.
// Missing numbers count 0; a number beyond 65535 counts as 65535.
quint64 ParseVersion(const QString &text);

// Replaces every occurrence of `oldPart` by `newPart`, without regard to case. An empty `oldPart`
// changes nothing.
QString ReplaceAllText(const QString &text, const QString &oldPart, const QString &newPart);
