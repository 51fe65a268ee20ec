#pragma once

// Blocks written back as GitHub-flavoured Markdown, as Claude is shown the blocks it may
// change: one block at a time, or a run of blocks in order; without a trailing line feed.

#include "Model/Block.h"

#include <QString>
#include <vector>

namespace lumera::BlockMarkdown {

QString text(const Block& block);
QString inline_(const std::vector<Run>& runs);
// Blocks in order, a blank line between them: items nest under the items before them and the
// blocks inside an item stand indented under its text, so the whole reads back as the same
// blocks.
QString document(const std::vector<Block>& blocks);

} // namespace lumera::BlockMarkdown
