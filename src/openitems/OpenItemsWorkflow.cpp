#include "OpenItemsWorkflow.h"

#include "PaymentRules.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "support/DialogService.h"

#include <QLocale>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

const QString IDVorgang = u"IDVorgang"_s;
const QString IDZahlung = u"IDZahlung"_s;
const QString Zahlungsbetrag = u"Zahlungsbetrag"_s;

} // namespace

OpenItemsWorkflow::OpenItemsWorkflow(Tdm &dm, OpenItemsScreenHooks hooks)
    : m_dm(dm)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.amountText)
        m_hooks.amountText = [this] {
            const QVariant amount = m_dm.tblZahlung.value(Zahlungsbetrag);
            return amount.isNull() ? QString()
                                   : QLocale().toString(amount.toDouble(), 'g', QLocale::FloatingPointShortest);
        };
    if (!m_hooks.enableControls)
        m_hooks.enableControls = [](bool) {
        };
    if (!m_hooks.focusAmount)
        m_hooks.focusAmount = [] {
        };
    if (!m_hooks.showOpenAmount)
        m_hooks.showOpenAmount = [] {
        };
    if (!m_hooks.refreshDocuments)
        m_hooks.refreshDocuments = [this] {
            m_dm.tblVorgang.refresh();
        };

    // Bound fields hand their input over on beforePost as well; a screen makes
    // them before this object, so their input is in the row when it is checked.
    m_beforePost = QObject::connect(&m_dm.tblZahlung, &Dataset::beforePost, [this] { checkBeforePost(); });
    // A new payment stays "new" only while it is the current one.
    m_afterScroll = QObject::connect(&m_dm.tblZahlung, &Dataset::afterScroll, [this] {
        if (m_dm.tblZahlung.currentKey() != m_newPayment)
            m_newPayment = -1;
    });
}

OpenItemsWorkflow::~OpenItemsWorkflow()
{
    QObject::disconnect(m_beforePost);
    QObject::disconnect(m_afterScroll);
}

QString OpenItemsWorkflow::tooHighMessage()
{
    return u"Die Summe der Zahlungen kann nicht grösser als die Bruttosumme sein."_s;
}

QString OpenItemsWorkflow::closeQuestion()
{
    return u"Die Summe der Zahlung ist identisch mit der Rechnungssumme. Soll der Vorgang abgeschlossen werden (Die "
           u"Zahlungen sind dann nicht mehr bearbeitbar)?"_s;
}

QString OpenItemsWorkflow::noOpenItemMessage()
{
    return u"Es ist keine Rechnung ausgewählt, zu der die Zahlung gehören könnte."_s;
}

bool OpenItemsWorkflow::isEditing() const
{
    return m_dm.tblZahlung.isEditing();
}

bool OpenItemsWorkflow::hasOpenItem() const
{
    return m_dm.tblOP.hasCurrentRow();
}

double OpenItemsWorkflow::CalcOffenerBetrag() const
{
    const Dataset &op = m_dm.tblOP;
    // No open item (also before the data store is open): nothing is open.
    if (!op.hasCurrentRow())
        return 0.0;
    const double gross = Tdm::ReadFieldValue(op, u"VorgangsBrutto"_s, ResultType::Double).toDouble();
    const int id = Tdm::ReadFieldValue(op, IDVorgang, ResultType::Integer).toInt();
    return gross - m_dm.SumZahlungen(id, 0);
}

void OpenItemsWorkflow::RefreshOP()
{
    // Reading the keys again applies the filter anew: an invoice booked meanwhile
    // comes in, one unbooked or closed goes.
    m_dm.tblOP.refresh();
    m_hooks.showOpenAmount();
}

void OpenItemsWorkflow::ShowAllInvoices(bool all)
{
    Dataset &op = m_dm.tblOP;
    op.setFilter(OpenItemsListFilter(all));
    op.setFiltered(true);
    m_hooks.showOpenAmount();
}

void OpenItemsWorkflow::NewZahlung()
{
    if (!hasOpenItem()) {
        dialogs().showMessage(noOpenItemMessage());
        return;
    }
    // Stored at once with today's date, so that it has its key while it is edited.
    Dataset &zahlung = m_dm.tblZahlung;
    zahlung.append();
    zahlung.setValue(u"Zahlungsdatum"_s, m_dm.today());
    zahlung.post();
    m_newPayment = zahlung.currentKey();
    m_hooks.enableControls(true);
    m_hooks.showOpenAmount();
    zahlung.edit();
    m_hooks.focusAmount();
}

void OpenItemsWorkflow::EditZahlung()
{
    if (!hasOpenItem()) {
        dialogs().showMessage(noOpenItemMessage());
        return;
    }
    m_hooks.enableControls(true);
    m_hooks.showOpenAmount();
    m_dm.tblZahlung.edit();
    m_hooks.focusAmount();
}

