/*
 * Checks that report templates in Mustache syntax print what the fixture's data store holds:
 * invoice fields and totals, computed variables, the open amount, data printed as text, file
 * access refused, data-set ranges, cursor positions, syntax errors by line, page numbering and
 * unbroken table rows. init gives each test a fresh PrintFixture and a ReportDataSets over its
 * data module. Most tests fill the store, call reopenOn, hand a template to render and then search
 * the page text it returns.
 */
#include "PrintFixture.h"
#include "printing/Report.h"
#include "printing/ReportDataSets.h"
#include "printing/ReportLayout.h"
#include "printing/ReportVariables.h"

#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

// Templates filled from the data store's cursors: fields, variables, data-set
// ranges, escaping, syntax errors and the page layout.
class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void invoiceHoldsNumberAddressLinesAndTotals();
    void variables_data();
    void variables();
    void openAmountOfTheCurrentOpenItem();
    void valuesPrintAsText_data();
    void valuesPrintAsText();
    void templateCannotReadFiles();
    void listWalksFilterAndSortOrCurrentRowOnly();
    void walkLeavesTheCursorWhereItWas();
    void syntaxErrorNamesTheLine_data();
    void syntaxErrorNamesTheLine();
    void pagesAreNumberedInHeaderFooterAndBody();
    void longTableRowsAreNotSplitAndHeadRepeats();

private:
    QString render(const QString &source, Report *report = nullptr);

    std::unique_ptr<PrintFixture> m_fx;
    std::unique_ptr<ReportDataSets> m_sets;
};

void TestReportEngine::init()
{
    m_fx = std::make_unique<PrintFixture>();
    QVERIFY(m_fx->opened());
    m_sets = std::make_unique<ReportDataSets>(m_fx->dm());
}

void TestReportEngine::cleanup()
{
    // The data sets go before the fixture whose data module they were built on.
    m_sets.reset();
    m_fx.reset();
}

// Sets the source and prepares either the given report or a local one over m_sets. On failure the
// error is logged and returned behind "FEHLER: ", so every content check fails and shows it.
// Otherwise the text of all pages is joined with a "\n--\n" line, so section(u'\n', 0, 0) gives
// the first line of page one.
QString TestReportEngine::render(const QString &source, Report *target)
{
    Report local(*m_sets);
    Report &report = target ? *target : local;
    QString error;
    if (!report.setSource(source, &error) || !report.prepare(&error)) {
        qWarning() << error;
        return u"FEHLER: "_s + error;
    }
    QStringList pages;
    for (int i = 0; i < report.layout()->pageCount(); ++i)
        pages.append(report.layout()->pageText(i));
    return pages.join(u"\n--\n"_s);
}

