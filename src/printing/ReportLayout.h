#pragma once

#include "ReportProgress.h"
#include "ReportRowStore.h"

#include <QByteArray>
#include <QHash>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPainter;
class QTextDocument;
class ReportPagedBody;

// A rendered report laid out on A4 pages: the body flows over the pages, the
// header and footer are drawn on every page (a template may give the first page
// and the following pages their own), and the page markers become "n" and "m".
// The preview, the printer and every export draw and read the same layout.
// Lengths are CSS pixels, 96 to the inch, whatever device a page is drawn on.
// A long list table whose records the renderer kept in a row store is laid
// out page by page (ReportPagedBody); everything else as one text document.
class ReportLayout
{
public:
    static constexpr double Dpi = 96.0;

    // Lays out the HTML. Header and footer are the <header> and <footer> elements of the
    // body (class "ersteseite" or "folgeseiten" for one kind of page only); the page margins
    // come from <meta name="seitenraender" content="oben rechts unten links"> in millimetres.
    // Images load only from the company logo; a report reads no files. The records of `rows`
    // (taken over) stand where the html has the row store's marker. Reports ReportStep::Layout;
    // a stop throws ReportCancelled.
    explicit ReportLayout(const QString &html, const QByteArray &logo = {}, ReportRowStore *rows = nullptr,
                          const ReportProgress &progress = {});
    ~ReportLayout();

    int pageCount() const { return m_pageCount; }
    // A4 in layout units.
    static QSizeF pageSize();
    QMarginsF margins() const { return m_margins; }
    QString title() const { return m_title; }

    // Draws page `index` (from 0) with the painter in layout units, top left at the origin.
    void paintPage(QPainter &painter, int index) const;

    // The text of each page: header, body and footer, table cells separated by tabs.
    QString pageText(int index) const;
    // The first page from `from` on (wrapping round) whose text holds `text`, ignoring case; -1 when none.
    int findText(const QString &text, int from = 0) const;

    // The body as one document; only when the layout is not paged.
    const QTextDocument &body() const { return *m_body; }
    const ReportPagedBody *paged() const { return m_paged.get(); }
    QSizeF bodySize() const { return m_bodySize; }
    // The header and footer of a page as HTML fragments, numbers in place.
    QString headerHtml(int index) const;
    QString footerHtml(int index) const;
    // The header (or footer) of the following pages with the page markers still in it.
    QString bandWithMarkers(bool header) const { return (header ? m_header : m_footer).forPage(1); }
    QString styleSheet() const { return m_styleSheet; }

private:
    struct Band
    {
        QString all, first, following;
        const QString &forPage(int index) const;
    };

    QString parse(QString html);
    void layOutBody(QString html, const ReportProgress &progress);
    QString bodyText(int index) const;
    QString withNumbers(const QString &fragment, int index) const;
    std::shared_ptr<QTextDocument> bandDocument(const QString &fragment, int index) const;
    void collectPageTexts() const;

    ReportRowStore m_rows;
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<ReportPagedBody> m_paged;
    QSizeF m_bodySize;
    QByteArray m_logo;
    QString m_styleSheet;
    QString m_title;
    Band m_header;
    Band m_footer;
    QMarginsF m_margins;
    double m_headerOffset = 0;
    double m_footerOffset = 0;
    int m_pageCount = 1;
    mutable QStringList m_pageTexts;
    // The last few header and footer documents, by their text: a band without a page number is set once.
    mutable QHash<QString, std::shared_ptr<QTextDocument>> m_bands;
};

// Millimetres in layout units.
double mmToLayout(double mm);
