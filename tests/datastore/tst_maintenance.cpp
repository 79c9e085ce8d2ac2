/*
 * Exercises backup, compaction and deleting all documents against a fresh data store for each test
 * function, with no window. Qt Test calls init before every test and cleanup after it, so each
 * test starts from the same rows: three customers, articles, documents, positions and payments,
 * and an invoice counter of 41. Backup tests call DatabaseBackup::Write directly and then check
 * four things: the result code, the error text, the contents of the target folder and whether the
 * source is unchanged. Dialog-driven paths go through DatabaseMaintenance, with answers queued on
 * the fixture's scripted dialog service. OtherProgram provides a second SQLite connection, and
 * CancellingProgress provides a progress that cancels.
 */
#include "DataStoreFixture.h"
#include "datastore/DatabaseBackup.h"
#include "datastore/DatabaseMaintenance.h"
#include "datastore/MaintenanceProgress.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Stops a copy after a number of steps, as a user's click on "Abbrechen" does.
class CancellingProgress final : public MaintenanceProgress
{
public:
    // m_left counts down on each advance. With a value of 1, the first advance drops it to 0 and
    // returns false, so the copy is cancelled at its first step.
    explicit CancellingProgress(int stepsBeforeCancel)
        : m_left(stepsBeforeCancel)
    {}
    // Counts only the starts announced as cancellable. The cancel test expects exactly one.
    void start(const QString &, bool cancellable) override { cancellableSteps += cancellable ? 1 : 0; }
    // Pre-decrement decides when to cancel. Starting from 3, the calls leave 2 (go on), 1 (go on)
    // and 0 (stop), so the third call cancels.
    bool advance(qint64, qint64) override { return --m_left > 0; }
    void finish() override {}
    int cancellableSteps = 0;

private:
    int m_left;
};

// Opens a database file on a connection of its own, as another program does.
class OtherProgram
{
public:
    // Uses a QSQLITE connection registered under its own name, separate from the store's
    // connection. A second instance in the same test needs a different name, which is why the
    // tests pass "copy".
    explicit OtherProgram(const QString &path, const QString &name = QStringLiteral("other"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // Closes and then unregisters the named connection. No query object of this class outlives its
    // method, so nothing still holds the connection here.
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns an invalid QVariant when the statement fails or yields no row, so a later toInt()
    // gives 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    // Reports only success or failure, which is enough for the BEGIN, INSERT and COMMIT steps that
    // hold another writer's transaction open.
    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql);
    }

private:
    QString m_name;
};

} // namespace

// Backup, compaction and deleting all documents on the data store, without a window.
class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void backupIsACheckedCopyOfWhatIsStored();
    void backupWhileAnotherProgramWrites();
    void backupReplacesAnOlderCopyOnlyWhenComplete();
    void backupRefusals_data();
    void backupRefusals();
    void largeBackupIsPageForPageTheSource();
    void failingWriteOfTheCopyIsReported();
    void damagedDatabaseFailsTheCheck();
    void cancelledBackupLeavesNothing();
    void backupDialogAsOffered();
    void compactionStoresPendingEditsAndReopens();
    void deleteAllAsksThreeTimes_data();
    void deleteAllAsksThreeTimes();

private:
    void fill();
    // Articles with long descriptions, so that the file spans many steps of the copy.
    void fillLarge(int articles);
    // A file name placed in the sandbox's data directory, where the store's own database lives.
    QString dataFile(const QString &name) const { return m_fx->sandbox().dataDir() + u'/' + name; }
    QStringList filesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files); }
    // Counts rows through the store's own connection.
    qint64 count(const QString &table)
    {
        return m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }

    // Owned for one test function only. m_dm points into it and is cleared before the fixture is
    // destroyed.
    std::unique_ptr<DataStoreFixture> m_fx;
    Tdm *m_dm = nullptr;
};

