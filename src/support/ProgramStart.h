#pragma once

#include <QString>
#include <QStringList>

// Starting other programs and opening files or addresses with the desktop's default program.
// Arguments always travel as a list straight to the program, never through a command shell.

// How the started program's window should appear. Window systems other than Windows decide this
// themselves; the value is kept for the callers' sake.
enum ShowMode : int {
    ShowHidden = 0,
    ShowNormal = 1,
    ShowMinimized = 2,
    ShowMaximized = 3,
};

// Results of ShellRun; anything above 32 means success.
enum ShellRunResult : int {
    ShellRunFileNotFound = 2,
    ShellRunPathNotFound = 3,
    ShellRunAccessDenied = 5,
    ShellRunNoAssociation = 31,
    ShellRunSucceeded = 42,
};

// Starts `file` when it is a program, otherwise opens the file, folder or web address (http, https,
// mailto, file) with the desktop's default program. "%NAME%" in `file` is replaced by the environment
// variable NAME. A relative `file` is looked for in `folder`, then, for programs, on the PATH.
// Returns a value above 32 on success, else a ShellRunResult error code.
int ShellRun(const QString &file, const QStringList &arguments, const QString &folder, int showMode);

// Like ShellRun, but waits for a started program to end, keeping the user interface responsive, and
// returns its exit code; -1 when it could not be started or did not end normally. A file or address
// handed to the default program gives 0 once it was handed over. When the application quits while
// waiting, the program keeps running and the still-active code 259 is returned.
int ShellRunWait(const QString &file, const QStringList &arguments, const QString &folder, int showMode);

// With `wait`, the result of ShellRunWait; without, 0 when ShellRun gave 32 or more, else its error code.
// Note the order: the folder comes before the arguments.
int RunProgram(const QString &file, const QString &folder, const QStringList &arguments, bool wait, int showMode);
