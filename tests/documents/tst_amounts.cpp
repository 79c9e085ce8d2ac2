/*
 * Tests the money rules for documents at two levels. LineVat, CalcLineAmounts, RecalcLineAmounts
 * and UStInfoText are checked against data rows with plain values. The other tests start each case
 * with a new DataStoreFixture in init and set VAT row 3 to 16. Through addDocument they insert a
 * document and its lines by SQL and make it current on the tblVorgang and tblVorgangsArtikel
 * cursors. Then they run RecalcVorgang, which recomputes and stores a whole document,
 * CalcPosition, which computes the current line on its cursor, or CalcVorgangSummen, which
 * computes totals on the document cursor. Results are read either from the cursors or from the
 * file through stored, which shows what was written rather than pending edits.
 */
#include "DataStoreFixture.h"
#include "documents/DocumentRecalculation.h"
#include "TestSandbox.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/Amounts.h"
#include "documents/PositionCalculation.h"
#include "support/AppLocation.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Recalculation must write exactly these texts into VorgangsUStInfo for an EU or an abroad
// exemption, so they have to match what the store holds.
const QString euText = u"Steuerfreie innergemeinschaftliche Lieferung gemäß § 4 Nr. 1b UStG"_s;
const QString auslandText = u"Steuerfreie Ausfuhrlieferung gemäß § 4 Nr. 1a UStG"_s;

} // namespace

// The money rules of a document and the three operations that apply them to the stored documents.
class TestAmounts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineVat_data();
    void lineVat();
    void lineAmounts_data();
    void lineAmounts();
    void ustInfoText_data();
    void ustInfoText();

    void recalcLine_data();
    void recalcLine();
    void recalcTotals_data();
    void recalcTotals();
    void tickingAndUntickingAnExemption();
    void recalcStoresPendingEditsFirst();
    void recalcWorksOnTheDocumentItIsGiven();
    void failedRecalcLeavesTheFileAsBefore();

    void calcPosition_data();
    void calcPosition();
    void calcPositionStoresThePendingLine();
    void calcPositionStartsALineInAnEmptyDocument();
    void calcVorgangSummenLeavesTheFeeToRecalc();
    void calcVorgangSummenOnlyWhileEditing();

private:
    // A document with the given fields and line items (ArtMenge, ArtEP, ArtUstSatz; Null stays empty),
    // made current on the cursors.
    int addDocument(const QVariantMap &fields, const QList<QVariantList> &lines);
    // Re-reads both cursors so they see rows written by SQL, and moves the document cursor onto
    // id; a failed locate fails the test.
    void makeCurrent(int id);
    // Reads one value straight from the file past the cursors, so it shows what was stored and
    // never a pending edit.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const;
    // The field name is pasted into the SQL; the id is bound as a parameter.
    QVariant storedDocumentField(int id, const QString &field) const;

    // Recreated in init for every test function and data row, so no test sees another test's
    // documents.
    std::unique_ptr<DataStoreFixture> m_fixture;
    // Points into the fixture and is not owned.
    Tdm *m_dm = nullptr;
};

void TestAmounts::init()
{
    m_fixture = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fixture->isOpen());
    m_dm = &m_fixture->dm();
    // The default rate is whatever row 3 holds, not a fixed 19 %.
    m_dm->ExecSql(u"UPDATE tblUSt SET UStSatz = 16 WHERE IDUST = 3"_s);
}

void TestAmounts::cleanup()
{
    // Cleared first because it points into the fixture that the next line destroys.
    m_dm = nullptr;
    m_fixture.reset();
}

