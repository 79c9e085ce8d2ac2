#pragma once

#include <QList>

class QPrinter;
class ReportLayout;

// Draws a laid-out report on a printer: the pages the print dialog chose (all,
// the current one, a range or a list), as often as copies were asked for when
// the printer cannot make copies itself.
namespace ReportPrinting {

// The page numbers (from 1) the printer's settings choose out of pageCount, in order.
QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage);
// Draws the pages; false when the printer could not be started.
bool print(QPrinter &printer, const ReportLayout &layout, const QList<int> &pages);

} // namespace ReportPrinting
