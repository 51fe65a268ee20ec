/*
 * Finds where terms defined in earlier sections of a plan are used again. A term is folded into a
 * needle, sought in the folded text of a block, accepted only between word boundaries, and turned
 * into the range of word tokens it overlaps. findTermUses shares one TermSearch over all sections,
 * while firstUse and holds make a new one per call. termUses and termUse only read plan.termUses,
 * so that list must be filled before they are called.
 */
#include "Reading/TermUse.h"

#include "Reading/TextFolding.h"

#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace lumera {

// Defined here, where TermUse is complete, so that the plan's header need not know it.
ReadingPlan::ReadingPlan(const ReadingPlan&) = default;
ReadingPlan::ReadingPlan(ReadingPlan&&) noexcept = default;
ReadingPlan& ReadingPlan::operator=(const ReadingPlan&) = default;
ReadingPlan& ReadingPlan::operator=(ReadingPlan&&) noexcept = default;
ReadingPlan::~ReadingPlan() = default;

namespace {

// The term trimmed, folded for the search; absent when it holds no letter, mark or number.
std::optional<QString> searchable(const QString& term) {
    const QString trimmed = term.trimmed();
    const QList<uint> codePoints = trimmed.toUcs4();
    // A term such as "--" is refused here, since the boundary test looks only at a match's
    // neighbours and would accept it. A lone combining accent passes but folds to nothing, and
    // FoldedText::find answers none for an empty needle.
    if (std::none_of(codePoints.begin(), codePoints.end(),
                     [](uint c) { return TextFolding::isAlphanumeric(char32_t(c)); }))
        return std::nullopt;
    return TextFolding::folded(trimmed);
}

// A unit that may stand beside a whole word: anything but a letter, mark or number, where a
// surrogate half counts as a boundary.
bool isBoundary(const QString& text, qsizetype at) {
    // Places off either end count as boundaries, so a caller may pass location - 1 or the end of a
    // match without checking.
    if (at < 0 || at >= text.size()) return true;
    QChar unit = text[at];
    return unit.isSurrogate() || !TextFolding::isAlphanumeric(unit.unicode());
}

// Searches a plan's blocks for terms, folding each block's text once.
class TermSearch {
public:
    explicit TermSearch(const ReadingPlan& plan) : plan_(plan) {}

    // The first use among tokens [start, end): block by block, passing over cards and headings.
    std::optional<ClosedRange> walk(const QString& needle, int start, int end) {
        // Each turn takes the longest run of tokens that share a block, so a use never spans two
        // blocks. An empty or inverted range gives none.
        for (int first = start; first < end;) {
            const int blockIndex = token(first).block;
            int last = first;
            while (last + 1 < end && token(last + 1).block == blockIndex)
                ++last;
            // The run's first token decides for the whole run.
            const bool passedOver = token(first).kind == ReadingPlan::Token::Kind::card ||
                                    plan_.document.blocks[std::size_t(blockIndex)].isHeading();
            if (!passedOver)
                if (auto found = use(needle, first, last)) return found;
            first = last + 1;
        }
        return std::nullopt;
    }

    // The first whole-word use within the tokens first...last of one block.
    std::optional<ClosedRange> use(const QString& needle, int first, int last) {
        const FoldedBlock& block = folded(token(first).block);
        qsizetype from = token(first).range.location;
        // The search is held between the first token's start and the last token's end, so the rest
        // of the block cannot match, though the boundary test still sees the text around it.
        const qsizetype to = token(last).range.end();
        while (from < to) {
            const std::optional<TextRange> match = block.folded.find(needle, from, to);
            if (!match || match->length == 0) return std::nullopt;
            if (isBoundary(block.text, match->location - 1) && isBoundary(block.text, match->end()))
                if (auto words = wordsOverlapping(*match, first, last)) return words;
            // Moves on by one unit after a rejected match. For "art" in "start art", the match at
            // 2 fails because a letter precedes it, and the search from 3 finds the one at 6.
            from = match->location + 1;
        }
        return std::nullopt;
    }

private:
    struct FoldedBlock {
        QString text;
        FoldedText folded;
    };

    const ReadingPlan::Token& token(int index) const { return plan_.tokens[std::size_t(index)]; }

    // A reference into an unordered_map survives later insertions, so a block handed out stays
    // valid while others are folded.
    const FoldedBlock& folded(int blockIndex) {
        auto found = blocks_.find(blockIndex);
        if (found == blocks_.end()) {
            QString text = plan_.document.blocks[std::size_t(blockIndex)].text();
            // Must come before the text is moved into the map on the next statement.
            FoldedText folded(text);
            found =
                blocks_.emplace(blockIndex, FoldedBlock{std::move(text), std::move(folded)}).first;
        }
        return found->second;
    }