int TestAmounts::addDocument(const QVariantMap &fields, const QList<QVariantList> &lines)
{
    // An invoice unless the test says otherwise.
    QVariantMap row = fields;
    if (!row.contains(u"VorgangsIDVorgangsart"_s))
        row.insert(u"VorgangsIDVorgangsart"_s, 4);
    // One placeholder per field. QVariantMap returns keys() and values() in the same key order, so
    // columns and bound values line up.
    QStringList marks;
    for (qsizetype i = 0; i < row.size(); ++i)
        marks.append(u"?"_s);
    m_dm->ExecSql(u"INSERT INTO tblVorgang ("_s + row.keys().join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) +
                      u")"_s,
                  row.values());
    // Takes the highest id as the new document's, so ids must grow with each insert.
    const int id = stored(u"SELECT max(IDVorgang) FROM tblVorgang"_s).toInt();
    int position = 0;
    // Positions run 10, 20, 30 and so on. QList::value returns an empty QVariant past the end, so
    // a line with two entries gets a NULL rate.
    for (const QVariantList &line : lines) {
        position += 10;
        m_dm->ExecSql(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtMenge, ArtEP, ArtUstSatz) "
                      "VALUES (?, ?, ?, ?, ?)"_s,
                      {id, position, line.value(0), line.value(1), line.value(2)});
    }
    makeCurrent(id);
    return id;
}

void TestAmounts::makeCurrent(int id)
{
    m_dm->tblVorgang.refresh();
    QVERIFY(m_dm->tblVorgang.locate(u"IDVorgang"_s, id));
    m_dm->tblVorgangsArtikel.refresh();
}

QVariant TestAmounts::stored(const QString &sql, const QVariantList &values) const
{
    return m_dm->db.scalar(sql, values);
}

QVariant TestAmounts::storedDocumentField(int id, const QString &field) const
{
    return stored(u"SELECT "_s + field + u" FROM tblVorgang WHERE IDVorgang = ?"_s, {id});
}

// Net × rate / 100 is rounded to six decimals, with halves going to even. For example, -2.5 ×
// 0.0001 / 100 = -0.0000025 → -0.000002, while 10.01 × 7 / 100 = 0.7007 stays as it is instead of
// becoming 0.70.
void TestAmounts::lineVat_data()
{
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("vat");
    QTest::addRow("fifth decimal of the product rounds") << 0.123456 << 19.0 << 0.023457;
    QTest::addRow("negative net rounds symmetrically") << -0.123456 << 19.0 << -0.023457;
    QTest::addRow("half goes down to even") << 2.5 << 0.0001 << 0.000002;
    QTest::addRow("half goes up to even") << 3.5 << 0.0001 << 0.000004;
    QTest::addRow("negative half goes to even") << -2.5 << 0.0001 << -0.000002;
    QTest::addRow("not rounded to cents") << 10.01 << 7.0 << 0.7007;
    QTest::addRow("whole euros stay exact") << 100.0 << 19.0 << 19.0;
    QTest::addRow("rate zero") << 250.0 << 0.0 << 0.0;
}

void TestAmounts::lineVat()
{
    QFETCH(double, net);
    QFETCH(double, rate);
    QFETCH(double, vat);
    QCOMPARE(LineVat(net, rate), vat);
}

void TestAmounts::lineAmounts_data()
{
    QTest::addColumn<double>("menge");
    QTest::addColumn<double>("ep");
    QTest::addColumn<double>("ustSatz");
    QTest::addColumn<bool>("exempt");
    // What the line-item screen shows, then what a full recalculation stores (default rate 16).
    QTest::addColumn<double>("calcUst");
    QTest::addColumn<double>("calcSatz");
    QTest::addColumn<double>("recalcUst");
    QTest::addColumn<double>("recalcSatz");
    QTest::addColumn<double>("netto");

    // addRow formats its name printf-style, so %% prints one percent sign. Net is quantity ×
    // price: 1 × 0.123456 = 0.123456, with VAT 0.023457.
    QTest::addRow("small net at 19 %%") << 1.0 << 0.123456 << 19.0 << false << 0.023457 << 19.0 << 0.023457 << 19.0
                                        << 0.123456;
    QTest::addRow("empty quantity") << 0.0 << 12.5 << 19.0 << false << 0.0 << 19.0 << 0.0 << 19.0 << 0.0;
    QTest::addRow("empty price") << 3.0 << 0.0 << 19.0 << false << 0.0 << 19.0 << 0.0 << 19.0 << 0.0;
    // With rate 0 the screen computes no VAT and keeps 0, while recalculation takes the default
    // 16: 2 × 50 = 100 net and 16 VAT.
    QTest::addRow("no rate: none on screen, default in recalculation")
        << 2.0 << 50.0 << 0.0 << false << 0.0 << 0.0 << 16.0 << 16.0 << 100.0;
    // Both give 0 VAT; only recalculation also sets the rate to 0.
    QTest::addRow("exempt: screen keeps the rate, recalculation clears it")
        << 2.0 << 50.0 << 19.0 << true << 0.0 << 19.0 << 0.0 << 0.0 << 100.0;
}