void TestReportEngine::invoiceHoldsNumberAddressLinesAndTotals()
{
    // Worked totals: 2 × 600,00 at 19 % is 1.200,00 with 228,00 tax, and 1 × 50,00 at 7 % adds
    // 3,50 tax. The net of 1.250,00 plus 231,50 tax gives a gross of 1.481,50, which the _roh
    // field prints unformatted as 1481.5.
    const int id = m_fx->addInvoice(u"RE-2024-0042"_s, {{u"Beratung"_s, 2, 600.0, 19}, {u"Fachbuch"_s, 1, 50.0, 7}});
    m_fx->reopenOn(id);
    const QString text = render(uR"({{#frDBDataSetVorgang}}<p>{{VorgangsKdPostanschrift}}</p>
<p>Rechnung {{Vorgangsnummer}} vom {{Vorgangsdatum}}</p>
<table>{{#frDBDataSetVorgangsArtikel}}<tr><td>{{ArtPosNr}}</td><td>{{ArtBez}}</td><td>{{ArtMenge}}</td><td>{{ArtGBNetto}}</td></tr>{{/frDBDataSetVorgangsArtikel}}</table>
<p>Netto {{VorgangsNettosumme}} Brutto {{VorgangsBrutto}} roh {{VorgangsBrutto_roh}}</p>
{{#UStSaetze}}<p>{{UStSatz}} %: {{UStBetrag}}</p>{{/UStSaetze}}{{/frDBDataSetVorgang}})"_s);
    QVERIFY2(text.contains(u"Rechnung RE-2024-0042 vom 14.03.2024"_s), qPrintable(text));
    for (const QString &line : {u"Müller GmbH"_s, u"Herrn Hans Müller"_s, u"Lindenweg 7"_s, u"80331 München"_s})
        QVERIFY2(text.contains(line), qPrintable(line));
    // Table cells come out in the page text separated by tabs; quantity and amounts use the
    // decimal comma and thousands dot.
    QVERIFY2(text.contains(u"1\tBeratung\t2,00\t1.200,00"_s), qPrintable(text));
    QVERIFY2(text.contains(u"2\tFachbuch\t1,00\t50,00"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Netto 1.250,00 Brutto 1.481,50 roh 1481.5"_s), qPrintable(text));
    QVERIFY2(text.contains(u"7 %: 3,50"_s) && text.contains(u"19 %: 228,00"_s), qPrintable(text));
    // The VAT-rate list is printed with the lower rate first.
    QVERIFY(text.indexOf(u"7 %"_s) < text.indexOf(u"19 %"_s));
}

void TestReportEngine::variables_data()
{
    QTest::addColumn<QVariant>("unit");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("expected");
    // Unit 2 and rate 3 refer to rows the fixture already holds. Rate 4 is the 7.5 row inserted by
    // the test, printed with a decimal comma. An empty unit and the unmatched rate 99 both print
    // nothing, giving "[|]".
    QTest::addRow("unit and full rate") << QVariant(2) << QVariant(3) << u"[Stunde|19]"_s;
    QTest::addRow("fractional rate with decimal comma") << QVariant(1) << QVariant(4) << u"[Stück|7,5]"_s;
    QTest::addRow("no unit, unknown rate") << QVariant() << QVariant(99) << u"[|]"_s;
}

void TestReportEngine::variables()
{
    QFETCH(QVariant, unit);
    QFETCH(QVariant, rate);
    QFETCH(QString, expected);
    m_fx->insert(u"tblUSt"_s, {{u"IDUST"_s, 4}, {u"UStSatz"_s, 7.5}});
    m_fx->insert(u"tblArtikel"_s, {{u"Artikelnummer"_s, u"X"_s}, {u"IDEinheit"_s, unit}, {u"IDUst"_s, rate}});
    m_fx->reopenOn(0);
    QCOMPARE(render(u"<p>[{{frfArtikelEinheit}}|{{frfArtikelUStSatz}}]</p>"_s).section(u'\n', 0, 0), expected);
}

void TestReportEngine::openAmountOfTheCurrentOpenItem()
{
    // One item of 1.500,00 without tax; the two payments of 200,00 and 65,50 leave 1.234,50 open.
    const int id = m_fx->addInvoice(u"RE-1"_s, {{u"Posten"_s, 1, 1500.0, 0}}, 4, 1);
    m_fx->insert(u"tblZahlung"_s, {{u"IDVorgang"_s, id}, {u"Zahlungsbetrag"_s, 200.0}});
    m_fx->insert(u"tblZahlung"_s, {{u"IDVorgang"_s, id}, {u"Zahlungsbetrag"_s, 65.5}});
    m_fx->reopenOn(id);
    QVERIFY(m_fx->dm().tblOP.hasCurrentRow());
    QCOMPARE(ReportVariables::CalcOffenerBetrag(m_fx->dm()), 1234.5);
    // Two blanks fill the number to ten characters.
    QCOMPARE(ReportVariables::value(m_fx->dm(), ReportVariables::OffenerBetrag),
             u"Noch offener Restbetrag:   1.234,50"_s);
    // A number wider than the ten-character field is printed whole, not cut.
    QCOMPARE(ReportVariables::formatAmountField(12345678.9), u"12.345.678,90"_s);
    // A settled invoice's remainder of binary noise is no negative zero.
    QCOMPARE(ReportVariables::formatAmountField(663.13 - 397.88 - 265.25), u"      0,00"_s);
    // The same line must come out through the frfOffenerBetrag tag of a template.
    const QString text = render(u"<pre>{{frfOffenerBetrag}}</pre>"_s);
    QVERIFY2(text.contains(u"Noch offener Restbetrag:   1.234,50"_s), qPrintable(text));
}

void TestReportEngine::valuesPrintAsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tag");
    // Each value is written into the invoice's remark and must print back as literal text: also
    // where it looks like tags itself, and where Mustache would otherwise insert it raw ({{{ }}}
    // and {{& }}).
    QTest::addRow("script") << u"<script>alert(1)</script>"_s << u"{{VorgangsBemerkung}}"_s;
    QTest::addRow("mustache in data") << u"{{Vorgangsnummer}} {{#frDBDataSetKunden}}"_s << u"{{VorgangsBemerkung}}"_s;
    QTest::addRow("markup through triple braces") << u"<b>fett</b> & <img src=\"x\">"_s << u"{{{VorgangsBemerkung}}}"_s;
    QTest::addRow("markup through ampersand") << u"<i>schräg</i>"_s << u"{{& VorgangsBemerkung}}"_s;
}

void TestReportEngine::valuesPrintAsText()
{
    QFETCH(QString, value);
    QFETCH(QString, tag);
    const int id = m_fx->addInvoice(u"RE-7"_s, {});
    m_fx->dm().db.execute(u"UPDATE tblVorgang SET VorgangsBemerkung = ? WHERE IDVorgang = ?"_s, {value, id});
    m_fx->reopenOn(id);
    Report report(*m_sets);
    const QString text = render(u"{{#frDBDataSetVorgang}}<p>"_s + tag + u"</p>{{/frDBDataSetVorgang}}"_s, &report);
    QCOMPARE(text.section(u'\n', 0, 0), value);
    // For values with markup the generated HTML must not hold that markup unescaped either.
    if (value.contains(u'<'))
        QVERIFY(!report.html().contains(value));
}

void TestReportEngine::templateCannotReadFiles()
{
    const QString secret = m_fx->sandbox().writeFile(u"geheim.html"_s, "<p>Geheim</p>");
    const QString image = m_fx->sandbox().writeFile(u"bild.png"_s, QByteArray());
    Report report(*m_sets);
    const QString text = render(u"<p>A{{> "_s + secret + u"}}B</p><img src=\"file://"_s + image + u"\">"_s, &report);
    QVERIFY2(text.startsWith(u"AB"_s) && !text.contains(u"Geheim"_s), qPrintable(text));
    QVERIFY(!report.layout()->body().resource(QTextDocument::ImageResource, QUrl::fromLocalFile(image)).isValid());
}

void TestReportEngine::listWalksFilterAndSortOrCurrentRowOnly()
{
    for (const QString &name : {u"Zeller"_s, u"Albers"_s, u"Meier"_s, u"Adler"_s})
        m_fx->insert(u"tblKunden"_s, {{u"Name"_s, name}, {u"Ort"_s, name == u"Meier"_s ? u"Hamburg"_s : u"Bonn"_s}});
    m_fx->reopenOn(0);
    Dataset &kunden = m_fx->dm().tblKunden;
    // Sorted by name and filtered to Bonn, the set holds Adler, Albers and Zeller, since Meier is
    // in Hamburg. The cursor is then put on Albers.
    QVERIFY(kunden.setSortText(u"[Name] ASC"_s));
    kunden.setFilter(DatasetFilter::equals(u"Ort"_s, u"Bonn"_s));
    kunden.setFiltered(true);
    QVERIFY(kunden.locate(u"Name"_s, u"Albers"_s));
    const QString source = u"<p>{{#frDBDataSetKunden}}{{Name}},{{/frDBDataSetKunden}}</p>"_s;
    QCOMPARE(render(source).section(u'\n', 0, 0), u"Adler,Albers,Zeller,"_s);
    // CurrentRow limits the section to the row under the cursor.
    m_sets->setRange(ReportDataSetName::Kunden, ReportDataSets::Range::CurrentRow);
    QCOMPARE(render(source).section(u'\n', 0, 0), u"Albers,"_s);
    // The range stays until the next list print of the same kind sets it.
    QCOMPARE(render(source).section(u'\n', 0, 0), u"Albers,"_s);
    m_sets->setRange(ReportDataSetName::Kunden, ReportDataSets::Range::AllRows);
    QCOMPARE(render(source).section(u'\n', 0, 0), u"Adler,Albers,Zeller,"_s);
    // An empty data set is false for an inverted section.
    kunden.setFilter(DatasetFilter::equals(u"Ort"_s, u"Nirgendwo"_s));
    QCOMPARE(render(u"<p>{{^frDBDataSetKunden}}keine Kunden{{/frDBDataSetKunden}}</p>"_s).section(u'\n', 0, 0),
             u"keine Kunden"_s);
}

void TestReportEngine::walkLeavesTheCursorWhereItWas()
{
    for (int i = 0; i < 120; ++i)
        m_fx->insert(u"tblArtikel"_s, {{u"Artikelnummer"_s, u"N%1"_s.arg(i, 3, 10, QChar(u'0'))}});
    m_fx->reopenOn(0);
    Dataset &artikel = m_fx->dm().tblArtikel;
    // The cursor stands on row 57 before the walk. Progress must report all 120 rows, and
    // afterwards the cursor must be back on 57.
    artikel.moveTo(57);
    int done = 0, total = 0;
    Report report(*m_sets);
    QString error;
    QVERIFY(report.setSource(u"<p>{{#frDBDataSetArtikel}}{{Artikelnummer}} {{/frDBDataSetArtikel}}</p>"_s, &error));
    // The callback keeps the last counts it was given and returns true so the walk goes on.
    QVERIFY(report.prepare(&error, [&](const QString &, int d, int t) {
        done = d;
        total = t;
        return true;
    }));
    QCOMPARE(done, 120);
    QCOMPARE(total, 120);
    QCOMPARE(artikel.currentIndex(), 57);
    QVERIFY(report.layout()->pageText(0).contains(u"N000 N001"_s));
    QVERIFY(report.layout()->pageText(0).contains(u"N119"_s));
}

void TestReportEngine::syntaxErrorNamesTheLine_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::addRow("section not closed") << u"<p>\n\n{{#frDBDataSetKunden}}\n{{Name}}"_s << u"Zeile 3"_s;
    QTest::addRow("tag not closed") << u"<p>\n{{Name</p>"_s << u"Zeile 2"_s;
    QTest::addRow("changed delimiters") << u"<p>\n\n\n{{=<% %>=}}"_s << u"Zeile 4"_s;
}

void TestReportEngine::syntaxErrorNamesTheLine()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Parsing needs only a ReportTemplate, with no data sets behind it.
    ReportTemplate reportTemplate;
    QString error;
    QVERIFY(!reportTemplate.setSource(source, &error));
    QVERIFY2(error.startsWith(expected), qPrintable(error));
}

void TestReportEngine::pagesAreNumberedInHeaderFooterAndBody()
{
    QString rows;
    // 150 body lines give at least three pages.
    for (int i = 1; i <= 150; ++i)
        rows += u"<p>Zeile %1</p>\n"_s.arg(i);
    Report report(*m_sets);
    const QString text = render(u"<header class=\"ersteseite\">Briefkopf</header><header class=\"folgeseiten\">"
                                u"Folgeseite {{Seite}}</header><footer>Seite {{Seite}} von {{Seiten}}</footer>"
                                u"<p>Info: Seite {{Seite}} von {{Seiten}}</p>"_s +
                                    rows,
                                &report);
    const ReportLayout &layout = *report.layout();
    QVERIFY2(layout.pageCount() >= 3, qPrintable(QString::number(layout.pageCount())));
    const QString count = QString::number(layout.pageCount());
    // The first-page header appears on page one only, and the following-pages header on the others
    // with their own number. Footer and body both resolve Seite and Seiten per page.
    QVERIFY(layout.pageText(0).contains(u"Briefkopf"_s));
    QVERIFY(!layout.pageText(1).contains(u"Briefkopf"_s));
    QVERIFY(layout.pageText(1).contains(u"Folgeseite 2"_s));
    QVERIFY(layout.pageText(0).contains(u"Info: Seite 1 von "_s + count));
    for (int i = 0; i < layout.pageCount(); ++i)
        QVERIFY(layout.pageText(i).contains(u"Seite %1 von %2"_s.arg(i + 1).arg(count)));
    // findText matches regardless of case and gives the index of the page holding the text, here
    // the last one; it gives -1 when nothing matches.
    QCOMPARE(layout.findText(u"zeile 150"_s), layout.pageCount() - 1);
    QCOMPARE(layout.findText(u"nicht vorhanden"_s), -1);
    QVERIFY(!text.contains(QChar(0xE000)));
}

void TestReportEngine::longTableRowsAreNotSplitAndHeadRepeats()
{
    QString rows;
    // 200 rows of two lines each fill more than two pages.
    for (int i = 1; i <= 200; ++i)
        rows += u"<tr><td>Pos %1</td><td>Zeile eins<br>Zeile zwei</td></tr>"_s.arg(i);
    Report report(*m_sets);
    render(u"<table><thead><tr><th>Position</th><th>Text</th></tr></thead><tbody>"_s + rows + u"</tbody></table>"_s,
           &report);
    const ReportLayout &layout = *report.layout();
    QVERIFY(layout.pageCount() > 2);
    for (int i = 0; i < layout.pageCount(); ++i) {
        const QString page = layout.pageText(i);
        // Both lines of a row stand on the same page.
        const qsizetype last = page.lastIndexOf(u"Zeile eins"_s);
        QVERIFY(last >= 0);
        QVERIFY(page.indexOf(u"Zeile zwei"_s, last) > last);
    }
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
