#include "DataStoreFixture.h"
#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every operation that writes is run in a program of its own and killed (SIGKILL) after each of its
// statements in turn. After every kill the file must pass the engine's integrity check and hold either
// all of the operation or none of it: no half-saved document, no invoice closed without its payment,
// no half import, no half-written backup under the target's name.
class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedAtEveryStatement_data();
    void killedAtEveryStatement();

private:
    // What one run of the operation ended with.
    enum class End { Finished, Killed, Failed };
    End run(const QString &folder, const QStringList &command, long long killAfter, QString *output = nullptr);
    // A fresh folder with a copy of the prepared database.
    QString freshFolder();
    // The content of every table the program keeps (a digest per table), after the engine's
    // integrity checks of the file and of its search indexes; empty with a failure noted when a check fails.
    QStringList content(const QString &file, QString *failure);

    std::unique_ptr<DataStoreFixture> m_fixture;
    QString m_template;
    QString m_csv;
    QString m_orderCustomer;
    QString m_orderArticles;
    int m_runs = 0;
};

namespace {

constexpr int LineItems = 200;
constexpr int CsvCustomers = 10000;
constexpr int OrderedArticles = 5;

void insertLines(Database &db, int document, int count)
{
    Transaction transaction(db);
    QSqlQuery insert = db.prepare(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtNr, ArtBez, ArtEinh, "
                                  "ArtMenge, ArtEP, ArtUstSatz) VALUES (?, ?, ?, ?, 'Stück', ?, ?, 19)"_s);
    for (int i = 1; i <= count; ++i)
        db.exec(insert, {document, i, u"A-%1"_s.arg(i), u"Artikel %1"_s.arg(i), i % 7 + 1, 10.0 + i / 4.0});
    transaction.commit();
}

} // namespace

void TestCrashSafety::initTestCase()
{
    m_fixture = std::make_unique<DataStoreFixture>();
    QVERIFY(m_fixture->isOpen());
    Database &db = m_fixture->dm().db;
    db.execute(u"INSERT INTO tblKunden (Firma, Name, Ort) VALUES ('Müller GmbH', 'Müller', 'Köln')"_s);
    // 1: a quote with 200 line items whose amounts were never computed; saving it recalculates them all.
    // 2: a quote to carry forward; 3: an invoice to book; 4: a booked invoice to pay in full;
    // 5: a done quote, which carrying forward copies under a new number; 6: an invoice without a number.
    db.execute(u"INSERT INTO tblVorgang (IDVorgang, VorgangsIDVorgangsart, Vorgangsart, Vorgangsnummer, Vorgangsdatum, "
               "VorgangsIDStatus, VorgangsKdFirma) VALUES "
               "(1, 1, 'Angebot', 'AN-2026-0001', '2026-03-02', 0, 'Müller GmbH'), "
               "(2, 1, 'Angebot', 'AN-2026-0002', '2026-03-02', 0, 'Müller GmbH'), "
               "(3, 4, 'Rechnung', 'RE-2026-0003', '2026-03-02', 0, 'Müller GmbH'), "
               "(4, 4, 'Rechnung', 'RE-2026-0004', '2026-03-02', 1, 'Müller GmbH'), "
               "(5, 1, 'Angebot', 'AN-2026-0005', '2026-03-02', 2, 'Müller GmbH'), "
               "(6, 4, 'Rechnung', NULL, '2026-03-02', 0, 'Müller GmbH')"_s);
    db.execute(u"UPDATE tblSettings SET LetzteRechnungsnummer = 4"_s);
    insertLines(db, 1, LineItems);
    for (int document = 2; document <= 6; ++document)
        insertLines(db, document, 10);
    // Documents 2 to 4 as the documents screen leaves them: recalculated and stored.
    db.execute(u"UPDATE tblVorgangsArtikel SET ArtGBNetto = round(ArtMenge * ArtEP, 2), ArtUst = round(ArtMenge * "
               "ArtEP * 0.19, 2), ArtGBBrutto = round(ArtMenge * ArtEP * 1.19, 2) WHERE IDVorgang > 1"_s);
    db.execute(u"UPDATE tblVorgang SET VorgangsNettosumme = (SELECT sum(ArtGBNetto) FROM tblVorgangsArtikel a WHERE "
               "a.IDVorgang = tblVorgang.IDVorgang), VorgangsUSt = (SELECT sum(ArtUst) FROM tblVorgangsArtikel a WHERE "
               "a.IDVorgang = tblVorgang.IDVorgang), VorgangsBrutto = (SELECT sum(ArtGBBrutto) FROM "
               "tblVorgangsArtikel a WHERE a.IDVorgang = tblVorgang.IDVorgang) WHERE IDVorgang > 1"_s);
    // The articles an order from the shop names.
    QSqlQuery article = db.prepare(
        u"INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung, IDEinheit, VK1, IDUst) VALUES (?, ?, 1, ?, 1)"_s);
    for (int i = 1; i <= OrderedArticles; ++i)
        db.exec(article, {u"B-%1"_s.arg(i), u"Bestellartikel %1"_s.arg(i), 5.0 + i});
    m_template = m_fixture->dm().databasePath();
    m_fixture->dm().SetAllActive(false);

    // The customers of an import, in the file format of the import.
    m_csv = m_fixture->sandbox().folder(u"import"_s) + u"/kunden.csv"_s;
    QFile csv(m_csv);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("Firma;Vorname;Name;Strasse;PLZ;Ort\r\n");
    for (int i = 1; i <= CsvCustomers; ++i)
        csv.write(u"Firma %1 GmbH;Max;Kunde %1;Weg %1;%2;Köln\r\n"_s.arg(i).arg(50000 + i % 1000).toUtf8());
    csv.close();

    // An order in the two files of the shop: the buyer, and one line an article.
    m_orderCustomer = m_fixture->sandbox().folder(u"bestellung"_s) + u"/kunde.txt"_s;
    m_orderArticles = m_fixture->sandbox().folder(u"bestellung"_s) + u"/artikel.txt"_s;
    QFile customer(m_orderCustomer);
    QVERIFY(customer.open(QIODevice::WriteOnly));
    customer.write(
        u"Bestellung 4711\r\nFirma: Muster GmbH\r\nAnrede: Herr\r\nVorname: Max\r\nNachname: Mustermann\r\n"
        "Strasse: Hauptstraße 1\r\nPLZ: 12345\r\nOrt: Hamburg\r\nLand: D\r\nEmail: max@muster.de\r\n"_s.toUtf8());
    customer.close();
    QFile articles(m_orderArticles);
    QVERIFY(articles.open(QIODevice::WriteOnly));
    for (int i = 1; i <= OrderedArticles; ++i)
        articles.write(u"%1|B-%2|%3.50||19\r\n"_s.arg(i % 3 + 1).arg(i).arg(5 + i).toUtf8());
    articles.close();
}

