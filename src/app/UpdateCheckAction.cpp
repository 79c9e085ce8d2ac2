/*
 * Links the update check to the user: run starts a check with the server address, the timeout and
 * the executable's file version, and checkFinished turns the result into a message, an error or an
 * offer to update. runningChanged brackets each check, true on start and false before the outcome
 * is shown.
 */
#include "UpdateCheckAction.h"

#include "UpdateServer.h"
#include "support/DialogService.h"
#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

UpdateCheckAction::UpdateCheckAction(QObject *parent)
    : QObject(parent)
{
    connect(&m_check, &UpdateCheck::finished, this, &UpdateCheckAction::checkFinished);
}

void UpdateCheckAction::run()
{
    // A second start while a check runs is dropped, instead of letting CheckForUpdate abandon the
    // running check.
    if (m_check.isRunning())
        return;
    // Read on each run, so a test server set between runs takes effect.
    m_check.setTimeout(UpdateCheckTimeout());
    m_check.CheckForUpdate(UpdateDescriptionAddress(),
                           GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionFileVersion));
    emit runningChanged(true);
}

void UpdateCheckAction::checkFinished()
{
    // Emitted before any dialog opens, so listeners learn the check has ended before the outcome
    // is shown.
    emit runningChanged(false);
    const UpdateCheckResult &result = m_check.result();
    // An unreachable server or an ignored description arrives as NoNewerVersion and is reported as
    // being up to date.
    switch (result.outcome) {
    case UpdateOutcome::NewerVersion:
        offerUpdate(result.description);
        return;
    case UpdateOutcome::NoNewerVersion:
        dialogs().showMessage(u"Sie haben die aktuellste Version installiert."_s);
        return;
    case UpdateOutcome::ServerTimedOut:
        dialogs().showMessage(u"Der Update-Server antwortet nicht. Bitte prüfen Sie Ihre Internetverbindung und "
                              "versuchen Sie es später noch einmal."_s);
        return;
    case UpdateOutcome::FileError:
        dialogs().showError(result.errorMessage);
        return;
    }
}

void UpdateCheckAction::offerUpdate(const UpdateDescription &update)
{
    const QString question = u"Es liegt ein Update der Version "_s + update.newVersion + u" für "_s + update.progName +
                             u" vor. Sie können nun das Update downloaden und installieren. Hierzu muss das "
                             "Hauptprogramm geschlossen werden. Speichern Sie ggf. vorher Ihre Daten. Wollen Sie "
                             "das Update nun downloaden und installieren?"_s;
    if (AskBox(question, u"Update verfügbar"_s, AskYesNo) != AnswerYes)
        return;
    // Only the browser gets the address; what it downloads is the user's to start.
    if (!dialogs().openUrl(QUrl(update.downloadUrl))) {
        dialogs().showMessage(u"Die Download-Adresse \"%1\" konnte nicht im Browser geöffnet werden. Bitte laden "
                              "Sie das Update dort selbst herunter."_s.arg(update.downloadUrl));
        return;
    }
    if (update.forceCloseApp)
        QCoreApplication::exit(0); // at once, without the steps of closing the window
}
