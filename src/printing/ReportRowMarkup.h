#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// One record's table rows taken apart into markup and text. The markup (the
// tags, each text run reduced to a placeholder) is the same for every record a
// template line gives with the same fields filled, so it is laid out once;
// the text runs fill it in. A record the parts cannot describe is not valid
// and is laid out as HTML.
class ReportRowMarkup
{
public:
    explicit ReportRowMarkup(const QString &html);

    bool isValid() const { return m_valid; }
    // Equal for records whose rows differ only in their text.
    const QString &signature() const { return m_signature; }
    // The HTML with run i written as runStart(i), two blanks and runEnd(i): the parser shows by
    // those blanks whether it keeps white space there, and where the run's text goes.
    QString prototypeHtml() const;

    int runCount() const { return int(m_runs.size()); }
    // The run's text with character references resolved, white space as written.
    const QString &runText(int index) const { return m_runs.at(index); }
    // Whether white space stood before or after the run; the prototype keeps one blank there.
    bool runHasLeadingSpace(int index) const { return m_pieces.at(m_pieceOfRun.at(index)).leadingSpace; }
    bool runHasTrailingSpace(int index) const { return m_pieces.at(m_pieceOfRun.at(index)).trailingSpace; }
    // The same with white space collapsed as the HTML parser does outside <pre>.
    static QString collapsed(const QString &text);

    static QChar runStart(int index) { return QChar(char16_t(FirstMarker + 2 * index)); }
    static QChar runEnd(int index) { return QChar(char16_t(FirstMarker + 2 * index + 1)); }
    // The run a placeholder character belongs to, or -1.
    static int runOf(QChar c);
    static constexpr int MaxRuns = 1500;

private:
    static constexpr char16_t FirstMarker = 0xE100;

    struct Piece
    {
        QString markup; // a tag or white space only, as written
        int run = -1;   // or a text run
        bool leadingSpace = false;
        bool trailingSpace = false;
    };

    void addText(const QString &raw);

    bool m_valid = true;
    QString m_signature;
    QVector<Piece> m_pieces;
    QStringList m_runs;
    QVector<int> m_pieceOfRun;
};

// Character references resolved as the HTML parser does for the common ones; ok false for an unknown one.
QString ReportDecodeEntities(const QString &text, bool *ok);
