/*
 * Carries out the document actions of a documents screen on the current row of tblVorgang: create,
 * edit, save with address and recalculation, delete with line items, book, unbook, draw a number,
 * and carry a document forward into a later type or copy it. Each writing action opens a
 * Transaction and commits only at its end. The DocumentScreenHooks let the screen refresh its
 * lists, switch its controls and choose a target type.
 */
#include "DocumentWorkflow.h"

#include "DocumentKinds.h"
#include "DocumentNumbering.h"
#include "DocumentRecalculation.h"
#include "masterdata/PostanschriftUpdate.h"
#include "DocumentNumber.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"

#include <QDate>

namespace {

const QString Caption = QStringLiteral("Sicherheitsabfrage");

// Only an explicit yes counts; the question defaults to no.
bool confirmed(const QString &question)
{
    return AskBox(question, Caption, AskYesNoDefaultNo) == AnswerYes;
}

// Letters A to Z become small; every other character stays.
QString lowerAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

} // namespace

// Every hook left empty gets a default, so the methods call hooks without checking them. The
// defaults switch no controls, refresh the cursors plainly and return target type 0, which
// CarryForwardVorgang treats as cancelled.
DocumentWorkflow::DocumentWorkflow(Tdm &dm, DocumentScreenHooks hooks)
    : m_dm(dm)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.enableControls)
        m_hooks.enableControls = [](bool) {
        };
    if (!m_hooks.refreshList)
        m_hooks.refreshList = [this] {
            m_dm.tblVorgang.refresh();
        };
    if (!m_hooks.refreshOpenItems)
        m_hooks.refreshOpenItems = [this] {
            m_dm.tblOP.refresh();
        };
    if (!m_hooks.selectTargetType)
        m_hooks.selectTargetType = [](int) {
            return 0;
        };
    if (!m_hooks.newDocumentShown)
        m_hooks.newDocumentShown = [] {
        };
}

// Reads from whatever row tblVorgang currently stands on, so every caller depends on the current
// document.
int DocumentWorkflow::currentInt(const QString &field) const
{
    return Tdm::ReadFieldValue(m_dm.tblVorgang, field, ResultType::Integer).toInt();
}

QString DocumentWorkflow::statusName(int status) const
{
    return Tdm::LookupFieldValue(m_dm.tblStatus, QStringLiteral("IDStatus"), ResultType::String, status,
                                 QStringLiteral("Status"))
        .toString();
}

QString DocumentWorkflow::typeName(int type) const
{
    return Tdm::LookupFieldValue(m_dm.tblVorgangsArt, QStringLiteral("IDVorgangsart"), ResultType::String, type,
                                 QStringLiteral("Vorgangsart"))
        .toString();
}

// The new row is stored with only its date before the list is refreshed, then reopened for editing
// so the user's input goes into that stored row.
void DocumentWorkflow::NewVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    vorgang.append();
    vorgang.setValue(QStringLiteral("Vorgangsdatum"), m_dm.today());
    vorgang.post();
    m_hooks.refreshList();
    vorgang.edit();
    m_hooks.enableControls(true);
    m_hooks.newDocumentShown();
}

bool DocumentWorkflow::CanEditVorgang()
{
    const int status = currentInt(QStringLiteral("VorgangsIDStatus"));
    // Status 0, an empty status and any other id stay editable; only Booked and Done are blocked.
    if (status == DocumentStatus::Booked || status == DocumentStatus::Done) {
        dialogs().showMessage(QStringLiteral("Der aktuelle Vorgang kann nicht mehr bearbeitet werden."));
        return false;
    }
    return true;
}

void DocumentWorkflow::EditVorgang()
{
    if (!CanEditVorgang())
        return;
    m_dm.tblVorgang.edit();
    m_hooks.enableControls(true);
}

void DocumentWorkflow::SaveVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    if (!vorgang.hasCurrentRow())
        return;
    // The user's input, the generated address and the recalculation are stored together: should the
    // commit fail, the input is pending again and the screen shows what the file holds.
    Transaction transaction(m_dm.db);
    vorgang.checkBrowseMode();
    // An address the user typed is kept; one is generated only when the field is empty.
    if (Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsKdPostanschrift"), ResultType::String)
            .toString()
            .isEmpty())
        MakeVorgangsPostanschrift(m_dm);
    // RecalcVorgang's own transaction runs inside this one, so the recalculated amounts are
    // committed together with the input.
    RecalcVorgang(m_dm, currentInt(QStringLiteral("IDVorgang")));
    transaction.commit();
    m_hooks.enableControls(false);
    m_hooks.refreshList();
}