void TestAmounts::lineAmounts()
{
    QFETCH(double, menge);
    QFETCH(double, ep);
    QFETCH(double, ustSatz);
    QFETCH(bool, exempt);
    QFETCH(double, calcUst);
    QFETCH(double, calcSatz);
    QFETCH(double, recalcUst);
    QFETCH(double, recalcSatz);
    QFETCH(double, netto);

    // The call works on the struct in place; gross is always checked as net plus VAT.
    LineAmounts onScreen{menge, ep, ustSatz};
    CalcLineAmounts(onScreen, exempt);
    QCOMPARE(onScreen.gbNetto, netto);
    QCOMPARE(onScreen.ust, calcUst);
    QCOMPARE(onScreen.ustSatz, calcSatz);
    QCOMPARE(onScreen.gbBrutto, netto + calcUst);

    LineAmounts recalculated{menge, ep, ustSatz};
    RecalcLineAmounts(recalculated, exempt, 16.0);
    QCOMPARE(recalculated.gbNetto, netto);
    QCOMPARE(recalculated.ust, recalcUst);
    QCOMPARE(recalculated.ustSatz, recalcSatz);
    QCOMPARE(recalculated.gbBrutto, netto + recalcUst);
}

// Arguments are the EU flag, the abroad flag, the current text and the two exemption texts. With
// no flag the current text comes back unchanged, and abroad takes precedence over EU.
void TestAmounts::ustInfoText_data()
{
    QTest::addColumn<bool>("eu");
    QTest::addColumn<bool>("ausland");
    QTest::addColumn<QString>("info");
    QTest::addRow("not exempt keeps its text") << false << false << u"alt"_s;
    QTest::addRow("within the EU") << true << false << u"EU"_s;
    QTest::addRow("abroad") << false << true << u"Ausland"_s;
    QTest::addRow("both: abroad wins") << true << true << u"Ausland"_s;
}

void TestAmounts::ustInfoText()
{
    QFETCH(bool, eu);
    QFETCH(bool, ausland);
    QFETCH(QString, info);
    QCOMPARE(UStInfoText(eu, ausland, u"alt"_s, u"EU"_s, u"Ausland"_s), info);
}

