/*
 * Writes a report layout as an RTF document: page size and margins in twips, then the header and
 * footer bands, then the body. Each band's HTML is laid into a fresh ReportDocument and walked
 * frame by frame. Blocks become paragraphs with bold, italic and size runs, and tables become RTF
 * rows of equal column widths. A paged body is written part by part, each flushed to the device
 * before the next, with writeFrame told where a table continues across parts. Success means every
 * write put out all its bytes.
 */
#include "RtfWriter.h"

#include "ReportDocument.h"
#include "ReportGlobals.h"
#include "ReportLayout.h"
#include "ReportPagedBody.h"

#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Twips per layout unit (1/96 inch; 1440 twips to the inch).
constexpr double TwipsPerUnit = 1440.0 / ReportLayout::Dpi;

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c == ReportPageMarker::Number) {
            out += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
        } else if (c == ReportPageMarker::Count) {
            out += "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Signed 16-bit decimal, with "?" for readers that know no Unicode.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray runs(const QTextBlock &block)
{
    QByteArray out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        out += '{';
        if (format.fontWeight() >= QFont::Bold)
            out += "\\b";
        if (format.fontItalic())
            out += "\\i";
        // Sizes are in half-points, so 10.5 points gives \fs21. A run without its own size keeps
        // the document's \fs20.
        if (format.hasProperty(QTextFormat::FontPointSize))
            out += "\\fs" + QByteArray::number(qRound(format.fontPointSize() * 2));
        // The space ends the control words, so text that starts with a letter or digit is not read
        // as part of them.
        out += ' ' + escaped(fragment.text()) + '}';
    }
    return out;
}

QByteArray paragraph(const QTextBlock &block, bool inTable)
{
    // \pard resets the paragraph properties, so no alignment carries over from the paragraph
    // before. Left and justified alignment both fall to the default.
    QByteArray out = "\\pard";
    if (inTable)
        out += "\\intbl";
    switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        out += "\\qr";
        break;
    case Qt::AlignHCenter:
        out += "\\qc";
        break;
    default:
        break;
    }
    return out + ' ' + runs(block);
}

void writeFrame(QByteArray &out, QTextFrame *frame, double width, bool fromTable = false, bool upToTable = false);

void writeTable(QByteArray &out, QTextTable *table, double width)
{
    const int columns = table->columns();
    for (int row = 0; row < table->rows(); ++row) {
        out += "\\trowd\\trgaph60";
        for (int column = 1; column <= columns; ++column)
            out += "\\cellx" + QByteArray::number(qRound(width * TwipsPerUnit * column / columns));
        out += '\n';
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A spanned cell's text stands in its first column only.
            if (cell.row() == row && cell.column() == column) {
                bool firstBlock = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                        // Paragraphs inside a cell are separated by \par, and the last is closed
                        // by \cell instead.
                        if (!firstBlock)
                            out += "\\par";
                        out += paragraph(block, true);
                        firstBlock = false;
                    } else if (QTextFrame *inner = it.currentFrame()) {
                        // A table inside a cell is written as its text.
                        out += "\\pard\\intbl " + escaped(QTextCursor(inner).selection().toPlainText());
                    }
                }
            } else {
                out += "\\pard\\intbl ";
            }
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
    // Leaves table mode, so the paragraphs that follow are not read as part of the last row.
    out += "\\pard\n";
}

// Writes the frame's content. Of a part of a long table, `fromTable` skips what stands before its
// table (it goes on from the part before) and `upToTable` what follows it (the next part goes on).
void writeFrame(QByteArray &out, QTextFrame *frame, double width, bool fromTable, bool upToTable)
{
    QTextFrame *lastTable = nullptr;
    // Found in a first pass, because writing must stop right after this table and leave what
    // follows to the next part.
    if (upToTable) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (qobject_cast<QTextTable *>(it.currentFrame()))
                lastTable = it.currentFrame();
        }
    }
    bool skipping = fromTable;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (skipping && !qobject_cast<QTextTable *>(it.currentFrame()))
            continue;
        skipping = false;
        if (lastTable && it.currentFrame() == lastTable) {
            writeTable(out, static_cast<QTextTable *>(lastTable), width);
            return;
        }
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(out, table, width);
            else
                writeFrame(out, child, width);
        } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            out += paragraph(block, false) + "\\par\n";
        }
    }
}

QByteArray band(const QString &html, const QString &styleSheet, const char *keyword)
{
    if (html.isEmpty())
        return {};
    // Each band gets a document of its own with the layout's style sheet, laid out across the full
    // page width rather than the body width.
    ReportDocument document{QByteArray()};
    document.setDefaultStyleSheet(styleSheet);
    document.setHtml(html);
    QByteArray out = QByteArray("{\\") + keyword + ' ';
    writeFrame(out, document.rootFrame(), ReportLayout::pageSize().width());
    return out + "}\n";
}

} // namespace

namespace RtfWriter {

bool write(const ReportLayout &layout, QIODevice &device, const ReportProgress &progress)
{
    const QMarginsF margins = layout.margins();
    const QSizeF page = ReportLayout::pageSize();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n";
    out += "\\paperw" + QByteArray::number(qRound(page.width() * TwipsPerUnit)) + "\\paperh" +
           QByteArray::number(qRound(page.height() * TwipsPerUnit));
    out += "\\margl" + QByteArray::number(qRound(margins.left() * TwipsPerUnit)) + "\\margr" +
           QByteArray::number(qRound(margins.right() * TwipsPerUnit)) + "\\margt" +
           QByteArray::number(qRound(margins.top() * TwipsPerUnit)) + "\\margb" +
           QByteArray::number(qRound(margins.bottom() * TwipsPerUnit)) + "\\f0\\fs20\n";
    // Page markers become fields, so the word processor numbers the pages it makes.
    out += band(layout.bandWithMarkers(true), layout.styleSheet(), "header");
    out += band(layout.bandWithMarkers(false), layout.styleSheet(), "footer");
    const double width = layout.bodySize().width();
    bool written = true;
    if (const ReportPagedBody *paged = layout.paged()) {
        paged->forEachPart(
            [&](const QTextDocument &part, bool first, bool last) {
                // A middle part skips both ends; the first part keeps its start and the last part
                // keeps its end.
                writeFrame(out, part.rootFrame(), width, !first, !last);
                // The buffer is written and cleared after every part, so only one part's RTF is
                // held at a time. One short write makes the result false, but later parts are
                // still written.
                written = written && device.write(out) == out.size();
                out.clear();
            },
            progress);
    } else {
        writeFrame(out, layout.body().rootFrame(), width);
    }
    out += "}\n";
    return written && device.write(out) == out.size();
}

} // namespace RtfWriter
