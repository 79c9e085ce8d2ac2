#pragma once

#include <QString>

class QUrl;

// The two HTTP requests of the update check. Both wait for the answer in a local event loop, so the
// window stays responsive, and give up after 15 seconds without data.

// True when the server answers the address with status 200 or 401; false for any other status, for an
// address that is not http or https, and when no answer comes.
bool UrlReachable(const QUrl &url);

// Downloads the address into `fileName`, bypassing every cache. The file is created (or emptied) first
// and then receives the body, whatever the HTTP status; when no answer comes it stays empty and the
// result is still true. False only when the file cannot be created or written, with the reason in
// `errorMessage` when given.
bool DownloadFile(const QUrl &url, const QString &fileName, QString *errorMessage = nullptr);
