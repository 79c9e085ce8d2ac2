/*
 * Checks that a Dataset sorts text columns in German order, that SQLite reads that order from an
 * index instead of sorting, and that writes from an external sqlite3 shell keep those indexes
 * consistent. init gives every test function and data row a new temporary directory with a
 * database opened inside it; cleanup tears them down. The order test inserts names and compares
 * what the Dataset shows after setSortText. The index test traces the SQL SQLite actually runs and
 * checks its EXPLAIN QUERY PLAN. The shell test closes the program's connection, writes through
 * the shell, then reopens and reads through a named index.
 */
#include "datastore/Database.h"
#include "datastore/Dataset.h"
#include "datastore/SqlDialect.h"

#include <QProcess>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

// The lists sort text in German order (DIN 5007-1), straight from an index,
// and other tools that write to the file keep those indexes up to date.
class TestSortOrder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textSortsInGermanOrder_data();
    void textSortsInGermanOrder();
    void textSortIsReadFromAnIndex_data();
    void textSortIsReadFromAnIndex();
    void plainShellWritesAndTheSortIndexesFollow();

private:
    // Each test uses the same file name inside its own directory.
    QString path() const { return m_dir->filePath(QStringLiteral("Belvaro.db")); }
    // Held by pointer so init can build new ones for every test; QTemporaryDir deletes its
    // directory when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void TestSortOrder::init()
{
    // QtTest calls init before each test function and before each of its data rows.
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>();
    m_db->open(path());
}

void TestSortOrder::cleanup()
{
    // The database goes first so its connection is closed before the directory holding the file is
    // deleted.
    m_db.reset();
    m_dir.reset();
}

void TestSortOrder::textSortsInGermanOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    // Three columns in two directions make six rows.
    for (const auto &[table, field] : {std::pair(QStringLiteral("tblKunden"), QStringLiteral("Firma")),
                                       std::pair(QStringLiteral("tblVorgang"), QStringLiteral("VorgangsKdFirma")),
                                       std::pair(QStringLiteral("tblArtikel"), QStringLiteral("Artikelbezeichnung"))}) {
        QTest::addRow("%s ascending", qPrintable(field)) << table << field << false;
        QTest::addRow("%s descending", qPrintable(field)) << table << field << true;
    }
}

void TestSortOrder::textSortsInGermanOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, descending);
    // Stored in an order of their own; equal keys keep the order of storing.
    const QStringList stored = {QStringLiteral("VB-420"),
                                QStringLiteral("Strauß"),
                                QStringLiteral("Über"),
                                QStringLiteral("Brunner Treuhand AG"),
                                QStringLiteral("OFENBAU"),
                                QStringLiteral("Ärztehaus"),
                                QStringLiteral("Ubbo"),
                                QStringLiteral("Strauss"),
                                QStringLiteral("Öko"),
                                QStringLiteral("ÜB-999"),
                                QStringLiteral("Apotheke"),
                                QStringLiteral("Bäckerei Kornblume OHG"),
                                QStringLiteral("Ofen"),
                                QStringLiteral("APOTHEKE"),
                                QStringLiteral("ärztlicher Notdienst"),
                                QStringLiteral("Café Müller"),
                                QStringLiteral("Cafeteria Nord")};
    // Umlauts sort as their base letter, case is ignored, and ties such as Apotheke/APOTHEKE or
    // Strauß/Strauss keep storing order; e.g. "Ofen" < "OFENBAU" < "Öko" because f comes before k.
    QStringList expected = {QStringLiteral("Apotheke"),
                            QStringLiteral("APOTHEKE"),
                            QStringLiteral("Ärztehaus"),
                            QStringLiteral("ärztlicher Notdienst"),
                            QStringLiteral("Bäckerei Kornblume OHG"),
                            QStringLiteral("Brunner Treuhand AG"),
                            QStringLiteral("Café Müller"),
                            QStringLiteral("Cafeteria Nord"),
                            QStringLiteral("Ofen"),
                            QStringLiteral("OFENBAU"),
                            QStringLiteral("Öko"),
                            QStringLiteral("Strauß"),
                            QStringLiteral("Strauss"),
                            QStringLiteral("ÜB-999"),
                            QStringLiteral("Ubbo"),
                            QStringLiteral("Über"),
                            QStringLiteral("VB-420")};
    // Descending reads the same order backwards, equal keys included.
    if (descending)
        std::reverse(expected.begin(), expected.end());

    for (const QString &name : stored)
        m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, field), {name});
    Dataset ds(*m_db, table, table);
    ds.open();
    // The sort text has the form "[Firma] ASC" or "[Firma] DESC"; the call must report success.
    QVERIFY(ds.setSortText(u'[' + field + (descending ? QStringLiteral("] DESC") : QStringLiteral("] ASC"))));
    QStringList shown;
    // Values are read by row position, so this is the order the Dataset presents.
    for (int i = 0; i < ds.recordCount(); ++i)
        shown.append(ds.valueAt(i, ds.fieldIndex(field)).toString());
    QCOMPARE(shown, expected);
}

