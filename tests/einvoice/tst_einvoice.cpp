/*
 * Writes every document of the case table as an XRechnung file in CII and in UBL syntax and as a
 * hybrid PDF, then runs the external validator once over all of them in initTestCase. The verdicts
 * go into shared maps that acceptedByTheRules later reads by case name, so initTestCase must run
 * before any data-driven slot. The other slots compare the printed PDF text with the electronic
 * amounts, check the embedded XML and the stored codes, expect refusal messages with no file
 * written, upgrade an older database file, and scan the GiroCode. All slots share one fixture, so
 * each resets the company data to the demo after changing it.
 */
#include "EInvoiceFixture.h"
#include "SchemaSql.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "einvoice/CiiWriter.h"
#include "einvoice/EInvoiceExport.h"
#include "printing/ExportPdfJob.h"
#include "printing/ReportExport.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A document of the table, with what has to be set up around it.
struct Case
{
    // Serves as the row name of the data-driven slots and as the key into m_written.
    QString name;
    CaseDocument document;
    // Runs after the demo company is saved and before the document is added, so it can change
    // company data or lookup tables for this case only; it is empty for most cases.
    std::function<void(EInvoiceFixture &)> before = {};
};

// Holds umlauts, an ampersand, quotes and angle brackets in one string, and is reused in several
// company and customer fields of the markup case.
const QString Special = uR"(Grüße & "Öl" <Süß>)"_s;

// Builds 100 lines that vary by index. For i = 1 the quantity is 1 + 1 % 7 = 2, the price 3.15 +
// 1.37 = 4.52, the rate 19 and the unit "Stück". For i = 3 the quantity is 4, the price 7.26 and
// the rate 7, because 3 % 3 == 0. Even indices use "Stunde".
QList<CaseLine> hundredLines()
{
    QList<CaseLine> lines;
    for (int i = 1; i <= 100; ++i)
        lines.append({u"Leistung %1"_s.arg(i), double(1 + i % 7), 3.15 + 1.37 * i, i % 3 == 0 ? 7.0 : 19.0,
                      i % 2 ? u"Stück"_s : u"Stunde"_s, u"Beschreibung der Leistung %1"_s.arg(i)});
    return lines;
}

