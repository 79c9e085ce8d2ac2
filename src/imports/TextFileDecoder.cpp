#include "TextFileDecoder.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace TextFileDecoder {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes it leaves undefined become
// the control characters of the same number, as Windows itself maps them.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(Windows1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QString decodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

} // namespace

DecodedText decode(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return {decodeWith(QStringDecoder::Utf8, view.sliced(3)), Encoding::Utf8WithBom};
    if (view.startsWith("\xFF\xFE"))
        return {decodeWith(QStringDecoder::Utf16LE, view.sliced(2)), Encoding::Utf16LE};
    if (view.startsWith("\xFE\xFF"))
        return {decodeWith(QStringDecoder::Utf16BE, view.sliced(2)), Encoding::Utf16BE};

    // A Windows-1252 text with umlauts is never valid UTF-8 (an umlaut byte would have to be followed
    // by continuation bytes), so a clean decode means UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return {std::move(text), Encoding::Utf8};
    return {fromWindows1252(view), Encoding::Windows1252};
}

bool readFile(const QString &path, DecodedText *decoded, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht gelesen werden: ") +
                 file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht gelesen werden: ") +
                 file.errorString();
        return false;
    }
    *decoded = decode(bytes);
    return true;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace TextFileDecoder
