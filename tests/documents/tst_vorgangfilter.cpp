/*
 * Checks the pure rules behind the documents list. VorgangYearList builds the year choices for a
 * given day. VorgangFilter turns search text and a chosen index into that list into an optional
 * DatasetFilter. SortList::toggledText gives the next sort clause for a column-title click. The
 * filter test passes the year list for the same day, so each index means the entry at that place
 * in the list.
 */
#include "datastore/DatasetFilter.h"
#include "documents/VorgangFilter.h"

#include <QtTest>

// The documents list's filter and sort rules, without a window.
class TestVorgangFilter : public QObject
{
    Q_OBJECT
private slots:
    void yearListOfTheDay();
    void filterOfTextAndYear_data();
    void filterOfTextAndYear();
    void titleClickToggles_data();
    void titleClickToggles();
};

void TestVorgangFilter::yearListOfTheDay()
{
    // For 2012-06-30 there are two fixed entries, then 2011 down to 1992. That makes 20 years and
    // 22 entries in all.
    const QStringList years = VorgangYearList(QDate(2012, 6, 30));
    QCOMPARE(years.size(), 22);
    QCOMPARE(years.mid(0, 4), QStringList({QStringLiteral("Alle Vorgänge"), QStringLiteral("Aktuelles Jahr"),
                                           QStringLiteral("2011"), QStringLiteral("2010")}));
    QCOMPARE(years.last(), QStringLiteral("1992"));
    QVERIFY(!years.contains(QStringLiteral("2012"))); // the current year is offered only as "Aktuelles Jahr"
}

void TestVorgangFilter::filterOfTextAndYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("yearIndex");
    QTest::addColumn<QString>("expected"); // conditions, or "none"
    // Index 0 is "Alle Vorgänge" with no year condition, 1 is the current year 2012, 2 is 2011 and
    // 3 is 2010. A lone star or blanks mean no text, text is trimmed, and a star inside the text
    // is kept. "none" means VorgangFilter returns no filter at all.
    QTest::addRow("nothing") << QStringLiteral("*") << 0 << QStringLiteral("none");
    QTest::addRow("blanks") << QStringLiteral("   ") << 0 << QStringLiteral("none");
    QTest::addRow("text only") << QStringLiteral(" Kern ") << 0 << QStringLiteral("text:Kern");
    QTest::addRow("current year") << QStringLiteral("*") << 1 << QStringLiteral("year:2012");
    QTest::addRow("an older year") << QStringLiteral("*") << 3 << QStringLiteral("year:2010");
    QTest::addRow("text and year") << QStringLiteral("RE-") << 2 << QStringLiteral("text:RE- year:2011");
    QTest::addRow("star inside is text") << QStringLiteral("a*b") << 0 << QStringLiteral("text:a*b");
    QTest::addRow("no selection") << QStringLiteral("*") << -1 << QStringLiteral("none");
}

void TestVorgangFilter::filterOfTextAndYear()
{
    QFETCH(QString, text);
    QFETCH(int, yearIndex);
    QFETCH(QString, expected);
    const QDate today(2012, 6, 30);
    const std::optional<DatasetFilter> filter = VorgangFilter(text, yearIndex, VorgangYearList(today), today);
    QStringList parts;
    if (filter) {
        // Each condition is turned into a text part. ContainsAny searches VorgangSearchFields;
        // otherwise it must be a DateRange on Vorgangsdatum covering 1 January to 31 December of
        // one year. The parts keep the order of the conditions.
        for (const DatasetFilter::Condition &c : filter->conditions()) {
            if (c.kind == DatasetFilter::Condition::Kind::ContainsAny) {
                QCOMPARE(c.fields, VorgangSearchFields());
                parts.append(QStringLiteral("text:") + c.value.toString());
            } else {
                QCOMPARE(c.kind, DatasetFilter::Condition::Kind::DateRange);
                QCOMPARE(c.fields, QStringList{QStringLiteral("Vorgangsdatum")});
                QCOMPARE(c.from, QDate(c.from.year(), 1, 1));
                QCOMPARE(c.to, QDate(c.from.year(), 12, 31));
                parts.append(QStringLiteral("year:") + QString::number(c.from.year()));
            }
        }
    }
    QCOMPARE(filter ? parts.join(u' ') : QStringLiteral("none"), expected);
}

void TestVorgangFilter::titleClickToggles_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // The clicked column's name goes in brackets. The direction flips from the one in the current
    // text, even when another column is clicked. Empty text gives ASC, and blanks around the
    // current text are ignored.
    QTest::addRow("unsorted") << QString() << QStringLiteral("Vorgangsnummer")
                              << QStringLiteral("[Vorgangsnummer] ASC");
    QTest::addRow("same column again") << QStringLiteral("[Vorgangsnummer] ASC") << QStringLiteral("Vorgangsnummer")
                                       << QStringLiteral("[Vorgangsnummer] DESC");
    QTest::addRow("toggles across columns")
        << QStringLiteral("[Vorgangsnummer] ASC") << QStringLiteral("VorgangsKdName")
        << QStringLiteral("[VorgangsKdName] DESC");
    QTest::addRow("back to ascending") << QStringLiteral("  [VorgangsKdName] DESC ") << QStringLiteral("Vorgangsdatum")
                                       << QStringLiteral("[Vorgangsdatum] ASC");
}

void TestVorgangFilter::titleClickToggles()
{
    QFETCH(QString, current);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(SortList::toggledText(current, field), expected);
}

QTEST_GUILESS_MAIN(TestVorgangFilter)
#include "tst_vorgangfilter.moc"
