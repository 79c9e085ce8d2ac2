/*
 * Turns the document's layout of one record kind's prototype table into a model that records of
 * that kind can be set from without a document, and sets their blocks line by line. learn walks
 * the parsed table cell by cell, copying paddings, borders, backgrounds and, for each block, its
 * formats and its pieces of literal text and run placeholders. Any feature it cannot reproduce
 * makes it return early, so the model never has document set false. blockText then fills a block's
 * pieces with one record's run texts, layOutBlock sets that text as the document does, and
 * measureBlock estimates the block's height without setting it when every character is plain in
 * the block's single format. The block's sampled line metrics and glyph cache are filled on first
 * measurement and reused afterwards.
 */
#include "ReportRowModel.h"

#include "ReportDocument.h"
#include "ReportRowMarkup.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using ReportLength::fixed;

namespace {

// The four format properties of one cell edge. Edges lists them in the order top, right, bottom,
// left, which is the edge index used throughout.
struct EdgeProperties
{
    QTextFormat::Property width, style, brush, padding;
};

const EdgeProperties Edges[4] = {
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush,
     QTextFormat::TableCellTopPadding},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush,
     QTextFormat::TableCellRightPadding},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellBottomPadding},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush,
     QTextFormat::TableCellLeftPadding},
};

// height is how far a line moves the block on, bottom is where its drawn height ends below its
// slot's top, and adjustment is how much higher than its slot the line is set.
struct LineHeights
{
    double height, bottom, adjustment;
};

// How far a line moves the block on, as the document counts it.
LineHeights lineHeights(const QTextBlockFormat &format, double ascent, double descent, double leading, double height)
{
    // The script line height is rounded up to whole units before the block format's line height
    // rule is applied to it; the line's own unrounded height gives bottom instead.
    const double raw = std::ceil(ascent + descent + leading);
    const double lineHeight = fixed(format.lineHeight(raw, 1.0));
    const double lineBottom = fixed(format.lineHeight(height, 1.0));
    double adjustment = 0;
    // A fixed-height line is set higher by its ascent (plus any positive leading) less four fifths
    // of the fixed height, truncated to 1/64; a fixed height of 20, for example, takes 16 off
    // fixed(ascent). A minimum-height line moves down by as much as the minimum raised it above
    // its own height. The other types get no adjustment.
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        adjustment = fixed(ascent + std::max(leading, 0.0)) - std::trunc(lineHeight * 64.0 * 4.0 / 5.0) / 64.0;
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        adjustment = fixed(height) - lineHeight;
    return {lineHeight, lineBottom, adjustment};
}

// A character set alone in the block's one format: its advance, and whether the block's own font
// draws it at the block's line height (a character from another font may change the line height).
const ReportRowModel::Block::Glyph &glyphOf(const ReportRowModel::Block &block, QChar c)
{
    // Results are cached per character in the block, so each distinct character is laid out once.
    // The block's line metrics must already be sampled, which measureBlock does first, because
    // plain compares against them.
    if (const auto it = block.glyphs.constFind(c.unicode()); it != block.glyphs.constEnd())
        return it.value();
    QTextLayout layout(QString(c), block.font, ReportDocument::layoutDevice());
    QTextOption option = block.option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats({QTextLayout::FormatRange{0, 1, block.formats.at(block.singleFormat)}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1.0e6);
    layout.endLayout();
    ReportRowModel::Block::Glyph glyph;
    glyph.advance = line.naturalTextWidth();
    // Control characters and the soft hyphen are never plain, because their advance alone does not
    // tell how they are drawn. A character drawn from another font shows up as a different ascent,
    // descent or leading.
    glyph.plain = c.unicode() >= 0x20 && c != QChar::SoftHyphen && line.ascent() == block.lineAscent &&
                  line.descent() == block.lineDescent && line.leading() == block.lineLeading;
    return *block.glyphs.insert(c.unicode(), glyph);
}

} // namespace

