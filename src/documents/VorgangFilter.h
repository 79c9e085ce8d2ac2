#pragma once

#include "datastore/DatasetFilter.h"

#include <QDate>
#include <QStringList>
#include <optional>

// The fields the search box of the documents list looks through.
QStringList VorgangSearchFields();

// The entries of the year list for a day: "Alle Vorgänge", "Aktuelles Jahr",
// then the twenty years before the current one, newest first.
QStringList VorgangYearList(const QDate &today);

// The filter of the documents list: the search text (trimmed; empty or "*"
// searches nothing) over the search fields, and the year of the year list's
// entry at yearIndex (0 all years, 1 the year of today). No value when
// neither applies.
std::optional<DatasetFilter> VorgangFilter(const QString &searchText, int yearIndex, const QStringList &yearList,
                                           const QDate &today);
