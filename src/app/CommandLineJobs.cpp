/*
 * Runs one windowless job chosen by the first command-line argument: the verb picks an entry of a
 * static table, the remaining arguments are checked against that entry's count range, and the job
 * then runs on the existing database opened through Tdm. While the job runs, a console dialog
 * service stands in for windows, so messages go to standard error and every question is answered
 * No. The service is installed before the database is opened and removed on every return after
 * that, and Tdm lives in its own block so that it is destroyed before the removal.
 */
#include "CommandLineJobs.h"

#include "datastore/BackupJob.h"
#include "datastore/Tdm.h"
#include "einvoice/EInvoiceExport.h"
#include "imports/CustomerImportJob.h"
#include "printing/ExportPdfJob.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"
#include "unitMain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <functional>

namespace {

void printError(const QString &text)
{
    // The text is converted to the local 8-bit encoding for the console, with a newline appended.
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// What the data store would show in a window goes to standard error; every question is answered No.
class ConsoleDialogService final : public DialogService
{
public:
    void showInfo(const QString &text, const QString &) override { printError(text); }
    // Answering No to every question keeps a job from waiting for input that never comes.
    int ask(const QString &, const QString &, int) override { return AnswerNo; }
    void showMessage(const QString &text) override { printError(text); }
    void showError(const QString &text) override { printError(text); }
    bool openUrl(const QUrl &) override { return false; }
};

struct Job
{
    const char *verb;
    // How many arguments the job takes: at least the first, at most the second.
    int arguments;
    int maxArguments;
    const char *usage;
    // Runs with the data store open; false with a German message on failure.
    std::function<bool(Tdm &dm, const QStringList &arguments, QString *error)> run;
};

// A new job is one more entry here. Arguments after the verb are passed on as given, so "--syntax
// ubl" counts as two arguments, which is why --export-xrechnung accepts 2 to 4.
const Job Jobs[] = {
    {"--export-pdf", 2, 2, "belvaro --export-pdf VORGANGSNUMMER DATEI",
     [](Tdm &dm, const QStringList &arguments, QString *error) {
         return ExportPdfJob::run(dm, arguments.at(0), arguments.at(1), error);
     }},
    {"--import-customers", 1, 1, "belvaro --import-customers DATEI",
     [](Tdm &dm, const QStringList &arguments, QString *error) {
         return CustomerImportJob::run(dm, arguments.at(0), error);
     }},
    {"--backup", 1, 1, "belvaro --backup DATEI",
     [](Tdm &dm, const QStringList &arguments, QString *error) {
         return BackupJob::run(dm, arguments.at(0), error);
     }},
    {"--export-xrechnung", 2, 4, "belvaro --export-xrechnung VORGANGSNUMMER DATEI [--syntax cii|ubl]",
     &EInvoiceExport::runXRechnungJob},
    {"--export-zugferd", 2, 2, "belvaro --export-zugferd VORGANGSNUMMER DATEI", &EInvoiceExport::runZugferdJob},
};

} // namespace

std::optional<int> RunCommandLineJob(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    const Job *job = nullptr;
    // The five verbs are distinct, so the last match found is also the only one.
    for (const Job &candidate : Jobs) {
        if (qstrcmp(argv[1], candidate.verb) == 0)
            job = &candidate;
    }
    // Any other first argument, including an ordinary option, lets the program start as usual.
    if (!job)
        return std::nullopt;

    // No window: the offscreen platform, unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Korvent-Software"));
    QGuiApplication::setApplicationName(QStringLiteral("Belvaro"));
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // mid(2) drops the program name and the verb; for example "belvaro --backup x.db" leaves
    // ["x.db"].
    const QStringList arguments = QGuiApplication::arguments().mid(2);
    // A wrong count prints the entry's usage line and fails with 1 before any database is touched.
    if (arguments.size() < job->arguments || arguments.size() > job->maxArguments) {
        printError(QStringLiteral("Aufruf: ") + QString::fromLatin1(job->usage));
        return 1;
    }
    ConsoleDialogService console;
    setDialogService(&console);
    int code = 1;
    // A job works on the database that is there; it never starts a new, empty one.
    const bool useAppDir = TfrmMain::ReadUseAppDirFlag();
    // The flag chooses between the program's own folder and the located data folder; the same flag
    // is passed to Tdm below.
    const QString database =
        useAppDir ? GetAppDir() + Tdm::databaseFileName() : LocateDataFile(Tdm::databaseFileName());
    if (!QFileInfo(database).isFile()) {
        printError(QStringLiteral("Die Datenbank \"") + database + QStringLiteral("\" wurde nicht gefunden."));
        setDialogService(nullptr);
        return 1;
    }
    {
        Tdm dm(useAppDir);
        // Any result other than Opened leaves code at 1, and no job message is printed in that
        // case.
        if (dm.DataModuleCreate() == Tdm::CreateResult::Opened) {
            QString error;
            if (job->run(dm, arguments, &error))
                code = 0;
            else
                printError(error);
        }
    }
    // Tdm's block has already ended, so the console service outlives the data store that was using
    // it.
    setDialogService(nullptr);
    return code;
}
