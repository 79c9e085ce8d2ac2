/*
 * Checks the path helpers of AppLocation inside a throwaway sandbox, so no real program or user
 * folder is read or written. Before each test, init points the application directory and its
 * virtual-store twin at sandbox folders and installs a ScriptedDialogScope that records messages
 * instead of showing them. The tests first cover the string helpers, then lookup of the
 * application, data and share folders. They end with LocateDataFile, which copies a data file into
 * the data folder the first time it is asked for, and CopyFileChecked, whose failures are reported
 * in German. cleanup undoes the overrides before the sandbox and its folders go away.
 */
#include "support/AppLocation.h"

#include "ScriptedDialogService.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reads a whole file for comparison. A file that cannot be opened yields the marker "<missing>",
// not an empty array, so an absent file stays distinct from an empty one (the "empty file is
// copied too" row depends on that).
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

class TestAppLocation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withTrailingSeparator_data();
    void withTrailingSeparator();
    void virtualStoreDirFor_data();
    void virtualStoreDirFor();

    void appDirAndBaseName();
    void dataFolderFromEnvironment();
    void dataFolderUnderGenericDataLocation();

    void shareDir_data();
    void shareDir();

    void locateDataFile_data();
    void locateDataFile();
    void locateDataFileTakesOverFromTheShareFolder();
    void locateDataFileDoesNotCopyTwice();
    void locateDataFileEmptyNameGivesDataFolder();
    void locateDataFileReportsFailedCopy();

    void copyReplacesTargetAndCreatesFolders();
    void copyFailure_data();
    void copyFailure();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    // Records every dialog the code under test raises; tests read it through operator-> to assert
    // what was reported or that nothing was.
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    // Kept with a trailing '/', the form GetAppDir returns, so it compares directly and
    // concatenates with file names.
    QString m_appDir;
    QString m_twinDir;
};

void TestAppLocation::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // A QVERIFY failing in init skips the test function, so no test runs without its sandbox.
    QVERIFY(m_sandbox->isValid());
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    m_appDir = m_sandbox->folder(u"Program Files/Belvaro"_s) + u'/';
    m_twinDir = m_sandbox->folder(u"Local/VirtualStore/Program Files/Belvaro"_s) + u'/';
    // Both overrides point at real, still empty sandbox folders; tests that need no twin or
    // another application directory override again.
    SetLocationOverridesForTesting(m_appDir, m_twinDir);
}

void TestAppLocation::cleanup()
{
    // Overrides go first, so no lookup after this can still resolve into the sandbox that is
    // deleted two lines later.
    ClearLocationOverridesForTesting();
    m_dialogs.reset();
    m_sandbox.reset();
}

void TestAppLocation::withTrailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // An empty path gets no separator, so an unset folder does not turn into the root "/".
    QTest::addRow("empty stays empty") << QString() << QString();
    QTest::addRow("separator added") << u"/srv/daten"_s << u"/srv/daten/"_s;
    QTest::addRow("existing separator kept") << u"/srv/daten/"_s << u"/srv/daten/"_s;
    QTest::addRow("drive path") << u"C:/Daten"_s << u"C:/Daten/"_s;
}

void TestAppLocation::withTrailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WithTrailingSeparator(path), expected);
}

