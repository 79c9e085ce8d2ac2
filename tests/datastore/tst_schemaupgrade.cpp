/*
 * Checks that Database::open brings SQLite files of older schema versions up to
 * Database::SchemaVersion, and that it refuses or rolls back when it cannot. Each test file is
 * built straight through the sqlite3 C API from the version-1 schema script, one sample document
 * row and optional extra SQL, then opened with Database. The data-driven test copies from a
 * freshly created file the definitions each later step adds, so an upgraded file must match a new
 * one object for object. The failure tests plant a conflicting object or a higher user_version,
 * then check the error text and that the file's bytes or version stay put.
 */
#include "SchemaSql.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Files of every earlier schema version open and are upgraded in place, one
// transaction a step; a file of a newer version is refused and left as it is.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    // A version-1 file must reach SchemaVersion, gain a company table with one row, keep its
    // document, and keep edits made after the upgrade when it is opened again.
    void versionOneFileIsUpgradedKeepingItsData();
    void failedStepLeavesTheFileAtItsVersion();
    void newerFileIsRefusedUntouched();
    void everyEarlierVersionEndsAsANewFile_data();
    void everyEarlierVersionEndsAsANewFile();
    void failedLaterStepUndoesTheEarlierOnes();

private:
    // Writes a database as the program of version 1 created it, with one document.
    QString versionOneFile(const QByteArray &extraSql = {});
    // Returns the whole file, or an empty array if it can't be opened; tests compare it before and
    // after a refused open to prove nothing was written.
    QByteArray fileBytes(const QString &path);
    // The names of the indexes a file of version 1 has.
    QStringList indexesOfVersionOne();
    // Every table, index and trigger of the file with its definition.
    static QStringList schemaOf(const Database &db);
    // Holds every file the tests make; all tests share the one directory for the object's
    // lifetime.
    QTemporaryDir m_dir;
    // Shared counter for file names, raised on every file made, so names never collide across
    // tests and data rows.
    int m_files = 0;
};

QString TestSchemaUpgrade::versionOneFile(const QByteArray &extraSql)
{
    // The first call names its file "v1-1.db"; a later fresh file in the data-driven test takes
    // the next number, such as "new-2.db".
    const QString path = m_dir.filePath(u"v1-%1.db"_s.arg(++m_files));
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return {};
    // extraSql runs last, so it can override user_version or add objects that collide with an
    // upgrade step.
    const QByteArray script = QByteArray(BelvaroSchemaSql) +
                              "\nINSERT INTO tblVorgang (Vorgangsnummer, VorgangsBrutto) VALUES ('RE-1', 119.0);\n" +
                              extraSql;
    char *message = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error; callers detect
    // failure through the empty path returned below.
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        qWarning() << message;
    // sqlite3_free ignores a null pointer, so this runs whether or not an error message was set.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK ? path : QString();
}

QStringList TestSchemaUpgrade::indexesOfVersionOne()
{
    QStringList names;
    sqlite3 *db = nullptr;
    // Each call makes a new version-1 file and so uses up one counter value.
    if (sqlite3_open(versionOneFile().toUtf8().constData(), &db) != SQLITE_OK)
        return names;
    sqlite3_stmt *statement = nullptr;
    // sql IS NOT NULL skips the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints; they have no SQL text and cannot be dropped by name.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

QByteArray TestSchemaUpgrade::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSchemaUpgrade::versionOneFileIsUpgradedKeepingItsData()
{
    const QString path = versionOneFile();
    QVERIFY(!path.isEmpty());
    {
        Database db;
        db.open(path);
        // Equality with SchemaVersion shows that every step ran and recorded its version.
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Database::SchemaVersion);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM tblFirma"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"SELECT Vorgangsnummer FROM tblVorgang"_s).toString(), u"RE-1"_s);
        db.execute(u"UPDATE tblFirma SET FirmaName = 'Korvent Handel' WHERE ID = 1"_s);
        // The company table keeps exactly one row.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute(u"INSERT INTO tblFirma (ID) VALUES (2)"_s));
    }
    // Opening again changes nothing more.
    Database db;
    // user_version is already current here, so no step runs and the edited company name must still
    // be there.
    db.open(path);
    QCOMPARE(db.scalar(u"SELECT FirmaName FROM tblFirma"_s).toString(), u"Korvent Handel"_s);
}

