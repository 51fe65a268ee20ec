#pragma once

#include "Reading/ReadingPlan.h"

#include <QString>
#include <optional>
#include <span>

namespace lumera {

// Finds the sentence that holds a key idea, among a run of consecutive sentences of `plan`
// (for the plan, the sentences of one section). Texts are compared as plain words: folded for
// case and diacritics and split at everything that is not a letter, mark or number.
// Sentences are answered by their index in the plan.
namespace KeyIdeaPlace {

// The sentence a phrase was quoted from: the first whose plain words begin with the quote's,
// else the first that holds them anywhere. A quote of fewer than 3 words places nothing.
std::optional<int> sentenceForQuote(const QString& quote, const ReadingPlan& plan,
                                    std::span<const ReadingPlan::Sentence> among);

// The sentence sharing the most word stems with the idea, at least 2; the earlier on a tie.
std::optional<int> sentenceForIdea(const QString& idea, const ReadingPlan& plan,
                                   std::span<const ReadingPlan::Sentence> among);

} // namespace KeyIdeaPlace

} // namespace lumera
