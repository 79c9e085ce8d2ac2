/*
 * Tests for Dataset and for DatasetTableModel. Dataset is a cursor over one table of a Database,
 * with a current row, Browse, Edit and Insert states, filters, sort lists, master and detail
 * links, and deferred opening. DatasetTableModel shows a dataset's rows in a grid. init opens a
 * database in a fresh temporary directory and adds six customers whose keys run 1 to 6 in the
 * order written; several tests rely on those keys. A Dataset is built from a database, its own
 * name and the table it reads, so two datasets may read one table. Most tests compare what the
 * cursor shows with what a direct scalar query reads from the file.
 */
#include "CommitFailure.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"
#include "datastore/DatasetTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The fields the customer search looks through; the search index holds exactly these.
QStringList customerSearchFields()
{
    // A search over exactly these eleven fields uses the index. Adding any other field makes it
    // scan rows, which lets the tests compare both paths.
    return {QStringLiteral("Firma"),   QStringLiteral("Abteilung"), QStringLiteral("Name"),
            QStringLiteral("Vorname"), QStringLiteral("Strasse"),   QStringLiteral("Ort"),
            QStringLiteral("PLZ"),     QStringLiteral("Telefon"),   QStringLiteral("Fax"),
            QStringLiteral("Email"),   QStringLiteral("Internet")};
}

} // namespace

// The dataset engine on a real database file with a few customers and documents.
class TestDataset : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void navigatesInOrderWithEndMarks();
    void appendedRowIsStoredAndStaysVisibleUnderFilter();
    void movingPostsChangedRowAndDropsUnchangedOne();
    void editOnEmptyCursorStartsInsert();
    void failedPostKeepsTheEdit();
    void rollbackShowsTheFileAndReopensTheUserEdit();
    void rollbackDropsAnEditBegunInsideTheTransaction();
    void searchMatchesLiteralSubstring_data();
    void searchMatchesLiteralSubstring();
    void searchFollowsEveryWrite();
    void shortSearchOverAllSearchedFields();
    void equalityAndDateRangeCombine();
    void sortListIsParsedAndChecked_data();
    void sortListIsParsedAndChecked();
    void sortTextReadsBackAsWritten_data();
    void sortTextReadsBackAsWritten();
    void detailFollowsMaster();
    void waitingCursorOpensWhenAsked_data();
    void waitingCursorOpensWhenAsked();
    void waitingDetailOpensOnItsMastersRow();
    void statementsDoNotRefreshCursors();
    void locateMovesAndLookupDoesNot();
    void removeKeepsPosition();
    void gridModelShowsFormattedRows();
    void naturalOrderFollowsTheKey_data();
    void naturalOrderFollowsTheKey();
    void seesWhatAnotherConnectionWrote();

private:
    // An empty land is stored as NULL, so only the last two customers, with DE and XY, have a
    // country.
    void addCustomer(const QString &firma, const QString &name, const QString &ort, const QString &land = {});
    // Reads Firma of every row by index through valueAt, without moving the current row.
    QStringList firmen(Dataset &ds);
    // Documents A (two line items) and B (one).
    void addTwoDocumentsWithLines();

    // Both are made anew in init for each test. cleanup resets the database first, so the file is
    // closed before its directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void TestDataset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>();
    m_db->open(m_dir->filePath(QStringLiteral("Belvaro.db")));
    addCustomer(QStringLiteral("Bäckerei Müller"), QStringLiteral("Müller"), QStringLiteral("München"));
    addCustomer(QStringLiteral("MÜLLER & Söhne"), QStringLiteral("Schulz"), QStringLiteral("Köln"));
    addCustomer(QStringLiteral("50% Rabatt GmbH"), QStringLiteral("Weiß"), QStringLiteral("Berlin"));
    addCustomer(QStringLiteral("Dach_Bau \"Nord\""), QStringLiteral("O'Neill"), QStringLiteral("Hamburg"));
    addCustomer(QStringLiteral("Stern*Markt"), QStringLiteral("Meier"), QStringLiteral("Bremen"), QStringLiteral("DE"));
    addCustomer(QStringLiteral("alpha"), QStringLiteral("Zander"), QStringLiteral("Aachen"), QStringLiteral("XY"));
}

void TestDataset::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

// A failed commit must leave the cursor showing what the file holds, yet keep the user's pending
// edit. The edit on key 1 begins before the transaction. The posts inside the transaction (the
// edit, the Ort change and the new row) are undone. The count falls from 7 to 6 and Ort reads
// München again. The row is back in Edit with Firma still Bäckerei Neumann, which is not yet in
// the file.
void TestDataset::rollbackShowsTheFileAndReopensTheUserEdit()
{
    Dataset ds(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    ds.open();
    ds.first();
    const qint64 key = ds.currentKey();
    // The user's edit, begun before the operation's transaction.
    ds.setValue(QStringLiteral("Firma"), QStringLiteral("Bäckerei Neumann"));
    {
        CommitFailure failure(*m_db);
        Transaction transaction(*m_db);
        // This post writes the user's edit inside the operation's transaction, so the rollback
        // takes it out of the file too.
        ds.post();
        // The operation's own values, read back while the transaction runs.
        ds.setValue(QStringLiteral("Ort"), QStringLiteral("Passau"));
        ds.post();
        QCOMPARE(ds.value(QStringLiteral("Ort")).toString(), QStringLiteral("Passau"));
        ds.append();
        ds.setValue(QStringLiteral("Firma"), QStringLiteral("Nie gespeichert"));
        ds.post();
        QCOMPARE(ds.recordCount(), 7);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, transaction.commit());
    }
    // The list is what the file holds; the user's input is pending again on its row.
    QCOMPARE(ds.recordCount(), 6);
    QCOMPARE(ds.currentKey(), key);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value(QStringLiteral("Firma")).toString(), QStringLiteral("Bäckerei Neumann"));
    QCOMPARE(ds.value(QStringLiteral("Ort")).toString(), QStringLiteral("München"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Firma FROM tblKunden WHERE IDKunden = ?"), {key}).toString(),
             QStringLiteral("Bäckerei Müller"));

    // Storing again stores all of it.
    ds.post();
    // Posted outside any transaction, the reopened edit reaches the file.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Firma FROM tblKunden WHERE IDKunden = ?"), {key}).toString(),
             QStringLiteral("Bäckerei Neumann"));
}

