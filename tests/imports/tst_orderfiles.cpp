/*
 * Checks the order import without a window. ParseOrderCommandLine and AddOrderImportOptions handle
 * the switches that name a customer file and an article file. ReadOrderCustomer and
 * ReadOrderArticles read the text of those files. ReadOrderImport reads both files against a data
 * store and builds an OrderImportPlan. The reading tests work on plain string lists and need no
 * database; only the plan tests call openDatabase, which builds a sandboxed store holding three
 * articles. cleanup tears down whatever a test created, and it drops the data store before the
 * sandbox folder is removed.
 */
#include "ImportFixture.h"
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "imports/OrderCommandLine.h"
#include "imports/OrderFiles.h"
#include "imports/OrderImportPlan.h"
#include "support/AppLocation.h"

#include <QCommandLineParser>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using Values = QMap<QString, QString>;

// The order files and the command line that names them, read and checked without a window.
class TestOrderFiles : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void commandLine_data();
    void commandLine();
    void parserOfTheProgramAcceptsTheSwitches();
    void customerFile_data();
    void customerFile();
    void salutationMustBeInTheTable_data();
    void salutationMustBeInTheTable();
    void articleFile();
    void faultyArticleLines_data();
    void faultyArticleLines();

    void planFindsArticlesByTheirExactNumber();
    void planRefusesWhatDoesNotFit_data();
    void planRefusesWhatDoesNotFit();

private:
    // A data store on an empty database in a sandbox, with the articles of the order files.
    void openDatabase();

    // Only openDatabase fills these three, so tests that never call it leave them null; resetting
    // a null unique_ptr in cleanup does nothing.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    std::unique_ptr<Tdm> m_dm;
};

void TestOrderFiles::openDatabase()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    // This is set before the Tdm is constructed, so the store is built with the sandbox folder
    // "programm" as its program location.
    SetLocationOverridesForTesting(m_sandbox->folder(QStringLiteral("programm")) + u'/', QString());
    m_dm = std::make_unique<Tdm>(false);
    // If the result is anything other than Opened, QCOMPARE returns from this helper and the
    // inserts below never run.
    QCOMPARE(m_dm->DataModuleCreate(), Tdm::CreateResult::Opened);
    // A-1000 comes before A-100, so a prefix or first-match search would wrongly hit it. A-100
    // carries a description and free fields 1 and 5. 'A,100' has a NULL unit, so the plan can show
    // an empty unit text.
    m_dm->db.execute(QStringLiteral(
        "INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung, Artikelbeschreibung, IDEinheit, VK1, IDUst, "
        "Freifeld1, Freifeld5) VALUES ('A-1000', 'Großpack', NULL, 1, 99, 1, NULL, NULL), "
        "('A-100', 'Kugelschreiber', 'blau, nachfüllbar', 1, 2.5, 1, 'F1', 'F5'), "
        "('A,100', 'Mine', NULL, NULL, 1, 1, NULL, NULL)"));
}

void TestOrderFiles::cleanup()
{
    // The data store goes first, while its location overrides and sandbox files still exist; the
    // sandbox is deleted last.
    m_dm.reset();
    ClearLocationOverridesForTesting();
    m_dialogs.reset();
    m_sandbox.reset();
}