void TestSchemaUpgrade::failedStepLeavesTheFileAtItsVersion()
{
    // A table of that name left by hand makes the step fail half-way.
    const QString path = versionOneFile("CREATE TABLE tblFirma (Irgendwas TEXT);\n");
    QVERIFY(!path.isEmpty());
    Database db;
    try {
        // Opening must throw; the message names target version 2, the step that the planted table
        // breaks.
        db.open(path);
        QFAIL("the upgrade did not fail");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(u"Schemaversion 2"_s), qPrintable(error.text()));
    }
    // Read through the raw C API rather than Database, which would try the upgrade again.
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &statement, nullptr);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    // Still 1: the failed step's transaction rolled back along with its version bump.
    QCOMPARE(sqlite3_column_int(statement, 0), 1);
    sqlite3_finalize(statement);
    sqlite3_close(raw);
}

void TestSchemaUpgrade::newerFileIsRefusedUntouched()
{
    // Setting user_version last marks the file as newer than SchemaVersion, which the
    // static_assert below fixes at 5.
    const QString path = versionOneFile("PRAGMA user_version = 99;\n");
    QVERIFY(!path.isEmpty());
    const QByteArray before = fileBytes(path);
    Database db;
    try {
        db.open(path);
        QFAIL("a newer file was opened");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(u"Schemaversion 99"_s), qPrintable(error.text()));
        QVERIFY(error.text().contains(u"neuere Belvaro-Version"_s));
    }
    QCOMPARE(fileBytes(path), before);
    // Under WAL journaling, writes can land in the -wal file instead of the main file, so that
    // file must be absent or empty too.
    QVERIFY(!QFile::exists(path + u"-wal"_s) || QFileInfo(path + u"-wal"_s).size() == 0);
}

QStringList TestSchemaUpgrade::schemaOf(const Database &db)
{
    QStringList objects;
    // Each object becomes "type name ON table: sql", ordered by type then name; simplified()
    // collapses whitespace so line breaks in the SQL text don't count.
    QSqlQuery q = db.prepare(u"SELECT type || ' ' || name || ' ON ' || tbl_name || ': ' || coalesce(sql, '') "
                             "FROM sqlite_master ORDER BY type, name"_s);
    db.exec(q);
    while (q.next())
        objects.append(q.value(0).toString().simplified());
    return objects;
}

void TestSchemaUpgrade::everyEarlierVersionEndsAsANewFile_data()
{
    QTest::addColumn<int>("version");
    // With SchemaVersion 5 this adds rows for versions 1 to 4.
    for (int version = 1; version < Database::SchemaVersion; ++version)
        QTest::addRow("version %d", version) << version;
}