// The documents every form is written of, as the table of the checks names them.
const QList<Case> &cases()
{
    // Built once on the first call. Its order gives the file index in initTestCase: the first case
    // writes 1-cii.xml, 1-ubl.xml and 1.pdf.
    static const QList<Case> table = {
        {u"19 %"_s,
         {u"RE-19"_s,
          4,
          {{u"Montage Küche"_s, 3, 80, 19, u"Stunde"_s},
           {u"Kleinteile"_s, 1, 10, 19},
           {u"Umzugskartons"_s, 2, 4.5, 19, u"Karton"_s},
           {u"Sonstiges"_s, 1, 3, 19, u"Gebinde"_s}}},
         [](EInvoiceFixture &fx) {
             // Stores the code in lower case for "Karton"; unitsAndCategoriesAsStored expects it
             // as XCT. No code is added for "Gebinde", so that line is expected as C62.
             fx.insert(u"tblEinheit"_s, {{u"Einheit"_s, u"Karton"_s}, {u"EinheitCode"_s, u"xct"_s}});
         }},
        {u"7 % and 19 %"_s,
         {u"RE-MIX"_s,
          4,
          {{u"Fachbuch"_s, 2, 24.9, 7}, {u"Beratung"_s, 1.5, 95, 19, u"Stunde"_s}, {u"Porto"_s, 1, 1.55, 7}}}},
        {u"both rates rounded up"_s, {u"RE-HALB"_s, 4, {{u"Aufkleber"_s, 1, 0.5, 7}, {u"Karte"_s, 1, 0.5, 19}}}},
        {u"tax-free delivery within the EU"_s,
         {u"RE-EU"_s,
          4,
          {{u"Monitor"_s, 4, 249.9, 19}, {u"Kabel"_s, 4, 12.5, 7}},
          true,
          false,
          {{u"VorgangsKdFirma"_s, u"Gasthof Alpenblick KG"_s},
           {u"VorgangsKdLand"_s, u"Österreich"_s},
           {u"VorgangsKdPLZ"_s, u"6020"_s},
           {u"VorgangsKdOrt"_s, u"Innsbruck"_s},
           {u"VorgangsKdUstID"_s, u"ATU 5839 2716"_s}}}},
        {u"export abroad"_s,
         {u"RE-CH"_s,
          4,
          {{u"Drucker"_s, 1, 549.85, 19}},
          false,
          true,
          {{u"VorgangsKdFirma"_s, u"Brunner AG"_s},
           {u"VorgangsKdLand"_s, u"CH"_s},
           {u"VorgangsKdPLZ"_s, u"8001"_s},
           {u"VorgangsKdOrt"_s, u"Zürich"_s},
           {u"VorgangsKdUstID"_s, u"CHE-112.934.587 MWST"_s}}}},
        {u"credit note"_s, {u"GU-1"_s, 6, {{u"Rücknahme Monitor"_s, 1, 249.9, 19}, {u"Versand"_s, 1, 6.9, 19}}}},
        {u"umlauts and markup characters in every text"_s,
         {u"RE-<&>\"ÄÖÜ\""_s,
          4,
          {{Special, 2, 19.99, 19, u"Stück"_s, u"Zeile 1 & <2>\r\nZeile \"3\" ß"_s}, {u"Ähre <&> \"ÿ\""_s, 1, 5, 7}},
          false,
          false,
          {{u"VorgangsKdFirma"_s, u"Bäcker & Söhne <Nord> \"Ölmühle\""_s},
           {u"VorgangsKdVorname"_s, Special},
           {u"VorgangsKdName"_s, Special},
           {u"VorgangsKdAbteilung"_s, Special},
           {u"VorgangsKdStrasse"_s, u"Straße <3> & \"Hof\""_s},
           {u"VorgangsKdOrt"_s, u"Öhringen & <Süd>"_s},
           {u"VorgangsBemerkung"_s, u"Lieferung \"frei Haus\" & <sofort>\r\nüber Nürnberg"_s},
           {u"VorgangsKdLeitwegID"_s, u"Bestellung <4711> & \"Ü\""_s}}},
         [](EInvoiceFixture &fx) {
             // Puts markup characters into the company name, street, managing director and payment
             // text. initTestCase saves the demo company again before the next case.
             CompanyData company = CompanyData::demo();
             company.name = u"Korvent & Söhne <Büro> \"Nord\""_s;
             company.strasse = u"Hafenstraße <12> & \"Kai\""_s;
             company.geschaeftsfuehrer = Special;
             company.zahlungstext = u"Zahlbar & <bitte> \"sofort\" – danke!"_s;
             CompanyData::save(fx.dm().db, company);
         }},
        {u"100 line items"_s, {u"RE-100"_s, 4, hundredLines()}},
        {u"quantities with three decimals"_s,
         {u"RE-KG"_s,
          4,
          {{u"Kaffee"_s, 1.255, 3.99, 7, u"kg"_s},
           {u"Kabel"_s, 12.375, 1.99, 19, u"m"_s},
           {u"Wartung"_s, 2.125, 85, 19, u"Stunde"_s},
           {u"Tee"_s, 0.333, 12.4, 7, u"kg"_s}}}},
        {u"negative line"_s,
         {u"RE-NEG"_s,
          4,
          {{u"Schreibtisch"_s, 3, 100, 19}, {u"Rückgabe Stuhl"_s, -1, 25, 19}, {u"Treuerabatt"_s, 1, -15.5, 19}}}},
        {u"public buyer with a Leitweg-ID and no e-mail"_s,
         {u"RE-AMT"_s,
          4,
          {{u"Beratung"_s, 8, 95, 19, u"Stunde"_s}},
          false,
          false,
          {{u"VorgangsKdFirma"_s, u"Stadt Musterhausen"_s},
           {u"VorgangsKdEmail"_s, QVariant()},
           {u"VorgangsKdLeitwegID"_s, u"991-01234-44"_s}}}},
        {u"small business without VAT"_s,
         {u"RE-KLEIN"_s, 4, {{u"Gartenpflege"_s, 4, 35, 0, u"Stunde"_s}}},
         [](EInvoiceFixture &fx) {
             // A small business gives every line the rate 0; its VAT table says why.
             fx.dm().db.execute(u"UPDATE tblUSt SET UStSatz = 0 WHERE IDUST = 3"_s);
             // Together with the rate of row 3 set to 0, this label shows up as the exemption
             // reason of the single E group that unitsAndCategoriesAsStored expects. initTestCase
             // sets row 3 back to 19 after every case.
             fx.dm().db.execute(
                 u"UPDATE tblUSt SET UStBezeichnung = 'Kleinunternehmer gemäß § 19 UStG' WHERE IDUST = 1"_s);
         }},
    };
    // The reference stays valid because the table is a function-local static.
    return table;
}

// Turns cents into German notation with two decimals, so -1550 gives "-15,50". The German locale
// also groups thousands, so 123456 gives "1.234,56", which is the form the printed amounts take.
QString german(Cents cents)
{
    return QLocale(QLocale::German).toString(double(cents) / 100.0, 'f', 2);
}

// Returns, in order, every amount that follows the label after whitespace and ends in " €". For
// "Nettobetrag   271,00 €" the result is "271,00". The callers compare it with a one-element list,
// so a label printed twice makes them fail.
QStringList amountsAfter(const QString &text, const QString &label)
{
    QStringList found;
    // The label is escaped, so a dot or other regex character in it is matched literally.
    const QRegularExpression pattern(QRegularExpression::escape(label) + u"\\s+(-?[\\d.]+,\\d\\d) €"_s);
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

} // namespace

