#include "TestSandbox.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// Two programs on one database file, as in a small office with the file in a shared folder: numbers
// drawn by both never repeat, a row changed in both is never overwritten unseen, and a file the other
// program keeps busy is waited for a while and then reported.
class TestTwoPrograms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init();
    void cleanup();

    void numbersDrawnByTwoProgramsAreDistinct();
    void saveOfARowChangedElsewhereIsRefused_data();
    void saveOfARowChangedElsewhereIsRefused();
    void ownStatementsAndCursorsAreNoConflict();
    void busyFileIsWaitedForThenReported();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    QString m_path;
    std::unique_ptr<Database> m_first;
    std::unique_ptr<Database> m_second;
};

void TestTwoPrograms::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    QDir().mkpath(m_sandbox->dataDir());
    m_path = m_sandbox->dataDir() + u"/Belvaro.db"_s;
    m_first = std::make_unique<Database>(u"erstes"_s);
    m_first->open(m_path);
    m_first->execute(u"INSERT INTO tblKunden (IDKunden, Firma, PLZ, Ort) VALUES (10023, 'Müller GmbH', '50667', "
                     "'Köln')"_s);
    m_first->execute(u"INSERT INTO tblArtikel (IDArtikel, Artikelnummer, Artikelbezeichnung, VK1) VALUES (7, "
                     "'A-100', 'Schraube', 0.1)"_s);
    m_first->execute(u"INSERT INTO tblVorgang (IDVorgang, Vorgangsart, Vorgangsnummer, VorgangsKdFirma) VALUES (5, "
                     "'Rechnung', 'RE-2026-0012', 'Müller GmbH')"_s);
    m_first->execute(u"INSERT INTO tblZahlung (IDZahlung, IDVorgang, Zahlungsdatum, Zahlungsbetrag) VALUES (3, 5, "
                     "'2026-03-12', 119.0)"_s);
    m_second = std::make_unique<Database>(u"zweites"_s);
    m_second->open(m_path);
}

void TestTwoPrograms::cleanup()
{
    m_second.reset();
    m_first.reset();
    m_sandbox.reset();
}

void TestTwoPrograms::numbersDrawnByTwoProgramsAreDistinct()
{
    constexpr int PerProgram = 1000;
    QProcess programs[2];
    for (QProcess &program : programs) {
        program.start(QStringLiteral(BELVARO_TESTCHILD), {u"draw-numbers"_s, m_path, QString::number(PerProgram)});
        QVERIFY(program.waitForStarted());
    }
    QSet<int> drawn;
    for (QProcess &program : programs) {
        QVERIFY(program.waitForFinished(240000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
        int count = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            ++count;
            drawn.insert(line.toInt());
        }
        QCOMPARE(count, PerProgram);
    }
    // Every number once: none drawn twice, none skipped, and the counter stands at the last one.
    QCOMPARE(drawn.size(), 2 * PerProgram);
    QCOMPARE(*std::min_element(drawn.begin(), drawn.end()), 1);
    QCOMPARE(*std::max_element(drawn.begin(), drawn.end()), 2 * PerProgram);
    QCOMPARE(m_first->scalar(u"SELECT LetzteRechnungsnummer FROM tblSettings"_s).toInt(), 2 * PerProgram);
}

void TestTwoPrograms::saveOfARowChangedElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");      // what this program's user changes
    QTest::addColumn<QVariant>("typed");     // and to what
    QTest::addColumn<QString>("otherField"); // what the other program changed meanwhile
    QTest::addColumn<QVariant>("otherValue");
    QTest::addColumn<bool>("byStatement"); // the other program wrote with a plain statement
    QTest::addColumn<QString>("message");

    QTest::addRow("customer, another field")
        << u"tblKunden"_s << u"Ort"_s << QVariant(u"Bonn"_s) << u"PLZ"_s << QVariant(u"50668"_s) << false
        << u"Der Kunde 10023 („Müller GmbH“) wurde inzwischen in einem anderen Programm geändert (geänderte "
           "Felder: PLZ)."_s;
    QTest::addRow("customer, the same field")
        << u"tblKunden"_s << u"Ort"_s << QVariant(u"Bonn"_s) << u"Ort"_s << QVariant(u"Aachen"_s) << false
        << u"Der Kunde 10023 („Müller GmbH“) wurde inzwischen in einem anderen Programm geändert (geänderte "
           "Felder: Ort)."_s;
    QTest::addRow("customer, by another tool")
        << u"tblKunden"_s << u"Ort"_s << QVariant(u"Bonn"_s) << u"Firma"_s << QVariant(u"Müller AG"_s) << true
        << u"Der Kunde 10023 („Müller AG“) wurde inzwischen in einem anderen Programm geändert (geänderte "
           "Felder: Firma)."_s;
    QTest::addRow("article") << u"tblArtikel"_s << u"VK1"_s << QVariant(0.12) << u"Artikelbezeichnung"_s
                             << QVariant(u"Schraube M4"_s) << false
                             << u"Der Artikel A-100 („Schraube M4“) wurde inzwischen in einem anderen Programm "
                                "geändert (geänderte Felder: Artikelbezeichnung)."_s;
    QTest::addRow("document") << u"tblVorgang"_s << u"VorgangsKdName"_s << QVariant(u"Huber"_s) << u"VorgangsKdFirma"_s
                              << QVariant(u"Müller AG"_s) << false
                              << u"Der Vorgang RE-2026-0012 (Rechnung) wurde inzwischen in einem anderen Programm "
                                 "geändert (geänderte Felder: VorgangsKdFirma)."_s;
    QTest::addRow("payment, by another tool")
        << u"tblZahlung"_s << u"Zahlungsbemerkung"_s << QVariant(u"Skonto"_s) << u"Zahlungsbetrag"_s << QVariant(100.0)
        << true
        << u"Die Zahlung vom 12.03.2026 über 100,00 wurde inzwischen in einem anderen Programm geändert "
           "(geänderte Felder: Zahlungsbetrag)."_s;
}