// m_dm is taken only after the fixture reports the store open, and fill then relies on it.
void TestMaintenance::init()
{
    m_fx = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fx->isOpen());
    m_dm = &m_fx->dm();
    fill();
}

// The pointer is cleared first so that nothing refers to the store once reset has destroyed it.
void TestMaintenance::cleanup()
{
    m_dm = nullptr;
    m_fx.reset();
}

// Three rounds, i = 1..3, each add a customer "Firma i", article A-i with VK1 10·i, document
// RE-2024-000i, one position and one payment of 20. The counter is set to 41.
void TestMaintenance::fill()
{
    Database &db = m_dm->db;
    db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = 41"));
    for (int i = 1; i <= 3; ++i) {
        db.execute(QStringLiteral("INSERT INTO tblKunden (Firma, Name) VALUES (?, ?)"),
                   {QStringLiteral("Firma %1").arg(i), QStringLiteral("Müller")});
        db.execute(QStringLiteral("INSERT INTO tblArtikel (Artikelnummer, VK1, IDUst) VALUES (?, ?, 3)"),
                   {QStringLiteral("A-%1").arg(i), 10.0 * i});
        db.execute(QStringLiteral("INSERT INTO tblVorgang (Vorgangsnummer, VorgangsKdFirma, VorgangsIDVorgangsart, "
                                  "VorgangsIDStatus) VALUES (?, ?, 4, 1)"),
                   {QStringLiteral("RE-2024-%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Firma %1").arg(i)});
        // Reads back the id of the document just inserted, which links the position and the
        // payment to it.
        const qint64 id = db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toLongLong();
        db.execute(QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtBez, ArtMenge, ArtEP) "
                                  "VALUES (?, 1, 'Beratung', 2, 50)"),
                   {id});
        db.execute(QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsbetrag) VALUES (?, 20)"), {id});
    }
    // Rows were inserted through db directly. Closing and reopening the cursors makes them load
    // those rows.
    m_dm->SetAllActive(false);
    m_dm->SetAllActive(true);
}

// A recursive CTE numbers the rows 1..articles. Each description is 1500 copies of one letter,
// followed by the number. For i = 27, char(65 + 27 % 26) is 'B', so the description is 1500 'B's
// and then "27".
void TestMaintenance::fillLarge(int articles)
{
    m_dm->db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO tblArtikel (Artikelnummer, Artikelbeschreibung) "
                                    "SELECT 'L-' || i, printf('%.1500c', char(65 + i % 26)) || i FROM n"),
                     {articles});
}

