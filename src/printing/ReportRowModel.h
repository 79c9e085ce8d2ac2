#pragma once

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTableCellFormat>
#include <QVector>
#include <cmath>
#include <memory>

class QTextTable;
class ReportRowMarkup;

// Lengths as the text layout keeps them: in 64ths of a unit, the rest cut off.
namespace ReportLength {
inline double fixed(double value)
{
    return std::trunc(value * 64.0) / 64.0;
}
inline double fixedHalf(double value)
{
    return std::trunc(value * 64.0 / 2.0) / 64.0;
}
} // namespace ReportLength

// How one kind of record of a list table is laid out (see ReportRowEngine):
// its cells with their paddings, borders and background, and the blocks of
// each with their formats and the places where the record's text runs go,
// all as the text document made them of the kind's prototype.
struct ReportRowModel
{
    enum Edge { TopEdge, RightEdge, BottomEdge, LeftEdge };

    struct Piece
    {
        QString literal;
        int run = -1;
        bool keepsSpace = false;
        int format = 0;
    };
    struct Block
    {
        QVector<Piece> pieces;
        QVector<QTextCharFormat> formats;
        QTextOption option;
        QFont font;
        QTextBlockFormat format;
        double topMargin = 0, bottomMargin = 0, leftMargin = 0, rightMargin = 0, textIndent = 0;
        // For measuring without setting the text: the one format of every piece (or -1), the height of
        // one of its lines, and the advance of each character set alone.
        int singleFormat = -1;
        struct Glyph
        {
            double advance = 0;
            bool plain = false; // in the block's own font, with its line height
        };
        mutable bool sampled = false;
        mutable double lineAscent = 0, lineDescent = 0, lineLeading = 0, lineHeight = 0, lineBottom = 0;
        mutable QHash<char16_t, Glyph> glyphs;
    };
    struct Cell
    {
        int row = 0, column = 0, span = 1;
        double padding[4] = {0, 0, 0, 0}; // borders included
        double border[4] = {0, 0, 0, 0};
        bool drawn[4] = {false, false, false, false};
        QBrush borderBrush[4];
        QBrush background;
        QTextCharFormat::VerticalAlignment alignment = QTextCharFormat::AlignNormal;
        QVector<Block> blocks;
    };

    bool document = true; // laid out by a document of its own
    int rows = 0;
    QVector<Cell> cells;

    // Learns the kind from its prototype (ReportRowMarkup::prototypeHtml) laid out in the list
    // table; a kind with something not drawn here stays one for a document of its own.
    static std::shared_ptr<ReportRowModel> learn(QTextTable *table, const ReportRowMarkup &markup, double indentWidth);
    // A cell's padding on one side as the document counts it: its own (or the table's) and its border.
    static double cellPadding(const QTextTableCellFormat &format, int edge, double tablePadding);
    static bool isVertical(int edge) { return edge % 2 > 0; }

    // The block's text with the record's runs in their places, and the formats over it.
    static QString blockText(const Block &block, const ReportRowMarkup &markup,
                             QList<QTextLayout::FormatRange> *ranges);
    // Sets the block's lines from y on as the document sets a block; y comes back below it.
    static std::unique_ptr<QTextLayout> layOutBlock(const Block &block, const QString &text,
                                                    const QList<QTextLayout::FormatRange> &ranges, double width,
                                                    double &y);
    // Moves y past the block without setting its text when every line certainly fits in one font;
    // false when that is not certain.
    static bool measureBlock(const Block &block, const QString &text, double width, double &y);
};