// QVariant columns let a row pass an empty value, which addDocument stores as NULL. In row one, 1
// × 0.123456 gives 0.123456 net, 0.023457 VAT and 0.146913 gross. A 0 % or empty rate becomes the
// row-3 rate 16: 2 × 50 = 100 net, 16 VAT, 116 gross.
void TestAmounts::recalcLine_data()
{
    QTest::addColumn<QVariant>("menge");
    QTest::addColumn<QVariant>("ep");
    QTest::addColumn<QVariant>("satz");
    QTest::addColumn<bool>("eu");
    QTest::addColumn<bool>("ausland");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("newSatz");
    QTest::addColumn<double>("ust");
    QTest::addColumn<double>("brutto");
    QTest::addColumn<QString>("info");

    const QVariant none;
    QTest::addRow("small net at 19 %%") << QVariant(1.0) << QVariant(0.123456) << QVariant(19.0) << false << false
                                        << 0.123456 << 19.0 << 0.023457 << 0.146913 << u"vorher"_s;
    QTest::addRow("empty quantity and price")
        << none << none << QVariant(19.0) << false << false << 0.0 << 19.0 << 0.0 << 0.0 << u"vorher"_s;
    QTest::addRow("reduced rate stays") << QVariant(2.0) << QVariant(50.0) << QVariant(7.0) << false << false << 100.0
                                        << 7.0 << 7.0 << 107.0 << u"vorher"_s;
    QTest::addRow("0 %% line gets the row-3 rate") << QVariant(2.0) << QVariant(50.0) << QVariant(0.0) << false << false
                                                   << 100.0 << 16.0 << 16.0 << 116.0 << u"vorher"_s;
    QTest::addRow("empty rate gets the row-3 rate")
        << QVariant(2.0) << QVariant(50.0) << none << false << false << 100.0 << 16.0 << 16.0 << 116.0 << u"vorher"_s;
    QTest::addRow("exempt within the EU")
        << QVariant(2.0) << QVariant(50.0) << QVariant(19.0) << true << false << 100.0 << 0.0 << 0.0 << 100.0 << euText;
    QTest::addRow("exempt abroad") << QVariant(2.0) << QVariant(50.0) << QVariant(7.0) << false << true << 100.0 << 0.0
                                   << 0.0 << 100.0 << auslandText;
    QTest::addRow("both exemptions") << QVariant(2.0) << QVariant(50.0) << QVariant(19.0) << true << true << 100.0
                                     << 0.0 << 0.0 << 100.0 << auslandText;
}

void TestAmounts::recalcLine()
{
    QFETCH(QVariant, menge);
    QFETCH(QVariant, ep);
    QFETCH(QVariant, satz);
    QFETCH(bool, eu);
    QFETCH(bool, ausland);
    QFETCH(double, netto);
    QFETCH(double, newSatz);
    QFETCH(double, ust);
    QFETCH(double, brutto);
    QFETCH(QString, info);

    // Status 1 and the prior info text "vorher" let the test see the copied status name and
    // whether the info text is kept or replaced.
    const int id = addDocument({{u"VorgangsUstFreiEU"_s, eu},
                                {u"VorgangsUstFreiAusland"_s, ausland},
                                {u"VorgangsUStInfo"_s, u"vorher"_s},
                                {u"VorgangsIDStatus"_s, 1}},
                               {{menge, ep, satz}});
    // The spy must record exactly one vorgangRecalculated carrying the document's id.
    QSignalSpy recalculated(m_dm, &Tdm::vorgangRecalculated);
    RecalcVorgang(*m_dm, id);

    QCOMPARE(recalculated.count(), 1);
    QCOMPARE(recalculated.first().first().toInt(), id);
    // Both cursors are left in Browse after the store.
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->tblVorgangsArtikel.state(), Dataset::State::Browse);
    const auto line = [&](const QString &field) {
        return stored(u"SELECT "_s + field + u" FROM tblVorgangsArtikel WHERE IDVorgang = ?"_s, {id}).toDouble();
    };
    // With a single line, the document totals equal that line's amounts.
    QCOMPARE(line(u"ArtGBNetto"_s), netto);
    QCOMPARE(line(u"ArtUstSatz"_s), newSatz);
    QCOMPARE(line(u"ArtUst"_s), ust);
    QCOMPARE(line(u"ArtGBBrutto"_s), brutto);
    QCOMPARE(storedDocumentField(id, u"VorgangsNettosumme"_s).toDouble(), netto);
    QCOMPARE(storedDocumentField(id, u"VorgangsUSt"_s).toDouble(), ust);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), brutto);
    QCOMPARE(storedDocumentField(id, u"VorgangsUStInfo"_s).toString(), info);
    // Type and status are copied as names onto the document: type 4 gives "Rechnung" and status 1
    // gives "Gebucht".
    QCOMPARE(storedDocumentField(id, u"Vorgangsart"_s).toString(), u"Rechnung"_s);
    QCOMPARE(storedDocumentField(id, u"VorgangsStatus"_s).toString(), u"Gebucht"_s);
}