void TestMaintenance::backupIsACheckedCopyOfWhatIsStored()
{
    // A customer being edited is not stored yet: the copy holds what the file holds, and the edit stays.
    m_dm->tblKunden.first();
    // Leaves tblKunden in Edit state with an unsaved value. The copy must not contain it, and the
    // edit must survive the backup.
    m_dm->tblKunden.setValue(QStringLiteral("Firma"), QStringLiteral("Noch nicht gespeichert"));
    const QString target =
        m_fx->sandbox().folder(QStringLiteral("sicherung")) + QStringLiteral("/Belvaro_2024-03-15.db");
    QString error;
    // A null progress runs the copy without reporting steps. The error string stays empty on
    // success.
    QCOMPARE(DatabaseBackup::Write(m_dm->databasePath(), target, nullptr, &error), DatabaseBackup::Result::Written);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(m_dm->tblKunden.state(), Dataset::State::Edit);
    QCOMPARE(m_dm->tblKunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("Noch nicht gespeichert"));
    // Only the copy is in the folder: no temporary file or journal beside it.
    QCOMPARE(filesIn(m_fx->sandbox().folder(QStringLiteral("sicherung"))),
             QStringList{QStringLiteral("Belvaro_2024-03-15.db")});

    // The copy opens as a database of the program, by itself, with the same rows.
    Database copy(QStringLiteral("copy"));
    copy.open(target);
    // Each copied table must hold as many rows as the source does.
    for (const QString &table :
         {QStringLiteral("tblKunden"), QStringLiteral("tblArtikel"), QStringLiteral("tblVorgang"),
          QStringLiteral("tblVorgangsArtikel"), QStringLiteral("tblZahlung")})
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(), count(table));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT Firma FROM tblKunden ORDER BY IDKunden")).toString(),
             QStringLiteral("Firma 1"));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 41);
    // SQLite answers integrity_check with the single row "ok" when it finds no problem.
    QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestMaintenance::backupWhileAnotherProgramWrites()
{
    // Another program is in the middle of a transaction: the copy neither waits for it nor holds half of it.
    OtherProgram other(m_dm->databasePath());
    // BEGIN IMMEDIATE takes the write lock. The following insert stays uncommitted while the
    // backup runs.
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(other.exec(QStringLiteral("INSERT INTO tblKunden (Firma) VALUES ('Halb geschrieben')")));
    const QString target = m_fx->sandbox().folder(QStringLiteral("sicherung")) + QStringLiteral("/kopie.db");
    QString error;
    QCOMPARE(DatabaseBackup::Write(m_dm->databasePath(), target, nullptr, &error), DatabaseBackup::Result::Written);
    QVERIFY(other.exec(QStringLiteral("COMMIT")));
    OtherProgram copy(target, QStringLiteral("copy"));
    // The copy holds the three customers from fill, not the fourth row that was only committed
    // afterwards.
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 3);
}

void TestMaintenance::backupReplacesAnOlderCopyOnlyWhenComplete()
{
    // A placeholder file stands in for an older backup, so the test can check that the failed copy
    // leaves it byte for byte unchanged.
    const QString target = m_fx->sandbox().writeFile(QStringLiteral("sicherung/Belvaro.db"), "ältere Kopie");
    // A copy that cannot be made leaves the older file as it was.
    QString error;
    // The source file does not exist, so Write must fail before it touches the target.
    QCOMPARE(DatabaseBackup::Write(dataFile(QStringLiteral("fehlt.db")), target, nullptr, &error),
             DatabaseBackup::Result::Failed);
    QFile older(target);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("ältere Kopie"));
    older.close();
    // A complete one takes its place, without a question.
    QCOMPARE(DatabaseBackup::Write(m_dm->databasePath(), target, nullptr, &error), DatabaseBackup::Result::Written);
    OtherProgram copy(target, QStringLiteral("copy"));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tblArtikel")).toInt(), 3);
    QCOMPARE(filesIn(m_fx->sandbox().folder(QStringLiteral("sicherung"))), QStringList{QStringLiteral("Belvaro.db")});
}

// "data:" names a file in the data directory. An empty source means the store's own database. Any
// other target is relative to the sandbox root, so "sicherung" names the backup folder itself.
void TestMaintenance::backupRefusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::addRow("no database") << QStringLiteral("data:fehlt.db") << QStringLiteral("sicherung/kopie.db")
                                 << QStringLiteral("Es gibt keine Datenbank");
    QTest::addRow("folder missing") << QString() << QStringLiteral("gibt-es-nicht/kopie.db")
                                    << QStringLiteral("Den Ordner gibt es nicht.");
    QTest::addRow("the database itself") << QString() << QStringLiteral("data:Belvaro.db")
                                         << QStringLiteral("Das ist die Datenbank selbst.");
    QTest::addRow("a folder") << QString() << QStringLiteral("sicherung") << QStringLiteral("Es ist keine Datei");
}

