/*
 * Registers an FTS5 auxiliary function that gives a matched row's phrases in its text column as a
 * bit mask, and tells by bytes alone whether a text is plain enough for such a mask to be relied
 * on. The function must be added to a connection before a statement there names it. The text check
 * needs no database.
 */
#include "Library/Store/PassageHeldTerms.h"

#include <sqlite3.h>

namespace lumera {

namespace {

constexpr int heldTermsTextColumn = 1; // passages_fts (context, text)

// Bit n is phrase n, from 0: phrases 0 and 2 in the text give 1 | 4 = 5; one found only in the
// context sets nothing.
void heldTermsOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
                    sqlite3_value**) {
    // Null stays apart from 0, which says the text holds none.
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

} // namespace

bool addHeldTermsFunction(sqlite3* connection) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    fts5_api* api = nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    // The step fills api through the bound address; if it fails, api is still null here.
    if (!api || api->iVersion < 2) return false;
    return api->xCreateFunction(api, "held_terms", nullptr, heldTermsOfRow, nullptr) == SQLITE_OK;
}

bool indexReadsAsMatcher(std::string_view utf8) {
    const auto isAlphanumeric = [](unsigned char unit) {
        return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') ||
               (unit >= 'A' && unit <= 'Z');
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    // Digits are rare in prose: only the word around one is looked at whole.
    for (std::size_t index = 0; index < size; ++index) {
        const unsigned char unit = bytes[index];
        if (unit >= 0x80) return false;
        if (unit < '0' || unit > '9') continue;
        std::size_t first = index;
        while (first > 0 && isAlphanumeric(bytes[first - 1]))
            --first;
        std::size_t end = index;
        while (end < size && isAlphanumeric(bytes[end]))
            ++end;
        // "1984" passes; "3rd" fails at its r.
        for (std::size_t inWord = first; inWord < end; ++inWord)
            if (bytes[inWord] > '9') return false; // a letter beside the digit
        // The loop's increment then lands on end, so no run is scanned twice.
        index = end - 1;
    }
    return true;
}

} // namespace lumera