// An edit begun inside a transaction belongs to it. When the throw destroys the transaction, the
// cursor goes back to Browse and the last row, alpha, shows its stored Ort.
void TestDataset::rollbackDropsAnEditBegunInsideTheTransaction()
{
    Dataset ds(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    ds.open();
    ds.last();
    try {
        Transaction transaction(*m_db);
        ds.setValue(QStringLiteral("Ort"), QStringLiteral("Irgendwo"));
        throw DatabaseError(QStringLiteral("Abbruch"));
    } catch (const DatabaseError &) {
    }
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.value(QStringLiteral("Ort")).toString(), QStringLiteral("Aachen"));
}

// Values are bound, so quotes and percent signs reach the file unchanged.
void TestDataset::addCustomer(const QString &firma, const QString &name, const QString &ort, const QString &land)
{
    m_db->execute(QStringLiteral("INSERT INTO tblKunden (Firma, Name, Ort, Land) VALUES (?, ?, ?, ?)"),
                  {firma, name, ort, land.isEmpty() ? QVariant() : QVariant(land)});
}

// A and B are the first documents, with keys 1 and 2, and the line items refer to those keys.
void TestDataset::addTwoDocumentsWithLines()
{
    m_db->execute(QStringLiteral("INSERT INTO tblVorgang (Vorgangsnummer) VALUES ('A'), ('B')"));
    m_db->execute(
        QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr) VALUES (1, 10), (1, 20), (2, 10)"));
}

QStringList TestDataset::firmen(Dataset &ds)
{
    QStringList list;
    for (int i = 0; i < ds.recordCount(); ++i)
        list.append(ds.valueAt(i, ds.fieldIndex(QStringLiteral("Firma"))).toString());
    return list;
}

// bof is true on the first row after open and after moving back past it. eof is set by next() past
// the last row and by last(), while the index stays on the last row. With three rows the loop
// reads indexes 0, 1 and 2; the next() from 2 sets eof and leaves the index at 2. The dataset's
// name differs in case from its table's.
void TestDataset::navigatesInOrderWithEndMarks()
{
    Dataset ust(*m_db, QStringLiteral("tblUst"), QStringLiteral("tblUSt"));
    QSignalSpy scrolled(&ust, &Dataset::afterScroll);
    ust.open();
    QCOMPARE(scrolled.count(), 1); // opening stands on the first row and says so
    QCOMPARE(ust.recordCount(), 3);
    QVERIFY(ust.bof());
    QVERIFY(!ust.eof());
    QCOMPARE(ust.value(QStringLiteral("ustsatz")).toDouble(), 0.0); // names without regard to case
    QStringList seen;
    for (ust.first(); !ust.eof(); ust.next())
        seen.append(ust.value(QStringLiteral("UStBezeichnung")).toString());
    QCOMPARE(seen, QStringList({QStringLiteral("steuerfrei"), QStringLiteral("ermäßigter Steuersatz"),
                                QStringLiteral("Regelsteuersatz")}));
    QCOMPARE(ust.currentIndex(), 2);
    ust.last();
    QVERIFY(ust.eof());
    // From index 2 the first two calls reach 1 and then 0. The third finds no row before 0.
    ust.prior();
    ust.prior();
    ust.prior(); // past the first row: stays, marks the beginning
    QVERIFY(ust.bof());
    QCOMPARE(ust.currentIndex(), 0);
    QCOMPARE(ust.value(QStringLiteral("IDUST")).toInt(), 1);
    // An unknown field name gives an invalid QVariant rather than throwing.
    QCOMPARE(ust.value(QStringLiteral("NoSuchField")), QVariant());
}

// A posted new row stays in the filtered list even though Neukunde does not contain müller; only
// reading again drops it. The two matches plus the new row make 3, with the new row last at index
// 2.
void TestDataset::appendedRowIsStoredAndStaysVisibleUnderFilter()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.setFilter(DatasetFilter::containsAny({QStringLiteral("Firma")}, QStringLiteral("müller")));
    kunden.setFiltered(true);
    kunden.open();
    QCOMPARE(kunden.recordCount(), 2);
    kunden.append();
    QCOMPARE(kunden.state(), Dataset::State::Insert);
    kunden.setValue(QStringLiteral("Firma"), QStringLiteral("Neukunde"));
    kunden.post();
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(kunden.recordCount(), 3);
    QCOMPARE(kunden.currentIndex(), 2);
    // The database gives the key on insert, and it is read back into the cursor.
    QVERIFY(kunden.value(QStringLiteral("IDKunden")).toInt() > 0);
    QCOMPARE(kunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("Neukunde"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblKunden WHERE Firma = 'Neukunde'")).toInt(), 1);
    kunden.refresh(); // reading again applies the filter to it
    QCOMPARE(kunden.recordCount(), 2);
}

// Moving posts a changed row and drops an unchanged edit or an untouched append, so no empty row
// is stored and the file keeps 6 customers.
void TestDataset::movingPostsChangedRowAndDropsUnchangedOne()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    kunden.setValue(QStringLiteral("Ort"), QStringLiteral("Passau")); // typing starts the edit
    QCOMPARE(kunden.state(), Dataset::State::Edit);
    // next() posts the pending change before it moves, so Passau is in the file for key 1.
    kunden.next();
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Ort FROM tblKunden WHERE IDKunden = 1")).toString(),
             QStringLiteral("Passau"));

    kunden.edit();
    // An edit with no changed value is left without writing, and the move still happens, from
    // index 1 to 2.
    kunden.next();
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(kunden.currentIndex(), 2);

    kunden.append(); // an untouched new row is dropped, not stored
    kunden.first();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 6);

    kunden.edit();
    kunden.setValue(QStringLiteral("Ort"), QStringLiteral("Linz"));
    // cancel restores the stored value of the current row, which is the Passau posted to the first
    // row earlier.
    kunden.cancel();
    QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("Passau"));
}

