/*
 * Turns field values into the text that controls show or offer for editing, and reads typed text
 * back, all in the default QLocale. display and edit format by field kind, and edit leaves out
 * group separators. parse trims the text, converts it by kind and hands dates to parseDate.
 * parseDate tries ISO, then day.month., then the locale's short date, and places two-digit years
 * through fullYear.
 */
#include "FieldText.h"

#include "datastore/DatasetTableModel.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Puts the two digits into today's century, then shifts by a century to stay within 80 years back
// and 19 ahead. With today in 2024, 50 gives 2050, which is above 2043, so it becomes 1950; 43
// stays 2043. With today in 2095, 10 gives 2010, which is below 2015, so it becomes 2110.
int fullYear(int twoDigits, const QDate &today)
{
    int year = today.year() / 100 * 100 + twoDigits;
    if (year > today.year() + 19)
        year -= 100;
    else if (year < today.year() - 80)
        year += 100;
    return year;
}

QString quotedInput(const QString &text)
{
    return u"„"_s + text + u"“"_s;
}

} // namespace

namespace FieldText {

QString display(const QVariant &value, FieldInfo::Kind kind)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (kind == FieldInfo::Kind::Real)
        return QLocale().toString(value.toDouble(), 'f', 2);
    return DatasetTableModel::displayText(value);
}

QString edit(const QVariant &value, FieldInfo::Kind kind)
{
    if (value.isNull() || !value.isValid())
        return {};
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    switch (kind) {
    case FieldInfo::Kind::Real: {
        // Ten decimals hide the noise of binary fractions (0.1 + 0.2) and keep every
        // digit a user ever types; at least two, as amounts are read.
        const double rounded = std::round(value.toDouble() * 1e10) / 1e10;
        const QString shortest = locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
        const qsizetype point = shortest.indexOf(locale.decimalPoint());
        // Counts the digits after the decimal point. 0.1 + 0.2 rounds to 0.3, whose shortest form
        // "0.3" has one digit, so the two-decimal form "0.30" is used. 30 has no point and becomes
        // "30.00", while 12.345 keeps all three decimals.
        if (point < 0 || shortest.size() - point - locale.decimalPoint().size() < 2)
            return locale.toString(rounded, 'f', 2);
        return shortest;
    }
    case FieldInfo::Kind::Integer:
        return locale.toString(value.toLongLong());
    default:
        return display(value, kind);
    }
}

QVariant parse(const QString &text, FieldInfo::Kind kind, QString *error)
{
    const QString trimmed = text.trimmed();
    const QLocale locale;
    bool ok = true;
    QVariant result;
    switch (kind) {
    case FieldInfo::Kind::Text:
        // An empty field is Null, as the lists and searches treat it.
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldInfo::Kind::Bool:
        // Any trimmed text other than 0 is true, so 1, -1 and ja all read as true.
        return trimmed.isEmpty() ? QVariant() : QVariant(trimmed != u"0"_s);
    case FieldInfo::Kind::Integer:
        if (trimmed.isEmpty())
            return {};
        result = locale.toLongLong(trimmed, &ok);
        if (!ok && error)
            *error = quotedInput(trimmed) + u" ist keine gültige ganze Zahl."_s;
        break;
    case FieldInfo::Kind::Real:
        if (trimmed.isEmpty())
            return {};
        result = locale.toDouble(trimmed, &ok);
        if (!ok && error)
            *error = quotedInput(trimmed) + u" ist keine gültige Zahl."_s;
        break;
    case FieldInfo::Kind::Date: {
        if (trimmed.isEmpty())
            return {};
        const QDate date = parseDate(trimmed);
        ok = date.isValid();
        result = date;
        if (!ok && error)
            *error = quotedInput(trimmed) + u" ist kein gültiges Datum."_s;
        break;
    }
    }
    // A failed conversion gives Null rather than the 0 or invalid date it produced.
    return ok ? result : QVariant();
}

QDate parseDate(const QString &text, const QDate &today)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    static const QRegularExpression iso(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"_s);
    // A matching ISO text with an impossible month or day returns the invalid date at once,
    // without trying the other forms.
    if (const auto m = iso.match(s); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression dotted(u"^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})?$"_s);
    if (const auto m = dotted.match(s); m.hasMatch()) {
        const QString y = m.captured(3);
        // No year means this year; a three-digit year does not match the pattern.
        const int year = y.isEmpty() ? today.year() : y.size() == 2 ? fullYear(y.toInt(), today) : y.toInt();
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(s, format);
    // QLocale reads a two-digit yy into the 1900s, so the year is moved into fullYear's window.
    if (date.isValid() && !format.contains(u"yyyy"_s))
        date = QDate(fullYear(date.year() % 100, today), date.month(), date.day());
    // A user who types the full year where the short format has only two digits is read again with
    // yyyy.
    if (!date.isValid()) {
        QString longYear = format;
        if (!longYear.contains(u"yyyy"_s))
            longYear.replace(u"yy"_s, u"yyyy"_s);
        date = locale.toDate(s, longYear);
    }
    return date;
}

} // namespace FieldText
