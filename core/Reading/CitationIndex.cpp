#include "Reading/CitationIndex.h"

#include <algorithm>

namespace lumera {

namespace {

template <class Map, class Key>
std::optional<typename Map::mapped_type> lookup(const Map& map, const Key& key) {
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

// The first sentence of the block, in plan order, whose range holds the offset.
std::optional<int> sentenceHolding(const ReadingPlan& plan, const std::vector<int>& sentences,
                                   qsizetype offset) {
    for (int index : sentences) {
        const TextRange& range = plan.sentences[index].range;
        if (offset >= range.location && offset - range.location < range.length) return index;
    }
    return std::nullopt;
}

} // namespace

std::optional<CitationIndex> CitationIndex::make(const ReadingPlan& plan) {
    const Document& document = plan.document;
    if (!document.claims || document.claims->empty()) return std::nullopt;

    CitationIndex index;
    index.claims = *document.claims;
    for (std::size_t i = 0; i < document.blocks.size(); ++i)
        index.blockOf.emplace(document.blocks[i].id, static_cast<int>(i)); // first one keeps it

    std::map<int, std::vector<int>> sentencesOfBlock;
    for (const auto& sentence : plan.sentences)
        sentencesOfBlock[sentence.block].push_back(sentence.index);

    // Later claims on the same place replace earlier ones: the last in order wins.
    for (const auto& claim : index.claims) {
        const auto block = lookup(index.blockOf, claim.anchor.block());
        if (!block) continue;
        if (const auto* row = claim.anchor.asRow()) {
            index.byRow[*block].insert_or_assign(row->row, claim);
            continue;
        }
        const auto sentences = sentencesOfBlock.find(*block);
        if (sentences == sentencesOfBlock.end()) {
            index.byBlock.insert_or_assign(*block, claim);
            continue;
        }
        if (auto sentence =
                sentenceHolding(plan, sentences->second, claim.anchor.asText()->start)) {
            index.bySentence.insert_or_assign(*sentence, claim);
            index.sentenceOf.insert_or_assign(claim.id, *sentence);
        }
    }
    return index;
}

std::optional<Claim> CitationIndex::claimOnSentence(int sentence) const {
    return lookup(bySentence, sentence);
}

std::optional<Claim> CitationIndex::claimOnRow(int block, qint64 row) const {
    const auto rows = byRow.find(block);
    if (rows == byRow.end()) return std::nullopt;
    return lookup(rows->second, row);
}

std::optional<Claim> CitationIndex::claimOnBlock(int block) const {
    return lookup(byBlock, block);
}

std::optional<Claim> CitationIndex::claim(const QString& id) const {
    const auto found = std::find_if(claims.begin(), claims.end(),
                                    [&](const Claim& claim) { return claim.id == id; });
    if (found == claims.end()) return std::nullopt;
    return *found;
}

std::vector<Claim> CitationIndex::claimsIn(const ReadingPlan::Section& section) const {
    std::vector<Claim> result;
    for (const auto& claim : claims) {
        const auto block = lookup(blockOf, claim.anchor.block());
        if (block && section.blocks.contains(*block)) result.push_back(claim);
    }
    return result;
}

std::optional<int> CitationIndex::token(const Claim& claim, const ReadingPlan& plan) const {
    if (const auto sentence = lookup(sentenceOf, claim.id)) {
        // A plan other than the one indexed may not have the sentence: answer none.
        if (*sentence < 0 || *sentence >= static_cast<int>(plan.sentences.size()))
            return std::nullopt;
        return plan.sentences[*sentence].tokens.lower;
    }
    const auto block = lookup(blockOf, claim.anchor.block());
    if (!block) return std::nullopt;
    // Tokens follow the blocks in order, so the block's first token is found by bisection.
    const auto first =
        std::lower_bound(plan.tokens.begin(), plan.tokens.end(), *block,
                         [](const ReadingPlan::Token& token, int b) { return token.block < b; });
    if (first == plan.tokens.end() || first->block != *block) return std::nullopt;
    return plan.indexOf(*first);
}

} // namespace lumera
