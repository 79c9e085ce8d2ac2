#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class Tdm;

// What the document operations ask of the screen that shows the documents.
// Every hook has a sound default, so the operations also run without a window.
struct DocumentScreenHooks
{
    // The detail controls of the documents screen: enabled while a document is edited.
    std::function<void(bool enabled)> enableControls;
    // Re-reads the documents list and stands on the current document again.
    std::function<void()> refreshList;
    // Re-reads the list of open items.
    std::function<void()> refreshOpenItems;
    // Asks for the target type of a carry-forward, preselecting the one after
    // selected; gives the chosen type id, or 0 when the user cancelled.
    std::function<int(int selected)> selectTargetType;
    // A new document was created: the screen shows its first tab and offers the type list.
    std::function<void()> newDocumentShown;
};

// The life of a document: create, edit behind the lock of booked and done
// documents, save, delete, book, undo a booking, carry forward into a later
// type or copy a done document. The operations work on the data store's
// document cursor and ask their questions through the dialog service.
class DocumentWorkflow
{
public:
    explicit DocumentWorkflow(Tdm &dm, DocumentScreenHooks hooks = {});

    void NewVorgang();
    bool CanEditVorgang();
    void EditVorgang();
    void SaveVorgang();
    void DeleteVorgang();
    void BookVorgang();
    // The change BookVorgang makes, without its question: status booked with its
    // name, stored, and the open items read again. Printing offers it with its own question.
    void BookCurrentVorgang();
    void UnbookVorgang();
    void CarryForwardVorgang();
    int SelectTargetVorgangsart(int selected);
    // Draws the next number for the document's type (none without a type) and stores the document
    // with it, in one transaction: a failed store gives the counter value back and leaves the number
    // field as it was.
    void AssignNewNumber();
    // A document with a type and a date but no number gets its number when the user moves on; one
    // that has a number keeps it.
    void AssignNumberWhenMissing();

private:
    int currentInt(const QString &field) const;
    QString statusName(int status) const;
    QString typeName(int type) const;
    void closeSource(int id);
    void storeStatus(int status, const QVariant &statusText);
    void copyDocument(int sourceId, int sourceType, int targetType, bool copy, const QString &oldNumber);

    Tdm &m_dm;
    DocumentScreenHooks m_hooks;
};
