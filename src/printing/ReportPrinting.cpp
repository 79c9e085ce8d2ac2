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
        pages.append(std::clamp(currentPage, 1, pageCount));
        break;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        for (int page = 1; page <= pageCount; ++page) {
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

bool print(QPrinter &printer, const ReportLayout &layout, const QList<int> &pages)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = printer.resolution() / ReportLayout::Dpi;
    // A printer that makes its own copies gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            painter.scale(scale, scale);
            layout.paintPage(painter, page - 1);
            painter.restore();
        }
    }
    return painter.end();
}

} // namespace ReportPrinting