void DocumentWorkflow::DeleteVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // A row in Insert state is not yet stored, so there is nothing to delete.
    if (!vorgang.hasCurrentRow() || vorgang.state() == Dataset::State::Insert)
        return;
    const int status = currentInt(QStringLiteral("VorgangsIDStatus"));
    // A document with a status above 0 needs a first confirmation naming that status, lowered by
    // lowerAscii, so a name such as "Erledigt" reads "bereits erledigt". Every deletion then needs
    // the second question.
    if (status > 0 && !confirmed(QStringLiteral("Der aktuelle Vorgang ist bereits ") + lowerAscii(statusName(status)) +
                                 QStringLiteral(". Soll der Vorgang wirklich gelöscht werden?")))
        return;
    if (!confirmed(QStringLiteral("Aktuellen Vorgang wirklich löschen?")))
        return;
    // The document and its line items go together or not at all.
    const int id = currentInt(QStringLiteral("IDVorgang"));
    // Any pending edit is dropped before the row is removed. The line items are deleted first, by
    // the id read above.
    vorgang.cancel();
    Transaction transaction(m_dm.db);
    m_dm.ExecSql(QStringLiteral("DELETE FROM tblVorgangsartikel WHERE IDVorgang = ?"), {id});
    vorgang.remove();
    transaction.commit();
}

void DocumentWorkflow::BookVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // Only a document below Booked, that is, not yet booked, can be booked here.
    if (!vorgang.hasCurrentRow() || currentInt(QStringLiteral("VorgangsIDStatus")) >= DocumentStatus::Booked)
        return;
    if (!confirmed(QStringLiteral("Soll der Vorgang verbucht werden?")))
        return;
    BookCurrentVorgang();
}

// Books without asking and without BookVorgang's status check; the open-items list is refreshed
// once the status is committed.
void DocumentWorkflow::BookCurrentVorgang()
{
    if (!m_dm.tblVorgang.hasCurrentRow())
        return;
    storeStatus(DocumentStatus::Booked, statusName(DocumentStatus::Booked));
    m_hooks.refreshOpenItems();
}

void DocumentWorkflow::storeStatus(int status, const QVariant &statusText)
{
    Dataset &vorgang = m_dm.tblVorgang;
    // What the user changed is stored first, on its own; the status is the workflow's own edit, so a
    // failed store takes it back and the document shows its status as the file holds it.
    vorgang.checkBrowseMode();
    Transaction transaction(m_dm.db);
    vorgang.edit();
    vorgang.setValue(QStringLiteral("VorgangsIDStatus"), status);
    vorgang.setValue(QStringLiteral("VorgangsStatus"), statusText);
    vorgang.post();
    transaction.commit();
}

void DocumentWorkflow::UnbookVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // Only a booked document can be unbooked, so Done stays; the status text becomes Null.
    if (!vorgang.hasCurrentRow() || currentInt(QStringLiteral("VorgangsIDStatus")) != DocumentStatus::Booked)
        return;
    if (!confirmed(QStringLiteral("Soll die Buchung des Vorgangs rückgängig gemacht werden?")))
        return;
    storeStatus(DocumentStatus::NotBooked, QVariant());
    m_hooks.refreshOpenItems();
}

int DocumentWorkflow::SelectTargetVorgangsart(int selected)
{
    return m_hooks.selectTargetType(selected);
}

void DocumentWorkflow::AssignNewNumber()
{
    Dataset &vorgang = m_dm.tblVorgang;
    if (!vorgang.hasCurrentRow())
        return;
    // The number before the draw, put back if the draw or the store fails.
    const QVariant before = vorgang.value(QStringLiteral("Vorgangsnummer"));
    try {
        Transaction transaction(m_dm.db);
        const QString number = NewDocumentNumber(m_dm, currentInt(QStringLiteral("VorgangsIDVorgangsart")));
        vorgang.setValue(QStringLiteral("Vorgangsnummer"), number.isEmpty() ? QVariant() : QVariant(number));
        vorgang.post();
        transaction.commit();
    } catch (const DatabaseError &) {
        // The counter went back with the transaction; a number it no longer counts must not stay
        // in the pending edit, where the next store would write it.
        if (vorgang.isEditing())
            vorgang.setValue(QStringLiteral("Vorgangsnummer"), before);
        throw;
    }
}

