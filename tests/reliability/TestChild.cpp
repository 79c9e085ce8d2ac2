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
//
// Exit code 0: done; 1: the operation failed (message on standard error); 2: wrong call.

#include "datastore/DatabaseError.h"
#include "datastore/DatabaseMaintenance.h"
#include "datastore/Tdm.h"
#include "documents/DocumentCounter.h"
#include "documents/DocumentWorkflow.h"
#include "openitems/OpenItemsWorkflow.h"
#include "support/DialogService.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

namespace {

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The user who answers every question with Yes.
class AgreeingDialogService final : public DialogService
{
public:
    void showInfo(const QString &text, const QString &) override { printError(text); }
    int ask(const QString &, const QString &, int) override { return AnswerYes; }
    void showMessage(const QString &text) override { printError(text); }
    void showError(const QString &text) override { printError(text); }
    bool openUrl(const QUrl &) override { return false; }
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = QCoreApplication::arguments().mid(1);
    AgreeingDialogService dialogService;
    setDialogService(&dialogService);
    try {
        if (args.value(0) == u"draw-numbers")
            return drawNumbers(args.value(1), args.value(2).toInt());
        Tdm dm(false);
        if (dm.DataModuleCreate() != Tdm::CreateResult::Opened)
            return 1;
        return runOperation(dm, args);
    } catch (const DatabaseError &error) {
        printError(error.text());
        return 1;
    }
}
