#pragma once

#include <QString>

class Tdm;

// The report template of a document type, chosen as a file. A template that lies directly in the
// data directory is stored by its bare name, so that the data folder can move with its templates;
// any other is stored with its full path.
namespace TemplateChoice {

// The value stored for a chosen file: its bare name when its folder is the data directory (the
// folder texts compared without regard to the case of A to Z, as the program always did; where the
// file system tells cases apart the file must also be the one in the data directory), else the full path.
QString StoredTemplateName(const QString &chosenFile, const QString &dataDirectory);

// Whether two folder texts are the same when the letters A to Z are compared without regard to case.
bool SameFolderText(const QString &a, const QString &b);

// Offers the file dialog for the template of the current row of tblVorgangsArt and stores the
// choice there. False when the user cancelled (nothing changes) or the value could not be stored
// (the message was shown and the row is as before).
bool ChooseTemplateForType(Tdm &dm, const QString &dataDirectory);

} // namespace TemplateChoice
