/*
 * Runs the built program as a separate process with its export options and checks exit code,
 * standard error, and the files left in the output folder. A fixture database holds one document
 * of type 4 with two lines and one of type 1. The fixture lets go of the database before each run,
 * and reconnects only to check that no status was set and that the stored document counter is
 * unchanged. Failure rows also check that files already at the target keep their earlier contents.
 */
#include "EInvoiceFixture.h"
#include "ScriptRun.h"
#include "documents/DocumentCounter.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// `belvaro --export-xrechnung NUMBER FILE [--syntax cii|ubl]` and `belvaro --export-zugferd NUMBER
// FILE` as a script runs them: no window, exit code 0 or 1, a German message on standard error,
// the file whole or not at all, and nothing booked or numbered.
class TestEInvoiceJobs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesEachForm_data();
    void writesEachForm();
    void failures_data();
    void failures();

private:
    int run(const QStringList &arguments, QString *errorText);
    QString output(const QString &name) const { return m_fx->sandbox().path() + u"/ausgabe/"_s + name; }

    std::unique_ptr<EInvoiceFixture> m_fx;
    // The stored document counter from before the run; a run must leave it equal.
    int m_counter = 0;
};

void TestEInvoiceJobs::init()
{
    m_fx = std::make_unique<EInvoiceFixture>();
    QVERIFY(m_fx->opened());
    m_fx->addDocument(
        {u"RE-2024-0042"_s, 4, {{u"Montage Küche"_s, 3, 80, 19, u"Stunde"_s}, {u"Kleinteile"_s, 1, 10, 19}}});
    m_fx->addDocument({u"AN-2024-0007"_s, 1, {{u"Montage Küche"_s, 3, 80, 19}}});
    m_counter = StoredDocumentCounter(m_fx->dm().db);
    QVERIFY(QDir().mkpath(m_fx->sandbox().path() + u"/ausgabe"_s));
    // The program opens the file itself; this connection lets go of it first.
    m_fx->dm().SetAllActive(false);
}

void TestEInvoiceJobs::cleanup()
{
    m_fx.reset();
}

int TestEInvoiceJobs::run(const QStringList &arguments, QString *errorText)
{
    // RunAsScript starts the executable with the arguments, fills errorText from standard error,
    // and returns the exit code.
    return RunAsScript(QStringLiteral(BELVARO_EXECUTABLE), arguments, errorText);
}

void TestEInvoiceJobs::writesEachForm_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("begins");
    QTest::addRow("XRechnung, CII by default") << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"re.xml"_s}
                                               << QByteArray("<rsm:CrossIndustryInvoice");
    // Upper-case "UBL" is accepted, while the CII row below uses lower case.
    QTest::addRow("XRechnung, UBL") << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"re.xml"_s,
                                                   u"--syntax"_s, u"UBL"_s}
                                    << QByteArray(
                                           "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"");
    QTest::addRow("XRechnung, CII named")
        << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"re.xml"_s, u"--syntax"_s, u"cii"_s}
        << QByteArray("<rsm:CrossIndustryInvoice");
    QTest::addRow("ZUGFeRD") << QStringList{u"--export-zugferd"_s, u"RE-2024-0042"_s, u"re.pdf"_s}
                             << QByteArray("%PDF-1.7");
}

void TestEInvoiceJobs::writesEachForm()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, begins);
    // The data rows give bare file names; they are turned into sandbox paths before running.
    const QString file = output(arguments.at(2));
    arguments[2] = file;
    QString errorText;
    QCOMPARE(run(arguments, &errorText), 0);
    // Failure messages mention Vorgang or Datei, so their absence shows that no error was
    // reported.
    QVERIFY2(!errorText.contains(u"Vorgang"_s) && !errorText.contains(u"Datei"_s), qPrintable(errorText));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY2(bytes.left(300).contains(begins), bytes.left(300).constData());
    // The document number must appear in the written file.
    QVERIFY(bytes.contains("RE-2024-0042"));
    // Nothing booked or numbered, and nothing else written.
    m_fx->dm().SetAllActive(true);
    QCOMPARE(
        m_fx->dm().db.scalar(u"SELECT count(*) FROM tblVorgang WHERE coalesce(VorgangsIDStatus, 0) <> 0"_s).toInt(), 0);
    QCOMPARE(StoredDocumentCounter(m_fx->dm().db), m_counter);
    // Exactly one file is in the folder: the target, with no leftovers beside it.
    QCOMPARE(QDir(output(QString())).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
}

