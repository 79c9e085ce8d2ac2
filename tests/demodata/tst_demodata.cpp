/*
 * Checks the demo data filler from start to finish. Most tests open a new database file in a
 * temporary folder, run FillDemoData on it, and then query the tables with SQL. Those queries show
 * that counts, amounts, numbering, dates, addresses and the full-text index follow the demo rules.
 * The rule functions lineVat and postalAddress are checked against data rows without a database.
 * DemoDataChecks supplies the row fetcher and the bulk problem lists for references, lines and
 * totals. The refusal tests show that FillDemoData writes only into a database with no customers,
 * articles or documents, and leaves it unchanged when it throws.
 */
#include "DemoDataChecks.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "demodata/DemoData.h"
#include "demodata/DemoRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using DemoDataChecks::rows;

// Each private slot is a Qt Test function. A slot ending in _data feeds rows to the slot of the
// same name without the suffix, which then runs once per row.
class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void lineVat_data();
    void lineVat();
    void postalAddress_data();
    void postalAddress();
    void everyTypeAndStatusPresent();
    void amountsFollowTheRules();
    void numbersComeFromOneCounter();
    void datesLieInCurrentAndLastYear();
    void openItemsWithPayments();
    void exemptAndReminderDocuments();
    void customerCopiesAndAddresses();
    void secondFillIsRefused();
    void refusedWhenDataPresent_data();
    void refusedWhenDataPresent();
    void searchIndexFindsUmlautSubstring_data();
    void searchIndexFindsUmlautSubstring();

private:
    // A new database with demo data in its own temporary folder.
    struct Filled
    {
        // Declared before db because members are destroyed in reverse order, so the database is
        // closed before the temporary folder and its file are removed.
        QTemporaryDir dir;
        Database db;
    };
    // Opens the database file inside the folder and fills it; a DatabaseError from FillDemoData
    // propagates to the calling test.
    static void fill(Filled &filled)
    {
        QVERIFY(filled.dir.isValid());
        filled.db.open(filled.dir.filePath(u"Belvaro.db"_s));
        FillDemoData(filled.db);
    }
    // Reads the single value of a query as a 64-bit integer, so count(*) results and counter
    // columns compare directly with qint64 sizes.
    static qint64 count(const Database &db, const QString &sql) { return db.scalar(sql).toLongLong(); }
};

// Expected values are net × rate / 100 rounded to six decimals, with halves going to even. For
// example, 0.123456 × 19 / 100 = 0.02345664 → 0.023457, and 2.5 × 0.0001 / 100 = 0.0000025 →
// 0.000002, while 3.5 gives 0.0000035 → 0.000004.
void TestDemoData::lineVat_data()
{
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("vat");

    QTest::addRow("fifth decimal rounds the fixed-point product") << 0.123456 << 19.0 << 0.023457;
    QTest::addRow("negative net rounds symmetrically") << -0.123456 << 19.0 << -0.023457;
    QTest::addRow("half goes down to even") << 2.5 << 0.0001 << 0.000002;
    QTest::addRow("half goes up to even") << 3.5 << 0.0001 << 0.000004;
    QTest::addRow("whole euros stay exact") << 100.0 << 19.0 << 19.0;
    QTest::addRow("rate zero") << 250.0 << 0.0 << 0.0;
}

void TestDemoData::lineVat()
{
    QFETCH(double, net);
    QFETCH(double, rate);
    QFETCH(double, vat);
    // QCOMPARE on doubles uses a fuzzy comparison, so six-decimal results need not be bit-exact.
    QCOMPARE(DemoRules::lineVat(net, rate), vat);
}

