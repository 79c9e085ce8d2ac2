/*
 * Turns a rendered report's HTML into A4 pages. parse pulls the margins, title, style sheets and
 * the header and footer bands out of the HTML. layOutBody then sets what is left in one of two
 * ways: as a paged list (ReportPagedBody) when the row store holds records and the list can be
 * split, or as one QTextDocument cut into slices of the body height. Painting and text extraction
 * use the same page index: first the body slice or paged page, then the header and footer, each
 * set as its own small document with the page markers replaced by numbers. Band documents and page
 * texts are cached in mutable members, so the const readers fill them on first use.
 */
#include "ReportLayout.h"

#include "ReportBlockText.h"
#include "ReportDocument.h"
#include "ReportGlobals.h"
#include "ReportPagedBody.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>

namespace {

// DIN 5008: 25 mm on the left, 20 mm on the right; room above and below for header and footer.
constexpr double DefaultMarginsMm[4] = {20.0, 20.0, 25.0, 25.0}; // top, right, bottom, left
// The header's top sits this far below the paper's top edge, and the footer's bottom this far
// above the bottom edge; 8 mm is about 30.2 layout units.
constexpr double BandOffsetMm = 8.0;                             // header and footer from the paper's edge

// Used only when the template has no footer element at all; an empty footer element suppresses it.
// withNumbers fills in the markers, so page 2 of 5 reads "Seite 2 von 5".
const QString DefaultFooter = QStringLiteral("<p align=\"center\" style=\"font-size:8pt\">Seite ") +
                              QString(ReportPageMarker::Number) + QStringLiteral(" von ") +
                              QString(ReportPageMarker::Count) + QStringLiteral("</p>");

// Returns html with every match of pattern cut out, after calling use on each match; the text
// between matches is kept in order. The argument itself stays as it was, so the caller assigns the
// result.
QString takeAll(QString &html, const QRegularExpression &pattern,
                const std::function<void(const QRegularExpressionMatch &)> &use)
{
    QString rest;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        use(match);
        rest += html.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
    }
    rest += html.mid(last);
    return rest;
}

} // namespace

// Example: 25.4 mm is 96 units, and the 210 mm width of A4 is about 793.7.
double mmToLayout(double mm)
{
    return mm / 25.4 * ReportLayout::Dpi;
}

// A non-null fragment wins, even an empty one: page 0 takes first, later pages take following, and
// either falls back to all when null. Example: with only class "ersteseite" given, page 0 shows it
// and page 3 shows all, which may be null, so no band is drawn.
const QString &ReportLayout::Band::forPage(int index) const
{
    if (index == 0 && !first.isNull())
        return first;
    if (index > 0 && !following.isNull())
        return following;
    return all;
}

// parse must run before layOutBody because it fills m_bodySize and m_styleSheet, which the body
// layout reads.
ReportLayout::ReportLayout(const QString &html, const QByteArray &logo, ReportRowStore *rows,
                           const ReportProgress &progress)
    : m_logo(logo)
{
    // Swapping takes the records over without copying them; in exchange, the caller's store
    // receives this object's freshly constructed one.
    if (rows)
        std::swap(m_rows, *rows);
    layOutBody(parse(html), progress);
}

ReportLayout::~ReportLayout() = default;

QSizeF ReportLayout::pageSize()
{
    return {mmToLayout(210.0), mmToLayout(297.0)};
}