// In twoLines, 2 × 50 at 16 % is 100 net and 16 VAT, and 3 × 10 at 7 % is 30 net and 2.1 VAT,
// making 130 net, 18.1 VAT and 148.1 gross. The fee is added to the gross only, so 148.1 + 5 =
// 153.1; an empty fee and a fee of 0 give the same totals.
void TestAmounts::recalcTotals_data()
{
    QTest::addColumn<QVariant>("fee");
    QTest::addColumn<QList<QVariantList>>("lines");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("ust");
    QTest::addColumn<double>("brutto");

    const QList<QVariantList> twoLines{{2.0, 50.0, 16.0}, {3.0, 10.0, 7.0}};
    QTest::addRow("two lines, no fee") << QVariant() << twoLines << 130.0 << 18.1 << 148.1;
    QTest::addRow("two lines with fee") << QVariant(5.0) << twoLines << 130.0 << 18.1 << 153.1;
    QTest::addRow("no line items, fee only") << QVariant(5.0) << QList<QVariantList>() << 0.0 << 0.0 << 5.0;
    QTest::addRow("no line items, no fee") << QVariant() << QList<QVariantList>() << 0.0 << 0.0 << 0.0;
    QTest::addRow("fee of zero") << QVariant(0.0) << twoLines << 130.0 << 18.1 << 148.1;
}

void TestAmounts::recalcTotals()
{
    QFETCH(QVariant, fee);
    QFETCH(QList<QVariantList>, lines);
    QFETCH(double, netto);
    QFETCH(double, ust);
    QFETCH(double, brutto);

    // A reminder whose stale totals of 999 must be overwritten even when it has no lines.
    const int id = addDocument({{u"VorgangsIDVorgangsart"_s, 5},
                                {u"VorgangsMahngebuehr"_s, fee},
                                {u"VorgangsNettosumme"_s, 999.0},
                                {u"VorgangsBrutto"_s, 999.0}},
                               lines);
    RecalcVorgang(*m_dm, id);
    // Recalculation neither adds nor removes lines.
    QCOMPARE(stored(u"SELECT count(*) FROM tblVorgangsArtikel"_s).toInt(), lines.size());
    QCOMPARE(storedDocumentField(id, u"VorgangsNettosumme"_s).toDouble(), netto);
    QCOMPARE(storedDocumentField(id, u"VorgangsUSt"_s).toDouble(), ust);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), brutto);
    QCOMPARE(storedDocumentField(id, u"Vorgangsart"_s).toString(), u"Mahnung"_s);
    // Status 0 has no name.
    QVERIFY(storedDocumentField(id, u"VorgangsStatus"_s).isNull());
}

void TestAmounts::tickingAndUntickingAnExemption()
{
    const int id = addDocument({{u"VorgangsUStInfo"_s, QVariant()}}, {{1.0, 100.0, 7.0}, {1.0, 10.0, 19.0}});
    Dataset &vorgang = m_dm->tblVorgang;

    // The tick is only set on the cursor, not posted; recalculation has to store it before
    // computing.
    vorgang.edit();
    vorgang.setValue(u"VorgangsUstFreiEU"_s, true);
    RecalcVorgang(*m_dm, id);
    // SQLite renders the REAL values with one decimal, so a zeroed line reads 0.0/0.0.
    QCOMPARE(stored(u"SELECT group_concat(ArtUstSatz || '/' || ArtUst, ' ') FROM tblVorgangsArtikel"_s).toString(),
             u"0.0/0.0 0.0/0.0"_s);
    QCOMPARE(storedDocumentField(id, u"VorgangsUStInfo"_s).toString(), euText);

    vorgang.edit();
    vorgang.setValue(u"VorgangsUstFreiEU"_s, false);
    RecalcVorgang(*m_dm, id);
    // Every line gets the default rate, not the one it had before; the info text stays.
    QCOMPARE(stored(u"SELECT group_concat(ArtUstSatz || '/' || ArtUst, ' ') FROM tblVorgangsArtikel"_s).toString(),
             u"16.0/16.0 16.0/1.6"_s);
    QCOMPARE(storedDocumentField(id, u"VorgangsUStInfo"_s).toString(), euText);
    // 100 + 16 and 10 + 1.6 give 127.6.
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 127.6);
}