void TestOrderFiles::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("autoImport");
    QTest::addColumn<QString>("customerFile");
    QTest::addColumn<QString>("articleFile");

    QTest::addRow("Windows style") << QStringList{u"/AUTO"_s, u"/A:C:\\Shop\\kunde.txt"_s,
                                                  u"/B:C:\\Shop\\artikel.txt"_s}
                                   << true << u"C:\\Shop\\kunde.txt"_s << u"C:\\Shop\\artikel.txt"_s;
    // Switch letters match in any case. The value loses its surrounding quotes and blanks, so "
    // \"/tmp/a b.txt\" \t" becomes "/tmp/a b.txt" with its inner blank kept.
    QTest::addRow("any case, quotes removed, blanks trimmed")
        << QStringList{u"/auto"_s, u"/a:\"C:\\Meine Dateien\\k.txt\""_s, u"/b: \"/tmp/a b.txt\" \t"_s} << true
        << u"C:\\Meine Dateien\\k.txt"_s << u"/tmp/a b.txt"_s;
    // The switch is found inside a longer argument: "-x/Auto" sets autoImport and
    // "--wert=/A:k.txt" gives k.txt. With no /B the article file stays empty.
    QTest::addRow("switch anywhere in the argument")
        << QStringList{u"-x/Auto"_s, u"--wert=/A:k.txt"_s} << true << u"k.txt"_s << u""_s;
    QTest::addRow("without /AUTO the files are only read")
        << QStringList{u"/A:k.txt"_s, u"/B:a.txt"_s} << false << u"k.txt"_s << u"a.txt"_s;
    // When a switch repeats, each later value overwrites the earlier one.
    QTest::addRow("the last one counts") << QStringList{u"/A:eins.txt"_s, u"/A:zwei.txt"_s, u"/B:a.txt"_s,
                                                        u"/B:b.txt"_s}
                                         << false << u"zwei.txt"_s << u"b.txt"_s;
    // The "b:" inside the value of /A does not start a second switch, so the whole text stays the
    // customer file and the article file stays empty.
    QTest::addRow("a path is no switch") << QStringList{u"/A:/home/autohaus/b:/kunde.txt"_s} << false
                                         << u"/home/autohaus/b:/kunde.txt"_s << u""_s;
    QTest::addRow("/AUTO alone") << QStringList{u"/AUTO"_s} << true << u""_s << u""_s;
    QTest::addRow("GNU style") << QStringList{u"--auto"_s, u"--customer-file"_s, u"/tmp/k.txt"_s,
                                              u"--article-file=/tmp/a.txt"_s}
                               << true << u"/tmp/k.txt"_s << u"/tmp/a.txt"_s;
    // The word after --customer-file or --article-file is taken as the value even when it looks
    // like a slash switch, so "/AUTO" here does not turn autoImport on.
    QTest::addRow("GNU value is not read as a switch")
        << QStringList{u"--customer-file"_s, u"/A:x"_s, u"--article-file"_s, u"/AUTO"_s} << false << u"/A:x"_s
        << u"/AUTO"_s;
    // Unrelated arguments leave every field at its default.
    QTest::addRow("other arguments") << QStringList{u"--demo"_s, u"datei.txt"_s} << false << u""_s << u""_s;
}

void TestOrderFiles::commandLine()
{
    QFETCH(QStringList, arguments);
    const OrderCommandLine command = ParseOrderCommandLine(arguments);
    QTEST(command.autoImport, "autoImport");
    QTEST(command.customerFile, "customerFile");
    QTEST(command.articleFile, "articleFile");
}

void TestOrderFiles::parserOfTheProgramAcceptsTheSwitches()
{
    // The program's own parser must not refuse the order switches of either style.
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Beispieldaten")});
    // QCommandLineParser refuses unknown dash options, so --auto, --customer-file and
    // --article-file must be registered here. The slash forms do not start with a dash, so they
    // reach the parser as positional arguments.
    AddOrderImportOptions(parser);
    for (const QStringList &arguments :
         {QStringList{u"belvaro"_s, u"/AUTO"_s, u"/A:C:\\k.txt"_s, u"/B:\"C:\\a b.txt\""_s},
          QStringList{u"belvaro"_s, u"--auto"_s, u"--customer-file"_s, u"/tmp/k.txt"_s,
                      u"--article-file=/tmp/a.txt"_s}})
        QVERIFY2(parser.parse(arguments), qPrintable(parser.errorText()));
}

