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
    // A "Letzte Vorgangsnummer" typed on the settings screen is stored first, so numbering goes on
    // from it. Only what the user changed is written: a counter another program advanced meanwhile
    // is never set back by an edit of the other settings.
    if (dm.tblSettings.isEditing())
        dm.tblSettings.checkBrowseMode();
    const int counter = DrawDocumentCounter(dm.db);
    // The settings screen shows the counter as it now is.
    if (dm.tblSettings.isActive() && !dm.tblSettings.isEditing())
        dm.tblSettings.refresh();
    return DocumentNumberText(typeName, dm.today().year(), counter);
}
