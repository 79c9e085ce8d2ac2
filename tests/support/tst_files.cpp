/*
 * Checks the temporary-file helper and the delete helper inside a sandbox folder. MakeTempFileName
 * must create a new, empty file with the fixed name prefix in the sandbox's tmp folder.
 * DeleteFileRetry must report success only when an existing regular file is removed.
 */
#include "support/FileRoutines.h"

#include "TestSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void tempFileIsNewEmptyAndUnique();
    void deleteFileRetry_data();
    void deleteFileRetry();
};

void TestFiles::tempFileIsNewEmptyAndUnique()
{
    TestSandbox sandbox;
    QVERIFY(sandbox.isValid());
    // Using canonical paths on both sides keeps symbolic links in the temp location from breaking
    // the folder comparison.
    const QString tempFolder = QDir(sandbox.folder(u"tmp"_s)).canonicalPath();

    const QString first = MakeTempFileName();
    const QString second = MakeTempFileName();
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    for (const QString &name : {first, second}) {
        const QFileInfo info(name);
        QVERIFY2(info.isFile(), qPrintable(name));
        // The name is reserved by creating the file, so it exists with size zero.
        QCOMPARE(info.size(), 0);
        QVERIFY2(info.fileName().startsWith(u"$KV"_s), qPrintable(name));
        QCOMPARE(QDir(info.absolutePath()).canonicalPath(), tempFolder);
    }
}

void TestFiles::deleteFileRetry_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("remainsAfterwards");

    QTest::addRow("existing file is deleted") << u"file"_s << true << false;
    QTest::addRow("missing file") << u"missing"_s << false << false;
    QTest::addRow("empty name") << u"empty"_s << false << false;
    // A folder at the given name is not removed, and the call returns false.
    QTest::addRow("a folder is not a file and stays") << u"folder"_s << false << true;
}

void TestFiles::deleteFileRetry()
{
    QFETCH(QString, what);
    QFETCH(bool, expected);
    QFETCH(bool, remainsAfterwards);

    TestSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QString name;
    // For the "empty" row no branch matches, so name stays empty.
    if (what == u"file"_s)
        name = sandbox.writeFile(u"x/update.tmp"_s, "[UpdateInfos]\n");
    else if (what == u"missing"_s)
        name = sandbox.path() + u"/x/missing.tmp"_s;
    else if (what == u"folder"_s)
        name = sandbox.folder(u"x/folder.tmp"_s);

    QCOMPARE(DeleteFileRetry(name), expected);
    // Skipped for the empty name, since there is no path to check.
    if (!name.isEmpty())
        QCOMPARE(QFileInfo::exists(name), remainsAfterwards);
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
