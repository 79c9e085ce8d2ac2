/*
 * Checks the rules of electronic invoices that need no database, using Qt Test's data-driven
 * slots: each *_data slot fills a table, and the slot of the same name fetches one row at a time
 * and compares the library's result with it. The amounts test rebuilds the gross total the way the
 * program stores it. It then checks that ComputeInvoiceAmounts splits that total into per-rate
 * cents that add back up to CentsShown of it. Other slots cover the payment code's payload and
 * image address, the lookup of country codes, and the forms of numbers and texts written into the
 * XML.
 */
#include "einvoice/CountryCodes.h"
#include "einvoice/EInvoiceBuilder.h"
#include "einvoice/EInvoiceXml.h"
#include "einvoice/GiroCode.h"
#include "einvoice/InvoiceAmounts.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Lines = std::vector<AmountLine>;
// Registers the vector of lines with Qt's meta-type system so it can serve as a test data column
// and be read back with QFETCH.
Q_DECLARE_METATYPE(Lines)

// The rules of electronic invoices that need no database: the amounts to the cent, the payment
// code's text, the country codes and the forms of numbers and texts in the XML.
class TestEInvoiceRules : public QObject
{
    Q_OBJECT
private slots:
    void centsAsShown_data();
    void centsAsShown();
    void amounts_data();
    void amounts();
    void giroCodePayload_data();
    void giroCodePayload();
    void giroCodeImageFromItsAddress();
    void countryCodes_data();
    void countryCodes();
    void xmlForms();
};

void TestEInvoiceRules::centsAsShown_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    // 5.00745 is more than half a cent above 5.00, so it shows as 5,01 and gives 501 cents rather
    // than 500.
    QTest::addRow("sub-cent fraction") << 5.00745 << qint64(501);
    QTest::addRow("exact half goes away from zero") << 0.125 << qint64(13);
    QTest::addRow("negative exact half") << -0.125 << qint64(-13);
    // The double nearest to 1.005 lies just below it, so it rounds down to 100 cents, the same as
    // the German screen shows.
    QTest::addRow("double just below a half") << 1.005 << qint64(100);
    // A tiny negative remainder of a sum that settles to zero must give 0 cents.
    QTest::addRow("binary noise of a settled sum") << -1e-13 << qint64(0);
    QTest::addRow("large amount") << 1234567.894 << qint64(123456789);
}

void TestEInvoiceRules::centsAsShown()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    // In the screen comparison below, the -1e-13 row is formatted as 0.0 so that the text matches
    // the zero cents.
    QCOMPARE(CentsShown(amount), cents);
    // The cents are exactly what a German screen shows.
    QCOMPARE(QLocale(QLocale::German).toString(double(cents) / 100.0, 'f', 2),
             QLocale(QLocale::German).toString(amount == -1e-13 ? 0.0 : amount, 'f', 2));
}

void TestEInvoiceRules::amounts_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("exempt");
    QTest::addColumn<double>("fee");
    QTest::addColumn<QStringList>("rates"); // rate:taxable:tax
    // The cents added to net plus VAT plus fee to reach the payable total; they are negative when
    // the VAT rounded per rate exceeds the shown gross.
    QTest::addColumn<qint64>("rounding");

    // The gross total is stored as the program computes it: lines plus their VAT, unrounded.
    QTest::addRow("one rate") << Lines{{240, 19}, {10, 19}} << false << 0.0 << QStringList{u"19:25000:4750"_s}
                              << qint64(0);
    // 0.50 at 7 % has 0.035 VAT, which becomes 4 cents, and 0.50 at 19 % has 0.095, which becomes
    // 10 cents. The gross is 1.13, i.e. 113 cents, while 100 + 14 = 114, so the rounding is -1.
    QTest::addRow("two rates, each rounded up")
        << Lines{{0.5, 7}, {0.5, 19}} << false << 0.0 << QStringList{u"7:50:4"_s, u"19:50:10"_s} << qint64(-1);
    // Each line of 1.006 counts as 101 cents, so the taxable sum is 303. Its VAT of 57.57 becomes
    // 58 cents, but the unrounded gross of 3.59142 shows as 359, so the rounding is 359 - 361 =
    // -2.
    QTest::addRow("fractions of a cent in the lines")
        << Lines{{1.006, 19}, {1.006, 19}, {1.006, 19}} << false << 0.0 << QStringList{u"19:303:58"_s} << qint64(-2);
    // When the invoice is exempt, the lines' own rates are ignored and all of them fall under one
    // rate of 0 with no VAT.
    QTest::addRow("exempt lines still showing a rate")
        << Lines{{100, 19}, {50, 7}} << true << 0.0 << QStringList{u"0:15000:0"_s} << qint64(0);
    // A negative line is netted inside its rate: 300 - 25 = 275, whose VAT is 52.25.
    QTest::addRow("a line that takes something off")
        << Lines{{300, 19}, {-25, 19}} << false << 0.0 << QStringList{u"19:27500:5225"_s} << qint64(0);
    // The fee stays outside the taxable amounts: 10000 + 1900 + 500 cents make the 124.00 gross.
    QTest::addRow("reminder fee") << Lines{{100, 19}} << false << 5.0 << QStringList{u"19:10000:1900"_s} << qint64(0);
    // 10.10 at 7.5 % has 0.7575 VAT, which becomes 76 cents; the gross 10.8575 shows as 1086 =
    // 1010 + 76, so nothing is left to round.
    QTest::addRow("a rate of 7.5 percent")
        << Lines{{10.1, 7.5}} << false << 0.0 << QStringList{u"7.5:1010:76"_s} << qint64(0);
}

