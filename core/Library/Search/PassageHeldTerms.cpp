#include "Library/Search/PassageHeldTerms.h"

#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace lumera {

namespace {

constexpr int heldTermsTextColumn = 1; // passages_fts (context, text)

void heldTermsOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
                    sqlite3_value**) {
    if (api->xPhraseCount(fts) > heldTermsMostPhrases) {
        sqlite3_result_null(result);
        return;
    }
    int places = 0;
    int code = api->xInstCount(fts, &places);
    sqlite3_int64 held = 0;
    for (int index = 0; code == SQLITE_OK && index < places; ++index) {
        int phrase = 0;
        int column = 0;
        int offset = 0;
        code = api->xInst(fts, index, &phrase, &column, &offset);
        if (code == SQLITE_OK && column == heldTermsTextColumn) held |= sqlite3_int64(1) << phrase;
    }
    if (code != SQLITE_OK)
        sqlite3_result_error_code(result, code);
    else
        sqlite3_result_int64(result, held);
}

void textTokensOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
                     sqlite3_value**) {
    int tokens = 0;
    const int code = api->xColumnSize(fts, heldTermsTextColumn, &tokens);
    if (code != SQLITE_OK)
        sqlite3_result_error_code(result, code);
    else
        sqlite3_result_int(result, tokens);
}

// The first byte at or after `from` that is a digit or not ASCII, or `size`. Passages are read
// eight bytes at a time: a candidate's text is scanned whole, and most hold neither.
std::size_t digitOrWideByte(const unsigned char* bytes, std::size_t from, std::size_t size) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x80 * ones;
    std::size_t index = from;
    for (; index + sizeof(std::uint64_t) <= size; index += sizeof(std::uint64_t)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes + index, sizeof eight);
        // With the high bits cleared no byte carries into the next: adding 0x80 - '0' sets a
        // byte's high bit from '0' up, adding 0x80 - ('9' + 1) from past '9'.
        const std::uint64_t low = eight & ~highBits;
        const std::uint64_t digits = (low + (0x80 - '0') * ones) & ~(low + (0x80 - '9' - 1) * ones);
        if (((eight | digits) & highBits) != 0) break;
    }
    for (; index < size; ++index)
        if (bytes[index] >= 0x80 || (bytes[index] >= '0' && bytes[index] <= '9')) return index;
    return size;
}

} // namespace

bool addHeldTermsFunction(sqlite3* connection) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    fts5_api* api = nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (!api || api->iVersion < 2) return false;
    return api->xCreateFunction(api, "held_terms", nullptr, heldTermsOfRow, nullptr) == SQLITE_OK &&
           api->xCreateFunction(api, "text_tokens", nullptr, textTokensOfRow, nullptr) == SQLITE_OK;
}

std::int64_t textMarks(std::string_view utf8) {
    const auto isAlphanumeric = [](unsigned char unit) {
        return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') ||
               (unit >= 'A' && unit <= 'Z');
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::int64_t marks = 0;
    // Digits are rare in prose: only the word around one is looked at whole.
    for (std::size_t index = digitOrWideByte(bytes, 0, size); index < size;
         index = digitOrWideByte(bytes, index, size)) {
        if (bytes[index] >= 0x80) return wideMark;
        std::size_t first = index;
        while (first > 0 && isAlphanumeric(bytes[first - 1]))
            --first;
        std::size_t end = index;
        while (end < size && isAlphanumeric(bytes[end]))
            ++end;
        const unsigned char begins = bytes[first] | 0x20; // lower case, for a letter
        if (begins > '9') marks |= std::int64_t(1) << (begins - 'a');
        index = end;
    }
    return marks;
}

std::int64_t marksAgainst(std::string_view starts) {
    std::int64_t against = wideMark;
    for (char start : starts)
        if (start >= 'a' && start <= 'z') against |= std::int64_t(1) << (start - 'a');
    return against;
}

bool indexReadsAsMatcher(std::string_view utf8, std::string_view starts) {
    return marksReadAsMatcher(textMarks(utf8), starts);
}

} // namespace lumera
