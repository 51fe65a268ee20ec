#pragma once

// A span of a document's reading tokens that other records keep (highlights, margin threads,
// term uses, proposed edits), with what it takes to find it again after the document changed.
// The reading plan's operations that turn token indexes into quotes, places and ranges are
// free functions here, taking the plan first.

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <functional>
#include <optional>

namespace lumera {

// A closed range of indexes, `first` to `last` both included.
struct ClosedRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

struct WordRange {
    // Where a range lies in terms of blocks, so it can be found again after tokens move.
    struct Place {
        QString block;    // id of the block of the first token
        int word = 0;     // the first token's offset among that block's tokens
        QString endBlock; // id of the block of the last token
        int endWord = 0;  // the last token's offset among endBlock's tokens
        friend bool operator==(const Place&, const Place&) = default;
    };

    int first = 0;
    int last = 0;
    QString quote;          // the range's text when it was made
    std::optional<int> row; // a body row of a single table card (0 = the row after the header)
    std::optional<Place> place;

    // The range reads its quote at its indexes in `plan`.
    bool stands(const ReadingPlan& plan) const;
    // The range found again in `plan`, with current indexes and place; absent when lost.
    std::optional<WordRange> settled(const ReadingPlan& plan) const;
    bool overlaps(const WordRange& other) const;

    friend bool operator==(const WordRange&, const WordRange&) = default;
};

// The text of the word tokens first...last: one stretch per block as the block's text has
// it, stretches joined by one space; cards contribute nothing. "" outside the plan.
QString quote(const ReadingPlan& plan, int first, int last);
// The words behind a card token (a table's cells, or one body row of them); absent for a
// word token, a token outside the plan or a row the table does not have.
std::optional<QString> cardWords(const ReadingPlan& plan, int token, std::optional<int> row);

// A range with its text and place; the indexes are taken as given.
WordRange wordRange(const ReadingPlan& plan, int first, int last,
                    std::optional<int> row = std::nullopt);
// The range of one sentence's tokens, by sentence index.
std::optional<WordRange> wordRange(const ReadingPlan& plan, int sentence);

// Where `quote` stands among the word tokens `in` (within one block), nearest to `near`.
std::optional<ClosedRange> words(const ReadingPlan& plan, const QString& quote, IndexRange in,
                                 int near);

std::optional<WordRange::Place> place(const ReadingPlan& plan, int first, int last);
// The place of one token, the index clamped into the plan.
std::optional<WordRange::Place> place(const ReadingPlan& plan, int of);
// The token a place names, never beyond its block's last token.
std::optional<int> token(const ReadingPlan& plan, const WordRange::Place& at);

template <> struct JsonCodec<WordRange::Place> {
    static Json encode(const WordRange::Place& place);
    static WordRange::Place decode(const Json& value);
};

template <> struct JsonCodec<WordRange> {
    static Json encode(const WordRange& range);
    static WordRange decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::WordRange::Place> {
    std::size_t operator()(const lumera::WordRange::Place& value) const noexcept {
        return lumera::Hashing::of(value.block, value.word, value.endBlock, value.endWord);
    }
};

template <> struct std::hash<lumera::WordRange> {
    std::size_t operator()(const lumera::WordRange& value) const noexcept {
        return lumera::Hashing::of(value.first, value.last, value.quote, value.row, value.place);
    }
};
