/*
 * Looks through the block's sentences in up to two passes, the strict one first, and takes the
 * earliest match in plan order.
 */
#include "Library/Highlights/MarginAnswerPlace.h"

#include <QStringList>
#include <algorithm>

namespace lumera {

std::optional<ReadingPlan::Sentence> sentenceHolding(const ReadingPlan& plan, const QString& quote,
                                                     int block) {
    std::vector<const ReadingPlan::Sentence*> candidates;
    for (const ReadingPlan::Sentence& sentence : plan.sentences)
        if (sentence.block == block) candidates.push_back(&sentence);
    if (candidates.empty()) return std::nullopt;

    // Both sides are simplified, so a line break in the quote matches a space in the sentence.
    const QString wanted = quote.simplified();
    std::vector<QString> texts;
    for (const ReadingPlan::Sentence* sentence : candidates)
        texts.push_back(plan.text(*sentence).simplified());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (texts[i].contains(wanted)) return *candidates[i];

    // For "the cat sat down" a sentence needs only "the", "cat" and "sat", in any order and even
    // inside longer words.
    const QStringList opening = wanted.split(u' ', Qt::SkipEmptyParts).mid(0, 3);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (std::all_of(opening.begin(), opening.end(),
                        [&](const QString& word) { return texts[i].contains(word); }))
            return *candidates[i];
    return *candidates.front();
}

} // namespace lumera
