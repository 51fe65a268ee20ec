#pragma once

// One block written back as GitHub-flavoured Markdown, as Claude is shown the blocks it may
// change. One block at a time, without a trailing line feed.

#include "Model/Block.h"

#include <QString>
#include <vector>

namespace lumera::BlockMarkdown {

QString text(const Block& block);
QString inline_(const std::vector<Run>& runs);

} // namespace lumera::BlockMarkdown