void TestAppLocation::virtualStoreDirFor_data()
{
    QTest::addColumn<QString>("localAppData");
    QTest::addColumn<QString>("programFiles");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("expected");

    // Worked case: "C:/Program Files/Belvaro/" lies below "C:/Program Files", the remainder
    // "Belvaro/" is appended to the twin root, giving ".../Local/VirtualStore/Program
    // Files/Belvaro/".
    const QString local = u"C:/Users/anna/AppData/Local"_s;
    const QString twin = u"C:/Users/anna/AppData/Local/VirtualStore/Program Files/"_s;
    QTest::addRow("installed below program files")
        << local << u"C:/Program Files"_s << u"C:/Program Files/Belvaro/"_s << twin + u"Belvaro/"_s;
    QTest::addRow("outside program files has no twin")
        << local << u"C:/Program Files"_s << u"D:/Belvaro/"_s << QString();
    QTest::addRow("letter case differs") << local << u"C:/PROGRAM FILES/"_s << u"c:/program files/Belvaro/"_s
                                         << twin + u"Belvaro/"_s;
    // The twin root keeps the name "Program Files" even when the program-files folder is called
    // "Programme".
    QTest::addRow("program files named differently")
        << local << u"C:/Programme"_s << u"C:/Programme/Belvaro/"_s << twin + u"Belvaro/"_s;
    QTest::addRow("nested folders") << local + u'/' << u"C:/Program Files/"_s
                                    << u"C:/Program Files/Korvent-Software/Belvaro/"_s
                                    << twin + u"Korvent-Software/Belvaro/"_s;
    // Matching goes by whole folders: "Program Files (x86)" shares the prefix but is not below
    // "Program Files", so no twin.
    QTest::addRow("name that only begins like program files")
        << local << u"C:/Program Files"_s << u"C:/Program Files (x86)/Belvaro/"_s << QString();
    QTest::addRow("application directory without separator")
        << local << u"C:/Program Files"_s << u"C:/Program Files/Belvaro"_s << twin + u"Belvaro/"_s;
    // With either input empty there is no twin at all, and the result is empty rather than a
    // partial path.
    QTest::addRow("no program files folder") << local << QString() << u"C:/Program Files/Belvaro/"_s << QString();
    QTest::addRow("no local application data")
        << QString() << u"C:/Program Files"_s << u"C:/Program Files/Belvaro/"_s << QString();
}

void TestAppLocation::virtualStoreDirFor()
{
    QFETCH(QString, localAppData);
    QFETCH(QString, programFiles);
    QFETCH(QString, appDir);
    QFETCH(QString, expected);
    QCOMPARE(VirtualStoreDirFor(localAppData, programFiles, appDir), expected);
}

void TestAppLocation::appDirAndBaseName()
{
    QCOMPARE(GetAppDir(), m_appDir);
    // Without overrides the application directory is the folder of the running test executable,
    // and the base name is that executable's name without suffix.
    ClearLocationOverridesForTesting();
    QCOMPARE(GetAppDir(), QCoreApplication::applicationDirPath() + u'/');
    QCOMPARE(GetExeBaseName(), u"tst_applocation"_s);
#ifndef Q_OS_WIN
    QCOMPARE(GetVirtualStoreDir(), QString());
#endif
}

void TestAppLocation::dataFolderFromEnvironment()
{
    // The result carries a trailing '/'.
    QCOMPARE(GetDataFolder(), m_sandbox->dataDir() + u'/');
    // Looking it up does not create it.
    QVERIFY(!QFileInfo::exists(m_sandbox->dataDir()));
}

void TestAppLocation::dataFolderUnderGenericDataLocation()
{
    // Unset and set-but-empty BELVARO_DATA_DIR both fall back to the generic data location plus an
    // organization folder and the executable's base name.
    qunsetenv("BELVARO_DATA_DIR");
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The sandbox has moved HOME, so this is no folder of the user's.
    QVERIFY2(generic.startsWith(m_sandbox->path()), qPrintable(generic));
    QCOMPARE(GetDataFolder(), generic + u"/Korvent-Software/tst_applocation/"_s);
    qputenv("BELVARO_DATA_DIR", QByteArray());
    QCOMPARE(GetDataFolder(), generic + u"/Korvent-Software/tst_applocation/"_s);
}

