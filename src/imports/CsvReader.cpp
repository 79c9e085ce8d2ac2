/*
 * Splits UTF-16 text into CSV records in one forward pass, with a position and a line counter
 * advancing together. Blank lines are skipped, and each record collects fields until a line break
 * outside quotes. A quoted part is read first, then any unquoted rest up to the separator, and
 * both end up in the same field. Each finished record goes to the callback before reading
 * continues.
 */
#include "CsvReader.h"

namespace {

// Control characters other than tab and the line breaks, the C1 controls included: Windows-1252
// bytes that mean nothing decode to these.
bool isForeignControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c < 0xA0);
}

bool isBlankLine(QStringView text, qsizetype from)
{
    // A line of only spaces and tabs up to a break or the end of text is blank: "  \t\n" is, " a"
    // is not.
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r')
            return true;
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

CsvReader::CsvReader(QChar separator, QChar quote)
    : m_separator(separator)
    , m_quote(quote)
{}

bool CsvReader::read(QStringView text, const std::function<bool(const CsvRecord &)> &take, CsvError *error) const
{
    const qsizetype size = text.size();
    const char16_t separator = m_separator.unicode();
    const char16_t quote = m_quote.unicode();
    const char16_t *data = text.utf16();

    qsizetype pos = 0;
    int line = 1;
    CsvRecord record;
    QString field;

    // error is written without a check, so callers must pass a valid pointer. The field number is
    // the one being read, one past those already collected.
    auto fail = [&](int atLine, const QString &message) {
        error->line = atLine;
        error->field = int(record.fields.size()) + 1;
        error->text = message;
        return false;
    };
    // Steps over one line break at pos (CR LF counts once).
    auto skipBreak = [&] {
        if (data[pos] == u'\r' && pos + 1 < size && data[pos + 1] == u'\n')
            ++pos;
        ++pos;
        ++line;
    };

    while (pos < size) {
        if (isBlankLine(text, pos)) {
            while (pos < size && data[pos] != u'\n' && data[pos] != u'\r')
                ++pos;
            if (pos < size)
                skipBreak();
            continue;
        }
        record.line = line;
        record.fields.clear();
        bool recordDone = false;
        while (!recordDone) {
            field.clear();
            if (pos < size && data[pos] == quote) {
                // An unclosed quote is reported at the line where it opened, not at the end of the
                // text.
                const int opened = line;
                ++pos;
                for (;;) {
                    if (pos >= size)
                        return fail(opened, QStringLiteral("Ein Anführungszeichen wird nicht geschlossen."));
                    const char16_t c = data[pos];
                    if (c == quote) {
                        if (pos + 1 < size && data[pos + 1] == quote) {
                            field.append(QChar(quote));
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (isForeignControl(c))
                        return fail(line, QStringLiteral("Die Datei enthält Steuerzeichen; sie ist keine Textdatei."));
                    // Breaks inside quotes are kept in the field and counted, CR LF once, so later
                    // records keep correct line numbers.
                    if (c == u'\n' || (c == u'\r' && !(pos + 1 < size && data[pos + 1] == u'\n')))
                        ++line;
                    field.append(QChar(c));
                    ++pos;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator or the line's end.
            const qsizetype start = pos;
            while (pos < size) {
                const char16_t c = data[pos];
                if (c == separator || c == u'\n' || c == u'\r')
                    break;
                if (isForeignControl(c))
                    return fail(line, QStringLiteral("Die Datei enthält Steuerzeichen; sie ist keine Textdatei."));
                ++pos;
            }
            field.append(text.sliced(start, pos - start));
            record.fields.append(field);
            // A separator at the very end, as in "a;", still yields an empty field on the next
            // pass, so that record has two fields.
            if (pos < size && data[pos] == separator) {
                ++pos;
                continue;
            }
            if (pos < size)
                skipBreak();
            recordDone = true;
        }
        // Stopping at the callback's request is not a failure and returns true.
        if (!take(record))
            return true;
    }
    return true;
}
