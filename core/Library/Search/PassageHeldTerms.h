#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace lumera {

// "held_terms(passages_fts)", a function of the passage index for full-text queries: one bit per
// phrase of the MATCH expression (bit 0 the first) that the index places in the row's text
// column. It reads the places the ranking has already gathered, not the text. NULL for an
// expression of more phrases than the bits hold.
inline constexpr int heldTermsMostPhrases = 62;
// "text_tokens(passages_fts)": how many words the index holds of the row's text column, from
// its own record of sizes, so that a long text is known as such without being read.
// "passage_places(passages_fts, WORDS)": the bits of "held_terms" and the same bits for the
// phrases placed anywhere in the row (its context too), with `placesLongText` where the text
// holds more than WORDS words. For an expression of at most `placesPackedPhrases`
// phrases one integer: the text's bits, the bits anywhere shifted by `placesPackedPhrases`, and
// the long bit; for more, the bytes of two integers in native byte order, the text's bits (or
// `placesUnheld` where the expression has more phrases than the bits hold) and the bits
// anywhere with the long bit. An integer per row where a blob's copy cost as much as the call.
inline constexpr int placesPackedPhrases = 31;
inline constexpr std::int64_t placesUnheld = -1;
inline constexpr std::int64_t placesLongText = std::int64_t(1) << 62;
// "phrase_rows(passages_fts, COUNT)": on the first row only, how many rows of the index hold each
// of the expression's first COUNT phrases anywhere (each phrase's own "count(*) ... MATCH"), as
// the bytes of as many integers in native byte order; NULL on every later row. The index reads
// each phrase's rows by itself, without a statement's steps for each, and where the expression
// holds the phrases beside others a search counts them in the statement it runs anyway.
// Adds the four to one connection; false when SQLite offers no full-text extension API.
bool addHeldTermsFunction(sqlite3* connection);

// Whether the index's words of `utf8` are the matcher's for a query whose words begin with the
// lower-case letters `starts`: the two split every run that holds characters beyond ASCII into
// as many words, and fold each of them to the same ASCII letters and digits, unless it begins
// as no word of the query does. Words of ASCII letters and digits the two stem alike; a word
// begun otherwise is held by neither, and both count it as one word of a phrase's run.
bool indexReadsAsMatcher(std::string_view utf8, std::string_view starts);

// What decides whether the index's words of a text are the matcher's, whatever the query, kept
// beside each passage as "text_marks" so that the text need not be read to know it: bit i for
// each letter 'a' + i that begins, as either of the two takes it, a word of a run holding
// characters beyond ASCII that the two fold apart or to more than ASCII letters and digits;
// `wideMark` alone where they split such a run into different counts of words. Marks written
// before may hold more letters, and `wideMark` for any text beyond ASCII: they only read more.
inline constexpr std::int64_t wideMark = std::int64_t(1) << 26;
std::int64_t textMarks(std::string_view utf8);
// The marks that keep the index from telling a query whose words begin with `starts`.
std::int64_t marksAgainst(std::string_view starts);
inline bool marksReadAsMatcher(std::int64_t marks, std::string_view starts) {
    return (marks & marksAgainst(starts)) == 0;
}

} // namespace lumera
