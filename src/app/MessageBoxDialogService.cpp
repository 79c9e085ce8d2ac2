#include "MessageBoxDialogService.h"

#include "support/VersionInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

// The button bit that makes the second button (No) the default, as in AskYesNoDefaultNo.
constexpr int SecondButtonDefault = 0x100;

// Boxes that must be seen stay above every window and bring the program to the front.
int execOnTop(QMessageBox &box)
{
    // Setting the modality rebuilds the window flags, so it comes first.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.show();
    box.raise();
    box.activateWindow();
    return box.exec();
}

} // namespace

void MessageBoxDialogService::showInfo(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    execOnTop(box);
}

int MessageBoxDialogService::ask(const QString &text, const QString &caption, int buttons)
{
    // Questions have no owner window, so they are never hidden behind a busy one.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton((buttons & SecondButtonDefault) ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    execOnTop(box);
    return box.clickedButton() == box.button(QMessageBox::Yes) ? AnswerYes : AnswerNo;
}

void MessageBoxDialogService::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void MessageBoxDialogService::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxDialogService::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