// Takes the edge's own padding, or the table's when the cell sets none, and adds the border width
// whenever the cell sets a border style on that edge, using 3 when no width is given. Table
// padding 2 with a styled border of no width gives 5, and a border of style none still counts.
double ReportRowModel::cellPadding(const QTextTableCellFormat &format, int edge, double tablePadding)
{
    const QVariant own = format.property(Edges[edge].padding);
    double padding = own.isNull() ? tablePadding : fixed(own.toReal());
    if (format.hasProperty(Edges[edge].style))
        padding += fixed(format.hasProperty(Edges[edge].width) ? format.doubleProperty(Edges[edge].width) : 3.0);
    return padding;
}
// Every early return skips the final assignment of document = false, so one unsupported feature
// anywhere in the table sends the whole kind to a document. indentWidth is the length of one step
// of a block's indent.
std::shared_ptr<ReportRowModel> ReportRowModel::learn(QTextTable *table, const ReportRowMarkup &markup,
                                                      double indentWidth)
{
    using Model = ReportRowModel;
    auto model = std::make_shared<Model>();
    // An invalid markup or a missing table yields the model with no rows or cells.
    if (!markup.isValid() || !table)
        return model;
    const double tableCellPadding = fixed(table->format().cellPadding());
    QVector<int> found(markup.runCount(), 0);
    model->rows = table->rows();
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A spanned cell is reported at every position it covers; only its own top-left
            // position adds it.
            if (cell.row() != row || cell.column() != column)
                continue;
            // Row spans are not modelled; a column span only widens the cell through span.
            if (cell.rowSpan() != 1)
                return model;
            Cell target;
            target.row = row;
            target.column = column;
            target.span = cell.columnSpan();
            const QTextTableCellFormat format = cell.format().toTableCellFormat();
            for (int edge = 0; edge < 4; ++edge) {
                target.padding[edge] = cellPadding(format, edge, tableCellPadding);
                if (!format.hasProperty(Edges[edge].style))
                    continue;
                const int style = format.intProperty(Edges[edge].style);
                // Only borders of style none or solid are drawn here; any other style sends the
                // kind to a document. A border of style none still keeps its width in border, so
                // it takes room, but drawn stays false.
                if (style != QTextFrameFormat::BorderStyle_None && style != QTextFrameFormat::BorderStyle_Solid)
                    return model;
                target.border[edge] =
                    fixed(format.hasProperty(Edges[edge].width) ? format.doubleProperty(Edges[edge].width) : 3.0);
                target.drawn[edge] = style == QTextFrameFormat::BorderStyle_Solid && target.border[edge] > 0;
                target.borderBrush[edge] = format.brushProperty(Edges[edge].brush);
                // An unset border brush is drawn black; gradient and pattern brushes are refused.
                if (target.borderBrush[edge].style() == Qt::NoBrush)
                    target.borderBrush[edge] = QBrush(Qt::black);
                if (target.borderBrush[edge].style() != Qt::SolidPattern)
                    return model;
            }
            target.background = format.background();
            if (target.background.style() != Qt::NoBrush && target.background.style() != Qt::SolidPattern)
                return model;
            target.alignment = format.verticalAlignment();
            // QTextLayout alone cannot reproduce a frame inside the cell, such as a nested table,
            // nor a block with a list, a background, a horizontal rule, right-to-left text, a
            // forced page break or an embedded object such as an image.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    return model;
                const QTextBlock block = it.currentBlock();
                const QTextBlockFormat blockFormat = block.blockFormat();
                if (block.textList() || blockFormat.background().style() != Qt::NoBrush ||
                    blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ||
                    block.textDirection() != Qt::LeftToRight ||
                    blockFormat.pageBreakPolicy() != QTextFormat::PageBreak_Auto ||
                    block.text().contains(QChar::ObjectReplacementCharacter))
                    return model;
                Block target_block;
                target_block.format = blockFormat;
                target_block.font = block.charFormat().font();
                target_block.option = block.layout()->textOption();
                target_block.topMargin = blockFormat.topMargin();
                target_block.bottomMargin = blockFormat.bottomMargin();
                // The indent level becomes a length through indentWidth and is added to the left
                // margin; the text indent applies to the first line only (see layOutBlock).
                const double indent = blockFormat.indent() * indentWidth;
                target_block.leftMargin = fixed(blockFormat.leftMargin()) + (indent != 0 ? fixed(indent) : 0);
                target_block.rightMargin = fixed(blockFormat.rightMargin());
                target_block.textIndent = fixed(blockFormat.textIndent());
                // Which format each character has, then the text as pieces of one format or one run.
                const QString text = block.text();
                // formatOf[i] is the index into formats of character i; a character that no range
                // covers stops the learning, because its format would be unknown.
                QVector<int> formatOf(text.size(), -1);
                for (const QTextLayout::FormatRange &range : block.textFormats()) {
                    target_block.formats.append(range.format);
                    for (int i = range.start; i < range.start + range.length && i < text.size(); ++i)
                        formatOf[i] = int(target_block.formats.size()) - 1;
                }
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (formatOf.at(i) < 0)
                        return model;
                    const int run = ReportRowMarkup::runOf(text.at(i));
                    if (run < 0) {
                        // Consecutive literal characters of one format share a piece; a change of
                        // format, or a run in between, starts a new one.
                        if (target_block.pieces.isEmpty() || target_block.pieces.last().run >= 0 ||
                            target_block.pieces.last().format != formatOf.at(i))
                            target_block.pieces.append(Piece{QString(), -1, false, formatOf.at(i)});
                        target_block.pieces.last().literal += text.at(i);
                        continue;
                    }
                    // "start, blank, end": the parser collapses white space here; two blanks: it keeps it.
                    if (run >= markup.runCount() || text.at(i) != ReportRowMarkup::runStart(run))
                        return model;
                    // The end marker must follow in the same block, with exactly one or two blanks
                    // after the start and the same format as the start; otherwise the run's text
                    // could not simply take its place.
                    const qsizetype end = text.indexOf(ReportRowMarkup::runEnd(run), i + 1);
                    const QString between = end > 0 ? text.mid(i + 1, end - i - 1) : QString();
                    if (end < 0 || (between != u" " && between != u"  ") || formatOf.at(end) != formatOf.at(i))
                        return model;
                    Piece piece{QString(), run, between.size() == 2, formatOf.at(i)};
                    if (piece.keepsSpace) {
                        // The blanks written around the run stand for its own white space, which it keeps.
                        if (markup.runHasLeadingSpace(run)) {
                            // The prototype wrote one blank before the start marker. When white
                            // space is kept, that blank belongs to the run's own text, so it is
                            // taken off the preceding literal, and a missing blank refuses the
                            // kind.
                            if (target_block.pieces.isEmpty() || !target_block.pieces.last().literal.endsWith(u' '))
                                return model;
                            target_block.pieces.last().literal.chop(1);
                        }
                        if (markup.runHasTrailingSpace(run)) {
                            // The blank after the end marker must likewise be present; it is
                            // skipped below rather than copied into the next literal.
                            if (end + 1 >= text.size() || text.at(end + 1) != u' ')
                                return model;
                        }
                        const QString &own = markup.runText(run);
                        // The prototype's blanks only show how a single line is set, not how a
                        // kept line break in the run's own text would be set, so such a kind is
                        // refused.
                        if (own.contains(u'\n') || own.contains(u'\r'))
                            return model;
                    }
                    target_block.pieces.append(piece);
                    ++found[run];
                    // i lands on the end marker, or on the blank after it, and the loop's
                    // increment steps past.
                    i = end + (piece.keepsSpace && markup.runHasTrailingSpace(run) ? 1 : 0);
                }
                // singleFormat becomes the one format all pieces share, or -2 when they differ; a
                // block without pieces keeps the value it had.
                for (const Piece &piece : std::as_const(target_block.pieces)) {
                    if (target_block.singleFormat == -1)
                        target_block.singleFormat = piece.format;
                    else if (target_block.singleFormat != piece.format)
                        target_block.singleFormat = -2;
                }
                const QTextCharFormat &only = target_block.formats.value(std::max(0, target_block.singleFormat));
                // Only a block with one format, no text indent, no letter or word spacing and no
                // sub- or superscript can be measured from per-character advances; every other
                // block is set in full. A bold word in a plain line, for example, gives -2 above
                // and -1 here.
                if (target_block.singleFormat < 0 || target_block.textIndent != 0 ||
                    only.hasProperty(QTextFormat::FontLetterSpacing) ||
                    only.hasProperty(QTextFormat::FontWordSpacing) ||
                    only.verticalAlignment() == QTextCharFormat::AlignSubScript ||
                    only.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                    target_block.singleFormat = -1;
                target.blocks.append(target_block);
            }
            model->cells.append(target);
        }
    }
    // Each run must appear exactly once in the laid-out table; a run the parser dropped, or one
    // that came out twice, could not be filled in from the record.
    for (const int count : std::as_const(found)) {
        if (count != 1)
            return model;
    }
    model->document = false;
    return model;
}

