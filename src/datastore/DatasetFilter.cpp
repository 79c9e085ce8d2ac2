/*
 * Builds filter values and converts sort orders to and from their text. Each factory makes a
 * filter with one condition, and && appends the right side's conditions to a copy of the left, so
 * combined filters are plain lists of conditions. Sort text is one "[Field] ASC" or "[Field] DESC"
 * term per line, which toText writes with CRLF between lines and parse splits on.
 */
#include "DatasetFilter.h"

#include <QRegularExpression>

DatasetFilter DatasetFilter::equals(const QString &field, const QVariant &value)
{
    DatasetFilter f;
    f.m_conditions.append({Condition::Kind::Equals, {field}, value, {}, {}});
    return f;
}

DatasetFilter DatasetFilter::containsAny(const QStringList &fields, const QString &text)
{
    DatasetFilter f;
    f.m_conditions.append({Condition::Kind::ContainsAny, fields, text, {}, {}});
    return f;
}

DatasetFilter DatasetFilter::dateRange(const QString &field, const QDate &from, const QDate &to)
{
    DatasetFilter f;
    f.m_conditions.append({Condition::Kind::DateRange, {field}, {}, from, to});
    return f;
}

// Order is kept: the left operand's conditions come first.
DatasetFilter DatasetFilter::operator&&(const DatasetFilter &other) const
{
    DatasetFilter f = *this;
    f.m_conditions.append(other.m_conditions);
    return f;
}

SortList SortList::parse(const QString &text, bool *ok)
{
    // A bracketed name without brackets, blanks, then ASC or DESC in any case. Example: "[Datum]
    // desc" gives Datum descending.
    static const QRegularExpression line(QStringLiteral(R"(^\s*\[([^\[\]]+)\]\s+(ASC|DESC)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (ok)
        *ok = false;
    SortList list;
    // Runs of CR and LF split lines, so CRLF, LF and blank lines are all accepted.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString &l : lines) {
        if (l.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = line.match(l);
        // Blanks between the brackets name no field.
        const QString field = m.captured(1).trimmed();
        // One bad line fails the whole text: the result is empty and ok stays false.
        if (!m.hasMatch() || field.isEmpty())
            return {};
        list.m_terms.append({field, m.captured(2).compare(u"DESC", Qt::CaseInsensitive) == 0});
    }
    if (ok)
        *ok = true;
    return list;
}

QString SortList::toText() const
{
    QStringList lines;
    for (const SortTerm &t : m_terms)
        lines.append(u'[' + t.field + (t.descending ? QStringLiteral("] DESC") : QStringLiteral("] ASC")));
    return lines.join(QStringLiteral("\r\n"));
}

QString SortList::toggledText(const QString &current, const QString &field)
{
    // Searches the whole text case-sensitively. Example: current "[Name] ASC" and a click on Datum
    // give "[Datum] DESC"; an empty current text gives ASC.
    const QString direction = current.trimmed().contains(u"ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    return u'[' + field + QStringLiteral("] ") + direction;
}
