/*
 * Tests how document numbers are built and drawn. DocumentNumberPrefix and DocumentNumberText are
 * checked as pure text rules. NewDocumentNumber is checked against the counter stored in
 * tblSettings, row ID 1, column LetzteRechnungsnummer. Each test gets a fresh DataStoreFixture
 * from init, with the clock pinned by replacing m_dm->today. Two tests open a second Database on
 * the same file: one takes turns with m_dm, the other draws from a parallel thread. Both check
 * that no counter value is handed out twice.
 */
#include "DataStoreFixture.h"
#include "documents/DocumentNumbering.h"
#include "TestSandbox.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/DocumentCounter.h"
#include "documents/DocumentNumber.h"
#include "support/AppLocation.h"

#include <QSet>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// Document numbers: the text rule, the draw through the data store, and two programs drawing from one file.
class TestNumbering : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void prefix_data();
    void prefix();
    void numberText_data();
    void numberText();
    void newDocumentNumber_data();
    void newDocumentNumber();
    void yearComesFromTheClock();
    void drawingTwiceConsumesTwoValues();
    void twoConnectionsTakeTurns();
    void twoConnectionsDrawAtTheSameTime();
    void missingSettingsRowIsRefused();

private:
    std::unique_ptr<DataStoreFixture> m_fixture;
    // Points into m_fixture. cleanup clears it before the fixture is destroyed, so it is only
    // valid between init and cleanup.
    Tdm *m_dm = nullptr;
};

void TestNumbering::init()
{
    m_fixture = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fixture->isOpen());
    m_dm = &m_fixture->dm();
    // Pins the date so that every number NewDocumentNumber builds in these tests carries 2024,
    // whatever the real date is.
    m_dm->today = [] {
        return QDate(2024, 6, 14);
    };
    // Types with unusual names next to the six a database starts with.
    m_dm->ExecSql(u"INSERT INTO tblVorgangsart (IDVorgangsart, Vorgangsart) VALUES (7, 'Ä-Rechnung'), (8, 'x'), "
                  "(9, NULL), (10, '')"_s);
}

void TestNumbering::cleanup()
{
    m_dm = nullptr;
    m_fixture.reset();
}

void TestNumbering::prefix_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("prefix");
    // Expected prefixes are the first two characters of the name, with ASCII letters made upper
    // case. Umlauts, digits, blanks and punctuation pass through as they are, and a one-character
    // name gives a one-character prefix.
    QTest::addRow("two letters of the name") << u"Rechnung"_s << u"RE"_s;
    QTest::addRow("capitals stay") << u"AB"_s << u"AB"_s;
    QTest::addRow("umlaut and hyphen stay") << u"Ä-Rechnung"_s << u"Ä-"_s;
    QTest::addRow("small umlaut stays small") << u"übergabe"_s << u"üB"_s;
    QTest::addRow("one-character name") << u"x"_s << u"X"_s;
    QTest::addRow("digit stays") << u"1a Angebot"_s << u"1A"_s;
    QTest::addRow("blank stays") << u" z"_s << u" Z"_s;
}

void TestNumbering::prefix()
{
    QFETCH(QString, typeName);
    QFETCH(QString, prefix);
    QCOMPARE(DocumentNumberPrefix(typeName), prefix);
}

void TestNumbering::numberText_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("year");
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<QString>("number");
    // The format is prefix, year and counter, joined by hyphens. The counter is zero-filled to at
    // least four digits but never cut, so 42 gives 0042 and 12345 stays whole. The prefix "Ä-"
    // plus the separator gives the double hyphen.
    QTest::addRow("counter filled to four digits") << u"Rechnung"_s << 2024 << qint64(42) << u"RE-2024-0042"_s;
    QTest::addRow("first number") << u"Rechnung"_s << 2024 << qint64(1) << u"RE-2024-0001"_s;
    QTest::addRow("four digits exactly") << u"Angebot"_s << 2025 << qint64(9999) << u"AN-2025-9999"_s;
    QTest::addRow("five digits in full") << u"Rechnung"_s << 2024 << qint64(12345) << u"RE-2024-12345"_s;
    QTest::addRow("prefix ending in a hyphen") << u"Ä-Rechnung"_s << 2024 << qint64(7) << u"Ä--2024-0007"_s;
}

