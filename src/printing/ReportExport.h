#pragma once

#include <QString>

class Report;
class ReportLayout;

// The files a prepared report can be written to. Each is written whole or not
// at all: into a temporary file that replaces the target only when complete.
// Every function returns false with a German message in *error.
namespace ReportExport {

enum class Format { Pdf, Rtf, Csv, Html, Text };

// The file-dialog filter of a format ("PDF-Dokument (*.pdf)") and its extension.
QString filterOf(Format format);
QString extensionOf(Format format);

// PDF/A-1b with A4 pages, text as text.
bool writePdf(const ReportLayout &layout, const QString &path, QString *error);
// Rich Text: paragraphs and tables of the body, header and footer with page fields.
bool writeRtf(const ReportLayout &layout, const QString &path, QString *error);
// The rows of the template's main data set, every field, as the screens show them:
// semicolons, a header line of field names, UTF-8 with byte-order mark, CR LF.
bool writeCsv(const Report &report, const QString &path, QString *error);
// One HTML file: the first page's header, the body and the footer.
bool writeHtml(const ReportLayout &layout, const QString &path, QString *error);
// Plain text, page by page, pages separated by a form feed.
bool writeText(const ReportLayout &layout, const QString &path, QString *error);

bool write(Format format, const Report &report, const QString &path, QString *error);

} // namespace ReportExport
