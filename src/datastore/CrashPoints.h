#pragma once

struct sqlite3;

// Kill points for the crash tests. When the environment variable
// BELVARO_KILL_AFTER_STATEMENT holds a number N, the process kills itself
// (SIGKILL, no clean-up of any kind) just before its statement N + 1 starts,
// counted over every connection the program opens, so a test can stop an
// operation after each of its statements and look at what the file holds.
// Without the variable nothing is installed and nothing is counted.
//
// Watches every statement that runs on handle.
void WatchStatementsForCrashTest(sqlite3 *handle);
// A step that is no SQL statement but counts like one (a step of a backup, a
// file renamed into place).
void CrashPointReached();
// Counts again from zero, so that N is counted from the start of the operation
// under test rather than from the start of the program (a window's start-up
// runs many statements that write nothing).
void RestartCrashPointCount();
