// A second program for the reliability tests: it runs one operation of the program on the database
// of BELVARO_DATA_DIR (or draws numbers on a named file) and ends, so that a test can run two of them
// at once or kill one at any statement (BELVARO_KILL_AFTER_STATEMENT).
//
//   belvaro_testchild draw-numbers FILE COUNT   prints every number drawn, one a line
//   belvaro_testchild save-document ID          changes a field and saves (recalculating the lines)
//   belvaro_testchild carry-forward ID TYPE     carries the document forward into TYPE
//   belvaro_testchild number ID                 draws the document's number and stores it
//   belvaro_testchild book ID                   books the document
//   belvaro_testchild pay-close ID              pays the invoice in full and closes it
//   belvaro_testchild compact                   compacts the database
//   belvaro_testchild delete-all                deletes every document (all three questions: Yes)
//   belvaro_testchild import-order CUSTOMERS ARTICLES
//                                               starts the program's window and imports the order of
//                                               the two order files (the buyer becomes a customer;
//                                               the invoice is not booked before printing, the print
//                                               dialog is cancelled); statements are counted
//                                               from the end of the start-up
//
// Exit code 0: done; 1: the operation failed (message on standard error); 2: wrong call.

#include "app/StartupSequence.h"
#include "app/unitMain.h"
#include "datastore/CrashPoints.h"
#include "datastore/DatabaseError.h"
#include "datastore/DatabaseMaintenance.h"
#include "datastore/Tdm.h"
#include "documents/DocumentCounter.h"
#include "documents/DocumentWorkflow.h"
#include "imports/OrderImportAction.h"
#include "openitems/OpenItemsWorkflow.h"
#include "printing/unitPreview.h"
#include "support/DialogService.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace {

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The user who answers the first questions with Yes (all of them unless a number is given) and any
// further ones with No.
class AgreeingDialogService final : public DialogService
{
public:
    explicit AgreeingDialogService(int yesAnswers = -1)
        : m_yesAnswers(yesAnswers)
    {}
    void showInfo(const QString &text, const QString &) override { printError(text); }
    int ask(const QString &, const QString &, int) override
    {
        if (m_yesAnswers == 0)
            return AnswerNo;
        if (m_yesAnswers > 0)
            --m_yesAnswers;
        return AnswerYes;
    }
    void showMessage(const QString &text) override { printError(text); }
    void showError(const QString &text) override
    {
        ++m_errors;
        printError(text);
    }
    bool openUrl(const QUrl &) override { return false; }
    int errors() const { return m_errors; }

private:
    int m_yesAnswers;
    int m_errors = 0;
};

int drawNumbers(const QString &file, int count)
{
    Database db(QStringLiteral("zaehler"));
    db.open(file);
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i)
        out << DrawDocumentCounter(db) << '\n';
    return 0;
}

bool locateDocument(Dataset &cursor, int id)
{
    if (cursor.locate(QStringLiteral("IDVorgang"), id))
        return true;
    printError(QStringLiteral("Vorgang %1 nicht gefunden").arg(id));
    return false;
}

int runOperation(Tdm &dm, const QStringList &args)
{
    const QString verb = args.value(0);
    const int id = args.value(1).toInt();
    if (verb == u"save-document" && locateDocument(dm.tblVorgang, id)) {
        DocumentWorkflow workflow(dm);
        dm.tblVorgang.edit();
        dm.tblVorgang.setValue(QStringLiteral("VorgangsKdName"), QStringLiteral("Neu gespeichert"));
        workflow.SaveVorgang();
        return 0;
    }
    if (verb == u"carry-forward" && locateDocument(dm.tblVorgang, id)) {
        DocumentScreenHooks hooks;
        const int target = args.value(2).toInt();
        hooks.selectTargetType = [target](int) {
            return target;
        };
        DocumentWorkflow workflow(dm, hooks);
        workflow.CarryForwardVorgang();
        return 0;
    }
    if (verb == u"number" && locateDocument(dm.tblVorgang, id)) {
        DocumentWorkflow(dm).AssignNewNumber();
        return 0;
    }
    if (verb == u"book" && locateDocument(dm.tblVorgang, id)) {
        DocumentWorkflow(dm).BookCurrentVorgang();
        return 0;
    }
    if (verb == u"pay-close" && locateDocument(dm.tblOP, id)) {
        OpenItemsWorkflow workflow(dm);
        // The payment as typed into the fields, stored together with the closing of the invoice.
        dm.tblZahlung.append();
        dm.tblZahlung.setValue(QStringLiteral("Zahlungsdatum"), dm.today());
        dm.tblZahlung.setValue(QStringLiteral("Zahlungsbetrag"), workflow.CalcOffenerBetrag());
        workflow.SaveZahlung();
        return 0;
    }
    if (verb == u"compact")
        return DatabaseMaintenance(dm).CompactDataFile() ? 0 : 1;
    if (verb == u"delete-all")
        return DatabaseMaintenance(dm).DeleteAllDocuments() ? 0 : 1;
    return 2;
}

// The order import as the program runs it at its start: through its window and screens.
int importOrder(const QString &customerFile, const QString &articleFile)
{
    // Yes to processing the order and to the buyer becoming a customer; No to booking before printing.
    AgreeingDialogService dialogService(2);
    setDialogService(&dialogService);
    StartupSequence startup;
    StartupSequence::Options options;
    options.maximized = false;
    if (!startup.run(options))
        return 1;
    startup.mainWindow().preview()->setPrintDialog([](QPrinter &) { return false; });
    // The kill points count from here: the start-up before writes nothing.
    RestartCrashPointCount();
    OrderImportAction(startup.mainWindow(), startup.dm()).run(customerFile, articleFile);
    return dialogService.errors() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the order import needs a window; the other operations run without one.
    const bool window = argc > 1 && qstrcmp(argv[1], "import-order") == 0;
    std::unique_ptr<QCoreApplication> app =
        window ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = QCoreApplication::arguments().mid(1);
    AgreeingDialogService dialogService;
    setDialogService(&dialogService);
    try {
        if (args.value(0) == u"draw-numbers")
            return drawNumbers(args.value(1), args.value(2).toInt());
        if (window)
            return importOrder(args.value(1), args.value(2));
        Tdm dm(false);
        if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
            return 1;
        return runOperation(dm, args);
    } catch (const DatabaseError &error) {
        printError(error.text());
        return 1;
    }
}
