#include "SqliteFunctions.h"

#include <QChar>
#include <sqlite3.h>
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

void deleteNeedle(void *p)
{
    delete static_cast<std::vector<char32_t> *>(p);
}

bool anyArgumentContains(sqlite3_value **argv, int argc, const std::vector<char32_t> &needle)
{
    thread_local std::vector<char32_t> hay;
    for (int a = 1; a < argc; ++a) {
        if (sqlite3_value_type(argv[a]) == SQLITE_NULL)
            continue;
        foldUtf8(sqlite3_value_text(argv[a]), sqlite3_value_bytes(argv[a]), hay);
        if (containsFolded(hay, needle))
            return true;
    }
    return false;
}

void belvaroContains(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The needle is the same for every row of one statement: fold it once and
    // keep it with the statement.
    if (auto *cached = static_cast<std::vector<char32_t> *>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, anyArgumentContains(argv, argc, *cached));
        return;
    }
    auto *needle = new std::vector<char32_t>;
    foldUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), *needle);
    sqlite3_result_int(ctx, anyArgumentContains(argv, argc, *needle));
    sqlite3_set_auxdata(ctx, 0, needle, deleteNeedle); // takes ownership, may free at once
}

} // namespace

bool registerBelvaroFunctions(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "belvaro_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      belvaroContains, nullptr, nullptr, nullptr) == SQLITE_OK;
}
