#include "Reading/DrawnWords.h"

#include "Reading/PlanTokens.h"

#include <algorithm>

namespace lumera {

namespace {

// How many units trimming took off the front of a sentence: where its text begins in the
// block's text. Trimmed units are white space, so the first match is the right one.
int leadOf(const ReadingPlan::Sentence& sentence, const QString& text, const QString& blockText) {
    const auto& range = sentence.range;
    const qsizetype room = range.length - text.size();
    for (qsizetype lead = 0; lead <= room; ++lead)
        if (QStringView(blockText).mid(range.location + lead, text.size()) == text)
            return int(lead);
    return 0;
}

} // namespace

std::optional<DrawnWords::Word> DrawnWords::word(int at) const {
    if (words.empty()) return std::nullopt;
    auto after = std::upper_bound(words.begin(), words.end(), at,
                                  [](int offset, const Word& w) { return offset < w.range.lower; });
    return after == words.begin() ? words.front() : *(after - 1);
}

std::optional<DrawnWords::Range> DrawnWords::span(int first, int last) const {
    std::optional<Range> result;
    for (const auto& w : words) {
        if (w.token < first || w.token > last) continue;
        if (!result) result = Range{w.range.lower, w.range.upper};
        result->upper = w.range.upper;
    }
    return result;
}

DrawnWords drawnWords(const ReadingPlan& plan, IndexRange tokens) {
    DrawnWords drawn;
    const int count = PlanTokens::count(plan);
    if (tokens.lower >= tokens.upper || tokens.lower < 0 || tokens.lower >= count) return drawn;
    const int upper = std::min(tokens.upper, count);
    const auto start = PlanTokens::at(plan, tokens.lower).range.location;
    for (int t = tokens.lower; t < upper; ++t) {
        const auto& token = PlanTokens::at(plan, t);
        if (!token.isWord()) continue;
        const int lower = int(token.range.location - start);
        drawn.words.push_back({t, {lower, lower + int(token.range.length)}});
    }
    return drawn;
}

DrawnWords drawnWords(const ReadingPlan& plan, const std::vector<int>& sentences,
                      const std::function<int(int)>& after, int removed, int added) {
    DrawnWords drawn;
    int offset = 0;
    for (const int index : sentences) {
        // Callers list sentences of the plan; anything else is passed over.
        if (index < 0 || std::size_t(index) >= plan.sentences.size()) continue;
        const auto& sentence = plan.sentences[std::size_t(index)];
        const QString text = plan.text(sentence);
        const int lead = leadOf(sentence, text, PlanTokens::blockText(plan, sentence.block));
        const int base = offset - int(sentence.range.location) - lead;
        for (int t = sentence.tokens.lower; t < sentence.tokens.upper; ++t) {
            const auto& token = PlanTokens::at(plan, t);
            if (!token.isWord()) continue;
            const int start = base + int(token.range.location);
            if (start < removed) continue;
            const int moved = start + added - removed;
            drawn.words.push_back({t, {moved, moved + int(token.range.length)}});
        }
        offset += int(text.size()) + after(index) + 1;
    }
    return drawn;
}

} // namespace lumera
