/*
 * Lays out the records of a long table one record at a time, either by setting their text itself
 * against learnt models or as a small QTextDocument per record, and then draws them. setUp builds
 * a sample document from the template's first records and reads the table's geometry from it:
 * column lefts and widths, the row gap and the frame margins. It then pins those widths on every
 * later document and lays out the head. A record's markup signature keys a cached Model. A new
 * kind is learnt from a prototype and is kept for the engine's own setting only when
 * sameAsDocument finds the result identical to the document's; otherwise the kind is laid out as
 * documents. measure gives the height a record advances, and layOut gives a Unit that paint and
 * lines consume.
 */
#include "ReportRowEngine.h"

#include "ReportBlockText.h"
#include "ReportDocument.h"
#include "ReportRowMarkup.h"
#include "ReportRowModel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

using ReportLength::fixed;
using ReportLength::fixedHalf;
constexpr auto TopEdge = ReportRowModel::TopEdge;
constexpr auto RightEdge = ReportRowModel::RightEdge;
constexpr auto BottomEdge = ReportRowModel::BottomEdge;
constexpr auto LeftEdge = ReportRowModel::LeftEdge;

namespace {

// Positions and widths that differ by no more than 1/128 unit count as equal in every comparison
// with the document.
constexpr double Tolerance = 1.0 / 128.0;
// Tall enough that a record is never broken over pages while it is measured.
constexpr double TallPage = 1.0e6;
// Past this many kinds of records a new kind is laid out as a document without being learnt.
constexpr int MaxKinds = 400;

// Where the document put a table that stands at the start of the body: across, from its first
// cell; down, from the empty block the document keeps before every table.
bool tablePosition(const QTextDocument &document, QTextTable *table, double firstColumn, QPointF *position)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // A block of length 1 holds only its separator, so it is the empty block; any other block
    // before the table means the table does not start the body.
    const QTextBlock before = document.findBlock(table->firstPosition() - 1);
    if (!before.isValid() || before.length() != 1)
        return false;
    const QTextTableCell cell = table->cellAt(0, 0);
    // A cell's text starts after its left padding, so taking that padding off gives the cell's
    // left edge; taking firstColumn off as well gives the table's own x.
    const double left =
        layout->blockBoundingRect(cell.firstCursorPosition().block()).left() -
        ReportRowModel::cellPadding(cell.format().toTableCellFormat(), LeftEdge, fixed(table->format().cellPadding()));
    position->setX(left - firstColumn);
    position->setY(layout->blockBoundingRect(before).top() + std::max(0.0, fixed(before.blockFormat().topMargin())));
    return true;
}

// The start of an edge's end that meets the orthogonal edge: a wider (or, between a horizontal and
// a vertical edge of the same width, the vertical) edge is drawn through, the other stops short of it.
double anchorOffset(const double *widths, int edge, int orthogonal)
{
    // Example: a top edge 2 wide meeting a left edge 1 wide gets 0 and is drawn through, while the
    // left edge gets 2 and starts 2 below. With both edges 1 wide, the top edge gets 1 and the
    // left edge gets 0.
    const double own = widths[edge];
    const double other = widths[orthogonal];
    const bool otherWins = other > own || (other == own && other > 0 && !ReportRowModel::isVertical(edge) &&
                                           ReportRowModel::isVertical(orthogonal));
    return otherWins ? other : 0;
}

} // namespace

QTextTable *ReportRowEngine::tableAt(const QTextDocument &document, int index)
{
    // Only direct children of the root frame are counted, so index 0 is the first top-level table
    // and tables nested inside cells are skipped.
    int seen = 0;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            if (seen++ == index)
                return table;
        }
    }
    return nullptr;
}

ReportRowEngine::Unit::Unit() = default;
ReportRowEngine::Unit::~Unit() = default;

ReportRowEngine::ReportRowEngine(Table table)
    : m_table(std::move(table))
{}

ReportRowEngine::~ReportRowEngine() = default;