// Kept runs go in as written and the others collapsed. When ranges are asked for, a range merges
// with the previous one if their formats compare equal and they touch. For example, the literal
// 'Total: ' and the collapsed run '  12 €', both in format 0, give 'Total: 12 €' and one range
// with start 0 and length 11.
QString ReportRowModel::blockText(const Block &block, const ReportRowMarkup &markup,
                                  QList<QTextLayout::FormatRange> *ranges)
{
    QString text;
    for (const auto &piece : block.pieces) {
        const int start = int(text.size());
        if (piece.run < 0)
            text += piece.literal;
        else if (piece.keepsSpace)
            text += markup.runText(piece.run);
        else
            text += ReportRowMarkup::collapsed(markup.runText(piece.run));
        if (!ranges)
            continue;
        if (!ranges->isEmpty() && ranges->last().format == block.formats.at(piece.format) &&
            ranges->last().start + ranges->last().length == start)
            ranges->last().length += int(text.size()) - start;
        else
            ranges->append(QTextLayout::FormatRange{start, int(text.size()) - start, block.formats.at(piece.format)});
    }
    return text;
}

// Line by line as QTextDocumentLayout sets a block, including how it deals with a word wider than the line.
std::unique_ptr<QTextLayout> ReportRowModel::layOutBlock(const Block &block, const QString &text,
                                                         const QList<QTextLayout::FormatRange> &ranges, double width,
                                                         double &y)
{
    // y is read and written: it holds the block's top on entry and, on return, where the next
    // block starts; the lines are positioned relative to that top.
    auto layout = std::make_unique<QTextLayout>(text, block.font, ReportDocument::layoutDevice());
    QTextOption option = block.option;
    layout->setTextOption(option);
    layout->setFormats(ranges);
    layout->setCacheEnabled(true);
    layout->setPosition(QPointF(0, y));
    const bool anyWrap = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const double blockTop = y;
    double bottom = y;
    bool first = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        // The text indent applies to the first line only; the margins apply to every line.
        const double left = block.leftMargin + (first ? block.textIndent : 0);
        const double right = width - block.rightMargin;
        first = false;
        line.setLineWidth(right - left);
        // When the text is wider than the room, the width is set once more; if the text is still
        // too wide, the width becomes the larger of its natural width and the room. During that
        // call WrapAnywhere is in effect if the block's mode is WrapAtWordBoundaryOrAnywhere, and
        // the option is set to WordWrap afterwards.
        if (fixed(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(right - left);
            if (fixed(line.naturalTextWidth()) > right - left) {
                if (anyWrap) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), right - left));
                if (anyWrap) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        // Line heights follow the block format's line height rule (see lineHeights); the
        // adjustment moves the line within its slot, and bottom tracks where the line is drawn to.
        const LineHeights heights =
            lineHeights(block.format, line.ascent(), line.descent(), line.leading(), line.height());
        line.setPosition(QPointF(left, y - blockTop - heights.adjustment));
        bottom = y + heights.bottom;
        y += heights.height;
    }
    layout->endLayout();
    // The block ends at the lower of the last line's advance and its drawn bottom.
    y = std::max(y, bottom);
    return layout;
}

