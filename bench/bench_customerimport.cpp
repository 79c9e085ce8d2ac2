// bench_customerimport: the customer CSV import of 100,000 customers with their postal addresses,
// timed beside a plain prepared insert of the same rows through the SQLite C API into the same kind
// of file (the program's schema, its indexes and search-index triggers included).
//   bench_customerimport [--customers N] [--runs N] [--keep DIR]

#include "DataGenerator.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "imports/CustomerCsvImport.h"
#include "imports/CustomerRowWriter.h"
#include "support/AppLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The columns of the file, then the postal address the floor stores as well.
const QStringList &fileColumns()
{
    return CustomerCsvImport::columnNames();
}

// A field as spreadsheets write it: in quotes, inner quotes doubled.
QByteArray quoted(const QString &text)
{
    QString field = text;
    field.replace(u'"', u"\"\""_s);
    return '"' + field.toLatin1() + '"';
}

// Generated customers, read back from a generated database: their 20 fields and postal address.
std::vector<QStringList> generateCustomers(const QString &folder, int count)
{
    Database db(u"generator"_s);
    db.open(folder + u"/quelle.db"_s);
    GeneratorOptions options;
    options.size = {0, 0, count, 0};
    options.lastDate = QDate(2024, 6, 30);
    DataGenerator(db, options).run();
    QStringList columns = fileColumns();
    columns.append(u"Postanschrift"_s);
    QSqlQuery query = db.prepare(u"SELECT "_s + columns.join(u", "_s) + u" FROM tblKunden ORDER BY IDKunden"_s);
    db.exec(query);
    std::vector<QStringList> rows;
    rows.reserve(size_t(count));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row.append(query.value(i).toString());
        rows.push_back(row);
    }
    return rows;
}

// The file a shop or a spreadsheet hands over: Windows-1252, CR LF, every text in quotes.
void writeCsv(const QString &path, const std::vector<QStringList> &rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DatabaseError(u"Die Datei kann nicht geschrieben werden: "_s + path);
    QStringList header;
    for (const QString &name : fileColumns())
        header.append(u'"' + name + u'"');
    file.write(header.join(u';').toLatin1() + "\r\n");
    for (const QStringList &row : rows) {
        QByteArray line;
        for (int i = 0; i < fileColumns().size(); ++i) {
            if (i > 0)
                line += ';';
            // The salutation key is a number and written bare; Windows-1252 is Latin-1 for these texts.
            line += i == 2 ? row.at(i).toLatin1() : quoted(row.at(i));
        }
        file.write(line + "\r\n");
    }
}

// A new, empty database of the program at path.
void createDatabase(const QString &path)
{
    QFile::remove(path);
    Database db(u"create"_s);
    db.open(path);
}

