/*
 * Points the user's folders and settings into a QTemporaryDir for one test. setEnvironment saves
 * each variable's previous value before setting it, and the destructor puts those values back.
 */
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TestSandbox::TestSandbox()
{
    // Test mode makes QStandardPaths use separate test locations.
    QStandardPaths::setTestModeEnabled(true);
    // Without a temporary folder nothing is redirected or saved, so the destructor has nothing to
    // restore.
    if (!m_root.isValid())
        return;
    setEnvironment("HOME", folder(u"home"_s));
    setEnvironment("XDG_CONFIG_HOME", folder(u"home/.config"_s));
    setEnvironment("XDG_DATA_HOME", folder(u"home/.local/share"_s));
    setEnvironment("XDG_CACHE_HOME", folder(u"home/.cache"_s));
    setEnvironment("TMPDIR", folder(u"tmp"_s));
    setEnvironment("BELVARO_DATA_DIR", dataDir());
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder(u"settings/user"_s));
        QSettings::setPath(format, QSettings::SystemScope, folder(u"settings/system"_s));
    }
}

TestSandbox::~TestSandbox()
{
    // Restores in reverse order, so if a variable were set twice, its first saved value is the one
    // that remains.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

QString TestSandbox::folder(const QString &relative) const
{
    const QString full = m_root.filePath(relative);
    // mkpath also creates every missing parent folder.
    QDir().mkpath(full);
    return full;
}

QString TestSandbox::dataDir() const
{
    return m_root.filePath(u"data"_s);
}

QString TestSandbox::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = m_root.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // Returns an empty path when the file cannot be opened or is written only in part.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return full;
}

void TestSandbox::setEnvironment(const char *name, const QString &value)
{
    // Keeps "unset" apart from "set to empty", so the destructor can unset a variable instead of
    // leaving it empty.
    const std::optional<QByteArray> previous =
        qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    m_saved.append({QByteArray(name), previous});
    // encodeName turns the path into the platform's file-name encoding.
    qputenv(name, QFile::encodeName(value));
}
