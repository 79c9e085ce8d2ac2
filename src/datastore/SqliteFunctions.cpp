#include "SqliteFunctions.h"

#include <QChar>
#include <algorithm>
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

// The folded needle; when it is plain ASCII, also as bytes for the fast search.
struct Needle
{
    std::vector<char32_t> folded;
    std::string ascii; // empty unless every character is ASCII
};

inline unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Only ASCII bytes can match an ASCII needle: in UTF-8 every byte of another
// character is 0x80 or above.
bool containsAscii(const unsigned char *hay, int n, const std::string &needle)
{
    const int m = static_cast<int>(needle.size());
    const unsigned char first = static_cast<unsigned char>(needle[0]);
    for (int i = 0; i + m <= n; ++i) {
        if (lowerAscii(hay[i]) != first)
            continue;
        int j = 1;
        while (j < m && lowerAscii(hay[i + j]) == static_cast<unsigned char>(needle[size_t(j)]))
            ++j;
        if (j == m)
            return true;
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
        if (!needle.ascii.empty()) {
            if (containsAscii(text, bytes, needle.ascii))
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
    if (std::all_of(needle->folded.begin(), needle->folded.end(), [](char32_t c) { return c < 0x80; }))
        needle->ascii.assign(needle->folded.begin(), needle->folded.end());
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
