/*
 * Runs DataGenerator on fresh databases in temporary folders and checks its output. The same seed
 * must give identical rows, the row counts must match the requested sizes, the DemoDataChecks
 * invariants must hold, and a database that already holds data must be refused. options fixes the
 * last date so runs are repeatable, generate opens the file before running the generator, and dump
 * flattens the written tables into text lines that can be compared.
 */
#include "DemoDataChecks.h"

#include "DataGenerator.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using DemoDataChecks::rows;

class TestDataGenerator : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedGivesSameRows();
    void rowsAreConsistent_data();
    void rowsAreConsistent();
    void refusesDatabaseWithData();

private:
    // Pins lastDate, so generated dates fall in a fixed window that does not depend on the day the
    // test runs.
    static GeneratorOptions options(DataSize size, quint32 seed)
    {
        GeneratorOptions o;
        o.size = size;
        o.seed = seed;
        o.lastDate = QDate(2024, 6, 30);
        return o;
    }

    static void generate(Database &db, const QString &path, const GeneratorOptions &o)
    {
        // The database must be open before a DataGenerator is built on it.
        db.open(path);
        DataGenerator(db, o).run();
    }

    // Every row of every table the generator writes, in key order, as text.
    static QStringList dump(const Database &db)
    {
        QStringList result;
        for (const QString &table : {u"tblKunden"_s, u"tblArtikel"_s, u"tblVorgang"_s, u"tblVorgangsArtikel"_s,
                                     u"tblZahlung"_s, u"tblSettings"_s}) {
            // ORDER BY 1 sorts on the first column, so the dump does not depend on scan order.
            for (const QVariantList &row : rows(db, u"SELECT * FROM "_s + table + u" ORDER BY 1"_s)) {
                QStringList fields;
                for (const QVariant &value : row)
                    fields << (value.isNull() ? u"<null>"_s : value.toString());
                result << table + u": "_s + fields.join(u'|');
            }
        }
        return result;
    }

    static qint64 count(const Database &db, const QString &sql) { return db.scalar(sql).toLongLong(); }
};

void TestDataGenerator::sameSeedGivesSameRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The sizes are in the order documents, line items, customers, articles, as rowsAreConsistent
    // passes them.
    const DataSize tiny{50, 160, 20, 15};
    Database first(u"first"_s), second(u"second"_s), other(u"other"_s);
    generate(first, dir.filePath(u"first.db"_s), options(tiny, 4711));
    generate(second, dir.filePath(u"second.db"_s), options(tiny, 4711));
    generate(other, dir.filePath(u"other.db"_s), options(tiny, 4712));

    const QStringList rowsFirst = dump(first);
    // Worked count: 50 documents + 160 lines + 20 customers + 15 articles + 1 settings row +
    // however many payments were drawn.
    QCOMPARE(rowsFirst.size(), 50 + 160 + 20 + 15 + 1 + int(count(first, u"SELECT count(*) FROM tblZahlung"_s)));
    QCOMPARE(dump(second), rowsFirst);
    // A seed one apart must change at least one row.
    QVERIFY(dump(other) != rowsFirst);
}

void TestDataGenerator::rowsAreConsistent_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("lineItems");
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("articles");

    QTest::addRow("several lines per document") << 400 << 1500 << 60 << 40;
    QTest::addRow("one line per document") << 120 << 120 << 10 << 5;
    // Fewer lines than documents leaves some documents without lines, and those must still pass
    // the totals check.
    QTest::addRow("fewer lines than documents") << 80 << 30 << 5 << 5;
}

