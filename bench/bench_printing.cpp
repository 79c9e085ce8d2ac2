// bench_printing: times the report engine on a generated database.
//   bench_printing DATA_FOLDER [rechnung|liste]
//   (DATA_FOLDER holds Belvaro.db, for example an L database; without the second
//   argument both measurements run, one after the other in the same process)
// 1. An invoice of three pages (60 line items, added to a scratch copy of the
//    schema) rendered to PDF, ten times; the median is reported.
// 2. The customer list of the database (all customers) to PDF through the
//    shipped template, with the progress reported: reading, page layout and
//    writing timed apart, and the peak resident memory (run "liste" alone under
//    /usr/bin/time -v to see the peak of that run only).

#include "datastore/Database.h"
#include "datastore/Tdm.h"
#include "printing/DefaultTemplates.h"
#include "printing/Report.h"
#include "printing/ReportDataSets.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "printing/ReportPagedBody.h"
#include "printing/TemplatePaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

// Returns ru_maxrss, which Linux gives in kilobytes and which is the peak of the whole process so
// far, so a later reading never falls below an earlier one. This is why "liste" must run alone to
// see the list's own peak.
long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A line of /proc/self/status in MB ("RssAnon", "RssFile"): memory of its own and pages of mapped files.
long statusMb(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Reads the whole file and takes the first line starting with the key, colon included.
    // Example: "RssAnon:\t  20480 kB" skips the key and one character, trims to "20480 kB", keeps
    // "20480" and yields 20. Gives -1 if the file cannot be read or the key is absent.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

double invoiceToPdf(const QString &folder)
{
    // Each measurement sets the data folder before its data module is created, since both run in
    // one process on different folders.
    qputenv("BELVARO_DATA_DIR", folder.toUtf8());
    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
        return -1;
    // Vorgangsart 4 is the type whose template is looked up below. The totals match the 60 items
    // inserted next: 60 × 100 net = 6000, 19 % of it = 1140, 7140 gross.
    dm.db.execute(u"INSERT INTO tblVorgang (VorgangsIDVorgangsart, Vorgangsnummer, Vorgangsdatum, VorgangsKdFirma, "
                  u"VorgangsKdPostanschrift, VorgangsNettosumme, VorgangsUSt, VorgangsBrutto, VorgangsZahlungsziel) "
                  u"VALUES (4, 'RE-2024-0001', '2024-03-14', 'Müller GmbH', 'Müller GmbH\r\nLindenweg 7\r\n80331 "
                  u"München', 6000, 1140, 7140, 14)"_s);
    for (int i = 1; i <= 60; ++i)
        dm.db.execute(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtNr, ArtBez, ArtBeschr, ArtEinh, "
                      u"ArtMenge, ArtEP, ArtUstSatz, ArtGBNetto, ArtUst, ArtGBBrutto) VALUES (1, ?, ?, ?, ?, 'Stück', "
                      u"1, 100, 19, 100, 19, 119)"_s,
                      {i, u"A-%1"_s.arg(i), u"Leistung %1"_s.arg(i), u"Beschreibung der Leistung %1"_s.arg(i)});
    // The data sets are deactivated and reactivated after the inserts, before the report data sets
    // are built on them.
    dm.SetAllActive(false);
    dm.SetAllActive(true);
    ReportDataSets dataSets(dm);
    const QString path = TemplatePaths::forType(dm, 4);
    QList<double> times;
    int pages = 0;
    // Each run builds a new Report, so loading, preparing and writing the PDF are all inside the
    // timed span. The same file is overwritten each time.
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        Report report(dataSets);
        QString error;
        if (!report.load(path, &error) || !report.prepare(&error) ||
            !ReportExport::writePdf(*report.layout(), folder + u"/rechnung.pdf"_s, &error)) {
            out << "Fehler: " << error << Qt::endl;
            return -1;
        }
        times.append(timer.nsecsElapsed() / 1e6);
        pages = report.layout()->pageCount();
    }
    // Of ten sorted times, index 5 is the upper of the two middle values, and the first is the
    // fastest.
    std::sort(times.begin(), times.end());
    out << "Rechnung mit 60 Positionen, " << pages << " Seiten, als PDF: Median "
        << QString::number(times.at(5), 'f', 1) << " ms (schnellste " << QString::number(times.first(), 'f', 1)
        << " ms)" << Qt::endl;
    // main only checks whether the result is negative, which marks a failed open or render.
    return times.at(5);
}

