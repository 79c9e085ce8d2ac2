/*
 * Resolves the update server's address and the check's timeout: normally the build constant and
 * UpdateCheck::DefaultTimeoutMs, replaced by a test server held in a function-local static until
 * it is cleared.
 */
#include "UpdateServer.h"

#include "UpdateCheck.h"
#include "UpdateServerAddress.h"
#include "support/AppLocation.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct TestServer
{
    QUrl baseAddress;
    int timeoutMs = UpdateCheck::DefaultTimeoutMs;
};

std::optional<TestServer> &testServer()
{
    // Created on first use; while it is empty, the built-in address and the default timeout apply.
    static std::optional<TestServer> server;
    return server;
}

} // namespace

QUrl UpdateServerBaseAddress()
{
    if (testServer())
        return testServer()->baseAddress;
    return QUrl(QStringLiteral(BELVARO_UPDATE_SERVER));
}

QUrl UpdateDescriptionAddress()
{
    // Stripping a trailing slash keeps a base ending in "/" from giving a double slash before
    // "files".
    const QString base = UpdateServerBaseAddress().toString(QUrl::StripTrailingSlash);
    return QUrl(base + u"/files/"_s + GetExeBaseName().toLower() + u".update"_s);
}

int UpdateCheckTimeout()
{
    return testServer() ? testServer()->timeoutMs : UpdateCheck::DefaultTimeoutMs;
}

void SetUpdateServerForTesting(const QUrl &baseAddress, int timeoutMs)
{
    testServer() = TestServer{baseAddress, timeoutMs};
}

void ClearUpdateServerForTesting()
{
    testServer().reset();
}