// On an empty cursor bof and eof are both true, and edit() has no row to change, so it starts an
// insert. The date is written as ISO text and read back as a QDate.
void TestDataset::editOnEmptyCursorStartsInsert()
{
    Dataset zahlung(*m_db, QStringLiteral("tblZahlung"), QStringLiteral("tblZahlung"));
    zahlung.open();
    QVERIFY(zahlung.isEmpty());
    QVERIFY(zahlung.eof() && zahlung.bof());
    zahlung.edit();
    QCOMPARE(zahlung.state(), Dataset::State::Insert);
    zahlung.setValue(QStringLiteral("Zahlungsbetrag"), 12.5);
    zahlung.setValue(QStringLiteral("Zahlungsdatum"), QDate(2024, 2, 29));
    zahlung.post();
    QCOMPARE(zahlung.recordCount(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Zahlungsdatum FROM tblZahlung")).toString(),
             QStringLiteral("2024-02-29"));
    QCOMPARE(zahlung.value(QStringLiteral("Zahlungsdatum")).toDate(), QDate(2024, 2, 29));
}

// A post refused by the database keeps the row in Edit with the refused value: 51 characters
// against PLZ's maxLength of 50. A move also posts first, so it is refused too and stays on the
// row. Once the value is corrected, post() stores it.
void TestDataset::failedPostKeepsTheEdit()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    QCOMPARE(kunden.field(QStringLiteral("PLZ"))->maxLength, 50);
    const QString tooLong(51, u'1');
    kunden.setValue(QStringLiteral("PLZ"), tooLong);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, kunden.post());
    QCOMPARE(kunden.state(), Dataset::State::Edit);
    QCOMPARE(kunden.value(QStringLiteral("PLZ")).toString(), tooLong);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, kunden.next()); // moving must not drop it either
    kunden.setValue(QStringLiteral("PLZ"), QStringLiteral("80331"));
    kunden.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT PLZ FROM tblKunden WHERE IDKunden = 1")).toString(),
             QStringLiteral("80331"));
}

// Each text must match as a plain substring without regard to case, umlauts included. %, _, *,
// quotes and search syntax are taken literally. The row names tell whether a text uses the search
// index or is short enough to be scanned. Land is not searched, so XY finds nothing.
void TestDataset::searchMatchesLiteralSubstring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList mueller = {QStringLiteral("Bäckerei Müller"), QStringLiteral("MÜLLER & Söhne")};
    QTest::addRow("umlaut, lower case, indexed") << QStringLiteral("müller") << mueller;
    QTest::addRow("umlaut, upper case, indexed") << QStringLiteral("MÜLL") << mueller;
    QTest::addRow("two characters, scanned") << QStringLiteral("üL") << mueller;
    QTest::addRow("one character, scanned") << QStringLiteral("ß") << QStringList{QStringLiteral("50% Rabatt GmbH")};
    QTest::addRow("percent is no wildcard") << QStringLiteral("0%") << QStringList{QStringLiteral("50% Rabatt GmbH")};
    QTest::addRow("percent alone") << QStringLiteral("%") << QStringList{QStringLiteral("50% Rabatt GmbH")};
    QTest::addRow("underscore is no wildcard")
        << QStringLiteral("h_b") << QStringList{QStringLiteral("Dach_Bau \"Nord\"")};
    QTest::addRow("star is no wildcard") << QStringLiteral("n*m") << QStringList{QStringLiteral("Stern*Markt")};
    QTest::addRow("star alone") << QStringLiteral("*") << QStringList{QStringLiteral("Stern*Markt")};
    QTest::addRow("double quotes") << QStringLiteral("\"Nord\"") << QStringList{QStringLiteral("Dach_Bau \"Nord\"")};
    // O'N is found in O'Neill, the Name of the Dach_Bau row, so the list shows that Firma.
    QTest::addRow("single quote") << QStringLiteral("O'N") << QStringList{QStringLiteral("Dach_Bau \"Nord\"")};
    // These texts occur in no row, so any row found would show the text was read as syntax.
    QTest::addRow("filter syntax") << QStringLiteral("\" or 1=1 or \"") << QStringList{};
    QTest::addRow("fts syntax") << QStringLiteral("NEAR(a b)") << QStringList{};
    QTest::addRow("field not searched") << QStringLiteral("XY") << QStringList{};
    QTest::addRow("blank inside") << QStringLiteral("& S") << QStringList{QStringLiteral("MÜLLER & Söhne")};
    QTest::addRow("capital umlaut first") << QStringLiteral("Üll") << mueller;
    QTest::addRow("umlaut after a capital") << QStringLiteral("MÜ") << mueller;
    QTest::addRow("umlaut at the end") << QStringLiteral("bÄ") << QStringList{QStringLiteral("Bäckerei Müller")};
    QTest::addRow("capital and small letters mixed")
        << QStringLiteral("sÖHNE") << QStringList{QStringLiteral("MÜLLER & Söhne")};
}

