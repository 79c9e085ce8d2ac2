/*
 * Drives the Tdm data module through its public calls against a database created in a sandbox
 * folder, with dialogs answered by a scripted service so that shown messages and errors can be
 * checked as recorded texts. init builds the sandbox and the dialog scope and points the program
 * folder at a sandbox subfolder before constructing Tdm. Each test then calls DataModuleCreate
 * itself and works through the cursors, ExecSql and raw scalar queries on db. cleanup tears
 * everything down in reverse order, so the Tdm is destroyed before the overrides and folders it
 * used.
 */
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"
#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QtTest>
#include <memory>

// The data store as the program starts it: in a sandboxed data folder.
class TestTdm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void createsDatabaseAndOpensAllCursors();
    void updateDbStampsOnlyADifferentVersion_data();
    void updateDbStampsOnlyADifferentVersion();
    void failedStampNamesItsCause_data();
    void failedStampNamesItsCause();
    void foreignFileIsReportedAndCursorsStayClosed();
    void readFieldValueFallsBackToDefaults();
    void lookupFieldValueDoesNotMove();
    void templatePathForType_data();
    void templatePathForType();
    void reopeningFollowsMasterLinks();
    void postAllPendingStoresEveryEdit();
    void scratchQueries();

private:
    // Needs an opened database, and later tests rely on its numbers: RE-2 with gross 119 is paid
    // 100 + 19, RE-4 with gross 238 is paid 38, and the type-4 gross sum is 119 + 50 + 238 = 407.
    void addOpenItems();

    // Owns the temporary folder tree; it is reset last in cleanup, so nothing still points into
    // it.
    std::unique_ptr<TestSandbox> m_sandbox;
    // Records every dialog shown while it lives; tests read its texts and calls instead of a user
    // answering.
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    // Several tests replace it, either to reopen the same file or to pass another flag; the
    // assignment destroys the old instance.
    std::unique_ptr<Tdm> m_dm;
    // The sandbox subfolder given to the location overrides as the program folder, with a trailing
    // slash so names can be appended directly.
    QString m_appDir;
};

void TestTdm::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    m_appDir = m_sandbox->folder(QStringLiteral("programm")) + u'/';
    // Set before Tdm is built, so folder lookups during construction and create see the sandbox
    // and not the real program folder.
    SetLocationOverridesForTesting(m_appDir, QString());
    // false is the flag templatePathForType passes as useAppDir; with it, bare template names
    // resolve against the data folder.
    m_dm = std::make_unique<Tdm>(false);
}

void TestTdm::cleanup()
{
    // Destroyed first, so the module releases the database before the overrides and the folders go
    // away.
    m_dm.reset();
    ClearLocationOverridesForTesting();
    m_dialogs.reset();
    m_sandbox.reset();
}

void TestTdm::addOpenItems()
{
    // Two booked invoices with payments, a booked quote and an unbooked invoice.
    m_dm->ExecSql(
        QStringLiteral("INSERT INTO tblVorgang (IDVorgang, VorgangsIDStatus, VorgangsIDVorgangsart, "
                       "Vorgangsnummer, VorgangsBrutto) VALUES (1, 1, 1, 'AN-1', 10), (2, 1, 4, 'RE-2', 119), "
                       "(3, 0, 4, 'RE-3', 50), (4, 1, 4, 'RE-4', 238)"));
    m_dm->ExecSql(
        QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsbetrag) VALUES (2, 100), (2, 19), (4, 38)"));
}

