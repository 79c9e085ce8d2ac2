#include "BelvaroApplication.h"

#include "datastore/DatabaseError.h"
#include "support/DialogService.h"

#include <QLocale>

BelvaroApplication::BelvaroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Korvent-Software"));
    setApplicationName(QStringLiteral("Belvaro"));
    setApplicationDisplayName(QStringLiteral("Belvaro"));
    // The program speaks German. A system without a language of its own (the
    // C locale) gets German numbers and dates too; any real choice of the user stays.
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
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
