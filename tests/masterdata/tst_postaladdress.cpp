/*
 * Checks PostanschriftText, which turns nine address parts into a CRLF-separated postal address.
 * It also checks the two data-store operations that write such a text: MakeKundenPostanschrift for
 * the current customer row and MakeVorgangsPostanschrift for the current document row. init opens
 * a fresh DataStoreFixture for each test and keeps a raw pointer to its Tdm, which cleanup clears
 * before the fixture is destroyed. The customer tests get the salutation through its key in the
 * salutation table, while the document test uses the salutation text stored on the row.
 */
#include "DataStoreFixture.h"
#include "masterdata/PostanschriftUpdate.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "masterdata/PostalAddress.h"
#include "support/AppLocation.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// The postal address text and the two operations that store it for a customer and a document.
class TestPostalAddress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void text_data();
    void text();
    void customer_data();
    void customer();
    void customerBeingEditedIsStoredWithTheAddress();
    void document();
    void emptyCursorGetsNoRow();

private:
    std::unique_ptr<DataStoreFixture> m_fixture;
    Tdm *m_dm = nullptr;
};

void TestPostalAddress::init()
{
    m_fixture = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fixture->isOpen());
    m_dm = &m_fixture->dm();
}

void TestPostalAddress::cleanup()
{
    m_dm = nullptr;
    m_fixture.reset();
}

