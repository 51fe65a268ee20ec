// Dividing a plan's tokens into sections: by headings for written pages, by the document's
// section plan when it fits, else by size.

#include "Reading/KeyIdeaPlace.h"
#include "Reading/ReadingPlan.h"
#include "Reading/ReadingPlanText.h"

namespace lumera {

// Generated documents go by headings even when they have a section plan. When plannedEnds gives
// nothing, control falls through to division by size, and isPlanned is left alone.
void ReadingPlan::divide(bool usesSectionPlan) {
    if (document.generated) {
        sections = sectionsFor(headingEnds(document, tokens), nullptr);
        return;
    }
    if (usesSectionPlan && document.sectionPlan) {
        if (const auto ends = plannedEnds()) {
            sections = sectionsFor(*ends, &document.sectionPlan->sections);
            isPlanned = true;
            return;
        }
    }
    sections = sectionsFor(chunkedEnds(document, tokens, options), nullptr);
}

// Gives exclusive end indices, the token count last. The scan starts at 1 because a heading at
// token 0 would end an empty section: with 10 tokens and level 2 headings at 0 and 6 the result is
// {6, 10}.
std::vector<int> ReadingPlan::headingEnds(const Document& document,
                                          const std::vector<Token>& tokens) {
    std::vector<int> ends;
    if (tokens.empty()) return ends;
    for (int i = 1; i < int(tokens.size()); ++i) {
        const Token& token = tokens[size_t(i)];
        const Block& block = document.blocks[size_t(token.block)];
        if (token.startsBlock && block.isHeading() && block.kind.level <= 2) ends.push_back(i);
    }
    ends.push_back(int(tokens.size()));
    return ends;
}

// Closes sections greedily in one walk, counting words but not cards. With min 100, target 200 and
// max 300, a block ending at 150 words closes the section if the next block has 180, since 330 is
// over the maximum, but not if it has 100.
std::vector<int> ReadingPlan::chunkedEnds(const Document& document,
                                          const std::vector<Token>& tokens,
                                          const Options& options) {
    std::vector<int> ends;
    const int count = int(tokens.size());
    if (count == 0) return ends;
    // Counted ahead so that the loop can weigh the whole next block before reaching it.
    std::vector<int> blockWords(document.blocks.size(), 0);
    for (const Token& token : tokens)
        if (token.isWord()) ++blockWords[size_t(token.block)];

    int words = 0;
    int start = 0;
    const auto endAt = [&](int end) {
        ends.push_back(end);
        words = 0;
        start = end;
    };
    for (int i = 0; i < count; ++i) {
        const Token& token = tokens[size_t(i)];
        // A heading that comes before the minimum is reached stays inside the section. The start <
        // i test prevents a second end at an index where the previous block has just closed a
        // section.
        if (token.startsBlock && document.blocks[size_t(token.block)].isHeading() && start < i &&
            words >= options.min)
            endAt(i);
        if (token.isWord()) ++words;
        if (token.endsBlock) {
            const int next = i + 1 < count ? blockWords[size_t(tokens[size_t(i + 1)].block)] : 0;
            if (words >= options.target || (words >= options.min && words + next > options.max))
                endAt(i + 1);
        } else if (token.endsSentence && words >= options.max) {
            // Inside a block the cut waits for a sentence end, so a section can pass the maximum
            // by the rest of a sentence.
            endAt(i + 1);
        }
    }
    if (ends.empty() || ends.back() != count) ends.push_back(count);
    if (ends.size() >= 2) {
        // A short last section joins the one before it.
        int last = 0;
        for (int i = ends[ends.size() - 2]; i < count; ++i)
            if (tokens[size_t(i)].isWord()) ++last;
        // Drops the boundary before the last and keeps the token count: {40, 90, 100} becomes {40,
        // 100}. The joined section may exceed the maximum.
        if (last < options.min) ends.erase(ends.end() - 2);
    }
    return ends;
}

// All or nothing: one end that does not resolve, or an objection from problem(), discards all the
// ends. The caller must have checked that document.sectionPlan is present, and sentences must
// already be filled, since the break candidates are worked out from them.
std::optional<std::vector<int>> ReadingPlan::plannedEnds() const {
    if (tokens.empty()) return std::nullopt;
    std::vector<int> ends;
    for (const SectionPlan::Section& planned : document.sectionPlan->sections) {
        const auto end = resolve(planned.end, tokens, blockTokens);
        if (!end) return std::nullopt;
        ends.push_back(*end);
    }
    if (problem(ends, breakCandidates(document, tokens, sentences, options), options))
        return std::nullopt;
    return ends;
}

// Needs strictly rising ends, none above the token count, because each section reads its first and
// last token: {6, 10} gives tokens 0 to 5 and 6 to 9. When planned is given it must have an entry
// for each end, matched by position.
std::vector<ReadingPlan::Section>
ReadingPlan::sectionsFor(const std::vector<int>& ends,
                         const std::vector<SectionPlan::Section>* planned) const {
    std::vector<Section> result;
    int start = 0;
    for (int end : ends) {
        Section section;
        section.index = int(result.size());
        section.tokens = {start, end};
        // A block cut in the middle belongs to both sections: if block 4 is cut, one range has
        // upper bound 5 and the next begins at 4.
        section.blocks = {tokens[size_t(start)].block, tokens[size_t(end - 1)].block + 1};
        for (int b = section.blocks.lower; b < section.blocks.upper; ++b) {
            const Block& block = document.blocks[size_t(b)];
            if (block.isHeading()) {
                section.title = block.text();
                break;
            }
        }
        // Sentences run in token order: the section's first and last words hold its first and
        // last sentences.
        std::optional<int> firstWord, lastWord;
        for (int i = start; i < end; ++i) {
            if (!tokens[size_t(i)].isWord()) continue;
            ++section.wordCount;
            if (!firstWord) firstWord = i;
            lastWord = i;
        }
        if (firstWord) {
            const OptionalIndex smallest = sentenceOf(*firstWord), largest = sentenceOf(*lastWord);
            if (smallest && largest) section.sentences = {*smallest, *largest + 1};
        }
        if (planned) section = plannedSection(std::move(section), (*planned)[result.size()]);
        result.push_back(std::move(section));
        start = end;
    }
    return result;
}

// The idea sentences keep one entry for each key idea, absent if none is found, so the two lists
// stay aligned. Terms, and a shape, whose sentence falls outside the section are dropped.
ReadingPlan::Section ReadingPlan::plannedSection(Section section,
                                                 const SectionPlan::Section& planned) const {
    const QString title = trimmedWhite(planned.title);
    if (!title.isEmpty()) section.title = title;
    std::vector<std::optional<int>> ideaSentences;
    for (size_t i = 0; i < planned.keyIdeas.size(); ++i) {
        std::optional<int> found;
        if (planned.ideaSentences && i < planned.ideaSentences->size() &&
            (*planned.ideaSentences)[i])
            found = sentenceWithin(*(*planned.ideaSentences)[i], section);
        if (!found) found = ideaSentence(planned.keyIdeas[i], section);
        ideaSentences.push_back(found);
    }
    std::vector<Term> terms;
    for (const SectionPlan::Term& term : planned.terms.value_or(std::vector<SectionPlan::Term>{})) {
        if (const auto sentence = sentenceWithin(term.sentence, section))
            terms.push_back({term.term, *sentence});
    }
    // Cut after the filtering, so dropped terms take up none of the allowed places.
    if (terms.size() > size_t(SectionPlan::maxTerms)) terms.resize(SectionPlan::maxTerms);
    std::optional<Shape> shape;
    if (planned.shape) {
        if (const auto sentence = sentenceWithin(planned.shape->sentence, section))
            shape = Shape{planned.shape->kind, *sentence};
    }
    return Section(section.index, section.title, section.tokens, section.blocks, section.wordCount,
                   section.sentences, planned.keyIdeas, std::move(ideaSentences), std::move(terms),
                   shape, planned.genre);
}

// The sentence of the token just before the place an anchor names, when that token lies
// within the section.
std::optional<int> ReadingPlan::sentenceWithin(const SectionPlan::Anchor& anchor,
                                               const Section& section) const {
    const auto resolved = resolve(anchor, tokens, blockTokens);
    if (!resolved) return std::nullopt;
    const int token = *resolved - 1;
    if (!section.tokens.contains(token)) return std::nullopt;
    return sentenceOf(token).optional();
}

// A key idea without a usable anchor: the section's sentence that shares the most word
// stems with it.
std::optional<int> ReadingPlan::ideaSentence(const QString& idea, const Section& section) const {
    const std::span<const Sentence> among(sentences.data() + section.sentences.lower,
                                          std::size_t(section.sentences.count()));
    return KeyIdeaPlace::sentenceForIdea(idea, *this, among);
}

} // namespace lumera
