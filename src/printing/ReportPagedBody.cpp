/*
 * Lays out a long list table page by page instead of as one text document. split cuts the HTML
 * around the row store's marker into several parts: the text before the table, the table's opening
 * tag, the head, the leading and trailing rows, and the text after the table. create runs split,
 * sets up a ReportRowEngine from a sample of records and then runs paginate. First and Last pages
 * are slices of QTextDocuments rebuilt from the parts and a range of records; Records pages are
 * drawn record by record by the engine, with the table head on top. Each Page keeps only its kind,
 * record range and page within its document, so documentFor rebuilds documents on demand and
 * caches one at a time.
 */
#include "ReportPagedBody.h"

#include "ReportBlockText.h"
#include "ReportDocument.h"
#include "ReportGlobals.h"
#include "ReportRowStore.h"

#include <QAbstractTextDocumentLayout>
#include <QIODevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace {

// The document's first guess of records for the page the table starts on.
constexpr int FirstRecords = 64;
// Records per document when the body is written as documents (RTF).
constexpr int PartRecords = 400;

// Thrown when a record is taller than a page: such a list is laid out whole.
struct RecordTooTall
{
};

QRegularExpression tagPattern(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

int countRows(const QString &html)
{
    // Counts opening tr tags followed by white space or '>', so <track> is not counted; the count
    // maps records to rows of the laid-out table.
    static const QRegularExpression row = tagPattern(QStringLiteral("<tr[\\s>]"));
    return int(html.count(row));
}

// Whether the text would put anything on the page: more than white space, comments and the
// tags that only open or close the table's body and the document.
bool hasContent(QString text)
{
    // Comments, tbody tags and the closing body and html tags are removed first because they put
    // nothing on the page. Example: "<tbody>\n</body>" has no content, while "<br>" has.
    static const QRegularExpression ignorable =
        tagPattern(QStringLiteral("<!--.*?-->|</?tbody(\\s[^>]*)?>|</body\\s*>|</html\\s*>"));
    text.remove(ignorable);
    return !text.trimmed().isEmpty();
}

// Whether every element opened in the text is closed again (a paragraph the table closes aside).
bool isBalanced(const QString &text)
{
    static const QRegularExpression tag = tagPattern(QStringLiteral("<(/?)([a-z][a-z0-9]*)[^>]*?(/?)>|<!--.*?-->"));
    static const QStringList empty = {QStringLiteral("br"),   QStringLiteral("hr"),      QStringLiteral("img"),
                                      QStringLiteral("meta"), QStringLiteral("link"),    QStringLiteral("input"),
                                      QStringLiteral("col"),  QStringLiteral("wbr"),     QStringLiteral("html"),
                                      QStringLiteral("body"), QStringLiteral("!doctype")};
    // A stack of open elements: a closing tag drops its last matching opener and everything opened
    // after it, and a closing tag without an opener is ignored. Void elements, self-closing tags
    // and comments are skipped. html and body are skipped too, since the prefix starts at the
    // beginning of the html when there is no body tag.
    QStringList open;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2).toLower();
        if (name.isEmpty() || empty.contains(name) || !match.captured(3).isEmpty())
            continue;
        if (match.captured(1).isEmpty()) {
            open.append(name);
        } else if (const qsizetype at = open.lastIndexOf(name); at >= 0) {
            open.resize(at);
        }
    }
    // An open paragraph is allowed because the table ends it. Example: "<p>Intro" is balanced,
    // while "<div><p>Intro" is not.
    open.removeAll(QStringLiteral("p"));
    return open.isEmpty();
}

int topLevelTables(const QString &text)
{
    static const QRegularExpression tag = tagPattern(QStringLiteral("<(/?)table[\\s>]"));
    // Counts only tables opened at depth 0, so nested ones do not add. The count is the list
    // table's index among the top-level tables of a First document. Example:
    // "<table><table></table></table><table></table>" counts 2.
    int depth = 0;
    int count = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        if (it.next().captured(1).isEmpty()) {
            if (depth++ == 0)
                ++count;
        } else {
            depth = std::max(0, depth - 1);
        }
    }
    return count;
}

} // namespace