void TestAppLocation::shareDir_data()
{
    // Columns: the application directory, an optional folder or file to create beside it, the
    // share folder expected, and whether the program counts as installed.
    QTest::addColumn<QString>("appDir");   // relative to the sandbox
    QTest::addColumn<QString>("folder");   // a folder made in the sandbox; empty: none
    QTest::addColumn<QString>("file");     // a file written in the sandbox; empty: none
    QTest::addColumn<QString>("expected"); // relative to the sandbox
    QTest::addColumn<bool>("installed");

    // Cases: a share folder is used only when the application directory is a bin folder with a
    // sibling share/belvaro that is a directory; otherwise the application directory itself
    // serves, and the program counts as not installed.
    QTest::addRow("build folder") << u"build/src/"_s << QString() << QString() << u"build/src/"_s << false;
    QTest::addRow("installed below /usr")
        << u"usr/bin/"_s << u"usr/share/belvaro"_s << QString() << u"usr/share/belvaro/"_s << true;
    QTest::addRow("installed below /opt/belvaro") << u"opt/belvaro/bin/"_s << u"opt/belvaro/share/belvaro"_s
                                                  << QString() << u"opt/belvaro/share/belvaro/"_s << true;
    QTest::addRow("another program's share folder does not count")
        << u"usr/bin/"_s << u"usr/share/kalender"_s << QString() << u"usr/bin/"_s << false;
    QTest::addRow("a file of the name is no folder")
        << u"usr/bin/"_s << QString() << u"usr/share/belvaro"_s << u"usr/bin/"_s << false;
}

void TestAppLocation::shareDir()
{
    QFETCH(QString, appDir);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, installed);

    const QString root = m_sandbox->path() + u'/';
    // The second argument, empty, leaves this program without a twin.
    SetLocationOverridesForTesting(m_sandbox->folder(appDir), QString());
    if (!folder.isEmpty())
        m_sandbox->folder(folder);
    if (!file.isEmpty())
        QVERIFY(!m_sandbox->writeFile(file, "kein Ordner").isEmpty());

    QCOMPARE(GetShareDir(), root + expected);
    QCOMPARE(IsInstalledProgram(), installed);
    // The application directory itself stays the program's folder.
    QCOMPARE(GetAppDir(), root + appDir);
}

void TestAppLocation::locateDataFile_data()
{
    // A null QByteArray means no file is written, while QByteArray("") writes an empty file; the
    // test tells them apart with isNull.
    QTest::addColumn<bool>("hasTwin");
    QTest::addColumn<QByteArray>("inTwin");
    QTest::addColumn<QByteArray>("inAppDir");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray none;
    // Order of sources: twin first, then the application directory; the copy always lands in the
    // data folder.
    QTest::addRow("twin copy wins over the application directory")
        << true << QByteArray("twin") << QByteArray("app") << QByteArray("twin");
    QTest::addRow("application directory when the twin lacks the file")
        << true << none << QByteArray("app") << QByteArray("app");
    QTest::addRow("installed outside program files: no twin")
        << false << none << QByteArray("app") << QByteArray("app");
    QTest::addRow("empty file is copied too") << true << QByteArray("") << QByteArray("app") << QByteArray("");
    QTest::addRow("found nowhere") << true << none << none << QByteArray("<missing>");
}

void TestAppLocation::locateDataFile()
{
    QFETCH(bool, hasTwin);
    QFETCH(QByteArray, inTwin);
    QFETCH(QByteArray, inAppDir);
    QFETCH(QByteArray, expected);

    const QString name = u"Belvaro.db"_s;
    // An empty twin override stands for a program installed outside program files.
    if (!hasTwin)
        SetLocationOverridesForTesting(m_appDir, QString());
    if (!inTwin.isNull())
        QVERIFY(!m_sandbox->writeFile(u"Local/VirtualStore/Program Files/Belvaro/"_s + name, inTwin).isEmpty());
    if (!inAppDir.isNull())
        QVERIFY(!m_sandbox->writeFile(u"Program Files/Belvaro/"_s + name, inAppDir).isEmpty());

    // The returned path points into the data folder whatever the source, and even when no source
    // exists ("found nowhere").
    const QString target = m_sandbox->dataDir() + u'/' + name;
    QCOMPARE(LocateDataFile(name), target);
    // The data folder is created by LocateDataFile, although GetDataFolder alone does not create
    // it.
    QVERIFY(QFileInfo(m_sandbox->dataDir()).isDir());
    QCOMPARE(contentOf(target), expected);
    // Sources stay where they are, and nothing was reported.
    if (!inTwin.isNull())
        QCOMPARE(contentOf(m_twinDir + name), inTwin);
    if (!inAppDir.isNull())
        QCOMPARE(contentOf(m_appDir + name), inAppDir);
    QVERIFY((*m_dialogs)->calls().isEmpty());
}