void check(int rc, sqlite3 *db, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The floor: the same rows, already in memory as UTF-8, inserted with one prepared statement in
// one transaction, `rowsPerStatement` rows a statement (the remainder, if any, is left out).
qint64 plainInsert(const QString &path, const std::vector<QStringList> &rows, int rowsPerStatement)
{
    createDatabase(path);
    std::vector<std::vector<QByteArray>> utf8;
    utf8.reserve(rows.size());
    for (const QStringList &row : rows) {
        std::vector<QByteArray> values;
        for (const QString &value : row)
            values.push_back(value.toUtf8());
        utf8.push_back(std::move(values));
    }
    QStringList columns = fileColumns();
    columns.append(u"Postanschrift"_s);
    const QString row = u"(?"_s + u", ?"_s.repeated(columns.size() - 1) + u')';
    const QByteArray sql = (u"INSERT INTO tblKunden ("_s + columns.join(u", "_s) + u") VALUES "_s +
                            QStringList(rowsPerStatement, row).join(u", "_s))
                               .toUtf8();

    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536", nullptr,
                       nullptr, nullptr),
          db);
    QElapsedTimer timer;
    timer.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr), db);
    const size_t statements = utf8.size() / size_t(rowsPerStatement);
    for (size_t s = 0; s < statements; ++s) {
        int parameter = 1;
        for (size_t r = s * size_t(rowsPerStatement); r < (s + 1) * size_t(rowsPerStatement); ++r) {
            const std::vector<QByteArray> &row = utf8.at(r);
            for (int i = 0; i < int(row.size()); ++i, ++parameter) {
                const QByteArray &value = row.at(size_t(i));
                if (value.isEmpty())
                    sqlite3_bind_null(insert, parameter);
                else if (i == 2)
                    sqlite3_bind_int(insert, parameter, value.toInt());
                else
                    sqlite3_bind_text(insert, parameter, value.constData(), int(value.size()), SQLITE_STATIC);
            }
        }
        check(sqlite3_step(insert), db, SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const qint64 elapsed = timer.elapsed();
    sqlite3_close(db);
    return elapsed;
}

struct ImportTimes
{
    qint64 load = 0;
    qint64 run = 0;
};

// The program's import from the file, as the screen and the command line run it: reading,
// decoding, checking, storing with the postal addresses, and the customers list read again.
ImportTimes programImport(const QString &folder, const QString &csv)
{
    const QString dataDir = folder + u"/daten"_s;
    QDir().mkpath(dataDir);
    QFile::remove(dataDir + u"/Belvaro.db"_s);
    qputenv("BELVARO_DATA_DIR", dataDir.toUtf8());
    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
        throw DatabaseError(u"Die Datenbank kann nicht geöffnet werden."_s);
    ImportTimes times;
    QElapsedTimer timer;
    timer.start();
    CustomerCsvImport import(dm);
    QString error;
    if (!import.load(csv, &error))
        throw DatabaseError(error);
    times.load = timer.restart();
    if (import.run({}, &error) != CustomerCsvImport::Result::Imported)
        throw DatabaseError(error);
    times.run = timer.elapsed();
    return times;
}

// The search index answers as the table does, and every customer is stored.
void verify(const QString &path, int count)
{
    Database db(u"verify"_s);
    db.open(path);
    if (db.scalar(u"SELECT count(*) FROM tblKunden"_s).toInt() != count ||
        db.scalar(u"SELECT count(*) FROM tblKunden_suche"_s).toInt() != count)
        throw DatabaseError(u"Die Zahl der Kunden stimmt nicht: "_s + path);
    db.execute(u"INSERT INTO tblKunden_fts (tblKunden_fts, rank) VALUES ('integrity-check', 1)"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Misst den Kundenimport aus einer CSV-Datei."_s);
    parser.addHelpOption();
    const QCommandLineOption customersOption(u"customers"_s, u"Zahl der Kunden."_s, u"N"_s, u"100000"_s);
    const QCommandLineOption runsOption(u"runs"_s, u"Durchläufe."_s, u"N"_s, u"3"_s);
    parser.addOptions({customersOption, runsOption});
    parser.process(app);
    const int count = parser.value(customersOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    try {
        QTemporaryDir folder;
        out << "Erzeuge " << count << " Kunden ..." << Qt::endl;
        const std::vector<QStringList> rows = generateCustomers(folder.path(), count);
        const QString csv = folder.path() + u"/kunden.csv"_s;
        writeCsv(csv, rows);
        out << "CSV-Datei: " << QFileInfo(csv).size() / 1024 << " KiB" << Qt::endl;

        std::vector<qint64> floors;
        std::vector<qint64> batchedFloors;
        std::vector<qint64> imports;
        for (int run = 0; run < runs; ++run) {
            const QString plain = folder.path() + u"/plain.db"_s;
            floors.push_back(plainInsert(plain, rows, 1));
            verify(plain, count);
            // The same with as many rows a statement as the import stores, for the cost of the rest.
            batchedFloors.push_back(plainInsert(plain, rows, CustomerRowWriter::BatchRows));
            const ImportTimes times = programImport(folder.path(), csv);
            imports.push_back(times.load + times.run);
            verify(folder.path() + u"/daten/Belvaro.db"_s, count);
            out << "Lauf " << run + 1 << ": SQLite-C-API " << floors.back() << " ms (" << CustomerRowWriter::BatchRows
                << " Zeilen je Anweisung: " << batchedFloors.back() << " ms), Import " << imports.back()
                << " ms (Lesen und Prüfen " << times.load << " ms, Speichern " << times.run << " ms)" << Qt::endl;
        }
        std::sort(floors.begin(), floors.end());
        std::sort(batchedFloors.begin(), batchedFloors.end());
        std::sort(imports.begin(), imports.end());
        const qint64 floor = floors.at(floors.size() / 2);
        const qint64 import = imports.at(imports.size() / 2);
        out << "Median: SQLite-C-API " << floor << " ms (" << CustomerRowWriter::BatchRows
            << " Zeilen je Anweisung: " << batchedFloors.at(batchedFloors.size() / 2) << " ms), Import " << import
            << " ms, Faktor " << QString::number(double(import) / double(floor), 'f', 2) << Qt::endl;
    } catch (const DatabaseError &error) {
        QTextStream(stderr) << error.text() << Qt::endl;
        return 1;
    }
    return 0;
}
