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
    void versionOneFileIsUpgradedKeepingItsData();
    void failedStepLeavesTheFileAtItsVersion();
    void newerFileIsRefusedUntouched();

private:
    // Writes a database as the program of version 1 created it, with one document.
    QString versionOneFile(const QByteArray &extraSql = {});
    QByteArray fileBytes(const QString &path);
    QTemporaryDir m_dir;
};

QString TestSchemaUpgrade::versionOneFile(const QByteArray &extraSql)
{
    const QString path = m_dir.filePath(u"v1-%1.db"_s.arg(QDateTime::currentMSecsSinceEpoch()));
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return {};
    const QByteArray script = QByteArray(BelvaroSchemaSql) +
                              "\nINSERT INTO tblVorgang (Vorgangsnummer, VorgangsBrutto) VALUES ('RE-1', 119.0);\n" +
                              extraSql;
    char *message = nullptr;
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        qWarning() << message;
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK ? path : QString();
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
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Database::SchemaVersion);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM tblFirma"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"SELECT Vorgangsnummer FROM tblVorgang"_s).toString(), u"RE-1"_s);
        db.execute(u"UPDATE tblFirma SET FirmaName = 'Korvent Handel' WHERE ID = 1"_s);
        // The company table keeps exactly one row.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute(u"INSERT INTO tblFirma (ID) VALUES (2)"_s));
    }
    // Opening again changes nothing more.
    Database db;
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
        db.open(path);
        QFAIL("the upgrade did not fail");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(u"Schemaversion 2"_s), qPrintable(error.text()));
    }
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &statement, nullptr);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(statement, 0), 1);
    sqlite3_finalize(statement);
    sqlite3_close(raw);
}

void TestSchemaUpgrade::newerFileIsRefusedUntouched()
{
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
    QVERIFY(!QFile::exists(path + u"-wal"_s) || QFileInfo(path + u"-wal"_s).size() == 0);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
