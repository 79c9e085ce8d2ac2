#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextLength>
#include <QVector>
#include <memory>

class QPainter;
class QTextDocument;
class QTextTable;
class ReportRowMarkup;
struct ReportRowModel;

// Lays out and draws the records of a long list table the way the text
// document lays out and draws table rows, without building a document for
// them: each kind of record (see ReportRowMarkup) is parsed once by the
// document, its cells, blocks and formats kept, and every record of that kind
// is set with QTextLayout in those formats. A kind whose layout does not come
// out exactly as the document's, or that holds something this engine does not
// draw (images, lists, dotted borders …), is laid out by a document of its own.
// The columns are measured once and then fixed, so every page of the list has
// the same columns.
class ReportRowEngine
{
public:
    // What the engine needs of the list table, as the rendered text has it.
    struct Table
    {
        QString documentOpen; // up to and including <body …>
        QString tableOpen;    // the <table …> tag
        QString head;         // the rows inside <thead>
        bool body = false;    // the records stand inside <tbody>
        QString styleSheet;
        QByteArray logo;
        double width = 0; // the page body's width
    };

    using Model = ReportRowModel;

    // Records laid out: their rows' heights and their cells' lines, or a document of their own.
    class Unit
    {
    public:
        Unit();
        ~Unit();

        struct Cell
        {
            std::vector<std::unique_ptr<QTextLayout>> blocks;
            double offset = 0; // vertical alignment
        };
        const Model *model = nullptr;
        QVector<double> rowTop; // relative to the first row's top
        QVector<double> rowHeight;
        std::vector<Cell> cells;
        std::unique_ptr<QTextDocument> document;
        double documentTop = 0; // where the first row's top stands in the document
        double span = 0;        // from the first row's top to the last row's bottom
    };

    explicit ReportRowEngine(Table table);
    ~ReportRowEngine();

    // Lays out the head and some records as one document, keeps its column widths and checks that
    // the table is one this engine can continue; false (with the reason) when it is not.
    bool setUp(const QStringList &records, QString *why);

    std::unique_ptr<Unit> layOut(const QString &record) const;
    // The record's advance without setting its text where that is certain to come out the same:
    // lines that fit in one font are only counted. Now and then checked against the set text.
    double measure(const QString &record) const;
    const Unit &head() const { return *m_head; }
    // From the top of the record's first row to the top of the next record's first row.
    double advance(const Unit &unit) const;
    // Draws the record with its first row's top at `top` (page body coordinates).
    void paint(QPainter &painter, const Unit &unit, double top) const;
    // The record's text: a line per row, cells separated by tabs.
    QStringList lines(const Unit &unit) const;

    // The room between two rows: cell spacing and cell borders.
    double rowGap() const { return m_geometry.rowGap; }
    // Where the first row stands when the table starts at the top of a page.
    double firstRowTop() const { return m_firstRowTop; }
    // How far down a page of the given height a row may reach.
    double rowLimit(double pageHeight) const;
    // A text document of `html` at the page width with the given page height, the columns of its
    // table number `tableIndex` (among the tables of the body, from 0) fixed as measured.
    std::unique_ptr<QTextDocument> document(const QString &html, double pageHeight, int tableIndex) const;

    // The table number `index` (from 0) among the tables that stand directly in the document's body.
    static QTextTable *tableAt(const QTextDocument &document, int index);

    // How many kinds of records are laid out here and how many by a document of their own.
    int fastKinds() const;
    int documentKinds() const;

private:
    struct Geometry
    {
        double tableX = 0;           // the table's left edge, as the document draws it
        QVector<double> columnLeft;  // relative to the table's left edge
        QVector<double> columnWidth; // padding included
        double rowGap = 0;           // cell spacing and cell borders between two rows
        double topMargin = 0;        // the table's margin, border and padding above its rows
        double rowsBottom = 0;       // the same below them
        double frameBottom = 0;      // what the table adds below its last row
    };

    const Model &model(const ReportRowMarkup &markup, const QString &record, bool head) const;
    std::shared_ptr<Model> buildModel(const ReportRowMarkup &markup, bool head) const;
    bool sameAsDocument(const Model &model, const QString &record, bool head) const;
    std::unique_ptr<Unit> layOutWith(const Model &model, const ReportRowMarkup &markup) const;
    std::unique_ptr<Unit> layOutAsDocument(const QString &record, bool head) const;
    void arrangeRows(const Model &model, const QVector<double> &contentHeights, Unit &unit) const;
    QString tableHtml(const QString &rows, bool head) const;
    void fixColumns(QTextTable *table) const;
    double cellWidth(int column, int span) const;

    Table m_table;
    Geometry m_geometry;
    QVector<QTextLength> m_columns;
    int m_headRows = 0;
    double m_firstRowTop = 0;
    std::unique_ptr<Unit> m_head;
    mutable QHash<QString, std::shared_ptr<Model>> m_models;
    mutable bool m_shortcut = true;
    mutable int m_checks = 0;
};
