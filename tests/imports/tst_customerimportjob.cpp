/*
 * Runs the program's customer import as a separate process against a sandboxed database, then
 * checks its exit code, standard output, standard error and the rows left in the database. init
 * gives each test a fresh sandbox holding an empty database, and cleanup drops it. run starts the
 * executable with the given arguments and collects the outcome, while databaseRows reads the
 * stored rows through a second connection. Successful imports must report their count on standard
 * output; refused ones must exit with 1, say why on standard error and leave every row exactly as
 * it was.
 */
#include "ImportFixture.h"
#include "TestSandbox.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// `belvaro --import-customers FILE`, run as a script runs it: no window, the result on the standard
// channels and in the exit code.
class TestCustomerImportJob : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importsAndSaysHowMany();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();

private:
    struct Outcome
    {
        // The -1 default is what a hung or crashed run reports, since run returns before
        // overwriting it, so such a run fails every exit-code comparison.
        int exitCode = -1;
        QString out;
        QString err;
    };
    Outcome run(const QStringList &arguments);
    QStringList databaseRows();

    std::unique_ptr<TestSandbox> m_sandbox;
};

void TestCustomerImportJob::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // A job works on the database that is there: an empty one of the program.
    QVERIFY(QDir().mkpath(m_sandbox->dataDir()));
    Database db(QStringLiteral("create"));
    db.open(m_sandbox->dataDir() + QStringLiteral("/Belvaro.db"));
}

void TestCustomerImportJob::cleanup()
{
    m_sandbox.reset();
}

TestCustomerImportJob::Outcome TestCustomerImportJob::run(const QStringList &arguments)
{
    QProcess process;
    // A runtime folder of its own, so that Qt has nothing to say on standard error.
    const QString runtime = m_sandbox->folder(QStringLiteral("runtime"));
    // Owner-only permissions matter because Qt warns on standard error about a runtime folder with
    // looser ones, which would break the checks that standard error stays empty.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BELVARO_EXECUTABLE), arguments);
    Outcome outcome;
    // Waits at most two minutes; a timeout or an abnormal end returns the default outcome
    // unchanged.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    // Both channels are read only after the process has finished, so their whole content is
    // collected at once.
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

QStringList TestCustomerImportJob::databaseRows()
{
    // A connection named apart from the one in init, reading the file that the child process
    // wrote.
    Database db(QStringLiteral("check"));
    db.open(m_sandbox->dataDir() + QStringLiteral("/Belvaro.db"));
    return ImportFixture::databaseRows(db);
}

void TestCustomerImportJob::importsAndSaysHowMany()
{
    const Outcome first =
        run({QStringLiteral("--import-customers"), ImportFixture::path(QStringLiteral("kunden_spalten.csv"))});
    // The three runs share one database: 5 rows, then 2, then a header-only file adding 0, for 7
    // customer rows in total.
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out, QStringLiteral("5 Kunden importiert\n"));
    QCOMPARE(first.err, QString());
    const Outcome second =
        run({QStringLiteral("--import-customers"), ImportFixture::path(QStringLiteral("kunden_cp1252.csv"))});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.out, QStringLiteral("2 Kunden importiert\n"));
    const Outcome header =
        run({QStringLiteral("--import-customers"), ImportFixture::path(QStringLiteral("kaputt_nurkopf.csv"))});
    QCOMPARE(header.exitCode, 0);
    QCOMPARE(header.out, QStringLiteral("0 Kunden importiert\n"));

    // Keeps only customer-table lines, which start with the table name and a bar.
    const QStringList rows = databaseRows().filter(QRegularExpression(QStringLiteral("^tblKunden\\|")));
    QCOMPARE(rows.size(), 7);
    // Index 5 is the sixth row, which the test expects to come from the cp1252 file with its
    // umlauts decoded correctly.
    QVERIFY(rows.at(5).contains(QStringLiteral("|Bäckerei Müller|")));
}

void TestCustomerImportJob::refusedFileChangesNothing_data()
{
    // Each row gives the arguments of a refused run and a text that standard error must contain;
    // some texts are only the part of the message that does not depend on the file path.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString option = QStringLiteral("--import-customers");
    QTest::addRow("bad number") << QStringList{option, ImportFixture::path(QStringLiteral("kaputt_zahl.csv"))}
                                << "Zeile 3, Spalte \"IDAnrede\": \"zwei\" ist keine ganze Zahl.";
    QTest::addRow("quote never closed") << QStringList{option,
                                                       ImportFixture::path(QStringLiteral("kaputt_anfuehrung.csv"))}
                                        << "Zeile 3, Spalte \"Name\": Ein Anführungszeichen wird nicht geschlossen.";
    QTest::addRow("empty file") << QStringList{option, ImportFixture::path(QStringLiteral("kaputt_leer.csv"))}
                                << "ist leer; es wurde kein Kunde hinzugefügt.";
    QTest::addRow("missing file") << QStringList{option, QStringLiteral("/nicht/da.csv")}
                                  << "Die Datei \"/nicht/da.csv\" kann nicht gelesen werden";
    QTest::addRow("no file named") << QStringList{option} << "Aufruf: belvaro --import-customers DATEI";
}

void TestCustomerImportJob::refusedFileChangesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // A database with one customer in it first.
    QCOMPARE(
        run({QStringLiteral("--import-customers"), ImportFixture::path(QStringLiteral("kunden_utf8.csv"))}).exitCode,
        0);
    // The snapshot includes the customer just imported, so a refused run that removed or rewrote
    // it would also show up as a difference.
    const QStringList before = databaseRows();

    const Outcome outcome = run(arguments);
    // A refusal exits with 1 and writes nothing to standard output.
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.out, QString());
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QCOMPARE(databaseRows(), before);
}

// Only a core application is needed here, since the program under test runs in the child process.
QTEST_GUILESS_MAIN(TestCustomerImportJob)
#include "tst_customerimportjob.moc"
