/*
 * Exports one prepared invoice report as PDF, CSV, RTF, HTML and plain text, and reads each file
 * back to check its structure and content. init stores an invoice with 60 items, prepares a
 * template with a header, a footer with page numbers and a table with a repeating head, and
 * requires at least two pages. Every test writes into the fixture's sandbox. cleanup frees the
 * report, the data sets and the fixture in that order, each before what it was built on.
 */
#include "PrintFixture.h"
#include "printing/Report.h"
#include "printing/ReportDataSets.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"

#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every export of a prepared report is written whole and can be read back.
class TestReportExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pdfHasA4PagesAndTheText();
    void csvHoldsTheMainDataSetRows();
    void rtfIsWellFormed();
    void htmlAndTextHoldTheTotals();
    void unwritableTargetKeepsTheOldFile();

private:
    std::unique_ptr<PrintFixture> m_fx;
    std::unique_ptr<ReportDataSets> m_sets;
    std::unique_ptr<Report> m_report;
};

void TestReportExport::init()
{
    m_fx = std::make_unique<PrintFixture>();
    QVERIFY(m_fx->opened());
    QList<PrintFixture::Line> lines;
    for (int i = 1; i <= 60; ++i)
        lines.append({u"Leistung %1; \"Teil\""_s.arg(i), 1, 10.0 * i, 19});
    const int id = m_fx->addInvoice(u"RE-2024-0100"_s, lines);
    m_fx->reopenOn(id);
    m_sets = std::make_unique<ReportDataSets>(m_fx->dm());
    m_report = std::make_unique<Report>(*m_sets);
    QString error;
    QVERIFY2(m_report->setSource(uR"(<html><head><title>Rechnung</title></head><body>
<header><p>Kopf Müller &amp; Söhne</p></header><footer><p>Seite {{Seite}} von {{Seiten}}</p></footer>
{{#frDBDataSetVorgang}}<h1>Rechnung {{Vorgangsnummer}}</h1>
<table><thead><tr><th>Pos.</th><th>Text</th><th>Betrag</th></tr></thead><tbody>
{{#frDBDataSetVorgangsArtikel}}<tr><td>{{ArtPosNr}}</td><td>{{ArtBez}}</td><td>{{ArtGBNetto}}</td></tr>{{/frDBDataSetVorgangsArtikel}}
</tbody></table><p>Gesamtbetrag {{VorgangsBrutto}} €</p>{{/frDBDataSetVorgang}}</body></html>)"_s,
                                 &error),
             qPrintable(error));
    QVERIFY2(m_report->prepare(&error), qPrintable(error));
    QVERIFY(m_report->layout()->pageCount() >= 2);
}

void TestReportExport::cleanup()
{
    m_report.reset();
    m_sets.reset();
    m_fx.reset();
}

void TestReportExport::pdfHasA4PagesAndTheText()
{
    // Page size, page count and text are read back with the poppler tools, so without them the
    // test is skipped.
    if (!PrintFixture::havePoppler())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString path = m_fx->sandbox().path() + u"/rechnung.pdf"_s;
    QString error;
    QVERIFY2(ReportExport::write(ReportExport::Format::Pdf, *m_report, path, &error), qPrintable(error));
    const QString info = PrintFixture::pdfInfo(path);
    QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
    // The page count is accepted either after a fixed run of blanks or after any whitespace up to
    // the line end.
    QVERIFY2(info.contains(u"Pages:"_s + QString(14 - 6, u' ') + QString::number(m_report->layout()->pageCount())) ||
                 info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(m_report->layout()->pageCount()))),
             qPrintable(info));
    const QString text = PrintFixture::pdfText(path);
    QVERIFY2(text.contains(u"Rechnung RE-2024-0100"_s), qPrintable(text.left(500)));
    QVERIFY(text.contains(u"Kopf Müller & Söhne"_s));
    QVERIFY(text.contains(u"Gesamtbetrag 21.777,00 €"_s));
    QVERIFY(text.contains(u"Seite 1 von %1"_s.arg(m_report->layout()->pageCount())));
    // The table head stands on every page the table reaches.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), m_report->layout()->pageCount());
    for (const QString &page : pages)
        QVERIFY2(page.contains(QRegularExpression(u"Pos\\.\\s+Text\\s+Betrag"_s)), qPrintable(page.left(300)));
}

void TestReportExport::csvHoldsTheMainDataSetRows()
{
    const QString path = m_fx->sandbox().path() + u"/posten.csv"_s;
    QString error;
    // The item list is the main data set, so the CSV holds one row per item.
    QCOMPARE(m_report->reportTemplate().mainDataSet(), ReportDataSetName::VorgangsArtikel);
    QVERIFY2(ReportExport::write(ReportExport::Format::Csv, *m_report, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the UTF-8 byte order mark, which is cut off before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Read as a spreadsheet program does: quoted fields may hold semicolons and quotes.
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // quoted is true between an opening and a closing quote. Inside, a doubled quote stands for
    // one quote, and semicolons and line feeds stay part of the field. Outside, carriage returns
    // are dropped and each line feed ends a row, so the last row counts only if the file ends with
    // a line feed.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row.append(field);
            field.clear();
        } else if (c == u'\r') {
        } else if (c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // 61 rows: the column names and 60 items. Row 3 is the third item, and row 60 the last at 10 ×
    // 60 = 600,00. Every row must have as many fields as the header.
    QCOMPARE(rows.size(), 61);
    const int bez = int(rows.first().indexOf(u"ArtBez"_s));
    const int netto = int(rows.first().indexOf(u"ArtGBNetto"_s));
    QVERIFY(bez >= 0 && netto >= 0);
    QCOMPARE(rows.at(3).at(bez), u"Leistung 3; \"Teil\""_s);
    QCOMPARE(rows.at(60).at(netto), u"600,00"_s);
    for (const QStringList &r : rows)
        QCOMPARE(r.size(), rows.first().size());
}

void TestReportExport::rtfIsWellFormed()
{
    const QString path = m_fx->sandbox().path() + u"/rechnung.rtf"_s;
    QString error;
    QVERIFY2(ReportExport::write(ReportExport::Format::Rtf, *m_report, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // The depth of open groups must stay above zero until the outer group closes in the last two
    // bytes, and must end at zero.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i; // an escaped brace or backslash
            continue;
        }
        if (rtf.at(i) == '{')
            ++depth;
        else if (rtf.at(i) == '}')
            --depth;
        QVERIFY2(depth > 0 || i >= rtf.size() - 2, "a group closes before the end");
        QVERIFY(rtf.at(i) >= 0); // ASCII only: everything else is written as \uN
    }
    QCOMPARE(depth, 0);
    QVERIFY(rtf.contains("\\trowd"));
    // The euro sign is written as an RTF Unicode escape with "?" as its fallback. The page number
    // is a PAGE field.
    QVERIFY(rtf.contains("Gesamtbetrag 21.777,00 \\u8364?"));
    QVERIFY(rtf.contains("{\\field{\\*\\fldinst PAGE}"));
    // One \row for each of the 60 items and one for the table head.
    QCOMPARE(rtf.count("\\row"), 61);
}

void TestReportExport::htmlAndTextHoldTheTotals()
{
    const QString html = m_fx->sandbox().path() + u"/rechnung.html"_s;
    const QString txt = m_fx->sandbox().path() + u"/rechnung.txt"_s;
    QString error;
    QVERIFY2(ReportExport::write(ReportExport::Format::Html, *m_report, html, &error), qPrintable(error));
    QVERIFY2(ReportExport::write(ReportExport::Format::Text, *m_report, txt, &error), qPrintable(error));
    QFile htmlFile(html);
    QVERIFY(htmlFile.open(QIODevice::ReadOnly));
    const QString markup = QString::fromUtf8(htmlFile.readAll());
    // Every element that is opened is closed again, in order.
    QString body = markup.mid(markup.indexOf(u"<html"_s));
    // The XML reader starts at the <html> element, so anything written before it is not parsed.
    QXmlStreamReader xml(body.replace(u"<br />"_s, u"<br/>"_s));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + u" in line "_s + QString::number(xml.lineNumber())));
    // Read back through QTextDocument, the plain text holds the total and the header's "&" decoded
    // from &amp;.
    QTextDocument back;
    back.setHtml(markup);
    QVERIFY(back.toPlainText().contains(u"Gesamtbetrag 21.777,00 €"_s));
    QVERIFY(back.toPlainText().contains(u"Kopf Müller & Söhne"_s));

    QFile textFile(txt);
    QVERIFY(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());
    QVERIFY(text.contains(u"Gesamtbetrag 21.777,00 €"_s));
    QVERIFY(text.contains(u"60\tLeistung 60; \"Teil\"\t600,00"_s));
    // Form feeds divide the text file's pages, so there is one fewer than there are pages.
    QCOMPARE(text.count(u'\f'), m_report->layout()->pageCount() - 1);
}

void TestReportExport::unwritableTargetKeepsTheOldFile()
{
    // A folder that is a file cannot take the export, whoever runs the program.
    const QString blocker = m_fx->sandbox().writeFile(u"ablage"_s, "keine Ablage");
    const QString path = blocker + u"/rechnung.pdf"_s;
    QString error;
    // The write must fail with a message naming the path. The blocking file must keep its content,
    // and no other file may be left in the sandbox.
    QVERIFY(!ReportExport::write(ReportExport::Format::Pdf, *m_report, path, &error));
    QVERIFY2(error.startsWith(u"Die Datei \""_s + path + u"\" kann nicht geschrieben werden"_s), qPrintable(error));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keine Ablage"));
    QCOMPARE(QDir(m_fx->sandbox().path()).entryList(QDir::Files).size(), 1);
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