void TestDataGenerator::rowsAreConsistent()
{
    QFETCH(int, documents);
    QFETCH(int, lineItems);
    QFETCH(int, customers);
    QFETCH(int, articles);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    const GeneratorOptions o = options({documents, lineItems, customers, articles}, 7);
    generate(db, dir.filePath(u"Belvaro.db"_s), o);

    QCOMPARE(count(db, u"SELECT count(*) FROM tblVorgang"_s), documents);
    QCOMPARE(count(db, u"SELECT count(*) FROM tblVorgangsArtikel"_s), lineItems);
    QCOMPARE(count(db, u"SELECT count(*) FROM tblKunden"_s), customers);
    QCOMPARE(count(db, u"SELECT count(*) FROM tblArtikel"_s), articles);
    VERIFY_NO_PROBLEMS(DemoDataChecks::referenceProblems(db));
    VERIFY_NO_PROBLEMS(DemoDataChecks::lineProblems(db));
    VERIFY_NO_PROBLEMS(DemoDataChecks::totalsProblems(db));

    if (documents >= 400) {
        // Enough documents to meet every type and status, and every kind of open item.
        QCOMPARE(count(db, u"SELECT count(DISTINCT VorgangsIDVorgangsart) FROM tblVorgang"_s), 6);
        // coalesce counts a missing status as the value -1, so the four distinct values may
        // include none.
        QCOMPARE(count(db, u"SELECT count(DISTINCT coalesce(VorgangsIDStatus, -1)) FROM tblVorgang"_s), 4);
        QVERIFY(
            count(
                db,
                u"SELECT count(*) FROM tblVorgang v WHERE VorgangsIDVorgangsart = 4 AND "
                "VorgangsIDStatus = 1 AND NOT EXISTS (SELECT 1 FROM tblZahlung z WHERE z.IDVorgang = v.IDVorgang)"_s) >
            0);
        QVERIFY(
            count(db,
                  u"SELECT count(*) FROM tblVorgang v WHERE VorgangsIDVorgangsart = 4 AND "
                  "VorgangsIDStatus = 1 AND EXISTS (SELECT 1 FROM tblZahlung z WHERE z.IDVorgang = v.IDVorgang)"_s) >
            0);
        QVERIFY(
            count(db, u"SELECT count(*) FROM tblVorgang WHERE VorgangsUstFreiEU = 1 OR VorgangsUstFreiAusland = 1"_s) >
            0);
    }

    // Lines copy existing articles; numbers are unique and the counter stands at the last one drawn.
    QCOMPARE(count(db, u"SELECT count(*) FROM tblVorgangsArtikel a WHERE NOT EXISTS "
                       "(SELECT 1 FROM tblArtikel r WHERE r.Artikelnummer = a.ArtNr AND r.VK1 = a.ArtEP)"_s),
             0);
    QCOMPARE(count(db, u"SELECT count(DISTINCT Vorgangsnummer) FROM tblVorgang"_s), documents);
    // The counter equals the document count, which is the last number drawn.
    QCOMPARE(count(db, u"SELECT LetzteRechnungsnummer FROM tblSettings"_s), documents);
    const QString newest = o.lastDate.toString(Qt::ISODate);
    // Dates must fall within the twenty years up to lastDate, with the older end excluded.
    const QString oldest = o.lastDate.addYears(-20).toString(Qt::ISODate);
    QCOMPARE(
        db.scalar(u"SELECT count(*) FROM tblVorgang WHERE Vorgangsdatum > ? OR Vorgangsdatum <= ?"_s, {newest, oldest})
            .toInt(),
        0);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM tblZahlung WHERE Zahlungsdatum > ?"_s, {newest}).toInt(), 0);

    // The search index was kept in step: a customer is found by part of its town.
    const auto customer = rows(db, u"SELECT IDKunden, Ort FROM tblKunden ORDER BY IDKunden LIMIT 1"_s);
    QCOMPARE(customer.size(), size_t(1));
    // The first four letters of the first customer's town, lowercased and quoted below, so MATCH
    // treats them as one phrase.
    const QString needle = customer[0][1].toString().left(4).toLower();
    QSet<qint64> found;
    for (const QVariantList &row :
         rows(db, u"SELECT rowid FROM tblKunden_fts WHERE tblKunden_fts MATCH ?"_s, {QString(u'"' + needle + u'"')}))
        found.insert(row[0].toLongLong());
    QVERIFY2(found.contains(customer[0][0].toLongLong()), qPrintable(needle));
}

void TestDataGenerator::refusesDatabaseWithData()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    generate(db, dir.filePath(u"Belvaro.db"_s), options({10, 20, 3, 3}, 1));
    // A second run with another seed must throw and leave the first ten documents in place.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DataGenerator(db, options({10, 20, 3, 3}, 2)).run());
    QCOMPARE(count(db, u"SELECT count(*) FROM tblVorgang"_s), 10);
}

QTEST_GUILESS_MAIN(TestDataGenerator)
#include "tst_datagenerator.moc"
