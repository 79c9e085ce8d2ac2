/*
 * Tests the paged layout of long customer lists, where the report engine sets a table's records
 * page by page (ReportPagedBody, ReportRowEngine) rather than laying the whole body out as one
 * text document, as it does for short lists. Each test fills tblKunden with addCustomers, prepares
 * a template through prepared, and compares the result with a cursor walk (numbersInCursorOrder)
 * or a single-document layout (laidOutAsOneDocument). The checks cover record order, table heads,
 * headers and footers, page counts, the pixels of a page and every export format. Stopping
 * preparation or export is tested too: the cursor returns to its row, no new file is left and an
 * older file keeps its bytes.
 */
#include "PrintFixture.h"
#include "datastore/Dataset.h"
#include "printing/CompanyData.h"
#include "printing/DefaultTemplates.h"
#include "printing/Report.h"
#include "printing/ReportContext.h"
#include "printing/ReportDataSets.h"
#include "printing/ReportExport.h"
#include "printing/ReportGlobals.h"
#include "printing/ReportLayout.h"
#include "printing/ReportPagedBody.h"
#include "printing/ReportRowEngine.h"
#include "printing/ReportTemplate.h"

#include <QPainter>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A list whose rows are framed on every side, with a background, cells aligned to the middle and
// the bottom, a paragraph inside a cell and bold text: what the row engine draws itself.
const QString FramedList = uR"(<html><head><title>Kunden</title><style>
table.k td { border: 1px solid #808080; padding: 3px 6px 2px 4px; font-size: 8pt; }
td.grund { background-color: #eef2f7; }
th { border-bottom: 2px solid #203040; padding: 4px; font-size: 8pt; }
</style></head><body>
<table class="k" width="100%" cellspacing="0" cellpadding="0">
<thead><tr><th width="10%" align="left">Nr.</th><th width="45%" align="left">Kunde</th><th align="right">Ort</th></tr></thead>
<tbody>{{#frDBDataSetKunden}}<tr><td valign="middle" class="grund">{{IDKunden}}</td><td><b>{{Name}}</b>,&nbsp;{{Vorname}}{{#Firma}}<p style="margin-top: 4px">{{Firma}}</p>{{/Firma}}</td><td align="right" valign="bottom">{{PLZ}} {{Ort}}</td></tr>
{{/frDBDataSetKunden}}</tbody>
</table></body></html>)"_s;

// Text before and after the table, and a fixed row after the records.
const QString ListWithTitleAndTotal = uR"(<html><body>
<h1>Alle Kunden</h1>
<p>Stand {{Datum}}, Seite {{Seite}} von {{Seiten}}</p>
<table width="100%" cellspacing="0" cellpadding="2">
<thead><tr><th align="left">Nr.</th><th align="left">Name</th></tr></thead>
<tbody>{{#frDBDataSetKunden}}<tr><td>{{IDKunden}}</td><td>{{Vorname}} {{Name}}</td></tr>{{/frDBDataSetKunden}}
<tr><td></td><td>Ende der Kundenliste</td></tr></tbody>
</table>
<p>Diese Liste ist vertraulich.</p>
</body></html>)"_s;

// Dotted lines are not drawn by the row engine: every record is set as a document of its own.
const QString DottedList = uR"(<html><head><style>td { border-bottom: 1px dotted black; }</style></head><body>
<table width="100%"><thead><tr><th>Nr.</th><th>Name</th></tr></thead>
{{#frDBDataSetKunden}}<tr><td>{{IDKunden}}</td><td>{{Name}}</td></tr>{{/frDBDataSetKunden}}
</table></body></html>)"_s;

// A table inside another element cannot continue on a page of its own: the list is one document.
const QString NestedList = uR"(<html><body><div style="margin-left: 20px">
<table><thead><tr><th>Nr.</th><th>Name</th></tr></thead>
{{#frDBDataSetKunden}}<tr><td>{{IDKunden}}</td><td>{{Name}}</td></tr>{{/frDBDataSetKunden}}
</table></div></body></html>)"_s;

QImage pageImage(const ReportLayout &layout, int page)
{
    // The image is twice the page size and starts white. The painter is scaled by 2 so the layout
    // paints in its own units, and callers scale margins and body size by 2 to find regions in the
    // image.
    QImage image((ReportLayout::pageSize() * 2).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    layout.paintPage(painter, page);
    return image;
}

// The customer numbers a page's text shows, in order: the lines that start with a number and a tab.
QStringList numbersOn(const QString &text)
{
    QStringList numbers;
    // MultilineOption lets ^ match at the start of every line; the pattern is static so it is
    // built once.
    static const QRegularExpression row(u"^(\\d+)\\t"_s, QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured(1));
    return numbers;
}

// The text of a layout's pages, page after page, without what belongs to the page rather than to the
// report: the header's lines, the footer "… Seite n von m", the table head a page repeats and empty
// lines. Two layouts of one report give the same lines however they break the pages.
QStringList contentLines(const ReportLayout &layout, const QStringList &header)
{
    // Lines are trimmed first. Dropped are header lines, lines starting with the "Nr." head cell,
    // blank lines, and footer lines with or without the "Kundenliste · " prefix.
    static const QRegularExpression footer(u"^(Kundenliste · )?Seite \\d+ von \\d+$"_s);
    QStringList lines;
    for (int i = 0; i < layout.pageCount(); ++i) {
        for (const QString &line : layout.pageText(i).split(u'\n')) {
            const QString text = line.trimmed();
            if (!text.isEmpty() && !header.contains(text) && !text.startsWith(u"Nr.\t"_s) &&
                !footer.match(text).hasMatch())
                lines.append(text);
        }
    }
    return lines;
}

} // namespace

// Long lists laid out page by page: every record once, in order and whole, the table head on each
// page, the page count right, drawn as the text document draws a table, and every export.
class TestReportPaging : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyRecordOnceInOrderAndWhole_data();
    void everyRecordOnceInOrderAndWhole();
    void aroundTheThresholdTheTextIsThatOfOneDocument_data();
    void aroundTheThresholdTheTextIsThatOfOneDocument();
    void textBeforeAndAfterTheListStaysWhereItBelongs();
    void pagesLookAsTheDocumentDrawsThem_data();
    void pagesLookAsTheDocumentDrawsThem();
    void measuringAgreesWithSetting_data();
    void measuringAgreesWithSetting();
    void exportsHoldEveryRecord();
    void stoppingLeavesNothingBehind();
    void stoppedExportKeepsWhatWasThere_data();
    void stoppedExportKeepsWhatWasThere();

private:
    void addCustomers(int count);
    QStringList numbersInCursorOrder();
    std::unique_ptr<Report> prepared(const QString &source);
    std::unique_ptr<ReportLayout> laidOutAsOneDocument(const QString &source);

    std::unique_ptr<PrintFixture> m_fx;
    std::unique_ptr<ReportDataSets> m_sets;
};

void TestReportPaging::init()
{
    m_fx = std::make_unique<PrintFixture>();
    QVERIFY(m_fx->opened());
    m_sets = std::make_unique<ReportDataSets>(m_fx->dm());
}

void TestReportPaging::cleanup()
{
    m_sets.reset();
    m_fx.reset();
}

void TestReportPaging::addCustomers(int count)
{
    // All inserts run in one transaction.
    m_fx->dm().db.execute(u"BEGIN"_s);
    for (int i = 1; i <= count; ++i) {
        // The PLZ is "8" followed by i padded to four digits: i = 5 gives 80005.
        QVariantMap values{{u"Name"_s, u"Muster%1"_s.arg(i)},
                           {u"Vorname"_s, u"Hans"_s},
                           {u"Strasse"_s, u"Lindenweg %1"_s.arg(i)},
                           {u"PLZ"_s, u"8%1"_s.arg(i, 4, 10, QChar(u'0'))},
                           {u"Ort"_s, u"München"_s},
                           {u"Telefon"_s, u"089 %1"_s.arg(i)}};
        // Rows of one, two and three lines, and names that wrap.
        if (i % 3 != 0)
            values.insert(u"Firma"_s, i % 7 == 0
                                          ? u"Gesellschaft für Anlagenbau und Instandhaltung Nummer %1 mbH"_s.arg(i)
                                          : u"Firma %1 GmbH"_s.arg(i));
        if (i % 11 != 0)
            values.insert(u"Email"_s, u"hans%1@example.de"_s.arg(i));
        if (i % 13 == 0)
            values.insert(u"Vorname"_s, u"<b>Jürgen & Söhne</b>"_s);
        m_fx->insert(u"tblKunden"_s, values);
    }
    m_fx->dm().db.execute(u"COMMIT"_s);
    m_fx->reopenOn(0);
}

QStringList TestReportPaging::numbersInCursorOrder()
{
    QStringList numbers;
    Dataset &kunden = m_fx->dm().tblKunden;
    // Walks the set from the first row to the end, then puts the cursor back on the first row. The
    // result is the order the tests expect from the reports.
    for (kunden.first(); !kunden.eof(); kunden.next())
        numbers.append(kunden.value(u"IDKunden"_s).toString());
    kunden.first();
    return numbers;
}

std::unique_ptr<Report> TestReportPaging::prepared(const QString &source)
{
    auto report = std::make_unique<Report>(*m_sets);
    QString error;
    // Null on failure, with the error logged; callers check it with QVERIFY.
    if (!report->setSource(source, &error) || !report->prepare(&error)) {
        qWarning() << error;
        return {};
    }
    return report;
}

std::unique_ptr<ReportLayout> TestReportPaging::laidOutAsOneDocument(const QString &source)
{
    // Rendered without a row store: every record stays in the text, and the body is one document.
    ReportTemplate reportTemplate;
    QString error;
    if (!reportTemplate.setSource(source, &error)) {
        qWarning() << error;
        return {};
    }
    Tdm &dm = m_fx->dm();
    // Builds the context from the company data, the globals and the VAT-rate list, renders the
    // template to HTML, and lays that HTML out whole with the company logo.
    const CompanyData company = CompanyData::load(dm.db);
    ReportContext context(*m_sets, ReportGlobals::make(dm, company));
    context.setList(u"UStSaetze"_s, ReportGlobals::vatRates(dm));
    QString html;
    if (!reportTemplate.render(context, &html, &error)) {
        qWarning() << error;
        return {};
    }
    return std::make_unique<ReportLayout>(html, company.logo);
}

void TestReportPaging::everyRecordOnceInOrderAndWhole_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<bool>("ownLayout");
    QTest::addColumn<QString>("head");
    // paged tells whether the row engine takes the list. ownLayout tells whether it draws every
    // row itself, which is documentKinds() == 0. head is the table head as it reads in page text.
    QTest::addRow("shipped customer list") << DefaultTemplates::text(u"Kundenliste.html"_s) << true << true
                                           << u"Nr.\tFirma / Name\tAnschrift\tTelefon / E-Mail"_s;
    QTest::addRow("framed rows") << FramedList << true << true << u"Nr.\tKunde\tOrt"_s;
    QTest::addRow("rows set as documents") << DottedList << true << false << u"Nr.\tName"_s;
    QTest::addRow("table inside another element") << NestedList << false << false << u"Nr.\tName"_s;
}

void TestReportPaging::everyRecordOnceInOrderAndWhole()
{
    QFETCH(QString, source);
    QFETCH(bool, paged);
    QFETCH(bool, ownLayout);
    QFETCH(QString, head);
    // 450 customers, far above the 200 at which, by the threshold test, lists are still one
    // document.
    addCustomers(450);
    const QStringList expected = numbersInCursorOrder();
    const auto report = prepared(source);
    QVERIFY(report);
    const ReportLayout &layout = *report->layout();
    QCOMPARE(layout.paged() != nullptr, paged);
    if (paged)
        QCOMPARE(layout.paged()->documentKinds() == 0, ownLayout);
    QVERIFY(layout.pageCount() > 5);
    QStringList numbers;
    for (int i = 0; i < layout.pageCount(); ++i) {
        const QString text = layout.pageText(i);
        // A document repeats the head as drawing only; its text has it on the first page.
        if (paged || i == 0)
            QVERIFY2(text.contains(head), qPrintable(u"page %1: "_s.arg(i + 1) + text.left(300)));
        numbers += numbersOn(text);
    }
    QCOMPARE(numbers, expected);
    if (source == DefaultTemplates::text(u"Kundenliste.html"_s)) {
        // Each record stands whole on one page: its company, name, address and e-mail together.
        for (int i = 0; i < layout.pageCount(); ++i) {
            const QString text = layout.pageText(i);
            QVERIFY(text.contains(u"Seite %1 von %2"_s.arg(i + 1).arg(layout.pageCount())));
            for (const QString &number : numbersOn(text)) {
                // Example: n = 14 is a multiple of 7 but not of 3. Its text is 14, a tab, the long
                // company name and a line feed, then "Hans Muster14", a tab, "Lindenweg 14", a
                // line feed and the PLZ's first digit 8.
                const int n = number.toInt();
                QString record = number + u'\t';
                if (n % 3 != 0)
                    record += (n % 7 == 0 ? u"Gesellschaft für Anlagenbau und Instandhaltung Nummer %1 mbH"_s.arg(n)
                                          : u"Firma %1 GmbH"_s.arg(n)) +
                              u'\n';
                record +=
                    (n % 13 == 0 ? u"<b>Jürgen & Söhne</b>"_s : u"Hans"_s) + u" Muster%1\tLindenweg %1\n8"_s.arg(n);
                QVERIFY2(text.contains(record), qPrintable(record));
                // The phone number, with the e-mail on the next line for every row that has one.
                if (n % 11 != 0)
                    QVERIFY(text.contains(u"089 %1\nhans%1@example.de"_s.arg(n)));
            }
        }
    }
}

void TestReportPaging::aroundTheThresholdTheTextIsThatOfOneDocument_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("customers");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<QStringList>("header");
    const QString list = DefaultTemplates::text(u"Kundenliste.html"_s);
    const QStringList listHeader = {u"Kundenliste"_s, u"· Stand 15.03.2024"_s};
    // 199 and 200 customers are laid out as one document and 201 are paged; on both sides of that
    // line the text must be the same.
    for (const auto &[customers, paged] : {std::pair{199, false}, {200, false}, {201, true}}) {
        QTest::addRow("shipped customer list, %d customers", customers) << list << customers << paged << listHeader;
        QTest::addRow("text before and after, %d customers", customers)
            << ListWithTitleAndTotal << customers << paged << QStringList();
    }
}

void TestReportPaging::aroundTheThresholdTheTextIsThatOfOneDocument()
{
    QFETCH(QString, source);
    QFETCH(int, customers);
    QFETCH(bool, paged);
    QFETCH(QStringList, header);
    addCustomers(customers);
    const auto report = prepared(source);
    QVERIFY(report);
    const ReportLayout &layout = *report->layout();
    QCOMPARE(layout.paged() != nullptr, paged);
    // The same template laid out as one document must not be paged and must have the same page
    // count.
    const auto document = laidOutAsOneDocument(source);
    QVERIFY(document);
    QVERIFY(!document->paged());
    const int pages = layout.pageCount();
    QVERIFY(pages > 3);
    QCOMPARE(pages, document->pageCount());
    QStringList numbers;
    for (int i = 0; i < pages; ++i) {
        // The text is trimmed so that the header has to open the page and the footer has to close
        // it.
        const QString text = layout.pageText(i).trimmed();
        numbers += numbersOn(text);
        // Header and footer on every page, the footer with its number and the count.
        if (!header.isEmpty())
            QVERIFY2(text.startsWith(header.join(u'\n')), qPrintable(text.left(100)));
        QVERIFY2(text.endsWith(u"Seite %1 von %2"_s.arg(i + 1).arg(pages)), qPrintable(text.right(100)));
    }
    QCOMPARE(numbers, numbersInCursorOrder());
    // Line for line the text of the one document, wherever a page ends.
    QCOMPARE(contentLines(layout, header), contentLines(*document, header));
}

void TestReportPaging::textBeforeAndAfterTheListStaysWhereItBelongs()
{
    // 600 customers: the title only on page one, the fixed row and the closing paragraph only on
    // the last page, and the table head on every page.
    addCustomers(600);
    const QStringList expected = numbersInCursorOrder();
    const auto report = prepared(ListWithTitleAndTotal);
    QVERIFY(report);
    const ReportLayout &layout = *report->layout();
    QVERIFY(layout.paged());
    const int pages = layout.pageCount();
    QVERIFY(pages > 5);
    QStringList numbers;
    for (int i = 0; i < pages; ++i) {
        const QString text = layout.pageText(i);
        numbers += numbersOn(text);
        QCOMPARE(text.contains(u"Alle Kunden"_s), i == 0);
        QCOMPARE(text.contains(u"Diese Liste ist vertraulich."_s), i == pages - 1);
        QCOMPARE(text.contains(u"\tEnde der Kundenliste"_s), i == pages - 1);
        QVERIFY2(text.contains(u"Nr.\tName"_s), qPrintable(text.left(200)));
    }
    QCOMPARE(numbers, expected);
    // The page count in the text before the list is the count of all pages.
    QVERIFY2(layout.pageText(0).contains(u"Seite 1 von %1"_s.arg(pages)), qPrintable(layout.pageText(0).left(200)));
    // On the last page the fixed row stands before the closing paragraph.
    QVERIFY(layout.pageText(pages - 1).indexOf(u"Ende der Kundenliste"_s) <
            layout.pageText(pages - 1).indexOf(u"Diese Liste ist vertraulich."_s));
}

void TestReportPaging::pagesLookAsTheDocumentDrawsThem_data()
{
    QTest::addColumn<QString>("source");
    QTest::addRow("shipped customer list") << DefaultTemplates::text(u"Kundenliste.html"_s);
    QTest::addRow("framed rows") << FramedList;
}

void TestReportPaging::pagesLookAsTheDocumentDrawsThem()
{
    QFETCH(QString, source);
    addCustomers(450);
    const auto report = prepared(source);
    QVERIFY(report);
    const ReportLayout &layout = *report->layout();
    QVERIFY(layout.paged());
    QCOMPARE(layout.paged()->documentKinds(), 0);
    // A page from the middle of the list, compared with the same records laid out alone.
    const int page = 3;
    const QImage paged = pageImage(layout, page);
    const QStringList numbers = numbersOn(layout.pageText(page));
    QVERIFY(numbers.size() > 10);
    // The same records alone make a short list, which the text document lays out as one page.
    m_fx->dm().db.execute(u"DELETE FROM tblKunden WHERE IDKunden NOT IN (%1)"_s.arg(numbers.join(u',')));
    m_fx->reopenOn(0);
    const auto whole = prepared(source);
    QVERIFY(whole);
    QVERIFY(!whole->layout()->paged());
    QCOMPARE(whole->layout()->pageCount(), 1);
    const QImage document = pageImage(*whole->layout(), 0);
    // The body of the page, drawn to the pixel alike (header and footer differ by the page number).
    const QMarginsF margins = layout.margins() * 2;
    const QRect body = QRectF(QPointF(margins.left(), margins.top()), layout.bodySize() * 2).toRect();
    // differing counts the pixels of the body rectangle that differ between the two images; it
    // must stay zero.
    int differing = 0;
    for (int y = body.top(); y <= body.bottom(); ++y) {
        for (int x = body.left(); x <= body.right(); ++x)
            differing += paged.pixel(x, y) != document.pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

void TestReportPaging::measuringAgreesWithSetting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("short") << u"Muster"_s;
    QTest::addRow("wraps") << u"Gesellschaft für Anlagenbau und Instandhaltung der Stadtwerke Neustadt"_s;
    QTest::addRow("one long word") << u"Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenanspruch"_s;
    QTest::addRow("line breaks") << u"erste Zeile\nzweite Zeile\n"_s;
    QTest::addRow("characters of another font") << u"Müller 東京 محمد"_s;
    QTest::addRow("tabs and no-break spaces") << u"Spalte\tSpalte\u00a0fest\u00adtrennbar"_s;
    QTest::addRow("empty") << QString();
}

void TestReportPaging::measuringAgreesWithSetting()
{
    QFETCH(QString, name);
    // A column only as wide as a short name, so that text meets its edge in every way.
    ReportRowEngine::Table table;
    table.tableOpen = u"<table width=\"30%\" cellspacing=\"1\" cellpadding=\"2\">"_s;
    table.head = u"<tr><th>Nr.</th><th>Name</th></tr>"_s;
    table.styleSheet = u"td { font-size: 9pt; }"_s;
    table.width = 600;
    ReportRowEngine engine(table);
    QString why;
    // setUp is given a sample row, and why receives its reason if it fails.
    QVERIFY2(engine.setUp({u"<tr><td>1</td><td>Muster</td></tr>"_s}, &why), qPrintable(why));
    // The name is HTML-escaped and its line feeds become <br>, so each case reaches the cell as
    // text with real line breaks.
    QString escaped = name.toHtmlEscaped();
    escaped.replace(u'\n', u"<br>"_s);
    // A plain record, and one with the name twice and once in bold, so it wraps sooner.
    const QStringList records = {u"<tr><td>1</td><td>"_s + escaped + u"</td></tr>"_s,
                                 u"<tr><td>2</td><td><b>"_s + escaped + u"</b> und "_s + escaped + u"</td></tr>"_s};
    for (const QString &record : records) {
        // The same record many times: the measure is checked against setting now and then as well.
        for (int i = 0; i < 40; ++i)
            QCOMPARE(engine.measure(record), engine.advance(*engine.layOut(record)));
    }
    // No record had to be set as a document of its own.
    QCOMPARE(engine.documentKinds(), 0);
}

void TestReportPaging::exportsHoldEveryRecord()
{
    addCustomers(450);
    const QStringList expected = numbersInCursorOrder();
    const auto report = prepared(DefaultTemplates::text(u"Kundenliste.html"_s));
    QVERIFY(report);
    const ReportLayout &layout = *report->layout();
    QVERIFY(layout.paged());
    const QString folder = m_fx->sandbox().path();
    QString error;

    QVERIFY2(ReportExport::write(ReportExport::Format::Text, *report, folder + u"/liste.txt"_s, &error),
             qPrintable(error));
    QFile textFile(folder + u"/liste.txt"_s);
    QVERIFY(textFile.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(textFile.readAll());
    // Form feeds divide the pages, one fewer than there are.
    QCOMPARE(text.count(u'\f'), layout.pageCount() - 1);
    text.remove(u'\r');
    QCOMPARE(numbersOn(text), expected);

    QVERIFY2(ReportExport::write(ReportExport::Format::Rtf, *report, folder + u"/liste.rtf"_s, &error),
             qPrintable(error));
    QFile rtfFile(folder + u"/liste.rtf"_s);
    QVERIFY(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtf = rtfFile.readAll();
    // The records, the table head and the one row of the header's table.
    QCOMPARE(rtf.count("\\row"), expected.size() + 2);
    // Unescaped opening and closing braces balance.
    QCOMPARE(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
    // One table from the head to the last record: no paragraph between two parts of it.
    const qsizetype tableHead = rtf.indexOf("Firma / Name");
    QVERIFY(tableHead > 0);
    QCOMPARE(rtf.indexOf("\\pard \\par\n\\trowd", tableHead), -1);

    QVERIFY2(ReportExport::write(ReportExport::Format::Html, *report, folder + u"/liste.html"_s, &error),
             qPrintable(error));
    QFile htmlFile(folder + u"/liste.html"_s);
    QVERIFY(htmlFile.open(QIODevice::ReadOnly));
    QTextDocument back;
    back.setHtml(QString::fromUtf8(htmlFile.readAll()));
    const QString html = back.toPlainText();
    QVERIFY(html.contains(u"Kundenliste"_s));
    QVERIFY(html.contains(u"Seite 1 von %1"_s.arg(layout.pageCount())));
    // The line feed after each number keeps "Lindenweg 1" from matching inside "Lindenweg 10".
    for (const QString &number : expected)
        QVERIFY(html.contains(u"Lindenweg "_s + number + u'\n'));

    // The PDF part comes last, because the test ends here when poppler is missing.
    if (!PrintFixture::havePoppler())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY2(ReportExport::write(ReportExport::Format::Pdf, *report, folder + u"/liste.pdf"_s, &error),
             qPrintable(error));
    QVERIFY(PrintFixture::pdfInfo(folder + u"/liste.pdf"_s)
                .contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(layout.pageCount()))));
    const QStringList pdfPages = PrintFixture::pdfText(folder + u"/liste.pdf"_s).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pdfPages.size(), layout.pageCount());
    QVERIFY(pdfPages.first().contains(u"Lindenweg "_s + expected.first()));
    QVERIFY(pdfPages.last().contains(u"Lindenweg "_s + expected.last()));
    QVERIFY(pdfPages.last().contains(u"Seite %1 von %1"_s.arg(layout.pageCount())));
}

void TestReportPaging::stoppingLeavesNothingBehind()
{
    addCustomers(450);
    Dataset &kunden = m_fx->dm().tblKunden;
    // The cursor is put on row 17 and must stand there again after each stop.
    kunden.moveTo(17);
    Report report(*m_sets);
    QString error;
    QVERIFY(report.setSource(DefaultTemplates::text(u"Kundenliste.html"_s), &error));
    for (const QString &stopAt : {ReportStep::Reading, ReportStep::Layout}) {
        // The callback stops once the chosen step reports 100 done. A stop counts as a
        // cancellation: error stays empty and the report is not prepared.
        const bool ok =
            report.prepare(&error, [&](const QString &step, int done, int) { return step != stopAt || done < 100; });
        QVERIFY(!ok);
        QVERIFY(report.wasCancelled());
        QVERIFY(error.isEmpty());
        QVERIFY(!report.isPrepared());
        QCOMPARE(kunden.currentIndex(), 17);
    }
    // Stopped, then started again, the template gives the whole list.
    QVERIFY2(report.prepare(&error), qPrintable(error));
    QVERIFY(!report.wasCancelled());
    const QString pdf = m_fx->sandbox().path() + u"/liste.pdf"_s;
    // The PDF export is stopped once 3 are done. No PDF and no other file may remain in the
    // sandbox.
    QVERIFY(!ReportExport::write(ReportExport::Format::Pdf, report, pdf, &error,
                                 [](const QString &, int done, int) { return done < 3; }));
    QVERIFY(error.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(m_fx->sandbox().path()).entryList(QDir::Files).size(), 0);
}

void TestReportPaging::stoppedExportKeepsWhatWasThere_data()
{
    QTest::addColumn<ReportExport::Format>("format");
    QTest::addColumn<bool>("fileThere");
    // Each format is written once to a new path and once over an older file.
    for (const bool there : {false, true}) {
        const char *what = there ? "over an older file" : "new file";
        QTest::addRow("PDF, %s", what) << ReportExport::Format::Pdf << there;
        QTest::addRow("RTF, %s", what) << ReportExport::Format::Rtf << there;
        QTest::addRow("text, %s", what) << ReportExport::Format::Text << there;
    }
}

void TestReportPaging::stoppedExportKeepsWhatWasThere()
{
    QFETCH(ReportExport::Format, format);
    QFETCH(bool, fileThere);
    addCustomers(450);
    const auto report = prepared(DefaultTemplates::text(u"Kundenliste.html"_s));
    QVERIFY(report);
    QVERIFY(report->layout()->paged());
    const QByteArray older = "eine ältere Liste";
    const QString path =
        fileThere ? m_fx->sandbox().writeFile(u"liste"_s, older) : m_fx->sandbox().path() + u"/liste"_s;
    // Stopped half-way through writing, once something has been written.
    int stoppedAt = -1;
    int stoppedOf = -1;
    // error starts non-empty, so the check below shows that write cleared it on stop.
    QString error = u"unverändert"_s;
    QVERIFY(!ReportExport::write(format, *report, path, &error, [&](const QString &step, int done, int total) {
        // The export goes on until the writing step is half done; then the counts are kept and it
        // is stopped.
        if (step != ReportStep::Writing || done * 2 < total)
            return true;
        stoppedAt = done;
        stoppedOf = total;
        return false;
    }));
    QVERIFY(error.isEmpty());
    // Something was written and more was still to come, so the stop fell in the middle of writing.
    QVERIFY(stoppedAt > 0);
    QVERIFY(stoppedAt < stoppedOf);
    // Only the older file remains, if there was one, and its bytes are unchanged.
    QCOMPARE(QDir(m_fx->sandbox().path()).entryList(QDir::Files), fileThere ? QStringList{u"liste"_s} : QStringList{});
    if (fileThere) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), older);
    }
}

QTEST_MAIN(TestReportPaging)
#include "tst_reportpaging.moc"
