#pragma once

// Which claim a sentence, a table row or a block of a written page belongs to, and where each
// claim starts: built once from the reading plan of a document that has claims, and only
// meaningful together with that plan.

#include "Model/Claim.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace lumera {

struct CitationIndex {
    std::vector<Claim> claims;                    // all of them, placed or not, in order
    std::map<int, Claim> bySentence;              // text claims, by the sentence of their start
    std::map<int, std::map<qint64, Claim>> byRow; // row claims, by block index then row
    std::map<int, Claim> byBlock;                 // text claims in blocks without sentences
    std::map<QString, int> blockOf;               // block id → index of its first block
    std::map<QString, int> sentenceOf;            // claim id → sentence it was placed on

    // None when the plan's document has no claims.
    static std::optional<CitationIndex> make(const ReadingPlan& plan);

    std::optional<Claim> claimOnSentence(int sentence) const;
    std::optional<Claim> claimOnRow(int block, qint64 row) const;
    std::optional<Claim> claimOnBlock(int block) const;
    std::optional<Claim> claim(const QString& id) const; // the first with that id

    // The claims whose block lies in the section, in the document's order.
    std::vector<Claim> claimsIn(const ReadingPlan::Section& section) const;

    // The token where the claim starts in `plan`, the plan the index was built from.
    std::optional<int> token(const Claim& claim, const ReadingPlan& plan) const;

    friend bool operator==(const CitationIndex&, const CitationIndex&) = default;
};

} // namespace lumera
