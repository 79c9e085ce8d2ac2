#pragma once

#include "ReportProgress.h"
#include "ReportRowEngine.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QIODevice;
class QPainter;
class QTextDocument;
class ReportRowStore;

// The body of a report whose long list table (the records in a ReportRowStore)
// is laid out page by page: what stands before the table and its first records
// as a text document, then pages of records set by the ReportRowEngine, each
// with the table head, no record split, then the last records with what
// follows the table as a document again. Only a page's worth of layout is ever
// held, so time and memory grow with the pages, not with the table.
class ReportPagedBody
{
public:
    // The paged body of `html` (the body with the row store's marker), or nullptr with the reason
    // when the table cannot be laid out this way; the caller then lays it out whole. Reports
    // ReportStep::Layout; a stop throws ReportCancelled.
    static std::unique_ptr<ReportPagedBody> create(const QString &html, const QString &styleSheet,
                                                   const QByteArray &logo, QSizeF bodySize, const ReportRowStore &rows,
                                                   const ReportProgress &progress, QString *why);
    ~ReportPagedBody();

    int pageCount() const { return int(m_pages.size()); }
    // Draws the body of page `index` with the painter at the body's top left.
    void paint(QPainter &painter, int index) const;
    // The body text of a page, a line per block or table row.
    QStringList lines(int index) const;
    // The body as documents of a few hundred records each, in order; only the first holds the table
    // head and what stands before the table, only the last what follows it.
    void forEachPart(const std::function<void(const QTextDocument &part, bool first, bool last)> &visit,
                     const ReportProgress &progress) const;
    // The body as the template wrote it, the records in place, framed by header and footer.
    bool writeHtml(QIODevice &device, const QString &header, const QString &footer) const;

    // How many kinds of records the engine laid out itself and how many as documents of their own.
    int ownKinds() const { return m_engine->fastKinds(); }
    int documentKinds() const { return m_engine->documentKinds(); }

private:
    struct Parts
    {
        QString documentOpen, prefix, tableOpen, head, leading, trailing, suffix;
        bool body = false;
        int prefixTables = 0;
        int leadingRows = 0;
        bool trailingRows = false;
        bool before = false; // something stands before the records (prefix or fixed rows)
        bool after = false;  // something stands after them
    };
    enum class Kind { Records, First, Last };
    struct Page
    {
        Kind kind = Kind::Records;
        int begin = 0, end = 0; // records
        int documentPage = 0;   // the page within the document of a First or Last page
        bool table = true;      // the document holds the table (a First or Last page may not)
    };

    ReportPagedBody(Parts parts, const ReportRowStore &rows, QSizeF bodySize, QString styleSheet, QByteArray logo,
                    std::unique_ptr<ReportRowEngine> engine);
    static bool split(const QString &html, Parts *parts, QString *why);
    void paginate(const ReportProgress &progress);
    int layOutFirst(const ReportProgress &progress);
    QString documentHtml(Kind kind, int begin, int end, bool table) const;
    const QTextDocument &documentFor(int index) const;
    std::unique_ptr<QTextDocument> makeDocument(Kind kind, int begin, int end, bool table) const;
    void appendDocumentPages(const QTextDocument &document, Kind kind, int begin, int end, bool table, int upTo = -1);
    int recordRows(int record) const;
    // The first record of [begin, end) not wholly on page `page` of the document, or end.
    int firstNotOnPage(const QTextDocument &document, Kind kind, int begin, int end, int page) const;

    Parts m_parts;
    const ReportRowStore &m_rows;
    QSizeF m_bodySize;
    QString m_styleSheet;
    QByteArray m_logo;
    std::unique_ptr<ReportRowEngine> m_engine;
    int m_headRows = 0;
    QVector<Page> m_pages;
    mutable std::unique_ptr<QTextDocument> m_document; // the document of the last First or Last page drawn
    mutable int m_documentFor = -1;                    // the first page it serves
};
