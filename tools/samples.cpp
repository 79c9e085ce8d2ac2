// belvaro_samples: renders every default template on the demo database into a
// folder of PDF files, writes the sample invoice and credit note as electronic
// invoices (XRechnung CII and UBL, ZUGFeRD PDF) beside them, and saves pictures
// of the print preview and of the company data on the settings screen.
//   BELVARO_DATA_DIR=<empty folder> belvaro_samples <pdf folder> <picture folder>

#include "app/BelvaroApplication.h"
#include "app/StartupSequence.h"
#include "app/unitMain.h"
#include "datastore/Tdm.h"
#include "einvoice/EInvoiceExport.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "printing/PrintController.h"
#include "printing/Report.h"
#include "printing/ReportExport.h"
#include "printing/TemplatePaths.h"
#include "printing/unitPreview.h"
#include "support/DialogService.h"

#include <QDir>
#include <QTest>
#include <QTextStream>
#include <QUrl>

namespace {

// Tells what the program would have shown, answers every question with No.
class ConsoleDialogs final : public DialogService
{
public:
    // Info, messages and errors go to standard error, so a run can be followed from the console.
    void showInfo(const QString &text, const QString &) override { QTextStream(stderr) << text << Qt::endl; }
    // A fixed No means no question stops the run waiting for a user.
    int ask(const QString &, const QString &, int) override { return AnswerNo; }
    void showMessage(const QString &text) override { QTextStream(stderr) << text << Qt::endl; }
    void showError(const QString &text) override { QTextStream(stderr) << text << Qt::endl; }
    // No link is opened, and false reports that to the caller.
    bool openUrl(const QUrl &) override { return false; }
};

// The same document as XRechnung (CII and UBL) and as ZUGFeRD PDF.
bool writeEInvoices(Tdm &dm, const QDir &folder, const QString &base)
{
    // One error string serves every step; the || chain stops at the first failing step, so it
    // holds that step's message.
    QString error;
    const std::optional<EInvoice> invoice = EInvoiceExport::prepare(dm, EInvoiceProfile::XRechnung, &error);
    // The XML files use the XRechnung profile and the PDF uses EN 16931, so the current document
    // is prepared once for each.
    const std::optional<EInvoice> hybrid = EInvoiceExport::prepare(dm, EInvoiceProfile::En16931, &error);
    if (!invoice || !hybrid ||
        !EInvoiceExport::saveXRechnung(*invoice, XRechnungSyntax::Cii,
                                       folder.filePath(base + QStringLiteral("-CII.xml")), &error) ||
        !EInvoiceExport::saveXRechnung(*invoice, XRechnungSyntax::Ubl,
                                       folder.filePath(base + QStringLiteral("-UBL.xml")), &error) ||
        !EInvoiceExport::saveZugferd(dm, *hybrid, folder.filePath(base + QStringLiteral("-ZUGFeRD.pdf")), &error)) {
        QTextStream(stderr) << base << ": " << error << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    BelvaroApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || qEnvironmentVariableIsEmpty("BELVARO_DATA_DIR")) {
        QTextStream(stderr) << "usage: BELVARO_DATA_DIR=<empty folder> belvaro_samples <pdf folder> <picture folder>\n";
        // Exit code 2 marks wrong use, apart from 1 for a failed run.
        return 2;
    }
    const QDir pdfs(args.at(1));
    const QDir pictures(args.at(2));
    ConsoleDialogs dialogs;
    // Set before start-up so messages shown during it already reach the console; main sets it back
    // to null before dialogs goes out of scope.
    setDialogService(&dialogs);
    StartupSequence startup;
    StartupSequence::Options options;
    options.demo = true;
    options.maximized = false;
    if (!startup.run(options))
        return 1;
    TfrmMain &window = startup.mainWindow();
    // A fixed size makes the pictures the same size on every run.
    window.resize(1366, 860);
    // A window that is not yet on screen is not grabbed; the run stops instead.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    Tdm &dm = startup.dm();
    PrintController &printing = window.printing();
    int failures = 0;
    // Each call builds a fresh report over the print data sets; load, prepare and write stop at
    // the first failure, which is counted, and later files are still tried.
    auto write = [&](const QString &path, const QString &name) {
        Report report(printing.dataSets());
        QString error;
        if (!report.load(path, &error) || !report.prepare(&error) ||
            !ReportExport::writePdf(*report.layout(), pdfs.filePath(name), &error)) {
            QTextStream(stderr) << name << ": " << error << Qt::endl;
            ++failures;
        }
    };

    // Each document type on its document with the most line items.
    const QStringList names = {QString(),
                               QStringLiteral("Angebot"),
                               QStringLiteral("Auftragsbestaetigung"),
                               QStringLiteral("Lieferschein"),
                               QStringLiteral("Rechnung"),
                               QStringLiteral("Mahnung"),
                               QStringLiteral("Gutschrift")};
    // Types 1 to 6 index names, whose empty first entry only fills index 0.
    for (int type = 1; type <= 6; ++type) {
        // Picks the document of this type with the most line items, the lowest id winning a tie.
        const QVariant id = dm.db.scalar(
            QStringLiteral("SELECT v.IDVorgang FROM tblVorgang v WHERE v.VorgangsIDVorgangsart = ? ORDER BY "
                           "(SELECT count(*) FROM tblVorgangsArtikel a WHERE a.IDVorgang = v.IDVorgang) DESC, "
                           "v.IDVorgang LIMIT 1"),
            {type});
        // locate makes that document the current row for the template; a type with no document is
        // counted as a failure and the loop goes on.
        if (!id.isValid() || !dm.tblVorgang.locate(QStringLiteral("IDVorgang"), id)) {
            QTextStream(stderr) << "no document of type " << type << Qt::endl;
            ++failures;
            continue;
        }
        write(TemplatePaths::forType(dm, type), names.at(type) + QStringLiteral(".pdf"));
        // Types 4 and 6 also get electronic invoices from the same current document.
        if ((type == 4 || type == 6) &&
            !writeEInvoices(dm, pdfs, type == 4 ? QStringLiteral("E-Rechnung") : QStringLiteral("E-Gutschrift")))
            ++failures;
    }
    // The three lists, all rows.
    write(printing.listTemplatePath(PrintController::List::Kunden), QStringLiteral("Kundenliste.pdf"));
    write(printing.listTemplatePath(PrintController::List::Artikel), QStringLiteral("Artikelliste.pdf"));
    write(printing.listTemplatePath(PrintController::List::OffenePosten), QStringLiteral("OffenePosten.pdf"));

    // The preview of an invoice, and the company data on the settings screen.
    dm.tblVorgang.locate(QStringLiteral("IDVorgang"),
                         dm.db.scalar(QStringLiteral("SELECT min(IDVorgang) FROM tblVorgang WHERE "
                                                     "VorgangsIDVorgangsart = 4 AND VorgangsIDStatus = 1")));
    printing.PrintVorgang(false);
    // When there is no preview window, no picture is taken and nothing is counted.
    if (TfrmPreview *preview = window.preview()) {
        preview->showNormal();
        preview->resize(1366, 860);
        // The wait gives the window time to paint before it is grabbed.
        QTest::qWait(500);
        if (!preview->grab().save(pictures.filePath(QStringLiteral("preview-window.png"))))
            ++failures;
        preview->hide();
    }
    window.ShowScreen(window.frameEinstellungen(), false);
    QTest::qWait(300);
    if (!window.grab().save(pictures.filePath(QStringLiteral("settings-company-data.png"))))
        ++failures;
    window.close();
    setDialogService(nullptr);
    // Any failed file or picture makes the exit code 1, though every other output was still tried.
    return failures == 0 ? 0 : 1;
}
