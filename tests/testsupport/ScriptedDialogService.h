#pragma once

#include "support/DialogService.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

// A dialog service for tests: answers questions from a script and records everything the program
// shows, so a test can check what the user would have seen.
class ScriptedDialogService final : public DialogService
{
public:
    enum class Kind { Info, Ask, Message, Error, OpenFile, SaveFile };

    struct Call
    {
        Kind kind = Kind::Message;
        QString text;
        QString caption; // empty for messages and errors, whose caption the caller does not choose
        int buttons = 0;
        int answer = 0;
        bool scripted = true; // false when a question found no scripted answer and got No
    };

    // Queues the answer (AnswerYes or AnswerNo) for the next question.
    void queueAnswer(int answer);
    qsizetype pendingAnswers() const { return m_answers.size(); }

    const QList<Call> &calls() const { return m_calls; }
    // The texts of all calls of one kind, in order.
    QStringList texts(Kind kind) const;
    // Questions that were asked after the script ran out.
    int unscriptedQuestions() const;

    // Queues the file the next file dialog hands back; an empty one is a cancelled dialog.
    void queueFile(const QString &path);
    qsizetype pendingFiles() const { return m_files.size(); }
    // What the file dialogs offered, in order.
    const QList<FileDialogRequest> &fileRequests() const { return m_fileRequests; }

    const QList<QUrl> &openedUrls() const { return m_openedUrls; }
    // What openUrl reports, as if the desktop had (or had not) a program for it.
    void setOpenUrlSucceeds(bool succeeds) { m_openUrlSucceeds = succeeds; }

    void showInfo(const QString &text, const QString &caption) override;
    int ask(const QString &text, const QString &caption, int buttons) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool openUrl(const QUrl &url) override;
    QString chooseOpenFile(const FileDialogRequest &request) override;
    QString chooseSaveFile(const FileDialogRequest &request) override;

private:
    QString chooseFile(Kind kind, const FileDialogRequest &request);

    QQueue<int> m_answers;
    QQueue<QString> m_files;
    QList<FileDialogRequest> m_fileRequests;
    QList<Call> m_calls;
    QList<QUrl> m_openedUrls;
    bool m_openUrlSucceeds = true;
};

// Installs a fresh ScriptedDialogService for its lifetime and restores the silent default afterwards.
class ScriptedDialogScope
{
public:
    ScriptedDialogScope();
    ~ScriptedDialogScope();
    ScriptedDialogScope(const ScriptedDialogScope &) = delete;
    ScriptedDialogScope &operator=(const ScriptedDialogScope &) = delete;

    ScriptedDialogService *operator->() { return &m_service; }
    ScriptedDialogService &service() { return m_service; }

private:
    ScriptedDialogService m_service;
};