// The same expected list is checked on both paths: the index over the eleven fields, and the row
// scan that Freifeld1 forces. The two paths cannot drift apart unnoticed.
void TestDataset::searchMatchesLiteralSubstring()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), text)); // the search index's own fields
    kunden.setFiltered(true);
    kunden.open();
    QCOMPARE(firmen(kunden), expected);

    // The same search with a field outside the index takes the scanning path
    // and must find the same rows.
    Dataset scanned(*m_db, QStringLiteral("tblKunden2"), QStringLiteral("tblKunden"));
    // The second dataset has its own name on the same table, so it is a separate cursor with its
    // own filter.
    scanned.setFilter(DatasetFilter::containsAny(customerSearchFields() << QStringLiteral("Freifeld1"), text));
    scanned.setFiltered(true);
    scanned.open();
    QCOMPARE(firmen(scanned), expected);
}

// The cursor renames key 1 to Zebra Zoohandel. Statements change alpha's Ort and delete
// Stern*Markt, and a row is added between two searches; each search must see all of it. With the
// filter off the count is 6 - 1 deleted + 1 inserted = 6.
void TestDataset::searchFollowsEveryWrite()
{
    // Rows written by cursors, by statements and deleted: the index keeps step.
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    kunden.setValue(QStringLiteral("Firma"), QStringLiteral("Zebra Zoohandel"));
    kunden.post();
    m_db->execute(QStringLiteral("UPDATE tblKunden SET Ort = 'Zwickau' WHERE Firma = 'alpha'"));
    m_db->execute(QStringLiteral("DELETE FROM tblKunden WHERE Firma LIKE 'Stern%'"));
    // Each setFilter on a filtered dataset reads the rows again, which the counts below rely on.
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), QStringLiteral("zwi")));
    kunden.setFiltered(true);
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("alpha")});
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), QStringLiteral("Zebra")));
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("Zebra Zoohandel")});
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), QStringLiteral("Bäckerei")));
    QCOMPARE(kunden.recordCount(), 0); // the edited row no longer holds the old name
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), QStringLiteral("Markt")));
    QCOMPARE(kunden.recordCount(), 0);
    // A write between two searches is seen by the second.
    m_db->execute(QStringLiteral("INSERT INTO tblKunden (Firma) VALUES ('Zebra Zwei')"));
    kunden.setFilter(DatasetFilter::containsAny(customerSearchFields(), QStringLiteral("ebr")));
    QCOMPARE(kunden.recordCount(), 2);
    kunden.setFiltered(false);
    QCOMPARE(kunden.recordCount(), 6);
}

// Short texts are searched across all eleven fields, each field on its own. "@" finds alpha only
// through the Email set here. "ÖL" finds MÜLLER & Söhne through its Ort Köln.
void TestDataset::shortSearchOverAllSearchedFields()
{
    const QStringList all = customerSearchFields();
    m_db->execute(QStringLiteral("UPDATE tblKunden SET Abteilung = 'Yachtbau', Email = 'info@nord.example' "
                                 "WHERE IDKunden = 6"));
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("ß")));
    kunden.setFiltered(true);
    kunden.open();
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("50% Rabatt GmbH")});
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("@")));
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("alpha")});
    // "alpha" ends with a, "Yachtbau" starts with Y: no match across two fields.
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("aY")));
    QCOMPARE(kunden.recordCount(), 0);
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("ÖL")));
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("MÜLLER & Söhne")});
    // Letters beyond Latin-1 fold too.
    m_db->execute(QStringLiteral("UPDATE tblKunden SET Ort = 'ŁÓDŹ' WHERE IDKunden = 5"));
    // Ł, Ó and Ź lie outside Latin-1. Lower-case łó and dź must still match ŁÓDŹ, now the Ort of
    // key 5, Stern*Markt.
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("łó")));
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("Stern*Markt")});
    kunden.setFilter(DatasetFilter::containsAny(all, QStringLiteral("dź")));
    QCOMPARE(firmen(kunden), QStringList{QStringLiteral("Stern*Markt")});
}

// Five documents differ in status, type and date. The date range is inclusive at both ends and
// takes three of them: RE-2, RE-3 and AN-4. Adding equality on type 4 and status 1 leaves RE-2,
// since RE-3 has a NULL status and AN-4 is of type 1.
void TestDataset::equalityAndDateRangeCombine()
{
    m_db->execute(
        QStringLiteral("INSERT INTO tblVorgang (VorgangsIDStatus, VorgangsIDVorgangsart, Vorgangsdatum, "
                       "Vorgangsnummer) VALUES (1, 4, '2023-12-31', 'RE-1'), (1, 4, '2024-01-01', 'RE-2'), "
                       "(NULL, 4, '2024-12-31', 'RE-3'), (1, 1, '2024-06-01', 'AN-4'), (1, 4, '2025-01-01', 'RE-5')"));
    Dataset vorgang(*m_db, QStringLiteral("tblVorgang"), QStringLiteral("tblVorgang"));
    vorgang.setFilter(
        DatasetFilter::dateRange(QStringLiteral("Vorgangsdatum"), QDate(2024, 1, 1), QDate(2024, 12, 31)));
    vorgang.setFiltered(true);
    vorgang.open();
    QCOMPARE(vorgang.recordCount(), 3);
    // filter() returns the current filter, so && narrows the date range instead of replacing it.
    vorgang.setFilter(vorgang.filter() && DatasetFilter::equals(QStringLiteral("VorgangsIDVorgangsart"), 4) &&
                      DatasetFilter::equals(QStringLiteral("VorgangsIDStatus"), 1));
    QCOMPARE(vorgang.recordCount(), 1);
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2"));
    // The date is searched as the short date the lists show.
    vorgang.setFilter(DatasetFilter::containsAny({QStringLiteral("Vorgangsdatum")}, QStringLiteral("31.12.2024")));
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-3"));
    // 12.2 matches the two year-end dates written short, so two rows remain.
    vorgang.setFilter(DatasetFilter::containsAny({QStringLiteral("Vorgangsdatum")}, QStringLiteral("12.2")));
    QCOMPARE(vorgang.recordCount(), 2);
    // The same through the search index over the fourteen document fields.
    const QStringList documentFields = {
        QStringLiteral("VorgangsStatus"),    QStringLiteral("Vorgangsart"),     QStringLiteral("Vorgangsnummer"),
        QStringLiteral("Vorgangsdatum"),     QStringLiteral("VorgangsKdFirma"), QStringLiteral("VorgangsKdAbteilung"),
        QStringLiteral("VorgangsKdVorname"), QStringLiteral("VorgangsKdName"),  QStringLiteral("VorgangsKdTelefon"),
        QStringLiteral("VorgangsKdFax"),     QStringLiteral("VorgangsKdEmail"), QStringLiteral("VorgangsKdInternet"),
        QStringLiteral("VorgangsKdStrasse"), QStringLiteral("VorgangsKdPLZ")};
    vorgang.setFilter(DatasetFilter::containsAny(documentFields, QStringLiteral("31.12.2024")));
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-3"));
    vorgang.setFilter(DatasetFilter::containsAny(documentFields, QStringLiteral("12.2")));
    QCOMPARE(vorgang.recordCount(), 2);
    // -4 occurs only in the document number AN-4.
    vorgang.setFilter(DatasetFilter::containsAny(documentFields, QStringLiteral("-4")));
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("AN-4"));
    // Equality with a null QVariant matches rows whose field is NULL.
    vorgang.setFilter(DatasetFilter::equals(QStringLiteral("VorgangsIDStatus"), QVariant()));
    QCOMPARE(vorgang.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-3"));
    // A field the table lacks is refused when the filter is set, not ignored.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             vorgang.setFilter(DatasetFilter::equals(QStringLiteral("Zahlungsziel"), 14)));
}