void TestEInvoiceJobs::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("unknown number") << QStringList{u"--export-zugferd"_s, u"RE-9999"_s, u"aus.pdf"_s}
                                    << u"Es gibt keinen Vorgang mit der Nummer \"RE-9999\"."_s;
    QTest::addRow("a quote") << QStringList{u"--export-xrechnung"_s, u"AN-2024-0007"_s, u"aus.xml"_s}
                             << u"Der Vorgang \"AN-2024-0007\" ist ein Vorgang der Art \"Angebot\"."_s;
    QTest::addRow("unknown syntax")
        << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"aus.xml"_s, u"--syntax"_s, u"pdf"_s}
        << u"Nach Vorgangsnummer und Datei ist nur --syntax cii oder --syntax ubl erlaubt."_s;
    // A --syntax with no value gets the same message as an unknown value.
    QTest::addRow("syntax without its value")
        << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"aus.xml"_s, u"--syntax"_s}
        << u"Nach Vorgangsnummer und Datei ist nur --syntax cii oder --syntax ubl erlaubt."_s;
    QTest::addRow("argument missing") << QStringList{u"--export-zugferd"_s, u"RE-2024-0042"_s}
                                      << u"Aufruf: belvaro --export-zugferd VORGANGSNUMMER DATEI"_s;
    QTest::addRow("too many arguments")
        << QStringList{u"--export-xrechnung"_s, u"RE-2024-0042"_s, u"aus.xml"_s, u"--syntax"_s, u"ubl"_s, u"x"_s}
        << u"Aufruf: belvaro --export-xrechnung VORGANGSNUMMER DATEI [--syntax cii|ubl]"_s;
    // Because ausgabe/blockiert is written as a file, the path blockiert/aus.pdf cannot be
    // created. Only this fragment of the message is matched.
    QTest::addRow("file cannot be written")
        << QStringList{u"--export-zugferd"_s, u"RE-2024-0042"_s, u"blockiert/aus.pdf"_s}
        << u"kann nicht geschrieben werden"_s;
}

void TestEInvoiceJobs::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Written for every row, so the expected directory listing is the same in all cases.
    m_fx->sandbox().writeFile(u"ausgabe/blockiert"_s, "eine Datei, kein Ordner");
    // A file of an earlier run at the target stays as it was.
    for (const QString &name : {u"aus.xml"_s, u"aus.pdf"_s})
        m_fx->sandbox().writeFile(u"ausgabe/"_s + name, "vom letzten Lauf");
    for (QString &argument : arguments) {
        // Only target paths are rewritten; document numbers and options stay as given.
        if (argument.startsWith(u"aus."_s) || argument.startsWith(u"blockiert/"_s))
            argument = output(argument);
    }
    QString errorText;
    QCOMPARE(run(arguments, &errorText), 1);
    QVERIFY2(errorText.contains(message), qPrintable(errorText));
    // Sorted by name, the listing must be exactly the three prepared files, so no other file was
    // left behind.
    QCOMPARE(QDir(output(QString())).entryList(QDir::Files, QDir::Name),
             (QStringList{u"aus.pdf"_s, u"aus.xml"_s, u"blockiert"_s}));
    // Both earlier files keep their old bytes, even for rows that failed only after their
    // arguments were accepted.
    for (const QString &name : {u"aus.xml"_s, u"aus.pdf"_s}) {
        QFile earlier(output(name));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("vom letzten Lauf"));
    }
}

QTEST_MAIN(TestEInvoiceJobs)
#include "tst_einvoicejobs.moc"
