#pragma once

#include "Pages/Citations/PageFreshness.h"
#include "Quiz/Writers/MarginAsk.h"

#include <optional>

namespace lumera {

class ReaderSession;

// One section's standing for a chat question: read, begun or not opened, and whether the
// reader is in it now.
MarginAsk::SectionPlace sectionPlace(const ReadingPlan::Section& section, const ReaderSession& session);
// Where the reader stands in the whole document, as the chat tells Claude; none without
// sections.
std::optional<QString> readerPlace(const ReaderSession& session);
// The page's freshness as the asking operations name the states of cited sources.
MarginAsk::PageFreshness askFreshness(const std::optional<PageFreshness>& freshness);

} // namespace lumera