// A sort text has one [Field] ASC or DESC term per line, with the keyword in any case. An unknown
// column, anything else in the brackets, or a missing direction rejects the whole text and leaves
// the natural order, where Bäckerei Müller is first. Ascending by Firma puts 50% Rabatt GmbH
// first, and Land descending puts alpha (XY) first.
void TestDataset::sortListIsParsedAndChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("firstFirma");
    QTest::addRow("ascending, case ignored")
        << QStringLiteral("[Firma] ASC") << true << QStringLiteral("50% Rabatt GmbH");
    QTest::addRow("descending") << QStringLiteral("[Firma] DESC") << true << QStringLiteral("Stern*Markt");
    QTest::addRow("two terms") << QStringLiteral("[Land] DESC\r\n[Name] ASC") << true << QStringLiteral("alpha");
    QTest::addRow("lower-case keyword") << QStringLiteral("[ort] asc") << true << QStringLiteral("alpha");
    QTest::addRow("unknown column") << QStringLiteral("[Firma] ASC\n[Umsatz] DESC") << false
                                    << QStringLiteral("Bäckerei Müller");
    QTest::addRow("sql in the name") << QStringLiteral("[Firma]; DROP TABLE tblKunden] ASC") << false
                                     << QStringLiteral("Bäckerei Müller");
    QTest::addRow("no direction") << QStringLiteral("[Firma]") << false << QStringLiteral("Bäckerei Müller");
    QTest::addRow("empty") << QString() << true << QStringLiteral("Bäckerei Müller");
}

void TestDataset::sortListIsParsedAndChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, firstFirma);
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    kunden.last();
    // setSortText reports whether the text was accepted. Either way the cursor goes to the first
    // row, here from the last.
    QCOMPARE(kunden.setSortText(text), accepted);
    QCOMPARE(kunden.currentIndex(), 0); // a new order starts at the first row
    QCOMPARE(kunden.value(QStringLiteral("Firma")).toString(), firstFirma);
    // An accepted text is compared after parsing both sides, since toText may write it
    // differently. A refused one leaves no sort at all.
    if (accepted)
        QCOMPARE(SortList::parse(kunden.sort().toText()), SortList::parse(text));
    else
        QVERIFY(kunden.sort().isEmpty());
    // The row count shows that no text tried changed the table.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 6);
}

void TestDataset::sortTextReadsBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<int>("terms");
    // Parsing takes blanks, tabs, empty lines and keyword case. A text with no terms is still well
    // formed.
    QTest::addRow("two terms") << QStringLiteral("[Firma] ASC\r\n[Name] DESC\r\n") << true << 2;
    QTest::addRow("blanks and letter case") << QStringLiteral("  [ Ort ]\tdesc  \n\n[PLZ] asc") << true << 2;
    QTest::addRow("nothing") << QStringLiteral("\r\n \r\n") << true << 0;
    // Blanks alone are no field; read as one, the order was written back as "[] ASC", which is malformed.
    QTest::addRow("blank field") << QStringLiteral("[ ] ASC") << false << 0;
    QTest::addRow("blank field after a good one") << QStringLiteral("[Firma] ASC\n[\t] DESC") << false << 0;
}

void TestDataset::sortTextReadsBackAsWritten()
{
    QFETCH(QString, text);
    QFETCH(bool, wellFormed);
    QFETCH(int, terms);
    // ok starts at the opposite of the expected result, so the check fails unless parse sets it.
    bool ok = !wellFormed;
    const SortList sort = SortList::parse(text, &ok);
    QCOMPARE(ok, wellFormed);
    QCOMPARE(sort.terms().size(), terms);
    bool again = false;
    // Whatever parse returned, including the empty list after a malformed text, must print as text
    // that parses back to the same list and is well formed.
    QCOMPARE(SortList::parse(sort.toText(), &again), sort);
    QVERIFY(again);
}

