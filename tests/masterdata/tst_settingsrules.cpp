/*
 * Checks two helpers behind the settings screen. LookupUsage tells whether a row of the unit,
 * salutation or tax-rate table is still referenced and guards its deletion. TemplateChoice
 * compares folder texts and decides how a chosen print template is stored for a document type.
 * Each test runs on a fresh DataStoreFixture from init. Its lookup rows supply the names and rates
 * in the expected messages, and its scripted dialog service answers the questions, messages and
 * file choosers.
 */
#include "DataStoreFixture.h"
#include "datastore/Tdm.h"
#include "masterdata/LookupUsage.h"
#include "masterdata/TemplateChoice.h"
#include "support/AppLocation.h"

#include <QDir>
#include <QtTest>
#include <memory>

using LookupUsage::LookupList;

// The rules of the settings screen: which lookup rows may go, and how a chosen template is stored.
class TestSettingsRules : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lookupRowInUse_data();
    void lookupRowInUse();
    void deleteAsksOkCancel_data();
    void deleteAsksOkCancel();
    void sameFolderText_data();
    void sameFolderText();
    void storedTemplateName_data();
    void storedTemplateName();
    void chosenTemplateIsStoredInTheType();

private:
    std::unique_ptr<DataStoreFixture> m_fx;
    Tdm *m_dm = nullptr;
};

void TestSettingsRules::init()
{
    m_fx = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fx->isOpen());
    m_dm = &m_fx->dm();
}

void TestSettingsRules::cleanup()
{
    m_dm = nullptr;
    m_fx.reset();
}

void TestSettingsRules::lookupRowInUse_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("list");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("blocker");
    // The list travels through an int column and is turned back into a LookupList when Blocker is
    // called.
    const int einheit = int(LookupList::Einheit);
    const int anrede = int(LookupList::Anrede);
    const int ust = int(LookupList::USt);
    // An empty blocker text means the row may be deleted.
    QTest::addRow("unit nobody uses") << QStringList() << einheit << qint64(4) << QString();
    // Two of the three articles use unit 1, so the message counts 2; the article on unit 2 does
    // not count.
    QTest::addRow("unit of two articles")
        << QStringList{QStringLiteral("INSERT INTO tblArtikel (IDEinheit) VALUES (1), (1), (2)")} << einheit
        << qint64(1)
        << QStringLiteral("Die Einheit „Stück“ wird noch verwendet (2 Artikel) und kann nicht gelöscht werden.");
    // Line items name their unit by text, and 'STUNDE' is matched to Stunde regardless of case.
    QTest::addRow("unit named by a line item, in other case")
        << QStringList{QStringLiteral("INSERT INTO tblVorgangsArtikel (ArtEinh) VALUES ('STUNDE')")} << einheit
        << qint64(2)
        << QStringLiteral(
               "Die Einheit „Stunde“ wird noch verwendet (1 Vorgangsartikel) und kann nicht gelöscht werden.");
    // A second unit row with the same name still serves the line item's text, so deleting key 2 is
    // not blocked.
    QTest::addRow("line item's unit offered by a second row")
        << QStringList{QStringLiteral("INSERT INTO tblVorgangsArtikel (ArtEinh) VALUES ('Stunde')"),
                       QStringLiteral("INSERT INTO tblEinheit (Einheit) VALUES ('Stunde')")}
        << einheit << qint64(2) << QString();
    // Three customers give the plural "Kunden"; the next row gives the singular "Kunde" for one.
    QTest::addRow("salutation of customers")
        << QStringList{QStringLiteral("INSERT INTO tblKunden (IDAnrede) VALUES (2), (2), (2)")} << anrede << qint64(2)
        << QStringLiteral("Die Anrede „Frau“ wird noch verwendet (3 Kunden) und kann nicht gelöscht werden.");
    QTest::addRow("salutation of one customer")
        << QStringList{QStringLiteral("INSERT INTO tblKunden (IDAnrede) VALUES (1)")} << anrede << qint64(1)
        << QStringLiteral("Die Anrede „Herr“ wird noch verwendet (1 Kunde) und kann nicht gelöscht werden.");
    // The article points at rate key 2 directly. Line items hold the rate as a number, so 7 and
    // 7.0 both match the 7 of key 2 and 19 does not, giving 2 line items.
    QTest::addRow("rate of an article and line items")
        << QStringList{QStringLiteral("INSERT INTO tblArtikel (IDUst) VALUES (2)"),
                       QStringLiteral("INSERT INTO tblVorgangsArtikel (ArtUstSatz) VALUES (7), (7.0), (19)")}
        << ust << qint64(2)
        << QStringLiteral("Der Umsatzsteuersatz „7,00“ wird noch verwendet (1 Artikel, 2 Vorgangsartikel) und kann "
                          "nicht gelöscht werden.");
    // Rates are shown with two decimals, so 7.5 reads "7,50".
    QTest::addRow("fractional rate of a line item")
        << QStringList{QStringLiteral("INSERT INTO tblUSt (IDUST, UStSatz) VALUES (9, 7.5)"),
                       QStringLiteral("INSERT INTO tblVorgangsArtikel (ArtUstSatz) VALUES (7.5)")}
        << ust << qint64(9)
        << QStringLiteral("Der Umsatzsteuersatz „7,50“ wird noch verwendet (1 Vorgangsartikel) und kann nicht gelöscht "
                          "werden.");
    QTest::addRow("rate unused") << QStringList{QStringLiteral(
                                        "INSERT INTO tblVorgangsArtikel (ArtUstSatz) VALUES (19)")}
                                 << ust << qint64(1) << QString();
}

