#include "Library/Search/PassageHeldTerms.h"

#include "Library/Search/PassageMatcher.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <type_traits>
#include <vector>

namespace lumera {

namespace {

constexpr int heldTermsTextColumn = 1; // passages_fts (context, text)

// The bits of the phrases the index places in the row's text and anywhere in it; SQLite's code.
struct Placed {
    std::int64_t inText = 0;
    std::int64_t anywhere = 0;
};
int placedPhrases(const Fts5ExtensionApi* api, Fts5Context* fts, Placed& placed) {
    int places = 0;
    int code = api->xInstCount(fts, &places);
    for (int index = 0; code == SQLITE_OK && index < places; ++index) {
        int phrase = 0;
        int column = 0;
        int offset = 0;
        code = api->xInst(fts, index, &phrase, &column, &offset);
        if (code != SQLITE_OK) break;
        placed.anywhere |= std::int64_t(1) << phrase;
        if (column == heldTermsTextColumn) placed.inText |= std::int64_t(1) << phrase;
    }
    return code;
}

void heldTermsOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
                    sqlite3_value**) {
    if (api->xPhraseCount(fts) > heldTermsMostPhrases) {
        sqlite3_result_null(result);
        return;
    }
    Placed placed;
    if (const int code = placedPhrases(api, fts, placed); code != SQLITE_OK)
        sqlite3_result_error_code(result, code);
    else
        sqlite3_result_int64(result, placed.inText);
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

// What the ranking reads of each match, gathered in one call, as PassageHeldTerms.h tells.
void placesOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result,
                 int count, sqlite3_value** values) {
    int tokens = 0;
    int code = api->xColumnSize(fts, heldTermsTextColumn, &tokens);
    const int phrases = api->xPhraseCount(fts);
    Placed placed{placesUnheld, 0};
    if (code == SQLITE_OK && phrases <= heldTermsMostPhrases) {
        placed.inText = 0;
        code = placedPhrases(api, fts, placed);
    }
    const auto [inText, anywhere] = placed;
    if (code != SQLITE_OK) {
        sqlite3_result_error_code(result, code);
        return;
    }
    const bool isLong = count > 0 && tokens > sqlite3_value_int(values[0]);
    if (phrases <= placesPackedPhrases) {
        sqlite3_result_int64(result, inText | anywhere << placesPackedPhrases |
                                         (isLong ? placesLongText : 0));
        return;
    }
    const std::int64_t held[2] = {inText, anywhere | (isLong ? placesLongText : 0)};
    sqlite3_result_blob(result, held, sizeof held, SQLITE_TRANSIENT);
}

// How many rows hold each of the first COUNT phrases, as PassageHeldTerms.h tells: counted once,
// on the first row, by the index's own query of each phrase.
void phraseRowsOfRow(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result,
                     int count, sqlite3_value** values) {
    if (api->xGetAuxdata(fts, 0) != nullptr) {
        sqlite3_result_null(result);
        return;
    }
    const int phrases = std::min(count > 0 ? sqlite3_value_int(values[0]) : 0, api->xPhraseCount(fts));
    auto* rows = new std::vector<std::int64_t>(std::size_t(std::max(phrases, 0)));
    const auto counted = [](const Fts5ExtensionApi*, Fts5Context*, void* row) {
        ++*static_cast<std::int64_t*>(row);
        return SQLITE_OK;
    };
    int code = SQLITE_OK;
    for (int phrase = 0; code == SQLITE_OK && phrase < phrases; ++phrase)
        code = api->xQueryPhrase(fts, phrase, &(*rows)[std::size_t(phrase)], counted);
    if (code == SQLITE_OK)
        code = api->xSetAuxdata(fts, rows, [](void* kept) {
            delete static_cast<std::vector<std::int64_t>*>(kept);
        });
    else
        delete rows;
    if (code != SQLITE_OK) {
        sqlite3_result_error_code(result, code);
        return;
    }
    if (rows->empty())
        sqlite3_result_zeroblob(result, 0);
    else
        sqlite3_result_blob(result, rows->data(), int(rows->size() * sizeof(std::int64_t)),
                            SQLITE_TRANSIENT);
}

// The first byte at or after `from` that is not ASCII, or `size`. Passages are read eight bytes
// at a time: a candidate's text is scanned whole, and most hold none.
std::size_t wideByte(const unsigned char* bytes, std::size_t from, std::size_t size) {
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::size_t index = from;
    for (; index + sizeof(std::uint64_t) <= size; index += sizeof(std::uint64_t)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes + index, sizeof eight);
        if ((eight & highBits) != 0) break;
    }
    for (; index < size; ++index)
        if (bytes[index] >= 0x80) return index;
    return size;
}

bool isAlphanumericByte(unsigned char unit) {
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') ||
           (unit >= 'A' && unit <= 'Z');
}

// The connection's full-text API, as SQLite hands it out; none where it has no FTS5.
fts5_api* fts5Api(sqlite3* connection) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    fts5_api* api = nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

// The index's own tokenizer, without its stemmer (which keeps a word's first letter): made once
// on a connection of its own and kept, used by one caller at a time (it folds into a buffer of
// its own).
class IndexTokenizer {
public:
    static IndexTokenizer& shared() {
        static IndexTokenizer tokenizer;
        return tokenizer;
    }