ReportPagedBody::ReportPagedBody(Parts parts, const ReportRowStore &rows, QSizeF bodySize, QString styleSheet,
                                 QByteArray logo, std::unique_ptr<ReportRowEngine> engine)
    : m_parts(std::move(parts))
    , m_rows(rows)
    , m_bodySize(bodySize)
    , m_styleSheet(std::move(styleSheet))
    , m_logo(std::move(logo))
    , m_engine(std::move(engine))
    , m_headRows(countRows(m_parts.head))
{}

ReportPagedBody::~ReportPagedBody() = default;

std::unique_ptr<ReportPagedBody> ReportPagedBody::create(const QString &html, const QString &styleSheet,
                                                         const QByteArray &logo, QSizeF bodySize,
                                                         const ReportRowStore &rows, const ReportProgress &progress,
                                                         QString *why)
{
    Parts parts;
    // No records, or HTML that cannot be split, gives null, and the caller then sets the list as
    // one document.
    if (rows.isEmpty() || !split(html, &parts, why))
        return nullptr;
    ReportRowEngine::Table table{parts.documentOpen, parts.tableOpen, parts.head, parts.body, styleSheet, logo,
                                 bodySize.width()};
    auto engine = std::make_unique<ReportRowEngine>(table);
    // The engine is set up from the first 40 records at most; if it cannot handle them, the body
    // is not paged.
    QStringList sample;
    for (int i = 0; i < std::min(rows.count(), 40); ++i)
        sample.append(rows.row(i));
    if (!engine->setUp(sample, why))
        return nullptr;
    std::unique_ptr<ReportPagedBody> body(
        new ReportPagedBody(std::move(parts), rows, bodySize, styleSheet, logo, std::move(engine)));
    // Only a record taller than a page is caught here; any other exception, such as a stop,
    // propagates to the caller.
    try {
        body->paginate(progress);
    } catch (const RecordTooTall &) {
        if (why)
            *why = QStringLiteral("a record is taller than a page");
        return nullptr;
    }
    return body;
}