// Registers the types so that QTest::addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(CaseDocument)
Q_DECLARE_METATYPE(std::function<void(EInvoiceFixture &)>)

// Invoices and credit notes written as XRechnung (CII and UBL) and as hybrid PDF, checked by the
// official rules, compared with the printed invoice, and refused when they cannot be right.
class TestEInvoice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void acceptedByTheRules_data();
    void acceptedByTheRules();
    void printedAmountsAreTheElectronicOnes_data();
    void printedAmountsAreTheElectronicOnes();
    void hybridPdfCarriesTheCiiFile();
    void unitsAndCategoriesAsStored();
    void refusedDocumentsWriteNothing_data();
    void refusedDocumentsWriteNothing();
    void olderFileGetsTheNewFields();
    void giroCodeScansAsTheOpenAmount_data();
    void giroCodeScansAsTheOpenAmount();

private:
    // Holds what was written for one case: the invoice prepared for XRechnung, the CII bytes of
    // the EN 16931 invoice that the PDF must embed, and the three output paths.
    struct Written
    {
        EInvoice invoice;
        QByteArray hybridXml;
        QString cii, ubl, pdf;
    };
    void addRows();

    // A single fixture is shared by every slot, so documents from earlier slots stay in the store.
    std::unique_ptr<EInvoiceFixture> m_fx;
    QMap<QString, Written> m_written;
    QMap<QString, QStringList> m_problems; // per file: the rules that fired, or why it was not accepted
    QSet<QString> m_accepted;              // "file" or "file [embedded XML]"
    // Becomes true only when the validator was found, ran with an accepted exit code and its
    // output was parsed.
    bool m_validated = false;
};

void TestEInvoice::initTestCase()
{
    m_fx = std::make_unique<EInvoiceFixture>();
    QVERIFY(m_fx->opened());
    const QString folder = m_fx->sandbox().path() + u"/ausgabe/"_s;
    QVERIFY(QDir().mkpath(folder));
    QStringList files;
    int index = 0;
    for (const Case &c : cases()) {
        // Saved again for every case, because a previous case's before may have changed the
        // company data.
        CompanyData::save(m_fx->dm().db, CompanyData::demo());
        if (c.before)
            c.before(*m_fx);
        // prepare gets no document id. It works on the document that addDocument has just
        // recalculated and opened.
        m_fx->addDocument(c.document);
        QString error;
        // Two profiles are prepared: XRechnung for the standalone files and EN 16931 for the
        // hybrid PDF.
        const std::optional<EInvoice> invoice = EInvoiceExport::prepare(m_fx->dm(), EInvoiceProfile::XRechnung, &error);
        QVERIFY2(invoice, qPrintable(c.name + u": "_s + error));
        const std::optional<EInvoice> hybrid = EInvoiceExport::prepare(m_fx->dm(), EInvoiceProfile::En16931, &error);
        QVERIFY2(hybrid, qPrintable(error));
        ++index;
        // The hybrid XML is kept in memory here, so hybridPdfCarriesTheCiiFile can compare it byte
        // for byte with the attachment that saveZugferd puts into the PDF.
        Written written{*invoice, CiiWriter::write(*hybrid, EInvoiceProfile::En16931),
                        folder + u"%1-cii.xml"_s.arg(index), folder + u"%1-ubl.xml"_s.arg(index),
                        folder + u"%1.pdf"_s.arg(index)};
        QVERIFY2(EInvoiceExport::saveXRechnung(*invoice, XRechnungSyntax::Cii, written.cii, &error), qPrintable(error));
        QVERIFY2(EInvoiceExport::saveXRechnung(*invoice, XRechnungSyntax::Ubl, written.ubl, &error), qPrintable(error));
        QVERIFY2(EInvoiceExport::saveZugferd(m_fx->dm(), *hybrid, written.pdf, &error), qPrintable(error));
        files << written.cii << written.ubl << written.pdf;
        m_written.insert(c.name, written);
        // Undoes the rate 0 that the small-business case sets, and runs after every case so that
        // later cases see 19 again.
        m_fx->dm().db.execute(u"UPDATE tblUSt SET UStSatz = 19 WHERE IDUST = 3"_s);
    }
    CompanyData::save(m_fx->dm().db, CompanyData::demo());

    // Without a validator m_validated stays false, and acceptedByTheRules skips each row.
    if (EInvoiceFixture::validator().isEmpty())
        return;
    int exitCode = 0;
    // Passes every file of every case in a single call.
    const QStringList lines = EInvoiceFixture::validate(files, &exitCode);
    // Exit codes 0 and 1 count as a finished run. Any other code, including -1 after the
    // ten-minute timeout, fails the setup and shows the output.
    QVERIFY2(exitCode == 0 || exitCode == 1, qPrintable(lines.join(u'\n')));
    for (const QString &line : lines) {
        // Splits each tab-separated line: column one is the kind, column two the file, column
        // three the level or result. Lines with fewer than three fields are ignored.
        const QStringList parts = line.split(u'\t');
        if (parts.size() < 3)
            continue;
        const QString file = parts.at(1);
        // MSG and PDF lines above INFO level are stored as problems of their file. Accepted RESULT
        // lines mark the file as given, and OK PDFRESULT lines mark "file [container]". A key
        // ending in " [embedded XML]" can only arise when the validator itself names the file that
        // way.
        if ((parts.at(0) == u"MSG"_s || parts.at(0) == u"PDF"_s) && parts.size() > 3 && parts.at(2) != u"INFO"_s)
            m_problems[file].append(parts.mid(2).join(u' '));
        else if ((parts.at(0) == u"RESULT"_s && parts.at(2) == u"ACCEPTED"_s) ||
                 (parts.at(0) == u"PDFRESULT"_s && parts.at(2) == u"OK"_s))
            m_accepted.insert(parts.at(0) == u"PDFRESULT"_s ? file + u" [container]"_s : file);
    }
    m_validated = true;
}