QString ReportRowEngine::tableHtml(const QString &rows, bool head) const
{
    // Rows go into a thead for the head, and into a tbody only when the template's table had one,
    // so that a record's table is built as it stands in the whole body.
    QString html = m_table.documentOpen + m_table.tableOpen;
    if (head)
        html += QStringLiteral("<thead>") + rows + QStringLiteral("</thead>");
    else if (m_table.body)
        html += QStringLiteral("<tbody>") + rows + QStringLiteral("</tbody>");
    else
        html += rows;
    return html + QStringLiteral("</table>");
}

std::unique_ptr<QTextDocument> ReportRowEngine::document(const QString &html, double pageHeight, int tableIndex) const
{
    auto document = std::make_unique<ReportDocument>(m_table.logo);
    document->setDefaultStyleSheet(m_table.styleSheet);
    document->setHtml(html);
    // Widths are pinned only once setUp has found them; tableIndex -1, used for the sample, keeps
    // the template's own widths so that they can be measured.
    if (tableIndex >= 0 && !m_columns.isEmpty()) {
        if (QTextTable *table = tableAt(*document, tableIndex))
            fixColumns(table);
    }
    // The width is the table's width; a TallPage height keeps a record on a single page.
    document->setPageSize(QSizeF(m_table.width, pageHeight));
    return document;
}

void ReportRowEngine::fixColumns(QTextTable *table) const
{
    // When the column count differs, the table keeps its template widths; buildModel treats a
    // prototype like that as unlearnable.
    if (table->columns() != m_columns.size())
        return;
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(m_columns);
    table->setFormat(format);
}

double ReportRowEngine::cellWidth(int column, int span) const
{
    // Example: column 1 with span 2 runs from column 1's left to column 2's right, so it includes
    // the spacing between them.
    const int last = column + span - 1;
    return m_geometry.columnLeft.at(last) + m_geometry.columnWidth.at(last) - m_geometry.columnLeft.at(column);
}

double ReportRowEngine::rowLimit(double pageHeight) const
{
    // The height that rows may fill on a page: the page height in fixed units less rowsBottom.
    return fixed(pageHeight) - m_geometry.rowsBottom;
}

