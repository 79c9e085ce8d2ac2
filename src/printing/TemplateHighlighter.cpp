/*
 * Colours one line of a template in three passes: tags with their attribute names, then comments,
 * then Mustache tags. Each later pass overwrites the format of the earlier ones where they
 * overlap. The block state carries an unclosed comment over to the following lines.
 */
#include "TemplateHighlighter.h"

#include <QRegularExpression>

TemplateHighlighter::TemplateHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_tag.setForeground(QColor(0x1f, 0x4f, 0x9f));
    m_attribute.setForeground(QColor(0x8a, 0x3f, 0x00));
    m_comment.setForeground(QColor(0x70, 0x70, 0x70));
    m_comment.setFontItalic(true);
    m_mustache.setForeground(QColor(0x00, 0x7a, 0x3d));
    m_mustache.setFontWeight(QFont::Bold);
}

void TemplateHighlighter::highlightBlock(const QString &text)
{
    // The expressions are static, so they are compiled once and shared by every call.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("\\s([A-Za-z-]+)\\s*="));
    static const QRegularExpression mustache(QStringLiteral("\\{\\{[^}]*\\}\\}"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        setFormat(int(match.capturedStart()), int(match.capturedLength()), m_tag);
        for (auto a = attribute.globalMatch(match.captured()); a.hasNext();) {
            const auto name = a.next();
            // Attribute positions are relative to the matched tag's text, so the tag's start is
            // added to place them in the line.
            setFormat(int(match.capturedStart() + name.capturedStart(1)), int(name.capturedLength(1)), m_attribute);
        }
    }
    // Comments may span lines: state 1 means the previous line ended inside one.
    setCurrentBlockState(0);
    // A line that continues a comment is coloured from column 0; any other line starts at its
    // first "<!--", and -1 skips the loop.
    qsizetype start = previousBlockState() == 1 ? 0 : text.indexOf(QStringLiteral("<!--"));
    while (start >= 0) {
        const qsizetype end = text.indexOf(QStringLiteral("-->"), start);
        // With no "-->" the comment runs to the line's end; otherwise the length includes the
        // three characters of "-->". For example, "<!-- a -->" at 0 finds the end at 7, giving a
        // length of 7 - 0 + 3 = 10.
        const qsizetype length = end < 0 ? text.size() - start : end - start + 3;
        setFormat(int(start), int(length), m_comment);
        if (end < 0) {
            setCurrentBlockState(1);
            break;
        }
        // The next search starts behind the comment just coloured, so a second comment on the same
        // line is found.
        start = text.indexOf(QStringLiteral("<!--"), start + length);
    }
    // This pass runs last, so data tags stay visible inside tags and comments.
    for (auto it = mustache.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        setFormat(int(match.capturedStart()), int(match.capturedLength()), m_mustache);
    }
}
