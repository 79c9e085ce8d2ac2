/*
 * Tests the customer CSV import without a window. It covers the reader that splits text into
 * records with their line numbers, the decoder that takes the encoding from the bytes, and
 * CustomerCsvImport, whose load or loadBytes reads and checks a whole file before run adds the
 * records in one transaction. Each test function gets a fresh sandbox, scripted dialogs and a
 * newly created data module holding one customer, so imported rows are those with a key above 1.
 * The failure tests dump every table before and after, to show that a refused, failed or cancelled
 * import leaves the database exactly as it was.
 */
#include "ImportFixture.h"
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "imports/CsvReader.h"
#include "imports/CustomerCsvImport.h"
#include "imports/TextFileDecoder.h"
#include "masterdata/MasterDataSearch.h"
#include "support/AppLocation.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using Row = QVariantMap;
using Encoding = TextFileDecoder::Encoding;
// Lets the encoding serve as a test data column.
Q_DECLARE_METATYPE(Encoding)

// The customer CSV import without a window: the reader, the encodings, the columns and the one
// transaction in which the customers are added, or none of them.
class TestCustomerCsvImport : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function: the sandbox and the location override must exist before the
    // data module is created, so that its database lands inside the sandbox.
    void init();
    void cleanup();

    void readerSplitsRecords_data();
    void readerSplitsRecords();
    void encodingIsTakenFromTheBytes_data();
    void encodingIsTakenFromTheBytes();
    void columnsAreFoundByTheirNames();
    void headerCopiedFromTheNotice();
    void umlautsReadAlikeInEveryEncoding_data();
    void umlautsReadAlikeInEveryEncoding();
    void brokenFilesAreRefusedWhole_data();
    void brokenFilesAreRefusedWhole();
    void headerWithoutRecordsAddsNothing_data();
    void headerWithoutRecordsAddsNothing();
    void databaseErrorTakesBackEveryCustomer_data();
    void databaseErrorTakesBackEveryCustomer();
    void cancelAddsNothing();
    void searchFindsImportedCustomers();

private:
    // The stored customers added after the ones the test started with, in key order.
    QList<Row> importedRows();

    // Held by pointer so init can build them anew and cleanup can destroy them in a chosen order.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    std::unique_ptr<Tdm> m_dm;
};

void TestCustomerCsvImport::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    SetLocationOverridesForTesting(m_sandbox->folder(QStringLiteral("programm")) + u'/', QString());
    m_dm = std::make_unique<Tdm>(false);
    // The test stops here unless a database was opened.
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    // One customer is there before every import.
    m_dm->db.execute(QStringLiteral("INSERT INTO tblKunden (Firma, Name) VALUES ('Altkunde AG', 'Alt')"));
    // Refreshed so the list counts the inserted customer; later tests expect 1 before an import
    // and 6 after five records.
    m_dm->tblKunden.refresh();
}

// Tears down in reverse order: the data module closes its database before the overrides are
// cleared and the sandbox folder goes.
void TestCustomerCsvImport::cleanup()
{
    m_dm.reset();
    ClearLocationOverridesForTesting();
    m_dialogs.reset();
    m_sandbox.reset();
}

QList<Row> TestCustomerCsvImport::importedRows()
{
    QList<Row> rows;
    // Relies on the customer inserted in init having key 1, so only imported rows remain.
    QSqlQuery query = m_dm->db.prepare(QStringLiteral("SELECT * FROM tblKunden WHERE IDKunden > 1 ORDER BY IDKunden"));
    m_dm->db.exec(query);
    while (query.next()) {
        Row row;
        for (int i = 0; i < query.record().count(); ++i)
            row.insert(query.record().fieldName(i), query.value(i));
        rows.append(row);
    }
    return rows;
}

