/*
 * Runs printing for the main window: it decides whether to offer booking the current document,
 * checks that the template file exists, asks the list questions and sets data-set ranges, then
 * hands a freshly loaded report to the preview or the template path to the designer. Window
 * behaviour comes in through PrintHooks, and the constructor gives every empty hook a default, so
 * each hook can be called without a check. The controller owns its ReportDataSets and one Report
 * built on them, and the member order constructs m_dataSets before m_report.
 */
#include "PrintController.h"

#include "TemplatePaths.h"
#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentWorkflow.h"
#include "support/DialogService.h"

#include <QFileInfo>

namespace {

struct ListPrinting
{
    const char16_t *dataSet;
    const char16_t *question;
    const char16_t *settingsField;
};

// Kunden and Artikel return inside the switch; OffenePosten falls through to the open-items entry
// after it.
ListPrinting listPrinting(PrintController::List list)
{
    switch (list) {
    case PrintController::List::Kunden:
        return {u"frDBDataSetKunden", u"Soll nur der aktuelle Kunde gedruckt werden?", u"Druckvorlage_Kundenliste"};
    case PrintController::List::Artikel:
        return {u"frDBDataSetArtikel", u"Soll nur der aktuelle Artikel gedruckt werden?", u"Druckvorlage_Artikelliste"};
    case PrintController::List::OffenePosten:
        break;
    }
    return {u"frDBDataSetOffenePosten", u"Soll nur der aktuelle Offene Posten gedruckt werden?",
            u"Druckvorlage_OffenePosten"};
}

} // namespace

PrintController::PrintController(Tdm &dm, PrintHooks hooks)
    : m_dm(dm)
    , m_hooks(std::move(hooks))
    , m_dataSets(dm)
    , m_report(m_dataSets)
{
    // Defaults: no documents screen, so no booking offer; the open items are refreshed by
    // re-reading tblOP; preview and designer do nothing.
    if (!m_hooks.documentScreenVisible)
        m_hooks.documentScreenVisible = [] {
            return false;
        };
    if (!m_hooks.refreshOpenItems)
        m_hooks.refreshOpenItems = [this] {
            m_dm.tblOP.refresh();
        };
    if (!m_hooks.showPreview)
        m_hooks.showPreview = [](Report &, bool) {
        };
    if (!m_hooks.openDesigner)
        m_hooks.openDesigner = [](const QString &) {
        };
}

void PrintController::offerBooking()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // Only a current, not yet booked document is offered, and the question defaults to No.
    if (!vorgang.isActive() || vorgang.isEmpty() || !vorgang.hasCurrentRow())
        return;
    const int status = Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsIDStatus"), ResultType::Integer).toInt();
    if (status != DocumentStatus::NotBooked)
        return;
    if (AskBox(QStringLiteral("Soll der aktuelle Vorgang verbucht werden?"), QStringLiteral("Belvaro"),
               AskYesNoDefaultNo) != AnswerYes)
        return;
    DocumentScreenHooks hooks;
    // Only the open-items refresh is passed on, so the open-items screen shows the booking's
    // result.
    hooks.refreshOpenItems = m_hooks.refreshOpenItems;
    DocumentWorkflow(m_dm, hooks).BookCurrentVorgang();
}

void PrintController::PrintReport(const QString &path, bool design, bool printNow)
{
    // The booking offer comes before the file check, so it is made even when the template then
    // turns out to be missing.
    if (!design && m_hooks.documentScreenVisible())
        offerBooking();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs().showMessage(QStringLiteral("Die Reportdatei \"") + path + QStringLiteral("\" wurde nicht gefunden."));
        return;
    }
    if (design) {
        m_hooks.openDesigner(path);
        return;
    }
    QString error;
    // Each print reloads the template, which also drops any layout from an earlier print.
    if (!m_report.load(path, &error)) {
        dialogs().showError(error);
        return;
    }
    m_hooks.showPreview(m_report, printNow);
}

void PrintController::PrintVorgang(bool design)
{
    // Without a document there is no type and so no template: nothing is printed.
    if (!m_dm.tblVorgang.hasCurrentRow())
        return;
    const int type =
        Tdm::ReadFieldValue(m_dm.tblVorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt();
    PrintReport(TemplatePaths::forType(m_dm, type), design, false);
}

QString PrintController::listTemplatePath(List list)
{
    // The stored setting names the template, and forList turns it into the path that is used.
    const QString stored =
        TemplatePaths::storedListTemplate(m_dm, QString::fromUtf16(listPrinting(list).settingsField));
    return TemplatePaths::forList(m_dm, stored);
}

void PrintController::PrintList(List list, bool design)
{
    const ListPrinting printing = listPrinting(list);
    // In design mode nothing is asked, and the range left by the previous print of that data set
    // stays in effect.
    if (!design) {
        const bool onlyCurrent =
            AskBox(QString::fromUtf16(printing.question), QStringLiteral("Abfrage"), AskYesNo) == AnswerYes;
        m_dataSets.setRange(QString::fromUtf16(printing.dataSet),
                            onlyCurrent ? ReportDataSets::Range::CurrentRow : ReportDataSets::Range::AllRows);
    }
    PrintReport(listTemplatePath(list), design, false);
}
