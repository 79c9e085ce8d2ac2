// bench_einvoice: times the electronic invoice on a generated database.
//   bench_einvoice DATA_FOLDER        (the folder holding Belvaro.db, for example an L database)
// Two invoices are added to the database and removed again afterwards:
// 1. An XRechnung file of an invoice with 20 line items, as CII and as UBL: the model read from the
//    database, the XML written and saved, 50 times each; the median is reported.
// 2. A ZUGFeRD PDF of an invoice with 60 line items (three pages): model, print through the shipped
//    template, PDF/A-3 with the CII inside, saved; 10 times, the median.

#include "datastore/Tdm.h"
#include "documents/DocumentRecalculation.h"
#include "einvoice/EInvoiceExport.h"
#include "printing/CompanyData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

int addInvoice(Tdm &dm, const QString &number, int lines)
{
    dm.db.execute(u"INSERT INTO tblVorgang (VorgangsIDVorgangsart, Vorgangsnummer, Vorgangsdatum, VorgangsKdFirma, "
                  u"VorgangsKdStrasse, VorgangsKdPLZ, VorgangsKdOrt, VorgangsKdEmail, VorgangsKdPostanschrift, "
                  u"VorgangsZahlungsziel) VALUES (4, ?, '2024-03-14', 'Müller GmbH', 'Lindenweg 7', '80331', "
                  u"'München', 'einkauf@mueller.example', 'Müller GmbH\r\nLindenweg 7\r\n80331 München', 14)"_s,
                  {number});
    const int id = dm.db.scalar(u"SELECT last_insert_rowid()"_s).toInt();
    for (int i = 1; i <= lines; ++i)
        dm.db.execute(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtNr, ArtBez, ArtBeschr, ArtEinh, "
                      u"ArtMenge, ArtEP, ArtUstSatz) VALUES (?, ?, ?, ?, ?, 'Stück', ?, ?, ?)"_s,
                      {id, i, u"A-%1"_s.arg(i), u"Leistung %1"_s.arg(i), u"Beschreibung der Leistung %1"_s.arg(i),
                       1 + i % 4, 19.95 + i, i % 3 ? 19 : 7});
    dm.tblVorgang.refresh();
    RecalcVorgang(dm, id);
    return id;
}

// Runs `job` `runs` times and reports the median in milliseconds; -1 when it failed.
double median(int runs, const std::function<bool(QString *)> &job)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!job(&error)) {
            out << "Fehler: " << error << Qt::endl;
            return -1;
        }
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

// The page objects of a written PDF (its pages are never packed into object streams).
int pageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    const QString text = QString::fromLatin1(file.readAll());
    int pages = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++pages;
    return pages;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc < 2) {
        out << "Aufruf: bench_einvoice DATENORDNER" << Qt::endl;
        return 1;
    }
    qputenv("BELVARO_DATA_DIR", QByteArray(argv[1]));
    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
        return 1;
    if (CompanyData::load(dm.db).iban.isEmpty())
        CompanyData::save(dm.db, CompanyData::demo());
    out << dm.tblVorgang.recordCount() << " Vorgänge in der Datenbank" << Qt::endl;
    QTemporaryDir scratch;
    const int shortInvoice = addInvoice(dm, u"BENCH-E-20"_s, 20);
    const int longInvoice = addInvoice(dm, u"BENCH-E-60"_s, 60);

    for (const auto &[syntax, name] : {std::pair{XRechnungSyntax::Cii, u"CII"_s}, {XRechnungSyntax::Ubl, u"UBL"_s}}) {
        const QString file = scratch.filePath(u"rechnung.xml"_s);
        dm.tblVorgang.locate(u"IDVorgang"_s, shortInvoice);
        const double ms = median(50, [&](QString *error) {
            const std::optional<EInvoice> invoice = EInvoiceExport::prepare(dm, EInvoiceProfile::XRechnung, error);
            return invoice && EInvoiceExport::saveXRechnung(*invoice, syntax, file, error);
        });
        out << "XRechnung " << name << ", 20 Positionen: Median " << QString::number(ms, 'f', 2) << " ms, "
            << QFileInfo(file).size() / 1024 << " KB (Ziel: unter 20 ms)" << Qt::endl;
    }

    const QString pdf = scratch.filePath(u"rechnung.pdf"_s);
    dm.tblVorgang.locate(u"IDVorgang"_s, longInvoice);
    const double ms = median(10, [&](QString *error) {
        const std::optional<EInvoice> invoice = EInvoiceExport::prepare(dm, EInvoiceProfile::En16931, error);
        return invoice && EInvoiceExport::saveZugferd(dm, *invoice, pdf, error);
    });
    out << "ZUGFeRD-PDF, 60 Positionen, " << pageCount(pdf) << " Seiten: Median " << QString::number(ms, 'f', 1)
        << " ms, " << QFileInfo(pdf).size() / 1024 << " KB (Ziel: unter 300 ms für drei Seiten)" << Qt::endl;

    dm.db.execute(u"DELETE FROM tblVorgangsArtikel WHERE IDVorgang IN (?, ?)"_s, {shortInvoice, longInvoice});
    dm.db.execute(u"DELETE FROM tblVorgang WHERE IDVorgang IN (?, ?)"_s, {shortInvoice, longInvoice});
    return 0;
}
