/*
 * Table-driven checks of the text and number helpers: padding, half-away rounding, quote-aware
 * splitting, version parsing and case-insensitive replacement. Each _data function lists rows, and
 * the matching slot fetches them and compares the result of one call. ParseVersion is also checked
 * for ordering, because the update check compares packed versions as signed integers.
 */
#include "support/NumberText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void padNumber_data();
    void padNumber();
    void roundHalfAway_data();
    void roundHalfAway();
    void splitQuoted_data();
    void splitQuoted();
    void parseVersion_data();
    void parseVersion();
    void parseVersionOrdersVersions_data();
    void parseVersionOrdersVersions();
    void replaceAllText_data();
    void replaceAllText();
};

void TestNumberText::padNumber_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("expected");

    QTest::addRow("document number filled left") << 4 << qint64(7) << u"0"_s << true << u"0007"_s;
    // Padding only ever adds characters; a number wider than the width is returned whole.
    QTest::addRow("longer number is not cut") << 4 << qint64(12345) << u"0"_s << true << u"12345"_s;
    QTest::addRow("exact width") << 4 << qint64(1234) << u"0"_s << true << u"1234"_s;
    QTest::addRow("filled right") << 5 << qint64(42) << u"-"_s << false << u"42---"_s;
    // The whole fill text is added once per missing character: width 4 minus one digit leaves 3,
    // so "ab" three times gives "ababab7", which is longer than the width.
    QTest::addRow("fill text of two characters repeats") << 4 << qint64(7) << u"ab"_s << true << u"ababab7"_s;
    QTest::addRow("zero") << 3 << qint64(0) << u"0"_s << true << u"000"_s;
    // "-7" is two characters, so only two fill characters are added.
    QTest::addRow("minus sign counts as a digit") << 4 << qint64(-7) << u"0"_s << true << u"00-7"_s;
    QTest::addRow("width zero") << 0 << qint64(5) << u"0"_s << true << u"5"_s;
}

void TestNumberText::padNumber()
{
    QFETCH(int, width);
    QFETCH(qint64, number);
    QFETCH(QString, fill);
    QFETCH(bool, left);
    QFETCH(QString, expected);
    QCOMPARE(PadNumber(width, number, fill, left), expected);
}

void TestNumberText::roundHalfAway_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // 1.005 is stored as a double slightly below 1.005, so it rounds down to 1.00.
    QTest::addRow("1.005 lies below the half as a double") << 2 << 1.005 << 1.00;
    QTest::addRow("2.675 rounds up") << 2 << 2.675 << 2.68;
    QTest::addRow("0.125 rounds up") << 2 << 0.125 << 0.13;
    // Negative halves go away from zero, not upwards.
    QTest::addRow("-0.125 rounds away from zero") << 2 << -0.125 << -0.13;
    QTest::addRow("negative below half") << 2 << -1.234 << -1.23;
    QTest::addRow("zero decimals half") << 0 << 2.5 << 3.0;
    QTest::addRow("zero decimals negative half") << 0 << -2.5 << -3.0;
    // 0.1 + 0.2 is a double slightly above 0.3; rounding to two places must give 0.3.
    QTest::addRow("payment sum 0.1 + 0.2") << 2 << (0.1 + 0.2) << 0.3;
    QTest::addRow("zero") << 2 << 0.0 << 0.0;
    QTest::addRow("large amount") << 2 << 123456.785 << 123456.79;
}

void TestNumberText::roundHalfAway()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Rounded amounts are compared for equality by the payments, so the result must be exact.
    QCOMPARE(RoundHalfAway(decimals, value), expected);
}

void TestNumberText::splitQuoted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QChar>("quote");
    QTest::addColumn<QStringList>("expected");

    // An empty line still gives one empty field, so the count is never zero.
    QTest::addRow("empty line gives one empty field")
        << QString() << QChar(u'|') << QChar(u'"') << QStringList{QString()};
    // Quotes stop the split and are kept in the field text.
    QTest::addRow("quoted separator stays in its field, quotes kept")
        << u"A1|Schraube|\"x|y\"|2,5"_s << QChar(u'|') << QChar(u'"')
        << QStringList{u"A1"_s, u"Schraube"_s, u"\"x|y\""_s, u"2,5"_s};
    // n separators give n+1 fields: "|a||" has three separators, so four fields, three of them
    // empty.
    QTest::addRow("empty fields between separators")
        << u"|a||"_s << QChar(u'|') << QChar(u'"') << QStringList{QString(), u"a"_s, QString(), QString()};
    // Without a closing quote, everything after the opening quote, separators included, stays in
    // one field.
    QTest::addRow("unclosed quote swallows the rest")
        << u"a;\"b;c"_s << QChar(u';') << QChar(u'"') << QStringList{u"a"_s, u"\"b;c"_s};
    // A quote inside a field also switches off splitting: the first pipe lies between the two
    // quotes and does not split.
    QTest::addRow("quote in the middle of a field")
        << u"ab\"c|d\"e|f"_s << QChar(u'|') << QChar(u'"') << QStringList{u"ab\"c|d\"e"_s, u"f"_s};
    QTest::addRow("other quote character")
        << u"'a,b',c"_s << QChar(u',') << QChar(u'\'') << QStringList{u"'a,b'"_s, u"c"_s};
}

