#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>
#include <string>

// The rendered rows of a long list: the table rows one walked record gives,
// kept zlib-compressed in blocks, so that a list of any length costs a few
// bytes a row while it is laid out and drawn page by page. The rendered text
// holds the marker in their place.
class ReportRowStore
{
public:
    // A walk of more rows than this is kept here instead of in the text.
    static constexpr int MinimumRows = 200;
    // Stands in the rendered text where the rows belong; values cannot contain it (see ReportHtmlEscape).
    static constexpr QChar Marker = QChar(0xE002);
    static std::string markerUtf8();

    // Whether a rendered record is table rows only: <tr> elements, no table inside.
    static bool isTableRows(const std::string &html);

    void append(const std::string &html);
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The HTML of record `index` (from 0).
    QString row(int index) const;
    // Every record's HTML in order, for when the list is laid out as one document after all.
    std::string takeAll();
    void clear();

private:
    static constexpr int BlockRows = 128;

    void seal();

    QVector<QByteArray> m_blocks;         // compressed, BlockRows records each
    QVector<QVector<int>> m_blockOffsets; // where each record of a block starts
    std::string m_open;                   // the block being filled
    QVector<int> m_openOffsets;
    int m_count = 0;
    mutable int m_cachedBlock = -1;
    mutable QByteArray m_cached;
};
