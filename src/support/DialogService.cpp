#include "DialogService.h"

#include <QUrl>

DialogService::~DialogService() = default;

QString DialogService::chooseOpenFile(const FileDialogRequest &)
{
    return {};
}

QString DialogService::chooseSaveFile(const FileDialogRequest &)
{
    return {};
}

namespace {

// Used until the application installs its message boxes, and in code that runs without a user:
// it shows nothing and declines every question.
class SilentDialogService final : public DialogService
{
public:
    void showInfo(const QString &, const QString &) override {}
    int ask(const QString &, const QString &, int) override { return AnswerNo; }
    void showMessage(const QString &) override {}
    void showError(const QString &) override {}
    bool openUrl(const QUrl &) override { return false; }
};

SilentDialogService silentService;
DialogService *installedService = nullptr;

} // namespace

DialogService &dialogs()
{
    return installedService ? *installedService : silentService;
}

void setDialogService(DialogService *service)
{
    installedService = service;
}

void ShowInfoBox(const QString &text, const QString &caption)
{
    dialogs().showInfo(text, caption);
}

int AskBox(const QString &text, const QString &caption, int buttons)
{
    return dialogs().ask(text, caption, buttons);
}