void TestCustomerCsvImport::readerSplitsRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<QStringList>>("records");

    // The line of a record is the line where it starts, counted from 1.
    QTest::addRow("CR LF") << QStringLiteral("a;b\r\nc;d\r\n") << QList<int>{1, 2}
                           << QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}};
    QTest::addRow("LF, no break at the end")
        << QStringLiteral("a;b\nc;d") << QList<int>{1, 2} << QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}};
    QTest::addRow("lone CR") << QStringLiteral("a\rb") << QList<int>{1, 2} << QList<QStringList>{{u"a"_s}, {u"b"_s}};
    QTest::addRow("blank lines are no records")
        << QStringLiteral("a\r\n\r\n  \r\nb\r\n") << QList<int>{1, 4} << QList<QStringList>{{u"a"_s}, {u"b"_s}};
    QTest::addRow("quotes hold separators and doubled quotes")
        << QStringLiteral("\"x;y\";\"sagt \"\"hallo\"\"\";\"\"") << QList<int>{1}
        << QList<QStringList>{{u"x;y"_s, u"sagt \"hallo\""_s, u""_s}};
    QTest::addRow("line break inside quotes") << QStringLiteral("\"eins\r\nzwei\";z\r\nnext") << QList<int>{1, 3}
                                              << QList<QStringList>{{u"eins\r\nzwei"_s, u"z"_s}, {u"next"_s}};
    // Two separators make three fields, all empty.
    QTest::addRow("empty fields") << QStringLiteral(";;") << QList<int>{1} << QList<QStringList>{{u""_s, u""_s, u""_s}};
    // Text after a closing quote is appended to the field rather than refused.
    QTest::addRow("text after the closing quote stays")
        << QStringLiteral("\"ab\"cd;e") << QList<int>{1} << QList<QStringList>{{u"abcd"_s, u"e"_s}};
}

void TestCustomerCsvImport::readerSplitsRecords()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QFETCH(QList<QStringList>, records);
    QList<int> readLines;
    QList<QStringList> read;
    CsvError error;
    // The callback returns true to keep reading; the whole read must succeed.
    QVERIFY(CsvReader().read(
        text,
        [&](const CsvRecord &record) {
            readLines.append(record.line);
            read.append(record.fields);
            return true;
        },
        &error));
    QCOMPARE(read, records);
    QCOMPARE(readLines, lines);
}

void TestCustomerCsvImport::encodingIsTakenFromTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");

    // Pure ASCII is reported as UTF-8.
    QTest::addRow("ASCII") << QByteArray("Firma") << Encoding::Utf8 << QStringLiteral("Firma");
    QTest::addRow("UTF-8") << QByteArray("M\xc3\xbcller") << Encoding::Utf8 << QStringLiteral("Müller");
    QTest::addRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbfM\xc3\xbcller") << Encoding::Utf8WithBom
                                    << QStringLiteral("Müller");
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    QTest::addRow("Windows-1252") << QByteArray("M\xfcller \x80 \x84x\x93") << Encoding::Windows1252
                                  << QStringLiteral("Müller € „x“");
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    QTest::addRow("UTF-16 LE with BOM") << QByteArray("\xff\xfeM\0\xfc\0", 6) << Encoding::Utf16LE
                                        << QStringLiteral("Mü");
}

void TestCustomerCsvImport::encodingIsTakenFromTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    const TextFileDecoder::DecodedText decoded = TextFileDecoder::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.text, text);
}

