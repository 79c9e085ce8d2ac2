/*
 * Checks how version entries are read from the running test executable. The lookup should return
 * the build's entries by index, and an empty string for indices outside the table and for any
 * other path. The program version should equal the project's four-part version string, also when
 * the program is reached through a link. Each *_data slot builds rows that QTest feeds, one at a
 * time, into the slot of the same name through QFETCH.
 */
#include "support/NumberText.h"
#include "support/VersionInfo.h"

#include "BelvaroVersion.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void indexOutsideTable_data();
    void indexOutsideTable();
    void otherFilesHaveNoVersion_data();
    void otherFilesHaveNoVersion();
    void programVersionIsTheProjectVersion();
    void linkToTheProgramHasTheVersion();
};

void TestVersionInfo::entries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // Both the file version and the product version rows expect this build's version string.
    const QString version = QString::fromLatin1(BELVARO_VERSION_STRING);
    QTest::addRow("company") << int(VersionCompanyName) << u"Korvent-Software"_s;
    QTest::addRow("file description") << int(VersionFileDescription) << u"Belvaro Auftragsbearbeitung"_s;
    QTest::addRow("file version") << int(VersionFileVersion) << version;
    QTest::addRow("internal name") << int(VersionInternalName) << u"Belvaro"_s;
    QTest::addRow("copyright") << int(VersionLegalCopyright) << u"Copyright © Korvent-Software"_s;
    // Trademarks and comments are expected to be empty.
    QTest::addRow("trademarks") << int(VersionLegalTradeMarks) << QString();
    // The expected original file name is taken from the test executable itself, so the row follows
    // whatever name the binary was built with.
    QTest::addRow("original file name") << int(VersionOriginalFileName)
                                        << QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::addRow("product name") << int(VersionProductName) << u"Belvaro"_s;
    QTest::addRow("product version") << int(VersionProductVersion) << version;
    QTest::addRow("comments") << int(VersionComments) << QString();
}

void TestVersionInfo::entries()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(GetVersionInfoItem(QCoreApplication::applicationFilePath(), index), expected);
}

void TestVersionInfo::indexOutsideTable_data()
{
    QTest::addColumn<int>("index");
    // Probes the boundary just past the upper end and just below zero.
    QTest::addRow("one past the last") << 10;
    QTest::addRow("negative") << -1;
}

void TestVersionInfo::indexOutsideTable()
{
    QFETCH(int, index);
    QCOMPARE(GetVersionInfoItem(QCoreApplication::applicationFilePath(), index), QString());
}

void TestVersionInfo::otherFilesHaveNoVersion_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("another file") << u"other"_s;
    QTest::addRow("missing file") << u"missing"_s;
    QTest::addRow("empty name") << u"empty"_s;
    QTest::addRow("folder of the executable") << u"folder"_s;
    QTest::addRow("copy of the executable") << u"copy"_s;
}

void TestVersionInfo::otherFilesHaveNoVersion()
{
    QFETCH(QString, kind);
    TestSandbox sandbox;
    QVERIFY(sandbox.isValid());
    // The "empty" row matches no branch below, so file stays an empty QString.
    QString file;
    if (kind == u"other"_s)
        file = sandbox.writeFile(u"Belvaro"_s, "kein Programm");
    else if (kind == u"missing"_s)
        file = sandbox.path() + u"/fehlt.exe"_s;
    else if (kind == u"folder"_s)
        file = QCoreApplication::applicationDirPath();
    else if (kind == u"copy"_s) {
        // A byte-for-byte copy of the running executable at another path is still expected to give
        // no version.
        file = sandbox.path() + u"/copy"_s;
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), file));
    }
    QCOMPARE(GetVersionInfoItem(file, VersionFileVersion), QString());
}

void TestVersionInfo::programVersionIsTheProjectVersion()
{
    // The version stamp of the database and the update check rely on four numbers.
    QCOMPARE(ProgramVersion(), QString::fromLatin1(BELVARO_VERSION_STRING));
    // Splitting on '.' must give exactly four parts, for example "a.b.c.d".
    QCOMPARE(ProgramVersion().split(u'.').size(), 4);
    // ParseVersion must turn the version into a positive number.
    QVERIFY(ParseVersion(ProgramVersion()) > 0);
}

void TestVersionInfo::linkToTheProgramHasTheVersion()
{
#ifdef Q_OS_WIN
    QSKIP("Links to files need extra rights on Windows");
#else
    TestSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString link = sandbox.path() + u"/Belvaro-link"_s;
    // A symbolic link to the executable is expected to report the same version as the program
    // itself.
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
    QCOMPARE(GetVersionInfoItem(link, VersionFileVersion), ProgramVersion());
#endif
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
