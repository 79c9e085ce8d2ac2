#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours the source of a report template: HTML tags and their attributes,
// comments, and the Mustache tags that bring in the data.
class TemplateHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit TemplateHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_comment;
    QTextCharFormat m_mustache;
};
