/*
 * Runs the program's command-line PDF export as a separate process against a fixture database
 * holding one invoice, and checks the exit code, standard error and the files left behind. init
 * seeds the invoice, remembers the stored document counter and releases the database before each
 * run; cleanup drops the fixture. One test exports successfully and checks text, page size, status
 * and counter; a data table drives five failure cases; a last test runs against an empty sandbox.
 */
#include "PrintFixture.h"
#include "ScriptRun.h"
#include "documents/DocumentCounter.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// `belvaro --export-pdf NUMBER FILE` as a script runs it: no window, exit code
// 0 or 1, a German message on standard error, and nothing half-written.
class TestExportPdfJob : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesTheDocument();
    void failures_data();
    void failures();
    void missingDatabaseIsNotCreated();

private:
    // Prepends --export-pdf to the arguments and returns RunAsScript's exit code; standard error
    // comes back through errorText.
    int run(const QStringList &arguments, QString *errorText);

    std::unique_ptr<PrintFixture> m_fx;
    // Counter read in init and compared after the export to show no document number was used up.
    int m_counter = 0;
};

void TestExportPdfJob::init()
{
    m_fx = std::make_unique<PrintFixture>();
    QVERIFY(m_fx->opened());
    // Seeds invoice type 4 with status 0, so the export sees an unbooked invoice with a net of
    // 250.
    m_fx->addInvoice(u"RE-2024-0042"_s, {{u"Montage Küche"_s, 3, 80.0, 19}, {u"Kleinteile"_s, 1, 10.0, 19}});
    m_counter = StoredDocumentCounter(m_fx->dm().db);
    // The program opens the file itself; this connection lets go of it first.
    m_fx->dm().SetAllActive(false);
}

void TestExportPdfJob::cleanup()
{
    m_fx.reset();
}

int TestExportPdfJob::run(const QStringList &arguments, QString *errorText)
{
    return RunAsScript(QStringLiteral(BELVARO_EXECUTABLE), QStringList{u"--export-pdf"_s} + arguments, errorText);
}

void TestExportPdfJob::writesTheDocument()
{
    const QString pdf = m_fx->sandbox().path() + u"/ausgabe/RE-2024-0042.pdf"_s;
    // Only the output folder is made here; creating the file is left to the program.
    QDir().mkpath(m_fx->sandbox().path() + u"/ausgabe"_s);
    QString errorText;
    QCOMPARE(run({u"RE-2024-0042"_s, pdf}, &errorText), 0);
    // Even with exit code 0, no message about the template file may appear.
    QVERIFY2(!errorText.contains(u"Reportdatei"_s), qPrintable(errorText));
    QVERIFY(QFile::exists(pdf));
    // Text and page-size checks run only where the PDF tools are installed; elsewhere only the
    // file's existence is checked.
    if (PrintFixture::havePoppler()) {
        const QString text = PrintFixture::pdfText(pdf);
        QVERIFY2(text.contains(u"Rechnung Nr. RE-2024-0042"_s), qPrintable(text));
        QVERIFY(text.contains(u"Montage Küche"_s));
        QVERIFY(text.contains(u"297,50 €"_s)); // (240 + 10) × 1.19, in German figures under the C locale
        QVERIFY(PrintFixture::pdfInfo(pdf).contains(u"(A4)"_s));
    }
    // Nothing was booked or numbered.
    m_fx->dm().SetAllActive(true);
    // Status must still be 0, so exporting did not book the invoice; the fixture holds only this
    // one row, so the query needs no WHERE clause.
    QCOMPARE(m_fx->dm().db.scalar(u"SELECT coalesce(VorgangsIDStatus, 0) FROM tblVorgang"_s).toInt(), 0);
    QCOMPARE(StoredDocumentCounter(m_fx->dm().db), m_counter);
    // The requested PDF is the only file in the folder, so no temporary or partial file was left.
    QCOMPARE(QDir(m_fx->sandbox().path() + u"/ausgabe"_s).entryList(QDir::Files), QStringList{u"RE-2024-0042.pdf"_s});
}

