// The data store's part of the document numbering.

#include "DocumentCounter.h"
#include "DocumentNumber.h"
#include "datastore/Tdm.h"

// A type id with no name in the type table gets an empty number and draws no counter, so no
// counter value is used up.
QString Tdm::NewDocumentNumber(int vorgangsart)
{
    const QString typeName = LookupFieldValue(tblVorgangsArt, QStringLiteral("IDVorgangsart"), ResultType::String,
                                              vorgangsart, QStringLiteral("Vorgangsart"))
                                 .toString();
    if (typeName.isEmpty())
        return QString();
    // The drawn counter is joined with the type's name and the year of today.
    const int counter = DrawDocumentCounter(db);
    return DocumentNumberText(typeName, today().year(), counter);
}

int Tdm::LastDocumentCounter()
{
    return StoredDocumentCounter(db);
}

void Tdm::StoreDocumentCounter(int counter)
{
    WriteDocumentCounter(db, counter);
}