void TestAmounts::recalcStoresPendingEditsFirst()
{
    const int id = addDocument({}, {{1.0, 100.0, 19.0}});
    m_dm->tblVorgang.edit();
    m_dm->tblVorgang.setValue(u"VorgangsBemerkung"_s, u"getippt"_s);
    m_dm->tblVorgangsArtikel.edit();
    m_dm->tblVorgangsArtikel.setValue(u"ArtMenge"_s, 3.0);
    RecalcVorgang(*m_dm, id);
    QCOMPARE(storedDocumentField(id, u"VorgangsBemerkung"_s).toString(), u"getippt"_s);
    // 3 × 100 at 19 % gives 357 only if the pending quantity of 3 was stored before the amounts
    // were computed.
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 357.0);
}

void TestAmounts::recalcWorksOnTheDocumentItIsGiven()
{
    const int other = addDocument({{u"VorgangsBrutto"_s, 1.0}}, {{1.0, 100.0, 19.0}});
    const int id = addDocument({}, {{2.0, 100.0, 19.0}});
    // The other document is made current, so the recalculation has to move to id by itself.
    makeCurrent(other);
    RecalcVorgang(*m_dm, id);
    // 2 × 100 at 19 % = 238, while the other document keeps its stale 1.0.
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 238.0);
    QCOMPARE(storedDocumentField(other, u"VorgangsBrutto"_s).toDouble(), 1.0);
    // Afterwards the cursor stays on the recalculated document.
    QCOMPARE(m_dm->tblVorgang.value(u"IDVorgang"_s).toInt(), id);

    // A document that does not exist changes nothing.
    QSignalSpy recalculated(m_dm, &Tdm::vorgangRecalculated);
    RecalcVorgang(*m_dm, id + 100);
    // No signal is emitted, nothing changes, and the cursor is not moved away from id.
    QCOMPARE(recalculated.count(), 0);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 238.0);
    QCOMPARE(m_dm->tblVorgang.value(u"IDVorgang"_s).toInt(), id);
}

void TestAmounts::failedRecalcLeavesTheFileAsBefore()
{
    // A status name too long for the document's copy makes the final store fail.
    m_dm->ExecSql(u"UPDATE tblStatus SET Status = ? WHERE IDStatus = 1"_s, {QString(60, u'x')});
    const int id =
        addDocument({{u"VorgangsIDStatus"_s, 1}, {u"VorgangsBrutto"_s, 1.0}}, {{1.0, 100.0, 19.0}, {2.0, 100.0, 19.0}});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, RecalcVorgang(*m_dm, id));
    // No line keeps a gross and the document keeps 1.0, so the line writes made before the failure
    // are undone along with it.
    QCOMPARE(stored(u"SELECT count(*) FROM tblVorgangsArtikel WHERE ArtGBBrutto IS NOT NULL"_s).toInt(), 0);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 1.0);
    // The line cursor is back in Browse, shows the old NULL gross and still holds both lines.
    QCOMPARE(m_dm->tblVorgangsArtikel.state(), Dataset::State::Browse);
    QVERIFY(m_dm->tblVorgangsArtikel.value(u"ArtGBBrutto"_s).isNull());
    QCOMPARE(m_dm->tblVorgangsArtikel.recordCount(), 2);
}

