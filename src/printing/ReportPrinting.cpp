/*
 * Turns the print dialog's range choice into page numbers and draws those pages on a printer or a
 * preview. chosenPages reads the printer's range setting. print sets the paper to A4 portrait,
 * full page, and opens a painter. It then passes the pages and the number of copies to drawPages,
 * which scales from ReportLayout::Dpi to the printer's resolution and reports progress after each
 * page. A stop thrown out of the progress callback aborts a print job, but a preview keeps the
 * pages it has already drawn.
 */
#include "ReportPrinting.h"

#include "ReportLayout.h"

#include <QPainter>
#include <QPrinter>

namespace ReportPrinting {

QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        // The current page is kept within 1 to pageCount, so a current page of 0 prints page 1.
        pages.append(std::clamp(currentPage, 1, pageCount));
        break;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        for (int page = 1; page <= pageCount; ++page) {
            // A page range setting with an empty range list selects every page.
            if (ranges.isEmpty() || ranges.contains(page))
                pages.append(page);
        }
        break;
    }
    default:
        for (int page = 1; page <= pageCount; ++page)
            pages.append(page);
    }
    return pages;
}

namespace {

// Draws the pages, `copies` times, each in the layout's units scaled to the printer.
void drawPages(QPrinter &printer, QPainter &painter, const ReportLayout &layout, const QList<int> &pages, int copies,
               const ReportProgress &progress, const QString &step)
{
    // On a printer with twice ReportLayout::Dpi, for example, everything is drawn at scale 2.
    const double scale = printer.resolution() / ReportLayout::Dpi;
    const int total = int(pages.size()) * copies;
    int done = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            // The painter's begin already opened the first page, so a new page is started only
            // between pages; starting one before the first would leave a blank sheet in front.
            if (done > 0)
                printer.newPage();
            painter.save();
            painter.scale(scale, scale);
            layout.paintPage(painter, page - 1);
            painter.restore();
            // Progress counts pages over all copies: 3 pages in 2 copies report done 1 to 6 of 6.
            reportProgress(progress, step, ++done, total);
        }
    }
}

} // namespace

Result print(QPrinter &printer, const ReportLayout &layout, const QList<int> &pages, const ReportProgress &progress)
{
    // With the full page, the painter's origin is the paper's corner, so the layout's own margins
    // place the body.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return Result::Failed;
    // A printer that makes its own copies gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    try {
        drawPages(printer, painter, layout, pages, copies, progress, ReportStep::Printing);
    } catch (const ReportCancelled &) {
        printer.abort();
        painter.end();
        return Result::Cancelled;
    }
    return painter.end() ? Result::Printed : Result::Failed;
}

void preview(QPrinter &printer, const ReportLayout &layout, const ReportProgress &progress)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QList<int> pages;
    for (int page = 1; page <= layout.pageCount(); ++page)
        pages.append(page);
    try {
        drawPages(printer, painter, layout, pages, 1, progress, ReportStep::Preview);
    } catch (const ReportCancelled &) {
        // The pages drawn so far are shown.
    }
    painter.end();
}

} // namespace ReportPrinting
