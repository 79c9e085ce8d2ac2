#include "BelvaroApplication.h"

#include "datastore/DatabaseError.h"
#include "support/DialogService.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // Qt's own buttons and dialogs ("Ja", "Abbrechen", the file dialogs) speak German
    // like the rest of the program, in the user's variant of German when there is one.
    const QLocale language = QLocale().language() == QLocale::German ? QLocale() : QLocale(QLocale::German);
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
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