// Each line ends with CR LF, company and department come first, and a contact under a company is
// prefixed "Z.Hd.". The Herr salutations get an appended "n" while Frau does not. A line holding
// one space separates street and postcode, and a country goes before the postcode with a hyphen.
void TestDemoData::postalAddress_data()
{
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("abteilung");
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("land");
    QTest::addColumn<QString>("address");

    QTest::addRow("company with department and contact")
        << u"Muster GmbH"_s << u"Einkauf"_s << u"Herr"_s << u"Max"_s << u"Muster"_s << u"D"_s
        << u"Muster GmbH\r\nEinkauf\r\nZ.Hd. Herrn Max Muster\r\nHauptstr. 1\r\n \r\nD-12345 Musterstadt\r\n"_s;
    QTest::addRow("private person, no country")
        << QString() << QString() << u"Frau"_s << u"Eva"_s << u"Muster"_s << QString()
        << u"Frau Eva Muster\r\nHauptstr. 1\r\n \r\n12345 Musterstadt\r\n"_s;
    QTest::addRow("n goes behind the whole salutation")
        << QString() << QString() << u"Herr Dr."_s << u"Max"_s << u"Muster"_s << u"A"_s
        << u"Herr Dr.n Max Muster\r\nHauptstr. 1\r\n \r\nA-12345 Musterstadt\r\n"_s;
    QTest::addRow("no last name, no name line")
        << u"Muster GmbH"_s << QString() << u"Firma"_s << QString() << QString() << u"D"_s
        << u"Muster GmbH\r\nHauptstr. 1\r\n \r\nD-12345 Musterstadt\r\n"_s;
}

// Street, postcode and town are the same in every row; the salutation is passed beside the
// customer rather than inside it.
void TestDemoData::postalAddress()
{
    QFETCH(QString, firma);
    QFETCH(QString, abteilung);
    QFETCH(QString, anrede);
    QFETCH(QString, vorname);
    QFETCH(QString, name);
    QFETCH(QString, land);
    QFETCH(QString, address);
    DemoCustomer customer;
    customer.firma = firma;
    customer.abteilung = abteilung;
    customer.vorname = vorname;
    customer.name = name;
    customer.strasse = u"Hauptstr. 1"_s;
    customer.land = land;
    customer.plz = u"12345"_s;
    customer.ort = u"Musterstadt"_s;
    QCOMPARE(DemoRules::postalAddress(customer, anrede), address);
}

void TestDemoData::everyTypeAndStatusPresent()
{
    Filled f;
    fill(f);
    // Each document type from 1 to 6 must occur at least once.
    for (int type = 1; type <= 6; ++type) {
        QVERIFY2(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDVorgangsart = %1"_s.arg(type)) > 0,
                 qPrintable(u"Vorgangsart %1 fehlt"_s.arg(type)));
    }
    // Status may be NULL, 0, 1 or 2; each of these occurs and no other value does.
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus IS NULL"_s) > 0);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus = 0"_s) > 0);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus = 1"_s) > 0);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus = 2"_s) > 0);
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus NOT IN (0, 1, 2)"_s), 0);

    // One to five line items per document, numbered 10, 20, 30 ...
    const auto lines = rows(f.db, u"SELECT IDVorgang, ArtPosNr FROM tblVorgangsArtikel ORDER BY IDVorgang, ArtPosNr"_s);
    // Counts lines per document while walking them in position order. The n-th line of a document
    // must have ArtPosNr n × 10, so a document with three lines passes only with 10, 20, 30.
    QHash<qint64, int> perDocument;
    for (const QVariantList &line : lines) {
        const int position = ++perDocument[line[0].toLongLong()];
        QCOMPARE(line[1].toInt(), position * 10);
    }
    // A document without lines never enters the hash, so equal sizes, together with the reference
    // check below, mean every document has at least one line.
    QCOMPARE(qint64(perDocument.size()), count(f.db, u"SELECT count(*) FROM tblVorgang"_s));
    for (const int n : std::as_const(perDocument))
        QVERIFY(n >= 1 && n <= 5);
    VERIFY_NO_PROBLEMS(DemoDataChecks::referenceProblems(f.db));
}

