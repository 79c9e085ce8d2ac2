// Measures the dataset engine on a generated database:
//   bench_dataset <folder holding Belvaro.db> [repetitions]
// Prints the median and the slowest of each measurement in milliseconds.

#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "support/DialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <random>

namespace {

// Shared by measure and main, so the header line and every result go to the same standard output.
QTextStream out(stdout);

// Runs prepare (not timed) and work (timed) `times` times and prints the
// median and the slowest run.
void measure(const QString &what, int times, const std::function<void()> &work,
             const std::function<void()> &prepare = {})
{
    // One entry per run, in milliseconds.
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        // Prepare runs before the timer starts, so its cost never counts; an empty function means
        // there is nothing to prepare.
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        // nsecsElapsed keeps the fraction of a millisecond, so 1,234,567 ns becomes 1.23 ms.
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    // After sorting, index size/2 is the median: with 15 runs it is the eighth, and with an even
    // count it is the upper of the two middle values. The last entry is the slowest.
    std::sort(ms.begin(), ms.end());
    out << qSetFieldWidth(58) << Qt::left << what << qSetFieldWidth(0)
        << QStringLiteral("median %1 ms   max %2 ms").arg(ms[ms.size() / 2], 8, 'f', 2).arg(ms.back(), 8, 'f', 2)
        << Qt::endl;
}

// Reads every field of `count` rows from `first` on, as a list showing them would.
int readPage(const Dataset &ds, int first, int count)
{
    int cells = 0;
    // The page is clipped at the end of the dataset: with 1000 rows, first 980 and count 50, last
    // is 1000 and only 20 rows are read.
    const int last = std::min(ds.recordCount(), first + count);
    for (int row = first; row < last; ++row) {
        for (int f = 0; f < ds.fields().size(); ++f)
            cells += ds.valueAt(row, f).isValid() ? 1 : 0;
    }
    // Counts the valid cells, so reading every value has a result.
    return cells;
}

// Column names handed to DatasetFilter::containsAny for the documents search; kundenSearchFields
// does the same for customers.
const QStringList vorgangSearchFields = {
    QStringLiteral("VorgangsStatus"),    QStringLiteral("Vorgangsart"),     QStringLiteral("Vorgangsnummer"),
    QStringLiteral("Vorgangsdatum"),     QStringLiteral("VorgangsKdFirma"), QStringLiteral("VorgangsKdAbteilung"),
    QStringLiteral("VorgangsKdVorname"), QStringLiteral("VorgangsKdName"),  QStringLiteral("VorgangsKdTelefon"),
    QStringLiteral("VorgangsKdFax"),     QStringLiteral("VorgangsKdEmail"), QStringLiteral("VorgangsKdInternet"),
    QStringLiteral("VorgangsKdStrasse"), QStringLiteral("VorgangsKdPLZ")};
const QStringList kundenSearchFields = {QStringLiteral("Firma"),   QStringLiteral("Abteilung"), QStringLiteral("Name"),
                                        QStringLiteral("Vorname"), QStringLiteral("Strasse"),   QStringLiteral("Ort"),
                                        QStringLiteral("PLZ"),     QStringLiteral("Telefon"),   QStringLiteral("Fax"),
                                        QStringLiteral("Email"),   QStringLiteral("Internet")};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo::exists(args.at(1) + QStringLiteral("/Belvaro.db"))) {
        QTextStream(stderr) << "usage: bench_dataset <folder with Belvaro.db> [repetitions]\n";
        return 2;
    }
    // Default of 15 repetitions. Cheap measurements below run times * 4.
    const int times = args.size() > 2 ? args.at(2).toInt() : 15;
    // Set before the data module is built, so it opens Belvaro.db from the given folder.
    qputenv("BELVARO_DATA_DIR", QFile::encodeName(args.at(1)));

    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened) {
        QTextStream(stderr) << "the database could not be opened\n";
        return 1;
    }
    // Counted without the cursors of the open items, which read nothing until they are asked.
    out << "documents " << dm.tblVorgang.recordCount() << ", customers " << dm.tblKunden.recordCount()
        << ", open items "
        << dm.db
               .scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE VorgangsIDStatus = ? AND "
                                      "VorgangsIDVorgangsart = ?"),
                       {DocumentStatus::Booked, DocumentType::Invoice})
               .toInt()
        << Qt::endl;

    // As at the start: the line items and the open items wait until they are shown or asked.
    measure(QStringLiteral("open connection and all cursors"), times, [&] {
        // Closing everything first makes each run a full reopen rather than a no-op on cursors
        // that are already active.
        dm.SetAllActive(false);
        dm.SetAllActive(true);
    });
    // The same with every cursor read at once.
    const auto openAll = [&] {
        // Forces each waiting cursor to read now, instead of when it is first shown or asked.
        for (Dataset *cursor : dm.tableCursors())
            cursor->openIfWaiting();
    };
    measure(QStringLiteral("open connection and all cursors, none waiting"), times, [&] {
        dm.SetAllActive(false);
        dm.SetAllActive(true);
        openAll();
    });

    // A fixed seed gives the same sequence of row numbers on every start with the same standard
    // library.
    std::mt19937 random(42);
    Dataset &vorgang = dm.tblVorgang;
    auto anyRow = [&] {
        // A new distribution on each call follows the current recordCount.
        return std::uniform_int_distribution<int>(0, vorgang.recordCount() - 1)(random);
    };
    measure(QStringLiteral("page of 50 documents at a random position"), times * 4,
            [&] { readPage(vorgang, anyRow(), 50); });
    measure(QStringLiteral("move to a random document (line items waiting)"), times * 4,
            [&] { vorgang.moveTo(anyRow()); });
    // This call must sit between the two move measurements. The first times moves while the line
    // items still wait; from here on the details are open, so each move also reloads them.
    openAll();
    measure(QStringLiteral("move to a random document (after-scroll, details)"), times * 4,
            [&] { vorgang.moveTo(anyRow()); });
    // Reads the key of a random row and searches for it, so the timed work is a locate of an
    // existing value.
    measure(QStringLiteral("locate a document by key"), times * 4, [&] {
        const int row = anyRow();
        vorgang.locate(QStringLiteral("IDVorgang"),
                       vorgang.valueAt(row, vorgang.fieldIndex(QStringLiteral("IDVorgang"))));
    });
    // Runs only `times` times, a quarter of the key lookups.
    measure(QStringLiteral("locate a document by number"), times, [&] {
        const QVariant number = vorgang.valueAt(anyRow(), vorgang.fieldIndex(QStringLiteral("Vorgangsnummer")));
        vorgang.locate(QStringLiteral("Vorgangsnummer"), number);
    });

    // A title click toggles between ascending and descending, so every run
    // really sorts again.
    for (const QString &field :
         {QStringLiteral("Vorgangsdatum"), QStringLiteral("VorgangsKdName"), QStringLiteral("VorgangsBrutto"),
          QStringLiteral("Vorgangsart"), QStringLiteral("VorgangsUstFreiEU"), QStringLiteral("VorgangsKdOrt")}) {
        // Captured by reference and flipped before each run, so the first run sorts descending and
        // the next ascending. No run finds the order it asks for already set.
        bool descending = false;
        measure(QStringLiteral("re-sort documents by ") + field + QStringLiteral(" + first page"), times, [&] {
            descending = !descending;
            vorgang.setSortText(u'[' + field + (descending ? QStringLiteral("] DESC") : QStringLiteral("] ASC")));
            readPage(vorgang, 0, 50);
        });
    }
    // An empty sort text leaves the documents without this sort for the measurements that follow.
    vorgang.setSortText(QString());

    // One direction at a time: the list stands in the other direction before
    // each run, so ascending and descending are timed each on their own.
    const QList<std::pair<Dataset *, QString>> textSorts = {{&dm.tblVorgang, QStringLiteral("VorgangsKdFirma")},
                                                            {&dm.tblKunden, QStringLiteral("Firma")}};
    for (const auto &[ds, field] : textSorts) {
        // The sort in place before these measurements, restored after both directions.
        const QString start = ds->sort().toText();
        for (const bool descending : {false, true}) {
            const QString order = descending ? QStringLiteral("] DESC") : QStringLiteral("] ASC");
            const QString other = descending ? QStringLiteral("] ASC") : QStringLiteral("] DESC");
            // The prepare step sorts the other way untimed, so each timed run really changes
            // direction.
            measure(
                QStringLiteral("re-sort %1 by %2%3 + first page").arg(ds->name(), field, order.mid(1)), times,
                [&] {
                    ds->setSortText(u'[' + field + order);
                    readPage(*ds, 0, 50);
                },
                [&] { ds->setSortText(u'[' + field + other); });
        }
        ds->setSortText(start);
    }

    struct Search
    {
        Dataset *ds;
        QStringList fields;
        QString label;
    };
    const QList<Search> searches = {{&dm.tblVorgang, vorgangSearchFields, QStringLiteral("documents")},
                                    {&dm.tblKunden, kundenSearchFields, QStringLiteral("customers")}};
    for (const Search &s : searches) {
        for (const QString &text : {QStringLiteral("m"), QStringLiteral("ü"), QStringLiteral("er"),
                                    QStringLiteral("mül"), QStringLiteral("str"), QStringLiteral("2019"),
                                    QStringLiteral("müll"), QStringLiteral("schmi"), QStringLiteral("05.03")}) {
            // Holds the row count of the last run and is printed after the measurement.
            int found = 0;
            // An empty filter with filtering switched on is set untimed, so each run times only
            // applying the search filter and reading the first page.
            s.ds->setFilter(DatasetFilter());
            s.ds->setFiltered(true);
            measure(QStringLiteral("search %1 \"%2\" + first page").arg(s.label, text), times, [&] {
                s.ds->setFilter(DatasetFilter::containsAny(s.fields, text));
                found = s.ds->recordCount();
                readPage(*s.ds, 0, 50);
            });
            // Filtering is switched off after each text, so the next text starts from the whole
            // table.
            s.ds->setFiltered(false);
            out << "    rows found: " << found << Qt::endl;
        }
    }
    return 0;
}
