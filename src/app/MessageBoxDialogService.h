#pragma once

#include "support/DialogService.h"

// The dialog service of the running program: Qt message boxes and the desktop's default programs.
class MessageBoxDialogService final : public DialogService
{
public:
    void showInfo(const QString &text, const QString &caption) override;
    int ask(const QString &text, const QString &caption, int buttons) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool openUrl(const QUrl &url) override;
    QString chooseOpenFile(const FileDialogRequest &request) override;
    QString chooseSaveFile(const FileDialogRequest &request) override;
};
