#pragma once

#include <QString>

// How long a statement waits for another program that holds the write lock of
// the file before it gives up with BusyMessage.
constexpr int BusyTimeoutMs = 5000;

// The text a user reads when the engine refuses a statement: for the failures
// a user can do something about (the file is in use by another program, the
// disk is full, the file may not be written) a German explanation with the
// engine's own text behind it; for the others the engine's text as it is.
// code is the engine's result code (extended codes are fine).
QString EngineFailureText(int code, const QString &engineText);
