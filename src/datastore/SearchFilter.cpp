#include "SearchFilter.h"

#include "Dataset.h"
#include "support/DialogService.h"

// Filtering stays off whenever the filter changes, so the list reads its rows once per call.
bool ApplySearchFilter(Dataset &list, const std::optional<DatasetFilter> &filter, const QString &notFound)
{
    if (!filter) {
        list.setFiltered(false);
        list.setFilter(DatasetFilter());
        return false;
    }
    list.setFilter(*filter);
    list.setFiltered(true);
    if (list.isEmpty()) {
        // An empty filtered list counts as no match.
        dialogs().showMessage(notFound);
        return false;
    }
    return true;
}