void TestCustomerCsvImport::columnsAreFoundByTheirNames()
{
    // Columns in another order, names in any case, no Fax column, a quoted separator, a line
    // break inside quotes, a company of 100 characters and a salutation key without a row.
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY2(import.load(ImportFixture::path(QStringLiteral("kunden_spalten.csv")), &error), qPrintable(error));
    QCOMPARE(import.recordCount(), 5);
    QCOMPARE(import.run({}, &error), CustomerCsvImport::Result::Imported);

    const QList<Row> rows = importedRows();
    QCOMPARE(rows.size(), 5);
    const Row &muster = rows.at(0);
    const QStringList fields = CustomerCsvImport::columnNames();
    const QStringList musterValues = {
        u"Muster GmbH"_s, u"Einkauf"_s, u"1"_s,     u"Max"_s,     u"Muster"_s, u"Hauptstr. 1"_s,   u"D"_s,
        u"12345"_s,       u"Berlin"_s,  u"PF 12"_s, u"030 123"_s, u""_s,       u"max@muster.de"_s, u"www.muster.de"_s,
        u"a"_s,           u"b"_s,       u"c"_s,     u"d"_s,       u"e"_s,      u"DE123"_s};
    // The expected values are listed in the order of columnNames, so each index pairs a column
    // with its value.
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(muster.value(fields.at(i)).toString(), musterValues.at(i));
    // A column missing from the file is stored as NULL, not as an empty text.
    QVERIFY(muster.value(QStringLiteral("Fax")).isNull());
    // The postal address is built from the imported fields during the import.
    QCOMPARE(
        muster.value(QStringLiteral("Postanschrift")).toString(),
        QStringLiteral("Muster GmbH\r\nEinkauf\r\nZ.Hd. Herrn Max Muster\r\nHauptstr. 1\r\n \r\nD-12345 Berlin\r\n"));

    QCOMPARE(rows.at(1).value(QStringLiteral("Firma")).toString(), QStringLiteral("Schmidt \"&\" Partner; KG"));
    QCOMPARE(rows.at(1).value(QStringLiteral("Ort")).toString(), QStringLiteral("München"));
    QCOMPARE(rows.at(1).value(QStringLiteral("IDAnrede")).toInt(), 2);

    const QString company = rows.at(2).value(QStringLiteral("Firma")).toString();
    // The 100-character company name is cut to the 80 characters the field takes, and an empty
    // salutation key is stored as NULL.
    QCOMPARE(company.size(), 80);
    QVERIFY(company.startsWith(QStringLiteral("Internationale Handelsgesellschaft")));
    QVERIFY(rows.at(2).value(QStringLiteral("IDAnrede")).isNull());

    QCOMPARE(rows.at(3).value(QStringLiteral("Freifeld1")).toString(), QStringLiteral("Zeile eins\r\nZeile zwei"));

    // Key 99 has no salutation: stored as it is, the address without a salutation.
    QCOMPARE(rows.at(4).value(QStringLiteral("IDAnrede")).toInt(), 99);
    QCOMPARE(rows.at(4).value(QStringLiteral("Postanschrift")).toString(),
             QStringLiteral(" Eva Fischer\r\nSeestr. 9\r\n \r\n24103 Kiel\r\n"));

    // The list shows them.
    QCOMPARE(m_dm->tblKunden.recordCount(), 6);
}

void TestCustomerCsvImport::headerCopiedFromTheNotice()
{
    // The notice lets its header wrap at zero-width spaces; a header copied from it still reads.
    CustomerCsvImport import(*m_dm);
    QString error;
    // A zero-width space before a quoted header name is ignored, so the column is still found as
    // Name.
    QVERIFY2(import.loadBytes(QStringLiteral("\"Firma\";\u200B\"Name\"\r\nA;B\r\n").toUtf8(), QStringLiteral("k.csv"),
                              &error),
             qPrintable(error));
    QCOMPARE(import.run({}, &error), CustomerCsvImport::Result::Imported);
    QCOMPARE(importedRows().value(0).value(QStringLiteral("Name")).toString(), QStringLiteral("B"));
}

void TestCustomerCsvImport::umlautsReadAlikeInEveryEncoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Encoding>("encoding");
    QTest::addRow("Windows-1252, CR LF") << QStringLiteral("kunden_cp1252.csv") << Encoding::Windows1252;
    QTest::addRow("UTF-8 with BOM, LF") << QStringLiteral("kunden_utf8bom.csv") << Encoding::Utf8WithBom;
    QTest::addRow("UTF-8, LF") << QStringLiteral("kunden_utf8.csv") << Encoding::Utf8;
}

void TestCustomerCsvImport::umlautsReadAlikeInEveryEncoding()
{
    QFETCH(QString, file);
    QFETCH(Encoding, encoding);
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY2(import.load(ImportFixture::path(file), &error), qPrintable(error));
    // The encoding found in the file is reported and must match the fixture's.
    QCOMPARE(import.encoding(), encoding);
    QCOMPARE(import.run({}, &error), CustomerCsvImport::Result::Imported);

    const QList<Row> rows = importedRows();
    QCOMPARE(rows.size(), 2);
    auto values = [](const Row &row) {
        QStringList list;
        for (const char *field : {"Firma", "Name", "Vorname", "Strasse", "Ort"})
            list.append(row.value(QString::fromLatin1(field)).toString());
        return list;
    };
    QCOMPARE(values(rows.at(0)),
             QStringList({u"Bäckerei Müller"_s, u"Müller"_s, u"Jürgen"_s, u"Straße der Einheit 3"_s, u"Görlitz"_s}));
    // Œ and € exist in Windows-1252 but not in Latin-1, so this row shows the right code page was
    // used.
    QCOMPARE(values(rows.at(1)), QStringList({u"Œuvre € Café"_s, u"Weiß"_s, u"Zoë"_s, u"Ölweg 1"_s, u"Überlingen"_s}));
}