void TestOrderFiles::customerFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Values>("values");

    QTest::addRow("keys in any case")
        << QStringList{u"firma: Muster GmbH"_s, u"VORNAME:Max"_s, u"NachName:  Mustermann\t"_s}
        << Values{{u"FIRMA:"_s, u"Muster GmbH"_s}, {u"VORNAME:"_s, u"Max"_s}, {u"NACHNAME:"_s, u"Mustermann"_s}};
    // The key is removed from the line and the rest is trimmed: "Lieferfirma: X" loses "firma:"
    // and keeps "Liefer X".
    QTest::addRow("key anywhere in the line")
        << QStringList{u"Lieferfirma: X"_s} << Values{{u"FIRMA:"_s, u"Liefer X"_s}};
    QTest::addRow("a later line replaces")
        << QStringList{u"Ort: Hamburg"_s, u"ORT: Berlin"_s} << Values{{u"ORT:"_s, u"Berlin"_s}};
    // Each key is handled on its own, so the same line fills both. For ORT, removing "Ort:" from
    // "PLZ: 12345 Ort: Berlin" leaves the two blanks that stood around it.
    QTest::addRow("two keys on one line")
        << QStringList{u"PLZ: 12345 Ort: Berlin"_s}
        << Values{{u"PLZ:"_s, u"12345 Ort: Berlin"_s}, {u"ORT:"_s, u"PLZ: 12345  Berlin"_s}};
    QTest::addRow("every occurrence of the key goes")
        << QStringList{u"Email: email:a@b.de"_s} << Values{{u"EMAIL:"_s, u"a@b.de"_s}};
    // Lines without any key are ignored, and reading still succeeds with every value empty.
    QTest::addRow("lines without a key") << QStringList{u"Bestellung 4711"_s, u""_s, u"Telefon 030"_s} << Values{};
    QTest::addRow("all ten") << QStringList{u"Firma: F"_s,     u"Anrede: frau"_s, u"Vorname: V"_s, u"Nachname: N"_s,
                                            u"Strasse: S 1"_s, u"PLZ: 1"_s,       u"Ort: O"_s,     u"Land: D"_s,
                                            u"Email: e@x"_s,   u"Telefon: 0"_s}
                             << Values{{u"FIRMA:"_s, u"F"_s},    {u"ANREDE:"_s, u"frau"_s}, {u"VORNAME:"_s, u"V"_s},
                                       {u"NACHNAME:"_s, u"N"_s}, {u"STRASSE:"_s, u"S 1"_s}, {u"PLZ:"_s, u"1"_s},
                                       {u"ORT:"_s, u"O"_s},      {u"LAND:"_s, u"D"_s},      {u"EMAIL:"_s, u"e@x"_s},
                                       {u"TELEFON:"_s, u"0"_s}};
}

void TestOrderFiles::customerFile()
{
    QFETCH(QStringList, lines);
    QFETCH(Values, values);
    OrderCustomer customer;
    OrderFileError error;
    // This lookup ignores case and knows only Frau, as key 2. So "frau" in the all-ten row gives
    // idAnrede 2, and a file without an ANREDE line leaves it at 0.
    const auto salutations = [](const QString &anrede) -> std::optional<int> {
        if (anrede.compare(QStringLiteral("Frau"), Qt::CaseInsensitive) == 0)
            return 2;
        return std::nullopt;
    };
    QVERIFY(ReadOrderCustomer(lines, salutations, &customer, &error));
    // Every key is compared. QMap::value returns an empty QString for names the row leaves out, so
    // unmentioned keys must read empty.
    for (int key = 0; key < OrderCustomer::KeyCount; ++key) {
        const QString &name = OrderCustomer::keys().at(key);
        QCOMPARE(customer.value[key], values.value(name));
    }
    QCOMPARE(customer.idAnrede, values.contains(QStringLiteral("ANREDE:")) ? 2 : 0);
}

void TestOrderFiles::salutationMustBeInTheTable_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("anrede");
    // The error carries the number of the Anrede line (2), not the number of the first line.
    QTest::addRow("unknown") << QStringList{u"Firma: X"_s, u"Anrede: Exzellenz"_s} << 2 << u"Exzellenz"_s;
    // An Anrede line with only blanks yields an empty salutation, which the lookup refuses like
    // any unknown one.
    QTest::addRow("empty") << QStringList{u"Anrede:   "_s} << 1 << u""_s;
    QTest::addRow("a valid one later does not help")
        << QStringList{u"Anrede: Graf"_s, u"Anrede: Herr"_s} << 1 << u"Graf"_s;
}

void TestOrderFiles::salutationMustBeInTheTable()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QString, anrede);
    OrderCustomer customer;
    OrderFileError error;
    // Unlike the lookup above, this one compares exactly, so only "Herr" gives a key.
    const auto salutations = [](const QString &text) -> std::optional<int> {
        return text == QStringLiteral("Herr") ? std::optional<int>(1) : std::nullopt;
    };
    QVERIFY(!ReadOrderCustomer(lines, salutations, &customer, &error));
    QCOMPARE(error.line, line);
    QCOMPARE(error.text,
             QStringLiteral("Die Anrede \"") + anrede + QStringLiteral("\" steht nicht in der Tabelle der Anreden."));
}

