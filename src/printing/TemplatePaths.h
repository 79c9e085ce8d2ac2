#pragma once

#include <QString>

class Tdm;

// Where the template of a print lies. A template named without a folder is
// one of the program's own: when it is not there yet, the shipped default is
// written into the data folder first. A path with a folder is used as stored
// and never written to.
namespace TemplatePaths {

// The template of a document type, resolved by the data store (a bare name in the data directory).
QString forType(Tdm &dm, int vorgangsart);

// A list template as stored in the settings row: a path as it stands. A bare name is looked for
// in the current directory first, as it always was; when it is not there, the data directory
// holds it (and gets the default).
QString forList(Tdm &dm, const QString &stored);

// The stored list template names of the settings row (empty when missing).
QString storedListTemplate(Tdm &dm, const QString &settingsField);

} // namespace TemplatePaths
