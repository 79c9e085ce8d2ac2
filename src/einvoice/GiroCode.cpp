/*
 * Builds the EPC credit-transfer payload, carries it to report templates inside a girocode:
 * address and draws it with libqrencode as a grayscale image. The address holds the payload
 * percent-encoded, and image decodes it back to the same bytes, so the picture shows exactly the
 * payload built.
 */
#include "GiroCode.h"

#include "printing/CompanyData.h"

#include <qrencode.h>

using namespace Qt::StringLiterals;

namespace {

const QString Scheme = u"girocode"_s;
constexpr Cents LargestAmount = 99999999999; // 999,999,999.99 EUR

// Printable characters of one line: no line breaks inside a field, blanks folded.
QString field(const QString &text, int maxLength)
{
    // simplified folds line breaks and whitespace runs into single blanks; the trim after the cut
    // removes a blank the limit may leave at the end.
    return text.simplified().left(maxLength).trimmed();
}

} // namespace

namespace GiroCode {

QByteArray payload(const QString &name, const QString &iban, const QString &bic, Cents amount, const QString &reference)
{
    const QString account = Iban::normalized(iban);
    // The name is judged after folding, so one made only of blanks counts as missing.
    if (amount <= 0 || amount > LargestAmount || !Iban::isValid(account) || field(name, 70).isEmpty())
        return {};
    const QStringList lines = {
        u"BCD"_s,
        u"002"_s,
        u"1"_s, // UTF-8
        u"SCT"_s,
        field(bic, 11).toUpper(),
        field(name, 70),
        account,
        u"EUR"_s + CentsText(amount),
        QString(), // purpose
        QString(), // structured creditor reference
        field(reference, 140),
    };
    QStringList used = lines;
    // The last filled line ends the code.
    while (!used.isEmpty() && used.constLast().isEmpty())
        used.removeLast();
    return used.join(u'\n').toUtf8();
}

QString imageUrl(const QByteArray &payload)
{
    // Percent-encoding keeps line breaks and non-ASCII bytes intact inside the address.
    return Scheme + u':' + QString::fromLatin1(payload.toPercentEncoding());
}

bool isImageUrl(const QUrl &url)
{
    return url.scheme() == Scheme;
}

QImage image(const QUrl &url, int moduleSize)
{
    if (!isImageUrl(url))
        return {};
    // The fully encoded path keeps the escapes, so decoding yields the payload bytes unchanged.
    return image(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), moduleSize);
}

QImage image(const QByteArray &payload, int moduleSize)
{
    if (payload.isEmpty() || moduleSize < 1)
        return {};
    // Error correction level M, as the EPC guideline asks.
    QRcode *code = QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()),
                                     0, QR_ECLEVEL_M);
    if (!code)
        return {};
    constexpr int QuietZone = 4;
    // A 25-module code with moduleSize 8 gives (25 + 8) × 8 = 264 pixels a side.
    const int modules = code->width + 2 * QuietZone;
    QImage picture(modules * moduleSize, modules * moduleSize, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each data byte marks a dark module; the white fill stands for the rest and
            // the quiet zone.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                uchar *row = picture.scanLine((y + QuietZone) * moduleSize + dy);
                std::fill_n(row + (x + QuietZone) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    // The code is freed only on this path; the early returns happen before it exists or when
    // encoding failed.
    QRcode_free(code);
    return picture;
}

} // namespace GiroCode