void TestPostalAddress::text_data()
{
    QTest::addColumn<QStringList>("fields"); // Firma, Abteilung, Anrede, Vorname, Name, Strasse, Land, PLZ, Ort
    QTest::addColumn<QString>("address");

    // text() hands the list to PostalAddress by position, so this lambda fixes the order of the
    // nine parts.
    const auto fields = [](QString firma, QString abteilung, QString anrede, QString vorname, QString name,
                           QString strasse, QString land, QString plz, QString ort) {
        return QStringList{firma, abteilung, anrede, vorname, name, strasse, land, plz, ort};
    };
    // Street, a line holding one blank, then country, dash, postcode and city: the ending shared
    // by every row that sets street and country.
    const QString tail = u"Hauptstr. 1\r\n \r\nD-12345 Musterstadt\r\n"_s;

    // With a company, the name line gets the prefix "Z.Hd. " and Herr becomes Herrn. Company and
    // department each take a line of their own.
    QTest::addRow("company, department and contact")
        << fields(u"Muster GmbH"_s, u"Einkauf"_s, u"Herr"_s, u"Max"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s,
                  u"12345"_s, u"Musterstadt"_s)
        << u"Muster GmbH\r\nEinkauf\r\nZ.Hd. Herrn Max Muster\r\n"_s + tail;
    QTest::addRow("no company: no prefix")
        << fields({}, {}, u"Frau"_s, u"Eva"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"Frau Eva Muster\r\n"_s + tail;
    QTest::addRow("small herr becomes herrn")
        << fields({}, {}, u"herr"_s, u"Max"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"herrn Max Muster\r\n"_s + tail;
    // The n goes after the whole salutation text and not after the word Herr, so "Herr Dr." gives
    // "Herr Dr.n".
    QTest::addRow("n goes behind the whole salutation")
        << fields({}, {}, u"Herr Dr."_s, u"Max"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"Herr Dr.n Max Muster\r\n"_s + tail;
    // Herr is found anywhere in the salutation and in any case, and the original spelling is kept.
    QTest::addRow("Herr inside a longer salutation") << fields({}, {}, u"Sehr geehrter HeRR"_s, u"Max"_s, u"Muster"_s,
                                                               u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
                                                     << u"Sehr geehrter HeRRn Max Muster\r\n"_s + tail;
    // The name line needs a last name; without one, salutation and first name are dropped with it.
    QTest::addRow("last name empty: no name line")
        << fields(u"Muster GmbH"_s, {}, u"Herr"_s, u"Max"_s, {}, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"Muster GmbH\r\n"_s + tail;
    QTest::addRow("no company, no salutation: leading blank")
        << fields({}, {}, {}, u"Max"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u" Max Muster\r\n"_s + tail;
    // The name line is prefix, salutation, blank, first name, blank, last name, so an empty
    // salutation leaves two blanks after "Z.Hd.".
    QTest::addRow("company, no salutation: two blanks after Z.Hd.")
        << fields(u"Muster GmbH"_s, {}, {}, u"Max"_s, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s,
                  u"Musterstadt"_s)
        << u"Muster GmbH\r\nZ.Hd.  Max Muster\r\n"_s + tail;
    QTest::addRow("no first name: two blanks before the last name")
        << fields({}, {}, u"Frau"_s, {}, u"Muster"_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"Frau  Muster\r\n"_s + tail;
    // Values are not trimmed. The company " " counts as present, giving a line of one blank and
    // the prefix. Then "Z.Hd. " plus blank plus blank plus "  Muster " gives five blanks before
    // Muster.
    QTest::addRow("blanks count as a value and are kept")
        << fields(u" "_s, {}, {}, {}, u"  Muster "_s, u"Hauptstr. 1"_s, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u" \r\nZ.Hd.     Muster \r\n"_s + tail;
    QTest::addRow("empty street: empty line")
        << fields({}, {}, u"Frau"_s, u"Eva"_s, u"Muster"_s, {}, u"D"_s, u"12345"_s, u"Musterstadt"_s)
        << u"Frau Eva Muster\r\n\r\n \r\nD-12345 Musterstadt\r\n"_s;
    // The dash comes only with a country; otherwise the line starts with the postcode.
    QTest::addRow("empty country: no dash")
        << fields({}, {}, u"Frau"_s, u"Eva"_s, u"Muster"_s, u"Hauptstr. 1"_s, {}, u"12345"_s, u"Musterstadt"_s)
        << u"Frau Eva Muster\r\nHauptstr. 1\r\n \r\n12345 Musterstadt\r\n"_s;
    QTest::addRow("country, postcode and city empty")
        << fields({}, {}, u"Frau"_s, u"Eva"_s, u"Muster"_s, u"Hauptstr. 1"_s, {}, {}, {})
        << u"Frau Eva Muster\r\nHauptstr. 1\r\n \r\n \r\n"_s;
    // With nothing set there are no company, department or name lines, but the empty street line,
    // the blank line and the " " postcode-city line remain.
    QTest::addRow("everything empty") << fields({}, {}, {}, {}, {}, {}, {}, {}, {}) << u"\r\n \r\n \r\n"_s;
    // The postbox is not a part of the text. "Firma" as a salutation holds no Herr, so it gets no
    // n.
    QTest::addRow("postbox and the rest are not part of it")
        << fields({}, u"Vertrieb"_s, u"Firma"_s, {}, u"Muster AG"_s, u"Postweg 2"_s, u"CH"_s, u"8000"_s, u"Zürich"_s)
        << u"Vertrieb\r\nFirma  Muster AG\r\nPostweg 2\r\n \r\nCH-8000 Zürich\r\n"_s;
}

void TestPostalAddress::text()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, address);
    const PostalAddress parts{fields[0], fields[1], fields[2], fields[3], fields[4],
                              fields[5], fields[6], fields[7], fields[8]};
    QCOMPARE(PostanschriftText(parts), address);
}

void TestPostalAddress::customer_data()
{
    QTest::addColumn<QVariant>("idAnrede");
    QTest::addColumn<QString>("nameLine");
    // The key picks the salutation text from the table: 1 gives Herr, written as Herrn; 2 gives
    // Frau; 4 gives Herr Dr.
    QTest::addRow("Herr from the salutation table") << QVariant(1) << u"Z.Hd. Herrn Max Muster"_s;
    QTest::addRow("Frau stays") << QVariant(2) << u"Z.Hd. Frau Max Muster"_s;
    QTest::addRow("Herr Dr.") << QVariant(4) << u"Z.Hd. Herr Dr.n Max Muster"_s;
    // A key with no table row and a null key both give an empty salutation, leaving two blanks
    // after "Z.Hd.".
    QTest::addRow("key without a row") << QVariant(99) << u"Z.Hd.  Max Muster"_s;
    QTest::addRow("no salutation") << QVariant() << u"Z.Hd.  Max Muster"_s;
}

void TestPostalAddress::customer()
{
    QFETCH(QVariant, idAnrede);
    QFETCH(QString, nameLine);
    // Postfach and Telefon are filled to show they stay out of the text, and the old Postanschrift
    // must be replaced.
    m_dm->ExecSql(u"INSERT INTO tblKunden (Firma, Abteilung, IDAnrede, Vorname, Name, Strasse, Land, PLZ, Ort, "
                  "Postfach, Telefon, Postanschrift) VALUES ('Muster GmbH', 'Einkauf', ?, 'Max', 'Muster', "
                  "'Hauptstr. 1', 'D', '12345', 'Musterstadt', 'Postfach 9', '0123', 'alte Anschrift')"_s,
                  {idAnrede});
    // The dataset is refreshed so the row inserted by SQL becomes its current row.
    m_dm->tblKunden.refresh();
    MakeKundenPostanschrift(*m_dm);
    QCOMPARE(m_dm->tblKunden.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->db.scalar(u"SELECT Postanschrift FROM tblKunden"_s).toString(),
             u"Muster GmbH\r\nEinkauf\r\n"_s + nameLine + u"\r\nHauptstr. 1\r\n \r\nD-12345 Musterstadt\r\n"_s);
}

void TestPostalAddress::customerBeingEditedIsStoredWithTheAddress()
{
    m_dm->ExecSql(u"INSERT INTO tblKunden (Firma, Name, Strasse, PLZ, Ort) VALUES ('Alt AG', 'Muster', 'Weg 1', "
                  "'11111', 'Altstadt')"_s);
    m_dm->tblKunden.refresh();
    Dataset &kunden = m_dm->tblKunden;
    kunden.edit();
    kunden.setValue(u"Ort"_s, u"Neustadt"_s);
    kunden.setValue(u"Firma"_s, QVariant());
    // The pending edits are posted together with the new address. With Firma now null there is no
    // company line and no "Z.Hd." prefix, so empty salutation and first name leave two blanks
    // before Muster.
    MakeKundenPostanschrift(*m_dm);
    QCOMPARE(kunden.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->db.scalar(u"SELECT Ort FROM tblKunden"_s).toString(), u"Neustadt"_s);
    QVERIFY(m_dm->db.scalar(u"SELECT Firma FROM tblKunden"_s).isNull());
    QCOMPARE(m_dm->db.scalar(u"SELECT Postanschrift FROM tblKunden"_s).toString(),
             u"  Muster\r\nWeg 1\r\n \r\n11111 Neustadt\r\n"_s);
}

void TestPostalAddress::document()
{
    // The document keeps the salutation as text; the customer's salutation key plays no part.
    m_dm->ExecSql(u"INSERT INTO tblVorgang (VorgangsKdFirma, VorgangsKdAbteilung, VorgangsKdAnrede, "
                  "VorgangsKdVorname, VorgangsKdName, VorgangsKdStrasse, VorgangsKdLand, VorgangsKdPLZ, "
                  "VorgangsKdOrt, VorgangsKdPostfach, VorgangsKdPostanschrift) VALUES ('Muster GmbH', NULL, 'herr', "
                  "'Max', 'Muster', 'Hauptstr. 1', 'A', '1010', 'Wien', 'Postfach 9', 'alt')"_s);
    m_dm->tblVorgang.refresh();
    m_dm->tblVorgang.edit();
    // A pending change to an unrelated field must be saved along with the address.
    m_dm->tblVorgang.setValue(u"VorgangsBemerkung"_s, u"getippt"_s);
    MakeVorgangsPostanschrift(*m_dm);
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->db.scalar(u"SELECT VorgangsKdPostanschrift FROM tblVorgang"_s).toString(),
             u"Muster GmbH\r\nZ.Hd. herrn Max Muster\r\nHauptstr. 1\r\n \r\nA-1010 Wien\r\n"_s);
    QCOMPARE(m_dm->db.scalar(u"SELECT VorgangsBemerkung FROM tblVorgang"_s).toString(), u"getippt"_s);
}

void TestPostalAddress::emptyCursorGetsNoRow()
{
    // With no current row, neither operation inserts one, and the customer dataset ends in Browse.
    MakeKundenPostanschrift(*m_dm);
    MakeVorgangsPostanschrift(*m_dm);
    QCOMPARE(m_dm->db.scalar(u"SELECT count(*) FROM tblKunden"_s).toInt(), 0);
    QCOMPARE(m_dm->db.scalar(u"SELECT count(*) FROM tblVorgang"_s).toInt(), 0);
    QCOMPARE(m_dm->tblKunden.state(), Dataset::State::Browse);
}

QTEST_GUILESS_MAIN(TestPostalAddress)
#include "tst_postaladdress.moc"