void TestMaintenance::backupRefusals()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    // Before resolving, the lambda asks the sandbox for the sicherung folder so the later filesIn
    // check has that folder to list.
    const auto resolve = [this](const QString &path) -> QString {
        if (path.startsWith(u"data:"))
            return dataFile(path.mid(5));
        m_fx->sandbox().folder(QStringLiteral("sicherung"));
        return m_fx->sandbox().path() + u'/' + path;
    };
    const QString from = source.isEmpty() ? m_dm->databasePath() : resolve(source);
    const qint64 sizeBefore = QFileInfo(m_dm->databasePath()).size();
    QString error;
    // Every refusal must give Failed with the row's message. It must also leave the backup folder
    // empty, the database file the same size and the three customers in place.
    QCOMPARE(DatabaseBackup::Write(from, resolve(target), nullptr, &error), DatabaseBackup::Result::Failed);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(filesIn(m_fx->sandbox().folder(QStringLiteral("sicherung"))).isEmpty());
    QCOMPARE(QFileInfo(m_dm->databasePath()).size(), sizeBefore);
    QCOMPARE(count(QStringLiteral("tblKunden")), 3);
}

void TestMaintenance::largeBackupIsPageForPageTheSource()
{
    // About three and a half steps of the copy, in blocks held back and written together.
    fillLarge(5000);
    // TRUNCATE moves the write-ahead log into the main file. This puts every page into the file
    // that is compared byte for byte below.
    m_dm->db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString target = m_fx->sandbox().folder(QStringLiteral("sicherung")) + QStringLiteral("/gross.db");
    QString error;
    QCOMPARE(DatabaseBackup::Write(m_dm->databasePath(), target, nullptr, &error), DatabaseBackup::Result::Written);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Past the header of the first page, which names the journal mode and counts changes, the copy
    // holds the source's bytes at the source's places.
    const qint64 pageSize = m_dm->db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // Cursors are closed while the raw files are read and reopened at the end, so the following
    // QVERIFYs can still fail cleanly.
    m_dm->SetAllActive(false);
    QFile source(m_dm->databasePath());
    QFile copy(target);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The source must span more than three copy steps, so the check covers several blocks written
    // together.
    QVERIFY(source.size() > 3 * DatabaseBackup::PagesPerStep * pageSize);
    QCOMPARE(copy.size(), source.size());
    // Both files start reading at the second page. The page counter only labels a mismatch in the
    // failure message.
    QVERIFY(source.seek(pageSize) && copy.seek(pageSize));
    for (qint64 page = 2; !source.atEnd(); ++page)
        QVERIFY2(source.read(pageSize) == copy.read(pageSize), qPrintable(QStringLiteral("Seite %1").arg(page)));
    m_dm->SetAllActive(true);
}

void TestMaintenance::failingWriteOfTheCopyIsReported()
{
#ifdef Q_OS_UNIX
    // The system refuses to let a file of this process grow past 1 MB, as a full disk would: the
    // refusal comes for a write the copy held back, and must still fail the backup.
    fillLarge(2000);
    const QString folder = m_fx->sandbox().folder(QStringLiteral("sicherung"));
    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // 1024 × 1024 = 1048576 bytes. The 2000 articles of about 1500 bytes each take roughly 3 MB,
    // so the copy must cross the limit.
    limited.rlim_cur = 1024 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    QString error;
    const DatabaseBackup::Result result =
        DatabaseBackup::Write(m_dm->databasePath(), folder + QStringLiteral("/kopie.db"), nullptr, &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(result, DatabaseBackup::Result::Failed);
    QVERIFY2(error.startsWith(QStringLiteral("Die Sicherheitskopie kann nicht nach")), qPrintable(error));
    QVERIFY(filesIn(folder).isEmpty());
#else
    QSKIP("The file size limit of a process is a POSIX facility.");
#endif
}

void TestMaintenance::damagedDatabaseFailsTheCheck()
{
    // An index page of the file is damaged where the program does not read at its start.
    const QString path = m_dm->databasePath();
    // Finds the root page of a customer index. Its damage shows up in the check rather than when
    // the store is opened.
    const int page =
        m_dm->db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'idxKundenFaxSort'")).toInt();
    const int pageSize = m_dm->db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    // Cursors are closed so that the store does not touch the file while it is being overwritten.
    m_dm->SetAllActive(false);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite pages are numbered from 1, so page p starts at (p − 1) · pageSize. Page 5 with
        // 4096-byte pages starts at 16384.
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        QVERIFY(file.write(QByteArray(64, '\x7f')) == 64);
    }
    const QString folder = m_fx->sandbox().folder(QStringLiteral("sicherung"));
    QString error;
    // The damage is found by the check of the copy. The result is Failed with the "fehlerhaft"
    // text, and no file is left behind.
    QCOMPARE(DatabaseBackup::Write(path, folder + QStringLiteral("/kopie.db"), nullptr, &error),
             DatabaseBackup::Result::Failed);
    QVERIFY2(error.startsWith(QStringLiteral("Die Sicherheitskopie ist fehlerhaft")), qPrintable(error));
    QVERIFY(filesIn(folder).isEmpty());
}

