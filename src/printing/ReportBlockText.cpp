/*
 * Two helpers for laid-out report text. One collects the plain text of text blocks line by line,
 * joining the cells of a table row with tabs. The other replaces page-number and page-count marker
 * characters in a laid-out document with real numbers, working out each number marker's page from
 * its vertical position.
 */
#include "ReportBlockText.h"

#include "ReportGlobals.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

void ReportAppendBlockText(QStringList &lines, const QTextBlock &block)
{
    // Soft line breaks inside the block become newlines.
    const QString text = block.text().replace(QChar::LineSeparator, u'\n');
    QTextCursor cursor(block);
    if (QTextTable *table = cursor.currentTable()) {
        const QTextTableCell cell = table->cellAt(cursor);
        // Only a cell's first block beyond the first column joins the previous line, so cells "A",
        // "B", "C" give "A\tB\tC"; further blocks of that cell start lines of their own.
        if (cell.column() > 0 && cell.firstCursorPosition().block() == block && !lines.isEmpty()) {
            lines.last() += u'\t' + text;
            return;
        }
    }
    lines.append(text);
}

void ReportNumberPageMarkers(QTextDocument &document, int firstPage, int pageCount)
{
    const double pageHeight = document.pageSize().height();
    for (const QChar marker : {ReportPageMarker::Number, ReportPageMarker::Count}) {
        QTextCursor cursor(&document);
        // Each search starts after the previous match, and insertText replaces the selected
        // marker.
        while (!(cursor = document.find(QString(marker), cursor)).isNull()) {
            QString number = QString::number(pageCount);
            if (marker == ReportPageMarker::Number) {
                const QTextBlock block = cursor.block();
                double y = document.documentLayout()->blockBoundingRect(block).top();
                if (const QTextLayout *layout = block.layout()) {
                    const QTextLine line = layout->lineForTextPosition(cursor.selectionStart() - block.position());
                    if (line.isValid())
                        y += line.y();
                }
                // y is the top of the marker's line, measured from the document's start: with a
                // page height of 1000 and y at 2350 the marker gets firstPage + 2.
                number = QString::number(firstPage + int(y / pageHeight));
            }
            cursor.insertText(number);
        }
    }
}