bool ReportPagedBody::split(const QString &html, Parts *parts, QString *why)
{
    auto fail = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    const qsizetype marker = html.indexOf(ReportRowStore::Marker);
    // The marker must stand exactly once, so that all records form one run inside one table.
    if (marker < 0 || html.indexOf(ReportRowStore::Marker, marker + 1) >= 0)
        return fail("the records do not stand in one place");
    static const QRegularExpression tableOpen = tagPattern(QStringLiteral("<table(\\s[^>]*)?>"));
    static const QRegularExpression tableClose = tagPattern(QStringLiteral("</table\\s*>"));
    static const QRegularExpression anyTable = tagPattern(QStringLiteral("</?table[\\s>]"));
    qsizetype tableStart = -1;
    qsizetype tableOpenEnd = -1;
    // The list table opens with the last <table> before the marker and closes with the first
    // </table> after it. This pairing holds only while no other table tag stands between them,
    // which the check below demands.
    for (auto it = tableOpen.globalMatch(html.left(marker)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        tableStart = match.capturedStart();
        tableOpenEnd = match.capturedEnd();
    }
    const QRegularExpressionMatch close = tableClose.match(html, marker);
    if (tableStart < 0 || !close.hasMatch())
        return fail("the records stand in no table");
    const QString headArea = html.mid(tableOpenEnd, marker - tableOpenEnd);
    // The marker is a single character, so the trailing part starts right after it.
    parts->trailing = html.mid(marker + 1, close.capturedStart() - marker - 1);
    if (headArea.contains(anyTable) || parts->trailing.contains(anyTable))
        return fail("a table inside the list table");
    parts->tableOpen = html.mid(tableStart, tableOpenEnd - tableStart);
    parts->suffix = html.mid(close.capturedEnd());

    static const QRegularExpression body = tagPattern(QStringLiteral("<body(\\s[^>]*)?>"));
    const QRegularExpressionMatch bodyTag = body.match(html);
    // documentOpen runs through the <body> tag when that tag stands before the table; otherwise it
    // is empty and the prefix starts at the beginning of the html.
    const qsizetype bodyEnd = bodyTag.hasMatch() && bodyTag.capturedEnd() <= tableStart ? bodyTag.capturedEnd() : 0;
    parts->documentOpen = html.left(bodyEnd);
    parts->prefix = html.mid(bodyEnd, tableStart - bodyEnd);

    static const QRegularExpression headOpen = tagPattern(QStringLiteral("<thead(\\s[^>]*)?>"));
    static const QRegularExpression headClose = tagPattern(QStringLiteral("</thead\\s*>"));
    const QRegularExpressionMatch head = headOpen.match(headArea);
    if (head.hasMatch()) {
        const QRegularExpressionMatch headEnd = headClose.match(headArea, head.capturedEnd());
        // Only ignorable text may stand before the thead, and the thead must be closed. Its inner
        // rows become head and what follows them becomes leading, so the head can be repeated on
        // every page.
        if (!headEnd.hasMatch() || hasContent(headArea.left(head.capturedStart())))
            return fail("the table head is not where it should be");
        parts->head = headArea.mid(head.capturedEnd(), headEnd.capturedStart() - head.capturedEnd());
        parts->leading = headArea.mid(headEnd.capturedEnd());
    } else {
        parts->leading = headArea;
    }
    static const QRegularExpression unusual = tagPattern(QStringLiteral("<(thead|tfoot|caption|colgroup)[\\s>]"));
    // Any of these elements would be copied into every page's table, so such lists are not paged.
    if (parts->leading.contains(unusual) || parts->trailing.contains(unusual) || parts->head.contains(unusual))
        return fail("a table foot, caption or column group");
    // The documents close the table and add the suffix straight after it, so the table may not sit
    // inside an element the prefix leaves open, a paragraph aside.
    if (!isBalanced(parts->prefix))
        return fail("the table stands inside another element");
    static const QRegularExpression tbody = tagPattern(QStringLiteral("<tbody[\\s>]"));
    // A leading tbody makes every reopened table open one too, so later pages match the first.
    parts->body = parts->leading.contains(tbody);
    parts->prefixTables = topLevelTables(parts->prefix);
    parts->leadingRows = countRows(parts->leading);
    // Only whether trailing holds rows is kept; it decides whether a Last document without records
    // still needs the table.
    parts->trailingRows = countRows(parts->trailing) > 0;
    // before and after decide whether pagination needs a First or a Last document at all.
    parts->before = hasContent(parts->prefix) || hasContent(parts->leading);
    parts->after = hasContent(parts->trailing) || hasContent(parts->suffix);
    return true;
}

QString ReportPagedBody::documentHtml(Kind kind, int begin, int end, bool table) const
{
    QString html = m_parts.documentOpen;
    const QString head =
        m_parts.head.isEmpty() ? QString() : QStringLiteral("<thead>") + m_parts.head + QStringLiteral("</thead>");
    QString records;
    for (int i = begin; i < end; ++i)
        records += m_rows.row(i);
    // A First document ends with the trailing rows and the suffix only when its range reaches the
    // last record; otherwise it just closes the table, and the records continue on Records pages.
    // Other documents reopen the table with its head, add the trailing rows, and always end with
    // the suffix.
    const bool whole = end == m_rows.count();
    if (kind == Kind::First) {
        html += m_parts.prefix;
        if (!table)
            return html;
        html += m_parts.tableOpen + head + m_parts.leading + records;
        return html + (whole ? QString(m_parts.trailing + QStringLiteral("</table>") + m_parts.suffix)
                             : QStringLiteral("</table>"));
    }
    if (table) {
        html += m_parts.tableOpen + head + (m_parts.body ? QStringLiteral("<tbody>") : QString()) + records +
                m_parts.trailing + QStringLiteral("</table>");
    }
    return html + m_parts.suffix;
}

std::unique_ptr<QTextDocument> ReportPagedBody::makeDocument(Kind kind, int begin, int end, bool table) const
{
    // In a First document the list table follows the prefix's top-level tables; in any other
    // document it is the first table. The index is -1 when the document has no list table.
    const int tableIndex = !table ? -1 : kind == Kind::First ? m_parts.prefixTables : 0;
    return m_engine->document(documentHtml(kind, begin, end, table), m_bodySize.height(), tableIndex);
}

int ReportPagedBody::recordRows(int record) const
{
    return countRows(m_rows.row(record));
}

int ReportPagedBody::firstNotOnPage(const QTextDocument &document, Kind kind, int begin, int end, int page) const
{
    QTextTable *table = ReportRowEngine::tableAt(document, kind == Kind::First ? m_parts.prefixTables : 0);
    // Without a table no record counts as placed, so begin is returned.
    if (!table)
        return begin;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const double pageHeight = document.pageSize().height();
    // Whether every line of the table rows [first, first + count) stands on the page.
    auto onPage = [&](int first, int count) {
        // Only the anchor cell of a span is checked. A line counts only when its top and bottom
        // both fall on the page; 0.01 comes off the bottom, so a line ending exactly on the
        // boundary stays. Example: with a page height of 952.4, a line with top 940 and height 14
        // ends at 953.99, on page 1, so it is not on page 0.
        for (int row = first; row < first + count && row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (!block.isValid())
                        return false;
                    const double top = layout->blockBoundingRect(block).top();
                    const QTextLayout *lines = block.layout();
                    for (int i = 0; i < lines->lineCount(); ++i) {
                        const QTextLine line = lines->lineAt(i);
                        if (int((top + line.y()) / pageHeight) != page ||
                            int((top + line.y() + line.height() - 0.01) / pageHeight) != page)
                            return false;
                    }
                }
            }
        }
        return true;
    };
    // Rows are counted past the head and, in a First document, past the leading rows; one record
    // may fill several rows, counted from its HTML.
    int row = m_headRows + (kind == Kind::First ? m_parts.leadingRows : 0);
    for (int record = begin; record < end; ++record) {
        const int rows = recordRows(record);
        if (!onPage(row, rows))
            return record;
        row += rows;
    }
    return end;
}