    std::optional<ClosedRange> wordsOverlapping(TextRange match, int first, int last) const {
        std::optional<ClosedRange> words;
        for (int i = first; i <= last; ++i) {
            const ReadingPlan::Token& t = token(i);
            if (t.kind != ReadingPlan::Token::Kind::word) continue;
            // Both ranges are half-open, so a token that only touches the match is left out. With
            // words at [0, 7) and [8, 16), a match of [0, 16) gives both, and one of [8, 16) only
            // the second.
            if (t.range.location < match.end() && match.location < t.range.end()) {
                if (!words) words = ClosedRange{i, i};
                words->last = i;
            }
        }
        return words;
    }

    const ReadingPlan& plan_;
    std::unordered_map<int, FoldedBlock> blocks_;
};

// The needle is worked out once, on definition, and reused for each later section; an absent one
// marks a term that is never searched for.
struct DefinedTerm {
    QString term;
    std::optional<QString> needle;
    int sentence = 0;
    int section = 0;
};

} // namespace

std::vector<ReadingPlan::TermUse> findTermUses(const ReadingPlan& plan) {
    TermSearch search(plan);
    std::vector<DefinedTerm> defined;
    QSet<QString> seen;
    std::vector<ReadingPlan::TermUse> result;
    for (const ReadingPlan::Section& section : plan.sections) {
        std::vector<ReadingPlan::TermUse> found;
        // Runs before this section's own terms are added below, so a term defined here is first
        // sought in the next section. Swapping the two steps would report uses inside the defining
        // section.
        for (const DefinedTerm& term : defined) {
            if (!term.needle) continue;
            const auto use = search.walk(*term.needle, section.tokens.lower, section.tokens.upper);
            if (!use) continue;
            found.push_back({term.term, term.section, term.sentence, section.index,
                             wordRange(plan, use->first, use->last)});
        }
        // Stable, so uses that begin at the same token stay in the order their terms were defined.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.words.first < b.words.first;
        });
        result.insert(result.end(), found.begin(), found.end());
        for (const ReadingPlan::Term& term : section.terms) {
            // Keyed by the folded form: "Cache" and " cache " are one term, and the first
            // definition supplies the text, sentence and section.
            const QString key = TextFolding::folded(term.term.trimmed());
            if (seen.contains(key)) continue;
            seen.insert(key);
            defined.push_back({term.term, searchable(term.term), term.sentence, section.index});
        }
    }
    return result;
}

std::vector<ReadingPlan::TermUse> termUses(const ReadingPlan& plan,
                                           const ReadingPlan::Section& section) {
    std::vector<ReadingPlan::TermUse> result;
    for (const ReadingPlan::TermUse& use : plan.termUses)
        if (use.section == section.index) result.push_back(use);
    return result;
}

std::optional<ReadingPlan::TermUse> termUse(const ReadingPlan& plan, int token) {
    // Uses may overlap, and the earlier in the list wins: with 5..6 listed before 6..6, token 6
    // gives 5..6.
    for (const ReadingPlan::TermUse& use : plan.termUses)
        if (use.words.first <= token && token <= use.words.last) return use;
    return std::nullopt;
}

std::optional<ClosedRange> firstUse(const ReadingPlan& plan, const QString& term, IndexRange in) {
    const std::optional<QString> needle = searchable(term);
    if (!needle) return std::nullopt;
    // Clipped because walk indexes tokens unchecked; with 40 tokens, -3 to 900 becomes 0 to 40.
    const int start = std::max(in.lower, 0);
    const int end = std::min(in.upper, int(plan.tokens.size()));
    return TermSearch(plan).walk(*needle, start, end);
}

bool holds(const ReadingPlan& plan, const QString& term, int sentence) {
    if (sentence < 0 || sentence >= int(plan.sentences.size())) return false;
    const IndexRange tokens = plan.sentences[std::size_t(sentence)].tokens;
    const std::optional<QString> needle = searchable(term);
    // An empty sentence must leave here, since `upper - 1` below would fall before `lower`.
    if (tokens.isEmpty() || !needle) return false;
    // Calls use directly and so bypasses walk's skipping of headings. It takes the tokens as lying
    // in one block, and folds that block anew on every call.
    return TermSearch(plan).use(*needle, tokens.lower, tokens.upper - 1).has_value();
}

} // namespace lumera

// Mixes only fields that equality compares, so equal uses hash alike; a field left out of equality
// must stay out of here too.
std::size_t std::hash<lumera::ReadingPlan::TermUse>::operator()(
    const lumera::ReadingPlan::TermUse& use) const noexcept {
    std::size_t seed = qHash(use.term);
    // Each step also depends on the seed so far, so the order of the calls below is part of the
    // result.
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<int>{}(use.definedIn));
    mix(std::hash<int>{}(use.sentence));
    mix(std::hash<int>{}(use.section));
    mix(std::hash<lumera::WordRange>{}(use.words));
    return seed;
}
