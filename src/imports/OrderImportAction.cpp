/*
 * Runs the order import from the main window: it confirms with the user, checks that both files
 * exist, builds a fully checked plan with ReadOrderImport, asks whether the buyer becomes a
 * customer, and then fills the customer, invoice and line-item screens inside one database
 * transaction. If create throws a DatabaseError, the transaction is never committed, so
 * backToBrowsing only has to reset the screens before the message appears. The invoice report is
 * printed only after a successful commit.
 */
#include "OrderImportAction.h"

#include "OrderImportPlan.h"
#include "app/unitMain.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "masterdata/unitFrameKunden.h"
#include "printing/TemplatePaths.h"
#include "support/DialogService.h"

#include <QApplication>
#include <QFileInfo>

namespace {

const QString Caption = QStringLiteral("Belvaro");

} // namespace

OrderImportAction::OrderImportAction(TfrmMain &window, Tdm &dm)
    : m_window(window)
    , m_dm(dm)
{}

void OrderImportAction::run(const QString &customerFile, const QString &articleFile)
{
    if (AskBox(QStringLiteral("Soll die Bestellung automatisch verarbeitet werden?"), Caption, AskYesNo) != AnswerYes)
        return;
    // The files are checked in turn, and the first missing one ends the import before either file
    // is read.
    for (const QString &file : {customerFile, articleFile}) {
        if (!QFileInfo(file).isFile()) {
            ShowInfoBox(QStringLiteral("Die Bestelldateien \"") + file + QStringLiteral("\" wurde nicht gefunden."),
                        Caption);
            return;
        }
    }
    // Both files are read and checked whole before the first question about what to create.
    OrderImportPlan plan;
    QString error;
    if (!ReadOrderImport(m_dm, customerFile, articleFile, &plan, &error)) {
        dialogs().showError(error);
        return;
    }
    // The question comes only after the plan has passed every check; answering no still creates
    // the invoice, just without a new customer record.
    const bool createCustomer = AskBox(OrderCustomerQuestion(plan.customer), Caption, AskYesNo) == AnswerYes;
    try {
        create(plan, createCustomer);
    } catch (const DatabaseError &e) {
        backToBrowsing();
        dialogs().showError(QStringLiteral("Die Bestellung wurde nicht verarbeitet, es wurde nichts angelegt: ") +
                            e.text());
        return;
    }
    // Reached only when create returned normally, that is, after the commit.
    m_window.PrintReport(TemplatePaths::forType(m_dm, DocumentType::Invoice), false, true);
}

void OrderImportAction::create(const OrderImportPlan &plan, bool createCustomer)
{
    // Opened before the customer is written so that every write below is inside it; the commit is
    // the last step of create, so a throw anywhere earlier leaves nothing committed.
    Transaction transaction(m_dm.db);
    if (createCustomer) {
        TframeKunden *kunden = m_window.frameKunden();
        m_window.ShowScreen(kunden, false);
        kunden->NewKunde();
        WriteOrderCustomer(m_dm.tblKunden, plan.customer);
        kunden->SaveKunde();
    }

    TframeVorgang *vorgang = m_window.frameVorgang();
    m_window.ShowScreen(vorgang, false);
    vorgang->NewVorgang();
    // A new document offers its type list to the user; here the type is set without it.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    WriteOrderInvoice(m_dm, plan.customer);
    vorgang->OpenVorgangsartikel();

    TframeEditVorgangsartikel *positions = m_window.frameEditVorgangsartikel();
    Dataset &position = m_dm.tblVorgangsArtikel;
    for (const OrderArticle &article : plan.articles) {
        // Each article number missing from the table gets its own message and no line item; the
        // invoice is still saved, even when no article was found.
        if (!article.found) {
            dialogs().showMessage(QStringLiteral("Die Artikelnummer \"") + article.ordered.artikelnummer +
                                  QStringLiteral("\" wurde nicht gefunden."));
            continue;
        }
        positions->NewPosition();
        WriteOrderLine(m_dm, article);
        // A row still being edited after the writes is posted and at once put back into editing,
        // so the written values are stored while the row stays in the state that CalcPosition and
        // SavePosition are called in.
        if (position.isEditing()) {
            position.post();
            position.edit();
        }
        positions->CalcPosition();
        positions->SavePosition();
    }
    // The line-item screen is left before the invoice is saved, and only then is the transaction
    // committed.
    positions->BackToVorgangsliste();
    vorgang->SaveVorgang();
    transaction.commit();
}

void OrderImportAction::backToBrowsing()
{
    // The rollback has taken the rows back; the screens leave the editing state they were put in.
    m_window.frameKunden()->EnableKundenControls(false);
    m_window.frameEditVorgangsartikel()->EnablePositionControls(false);
    m_window.frameVorgang()->EnableVorgangControls(false);
    m_window.ShowScreen(m_window.frameVorgang(), true);
}
