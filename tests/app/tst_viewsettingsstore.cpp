/*
 * Tests for ViewSettingsStore, which keeps grid column layouts, sort orders and a year filter
 * index under one settings key, with each grid in its own subkey. Every test runs in a fresh
 * TestSandbox made in init and dropped in cleanup, so values written by one test never reach the
 * next. Values are planted or checked through RegWriteString, RegReadString and OpenUserSettings
 * on the same keys the store uses. Each store is synced or destroyed before its writes are read
 * back. The known() predicate stands for the fields a grid has, and the store drops any column or
 * sort term it rejects.
 */
#include "TestSandbox.h"
#include "app/ViewSettingsStore.h"
#include "support/SettingsAccess.h"

#include <QSettings>
#include <QtTest>

namespace {

// Matched without regard to case, so a stored "firma" counts as known too.
const QStringList KnownFields{QStringLiteral("Firma"), QStringLiteral("Name"), QStringLiteral("PLZ")};

bool known(const QString &field)
{
    return KnownFields.contains(field, Qt::CaseInsensitive);
}

// Builds one grid's subkey below the store's key, joined with a backslash, e.g. the store's key
// followed by \tblKunden.
QString gridKey(const QString &grid)
{
    return ViewSettingsStore::settingsKey() + u'\\' + grid;
}

} // namespace

// The stored view settings: what is written, and what a damaged or foreign value reads as.
class TestViewSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void columnValue_data();
    void columnValue();
    void layoutRoundTripRemovesStaleColumns();
    void layoutReadingStopsAtTheFirstGap();
    void missingGridKeyKeepsTheDesign();
    void sortOrder_data();
    void sortOrder();
    void yearIndex_data();
    void yearIndex();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

// Each row is one stored text and the column it parses to. An empty field means parseColumn must
// reject it, and the width is then unused. A width of zero, a negative one, a non-number or
// 99999999 rejects the whole column rather than being clamped.
void TestViewSettingsStore::columnValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addRow("field and width") << QStringLiteral("Firma,120") << QStringLiteral("Firma") << 120;
    QTest::addRow("spaces around") << QStringLiteral(" Name , 80 ") << QStringLiteral("Name") << 80;
    QTest::addRow("unknown field") << QStringLiteral("Gibtsnicht,80") << QString() << 0;
    QTest::addRow("no comma") << QStringLiteral("Firma") << QString() << 0;
    QTest::addRow("width no number") << QStringLiteral("Firma,breit") << QString() << 0;
    QTest::addRow("width zero") << QStringLiteral("Firma,0") << QString() << 0;
    QTest::addRow("width negative") << QStringLiteral("Firma,-40") << QString() << 0;
    QTest::addRow("width absurd") << QStringLiteral("Firma,99999999") << QString() << 0;
    // The trailing 999 lies beyond the characters the parser reads, so the width is 120, not
    // 120999.
    QTest::addRow("only the first 20 characters count")
        << QStringLiteral("Firma,00000000000000000120999") << QStringLiteral("Firma") << 120;
    // A missing field name rejects the column even when the width is good.
    QTest::addRow("no field") << QStringLiteral(",120") << QString() << 0;
}

void TestViewSettingsStore::columnValue()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(int, width);
    const std::optional<StoredColumn> column = ViewSettingsStore::parseColumn(value, known);
    // Success and failure are told apart by has_value, so a rejected column must be nullopt, not a
    // column with an empty name.
    QCOMPARE(column.has_value(), !field.isEmpty());
    if (column)
        QCOMPARE(*column, (StoredColumn{field, width}));
}

// Writing a shorter layout over a longer one must delete the extra ColumnN values. Otherwise
// reading back would append the old Name,80 and PLZ,50 after PLZ,60.
void TestViewSettingsStore::layoutRoundTripRemovesStaleColumns()
{
    {
        // Each store lives in its own scope, so its writes are synced and the object is gone
        // before the next store works on the same key.
        ViewSettingsStore store;
        store.setGridLayout(
            QStringLiteral("tblKunden"),
            {{QStringLiteral("Firma"), 120}, {QStringLiteral("Name"), 80}, {QStringLiteral("PLZ"), 50}});
        store.sync();
    }
    {
        ViewSettingsStore store;
        store.setGridLayout(QStringLiteral("tblKunden"), {{QStringLiteral("PLZ"), 60}});
        store.sync();
    }
    // The values are the registry's as the program has always written them.
    QCOMPARE(RegReadString(gridKey(QStringLiteral("tblKunden")), QStringLiteral("Column0")), QStringLiteral("PLZ,60"));
    QCOMPARE(RegReadString(gridKey(QStringLiteral("tblKunden")), QStringLiteral("Column1")), QString());
    QCOMPARE(RegReadString(gridKey(QStringLiteral("tblKunden")), QStringLiteral("Column2")), QString());
    ViewSettingsStore store;
    // A third store reads the layout back through the parser and must end after the single column.
    QCOMPARE(store.gridLayout(QStringLiteral("tblKunden"), known), (QList<StoredColumn>{{QStringLiteral("PLZ"), 60}}));
}