void TestCustomerCsvImport::brokenFilesAreRefusedWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("place");

    // Each expected text names the line, and the column by name or by number, where the file
    // broke.
    QTest::addRow("unknown column") << QStringLiteral("kaputt_spalte.csv")
                                    << QStringLiteral(
                                           "Zeile 1, Spalte \"Telefax\": Die Spalte \"Telefax\" ist unbekannt.");
    QTest::addRow("salutation key not a number")
        << QStringLiteral("kaputt_zahl.csv")
        << QStringLiteral("Zeile 3, Spalte \"IDAnrede\": \"zwei\" ist keine ganze Zahl.");
    QTest::addRow("quote never closed")
        << QStringLiteral("kaputt_anfuehrung.csv")
        << QStringLiteral("Zeile 3, Spalte \"Name\": Ein Anführungszeichen wird nicht geschlossen.");
    QTest::addRow("binary garbage") << QStringLiteral("kaputt_binaer.csv")
                                    << QStringLiteral("Die Datei enthält Steuerzeichen; sie ist keine Textdatei.");
    QTest::addRow("postcode longer than its field")
        << QStringLiteral("kaputt_plz.csv")
        << QStringLiteral("Zeile 3, Spalte \"PLZ\": Der Wert \"") + QString(60, u'9') +
               QStringLiteral("\" ist länger als 50 Zeichen.");
    // With more fields than header columns, the place is given as a column number.
    QTest::addRow("more fields than columns")
        << QStringLiteral("kaputt_felder.csv")
        << QStringLiteral("Zeile 3, Spalte 3: Der Datensatz hat 3 Felder, die Kopfzeile nennt nur 2 Spalten.");
}

void TestCustomerCsvImport::brokenFilesAreRefusedWhole()
{
    QFETCH(QString, file);
    QFETCH(QString, place);
    // Every table is dumped before the import, so that any change would show in the comparison.
    const QStringList before = ImportFixture::databaseRows(m_dm->db);
    CustomerCsvImport import(*m_dm);
    QString error;
    // The error starts with the file's path and ends by saying no customer was added, and a
    // refused file keeps no records.
    QVERIFY(!import.load(ImportFixture::path(file), &error));
    QVERIFY2(error.contains(place), qPrintable(error));
    QVERIFY2(error.startsWith(QStringLiteral("Die Datei \"") + ImportFixture::path(file) +
                              QStringLiteral("\" wurde nicht importiert: ")),
             qPrintable(error));
    QVERIFY(error.endsWith(QStringLiteral("Es wurde kein Kunde hinzugefügt.")));
    QCOMPARE(import.recordCount(), 0);
    QCOMPARE(ImportFixture::databaseRows(m_dm->db), before);
}

void TestCustomerCsvImport::headerWithoutRecordsAddsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("header");
    // An empty file loads without a header and a header-only file with one; neither has records to
    // add.
    QTest::addRow("empty file") << QStringLiteral("kaputt_leer.csv") << false;
    QTest::addRow("header only") << QStringLiteral("kaputt_nurkopf.csv") << true;
}

void TestCustomerCsvImport::headerWithoutRecordsAddsNothing()
{
    QFETCH(QString, file);
    QFETCH(bool, header);
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY2(import.load(ImportFixture::path(file), &error), qPrintable(error));
    QCOMPARE(import.hasHeader(), header);
    QCOMPARE(import.recordCount(), 0);
}

