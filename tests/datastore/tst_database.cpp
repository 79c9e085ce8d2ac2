/*
 * Tests for Database on a file in a temporary directory. They cover creating the schema and fixed
 * rows on a new file, refusing files that are not its own, keeping text within field lengths,
 * names matched in any case, and nested or failing transactions. Each test removes the file first,
 * so open() starts from a new file unless the test writes one. A Transaction that leaves scope
 * uncommitted undoes its writes, and a nested one undoes only its own part. CommitFailure, made
 * before a transaction, makes its commit fail, so the state after a failed COMMIT can be checked.
 */
#include "datastore/Database.h"
#include "CommitFailure.h"
#include "datastore/DatabaseError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The QTemporaryDir lives as long as the test object, so all tests share it, and path() always
// names the same file in it.
class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void newFileGetsSchemaAndFixedRows();
    void tooLongTextIsRefusedNamingTheField();
    void namesMatchWithoutRegardToCase();
    void fileThatIsNoDatabaseIsRefused_data();
    void fileThatIsNoDatabaseIsRefused();
    void nestedTransactionRollsBackOnlyItsPart();
    void failedCommitLeavesNoTransactionOpen_data();
    void failedCommitLeavesNoTransactionOpen();

private:
    QString path() const { return m_dir.filePath(QStringLiteral("Belvaro.db")); }
    QTemporaryDir m_dir;
};

void TestDatabase::newFileGetsSchemaAndFixedRows()
{
    QFile::remove(path());
    Database db;
    db.open(path());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::SchemaVersion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings WHERE ID = 1")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT UStFreiEUInfotext FROM tblSettings WHERE ID = 1")).toString(),
             QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung gemäß § 4 Nr. 1b UStG"));
    // group_concat joins the status rows with "|", so one comparison checks the names and that no
    // other rows exist.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(Status, '|') FROM tblStatus")).toString(),
             QStringLiteral("Gebucht|Erledigt"));
    // The inner SELECT orders by key, so the joined text has a fixed order to compare.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(Vorgangsart || '=' || VorgangsartDruckvorlage, '|') "
                                      "FROM (SELECT * FROM tblVorgangsart ORDER BY IDVorgangsart)"))
                 .toString(),
             QStringLiteral("Angebot=Angebot.html|Auftragsbestätigung=Auftragsbestätigung.html|"
                            "Lieferschein=Lieferschein.html|Rechnung=Rechnung.html|Mahnung=Mahnung.html|"
                            "Gutschrift=Gutschrift.html"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT UStSatz FROM tblUSt WHERE IDUST = 3")).toDouble(), 19.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tblEinheit")).toInt(), 5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Anrede FROM tblAnrede WHERE IDAnrede = 4")).toString(),
             QStringLiteral("Herr Dr."));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

    // Opening it again keeps what is there.
    db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 7"));
    // Closing and opening again must keep the 7; rebuilding the fixed rows would read 0.
    db.close();
    db.open(path());
    QCOMPARE(db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 7);
}

void TestDatabase::tooLongTextIsRefusedNamingTheField()
{
    QFile::remove(path());
    Database db;
    db.open(path());
    try {
        db.execute(QStringLiteral("UPDATE tblSettings SET DBVersion = ? WHERE ID = 1"),
                   {QStringLiteral("10.20.30.40")});
        QFAIL("an 11-character version was stored in a 10-character field");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("DBVersion")), qPrintable(e.text()));
    }
    // Nothing was cut: the old value is still there, and ten characters fit.
    QCOMPARE(db.scalar(QStringLiteral("SELECT DBVersion FROM tblSettings")).toString(), QString());
    db.execute(QStringLiteral("UPDATE tblSettings SET DBVersion = ? WHERE ID = 1"), {QStringLiteral("10.20.30.4")});
    // Umlauts count as one character each.
    db.execute(QStringLiteral("UPDATE tblStatus SET Status = ? WHERE IDStatus = 1"), {QString(100, u'ä')});
}

// Table and column names in SQL match in any letter case. execute() returns the number of rows
// affected: of the two rows, only the one with IDVorgang 1 is deleted.
void TestDatabase::namesMatchWithoutRegardToCase()
{
    QFile::remove(path());
    Database db;
    db.open(path());
    db.execute(QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr) VALUES (1, 10), (2, 10)"));
    QCOMPARE(db.execute(QStringLiteral("Delete from tblvorgangsartikel where idvorgang = ?"), {1}), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel")).toInt(), 1);
}

// An empty content is a sentinel. The test then builds a real SQLite file holding only a foreign
// table instead of writing bytes.
void TestDatabase::fileThatIsNoDatabaseIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("text file") << QByteArray("Kundenliste\nMüller;Meier\n");
    QTest::addRow("other sqlite database") << QByteArray();
}