void TestNumbering::numberText()
{
    QFETCH(QString, typeName);
    QFETCH(int, year);
    QFETCH(qint64, counter);
    QFETCH(QString, number);
    QCOMPARE(DocumentNumberText(typeName, year, counter), number);
}

void TestNumbering::newDocumentNumber_data()
{
    QTest::addColumn<int>("counterBefore");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("counterAfter");
    // counterBefore is the last value used, and a draw adds one and prints the result: 41 gives
    // RE-2024-0042 and stores 42. An unknown type id, a NULL name or an empty name gives a null
    // QString and leaves the counter as it was.
    QTest::addRow("new database") << 0 << 4 << u"RE-2024-0001"_s << 1;
    QTest::addRow("invoice after 41") << 41 << 4 << u"RE-2024-0042"_s << 42;
    QTest::addRow("quote after 42") << 42 << 1 << u"AN-2024-0043"_s << 43;
    QTest::addRow("counter set to 499") << 499 << 4 << u"RE-2024-0500"_s << 500;
    QTest::addRow("counter printed in full") << 12344 << 4 << u"RE-2024-12345"_s << 12345;
    QTest::addRow("umlaut type") << 41 << 7 << u"Ä--2024-0042"_s << 42;
    QTest::addRow("one-letter type") << 41 << 8 << u"X-2024-0042"_s << 42;
    QTest::addRow("unknown type keeps the counter") << 41 << 99 << QString() << 41;
    QTest::addRow("type without name keeps the counter") << 41 << 9 << QString() << 41;
    QTest::addRow("type with empty name keeps the counter") << 41 << 10 << QString() << 41;
}

void TestNumbering::newDocumentNumber()
{
    QFETCH(int, counterBefore);
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(int, counterAfter);
    // Reads the counter back before drawing, so a failure here points at the setup and not at the
    // draw.
    WriteDocumentCounter(m_dm->db, counterBefore);
    QCOMPARE(StoredDocumentCounter(m_dm->db), counterBefore);
    QCOMPARE(NewDocumentNumber(*m_dm, type), number);
    QCOMPARE(StoredDocumentCounter(m_dm->db), counterAfter);
    // Also reads the raw column, so the check does not rest only on StoredDocumentCounter.
    QCOMPARE(m_dm->db.scalar(u"SELECT LetzteRechnungsnummer FROM tblSettings WHERE ID = 1"_s).toInt(), counterAfter);
}

void TestNumbering::yearComesFromTheClock()
{
    // The year is taken from today at each draw, while the counter runs on across the new year. 41
    // becomes 42 in 2024 and then 43 in 2025, without restarting at 1.
    WriteDocumentCounter(m_dm->db, 41);
    m_dm->today = [] {
        return QDate(2024, 12, 31);
    };
    QCOMPARE(NewDocumentNumber(*m_dm, 4), u"RE-2024-0042"_s);
    m_dm->today = [] {
        return QDate(2025, 1, 1);
    };
    QCOMPARE(NewDocumentNumber(*m_dm, 1), u"AN-2025-0043"_s);
    QCOMPARE(StoredDocumentCounter(m_dm->db), 43);
}

void TestNumbering::drawingTwiceConsumesTwoValues()
{
    m_dm->ExecSql(u"INSERT INTO tblVorgang (IDVorgang, VorgangsIDVorgangsart) VALUES (1, 4)"_s);
    // The row was inserted by SQL, so the dataset must be refreshed before locate can find it.
    m_dm->tblVorgang.refresh();
    QVERIFY(m_dm->tblVorgang.locate(u"IDVorgang"_s, 1));
    // Acts like pressing the number button twice on one record. Each press draws, so the stored
    // number is the second draw, 0002, and 0001 stays used up.
    for (int press = 0; press < 2; ++press) {
        m_dm->tblVorgang.edit();
        m_dm->tblVorgang.setValue(u"Vorgangsnummer"_s, NewDocumentNumber(*m_dm, 4));
        m_dm->tblVorgang.post();
    }
    QCOMPARE(m_dm->db.scalar(u"SELECT Vorgangsnummer FROM tblVorgang WHERE IDVorgang = 1"_s).toString(),
             u"RE-2024-0002"_s);
    QCOMPARE(StoredDocumentCounter(m_dm->db), 2);
}