void TestAppLocation::locateDataFileTakesOverFromTheShareFolder()
{
    // An installed program keeps beside itself, in share/belvaro, what a build keeps in its folder.
    SetLocationOverridesForTesting(m_sandbox->folder(u"usr/bin"_s), QString());
    QVERIFY(!m_sandbox->writeFile(u"usr/share/belvaro/Belvaro.db"_s, "share").isEmpty());
    QVERIFY(!m_sandbox->writeFile(u"usr/bin/Belvaro.db"_s, "bin").isEmpty());

    const QString target = LocateDataFile(u"Belvaro.db"_s);
    QCOMPARE(target, m_sandbox->dataDir() + u"/Belvaro.db"_s);
    QCOMPARE(contentOf(target), QByteArray("share"));
    QCOMPARE(contentOf(m_sandbox->path() + u"/usr/share/belvaro/Belvaro.db"_s), QByteArray("share"));
    QVERIFY((*m_dialogs)->calls().isEmpty());
}

// A file already in the data folder is kept: the second call neither overwrites "alt" with the
// newer application copy nor with the twin copy.
void TestAppLocation::locateDataFileDoesNotCopyTwice()
{
    QVERIFY(!m_sandbox->writeFile(u"Program Files/Belvaro/Rechnung.html"_s, "alt").isEmpty());
    const QString target = LocateDataFile(u"Rechnung.html"_s);
    QCOMPARE(contentOf(target), QByteArray("alt"));

    QVERIFY(!m_sandbox->writeFile(u"Program Files/Belvaro/Rechnung.html"_s, "neu").isEmpty());
    QVERIFY(!m_sandbox->writeFile(u"Local/VirtualStore/Program Files/Belvaro/Rechnung.html"_s, "twin").isEmpty());
    QCOMPARE(LocateDataFile(u"Rechnung.html"_s), target);
    QCOMPARE(contentOf(target), QByteArray("alt"));
}

void TestAppLocation::locateDataFileEmptyNameGivesDataFolder()
{
    // A folder of the name in the twin or the application directory is not a file to take over.
    m_sandbox->folder(u"Local/VirtualStore/Program Files/Belvaro/Vorlagen"_s);
    // An empty name yields the data folder itself, with its trailing separator.
    QCOMPARE(LocateDataFile(QString()), m_sandbox->dataDir() + u'/');
    QCOMPARE(LocateDataFile(u"Vorlagen"_s), m_sandbox->dataDir() + u"/Vorlagen"_s);
    // The folder in the twin is not copied, and nothing of that name is created in the data
    // folder.
    QVERIFY(!QFileInfo::exists(m_sandbox->dataDir() + u"/Vorlagen"_s));
    QVERIFY((*m_dialogs)->calls().isEmpty());
}

