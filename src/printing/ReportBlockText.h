#pragma once

#include <QStringList>

class QTextBlock;

// A block's text as the text of a page shows it: a line of its own, except
// that a table cell's first block after the first column joins the line before
// it, separated by a tab, so that a table row stands on one line.
void ReportAppendBlockText(QStringList &lines, const QTextBlock &block);

class QTextDocument;

// Puts the page numbers in place of the page markers of a laid-out document: a number marker
// becomes the number of the page it stands on (firstPage for the document's first page, from 1),
// a count marker the page count.
void ReportNumberPageMarkers(QTextDocument &document, int firstPage, int pageCount);
