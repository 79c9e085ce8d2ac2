#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Gives one test its own home: HOME, the XDG folders, TMPDIR, the QSettings folders and
// BELVARO_DATA_DIR all point into a fresh temporary folder, and the environment is restored at the end.
// Create one per test function (in init() or at the top of the test).
class TestSandbox
{
public:
    TestSandbox();
    ~TestSandbox();
    TestSandbox(const TestSandbox &) = delete;
    TestSandbox &operator=(const TestSandbox &) = delete;

    bool isValid() const { return m_root.isValid(); }
    // The sandbox folder, without a trailing '/'.
    QString path() const { return m_root.path(); }
    // A folder inside the sandbox, created on demand; `relative` may contain '/'.
    QString folder(const QString &relative) const;
    // The folder BELVARO_DATA_DIR points to (not created).
    QString dataDir() const;
    // Writes a file inside the sandbox (creating its folders) and returns its full path.
    QString writeFile(const QString &relative, const QByteArray &content) const;

private:
    void setEnvironment(const char *name, const QString &value);

    QTemporaryDir m_root;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};