void TestDemoData::amountsFollowTheRules()
{
    Filled f;
    fill(f);
    // Line and document-total rules are checked in bulk by DemoDataChecks.
    VERIFY_NO_PROBLEMS(DemoDataChecks::lineProblems(f.db));
    VERIFY_NO_PROBLEMS(DemoDataChecks::totalsProblems(f.db));
    // Lines copy price, unit and rate from their article.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgangsArtikel a JOIN tblArtikel r ON r.Artikelnummer = a.ArtNr "
                         "JOIN tblEinheit e ON e.IDEinheit = r.IDEinheit "
                         "WHERE a.ArtEP = r.VK1 AND a.ArtEinh = e.Einheit AND a.ArtBez = r.Artikelbezeichnung"_s),
             count(f.db, u"SELECT count(*) FROM tblVorgangsArtikel"_s));
}

void TestDemoData::numbersComeFromOneCounter()
{
    Filled f;
    fill(f);
    // The settings row holds the last counter value drawn.
    const qint64 last = count(f.db, u"SELECT LetzteRechnungsnummer FROM tblSettings WHERE ID = 1"_s);
    QVERIFY(last > 0);

    // Two-character type prefix, four-digit year, then a counter of at least four digits.
    static const QRegularExpression pattern(u"^(..)-(\\d{4})-(\\d{4,})$"_s);
    const auto documents = rows(f.db, u"SELECT Vorgangsnummer, Vorgangsart, Vorgangsdatum FROM tblVorgang"_s);
    QSet<QString> numbers;
    QSet<qint64> counters;
    for (const QVariantList &doc : documents) {
        const QString number = doc[0].toString();
        const QRegularExpressionMatch match = pattern.match(number);
        QVERIFY2(match.hasMatch(), qPrintable(number));
        // The prefix is the first two letters of the stored type name in upper case.
        QCOMPARE(match.captured(1), doc[1].toString().left(2).toUpper());
        // A number carries the year in which it was drawn, never a year after the document's date.
        QVERIFY(match.captured(2).toInt() <= QDate::fromString(doc[2].toString(), Qt::ISODate).year());
        QVERIFY2(!numbers.contains(number), qPrintable(number));
        numbers.insert(number);
        // Only the counter part is collected, so a carried-forward document that reuses its
        // counter under another year adds no new value. For example, 45 documents may share 40
        // counter values when the stored value is 40.
        counters.insert(match.captured(3).toLongLong());
    }
    // Every counter value up to the stored one was drawn once; carried-forward documents reuse theirs.
    QCOMPARE(qint64(counters.size()), last);
    // Together with the size check, this makes the set exactly 1 to last: no gaps and nothing
    // beyond the stored counter.
    for (qint64 n = 1; n <= last; ++n)
        QVERIFY2(counters.contains(n), qPrintable(QString::number(n)));
}

void TestDemoData::datesLieInCurrentAndLastYear()
{
    Filled f;
    fill(f);
    const int year = QDate::currentDate().year();
    // ISO dates sort as text, so the SQL comparisons with string parameters act as date
    // comparisons.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The allowed window runs from 1 January of last year through today.
    QCOMPARE(f.db.scalar(u"SELECT count(*) FROM tblVorgang WHERE Vorgangsdatum > ? OR Vorgangsdatum < ?"_s,
                         {today, u"%1-01-01"_s.arg(year - 1)})
                 .toInt(),
             0);
    QCOMPARE(f.db.scalar(u"SELECT count(*) FROM tblZahlung WHERE Zahlungsdatum > ?"_s, {today}).toInt(), 0);
    // Both years must hold documents; the window moves with the current date, so the fill has to
    // place documents relative to today.
    QVERIFY(
        f.db.scalar(u"SELECT count(*) FROM tblVorgang WHERE Vorgangsdatum < ?"_s, {u"%1-01-01"_s.arg(year)}).toInt() >
        0);
    QVERIFY(
        f.db.scalar(u"SELECT count(*) FROM tblVorgang WHERE Vorgangsdatum >= ?"_s, {u"%1-01-01"_s.arg(year)}).toInt() >
        0);
}