void TestTdm::createsDatabaseAndOpensAllCursors()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    // The file lands in the sandbox data folder, not in the program folder set in init.
    QCOMPARE(m_dm->databasePath(), WithTrailingSeparator(m_sandbox->dataDir()) + QStringLiteral("Belvaro.db"));
    QVERIFY(QFileInfo::exists(m_dm->databasePath()));
    // Every cursor must be active after a fresh create; the cursor name becomes the failure text.
    for (Dataset *cursor : m_dm->tableCursors())
        QVERIFY2(cursor->isActive(), qPrintable(cursor->name()));
    // A new database is stamped with the running program version.
    QCOMPARE(m_dm->tblSettings.value(QStringLiteral("DBVersion")).toString(), ProgramVersion());
    QCOMPARE(m_dm->tblKunden.sort().toText(), QStringLiteral("[Firma] ASC"));
    QCOMPARE(m_dm->tblArtikel.sort().toText(), QStringLiteral("[Artikelnummer] ASC"));
    // tblOP is a filtered cursor without the reminder fee field, which the full tblVorgang cursor
    // has.
    QVERIFY(m_dm->tblOP.isFiltered());
    QVERIFY(!m_dm->tblOP.hasField(QStringLiteral("VorgangsMahngebuehr")));
    QVERIFY(m_dm->tblVorgang.hasField(QStringLiteral("VorgangsMahngebuehr")));
    // A clean first start shows no dialog at all.
    QVERIFY(m_dialogs->service().calls().isEmpty());
}

void TestTdm::updateDbStampsOnlyADifferentVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addRow("older 2.0.5.0") << QStringLiteral("2.0.5.0");
    QTest::addRow("older 2.1.0.0") << QStringLiteral("2.1.0.0");
    QTest::addRow("newer program") << QStringLiteral("9.0.0.0");
    QTest::addRow("empty") << QString();
    // Only this row must leave UpdateDB with nothing to write; older, newer and empty versions all
    // count as different.
    QTest::addRow("same") << ProgramVersion();
}

void TestTdm::updateDbStampsOnlyADifferentVersion()
{
    QFETCH(QString, stored);
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    m_dm->ExecSql(QStringLiteral("UPDATE tblSettings SET DBVersion = ? WHERE ID = 1"), {stored});
    // Refreshed so the settings cursor sees the value written behind its back by ExecSql.
    m_dm->tblSettings.refresh();
    // total_changes counts the rows written on this connection, so the difference isolates what
    // UpdateDB wrote.
    const int before = m_dm->db.scalar(QStringLiteral("SELECT total_changes()")).toInt();
    QVERIFY(m_dm->UpdateDB());
    const int written = m_dm->db.scalar(QStringLiteral("SELECT total_changes()")).toInt() - before;
    QCOMPARE(written, stored == ProgramVersion() ? 0 : 1);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT DBVersion FROM tblSettings")).toString(), ProgramVersion());
}

void TestTdm::failedStampNamesItsCause_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // Each row pairs damage to the settings table with the exact message UpdateDB must report.
    QTest::addRow("no settings row") << QStringLiteral("DELETE FROM tblSettings")
                                     << QStringLiteral("Fehler bei UpdateDB: Die Datenbank enthält keine "
                                                       "Einstellungen (Tabelle tblSettings ist leer).");
    // The trigger makes the engine refuse the update, and its RAISE text must follow the fixed
    // prefix in the message.
    QTest::addRow("settings row refused by the engine")
        << QStringLiteral("CREATE TRIGGER schreibschutz BEFORE UPDATE ON tblSettings "
                          "BEGIN SELECT RAISE(ABORT, 'Einstellungen sind schreibgeschützt'); END")
        << QStringLiteral("Fehler bei UpdateDB: Der Datensatz kann nicht gespeichert werden: "
                          "Einstellungen sind schreibgeschützt");
}

void TestTdm::failedStampNamesItsCause()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    // An old version forces the next open to stamp, so the damage below is actually reached.
    m_dm->ExecSql(QStringLiteral("UPDATE tblSettings SET DBVersion = '1.0.0.0'"));
    m_dm->ExecSql(damage);
    // A fresh Tdm reopens the same file; the stamp then runs inside DataModuleCreate and fails
    // there.
    m_dm = std::make_unique<Tdm>(false);
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::UpdateFailed);
    // Exactly one message dialog with exactly this text, because list comparison checks both the
    // count and the content.
    QCOMPARE(m_dialogs->service().texts(ScriptedDialogService::Kind::Message), QStringList{message});
}