void customerListToPdf(const QString &folder)
{
    qputenv("BELVARO_DATA_DIR", folder.toUtf8());
    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
        return;
    // This already includes the opened data module, and the invoice run too when both parts run.
    const long before = peakResidentKb();
    ReportDataSets dataSets(dm);
    const QString stored = TemplatePaths::storedListTemplate(dm, u"Druckvorlage_Kundenliste"_s);
    const QString path = TemplatePaths::forList(dm, stored);
    QElapsedTimer timer;
    timer.start();
    Report report(dataSets);
    QString error;
    qint64 read = 0;
    QString lastStep;
    // Notes when reading finishes. It prints every 10000th count and the last one of each step;
    // for a step of 25000 items that is 10000, 20000 and 25000. lastStep is only kept up to date
    // and never decides the printing.
    const ReportProgress progress = [&](const QString &step, int done, int total) {
        if (step == ReportStep::Reading && done == total)
            read = timer.elapsed();
        if (step != lastStep || done % 10000 == 0 || done == total) {
            if (done % 10000 == 0 || done == total)
                out << "  " << step << " " << done << " von " << total << " nach " << timer.elapsed() << " ms"
                    << Qt::endl;
            lastStep = step;
        }
        return true;
    };
    if (!report.load(path, &error) || !report.prepare(&error, progress)) {
        out << "Fehler: " << error << Qt::endl;
        return;
    }
    // This span includes reading, so the page-layout time is rendered minus read.
    const qint64 rendered = timer.elapsed();
    const QString pdf = QDir::temp().filePath(u"belvaro-kundenliste.pdf"_s);
    // The same callback also reports the writing step.
    if (!ReportExport::writePdf(*report.layout(), pdf, &error, progress)) {
        out << "Fehler: " << error << Qt::endl;
        return;
    }
    const qint64 written = timer.elapsed();
    out << "Kundenliste: " << dm.tblKunden.recordCount() << " Kunden, " << report.layout()->pageCount()
        << " Seiten; gelesen " << read << " ms, umbrochen " << rendered - read << " ms, PDF geschrieben "
        << written - rendered << " ms; als PDF gesamt " << written << " ms; PDF " << QFileInfo(pdf).size() / 1024
        << " KB" << Qt::endl;
    // A null paged body means the list was laid out as one document.
    if (const ReportPagedBody *paged = report.layout()->paged())
        out << "  Seitenweise gesetzt; Zeilenarten: " << paged->ownKinds() << " selbst gesetzt, "
            << paged->documentKinds() << " als Dokument" << Qt::endl;
    else
        out << "  Als ein Dokument gesetzt" << Qt::endl;
    out << "Höchster Speicherbedarf (RSS): " << peakResidentKb() / 1024 << " MB (vor der Liste " << before / 1024
        << " MB); jetzt eigener Speicher " << statusMb("RssAnon:") << " MB, Seiten der Datenbankdatei "
        << statusMb("RssFile:") << " MB" << Qt::endl;
    QFile::remove(pdf);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets the benchmark run without a display, and a platform the caller
    // already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // All report formatting uses German conventions regardless of the machine's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString part = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2 || (!part.isEmpty() && part != u"rechnung"_s && part != u"liste"_s)) {
        out << "Aufruf: bench_printing DATENORDNER [rechnung|liste]" << Qt::endl;
        return 1;
    }
    if (part != u"liste"_s) {
        // The invoice works on an empty temporary folder that is removed at the end of this block,
        // so the given data folder is left alone.
        QTemporaryDir scratch;
        if (invoiceToPdf(scratch.path()) < 0)
            return 1;
    }
    if (part != u"rechnung"_s)
        customerListToPdf(QString::fromLocal8Bit(argv[1]));
    return 0;
}
