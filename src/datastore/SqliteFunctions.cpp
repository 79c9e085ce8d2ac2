#include "SqliteFunctions.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Decodes UTF-8 to case-folded code points. Malformed bytes are taken as they are.
void foldUtf8(const unsigned char *s, int n, std::vector<char32_t> &out)
{
    out.clear();
    out.reserve(static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp = c;
        int len = 1;
        if (c >= 0xF0 && i + 3 < n) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < n) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < n) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        }
        if (cp < 0x80) {
            if (cp >= 'A' && cp <= 'Z')
                cp += 'a' - 'A';
        } else {
            cp = QChar::toCaseFolded(cp);
        }
        out.push_back(cp);
        i += len;
    }
}

bool containsFolded(const std::vector<char32_t> &hay, const std::vector<char32_t> &needle)
{
    if (needle.empty())
        return true;
    if (hay.size() < needle.size())
        return false;
    const size_t last = hay.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (hay[i] != needle[0])
            continue;
        size_t j = 1;
        while (j < needle.size() && hay[i + j] == needle[j])
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

// The folded needle; when all its characters are Latin-1 (German text always
// is), also as folded UTF-8 bytes for the fast search.
struct Needle
{
    std::vector<char32_t> folded;
    std::string latin1; // empty unless every character is below U+0100
};

// The byte at k of UTF-8 text, folded: ASCII capitals and the capitals of
// Latin-1 (U+00C0 to U+00DE, encoded C3 80 to C3 9E, but not the sign U+00D7)
// become small letters. Other characters stay as they are.
inline unsigned char foldedByte(const unsigned char *s, int k)
{
    const unsigned char c = s[k];
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    if (k > 0 && s[k - 1] == 0xC3 && c <= 0x9E && c != 0x97)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

// Whether the folded needle stands at position i of the text.
inline bool matchesAt(const unsigned char *hay, int i, const std::string &needle)
{
    const int m = static_cast<int>(needle.size());
    for (int j = 0; j < m; ++j) {
        if (foldedByte(hay, i + j) != static_cast<unsigned char>(needle[size_t(j)]))
            return false;
    }
    return true;
}

// Searches folded bytes. A match can only start where a character starts: the
// needle's first byte is never a continuation byte. Candidates are found with
// memchr on a byte that folding leaves alone (a lead byte of the needle), or on
// both cases of its first letter, so most of the text is passed over at memchr's
// speed rather than byte by byte.
bool containsLatin1(const unsigned char *hay, int n, const std::string &needle)
{
    const int m = static_cast<int>(needle.size());
    if (m == 0)
        return true;
    const int last = n - m; // the last position a match can start at
    if (last < 0)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(needle.data());

    // A lead byte of a multi-byte character is the same in both cases.
    for (int k = 0; k < m; ++k) {
        if (bytes[k] < 0xC0)
            continue;
        const unsigned char *from = hay + k;
        const unsigned char *end = hay + last + k + 1;
        while (from < end) {
            const auto *p = static_cast<const unsigned char *>(memchr(from, bytes[k], size_t(end - from)));
            if (!p)
                return false;
            if (matchesAt(hay, int(p - hay) - k, needle))
                return true;
            from = p + 1;
        }
        return false;
    }

    // ASCII needle: its first byte in either case.
    const unsigned char lower = bytes[0];
    const unsigned char upper =
        (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - ('a' - 'A')) : lower;
    const unsigned char *end = hay + last + 1;
    const unsigned char *nextLower = static_cast<const unsigned char *>(memchr(hay, lower, size_t(end - hay)));
    const unsigned char *nextUpper =
        upper == lower ? nullptr : static_cast<const unsigned char *>(memchr(hay, upper, size_t(end - hay)));
    while (nextLower || nextUpper) {
        const bool takeLower = nextLower && (!nextUpper || nextLower < nextUpper);
        const unsigned char *p = takeLower ? nextLower : nextUpper;
        if (matchesAt(hay, int(p - hay), needle))
            return true;
        const unsigned char wanted = takeLower ? lower : upper;
        const auto *next =
            p + 1 < end ? static_cast<const unsigned char *>(memchr(p + 1, wanted, size_t(end - p - 1))) : nullptr;
        (takeLower ? nextLower : nextUpper) = next;
    }
    return false;
}

bool anyArgumentContains(sqlite3_value **argv, int argc, const Needle &needle)
{
    thread_local std::vector<char32_t> hay;
    for (int a = 1; a < argc; ++a) {
        if (sqlite3_value_type(argv[a]) == SQLITE_NULL)
            continue;
        const unsigned char *text = sqlite3_value_text(argv[a]);
        const int bytes = sqlite3_value_bytes(argv[a]);
        if (!needle.latin1.empty()) {
            if (containsLatin1(text, bytes, needle.latin1))
                return true;
            continue;
        }
        foldUtf8(text, bytes, hay);
        if (containsFolded(hay, needle.folded))
            return true;
    }
    return false;
}

void deleteNeedle(void *p)
{
    delete static_cast<Needle *>(p);
}

void belvaroContains(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The needle is the same for every row of one statement: fold it once and
    // keep it with the statement.
    if (auto *cached = static_cast<Needle *>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, anyArgumentContains(argv, argc, *cached));
        return;
    }
    auto *needle = new Needle;
    foldUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), needle->folded);
    if (std::all_of(needle->folded.begin(), needle->folded.end(), [](char32_t c) { return c < 0x100; })) {
        for (char32_t c : needle->folded) {
            if (c < 0x80) {
                needle->latin1 += static_cast<char>(c);
            } else {
                needle->latin1 += static_cast<char>(0xC0 | (c >> 6));
                needle->latin1 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    if (needle->folded.empty()) {
        delete needle;
        sqlite3_result_int(ctx, 1);
        return;
    }
    sqlite3_result_int(ctx, anyArgumentContains(argv, argc, *needle));
    sqlite3_set_auxdata(ctx, 0, needle, deleteNeedle); // takes ownership, may free at once
}

} // namespace

bool registerBelvaroFunctions(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "belvaro_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      belvaroContains, nullptr, nullptr, nullptr) == SQLITE_OK;
}