void TestAppLocation::locateDataFileReportsFailedCopy()
{
    const QString source = m_sandbox->writeFile(u"Program Files/Belvaro/Belvaro.db"_s, "app");
    // A folder where the file should go makes the copy fail.
    const QString target = m_sandbox->folder(u"data/Belvaro.db"_s);

    // Even after a failed copy the target path is returned, so callers still get a path.
    QCOMPARE(LocateDataFile(u"Belvaro.db"_s), target);
    const QStringList messages = (*m_dialogs)->texts(ScriptedDialogService::Kind::Message);
    // Two messages: CopyFileChecked's detailed one with the system reason, then a short summary
    // from LocateDataFile.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.at(0).startsWith(u"Beim Kopieren der Datei \""_s + source + u"\" nach \""_s + target +
                                       u"\" ist ein Fehler aufgetreten ("_s),
             qPrintable(messages.at(0)));
    QCOMPARE(messages.at(1), u"Fehler beim Kopieren von \""_s + source + u"\" nach \""_s + target + u"\""_s);
    QCOMPARE(contentOf(source), QByteArray("app"));
}

void TestAppLocation::copyReplacesTargetAndCreatesFolders()
{
    // writeFile returns the full path of the file it wrote; an empty result means it failed, as
    // the other tests check.
    const QString source = m_sandbox->writeFile(u"quelle/Belvaro.db"_s, "neue Daten");
    // None of the folders below "sicherung" exist yet; CopyFileChecked must create them.
    const QString target = m_sandbox->path() + u"/sicherung/2024/03/Belvaro_2024-03-15.db"_s;
    QVERIFY(CopyFileChecked(source, target));
    QCOMPARE(contentOf(target), QByteArray("neue Daten"));

    QVERIFY(!m_sandbox->writeFile(u"quelle/Belvaro.db"_s, "noch neuer").isEmpty());
    // A second copy onto an existing target replaces it rather than failing.
    QVERIFY(CopyFileChecked(source, target));
    QCOMPARE(contentOf(target), QByteArray("noch neuer"));
    QCOMPARE(contentOf(source), QByteArray("noch neuer"));
    QVERIFY((*m_dialogs)->calls().isEmpty());
}

void TestAppLocation::copyFailure_data()
{
    QTest::addColumn<QString>("failure");

    QTest::addRow("source missing") << u"source"_s;
    QTest::addRow("target is a folder") << u"folder"_s;
    QTest::addRow("target folder cannot be created") << u"parent"_s;
}

void TestAppLocation::copyFailure()
{
    QFETCH(QString, failure);

    QString source = m_sandbox->writeFile(u"quelle/Belvaro.db"_s, "neu");
    // The target starts with old content, so the end of the test can see that a failed copy left
    // it alone.
    QString target = m_sandbox->writeFile(u"ziel/Belvaro.db"_s, "bisherige Daten");
    if (failure == u"source"_s)
        source = m_sandbox->path() + u"/quelle/fehlt.db"_s;
    else if (failure == u"folder"_s)
        target = m_sandbox->folder(u"ziel/Ordner.db"_s);
    else
        target = target + u"/darunter.db"_s; // below a file

    QVERIFY(!CopyFileChecked(source, target));

    const QStringList messages = (*m_dialogs)->texts(ScriptedDialogService::Kind::Message);
    // Exactly one message, unlike LocateDataFile, which adds its own summary.
    QCOMPARE(messages.size(), 1);
    const QString prefix =
        u"Beim Kopieren der Datei \""_s + source + u"\" nach \""_s + target + u"\" ist ein Fehler aufgetreten ("_s;
    QVERIFY2(messages.first().startsWith(prefix), qPrintable(messages.first()));
    // The prefix ends with "(" and the message with ")."; the length check below then needs at
    // least one character of reason between them.
    QVERIFY2(messages.first().endsWith(u")."_s), qPrintable(messages.first()));
    // The system's reason sits between the parentheses.
    QVERIFY(messages.first().size() > prefix.size() + 2);
    // A failed copy leaves what was there before.
    QCOMPARE(contentOf(m_sandbox->path() + u"/ziel/Belvaro.db"_s), QByteArray("bisherige Daten"));
}

// Runs the tests under a QCoreApplication, so applicationDirPath and the executable base name
// refer to this test binary.
QTEST_GUILESS_MAIN(TestAppLocation)
#include "tst_applocation.moc"
