/*
 * Builds the documents list's filter from the search box and the year list. VorgangYearList makes
 * the entries whose index VorgangFilter reads: index 0 sets no year limit, index 1 takes today's
 * year, and later indexes read the year from the entry's text. When both a text condition and a
 * year condition apply, they are joined with AND.
 */
#include "VorgangFilter.h"

QStringList VorgangSearchFields()
{
    return {
        QStringLiteral("VorgangsStatus"),    QStringLiteral("Vorgangsart"),     QStringLiteral("Vorgangsnummer"),
        QStringLiteral("Vorgangsdatum"),     QStringLiteral("VorgangsKdFirma"), QStringLiteral("VorgangsKdAbteilung"),
        QStringLiteral("VorgangsKdVorname"), QStringLiteral("VorgangsKdName"),  QStringLiteral("VorgangsKdTelefon"),
        QStringLiteral("VorgangsKdFax"),     QStringLiteral("VorgangsKdEmail"), QStringLiteral("VorgangsKdInternet"),
        QStringLiteral("VorgangsKdStrasse"), QStringLiteral("VorgangsKdPLZ")};
}

QStringList VorgangYearList(const QDate &today)
{
    QStringList years{QStringLiteral("Alle Vorgänge"), QStringLiteral("Aktuelles Jahr")};
    // Twenty entries follow the two fixed ones, so the list always has 22 entries.
    for (int back = 1; back <= 20; ++back)
        years.append(QString::number(today.year() - back));
    return years;
}

std::optional<DatasetFilter> VorgangFilter(const QString &searchText, int yearIndex, const QStringList &yearList,
                                           const QDate &today)
{
    std::optional<DatasetFilter> filter;
    const QString text = searchText.trimmed();
    if (!text.isEmpty() && text != u"*")
        filter = DatasetFilter::containsAny(VorgangSearchFields(), text);

    int year = 0;
    // Example: index 2 is the entry for the year before today's, so the filter covers 1 January to
    // 31 December of that year; an index at or past the list's size sets no year.
    if (yearIndex == 1)
        year = today.year();
    else if (yearIndex >= 2 && yearIndex < yearList.size())
        year = yearList.at(yearIndex).toInt();
    if (year > 0) {
        const DatasetFilter inYear =
            DatasetFilter::dateRange(QStringLiteral("Vorgangsdatum"), QDate(year, 1, 1), QDate(year, 12, 31));
        filter = filter ? (*filter && inYear) : inYear;
    }
    return filter;
}