void TestNumberText::splitQuoted()
{
    QFETCH(QString, line);
    QFETCH(QChar, separator);
    QFETCH(QChar, quote);
    QFETCH(QStringList, expected);

    // Prefilled so the test shows that SplitQuoted replaces earlier content rather than appending
    // to it.
    QStringList fields{u"left over from an earlier line"_s};
    const int count = SplitQuoted(line, separator, quote, fields);
    QCOMPARE(fields, expected);
    // The return value is the number of fields.
    QCOMPARE(count, expected.size());
}

void TestNumberText::parseVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("expected");

    QTest::addRow("four numbers") << u"2.0.6.0"_s << ((quint64(2) << 48) | (quint64(6) << 16));
    // Missing trailing parts count as zero.
    QTest::addRow("two numbers") << u"2.1"_s << ((quint64(2) << 48) | (quint64(1) << 32));
    QTest::addRow("all parts") << u"1.2.3.4"_s << ((quint64(1) << 48) | (quint64(2) << 32) | (quint64(3) << 16) | 4);
    QTest::addRow("empty") << QString() << quint64(0);
    // Only the first four numbers are used.
    QTest::addRow("fifth number ignored")
        << u"1.2.3.4.5"_s << ((quint64(1) << 48) | (quint64(2) << 32) | (quint64(3) << 16) | 4);
    // A trailing line end, as read from the update file, does not change the value.
    QTest::addRow("line end from the update file") << u"2.0.6.0\r\n"_s << ((quint64(2) << 48) | (quint64(6) << 16));
    // A dash separates parts as well as a dot does.
    QTest::addRow("other separator") << u"3-1"_s << ((quint64(3) << 48) | (quint64(1) << 32));
}

void TestNumberText::parseVersion()
{
    QFETCH(QString, text);
    QFETCH(quint64, expected);
    QCOMPARE(ParseVersion(text), expected);
}

void TestNumberText::parseVersionOrdersVersions_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");

    QTest::addRow("numbers, not text") << u"2.0.6.0"_s << u"2.0.10.0"_s;
    QTest::addRow("missing parts count 0") << u"2.0.6.0"_s << u"2.1"_s;
    // A higher major part outweighs any lower parts, because each part sits above all the parts
    // after it.
    QTest::addRow("major wins over minor") << u"2.9.9.9"_s << u"3"_s;
    QTest::addRow("last part") << u"1.0.0.1"_s << u"1.0.0.2"_s;
}

void TestNumberText::parseVersionOrdersVersions()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    // The update check compares the two numbers as signed 64-bit integers.
    QVERIFY(qint64(ParseVersion(newer)) > qint64(ParseVersion(older)));
    // Distinct texts here must also give distinct numbers.
    QVERIFY(ParseVersion(older) != ParseVersion(newer));
}

void TestNumberText::replaceAllText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldPart");
    QTest::addColumn<QString>("newPart");
    QTest::addColumn<QString>("expected");

    // Matching ignores case and replaces every match: "Aa" and "aA" both match "aa".
    QTest::addRow("ignores case, every occurrence") << u"Aa-aA-b"_s << u"aa"_s << u"x"_s << u"x-x-b"_s;
    // Case folding also covers umlauts, so "MÜLLER" matches "müller".
    QTest::addRow("umlauts ignore case") << u"MÜLLER und müller"_s << u"müller"_s << u"M."_s << u"M. und M."_s;
    // An empty search text leaves the text unchanged instead of inserting between characters.
    QTest::addRow("empty old part changes nothing") << u"abc"_s << QString() << u"x"_s << u"abc"_s;
    // Replaced text is not searched again: each of the two "a" becomes "aA", giving "aAaA" with no
    // endless growth.
    QTest::addRow("replacement contains the old part") << u"aa"_s << u"a"_s << u"aA"_s << u"aAaA"_s;
    QTest::addRow("dot to comma") << u"1.5|2.25"_s << u"."_s << u","_s << u"1,5|2,25"_s;
}

void TestNumberText::replaceAllText()
{
    QFETCH(QString, text);
    QFETCH(QString, oldPart);
    QFETCH(QString, newPart);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAllText(text, oldPart, newPart), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
