/*
 * Opens a dataset still waiting to open, passing failures to RunReportingErrors.
 */
#include "ShownCursor.h"

#include "datastore/Dataset.h"
#include "datastore/ErrorReporting.h"

void OpenShownCursor(Dataset *dataset)
{
    if (dataset && dataset->isWaitingToOpen())
        RunReportingErrors([dataset] { dataset->openIfWaiting(); });
}
