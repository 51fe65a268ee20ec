#pragma once

namespace lumera {

// Where the reader stands in a document: reading it, stopped at a card, choosing among the
// takeaways, or done.
enum class ReadingPhase { reading, card, takeaways, finished };

} // namespace lumera
