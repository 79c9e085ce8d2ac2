// belvaro_gendata: writes a database with generated business data for the benchmarks.
//   belvaro_gendata --size S|L --seed N --out FILE.db [--until YYYY-MM-DD]

#include "DataGenerator.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Every option is checked before the disk is touched: exit code 2 for a bad option value, 1 when
// the output file already exists or a database error occurs, and 0 after a full run.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Erzeugt eine Belvaro-Datenbank mit Testdaten für die Benchmarks."_s);
    parser.addHelpOption();
    const QCommandLineOption sizeOption(u"size"_s, u"Umfang: S (10.000 Vorgänge) oder L (200.000 Vorgänge)."_s,
                                        u"S|L"_s, u"S"_s);
    const QCommandLineOption seedOption(u"seed"_s, u"Startwert des Zufallsgenerators."_s, u"N"_s, u"1"_s);
    const QCommandLineOption outOption(u"out"_s, u"Die neue Datenbankdatei."_s, u"FILE.db"_s);
    const QCommandLineOption untilOption(u"until"_s, u"Datum des jüngsten Vorgangs (Vorgabe: heute)."_s,
                                         u"YYYY-MM-DD"_s);
    parser.addOptions({sizeOption, seedOption, outOption, untilOption});
    parser.process(app);

    GeneratorOptions options;
    // toUpper lets "s" and "l" pass as S and L; without the option the default "S" applies.
    const QString size = parser.value(sizeOption).toUpper();
    if (size == u"S"_s) {
        options.size = DataSize::small();
    } else if (size == u"L"_s) {
        options.size = DataSize::large();
    } else {
        err << "Unbekannter Umfang \"" << size << "\": erlaubt sind S und L.\n";
        return 2;
    }
    bool seedOk = false;
    // toUInt rejects negative numbers and non-numbers, so seedOk turns false and the run ends with
    // 2; without the option the seed is 1.
    options.seed = parser.value(seedOption).toUInt(&seedOk);
    if (!seedOk) {
        err << "Der Startwert muss eine ganze Zahl ab 0 sein.\n";
        return 2;
    }
    // Without --until today's date is used; a text not in YYYY-MM-DD form makes fromString return
    // an invalid QDate, which the next check catches.
    options.lastDate =
        parser.isSet(untilOption) ? QDate::fromString(parser.value(untilOption), Qt::ISODate) : QDate::currentDate();
    if (!options.lastDate.isValid()) {
        err << "Das Datum muss die Form JJJJ-MM-TT haben.\n";
        return 2;
    }
    const QString path = parser.value(outOption);
    if (path.isEmpty()) {
        err << "Bitte mit --out die neue Datenbankdatei angeben.\n";
        return 2;
    }
    // Refusing an existing file means the generator always writes into a freshly created database.
    if (QFileInfo::exists(path)) {
        err << "Die Datei " << path << " gibt es schon; sie wird nicht überschrieben.\n";
        return 1;
    }

    try {
        Database db(u"gendata"_s);
        db.open(path);
        // A file that is thrown away when the run fails needs no safety on every write.
        db.execute(u"PRAGMA journal_mode=MEMORY"_s);
        db.execute(u"PRAGMA synchronous=OFF"_s);
        // A negative cache_size is counted in KiB by SQLite, so 262144 KiB gives a page cache of
        // 256 MiB.
        db.execute(u"PRAGMA cache_size=-262144"_s);
        QElapsedTimer timer;
        timer.start();
        DataGenerator(db, options).run();
        // The finished file is left in WAL mode rather than in the in-memory journal used while
        // writing.
        db.execute(u"PRAGMA journal_mode=WAL"_s);
        db.close();
        out << options.size.documents << " Vorgänge, " << options.size.lineItems << " Positionen, "
            << options.size.customers << " Kunden, " << options.size.articles << " Artikel in "
            << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s: " << path << '\n';
    } catch (const DatabaseError &error) {
        // The database error's text goes to standard error and the run ends with exit code 1.
        err << error.text() << '\n';
        return 1;
    }
    return 0;
}
