#pragma once

#include <QString>
#include <QStringList>

// The German templates the program ships: one business letter per document
// type and the three lists. A missing one is written when a print first needs
// it; a file that is there, changed by the user or not, is never replaced.
namespace DefaultTemplates {

// The file names the program's rows use ("Rechnung.html", "Kundenliste.html", …).
QStringList names();
// The text of a default template by its file name; empty for any other name.
QString text(const QString &fileName);
// Writes the default template to `path` when nothing is there and the file name is a default
// one. True when a file exists at `path` afterwards.
bool installIfMissing(const QString &path);

} // namespace DefaultTemplates