bool ReportRowEngine::setUp(const QStringList &records, QString *why)
{
    // Each check below ends setUp through fail, which hands its reason to the caller when one is
    // asked for.
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QString rows;
    for (const QString &record : records)
        rows += record;
    // The head and the given records form one table, so the sample lays them out as the template's
    // first page would.
    QString html = m_table.documentOpen + m_table.tableOpen;
    if (!m_table.head.isEmpty())
        html += QStringLiteral("<thead>") + m_table.head + QStringLiteral("</thead>");
    html += (m_table.body ? QStringLiteral("<tbody>") + rows + QStringLiteral("</tbody>") : rows) +
            QStringLiteral("</table>");
    // The columns as the template makes them on the first records; every page keeps them.
    const auto sample = document(html, TallPage, -1);
    QTextTable *table = tableAt(*sample, 0);
    if (!table)
        return fail(QStringLiteral("no table"));
    const QTextTableFormat format = table->format();
    // The engine draws only the cells' own backgrounds and borders, so a table that has its own
    // border, collapsed borders or a background is refused.
    if (format.borderCollapse() || format.border() != 0 || format.background().style() != Qt::NoBrush)
        return fail(QStringLiteral("table border or background"));
    // The cell spacing is rounded to whole units and serves as the gap between rows as well as
    // between columns.
    const double spacing = std::round(format.cellSpacing());
    const double padding = fixed(format.padding());
    const double tableCellPadding = fixed(format.cellPadding());
    m_geometry.rowGap = spacing;
    m_geometry.topMargin = fixed(format.topMargin()) + padding;
    // The document keeps rows above the table's top margin (not its bottom margin) on a page.
    m_geometry.rowsBottom = fixed(format.topMargin()) + padding + spacing;
    // frameBottom is taken off a document's frame height in layOutAsDocument to leave only the
    // height of the rows.
    m_geometry.frameBottom = padding + spacing + fixed(format.bottomMargin()) + padding;
    m_firstRowTop = m_geometry.topMargin + spacing;

    QAbstractTextDocumentLayout *layout = sample->documentLayout();
    const QRectF frame = layout->frameBoundingRect(table);
    const int columns = table->columns();
    // The first column starts after the table's margin, padding and cell spacing; the others where
    // the document put their cells.
    const double firstColumn = fixed(format.leftMargin()) + padding + spacing;
    QPointF position;
    // Columns are measured from the table's position, which can only be found when the table
    // stands first in the body.
    if (!tablePosition(*sample, table, firstColumn, &position))
        return fail(QStringLiteral("the table does not start the body"));
    m_geometry.columnLeft.fill(0, columns);
    m_geometry.columnWidth.fill(0, columns);
    QVector<double> contentWidth(columns, -1);
    // A column's left is read from the first row whose cell starts in that column and spans
    // exactly one row and one column; a column without such a cell fails, since its width cannot
    // be read.
    for (int column = 0; column < columns; ++column) {
        bool found = false;
        for (int row = 0; row < table->rows() && !found; ++row) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.column() != column || cell.columnSpan() != 1 || cell.rowSpan() != 1)
                continue;
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            const QTextBlock block = cell.firstCursorPosition().block();
            const QRectF rect = layout->blockBoundingRect(block);
            m_geometry.columnLeft[column] =
                rect.left() - position.x() - ReportRowModel::cellPadding(cellFormat, LeftEdge, tableCellPadding);
            const QTextBlockFormat blockFormat = block.blockFormat();
            // The content width is compared only when the block has no margins or indents, because
            // then its bounding width plus the padding equals the cell's width; otherwise the
            // column stays at -1 and is not checked.
            if (blockFormat.leftMargin() == 0 && blockFormat.rightMargin() == 0 && blockFormat.indent() == 0 &&
                blockFormat.textIndent() == 0)
                contentWidth[column] = rect.width() +
                                       ReportRowModel::cellPadding(cellFormat, LeftEdge, tableCellPadding) +
                                       ReportRowModel::cellPadding(cellFormat, RightEdge, tableCellPadding);
            found = true;
        }
        if (!found)
            return fail(QStringLiteral("column %1 has no cell of its own").arg(column));
    }
    if (std::abs(m_geometry.columnLeft.first() - firstColumn) > Tolerance)
        return fail(
            QStringLiteral("first column at %1, expected %2").arg(m_geometry.columnLeft.first()).arg(firstColumn));
    // Example: lefts of 10 and 110 with a spacing of 2 give column 0 a width of 98. The last
    // column instead runs to the frame's right, less the right margin, the padding on both sides
    // and the spacing.
    for (int column = 0; column + 1 < columns; ++column)
        m_geometry.columnWidth[column] =
            m_geometry.columnLeft.at(column + 1) - m_geometry.columnLeft.at(column) - spacing;
    m_geometry.columnWidth[columns - 1] =
        frame.width() - fixed(format.rightMargin()) - 2 * padding - m_geometry.columnLeft.last() - spacing;
    m_columns.clear();
    for (int column = 0; column < columns; ++column) {
        const double width = m_geometry.columnWidth.at(column);
        // A column without width fails, and so does one whose measured cell width differs from the
        // derived width.
        if (width <= 0 || (contentWidth.at(column) >= 0 && std::abs(contentWidth.at(column) - width) > Tolerance))
            return fail(QStringLiteral("column %1 is %2 wide, its cells %3")
                            .arg(column)
                            .arg(width)
                            .arg(contentWidth.at(column)));
        // These fixed lengths are what fixColumns sets on every later document, so every record's
        // columns line up with the sample's.
        m_columns.append(QTextLength(QTextLength::FixedLength, width));
    }
    // The document draws a table from a whole-numbered position.
    m_geometry.tableX = std::round(position.x());

    // Without a head the engine uses an empty Unit, so m_headRows is 0; a head otherwise goes
    // through the same choice between model and document as a record, keyed as a head.
    if (m_table.head.isEmpty()) {
        m_head = std::make_unique<Unit>();
    } else {
        const ReportRowMarkup markup(m_table.head);
        const Model &headModel = model(markup, m_table.head, true);
        m_head = headModel.document ? layOutAsDocument(m_table.head, true) : layOutWith(headModel, markup);
    }
    m_headRows = int(m_head->rowTop.size());
    // A head set by the engine must have as many rows as the table format declares header rows.
    if (!m_table.head.isEmpty() && format.headerRowCount() != m_head->rowTop.size() && !m_head->document)
        return fail(QStringLiteral("head rows"));
    return true;
}