void TestSortOrder::textSortIsReadFromAnIndex_data()
{
    // Every text column that the documents, customers and articles lists show.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    // Each listed column becomes one row named after it, paired with its table.
    for (const char *field : {"VorgangsStatus", "Vorgangsart", "Vorgangsnummer", "VorgangsKdFirma", "VorgangsKdName"})
        QTest::addRow("%s", field) << QStringLiteral("tblVorgang") << QString::fromLatin1(field);
    for (const char *field : {"Firma", "Abteilung", "Vorname", "Name", "Strasse", "Land", "PLZ", "Ort", "Postfach",
                              "Telefon", "Fax", "Email", "Internet"})
        QTest::addRow("%s", field) << QStringLiteral("tblKunden") << QString::fromLatin1(field);
    for (const char *field : {"Artikelnummer", "Artikelbezeichnung", "Artikelbeschreibung"})
        QTest::addRow("%s", field) << QStringLiteral("tblArtikel") << QString::fromLatin1(field);
}

void TestSortOrder::textSortIsReadFromAnIndex()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    // The statements the engine runs, as SQLite sees them.
    QStringList statements;
    // The Qt SQLite driver's handle is a QVariant holding a sqlite3 pointer; unwrapping it gives
    // the raw connection needed for tracing.
    const QVariant handle = m_db->connection().driver()->handle();
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    // With SQLITE_TRACE_STMT the callback runs as each statement starts; sqlite3_sql gives its
    // text, appended to the list passed as context.
    sqlite3_trace_v2(
        raw, SQLITE_TRACE_STMT,
        [](unsigned, void *list, void *statement, void *) {
            static_cast<QStringList *>(list)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
            return 0;
        },
        &statements);
    // Removes the callback whenever the function returns, including a failed QVERIFY, so it never
    // writes to the local list after it is gone.
    const auto untrace = qScopeGuard([raw] { sqlite3_trace_v2(raw, 0, nullptr, nullptr); });

    Dataset ds(*m_db, table, table);
    ds.open();
    // Only the statement that selects the key column in sort order is checked; any other statement
    // the Dataset runs is ignored.
    const QString keyQuery = QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY ").arg(ds.keyField(), table);
    for (const char *direction : {"ASC", "DESC"}) {
        // Cleared per direction so the search sees only statements from this setSortText.
        statements.clear();
        QVERIFY(ds.setSortText(QStringLiteral("[%1] %2").arg(field, QLatin1String(direction))));
        const auto sql = std::find_if(statements.cbegin(), statements.cend(),
                                      [&](const QString &s) { return s.startsWith(keyQuery); });
        QVERIFY2(sql != statements.cend(), qPrintable(statements.join(u'\n')));
        // Column 3 of EXPLAIN QUERY PLAN is the detail text, such as a scan naming the index it
        // uses.
        QSqlQuery plan = m_db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + *sql);
        m_db->exec(plan);
        QStringList steps;
        while (plan.next())
            steps.append(plan.value(3).toString());
        // One step that scans an index; a second would be the sort SQLite does by itself.
        QVERIFY2(steps.size() == 1 && steps.constFirst().contains(QStringLiteral(" INDEX ")),
                 qPrintable(QLatin1String(direction) + QStringLiteral(": ") + steps.join(QStringLiteral("; "))));
    }
}

void TestSortOrder::plainShellWritesAndTheSortIndexesFollow()
{
    // Searches PATH; without the shell the test is skipped, not failed.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed (scripts/install-deps.sh installs it)");
    // Closed so that only the shell holds the file while it writes.
    m_db->close();
    // Writes to every list's table, through the indexes on the sort keys.
    QProcess process;
    // -bail makes the shell stop at the first failing statement and exit non-zero, which the exit
    // code check catches.
    process.start(shell, {QStringLiteral("-bail"), path()});
    QVERIFY(process.waitForStarted());
    // Inserts, an update and a delete add, change and remove index entries outside the program's
    // own code; integrity_check is the only statement that prints, so the output must be just
    // "ok".
    process.write(R"(
INSERT INTO tblKunden (Firma, Name, Ort) VALUES ('Ofen', 'Weiß', 'Ulm'), ('Öko', 'Özdemir', 'Köln'),
    ('Apotheke', NULL, NULL), ('Ärztehaus', 'Çelik', 'Zürich');
UPDATE tblKunden SET Firma = 'Über' WHERE Firma = 'Ofen';
DELETE FROM tblKunden WHERE Firma = 'Apotheke';
INSERT INTO tblVorgang (Vorgangsnummer, VorgangsKdFirma, VorgangsKdName) VALUES ('ÜB-999', 'Öko', 'Özdemir');
INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung) VALUES ('VB-420', 'Straußenfeder');
PRAGMA integrity_check;
)");
    // Closing stdin ends the shell's input so it can finish.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));

    // The program reads the shell's rows in its order, from the index the shell kept.
    m_db->open(path());
    // Builds the same sort-key expression the program orders by; INDEXED BY makes SQLite refuse
    // the query if idxKundenFirmaSort cannot serve it. The shell deleted "Apotheke" and renamed
    // "Ofen" to "Über", leaving three rows.
    const QString key = m_db->dialect().sortKey(m_db->dialect().quoteIdentifier(QStringLiteral("Firma")));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(Firma, '|') FROM (SELECT Firma FROM tblKunden "
                                         "INDEXED BY idxKundenFirmaSort ORDER BY ") +
                          key + u')')
                 .toString(),
             QStringLiteral("Ärztehaus|Öko|Über"));
    // Checked again through the program's own connection after reopening.
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