void TestSchemaUpgrade::everyEarlierVersionEndsAsANewFile()
{
    QFETCH(int, version);
    QStringList newSchema;
    QByteArray laterSteps; // what a file of `version` has beyond version 1
    {
        // A newly created file gives the target schema; it is closed when this block ends, before
        // the upgraded file is opened.
        Database fresh(u"fresh"_s);
        fresh.open(m_dir.filePath(u"new-%1.db"_s.arg(++m_files)));
        newSchema = schemaOf(fresh);
        auto definitions = [&fresh](const QString &where) -> QByteArray {
            // Joins the CREATE statements of the matching objects with ";\n" and ends with ";\n";
            // for two indexes: "CREATE INDEX a …;\nCREATE INDEX b …;\n".
            return fresh.scalar(u"SELECT group_concat(sql, ';' || char(10)) || ';' FROM sqlite_master WHERE "_s + where)
                       .toString()
                       .toUtf8() +
                   '\n';
        };
        // A version-2 file gets the company table exactly as a new file defines it, plus its
        // single row.
        if (version >= 2)
            laterSteps += definitions(u"name = 'tblFirma'"_s) +
                          "INSERT INTO tblFirma (ID, FirmaName) VALUES (1, 'Korvent Handel');\n";
        if (version >= 3) {
            // The plain indexes of the sortable text columns give way to their sort-key indexes.
            for (const QString &index : indexesOfVersionOne()) {
                if (!fresh.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = ?"_s, {index}).toBool())
                    laterSteps += "DROP INDEX " + index.toUtf8() + ";\n";
            }
            // Then the sort-key indexes, whose names end in "Sort", are copied from the new file.
            laterSteps += definitions(u"type = 'index' AND name LIKE '%Sort'"_s);
        }
        if (version >= 4) {
            // The fields electronic invoices need, the shipped units with their codes.
            laterSteps += R"(
ALTER TABLE tblEinheit ADD COLUMN EinheitCode TEXT COLLATE NOCASE CONSTRAINT "Feld EinheitCode: höchstens 3 Zeichen" CHECK (EinheitCode IS NULL OR length(EinheitCode) <= 3);
UPDATE tblEinheit SET EinheitCode = CASE Einheit WHEN 'Stück' THEN 'C62' WHEN 'Stunde' THEN 'HUR' WHEN 'Pauschal' THEN 'LS' WHEN 'kg' THEN 'KGM' WHEN 'm' THEN 'MTR' END;
ALTER TABLE tblKunden ADD COLUMN KdLeitwegID TEXT COLLATE NOCASE CONSTRAINT "Feld KdLeitwegID: höchstens 100 Zeichen" CHECK (KdLeitwegID IS NULL OR length(KdLeitwegID) <= 100);
ALTER TABLE tblVorgang ADD COLUMN VorgangsKdLeitwegID TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdLeitwegID: höchstens 100 Zeichen" CHECK (VorgangsKdLeitwegID IS NULL OR length(VorgangsKdLeitwegID) <= 100);
)";
        }
    }
    // A file of each version before the program's is made here: the next version adds
    // what its step writes above.
    static_assert(Database::SchemaVersion == 5, "a file of each earlier version is made here");
    // Sample customers and articles are inserted after laterSteps, and user_version is set last,
    // so a version-3 file has the company table and sort indexes but not the step-4 columns.
    const QString path = versionOneFile(laterSteps + R"(
INSERT INTO tblKunden (Firma, Ort) VALUES ('Öko', 'Köln'), ('Ofen', 'Ulm'), ('Apotheke', NULL);
INSERT INTO tblArtikel (Artikelnummer) VALUES ('ÜB-999'), ('VB-420');
PRAGMA user_version = )" + QByteArray::number(version) +
                                        ";\n");
    QVERIFY(!path.isEmpty());

    Database db;
    db.open(path);
    QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Database::SchemaVersion);
    // The upgraded schema must equal the new file's object for object, definitions included.
    QCOMPARE(schemaOf(db), newSchema);
    // Reports "ok" only if every index agrees with its table after the steps rebuilt them.
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    // coalesce turns the NULL town into '', so the third customer shows as "Apotheke/".
    QCOMPARE(db.scalar(u"SELECT group_concat(Firma || '/' || coalesce(Ort, ''), '|') FROM "
                       "(SELECT Firma, Ort FROM tblKunden ORDER BY IDKunden)"_s)
                 .toString(),
             u"Öko/Köln|Ofen/Ulm|Apotheke/"_s);
    QCOMPARE(db.scalar(u"SELECT Vorgangsnummer FROM tblVorgang"_s).toString(), u"RE-1"_s);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM tblArtikel"_s).toInt(), 2);
    if (version >= 2)
        QCOMPARE(db.scalar(u"SELECT FirmaName FROM tblFirma"_s).toString(), u"Korvent Handel"_s);
    // Rows stored before the change counters came start at 0; every update moves the counter.
    QCOMPARE(db.scalar(u"SELECT group_concat(Aenderungszaehler) FROM tblKunden"_s).toString(), u"0,0,0"_s);
    // Only the middle customer is updated, so only its counter moves: "0,0,0" becomes "0,1,0".
    db.execute(u"UPDATE tblKunden SET Ort = 'Bonn' WHERE Firma = 'Ofen'"_s);
    QCOMPARE(db.scalar(u"SELECT group_concat(Aenderungszaehler) FROM tblKunden"_s).toString(), u"0,1,0"_s);
    // Version 4 gives the shipped units their codes.
    QCOMPARE(db.scalar(u"SELECT group_concat(EinheitCode, ' ') FROM (SELECT EinheitCode FROM tblEinheit "
                       "ORDER BY IDEinheit)"_s)
                 .toString(),
             u"C62 HUR LS KGM MTR"_s);
}

void TestSchemaUpgrade::failedLaterStepUndoesTheEarlierOnes()
{
    // A table left by hand with the name of an index of version 3 makes that
    // step fail after the step to version 2 has run.
    const QString path = versionOneFile("CREATE TABLE idxKundenFirmaSort (Irgendwas TEXT);\n");
    QVERIFY(!path.isEmpty());
    // Captured before open so the file can be shown to be byte for byte unchanged.
    const QByteArray before = fileBytes(path);
    Database db;
    try {
        db.open(path);
        QFAIL("the upgrade did not fail");
    } catch (const DatabaseError &error) {
        // The message must name target version 3, the conflicting table, and end by saying the
        // file stays at version 1.
        QVERIFY2(error.text().contains(u"Schemaversion 3 gebracht werden: "_s), qPrintable(error.text()));
        QVERIFY2(error.text().contains(u"idxKundenFirmaSort"_s), qPrintable(error.text()));
        QVERIFY2(error.text().endsWith(u"Die Datei bleibt unverändert bei Schemaversion 1."_s),
                 qPrintable(error.text()));
    }
    // A failed upgrade leaves the Database closed.
    QVERIFY(!db.isOpen());
    QCOMPARE(fileBytes(path), before); // no company table either
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