void ReportPagedBody::appendDocumentPages(const QTextDocument &document, Kind kind, int begin, int end, bool table,
                                          int upTo)
{
    // With upTo, pages 0 to upTo are taken; otherwise all of the document's pages, at least one.
    // Each Page stores only the record range, so documentFor rebuilds the same document from it.
    const int pages = upTo >= 0 ? upTo + 1 : std::max(1, document.pageCount());
    for (int page = 0; page < pages; ++page)
        m_pages.append(Page{kind, begin, end, page, table});
}

int ReportPagedBody::layOutFirst(const ReportProgress &progress)
{
    const int records = m_rows.count();
    // Guesses how many records fit on the page where the table starts, doubling the guess while
    // all of them fit: 64, 128, 256 and so on, up to the number of records.
    int count = std::min(records, FirstRecords);
    for (;;) {
        const auto document = makeDocument(Kind::First, 0, count, true);
        QTextTable *table = ReportRowEngine::tableAt(*document, m_parts.prefixTables);
        if (!table)
            throw RecordTooTall{};
        // The page the table starts on: where its first row's first line stands.
        const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
        const int tablePage =
            int(document->documentLayout()->blockBoundingRect(first).top() / document->pageSize().height());
        const int fitting = firstNotOnPage(*document, Kind::First, 0, count, tablePage);
        reportProgress(progress, ReportStep::Layout, fitting, records);
        // This holds only when the guess took every record and all of them stand on the table's
        // page.
        if (fitting == records) {
            // Short after all: the whole body as one document.
            const auto whole = makeDocument(Kind::First, 0, records, true);
            appendDocumentPages(*whole, Kind::First, 0, records, true);
            return records;
        }
        // Fewer records fit than the guess, so the page is full. Example: 90 of 128 fit on page 1,
        // so pages 0 and 1 are kept, rebuilt later from records 0 to 90, and 90 is returned.
        if (fitting < count) {
            if (fitting == 0) {
                // Not one record fits below what comes first: the table starts on the next page.
                const auto before = makeDocument(Kind::First, 0, 0, false);
                appendDocumentPages(*before, Kind::First, 0, 0, false);
            } else {
                appendDocumentPages(*document, Kind::First, 0, fitting, true, tablePage);
            }
            return fitting;
        }
        count = std::min(records, count * 2);
    }
}