void TestEInvoice::cleanupTestCase()
{
    // Destroys the fixture and with it the store.
    m_fx.reset();
}

// Adds one row per case, named after the case; only the name travels, and the data comes from
// m_written.
void TestEInvoice::addRows()
{
    QTest::addColumn<QString>("name");
    for (const Case &c : cases())
        QTest::newRow(qPrintable(c.name)) << c.name;
}

void TestEInvoice::acceptedByTheRules_data()
{
    addRows();
}

void TestEInvoice::acceptedByTheRules()
{
    QFETCH(QString, name);
    if (!m_validated)
        QSKIP("The official validator (../shared/einvoice/validate.sh) is not there.");
    const Written &written = m_written.value(name);
    // Each case is checked four times: CII file, UBL file, PDF container and the XML embedded in
    // the PDF.
    const QStringList checked = {written.cii, written.ubl, written.pdf + u" [container]"_s,
                                 written.pdf + u" [embedded XML]"_s};
    for (const QString &file : checked) {
        // Takes the part before " [", so "x.pdf [container]" gives "x.pdf". Problems reported
        // against the plain PDF path count for both PDF checks.
        const QString source = file.section(u" ["_s, 0, 0);
        const QStringList problems =
            m_problems.value(file) + (source == file ? QStringList() : m_problems.value(source));
        // Accepted, and without even a warning.
        QVERIFY2(m_accepted.contains(file), qPrintable(file + u": "_s + problems.join(u"\n"_s)));
        QVERIFY2(problems.isEmpty(), qPrintable(file + u": "_s + problems.join(u"\n"_s)));
    }
}

void TestEInvoice::printedAmountsAreTheElectronicOnes_data()
{
    addRows();
}

void TestEInvoice::printedAmountsAreTheElectronicOnes()
{
    QFETCH(QString, name);
    const Written &written = m_written.value(name);
    const EInvoice &invoice = written.invoice;
    // Prints the PDF text with layout to standard output; an empty result is treated as a missing
    // tool.
    const QString text =
        QString::fromUtf8(EInvoiceFixture::output(u"pdftotext"_s, {u"-layout"_s, written.pdf, u"-"_s}));
    if (text.isEmpty())
        QSKIP("pdftotext is not installed.");

    // Each line item's amount, in order: the last amount on the row of its article number.
    QStringList printedLines;
    // Matches a row that starts with a position number followed by "A-" and the same number, as
    // addDocument numbers them 10, 20 and so on. The greedy ".*" makes the capture the last amount
    // on the row. For "20  A-20  Kleinteile … 10,00" it captures "10,00".
    const QRegularExpression row(u"^\\s*(\\d+)\\s+A-\\1\\s.*\\s(-?[\\d.]+,\\d\\d)\\s*$"_s,
                                 QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();)
        printedLines.append(it.next().captured(2));
    QStringList electronicLines;
    for (const EInvoiceLine &line : invoice.lines)
        electronicLines.append(german(line.netAmount));
    QCOMPARE(printedLines, electronicLines);

    // A net total printed twice, or not at all, fails this comparison.
    QCOMPARE(amountsAfter(text, u"Nettobetrag"_s), QStringList{german(invoice.totals.taxExclusive)});
    QStringList printedVat, electronicVat;
    // For "zzgl. 19 % USt. auf 271,00 € 51,49 €" it builds "19|271,00|51,49". The electronic side
    // formats the rate with QLocale, so 19.0 becomes "19" and 7.0 becomes "7".
    const QRegularExpression vat(u"zzgl\\. ([\\d,]+) % USt\\. auf (-?[\\d.]+,\\d\\d) €\\s+(-?[\\d.]+,\\d\\d) €"_s);
    for (auto it = vat.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        printedVat.append(match.captured(1) + u'|' + match.captured(2) + u'|' + match.captured(3));
    }
    for (const EInvoiceVatGroup &group : invoice.vat)
        electronicVat.append(QLocale(QLocale::German).toString(group.ratePercent) + u'|' + german(group.taxable) +
                             u'|' + german(group.tax));
    QCOMPARE(printedVat, electronicVat);
    // The comparison expects a rounding line in the print only when the invoice has a nonzero
    // rounding amount.
    QCOMPARE(amountsAfter(text, u"Rundung"_s),
             invoice.totals.rounding == 0 ? QStringList() : QStringList{german(invoice.totals.rounding)});
    // Any type other than an invoice is looked up under the credit-note label.
    const QString total = invoice.type == EInvoiceType::Invoice ? u"Rechnungsbetrag"_s : u"Gutschriftsbetrag"_s;
    QCOMPARE(amountsAfter(text, total), QStringList{german(invoice.totals.payable)});
    // The e-invoice adds up as its rules demand.
    QCOMPARE(invoice.totals.taxExclusive + invoice.totals.tax + invoice.totals.rounding, invoice.totals.payable);
}