void TestTwoPrograms::saveOfARowChangedElsewhereIsRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, typed);
    QFETCH(QString, otherField);
    QFETCH(QVariant, otherValue);
    QFETCH(bool, byStatement);
    QFETCH(QString, message);

    Dataset mine(*m_first, u"mine"_s, table);
    Dataset theirs(*m_second, u"theirs"_s, table);
    mine.open();
    theirs.open();
    QCOMPARE(mine.recordCount(), 1);
    const QVariant before = mine.value(field);
    mine.setValue(field, typed);

    if (byStatement) {
        m_second->execute(u"UPDATE %1 SET %2 = ?"_s.arg(table, otherField), {otherValue});
    } else {
        theirs.setValue(otherField, otherValue);
        theirs.post();
    }

    try {
        mine.post();
        QFAIL("the row changed by the other program was overwritten");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().startsWith(message), qPrintable(error.text()));
        QVERIFY(error.text().contains(u"Ihre Eingaben wurden nicht gespeichert"_s));
    }
    // Nothing of this program was stored; the user's input is still there to store again, and the
    // other program's change shows beside it.
    // The value stored in a field, as text ("" for none), to compare whatever type the engine hands out.
    const auto stored = [this, &table](const QString &name) {
        const QVariant value = m_second->scalar(u"SELECT %1 FROM %2"_s.arg(name, table));
        return value.isNull() ? QString() : value.toString();
    };
    QCOMPARE(stored(field), (otherField == field ? otherValue : before).toString());
    QCOMPARE(stored(otherField), otherValue.toString());
    QCOMPARE(mine.state(), Dataset::State::Edit);
    QCOMPARE(mine.value(field), typed);
    if (otherField != field)
        QCOMPARE(mine.value(otherField), otherValue);

    // Stored again, the input wins, and the other program's change of another field stays.
    mine.post();
    QCOMPARE(mine.state(), Dataset::State::Browse);
    QCOMPARE(stored(field), typed.toString());
    if (otherField != field)
        QCOMPARE(stored(otherField), otherValue.toString());
}

void TestTwoPrograms::ownStatementsAndCursorsAreNoConflict()
{
    // Two cursors of this program over the documents (as the documents and open items lists are), and
    // one of its own statements: each writes what it changed, nobody is refused.
    Dataset documents(*m_first, u"documents"_s, u"tblVorgang"_s);
    Dataset openItems(*m_first, u"openItems"_s, u"tblVorgang"_s);
    documents.open();
    openItems.open();
    documents.setValue(u"VorgangsKdName"_s, u"Huber"_s);
    openItems.setValue(u"VorgangsKdOrt"_s, u"Köln"_s);
    openItems.post();
    m_first->execute(u"UPDATE tblVorgang SET VorgangsIDStatus = 2, VorgangsStatus = 'erledigt'"_s);
    documents.post();
    QCOMPARE(m_first
                 ->scalar(u"SELECT VorgangsKdName || '/' || VorgangsKdOrt || '/' || VorgangsStatus FROM "
                          "tblVorgang"_s)
                 .toString(),
             u"Huber/Köln/erledigt"_s);

    // The rows read again meanwhile (a rolled-back operation does that) show this program's own change
    // of another field: storing the edit keeps it rather than writing back the value the edit began with.
    Dataset customers(*m_first, u"customers"_s, u"tblKunden"_s);
    customers.open();
    customers.setValue(u"Ort"_s, u"Bonn"_s);
    m_first->execute(u"UPDATE tblKunden SET PLZ = '53111'"_s);
    {
        Transaction rolledBack(*m_first);
    }
    customers.post();
    QCOMPARE(m_first->scalar(u"SELECT Ort || '/' || PLZ FROM tblKunden"_s).toString(), u"Bonn/53111"_s);
}

void TestTwoPrograms::busyFileIsWaitedForThenReported()
{
    Dataset customers(*m_first, u"customers"_s, u"tblKunden"_s);
    customers.open();
    customers.setValue(u"Ort"_s, u"Bonn"_s);
    // The other program holds the write lock longer than this one waits.
    m_second->beginTransaction();
    m_second->execute(u"UPDATE tblArtikel SET VK1 = 0.2"_s);
    try {
        customers.post();
        QFAIL("the save did not notice the busy file");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(u"wird gerade von einem anderen Programm benutzt; nach 5 Sekunden Warten"_s),
                 qPrintable(error.text()));
    }
    QCOMPARE(customers.state(), Dataset::State::Edit);
    QCOMPARE(customers.value(u"Ort"_s).toString(), u"Bonn"_s);
    // Drawing a number waits and gives up the same way.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_first->beginTransaction());
    QCOMPARE(m_first->transactionDepth(), 0);

    // Once the other program is done, both its change and this one are stored.
    m_second->commit();
    customers.post();
    QCOMPARE(m_second->scalar(u"SELECT Ort FROM tblKunden"_s).toString(), u"Bonn"_s);
    QCOMPARE(m_first->scalar(u"SELECT VK1 FROM tblArtikel"_s).toDouble(), 0.2);
}

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