QString ReportLayout::parse(QString html)
{
    // Starts from the defaults. Each of up to four meta values replaces its side only when it
    // reads as a number from 0 up to below 100. Example: content "15 abc" sets the top to 15 mm
    // and keeps the right at 20 mm, the bottom and left at 25 mm.
    double mm[4] = {DefaultMarginsMm[0], DefaultMarginsMm[1], DefaultMarginsMm[2], DefaultMarginsMm[3]};
    static const QRegularExpression marginsMeta(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"seitenraender\"\\s+content\\s*=\\s*\"([^\"]*)\"\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = marginsMeta.match(html); match.hasMatch()) {
        const QStringList parts = match.captured(1).simplified().split(u' ');
        for (int i = 0; i < 4 && i < parts.size(); ++i) {
            bool ok = false;
            const double value = parts.at(i).toDouble(&ok);
            if (ok && value >= 0 && value < 100)
                mm[i] = value;
        }
    }
    // QMarginsF takes left, top, right, bottom, while the meta order is top, right, bottom, left,
    // hence the reordering.
    m_margins = QMarginsF(mmToLayout(mm[3]), mmToLayout(mm[0]), mmToLayout(mm[1]), mmToLayout(mm[2]));
    m_headerOffset = mmToLayout(BandOffsetMm);
    m_footerOffset = mmToLayout(BandOffsetMm);

    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    if (const auto match = title.match(html); match.hasMatch())
        m_title = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();

    static const QRegularExpression style(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Every style element adds to one sheet, which becomes the default for the body and each band
    // document; the elements themselves stay in the html.
    for (auto it = style.globalMatch(html); it.hasNext();)
        m_styleSheet += it.next().captured(1) + u'\n';

    // Header and footer leave the body; each kind of page takes its own when there is one.
    static const QRegularExpression band(
        QStringLiteral("<(header|footer)(?:\\s+class\\s*=\\s*\"([^\"]*)\")?[^>]*>(.*?)</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The bands are cut out so the body does not print them; a later band of the same element and
    // class replaces an earlier one.
    html = takeAll(html, band, [this](const QRegularExpressionMatch &match) {
        Band &target = match.captured(1).compare(u"header", Qt::CaseInsensitive) == 0 ? m_header : m_footer;
        const QString kind = match.captured(2).trimmed().toLower();
        QString content = match.captured(3);
        // forPage treats a null fragment as unset, so an empty element is turned into a non-null
        // empty string: it then overrides the fallback and hides the default footer.
        if (content.isNull())
            content = QStringLiteral("");
        if (kind == u"ersteseite")
            target.first = content;
        else if (kind == u"folgeseiten")
            target.following = content;
        else
            target.all = content;
    });
    if (m_footer.all.isNull() && m_footer.first.isNull() && m_footer.following.isNull())
        m_footer.all = DefaultFooter;
    const QSizeF page = pageSize();
    // Example with the default margins: 793.7 − 94.5 − 75.6 = 623.6 wide and 1122.5 − 75.6 − 94.5
    // = 952.4 high.
    m_bodySize = QSizeF(page.width() - m_margins.left() - m_margins.right(),
                        page.height() - m_margins.top() - m_margins.bottom());
    return html;
}

void ReportLayout::layOutBody(QString html, const ReportProgress &progress)
{
    if (!m_rows.isEmpty()) {
        QString why;
        m_paged = ReportPagedBody::create(html, m_styleSheet, m_logo, m_bodySize, m_rows, progress, &why);
        if (m_paged) {
            m_pageCount = std::max(1, m_paged->pageCount());
            return;
        }
        // The list stays one document, as any other body.
        qDebug("Liste wird als ein Dokument gesetzt: %s", qPrintable(why));
        // When paging fails, the records go back in as HTML where the marker stood, so the one
        // document holds the whole list.
        html.replace(ReportRowStore::Marker, QString::fromStdString(m_rows.takeAll()));
    }
    m_body = std::make_unique<ReportDocument>(m_logo);
    m_body->setDefaultStyleSheet(m_styleSheet);
    m_body->setHtml(html);
    m_body->setPageSize(m_bodySize);
    // The count is needed before numbering, for the total, and is taken again afterwards because
    // the inserted digits can change line breaks and so the page count.
    m_pageCount = std::max(1, m_body->pageCount());
    // A page number in the body (the information block of a letter) is the page it stands on.
    ReportNumberPageMarkers(*m_body, 1, m_pageCount);
    m_pageCount = std::max(1, m_body->pageCount());
}

QString ReportLayout::withNumbers(const QString &fragment, int index) const
{
    // index counts from 0 and prints as index + 1; the total is the layout's page count.
    QString text = fragment;
    text.replace(ReportPageMarker::Number, QString::number(index + 1));
    text.replace(ReportPageMarker::Count, QString::number(m_pageCount));
    return text;
}

QString ReportLayout::headerHtml(int index) const
{
    return withNumbers(m_header.forPage(index), index);
}

QString ReportLayout::footerHtml(int index) const
{
    return withNumbers(m_footer.forPage(index), index);
}

std::shared_ptr<QTextDocument> ReportLayout::bandDocument(const QString &fragment, int index) const
{
    // An empty fragment, including an explicit empty band, gives no document and so no band on
    // that page.
    if (fragment.isEmpty())
        return {};
    const QString html = withNumbers(fragment, index);
    // The key is the numbered HTML: a band without markers gives the same key on every page and is
    // set once, while "Seite n" gives one entry per page.
    if (const auto it = m_bands.constFind(html); it != m_bands.constEnd())
        return it.value();
    auto document = std::make_shared<ReportDocument>(m_logo);
    document->setDefaultStyleSheet(m_styleSheet);
    document->setHtml(html);
    document->setTextWidth(m_bodySize.width());
    // At 8 entries the whole cache is dropped rather than a single entry; documents already handed
    // out stay alive through their shared pointers.
    if (m_bands.size() >= 8)
        m_bands.clear();
    m_bands.insert(html, document);
    return document;
}

void ReportLayout::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= m_pageCount)
        return;
    const QSizeF page = pageSize();
    const QSizeF body = m_bodySize;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);

    painter.save();
    // The clip keeps body content out of the margins, where the bands are drawn.
    painter.translate(m_margins.left(), m_margins.top());
    painter.setClipRect(QRectF(QPointF(0, 0), body));
    if (m_paged) {
        m_paged->paint(painter, index);
    } else {
        // Unpaged, the single document is shifted up by whole body heights and clipped to the
        // slice for this page, which matches its page size, m_bodySize. Example: page 2 shows
        // document y from 2 × 952.4 = 1904.9 on.
        painter.translate(0, -index * body.height());
        context.clip = QRectF(0, index * body.height(), body.width(), body.height());
        m_body->documentLayout()->draw(&painter, context);
    }
    painter.restore();

    context.clip = QRectF();
    if (const auto header = bandDocument(m_header.forPage(index), index)) {
        painter.save();
        painter.translate(m_margins.left(), m_headerOffset);
        header->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (const auto footer = bandDocument(m_footer.forPage(index), index)) {
        painter.save();
        // The footer grows upward: its bottom edge stays at the footer offset above the paper's
        // bottom, however tall it is.
        painter.translate(m_margins.left(), page.height() - m_footerOffset - footer->size().height());
        footer->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

void ReportLayout::collectPageTexts() const
{
    if (!m_pageTexts.isEmpty() || m_paged)
        return;
    QVector<QStringList> lines(m_pageCount);
    const double pageHeight = m_body->pageSize().height();
    QAbstractTextDocumentLayout *layout = m_body->documentLayout();
    for (QTextBlock block = m_body->begin(); block.isValid(); block = block.next()) {
        const double top = layout->blockBoundingRect(block).top();
        // A block goes wholly to the page its top stands on, clamped to the page range. Example: a
        // top of 1000 with a page height of 952.4 goes to page 1.
        ReportAppendBlockText(lines[std::clamp(int(top / pageHeight), 0, m_pageCount - 1)], block);
    }
    for (int i = 0; i < m_pageCount; ++i)
        m_pageTexts.append(lines.at(i).join(u'\n'));
}

QString ReportLayout::bodyText(int index) const
{
    if (m_paged)
        return m_paged->lines(index).join(u'\n');
    collectPageTexts();
    return m_pageTexts.value(index);
}

QString ReportLayout::pageText(int index) const
{
    if (index < 0 || index >= m_pageCount)
        return {};
    QStringList parts;
    if (const auto header = bandDocument(m_header.forPage(index), index))
        parts.append(header->toPlainText());
    parts.append(bodyText(index));
    if (const auto footer = bandDocument(m_footer.forPage(index), index))
        parts.append(footer->toPlainText());
    return parts.join(u'\n');
}

int ReportLayout::findText(const QString &text, int from) const
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < m_pageCount; ++i) {
        // Negative from starts at 0. Example: from 3 in a 5-page layout checks pages 3, 4, 0, 1,
        // 2.
        const int page = (std::max(0, from) + i) % m_pageCount;
        if (pageText(page).contains(text, Qt::CaseInsensitive))
            return page;
    }
    return -1;
}