void TestOrderFiles::articleFile()
{
    // The second and third lines are empty or blank. The fourth has more than five fields. The
    // fifth has a quoted field holding a bar. The sixth uses a lower-case number and zero amounts.
    const QStringList lines = {
        u"2|A-100|19.90||19"_s, u""_s, u"  \t"_s, u"1,5|A.100|1.234|x|7|mehr|felder"_s, u"3|\"A|B\"|10|| 16 "_s,
        u"4|a-100|0||0"_s};
    QList<OrderArticleLine> articles;
    OrderFileError error;
    QVERIFY(ReadOrderArticles(lines, &articles, &error));
    // The empty and the blank-only line produce no article, but they still count toward the line
    // numbers checked below.
    QCOMPARE(articles.size(), 4);
    auto check = [&](int i, int line, double menge, const QString &nummer, double ep, double ust) {
        QCOMPARE(articles.at(i).line, line);
        QCOMPARE(articles.at(i).menge, menge);
        QCOMPARE(articles.at(i).artikelnummer, nummer);
        QCOMPARE(articles.at(i).ep, ep);
        QCOMPARE(articles.at(i).ustSatz, ust);
    };
    // The fourth field is empty in every row and is never checked, so it is not read as a number.
    check(0, 1, 2, QStringLiteral("A-100"), 19.9, 19);
    // The point becomes a comma everywhere, in the article number too.
    check(1, 4, 1.5, QStringLiteral("A,100"), 1.234, 7);
    // Quotes stay part of their field.
    check(2, 5, 3, QStringLiteral("\"A|B\""), 10, 16);
    // The article number keeps its lower case here; matching it against the table happens later,
    // in the plan.
    check(3, 6, 4, QStringLiteral("a-100"), 0, 0);
}

void TestOrderFiles::faultyArticleLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // The line number points at the short second line, and the text reports the field count found
    // (3) against the minimum of 5.
    QTest::addRow("too few fields") << QStringList{u"2|A-100|19.90||19"_s, u"1|A-100|19.90"_s} << 2
                                    << u"Die Zeile hat 3 statt mindestens 5 durch \"|\" getrennte Felder."_s;
    QTest::addRow("quantity") << QStringList{u"zwei|A-100|19.90||19"_s} << 1 << u"Die Menge \"zwei\" ist keine Zahl."_s;
    // After each point becomes a comma, "1.234.50" holds two commas and fails as a number; the
    // message still shows the text as written in the file.
    QTest::addRow("price with a thousands separator")
        << QStringList{u""_s, u"1|A|1.234.50||19"_s} << 2 << u"Der Einzelpreis \"1.234.50\" ist keine Zahl."_s;
    // An empty price is refused, while the empty fourth field beside it is accepted.
    QTest::addRow("empty price") << QStringList{u"1|A|||19"_s} << 1 << u"Der Einzelpreis \"\" ist keine Zahl."_s;
    QTest::addRow("rate") << QStringList{u"1|A|1||19%"_s} << 1 << u"Der Steuersatz \"19%\" ist keine Zahl."_s;
}

void TestOrderFiles::faultyArticleLines()
{
    QFETCH(QStringList, lines);
    QList<OrderArticleLine> articles;
    OrderFileError error;
    QVERIFY(!ReadOrderArticles(lines, &articles, &error));
    QTEST(error.line, "line");
    QTEST(error.text, "text");
}

void TestOrderFiles::planFindsArticlesByTheirExactNumber()
{
    openDatabase();
    OrderImportPlan plan;
    QString error;
    // Both fixture files must read without error; otherwise the error text is printed as the
    // failure message.
    QVERIFY2(ReadOrderImport(*m_dm, ImportFixture::path(QStringLiteral("bestellung_kunde.txt")),
                             ImportFixture::path(QStringLiteral("bestellung_artikel.txt")), &plan, &error),
             qPrintable(error));

    // Windows-1252, the later "ORT:" line, the salutation's key.
    const OrderCustomer &c = plan.customer;
    QCOMPARE(c.value[OrderCustomer::Firma], QStringLiteral("Muster GmbH"));
    // The ß comes through intact only if the customer file is decoded as Windows-1252.
    QCOMPARE(c.value[OrderCustomer::Strasse], QStringLiteral("Hauptstraße 1"));
    QCOMPARE(c.value[OrderCustomer::Ort], QStringLiteral("Berlin"));
    // Key 1 comes from the store's salutation table, because ReadOrderImport gets no lookup of its
    // own.
    QCOMPARE(c.idAnrede, 1);
    // The question joins the company and the first and last name in the form "Firma - Vorname
    // Nachname".
    QCOMPARE(
        OrderCustomerQuestion(c),
        QStringLiteral("Soll der Kunde \"Muster GmbH - Max Mustermann\" als Kunde in den Stammdaten angelegt werden?"));

    // One plan entry per ordered article line, in file order; articles that are not found stay in
    // the list with found false.
    QCOMPARE(plan.articles.size(), 3);
    // A-1000 comes first in the table and begins with A-100; the exact number is taken all the same.
    const OrderArticle &first = plan.articles.at(0);
    QVERIFY(first.found);
    QCOMPARE(first.bezeichnung, QStringLiteral("Kugelschreiber"));
    QCOMPARE(first.beschreibung, QStringLiteral("blau, nachfüllbar"));
    // The unit text comes from the store's unit table through IDEinheit 1.
    QCOMPARE(first.einheit, QStringLiteral("Stück"));
    // freifeld is zero-based: index 0 holds Freifeld1 and index 4 holds Freifeld5.
    QCOMPARE(first.freifeld[0], QStringLiteral("F1"));
    QCOMPARE(first.freifeld[4], QStringLiteral("F5"));
    // The letter case differs: not found.
    QCOMPARE(plan.articles.at(1).ordered.artikelnummer, QStringLiteral("a-100"));
    QVERIFY(!plan.articles.at(1).found);
    // A.100 is looked for as A,100.
    QVERIFY(plan.articles.at(2).found);
    QCOMPARE(plan.articles.at(2).bezeichnung, QStringLiteral("Mine"));
    // The row's IDEinheit is NULL, so the found article has an empty unit.
    QCOMPARE(plan.articles.at(2).einheit, QString());
}

