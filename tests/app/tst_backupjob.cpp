/*
 * Runs the built program as a separate process with --backup, then checks its exit code, its
 * stderr text and the files it leaves behind. init gives each test function and each data row a
 * fresh sandbox, and cleanup destroys it, so a database made by createDatabase never carries over
 * into the next row. The success test opens the copy and reads it back. The data-driven failure
 * test expects exit code 1, a given message, an empty target folder and an unchanged database.
 */
#include "TestSandbox.h"
#include "datastore/Database.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// `belvaro --backup FILE` as a scheduled task runs it: no window, an exit code and a German message.
class TestBackupJob : public QObject
{
    Q_OBJECT
private slots:
    // A new sandbox for every test function and every data row, destroyed again in cleanup.
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void writesACheckedCopy();
    void failures_data();
    void failures();

private:
    // Runs the program with these arguments; returns its exit code and fills what it wrote on stderr.
    int run(const QStringList &arguments, QString *errorOutput = nullptr);
    void createDatabase();

    std::unique_ptr<TestSandbox> m_sandbox;
};

int TestBackupJob::run(const QStringList &arguments, QString *errorOutput)
{
    QProcess program;
    program.start(QStringLiteral(BELVARO_EXECUTABLE), arguments);
    // Closing stdin gives the program end of input at once, so it cannot block waiting for input.
    program.closeWriteChannel();
    // A timeout after 60 s or a crash returns -1, which matches no exit code expected here, so the
    // QCOMPARE fails instead of the test hanging.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errorOutput)
        *errorOutput = QString::fromLocal8Bit(program.readAllStandardError());
    return program.exitCode();
}

// Creates Belvaro.db in the sandbox data folder with two customers; the tests read that count back
// from the copy or from the original.
void TestBackupJob::createDatabase()
{
    Database db;
    QDir().mkpath(m_sandbox->dataDir());
    db.open(m_sandbox->dataDir() + QStringLiteral("/Belvaro.db"));
    db.execute(QStringLiteral("INSERT INTO tblKunden (Firma) VALUES ('Sichere GmbH'), ('Zweite KG')"));
}

void TestBackupJob::writesACheckedCopy()
{
    createDatabase();
    const QString target = m_sandbox->folder(QStringLiteral("nachts")) + QStringLiteral("/Belvaro.db");
    QString errors;
    QCOMPARE(run({QStringLiteral("--backup"), target}, &errors), 0);
    QVERIFY2(!errors.contains(QStringLiteral("Sicherheitskopie")), qPrintable(errors));
    // The copy must be the only file left in the target folder.
    QCOMPARE(QDir(m_sandbox->folder(QStringLiteral("nachts"))).entryList(QDir::Files),
             QStringList{QStringLiteral("Belvaro.db")});
    Database copy(QStringLiteral("copy"));
    copy.open(target);
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 2);
}

void TestBackupJob::failures_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // '@' stands for the sandbox root and "@data" for its data folder; failures() resolves both
    // before it runs the program.
    const QString target = QStringLiteral("@/nachts/kopie.db");
    QTest::addRow("no database") << false << QStringList{QStringLiteral("--backup"), target}
                                 << QStringLiteral("wurde nicht gefunden");
    QTest::addRow("target not writable") << true
                                         << QStringList{QStringLiteral("--backup"), QStringLiteral("@/fehlt/kopie.db")}
                                         << QStringLiteral("kann nicht nach");
    QTest::addRow("target is the database")
        << true << QStringList{QStringLiteral("--backup"), QStringLiteral("@data/Belvaro.db")}
        << QStringLiteral("Das ist die Datenbank selbst.");
    QTest::addRow("no target") << true << QStringList{QStringLiteral("--backup")}
                               << QStringLiteral("Aufruf: belvaro --backup DATEI");
}

void TestBackupJob::failures()
{
    QFETCH(bool, database);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    if (database)
        createDatabase();
    const QString nightly = m_sandbox->folder(QStringLiteral("nachts"));
    for (QString &argument : arguments) {
        // "@data" is replaced before the lone '@', because otherwise "@data/Belvaro.db" would
        // become the sandbox path followed by "data/Belvaro.db".
        argument.replace(QStringLiteral("@data"), m_sandbox->dataDir());
        argument.replace(u'@', m_sandbox->path());
    }
    QString errors;
    QCOMPARE(run(arguments, &errors), 1);
    QVERIFY2(errors.contains(message), qPrintable(errors));
    // Only rows that pass a target and have a database expect this extra line, which means "target
    // not writable" and "target is the database".
    if (arguments.size() == 2 && database)
        QVERIFY2(errors.contains(QStringLiteral("Es wurde KEINE Sicherheitskopie der Datenbank angelegt.")),
                 qPrintable(errors));
    QVERIFY(QDir(nightly).entryList(QDir::Files).isEmpty());
    // Without a database none is made, and with one it stays as it was.
    const QStringList dataFiles = QDir(m_sandbox->dataDir()).entryList({QStringLiteral("*.db*")}, QDir::Files);
    // The pattern also matches names that continue after ".db", but the check only asks whether
    // Belvaro.db itself is present.
    QCOMPARE(dataFiles.contains(QStringLiteral("Belvaro.db")), database);
    if (database) {
        Database db;
        db.open(m_sandbox->dataDir() + QStringLiteral("/Belvaro.db"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 2);
    }
}

QTEST_GUILESS_MAIN(TestBackupJob)
#include "tst_backupjob.moc"