void TestSettingsRules::lookupRowInUse()
{
    QFETCH(QStringList, setup);
    QFETCH(int, list);
    QFETCH(qint64, key);
    QFETCH(QString, blocker);
    // The German locale makes the rate in the message use a decimal comma, as in "7,00".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const QString &sql : setup)
        m_dm->db.execute(sql);
    QCOMPARE(LookupUsage::Blocker(m_dm->db, LookupList(list), key), blocker);
}

void TestSettingsRules::deleteAsksOkCancel_data()
{
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addRow("unused, OK") << false << int(AnswerYes) << true;
    QTest::addRow("unused, Cancel") << false << int(AnswerNo) << false;
    QTest::addRow("used: refused without a question") << true << int(AnswerYes) << false;
}

void TestSettingsRules::deleteAsksOkCancel()
{
    QFETCH(bool, used);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    if (used)
        m_dm->db.execute(QStringLiteral("INSERT INTO tblArtikel (IDEinheit) VALUES (1)"));
    ScriptedDialogService &dialogs = m_fx->dialogs();
    // The answer is queued in every row; when the unit is in use it is never taken, because no
    // question is asked.
    dialogs.queueAnswer(answer);
    Dataset &units = m_dm->tblEinheit;
    // locate makes unit 1 the current row that DeleteCurrentRow acts on.
    QVERIFY(units.locate(QStringLiteral("IDEinheit"), 1));
    QCOMPARE(LookupUsage::DeleteCurrentRow(m_dm->db, units, LookupList::Einheit), deleted);
    QCOMPARE(m_dm->db.scalar(QStringLiteral("SELECT count(*) FROM tblEinheit WHERE IDEinheit = 1")).toInt(),
             deleted ? 0 : 1);
    if (used) {
        // A unit in use is refused with one message and no question.
        QCOMPARE(dialogs.texts(ScriptedDialogService::Kind::Ask), QStringList());
        QCOMPARE(dialogs.texts(ScriptedDialogService::Kind::Message).size(), 1);
    } else {
        QCOMPARE(dialogs.texts(ScriptedDialogService::Kind::Ask), QStringList{QStringLiteral("Datensatz löschen?")});
        // The single question offers OK and Cancel, and only a yes answer deletes.
        QCOMPARE(dialogs.calls().constFirst().buttons, int(AskOkCancel));
    }
}

