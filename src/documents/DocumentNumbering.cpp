#include "DocumentNumbering.h"

#include "DocumentCounter.h"
#include "DocumentNumber.h"
#include "datastore/Tdm.h"

QString NewDocumentNumber(Tdm &dm, int vorgangsart)
{
    const QString typeName = Tdm::LookupFieldValue(dm.tblVorgangsArt, QStringLiteral("IDVorgangsart"),
                                                   ResultType::String, vorgangsart, QStringLiteral("Vorgangsart"))
                                 .toString();
    if (typeName.isEmpty())
        return QString();
    const int counter = DrawDocumentCounter(dm.db);
    return DocumentNumberText(typeName, dm.today().year(), counter);
}