// Unlike recalculation, an empty rate gets no default here: 2 × 50 = 100 net and 0 VAT. The last
// two rows show the exemption applies whether stored or only typed into the document cursor.
void TestAmounts::calcPosition_data()
{
    QTest::addColumn<QVariant>("menge");
    QTest::addColumn<QVariant>("ep");
    QTest::addColumn<QVariant>("satz");
    QTest::addColumn<bool>("euStored");
    QTest::addColumn<bool>("auslandTyped");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("ust");
    QTest::addColumn<double>("brutto");

    const QVariant none;
    QTest::addRow("small net at 19 %%") << QVariant(1.0) << QVariant(0.123456) << QVariant(19.0) << false << false
                                        << 0.123456 << 0.023457 << 0.146913;
    QTest::addRow("empty quantity") << none << QVariant(10.0) << QVariant(19.0) << false << false << 0.0 << 0.0 << 0.0;
    QTest::addRow("empty price") << QVariant(4.0) << none << QVariant(19.0) << false << false << 0.0 << 0.0 << 0.0;
    QTest::addRow("no rate: no default here")
        << QVariant(2.0) << QVariant(50.0) << none << false << false << 100.0 << 0.0 << 100.0;
    QTest::addRow("stored exemption") << QVariant(2.0) << QVariant(50.0) << QVariant(19.0) << true << false << 100.0
                                      << 0.0 << 100.0;
    QTest::addRow("exemption ticked, not yet stored")
        << QVariant(2.0) << QVariant(50.0) << QVariant(19.0) << false << true << 100.0 << 0.0 << 100.0;
}

void TestAmounts::calcPosition()
{
    QFETCH(QVariant, menge);
    QFETCH(QVariant, ep);
    QFETCH(QVariant, satz);
    QFETCH(bool, euStored);
    QFETCH(bool, auslandTyped);
    QFETCH(double, netto);
    QFETCH(double, ust);
    QFETCH(double, brutto);

    const int id = addDocument({{u"VorgangsUstFreiEU"_s, euStored}}, {{menge, ep, satz}});
    // Set on the document cursor without storing it.
    if (auslandTyped)
        m_dm->tblVorgang.setValue(u"VorgangsUstFreiAusland"_s, true);
    CalcPosition(*m_dm);

    Dataset &position = m_dm->tblVorgangsArtikel;
    // The line is left open in Edit with the computed amounts, and the rate is kept as it was, so
    // an empty rate stays empty.
    QCOMPARE(position.state(), Dataset::State::Edit);
    QCOMPARE(position.value(u"ArtGBNetto"_s).toDouble(), netto);
    QCOMPARE(position.value(u"ArtUst"_s).toDouble(), ust);
    QCOMPARE(position.value(u"ArtGBBrutto"_s).toDouble(), brutto);
    QCOMPARE(position.value(u"ArtUstSatz"_s), satz);
    // Nothing is stored until the line is stored.
    QVERIFY(stored(u"SELECT ArtGBBrutto FROM tblVorgangsArtikel WHERE IDVorgang = ?"_s, {id}).isNull());
    // Posting the line writes the computed gross to the file.
    position.post();
    QCOMPARE(stored(u"SELECT ArtGBBrutto FROM tblVorgangsArtikel WHERE IDVorgang = ?"_s, {id}).toDouble(), brutto);
}

void TestAmounts::calcPositionStoresThePendingLine()
{
    const int id = addDocument({}, {{1.0, 10.0, 19.0}, {1.0, 20.0, 19.0}});
    Dataset &position = m_dm->tblVorgangsArtikel;
    position.last();
    position.edit();
    position.setValue(u"ArtMenge"_s, 5.0);
    // The pending quantity is stored first, then the same line at position 20 is reopened for
    // editing with 5 × 20 at 19 % = 119.
    CalcPosition(*m_dm);
    QCOMPARE(
        stored(u"SELECT ArtMenge FROM tblVorgangsArtikel WHERE IDVorgang = ? AND ArtPosNr = 20"_s, {id}).toDouble(),
        5.0);
    QCOMPARE(position.state(), Dataset::State::Edit);
    QCOMPARE(position.value(u"ArtPosNr"_s).toInt(), 20);
    QCOMPARE(position.value(u"ArtGBBrutto"_s).toDouble(), 119.0);
}