// The detail shows only lines whose IDVorgang equals the master's current IDVorgang, and it
// follows each move. A new line takes the master's key, 2 on document B. While the master inserts,
// the detail is empty. After the post, new lines get the new document's key.
void TestDataset::detailFollowsMaster()
{
    addTwoDocumentsWithLines();
    Dataset vorgang(*m_db, QStringLiteral("tblVorgang"), QStringLiteral("tblVorgang"));
    Dataset artikel(*m_db, QStringLiteral("tblVorgangsArtikel"), QStringLiteral("tblVorgangsArtikel"));
    artikel.setMasterLink(&vorgang, QStringLiteral("IDVorgang"), QStringLiteral("IDVorgang"));
    vorgang.open();
    artikel.open();
    QCOMPARE(artikel.recordCount(), 2);
    vorgang.next();
    QCOMPARE(artikel.recordCount(), 1);
    artikel.append();
    QCOMPARE(artikel.value(QStringLiteral("IDVorgang")).toInt(), 2);
    artikel.setValue(QStringLiteral("ArtPosNr"), 20);
    artikel.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE IDVorgang = 2")).toInt(), 2);

    // A new document has no lines, and lines added after it is stored belong to it.
    vorgang.append();
    QCOMPARE(artikel.recordCount(), 0);
    vorgang.setValue(QStringLiteral("Vorgangsnummer"), QStringLiteral("C"));
    vorgang.post();
    QCOMPARE(artikel.recordCount(), 0);
    artikel.append();
    QCOMPARE(artikel.value(QStringLiteral("IDVorgang")).toInt(), vorgang.value(QStringLiteral("IDVorgang")).toInt());
}

// Each row names one call made on a dataset that waits to open. Calls that only set or read its
// settings must leave it waiting; any call that needs rows or a position opens it.
void TestDataset::waitingCursorOpensWhenAsked_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("opens");
    // Settings and questions about the cursor itself read nothing.
    QTest::addRow("isActive") << QStringLiteral("isActive") << false;
    QTest::addRow("state") << QStringLiteral("state") << false;
    QTest::addRow("refresh") << QStringLiteral("refresh") << false;
    QTest::addRow("setSort") << QStringLiteral("setSort") << false;
    QTest::addRow("setFiltered") << QStringLiteral("setFiltered") << false;
    QTest::addRow("fieldIndex") << QStringLiteral("fieldIndex") << false;
    // The grid model reports no rows while its dataset waits.
    QTest::addRow("grid model") << QStringLiteral("model") << false;
    // Every question about its rows or its position opens it.
    QTest::addRow("recordCount") << QStringLiteral("recordCount") << true;
    QTest::addRow("hasCurrentRow") << QStringLiteral("hasCurrentRow") << true;
    QTest::addRow("value") << QStringLiteral("value") << true;
    QTest::addRow("eof") << QStringLiteral("eof") << true;
    QTest::addRow("last") << QStringLiteral("last") << true;
    QTest::addRow("locate") << QStringLiteral("locate") << true;
    QTest::addRow("lookup") << QStringLiteral("lookup") << true;
    QTest::addRow("append") << QStringLiteral("append") << true;
}

void TestDataset::waitingCursorOpensWhenAsked()
{
    QFETCH(QString, question);
    QFETCH(bool, opens);
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    // Ort order puts Aachen first, so value() shows which row the opened cursor stands on.
    kunden.setSortText(QStringLiteral("[Ort] ASC"));
    QSignalSpy scrolled(&kunden, &Dataset::afterScroll);
    QSignalSpy reset(&kunden, &Dataset::rowsReset);
    // openWhenAsked leaves the dataset active and in Browse, but it reads nothing and sends no
    // afterScroll until a row question comes.
    kunden.openWhenAsked();
    QVERIFY(kunden.isWaitingToOpen());
    QVERIFY(kunden.isActive());
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(scrolled.count(), 0);

    // fieldIndex is asked before the branch, so its row only checks the result; knowing the fields
    // does not open the cursor.
    const int ort = kunden.fieldIndex(QStringLiteral("Ort"));
    DatasetTableModel model(&kunden, {{QStringLiteral("Ort"), QStringLiteral("Ort"), 80}});
    if (question == u"isActive")
        QVERIFY(kunden.isActive());
    else if (question == u"state")
        QCOMPARE(kunden.state(), Dataset::State::Browse);
    else if (question == u"refresh")
        kunden.refresh();
    else if (question == u"setSort")
        QVERIFY(kunden.setSortText(QStringLiteral("[Firma] DESC")));
    else if (question == u"setFiltered")
        kunden.setFiltered(true);
    else if (question == u"fieldIndex")
        QVERIFY(ort >= 0);
    else if (question == u"model")
        QCOMPARE(model.rowCount(), 0);
    else if (question == u"recordCount")
        QCOMPARE(kunden.recordCount(), 6);
    else if (question == u"hasCurrentRow")
        QVERIFY(kunden.hasCurrentRow());
    else if (question == u"value")
        QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("Aachen"));
    else if (question == u"eof")
        QVERIFY(!kunden.eof());
    else if (question == u"last")
        kunden.last();
    else if (question == u"locate")
        QVERIFY(kunden.locate(QStringLiteral("Ort"), QStringLiteral("Köln")));
    else if (question == u"lookup")
        QCOMPARE(kunden.lookup(QStringLiteral("Ort"), QStringLiteral("Köln"), QStringLiteral("Name")).toString(),
                 QStringLiteral("Schulz"));
    else if (question == u"append")
        kunden.append();
    // Opening must send rowsReset and afterScroll as open() does; the model showing 6 rows proves
    // the grid learned of it.
    QCOMPARE(kunden.isWaitingToOpen(), !opens);
    QVERIFY(kunden.isActive());
    // Opening says so as an open() does, once: the lists reset and the current row is announced.
    QCOMPARE(scrolled.count() > 0, opens);
    QCOMPARE(reset.count() > 0, opens);
    if (opens)
        QCOMPARE(model.rowCount(), 6);

    // Once opened, the cursor opens at once after being closed.
    kunden.openIfWaiting();
    // openIfWaiting opens the cursor on the rows no question opened, so every row reaches close()
    // from an opened state.
    kunden.close();
    QVERIFY(!kunden.isActive());
    kunden.openWhenAsked();
    QVERIFY(!kunden.isWaitingToOpen());
    QCOMPARE(kunden.recordCount(), 6);
}

