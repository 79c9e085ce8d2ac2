#pragma once

#include <QByteArray>
#include <QString>

// Text files handed to the program by other programs: shop systems, spreadsheets, older versions of
// this program. Their encoding is never declared, so it is decided from the bytes alone.
namespace TextFileDecoder {

enum class Encoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Windows1252 };

struct DecodedText
{
    QString text;
    Encoding encoding = Encoding::Utf8;
};

// A byte order mark decides; otherwise bytes that are valid UTF-8 are UTF-8 (plain ASCII included)
// and anything else is Windows-1252, the code page of German Windows systems. The mark is not part
// of the text; line breaks stay as they are.
DecodedText decode(const QByteArray &bytes);

// Reads a whole file and decodes it; false with a German message naming the file when it cannot be read.
bool readFile(const QString &path, DecodedText *decoded, QString *error);

// Splits a text into lines at CR LF, LF or a lone CR; the breaks are not part of the lines. A break
// at the very end makes no empty last line.
QStringList splitLines(const QString &text);

} // namespace TextFileDecoder