const ReportRowEngine::Model &ReportRowEngine::model(const ReportRowMarkup &markup, const QString &record,
                                                     bool head) const
{
    static const Model asDocument;
    // The K and Z prefixes keep a head and a record with the same markup signature apart, because
    // a head is laid out inside a thead.
    const QString key = (head ? QStringLiteral("K") : QStringLiteral("Z")) + markup.signature();
    if (const auto it = m_models.constFind(key); it != m_models.constEnd())
        return *it.value();
    if (m_models.size() >= MaxKinds)
        return asDocument;
    // A kind is learnt once, from the first record of that kind that reaches this point, and that
    // record is also used for the comparison with the document.
    std::shared_ptr<Model> learnt = buildModel(markup, head);
    // Only what comes out exactly as the document lays it out is laid out here.
    if (!learnt->document && !sameAsDocument(*learnt, record, head))
        learnt->document = true;
    // A kind marked as a document is cached as well, so later records of that kind skip the
    // comparison.
    m_models.insert(key, learnt);
    return *learnt;
}

std::shared_ptr<ReportRowEngine::Model> ReportRowEngine::buildModel(const ReportRowMarkup &markup, bool head) const
{
    if (!markup.isValid())
        return std::make_shared<Model>();
    // The prototype goes into a table of the template's kind with pinned columns, on a tall page.
    const auto prototype = document(tableHtml(markup.prototypeHtml(), head), TallPage, 0);
    QTextTable *table = tableAt(*prototype, 0);
    if (!table || table->columns() != m_columns.size())
        return std::make_shared<Model>();
    return Model::learn(table, markup, prototype->indentWidth());
}

std::unique_ptr<ReportRowEngine::Unit> ReportRowEngine::layOut(const QString &record) const
{
    const ReportRowMarkup markup(record);
    const Model &kind = model(markup, record, false);
    return kind.document ? layOutAsDocument(record, false) : layOutWith(kind, markup);
}

void ReportRowEngine::arrangeRows(const Model &model, const QVector<double> &contentHeights, Unit &unit) const
{
    // Each row is as tall as its tallest cell's content plus that cell's top and bottom padding,
    // and rows stack with rowGap between them. Example: rows of 20 and 30 with a gap of 2 give
    // rowTop 0 and 22, and a span of 52.
    unit.rowHeight.fill(0, model.rows);
    for (qsizetype c = 0; c < model.cells.size(); ++c) {
        const Model::Cell &cell = model.cells.at(c);
        unit.rowHeight[cell.row] = std::max(unit.rowHeight.at(cell.row),
                                            contentHeights.at(c) + cell.padding[TopEdge] + cell.padding[BottomEdge]);
    }
    unit.rowTop.fill(0, model.rows);
    for (int row = 1; row < model.rows; ++row)
        unit.rowTop[row] = unit.rowTop.at(row - 1) + unit.rowHeight.at(row - 1) + m_geometry.rowGap;
    unit.span = model.rows > 0 ? unit.rowTop.last() + unit.rowHeight.last() : 0;
    // Offsets need the unit's cells; measure passes a Unit without cells, so only the row heights
    // and the span are set.
    if (unit.cells.size() != size_t(model.cells.size()))
        return;
    for (qsizetype c = 0; c < model.cells.size(); ++c) {
        const Model::Cell &cell = model.cells.at(c);
        const double free =
            unit.rowHeight.at(cell.row) - (contentHeights.at(c) + cell.padding[TopEdge] + cell.padding[BottomEdge]);
        // Middle alignment moves the text down by half the free height, bottom alignment by all of
        // it, and top alignment not at all.
        if (cell.alignment == QTextCharFormat::AlignMiddle)
            unit.cells[size_t(c)].offset = fixedHalf(free);
        else if (cell.alignment == QTextCharFormat::AlignBottom)
            unit.cells[size_t(c)].offset = free;
    }
}