void TestEInvoice::hybridPdfCarriesTheCiiFile()
{
    // Checks one short case and the long case.
    for (const QString &name : {u"19 %"_s, u"100 line items"_s}) {
        const Written &written = m_written.value(name);
        // Extracts the attachment named factur-x.xml as raw bytes; an empty result is treated as a
        // missing qpdf.
        const QByteArray attached =
            EInvoiceFixture::output(u"qpdf"_s, {u"--show-attachment=factur-x.xml"_s, written.pdf});
        if (attached.isEmpty())
            QSKIP("qpdf is not installed.");
        QCOMPARE(attached, written.hybridXml);
        // The guideline identifier marks the embedded XML as the EN 16931 profile and not
        // XRechnung.
        QVERIFY(written.hybridXml.contains("<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"));
        const QString info = QString::fromUtf8(EInvoiceFixture::output(u"pdfinfo"_s, {written.pdf}));
        QVERIFY2(info.contains(u"PDF version:     1.7"_s), qPrintable(info));
        const QString text =
            QString::fromUtf8(EInvoiceFixture::output(u"pdftotext"_s, {u"-layout"_s, written.pdf, u"-"_s}));
        QVERIFY(text.contains(u"Rechnung Nr. "_s + written.invoice.number));
    }
    // The long invoice is the three pages of the benchmark.
    const QString info =
        QString::fromUtf8(EInvoiceFixture::output(u"pdfinfo"_s, {m_written.value(u"100 line items"_s).pdf}));
    // Pages is expected to be between 3 and 9; 10 or more would not match the pattern.
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+[3-9]\\n"_s)), qPrintable(info));
}

void TestEInvoice::unitsAndCategoriesAsStored()
{
    // Units by their stored code (lower case is read as upper), a piece where there is none.
    QStringList units;
    // In the "19 %" case the units are Stunde, Stück, Karton (stored as "xct") and Gebinde (no
    // code), in that order, which gives the expected list.
    for (const EInvoiceLine &line : m_written.value(u"19 %"_s).invoice.lines)
        units.append(line.unitCode);
    QCOMPARE(units, (QStringList{u"HUR"_s, u"C62"_s, u"XCT"_s, u"C62"_s}));

    // Joins category, exemption code and reason with single spaces. A standard-rated group with
    // neither code nor reason therefore reads "S" followed by two spaces.
    auto categories = [this](const QString &name) {
        QStringList codes;
        for (const EInvoiceVatGroup &group : m_written.value(name).invoice.vat)
            codes.append(VatCategoryCode(group.category) + u' ' + group.exemptionCode + u' ' + group.exemptionReason);
        return codes;
    };
    QCOMPARE(categories(u"tax-free delivery within the EU"_s),
             QStringList{u"K VATEX-EU-IC Steuerfreie innergemeinschaftliche Lieferung gemäß § 4 Nr. 1b UStG"_s});
    // Only the category and exemption code of the export are fixed here; the reason text after
    // them is not compared.
    QCOMPARE(categories(u"export abroad"_s).size(), 1);
    QVERIFY(categories(u"export abroad"_s).constFirst().startsWith(u"G VATEX-EU-G "_s));
    QCOMPARE(categories(u"small business without VAT"_s), QStringList{u"E  Kleinunternehmer gemäß § 19 UStG"_s});
    // There are two groups because the case mixes rates 7 and 19.
    QCOMPARE(categories(u"7 % and 19 %"_s), (QStringList{u"S  "_s, u"S  "_s}));

    // Negative lines keep a price of at least 0 and carry their sign in the quantity.
    const EInvoice &negative = m_written.value(u"negative line"_s).invoice;
    // "Rückgabe Stuhl" is entered with quantity -1 and price 25.
    QCOMPARE(negative.lines.at(1).quantity, -1.0);
    // "Treuerabatt" is entered with quantity 1 and price -15.5. It comes out as quantity -1 and
    // price 15.5, and its amount stays -15.50, that is -1550 cents.
    QCOMPARE(negative.lines.at(2).quantity, -1.0);
    QCOMPARE(negative.lines.at(2).netPrice, 15.5);
    QCOMPARE(negative.lines.at(2).netAmount, Cents(-1550));

    // Without a Leitweg-ID the buyer finds the invoice by its number; a Leitweg-ID is also the
    // address of a buyer without e-mail.
    QCOMPARE(m_written.value(u"19 %"_s).invoice.buyerReference, u"RE-19"_s);
    const EInvoice &publicBuyer = m_written.value(u"public buyer with a Leitweg-ID and no e-mail"_s).invoice;
    QCOMPARE(publicBuyer.buyerReference, u"991-01234-44"_s);
    // The scheme and the address are joined with a colon, so a missing scheme fails the comparison
    // too.
    QCOMPARE(publicBuyer.buyer.electronicAddressScheme + u':' + publicBuyer.buyer.electronicAddress,
             u"0204:991-01234-44"_s);
}