void TestMaintenance::cancelledBackupLeavesNothing()
{
    // Enough rows for more than one step of the copy.
    m_dm->db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                       "INSERT INTO tblArtikel (Artikelbeschreibung) SELECT printf('%.2000c', 'x') FROM n"));
    // 4000 rows of 2000 bytes give more than one step, and a count of 1 stops the copy at the
    // first advance.
    CancellingProgress progress(1);
    const QString folder = m_fx->sandbox().folder(QStringLiteral("sicherung"));
    QString error;
    QCOMPARE(DatabaseBackup::Write(m_dm->databasePath(), folder + QStringLiteral("/kopie.db"), &progress, &error),
             DatabaseBackup::Result::Cancelled);
    // The copy announced exactly one cancellable phase before it stopped.
    QCOMPARE(progress.cancellableSteps, 1);
    QVERIFY(filesIn(folder).isEmpty());
}

void TestMaintenance::backupDialogAsOffered()
{
    // Fixes the date so the offered file name is always Belvaro_2024-03-15.db.
    m_dm->today = [] {
        return QDate(2024, 3, 15);
    };
    ScriptedDialogService &dialogs = m_fx->dialogs();
    // Cancelled: nothing is written.
    DatabaseMaintenance maintenance(*m_dm);
    // With no file queued, the dialog counts as cancelled: BackupDatabase returns an empty string
    // and writes nothing.
    QCOMPARE(maintenance.BackupDatabase(), QString());
    QCOMPARE(dialogs.fileRequests().size(), 1);
    const FileDialogRequest &offered = dialogs.fileRequests().constFirst();
    QCOMPARE(offered.fileName, QStringLiteral("Belvaro_2024-03-15.db"));
    QCOMPARE(offered.folder, GetDataFolder());
    QCOMPARE(offered.filter, QStringLiteral("Datenbankdateien (*.db);;Alle Dateien (*)"));
    QCOMPARE(offered.defaultSuffix, QStringLiteral("db"));
    // The data folder still holds only the database, so the cancelled attempt left no copy there.
    QCOMPARE(QDir(GetDataFolder()).entryList({QStringLiteral("*.db")}, QDir::Files),
             QStringList{QStringLiteral("Belvaro.db")});
    // Chosen: the copy's full name comes back.
    const QString target =
        m_fx->sandbox().folder(QStringLiteral("sicherung")) + QStringLiteral("/Belvaro_2024-03-15.db");
    // The queued path becomes the user's choice in the next file dialog.
    dialogs.queueFile(target);
    QCOMPARE(maintenance.BackupDatabase(), target);
    QVERIFY(QFileInfo(target).isFile());
}

