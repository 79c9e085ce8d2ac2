#pragma once

#include <QString>
#include <QUrl>

// Where the program looks for a newer version of itself.

// The update server's base address, fixed in the build (BELVARO_UPDATE_SERVER, https by default).
QUrl UpdateServerBaseAddress();

// The description file's address: the base address, "/files/", the executable's base name in lower
// case and ".update" (https://…/files/belvaro.update).
QUrl UpdateDescriptionAddress();

// How long one update check waits for the server, in milliseconds.
int UpdateCheckTimeout();

// Lets tests point the update check at their own server and shorten its patience.
void SetUpdateServerForTesting(const QUrl &baseAddress, int timeoutMs);
void ClearUpdateServerForTesting();