std::unique_ptr<ReportRowEngine::Unit> ReportRowEngine::layOutWith(const Model &model,
                                                                   const ReportRowMarkup &markup) const
{
    auto unit = std::make_unique<Unit>();
    unit->model = &model;
    unit->cells.resize(model.cells.size());
    QVector<double> contentHeights(model.cells.size());
    for (qsizetype c = 0; c < model.cells.size(); ++c) {
        const Model::Cell &cell = model.cells.at(c);
        // The text width is the width of the spanned columns less the cell's left and right
        // padding.
        const double width = cellWidth(cell.column, cell.span) - cell.padding[LeftEdge] - cell.padding[RightEdge];
        double y = 0;
        const Model::Block *previous = nullptr;
        for (const Model::Block &block : cell.blocks) {
            if (previous)
                y += fixed(std::max(block.topMargin, previous->bottomMargin));
            previous = &block;
            QList<QTextLayout::FormatRange> ranges;
            const QString text = Model::blockText(block, markup, &ranges);
            unit->cells[size_t(c)].blocks.push_back(Model::layOutBlock(block, text, ranges, width, y));
        }
        contentHeights[c] = y;
    }
    arrangeRows(model, contentHeights, *unit);
    return unit;
}

double ReportRowEngine::measure(const QString &record) const
{
    const ReportRowMarkup markup(record);
    const Model &kind = model(markup, record, false);
    if (kind.document)
        return advance(*layOutAsDocument(record, false));
    Unit unit;
    QVector<double> contentHeights(kind.cells.size());
    // counted becomes true when at least one block was measured by measureBlock without setting
    // its text; only such records are ever checked below.
    bool counted = false;
    for (qsizetype c = 0; c < kind.cells.size(); ++c) {
        const Model::Cell &cell = kind.cells.at(c);
        const double width = cellWidth(cell.column, cell.span) - cell.padding[LeftEdge] - cell.padding[RightEdge];
        double y = 0;
        const Model::Block *previous = nullptr;
        for (const Model::Block &block : cell.blocks) {
            if (previous)
                y += fixed(std::max(block.topMargin, previous->bottomMargin));
            previous = &block;
            QList<QTextLayout::FormatRange> ranges;
            const QString text = Model::blockText(block, markup, m_shortcut ? nullptr : &ranges);
            // With the shortcut on, text is fetched without format ranges. When measureBlock
            // cannot give the height, the ranges are fetched and the block is set in full.
            if (m_shortcut && Model::measureBlock(block, text, width, y)) {
                counted = true;
                continue;
            }
            if (m_shortcut)
                Model::blockText(block, markup, &ranges);
            Model::layOutBlock(block, text, ranges, width, y);
        }
        contentHeights[c] = y;
    }
    arrangeRows(kind, contentHeights, unit);
    const double measured = advance(unit);
    // Now and then the measure is checked against the set text; one difference and it is given up.
    if (counted && ++m_checks % 32 == 0) {
        const double set = advance(*layOutWith(kind, markup));
        if (std::abs(set - measured) > Tolerance) {
            qWarning("Zeilenhöhe geschätzt %f, gesetzt %f: es wird nur noch gesetzt", measured, set);
            m_shortcut = false;
            return set;
        }
    }
    return measured;
}

std::unique_ptr<ReportRowEngine::Unit> ReportRowEngine::layOutAsDocument(const QString &record, bool head) const
{
    // The record alone in a table document: documentTop is where its first row starts in that
    // document, and span is the frame height less the space above the first row and below the
    // last.
    auto unit = std::make_unique<Unit>();
    unit->document = document(tableHtml(record, head), TallPage, 0);
    QTextTable *table = tableAt(*unit->document, 0);
    // Without a table the unit has no rows, so advance gives 0 for it.
    if (!table)
        return unit;
    const QRectF frame = unit->document->documentLayout()->frameBoundingRect(table);
    QPointF position;
    tablePosition(*unit->document, table, m_geometry.columnLeft.value(0), &position);
    unit->documentTop = position.y() + m_firstRowTop;
    unit->span = std::max(0.0, frame.height() - m_firstRowTop - m_geometry.frameBottom);
    // rowTop holds only the row count, all zeros, so advance and the head's row count see the
    // rows; the rows' positions stay inside the document.
    unit->rowTop.fill(0, table->rows());
    return unit;
}

