#pragma once

#include "ReportProgress.h"

#include <QString>

class QIODevice;
class Report;
class ReportLayout;

// The files a prepared report can be written to. Each is written whole or not
// at all: into a temporary file that replaces the target only when complete.
// Every function returns false with a German message in *error, or with an
// empty message when the user stopped it through `progress`
// (ReportStep::Writing, a page or a part at a time).
namespace ReportExport {

enum class Format { Pdf, Rtf, Csv, Html, Text };

// The file-dialog filter of a format ("PDF-Dokument (*.pdf)") and its extension.
QString filterOf(Format format);
QString extensionOf(Format format);

// PDF/A-1b with A4 pages, text as text.
bool writePdf(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress = {});
// The same PDF onto an open device; false when it cannot be written.
bool paintPdf(const ReportLayout &layout, QIODevice *device, const ReportProgress &progress = {});
// Rich Text: paragraphs and tables of the body, header and footer with page fields.
bool writeRtf(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress = {});
// The rows of the template's main data set, every field, as the screens show them:
// semicolons, a header line of field names, UTF-8 with byte-order mark, CR LF.
bool writeCsv(const Report &report, const QString &path, QString *error);
// One HTML file: the first page's header, the body and the footer. The body is the document's
// own HTML; a list laid out page by page is written as the template wrote it, records in place.
bool writeHtml(const ReportLayout &layout, const QString &path, QString *error);
// Plain text, page by page, pages separated by a form feed.
bool writeText(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress = {});

bool write(Format format, const Report &report, const QString &path, QString *error,
           const ReportProgress &progress = {});

} // namespace ReportExport
