/*
 * Stands in for the program's dialogs in tests. Questions and file dialogs take their results from
 * queues filled in advance, and every call is appended to m_calls. When a queue is empty, a
 * question gets No and a file dialog gets an empty path, and the call is marked unscripted.
 * ScriptedDialogScope installs one instance with setDialogService for its lifetime.
 */
#include "ScriptedDialogService.h"

void ScriptedDialogService::queueAnswer(int answer)
{
    m_answers.enqueue(answer);
}

QStringList ScriptedDialogService::texts(Kind kind) const
{
    QStringList result;
    for (const Call &call : m_calls) {
        if (call.kind == kind)
            result.append(call.text);
    }
    return result;
}

int ScriptedDialogService::unscriptedQuestions() const
{
    int count = 0;
    for (const Call &call : m_calls) {
        if (call.kind == Kind::Ask && !call.scripted)
            ++count;
    }
    return count;
}

void ScriptedDialogService::showInfo(const QString &text, const QString &caption)
{
    // Info, message and error calls have nothing to answer, so they always count as scripted.
    m_calls.append({Kind::Info, text, caption, 0, 0, true});
}

int ScriptedDialogService::ask(const QString &text, const QString &caption, int buttons)
{
    const bool scripted = !m_answers.isEmpty();
    // With the queue empty the question gets No, and it is marked unscripted so that
    // unscriptedQuestions counts it.
    const int answer = scripted ? m_answers.dequeue() : int(AnswerNo);
    m_calls.append({Kind::Ask, text, caption, buttons, answer, scripted});
    return answer;
}

void ScriptedDialogService::showMessage(const QString &text)
{
    m_calls.append({Kind::Message, text, {}, 0, 0, true});
}

void ScriptedDialogService::showError(const QString &text)
{
    m_calls.append({Kind::Error, text, {}, 0, 0, true});
}

bool ScriptedDialogService::openUrl(const QUrl &url)
{
    // The URL is recorded whatever result is reported.
    m_openedUrls.append(url);
    return m_openUrlSucceeds;
}

void ScriptedDialogService::queueFile(const QString &path)
{
    m_files.enqueue(path);
}

QString ScriptedDialogService::chooseFile(Kind kind, const FileDialogRequest &request)
{
    // Without a scripted file the user cancels, as the silent default does.
    const bool scripted = !m_files.isEmpty();
    const QString file = scripted ? m_files.dequeue() : QString();
    m_fileRequests.append(request);
    // The dialog's title is stored as the call's text, so texts(Kind::OpenFile) lists the titles
    // in order.
    m_calls.append({kind, request.title, {}, 0, 0, scripted});
    return file;
}

QString ScriptedDialogService::chooseOpenFile(const FileDialogRequest &request)
{
    return chooseFile(Kind::OpenFile, request);
}

QString ScriptedDialogService::chooseSaveFile(const FileDialogRequest &request)
{
    return chooseFile(Kind::SaveFile, request);
}

ScriptedDialogScope::ScriptedDialogScope()
{
    setDialogService(&m_service);
}

ScriptedDialogScope::~ScriptedDialogScope()
{
    // Passes nullptr when the scope ends, so the installed service does not outlive m_service.
    setDialogService(nullptr);
}