void TestEInvoiceRules::amounts()
{
    QFETCH(Lines, lines);
    QFETCH(bool, exempt);
    QFETCH(double, fee);
    QFETCH(QStringList, rates);
    QFETCH(qint64, rounding);
    // The gross starts from the fee, just as the stored total includes it.
    double gross = fee;
    for (const AmountLine &line : lines) {
        // Exempt lines add no VAT even though they still carry a rate.
        const double vat = exempt ? 0.0 : line.net * line.ratePercent / 100.0;
        gross += line.net + vat;
    }
    const InvoiceAmounts amounts = ComputeInvoiceAmounts(lines, exempt, gross, fee);
    QStringList found;
    Cents net = 0, tax = 0;
    for (const RateAmounts &rate : amounts.rates) {
        // Writes each rate in the same rate:taxable:tax form as the data column, so the whole list
        // can be compared at once.
        found.append(QString::number(rate.ratePercent) + u':' + QString::number(rate.taxable) + u':' +
                     QString::number(rate.tax));
        net += rate.taxable;
        tax += rate.tax;
    }
    QCOMPARE(found, rates);
    QCOMPARE(amounts.rounding, rounding);
    // What is printed adds up: lines to the net total, net and VAT and fee and rounding to the amount due.
    Cents lineSum = 0;
    // The rounded line nets are what the taxable amounts are built from, so their sum must equal
    // the net of all rates.
    for (const Cents line : amounts.lineNets)
        lineSum += line;
    QCOMPARE(lineSum, net);
    QCOMPARE(amounts.net, net);
    QCOMPARE(amounts.tax, tax);
    QCOMPARE(amounts.net + amounts.tax + amounts.fee + amounts.rounding, amounts.payable);
    // The payable total is the gross exactly as the screen shows it in cents.
    QCOMPARE(amounts.payable, CentsShown(gross));
    QVERIFY(amounts.matchesStoredTotal());
    // A stored total that belongs to other lines is told apart from rounding.
    QVERIFY(!ComputeInvoiceAmounts(lines, exempt, gross + 1.0, fee).matchesStoredTotal());
}

void TestEInvoiceRules::giroCodePayload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("bic");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("payload");
    // Given with the spaces of its printed form; the payload must carry it without them.
    const QString iban = u"DE89 3704 0044 0532 0130 00"_s;
    // The BIC is written in upper case and the IBAN without spaces. 135240 cents become
    // EUR1352.40, and two empty lines stand between the amount and the reference.
    QTest::addRow("all fields") << u"Korvent Bürotechnik GmbH"_s << iban << u"haspdehhxxx"_s << qint64(135240)
                                << u"RE-2025-0008"_s
                                << u"BCD\n002\n1\nSCT\nHASPDEHHXXX\nKorvent Bürotechnik GmbH\nDE89370400440532013000\n"
                                   u"EUR1352.40\n\n\nRE-2025-0008"_s;
    // Without a BIC its line stays empty, and a name of 80 characters is cut to 70.
    QTest::addRow("without BIC, name cut to 70")
        << QString(80, u'N') << iban << QString() << qint64(1) << u"R"_s
        << u"BCD\n002\n1\nSCT\n\n"_s + QString(70, u'N') + u"\nDE89370400440532013000\nEUR0.01\n\n\nR"_s;
    // 99999999999 cents is the largest amount accepted here. Without a reference the payload ends
    // at the amount, with no empty lines after it.
    QTest::addRow("without reference") << u"K"_s << iban << QString() << qint64(99999999999) << QString()
                                       << u"BCD\n002\n1\nSCT\n\nK\nDE89370400440532013000\nEUR999999999.99"_s;
    // Zero, a negative amount, an amount one cent above the largest accepted, a missing IBAN and
    // an IBAN with a wrong checksum all give an empty payload, so no code is drawn.
    QTest::addRow("nothing to pay") << u"K"_s << iban << QString() << qint64(0) << u"R"_s << QString();
    QTest::addRow("a credit") << u"K"_s << iban << QString() << qint64(-500) << u"R"_s << QString();
    QTest::addRow("more than a transfer may carry")
        << u"K"_s << iban << QString() << qint64(100000000000) << u"R"_s << QString();
    QTest::addRow("no IBAN") << u"K"_s << QString() << QString() << qint64(500) << u"R"_s << QString();
    QTest::addRow("IBAN with a wrong checksum")
        << u"K"_s << u"DE89370400440532013001"_s << QString() << qint64(500) << u"R"_s << QString();
}