// Each line of the text (up to a line break) must fit with a tenth of a unit and three percent to
// spare, every character in the block's own font.
bool ReportRowModel::measureBlock(const Block &block, const QString &text, double width, double &y)
{
    // A false result means the caller must set the text: the block has mixed formats, learn
    // cleared its singleFormat, or the text is empty.
    if (block.singleFormat < 0 || text.isEmpty())
        return false;
    if (!block.sampled) {
        // The block's line metrics are taken once from an 'x' in its format and kept in the block;
        // they stand for every line, and glyphOf compares each character against them.
        QTextLayout sample(QStringLiteral("x"), block.font, ReportDocument::layoutDevice());
        sample.setTextOption(block.option);
        sample.setFormats({QTextLayout::FormatRange{0, 1, block.formats.at(block.singleFormat)}});
        sample.beginLayout();
        QTextLine line = sample.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(1.0e6);
        sample.endLayout();
        block.lineAscent = line.ascent();
        block.lineDescent = line.descent();
        block.lineLeading = line.leading();
        const LineHeights heights =
            lineHeights(block.format, line.ascent(), line.descent(), line.leading(), line.height());
        block.lineHeight = heights.height;
        block.lineBottom = heights.bottom;
        block.sampled = true;
    }
    // Without wrapping every line fits, so only a character that is not plain can stop the
    // estimate.
    const bool wraps =
        block.option.wrapMode() != QTextOption::NoWrap && block.option.wrapMode() != QTextOption::ManualWrap;
    const double available = width - block.leftMargin - block.rightMargin;
    // The 3% and 0.1 margin keeps lines close to the edge out of the estimate. With 100 available,
    // an advance of 96.9 passes (99.907) and 97 fails (100.01).
    auto fits = [&](double advance) {
        return !wraps || advance * 1.03 + 0.1 <= available;
    };
    int lines = 1;
    double advance = 0;
    for (const QChar c : text) {
        // A line separator starts a new line, and the line before it must fit on its own.
        if (c == QChar::LineSeparator) {
            if (!fits(advance))
                return false;
            advance = 0;
            ++lines;
            continue;
        }
        const auto &glyph = glyphOf(block, c);
        // A character that is not plain (a control character, the soft hyphen, or a character from
        // another font) ends the estimate.
        if (!glyph.plain)
            return false;
        advance += glyph.advance;
    }
    if (!fits(advance))
        return false;
    // Every line alike: the last one ends at its bottom or its advance, whichever is lower.
    y += (lines - 1) * block.lineHeight + std::max(block.lineHeight, block.lineBottom);
    return true;
}
