#pragma once

#include <QString>

// What a long whole-file operation (backup, compaction, emptying the documents) tells the user while
// it runs. The window shows it in a progress window and lets itself be repainted at every step; a job
// without a window shows nothing.
class MaintenanceProgress
{
public:
    virtual ~MaintenanceProgress() = default;
    // Shows the text of the step that begins; only a cancellable step offers a button to stop. A
    // later call changes the text.
    virtual void start(const QString &text, bool cancellable) = 0;
    // Shows how far the step got, done of total (total 0: not known); false when the user asked to stop.
    virtual bool advance(qint64 done, qint64 total) = 0;
    virtual void finish() = 0;
};