void TestEInvoiceRules::giroCodePayload()
{
    QFETCH(QString, name);
    QFETCH(QString, iban);
    QFETCH(QString, bic);
    QFETCH(qint64, amount);
    QFETCH(QString, reference);
    QFETCH(QString, payload);
    // The payload comes back as UTF-8 bytes and is decoded for comparison.
    QCOMPARE(QString::fromUtf8(GiroCode::payload(name, iban, bic, amount, reference)), payload);
}

void TestEInvoiceRules::giroCodeImageFromItsAddress()
{
    // The address survives the characters of names and numbers, and draws the code of its text.
    const QByteArray payload = GiroCode::payload(u"Müller & Söhne <Nord> \"1/2\" 100%"_s, u"DE89370400440532013000"_s,
                                                 {}, 1999, u"RE/2024#1?"_s);
    QVERIFY(!payload.isEmpty());
    // The payload is packed into an address that isImageUrl recognises and image can turn back
    // into the picture.
    const QUrl url(GiroCode::imageUrl(payload));
    QVERIFY(GiroCode::isImageUrl(url));
    const QImage image = GiroCode::image(url, 4);
    QVERIFY(!image.isNull());
    // Drawing from the address and drawing from the payload give the same picture.
    QCOMPARE(image, GiroCode::image(payload, 4));
    QCOMPARE(image.width(), image.height());
    // Black modules on white with a quiet zone of four modules.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    // At 4 pixels a module, the quiet zone is 16 pixels wide, so (16, 16) is the first module of
    // the top-left finder pattern.
    QCOMPARE(image.pixelColor(16, 16), QColor(Qt::black)); // the corner of a finder pattern
    // An address of another scheme gives a null image.
    QVERIFY(GiroCode::image(QUrl(u"firmenlogo:logo"_s)).isNull());
}

void TestEInvoiceRules::countryCodes_data()
{
    QTest::addColumn<QString>("land");
    QTest::addColumn<QString>("code");
    // Codes are matched regardless of case, and names are trimmed before they are looked up.
    QTest::addRow("code") << u"at"_s << u"AT"_s;
    QTest::addRow("German name") << u" Österreich "_s << u"AT"_s;
    QTest::addRow("country letter of old addresses") << u"D"_s << u"DE"_s;
    QTest::addRow("three letters of old addresses") << u"FIN"_s << u"FI"_s;
    QTest::addRow("English name") << u"Switzerland"_s << u"CH"_s;
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("unknown") << u"Atlantis"_s << QString();
    // Two letters count as a code only when they name a known country; otherwise the result is
    // empty, as it is for an unknown name.
    QTest::addRow("two letters that are no country") << u"XQ"_s << QString();
}

void TestEInvoiceRules::countryCodes()
{
    QFETCH(QString, land);
    QFETCH(QString, code);
    QCOMPARE(CountryCodeOf(land), code);
}

void TestEInvoiceRules::xmlForms()
{
    // Quantities keep their decimals, lose trailing zeros and never show a negative zero.
    QCOMPARE(EInvoiceXml::quantity(1.255), u"1.255"_s);
    QCOMPARE(EInvoiceXml::quantity(3.0), u"3"_s);
    QCOMPARE(EInvoiceXml::quantity(-0.00001), u"0"_s);
    // Prices carry at least two decimals and at most four, so 0.12345 becomes 0.1235.
    QCOMPARE(EInvoiceXml::price(24.9), u"24.90"_s);
    QCOMPARE(EInvoiceXml::price(0.12345), u"0.1235"_s);
    QCOMPARE(EInvoiceXml::rate(7.5), u"7.5"_s);
    QCOMPARE(EInvoiceXml::rate(19.0), u"19"_s);
    // Cents are written with a point and a leading zero, whatever the German default locale shows.
    QCOMPARE(CentsText(-1), u"-0.01"_s);
    QCOMPARE(CentsText(123456), u"1234.56"_s);
    // Line breaks as XML keeps them, control characters out, everything else as typed.
    QCOMPARE(EInvoiceXml::text(u"a\r\nb\rc\u0001d\te & <f>"_s), u"a\nb\ncd\te & <f>"_s);
    // A Leitweg-ID is recognised by groups of digits joined by hyphens, in both lengths shown; a
    // free order text is not one.
    QVERIFY(EInvoiceBuilder::looksLikeLeitwegId(u"991-01234-44"_s));
    QVERIFY(EInvoiceBuilder::looksLikeLeitwegId(u"04011000-1234512345-06"_s));
    QVERIFY(!EInvoiceBuilder::looksLikeLeitwegId(u"Bestellung 4711"_s));
}

QTEST_GUILESS_MAIN(TestEInvoiceRules)
#include "tst_einvoicerules.moc"
