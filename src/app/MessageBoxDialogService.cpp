#include "MessageBoxDialogService.h"

#include "support/VersionInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

// The button bit that makes the second button (No) the default, as in AskYesNoDefaultNo.
constexpr int SecondButtonDefault = 0x100;
// The bits that choose the buttons.
constexpr int ButtonSetMask = 0xF;

QString chooseFile(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilters(request.filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The same name on the same day replaces the earlier copy, as it always did.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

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
    const bool okCancel = (buttons & ButtonSetMask) == AskOkCancel;
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(QMessageBox::NoIcon, caption, text, yes | no);
    box.setDefaultButton((buttons & SecondButtonDefault) ? no : yes);
    box.setEscapeButton(no);
    execOnTop(box);
    return box.clickedButton() == box.button(yes) ? AnswerYes : AnswerNo;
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

QString MessageBoxDialogService::chooseOpenFile(const FileDialogRequest &request)
{
    return chooseFile(request, QFileDialog::AcceptOpen);
}

QString MessageBoxDialogService::chooseSaveFile(const FileDialogRequest &request)
{
    return chooseFile(request, QFileDialog::AcceptSave);
}