void OpenItemsWorkflow::SaveZahlung()
{
    Dataset &zahlung = m_dm.tblZahlung;
    if (!hasOpenItem() || (!zahlung.hasCurrentRow() && !isEditing()))
        return;
    const int idVorgang = Tdm::ReadFieldValue(m_dm.tblOP, IDVorgang, ResultType::Integer).toInt();
    const int idZahlung = Tdm::ReadFieldValue(zahlung, IDZahlung, ResultType::Integer).toInt();
    const double gross = Tdm::ReadFieldValue(m_dm.tblOP, u"VorgangsBrutto"_s, ResultType::Double).toDouble();
    const double others = m_dm.SumZahlungen(idVorgang, idZahlung);

    // The amount the user sees in the field, which may still be being typed.
    QString error;
    const std::optional<double> amount = ReadPaymentAmount(m_hooks.amountText(), &error);
    if (!amount) {
        dialogs().showMessage(error);
        m_hooks.focusAmount();
        return;
    }

    const PaymentVerdict verdict = JudgePayment(gross, others, *amount);
    if (verdict == PaymentVerdict::TooHigh) {
        dialogs().showMessage(tooHighMessage());
        // Back to what is stored; the fields stay open for another amount.
        zahlung.cancel();
        m_hooks.showOpenAmount();
        m_hooks.focusAmount();
        return;
    }

    // Asked before anything is written, so that the payment and the closing are stored together.
    const bool close = verdict == PaymentVerdict::Settles &&
                       AskBox(closeQuestion(), u"Sicherheitsabfrage"_s, AskYesNoDefaultNo) == AnswerYes;
    storePayment(idVorgang, close);
    m_newPayment = -1;
    if (close) {
        m_hooks.refreshDocuments();
        // With the default filter the closed invoice leaves the list.
        m_dm.tblOP.refresh();
    }
    m_hooks.showOpenAmount();
    m_hooks.enableControls(false);
}

void OpenItemsWorkflow::storePayment(int idVorgang, bool closeInvoice)
{
    Dataset &zahlung = m_dm.tblZahlung;
    const QScopedValueRollback saving(m_saving, true);
    Transaction transaction(m_dm.db);
    // The invoice is closed first: should storing the payment fail, the rollback
    // opens it again and the payment stays in edit with what the user typed.
    if (closeInvoice) {
        const QString status =
            Tdm::LookupFieldValue(m_dm.tblStatus, u"IDStatus"_s, ResultType::String, DocumentStatus::Done, u"Status"_s)
                .toString();
        m_dm.ExecSql(u"UPDATE tblVorgang SET VorgangsIDStatus = ?, VorgangsStatus = ? WHERE IDVorgang = ?"_s,
                     {DocumentStatus::Done, status, idVorgang});
    }
    if (isEditing())
        zahlung.post();
    // Should the commit fail, the cursors read the file again and the payment is pending once more.
    transaction.commit();
}

void OpenItemsWorkflow::DeleteZahlung()
{
    Dataset &zahlung = m_dm.tblZahlung;
    if (!zahlung.hasCurrentRow() && !isEditing())
        return;
    // A closed invoice stays closed.
    if (AskBox(u"Aktuelle Zahlung wirklich löschen?"_s, u"Sicherheitsabfrage"_s, AskYesNoDefaultNo) != AnswerYes)
        return;
    zahlung.remove();
    m_hooks.showOpenAmount();
}

void OpenItemsWorkflow::RefreshZahlung()
{
    // Reading again keeps the current payment while it exists.
    m_dm.tblZahlung.refresh();
    m_hooks.showOpenAmount();
}

void OpenItemsWorkflow::ZahlungCancelled()
{
    Dataset &zahlung = m_dm.tblZahlung;
    // A payment made by "new" holds nothing but its date until it is saved.
    if (m_newPayment >= 0 && zahlung.currentKey() == m_newPayment && !isEditing() &&
        zahlung.value(Zahlungsbetrag).isNull())
        zahlung.remove();
    m_newPayment = -1;
    m_hooks.enableControls(false);
    m_hooks.showOpenAmount();
}

void OpenItemsWorkflow::checkBeforePost()
{
    Dataset &zahlung = m_dm.tblZahlung;
    if (m_saving || !isEditing())
        return;
    const QVariant amount = zahlung.value(Zahlungsbetrag);
    if (amount.isNull())
        return;
    // Only a changed amount is checked: a row left unchanged is never refused.
    const int idZahlung = Tdm::ReadFieldValue(zahlung, IDZahlung, ResultType::Integer).toInt();
    if (idZahlung > 0) {
        const QVariant stored =
            m_dm.db.scalar(u"SELECT Zahlungsbetrag FROM tblZahlung WHERE IDZahlung = ?"_s, {idZahlung});
        if (!stored.isNull() && stored.toDouble() == amount.toDouble())
            return;
    }
    // The payment's own invoice: when the open item was left, it is no longer the current one.
    const int idVorgang = Tdm::ReadFieldValue(zahlung, IDVorgang, ResultType::Integer).toInt();
    const double gross =
        m_dm.SqlResultFloat(u"SELECT VorgangsBrutto AS result FROM tblVorgang WHERE IDVorgang = ?"_s, {idVorgang});
    if (JudgePayment(gross, m_dm.SumZahlungen(idVorgang, idZahlung), amount.toDouble()) != PaymentVerdict::TooHigh)
        return;
    dialogs().showMessage(tooHighMessage());
    // Throwing the edit away ends the post quietly; the move goes on.
    zahlung.cancel();
    m_hooks.showOpenAmount();
}
