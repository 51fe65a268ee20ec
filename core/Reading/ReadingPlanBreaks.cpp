// Where sections may end: block token ranges, anchors, break candidates and the check of a
// list of section ends. Static so that they can run while a plan is being built.

#include "Reading/ReadingPlan.h"

#include <algorithm>

namespace lumera {

// Relies on a block's tokens being adjacent with endsBlock set on the last: each such token closes
// the range begun after the previous one. Blocks without tokens get no entry.
ReadingPlan::BlockTokens ReadingPlan::blockTokensOf(const Document& document,
                                                    const std::vector<Token>& tokens) {
    BlockTokens result;
    int start = 0;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token& token = tokens[size_t(i)];
        if (!token.endsBlock) continue;
        result[document.blocks[size_t(token.block)].id] = {start, i + 1};
        start = i + 1;
    }
    return result;
}

std::optional<int> ReadingPlan::resolve(const SectionPlan::Anchor& anchor,
                                        const std::vector<Token>& tokens,
                                        const BlockTokens& blockTokens) {
    const auto found = blockTokens.find(anchor.block);
    if (found == blockTokens.end()) return std::nullopt;
    const IndexRange range = found->second;
    // An anchor without an offset names the end of its block, whatever the last token is.
    if (!anchor.offset) return range.upper;
    const qint64 offset = *anchor.offset;
    // Walks back to the last word ending at or before the offset. If a sentence's last word spans
    // 0..<3 and the next word starts at 4, offsets 3 and 4 both resolve to just past the first
    // word, while offset 5 already reaches into the next and is absent.
    for (int k = range.upper - 1; k >= range.lower; --k) {
        const Token& token = tokens[size_t(k)];
        if (!token.isWord() || token.range.end() > offset) continue;
        if (!token.endsSentence) return std::nullopt;
        if (k + 1 < range.upper && tokens[size_t(k + 1)].range.location < offset)
            return std::nullopt;
        return k + 1;
    }
    return std::nullopt;
}

std::vector<ReadingPlan::BreakCandidate>
ReadingPlan::breakCandidates(const Document& document, const std::vector<Token>& tokens,
                             const std::vector<Sentence>& sentences, const Options& options) {
    std::vector<BreakCandidate> result;
    if (tokens.empty()) return result;
    // Counted ahead of the main loop, because whether a sentence end inside a block qualifies
    // depends on the whole block's words, including those still to come.
    std::vector<int> blockWords(document.blocks.size(), 0);
    for (const Token& token : tokens)
        if (token.isWord()) ++blockWords[size_t(token.block)];

    int words = 0;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token& token = tokens[size_t(i)];
        if (token.isWord()) ++words;
        const Block& block = document.blocks[size_t(token.block)];
        // Made only for a place that becomes a candidate: most tokens are none.
        const auto sentence = [&]() -> std::optional<QString> {
            // A place just after a card has no sentence, so its anchor carries none.
            const OptionalIndex holding = sentenceOf(sentences, i);
            if (!holding) return std::nullopt;
            return sentences[size_t(*holding)].id();
        };
        // Tested first so that the end of the text is a candidate even when the last block is a
        // heading; problem and hasValidEnds both need the last candidate to be that end.
        if (i + 1 == int(tokens.size())) {
            result.push_back({i + 1, words, {block.id, std::nullopt, sentence()}});
        } else if (token.endsBlock) {
            // A section never ends on a heading.
            if (!block.isHeading())
                result.push_back({i + 1, words, {block.id, std::nullopt, sentence()}});
        } else if (token.isWord() && token.endsSentence &&
                   blockWords[size_t(token.block)] > options.max) {
            // Only these candidates carry an offset; with it, resolve leads back to the same token
            // index.
            result.push_back({i + 1, words, {block.id, qint64(token.range.end()), sentence()}});
        }
    }
    return result;
}

std::vector<ReadingPlan::BreakCandidate> ReadingPlan::breakCandidates() const {
    return breakCandidates(document, tokens, sentences, options);
}

std::optional<SectionPlan::Anchor> ReadingPlan::anchor(const Sentence& sentence) const {
    // Searches from the back for the last word, whose end becomes the offset.
    for (int k = sentence.tokens.upper - 1; k >= sentence.tokens.lower; --k) {
        const Token& token = tokens[size_t(k)];
        if (!token.isWord()) continue;
        return SectionPlan::Anchor{document.blocks[size_t(sentence.block)].id,
                                   qint64(token.range.end()), sentence.id()};
    }
    return std::nullopt;
}

std::optional<QString> ReadingPlan::problem(const std::vector<int>& ends,
                                            const std::vector<BreakCandidate>& candidates,
                                            const Options& options) {
    if (ends.empty()) return QStringLiteral("no sections");
    if (candidates.empty() || ends.back() != candidates.back().end)
        return QStringLiteral("the last section does not end at the end of the text");
    // Maps each allowed end to the words counted up to it from the start of the text, so a
    // section's size is the difference of two entries: ends at 600 and 1300 words make the second
    // section 700 words long.
    std::map<int, int> wordsAt;
    for (const BreakCandidate& candidate : candidates)
        wordsAt.emplace(candidate.end, candidate.words);
    int previousEnd = 0;
    int previousWords = 0;
    for (int end : ends) {
        const auto found = wordsAt.find(end);
        if (found == wordsAt.end())
            return QStringLiteral("token ") + QString::number(end) +
                   QStringLiteral(" is not a candidate break");
        // Equal ends are refused too, as they would make an empty section.
        if (end <= previousEnd) return QStringLiteral("breaks are out of order");
        const int size = found->second - previousWords;
        if (size < options.min || size > options.max)
            return QStringLiteral("a section has ") + QString::number(size) +
                   QStringLiteral(" words");
        previousEnd = end;
        previousWords = found->second;
    }
    return std::nullopt;
}

bool ReadingPlan::hasValidEnds(const std::vector<BreakCandidate>& candidates,
                               const Options& options) {
    if (candidates.empty()) return false;
    // Candidates' words never decrease, so the reachable counts stay sorted and a size window
    // can be looked up by bisection.
    std::vector<int> reachable{0};
    bool lastAdded = false;
    for (const BreakCandidate& candidate : candidates) {
        // The earliest reachable start within max words gives the largest section allowed here; if
        // even that is below min, every later start fails as well. With min 150, max 900 and
        // candidates at 100, 700 and 1500 words, 100 is too small, 700 is reached from 0, and 1500
        // from 700.
        const auto from =
            std::lower_bound(reachable.begin(), reachable.end(), candidate.words - options.max);
        lastAdded = from != reachable.end() && candidate.words - *from >= options.min;
        if (lastAdded) reachable.push_back(candidate.words);
    }
    // Only the last candidate counts, since the sections have to reach the end of the text.
    return lastAdded;
}

} // namespace lumera
