/*
 * Runs an operation and turns a DatabaseError into an error box and a false result.
 */
#include "ErrorReporting.h"

#include "DatabaseError.h"
#include "support/DialogService.h"

bool RunReportingErrors(const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
        return false;
    }
}