bool ReportRowEngine::sameAsDocument(const Model &model, const QString &record, bool head) const
{
    const ReportRowMarkup markup(record);
    const auto mine = layOutWith(model, markup);
    const auto theirs = layOutAsDocument(record, head);
    QTextTable *table = tableAt(*theirs->document, 0);
    if (!table || table->rows() != model.rows || std::abs(mine->span - theirs->span) > Tolerance)
        return false;
    QAbstractTextDocumentLayout *layout = theirs->document->documentLayout();
    QPointF frame;
    if (!tablePosition(*theirs->document, table, m_geometry.columnLeft.value(0), &frame))
        return false;
    for (qsizetype c = 0; c < model.cells.size(); ++c) {
        const Model::Cell &cell = model.cells.at(c);
        const Unit::Cell &laidOut = mine->cells.at(size_t(c));
        const QTextTableCell theirCell = table->cellAt(cell.row, cell.column);
        QTextFrame::iterator it = theirCell.begin();
        for (const auto &block : laidOut.blocks) {
            if (it.atEnd() || !it.currentBlock().isValid())
                return false;
            const QTextBlock theirBlock = it.currentBlock();
            ++it;
            const QRectF rect = layout->blockBoundingRect(theirBlock);
            // Across: the table's x plus the column's left and the left padding. Down: the table's
            // y, the first row's top, the row's top, the top padding, the alignment offset and the
            // block's own y.
            const QPointF expected(frame.x() + m_geometry.columnLeft.at(cell.column) + cell.padding[LeftEdge],
                                   frame.y() + m_firstRowTop + mine->rowTop.at(cell.row) + cell.padding[TopEdge] +
                                       laidOut.offset + block->position().y());
            const QTextLayout *their = theirBlock.layout();
            if (std::abs(rect.left() - expected.x()) > Tolerance || std::abs(rect.top() - expected.y()) > Tolerance ||
                their->lineCount() != block->lineCount())
                return false;
            for (int i = 0; i < block->lineCount(); ++i) {
                const QTextLine a = block->lineAt(i);
                const QTextLine b = their->lineAt(i);
                if (a.textStart() != b.textStart() || a.textLength() != b.textLength() ||
                    std::abs(a.x() - b.x()) > Tolerance || std::abs(a.y() - b.y()) > Tolerance ||
                    std::abs(a.width() - b.width()) > Tolerance)
                    return false;
            }
        }
        // A document cell with more blocks than the engine set fails as well.
        if (!it.atEnd())
            return false;
    }
    return true;
}

double ReportRowEngine::advance(const Unit &unit) const
{
    // The distance from a record's first row to the next record's: its span plus one row gap; a
    // unit without rows advances 0.
    return unit.rowTop.isEmpty() ? 0 : unit.span + m_geometry.rowGap;
}