void DocumentWorkflow::AssignNumberWhenMissing()
{
    Dataset &vorgang = m_dm.tblVorgang;
    if (!vorgang.hasCurrentRow())
        return;
    // Example: a type with a name, a date, and a number of only spaces counts as missing, so a
    // number is drawn; without a type or a date nothing is drawn.
    const bool hasType = !typeName(currentInt(QStringLiteral("VorgangsIDVorgangsart"))).trimmed().isEmpty();
    const bool hasDate = !vorgang.value(QStringLiteral("Vorgangsdatum")).isNull();
    const bool hasNumber =
        !Tdm::ReadFieldValue(vorgang, QStringLiteral("Vorgangsnummer"), ResultType::String).toString().trimmed().isEmpty();
    if (hasType && hasDate && !hasNumber)
        AssignNewNumber();
}

void DocumentWorkflow::closeSource(int id)
{
    // Written by SQL by id rather than through tblVorgang, so it can close a source that is not
    // the current row.
    m_dm.ExecSql(QStringLiteral("UPDATE tblVorgang SET VorgangsIDStatus = ?, VorgangsStatus = ? WHERE IDVorgang = ?"),
                 {DocumentStatus::Done, statusName(DocumentStatus::Done), id});
}

void DocumentWorkflow::CarryForwardVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    if (!vorgang.hasCurrentRow())
        return;
    // What the user changed in the source is stored before it is read.
    vorgang.checkBrowseMode();
    const int id = currentInt(QStringLiteral("IDVorgang"));
    int type = currentInt(QStringLiteral("VorgangsIDVorgangsart"));
    const QString oldNumber =
        Tdm::ReadFieldValue(vorgang, QStringLiteral("Vorgangsnummer"), ResultType::String).toString();
    const int status = currentInt(QStringLiteral("VorgangsIDStatus"));

    // Checks in this order: the final stage and reminders stop; a done document may only become a
    // copy; an unbooked invoice stops; the target must come after the type.
    if (type >= DocumentType::FinalStage) {
        dialogs().showMessage(QStringLiteral("Der Vorgang kann nicht weiter fortgeschrieben werden."));
        return;
    }
    if (type == DocumentType::Reminder) {
        dialogs().showMessage(QStringLiteral(
            "Mahnungen können nicht fortgeschrieben werden. Bitte schreiben Sie den Original-Vorgang fort."));
        return;
    }
    bool copy = false;
    if (status == DocumentStatus::Done) {
        if (!confirmed(QStringLiteral("Der aktuelle Vorgang ist bereits erledigt. Soll der Vorgang kopiert werden?")))
            return;
        // Type 0 lets any target above 0 pass; a copy keeps the source open and draws a fresh
        // number.
        type = 0;
        copy = true;
    }
    // A done invoice passed the branch above as type 0, so this stop only hits an invoice that is
    // not yet booked.
    if (type == DocumentType::Invoice && status == DocumentStatus::NotBooked) {
        dialogs().showMessage(QStringLiteral("Der aktuelle Vorgang wurde noch nicht verbucht."));
        return;
    }
    const int target = SelectTargetVorgangsart(type);
    if (target == 0)
        return;
    // Example: type 2 into 4 passes; 2 into 2 or into 1 is refused.
    if (target <= type) {
        dialogs().showMessage(
            QStringLiteral("Ein Vorgang kann nicht in eine vorhergehende Vorgangsart fortgeschrieben werden."));
        return;
    }

    // Closing the source, the new document with its fields, number and line
    // items, and its recalculation happen together or not at all.
    try {
        Transaction transaction(m_dm.db);
        copyDocument(id, type, target, copy, oldNumber);
        transaction.commit();
    } catch (const DatabaseError &) {
        // Nothing was written; the lists show the source again as it was.
        vorgang.cancel();
        m_dm.tblVorgangsArtikel.cancel();
        vorgang.refresh();
        vorgang.locate(QStringLiteral("IDVorgang"), id);
        m_hooks.enableControls(false);
        throw;
    }
    m_hooks.refreshOpenItems();
}

