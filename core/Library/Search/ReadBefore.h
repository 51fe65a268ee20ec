#pragma once

#include "Library/Search/PassageMatcher.h"
#include "Library/Search/PassageQuery.h"
#include "Model/Date.h"
#include "Model/Document.h"
#include "Model/Hashing.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// A sentence of the open document that says much the same as a passage of another document
// the reader has already read, with when that was read.
struct ReadBefore {
    int sentence = 0; // the open document's sentence index, as the caller gave it
    QUuid document;   // the document read before
    QString title;
    int block = 0; // the block of that document holding the passage
    QString quote; // the passage's sentence that matched, trimmed
    Date readAt;
    double strength = 0; // the weighted share of the query's terms the quote holds

    // A sentence the margin shows: its index in the open document's plan and its text.
    struct Sentence {
        int index = 0;
        QString text;
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };
    // The sentence of a passage that holds most of a query.
    struct Best {
        QString quote;
        double share = 0;
        int words = 0; // terms found in it
        // Enough of the query, and enough of its terms, to say the two sentences agree.
        bool qualifies() const;
        friend bool operator==(const Best&, const Best&) = default;
    };

    static constexpr int hitLimit = 12;
    // Fewer terms than this make too loose a query to say two sentences agree.
    static constexpr int fewestTerms = 4;
    static constexpr double leastShare = 0.6666666666666666;
    // Longer passage sentences are never scored.
    static constexpr qsizetype longestQuote = 400;

    // "12/<document UUID in upper case>/4": the match's identity in display lists.
    QString id() const;

    // The passage query of a sentence, with any date it names cleared; none when the
    // sentence is not worth a search.
    static std::optional<PassageSearch::Query> query(const QString& text, Date now,
                                                     const Calendar& calendar);
    // The passage sentence whose found terms weigh most; none when no sentence holds any.
    // `weights` has one weight per term of the matcher's query, in order.
    static std::optional<Best> best(const QString& passage, PassageSearch::Matcher& matcher,
                                    const std::vector<double>& weights);
    // The reading-plan tokens of each block of `document` as [lower, upper); a block without
    // tokens gives an empty range. The plan is the one reading records are kept against.
    static std::vector<std::pair<int, int>> blockTokens(const Document& document);

    friend bool operator==(const ReadBefore&, const ReadBefore&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::ReadBefore> {
    std::size_t operator()(const lumera::ReadBefore& value) const noexcept {
        return lumera::Hashing::of(value.sentence, value.document, value.title, value.block,
                                   value.quote, value.readAt, value.strength);
    }
};