void ReportPagedBody::paginate(const ReportProgress &progress)
{
    const int records = m_rows.count();
    // Without content before the table, the first page is a Records page starting at record 0.
    int next = m_parts.before ? layOutFirst(progress) : 0;
    // Records pages are filled by measurement alone: each one starts below the repeated head at
    // start, and no record may reach past limit.
    const double limit = m_engine->rowLimit(m_bodySize.height());
    const double start = m_engine->firstRowTop() + m_engine->advance(m_engine->head());
    // The record that did not fit on a page is measured once; the next page starts with it.
    int measured = -1;
    double measuredSpan = 0;
    double measuredAdvance = 0;
    while (next < records) {
        double y = start;
        int end = next;
        while (end < records) {
            if (measured != end) {
                measured = end;
                measuredAdvance = m_engine->measure(m_rows.row(end));
                // The row gap after the last record on a page needs no room. Example: with limit
                // 900, start 40, advance 30 and gap 2, record k fits while 40 + 30k + 28 ≤ 900, so
                // records 0 to 27 fit, 28 per page.
                measuredSpan = measuredAdvance - m_engine->rowGap();
            }
            if (y + measuredSpan > limit) {
                // A record that does not fit even on an empty page cannot be paged.
                if (end == next)
                    throw RecordTooTall{};
                break;
            }
            y += measuredAdvance;
            ++end;
            reportProgress(progress, ReportStep::Layout, end, records);
        }
        if (end == records && m_parts.after) {
            // The last records and what follows the table, as one document.
            const auto document = makeDocument(Kind::Last, next, records, true);
            // The Last document sets the remaining records together with the text after the table;
            // if all of them stand on its first page, its pages end the list.
            const int fitting = firstNotOnPage(*document, Kind::Last, next, records, 0);
            if (fitting == records) {
                appendDocumentPages(*document, Kind::Last, next, records, true);
                return;
            }
            // Otherwise the Records page is cut back to the records that fit in that document, so
            // the next pass starts the Last document later; if none fit, the measured end stays.
            if (fitting > next)
                end = fitting;
        }
        m_pages.append(Page{Kind::Records, next, end, 0, true});
        next = end;
    }
    // Reached when the last page added is not a Last one: the text after the table then gets pages
    // of its own, with the table (head and trailing rows, no records) only when trailing holds
    // rows.
    if (m_parts.after && (m_pages.isEmpty() || m_pages.last().kind != Kind::Last)) {
        // Every record found room on the pages of records: what follows the table comes after them.
        const auto document = makeDocument(Kind::Last, records, records, m_parts.trailingRows);
        appendDocumentPages(*document, Kind::Last, records, records, m_parts.trailingRows);
    }
}

const QTextDocument &ReportPagedBody::documentFor(int index) const
{
    const Page &page = m_pages.at(index);
    // first is the index of the page where this page's document begins. It keys the one cached
    // document, so pages of the same document reuse it and any other page rebuilds it.
    const int first = index - page.documentPage;
    if (!m_document || m_documentFor != first) {
        m_document = makeDocument(page.kind, page.begin, page.end, page.table);
        // The document's markers count from its own first page; the total is the whole body's page
        // count.
        ReportNumberPageMarkers(*m_document, first + 1, pageCount());
        m_documentFor = first;
    }
    return *m_document;
}

void ReportPagedBody::paint(QPainter &painter, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const Page &page = m_pages.at(index);
    // Records pages are drawn the way paginate measured them: the head at the first row's top,
    // then each record, laid out anew, at the running y.
    if (page.kind == Kind::Records) {
        double y = m_engine->firstRowTop();
        m_engine->paint(painter, m_engine->head(), y);
        y += m_engine->advance(m_engine->head());
        for (int record = page.begin; record < page.end; ++record) {
            const auto unit = m_engine->layOut(m_rows.row(record));
            m_engine->paint(painter, *unit, y);
            y += m_engine->advance(*unit);
        }
        return;
    }
    const QTextDocument &document = documentFor(index);
    const double height = document.pageSize().height();
    painter.save();
    // A document page shows the documentPage-th slice of its document, shifted up and clipped to
    // one page height.
    painter.translate(0, -page.documentPage * height);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, page.documentPage * height, m_bodySize.width(), height);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

