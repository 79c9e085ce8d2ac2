#pragma once

#include "DatasetFilter.h"

#include <QString>
#include <optional>

class Dataset;

// Puts a search box's filter in force on a list, or lifts the list's filter when there is none
// (the filter is switched off first, so the rows are read once). When the filtered list is empty,
// notFound is shown. True when a filter is in force and the list is not empty.
bool ApplySearchFilter(Dataset &list, const std::optional<DatasetFilter> &filter, const QString &notFound);