void DocumentWorkflow::copyDocument(int sourceId, int sourceType, int targetType, bool copy, const QString &oldNumber)
{
    Dataset &vorgang = m_dm.tblVorgang;
    Dataset &positionen = m_dm.tblVorgangsArtikel;
    // Sources other than invoices are closed at once; an invoice stays open unless its target is
    // the final stage, handled at the end.
    if (sourceType != DocumentType::Invoice && !copy)
        closeSource(sourceId);

    // The new document: every column of the source as stored, then its own type and status.
    vorgang.append();
    // The new row is stored empty first, then filled from the source's stored row, read by id into
    // tbltmp2.
    vorgang.post();
    m_dm.tbltmp2.close();
    m_dm.tbltmp2.setSql(QStringLiteral("SELECT * FROM tblVorgang WHERE IDVorgang = ?"));
    m_dm.tbltmp2.open({sourceId});
    vorgang.edit();
    for (const FieldInfo &field : vorgang.fields()) {
        // Copies every column both cursors have, except the key, so the new row keeps its own id.
        if (field.name.compare(vorgang.keyField(), Qt::CaseInsensitive) != 0 && m_dm.tbltmp2.hasField(field.name))
            vorgang.setValue(field.name, m_dm.tbltmp2.fieldValue(field.name));
    }
    vorgang.setValue(QStringLiteral("VorgangsIDVorgangsart"), targetType);
    vorgang.setValue(QStringLiteral("Vorgangsart"), typeName(targetType));
    vorgang.setValue(QStringLiteral("VorgangsIDStatus"), DocumentStatus::NotBooked);
    vorgang.setValue(QStringLiteral("VorgangsStatus"), QString());
    vorgang.post();
    vorgang.edit();
    // A copy draws a fresh number and keeps the source's date copied above. A carry-forward gets
    // today's date and turns "AN-2024-0042" into "RE-2024-0042" for a type named "Rechnung".
    if (copy) {
        vorgang.setValue(QStringLiteral("Vorgangsnummer"), NewDocumentNumber(m_dm, targetType));
    } else {
        // The number keeps its year and counter; only the type's prefix changes.
        vorgang.setValue(QStringLiteral("Vorgangsdatum"), m_dm.today());
        vorgang.setValue(QStringLiteral("Vorgangsnummer"),
                         QString(DocumentNumberPrefix(typeName(targetType)) + oldNumber.mid(2)));
    }
    vorgang.post();
    const int newId = Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt();

    // The line items, every column from the position number on.
    m_dm.tbltmp2.close();
    // Ordered by id, so the copies are appended in the source's order.
    m_dm.tbltmp2.setSql(
        QStringLiteral("SELECT * FROM tblVorgangsArtikel WHERE IDVorgang = ? ORDER BY IDVorgangsArtikel"));
    m_dm.tbltmp2.open({sourceId});
    for (m_dm.tbltmp2.first(); !m_dm.tbltmp2.eof(); m_dm.tbltmp2.next()) {
        positionen.append();
        positionen.setValue(QStringLiteral("IDVorgang"), newId);
        for (const FieldInfo &field : positionen.fields()) {
            // The line item's key and its document id are its own; every other shared column comes
            // from the source.
            const bool own = field.name.compare(positionen.keyField(), Qt::CaseInsensitive) == 0 ||
                             field.name.compare(u"IDVorgang", Qt::CaseInsensitive) == 0;
            if (!own && m_dm.tbltmp2.hasField(field.name))
                positionen.setValue(field.name, m_dm.tbltmp2.fieldValue(field.name));
        }
        positionen.post();
    }
    m_dm.tbltmp2.close();

    // Example: an invoice carried into the final stage is closed here; an invoice carried into a
    // reminder stays open.
    if (targetType == DocumentType::FinalStage && !copy)
        closeSource(sourceId);
    // SaveVorgang works on the current row, the new document: it adds the address when the field
    // is empty and recalculates, inside the caller's transaction.
    SaveVorgang();
}
