/*
 * Formatting, rounding, splitting and parsing helpers that keep no state; each works on its
 * arguments alone.
 */
#include "NumberText.h"

#include <cmath>

QString PadNumber(int width, qint64 number, const QString &fill, bool fillLeft)
{
    const QString digits = QString::number(number);
    if (digits.size() >= width)
        return digits;
    // Example: width 5, number 42, fill "0" and fillLeft give "00042".
    const QString padding = fill.repeated(width - digits.size());
    return fillLeft ? padding + digits : digits + padding;
}

double RoundHalfAway(int decimals, double value)
{
    const double factor = std::pow(10.0, decimals);
    // Each step is stored in a double on purpose: stored amounts were always rounded this way.
    const double scaled = std::fabs(value) * factor;
    // Example: 1.25 with 1 decimal scales to 12.5, becomes 13, then 1.3; -1.25 gives -1.3 because
    // the sign is put back at the end.
    const double truncated = std::trunc(scaled + 0.5);
    const double rounded = truncated / factor;
    return value < 0 ? -rounded : rounded;
}

int SplitQuoted(const QString &line, QChar separator, QChar quote, QStringList &fields)
{
    fields.clear();
    QString field;
    bool insideQuotes = false;
    for (const QChar c : line) {
        if (c == separator && !insideQuotes) {
            fields.append(field);
            field.clear();
            continue;
        }
        field.append(c);
        // The quote is appended before the state toggles, so a quoted field keeps its quotes:
        // a,"b,c",d gives three fields.
        if (c == quote)
            insideQuotes = !insideQuotes;
    }
    fields.append(field);
    return int(fields.size());
}

quint64 ParseVersion(const QString &text)
{
    const QString version = text.trimmed();
    quint64 result = 0;
    qsizetype pos = 0;
    for (int part = 0; part < 4; ++part) {
        quint64 number = 0;
        while (pos < version.size() && version.at(pos) >= u'0' && version.at(pos) <= u'9') {
            const auto digit = quint64(version.at(pos).unicode() - u'0');
            // Each number is capped at 65535 while it is read, so it never spills into the next
            // 16-bit slot; "2.0.6" puts 2 in bits 48 and up and 6 in bits 16 and up.
            number = qMin<quint64>(number * 10 + digit, 0xFFFF);
            ++pos;
        }
        result |= number << (48 - 16 * part);
        ++pos; // the one separator
    }
    return result;
}

QString ReplaceAllText(const QString &text, const QString &oldPart, const QString &newPart)
{
    if (oldPart.isEmpty())
        return text;
    return QString(text).replace(oldPart, newPart, Qt::CaseInsensitive);
}