void TestTdm::foreignFileIsReportedAndCursorsStayClosed()
{
    // A plain text file sits where the database should be, written before the module opens
    // anything.
    m_sandbox->writeFile(QStringLiteral("data/Belvaro.db"), "Dies ist keine Datenbank, sondern ein Brief.\n");
    // Confirms the text file lies at the path the module will open.
    QCOMPARE(m_sandbox->dataDir(), m_sandbox->path() + QStringLiteral("/data"));
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::OpenFailed);
    const QStringList errors = m_dialogs->service().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    // Only the start of the text is fixed; the full text is printed on failure.
    QVERIFY2(errors.first().startsWith(QStringLiteral("Die Datenbank \"")), qPrintable(errors.first()));
    for (Dataset *cursor : m_dm->tableCursors())
        QVERIFY(!cursor->isActive());
    // Reads on closed cursors give their defaults; writes report an error.
    QCOMPARE(Tdm::ReadFieldValue(m_dm->tblKunden, QStringLiteral("Firma"), ResultType::String).toString(), QString());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_dm->tblKunden.append());
}

void TestTdm::readFieldValueFallsBackToDefaults()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    Dataset &vorgang = m_dm->tblVorgang;
    // With the table empty, each result type falls back to its own default.
    QVERIFY(vorgang.isEmpty());
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsZahlungsziel"), ResultType::Integer), QVariant(0));
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsBrutto"), ResultType::Double), QVariant(0.0));
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsUstFreiEU"), ResultType::Boolean), QVariant(false));
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("Vorgangsnummer"), ResultType::String), QVariant(QString()));
    const QDate given(2020, 5, 17);
    // With no row, the supplied default date comes back unchanged.
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("Vorgangsdatum"), ResultType::Date, given).toDate(), given);

    // The NULL integer tests the default on a present row; the postal code text feeds the
    // exception check at the end.
    m_dm->ExecSql(QStringLiteral("INSERT INTO tblVorgang (Vorgangsnummer, VorgangsZahlungsziel, Vorgangsdatum, "
                                 "VorgangsKdPLZ) VALUES ('RE-1', NULL, '2024-03-15', '8o331')"));
    vorgang.refresh();
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsZahlungsziel"), ResultType::Integer), QVariant(0));
    // An unknown field name gives the default rather than an error, as does an empty name.
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("Zahlungsziel"), ResultType::Integer), QVariant(0));
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QString(), ResultType::String), QVariant(QString()));
    // Field names match without regard to case.
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("vorgangsnummer"), ResultType::String).toString(),
             QStringLiteral("RE-1"));
    // A stored date wins over the supplied default.
    QCOMPARE(Tdm::ReadFieldValue(vorgang, QStringLiteral("Vorgangsdatum"), ResultType::Date, given).toDate(),
             QDate(2024, 3, 15));
    // A text that is no number, read as a number, is an error of the caller.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsKdPLZ"), ResultType::Integer));
}

void TestTdm::lookupFieldValueDoesNotMove()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    Dataset &status = m_dm->tblStatus;
    // No status has ID 7, so the String default comes back.
    QCOMPARE(Tdm::LookupFieldValue(status, QStringLiteral("IDStatus"), ResultType::String, 7, QStringLiteral("Status")),
             QVariant(QString()));
    QCOMPARE(Tdm::LookupFieldValue(status, QStringLiteral("IDStatus"), ResultType::String, 2, QStringLiteral("Status")),
             QVariant(QStringLiteral("Erledigt")));
    // Even after finding ID 2, the cursor stays on its first row.
    QCOMPARE(status.currentIndex(), 0);
    // The same call works on another cursor and type: the row with IDUST 2 yields 7.0.
    QCOMPARE(
        Tdm::LookupFieldValue(m_dm->tblUst, QStringLiteral("IDUST"), ResultType::Double, 2, QStringLiteral("UStSatz")),
        QVariant(7.0));
    // An unknown result field gives the Integer default 0 although the key exists.
    QCOMPARE(Tdm::LookupFieldValue(status, QStringLiteral("IDStatus"), ResultType::Integer, 1, QStringLiteral("Nix")),
             QVariant(0));
}