void TestCustomerCsvImport::databaseErrorTakesBackEveryCustomer_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("line");
    // The fixture's bytes are read here, so the first row tests the same file the column test
    // imports.
    QFile fixture(ImportFixture::path(QStringLiteral("kunden_spalten.csv")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QTest::addRow("fourth of five") << fixture.readAll() << QStringLiteral("Weber") << 5;
    // Rows are stored many to a statement: the refused one is still named.
    QByteArray many = "Firma;Name\r\n";
    for (int i = 0; i < 600; ++i)
        many += "Firma;Name " + QByteArray::number(i) + "\r\n";
    QTest::addRow("among many") << many << QStringLiteral("Name 400") << 402;
}

void TestCustomerCsvImport::databaseErrorTakesBackEveryCustomer()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refused);
    QFETCH(int, line);
    // The trigger aborts the insert of the chosen name; the name is spliced into the text in
    // quotes, not bound as a parameter.
    m_dm->db.execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tblKunden WHEN new.Name = ? "
                                    "BEGIN SELECT RAISE(ABORT, 'Kunde abgelehnt'); END")
                         .replace(u'?', u'\'' + refused + u'\''));
    const QStringList before = ImportFixture::databaseRows(m_dm->db);
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY(import.loadBytes(file, QStringLiteral("kunden.csv"), &error));
    // The error names the refused record's line and the trigger's message. All earlier rows are
    // taken back, and no transaction is left open.
    QCOMPARE(import.run({}, &error), CustomerCsvImport::Result::Failed);
    QVERIFY2(error.contains(QStringLiteral("Zeile %1: Kunde abgelehnt").arg(line)), qPrintable(error));
    QCOMPARE(ImportFixture::databaseRows(m_dm->db), before);
    QCOMPARE(m_dm->tblKunden.recordCount(), 1);
    QCOMPARE(m_dm->db.transactionDepth(), 0);
}

void TestCustomerCsvImport::cancelAddsNothing()
{
    // Enough records for several progress reports; the second one cancels.
    QByteArray file = "Firma;Name\r\n";
    // 1000 records give progress reports at 250, 500, 750 and 1000.
    for (int i = 0; i < 1000; ++i)
        file += "Firma " + QByteArray::number(i) + ";Name\r\n";
    const QStringList before = ImportFixture::databaseRows(m_dm->db);
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY(import.loadBytes(file, QStringLiteral("viele.csv"), &error));
    QCOMPARE(import.recordCount(), 1000);
    QList<int> reported;
    const auto result = import.run(
        [&reported](int done, int total) {
            reported.append(done);
            // Returns false on the second report, which cancels the run after 500.
            return total == 1000 && reported.size() < 2;
        },
        &error);
    QCOMPARE(result, CustomerCsvImport::Result::Cancelled);
    QCOMPARE(reported, QList<int>({250, 500}));
    QCOMPARE(ImportFixture::databaseRows(m_dm->db), before);

    // Without a cancel every report comes, the last one at the end.
    reported.clear();
    const auto all = [&reported](int done, int) {
        reported.append(done);
        return true;
    };
    // The same loaded import can run again after a cancel, and this time adds every record.
    QCOMPARE(import.run(all, &error), CustomerCsvImport::Result::Imported);
    QCOMPARE(reported, QList<int>({250, 500, 750, 1000}));
    QCOMPARE(importedRows().size(), 1000);
}

void TestCustomerCsvImport::searchFindsImportedCustomers()
{
    CustomerCsvImport import(*m_dm);
    QString error;
    QVERIFY(import.load(ImportFixture::path(QStringLiteral("kunden_cp1252.csv")), &error));
    QCOMPARE(import.run({}, &error), CustomerCsvImport::Result::Imported);
    // Both the index (three characters and more) and the scan (fewer) find the new rows.
    for (const QString &text : {QStringLiteral("bäckerei"), QStringLiteral("ÜBERL"), QStringLiteral("wei")}) {
        Dataset &kunden = m_dm->tblKunden;
        // The filter switched on in the loop stays on, so the search below only replaces its text.
        kunden.setFilter(*MasterDataSearchFilter(KundenSearchFields(), text));
        kunden.setFiltered(true);
        QVERIFY2(kunden.recordCount() == 1, qPrintable(text));
    }
    // É finds the one row containing é, so the search ignores the case of non-ASCII letters.
    m_dm->tblKunden.setFilter(*MasterDataSearchFilter(KundenSearchFields(), QStringLiteral("É")));
    QCOMPARE(m_dm->tblKunden.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestCustomerCsvImport)
#include "tst_customercsvimport.moc"