void TestEInvoice::refusedDocumentsWriteNothing_data()
{
    using Setup = std::function<void(EInvoiceFixture &)>;
    // hybridRefused says whether the hybrid PDF job fails with the same message. It is false for
    // rules that only XRechnung demands.
    QTest::addColumn<CaseDocument>("document");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hybridRefused");

    const QList<CaseLine> lines = {{u"Beratung"_s, 2, 100, 19}};
    // A setup that changes nothing, for rows that need only the document itself.
    const Setup nothing = [](EInvoiceFixture &) {
    };
    // Builds a setup that saves the demo company with one change applied, for example a cleared
    // IBAN.
    auto company = [](const std::function<void(CompanyData &)> &change) {
        return Setup([change](EInvoiceFixture &fx) {
            CompanyData data = CompanyData::demo();
            change(data);
            CompanyData::save(fx.dm().db, data);
        });
    };
    // The customer is in Austria and no VAT id is set on the document.
    QTest::newRow("EU delivery without the customer's VAT id")
        << CaseDocument{u"F-EU"_s, 4, lines, true, false, {{u"VorgangsKdLand"_s, u"AT"_s}}} << nothing
        << u"Für die steuerfreie Lieferung innerhalb der EU fehlt die USt-IdNr. des Kunden."_s << true;
    QTest::newRow("EU delivery without the company's VAT id")
        << CaseDocument{u"F-EU2"_s, 4, lines, true, false, {{u"VorgangsKdUstID"_s, u"ATU58392716"_s}}}
        << company([](CompanyData &data) { data.ustId.clear(); })
        << u"Für die steuerfreie Lieferung innerhalb der EU fehlt die eigene USt-IdNr. in den Firmendaten."_s << true;
    QTest::newRow("no company IBAN") << CaseDocument{u"F-IBAN"_s, 4, lines}
                                     << company([](CompanyData &data) { data.iban.clear(); })
                                     << u"In den Firmendaten ist keine IBAN eingetragen; eine E-Rechnung nennt das "
                                        u"Konto, auf das zu zahlen ist."_s
                                     << true;
    // Type 1 with the kind name "Angebot"; the message quotes both the number and this name.
    QTest::newRow("a quote") << CaseDocument{u"AN-1"_s, 1, lines, false, false, {{u"Vorgangsart"_s, u"Angebot"_s}}}
                             << nothing
                             << u"Der Vorgang \"AN-1\" ist ein Vorgang der Art \"Angebot\". Als E-Rechnung können nur "
                                u"Rechnungen und Gutschriften ausgegeben werden."_s
                             << true;
    QTest::newRow("no line items") << CaseDocument{u"F-LEER"_s, 4, {}} << nothing
                                   << u"Der Vorgang \"F-LEER\" hat keine Positionen."_s << true;
    // A country name that cannot be turned into a two-letter code.
    QTest::newRow("a country nobody knows")
        << CaseDocument{u"F-LAND"_s, 4, lines, false, false, {{u"VorgangsKdLand"_s, u"Atlantis"_s}}} << nothing
        << u"Das Land \"Atlantis\" des Kunden ist unbekannt. Bitte tragen Sie den zweistelligen Ländercode ein "
           u"(zum Beispiel AT für Österreich)."_s
        << true;
    // The setup runs after addDocument, so this edit comes after the recalculation. Two units at
    // 100 add up to 200, while the line now claims 300.
    QTest::newRow("totals that do not belong to the lines")
        << CaseDocument{u"F-ALT"_s, 4, lines} << Setup([](EInvoiceFixture &fx) {
               // A line changed by hand after the last recalculation.
               fx.dm().db.execute(u"UPDATE tblVorgangsArtikel SET ArtGBNetto = 300 WHERE IDVorgang = "
                                  u"(SELECT IDVorgang FROM tblVorgang WHERE Vorgangsnummer = 'F-ALT')"_s);
           })
        << u"Die Summen des Vorgangs \"F-ALT\" passen nicht zu seinen Positionen. Bitte berechnen Sie den Vorgang "
           u"neu (\"Vorgang neu berechnen\")."_s
        << true;
    // What only XRechnung demands: the hybrid PDF is written all the same.
    QTest::newRow("XRechnung: no company telephone")
        << CaseDocument{u"F-TEL"_s, 4, lines} << company([](CompanyData &data) { data.telefon.clear(); })
        << u"Für die XRechnung fehlt die Telefonnummer in den Firmendaten (Kontakt des Verkäufers)."_s << false;
    QTest::newRow("XRechnung: customer without e-mail or Leitweg-ID")
        << CaseDocument{u"F-MAIL"_s, 4, lines, false, false, {{u"VorgangsKdEmail"_s, QVariant()}}} << nothing
        << u"Für die XRechnung fehlt eine elektronische Adresse des Kunden: bitte tragen Sie beim Vorgang seine "
           u"E-Mail-Adresse oder seine Leitweg-ID ein."_s
        << false;
}