void TestExportPdfJob::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("templateText"); // written as Rechnung.html into the data folder; empty: none
    QTest::addColumn<QString>("stored");       // the invoice type's template; empty: as shipped
    QTest::addColumn<QString>("message");
    QTest::addRow("unknown number") << QStringList{u"RE-9999"_s, u"aus.pdf"_s} << QString() << QString()
                                    << u"Es gibt keinen Vorgang mit der Nummer \"RE-9999\"."_s;
    // The stored template path points into a folder that does not exist, and the message must name
    // that exact path.
    QTest::addRow("template missing") << QStringList{u"RE-2024-0042"_s, u"aus.pdf"_s} << QString()
                                      << u"/nirgendwo/Rechnung.html"_s
                                      << u"Die Reportdatei \"/nirgendwo/Rechnung.html\" wurde nicht gefunden."_s;
    // The template's fault sits on its second line, and the message must report Zeile 2.
    QTest::addRow("template broken") << QStringList{u"RE-2024-0042"_s, u"aus.pdf"_s}
                                     << u"<p>\n{{#frDBDataSetVorgang}}"_s << QString()
                                     << u"enthält einen Fehler: Zeile 2"_s;
    // failures creates blockiert as a plain file, so a path through it cannot be written.
    QTest::addRow("file cannot be written") << QStringList{u"RE-2024-0042"_s, u"blockiert/aus.pdf"_s} << QString()
                                            << QString() << u"kann nicht geschrieben werden"_s;
    // With the file argument missing, the usage line is printed.
    QTest::addRow("argument missing") << QStringList{u"RE-2024-0042"_s} << QString() << QString()
                                      << u"Aufruf: belvaro --export-pdf VORGANGSNUMMER DATEI"_s;
}

void TestExportPdfJob::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, templateText);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    if (!templateText.isEmpty()) {
        QDir().mkpath(m_fx->sandbox().dataDir());
        QFile file(m_fx->sandbox().dataDir() + u"/Rechnung.html"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templateText.toUtf8());
    }
    if (!stored.isEmpty()) {
        // The connection is opened only to change the stored template and released again, so the
        // program can open the database file itself.
        m_fx->dm().SetAllActive(true);
        m_fx->dm().db.execute(u"UPDATE tblVorgangsart SET VorgangsartDruckvorlage = ? WHERE IDVorgangsart = 4"_s,
                              {stored});
        m_fx->dm().SetAllActive(false);
    }
    m_fx->sandbox().writeFile(u"blockiert"_s, "eine Datei, kein Ordner");
    // Arguments ending in .pdf are made absolute under the sandbox, so aus.pdf and
    // blockiert/aus.pdf resolve there; the document number is left as it is.
    for (QString &argument : arguments) {
        if (argument.endsWith(u".pdf"_s))
            argument = m_fx->sandbox().path() + u'/' + argument;
    }
    QString errorText;
    // Every failure case must exit with 1.
    QCOMPARE(run(arguments, &errorText), 1);
    QVERIFY2(errorText.contains(message), qPrintable(errorText));
    // In the blocked case the target was never at the sandbox root, so this check bites for the
    // other four cases.
    QVERIFY(!QFile::exists(m_fx->sandbox().path() + u"/aus.pdf"_s));
}

void TestExportPdfJob::missingDatabaseIsNotCreated()
{
    // Dropping the fixture releases its database and its location overrides before the run.
    m_fx.reset();
    TestSandbox empty;
    QString errorText;
    QCOMPARE(run({u"RE-1"_s, empty.path() + u"/aus.pdf"_s}, &errorText), 1);
    QVERIFY2(errorText.contains(u"Die Datenbank \""_s) && errorText.contains(u"\" wurde nicht gefunden."_s),
             qPrintable(errorText));
    // The failed run must not create a database file in the empty sandbox's data folder.
    QVERIFY(!QFile::exists(empty.dataDir() + u"/Belvaro.db"_s));
}

QTEST_MAIN(TestExportPdfJob)
#include "tst_exportpdfjob.moc"
