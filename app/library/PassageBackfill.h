#pragma once

#include "Platform/CancelToken.h"

#include <chrono>

namespace lumera {

class LibraryStore;

// Fills the passage index of documents and margin threads stored before it existed.
namespace PassageBackfill {

inline constexpr std::chrono::milliseconds pause{2};

// One item per store call with a short pause between, so other store work runs in
// between; stops silently at the first store error, or once `stop` is cancelled (a quit
// waits for the pool, so the backfill must not hold it). Blocks its thread. True when the
// index was incomplete at the start and is complete now, so the list should be reloaded.
bool run(LibraryStore& store, const CancelToken& stop = {}, std::chrono::milliseconds between = pause);

} // namespace PassageBackfill

} // namespace lumera