void TestDatabase::fileThatIsNoDatabaseIsRefused()
{
    QFETCH(QByteArray, content);
    QFile::remove(path());
    if (content.isEmpty()) {
        // A valid SQLite file without the program's tables.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path());
        QVERIFY(other.open());
        QSqlQuery(QStringLiteral("CREATE TABLE fremd (a INTEGER)"), other).exec();
        other.close();
        // The handle is cleared before removeDatabase, so no QSqlDatabase still refers to the
        // connection when it is removed.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The bytes are kept to show that a refused open() neither adds its schema nor changes
    // anything else in the file.
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Database db;
    try {
        db.open(path());
        QFAIL("a foreign file was opened as a database");
    } catch (const DatabaseError &e) {
        // Both kinds of foreign file fail with the same kind of message, and the Database must
        // stay closed afterwards.
        QVERIFY2(e.text().startsWith(QStringLiteral("Die Datenbank \"")), qPrintable(e.text()));
    }
    QVERIFY(!db.isOpen());
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before); // the file was left alone
}

// The inner Transaction leaves scope uncommitted and undoes only its own 2, so the outer one's 1
// is still there to commit. The abandoned transaction then undoes its 3 the same way.
void TestDatabase::nestedTransactionRollsBackOnlyItsPart()
{
    QFile::remove(path());
    Database db;
    db.open(path());
    {
        Transaction outer(db);
        db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 1"));
        {
            Transaction inner(db);
            db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 2"));
        } // not committed
        QCOMPARE(db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 1);
        outer.commit();
    }
    {
        Transaction abandoned(db);
        db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 3"));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 1);
}

void TestDatabase::failedCommitLeavesNoTransactionOpen_data()
{
    QTest::addColumn<bool>("deferredConstraint");
    // A deferred constraint keeps the transaction open after the failed COMMIT;
    // a refusing commit hook has the engine roll it back by itself.
    QTest::addRow("transaction still open in the engine") << true;
    QTest::addRow("transaction ended by the engine") << false;
}

// COMMIT may fail with the transaction still open or already ended. Either way the error starts
// with the "not saved" text and transactionDepth() must be 0, so the next statement runs outside
// any transaction.
void TestDatabase::failedCommitLeavesNoTransactionOpen()
{
    QFETCH(bool, deferredConstraint);
    QFile::remove(path());
    Database db;
    db.open(path());
    // Foreign keys are switched on for this connection, so the deferred reference from Kind to
    // Eltern is checked at COMMIT.
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.execute(QStringLiteral("CREATE TABLE Eltern (id INTEGER PRIMARY KEY)"));
    db.execute(QStringLiteral("CREATE TABLE Kind (id INTEGER PRIMARY KEY, "
                              "eltern INTEGER REFERENCES Eltern (id) DEFERRABLE INITIALLY DEFERRED)"));
    QString message;
    {
        std::unique_ptr<CommitFailure> failure;
        // The unique_ptr is declared first in the scope, so the CommitFailure exists before the
        // Transaction and is destroyed after it.
        if (!deferredConstraint)
            failure = std::make_unique<CommitFailure>(db);
        Transaction transaction(db);
        db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 5"));
        // Parent 99 does not exist. Deferred checking lets the insert pass and makes the COMMIT
        // fail instead.
        if (deferredConstraint)
            db.execute(QStringLiteral("INSERT INTO Kind VALUES (1, 99)"));
        try {
            transaction.commit();
        } catch (const DatabaseError &e) {
            message = e.text();
        }
    }
    QVERIFY2(message.startsWith(QStringLiteral("Die Änderungen wurden nicht gespeichert: ")), qPrintable(message));
    QCOMPARE(db.transactionDepth(), 0);

    // A later write is stored at once, where another connection sees it.
    db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = LetzteRechnungsnummer + 1"));
    {
        // A second connection sees only committed data, so reading 1 there shows the later write
        // was stored at once and not held in a leftover transaction.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        other.setDatabaseName(path());
        QVERIFY(other.open());
        QSqlQuery query(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings"), other);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1); // 0 + 1: the 5 of the failed transaction is gone
        // The row put into Kind by the failed transaction must be gone as well.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Kind")).toInt(), 0);
    }
    // Removed after the block, once the QSqlDatabase and QSqlQuery using the connection are
    // destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
