#pragma once

#include <QString>

class Tdm;

// Writes one document to a PDF file through its type's template, without a
// window and without a question: the document is found by its number, nothing
// is booked or numbered, and the file is written whole or not at all.
namespace ExportPdfJob {

// False with a German message when the number is unknown, the template is missing
// or broken, or the file cannot be written.
bool run(Tdm &dm, const QString &vorgangsnummer, const QString &file, QString *error);

} // namespace ExportPdfJob
