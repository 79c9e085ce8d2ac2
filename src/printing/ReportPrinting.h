#pragma once

#include "ReportProgress.h"

#include <QList>

class QPrinter;
class ReportLayout;

// Draws a laid-out report on a printer: the pages the print dialog chose (all,
// the current one, a range or a list), as often as copies were asked for when
// the printer cannot make copies itself.
namespace ReportPrinting {

enum class Result { Printed, Cancelled, Failed };

// The page numbers (from 1) the printer's settings choose out of pageCount, in order.
QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage);
// Draws the pages, reporting ReportStep::Printing; Failed when the printer could not be started,
// Cancelled (the print job aborted) when the user stopped it.
Result print(QPrinter &printer, const ReportLayout &layout, const QList<int> &pages,
             const ReportProgress &progress = {});
// Draws the pages on the print preview's printer, reporting `step`; a stop ends the pages early.
void preview(QPrinter &printer, const ReportLayout &layout, const ReportProgress &progress = {});

} // namespace ReportPrinting
