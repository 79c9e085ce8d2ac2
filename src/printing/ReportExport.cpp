#include "ReportExport.h"

#include "Report.h"
#include "ReportDataSets.h"
#include "ReportLayout.h"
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
    if (!fill(file, &reason)) {
        file.cancelWriting();
        if (error)
            *error = reason.isEmpty() ? cannotWrite(path, file.errorString()) : reason;
        return false;
    }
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
    if (byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    return file.write(bytes) == bytes.size();
}

QString csvField(const QString &text)
{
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

bool writePdf(const ReportLayout &layout, const QString &path, QString *error)
{
    return saveAtomically(path, error, [&layout](QSaveFile &file, QString *) {
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(layout.title());
        writer.setCreator(QStringLiteral("Belvaro"));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const double scale = writer.resolution() / ReportLayout::Dpi;
        for (int page = 0; page < layout.pageCount(); ++page) {
            if (page > 0 && !writer.newPage())
                return false;
            painter.save();
            painter.scale(scale, scale);
            layout.paintPage(painter, page);
            painter.restore();
        }
        return painter.end();
    });
}

bool writeRtf(const ReportLayout &layout, const QString &path, QString *error)
{
    return saveAtomically(path, error, [&layout](QSaveFile &file, QString *) {
        const QByteArray rtf = RtfWriter::write(layout);
        return file.write(rtf) == rtf.size();
    });
}

bool writeCsv(const Report &report, const QString &path, QString *error)
{
    const QString name = report.reportTemplate().mainDataSet();
    Dataset *cursor = report.dataSets().cursor(name);
    if (!cursor || !cursor->isActive()) {
        if (error)
            *error = QStringLiteral(
                "Die Druckvorlage durchläuft keinen Datensatz, dessen Zeilen exportiert werden könnten.");
        return false;
    }
    return saveAtomically(path, error, [&](QSaveFile &file, QString *reason) {
        QStringList header;
        for (const FieldInfo &field : cursor->fields())
            header.append(csvField(field.name));
        QString text = header.join(u';') + QStringLiteral("\r\n");
        try {
            ReportDataSets::walk(*cursor, report.dataSets().range(name), [&] {
                QStringList row;
                for (const FieldInfo &field : cursor->fields())
                    row.append(csvField(ReportVariables::displayText(cursor->value(field.name), field)));
                text += row.join(u';') + QStringLiteral("\r\n");
                return true;
            });
        } catch (const DatabaseError &failure) {
            *reason = failure.text();
            return false;
        }
        return writeUtf8(file, text, true);
    });
}

bool writeHtml(const ReportLayout &layout, const QString &path, QString *error)
{
    return saveAtomically(path, error, [&layout](QSaveFile &file, QString *) {
        QString html = layout.body().toHtml();
        // Qt writes the body as one document; header and footer of the first page frame it.
        const qsizetype bodyStart = html.indexOf(u'>', html.indexOf(QStringLiteral("<body"))) + 1;
        const qsizetype bodyEnd = html.lastIndexOf(QStringLiteral("</body>"));
        if (bodyStart > 0 && bodyEnd > bodyStart) {
            html.insert(bodyEnd,
                        QStringLiteral("<div class=\"fuss\">") + layout.footerHtml(0) + QStringLiteral("</div>\n"));
            html.insert(bodyStart,
                        QStringLiteral("\n<div class=\"kopf\">") + layout.headerHtml(0) + QStringLiteral("</div>"));
        }
        return writeUtf8(file, html, false);
    });
}

bool writeText(const ReportLayout &layout, const QString &path, QString *error)
{
    return saveAtomically(path, error, [&layout](QSaveFile &file, QString *) {
        QStringList pages;
        for (int i = 0; i < layout.pageCount(); ++i)
            pages.append(layout.pageText(i));
        QString text = pages.join(QStringLiteral("\n\f"));
        text.replace(u'\n', QStringLiteral("\r\n"));
        return writeUtf8(file, text + QStringLiteral("\r\n"), true);
    });
}

bool write(Format format, const Report &report, const QString &path, QString *error)
{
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
        return writePdf(*layout, path, error);
    case Format::Rtf:
        return writeRtf(*layout, path, error);
    case Format::Html:
        return writeHtml(*layout, path, error);
    case Format::Text:
        return writeText(*layout, path, error);
    case Format::Csv:
        break;
    }
    return false;
}

} // namespace ReportExport
