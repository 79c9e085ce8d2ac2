#pragma once

#include <QString>
#include <functional>

class ReportLayout;
class Tdm;

// Writes one document to a PDF file through its type's template, without a
// window and without a question: the document is found by its number, nothing
// is booked or numbered, and the file is written whole or not at all.
namespace ExportPdfJob {

// False with a German message when the number is unknown, the template is missing
// or broken, or the file cannot be written.
bool run(Tdm &dm, const QString &vorgangsnummer, const QString &file, QString *error);

// Stands the documents cursor on the document with that number; false with a German message.
bool locate(Tdm &dm, const QString &vorgangsnummer, QString *error);
// Prints the current document through its type's template and hands the pages to `use`;
// false with a German message when the template is missing or broken, or when `use` fails.
bool printCurrent(Tdm &dm, const std::function<bool(const ReportLayout &layout, QString *error)> &use, QString *error);

} // namespace ExportPdfJob
