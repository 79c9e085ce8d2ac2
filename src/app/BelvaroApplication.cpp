#include "BelvaroApplication.h"

#include "datastore/DatabaseError.h"
#include "support/DialogService.h"

BelvaroApplication::BelvaroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Korvent-Software"));
    setApplicationName(QStringLiteral("Belvaro"));
    setApplicationDisplayName(QStringLiteral("Belvaro"));
}

bool BelvaroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
    }
    return false;
}