void ReportRowEngine::paint(QPainter &painter, const Unit &unit, double top) const
{
    if (unit.document) {
        painter.save();
        // The document is shifted so that its first row lands at top and clipped to the band of
        // its rows, one unit wider on each side, which keeps the rest of the document off the
        // page.
        painter.translate(0, top - unit.documentTop);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = QRectF(0, unit.documentTop - 1, m_table.width, unit.span + 2);
        unit.document->documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    if (!unit.model)
        return;
    painter.save();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    for (qsizetype c = 0; c < unit.model->cells.size(); ++c) {
        const Model::Cell &cell = unit.model->cells.at(c);
        // The cell's rectangle covers its spanned columns across and its row's height down,
        // shifted by the table's whole-numbered x.
        const QRectF rect(m_geometry.tableX + m_geometry.columnLeft.at(cell.column), top + unit.rowTop.at(cell.row),
                          cellWidth(cell.column, cell.span), unit.rowHeight.at(cell.row));
        if (cell.background.style() != Qt::NoBrush) {
            painter.save();
            painter.setBrushOrigin(rect.topLeft());
            painter.fillRect(rect, cell.background);
            painter.restore();
        }
        // Borders as the document draws a cell's own solid borders: on the cell rectangle in whole
        // units, the weaker of two meeting edges stopping short of the stronger one.
        const QRectF edges(rect.toRect());
        painter.setRenderHint(QPainter::Antialiasing);
        for (const int edge : {TopEdge, LeftEdge, RightEdge, BottomEdge}) {
            if (!cell.drawn[edge])
                continue;
            const double w = cell.border[edge];
            QRectF line;
            if (!ReportRowModel::isVertical(edge)) {
                // Offsets are rounded so the edge stays inside the whole-unit rectangle: an offset
                // of 1.5 moves a left end in by 1 and a right end in by 2.
                const double x1 = edges.left() + std::floor(anchorOffset(cell.border, edge, LeftEdge));
                const double x2 = edges.right() - std::ceil(anchorOffset(cell.border, edge, RightEdge));
                // Bottom and right edges are drawn inside the rectangle, w units up from its
                // bottom or in from its right.
                const double y = edge == TopEdge ? edges.top() : edges.bottom() - w;
                line = QRectF(x1, y, x2 - x1, w);
            } else {
                const double y1 = edges.top() + std::floor(anchorOffset(cell.border, edge, TopEdge));
                const double y2 = edges.bottom() - std::ceil(anchorOffset(cell.border, edge, BottomEdge));
                const double x = edge == LeftEdge ? edges.left() : edges.right() - w;
                line = QRectF(x, y1, w, y2 - y1);
            }
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(cell.borderBrush[edge]);
            painter.drawRect(line);
            painter.restore();
        }
        // Antialiasing returns to the caller's setting for the text, which is drawn in black at
        // the padded, aligned origin.
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.setPen(QColor(Qt::black));
        const QPointF origin(rect.left() + cell.padding[LeftEdge],
                             rect.top() + cell.padding[TopEdge] + unit.cells.at(size_t(c)).offset);
        for (const auto &block : unit.cells.at(size_t(c)).blocks)
            block->draw(&painter, origin);
    }
    painter.restore();
}

QStringList ReportRowEngine::lines(const Unit &unit) const
{
    QStringList lines;
    if (unit.document) {
        if (QTextTable *table = tableAt(*unit.document, 0)) {
            // For a document unit, each block inside its table is added in document order.
            for (QTextBlock block = unit.document->begin(); block.isValid(); block = block.next()) {
                if (QTextCursor(block).currentTable() == table)
                    ReportAppendBlockText(lines, block);
            }
        }
        return lines;
    }
    if (!unit.model)
        return lines;
    int row = -1;
    for (qsizetype c = 0; c < unit.model->cells.size(); ++c) {
        const Model::Cell &cell = unit.model->cells.at(c);
        QStringList blocks;
        for (const auto &block : unit.cells.at(size_t(c)).blocks)
            blocks.append(block->text().replace(QChar::LineSeparator, u'\n'));
        const QString text = blocks.join(u'\n');
        // A cell of a new row starts a line, and later cells of the same row are joined to it with
        // a tab; within a cell, blocks and line separators become newlines.
        if (cell.row != row || lines.isEmpty()) {
            lines.append(text);
            row = cell.row;
        } else {
            lines.last() += u'\t' + text;
        }
    }
    return lines;
}

int ReportRowEngine::fastKinds() const
{
    // Only cached kinds are counted, so records of kinds past MaxKinds, which are never cached,
    // count toward neither fastKinds nor documentKinds.
    return int(std::count_if(m_models.cbegin(), m_models.cend(), [](const auto &kind) { return !kind->document; }));
}

int ReportRowEngine::documentKinds() const
{
    return int(m_models.size()) - fastKinds();
}