void TestTdm::templatePathForType_data()
{
    QTest::addColumn<bool>("useAppDir");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected"); // "<data>" and "<app>" stand for the folders

    // Absolute paths, in Windows or Unix form, are returned exactly as stored.
    QTest::addRow("windows path kept") << false << QVariant(QStringLiteral("C:\\Vorlagen\\Rechnung.frf")) << 4
                                       << QStringLiteral("C:\\Vorlagen\\Rechnung.frf");
    QTest::addRow("unix path kept") << false << QVariant(QStringLiteral("/srv/vorlagen/Rechnung.html")) << 4
                                    << QStringLiteral("/srv/vorlagen/Rechnung.html");
    // Bare names are joined to the data folder with their case kept.
    QTest::addRow("bare name in data folder")
        << false << QVariant(QStringLiteral("Rechnung.frf")) << 4 << QStringLiteral("<data>Rechnung.frf");
    QTest::addRow("bare name, other case")
        << false << QVariant(QStringLiteral("RECHNUNG.FRF")) << 4 << QStringLiteral("<data>RECHNUNG.FRF");
    // With the flag set, bare names are joined to the program folder instead.
    QTest::addRow("bare name with flag") << true << QVariant(QStringLiteral("Rechnung.html")) << 4
                                         << QStringLiteral("<app>Rechnung.html");
    // With no stored template or an unknown type, the result is just the base folder.
    QTest::addRow("no template") << false << QVariant() << 4 << QStringLiteral("<data>");
    QTest::addRow("no such type") << false << QVariant(QStringLiteral("Rechnung.html")) << 99
                                  << QStringLiteral("<data>");
    QTest::addRow("no such type, flag") << true << QVariant(QStringLiteral("Rechnung.html")) << 99
                                        << QStringLiteral("<app>");
}

void TestTdm::templatePathForType()
{
    QFETCH(bool, useAppDir);
    QFETCH(QVariant, stored);
    QFETCH(int, type);
    QFETCH(QString, expected);
    // Replaces the Tdm built in init, so this row's flag takes effect.
    m_dm = std::make_unique<Tdm>(useAppDir);
    // Puts a file in the program folder, so the folder exists on disk for the flag case.
    if (useAppDir)
        m_sandbox->writeFile(QStringLiteral("programm/.keep"), {});
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    m_dm->ExecSql(QStringLiteral("UPDATE tblVorgangsart SET VorgangsartDruckvorlage = ? WHERE IDVorgangsart = 4"),
                  {stored});
    // Refreshed so TemplatePathForType reads the value just written through SQL.
    m_dm->tblVorgangsArt.refresh();
    // Fills in the real folders; the data folder needs a trailing separator added, while m_appDir
    // already ends in one.
    expected.replace(QStringLiteral("<data>"), WithTrailingSeparator(m_sandbox->dataDir())).replace(QStringLiteral("<app>"), m_appDir);
    QCOMPARE(m_dm->TemplatePathForType(type), expected);
}

void TestTdm::reopeningFollowsMasterLinks()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    addOpenItems();
    // Closing every cursor also closes the connection.
    m_dm->SetAllActive(false);
    QVERIFY(!m_dm->db.isOpen());
    // Reopening must restore the master links: tblOP holds only the booked invoices RE-2 and RE-4
    // and starts on RE-2.
    m_dm->SetAllActive(true);
    QCOMPARE(m_dm->tblOP.recordCount(), 2);
    QCOMPARE(m_dm->tblOP.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2"));
    // tblZahlung follows tblOP, so it shows RE-2's two payments.
    QCOMPARE(m_dm->tblZahlung.recordCount(), 2);
    m_dm->tblVorgang.last(); // the documents list does not lead the payments
    QCOMPARE(m_dm->tblZahlung.recordCount(), 2);
    // Moving tblOP to RE-4 leaves its single payment of 38.
    m_dm->tblOP.next();
    QCOMPARE(m_dm->tblZahlung.recordCount(), 1);
    QCOMPARE(m_dm->tblZahlung.value(QStringLiteral("Zahlungsbetrag")).toDouble(), 38.0);
}

