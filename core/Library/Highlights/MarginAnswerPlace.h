#pragma once

#include "Reading/ReadingPlan.h"

#include <QString>
#include <optional>

namespace lumera {

// The sentence of `block` that holds a quote the model copied: the whole quote, spacing
// aside; else one holding the quote's first three words anywhere; else the block's first
// sentence. None when the plan has no sentence in the block.
std::optional<ReadingPlan::Sentence> sentenceHolding(const ReadingPlan& plan, const QString& quote,
                                                     int block);

} // namespace lumera