void TestDemoData::openItemsWithPayments()
{
    Filled f;
    fill(f);
    // Open invoices (type 4, status 1) with the sum of their payments; the subquery yields NULL
    // for an invoice without any payment.
    const auto openItems =
        rows(f.db, u"SELECT v.IDVorgang, v.VorgangsBrutto, "
                   "(SELECT sum(Zahlungsbetrag) FROM tblZahlung z WHERE z.IDVorgang = v.IDVorgang) "
                   "FROM tblVorgang v WHERE v.VorgangsIDVorgangsart = 4 AND v.VorgangsIDStatus = 1"_s);
    int unpaid = 0, partlyPaid = 0, fullyPaid = 0;
    for (const QVariantList &item : openItems) {
        // Amounts are compared in whole cents. A gross of 119.004 gives a due amount of 119.00,
        // and a payment sum of 119.0 rounds to 11900 cents and counts as fully paid. Sums above
        // the due amount, or of zero, fall into no bucket.
        const double due = std::round(item[1].toDouble() * 100.0) / 100.0;
        const double paid = item[2].toDouble();
        if (item[2].isNull())
            ++unpaid;
        else if (std::round(paid * 100.0) == due * 100.0)
            ++fullyPaid;
        else if (paid > 0.0 && paid < due)
            ++partlyPaid;
    }
    QVERIFY(unpaid >= 1);
    QVERIFY(partlyPaid >= 1);
    QVERIFY(fullyPaid >= 1);

    // A closed invoice that was paid is paid in full.
    const auto closed = rows(f.db, u"SELECT v.VorgangsBrutto, sum(z.Zahlungsbetrag) FROM tblVorgang v "
                                   "JOIN tblZahlung z USING (IDVorgang) WHERE v.VorgangsIDStatus = 2 "
                                   "GROUP BY v.IDVorgang"_s);
    QVERIFY(!closed.empty());
    for (const QVariantList &invoice : closed)
        QCOMPARE(std::round(invoice[1].toDouble() * 100.0), std::round(invoice[0].toDouble() * 100.0));
}

void TestDemoData::exemptAndReminderDocuments()
{
    Filled f;
    fill(f);
    // The two info texts come from the settings row, and documents must carry them word for word.
    const QString euText = f.db.scalar(u"SELECT UStFreiEUInfotext FROM tblSettings WHERE ID = 1"_s).toString();
    const QString abroadText = f.db.scalar(u"SELECT UStFreiAuslandInfotext FROM tblSettings WHERE ID = 1"_s).toString();
    QVERIFY(!euText.isEmpty());
    const auto euInvoices =
        rows(f.db, u"SELECT VorgangsUStInfo, VorgangsUSt, VorgangsNettosumme, VorgangsKdUstID FROM tblVorgang "
                   "WHERE VorgangsIDVorgangsart = 4 AND VorgangsUstFreiEU = 1"_s);
    QVERIFY(!euInvoices.empty());
    // Each EU-exempt invoice shows zero VAT on a positive net and holds the customer's VAT id.
    for (const QVariantList &invoice : euInvoices) {
        QCOMPARE(invoice[0].toString(), euText);
        QCOMPARE(invoice[1].toDouble(), 0.0);
        QVERIFY(invoice[2].toDouble() > 0.0);
        QVERIFY(!invoice[3].toString().isEmpty());
    }
    // All abroad-exempt documents carry the abroad text, because the count with that text equals
    // the count of all of them.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsUstFreiAusland = 1"_s),
             f.db.scalar(u"SELECT count(*) FROM tblVorgang WHERE VorgangsUstFreiAusland = 1 AND VorgangsUStInfo = ?"_s,
                         {abroadText})
                 .toLongLong());
    // Documents with neither exemption have no info text at all.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsUstFreiEU = 0 AND "
                         "VorgangsUstFreiAusland = 0 AND VorgangsUStInfo IS NOT NULL"_s),
             0);

    const auto reminders = rows(f.db, u"SELECT VorgangsMahnungsNr, VorgangsMahnungsdatum, VorgangsMahnungstext, "
                                      "VorgangsMahngebuehr, VorgangsMahnfrist, VorgangsBrutto FROM tblVorgang "
                                      "WHERE VorgangsIDVorgangsart = 5"_s);
    QVERIFY(!reminders.empty());
    // Each reminder has a number, a valid ISO date, a text, a positive fee and deadline, and a
    // gross above its fee.
    for (const QVariantList &reminder : reminders) {
        QVERIFY(!reminder[0].toString().isEmpty());
        QVERIFY(QDate::fromString(reminder[1].toString(), Qt::ISODate).isValid());
        QVERIFY(!reminder[2].toString().isEmpty());
        QVERIFY(reminder[3].toDouble() > 0.0);
        QVERIFY(reminder[4].toInt() > 0);
        QVERIFY(reminder[5].toDouble() > reminder[3].toDouble());
    }
    // Reminder number and fee stay NULL on every other document type.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsIDVorgangsart <> 5 AND "
                         "(VorgangsMahnungsNr IS NOT NULL OR VorgangsMahngebuehr IS NOT NULL)"_s),
             0);
}