// Adds the document with the demo company, then applies the setup. Company changes and manual
// edits therefore happen after the recalculation, as a user would make them later.
void TestEInvoice::refusedDocumentsWriteNothing()
{
    using Setup = std::function<void(EInvoiceFixture &)>;
    QFETCH(CaseDocument, document);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(bool, hybridRefused);
    CompanyData::save(m_fx->dm().db, CompanyData::demo());
    m_fx->addDocument(document);
    setup(*m_fx);
    const QString folder = m_fx->sandbox().path() + u"/abgelehnt/"_s;
    QVERIFY(QDir().mkpath(folder));

    QString error;
    for (const QString &syntax : {u"cii"_s, u"ubl"_s}) {
        const QString file = folder + document.number + u'-' + syntax + u".xml"_s;
        // The job gets the number, the target path, "--syntax" and the syntax. It must fail with
        // exactly the expected message and leave no file behind, for both syntaxes.
        QVERIFY(!EInvoiceExport::runXRechnungJob(m_fx->dm(), {document.number, file, u"--syntax"_s, syntax}, &error));
        QCOMPARE(error, message);
        QVERIFY(!QFile::exists(file));
    }
    const QString pdf = folder + document.number + u".pdf"_s;
    // Cleared because the XRechnung loop has just set the message, and a PDF job that succeeds
    // must leave the error empty.
    error.clear();
    // The PDF job succeeds exactly when the row does not refuse the hybrid form.
    QCOMPARE(EInvoiceExport::runZugferdJob(m_fx->dm(), {document.number, pdf}, &error), !hybridRefused);
    QCOMPARE(QFile::exists(pdf), !hybridRefused);
    QCOMPARE(error, hybridRefused ? message : QString());
    // Restores the demo company for the slots that follow.
    CompanyData::save(m_fx->dm().db, CompanyData::demo());
}