void TestOrderFiles::planRefusesWhatDoesNotFit_data()
{
    // A customer file named "*" is written by the test with the given text.
    QTest::addColumn<QString>("customerFile");
    // customerText is used only when customerFile is "*"; the other rows read fixture files and
    // leave it empty.
    QTest::addColumn<QByteArray>("customerText");
    QTest::addColumn<QString>("articleFile");
    QTest::addColumn<bool>("customerFileFaulty");
    QTest::addColumn<QString>("message");

    QTest::addRow("salutation not in the table")
        << u"bestellung_kunde_anrede.txt"_s << QByteArray() << u"bestellung_artikel.txt"_s << true
        << u"Zeile 2: Die Anrede \"Exzellenz\" steht nicht in der Tabelle der Anreden."_s;
    QTest::addRow("short article line")
        << u"bestellung_kunde.txt"_s << QByteArray() << u"bestellung_artikel_kurz.txt"_s << false
        << u"Zeile 2: Die Zeile hat 3 statt mindestens 5 durch \"|\" getrennte Felder."_s;
    QTest::addRow("postcode longer than its field")
        << u"*"_s << QByteArray("Firma: X\r\nPLZ: " + QByteArray(51, '1')) << u"bestellung_artikel.txt"_s << true
        << u"Zeile 2: Der Wert \""_s + QString(51, u'1') + u"\" ist länger als 50 Zeichen."_s;
    // Only part of the message is checked, since the rest names the path and the system's reason.
    QTest::addRow("missing file") << u"fehlt.txt"_s << QByteArray() << u"bestellung_artikel.txt"_s << true
                                  << u"kann nicht gelesen werden"_s;
}

void TestOrderFiles::planRefusesWhatDoesNotFit()
{
    QFETCH(QString, customerFile);
    QFETCH(QByteArray, customerText);
    QFETCH(QString, articleFile);
    QFETCH(bool, customerFileFaulty);
    QFETCH(QString, message);
    openDatabase();
    // For "*" the text is written to kunde.txt in the sandbox, and that written path is what the
    // error must quote.
    const QString customerPath = customerFile == QStringLiteral("*")
                                     ? m_sandbox->writeFile(QStringLiteral("kunde.txt"), customerText)
                                     : ImportFixture::path(customerFile);
    const QString articlePath = ImportFixture::path(articleFile);
    // The database rows are taken before the import so the last check can show that a refused
    // import changed nothing.
    const QStringList before = ImportFixture::databaseRows(m_dm->db);
    OrderImportPlan plan;
    QString error;
    QVERIFY(!ReadOrderImport(*m_dm, customerPath, articlePath, &plan, &error));
    // The error names the faulty file by its full path in double quotes, so the flag picks which
    // of the two paths must appear.
    QVERIFY2(error.contains(u'"' + (customerFileFaulty ? customerPath : articlePath) + u'"'), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("Es wurde nichts angelegt.")), qPrintable(error));
    QCOMPARE(ImportFixture::databaseRows(m_dm->db), before);
}

// Runs the test object under a core application with no GUI.
QTEST_GUILESS_MAIN(TestOrderFiles)
#include "tst_orderfiles.moc"