void TestDemoData::customerCopiesAndAddresses()
{
    Filled f;
    fill(f);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblKunden"_s) >= 10);
    // All five salutation ids 1 to 5 are used by some customer.
    QCOMPARE(count(f.db, u"SELECT count(DISTINCT IDAnrede) FROM tblKunden WHERE IDAnrede BETWEEN 1 AND 5"_s), 5);
    // Some customers are private persons without a company, and at least two live outside D and
    // CH.
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblKunden WHERE Firma IS NULL"_s) > 0);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblKunden WHERE Land NOT IN ('D', 'CH')"_s) >= 2);
    QVERIFY(count(f.db, u"SELECT count(*) FROM tblArtikel"_s) >= 20);
    // Every article uses unit 1 to 5, VAT row 2 or 3, and a positive sale price.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblArtikel WHERE IDEinheit NOT BETWEEN 1 AND 5 "
                         "OR IDUst NOT IN (2, 3) OR VK1 <= 0"_s),
             0);

    // Every address line ends with CR LF, and the block ends with the postcode line.
    const auto customers = rows(f.db, u"SELECT Postanschrift, Land, PLZ, Ort FROM tblKunden"_s);
    for (const QVariantList &customer : customers) {
        const QString address = customer[0].toString();
        QVERIFY(address.endsWith(u"\r\n"_s));
        // Equal counts mean no LF occurs without a CR before it.
        QCOMPARE(address.count(u'\n'), address.count(u"\r\n"_s));
        // Drops the final CR LF and takes the last CR-LF-separated section, so "…\r\nD-12345
        // Musterstadt\r\n" gives "D-12345 Musterstadt". The expected text always holds the hyphen,
        // so every demo customer needs a country here.
        const QString lastLine = address.chopped(2).section(u"\r\n"_s, -1);
        QCOMPARE(lastLine, customer[1].toString() + u'-' + customer[2].toString() + u' ' + customer[3].toString());
    }
    // Documents carry the salutation as text, taken from the customer they were written for.
    QCOMPARE(count(f.db, u"SELECT count(*) FROM tblVorgang v WHERE NOT EXISTS (SELECT 1 FROM tblKunden k "
                         "JOIN tblAnrede a USING (IDAnrede) WHERE k.Postanschrift = v.VorgangsKdPostanschrift "
                         "AND a.Anrede = v.VorgangsKdAnrede AND k.Strasse = v.VorgangsKdStrasse "
                         "AND k.Email IS v.VorgangsKdEmail AND k.KdUstID IS v.VorgangsKdUstID)"_s),
             0);
}

