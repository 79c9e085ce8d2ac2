#pragma once

#include <QMetaObject>
#include <QString>
#include <QtGlobal>
#include <functional>

class Tdm;

// What the payment operations ask of the screen that shows the open items.
// Every hook has a sound default, so the operations also run without a window.
struct OpenItemsScreenHooks
{
    // The amount of the payment being saved as text: what the user typed into the
    // amount field (which may still be being typed), or else the row's amount in full.
    std::function<QString()> amountText;
    // The payment fields: enabled while a payment is edited.
    std::function<void(bool enabled)> enableControls;
    // Gives the amount field the focus with its whole text selected.
    std::function<void()> focusAmount;
    // Shows the open amount of the current open item.
    std::function<void()> showOpenAmount;
    // Re-reads the documents list after an invoice was closed.
    std::function<void()> refreshDocuments;
};

// The open items and their payments: the list of booked invoices (or of all
// invoices), the open amount, and recording, checking, deleting and closing
// payments. The operations work on the data store's cursors tblOP and
// tblZahlung and ask their questions through the dialog service.
//
// A payment never makes the payments of its invoice add up to more than the
// gross amount: the save refuses it, and so does storing a changed payment on
// the way to another row.
class OpenItemsWorkflow
{
public:
    explicit OpenItemsWorkflow(Tdm &dm, OpenItemsScreenHooks hooks = {});
    ~OpenItemsWorkflow();
    OpenItemsWorkflow(const OpenItemsWorkflow &) = delete;
    OpenItemsWorkflow &operator=(const OpenItemsWorkflow &) = delete;

    // The gross amount of the current open item minus all its payments; 0 without one.
    double CalcOffenerBetrag() const;
    // Reads the open items again under the current filter; the current one stays
    // current while it is still listed.
    void RefreshOP();
    // Lists every invoice (true) or the booked ones only (false).
    void ShowAllInvoices(bool all);

    void NewZahlung();
    void EditZahlung();
    void SaveZahlung();
    void DeleteZahlung();
    void RefreshZahlung();
    // The pending payment edit was thrown away: a payment just created and never
    // saved is removed again, and the payment fields close.
    void ZahlungCancelled();

    static QString tooHighMessage();
    static QString closeQuestion();
    static QString noOpenItemMessage();

private:
    bool isEditing() const;
    bool hasOpenItem() const;
    void checkBeforePost();
    // Stores the payment being edited and, when asked to, closes its invoice, in one transaction.
    void storePayment(int idVorgang, bool closeInvoice);

    Tdm &m_dm;
    OpenItemsScreenHooks m_hooks;
    QMetaObject::Connection m_beforePost;
    QMetaObject::Connection m_afterScroll;
    qint64 m_newPayment = -1; // made by NewZahlung and not saved yet
    bool m_saving = false;    // SaveZahlung has checked the payment it stores
};
