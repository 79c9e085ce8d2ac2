/*
 * Checks SaveKunde and SaveArtikel on a fresh DataStoreFixture. Each test appends a row to
 * tblKunden or tblArtikel, sets a few fields and saves. It then reads the stored value back with a
 * plain query, so the check covers what reached the database and not only what the dataset holds.
 */
#include "DataStoreFixture.h"
#include "documents/Amounts.h"
#include "masterdata/MasterDataSave.h"

#include <QtTest>

// Storing a customer and an article, without a window.
class TestMasterDataSave : public QObject
{
    Q_OBJECT
private slots:
    void customerGetsAnAddressOnlyWhenItHasNone_data();
    void customerGetsAnAddressOnlyWhenItHasNone();
    void articleWithoutRateGetsTheDefaultKey_data();
    void articleWithoutRateGetsTheDefaultKey();
};

void TestMasterDataSave::customerGetsAnAddressOnlyWhenItHasNone_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stored");
    // The generated text is the company line, an empty street line, a line with one blank, and
    // then postcode and city joined by a blank, which with no postcode leaves " Ulm".
    QTest::addRow("empty: generated") << QString() << QStringLiteral("Holzbau Kern\r\n\r\n \r\n Ulm\r\n");
    QTest::addRow("written by the user: kept") << QStringLiteral("Kern\r\nUlm\r\n") << QStringLiteral("Kern\r\nUlm\r\n");
}

void TestMasterDataSave::customerGetsAnAddressOnlyWhenItHasNone()
{
    QFETCH(QString, address);
    QFETCH(QString, stored);
    DataStoreFixture f;
    QVERIFY(f.isOpen());
    Dataset &kunden = f.dm().tblKunden;
    kunden.append();
    kunden.setValue(QStringLiteral("Firma"), QStringLiteral("Holzbau Kern"));
    kunden.setValue(QStringLiteral("Ort"), QStringLiteral("Ulm"));
    // An empty data string is stored as a null value, so the first row tests a missing address and
    // not an empty text.
    kunden.setValue(QStringLiteral("Postanschrift"), address.isEmpty() ? QVariant() : QVariant(address));
    SaveKunde(f.dm());
    // Browse shows that the save ended the pending append; the queries below read the committed
    // row.
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(f.value(QStringLiteral("SELECT Firma FROM tblKunden")).toString(), QStringLiteral("Holzbau Kern"));
    QCOMPARE(f.value(QStringLiteral("SELECT Postanschrift FROM tblKunden")).toString(), stored);
}

void TestMasterDataSave::articleWithoutRateGetsTheDefaultKey_data()
{
    QTest::addColumn<QVariant>("idUst");
    QTest::addColumn<int>("stored");
    // With no rate chosen the stored key becomes DefaultUstId; a chosen key such as 2 is stored as
    // it is.
    QTest::addRow("none chosen") << QVariant() << DefaultUstId;
    QTest::addRow("7 percent chosen") << QVariant(2) << 2;
}

void TestMasterDataSave::articleWithoutRateGetsTheDefaultKey()
{
    QFETCH(QVariant, idUst);
    QFETCH(int, stored);
    DataStoreFixture f;
    QVERIFY(f.isOpen());
    Dataset &artikel = f.dm().tblArtikel;
    artikel.append();
    artikel.setValue(QStringLiteral("Artikelnummer"), QStringLiteral("A-1"));
    artikel.setValue(QStringLiteral("IDUst"), idUst);
    SaveArtikel(f.dm());
    QCOMPARE(artikel.state(), Dataset::State::Browse);
    QCOMPARE(f.value(QStringLiteral("SELECT IDUst FROM tblArtikel")).toInt(), stored);
}

QTEST_GUILESS_MAIN(TestMasterDataSave)
#include "tst_masterdatasave.moc"