// A waiting detail ignores its master's moves. When asked, it opens on the master's current row:
// B, with one line of key 2. A detail asked before its waiting master opens the master, which
// stands on its first row A, and then shows A's two lines.
void TestDataset::waitingDetailOpensOnItsMastersRow()
{
    addTwoDocumentsWithLines();
    Dataset vorgang(*m_db, QStringLiteral("tblVorgang"), QStringLiteral("tblVorgang"));
    Dataset artikel(*m_db, QStringLiteral("tblVorgangsArtikel"), QStringLiteral("tblVorgangsArtikel"));
    artikel.setMasterLink(&vorgang, QStringLiteral("IDVorgang"), QStringLiteral("IDVorgang"));
    vorgang.open();
    artikel.openWhenAsked();
    // The master moves while its detail waits: the detail reads nothing.
    vorgang.next();
    vorgang.first();
    vorgang.next();
    QVERIFY(artikel.isWaitingToOpen());
    QCOMPARE(artikel.recordCount(), 1);
    QCOMPARE(artikel.value(QStringLiteral("IDVorgang")).toInt(), 2);
    // Opened, it follows its master as any detail does.
    vorgang.first();
    QCOMPARE(artikel.recordCount(), 2);

    // A detail opened before its master, which waits as well, opens the master and takes its row.
    Dataset vorgang2(*m_db, QStringLiteral("tblVorgang2"), QStringLiteral("tblVorgang"));
    Dataset artikel2(*m_db, QStringLiteral("tblVorgangsArtikel2"), QStringLiteral("tblVorgangsArtikel"));
    artikel2.setMasterLink(&vorgang2, QStringLiteral("IDVorgang"), QStringLiteral("IDVorgang"));
    vorgang2.openWhenAsked();
    artikel2.openWhenAsked();
    QCOMPARE(artikel2.recordCount(), 2);
    QVERIFY(!vorgang2.isWaitingToOpen());
    QCOMPARE(vorgang2.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("A"));
    vorgang2.next();
    QCOMPARE(artikel2.recordCount(), 1);
}

// Statements run through the database do not reach an open cursor, which keeps its rows until
// refresh. refresh reads from the first row again and finds 6 + 1 inserted = 7 rows, with Augsburg
// for key 1.
void TestDataset::statementsDoNotRefreshCursors()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("München"));
    m_db->execute(QStringLiteral("UPDATE tblKunden SET Ort = 'Augsburg' WHERE IDKunden = 1"));
    m_db->execute(QStringLiteral("INSERT INTO tblKunden (Firma) VALUES ('Später')"));
    QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("München"));
    QCOMPARE(kunden.recordCount(), 6);
    kunden.refresh();
    QCOMPARE(kunden.currentIndex(), 0);
    QCOMPARE(kunden.value(QStringLiteral("Ort")).toString(), QStringLiteral("Augsburg"));
    QCOMPARE(kunden.recordCount(), 7);
}

// In Name order Meier is at index 0. lookup reads a field of the matching row without moving, and
// gives an invalid QVariant when nothing matches. locate moves to the match, and returns false
// without moving when there is none.
void TestDataset::locateMovesAndLookupDoesNot()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.setSortText(QStringLiteral("[Name] ASC"));
    kunden.open();
    QCOMPARE(kunden.lookup(QStringLiteral("IDKunden"), 3, QStringLiteral("Name")).toString(), QStringLiteral("Weiß"));
    QCOMPARE(kunden.lookup(QStringLiteral("IDKunden"), 99, QStringLiteral("Name")), QVariant());
    QCOMPARE(kunden.currentIndex(), 0);
    QVERIFY(kunden.locate(QStringLiteral("Ort"), QStringLiteral("Köln")));
    QCOMPARE(kunden.value(QStringLiteral("Name")).toString(), QStringLiteral("Schulz"));
    QVERIFY(kunden.locate(QStringLiteral("IDKunden"), 6));
    QCOMPARE(kunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("alpha"));
    QVERIFY(!kunden.locate(QStringLiteral("Ort"), QStringLiteral("Paris")));
    QCOMPARE(kunden.value(QStringLiteral("Firma")).toString(), QStringLiteral("alpha"));
}

// remove() deletes the current row and keeps the index, which then holds the next row: removing
// key 3 at index 2 leaves key 4 there. On the last row, index 4, removal goes to the new last row,
// index 3. The two removals leave 4 rows in the file.
void TestDataset::removeKeepsPosition()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    kunden.moveTo(2);
    kunden.remove();
    QCOMPARE(kunden.recordCount(), 5);
    QCOMPARE(kunden.currentIndex(), 2);
    QCOMPARE(kunden.value(QStringLiteral("IDKunden")).toInt(), 4);
    kunden.last();
    kunden.remove();
    QCOMPARE(kunden.currentIndex(), 3);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblKunden")).toInt(), 4);
}

