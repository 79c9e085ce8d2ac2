/*
 * Collects rendered records as UTF-8 in an open buffer along with the offset where each starts,
 * and seals every 128 of them into one zlib block together with its records' offsets. row() finds
 * a record's block by dividing its index, uncompresses that block into a one-block cache unless it
 * is already there, and cuts the record out between two offsets. Records still in the unsealed
 * buffer are cut straight from it. isTableRows decides beforehand whether a record is plain <tr>
 * rows.
 */
#include "ReportRowStore.h"

#include <cctype>

namespace {

// Only the text is lowered, so the tag must be given in lower case. A tag that would run past the
// end of the text does not match.
bool startsWithTag(const std::string &text, size_t at, const char *tag)
{
    for (size_t i = 0; tag[i]; ++i) {
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != tag[i])
            return false;
    }
    return true;
}

} // namespace

std::string ReportRowStore::markerUtf8()
{
    return QString(Marker).toStdString();
}

bool ReportRowStore::isTableRows(const std::string &html)
{
    // Whitespace around <tr>…</tr> elements is all that may stand between them.
    int open = 0;
    int rows = 0;
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (startsWithTag(html, i, "<table") || startsWithTag(html, i, "</table"))
                return false;
            // The character after "<tr" must end the name, so a tag such as <track> is not taken
            // for a row.
            const bool opening = startsWithTag(html, i, "<tr") && i + 3 < html.size() &&
                                 (html[i + 3] == '>' || std::isspace(static_cast<unsigned char>(html[i + 3])));
            if (opening) {
                if (open > 0)
                    return false;
                ++open;
                ++rows;
            } else if (startsWithTag(html, i, "</tr")) {
                if (open == 0)
                    return false;
                --open;
            } else if (open == 0) {
                return false; // markup outside a row
            }
            // The tag is skipped whole up to its '>', and a tag that is never closed rejects the
            // record.
            const size_t end = html.find('>', i);
            if (end == std::string::npos)
                return false;
            i = end + 1;
            continue;
        } else if (open == 0 && !std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
        ++i;
    }
    // An empty or all-whitespace record has no rows and is rejected, as is one that leaves a row
    // open.
    return open == 0 && rows > 0;
}

void ReportRowStore::append(const std::string &html)
{
    // The offset is taken before appending, so each entry marks where its record starts in the
    // open buffer.
    m_openOffsets.append(int(m_open.size()));
    m_open += html;
    ++m_count;
    if (m_openOffsets.size() == BlockRows)
        seal();
}

void ReportRowStore::seal()
{
    if (m_openOffsets.isEmpty())
        return;
    // Level 1: the rows are read back a page at a time, speed matters more than size.
    const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(m_open.data()), qsizetype(m_open.size()), 1);
    m_blocks.append(packed);
    m_blockOffsets.append(m_openOffsets);
    m_open.clear();
    // shrink_to_fit gives back the open buffer's memory, so only the compressed copy of these rows
    // stays held.
    m_open.shrink_to_fit();
    m_openOffsets.clear();
}

QString ReportRowStore::row(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    // With 256 records sealed and index 300, this gives block 2 and record 44 of it. Since 2
    // equals the number of sealed blocks, the record lies in the open buffer.
    const int block = index / BlockRows;
    const int within = index % BlockRows;
    if (block == m_blocks.size()) {
        const int start = m_openOffsets.at(within);
        // The last record of the open buffer ends where the buffer ends.
        const int end = within + 1 < m_openOffsets.size() ? m_openOffsets.at(within + 1) : int(m_open.size());
        return QString::fromUtf8(m_open.data() + start, end - start);
    }
    // Reading in order decompresses each block once, but jumping back and forth between blocks
    // decompresses again on every switch.
    if (block != m_cachedBlock) {
        m_cached = qUncompress(m_blocks.at(block));
        m_cachedBlock = block;
    }
    const QVector<int> &offsets = m_blockOffsets.at(block);
    const int start = offsets.at(within);
    const int end = within + 1 < offsets.size() ? offsets.at(within + 1) : int(m_cached.size());
    return QString::fromUtf8(m_cached.constData() + start, end - start);
}

std::string ReportRowStore::takeAll()
{
    std::string all;
    // Reads through row(), so sealed blocks and the open buffer are joined in index order before
    // the store is cleared.
    for (int i = 0; i < m_count; ++i)
        all += row(i).toStdString();
    clear();
    return all;
}

void ReportRowStore::clear()
{
    m_blocks.clear();
    m_blockOffsets.clear();
    m_open.clear();
    m_openOffsets.clear();
    m_count = 0;
    m_cachedBlock = -1;
    m_cached.clear();
}