void TestCrashSafety::cleanupTestCase()
{
    m_fixture.reset();
}

QString TestCrashSafety::freshFolder()
{
    const QString folder = m_fixture->sandbox().folder(u"lauf-%1"_s.arg(++m_runs));
    QFile::copy(m_template, folder + u"/Belvaro.db"_s);
    return folder;
}

TestCrashSafety::End TestCrashSafety::run(const QString &folder, const QStringList &command, long long killAfter,
                                          QString *output)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"BELVARO_DATA_DIR"_s, folder);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    if (killAfter > 0)
        environment.insert(u"BELVARO_KILL_AFTER_STATEMENT"_s, QString::number(killAfter));
    else
        environment.remove(u"BELVARO_KILL_AFTER_STATEMENT"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(command.first(), command.mid(1));
    if (!program.waitForFinished(120000))
        return End::Failed;
    if (output)
        *output = QString::fromUtf8(program.readAll());
    if (program.exitStatus() == QProcess::CrashExit)
        return End::Killed;
    return program.exitCode() == 0 ? End::Finished : End::Failed;
}

QStringList TestCrashSafety::content(const QString &file, QString *failure)
{
    Database db(u"pruefung"_s);
    try {
        db.open(file);
        const QString check = db.scalar(u"PRAGMA integrity_check"_s).toString();
        if (check != u"ok") {
            *failure = u"integrity_check: "_s + check;
            return {};
        }
        for (const char *index : {"tblVorgang_fts", "tblKunden_fts", "tblArtikel_fts"})
            db.execute(u"INSERT INTO %1 (%1) VALUES ('integrity-check')"_s.arg(QLatin1StringView(index)));
        QStringList tables;
        QSqlQuery names = db.prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '%_fts%' "
                                     "ORDER BY name"_s);
        db.exec(names);
        while (names.next())
            tables.append(names.value(0).toString());
        QStringList digests;
        for (const QString &table : std::as_const(tables)) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            QSqlQuery rows = db.prepare(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table));
            db.exec(rows);
            int count = 0;
            while (rows.next()) {
                ++count;
                for (int i = 0; i < rows.record().count(); ++i)
                    hash.addData(
                        QByteArray(rows.value(i).toString().toUtf8() + (rows.value(i).isNull() ? "\x01" : "\x02")));
            }
            digests.append(table + u": %1 Zeilen "_s.arg(count) + QString::fromLatin1(hash.result().toHex().left(12)));
        }
        return digests;
    } catch (const DatabaseError &error) {
        *failure = error.text();
        return {};
    }
}