void TestMaintenance::compactionStoresPendingEditsAndReopens()
{
    // 2000 rows of 2000 bytes grow the file. Deleting them leaves free pages for compaction to
    // reclaim.
    m_dm->db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO tblArtikel (Artikelbeschreibung) SELECT printf('%.2000c', 'x') FROM n"));
    // Only the bulk rows have a description, so the three articles from fill stay.
    m_dm->db.execute(QStringLiteral("DELETE FROM tblArtikel WHERE Artikelbeschreibung IS NOT NULL"));
    const qint64 before = QFileInfo(m_dm->databasePath()).size();
    // What the user typed on the settings screen is stored, not thrown away with the closed cursors.
    m_dm->tblSettings.setValue(QStringLiteral("UStFreiEUInfotext"), QStringLiteral("Neuer Hinweis"));
    // Moves the customer cursor to its last record. After reopening it is expected back on the
    // first.
    m_dm->tblKunden.last();

    QVERIFY(DatabaseMaintenance(*m_dm).CompactDataFile());
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    // Reclaiming the freed pages must at least halve the file.
    QVERIFY(QFileInfo(m_dm->databasePath()).size() < before / 2);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT UStFreiEUInfotext FROM tblSettings")).toString(),
             QStringLiteral("Neuer Hinweis"));
    for (Dataset *cursor : m_dm->tableCursors())
        QVERIFY2(cursor->isActive(), qPrintable(cursor->name()));
    QCOMPARE(m_dm->tblKunden.currentIndex(), 0);
    QCOMPARE(m_dm->tblKunden.recordCount(), 3);
}

void TestMaintenance::deleteAllAsksThreeTimes_data()
{
    // The questions stop at the first No. So the number of Ask dialogs equals the number of queued
    // answers, and the delete happens only after three Yes answers.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("deleted");
    QTest::addRow("no at the first question") << QList<int>{AnswerNo} << false;
    QTest::addRow("no at the third question") << QList<int>{AnswerYes, AnswerYes, AnswerNo} << false;
    QTest::addRow("yes three times") << QList<int>{AnswerYes, AnswerYes, AnswerYes} << true;
}

void TestMaintenance::deleteAllAsksThreeTimes()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, deleted);
    ScriptedDialogService &dialogs = m_fx->dialogs();
    for (int answer : answers)
        dialogs.queueAnswer(answer);
    QCOMPARE(DatabaseMaintenance(*m_dm).DeleteAllDocuments(), deleted);

    // Each queued answer was consumed by exactly one question.
    QCOMPARE(dialogs.texts(ScriptedDialogService::Kind::Ask).size(), answers.size());
    for (const ScriptedDialogService::Call &call : dialogs.calls()) {
        if (call.kind == ScriptedDialogService::Kind::Ask) {
            QCOMPARE(call.caption, QStringLiteral("Sicherheitsabfrage"));
            QCOMPARE(call.buttons, int(AskYesNoDefaultNo));
        }
    }
    // fill made three documents, each with one position and one payment, so every one of these
    // tables holds 3 rows, or 0 after deleting.
    const qint64 documents = deleted ? 0 : 3;
    QCOMPARE(count(QStringLiteral("tblVorgang")), documents);
    QCOMPARE(count(QStringLiteral("tblVorgangsArtikel")), documents);
    QCOMPARE(count(QStringLiteral("tblZahlung")), documents);
    QCOMPARE(m_dm->tblVorgang.recordCount(), int(documents));
    // The tblOP cursor is expected to show the same count as the documents.
    QCOMPARE(m_dm->tblOP.recordCount(), int(documents));
    // Customers, articles and the counter stay.
    QCOMPARE(count(QStringLiteral("tblKunden")), 3);
    QCOMPARE(count(QStringLiteral("tblArtikel")), 3);
    // Deleting the documents leaves the counter of 41 set by fill.
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 41);
    // The closing message appears only when the documents were deleted. Otherwise there is no
    // message at all.
    QCOMPARE(dialogs.texts(ScriptedDialogService::Kind::Message),
             deleted ? QStringList{QStringLiteral("Es wurden alle Vorgänge und Zahlungen in der Datenbank gelöscht und "
                                                  "die Datenbank komprimiert.")}
                     : QStringList());
}

// Runs the suite with a core application only, so no window system is needed.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
