/*
 * Takes one record's rows of HTML apart into tags, white-space-only pieces and text runs, and
 * resolves the common character references inside the runs. The constructor walks the HTML once:
 * tags and comments go straight to the piece list and the signature, and each stretch of text goes
 * to addText, which stores it as a run and notes the white space around it. prototypeHtml later
 * writes the pieces back with each run replaced by its two placeholder characters. Anything the
 * parts cannot carry faithfully clears m_valid, and nothing sets it again.
 */
#include "ReportRowMarkup.h"

#include "ReportGlobals.h"

#include <QHash>

namespace {

// White space as the HTML parser collapses it: not the no-break space.
bool isCollapsible(QChar c)
{
    // The no-break space and the two Unicode separators count as text, so runs and references that
    // hold them keep them.
    return c.isSpace() && c != QChar::Nbsp && c != QChar::ParagraphSeparator && c != QChar::LineSeparator;
}

// Built on first use and then shared; a name not listed here makes ReportDecodeEntities treat the
// reference as unknown.
const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> entities = {
        {QStringLiteral("amp"), u'&'},      {QStringLiteral("lt"), u'<'},       {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},    {QStringLiteral("nbsp"), 0x00A0},
        {QStringLiteral("euro"), 0x20AC},   {QStringLiteral("auml"), 0x00E4},   {QStringLiteral("ouml"), 0x00F6},
        {QStringLiteral("uuml"), 0x00FC},   {QStringLiteral("Auml"), 0x00C4},   {QStringLiteral("Ouml"), 0x00D6},
        {QStringLiteral("Uuml"), 0x00DC},   {QStringLiteral("szlig"), 0x00DF},  {QStringLiteral("copy"), 0x00A9},
        {QStringLiteral("reg"), 0x00AE},    {QStringLiteral("sect"), 0x00A7},   {QStringLiteral("deg"), 0x00B0},
        {QStringLiteral("middot"), 0x00B7}, {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},
        {QStringLiteral("bull"), 0x2022},   {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("laquo"), 0x00AB},
        {QStringLiteral("raquo"), 0x00BB},  {QStringLiteral("bdquo"), 0x201E},  {QStringLiteral("ldquo"), 0x201C},
        {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("sbquo"), 0x201A},  {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("times"), 0x00D7},  {QStringLiteral("para"), 0x00B6},
        {QStringLiteral("shy"), 0x00AD},    {QStringLiteral("frac12"), 0x00BD}, {QStringLiteral("sup2"), 0x00B2},
    };
    return entities;
}

} // namespace

QString ReportDecodeEntities(const QString &text, bool *ok)
{
    *ok = true;
    // Text with no '&' comes back unchanged, with ok still true.
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype end = c == u'&' ? text.indexOf(u';', i + 1) : -1;
        // A '&' whose ';' is more than eleven characters away is copied as plain text and leaves
        // ok true; ok is cleared only when there is no ';' at all and a letter or digit follows
        // the '&'.
        if (end < 0 || end - i > 12) {
            if (c == u'&' && end < 0 && i + 1 < text.size() && text.at(i + 1).isLetterOrNumber())
                *ok = false; // a reference without its semicolon: left to the parser
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool known = false;
        // '#x' or '#X' is read as hex and '#' as decimal; zero, values past U+10FFFF and missing
        // digits (as in '&#x;') count as unknown.
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            code = hex ? name.mid(2).toUInt(&known, 16) : name.mid(1).toUInt(&known, 10);
            known = known && code > 0 && code <= 0x10FFFF;
        } else if (const auto it = namedEntities().constFind(name); it != namedEntities().constEnd()) {
            code = it.value();
            known = true;
        }
        // An unknown name, or a reference to white space the parser would collapse such as
        // '&#32;', clears ok; the '&' is copied and the rest of the reference follows as plain
        // text.
        if (!known || (code < 0x10000 && isCollapsible(QChar(char16_t(code))))) {
            *ok = false;
            out += c;
            continue;
        }
        // fromUcs4 writes a surrogate pair above U+FFFF, and i jumps to the ';'. For example, in
        // 'a&amp;b' the '&' is at 1 and the ';' at 5, the name is 'amp', and the output is 'a&b'.
        out += QString::fromUcs4(&code, 1);
        i = end;
    }
    return out;
}