void TestNumbering::twoConnectionsTakeTurns()
{
    // A second program on the same file, drawing in turn with this one. Each must see what the other
    // has drawn, whatever its own cursors still hold.
    Database other(u"zweites_programm"_s);
    // Opens the same file under a connection name of its own, so the two Database objects do not
    // share one connection.
    other.open(m_dm->databasePath());
    QStringList numbers;
    // Each turn draws once through m_dm and once through other. On turns 0, 2 and 4, other also
    // draws a third time inside a transaction, giving 6 × 2 + 3 = 15 values. The trace runs turn 0
    // RE-1, AN-2, RE-3; turn 1 RE-4, AN-5; turn 2 RE-6, AN-7, RE-8.
    for (int turn = 0; turn < 6; ++turn) {
        numbers.append(NewDocumentNumber(*m_dm, 4));
        numbers.append(DocumentNumberText(u"Angebot"_s, 2024, DrawDocumentCounter(other)));
        if (turn % 2 == 0) {
            // The other program writes inside a longer operation of its own.
            Transaction transaction(other);
            other.execute(u"INSERT INTO tblVorgang (Vorgangsnummer) VALUES (?)"_s,
                          {DocumentNumberText(u"Rechnung"_s, 2024, DrawDocumentCounter(other))});
            // Reads back the row just inserted while the transaction is still open, so the list
            // holds the number as stored.
            numbers.append(other.scalar(u"SELECT Vorgangsnummer FROM tblVorgang ORDER BY IDVorgang DESC"_s).toString());
            transaction.commit();
        }
    }
    const QStringList expected{u"RE-2024-0001"_s, u"AN-2024-0002"_s, u"RE-2024-0003"_s, u"RE-2024-0004"_s,
                               u"AN-2024-0005"_s, u"RE-2024-0006"_s, u"AN-2024-0007"_s, u"RE-2024-0008"_s};
    QCOMPARE(numbers.mid(0, 8), expected);
    // A set the same size as the list means no number appears twice.
    QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
    QCOMPARE(numbers.size(), 15);
    QCOMPARE(StoredDocumentCounter(m_dm->db), 15);
    // Both connections must read the final value of 15.
    QCOMPARE(StoredDocumentCounter(other), 15);
}

void TestNumbering::twoConnectionsDrawAtTheSameTime()
{
    // Two programs drawing as fast as they can: every value is handed out exactly once.
    constexpr int draws = 150;
    const QString path = m_dm->databasePath();
    QList<int> otherCounters;
    QString otherFailure;
    // The lambda captures by reference. otherCounters and otherFailure are written only by the
    // thread and are read after wait() returns. Exceptions are caught inside the thread and
    // carried out as text, so the main thread can report them.
    std::unique_ptr<QThread> otherProgram(QThread::create([&] {
        try {
            // The connection is created inside the thread, since a Qt SQL connection may only be
            // used from the thread that created it.
            Database other(u"gleichzeitiges_programm"_s);
            other.open(path);
            for (int i = 0; i < draws; ++i)
                otherCounters.append(DrawDocumentCounter(other));
        } catch (const std::exception &error) {
            otherFailure = QString::fromUtf8(error.what());
        }
    }));
    otherProgram->start();
    QList<int> ownCounters;
    for (int i = 0; i < draws; ++i) {
        const QString number = NewDocumentNumber(*m_dm, 4);
        QVERIFY(number.startsWith(u"RE-2024-"_s));
        // mid(8) skips the eight characters of "RE-2024-", so "RE-2024-0042" gives 42.
        ownCounters.append(number.mid(8).toInt());
    }
    // wait() without a timeout blocks until the other program has made all 150 draws.
    QVERIFY(otherProgram->wait());
    QCOMPARE(otherFailure, QString());

    // Sorted together, the values must be exactly 1 to 300: no gap and no duplicate between the
    // two programs.
    QList<int> all = ownCounters + otherCounters;
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int value = 1; value <= 2 * draws; ++value)
        expected.append(value);
    QCOMPARE(all, expected);
    QCOMPARE(StoredDocumentCounter(m_dm->db), 2 * draws);
}

void TestNumbering::missingSettingsRowIsRefused()
{
    // With every settings row deleted, StoredDocumentCounter reads 0. NewDocumentNumber must throw
    // DatabaseError rather than start again from 1.
    WriteDocumentCounter(m_dm->db, 5);
    m_dm->ExecSql(u"DELETE FROM tblSettings"_s);
    QCOMPARE(StoredDocumentCounter(m_dm->db), 0);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, NewDocumentNumber(*m_dm, 4));
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
