/*
 * Checks how field values are turned into text and read back under the German locale. parseDate
 * reads typed dates against a given today, edit and display write real numbers for editing and for
 * showing, and parse reads the edit form back. The data rows tie two-digit years to a window that
 * moves with today, and the round trip checks that edit followed by parse gives back the same
 * string form and the same null state for each field kind.
 */
#include "widgets/FieldText.h"

#include "WidgetTestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets the field kind be used as a test data column.
Q_DECLARE_METATYPE(FieldInfo::Kind)

// Reading and writing field values as text, in German.
class TestFieldText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useGermanLocale(); }
    void datesReadAsTyped_data();
    void datesReadAsTyped();
    void editFormKeepsEveryDigit_data();
    void editFormKeepsEveryDigit();
    void numbersRoundTripThroughEditForm_data();
    void numbersRoundTripThroughEditForm();
};

void TestFieldText::datesReadAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("date");

    // A fixed today keeps the two-digit year cases independent of the real date.
    const QDate today(2025, 6, 1);
    QTest::addRow("full year") << u"24.12.2010"_s << today << QDate(2010, 12, 24);
    QTest::addRow("two digits, past") << u"24.12.10"_s << today << QDate(2010, 12, 24);
    // With today in 2025, 44 reads as 2044 but 45 as 1945; the next row moves today to 2030, and
    // then 45 reads as 2045.
    QTest::addRow("two digits, near future") << u"1.1.44"_s << today << QDate(2044, 1, 1);
    QTest::addRow("two digits, far future is the past") << u"1.1.45"_s << today << QDate(1945, 1, 1);
    QTest::addRow("window moves with today") << u"1.1.45"_s << QDate(2030, 1, 1) << QDate(2045, 1, 1);
    QTest::addRow("no year is this year") << u"24.12."_s << today << QDate(2025, 12, 24);
    QTest::addRow("blanks around") << u"  3.4.2012 "_s << today << QDate(2012, 4, 3);
    QTest::addRow("ISO") << u"2010-12-24"_s << today << QDate(2010, 12, 24);
    // An impossible day or month gives an invalid date instead of rolling into the next month.
    QTest::addRow("no such day") << u"31.02.2010"_s << today << QDate();
    QTest::addRow("month 13") << u"01.13.2010"_s << today << QDate();
    QTest::addRow("words") << u"morgen"_s << today << QDate();
    QTest::addRow("empty") << QString() << today << QDate();
}

void TestFieldText::datesReadAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, date);
    QCOMPARE(FieldText::parseDate(text, today), date);
}

void TestFieldText::editFormKeepsEveryDigit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("display");

    // 0.1 + 0.2 is not exactly 0.3 in binary, yet both forms show 0,30.
    QTest::addRow("binary noise hidden") << 0.1 + 0.2 << u"0,30"_s << u"0,30"_s;
    // The edit form keeps every decimal the value has, with at least two, while display rounds to
    // two.
    QTest::addRow("four decimals kept") << 1.2345 << u"1,2345"_s << u"1,23"_s;
    // Only display groups the thousands.
    QTest::addRow("no group separator") << 1234.5 << u"1234,50"_s << u"1.234,50"_s;
    QTest::addRow("negative") << -0.5 << u"-0,50"_s << u"-0,50"_s;
}

void TestFieldText::editFormKeepsEveryDigit()
{
    QFETCH(double, value);
    QFETCH(QString, edit);
    QFETCH(QString, display);
    QCOMPARE(FieldText::edit(value, FieldInfo::Kind::Real), edit);
    QCOMPARE(FieldText::display(value, FieldInfo::Kind::Real), display);
}

void TestFieldText::numbersRoundTripThroughEditForm_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<FieldInfo::Kind>("kind");

    QTest::addRow("amount") << QVariant(1234567.891) << FieldInfo::Kind::Real;
    QTest::addRow("small amount") << QVariant(0.0001) << FieldInfo::Kind::Real;
    QTest::addRow("whole number") << QVariant(123456) << FieldInfo::Kind::Integer;
    QTest::addRow("date") << QVariant(QDate(1999, 12, 31)) << FieldInfo::Kind::Date;
    QTest::addRow("text") << QVariant(u"Müller & Söhne"_s) << FieldInfo::Kind::Text;
    // A null amount must come back null, not as zero.
    QTest::addRow("null amount") << QVariant() << FieldInfo::Kind::Real;
}

void TestFieldText::numbersRoundTripThroughEditForm()
{
    QFETCH(QVariant, value);
    QFETCH(FieldInfo::Kind, kind);
    QString error;
    const QVariant back = FieldText::parse(FieldText::edit(value, kind), kind, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // String forms and null states are compared separately, which covers the null row, where both
    // strings are empty.
    QCOMPARE(back.toString(), value.toString());
    QCOMPARE(back.isNull(), value.isNull());
}

QTEST_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