QStringList ReportPagedBody::lines(int index) const
{
    QStringList lines;
    if (index < 0 || index >= m_pages.size())
        return lines;
    const Page &page = m_pages.at(index);
    if (page.kind == Kind::Records) {
        lines = m_engine->lines(m_engine->head());
        for (int record = page.begin; record < page.end; ++record)
            lines += m_engine->lines(*m_engine->layOut(m_rows.row(record)));
        return lines;
    }
    const QTextDocument &document = documentFor(index);
    const double height = document.pageSize().height();
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block belongs to the document page its top stands on.
        if (int(layout->blockBoundingRect(block).top() / height) == page.documentPage)
            ReportAppendBlockText(lines, block);
    }
    return lines;
}

void ReportPagedBody::forEachPart(const std::function<void(const QTextDocument &, bool, bool)> &visit,
                                  const ReportProgress &progress) const
{
    const int records = m_rows.count();
    const QString head =
        m_parts.head.isEmpty() ? QString() : QStringLiteral("<thead>") + m_parts.head + QStringLiteral("</thead>");
    // Splits the records into documents of at most 400. The first part carries the prefix, head
    // and leading rows; later parts reopen the table without a head; only the last closes with the
    // trailing rows and the suffix. Example: 1000 records give parts 0 to 400, 400 to 800 and 800
    // to 1000. visit is told whether each part is the first and the last.
    int begin = 0;
    do {
        const int end = std::min(records, begin + PartRecords);
        QString html = m_parts.documentOpen;
        if (begin == 0)
            html += m_parts.prefix + m_parts.tableOpen + head + m_parts.leading;
        else
            html += m_parts.tableOpen + (m_parts.body ? QStringLiteral("<tbody>") : QString());
        for (int record = begin; record < end; ++record)
            html += m_rows.row(record);
        html += end == records ? QString(m_parts.trailing + QStringLiteral("</table>") + m_parts.suffix)
                               : QStringLiteral("</table>");
        // Read, not drawn: the part is not laid out.
        ReportDocument part(m_logo);
        part.setDefaultStyleSheet(m_styleSheet);
        part.setHtml(html);
        visit(part, begin == 0, end == records);
        reportProgress(progress, ReportStep::Writing, end, records);
        begin = end;
    } while (begin < records);
}

bool ReportPagedBody::writeHtml(QIODevice &device, const QString &header, const QString &footer) const
{
    const QString count = QString::number(pageCount());
    // The HTML forms one long page, so every page number becomes 1 and the total is the paged
    // count. Each written piece is replaced in this way, records included, and any short write
    // fails the whole.
    auto write = [&device, &count](QString text) {
        text.replace(ReportPageMarker::Number, QStringLiteral("1"));
        text.replace(ReportPageMarker::Count, count);
        const QByteArray bytes = text.toUtf8();
        return device.write(bytes) == bytes.size();
    };
    const QString head =
        m_parts.head.isEmpty() ? QString() : QStringLiteral("<thead>") + m_parts.head + QStringLiteral("</thead>");
    // The header div comes right after the document opening, before the prefix.
    if (!write(m_parts.documentOpen + QStringLiteral("\n<div class=\"kopf\">") + header + QStringLiteral("</div>") +
               m_parts.prefix + m_parts.tableOpen + head + m_parts.leading))
        return false;
    QString batch;
    for (int record = 0; record < m_rows.count(); ++record) {
        batch += m_rows.row(record);
        // Records go out in batches of just over 32768 characters, so the whole list never has to
        // be one string.
        if (batch.size() > 32768) {
            if (!write(batch))
                return false;
            batch.clear();
        }
    }
    QString tail = m_parts.trailing + QStringLiteral("</table>") + m_parts.suffix;
    static const QRegularExpression bodyEnd = tagPattern(QStringLiteral("</body\\s*>"));
    const QString fuss = QStringLiteral("<div class=\"fuss\">") + footer + QStringLiteral("</div>\n");
    // The footer div goes just before </body> when the tail has one, else at the very end.
    if (const QRegularExpressionMatch match = bodyEnd.match(tail); match.hasMatch())
        tail.insert(match.capturedStart(), fuss);
    else
        tail += fuss;
    return write(batch + tail);
}