void TestAmounts::calcPositionStartsALineInAnEmptyDocument()
{
    const int id = addDocument({}, {});
    // With no line to work on, a new one is started for this document, and nothing reaches the
    // file until it is posted.
    CalcPosition(*m_dm);
    Dataset &position = m_dm->tblVorgangsArtikel;
    QCOMPARE(position.state(), Dataset::State::Insert);
    QCOMPARE(position.value(u"IDVorgang"_s).toInt(), id);
    QCOMPARE(position.value(u"ArtGBBrutto"_s).toDouble(), 0.0);
    QCOMPARE(stored(u"SELECT count(*) FROM tblVorgangsArtikel"_s).toInt(), 0);
}

void TestAmounts::calcVorgangSummenLeavesTheFeeToRecalc()
{
    // A reminder exempt from VAT, its one line stored with gross 100.
    const int id = addDocument({{u"VorgangsIDVorgangsart"_s, 5},
                                {u"VorgangsUstFreiEU"_s, true},
                                {u"VorgangsMahngebuehr"_s, 5.0},
                                {u"VorgangsBrutto"_s, 1.0}},
                               {});
    m_dm->ExecSql(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtMenge, ArtEP, ArtGBNetto, ArtUstSatz, ArtUst, "
                  "ArtGBBrutto) VALUES (?, 1, 100, 100, 0, 0, 100)"_s,
                  {id});
    makeCurrent(id);
    // A line that is being typed does not count yet.
    m_dm->tblVorgangsArtikel.append();
    m_dm->tblVorgangsArtikel.setValue(u"ArtGBBrutto"_s, 50.0);

    // The document must be in Edit for CalcVorgangSummen to write its totals.
    m_dm->tblVorgang.edit();
    CalcVorgangSummen(*m_dm);
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Edit);
    // Only the stored line counts and the fee of 5 is left out, so the cursor shows 100 net, 0 VAT
    // and 100 gross while the file still holds 1.0.
    QCOMPARE(m_dm->tblVorgang.value(u"VorgangsNettosumme"_s).toDouble(), 100.0);
    QCOMPARE(m_dm->tblVorgang.value(u"VorgangsUSt"_s).toDouble(), 0.0);
    QCOMPARE(m_dm->tblVorgang.value(u"VorgangsBrutto"_s).toDouble(), 100.0);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 1.0);

    // Drops the typed line; the recalculation then adds the fee: 100 + 5 = 105.
    m_dm->tblVorgangsArtikel.cancel();
    RecalcVorgang(*m_dm, id);
    QCOMPARE(storedDocumentField(id, u"VorgangsBrutto"_s).toDouble(), 105.0);
}

void TestAmounts::calcVorgangSummenOnlyWhileEditing()
{
    const int id = addDocument({{u"VorgangsBrutto"_s, 1.0}}, {{1.0, 100.0, 19.0}});
    RecalcVorgang(*m_dm, id);
    // Changes the line's gross to 7 in the file without going through the cursors.
    m_dm->ExecSql(u"UPDATE tblVorgangsArtikel SET ArtGBBrutto = 7 WHERE IDVorgang = ?"_s, {id});
    // The document cursor is in Browse, so it stays there and keeps the 119 stored by the
    // recalculation (1 × 100 at 19 %).
    CalcVorgangSummen(*m_dm);
    QCOMPARE(m_dm->tblVorgang.state(), Dataset::State::Browse);
    QCOMPARE(m_dm->tblVorgang.value(u"VorgangsBrutto"_s).toDouble(), 119.0);
}

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
