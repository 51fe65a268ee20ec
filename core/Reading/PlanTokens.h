#pragma once

// Small lookups into a reading plan shared by the word-range code: bounds, blocks and the
// token ranges of blocks and sentences.

#include "Reading/ReadingPlan.h"

#include <optional>

namespace lumera::PlanTokens {

inline int count(const ReadingPlan& plan) {
    return int(plan.tokens.size());
}

// 0 <= first <= last < the token count.
inline bool holds(const ReadingPlan& plan, int first, int last) {
    return 0 <= first && first <= last && last < count(plan);
}

inline const ReadingPlan::Token& at(const ReadingPlan& plan, int index) {
    return plan.tokens[std::size_t(index)];
}

inline const Block& block(const ReadingPlan& plan, int index) {
    return plan.document.blocks[std::size_t(index)];
}

inline QString blockText(const ReadingPlan& plan, int index) {
    return block(plan, index).text();
}

inline std::optional<IndexRange> ofBlock(const ReadingPlan& plan, const QString& id) {
    const auto found = plan.blockTokens.find(id);
    if (found == plan.blockTokens.end()) return std::nullopt;
    return found->second;
}

} // namespace lumera::PlanTokens
