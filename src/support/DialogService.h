#pragma once

#include <QString>

class QUrl;

// Button sets of AskBox; the values are the ones the callers have always passed.
enum AskButtons : int {
    // OK and Cancel; OK answers AnswerYes, Cancel AnswerNo.
    AskOkCancel = 1,
    AskYesNo = 4,
    AskYesNoDefaultNo = 260,
};

// What AskBox returns: the button the user pressed.
enum AskAnswer : int {
    AnswerYes = 6,
    AnswerNo = 7,
};

// What a file dialog offers: its title, the folder it opens in, the name it proposes, the choice
// of files ("Datenbankdateien (*.db);;Alle Dateien (*)") and the extension a name without one gets.
struct FileDialogRequest
{
    QString title;
    QString folder;
    QString fileName;
    QString filter;
    QString defaultSuffix;
};

// The one place through which the program asks the user, informs him and opens files or addresses,
// so that the rules stay free of widgets and tests can answer in the user's place.
class DialogService
{
public:
    virtual ~DialogService();

    // A notice with an OK button that stays on top and brings the program to the front.
    virtual void showInfo(const QString &text, const QString &caption) = 0;
    // A Yes/No question; `buttons` is an AskButtons value. Returns AnswerYes or AnswerNo.
    virtual int ask(const QString &text, const QString &caption, int buttons) = 0;
    // The plain message box, titled with the program's name.
    virtual void showMessage(const QString &text) = 0;
    // The error box in which a failed database or file operation ends.
    virtual void showError(const QString &text) = 0;
    // Opens a file or web address with the desktop's default program; false when nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;
    // The file the user chose to open, or to save to (an existing one is replaced without a
    // question); empty when he cancelled. Without a user nothing is chosen.
    virtual QString chooseOpenFile(const FileDialogRequest &request);
    virtual QString chooseSaveFile(const FileDialogRequest &request);
};

// The installed dialog service; a silent one that answers No when none is installed.
DialogService &dialogs();
// Installs a service (not owned); nullptr goes back to the silent default.
void setDialogService(DialogService *service);

void ShowInfoBox(const QString &text, const QString &caption);
int AskBox(const QString &text, const QString &caption, int buttons);