// The model formats with the default locale, set to German here. Dates show as dd.MM.yyyy, numbers
// with two decimals and grouping, and NULL as an empty cell. The tester checks the model's indexes
// and signals while rows are appended, changed and removed. The locale is set to C at the end, so
// later tests do not inherit the German format.
void TestDataset::gridModelShowsFormattedRows()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_db->execute(
        QStringLiteral("INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtPosDatum, ArtMenge, ArtEP, "
                       "ArtUstSatz) VALUES (1, 10, '2010-12-24', 3, 1234.5, 19), (1, 20, NULL, 0.125, NULL, 7)"));
    Dataset artikel(*m_db, QStringLiteral("tblVorgangsArtikel"), QStringLiteral("tblVorgangsArtikel"));
    artikel.open();
    DatasetTableModel model(&artikel, {{QStringLiteral("ArtPosNr"), QStringLiteral("Pos.-Nr."), 50, Qt::AlignRight},
                                       {QStringLiteral("ArtPosDatum"), QStringLiteral("Pos.-Datum"), 80, Qt::AlignLeft},
                                       {QStringLiteral("ArtMenge"), QStringLiteral("Menge"), 60, Qt::AlignRight},
                                       {QStringLiteral("ArtEP"), QStringLiteral("EP"), 80, Qt::AlignRight},
                                       {QStringLiteral("ArtUstSatz"), QStringLiteral("USt"), 60, Qt::AlignRight}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.data(model.index(r, c)).toString());
        return cells;
    };
    QCOMPARE(row(0), QStringList({QStringLiteral("10"), QStringLiteral("24.12.2010"), QStringLiteral("3,00"),
                                  QStringLiteral("1.234,50"), QStringLiteral("19,00")}));
    // 0.125 shows with two decimals as 0,13. ArtPosDatum and ArtEP are NULL in this row, so their
    // cells are empty.
    QCOMPARE(row(1),
             QStringList({QStringLiteral("20"), QString(), QStringLiteral("0,13"), QString(), QStringLiteral("7,00")}));
    QCOMPARE(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 0.125); // shown rounded, kept exact
    QCOMPARE(model.fieldOfColumn(3), QStringLiteral("ArtEP"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pos.-Nr."));

    // The model follows the dataset: the appended post adds a row, the post on row 0 shows 4,00,
    // and the removal drops a row.
    artikel.append();
    artikel.setValue(QStringLiteral("ArtPosNr"), 30);
    artikel.post();
    QCOMPARE(model.rowCount(), 3);
    artikel.first();
    artikel.setValue(QStringLiteral("ArtMenge"), 4);
    artikel.post();
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("4,00"));
    artikel.remove();
    QCOMPARE(model.rowCount(), 2);
    QLocale::setDefault(QLocale::c());
}

QTEST_GUILESS_MAIN(TestDataset)
void TestDataset::naturalOrderFollowsTheKey_data()
{
    QTest::addColumn<int>("documents"); // how many documents the payments belong to
    QTest::newRow("payments of two documents") << 2;
    QTest::newRow("a document for each payment") << 120;
}

// Keys are written in a scattered order. key = 1 + (i·47) mod 120 gives 1, 48, 95, 22 and so on,
// and since 47 and 120 share no factor, it gives each key from 1 to 120 once. A payment's document
// is key·7 mod documents: with 2 documents odd keys go to 1 and even keys to 0, and with 120 each
// key gets its own. The dataset must still list the rows by key, so row r has key r+1 and amount
// (r+1)·1.5.
void TestDataset::naturalOrderFollowsTheKey()
{
    // Keys written out of order, spread over the documents so that the index
    // on the document holds them in another order than the key's.
    QFETCH(int, documents);
    const int rows = 120;
    for (int i = 0; i < rows; ++i) {
        const int key = 1 + (i * 47) % rows;
        m_db->execute(QStringLiteral("INSERT INTO tblZahlung (IDZahlung, IDVorgang, Zahlungsbetrag) VALUES (?, ?, ?)"),
                      {key, (key * 7) % documents, key * 1.5});
    }
    Dataset payments(*m_db, QStringLiteral("tblZahlung"), QStringLiteral("tblZahlung"));
    payments.open();
    QCOMPARE(payments.recordCount(), rows);
    // Right after open the cursor stands on key 1.
    QCOMPARE(payments.value(QStringLiteral("IDZahlung")).toInt(), 1);
    const int id = payments.fieldIndex(QStringLiteral("IDZahlung"));
    const int amount = payments.fieldIndex(QStringLiteral("Zahlungsbetrag"));
    // From the end backwards: the rows are read a page at a time, the last page short.
    for (int row = rows - 1; row >= 0; --row) {
        // Row 119 is read first, so the last page is fetched before any earlier one.
        QCOMPARE(payments.valueAt(row, id).toInt(), row + 1);
        QCOMPARE(payments.valueAt(row, amount).toDouble(), (row + 1) * 1.5);
    }
}

// A second Database connection named "other" updates key 1 after the cursor has read it. refresh
// must show the new Firma. A write through the test's own connection must then still affect one
// row.
void TestDataset::seesWhatAnotherConnectionWrote()
{
    Dataset kunden(*m_db, QStringLiteral("tblKunden"), QStringLiteral("tblKunden"));
    kunden.open();
    const int firma = kunden.fieldIndex(QStringLiteral("Firma"));
    QCOMPARE(kunden.valueAt(0, firma).toString(), QStringLiteral("Bäckerei Müller"));

    // Another program on the same file changes the row that was just read.
    Database other(QStringLiteral("other"));
    other.open(m_dir->filePath(QStringLiteral("Belvaro.db")));
    QCOMPARE(other.execute(QStringLiteral("UPDATE tblKunden SET Firma = ? WHERE IDKunden = 1"),
                           {QStringLiteral("Bäckerei Schulz")}),
             1);
    other.close();

    // Nothing of the earlier read holds on to the file as it was.
    kunden.refresh();
    QCOMPARE(kunden.valueAt(0, firma).toString(), QStringLiteral("Bäckerei Schulz"));
    QCOMPARE(m_db->execute(QStringLiteral("UPDATE tblKunden SET Ort = ? WHERE IDKunden = 1"), {QStringLiteral("Bonn")}),
             1);
    kunden.refresh();
    QCOMPARE(kunden.valueAt(0, kunden.fieldIndex(QStringLiteral("Ort"))).toString(), QStringLiteral("Bonn"));
}

#include "tst_dataset.moc"