ReportRowMarkup::ReportRowMarkup(const QString &html)
{
    qsizetype i = 0;
    while (i < html.size()) {
        if (html.at(i) == u'<') {
            qsizetype end = -1;
            // A comment is kept whole as one markup piece, and end is moved onto its closing '>'.
            if (html.mid(i, 4) == u"<!--") {
                end = html.indexOf(QStringLiteral("-->"), i + 4);
                if (end >= 0)
                    end += 2;
            } else {
                // The end of the tag, not a '>' inside a quoted attribute value.
                QChar quote;
                for (qsizetype j = i + 1; j < html.size(); ++j) {
                    const QChar c = html.at(j);
                    if (!quote.isNull()) {
                        if (c == quote)
                            quote = QChar();
                    } else if (c == u'"' || c == u'\'') {
                        quote = c;
                    } else if (c == u'>') {
                        end = j;
                        break;
                    }
                }
            }
            // An unterminated tag or comment stops the parse, keeping the pieces collected so far,
            // and marks the markup invalid.
            if (end < 0) {
                m_valid = false;
                return;
            }
            const QString tag = html.mid(i, end - i + 1);
            m_pieces.append(Piece{tag});
            // Tags enter the signature verbatim, so records whose tags differ in any attribute get
            // different signatures.
            m_signature += tag;
            i = end + 1;
        } else {
            qsizetype end = html.indexOf(u'<', i);
            if (end < 0)
                end = html.size();
            addText(html.mid(i, end - i));
            i = end;
        }
    }
    // runOf only recognises placeholders for MaxRuns runs, so the placeholders of any further run
    // could not be found in the laid-out prototype.
    if (m_runs.size() > MaxRuns)
        m_valid = false;
}

void ReportRowMarkup::addText(const QString &raw)
{
    // The leading white space is counted here only to set the flag; the run keeps the raw text,
    // white space included.
    qsizetype first = 0;
    while (first < raw.size() && isCollapsible(raw.at(first)))
        ++first;
    if (first == raw.size()) {
        // White space only: part of the markup, as written.
        m_pieces.append(Piece{raw});
        m_signature += raw;
        return;
    }
    bool ok = true;
    const QString text = ReportDecodeEntities(raw, &ok);
    // A reference the decoder could not resolve, or either page marker character, makes the record
    // invalid; the piece is still recorded.
    if (!ok || text.contains(ReportPageMarker::Number) || text.contains(ReportPageMarker::Count))
        m_valid = false;
    Piece piece;
    piece.run = int(m_runs.size());
    piece.leadingSpace = first > 0;
    // raw cannot be empty here, because at least one of its characters is not collapsible.
    piece.trailingSpace = isCollapsible(raw.back());
    m_pieceOfRun.append(int(m_pieces.size()));
    m_pieces.append(piece);
    m_runs.append(text);
    // Only a placeholder and the two space flags enter the signature, so records with different
    // text but the same spacing around each run share a signature.
    m_signature += QChar(0xE0FF);
    m_signature += QChar(piece.leadingSpace ? u'1' : u'0');
    m_signature += QChar(piece.trailingSpace ? u'1' : u'0');
}

QString ReportRowMarkup::prototypeHtml() const
{
    // For example, run 0 with white space before it comes out as a blank, U+E100, two blanks,
    // U+E101. Whether the parser leaves one or two blanks between the markers tells
    // ReportRowModel::learn whether the run's own white space is kept.
    QString html;
    for (const Piece &piece : m_pieces) {
        if (piece.run < 0) {
            html += piece.markup;
            continue;
        }
        if (piece.leadingSpace)
            html += u' ';
        html += runStart(piece.run);
        html += QStringLiteral("  ");
        html += runEnd(piece.run);
        if (piece.trailingSpace)
            html += u' ';
    }
    return html;
}

QString ReportRowMarkup::collapsed(const QString &text)
{
    // Leading and trailing white space are dropped and each inner stretch becomes one blank, so '
    // a \n b ' gives 'a b'. A pending blank is written only before the next character, and only
    // once text has been written.
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        if (isCollapsible(c)) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

int ReportRowMarkup::runOf(QChar c)
{
    // Each run owns two consecutive code points, its start marker and its end marker, so halving
    // the offset from FirstMarker gives the run: U+E103 is the end of run 1. Characters below
    // FirstMarker, such as the signature's U+E0FF, or past the last run give -1.
    const int offset = int(c.unicode()) - FirstMarker;
    if (offset < 0 || offset >= 2 * MaxRuns)
        return -1;
    return offset / 2;
}
