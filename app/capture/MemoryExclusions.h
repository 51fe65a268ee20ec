#pragma once

#include "Library/Highlights/MemoryExclusions.h"

namespace lumera {

// The lists of "excludedApps" and "excludedSites"; a missing key is an empty list.
MemoryExclusions savedExclusions();

} // namespace lumera