void TestSettingsRules::sameFolderText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addRow("equal") << QStringLiteral("/daten/belvaro/") << QStringLiteral("/daten/belvaro/") << true;
    // Only ASCII letters compare without case, so the next row with Ü and ü is not a match.
    QTest::addRow("letters in other case")
        << QStringLiteral("/Daten/Belvaro") << QStringLiteral("/daten/BELVARO/") << true;
    // "./" segments are dropped and a trailing separator is ignored before the two texts are
    // compared.
    QTest::addRow("dots and trailing separator")
        << QStringLiteral("/daten/./Belvaro") << QStringLiteral("/DATEN/belvaro/") << true;
    QTest::addRow("umlauts keep their case") << QStringLiteral("/Übung/") << QStringLiteral("/übung/") << false;
    QTest::addRow("a subfolder") << QStringLiteral("/daten/belvaro/vorlagen/") << QStringLiteral("/daten/belvaro/")
                                 << false;
    // A matching prefix is not enough: belvaro2 differs from belvaro.
    QTest::addRow("a longer name") << QStringLiteral("/daten/belvaro2/") << QStringLiteral("/daten/belvaro/") << false;
}

void TestSettingsRules::sameFolderText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(TemplateChoice::SameFolderText(a, b), same);
}

void TestSettingsRules::storedTemplateName_data()
{
    QTest::addColumn<QString>("file"); // relative to the sandbox
    QTest::addColumn<bool>("bare");
    // Only a file directly in the data folder is stored by its bare name; any other place keeps
    // the full path.
    QTest::addRow("directly in the data folder") << QStringLiteral("daten/Rechnung.html") << true;
    QTest::addRow("in a subfolder of it") << QStringLiteral("daten/vorlagen/Rechnung.html") << false;
    QTest::addRow("elsewhere") << QStringLiteral("vorlagen/Rechnung.html") << false;
    // Where a file system tells cases apart, "Daten" is a folder of its own.
    QTest::addRow("a folder differing only in case") << QStringLiteral("Daten/Rechnung.html") << false;
}

void TestSettingsRules::storedTemplateName()
{
    QFETCH(QString, file);
    QFETCH(bool, bare);
    // writeFile creates the file, with its subfolders, in the sandbox and returns its full path,
    // which is the expected value when it is not bare.
    const QString path = m_fx->sandbox().writeFile(file, "<html></html>");
    const QString dataDirectory = m_fx->sandbox().folder(QStringLiteral("daten")) + u'/';
    QCOMPARE(TemplateChoice::StoredTemplateName(path, dataDirectory), bare ? QStringLiteral("Rechnung.html") : path);
}

void TestSettingsRules::chosenTemplateIsStoredInTheType()
{
    const QString dataDirectory = GetDataFolder();
    ScriptedDialogService &dialogs = m_fx->dialogs();
    Dataset &types = m_dm->tblVorgangsArt;
    // Type 4 already holds the template Rechnung.html, which the cancelled choice must leave
    // unchanged.
    QVERIFY(types.locate(QStringLiteral("IDVorgangsart"), 4));
    // Cancelled: the template stays.
    QVERIFY(!TemplateChoice::ChooseTemplateForType(*m_dm, dataDirectory));
    // The chooser offers HTML templates first and opens in the data folder.
    QCOMPARE(dialogs.fileRequests().constFirst().filter,
             QStringLiteral("Belvaro-Druckvorlagen (*.html *.htm);;Alle Dateien (*)"));
    QCOMPARE(dialogs.fileRequests().constFirst().folder, dataDirectory);
    QCOMPARE(types.value(QStringLiteral("VorgangsartDruckvorlage")).toString(), QStringLiteral("Rechnung.html"));

    // The chosen file lies outside the data folder, so it is stored with its full path and saved
    // to the database.
    dialogs.queueFile(m_fx->sandbox().writeFile(QStringLiteral("vorlagen/Meine Rechnung.html"), "<html></html>"));
    QVERIFY(TemplateChoice::ChooseTemplateForType(*m_dm, dataDirectory));
    QCOMPARE(
        m_dm->db.scalar(QStringLiteral("SELECT VorgangsartDruckvorlage FROM tblVorgangsart WHERE IDVorgangsart = 4"))
            .toString(),
        m_fx->sandbox().path() + QStringLiteral("/vorlagen/Meine Rechnung.html"));
    // TemplatePathForType returns the stored full path unchanged, because no data-folder prefix
    // applies.
    QCOMPARE(m_dm->TemplatePathForType(4), m_fx->sandbox().path() + QStringLiteral("/vorlagen/Meine Rechnung.html"));
}

QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