// Columns are read as Column0, Column1 and so on up to the first missing number. Entries that fail
// to parse are skipped without ending the read. Column1 (unknown field) and Column2 (bad width)
// are skipped and Column5 is absent, so Column6 is never read. The result is Name 90, Firma 150,
// PLZ 45.
void TestViewSettingsStore::layoutReadingStopsAtTheFirstGap()
{
    const QString key = gridKey(QStringLiteral("tblKunden"));
    RegWriteString(key, QStringLiteral("Column0"), QStringLiteral("Name,90"));
    RegWriteString(key, QStringLiteral("Column1"), QStringLiteral("Unbekannt,40"));
    RegWriteString(key, QStringLiteral("Column2"), QStringLiteral("Firma,kaputt"));
    RegWriteString(key, QStringLiteral("Column3"), QStringLiteral("Firma,150"));
    RegWriteString(key, QStringLiteral("Column6"), QStringLiteral("PLZ,30"));
    // A value written by hand without quotes reads as text all the same.
    std::unique_ptr<QSettings> raw = OpenUserSettings(key);
    // The raw handle is synced before the store is made, so the list value is on file when
    // gridLayout reads Column4.
    raw->setValue(QStringLiteral("Column4"), QStringList{QStringLiteral("PLZ"), QStringLiteral("45")});
    raw->sync();
    ViewSettingsStore store;
    QCOMPARE(store.gridLayout(QStringLiteral("tblKunden"), known),
             (QList<StoredColumn>{
                 {QStringLiteral("Name"), 90}, {QStringLiteral("Firma"), 150}, {QStringLiteral("PLZ"), 45}}));
}

// A grid without a subkey yields nullopt, so the form keeps its designed columns. A grid with a
// subkey yields a layout, and one grid's values never answer for another.
void TestViewSettingsStore::missingGridKeyKeepsTheDesign()
{
    RegWriteString(gridKey(QStringLiteral("tblArtikel")), QStringLiteral("Column0"), QStringLiteral("Firma,10"));
    ViewSettingsStore store;
    QVERIFY(!store.gridLayout(QStringLiteral("tblKunden"), known).has_value());
    QVERIFY(store.gridLayout(QStringLiteral("tblArtikel"), known).has_value());
}

// A missing value and a stored empty value differ. Missing gives nullopt, which keeps the starting
// order; empty is a valid empty list, meaning the table's own order. One term naming an unknown
// field, or text not of the form [Field] ASC or DESC, rejects the whole value. toText leaves off
// the trailing line break of the stored text.
void TestViewSettingsStore::sortOrder_data()
{
    QTest::addColumn<QString>("stored"); // "-" for no value at all
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("text");
    QTest::addRow("missing: the starting order stays") << QStringLiteral("-") << false << QString();
    QTest::addRow("empty: the table's own order") << QString() << true << QString();
    QTest::addRow("one term") << QStringLiteral("[Firma] DESC\r\n") << true << QStringLiteral("[Firma] DESC");
    QTest::addRow("two terms") << QStringLiteral("[PLZ] ASC\r\n[Name] DESC\r\n") << true
                               << QStringLiteral("[PLZ] ASC\r\n[Name] DESC");
    QTest::addRow("unknown field") << QStringLiteral("[Umsatz] ASC\r\n") << false << QString();
    QTest::addRow("malformed") << QStringLiteral("Firma; DROP TABLE tblKunden") << false << QString();
}

void TestViewSettingsStore::sortOrder()
{
    QFETCH(QString, stored);
    QFETCH(bool, usable);
    QFETCH(QString, text);
    // "-" means nothing is written, because an empty QString is itself a case to store.
    if (stored != u"-")
        RegWriteString(ViewSettingsStore::settingsKey(), QStringLiteral("KundenSortOrder"), stored);
    ViewSettingsStore store;
    const std::optional<SortList> sort = store.sortOrder(QStringLiteral("KundenSortOrder"), known);
    QCOMPARE(sort.has_value(), usable);
    if (sort)
        QCOMPARE(sort->toText(), text);
}

// Indexes are checked against a list of 22 years. 3 is kept, and -1 is kept as nothing selected.
// 22 is one past the last index and falls back to 0, as do -7, text and a missing value.
void TestViewSettingsStore::yearIndex_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addRow("missing") << QString() << 0;
    QTest::addRow("the year before last") << QStringLiteral("3") << 3;
    QTest::addRow("nothing selected") << QStringLiteral("-1") << -1;
    QTest::addRow("not a number") << QStringLiteral("zwei") << 0;
    QTest::addRow("past the list") << QStringLiteral("22") << 0;
    QTest::addRow("below nothing") << QStringLiteral("-7") << 0;
}

void TestViewSettingsStore::yearIndex()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    // Here an empty stored string means no value at all, unlike the "-" that sortOrder's rows use.
    if (!stored.isEmpty())
        RegWriteString(ViewSettingsStore::settingsKey(), QStringLiteral("VorgangJahrFilterIndex"), stored);
    ViewSettingsStore store;
    QCOMPARE(store.yearFilterIndex(22), index);
    // Every row also checks writing: the new index is stored as the decimal text "5", whatever was
    // read before.
    store.setYearFilterIndex(5);
    store.sync();
    QCOMPARE(RegReadString(ViewSettingsStore::settingsKey(), QStringLiteral("VorgangJahrFilterIndex")),
             QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(TestViewSettingsStore)
#include "tst_viewsettingsstore.moc"
