/*
 * Writes a prepared report as PDF, RTF, HTML or plain text from its layout, or as CSV straight
 * from the rows of the template's main data set. Each writer hands saveAtomically a filler that
 * writes into a QSaveFile. The file is committed only when the filler returns true, and it is
 * cancelled when the filler returns false or throws ReportCancelled. write dispatches by format
 * and checks for a layout first, except for CSV, which reads the data set and needs none.
 */
#include "ReportExport.h"

#include "Report.h"
#include "ReportDataSets.h"
#include "ReportLayout.h"
#include "ReportPagedBody.h"
#include "ReportVariables.h"
#include "RtfWriter.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht geschrieben werden: ") + reason;
}

// Writes through a temporary file; `fill` writes the content and may fail with a message.
bool saveAtomically(const QString &path, QString *error, const std::function<bool(QSaveFile &, QString *)> &fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    QString reason;
    bool filled = false;
    // Only ReportCancelled is caught here. Any other exception leaves the QSaveFile uncommitted,
    // and its destructor then throws the temporary file away.
    try {
        filled = fill(file, &reason);
    } catch (const ReportCancelled &) {
        // Stopped by the user: nothing is written and there is nothing to report.
        file.cancelWriting();
        if (error)
            error->clear();
        return false;
    }
    if (!filled) {
        file.cancelWriting();
        if (error)
            *error = reason.isEmpty() ? cannotWrite(path, file.errorString()) : reason;
        return false;
    }
    // Until commit succeeds the target file is not replaced, so a failure here keeps the old file
    // as it was.
    if (!file.commit()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool writeUtf8(QSaveFile &file, const QString &text, bool byteOrderMark)
{
    QByteArray bytes = text.toUtf8();
    // The byte-order mark is written only with the first piece of a file, so a reader meets it
    // once.
    if (byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    return file.write(bytes) == bytes.size();
}

QString csvField(const QString &text)
{
    // Only a field holding the separator, a quote or a line break is quoted, and its inner quotes
    // are doubled: a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

namespace ReportExport {

QString filterOf(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("PDF-Dokument (*.pdf)");
    case Format::Rtf:
        return QStringLiteral("RTF-Dokument (*.rtf)");
    case Format::Csv:
        return QStringLiteral("CSV-Datei (*.csv)");
    case Format::Html:
        return QStringLiteral("HTML-Datei (*.html)");
    case Format::Text:
        return QStringLiteral("Textdatei (*.txt)");
    }
    return {};
}

QString extensionOf(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("pdf");
    case Format::Rtf:
        return QStringLiteral("rtf");
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Html:
        return QStringLiteral("html");
    case Format::Text:
        return QStringLiteral("txt");
    }
    return {};
}

bool paintPdf(const ReportLayout &layout, QIODevice *device, const ReportProgress &progress)
{
    QPdfWriter writer(device);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setTitle(layout.title());
    writer.setCreator(QStringLiteral("Belvaro"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Images are kept as they are: a logo without compression artefacts, a payment code that scans.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The layout paints in ReportLayout::Dpi units, so this factor turns them into writer dots.
    // With a Dpi of 96 the factor is 1200 / 96 = 12.5.
    const double scale = writer.resolution() / ReportLayout::Dpi;
    for (int page = 0; page < layout.pageCount(); ++page) {
        // The writer opens with one page already, so newPage is called only before the second and
        // later pages.
        if (page > 0 && !writer.newPage())
            return false;
        // save and restore keep the scale of one page from multiplying into the next.
        painter.save();
        painter.scale(scale, scale);
        layout.paintPage(painter, page);
        painter.restore();
        // Progress is reported after each page. If the user stops and a ReportCancelled comes out
        // of this call, it ends the loop and saveAtomically discards the file.
        reportProgress(progress, ReportStep::Writing, page + 1, layout.pageCount());
    }
    return painter.end();
}

bool writePdf(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress)
{
    return saveAtomically(
        path, error, [&layout, &progress](QSaveFile &file, QString *) { return paintPdf(layout, &file, progress); });
}

bool writeRtf(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress)
{
    return saveAtomically(path, error, [&layout, &progress](QSaveFile &file, QString *) {
        return RtfWriter::write(layout, file, progress);
    });
}

bool writeCsv(const Report &report, const QString &path, QString *error)
{
    const QString name = report.reportTemplate().mainDataSet();
    Dataset *cursor = report.dataSets().cursor(name);
    // This is checked before any file is opened, so an unknown name or an inactive cursor leaves
    // the target untouched.
    if (!cursor || !cursor->isActive()) {
        if (error)
            *error = QStringLiteral(
                "Die Druckvorlage durchläuft keinen Datensatz, dessen Zeilen exportiert werden könnten.");
        return false;
    }
    return saveAtomically(path, error, [&](QSaveFile &file, QString *reason) {
        QStringList header;
        // The header comes from the cursor's field list, the same list and order each row uses
        // below.
        for (const FieldInfo &field : cursor->fields())
            header.append(csvField(field.name));
        QString text = header.join(u';') + QStringLiteral("\r\n");
        bool written = writeUtf8(file, text, true);
        text.clear();
        try {
            // The walk keeps the data set's range, so a list print limited to the current row
            // exports a single line. Because visit returns written, the walk stops at the first
            // failed write.
            ReportDataSets::walk(*cursor, report.dataSets().range(name), [&] {
                QStringList row;
                for (const FieldInfo &field : cursor->fields())
                    row.append(csvField(ReportVariables::displayText(cursor->value(field.name), field)));
                text += row.join(u';') + QStringLiteral("\r\n");
                // Written in pieces, so that a long list is never held whole.
                if (text.size() > 65536) {
                    written = written && writeUtf8(file, text, false);
                    text.clear();
                }
                return written;
            });
        } catch (const DatabaseError &failure) {
            *reason = failure.text();
            return false;
        }
        // The rows left under the threshold are written last. An empty rest writes zero bytes and
        // still counts as written.
        return written && writeUtf8(file, text, false);
    });
}

bool writeHtml(const ReportLayout &layout, const QString &path, QString *error)
{
    return saveAtomically(path, error, [&layout](QSaveFile &file, QString *) {
        // A list laid out page by page writes its own HTML, framed with the first page's header
        // and footer. Otherwise Qt's HTML of the body is framed here.
        if (const ReportPagedBody *paged = layout.paged())
            return paged->writeHtml(file, layout.headerHtml(0), layout.footerHtml(0));
        QString html = layout.body().toHtml();
        // Qt writes the body as one document; header and footer of the first page frame it.
        const qsizetype bodyStart = html.indexOf(u'>', html.indexOf(QStringLiteral("<body"))) + 1;
        const qsizetype bodyEnd = html.lastIndexOf(QStringLiteral("</body>"));
        if (bodyStart > 0 && bodyEnd > bodyStart) {
            // The footer goes in first, at the later position, so the insert leaves bodyStart
            // pointing at the same place.
            html.insert(bodyEnd,
                        QStringLiteral("<div class=\"fuss\">") + layout.footerHtml(0) + QStringLiteral("</div>\n"));
            html.insert(bodyStart,
                        QStringLiteral("\n<div class=\"kopf\">") + layout.headerHtml(0) + QStringLiteral("</div>"));
        }
        return writeUtf8(file, html, false);
    });
}

bool writeText(const ReportLayout &layout, const QString &path, QString *error, const ReportProgress &progress)
{
    return saveAtomically(path, error, [&layout, &progress](QSaveFile &file, QString *) {
        // Page by page, pages separated by a form feed.
        for (int i = 0; i < layout.pageCount(); ++i) {
            // After the replace below, the separator \n\f becomes \r\n\f, so each new page begins
            // on its own line after a form feed.
            QString text = (i > 0 ? QStringLiteral("\n\f") : QString()) + layout.pageText(i);
            text.replace(u'\n', QStringLiteral("\r\n"));
            // The byte-order mark goes only before the first page.
            if (!writeUtf8(file, text, i == 0))
                return false;
            reportProgress(progress, ReportStep::Writing, i + 1, layout.pageCount());
        }
        // The file ends with a closing CR LF. With no pages, this line is all the file holds.
        return writeUtf8(file, QStringLiteral("\r\n"), false);
    });
}

bool write(Format format, const Report &report, const QString &path, QString *error, const ReportProgress &progress)
{
    // CSV is built from the data set rather than the layout, so it works even when no layout was
    // prepared.
    if (format == Format::Csv)
        return writeCsv(report, path, error);
    const ReportLayout *layout = report.layout();
    if (!layout) {
        if (error)
            *error = QStringLiteral("Der Report ist nicht aufbereitet.");
        return false;
    }
    switch (format) {
    case Format::Pdf:
        return writePdf(*layout, path, error, progress);
    case Format::Rtf:
        return writeRtf(*layout, path, error, progress);
    case Format::Html:
        return writeHtml(*layout, path, error);
    case Format::Text:
        return writeText(*layout, path, error, progress);
    case Format::Csv:
        break;
    }
    // This is reached only for CSV, which is handled above.
    return false;
}

} // namespace ReportExport