void TestCrashSafety::killedAtEveryStatement_data()
{
    QTest::addColumn<QStringList>("command"); // {program, arguments...}; TARGET stands for the backup file

    const QString child = QStringLiteral(BELVARO_TESTCHILD);
    const QString belvaro = QStringLiteral(BELVARO_EXECUTABLE);
    QTest::addRow("saving a document with 200 line items") << QStringList{child, u"save-document"_s, u"1"_s};
    QTest::addRow("carrying a quote forward") << QStringList{child, u"carry-forward"_s, u"2"_s, u"2"_s};
    QTest::addRow("copying a done quote under a new number") << QStringList{child, u"carry-forward"_s, u"5"_s, u"1"_s};
    QTest::addRow("drawing a number for an invoice") << QStringList{child, u"number"_s, u"6"_s};
    QTest::addRow("booking an invoice") << QStringList{child, u"book"_s, u"3"_s};
    QTest::addRow("a payment that closes an invoice") << QStringList{child, u"pay-close"_s, u"4"_s};
    QTest::addRow("compaction") << QStringList{child, u"compact"_s};
    QTest::addRow("deleting all documents") << QStringList{child, u"delete-all"_s};
    QTest::addRow("backup") << QStringList{belvaro, u"--backup"_s, u"TARGET"_s};
    QTest::addRow("import of 10000 customers") << QStringList{belvaro, u"--import-customers"_s, m_csv};
    QTest::addRow("order import with 5 articles")
        << QStringList{child, u"import-order"_s, m_orderCustomer, m_orderArticles};
}

void TestCrashSafety::killedAtEveryStatement()
{
    QFETCH(QStringList, command);
    QString failure;
    const QStringList before = content(m_template, &failure);
    QVERIFY2(!before.isEmpty(), qPrintable(failure));

    const auto commandIn = [&command](const QString &folder) {
        QStringList resolved = command;
        resolved.replaceInStrings(u"TARGET"_s, folder + u"/sicherung/Belvaro.db"_s);
        return resolved;
    };
    const bool backup = command.contains(u"TARGET"_s);

    // The operation run to its end gives the state a kill may leave besides the one before it.
    const QString reference = freshFolder();
    QDir(reference).mkpath(u"sicherung"_s);
    QString output;
    QCOMPARE(run(reference, commandIn(reference), 0, &output), End::Finished);
    const QStringList after = content(reference + u"/Belvaro.db"_s, &failure);
    QVERIFY2(!after.isEmpty(), qPrintable(failure));
    if (!backup && !command.contains(u"compact"_s))
        QVERIFY2(after != before, "the operation changed nothing");

    int killed = 0;
    int none = 0;
    int whole = 0;
    int strayFiles = 0;
    int copies = 0;
    for (long long n = 1;; ++n) {
        const QString folder = freshFolder();
        QDir(folder).mkpath(u"sicherung"_s);
        const End end = run(folder, commandIn(folder), n, &output);
        QVERIFY2(end != End::Failed, qPrintable(u"Abbruch nach Anweisung %1: %2"_s.arg(n).arg(output)));
        const QStringList now = content(folder + u"/Belvaro.db"_s, &failure);
        QVERIFY2(!now.isEmpty(), qPrintable(u"nach Anweisung %1: %2"_s.arg(n).arg(failure)));
        QVERIFY2(
            now == before || now == after,
            qPrintable(
                u"nach Anweisung %1 hält die Datei einen Teil der Änderung:\n%2\nvorher:\n%3\nnachher:\n%4"_s.arg(n)
                    .arg(now.join(u'\n'), before.join(u'\n'), after.join(u'\n'))));
        if (backup) {
            // The copy under the target's name is complete, or there is none.
            const QString target = folder + u"/sicherung/Belvaro.db"_s;
            if (QFile::exists(target)) {
                const QStringList copy = content(target, &failure);
                QVERIFY2(copy == before, qPrintable(u"Sicherung nach Anweisung %1: %2"_s.arg(n).arg(failure)));
                copies += end == End::Killed;
            }
            strayFiles += int(QDir(folder + u"/sicherung"_s).entryList(QDir::Files).size()) - QFile::exists(target);
        }
        QDir(folder).removeRecursively();
        if (end == End::Finished)
            break;
        ++killed;
        (now == before ? none : whole) += 1;
    }
    qInfo().noquote()
        << QTest::currentDataTag()
        << u": %1 Abbrüche, %2 ohne die Änderung, %3 mit der ganzen Änderung"_s.arg(killed).arg(none).arg(whole)
        << (backup ? u", %1 mit vollständiger Sicherung, %2 liegen gebliebene Zwischendateien"_s.arg(copies).arg(
                         strayFiles)
                   : QString());
    QVERIFY(killed > 0);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