void TestDemoData::secondFillIsRefused()
{
    Filled f;
    fill(f);
    // Row counts of the five tables plus the counter, compared as text lists before and after the
    // refused fill.
    const auto snapshot = [&f] {
        QStringList state;
        for (const QString &table :
             {u"tblKunden"_s, u"tblArtikel"_s, u"tblVorgang"_s, u"tblVorgangsArtikel"_s, u"tblZahlung"_s})
            state << table + u' ' + QString::number(count(f.db, u"SELECT count(*) FROM "_s + table));
        state << QString::number(count(f.db, u"SELECT LetzteRechnungsnummer FROM tblSettings"_s));
        return state;
    };
    const QStringList before = snapshot();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, FillDemoData(f.db));
    QCOMPARE(snapshot(), before);
    // The refusal leaves no transaction open: the next write goes through.
    QCOMPARE(f.db.execute(u"UPDATE tblSettings SET DBVersion = ? WHERE ID = 1"_s, {u"x"_s}), 1);
}

void TestDemoData::refusedWhenDataPresent_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addRow("a customer") << u"INSERT INTO tblKunden (Name) VALUES ('Vorhanden')"_s;
    QTest::addRow("an article") << u"INSERT INTO tblArtikel (Artikelnummer) VALUES ('X-1')"_s;
    QTest::addRow("a document") << u"INSERT INTO tblVorgang (VorgangsIDVorgangsart) VALUES (4)"_s;
}

void TestDemoData::refusedWhenDataPresent()
{
    QFETCH(QString, insert);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    db.open(dir.filePath(u"Belvaro.db"_s));
    // A single row is enough for the database to count as not empty.
    db.execute(insert);
    try {
        FillDemoData(db);
        QFAIL("Beispieldaten in eine Datenbank mit Daten geschrieben");
    } catch (const DatabaseError &error) {
        // The refusal must be a DatabaseError whose text names an empty database as the
        // requirement.
        QVERIFY(error.text().contains(u"leere Datenbank"_s));
    }
    // Only the one inserted row remains and the counter is still 0, so the refused fill wrote
    // nothing.
    QCOMPARE(count(db, u"SELECT (SELECT count(*) FROM tblKunden) + (SELECT count(*) FROM tblArtikel) + "
                       "(SELECT count(*) FROM tblVorgang)"_s),
             1);
    QCOMPARE(count(db, u"SELECT LetzteRechnungsnummer FROM tblSettings"_s), 0);
}

void TestDemoData::searchIndexFindsUmlautSubstring_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("lookup");

    // Needles are lower-case word beginnings with umlauts; the lookup finds the rows the demo data
    // must hold under the capitalised name.
    QTest::addRow("customer by surname") << u"tblKunden"_s << u"müll"_s
                                         << u"SELECT IDKunden FROM tblKunden WHERE Name = 'Müller'"_s;
    QTest::addRow("customer by company") << u"tblKunden"_s << u"bäckerei"_s
                                         << u"SELECT IDKunden FROM tblKunden WHERE Firma LIKE 'Bäckerei%'"_s;
    QTest::addRow("customer by town") << u"tblKunden"_s << u"würz"_s
                                      << u"SELECT IDKunden FROM tblKunden WHERE Ort = 'Würzburg'"_s;
    QTest::addRow("document by customer name")
        << u"tblVorgang"_s << u"köhl"_s << u"SELECT IDVorgang FROM tblVorgang WHERE VorgangsKdName = 'Köhler'"_s;
}

void TestDemoData::searchIndexFindsUmlautSubstring()
{
    QFETCH(QString, index);
    QFETCH(QString, needle);
    QFETCH(QString, lookup);
    Filled f;
    fill(f);
    const auto expected = rows(f.db, lookup);
    QVERIFY(!expected.empty());
    QSet<qint64> found;
    // The needle is wrapped in double quotes so the full-text query treats it as one string rather
    // than query syntax. Index rowids are compared with table ids, so each _fts row must carry its
    // source row's id.
    for (const QVariantList &row :
         rows(f.db, u"SELECT rowid FROM %1_fts WHERE %1_fts MATCH ?"_s.arg(index), {QString(u'"' + needle + u'"')}))
        found.insert(row[0].toLongLong());
    // Every expected row must be among the hits; extra hits are allowed.
    for (const QVariantList &row : expected)
        QVERIFY2(found.contains(row[0].toLongLong()), qPrintable(row[0].toString()));
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