void TestEInvoice::olderFileGetsTheNewFields()
{
    // A file of the first version, with a unit of the user's own.
    QTemporaryDir dir;
    // Builds the file in a temporary folder that is removed after the test.
    const QString path = dir.filePath(u"alt.db"_s);
    sqlite3 *raw = nullptr;
    // Opened through the plain SQLite API, so the file gets the bare schema script without the
    // Database class touching it.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The script adds a custom unit with id 6 and one customer, so the test can see what opening
    // does to existing rows.
    const QByteArray script = QByteArray(BelvaroSchemaSql) +
                              "\nINSERT INTO tblEinheit (IDEinheit, Einheit) VALUES (6, 'Karton');\n"
                              "INSERT INTO tblKunden (Firma) VALUES ('Amt');\n";
    QCOMPARE(sqlite3_exec(raw, script.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    // The expectations below require that opening gives the standard units their codes, leaves the
    // custom "Karton" without one (shown as "-" by coalesce), and adds the Leitweg-ID columns.
    Database db(u"upgrade"_s);
    db.open(path);
    QStringList units;
    QSqlQuery query = db.prepare(u"SELECT Einheit, coalesce(EinheitCode, '-') FROM tblEinheit ORDER BY IDEinheit"_s);
    db.exec(query);
    while (query.next())
        units.append(query.value(0).toString() + u'=' + query.value(1).toString());
    QCOMPARE(units,
             (QStringList{u"Stück=C62"_s, u"Stunde=HUR"_s, u"Pauschal=LS"_s, u"kg=KGM"_s, u"m=MTR"_s, u"Karton=-"_s}));
    // This works only if the customer table has a Leitweg-ID column after opening.
    db.execute(u"UPDATE tblKunden SET KdLeitwegID = '991-01234-44'"_s);
    db.execute(u"INSERT INTO tblVorgang (VorgangsKdLeitwegID) VALUES ('991-01234-44')"_s);
    // The inserted document's Leitweg-ID must equal the customer's, giving a count of 1.
    QCOMPARE(db.scalar(u"SELECT count(*) FROM tblVorgang WHERE VorgangsKdLeitwegID = "
                       u"(SELECT KdLeitwegID FROM tblKunden)"_s)
                 .toInt(),
             1);
    // A code is at most three characters, as UN/ECE gives them.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute(u"UPDATE tblEinheit SET EinheitCode = 'ABCD'"_s));
}

// Each row has one line of 2 × 100 at 19 %, so 238.00 gross. With 38 paid, 200.00 is open. The
// reminder (type 5) adds a fee of 5, giving 243.00. With 238 paid nothing is open and no code is
// expected. The payload is the company part, then "EUR" with the open amount, two empty lines and
// the document number.
void TestEInvoice::giroCodeScansAsTheOpenAmount_data()
{
    QTest::addColumn<CaseDocument>("document");
    QTest::addColumn<double>("paid");
    QTest::addColumn<bool>("withIban");
    QTest::addColumn<QString>("payload"); // empty: no code printed
    const QList<CaseLine> lines = {{u"Beratung"_s, 2, 100, 19}};
    const QString company = u"BCD\n002\n1\nSCT\nHASPDEHHXXX\nKorvent Bürotechnik\nDE89370400440532013000\n"_s;
    QTest::newRow("invoice with a part paid")
        << CaseDocument{u"GC-1"_s, 4, lines} << 38.0 << true << company + u"EUR200.00\n\n\nGC-1"_s;
    QTest::newRow("reminder with its fee")
        << CaseDocument{u"GC-2"_s, 5, lines, false, false, {{u"VorgangsMahngebuehr"_s, 5.0}}} << 0.0 << true
        << company + u"EUR243.00\n\n\nGC-2"_s;
    QTest::newRow("invoice paid in full") << CaseDocument{u"GC-3"_s, 4, lines} << 238.0 << true << QString();
    QTest::newRow("no company IBAN") << CaseDocument{u"GC-4"_s, 4, lines} << 0.0 << false << QString();
    QTest::newRow("credit note") << CaseDocument{u"GC-5"_s, 6, lines} << 0.0 << true << QString();
}

void TestEInvoice::giroCodeScansAsTheOpenAmount()
{
    QFETCH(CaseDocument, document);
    QFETCH(double, paid);
    QFETCH(bool, withIban);
    QFETCH(QString, payload);
    // Only the "no company IBAN" row clears the IBAN.
    CompanyData company = CompanyData::demo();
    if (!withIban)
        company.iban.clear();
    CompanyData::save(m_fx->dm().db, company);
    const int id = m_fx->addDocument(document);
    // The payment is inserted after addDocument's recalculation; printing is expected to subtract
    // it from the open amount.
    if (paid > 0)
        m_fx->insert(u"tblZahlung"_s, {{u"IDVorgang"_s, id}, {u"Zahlungsbetrag"_s, paid}});
    const QString pdf = m_fx->sandbox().path() + u"/girocode.pdf"_s;
    QString error;
    // Prints the current document, the one addDocument just opened, through a writer that puts the
    // layout into the given PDF path.
    QVERIFY2(ExportPdfJob::printCurrent(
                 m_fx->dm(),
                 [&pdf](const ReportLayout &layout, QString *e) { return ReportExport::writePdf(layout, pdf, e); },
                 &error),
             qPrintable(error));
    // Restored right after printing, so a failure in the image checks below does not leave the
    // company without an IBAN.
    CompanyData::save(m_fx->dm().db, CompanyData::demo());

    const QStringList images =
        QString::fromUtf8(EInvoiceFixture::output(u"pdfimages"_s, {u"-list"_s, pdf})).split(u'\n', Qt::SkipEmptyParts);
    if (images.isEmpty())
        QSKIP("pdfimages is not installed.");
    // A header of two lines, then one line for each image.
    QCOMPARE(images.size() - 2, payload.isEmpty() ? 0 : 1);
    // Rows with no code stop here, after checking that the PDF has no image.
    if (payload.isEmpty())
        return;
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        QSKIP("zbarimg is not installed.");
    const QString picture = m_fx->sandbox().path() + u"/girocode"_s;
    // Renders the first page at 150 dpi. With -singlefile the output is the given name plus
    // ".png", which zbarimg reads next.
    EInvoiceFixture::output(u"pdftoppm"_s, {u"-r"_s, u"150"_s, u"-png"_s, u"-singlefile"_s, pdf, picture});
    // Prints only the decoded data in raw binary form, so the payload's line breaks survive;
    // trimmed then drops the trailing newline.
    const QByteArray scanned =
        EInvoiceFixture::output(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, u"-Sbinary"_s, picture + u".png"_s});
    QCOMPARE(QString::fromUtf8(scanned).trimmed(), payload);
}

// Creates the application and runs every private slot of TestEInvoice in declaration order.
QTEST_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