void TestTdm::postAllPendingStoresEveryEdit()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    m_dm->tblVorgang.append();
    m_dm->tblVorgang.setValue(QStringLiteral("Vorgangsnummer"), QStringLiteral("AN-1"));
    m_dm->tblKunden.append();
    m_dm->tblKunden.setValue(QStringLiteral("Firma"), QStringLiteral("Offen GmbH"));
    // Settings are edited without append, so PostAllPending has two inserts and one edit to store.
    m_dm->tblSettings.setValue(QStringLiteral("LetzteRechnungsnummer"), 5);
    m_dm->PostAllPending();
    // After posting, no cursor may remain in an editing state.
    for (Dataset *cursor : m_dm->tableCursors())
        QCOMPARE(cursor->state(), Dataset::State::Browse);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE Vorgangsnummer = 'AN-1'")).toInt(),
             1);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblKunden WHERE Firma = 'Offen GmbH'")).toInt(), 1);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings")).toInt(), 5);
}

void TestTdm::scratchQueries()
{
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    addOpenItems();
    // With no line items yet, the maximum for document 2 is 0.
    QCOMPARE(m_dm->MaxArtPosNr(2), 0);
    m_dm->ExecSql(
        QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr) VALUES (2, 10), (2, 30), (4, 50)"));
    // Only document 2's positions count, so the maximum of 10 and 30 is 30; the 50 belongs to
    // document 4.
    QCOMPARE(m_dm->MaxArtPosNr(2), 30);
    // A second argument of 0 sums all payments: 100 + 19 = 119.
    QCOMPARE(m_dm->SumZahlungen(2, 0), 119.0);
    const int first = m_dm->db.scalar(QStringLiteral("SELECT min(IDZahlung) FROM tblZahlung")).toInt();
    // Passing a payment ID leaves that payment out: without the first one (100), 19 remains.
    QCOMPARE(m_dm->SumZahlungen(2, first), 19.0);
    // Document 3 has no payments and gives 0.0.
    QCOMPARE(m_dm->SumZahlungen(3, 0), 0.0);
    // The type-4 gross is 119 + 50 + 238 = 407, with unbooked RE-3 included.
    QCOMPARE(m_dm->SqlResultFloat(QStringLiteral("SELECT sum(VorgangsBrutto) AS result FROM tblVorgang WHERE "
                                                 "VorgangsIDVorgangsart = ?"),
                                  {4}),
             407.0);
    // A sum over no rows is NULL in SQL and comes back as 0.0.
    QCOMPARE(m_dm->SqlResultFloat(QStringLiteral("SELECT sum(VorgangsBrutto) AS result FROM tblVorgang WHERE 0")), 0.0);
    QCOMPARE(m_dm->SqlResult(QStringLiteral("SELECT Vorgangsnummer AS result FROM tblVorgang WHERE IDVorgang = ?"),
                             ResultType::String, {4}),
             QVariant(QStringLiteral("RE-4")));
    // ExecSql returns the number of rows changed, here the three type-4 documents, even though the
    // table name is written in lower case.
    QCOMPARE(m_dm->ExecSql(
                 QStringLiteral("UPDATE tblvorgang SET Vorgangsnettosumme = 1 WHERE VorgangsIDVorgangsart = ?"), {4}),
             3);
}

QTEST_GUILESS_MAIN(TestTdm)
#include "tst_tdm.moc"