    // Calls `token` with each word the index makes of `utf8`; false where no tokenizer is there.
    template <class Token> bool tokens(std::string_view utf8, Token&& token) {
        const std::lock_guard lock(mutex_);
        if (!made_) return false;
        using Callback = decltype(token);
        const auto each = [](void* context, int, const char* bytes, int size, int, int) {
            (*static_cast<std::remove_reference_t<Callback>*>(context))(std::string_view(bytes, std::size_t(size)));
            return SQLITE_OK;
        };
        return methods_.xTokenize(made_, &token, FTS5_TOKENIZE_DOCUMENT, utf8.data(),
                                  int(utf8.size()), each) == SQLITE_OK;
    }

private:
    IndexTokenizer() {
        if (sqlite3_open_v2(":memory:", &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                            nullptr) != SQLITE_OK)
            return;
        fts5_api* api = fts5Api(connection_);
        void* data = nullptr;
        if (!api || api->xFindTokenizer(api, "unicode61", &data, &methods_) != SQLITE_OK) return;
        // As passages_fts is made.
        const char* arguments[] = {"remove_diacritics", "2"};
        if (methods_.xCreate(data, arguments, 2, &made_) != SQLITE_OK) made_ = nullptr;
    }

    std::mutex mutex_;
    sqlite3* connection_ = nullptr; // open for as long as the tokenizer is used
    fts5_tokenizer methods_{};
    Fts5Tokenizer* made_ = nullptr;
};

// The marks of a run of letters, digits and characters beyond ASCII: the letters that begin its
// words where the index and the matcher fold one apart, or to anything but ASCII letters and
// digits (which the two stem alike), or `wideMark` where they split the run into a different
// count of words (a run of words would then be broken in one and not in the other). Both split
// at ASCII characters that are no part of a word, so a run is taken alone.
std::int64_t wideRunMarks(std::string_view run) {
    const QString text = QString::fromUtf8(run.data(), qsizetype(run.size()));
    // Bytes that are not UTF-8 are read apart by the two.
    if (text.toUtf8() != QByteArrayView(run.data(), qsizetype(run.size()))) return wideMark;
    // A mark first may join the character before it when the matcher folds.
    const char32_t first = text.front().isHighSurrogate() && text.size() > 1
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : char32_t(text.front().unicode());
    if (QChar::isMark(first) || QChar::combiningClass(first) != 0) return wideMark;
    std::vector<std::string> indexWords;
    if (!IndexTokenizer::shared().tokens(
            run, [&](std::string_view word) { indexWords.emplace_back(word); }))
        return wideMark;
    const std::vector<QString> matcherWords = PassageSearch::words(text);
    if (matcherWords.size() != indexWords.size()) return wideMark;
    std::int64_t marks = 0;
    const auto mark = [&](char32_t begins) {
        if (begins >= 'a' && begins <= 'z') marks |= std::int64_t(1) << (begins - 'a');
    };
    for (std::size_t index = 0; index < indexWords.size(); ++index) {
        const std::string& indexWord = indexWords[index];
        const QString& matcherWord = matcherWords[index];
        const bool alike = std::all_of(indexWord.begin(), indexWord.end(),
                                       [](char unit) {
                                           return isAlphanumericByte(static_cast<unsigned char>(unit));
                                       }) &&
                           QLatin1StringView(indexWord.data(), qsizetype(indexWord.size())) == matcherWord;
        if (alike) continue;
        if (!indexWord.empty()) mark(char32_t(static_cast<unsigned char>(indexWord.front())));
        if (!matcherWord.isEmpty()) mark(char32_t(matcherWord.front().unicode()));
    }
    return marks;
}

} // namespace

bool addHeldTermsFunction(sqlite3* connection) {
    fts5_api* api = fts5Api(connection);
    if (!api || api->iVersion < 2) return false;
    return api->xCreateFunction(api, "held_terms", nullptr, heldTermsOfRow, nullptr) == SQLITE_OK &&
           api->xCreateFunction(api, "text_tokens", nullptr, textTokensOfRow, nullptr) == SQLITE_OK &&
           api->xCreateFunction(api, "passage_places", nullptr, placesOfRow, nullptr) == SQLITE_OK &&
           api->xCreateFunction(api, "phrase_rows", nullptr, phraseRowsOfRow, nullptr) == SQLITE_OK;
}

std::int64_t textMarks(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    const auto inRun = [](unsigned char unit) { return unit >= 0x80 || isAlphanumericByte(unit); };
    std::int64_t marks = 0;
    // Text beyond ASCII is rare in the library's prose: only the run around it is read whole.
    for (std::size_t index = wideByte(bytes, 0, size); index < size;
         index = wideByte(bytes, index, size)) {
        std::size_t first = index;
        while (first > 0 && inRun(bytes[first - 1]))
            --first;
        std::size_t end = index;
        while (end < size && inRun(bytes[end]))
            ++end;
        marks |= wideRunMarks(utf8.substr(first, end - first));
        if ((marks & wideMark) != 0) return wideMark;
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
