/*
 * Table-driven checks of the free functions in PaymentRules. JudgePayment classifies a payment
 * against an invoice's gross and the sum of the other payments. ReadPaymentAmount parses the
 * amount text and says why it refuses, and OpenAmountText formats the open amount for the label.
 * Every call gets an explicit German locale, so the results do not depend on the default one.
 */
#include "openitems/PaymentRules.h"

#include <QtTest>

// Needed so PaymentVerdict can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(PaymentVerdict)

// The limit a payment keeps, the settling of an invoice, reading the amount
// field and writing the open amount.
class TestPaymentRules : public QObject
{
    Q_OBJECT
private slots:
    void judgePayment_data();
    void judgePayment();
    void readPaymentAmount_data();
    void readPaymentAmount();
    void openAmountText_data();
    void openAmountText();
};

void TestPaymentRules::judgePayment_data()
{
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("others");
    QTest::addColumn<double>("amount");
    QTest::addColumn<PaymentVerdict>("verdict");
    QTest::addRow("paid at once") << 119.0 << 0.0 << 119.0 << PaymentVerdict::Settles;
    // The room left is gross minus others: 119 - 100 = 19. So 19.01 is TooHigh, 19 Settles and
    // 18.99 LeavesOpen.
    QTest::addRow("one cent too much") << 119.0 << 100.0 << 19.01 << PaymentVerdict::TooHigh;
    QTest::addRow("the rest exactly") << 119.0 << 100.0 << 19.0 << PaymentVerdict::Settles;
    QTest::addRow("one cent short") << 119.0 << 100.0 << 18.99 << PaymentVerdict::LeavesOpen;
    // Even a fraction of a cent above the gross counts as too much.
    QTest::addRow("fraction of a cent too much") << 119.0 << 0.0 << 119.004 << PaymentVerdict::TooHigh;
    // 0.3 + 0.2 is a hair above 0.5 in binary; cents decide, not the last bit.
    QTest::addRow("binary noise in the sum") << 0.5 << (0.1 + 0.2) << 0.2 << PaymentVerdict::Settles;
    // The remainder 0.125 rounds up to 0.13, so paying 0.13 settles instead of being one cent
    // over.
    QTest::addRow("remainder with half a cent rounds up") << 0.125 << 0.0 << 0.13 << PaymentVerdict::Settles;
    QTest::addRow("rounded gross settles") << 119.004 << 0.0 << 119.0 << PaymentVerdict::Settles;
    // A negative amount leaves the invoice open even when the others already reach the gross. On
    // that settled invoice a positive 0.01 is TooHigh.
    QTest::addRow("negative correction") << 119.0 << 119.0 << -10.0 << PaymentVerdict::LeavesOpen;
    QTest::addRow("anything on a settled invoice") << 119.0 << 119.0 << 0.01 << PaymentVerdict::TooHigh;
}

void TestPaymentRules::judgePayment()
{
    QFETCH(double, gross);
    QFETCH(double, others);
    QFETCH(double, amount);
    QFETCH(PaymentVerdict, verdict);
    QCOMPARE(JudgePayment(gross, others, amount), verdict);
}

void TestPaymentRules::readPaymentAmount_data()
{
    QTest::addColumn<QString>("text");
    // A valid QVariant holds the expected number.
    QTest::addColumn<QVariant>("amount"); // invalid: refused
    QTest::addColumn<QString>("message");
    // Empty and blanks-only text share one message; every other refusal quotes the text as typed.
    const QString empty = QStringLiteral("Bitte geben Sie im Feld „Zahlungsbetrag“ den gezahlten Betrag ein.");
    auto invalid = [](const QString &shown) -> QString {
        return QStringLiteral("Im Feld „Zahlungsbetrag“ steht „") + shown +
               QStringLiteral("“; das ist kein gültiger Betrag.");
    };
    QTest::addRow("decimal comma") << QStringLiteral("119,00") << QVariant(119.0) << QString();
    // Thousands separators are accepted whether present, as the locale shows them, or left out, as
    // typed.
    QTest::addRow("as shown, with thousands") << QStringLiteral("1.234,50") << QVariant(1234.5) << QString();
    QTest::addRow("as typed") << QStringLiteral("1234,5") << QVariant(1234.5) << QString();
    QTest::addRow("millions") << QStringLiteral("1.234.567,89") << QVariant(1234567.89) << QString();
    QTest::addRow("blanks around") << QStringLiteral("  18,99 ") << QVariant(18.99) << QString();
    QTest::addRow("more decimals") << QStringLiteral("119,004") << QVariant(119.004) << QString();
    QTest::addRow("negative") << QStringLiteral("-10,00") << QVariant(-10.0) << QString();
    QTest::addRow("empty") << QString() << QVariant() << empty;
    QTest::addRow("blanks only") << QStringLiteral("   ") << QVariant() << empty;
    QTest::addRow("letters") << QStringLiteral("abc") << QVariant() << invalid(QStringLiteral("abc"));
    QTest::addRow("two commas") << QStringLiteral("12,3,4") << QVariant() << invalid(QStringLiteral("12,3,4"));
    // A currency sign, infinity and NaN are refused like letters.
    QTest::addRow("currency sign") << QStringLiteral("19,00 €") << QVariant() << invalid(QStringLiteral("19,00 €"));
    QTest::addRow("infinity") << QStringLiteral("inf") << QVariant() << invalid(QStringLiteral("inf"));
    QTest::addRow("not a number") << QStringLiteral("nan") << QVariant() << invalid(QStringLiteral("nan"));
}

void TestPaymentRules::readPaymentAmount()
{
    QFETCH(QString, text);
    QFETCH(QVariant, amount);
    QFETCH(QString, message);
    QString error;
    const std::optional<double> read = ReadPaymentAmount(text, &error, QLocale(QLocale::German, QLocale::Germany));
    // has_value must match whether the row expects a number. Valid rows expect an empty error
    // text.
    QCOMPARE(read.has_value(), amount.isValid());
    if (read)
        QCOMPARE(*read, amount.toDouble());
    QCOMPARE(error, message);
}

void TestPaymentRules::openAmountText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // After the colon and one blank, the number is right-aligned in ten characters. "1.234,50" has
    // eight, so two blanks fill; "0,00" gets six.
    QTest::addRow("two filling blanks") << 1234.5 << QStringLiteral("Noch offener Restbetrag:   1.234,50");
    QTest::addRow("nothing open") << 0.0 << QStringLiteral("Noch offener Restbetrag:       0,00");
    // Shown with two decimals, rounded: 18.999 becomes 19,00.
    QTest::addRow("rounded for display") << 18.999 << QStringLiteral("Noch offener Restbetrag:      19,00");
    // Twelve characters exceed the width, so only the single blank separates them.
    QTest::addRow("longer than ten") << 1234567.89 << QStringLiteral("Noch offener Restbetrag: 1.234.567,89");
    QTest::addRow("negative") << -5.5 << QStringLiteral("Noch offener Restbetrag:      -5,50");
}

void TestPaymentRules::openAmountText()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(OpenAmountText(amount, QLocale(QLocale::German, QLocale::Germany)), text);
}

QTEST_GUILESS_MAIN(TestPaymentRules)
#include "tst_paymentrules.moc"
