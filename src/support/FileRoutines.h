#pragma once

#include <QString>

// Creates a new, empty file with a unique name beginning with "$KV" in the temporary folder and
// returns its full name; the empty string when no file could be created.
QString MakeTempFileName();

// Deletes a file, trying a second time when it is still there after the first attempt.
// False for an empty name or when no such file exists; otherwise true when the file is gone.
bool DeleteFileRetry(const QString &fileName);
